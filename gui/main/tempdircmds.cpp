#include "gui/main/tempdircmds.h"

#include <string>

#include "gui/engine/bigjob.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"

namespace dravol {

namespace {
const char* const kTitle = "Dravolin";
constexpr int kTempDirHelp = 7079;
}  // namespace

void SpecifyTemporaryDirectory1Click() {
  auto& s = state;
  // The folder chosen, not this copy's own folder inside it.
  qmutil::SpecifyTempDir(kTitle, s.ProgramFolder, s.KeepFolder, s.TempParentFolder, s.TempFolderForNextRun, true,
                         s.FoundTempFolder, kTempDirHelp);
  if (s.TempFolderForNextRun == s.TempParentFolder) return;
  workarea::KXMsgDlg("This new directory:\r\n" + s.TempFolderForNextRun + "\r\n" +
                         "will be used the NEXT time you run " + kTitle + "\r\n" +
                         "You may need to exit and restart the program now.",
                     wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), kTempDirHelp);
}

void CheckTemporaryDirectory1Click() {
  auto& s = state;
  std::string program = SimulationExeFullName();
  if (program.empty() || !kxsysutils::FileExists(program))
    program = kxsysutils::MakeFullFileName(s.ProgramFolder, "morfexa");
  std::string shell, launcher1, launcher2;
  qmutil::CommandsUnderNTetc(true, false, s.ProgramFolder, "DRAVLN.PIF", "KXDOS.PIF", shell, launcher1, launcher2);
  runeng::BigJobState& b = runeng::bigjob;
  const wnd::HWND owner = wnd::MainForm() ? wnd::MainForm()->Handle() : 0;
  // The check runs in the folder it checks: the program folder of an
  // installed system is not the user's to write in.
  if (!qmutil::StartTempDirCheck(s.TempFolder, s.TempFolder, program, owner, launcher1, false, false, nullptr,
                                 s.TimerElapsedSeconds, b.SingleJobHandle))
    return;
  b.TimerSeconds = 0;
  runeng::ShowWaitForm("", "Checking Temporary Directory", true);
  s.StartedJob = 61;
  // The engine's job timer watches the check: switched on through the
  // engine, so that its own record of the timer agrees.
  runeng::SetJobTimer(true);
}

}  // namespace dravol
