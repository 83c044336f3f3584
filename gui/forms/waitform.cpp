#include "gui/forms/waitform.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/support/kxsysutils_encoding.h"
#include "platform/rtl/classes.h"

namespace waitform {

namespace {

TWaitForm* single = nullptr;

double NowDays() {
  if (Now) return Now();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count() / 86400.0;
}

// The four animation frames: a dot that walks round a 16 x 16 square.
wnd::TBitmap Frame(int n) {
  wnd::TBitmap b(16, 16);
  const int xs[] = {2, 10, 10, 2}, ys[] = {2, 2, 10, 10};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) b.SetPixel(xs[n] + x, ys[n] + y, 0xFF1F4FA0u);
  return b;
}

}  // namespace

TWaitForm::TWaitForm() {
  Name = "WaitForm";
  DialogKind = "wait";
  SetClientSize(289, 119);
  SetCaption("Please Wait - Kestran at work");
  wnd::TFont f = Font();
  f.Name = "Arial";
  f.Height = -13;
  SetFont(f);
  Label1 = new wnd::TLabel(this);
  Label1->Name = "Label1";
  Label1->AutoSize = false;
  Label1->WordWrap = true;
  Label1->SetBounds(64, 16, 217, 49);
  Label1->SetCaption("Calculating solution");
  for (int i = 0; i < 8; ++i) {
    auto* img = new wnd::TImage(this);
    img->Name = "Image" + std::to_string(i + 1);
    img->AutoSize = true;
    img->SetBounds(20, 16, i < 4 ? 16 : 32, i < 4 ? 16 : 32);
    Images[static_cast<std::size_t>(i)] = img;
  }
  for (int i = 0; i < 4; ++i) Images[static_cast<std::size_t>(i)]->SetPicture(Frame(i));
  Label2 = new wnd::TLabel(this);
  Label2->Name = "Label2";
  Label2->AutoSize = false;
  Label2->SetBounds(0, 119 - 16, 289, 16);
  Label2->SetCaption("Label2");
  CancelButton = new wnd::TButton(this);
  CancelButton->Name = "CancelButton";
  CancelButton->SetCaption("&Cancel");
  CancelButton->SetBounds(152, 80, 89, 33);
  CancelButton->OnClick = [this](wnd::TButton&) { CancelButtonClick(); };
  MemAvailLabel = new wnd::TLabel(this);
  MemAvailLabel->Name = "MemAvailLabel";
  MemAvailLabel->AutoSize = false;
  MemAvailLabel->SetBounds(8, 0, 89, 14);
  MemAvailLabel->SetCaption("Memory available: ");
  HideButton = new wnd::TButton(this);
  HideButton->Name = "HideButton";
  HideButton->SetCaption("&Hide");
  HideButton->SetBounds(32, 80, 89, 33);
  HideButton->OnClick = [this](wnd::TButton&) { HideButtonClick(); };
  // FormCreate
  MemAvailLabel->SetVisible(false);
  for (int i = 4; i < 8; ++i) Images[static_cast<std::size_t>(i)]->SetPicture(Images[static_cast<std::size_t>(i - 4)]->Picture());
  Images[0]->BringToFront();
  Label2->SetVisible(false);
}

TWaitForm::~TWaitForm() {
  if (single == this) single = nullptr;
}

void TWaitForm::FormShow() { FShowTime = NowDays(); }

void TWaitForm::IconUpdate() {
  if (!WaitFormShowing) return;
  if (++AnimationPos > 8) AnimationPos = 1;
  Images[static_cast<std::size_t>(AnimationPos - 1)]->BringToFront();
}

void TWaitForm::AllowCancel(bool allow) {
  CancelButton->SetVisible(allow);
  const int cw = ClientWidth();
  if (allow) {
    HideButton->SetLeft((cw - HideButton->Width() - CancelButton->Width()) / 3);
    CancelButton->SetLeft(cw - CancelButton->Width() - HideButton->Left());
  } else {
    HideButton->SetLeft((cw - HideButton->Width()) / 2);
  }
}

void TWaitForm::HideAfterMinSecs(int seconds) {
  double deadline = FShowTime + seconds / 86400.0;
  while (deadline > NowDays()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    wnd::ProcessMessages();
  }
  Hide();
}

void TWaitForm::CancelButtonClick() {
  AbortConfirm = true;
  try {
    if (workarea::KXMsgDlg("Are you sure you want to kill this job?", wnd::mtConfirmation,
                           wnd::Btns(wnd::mbYes, wnd::mbNo), 0) == wnd::mrYes)
      AbortWait = true;
  } catch (...) {
    AbortConfirm = false;
    throw;
  }
  AbortConfirm = false;
}

void TWaitForm::HideButtonClick() { wnd::MinimizeApplication(); }

TWaitForm* WaitForm(wnd::TForm* owner) {
  if (single) return single;
  if (!owner) owner = wnd::MainForm();
  single = new TWaitForm;
  if (owner) single->OwnerWnd = owner->Handle();
  workarea::formpos(single, single->OwnerWnd);
  WaitFormShowing = false;
  return single;
}

void WaitCaption(const std::string& text) {
  TWaitForm* w = WaitForm();
  w->Label1->SetCaption(text);
  if (!WaitFormShowing) return;
  // A long walk sets the line some thousand times a second: the window is
  // drawn and its animation moved at most every 40 ms, often enough to be
  // seen and to answer its buttons, without drawing it for every line.
  using clock = std::chrono::steady_clock;
  static clock::time_point last{};
  const clock::time_point now = clock::now();
  if (last != clock::time_point{} && now - last < std::chrono::milliseconds(40)) return;
  last = now;
  wnd::ProcessMessages();
  w->IconUpdate();
}

