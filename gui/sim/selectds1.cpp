/*
 * Keeps the chooser's state in an in-memory table and draws the grid from it: LoadFolder fills
 * MemDS from the folder and ShowTable copies the rows that match the search. Selection lives in
 * the table's Sel field, so the handlers change the record first, then redraw and refresh the
 * label. A grid row is tied to its record by file name alone: RowFile reads the name and Locate
 * moves the table's cursor there, which must happen before a field is read or edited.
 * SelectDs1Files shows the order of use: construct, LoadFolder, ShowModal, then Chosen while the
 * form still exists.
 */
#include "gui/sim/selectds1.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "gui/data/harrecords.h"
#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/sim/simlocal.h"
#include "gui/support/dbfunc.h"
#include "gui/support/filekinds.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

// Stored in FileDesc like a real description and compared by content in UpdateSelectionInfo, so
// both places must keep using this constant.
constexpr const char* kNoDesc = "No sim description";

// The description of a ".ds0": its non-blank lines joined, trimmed at both
// ends; "No sim description" when it is missing or cannot be read.
std::string ReadDescription(const std::string& File) {
  std::error_code ec;
  if (!fs::is_regular_file(File, ec)) return kNoDesc;
  std::ifstream in(File, std::ios::binary);
  if (!in) return kNoDesc;
  std::string text, line;
  while (std::getline(in, line)) {
    // The stream is binary, so lines of a CRLF file still end in "\r". It is dropped here and
    // kCrLf is put between lines, which brings LF files to the same form.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (rtl::Trim(line).empty()) continue;
    if (!text.empty()) text += kCrLf;
    text += line;
  }
  // The trim works on the joined text, so indents inside it survive: "First line" and "  second
  // line  " give "First line\r\n  second line".
  return rtl::Trim(text);
}

// The file's last change in local time, to the second; 0 when the file cannot be queried.
rtl::TDateTime LocalModificationTime(const std::string& File) {
  struct stat st {};
  if (::stat(File.c_str(), &st) != 0) return 0;
  std::tm tm{};
  const std::time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  rtl::TDateTime d = 0, h = 0;
  // The tm fields count years from 1900 and months from 0, hence the offsets.
  rtl::TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d);
  rtl::TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0, h);
  return d + h;
}

// The search text as a LIKE pattern: trimmed, runs of blanks as "%", the
// user's own "%", "_" and "\" escaped, "%" around it.
std::string LikePattern(const std::string& Search) {
  const std::string t = rtl::Trim(Search);
  if (t.empty()) return "";
  std::string p = "%";
  // True inside a run of blanks, so that the run yields a single "%": "BIG   red" becomes
  // "%BIG%red%", which matches the words in that order with anything between them.
  bool blank = false;
  for (char c : t) {
    if (c == ' ') {
      if (!blank) p += '%';
      blank = true;
      continue;
    }
    blank = false;
    // The backslash must agree with the escape clause in ShowTable's query. "g_r" gives "%g\_r%",
    // which needs a real underscore between g and r.
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  return p + "%";
}

std::string FieldFor(int Col) {
  switch (Col) {
    case 0: return "Sel";
    case 1: return "FileDate";
    default: return "FileName";
  }
}

}  // namespace

