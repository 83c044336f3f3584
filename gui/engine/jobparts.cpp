// Files, program and command line of a job part.
#include "gui/engine/jobparts.h"

#include <algorithm>

#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobfiles.h"
#include "gui/engine/makecmf.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/state/ssastate.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

std::string NoExtension(const std::string& Name) { return rtl::ChangeFileExt(Name, ""); }

// A log begun anew with its one header line.
bool NewLog(const std::string& File, const std::string& Line, std::string& ErrMsg) {
  TTextOut T;
  T.Line(Line);
  return SaveTextOut(T, File, ErrMsg);
}

// The Command file of a Rerun or Policy sim: its top part followed by the
// BOT file of the period, as the BOT file names them also in a slot above
// the first (the working folder's Solution file for policy shocks that come
// from Solution files), so that the file left runs again by hand.
TPartPrep JoinCommandFile(const TOneDosJob& Slot, std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const dravol::State& st = dravol::state;
  const bool skip = st.DoNotRerunBaseWithPolClosures;
  const int Y = Slot.YearNo, T = Slot.SimType;
  // The top part is written as ".TOP"; its name here is found whatever the case.
  const std::string top = kxsysutils::ResolveNameCase(simdet::GetSimTopFileName(R, Y, T, skip));
  if (!kxsysutils::FileExists(top)) {
    ErrMsg = "File " + top + " does not exist.";
    workarea::KXMsgDlg(ErrMsg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return TPartPrep::StopBigJob;
  }
  const std::string bot = simdet::GetBotFileName(R, Y, skip);
  if (!kxsysutils::FileExists(bot)) {
    ErrMsg = "The BOT file: " + bot + " does not exist.";
    qmutil::InternalErrorMessage(ErrMsg, 7114);
    workarea::KXMsgDlg("Sorry, are stopping all jobs because of this.", wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return TPartPrep::StopBigJob;
  }
  // Joined in memory, so that the Command file is replaced only when whole.
  TTextOut joined;
  std::string why;
  if (!AppendFileLines(joined, top, false, why) || !AppendFileLines(joined, bot, false, why) ||
      !SaveTextOut(joined, rtl::ChangeFileExt(top, filekind::kCommandFile), why)) {
    ErrMsg = "Cannot join " + top + " and " + bot + ": " + why;
    return TPartPrep::StopBigJob;
  }
  return TPartPrep::Ok;
}

// A spreadsheet part: its stored input (its row's suffix), log, report, success and
// main-log files; the old per-period outputs of csv and sssol go first,
// so that a stale file never passes for this run's.
TPartPrep SpreadsheetPart(const JobPartRow& Row, TOneDosJob& Slot, std::string& Sti, std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const dravol::State& st = dravol::state;
  const TBigJobDetails& b = engine.BigJobDetails;
  const bool skip = st.DoNotRerunBaseWithPolClosures;
  const int T = Slot.SimType, pol = engine.PolStartYearNo;
  const std::string& job = Slot.JobName;
  const std::string& part = Slot.JobPart;
  const std::string& tmp = st.TempFolder;
  const int k = b.SSAnyToDo[T] ? T : 3;
  Slot.MainLogFile = simdet::GetSSJobMainLogFileName(R, skip, k, pol, b.SSStartYearNo[k], b.SSEndYearNo[k]);

  std::string success, log;
  if (job == kCsvJob || job == kSssolJob) {
    const std::string ext = job == kCsvJob ? ".csv" : filekind::kRsl;
    const int E = std::max(b.SSEndYearNo[T], b.SSExtraEndYearNo[T]);
    success = Join(tmp, simdet::FilePattern(R, E, T) + ext);
    log = Join(tmp, simdet::SimPattern(R, T) + job + filekind::kLog);
    auto clear = [&](int First, int Last) {
      for (int i = First; i <= Last; ++i) {
        const std::string old = Join(tmp, simdet::FilePattern(R, i, T) + ext);
        if (!qmutil::DeleteFileAndCheck(old, &ErrMsg)) return false;
      }
      return true;
    };
    if (b.SSAnyToDo[T] && !clear(b.SSStartYearNo[T], b.SSEndYearNo[T])) return TPartPrep::StopBigJob;
    if (b.SSExtraAnyToDo[T] && !clear(b.SSExtraStartYearNo[T], b.SSExtraEndYearNo[T])) return TPartPrep::StopBigJob;
  } else {
    // A "py" part names its output as the "yony" (or "cum") output over
    // the extra range of periods.
    const bool py = part == kPyPart;
    const bool sol = job == kCumsolJob || job == kDevsolJob;
    const std::string kind = py ? (job == kTotvexJob ? kYonyPart : kCumPart) : part;
    const int first = py ? b.SSExtraStartYearNo[T] : b.SSStartYearNo[k];
    const int last = py ? b.SSExtraEndYearNo[T] : b.SSEndYearNo[k];
    std::string name = simdet::GetTotvexSpreonFileName(R, job, kind, skip, T, pol, first, last);
    if (sol) name = rtl::ChangeFileExt(name, filekind::kRsl);
    success = Join(R.SimDir, name);
    log = Join(tmp, sol ? NoExtension(name) + "sol.log" : rtl::ChangeFileExt(name, filekind::kLog));
  }
  Slot.PartSuccessFile = success;
  Slot.PartLogFile = log;
  Slot.PartReportFile = rtl::ChangeFileExt(log, filekind::kReport);
  Sti = rtl::ChangeFileExt(log, Row.stiSuffix);

  // The cumulative solution over the whole run completes the sim type's
  // record of spreadsheet jobs.
  const bool wholeRange = YearnoStartFn(T) == b.SSStartYearNo[T] && b.SSEndYearNo[T] == R.NumYear;
  if (job == kCumsolJob && (T == 1 || T == 2))
    Slot.PartCompletesYearOrBotJob = wholeRange && (part == kCumPart || (part == kYonyPart && st.AbbreviatedSSJobs1));
  else if (job == kDevsolJob && T == 3)
    Slot.PartCompletesYearOrBotJob = wholeRange && part == kCumPart;

  if (job == kCsvJob && !NewLog(Slot.MainLogFile, "** Starting SS job for " + simdet::SimTypeName(T) + " **", ErrMsg))
    return TPartPrep::StopBigJob;
  return TPartPrep::Ok;
}

}  // namespace

std::string PartParameters(const std::string& StiFile, const std::string& LogWord) {
  return " -sti " + kxutil::KXAddQuotes(StiFile) + (dravol::state.VisibleLogFiles ? " -log " : " -lon ") + LogWord;
}

TPartPrep SetUpJobPart(TOneDosJob& Slot, twtask::TCmdRec& Cmd, std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const dravol::State& st = dravol::state;
  const bool skip = st.DoNotRerunBaseWithPolClosures;
  const bool inSSA = ssa::state.SSARunning;
  const std::string& tmp = st.TempFolder;
  const std::string stem = inSSA ? ssa::state.SSARunFolder : tmp;
  const int Y = Slot.YearNo, T = Slot.SimType;
  const std::string& job = Slot.JobName;
  const std::string& part = Slot.JobPart;
  ErrMsg.clear();

  // The part's row names its program: the model's, or a post-processing
  // program of the program folder.
  const JobPartRow* row = FindJobPart(job, part);
  if (!row) {
    ErrMsg = "Unknown job part " + job + "/" + part;
    return TPartPrep::StartFailure;
  }
  const std::string program = *row->program ? Join(st.ProgramFolder, row->program) : simdet::model.SimProgramName;
  std::string folder, sti;
  Slot.PartCompletesYearOrBotJob = false;
  if (job == kSimJob) {
    const std::string solution = inSSA ? simdet::GetSolutionFileNameInSpecDir(R, Y, T, ssa::state.SSARunFolder)
                                       : simdet::GetSolutionFileName(R, Y, T, skip);
    Slot.MainLogFile = simdet::GetLogFileName(R, Y, T, skip);
    if (part == kSimPart) {
      folder = Slot.WorkingDir;
      sti = simdet::GetSimTempStiFileName(R, Y, T, skip, tmp);
      Slot.PartLogFile = simdet::GetSimTempLogFileName(R, Y, T, skip, tmp);
      Slot.PartReportFile = simdet::GetSimTempRptFileName(R, Y, T, skip, tmp);
      Slot.PartSuccessFile = solution;
      if (T != 1) {
        const TPartPrep joined = JoinCommandFile(Slot, ErrMsg);
        if (joined != TPartPrep::Ok) return joined;
      }
      if (!NewLog(Slot.MainLogFile,
                  "** Starting sim for " + TimeUnitString(R) + " " + R.StringDescForPeriod[Y] + " of " +
                      simdet::SimTypeName(T) + " **",
                  ErrMsg))
        return TPartPrep::StopBigJob;
    } else if (part == kSolPart) {
      folder = tmp;
      sti = Join(stem, simdet::LongFilePattern(R, Y, T, R.DoNotRerunBase) + "-st7.st7");
      Slot.PartLogFile = rtl::ChangeFileExt(sti, filekind::kLog);
      Slot.PartReportFile = rtl::ChangeFileExt(sti, filekind::kReport);
      Slot.PartSuccessFile = rtl::ChangeFileExt(solution, filekind::kResultsForm);
      Slot.PartCompletesYearOrBotJob = true;
      if (!qmutil::DeleteFileAndCheck(rtl::ChangeFileExt(Slot.PartSuccessFile, filekind::kInformationForm))) {
        ErrMsg = "Cannot delete " + rtl::ChangeFileExt(Slot.PartSuccessFile, filekind::kInformationForm);
        return TPartPrep::StopBigJob;
      }
    }
  } else if (job == kBotJob) {
    const std::string root = simdet::OneSimFileRoot(R, Y, T);
    const std::string pattern = simdet::FilePattern(R, Y, T);
    folder = Slot.WorkingDir;
    Slot.MainLogFile = simdet::GetBotJobLogFileName(R, Y, skip);
    if (part == kEnvPart) {
      sti = root + "env.sti";
      Slot.PartSuccessFile = Join(stem, pattern + filekind::kEnvironment);
    } else if (part == kSolpolPart) {
      sti = simdet::LongFilePattern(R, Y, T, R.DoNotRerunBase) + "-st8.st8";
      Slot.PartSuccessFile = simdet::GetSolFileForPolicyShocksName(R, Y, skip);
    } else if (part == kGlimpex1Part) {
      sti = root + "st2.st2";
      Slot.PartSuccessFile = Join(stem, pattern + ".map");
    } else if (part == kMorfex1Part) {
      sti = root + "st3.st3";
      Slot.PartSuccessFile = simdet::GetBotFileName(R, Y, skip);
      Slot.PartCompletesYearOrBotJob = !st.UseSolFilesForShocks;
    } else if (part == kGlimpex2Part) {
      sti = root + "st9.st9";
      Slot.PartSuccessFile = simdet::GetBotFileName(R, Y, skip);
      Slot.PartCompletesYearOrBotJob = st.UseSolFilesForShocks;
    }
    if (part == kSolpolPart && !WriteSt8File(Y, sti, Slot.PartSuccessFile, ErrMsg)) return TPartPrep::StartFailure;
    sti = Join(stem, sti);
    Slot.PartLogFile = rtl::ChangeFileExt(sti, filekind::kLog);
    Slot.PartReportFile = rtl::ChangeFileExt(Slot.PartLogFile, filekind::kReport);
    if (part == kEnvPart &&
        !NewLog(Slot.MainLogFile, "** Starting BOT job for year " + std::to_string(R.DataYearForPeriod[Y]) + " **",
                ErrMsg))
      return TPartPrep::StopBigJob;
  } else if (row->kind == JobKind::Spreadsheet) {
    const TPartPrep ss = SpreadsheetPart(*row, Slot, sti, ErrMsg);
    if (ss != TPartPrep::Ok) return ss;
    folder = Slot.WorkingDir;
  }
  if (program.empty()) {
    ErrMsg = "Unknown job part " + job + "/" + part;
    return TPartPrep::StartFailure;
  }

  // The program names its log after its stored input ("%sti"), except a
  // solver whose release does not know that word: it gets the log's name.
  const bool solverPart = IsModelPart(job, part);
  const kestypes::TKXVersionInfo& v = simdet::model.ModelProgVersionInfo;
  const bool knowsSti = !solverPart || (v.KXVerKnown && v.KXVer >= 78300);
  const std::string logArg = knowsSti ? "%sti" : Slot.PartLogFile;
  Cmd.WorkDir = folder;
  Cmd.Command = program;
  Cmd.Arguments = {"-sti", sti, st.VisibleLogFiles ? "-log" : "-lon", logArg};
  Cmd.Parameters = PartParameters(sti, knowsSti ? logArg : kxutil::KXAddQuotes(logArg));
  Cmd.ShowCmd = 7;
  Slot.RunningExeName = program;

  if (solverPart) {
    UpdateUseBatForSim(v);
    if (engine.UseBatForSim) {
      const std::string bat = rtl::ChangeFileExt(sti, filekind::kBatch);
      std::string msg;
      if (!qmutil::WriteBatRunSingleProgram(bat, folder, program, sti, Slot.PartLogFile, "", msg)) {
        ErrMsg = "Unable to write BAT file to run model.\r\n" + msg;
        workarea::KXMsgDlg(ErrMsg, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7118);
        return TPartPrep::StartFailure;
      }
      Cmd.Command = kxutil::CommandProcessor();
      Cmd.Arguments = {"/c", bat};
      Cmd.Parameters = "/c " + kxutil::KXAddQuotes(bat);
    }
  }
  return TPartPrep::Ok;
}

}  // namespace runeng
