#include "gui/forms/qmabout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gui/forms/exesig.h"
#include "gui/forms/formfont.h"
#include "gui/forms/frameworkfixes.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/qmdiag.h"
#include "gui/forms/twtask.h"
#include "gui/forms/windowhelper.h"
#include "gui/forms/workarea.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "runtime/clock.h"

namespace fs = std::filesystem;

namespace qmabout {

namespace {
wnd::TLabel* Centred(wnd::TControl* parent, wnd::TRect r, const std::string& text, bool across = true) {
  auto* l = new wnd::TLabel(parent);
  l->AutoSize = false;
  l->WordWrap = true;
  l->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  if (across) wnd::SetTextCentred(*l);
  l->SetCaption(text);
  return l;
}
wnd::TButton* Button(wnd::TForm* f, const char* caption, wnd::TRect r) {
  auto* b = new wnd::TButton(f);
  b->SetCaption(caption);
  b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  return b;
}
}  // namespace

TqmAboutBox::TqmAboutBox() {
  DialogKind = "about";
  SetClientSize(519, 292);
  Panel1 = new wnd::TPanel(this);
  Panel1->SetBounds(4, 4, 509, 133);
  OKButton = Button(this, "&OK", wnd::Bounds(5, 262, 60, 27));
  OKButton->ModalResult = wnd::mrOk;
  OKButton->Default = true;
  ProgramIcon = new wnd::TClickImage(Panel1);
  ProgramIcon->Name = "ProgramIcon";
  ProgramIcon->SetBounds(8, 8, 32, 32);
  ProgramIcon->OnClick = [this](wnd::TClickImage&) {
    if (IconClick)
      IconClick();
    else
      ProgramIconClick();
  };
  ProductName = Centred(Panel1, wnd::Bounds(16, 49, 480, 19), "");
  Copyright = Centred(Panel1, wnd::Bounds(16, 72, 480, 19), "Written in C++ with Qt by");
  Label2 = Centred(Panel1, wnd::Bounds(16, 91, 480, 21), "the authors");
  Label3 = Centred(Panel1, wnd::Bounds(16, 110, 480, 16), "the KESTRAN project");
  Label1 = Centred(Panel1, wnd::Bounds(16, 6, 480, 37), "");
  // The name's label spans the icon: the icon stays on top, so that a click
  // on it reaches it.
  ProgramIcon->BringToFront();
  HelpBtn = Button(this, "&Help", wnd::Bounds(74, 262, 60, 27));
  Panel2 = new wnd::TPanel(this);
  Panel2->SetBounds(4, 146, 509, 31);
  Label4 = Centred(Panel2, wnd::Bounds(8, 4, 480, 22), "", false);
  // The program's path wraps at its slashes; a folder name wider than the
  // box's widest line is shortened in its middle, the whole in the hint.
  Label4->ElideMiddle = true;
  DiagBtn = Button(this, "&Diagnostics", wnd::Bounds(150, 262, 105, 27));
  DiagBtn->SetHint("Left click for regular diagnostics\r\nRight click for extended diagnostics");
  DiagBtn->OnClick = [this](wnd::TButton&) { DiagBtnMouseUp(false); };
  Panel3 = new wnd::TPanel(this);
  Panel3->SetBounds(4, 184, 509, 73);
  Label5 = new wnd::TLabel(Panel3);
  Label5->SetBounds(8, 4, 490, 16);
  HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
  Label1->OnClick = [this](wnd::TLabel&) { Label1Click(); };
  Label2->OnClick = [this](wnd::TLabel&) { Label2Click(); };
  Label2->SetCursor(-21);  // the hand: a link
  // The form sees the keys before its controls: Escape closes it, Ctrl+C
  // copies its texts.
  OnKeyPress = [this](wnd::TForm&, char& key) {
    if (key == 27) {
      key = 0;
      FormKeyPress(27);
    }
    // Ctrl+C as it is pressed: by the time C comes up Ctrl may have come
    // up before it (as the keys of most hands and of xdotool do), and the
    // key's release is no longer Ctrl+C.
    if (key == 3) {
      key = 0;
      safeclip::SetClipboardAsText(GetDialogAsString());
    }
  };
  OnKeyUp = [this](wnd::TForm&, int key, bool ctrl) { FormKeyUp(static_cast<char>(key), ctrl); };
  DefaultResult = wnd::mrOk;
}

void TqmAboutBox::LayOutLines() {
  // As wide as the longest line needs (within the screen), at least as
  // designed.
  int widest = 0;
  for (const wnd::TLabel* l : {Label1, ProductName, Copyright, Label2, Label3, Label4}) {
    std::string text = l->Caption();
    for (std::size_t at = 0, next; at <= text.size(); at = next + 1) {
      next = text.find('\n', at);
      if (next == std::string::npos) next = text.size();
      widest = std::max(widest, wnd::TextWidth(l->Font(), text.substr(at, next - at)));
    }
  }
  const int panelW = std::clamp(widest + 40, 509, std::max(509, wnd::ScreenWidth() * 9 / 10));
  const int labelW = panelW - 29;
  // The name and the lines under it, each as high as its font draws it.
  int y = 6;
  for (wnd::TLabel* l : {Label1, ProductName, Copyright, Label2, Label3}) {
    const int h = wnd::TextHeight(l->Font()) + 2;
    l->SetBounds(16, y, labelW, h);
    y += h + (l == Label1 ? 6 : 0);
  }
  Panel1->SetBounds(4, 4, panelW, y + 6);
  // The file and build, and the product details: as many lines as they take.
  for (wnd::TLabel* l : {Label4, Label5}) {
    l->WordWrap = true;
    l->AutoSize = true;
    l->SetBounds(8, 4, labelW, 1);
    l->AdjustSize();
  }
  Panel2->SetBounds(4, Panel1->Top() + Panel1->Height() + 9, panelW, Label4->Height() + 8);
  Panel3->SetBounds(4, Panel2->Top() + Panel2->Height() + 7, panelW, Label5->Height() + 8);
  // The buttons as wide as their captions need, in a row below.
  const int buttons = Panel3->Top() + Panel3->Height() + 5;
  int left = 5;
  for (wnd::TButton* b : {OKButton, HelpBtn, DiagBtn}) {
    std::string caption = b->Caption();
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    const int h = std::max(27, wnd::TextHeight(b->Font()) + 8);
    b->SetBounds(left, buttons, std::max(b->Width(), wnd::TextWidth(b->Font(), caption) + 20), h);
    if (b->Visible()) left += b->Width() + 9;
  }
  SetClientSize(panelW + 10, buttons + OKButton->Height() + 3);
}

void TqmAboutBox::DiagBtnMouseUp(bool right_button) {
  DiagBtn->SetCaption("Please wait");
  qmdiag::SHowqmDiagForm(locversion, locAppName, locTempDir, locKeepDir, locIniName, right_button);
  DiagBtn->SetCaption("&Diagnostics");
}

void TqmAboutBox::FormKeyPress(char key) {
  if (key == 27) OKButton->Click();
}

void TqmAboutBox::FormKeyUp(char key, bool ctrl) {
  if (ctrl && (key == 'C' || key == 'c')) safeclip::SetClipboardAsText(GetDialogAsString());
}

void TqmAboutBox::Label1Click() {
  // The name steps down 48 pixels, or back up on the next click.
  int step = Label1->Tag == 0 ? 3 : -3;
  Label1->Tag = Label1->Tag == 0 ? 1 : 0;
  // Maroon, green, olive, white, fuchsia, red, yellow, navy, aqua, purple,
  // lime, blue, teal, gray, silver, black.
  static const std::uint32_t colours[16] = {0x800000, 0x008000, 0x808000, 0xFFFFFF, 0xFF00FF, 0xFF0000,
                                            0xFFFF00, 0x000080, 0x00FFFF, 0x800080, 0x00FF00, 0x0000FF,
                                            0x008080, 0x808080, 0xC0C0C0, 0x000000};
  for (std::uint32_t c : colours) {
    Label1->SetTextColour(c);
    wnd::ProcessMessages();
    // Only a person watching needs the pause.
    if (!wnd::BatchMode()) rt::clocks().sleep_ms(300);
    Label1->SetTop(Label1->Top() + step);
  }
}

void TqmAboutBox::ProgramIconClick() {
  const int left = ProgramIcon->Left();
  for (int i = 0; i < 30; ++i)
    for (int dx : {-2, 0}) {
      ProgramIcon->SetLeft(left + dx);
      wnd::ProcessMessages();
      rt::clocks().sleep_ms(30);
    }
}

void TqmAboutBox::Label2Click() { kxhelp::OpenDocument(kxstylex ? kDevelopersPage : kAuthorsPage); }

std::string TqmAboutBox::GetDialogAsString() const {
  std::string r;
  for (const wnd::TLabel* l : {Label1, ProductName, Copyright, Label2, Label3, Label4, Label5})
    r += (r.empty() ? "" : "\r\n") + l->Caption();
  return r;
}

std::string getKXdetails() {
  std::string kx = kxutil::GetKestranDir();
  if (kx.empty()) return "Cannot locate KESTRAN folder";
  std::string r = "KESTRAN folder: " + kx;
  std::string nimro = (fs::path(kx) / kxver::kNimroName).string();
  std::error_code ec;
  if (!fs::is_regular_file(nimro, ec)) return r + "\r\nCannot locate NIMRO.EXE";
  std::string folder, sti, rpt, err;
  if (!kxver::PrepareNimroJob(nimro, kx, folder, sti, rpt, err)) return r + "\r\n" + err;
  std::uint32_t code = 0;
  // At most 30 seconds, handling window messages meanwhile.
  if (!twtask::RunProgram(nimro, {"-sti", sti}, folder, 7, 30, code, true)) return r + "\r\nCannot run NIMRO.EXE";
  if (!fs::exists(rpt, ec)) return r + "\r\ncannot locate: " + rpt;
  kxinifiles::IMemIniFilePtr ini = kxinifiles::GetNewMemIniFile(rpt);
  std::string release = ini->ReadString("result", "release", "?");
  std::string version = ini->ReadString("result", "Program version", "?");
  if (release.size() < 2) return r + "\r\nCannot get KESTRAN version";
  if (release.back() == '>') release.pop_back();
  if (release.rfind("1.1", 0) == 0) release = "1" + release;
  r += version == "s"   ? "\r\nSource Code Version of KESTRAN"
       : version == "e" ? "\r\nExecutable-Image Version of KESTRAN"
                        : "\r\nUnknown Version of KESTRAN";
  return r + "\r\nKESTRAN Release: " + release;
}

void SHowQMAboutBox(float Version, const std::string& AppName, const std::string& TempDir, const std::string& KeepDir,
                    const std::string& IniName, std::function<void()> IconClick, int HelpContext, bool KxStyle) {
  TqmAboutBox f;
  f.locversion = Version;
  f.locAppName = AppName;
  f.locTempDir = TempDir;
  f.locKeepDir = KeepDir;
  f.locIniName = IniName;
  f.kxstylex = KxStyle;
  wnd::TFont font = f.Font();
  formfont::SetKXDefaultFont(font);
  f.SetFont(font);
  // The name large and bold; the authors' link navy, underlined and a
  // little larger.
  wnd::TFont name = font;
  name.Height = -31;
  name.Bold = true;
  f.Label1->SetFont(name);
  wnd::TFont link = font;
  link.SetSize(static_cast<int>(std::lround(font.Size() * 1.1)));
  link.Underline = true;
  f.Label2->SetFont(link);
  f.Label2->SetTextColour(0x000080);
  if (KxStyle) f.Label2->SetCaption("the KESTRAN developers");
  f.SetCaption(" About " + AppName);
  f.IconClick = std::move(IconClick);
  const wnd::TBitmap icon = wnd::ApplicationIcon();
  if (!icon.Empty()) f.ProgramIcon->SetPicture(icon.Width() == 32 && icon.Height() == 32 ? icon : icon.Stretched(32, 32));
  f.HelpContext = HelpContext;
  f.HelpBtn->SetVisible(HelpContext > 0);
  char ver[32];
  std::snprintf(ver, sizeof ver, "%.2f", static_cast<double>(Version));
  f.ProductName->SetCaption(std::string("Version ") + ver + ",  " + "18/Feb/2020");
  f.Label1->SetCaption(AppName);
  f.Label4->SetCaption("File: " + rtl::LowerCase(plat::sys::program_file()) + "   " + "Build: 64-bit Release" + "  " +
                       "double precision");
  f.Label5->WordWrap = true;
  f.Label5->SetCaption(getKXdetails());
  f.DialogText = f.Label5->Caption();
  f.LayOutLines();
  if (wnd::TForm* m = wnd::MainForm()) f.OwnerWnd = m->Handle();
  workarea::formpos(&f, f.OwnerWnd);
  f.ShowModal();
}

}  // namespace qmabout