TDs1Selector::TDs1Selector(const std::string& Caption, const std::string& OKCaption, bool CanChangeFolder, bool Multi,
                           int HelpContext) {
  wnd::TFont font = Font();
  formfont::SetKXDefaultFont(font);
  SetFont(font);
  DialogKind = "Ds1Selector";
  MultiSelect = Multi;
  // These names are repeated as literals in the SQL and the field calls below, so renaming a field
  // means changing those as well.
  MemDS.AddField("Sel", dbfunc::ftBoolean);
  MemDS.AddField("FileDate", dbfunc::ftDateTime);
  MemDS.AddField("FileName", dbfunc::ftString);
  MemDS.AddField("FileDesc", dbfunc::ftString);
  MemDS.AddField("DescFileName", dbfunc::ftString);
  MemDS.Open();

  // Nearly all sizes derive from the text height u, so the layout follows the font: u = 16 gives
  // buttons 26 high and a name column of max(373, 384) = 384.
  const int u = wnd::TextHeight(font), bh = u + 10;
  // The designed column widths (25, 140, 373), widened for larger fonts so
  // the heading and a date fit; the grid shows all three without scrolling.
  const int selW = std::max(25, wnd::TextWidth(font, "Sel") + u);
  const int dateW = std::max(140, wnd::TextWidth(font, rtl::DateTimeToStr(rtl::Now())) + u);
  int nameW = std::max(373, 24 * u), gridH = 16 * u;
  // On a small screen the chooser keeps to the work area with its frame:
  // the name column and the list give up the room (the list scrolls).
  const wnd::TRect area = workarea::WorkAreaRect(wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
  if (area.Width() > 0 && area.Height() > 0) {
    const int roomW = area.Width() - FrameWidth(), roomH = area.Height() - FrameHeight();
    // These two sums repeat the layout below without the name column and the grid, so a change of
    // spacing there must be made here too. With u = 16, fixedH is 198; a room of 400 cuts the grid
    // from 256 to 202 and the form comes out 400 high.
    const int fixedW = selW + dateW + 2 * u + u + 12;
    const int fixedH = (u / 2 + bh + u / 2) + bh + u / 2 + u / 2 + 4 * u + u / 2 + bh + u;
    if (fixedW + nameW > roomW) nameW = std::max(8 * u, roomW - fixedW);
    if (fixedH + gridH > roomH) gridH = std::max(4 * u, roomH - fixedH);
  }
  const int width = selW + dateW + nameW + 2 * u + u + 12;
  FilePage = new wnd::TPanel(this);
  DescPage = new wnd::TPanel(this);
  ChangeButton = new wnd::TButton(FilePage);
  ChangeButton->Name = "ChangeButton";
  ChangeButton->SetCaption("Change");
  const int cw = std::max(75, wnd::TextWidth(font, "Change") + wnd::TextWidth(font, "AA"));
  ChangeButton->SetBounds(width - u - cw, u / 2, cw, bh);
  ChangeButton->OnClick = [this](wnd::TButton&) { ChangeFolder(); };
  ChangeButton->SetVisible(CanChangeFolder);
  FolderLabel = new wnd::TLabel(FilePage);
  // A long folder is shortened in its middle, short of the Change button.
  FolderLabel->ElideMiddle = true;
  FolderLabel->SetBounds(u, ChangeButton->Top() + static_cast<int>(std::lround(0.3 * u)), width - 3 * u - cw, u);
  SearchLabel = new wnd::TLabel(FilePage);
  SearchLabel->SetCaption("Search");
  SearchLabel->SetBounds(u, u / 2 + bh + u / 2 + 4, 5 * u, u);
  SearchEdit = new wnd::TEdit(FilePage);
  SearchEdit->Name = "SearchEdit";
  SearchEdit->SetBounds(u + 5 * u, u / 2 + bh + u / 2, width - 7 * u, bh);
  SearchEdit->OnChange = [this](wnd::TEdit&) { SearchChanged(); };
  Grid = new wnd::TStringGrid(FilePage);
  Grid->Name = "Grid";
  Grid->SetBounds(u, SearchEdit->Top() + bh + u / 2, width - 2 * u, gridH);
  Grid->SetColCount(3);
  Grid->SetRowCount(1);
  Grid->SetFixedRows(1);
  Grid->SetCell(0, 0, "Sel");
  Grid->SetCell(1, 0, "File Date");
  Grid->SetCell(2, 0, "File Name");
  Grid->SetColWidth(0, selW);
  Grid->SetColWidth(1, dateW);
  Grid->SetColWidth(2, nameW);
  Grid->SetColVisible(0, Multi);
  Grid->OnClickCell = [this](wnd::TStringGrid&, int, int row) { ToggleRow(row); };
  Grid->OnDblClickCell = [this](wnd::TStringGrid&, int, int row) { DoubleClickRow(row); };
  Grid->OnRightClickCell = [this](wnd::TStringGrid&, int, int row) { EditDescription(row); };
  // A repeated click on one title reverses the order and a new column starts ascending. As
  // sort_col_ begins at -1, the first title click of all is ascending.
  Grid->OnTitleClick = [this](wnd::TStringGrid&, int col) {
    SortBy(col, sort_col_ == col ? !sort_asc_ : true);
  };
  // Enter and Space are consumed by setting the key to 0, even on the heading, where nothing is
  // toggled; other keys pass through unchanged.
  Grid->OnKeyPress = [this](wnd::TStringGrid& g, char& key) {
    if (key != '\r' && key != ' ') return;
    if (g.Row() >= 1) ToggleRow(g.Row());
    key = 0;
  };
  DescLabel = new wnd::TLabel(FilePage);
  DescLabel->WordWrap = true;
  DescLabel->SetBounds(u, Grid->Top() + gridH + u / 2, width - 2 * u, 4 * u);
  const int btop = DescLabel->Top() + 4 * u + u / 2;
  const int aa = wnd::TextWidth(font, "AA");
  OKBtn = new wnd::TButton(FilePage);
  OKBtn->Name = "OKBtn";
  OKBtn->SetCaption(OKCaption);
  OKBtn->SetBounds(u, btop, std::max(75, wnd::TextWidth(font, OKCaption) + aa), bh);
  OKBtn->SetEnabled(false);
  OKBtn->Default = true;
  OKBtn->OnClick = [this](wnd::TButton&) { OKClick(); };
  CancelBtn = new wnd::TButton(FilePage);
  CancelBtn->Name = "CancelBtn";
  CancelBtn->SetCaption("Cancel");
  const int bw = std::max(75, wnd::TextWidth(font, "Cancel") + aa);
  CancelBtn->SetBounds(OKBtn->Left() + OKBtn->Width() + aa, btop, bw, bh);
  CancelBtn->ModalResult = wnd::mrCancel;
  HelpBtn = new wnd::TButton(FilePage);
  HelpBtn->Name = "HelpBtn";
  HelpBtn->SetCaption("&Help");
  HelpBtn->SetBounds(CancelBtn->Left() + CancelBtn->Width() + aa, btop, bw, bh);
  HelpBtn->SetVisible(HelpContext > 0);
  // Captures the constructor's parameter by value, because the handler runs after the constructor
  // has returned.
  HelpBtn->OnClick = [HelpContext](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
  const int height = btop + bh + u;
  FilePage->SetBounds(0, 0, width, height);

  DescPage->SetBounds(0, 0, width, height);
  Memo = new wnd::TMemo(DescPage);
  Memo->Name = "Memo";
  Memo->SetBounds(u, u, width - 2 * u, height - 3 * u - bh);
  SaveBtn = new wnd::TButton(DescPage);
  SaveBtn->Name = "SaveBtn";
  SaveBtn->SetCaption("Save");
  SaveBtn->SetBounds(u, height - u - bh, bw, bh);
  SaveBtn->OnClick = [this](wnd::TButton&) { SaveDescription(); };
  DescCancelBtn = new wnd::TButton(DescPage);
  DescCancelBtn->Name = "DescCancelBtn";
  DescCancelBtn->SetCaption("Cancel");
  DescCancelBtn->SetBounds(2 * u + bw, height - u - bh, bw, bh);
  DescCancelBtn->OnClick = [this](wnd::TButton&) { CancelDescription(); };
  // Both pages have the same bounds and one is shown at a time; EditDescription and
  // CancelDescription swap them.
  DescPage->SetVisible(false);

  SetClientSize(width, height);
  SetCaption(Caption);
  OrigFormCaption = Caption;
  // The parameter hides the member of the same name, so the member needs "this->".
  this->HelpContext = HelpContext;
  DefaultResult = wnd::mrCancel;
}

TDs1Selector::~TDs1Selector() = default;

// Leaves the table's cursor on the record found, which callers then read or edit. The comparison
// is exact, case included.
bool TDs1Selector::Locate(const std::string& FileName) {
  for (MemDS.First(); !MemDS.Eof(); MemDS.Next())
    if (MemDS.FieldValue("FileName").AsString() == FileName) return true;
  return false;
}

// Rebuilds the grid in the table's current order. The filter hides rows but leaves Sel alone, so a
// selected file that is filtered out is still counted and returned by Chosen. The walk moves the
// table's cursor, so a caller that needs a record afterwards must Locate it again.
void TDs1Selector::ShowTable() {
  std::set<std::string> shown;
  bool all = match_.empty();
  if (!all) {
    dbfunc::TxQuery q;
    q.AddDataSet(&MemDS, "MemDS");
    q.SQL = "select filename from MemDS where filename like ? escape '\\'";
    q.Params = {rtl::Variant(match_)};
    try {
      q.OpenQuery();
      for (q.First(); !q.Eof(); q.Next()) shown.insert(q.FieldValue("filename").AsString());
    } catch (const std::exception&) {
      // A failed query drops the filter, so the user sees the whole folder and not an empty list.
      all = true;
    }
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> hints;
  for (MemDS.First(); !MemDS.Eof(); MemDS.Next()) {
    const std::string name = MemDS.FieldValue("FileName").AsString();
    if (!all && !shown.count(name)) continue;
    rows.push_back({MemDS.FieldValue("Sel").AsBoolean() ? "X" : "",
                    rtl::DateTimeToStr(MemDS.FieldValue("FileDate").AsDouble()), name});
    hints.push_back(MemDS.FieldValue("FileDesc").AsString());
  }
  // One row more than there are files, since row 0 is the heading; with no match the heading alone
  // remains.
  Grid->SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < 3; ++c) Grid->SetCell(c, static_cast<int>(r) + 1, rows[r][static_cast<std::size_t>(c)]);
    Grid->SetCellHint(2, static_cast<int>(r) + 1, hints[r]);
  }
}

std::string TDs1Selector::RowFile(int GridRow) const { return Grid->Cell(2, GridRow); }

bool TDs1Selector::RowSelected(int GridRow) {
  return Locate(RowFile(GridRow)) && MemDS.FieldValue("Sel").AsBoolean();
}

// Replaces the table's rows. The search pattern is kept, so a filter typed earlier also applies to
// the new folder.
void TDs1Selector::LoadFolder(const std::string& Folder) {
  TheDir = Folder;
  FolderLabel->SetCaption("Current Folder:  " + Folder);
  DescLabel->SetCaption("No file is selected. [Hover over names to see Sim Descriptions.]");
  loading_ = true;
  while (MemDS.RecordCount() > 0) {
    MemDS.First();
    MemDS.Delete();
  }
  std::error_code ec;
  std::vector<fs::path> files;
  // With ec passed, a folder that cannot be opened gives an empty range instead of an exception.
  // Names are compared in lower case, so "new.DS1" is listed too.
  for (const auto& e : fs::directory_iterator(Folder, ec))
    if (e.is_regular_file(ec) && rtl::LowerCase(e.path().extension().string()) == filekind::kSimDetails &&
        rtl::LowerCase(e.path().filename().string()) != "app.ds1")
      files.push_back(e.path());
  for (const fs::path& f : files) {
    // A description shares its file's base name: a.ds1 goes with a.ds0 in the same folder.
    fs::path desc = f;
    desc.replace_extension(filekind::kSimDescription);
    MemDS.Append();
    MemDS.FieldByName("Sel")->SetValue(rtl::Variant(false));
    MemDS.FieldByName("FileDate")->SetValue(rtl::Variant(LocalModificationTime(f.string())));
    MemDS.FieldByName("FileName")->SetValue(rtl::Variant(f.filename().string()));
    MemDS.FieldByName("FileDesc")->SetValue(rtl::Variant(ReadDescription(desc.string())));
    MemDS.FieldByName("DescFileName")->SetValue(rtl::Variant(desc.string()));
    MemDS.Post();
  }
  // The last argument asks for descending order, which puts the newest file first.
  MemDS.SortOnFields("FileDate", true, true);
  MemDS.First();
  // A lone file is selected at once, so OK can be pressed without a click on the row.
  if (MemDS.RecordCount() == 1) {
    MemDS.Edit();
    MemDS.FieldByName("Sel")->SetValue(rtl::Variant(true));
    MemDS.Post();
  }
  loading_ = false;
  ShowTable();
  UpdateSelectionInfo();
}

void TDs1Selector::ToggleRow(int GridRow) {
  if (GridRow < 1 || !Locate(RowFile(GridRow))) return;
  const bool sel = MemDS.FieldValue("Sel").AsBoolean();
  if (MultiSelect) {
    MemDS.Edit();
    MemDS.FieldByName("Sel")->SetValue(rtl::Variant(!sel));
    MemDS.Post();
  } else if (!sel) {
    // The name is taken before the update and Refresh, and the record is looked up again by it, so
    // the edit does not depend on where they leave the cursor. Clicking the row already selected
    // changes nothing, so a click cannot clear a single selection.
    const std::string name = RowFile(GridRow);
    dbfunc::ExecQuery("update MemDS set sel = false where sel = true", &MemDS, "MemDS");
    MemDS.Refresh();
    if (Locate(name)) {
      MemDS.Edit();
      MemDS.FieldByName("Sel")->SetValue(rtl::Variant(true));
      MemDS.Post();
    }
  }
  ShowTable();
  UpdateSelectionInfo();
}

void TDs1Selector::DoubleClickRow(int GridRow) {
  if (MultiSelect) return;
  // ToggleRow ends in UpdateSelectionInfo, which sets OKBtn, so the test below sees the new
  // selection.
  if (!RowSelected(GridRow)) ToggleRow(GridRow);
  if (OKBtn->Enabled()) OKClick();
}

void TDs1Selector::UpdateSelectionInfo() {
  if (loading_) return;
  wnd::TFont f = Font();
  DescLabel->SetFont(f);
  // One query serves every case: min() over a single record is that record's own value, and the
  // text columns are read just when cnt is 1.
  auto r = dbfunc::OpenQuery(
      "select count(*) as cnt, min(filename) as filename, min(filedesc) as filedesc, min(descfilename) as "
      "descfilename from MemDS where Sel = true",
      &MemDS, "MemDS");
  if (!r.OK || !r.Data) {
    DescLabel->SetCaption("Program error");
    return;
  }
  const std::int64_t n = r.Data->FieldValue("cnt").AsInt64();
  OKBtn->SetEnabled(n > 0);
  std::string text;
  if (n <= 0) {
    text = "No file is selected.";
  } else if (n == 1) {
    const std::string desc = r.Data->FieldValue("filedesc").AsString();
    text = "Selected file: " + r.Data->FieldValue("filename").AsString() + kCrLf +
           (desc != kNoDesc ? "Sim description file reads: " + std::string(kCrLf) + desc
                            : std::string("There is no sim description file."));
    // The limit counts the lead-in as well: for b.ds1 with a description of 300 characters, 52 go
    // to the lead-in and 198 of the description remain.
    if (text.size() > 250) text = text.substr(0, 250) + kCrLf + "   <etc> <etc>";
  } else {
    text = "Selected several files.";
  }
  DescLabel->SetCaption(text);
}

void TDs1Selector::SearchChanged() {
  match_ = LikePattern(SearchEdit->Text());
  ShowTable();
}

void TDs1Selector::SortBy(int Col, bool Ascending) {
  sort_col_ = Col;
  sort_asc_ = Ascending;
  // The last argument means descending, hence the negation.
  MemDS.SortOnFields(FieldFor(Col), true, !Ascending);
  ShowTable();
}

void TDs1Selector::EditDescription(int GridRow) {
  if (GridRow < 1 || !Locate(RowFile(GridRow))) return;
  // A file without a ".ds0" opens with the "No sim description" text in the memo. SaveDescription
  // writes a modified memo only, so pressing Save without typing does not create a file from it.
  Memo->SetText(MemDS.FieldValue("FileDesc").AsString());
  Memo->SetModified(false);
  SetCaption("Editing description file " + MemDS.FieldValue("DescFileName").AsString());
  MemoChanged = false;
  // SaveDescription finds its record through the grid's current row, so the row under edit has to
  // be made current here.
  Grid->SetCurrent(2, GridRow);
  FilePage->SetVisible(false);
  DescPage->SetVisible(true);
}

void TDs1Selector::SaveDescription() {
  MemoChanged = MemoChanged || Memo->Modified();
  const int row = Grid->Row();
  if (MemoChanged && row >= 1 && Locate(RowFile(row))) {
    std::string text;
    // The file gets a CRLF after every line, the last included, while the table takes the memo's
    // own text: lines "new one" and "two" are written as "new one\r\ntwo\r\n".
    for (const std::string& l : Memo->Lines()) text += l + kCrLf;
    MemDS.Edit();
    MemDS.FieldByName("FileDesc")->SetValue(rtl::Variant(Memo->Text()));
    MemDS.Post();
    std::string err;
    // Must come before ShowTable, which moves the cursor off the record whose DescFileName is read
    // here.
    if (!kxhar::WriteFileReplacing(MemDS.FieldValue("DescFileName").AsString(), text, err))
      workarea::KXMsgDlg(err, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    ShowTable();
    UpdateSelectionInfo();
  }
  CancelDescription();
}

// Also the last step of SaveDescription: it restores the caption and the file page without
// touching the table or the memo.
void TDs1Selector::CancelDescription() {
  SetCaption(OrigFormCaption);
  DescPage->SetVisible(false);
  FilePage->SetVisible(true);
}

void TDs1Selector::ChangeFolder() {
  std::string chosen;
  if (wnd::SelectFolder("Choose folder", TheDir, chosen, 0, nullptr)) LoadFolder(chosen);
}

void TDs1Selector::OKClick() {
  // Counts in the table again, since DoubleClickRow and direct callers arrive here without a click
  // on the button. A failed query is refused like an empty selection.
  auto r = dbfunc::OpenQuery("select count(*) as cnt from MemDS where Sel = true", &MemDS, "MemDS");
  if (!r.OK || !r.Data || r.Data->FieldValue("cnt").AsInt64() <= 0) {
    wnd::Beep();
    DescLabel->SetCaption("Please select a file !");
    return;
  }
  EndModal(wnd::mrOk);
}

std::vector<std::string> TDs1Selector::Chosen() {
  std::vector<std::string> names;
  auto r = dbfunc::OpenQuery("select filename, filedesc, descfilename from MemDS where Sel = true", &MemDS, "MemDS");
  if (!r.OK || !r.Data) return names;
  for (r.Data->First(); !r.Data->Eof(); r.Data->Next()) names.push_back(r.Data->FieldValue("filename").AsString());
  return names;
}

// Folder is both input and output. After a cancel List is empty and Folder keeps the caller's
// value, even if another folder was opened in the dialog.
bool SelectDs1Files(const std::string& Caption, const std::string& OKCaption, std::string& Folder,
                    bool CanChangeFolder, bool Multi, int HelpContext, std::vector<std::string>& List) {
  List.clear();
  TDs1Selector f(Caption, OKCaption, CanChangeFolder, Multi, HelpContext);
  f.CentreOn(wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
  f.LoadFolder(Folder);
  const int r = f.ShowModal();
  if (r != wnd::mrOk) return false;
  List = f.Chosen();
  Folder = f.TheDir;
  return true;
}

bool SelectSeveralDs1Files(const std::string& Caption, const std::string& OKCaption, std::string& Folder,
                           bool CanChangeFolder, int HelpContext, std::vector<std::string>& List) {
  return SelectDs1Files(Caption, OKCaption, Folder, CanChangeFolder, true, HelpContext, List);
}

std::string SelectOneDs1File(const std::string& Caption, const std::string& OKCaption, std::string& Folder,
                             bool CanChangeFolder, int HelpContext) {
  std::vector<std::string> list;
  // The empty test covers a confirmed dialog whose query in Chosen failed, so front() is not
  // called on an empty vector.
  if (!SelectDs1Files(Caption, OKCaption, Folder, CanChangeFolder, false, HelpContext, list) || list.empty())
    return "";
  return list.front();
}

}  // namespace simdet
