/*
 * Lets the user look into ZIP archives without unpacking them whole, and packs the files of one
 * folder into a new archive. A listing command asks for an archive, then either fills a list
 * window with its items or extracts one entry into the temporary folder and shows that as its kind
 * requires. The shared `ziplists` owns the windows and its `Last` points at the newest, while
 * extraction trouble is passed on through the shared `archive.UnzipFailed`, cleared before
 * unzipping and read after it. The extra-files form stands apart: it gathers names in a list box
 * that is read once the form has closed.
 */
#include "gui/sim/ziplist.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "gui/forms/formfont.h"
#include "gui/forms/opensave.h"
#include "gui/forms/workarea.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/ziphelp.h"
#include "gui/state/dravol.h"
#include "gui/state/waitwindow.h"
#include "gui/support/filekinds.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/entries.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

// Uses the error_code overload, so a path that cannot be examined counts as absent instead of
// throwing.
bool ListedFileExists(const std::string& f) {
  std::error_code ec;
  return !f.empty() && fs::exists(f, ec);
}

wnd::TFont Arial(int Height) {
  wnd::TFont f;
  f.Name = "Arial";
  f.Height = Height;
  return f;
}

struct TKindInfo {
  const char* Kind;
  const char* Entry;
  const char* Title;
  const char* Caption;
  int Help;
};
// Caption is empty for the kinds that are shown as text or in the editor, since those open no list
// window.
constexpr TKindInfo kKinds[] = {
    {"cmf", "cmfbits.zip", "Select ZIP Archive containing CMF/Shocks file ", "CMF/Shocks files in Zip Archive", 7035},
    {"first", "data.zip", "Select ZIP Archive containing First Year Data files ",
     "First Year Data files in Zip Archive", 7035},
    {"model", "model.zip", "Select ZIP Archive containing Model files ", "Model files in Zip Archive ", 7035},
    {"nroetc", "nroetc.zip", "Select ZIP Archive containing NroEtc files ", "NroEtc files in Zip Archive ", 7035},
    {"extra", "extra.zip", "Select ZIP Archive containing Extra files ", "Extra files in Zip Archive ", 7035},
    {"simdesc", "app.ds0", "Select ZIP Archive whose Simulation Description you want to look at ", "", 7129},
    {"ziphist", "ziphist.txt", "Select ZIP Archive whose History you want to look at ", "", 7034},
    {"reshist", "aahist", "Select Results Zip File whose History you want to look at ", "", 7106},
};

TZipListF* NewListWindow() {
  // Windows the user has closed are gone for good.
  auto& open = ziplists.Open;
  // Last is spared even when closed, so the pointer does not dangle; that window can go at the
  // next call, once a newer one has taken its place.
  open.erase(std::remove_if(open.begin(), open.end(),
                            [](const std::unique_ptr<TZipListF>& w) { return w.get() != ziplists.Last && !w->Visible(); }),
             open.end());
  open.push_back(std::make_unique<TZipListF>(MainWnd()));
  // Growth of the vector moves the unique_ptrs and not the windows, so this raw pointer stays
  // valid.
  ziplists.Last = open.back().get();
  return ziplists.Last;
}

}  // namespace

// ---------------------------------------------------------------- the item window

TZipListF::TZipListF(wnd::HWND Owner) {
  SetCaption("ZipListF");
  OwnerWnd = Owner;
  SetFont(Arial(-13));
  SetClientSize(419, 261);
  DialogKind = "ZipListF";
  ListBox1 = new wnd::TListBox(this);
  ListBox1->Name = "ListBox1";
  ListBox1->SetBounds(0, 0, 419, 261);
  formfont::SetAllFonts(this, true);
  CentreOn(Owner);
}

// The simdet:: prefix is needed, as the plain name would find this member itself. Lines are
// appended without clearing the box, so a second call on one window would add to the first
// listing.
void TZipListF::ListZipItems(const std::string& ZipFileName) {
  for (const std::string& l : simdet::ListZipItems(ZipFileName)) ListBox1->Add(l);
}

void ResetZipListWindows() {
  // Nulled along with the clearing, as Last would otherwise point at a freed window.
  ziplists.Last = nullptr;
  ziplists.Open.clear();
}

// ---------------------------------------------------------------- the extra-files chooser

