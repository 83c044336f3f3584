// The settings of the application state that the run engine holds as well:
// the job slots of concurrent solves, the first policy period, and the
// column checks of the closure and shock files.
#include "gui/sim/runsettings.h"

#include "gui/sim/cmfread.h"
#include "gui/state/jobrec.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/state/dravol.h"
#include "gui/state/statelocal.h"

namespace dravol {

// Two wins when both flags are true: the slots then run from 1 to 2. Three alone gives slots 1 to
// 3, and neither flag gives the single slot 1.
void SetConcurrentSolveStatus(bool Allow2Concurrent, bool Allow3Concurrent, bool Silent) {
  state.Allow2ConcurrentSolves1 = Allow2Concurrent;
  state.Allow3ConcurrentSolves1 = Allow3Concurrent;
  state.JustOneSolveNo11 = !Allow2Concurrent && !Allow3Concurrent;
  state.JustOneSolveNo21 = false;
  state.FirstJobSlot = 1;
  state.LastJobSlot = Allow2Concurrent ? 2 : Allow3Concurrent ? 3 : 1;
  // The engine keeps its own copy of the slots, so both must change together; a change to the
  // state alone would leave the engine on the old count.
  runeng::engine.FirstSlot = state.FirstJobSlot;
  runeng::engine.MaxConcurrentSolves = state.LastJobSlot;
  if (!Silent)
    Info(Allow2Concurrent   ? "Allowing two concurrent solves."
         : Allow3Concurrent ? "Allowing three concurrent solves."
                            : "Will not run two or three concurrent solves.",
         7103);
}

// A column outside 1 to 4 gives false without the file being looked at.
bool CheckKeyWordsDravol(const std::string& FileName, int Col) {
  if (Col == 1 || Col == 3) return runeng::CheckKeyWordsClosureFile(FileName, 7017);
  if (Col == 2 || Col == 4) return runeng::CheckKeyWordsShocksFile(FileName, true, 7018);
  return false;
}

// ---- The first policy period -----------------------------------------------------------------------

bool SetupPolStartYearNo2(int HighestSimType, bool Silent) {
  // With five periods and the first policy shock in period 3, first is 3. A rational expectations
  // setting of 2 starts the policy run in period 1. A setting of 3 would give period 0, so the
  // setting is cut to 2, the start becomes 1 and the result is false.
  simdet::TSimRecord& R = SimRec();
  if (simdet::model.ModelFileName.empty()) {
    runeng::engine.PolStartYearNo = 1;
    return false;
  }
  // One past the last period stands for no shock found. Row 0 is not scanned, as shocks there do
  // not fix a starting period.
  int first = R.NumYear + 1;
  for (int p = 1; p <= R.NumYear; ++p)
    if (!R.CMFbits[p][4].empty()) {
      first = p;
      break;
    }
  if (first > R.NumYear) {
    runeng::engine.PolStartYearNo = 1;
    // A run that goes no further than type 1 needs no policy shock, so period 1 is a good answer
    // here and not an error.
    if (HighestSimType <= 1) return true;
    if (!Silent)
      workarea::KXMsgDlg(
          std::string("There are no policy shocks. So period to start Policy run (or Rerun) is not well defined.") +
              "\r\n" +
              "For policy run, shocks in the Common row are only applied in those years where the shock cell has "
              "either Common or a shock file selected." +
              "\r\n" + "Cannot run policy or rerun simulation !",
          wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7002);
    return false;
  }
  int start = first;
  if (state.DoRECheckBox && HighestSimType > 1) {
    start = first - state.REPolicyStartSpinEdit;
    if (start < 1) {
      if (!Silent)
        Info("First Policy shock is in sim for year " + std::to_string(R.DataYearForPeriod[first]) + "." + "\r\n" +
                 "Hence Policy run can start at most " + std::to_string(first - 1) + " " + "period" + "s before this." +
                 "\r\n" + "Resetting value there so Policy run will start with first year." + "\r\n" +
                 "Please check the Sim Overview page to see that this is what you want.",
             130);
      // The setting is changed even when Silent, so a second call with the same shocks succeeds
      // with period 1.
      state.REPolicyStartSpinEdit = first - 1;
      runeng::engine.PolStartYearNo = 1;
      return false;
    }
  }
  runeng::engine.PolStartYearNo = start;
  return true;
}

bool SetupPolStartYearNo(int SimType) { return SetupPolStartYearNo2(SimType, false); }

}  // namespace dravol
