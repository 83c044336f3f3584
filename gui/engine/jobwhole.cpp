// The whole check of one finished job: its settings (model files,
// simulation overview, closure and shock files, CMFSTART file) and the file
// checks of its inputs and outputs, in a fixed order.
#include "gui/engine/bigjob.h"
#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/runrec.h"
#include "gui/sim/solmdlg.h"
#include "gui/sim/solvername.h"
#include "gui/sim/simhelpers.h"
#include "gui/state/dravol.h"
#include "gui/state/optiontable.h"
#include "gui/sim/simnames.h"
#include "gui/sim/cmfread.h"
#include "gui/sim/modelload.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

// Runs the checks one after another for a single job, named by SimType, YearNo and IsBotJob;
// ForSimType and ForYearNo name the job on whose behalf the check is made and to which a reported
// problem is tied. YearNo from 0 to NumYear is a simulation or BOT job, and NumYear + 1 is the
// spreadsheet job of SimType, so the YearNo tests decide which checks apply. CheckInputs switches
// on the checks of what the job reads, while Vital tells the output checks which files matter.
bool AreDirectInputsVitalOutputsStillAsWhenLastRanOneJob(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                         int ForYearNo, const TVitalOutputs& Vital, bool CheckInputs,
                                                         bool OnlyIfExists, bool ShowProblems, bool& ContinueChecking,
                                                         std::string& Reasons) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  const bool simOfPeriod = !IsBotJob && YearNo <= N;
  // Base simulations (SimType 1) have no BOT or base solution file as input, so the checks guarded
  // by this flag are limited to BOT jobs and to SimType 2 and above.
  const bool botOrLaterSim = IsBotJob || (simOfPeriod && SimType >= 2);
  const bool noRerun = dravol::state.DoNotRerunBaseWithPolClosures;
  // Shared by all the checks below: a check that finds a difference sets it through Problem, or in
  // its own way, and run then reads it. It starts false, so a check that fails without touching it
  // stops the walk.
  bool Continue = false;
  bool result = true;
  ContinueChecking = false;
  // Each failing check makes the result false; without Continue the whole
  // check ends there.
  auto run = [&](bool ok) {
    // A failure sticks in result even when the user goes on, so the final answer is false although
    // later checks pass. Example: the model check fails and the user continues, the CMFSTART check
    // passes; result stays false and the walk reaches its end.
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
  // The BOT file plays two parts. For a BOT job it is an output and is checked when Vital asks for
  // it, whatever CheckInputs says; for a later simulation it is an input and depends on
  // CheckInputs. With OnlyIfExists a file that is absent is passed over instead of counting as a
  // difference.
  if (botOrLaterSim && ((IsBotJob && Vital.BotFile) || (CheckInputs && simOfPeriod)) &&
      (!OnlyIfExists || FileExistsInWalk(simdet::GetBotFileName(R, YearNo, noRerun))) &&
      !run(BotFileStillAsWhenLastUsedOrCreated(SimType, YearNo, IsBotJob, ForSimType, ForYearNo, ShowProblems,
                                               Continue, Reasons)))
    return false;
  // The same two-sided rule as for the BOT file, applied to the solution file from which policy
  // shocks are taken, and relevant only while that way of taking shocks is switched on.
  if (dravol::state.UseSolFilesForShocks && botOrLaterSim &&
      ((IsBotJob && Vital.ShocksSolutionFile) || (CheckInputs && simOfPeriod)) &&
      (!OnlyIfExists || FileExistsInWalk(simdet::GetSolFileForPolicyShocksName(R, YearNo, noRerun))) &&
      !run(SolFileForShocksStillAsWhenLastUsedOrCreated(SimType, YearNo, IsBotJob, ForSimType, ForYearNo,
                                                        ShowProblems, Continue, Reasons)))
    return false;
  // Runs for every kind of job, even without CheckInputs. The job itself is passed in place of
  // ForSimType and ForYearNo, so the period length compared there is that of this job's own
  // period. The spreadsheet settings are compared just for the spreadsheet job, YearNo == N + 1.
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
  // The spreadsheet and cumulative outputs belong to a whole simulation type, not to one period,
  // so they are checked with the job that follows the last period.
  if (YearNo == N + 1 &&
      !run(AreSpreadsheetAndCumDevSolFileOutputsThisSimTypeStillAsWhenLastCreated(SimType, ForSimType, Vital, 7126,
                                                                                  ShowProblems, Continue, Reasons)))
    return false;
  if (CheckInputs && (IsBotJob || simOfPeriod) &&
      !run(StartingDataInputsForSimOrBotJobStillAsWhenLastRan(SimType, YearNo, IsBotJob, ForSimType, ForYearNo, 7126,
                                                              ShowProblems, Continue, Reasons)))
    return false;
  // Reached when no check stopped the walk. ContinueChecking is therefore true in one case:
  // something differed and the user chose to go on each time. On success, and on an early return,
  // it stays false, so the caller must read it together with the result.
  if (!result) ContinueChecking = true;
  return result;
}