TChFilesF::TChFilesF() {
  SetCaption("ChFilesF");
  SetFont(Arial(-12));
  SetClientSize(548, 358);
  DialogKind = "ChFilesF";
  lstFileList = new wnd::TListBox(this);
  lstFileList->Name = "lstFileList";
  lstFileList->SetBounds(8, 8, 520, 305);
  // A result of 0 leaves the form open on a click, which Add and Remove need; Cancel and Finished
  // carry a result that ends ShowModal.
  auto button = [this](const char* name, const char* caption, int left, int result) {
    auto* b = new wnd::TButton(this);
    b->Name = name;
    b->SetCaption(caption);
    b->SetBounds(left, 322, 75, 25);
    b->ModalResult = result;
    return b;
  };
  AddButton = button("AddButton", "&Add", 10, 0);
  DeleteButton = button("DeleteButton", "&Remove", 124, 0);
  CancelButton = button("CancelButton", "&Cancel", 239, wnd::mrCancel);
  FinishedButton = button("FinishedButton", "&Finished", 354, wnd::mrOk);
  AddButton->OnClick = [this](wnd::TButton&) { AddButtonClick(); };
  DeleteButton->OnClick = [this](wnd::TButton&) { DeleteButtonClick(); };
  lstFileList->Clear();
  CentreOn(0);
}

void TChFilesF::AddButtonClick() {
  // The defaults are stored in the members and serve later clicks too; a title or filter set
  // beforehand is kept.
  if (TitleStr.empty()) TitleStr = "Choose one or more Files (Hold down Control or Shift to select multiple files)";
  if (FilterStr.empty()) FilterStr = "CMF Files (*.cmf)|*.cmf|All Files (*.*)|*.*";
  std::vector<std::string> chosen;
  if (!wnd::OpenFilesDialog(TitleStr, StartDir, FilterStr, chosen)) return;
  for (const std::string& c : chosen) {
    const std::string name = rtl::Trim(c);
    if (name.empty()) continue;
    // Read anew for each name, so a file repeated within one selection is caught as well. Case is
    // ignored: with "/a/one.cmf" listed, "/A/ONE.CMF" is not added.
    const std::vector<std::string> have = lstFileList->Items();
    if (std::none_of(have.begin(), have.end(), [&](const std::string& h) { return rtl::SameText(h, name); }))
      lstFileList->Add(name);
    // Set even for a name already listed, so the next Add opens in the folder of the last
    // non-blank name chosen.
    StartDir = fs::path(name).parent_path().string();
  }
}

void TChFilesF::DeleteButtonClick() {
  const int i = lstFileList->ItemIndex();
  if (i < 0) {
    Info("You must first click on the item you wish to delete.");
    return;
  }
  lstFileList->Delete(i);
}

// ---------------------------------------------------------------- choosers and reports

bool ChooseZipFileName(std::string& ZipName, const std::string& Suggested, const std::string& InitialDir) {
  // A name passed in is accepted as it stands, with no look at its extension or at the disk.
  if (!ZipName.empty()) return true;
  // The folder part is dropped, as InitialDir supplies the folder: "/w/model-BS1-res1" is offered
  // as "model-BS1-res1.zip".
  const std::string offer = Suggested.empty() ? "*.zip" : fs::path(Suggested).filename().string() + filekind::kZip;
  std::string chosen = offer;
  if (!opensave::ChooseFileSave(chosen, 1, InitialDir, "ZIP Files|*.zip", "Choose name of ZIP File", 0,
                                wnd::MainForm()))
    return false;
  ZipName = chosen;
  return true;
}

void ListFilesAnyZip(const std::string& StartDir) {
  std::string zip;
  if (!opensave::ChooseFileOpen(zip, "", StartDir, "ZIP Files|*.zip", "ZIP Files", 0, wnd::MainForm(), {},
                                filekind::kZip))
    return;
  // Created after the choice, so a cancelled chooser neither opens an empty window nor moves Last.
  TZipListF* w = NewListWindow();
  w->ListZipItems(zip);
  w->SetCaption("Files in ZIP file " + zip);
  w->Show();
}

void ListFilesZipWithCaption(const std::string& ZipName, const std::string& Caption) {
  if (!ListedFileExists(ZipName)) {
    Info("File " + ZipName + " does not exist.");
    return;
  }
  TZipListF* w = NewListWindow();
  w->ListZipItems(ZipName);
  w->SetCaption(Caption);
  w->Show();
}