void CloseAndFreeWaitForm() {
  TWaitForm* w = WaitForm();
  WaitFormShowing = false;
  delete w;  // closing frees the window
}

int FrontImage() {
  if (!single) return 0;
  int best = 0, z = -1;
  for (int i = 0; i < 8; ++i)
    if (single->Images[static_cast<std::size_t>(i)]->ZOrder() > z) {
      z = single->Images[static_cast<std::size_t>(i)]->ZOrder();
      best = i + 1;
    }
  return best;
}

}  // namespace waitform

namespace overviewbox {

namespace {
wnd::TButton* MakeButton(wnd::TForm* f, const char* name, const char* caption, wnd::TRect r) {
  auto* b = new wnd::TButton(f);
  b->Name = name;
  b->SetCaption(caption);
  b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  return b;
}
}  // namespace

TOverviewBox::TOverviewBox() {
  Name = "OverviewBox";
  DialogKind = "overview";
  SetClientSize(592, 400);
  SetCaption("Overview of Opaleon");
  OverviewMemo = new wnd::TMemo(this);
  OverviewMemo->Name = "OverviewMemo";
  OverviewMemo->SetBounds(16, 8, 537, 297);
  OverviewMemo->SetText("OverviewMemo");
  Label1 = new wnd::TLabel(this);
  Label1->Name = "Label1";
  Label1->SetBounds(24, 320, 38, 16);
  Label1->SetCaption("Label1");
  RefreshButton = MakeButton(this, "RefreshButton", "Refresh", wnd::Bounds(264, 362, 75, 27));
  RefreshButton->SetVisible(false);
  RefreshButton->ModalResult = wnd::mrRetry;
  SaveButton = MakeButton(this, "SaveButton", "Save", wnd::Bounds(168, 362, 75, 27));
  SaveButton->SetVisible(false);
  SaveButton->OnClick = [this](wnd::TButton&) { workarea::SaveMemoAs(*OverviewMemo, "Save"); };
  OKButton = MakeButton(this, "OKButton", "OK", wnd::Bounds(503, 362, 77, 27));
  OKButton->Default = true;
  OKButton->ModalResult = wnd::mrOk;
  HelpBtn = MakeButton(this, "HelpBtn", "&Help", wnd::Bounds(391, 362, 77, 27));
  HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(OverviewMemoHC); };
  DefaultResult = wnd::mrOk;
  wnd::TFont f = Font();
  formfont::SetKXDefaultFont(f);
  SetFont(f);
  // In the box's font, Refresh needs more than its design width.
  RefreshButton->SetWidth(std::max(75, wnd::TextWidth(RefreshButton->Font(), "Refresh") + 12));
}

bool ReadTextForWindow(const std::string& File, std::string& Text, std::size_t Limit) {
  Text.clear();
  std::ifstream f(File, std::ios::binary);
  if (!f) return false;
  // Read in blocks, so that a small file does not cost the whole limit.
  std::string bytes;
  std::vector<char> block(std::size_t{1} << 16);
  while (bytes.size() <= Limit) {
    f.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = f.gcount();
    if (got > 0) bytes.append(block.data(), static_cast<std::size_t>(got));
    if (!f) break;
  }
  if (f.bad()) return false;
  if (bytes.size() > Limit) {
    bytes.resize(Limit);
    const std::size_t lastBreak = bytes.rfind('\n');
    if (lastBreak != std::string::npos) {
      bytes.resize(lastBreak + 1);
    } else {
      // One long line: end before a character cut in two.
      std::size_t n = bytes.size(), tail = 0;
      while (n > 0 && tail < 3 && (static_cast<unsigned char>(bytes[n - 1]) & 0xC0) == 0x80) --n, ++tail;
      const unsigned lead = n > 0 ? static_cast<unsigned char>(bytes[n - 1]) : 0;
      const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (length > 1 && tail + 1 < length) bytes.resize(n - 1);
    }
  }
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  Text = kxsysutils::UTF8ANSIEncoding()->GetString(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

bool LoadOverviewFile(TOverviewBox& Box, const std::string& File) {
  std::string text;
  const bool ok = ReadTextForWindow(File, text);
  Box.OverviewMemo->SetText(text);
  return ok;
}

TSbtDescF::TSbtDescF() {
  Name = "SbtDescF";
  DialogKind = "description";
  SetClientSize(551, 107);
  SetCaption("Subtotal Description");
  SubtDescEdit = new wnd::TEdit(this);
  SubtDescEdit->Name = "SubtDescEdit";
  SubtDescEdit->SetBounds(9, 34, 535, 23);
  SubtDescEdit->SetText(" ... changes");
  InfoLabel = new wnd::TLabel(this);
  InfoLabel->Name = "InfoLabel";
  InfoLabel->SetBounds(9, 9, 263, 15);
  InfoLabel->SetCaption("Please specify the Description of this Subtotal.");
  OKBtn = MakeButton(this, "OKBtn", "&OK", wnd::Bounds(10, 68, 70, 29));
  OKBtn->Default = true;
  OKBtn->ModalResult = wnd::mrOk;
  CancelBtn = MakeButton(this, "CancelBtn", "&Cancel", wnd::Bounds(107, 68, 70, 29));
  CancelBtn->ModalResult = wnd::mrCancel;
  HelpBtn = MakeButton(this, "HelpBtn", "&Help", wnd::Bounds(195, 68, 70, 29));
  HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(SbtDescHC); };
  DefaultResult = wnd::mrOk;
  // FormCreate
  CancelBtn->SetVisible(false);
  SubtDescEdit->SetFocus();
}

}  // namespace overviewbox