namespace {

// Opens the run record of a simulation type in memory. Null stands both for a record that does not
// exist and for one that cannot be opened, and the callers answer it differently: the overview
// check passes, the closure and shocks check fails, and the model and CMFSTART checks pass for a
// simulation but fail for a BOT job.
std::shared_ptr<kxinifiles::IMemIniFile> RunRecord(int SimType) {
  const std::string name = RunIniFileName(dravol::state.KeepRunInfo, SimType);
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!RunRecordExists(name) || !kxutil::openmemini(name, ini)) return nullptr;
  return ini;
}

std::string TypeName(int T) { return simdet::SimTypeName(T); }

// A fixed text given to a check that makes its texts only when they are needed.
struct Text {
  explicit Text(const char* S) : S(S) {}
  std::string operator()() const { return S; }
  const char* S;
};

// The check protocol: the difference goes in front of the reasons; shown,
// the user decides whether to go on, else checking stops.
void Problem(const std::string& E, int ForSimType, int ForYearNo, int HelpContext, bool ShowProblems, bool& Continue,
             std::string& Reasons) {
  // Putting the newest text in front means that after several continued differences Reasons reads
  // from the last found to the first.
  Reasons = E + nl + Reasons;
  if (ShowProblems) {
    std::string m = E;
    PrerequisiteProblemMessage(ForSimType, ForYearNo, HelpContext, m, Continue);
  } else {
    // Without a user to ask, the first difference ends the checking, so a silent check reports at
    // most one difference from these functions.
    Continue = false;
  }
}

// The files named inside a closure, shocks or CMFSTART file, as the run
// record lists them: full names, sorted without regard to case, no repeats.
std::vector<std::string> Constituents(const std::string& Full) {
  const simdet::TSimRecord& R = dravol::SimRec();
  std::vector<std::string> named;
  AddFilesNamedCMFFileToList(R.SimDir, Full, named);
  rtl::TStringList list;
  // Case handling, duplicate rule and sorting are set before the first Add, since a repeat is
  // recognised during the sorted insert, under the case rule then in force.
  list.SetCaseSensitive(false);
  list.Duplicates = rtl::TDuplicates::dupIgnore;
  list.SetSorted(true);
  // Starts at 1, so the first entry of the gathered list is not treated as a constituent.
  for (std::size_t i = 1; i < named.size(); ++i)
    list.Add(SolverFullFileName(R.SimDir, named[i]));
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// Builds the name of a section in the run record. For YearNo 0 it is "Run", with neither the BOT
// mark nor the ending. Otherwise, a period described as "2010" with ending "em" gives "2010em" for
// a simulation and "2010botem" for a BOT job. YearNo must be a valid index of StringDescForPeriod.
std::string Section(int YearNo, bool IsBotJob, const std::string& Ending) {
  if (YearNo == 0) return "Run";
  return dravol::SimRec().StringDescForPeriod[YearNo] + (IsBotJob ? "bot" : "") + Ending;
}

}  // namespace

