/*
 * Adds the product's entries to a Help menu and carries out what they do when clicked. The entries
 * and the state they need hang on one shared handler object, to which the click functions keep a
 * reference. Web pages and documents leave through kxhelp::OpenDocument, so an Opener set there
 * catches these too. The manuals and older documents are tested for when their entry or row is
 * made and again when opened, because a file can disappear in between.
 */
#include "gui/forms/kxmanual.h"

#include <cmath>
#include <filesystem>

#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/quots.h"
#include "gui/forms/regenv.h"
#include "gui/forms/workarea.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace kxmanual {

namespace {
const char* const kTitles[9] = {
    "Introduction to KESTRAN",
    "NIMRO Reference",
    "Running FALVOR, NIMRO-generated programs and ZAMBOR; CMF file reference",
    "Useful KESTRAN programs: including TWEAKOR, CONTREL, FUSILOR, MORFEX, TOTVEX, SPREON, and more",
    "Release 9 of KESTRAN: new features from Release 8",
    "Installing and using the Source-Code Version of KESTRAN on Windows PCs",
    "Installing and using the Executable-Image Version of KESTRAN on Windows PCs",
    "Getting started with KESTRAN: hands-on examples",
    "Release 10 of KESTRAN: new features from Release 9",
};
// An error while looking, such as a folder that may not be read, counts as no file instead of
// throwing.
bool ManualFileExists(const std::string& f) {
  std::error_code ec;
  return fs::exists(f, ec);
}
void ManualError(const std::string& m) { workarea::KXMsgDlg(m, wnd::mtError, wnd::Btns(wnd::mbOK), 0); }
}  // namespace

// Numbers start at 1 and the table at 0, so 1 gives "Introduction to KESTRAN"; 0 and 10 give an
// empty string, never null. The bound 9 is repeated in ExistingKXdocs, so a tenth title needs both
// changed.
const char* KXDocTitle(int n) { return n >= 1 && n <= 9 ? kTitles[n - 1] : ""; }

// Item is an output: it is set to the new entry, so the caller can use it at once as the Parent of
// further ones, as the manual submenu does.
void AddHelpMenuItem(wnd::TMenuItem* Parent, wnd::TMenuItem*& Item, int Index,
                     std::function<void(wnd::TMenuItem&)> Handler, const std::string& Caption) {
  Item = new wnd::TMenuItem;
  Item->Caption = Caption;
  Item->OnClick = std::move(Handler);
  Parent->Insert(Index, Item);
}

void AddHelpMenuItems(wnd::TMenuItem* HelpMenu, int Index, wnd::TForm* Owner, bool WithWisdom) {
  // Made on the first call and reused afterwards. A later call overwrites its form and folder, and
  // entries added earlier then act with the new ones, as they refer to the same object.
  if (!HelpMenuHandler) HelpMenuHandler = new THelpMenuHandler;
  THelpMenuHandler& h = *HelpMenuHandler;
  std::string kx = kxutil::GetKestranDir();
  h.FMainForm = Owner;
  // Must come before the insertions, which move the entry now at Index. The search is for plain
  // "About", so "&About" is renamed and "A&bout" is not.
  if (Index >= 0 && Index < HelpMenu->Count() && HelpMenu->Item(Index)->Caption.find("About") != std::string::npos)
    HelpMenu->Item(Index)->Caption = "&About/Diagnostics";
  h.FHomeDir = rtl::ExtractFileDir(plat::sys::program_file());
  // Each insertion below uses the same Index and pushes the earlier entries down, so the menu
  // reads in reverse of the code: manual, web pages, mailing list, citation, wisdom. The submenu
  // is filled the same way at 0 and ends with the older manuals.
  if (WithWisdom && ManualFileExists((fs::path(h.FHomeDir) / quots::kStoreName).string()))
    AddHelpMenuItem(HelpMenu, h.FKXWisdomMI, Index, [&h](wnd::TMenuItem&) { h.kxWisdom(); }, "Wisdom");
  AddHelpMenuItem(HelpMenu, h.FKXCiteMI, Index, [&h](wnd::TMenuItem&) { h.kxCiteKX(); }, "Cite KESTRAN");
  AddHelpMenuItem(HelpMenu, h.FKXMailListMI, Index, [&h](wnd::TMenuItem&) { h.kxMailList(); },
                  "Join/leave KESTRAN mailing list");
  AddHelpMenuItem(HelpMenu, h.FKXWebPageMI, Index, [&h](wnd::TMenuItem&) { h.kxWebPage(); }, "KESTRAN Web pages");
  if (kx.empty()) return;
  AddHelpMenuItem(HelpMenu, h.FKXManualMI, Index, nullptr, "KESTRAN Manual");
  AddHelpMenuItem(h.FKXManualMI, h.FKXOldPDFManualMI, 0, [&h](wnd::TMenuItem&) { h.KESTRANHelpPDFOld(); },
                  "Older KESTRAN PDF manuals");
  if (ManualFileExists((fs::path(kx) / "kxmanual.pdf").string()))
    AddHelpMenuItem(h.FKXManualMI, h.FKXPDFManualMI, 0, [&h](wnd::TMenuItem&) { h.kxmanualPDF(); }, "PDF version");
  if (ManualFileExists((fs::path(kx) / "kxmanual.htm").string()))
    AddHelpMenuItem(h.FKXManualMI, h.FKXHTMManualMI, 0, [&h](wnd::TMenuItem&) { h.kxmanualHTM(); }, "HTML version");
}

