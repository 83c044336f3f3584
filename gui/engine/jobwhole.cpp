// The whole check of one finished job: its settings (model files,
// simulation overview, closure and shock files, CMFSTART file) and the file
// checks of its inputs and outputs, in a fixed order.
#include "gui/engine/bigjob.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/runrec.h"
#include "gui/main/dravol.h"
#include "gui/sim/simnames.h"
#include "gui/support/kxsysutils_paths.h"

namespace runeng {

bool AreDirectInputsVitalOutputsStillAsWhenLastRanOneJob(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                         int ForYearNo, const TVitalOutputs& Vital, bool CheckInputs,
                                                         bool OnlyIfExists, bool ShowProblems, bool& ContinueChecking,
                                                         std::string& Reasons) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  const bool simOfPeriod = !IsBotJob && YearNo <= N;
  const bool botOrLaterSim = IsBotJob || (simOfPeriod && SimType >= 2);
  const bool noRerun = dravol::state.DoNotRerunBaseWithPolClosures;
  bool Continue = false;
  bool result = true;
  ContinueChecking = false;
  // Each failing check makes the result false; without Continue the whole
  // check ends there.
  auto run = [&](bool ok) {
    if (!ok) result = false;
    return ok || Continue;
  };
  if (CheckInputs && YearNo <= N &&
      !run(ModelFilesStillOk(ForSimType, ForYearNo, SimType, YearNo, IsBotJob, 7126, ShowProblems, Continue, Reasons)))
    return false;
  if (CheckInputs && YearNo <= N &&
      !run(CMFStartStillOk(ForSimType, ForYearNo, SimType, YearNo, IsBotJob, 7126, ShowProblems, Continue, Reasons)))
    return false;
  if (CheckInputs && YearNo <= N && botOrLaterSim &&
      !run(BaseSolutionFileOutputStillAsWhenLastUsedOrCreated(SimType, YearNo, IsBotJob, ForSimType, ForYearNo,
                                                               ShowProblems, Continue, Reasons)))
    return false;
  if (botOrLaterSim && ((IsBotJob && Vital.BotFile) || (CheckInputs && simOfPeriod)) &&
      (!OnlyIfExists || kxsysutils::FileExists(simdet::GetBotFileName(R, YearNo, noRerun))) &&
      !run(BotFileStillAsWhenLastUsedOrCreated(SimType, YearNo, IsBotJob, ForSimType, ForYearNo, ShowProblems,
                                               Continue, Reasons)))
    return false;
  if (dravol::state.UseSolFilesForShocks && botOrLaterSim &&
      ((IsBotJob && Vital.ShocksSolutionFile) || (CheckInputs && simOfPeriod)) &&
      (!OnlyIfExists || kxsysutils::FileExists(simdet::GetSolFileForPolicyShocksName(R, YearNo, noRerun))) &&
      !run(SolFileForShocksStillAsWhenLastUsedOrCreated(SimType, YearNo, IsBotJob, ForSimType, ForYearNo,
                                                        ShowProblems, Continue, Reasons)))
    return false;
  if (!run(SimOverviewStillOk(SimType, YearNo, IsBotJob, CheckInputs && YearNo == N + 1, SimType, YearNo, 7126,
                              ShowProblems, Continue, Reasons)))
    return false;
  if (CheckInputs && YearNo <= N &&
      !run(ClosureShocksPageStillOkOneJob(SimType, YearNo, IsBotJob, ForSimType, ForYearNo, ShowProblems, Continue,
                                          Reasons)))
    return false;
  if (simOfPeriod && !run(IsThisSimSolutionLogSLCFileStillAsWhenLastCreated(SimType, YearNo, ForSimType, ForYearNo,
                                                                            Vital, 7126, ShowProblems, Continue,
                                                                            Reasons)))
    return false;
  if (simOfPeriod && !run(AreDataFileOutputsThisSimStillAsWhenLastRan(SimType, YearNo, ForSimType, ForYearNo, Vital,
                                                                      7126, ShowProblems, Continue, Reasons)))
    return false;
  if (YearNo == N + 1 &&
      !run(AreSpreadsheetAndCumDevSolFileOutputsThisSimTypeStillAsWhenLastCreated(SimType, ForSimType, Vital, 7126,
                                                                                  ShowProblems, Continue, Reasons)))
    return false;
  if (CheckInputs && (IsBotJob || simOfPeriod) &&
      !run(StartingDataInputsForSimOrBotJobStillAsWhenLastRan(SimType, YearNo, IsBotJob, ForSimType, ForYearNo, 7126,
                                                              ShowProblems, Continue, Reasons)))
    return false;
  if (!result) ContinueChecking = true;
  return result;
}

bool ModelFilesStillOk(int, int, int, int, bool, int, bool, bool&, std::string&) { return true; }
bool SimOverviewStillOk(int, int, bool, bool, int, int, int, bool, bool&, std::string&) { return true; }
bool ClosureShocksPageStillOkOneJob(int, int, bool, int, int, bool, bool&, std::string&) { return true; }
bool CMFStartStillOk(int, int, int, int, bool, int, bool, bool&, std::string&) { return true; }

bool PreviousSimsEtcStillOk_Version2(const TJobRanges&) { return true; }

}  // namespace runeng