// Compares the model now chosen with the one in the run record: first the kind of solver, then the
// files of that kind, then the information files and the rerun and shock options. Each difference
// goes through diff, which returns whether to go on, so "not diff" leads to an immediate return; a
// continued difference still makes the final result false.
bool ModelFilesStillOk(int ForSimType, int ForYearNo, int SimType, int YearNo, bool IsBotJob, int HelpContext,
                       bool ShowProblems, bool& Continue, std::string& Reasons) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const auto ini = RunRecord(SimType);
  // Without a run record there is nothing to compare: a simulation passes, a BOT job fails, and
  // Reasons gets no text.
  if (!ini) return !IsBotJob;
  const int N = R.NumYear;
  const std::string M = Section(YearNo, IsBotJob, "em");
  // The job named when something differs.
  const auto D = [&] {
    if (ForYearNo == 0) return TypeName(SimType);
    return YearNo <= N ? SimForYearDesc(R, SimType, YearNo, false, true)
                       : "spreadsheet job for the " + TypeName(SimType);
  };
  const std::string& mf = simdet::model.ModelFileName;
  const bool exeNow = !simdet::IsFvsModel(mf);
  // The kind of solver used last time is inferred from which auxiliary file was recorded. If
  // neither entry is present, both flags are false and no solver or auxiliary file comparison is
  // made.
  const bool axsThen = !ini->ReadString(M, "Axs", "").empty();
  const bool fvsThen = !ini->ReadString(M, "Fvs", "").empty();
  bool ok = true;
  auto diff = [&](const std::string& E, int Help) {
    ok = false;
    Problem(E, ForSimType, ForYearNo, Help, ShowProblems, Continue, Reasons);
    return Continue;
  };
  // True means "carry on", not "equal": it is also returned when the files differ and the user
  // goes on. The difference is kept in ok, so callers just return false when this does.
  auto same = [&](const TTextMaker& What, const std::string& Current, const std::string& Key) {
    std::string E;
    if (CheckNameAndFileId2(What, SimType, YearNo, true, true, Current, ini->ReadString(M, Key, ""), "used", E))
      return true;
    return diff(E, HelpContext);
  };
  if (exeNow && fvsThen &&
      !diff("You are now using a Nimro-generated program, namely: " + mf + nl + "However, when you last ran the " +
                D() + " you were running Falvor rather than a Nimro-generated program.",
            HelpContext))
    return false;
  if (axsThen && !exeNow &&
      !diff("You are now using Falvor to solve the model." + nl + "However, when you last ran the " + D() +
                " you were running a Nimro-generated program, namely: " +
                ExtractFileNameFromIDPlusName(ini->ReadString(M, "Exe", "")),
            HelpContext))
    return false;
  // The files are compared when the kind of solver is the same then and now. After a change of
  // kind the names would differ anyway, and the message about the change already covers it.
  if (exeNow && axsThen) {
    const std::string where = " (see the Model part of the Model/Data page)";
    if (!same([&] { return "The Nimro-generated program EXE" + where; }, mf, "Exe")) return false;
    if (!same([&] { return "The Auxiliary Statement (.AXS) file associated with the Nimro-generated program" + where; },
              simdet::ModelCompanion(mf, filekind::kAuxStatements), "Axs"))
      return false;
    if (!same([&] { return "The Auxiliary Table (.AXT) file associated with the Nimro-generated program" + where; },
              simdet::ModelCompanion(mf, filekind::kAuxTables), "Axt"))
      return false;
  }
  if (fvsThen && !exeNow) {
    if (!same(Text("The Falvor Auxiliary Statement (.FVS) file (see the Model part of the Model/Data page)"), mf,
              "Fvs"))
      return false;
    if (!same(Text("The Falvor Auxiliary Table (.FVT) file (see the Model part of the Model/Data page)"),
              simdet::ModelCompanion(mf, filekind::kFvsTables), "Fvt"))
      return false;
  }
  // A record without this entry yields 0, which fails every version test below, so settings that
  // the record may not hold are not compared.
  const int V = ini->ReadInteger("Options", "DravolVersion", 0);
  if (V > 200) {
    const simdet::TMinDinInfo& md = simdet::model.MinDinInfo;
    // The answer is remembered under the model file name, so it is worked out once and reused for
    // later jobs with the same model. The MIN file is compared just when the model needs one.
    if (TFileIdMemo::Remembered("need MIN file " + simdet::model.ModelFileName, dravol::NeedMinFileThisModel) &&
        !same(Text("The Model Information (.MIN) file"), md.MinFileName, "Model Info File"))
      return false;
    // The same for every job of a walk that changes no file.
    (void)TFileIdMemo::Remembered("DIN status " + simdet::model.ModelFileName, [] {
      // Must run before md.IsDinFile is read below. Since md is a reference to the shared model
      // information, whatever this refresh changes there is seen by those reads. The returned true
      // merely fills the memo and is discarded.
      simdet::UpdateDINStatus(false);
      return true;
    });
    const bool dinNow = md.IsDinFile, dinThen = ini->ReadBool(M, "Is DIN file", false);
    if (dinNow && !dinThen &&
        !diff("You are now using Dynamic Information file: " + md.DinFileName + nl + "However, when you last ran the " +
                  D() + " you were not using a Dynamic Information file.",
              7082))
      return false;
    // A record made while the program's placeholder counted as a DIN file
    // names that very file: it is no change.
    std::string unused;
    // The && chain keeps the file comparison for the case where a DIN file was recorded, none
    // counts now, and the present name is the placeholder. Its message is thrown away, because a
    // mismatch here just lets the ordinary "not using" difference below be raised.
    const bool placeholderThen = dinThen && !dinNow && simdet::IsPlaceholderDIN(md.DinFileName) &&
                                 CheckNameAndFileId2(std::string(), SimType, YearNo, true, true, md.DinFileName,
                                                     ini->ReadString(M, "Dynamic Info File", ""), "used", unused);
    if (dinThen && !dinNow && !placeholderThen &&
        !diff("You are not using a Dynamic Information file." + nl + "However, when you last ran the " + D() +
                  " you were using a Dynamic Information file.",
              7082))
      return false;
    if (dinNow && dinThen) {
      std::string E;
      if (!CheckNameAndFileId2(Text("The Dynamic Information (.DIN) file"), SimType, YearNo, true, true, md.DinFileName,
                               ini->ReadString(M, "Dynamic Info File", ""), "used", E) &&
          !diff(E, 7082))
        return false;
    }
  }
  if (ForSimType > 1) {
    const bool rerunNow = !dravol::state.DoNotRerunBaseWithPolClosures;
    // An absent entry counts as rerunning: "No" in any case gives true, while "" or any other text
    // gives false.
    const bool notRerunThen = rtl::LowerCase(ini->ReadString(M, "Rerun FC with Dev", "")) == "no";
    if (rerunNow && notRerunThen &&
        !diff(" You are now rerunning the Base with the Policy closures. However, when you last ran" + nl + "  the " +
                  D() + " you were NOT rerunning the Base with the Policy closures.",
              7044))
      return false;
    if (!rerunNow && !notRerunThen &&
        !diff(" You are now NOT rerunning the Base with the Policy closures. However, when you last ran" + nl +
                  "  the " + D() + " you were rerunning the Base with the Policy closures.",
              7044))
      return false;
  }
  // Both types must be above 1: a base simulation takes no policy shocks, so the option cannot
  // affect it even when it is checked for a later simulation.
  if (V > 299 && ForSimType > 1 && SimType > 1) {
    const bool solNow = dravol::state.UseSolFilesForShocks;
    const bool solThen = simdet::ReadFlagIn(*ini, M, simdet::opt::kSolFileShocks);
    if (solNow && !solThen &&
        !diff(" You are now using SOL Files for Shocks. However, when you last ran" + nl + "  the " + D() +
                  " you were not using SOL Files for Shocks.",
              7095))
      return false;
    if (solThen && !solNow &&
        !diff("You are not using SOL Files for Shocks. However, when you last ran" + nl + "  the " + D() +
                  " you were using SOL Files for Shocks.",
              7095))
      return false;
  }
  return ok;
}

