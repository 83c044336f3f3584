// The wait window: tells the user that the program is busy, turns a small
// animation while it shows, and lets the user hide the program or ask to
// kill the job. There is at most one.
#pragma once

#include <array>
#include <string>

#include "platform/window/window.h"

namespace waitform {

class TWaitForm : public wnd::TForm {
 public:
  TWaitForm();
  ~TWaitForm() override;
  wnd::TLabel* Label1;
  std::array<wnd::TImage*, 8> Images{};  // Image1 .. Image8
  wnd::TLabel* Label2;
  wnd::TButton* CancelButton;
  wnd::TLabel* MemAvailLabel;
  wnd::TButton* HideButton;
  double FShowTime = 0;  // days, when last shown
  bool AbortWait = false;
  bool AbortConfirm = false;

  void FormShow();
  void IconUpdate();
  void AllowCancel(bool allow);
  void HideAfterMinSecs(int seconds);
  void CancelButtonClick();
  void HideButtonClick();
};

// The single wait window, created hidden on first use.
TWaitForm* WaitForm(wnd::TForm* owner = nullptr);
void WaitCaption(const std::string& text);
void CloseAndFreeWaitForm();
// Set by the callers while the window shows and its animation runs.
inline bool WaitFormShowing = false;
// Animation position 1 .. 8.
inline int AnimationPos = 1;
// The image in front (1 .. 8) of the current window; 0 without one.
int FrontImage();
// Now in days (tests replace it).
inline double (*Now)() = nullptr;

}  // namespace waitform

namespace overviewbox {

class TOverviewBox : public wnd::TForm {
 public:
  TOverviewBox();
  wnd::TMemo* OverviewMemo;
  wnd::TLabel* Label1;
  wnd::TButton* RefreshButton;
  wnd::TButton* SaveButton;
  wnd::TButton* OKButton;
  wnd::TButton* HelpBtn;
  int OverviewMemoHC = 0;
};

// A text window reads at most this much of a file: a longer file shows its
// beginning, so a huge file cannot stall the program or exhaust memory.
inline constexpr std::size_t kTextWindowLimit = std::size_t{16} << 20;
// The text of a file as a text window shows it: the whole file, or its
// first Limit bytes cut after the last line break among them (a first line
// longer than that is cut at the limit, never inside a character). UTF-8,
// or Windows-1252 when the bytes are not valid UTF-8; a UTF-8 byte-order
// mark is dropped. False when the file cannot be opened.
bool ReadTextForWindow(const std::string& File, std::string& Text, std::size_t Limit = kTextWindowLimit);
// The box's memo takes the file's text (as ReadTextForWindow reads it);
// false, and an empty memo, when the file cannot be read.
bool LoadOverviewFile(TOverviewBox& Box, const std::string& File);

class TSbtDescF : public wnd::TForm {
 public:
  TSbtDescF();
  wnd::TEdit* SubtDescEdit;
  wnd::TLabel* InfoLabel;
  wnd::TButton* OKBtn;
  wnd::TButton* CancelBtn;
  wnd::TButton* HelpBtn;
  int SbtDescHC = 0;
};

}  // namespace overviewbox
