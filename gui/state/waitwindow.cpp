// The wait window that long tasks show while they work (none in batch mode).
#include "gui/state/waitwindow.h"

#include "gui/forms/waitform.h"
#include "gui/state/dravol.h"
#include "platform/window/window.h"

namespace dravol {

// Both buttons are set on each call, so a later caller must pass the states it wants again.
void ShowWaitForm2(const std::string& Caption, const std::string& Line, bool CancelEnabled, bool HideVisible) {
  if (state.BatchMode) return;
  wnd::ProcessMessages();
  waitform::TWaitForm* w = waitform::WaitForm();
  // An empty caption or line leaves the text the window already has, so a task can change one
  // without the other.
  if (!Caption.empty()) w->SetCaption(Caption);
  if (!Line.empty()) w->Label1->SetCaption(Line);
  w->CancelButton->SetEnabled(CancelEnabled);
  w->HideButton->SetVisible(HideVisible);
  w->Show();
  waitform::WaitFormShowing = true;
}

void ShowWaitForm(const std::string& Caption, const std::string& Line, bool CancelEnabled) {
  ShowWaitForm2(Caption, Line, CancelEnabled, true);
}

void ClearWaitForm() {
  waitform::CloseAndFreeWaitForm();
  waitform::WaitFormShowing = false;
  wnd::SetScreenCursor(0);
}

void ClearWaitFormIfShowing() {
  // In batch mode ShowWaitForm2 returns before it sets the flag, so a clear that pairs with it
  // does nothing here.
  if (waitform::WaitFormShowing) ClearWaitForm();
}

}  // namespace dravol