// Compares the settings of the simulation overview with the run record, in growing detail: start
// year, name and type character for every job, then the working directory, the solution method for
// jobs of a period, and the spreadsheet settings on request. A missing record passes. As
// elsewhere, a continued difference leads to a false result at the end.
bool SimOverviewStillOk(int ForSimType, int ForYearNo, bool IsBotJob, bool CheckSpreadsheetSettings, int SimType,
                        int YearNo, int HelpContext, bool ShowProblems, bool& Continue, std::string& Reasons) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const auto ini = RunRecord(SimType);
  if (!ini) return true;
  const int N = R.NumYear;
  // The spreadsheet job has its own section, "sser". It must not go through Section, because
  // YearNo is then N + 1, past the last period.
  const std::string E = YearNo == 0 ? "Run" : YearNo <= N ? Section(YearNo, IsBotJob, "er") : "sser";
  const std::string name = TypeName(SimType);
  // "you last ran the " and the job, named when something differs.
  const auto D = [&] {
    return "you last ran the " + (YearNo == 0    ? name
                                  : YearNo <= N ? SimForYearDesc(R, SimType, YearNo, false, true)
                                                : "spreadsheet job for the " + name);
  };
  const int V = ini->ReadInteger("Options", "DravolVersion", 0);
  bool ok = true;
  auto diff = [&](const std::string& Text) {
    ok = false;
    Problem(Text, ForSimType, ForYearNo, HelpContext, ShowProblems, Continue, Reasons);
    return Continue;
  };
  auto changed = [&](const std::string& Head, const std::string& Now, const std::string& Then) {
    return Head + " has changed. Now it is " + Now + " but when " + D() + " it was " + Then + ".";
  };
  const std::string startNow = std::to_string(R.DataYearForPeriod[YearnoStartFn(SimType)]);
  // The default -1 makes a missing entry appear as a difference, since it does not match a real
  // year: 2010 now against "-1" then.
  const std::string startThen = std::to_string(ini->ReadInteger(E, "Start year this run", -1));
  if (startNow != startThen &&
      !diff("The year for which data is produced in the first simulation of the " + name + " has changed. Now it is " +
            startNow + " but when " + D() + " it was " + startThen + "."))
    return false;
  const std::string simThen = ini->ReadString(E, "Sim name", "");
  // Names are compared without regard to case, but the message shows both as they were written.
  if (rtl::UpperCase(R.SimName[SimType]) != rtl::UpperCase(simThen) &&
      !diff(changed("Sim Name for " + name, R.SimName[SimType], simThen)))
    return false;
  const std::string charNow = SimType == 1 ? "B" : SimType == 2 ? "R" : "P";
  const std::string charThen = ini->ReadString(E, "Sim char", "");
  if (charNow != rtl::UpperCase(charThen) && !diff(changed("Sim Type Character for " + name, charNow, charThen)))
    return false;
  if (V > 200) {
    const std::string dirThen = ini->ReadString(E, "Sim Directory", "");
    if (rtl::UpperCase(dirThen) != rtl::UpperCase(R.SimDir) &&
        !diff("Working directory has changed. Now it is: " + R.SimDir + nl + " but when " + D() +
              " it was: " + dirThen))
      return false;
  }
  if (V > 200 && YearNo >= 1 && YearNo <= N) {
    const solmdlg::State& sm = solmdlg::state;
    kestypes::TSLMethod now, then;
    kestypes::TAutoAccMethod accNow, accThen;
    // The method for this period is chosen from the main and alternative settings, so what is
    // compared is what the period really uses; a change to settings that do not reach this period
    // is no difference.
    simdet::GetSLAutoAccMethodForSim(YearNo, R, sm.MainSLMethod, sm.AltSLMethod, sm.MainAutoAccMethod,
                                     sm.AltAutoAccMethod, now, accNow);
    const std::string es = Section(YearNo, IsBotJob, "es");
    solmdlg::ReadSLMethodFromIni(*ini, es, false, then);
    if (!solmdlg::SLMEqual(now, then)) {
      // Auto accuracy details are looked at when the methods agree and it is switched on.
      // Otherwise the user would be told of details that have no effect, or get a second message
      // on top of the changed method.
      if (!diff("Solution method has changed since " + D() + ".")) return false;
    } else if (now.AutoAccDo) {
      solmdlg::ReadAutoAccMethodFromIni(*ini, es, accThen);
      if (!solmdlg::AutoAccMethodEqual(accNow, accThen) &&
          !diff("Auto Accuracy details have changed since " + D() + "."))
        return false;
    }
  }
  if (CheckSpreadsheetSettings) {
    std::string Emes;
    if (!CheckNameAndFileId2(Text("The Spreadsheet Mapping file"), SimType, YearNo, true, true,
                             dravol::state.ResultsMapFile, ini->ReadString(E, "Map file", ""), "used", Emes) &&
        !diff(Emes))
      return false;
    if (R.TimeUnit == "year") {
      const std::string endNow = std::to_string(R.DataYearForPeriod[N]);
      const std::string endThen = std::to_string(ini->ReadInteger(E, "End year", -1));
      if (endNow != endThen &&
          !diff("The year for which data is produced in the last simulation of the " + name +
                " has changed. Now it is " + endNow + " but when " + D() + " it was " + endThen + "."))
        return false;
    }
    // The start quarter or month has meaning only within the same unit, so it is compared when the
    // units agree and are not years. Example: unit "quarter" both times, start 3 now and 2 in the
    // record, is a difference; a change from quarters to years is reported once, as a change of
    // unit.
    if (V > 355) {
      const std::string unitThen = simdet::GetTimeUnitFromIni(RunIniFileName(dravol::state.KeepRunInfo, SimType), E);
      if (unitThen != R.TimeUnit) {
        if (!diff("The time unit has changed. Now you have " + R.TimeUnit + " but when " + D() +
                  " the time unit was " + unitThen + "."))
          return false;
      } else if (R.TimeUnit != "year") {
        const std::string qNow = std::to_string(R.StartDataQuarterOrMonth);
        const std::string qThen = std::to_string(ini->ReadInteger(E, "Start data quarter or month", -1));
        if (qNow != qThen && !diff("The starting data " + R.TimeUnit + " has changed. Now it is " + qNow + " but when " +
                                   D() + " it was " + qThen + "."))
          return false;
      }
    }
    if (V > 200) {
      const int nThen = ini->ReadInteger(E, "Number of periods", -1);
      if (nThen != N && !diff("Number of periods has changed. Now there are " + std::to_string(N) + " but when " + D() +
                              " there were " + std::to_string(nThen) + "."))
        return false;
    }
  }
  // The length of the job's own period, checked only when all else agrees.
  if (V > 313 && ok && ForYearNo >= 1 && ForYearNo <= N) {
    const int lenNow = R.LengthPeriods[ForYearNo];
    const int lenThen = ini->ReadInteger("Length Periods", std::to_string(ForYearNo), -1);
    if (lenNow != lenThen && !diff("Now have " + std::to_string(lenNow) + " years in period number " +
                                   std::to_string(ForYearNo) + " but when " + D() + " there were " +
                                   std::to_string(lenThen) + " years in this period."))
      return false;
  }
  return ok;
}