void THelpMenuHandler::kxWisdom() { quots::ShowWisdom(FHomeDir, FMainForm); }
void THelpMenuHandler::KESTRANHelpPDFOld() { ListKXdocs(FMainForm); }
void THelpMenuHandler::kxmanualHTM() { ShowKestranManual(FMainForm ? FMainForm->Handle() : 0, "kxmanual.htm"); }
void THelpMenuHandler::kxmanualPDF() { ShowKestranManual(FMainForm ? FMainForm->Handle() : 0, "kxmanual.pdf"); }
void THelpMenuHandler::kxWebPage() { kxhelp::OpenDocument(kHomePage); }
void THelpMenuHandler::kxMailList() {
  workarea::KXMsgDlg(std::string("KESTRAN-L is a mailing list used mainly to announce new KESTRAN releases, training "
                                 "courses, and job opportunities.") +
                         "\r\n\r\n" + "The list is low frequency (around 10 times per year) and is moderated to prevent spam." +
                         "\r\n\r\n" + "Now launching the web page used to subscribe/unsubscribe.",
                     wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
  kxhelp::OpenDocument(kMailListPage);
}
void THelpMenuHandler::kxCiteKX() { kxhelp::OpenDocument(kCitePage); }

void ShowKestranManual(wnd::HWND, const std::string& FileName) {
  std::string path = kxutil::LocateKestranFile(FileName);
  if (path.empty()) {
    ManualError("Could not locate file: " + FileName);
  } else if (!ManualFileExists(path)) {
    ManualError("Could not locate " + path);
  } else {
    kxhelp::OpenDocument(path);
  }
}

// The result rises and may have gaps: with only KXD2.pdf and KXD7.pdf present it is {2, 7}.
std::vector<int> ExistingKXdocs(const std::string& KXDir) {
  std::vector<int> r;
  for (int n = 1; n <= 9; ++n)
    if (ManualFileExists((fs::path(KXDir) / ("KXD" + std::to_string(n) + ".pdf")).string())) r.push_back(n);
  return r;
}

void ListKXdocs(wnd::TForm* Owner) {
  std::string kx = kxutil::GetKestranDir();
  if (kx.empty()) {
    workarea::KXMsgDlg("Could not locate any KESTRAN folder:\r\nprobably KESTRAN is not installed.", wnd::mtWarning,
                       wnd::Btns(wnd::mbOK), 0);
    return;
  }
  if (!extassoc::IsExtRegistered2(".PDF")) {
    workarea::KXMsgDlg("No application is registered to read PDF files:\r\nprobably no PDF reader is installed.",
                       wnd::mtWarning, wnd::Btns(wnd::mbOK), 0);
    return;
  }
  wnd::TForm f;
  f.DialogKind = "documents";
  if (Owner) f.OwnerWnd = Owner->Handle();
  f.SetCaption(" Click to view older KESTRAN PDF documentation");
  const int sw = wnd::ScreenWidth();
  wnd::TFont font = f.Font();
  formfont::SetKXDefaultFont(font);
  f.SetFont(font);
  // The layout is measured in half font heights, and abs allows for a negative height. With a
  // height of -12 and a screen 1920 wide, spacer is 6, label_w 640, bh 24 and bw 42, and the
  // window becomes 42 + 640 + 18 = 700 wide.
  const int spacer = std::abs(font.Height) / 2, label_w = sw * 2 / 6, bh = 4 * spacer, bw = 7 * spacer;
  int top = spacer;
  std::vector<int> docs = ExistingKXdocs(kx);
  for (int n : docs) {
    std::string file = (fs::path(kx) / ("KXD" + std::to_string(n) + ".pdf")).string();
    // Copies `file`, which ends with its pass of the loop, while the click comes later, when the
    // window is shown.
    auto open = [file](wnd::TButton&) {
      if (ManualFileExists(file)) {
        kxhelp::OpenDocument(file);
      } else {
        ManualError("Could not locate " + file);
      }
    };
    auto* b = new wnd::TButton(&f);
    b->Name = "View" + std::to_string(n);
    b->SetCaption("View");
    b->SetBounds(spacer, top, bw, bh);
    b->Tag = n;
    b->OnClick = open;
    auto* l = new wnd::TLabel(&f);
    l->Name = "KXD" + std::to_string(n);
    l->WordWrap = true;
    l->SetFont(font);
    l->SetBounds(2 * spacer + bw, top, label_w, 1);
    l->SetCaption("KXD-" + std::to_string(n) + ":  " + KXDocTitle(n));
    l->Tag = n;
    // The title is a link to its document, as the button is.
    l->SetCursor(-21);
    l->OnClick = [b](wnd::TLabel&) { b->Click(); };
    // The label starts 1 high, so its height is read only after font, width and caption are set; a
    // taller title pushes the next row down.
    top += l->Height() + 2 * spacer;
  }
  f.SetClientSize(bw + label_w + 3 * spacer, top + spacer);
  f.SetPosition(sw / 6, sw / 6);
  if (docs.empty()) {
    workarea::KXMsgDlg("Could not locate KESTRAN PDF documents\r\nin KESTRAN folder:\r\n" + kx, wnd::mtWarning,
                       wnd::Btns(wnd::mbOK), 0);
    return;
  }
  f.ShowModal();
}

}  // namespace kxmanual
