/*
 * Brings the kit's services up once and takes them down again, with one flag deciding which of the
 * two may act. A start settles the single-instance question before the window layer begins, then
 * hooks logging, help and callbacks into place. In the first copy a timer then polls for requests.
 * After a stop, another start goes through the whole sequence again.
 */
#include "gui/forms/kxguikit.h"

#include <memory>

#include "gui/forms/appinstance.h"
#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/frameworkfixes.h"
#include "gui/forms/qmutil.h"
#include "gui/support/kxauditlog.h"
#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/productmarker.h"
#include "platform/window/window.h"

namespace kxguikit {

namespace {
bool started = false;
std::unique_ptr<wnd::TTimer> instance_timer;
}  // namespace

void StartKit(const StartOptions& options) {
  if (started) return;
  // Every program of the family carries the marker the identification looks for.
  static volatile const char* marker = kxsysutils::kProductMarker;
  (void)marker;
  if (options.CheckInstance) appinstance::AppInstanceCheck(options.InstanceName);
  wnd::Start();
  frameworkfixes::InitFrameworkFixes();
  wnd::SetBatchLog([](const std::string& line) { kxauditlog::WriteAuditLog(line, kxauditlog::atInfo); });
  // F1 in a dialog or an open menu shows its help page.
  wnd::SetHelpKeyHandler(&kxhelp::ShowHelpContext);
  kxsysutils::IsConsoleProgram = false;
  qmutil::InitQmUtil();
  if (options.CheckInstance && appinstance::IsFirstAppInstance()) {
    // Made only in the first copy, once the window layer has started; with CheckInstance off there
    // is no timer at all.
    instance_timer = std::make_unique<wnd::TTimer>();
    instance_timer->Interval = 250;
    instance_timer->OnTimer = [] { appinstance::PollInstanceRequests(); };
    instance_timer->SetEnabled(true);
  }
  started = true;
}

void StopKit() {
  if (!started) return;
  // The timer goes first, so that no poll runs while the things below are taken down.
  instance_timer.reset();
  kxsplash::FreeSplash();
  formfont::KXDefFontInfo.Clear();
  kxsysutils::IsConsoleProgram = true;
  kxsysutils::SetKXShowMsgProc(nullptr);
  kxsysutils::SetKXShowQryFunc(nullptr);
  kxsysutils::SetKXProcessMessagesProc(nullptr);
  kxsysutils::InitKXSysUtilsCallbacks();
  wnd::SetBatchLog(nullptr);
  wnd::SetHelpKeyHandler(nullptr);
  frameworkfixes::FreeFrameworkFixes();
  appinstance::FinishAppInstance();
  started = false;
}

bool KitStarted() { return started; }

}  // namespace kxguikit