// Compares up to four files, the common and own closure and the common and own shocks, and then
// the files named inside each. A missing run record is a failure here, with no text added to
// Reasons.
bool ClosureShocksPageStillOkOneJob(int SimType, int YearNo, bool IsBotJob, int ForSimType, int ForYearNo,
                                    bool ShowProblems, bool& Continue, std::string& Reasons) {
  const simdet::TSimRecord& R = dravol::SimRec();
  // BOT jobs are recorded with the simulation type that BotJobIniSimTypeFn gives, which need not
  // be SimType, so both the record and the closure names are taken for that type.
  const int T = IsBotJob ? BotJobIniSimTypeFn() : SimType;
  const auto ini = RunRecord(T);
  if (!ini) return false;
  const std::string shock = SimType == 1 ? "BSH" : "PSH";
  struct Item {
    std::string label, key, current, section, prefix;
    int help;
  };
  const int ct = IsBotJob ? T : SimType;
  // The order matters, as count below cuts the table after the two closure entries. The common and
  // the own file share a section; the prefix keeps their constituents apart, as "Common
  // Constituent 0" and "Constituent 0". The labels and keys must match the texts in the run
  // record.
  const Item items[4] = {
      {"Common Closure", "Common CLS file", simdet::CommonClosureFileName(R, ct), Section(YearNo, IsBotJob, "c"),
       "Common ", 7017},
      {"Closure", "CLS file", simdet::ClosureFile(R, YearNo, ct), Section(YearNo, IsBotJob, "c"), "", 7017},
      {"Common Shocks", "Common " + shock + " file", simdet::CommonShocksFileName(R, SimType),
       Section(YearNo, IsBotJob, "s"), "Common ", 7018},
      {"Shocks", shock + " file",
       SimType == 1 ? simdet::ShockFile(R, YearNo, 1) : simdet::ExtraShockFile(R, YearNo, false),
       Section(YearNo, IsBotJob, "s"), "", 7018},
  };
  // BOT jobs and simulations of type 2 are checked for closures alone; other simulations are
  // checked for shocks too.
  const int count = IsBotJob || SimType == 2 ? 2 : 4;
  const auto J = [&] {
    return IsBotJob ? BotJobForYearDesc(R, YearNo) : SimForYearDesc(R, SimType, YearNo, false, true);
  };
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    const Item& it = items[i];
    const auto What = [&] { return " The " + it.label + " file used when you last ran the" + nl + "    " + J(); };
    const std::string current =
        it.current.empty() ? "" : simdet::CMFBitFullFileName(R, it.current);
    const std::string recorded = ini->ReadString(it.section, it.key, "");
    std::string E;
    bool same = true;
    // Three cases: named both now and then, the files themselves are compared; named just once,
    // that is already a difference and the text is made here; named neither time, same stays true
    // and the empty name is skipped further down.
    if (!current.empty() && !recorded.empty()) {
      same = CheckNameAndFileId3(What, SimType, YearNo, IsBotJob, true, true, current, recorded, "used", true, E);
    } else if (current.empty() != recorded.empty()) {
      same = false;
      E = What() + " has changed." + nl;
      if (current.empty())
        E += "Now you have specified no " + it.key + nl + " but when you last ran that simulation you specified " +
             it.key + " " + ExtractFileNameFromIDPlusName(recorded);
      else
        E += "    Now you are using " + it.label + " file " + current + nl +
             "     but when you last ran that simulation you specified no " + it.key + ".";
    }
    if (!same) {
      ok = false;
      Problem(E, ForSimType, ForYearNo, it.help, ShowProblems, Continue, Reasons);
      if (!Continue) return false;
      // Once the file itself differs its constituents are not compared, since the change has been
      // reported and their numbering may no longer correspond.
      continue;
    }
    if (current.empty()) continue;
    // The list is remembered under the full file name, so a file shared by many jobs is read for
    // its constituents once while the memo holds it.
    const std::vector<std::string> parts = TFileIdMemo::RememberedList(current, Constituents);
    const auto W = [&] {
      return "All constituents of the " + it.label + " file: " + current + " to be used in the " + nl + "    " + J() +
             " should be the same as" + nl +
             (IsBotJob ? std::string("    when the BOT job that year was run.")
                       : "    when the simulation for that year of the " + TypeName(SimType) + " was run.") +
             nl + "    However one constituent";
    };
    for (std::size_t j = 0; j < parts.size(); ++j) {
      const std::string rec = ini->ReadString(it.section, it.prefix + "Constituent " + std::to_string(j), "");
      std::string E2;
      if (CheckNameAndFileId3(W, SimType, YearNo, IsBotJob, true, true, parts[j], rec, "used", true, E2)) continue;
      ok = false;
      Problem(E2, ForSimType, ForYearNo, it.help, ShowProblems, Continue, Reasons);
      if (!Continue) return false;
    }
  }
  return ok;
}

