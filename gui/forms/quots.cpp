#include "gui/forms/quots.h"

#include <filesystem>
#include <random>

#include "gui/forms/formfont.h"
#include "gui/forms/frameworkfixes.h"
#include "gui/forms/workarea.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/textfile.h"

namespace quots {

namespace {

// Sayings of our own; "~~" marks a line break.
const char* const kQuotes[] = {
    "A model is only as good as its data.",
    "Check the closure before you blame the solver.",
    "Small steps make for accurate solutions.",
    "Every shock tells a story;~~read the whole of it.",
    "When the results surprise you, look at the data first.",
    "A good log file saves a long afternoon.",
    "Balance the database, then balance it again.",
    "Simplicity is the friend of convergence.",
    "Write down what you assumed;~~you will forget it by Friday.",
    "An elasticity is a promise about behaviour.",
    "Keep the original files; you will want them back.",
    "The shortest path to an answer is a clear question.",
    "Test with a small model before you run the big one.",
    "Numbers that look too tidy deserve a second look.",
    "Document the experiment while it is still fresh.",
    "A warning ignored today is an error tomorrow.",
    "Read the manual before you rewrite the model.",
    "Every variable deserves a sensible name.",
    "Patience is also a solution method.",
    "Good decompositions start with good questions.",
};

std::mt19937& Rng() {
  static std::mt19937 r{std::random_device{}()};
  return r;
}

}  // namespace

void ncrypt(std::string& Line) {
  for (char& c : Line) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>('A' + (c - 'A' + 13) % 26);
    } else if (c >= '0' && c <= '9') {
      c = static_cast<char>('0' + (c - '0' + 5) % 10);
    }
  }
}

bool LoadAllQuotes(const std::string& FileName, std::string& ErrMsg) {
  rtl::TextFile F;
  if (!txtfile::TxtOpen(F, FileName, ErrMsg)) {
    ErrMsg += "[LoadAllQuotes]";
    return false;
  }
  Store.clear();
  std::string line;
  while (static_cast<int>(Store.size()) < kMaxStoreLines && rtl::ReadLn(F, line)) {
    ncrypt(line);
    Store.push_back(line);
  }
  rtl::CloseFile(F);
  (void)rtl::IOResult();
  return true;
}

int BuiltInCount() { return static_cast<int>(std::size(kQuotes)); }

std::string ShortRandQuote() {
  std::uniform_int_distribution<int> d(0, BuiltInCount() - 1);
  std::string q = kQuotes[d(Rng())];
  for (std::size_t p; (p = q.find("~~")) != std::string::npos;) q.replace(p, 2, "\r\n");
  return q;
}

std::string RandQuote() { return ShortRandQuote(); }

TQuotSeekForm::TQuotSeekForm() {
  DialogKind = "wisdom";
  SetCaption("Wisdom");
  SetClientSize(410, 400);
  Panel1 = new wnd::TLabel(this);
  Panel1->Name = "Panel1";
  Panel1->WordWrap = true;
  Panel1->AutoSize = false;
  Panel1->SetBounds(5, 5, 400, 100);
  SeekBtn = new wnd::TButton(this);
  SeekBtn->SetCaption("Search");
  SeekBtn->SetBounds(5, 128, 75, 25);
  SeekBtn->OnClick = [this](wnd::TButton&) { SeekBtnClick(); };
  Edit1 = new wnd::TEdit(this);
  Edit1->SetBounds(86, 129, 231, 22);
  Memo1 = new wnd::TMemo(this);
  Memo1->SetBounds(5, 162, 400, 201);
  Memo1->ReadOnly = true;
  Label1 = new wnd::TLabel(this);
  Label1->SetBounds(15, 111, 265, 17);
  Label1->SetCaption("Enter text to search for in quote store:");
  CloseBtn = new wnd::TButton(this);
  CloseBtn->SetCaption("&Exit");
  CloseBtn->SetBounds(5, 370, 60, 25);
  CloseBtn->ModalResult = wnd::mrClose;
  CopyBtn = new wnd::TButton(this);
  CopyBtn->SetCaption("&Copy");
  CopyBtn->SetBounds(86, 370, 60, 25);
  CopyBtn->OnClick = [this](wnd::TButton&) { safeclip::SetClipboardAsText(Memo1->Text()); };
  DefaultResult = wnd::mrClose;
  // FormCreate
  wnd::TFont f = Font();
  formfont::SetKXDefaultFont(f);
  SetFont(f);
  Memo1->Clear();
  Edit1->SetText("");
}

void TQuotSeekForm::SeekBtnClick() {
  Memo1->Clear();
  std::string s = rtl::LowerCase(rtl::Trim(Edit1->Text()));
  Edit1->SetText(s);
  if (s.empty()) return;
  int found = 0;
  std::vector<std::string> lines;
  for (const std::string& q : Store) {
    if (rtl::LowerCase(q).find(s) == std::string::npos) continue;
    lines.push_back(q);
    lines.push_back("");
    if (++found == 100) break;
  }
  lines.push_back(found == 0 ? std::string("No match found")
                             : found == 1 ? std::string("1 match found") : std::to_string(found) + "  matches found");
  Memo1->SetLines(lines);
}

void ShowWisdom(const std::string& HomeDir, wnd::TForm* Owner) {
  std::string file = (std::filesystem::path(HomeDir) / kStoreName).string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string err;
  if (!LoadAllQuotes(file, err))
    workarea::KXMsgDlg("Program error:" + err, wnd::mtError, wnd::Btns(wnd::mbOK), 0);
  TQuotSeekForm f;
  if (Owner) f.OwnerWnd = Owner->Handle();
  f.DialogText = RandQuote();
  f.Panel1->SetCaption(f.DialogText);
  f.Label1->SetCaption("Search through " + std::to_string(Store.size()) + " quotes for text you type below:");
  workarea::formpos(&f, f.OwnerWnd);
  f.ShowModal();
  Store.clear();
}

}  // namespace quots
