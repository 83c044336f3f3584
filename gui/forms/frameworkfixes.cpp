/*
 * Switches process-wide behaviours on and off and answers small questions for the window layer.
 * InitFrameworkFixes and FreeFrameworkFixes are a pair over global state, while the clipboard,
 * help viewer and splash functions stand apart and do not need them.
 */
#include "gui/forms/frameworkfixes.h"

#include <chrono>
#include <thread>

#include "platform/rtl/exceptions.h"

namespace frameworkfixes {

namespace {
bool installed = false;
}

void InitFrameworkFixes() {
  rtl::DefaultWriteBOM = false;
  if (wnd::Started()) wnd::InstallModalRules();
  // Set even when the window layer has not started, so Installed() tells that Init ran, not that
  // the modal rules are in place.
  installed = true;
}

void FreeFrameworkFixes() {
  rtl::DefaultWriteBOM = true;
  wnd::RemoveModalRules();
  installed = false;
}

bool Installed() { return installed; }

bool MainFormShortCutAllowed() {
  wnd::TForm* m = wnd::MainForm();
  return m && wnd::IsWindowVisible(m->Handle()) && wnd::IsWindowEnabled(m->Handle()) &&
         wnd::ActiveWindow() == m->Handle() && wnd::ActiveModalForm() == nullptr;
}

bool IsInActiveWindow(const wnd::TControl* c) {
  if (!c) return false;
  wnd::TForm* f = c->OwnerForm();
  return f && f->Handle() == wnd::ActiveWindow();
}

}  // namespace frameworkfixes

namespace safeclip {

bool SetClipboardAsText(const std::string& text) {
  for (int n = 1; n <= 10; ++n) {
    if (wnd::ClipboardSetText(text)) return true;
    if (Sleep) {
      // The waits grow from 20 to 200 ms. The tenth failure waits too, so a full failure holds the
      // caller for 1100 ms.
      Sleep(20 * n);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20 * n));
    }
  }
  return false;
}

bool HasText() { return wnd::ClipboardHasText(); }

}  // namespace safeclip

namespace helpselector {

namespace {
int FirstHtmlHelp(const std::vector<std::string>& viewers) {
  // The match is case-sensitive, and 0 is also the answer for an empty list.
  for (std::size_t i = 0; i < viewers.size(); ++i)
    if (viewers[i] == "HTMLHELP") return static_cast<int>(i);
  return 0;
}
}  // namespace

int SelectKeyword(const std::vector<std::string>&) { return 0; }
int SelectContext(const std::vector<std::string>& viewers) { return FirstHtmlHelp(viewers); }
int TableOfContents(const std::vector<std::string>& viewers) { return FirstHtmlHelp(viewers); }

}  // namespace helpselector

namespace kxsplash {

void FreeSplash() { Splash.reset(); }

}  // namespace kxsplash