void ShowZipHistory(const std::string& FileName, int HelpContext) {
  // Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty text,
  // and the box still appears.
  std::ifstream in(FileName, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  workarea::KXMsgDlg(text, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpContext);
}

void ListZipBitsReport(const std::string& Kind, const std::string& ZipName, const std::string& EntryName,
                       const std::string& Caption, bool Quiet) {
  const std::string tmp = dravol::state.TempFolder;
  auto failed = [] {
    dravol::ClearWaitFormIfShowing();
    Info("Unable to list file because on error while unzipping.");
  };
  std::error_code ec;
  if (tmp.empty() || !fs::is_directory(tmp, ec)) {
    workarea::KXMsgDlg("Cannot locate the temporary directory.", wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp),
                       7079);
    failed();
    return;
  }
  // From here on each way out has to take the wait form down: `failed` does so on an error, the
  // plain call further down otherwise.
  if (Kind == "model")
    dravol::ShowWaitForm("Please Wait - Dravolin at work",
                         "Unzipping Model zip file into Temporary Dir\r\n[This may take a while]", true);
  const std::string target = (fs::path(tmp) / EntryName).string();
  // Removes a copy left by an earlier report, which could otherwise be taken for this archive's
  // entry when the target is looked for below.
  fs::remove(target, ec);
  archive.OverwriteAnswer = 14;
  // The flag outlasts a call, so an old failure would be reported again if it were not reset.
  archive.UnzipFailed = false;
  // An archive without the entry leaves no target; a failed entry sets UnzipFailed.
  std::vector<std::string> names;
  if (WhichFilesInZip(ZipName, names)) {
    for (const std::string& n : names)
      if (rtl::SameText(n, EntryName)) {
        // A false return that set no flag is turned into a failure, so that it is not mistaken for
        // an absent entry.
        if (!ExtractOneEntry(ZipName, n, tmp) && !archive.UnzipFailed) archive.UnzipFailed = true;
        break;
      }
  }
  if (archive.UnzipFailed) {
    failed();
    return;
  }
  dravol::ClearWaitFormIfShowing();
  const bool have = ListedFileExists(target);
  if (Kind == "simdesc") {
    // The extracted file stays in the temporary folder for the editor; the next report on the same
    // entry name deletes it first.
    if (have) dravol::RunEditor2(target, false);
    else if (!Quiet) Info("Sorry, there is no Simulation Description saved in this ZIP archive.", 7129);
  } else if (Kind == "ziphist") {
    if (have) {
      ShowZipHistory(target, 7034);
      int count = 0;
      std::string desc;
      if (WhichFilesInZip(ZipName, names)) {
        WhichCLSHMarkerFiles(names, count, desc);
        // The note appears for exactly one marker; with none or several the history stands alone.
        if (count == 1) Info("This is a closure/shocks ZIP archive containing\r\n" + desc, 7034);
      }
    } else if (!Quiet) {
      Info("Sorry, there is no History saved in this ZIP archive.", 7034);
    }
  } else if (Kind == "reshist") {
    if (have) ShowZipHistory(target, 7106);
    else if (!Quiet) Info("Sorry, there is no History saved in this Results Zip archive.", 7106);
  } else {
    if (have || Quiet) {
      ListFilesZipWithCaption(target, Caption);
      // The window already holds the item lines, so the nested archive is no longer needed.
      fs::remove(target, ec);
    } else {
      Info("Sorry. There is no file " + EntryName + " in the ZIP archive.");
    }
  }
}

bool ListZipBits(const std::string& Kind) {
  const TKindInfo* k = nullptr;
  for (const TKindInfo& i : kKinds)
    if (Kind == i.Kind) k = &i;
  if (!k) return false;
  // Results archives are sought in the simulation's own folder, the other kinds where archives are
  // saved.
  const std::string start = Kind == "reshist" ? dravol::SimRec().SimDir : dravol::state.SaveZipArchiveFolder;
  std::string zip;
  if (!opensave::ChooseFileOpen(zip, "", start, "ZIP Files|*.zip", k->Title, k->Help, wnd::MainForm(), {},
                                filekind::kZip))
    return false;
  ListZipBitsReport(Kind, zip, k->Entry, k->Caption, false);
  return false;
}

bool ZipAllFilesOneDir(const std::string& SourceDir, const std::string& BaseName, const std::string& DefaultDir,
                       std::string& ZipName) {
  // Emptied first because ChooseZipFileName skips the dialog for a non-empty name; whatever the
  // caller passed in is lost.
  ZipName.clear();
  if (!ChooseZipFileName(ZipName, (fs::path(DefaultDir) / BaseName).string(), DefaultDir)) return false;
  std::error_code ec;
  std::vector<fs::path> files;
  // is_regular_file follows links, hence the separate symlink test. The chosen archive is left out
  // as well, since it may already sit in SourceDir and would be packed into itself.
  for (const auto& e : fs::directory_iterator(SourceDir, ec))
    if (e.is_regular_file(ec) && !e.is_symlink(ec) && e.path() != fs::path(ZipName)) files.push_back(e.path());
  // directory_iterator promises no order; sorting makes the order of entries repeatable.
  std::sort(files.begin(), files.end());
  plat::zip::Writer w;
  std::string err;
  bool ok = w.Open(ZipName, err);
  for (const fs::path& p : files) {
    // The first failure ends the loop, and Commit is then skipped.
    if (!ok) break;
    ok = w.AddFile(p.string(), p.filename().string(), plat::zip::Method::Deflated, err);
  }
  if (ok) ok = w.Commit(err);
  if (!ok) {
    // ZipName keeps the chosen name after a failure, so callers must go by the return value.
    w.Discard();
    Info("There was an error creating the ZIP file" + std::string(kCrLf) + ZipName + kCrLf + "(Is the disk full?)");
  }
  return ok;
}

}  // namespace simdet