// Compares the use of a CMFSTART file, then the file, then its constituents. A change in use or in
// the file itself ends the check at once.
bool CMFStartStillOk(int ForSimType, int ForYearNo, int SimType, int YearNo, bool IsBotJob, int /*HelpContext*/,
                     bool ShowProblems, bool& Continue, std::string& Reasons) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const auto ini = RunRecord(SimType);
  if (!ini) return !IsBotJob;
  const int N = R.NumYear;
  const std::string C = Section(YearNo, IsBotJob, "ec");
  const auto D = [&] {
    return "you last ran the " + (ForYearNo >= 1 && ForYearNo <= N ? SimForYearDesc(R, SimType, YearNo, false, true)
                                                                    : TypeName(ForYearNo > N ? ForSimType : SimType));
  };
  const std::string file = simdet::CMFStartFile(R, SimType);
  // Either kind of CMFSTART file counts, but only if the record also says that the file existed; a
  // name set for a file that was not there is treated as none used.
  const bool usedThen = (ini->ReadBool(C, "UseCMFStart", false) || ini->ReadBool(C, "UseRunSpecificCMFStart", false)) &&
                        ini->ReadBool(C, "Exists", false);
  const bool usingNow = !file.empty();
  // Returns false even when the user goes on, as the later steps would have nothing sound to
  // compare. The choice is not lost: the caller finds it in Continue and can proceed to its next
  // check.
  auto diff = [&](const std::string& E) {
    Problem(E, ForSimType, ForYearNo, 7080, ShowProblems, Continue, Reasons);
    return false;
  };
  if (usingNow && !usedThen)
    return diff("  You are now using CMFStart file: " + file + nl + "   However, when " + D() +
                " you were not using a CMFStart file.");
  if (usedThen && !usingNow)
    return diff("  You are now not using a CMFStart file." + nl + "   However, when " + D() +
                " you were using a CMFStart file.");
  if (!usingNow) return true;
  const std::string name = TypeName(SimType);
  // The name may be relative, so it is completed from the simulation directory and its letter case
  // resolved before it is compared and used as the memo key.
  const std::string full = kxsysutils::ResolveNameCase(kxsysutils::MakeFullPathName(R.SimDir, file));
  std::string E;
  if (!CheckNameAndFileId(
          [&] {
            return "The CMFStart file to be used in the " + name +
                   " should be the same as when a simulation from the " + name + " was last run." + nl +
                   "However that CMFStart file";
          },
          SimType, true, true, full, ini->ReadString(C, "CMFStart file", ""), "used", E))
    return diff(E);
  bool ok = true;
  const std::vector<std::string> parts = TFileIdMemo::RememberedList(full, Constituents);
  for (std::size_t j = 0; j < parts.size(); ++j) {
    std::string E2;
    if (CheckNameAndFileId(
            [&] {
              return "All constituents of the CMFStart file: " + full + " to be used in the " + nl + name +
                     " should be the same as" + nl + " when a simulation from the " + name + " was last run." + nl +
                     "However one constituent";
            },
            SimType, true, true, parts[j], ini->ReadString(C, "Constituent " + std::to_string(j), ""),
                           "used", E2))
      continue;
    ok = false;
    Problem(E2, ForSimType, ForYearNo, 7080, ShowProblems, Continue, Reasons);
    // Unlike the steps above, a differing constituent lets the loop go on if the user wishes, so
    // several can be reported in one pass; ok keeps the result false.
    if (!Continue) return false;
  }
  return ok;
}

}  // namespace runeng
