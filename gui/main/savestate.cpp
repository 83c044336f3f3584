#include "gui/main/savestate.h"

#include "gui/main/formsaver.h"
#include "gui/sim/options.h"
#include "gui/sim/simrecfile.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"

namespace dravol {

bool SaveCurrentState(const wnd::TForm* Window, std::string& OptionsErr, std::string& StateErr) {
  auto& s = state;
  OptionsErr.clear();
  StateErr.clear();
  if (!s.KeepFolderOk || s.KeepFolder == "??") return true;
  const std::string ini = kxsysutils::MakeFullFileName(s.KeepFolder, "Dravolin.ini");
  std::string why;
  // A file holding a value the program could not read as written is left
  // for the user to change: written over, it would hold the default in its
  // place, and the next run would take that without a word.
  if (!s.OptionsValueRefused.empty())
    OptionsErr = "The options file " + ini + " is not written over, since it holds a value to change first.\r\n" +
                 s.OptionsValueRefused;
  else if (!simdet::WriteIniOptions(ini, "", &why))
    OptionsErr = "Cannot write the options file " + ini + (why.empty() ? std::string() : " (" + why + ")");
  else if (Window)
    windpos::SaveWindowPos(ini, *Window);
  if (!s.CurrentStateFile.empty() &&
      !simdet::ReadWriteSimRecordToFile(SimRec(), false, s.CurrentStateFile, s.DoNotRerunBaseWithPolClosures,
                                        StateErr) &&
      StateErr.find(s.CurrentStateFile) == std::string::npos)
    StateErr = "Cannot write " + s.CurrentStateFile + (StateErr.empty() ? std::string() : ": " + StateErr);
  return OptionsErr.empty() && StateErr.empty();
}

}  // namespace dravol
