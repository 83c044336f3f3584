// Files, program and command line of a job part.
#include "gui/engine/jobparts.h"

#include <algorithm>
#include <fstream>
#include <string_view>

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
TPartPrep JoinCommandFile(const TPartRun& Run, std::string& ErrMsg) {
  const simdet::TSimRecord& R = *Run.Sim;
  const bool skip = Run.NoBaseRerun;
  const int Y = Run.YearNo, T = Run.SimType;
  // The top part is written as ".TOP"; its name here is found whatever the case.
  const std::string top = kxsysutils::ResolveNameCase(simdet::GetSimTopFileName(R, Y, T, skip, Run.AnalysisFolder()));
  if (!kxsysutils::FileExists(top)) {
    ErrMsg = "File " + top + " does not exist.";
    workarea::KXMsgDlg(ErrMsg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return TPartPrep::StopBigJob;
  }
  const std::string bot = simdet::GetBotFileName(R, Y, skip, Run.AnalysisFolder());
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

// A spreadsheet part's files: its stored input (its row's suffix), log,
// report, success and main-log files.
void SpreadsheetFiles(const TPartRun& Run, TPartFiles& F) {
  const simdet::TSimRecord& R = *Run.Sim;
  const TBigJobDetails& b = *Run.Details;
  const bool skip = Run.NoBaseRerun;
  const int T = Run.SimType, pol = Run.PolStartYearNo, k = Run.LogType;
  const std::string job = Run.Row->job;
  const std::string part = Run.Row->part;
  const std::string& tmp = Run.TempFolder;
  F.MainLog = simdet::GetSSJobMainLogFileName(R, skip, k, pol, b.SSStartYearNo[k], b.SSEndYearNo[k]);
  F.Folder = Run.WorkingDir;
  if (job == kCsvJob || job == kSssolJob) {
    const std::string ext = job == kCsvJob ? ".csv" : filekind::kRsl;
    const int E = std::max(b.SSEndYearNo[T], b.SSExtraEndYearNo[T]);
    F.Success = Join(tmp, simdet::FilePattern(R, E, T) + ext);
    F.Log = Join(tmp, simdet::SimPattern(R, T) + job + filekind::kLog);
  } else {
    // A "py" part names its output as the "yony" (or "cum") output over
    // the extra range of periods.
    const bool py = part == kPyPart;
    const bool sol = job == kCumsolJob || job == kDevsolJob;
    const std::string kind = py ? (job == kTotvexJob ? kYonyPart : kCumPart) : part;
    std::string name = simdet::GetTotvexSpreonFileName(R, job, kind, skip, T, pol, Run.First, Run.Last);
    if (sol) name = rtl::ChangeFileExt(name, filekind::kRsl);
    F.Success = Join(R.SimDir, name);
    F.Log = Join(tmp, sol ? NoExtension(name) + "sol.log" : rtl::ChangeFileExt(name, filekind::kLog));
  }
  F.Report = rtl::ChangeFileExt(F.Log, filekind::kReport);
  F.Sti = NoExtension(F.Log) + Run.Row->stiSuffix;

  // The cumulative solution over the whole run completes the sim type's
  // record of spreadsheet jobs.
  const bool wholeRange = (T == 1 ? 1 : pol) == b.SSStartYearNo[T] && b.SSEndYearNo[T] == R.NumYear;
  if (job == kCumsolJob && (T == 1 || T == 2))
    F.CompletesYearOrBotJob = wholeRange && (part == kCumPart || (part == kYonyPart && Run.AbbreviatedSSJobs));
  else if (job == kDevsolJob && T == 3)
    F.CompletesYearOrBotJob = wholeRange && part == kCumPart;
}

// Before a spreadsheet part starts: the old per-period outputs of csv and
// sssol go first, so that a stale file never passes for this run's, and
// the csv job begins the sim type's main log.
TPartPrep SpreadsheetPart(const TPartRun& Run, const TPartFiles& F, std::string& ErrMsg) {
  const simdet::TSimRecord& R = *Run.Sim;
  const TBigJobDetails& b = *Run.Details;
  const int T = Run.SimType;
  const std::string job = Run.Row->job;
  if (job == kCsvJob || job == kSssolJob) {
    const std::string ext = job == kCsvJob ? ".csv" : filekind::kRsl;
    auto clear = [&](int First, int Last) {
      for (int i = First; i <= Last; ++i) {
        const std::string old = Join(Run.TempFolder, simdet::FilePattern(R, i, T) + ext);
        if (!qmutil::DeleteFileAndCheck(old, &ErrMsg)) return false;
      }
      return true;
    };
    if (b.SSAnyToDo[T] && !clear(b.SSStartYearNo[T], b.SSEndYearNo[T])) return TPartPrep::StopBigJob;
    if (b.SSExtraAnyToDo[T] && !clear(b.SSExtraStartYearNo[T], b.SSExtraEndYearNo[T])) return TPartPrep::StopBigJob;
  }
  if (job == kCsvJob && !NewLog(F.MainLog, "** Starting SS job for " + simdet::SimTypeName(T) + " **", ErrMsg))
    return TPartPrep::StopBigJob;
  return TPartPrep::Ok;
}

}  // namespace

TPartRun PartRunOf(const std::string& Job, const std::string& Part, int SimType, int YearNo,
                   const std::string& WorkingDir) {
  const dravol::State& st = dravol::state;
  TPartRun r;
  r.Row = FindJobPart(Job, Part);
  r.SimType = SimType;
  r.YearNo = YearNo;
  r.WorkingDir = WorkingDir;
  r.Sim = &dravol::SimRec();
  r.Details = &engine.BigJobDetails;
  r.TempFolder = st.TempFolder;
  r.ProgramFolder = st.ProgramFolder;
  r.InSSA = ssa::state.SSARunning;
  r.SSARunFolder = ssa::state.SSARunFolder;
  r.NoBaseRerun = st.DoNotRerunBaseWithPolClosures;
  r.UseSolFilesForShocks = st.UseSolFilesForShocks;
  r.AbbreviatedSSJobs = st.AbbreviatedSSJobs1;
  r.VisibleLogFiles = st.VisibleLogFiles;
  r.PolStartYearNo = engine.PolStartYearNo;
  r.AccumulateSubtotals = st.AccumulateSubtotalsResults1;
  r.ArithmeticNotFatal = st.ArithmeticProblemsNotFatalforSpreadsheetJobs1;
  r.MakeYonYDiff = st.MakeYonYDiffSS1;
  r.ResultsMapFile = st.ResultsMapFile;
  r.ModelFile = simdet::model.ModelFileName;
  r.SimProgram = simdet::model.SimProgramName;
  r.ModelVersion = simdet::model.ModelProgVersionInfo;
  if (r.Row && r.Row->kind == JobKind::Spreadsheet && SimType >= 1 && SimType <= 3) {
    const TBigJobDetails& b = *r.Details;
    r.LogType = b.SSAnyToDo[SimType] ? SimType : 3;
    const bool py = Part == kPyPart;
    r.First = py ? b.SSExtraStartYearNo[SimType] : b.SSStartYearNo[r.LogType];
    r.Last = py ? b.SSExtraEndYearNo[SimType] : b.SSEndYearNo[r.LogType];
  }
  return r;
}

TPartRun PartRunOf(const TOneDosJob& Slot) {
  return PartRunOf(Slot.JobName, Slot.JobPart, Slot.SimType, Slot.YearNo, Slot.WorkingDir);
}

TPartFiles PartFiles(const TPartRun& Run) {
  TPartFiles F;
  if (!Run.Row) return F;
  const simdet::TSimRecord& R = *Run.Sim;
  const bool skip = Run.NoBaseRerun;
  const std::string& tmp = Run.TempFolder;
  // The part's names lie in the record's folder: the analysis's run folder
  // in a sensitivity analysis, else the temporary folder.
  const std::string analysis = Run.AnalysisFolder();
  const std::string folder = Run.InSSA ? Run.SSARunFolder : tmp;
  const int Y = Run.YearNo, T = Run.SimType;
  const std::string job = Run.Row->job;
  const std::string part = Run.Row->part;
  const std::string suffix = Run.Row->stiSuffix;
  if (job == kSimJob) {
    const std::string solution = Run.InSSA ? simdet::GetSolutionFileNameInSpecDir(R, Y, T, Run.SSARunFolder)
                                           : simdet::GetSolutionFileName(R, Y, T, skip);
    F.MainLog = simdet::GetLogFileName(R, Y, T, skip, analysis);
    if (part == kSimPart) {
      F.Folder = Run.WorkingDir;
      F.Log = simdet::GetSimTempLogFileName(R, Y, T, skip, tmp, analysis);
      F.Sti = NoExtension(F.Log) + suffix;
      F.Report = rtl::ChangeFileExt(F.Log, filekind::kReport);
      F.Success = solution;
    } else {
      // A part after the sim runs in the temporary folder; its files are
      // named by the period's long pattern in the record's folder.
      F.Folder = tmp;
      F.Sti = Join(folder, simdet::LongFilePattern(R, Y, T, skip) + suffix);
      F.Log = rtl::ChangeFileExt(F.Sti, filekind::kLog);
      F.Report = rtl::ChangeFileExt(F.Sti, filekind::kReport);
      if (part == kSolPart) F.Success = rtl::ChangeFileExt(solution, filekind::kResultsForm);
    }
    // The period's sim is done when the last part of its job is.
    F.CompletesYearOrBotJob = IsLastPartOfJob(job, part);
  } else if (job == kBotJob) {
    const std::string root = simdet::OneSimFileRoot(R, Y, T);
    const std::string pattern = simdet::FilePattern(R, Y, T);
    // The period's short root begins the BOT parts' stored inputs, but
    // solpol's, which begins with the period's long pattern as sol's does.
    std::string stem = root;
    F.Folder = Run.WorkingDir;
    F.MainLog = simdet::GetBotJobLogFileName(R, Y, skip, analysis);
    if (part == kEnvPart) {
      F.Success = Join(folder, pattern + filekind::kEnvironment);
    } else if (part == kSolpolPart) {
      stem = simdet::LongFilePattern(R, Y, T, skip);
      F.Success = simdet::GetSolFileForPolicyShocksName(R, Y, skip, analysis);
    } else if (part == kGlimpex1Part) {
      F.Success = Join(folder, pattern + ".map");
    } else if (part == kMorfex1Part) {
      F.Success = simdet::GetBotFileName(R, Y, skip, analysis);
      F.CompletesYearOrBotJob = !Run.UseSolFilesForShocks;
    } else if (part == kGlimpex2Part) {
      F.Success = simdet::GetBotFileName(R, Y, skip, analysis);
      F.CompletesYearOrBotJob = Run.UseSolFilesForShocks;
    }
    F.Sti = Join(folder, stem + suffix);
    F.Log = rtl::ChangeFileExt(F.Sti, filekind::kLog);
    F.Report = rtl::ChangeFileExt(F.Log, filekind::kReport);
  } else if (Run.Row->kind == JobKind::Spreadsheet) {
    SpreadsheetFiles(Run, F);
  }
  return F;
}

namespace {

// What the model's log LOG says of the files it writes: the Display file
// ("(Display file is 'F'.)") and each file it opened as a new one
// ("(Opened new ... file 'F'.)"), read a line at a time.
struct TLogOutputs {
  std::string Display;
  std::vector<std::string> Opened;
};
TLogOutputs OutputsOfLog(const std::string& Log) {
  static constexpr std::string_view display = "(Display file is '", opened = "(Opened new ", tail = "'.)";
  TLogOutputs o;
  std::ifstream in(Log, std::ios::binary);
  for (std::string raw; std::getline(in, raw);) {
    const std::string l = rtl::Trim(raw);
    if (l.size() <= tail.size() + 2 || l.compare(l.size() - tail.size(), tail.size(), tail) != 0) continue;
    const std::string named = l.substr(0, l.size() - tail.size());
    if (l.compare(0, display.size(), display) == 0) {
      o.Display = named.substr(display.size());
    } else if (l.compare(0, opened.size(), opened) == 0) {
      if (const std::size_t q = named.find('\''); q != std::string::npos) o.Opened.push_back(named.substr(q + 1));
    }
  }
  return o;
}

}  // namespace

std::vector<std::string> PartOutputs(const TOneDosJob& Slot) {
  std::vector<std::string> out;
  if (!Slot.PartSuccessFile.empty()) out.push_back(Slot.PartSuccessFile);
  if (Slot.JobName != kSimJob || Slot.JobPart != kSimPart || ssa::state.SSARunning) return out;
  const simdet::TSimRecord& R = dravol::SimRec();
  const int Y = Slot.YearNo, T = Slot.SimType;
  if (Y < 1 || Y > R.NumYear || T < 1 || T > 3) return out;
  const bool skip = dravol::state.DoNotRerunBaseWithPolClosures;
  const TLogOutputs logged = OutputsOfLog(Slot.PartLogFile);
  for (int i = 1; i <= R.NumUserFiles; ++i) {
    const simdet::TUserFileRec& u = R.UserFileDetails[i];
    if (u.IsInput && u.IsUpdated)
      out.push_back(kxsysutils::MakeFullPathName(R.SimDir, simdet::GetUpdatedFileName(R, Y, T, i, skip)));
    // A data file the sim may write is its output once the model says it
    // opened it: a model without a write to it leaves it unmade.
    if (u.KesFilePurpose == 0) {
      const std::string f = kxsysutils::MakeFullPathName(
          R.SimDir, simdet::GetUserFileName(R, Y, T, i, true, dravol::state.FirstYearInputFilesListBox, skip,
                                            engine.PolStartYearNo));
      if (std::find(logged.Opened.begin(), logged.Opened.end(), f) != logged.Opened.end()) out.push_back(f);
    }
  }
  if (!logged.Display.empty()) out.push_back(logged.Display);
  return out;
}

std::string PartParameters(const std::string& StiFile, const std::string& LogWord, bool VisibleLog) {
  return " -sti " + kxutil::KXAddQuotes(StiFile) + (VisibleLog ? " -log " : " -lon ") + LogWord;
}

TPartPrep SetUpJobPart(TOneDosJob& Slot, twtask::TCmdRec& Cmd, std::string& ErrMsg) {
  return SetUpJobPart(PartRunOf(Slot), Slot, Cmd, ErrMsg);
}

TPartPrep SetUpJobPart(const TPartRun& Run, TOneDosJob& Slot, twtask::TCmdRec& Cmd, std::string& ErrMsg) {
  const simdet::TSimRecord& R = *Run.Sim;
  const int Y = Run.YearNo, T = Run.SimType;
  ErrMsg.clear();

  // The part's row names its program: the model's, or a post-processing
  // program of the program folder.
  const JobPartRow* row = Run.Row;
  if (!row) {
    ErrMsg = "Unknown job part " + Slot.JobName + "/" + Slot.JobPart;
    return TPartPrep::StartFailure;
  }
  const std::string job = row->job;
  const std::string part = row->part;
  const std::string program = *row->program ? Join(Run.ProgramFolder, row->program) : Run.SimProgram;
  const TPartFiles F = PartFiles(Run);
  Slot.PartCompletesYearOrBotJob = F.CompletesYearOrBotJob;
  Slot.MainLogFile = F.MainLog;
  Slot.PartLogFile = F.Log;
  Slot.PartReportFile = F.Report;
  Slot.PartSuccessFile = F.Success;
  if (job == kSimJob) {
    if (part == kSimPart) {
      if (T != 1) {
        const TPartPrep joined = JoinCommandFile(Run, ErrMsg);
        if (joined != TPartPrep::Ok) return joined;
      }
      if (!NewLog(F.MainLog,
                  "** Starting sim for " + TimeUnitString(R) + " " + R.StringDescForPeriod[Y] + " of " +
                      simdet::SimTypeName(T) + " **",
                  ErrMsg))
        return TPartPrep::StopBigJob;
    } else if (part == kSolPart) {
      if (!qmutil::DeleteFileAndCheck(rtl::ChangeFileExt(F.Success, filekind::kInformationForm))) {
        ErrMsg = "Cannot delete " + rtl::ChangeFileExt(F.Success, filekind::kInformationForm);
        return TPartPrep::StopBigJob;
      }
    }
  } else if (job == kBotJob) {
    if (part == kEnvPart &&
        !NewLog(F.MainLog, "** Starting BOT job for year " + std::to_string(R.DataYearForPeriod[Y]) + " **", ErrMsg))
      return TPartPrep::StopBigJob;
  } else if (row->kind == JobKind::Spreadsheet) {
    const TPartPrep ss = SpreadsheetPart(Run, F, ErrMsg);
    if (ss != TPartPrep::Ok) return ss;
  }
  if (program.empty()) {
    ErrMsg = "Unknown job part " + job + "/" + part;
    return TPartPrep::StartFailure;
  }

  // The program names its log after its stored input ("%sti"), except a
  // solver whose release does not know that word: it gets the log's name.
  const std::string& sti = F.Sti;
  const bool solverPart = IsModelPart(job, part);
  const kestypes::TKXVersionInfo& v = Run.ModelVersion;
  const bool knowsSti = !solverPart || (v.KXVerKnown && v.KXVer >= 78300);
  const std::string logArg = knowsSti ? "%sti" : F.Log;
  Cmd.WorkDir = F.Folder;
  Cmd.Command = program;
  Cmd.Arguments = {"-sti", sti, Run.VisibleLogFiles ? "-log" : "-lon", logArg};
  Cmd.Parameters = PartParameters(sti, knowsSti ? logArg : kxutil::KXAddQuotes(logArg), Run.VisibleLogFiles);
  Cmd.ShowCmd = 7;
  Slot.RunningExeName = program;

  if (solverPart) {
    UpdateUseBatForSim(v);
    if (engine.UseBatForSim) {
      const std::string bat = rtl::ChangeFileExt(sti, filekind::kBatch);
      std::string msg;
      if (!qmutil::WriteBatRunSingleProgram(bat, F.Folder, program, sti, F.Log, "", msg)) {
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

bool WritePartInput(const TPartRun& Run, const TDataFileArgs& Args, int Release, const TOneDosJob& Slot, bool Udc,
                    std::string& ErrMsg) {
  if (!Run.Row) return true;
  const simdet::TSimRecord& R = *Run.Sim;
  const TBigJobDetails& d = *Run.Details;
  const int T = Run.SimType, Y = Run.YearNo;
  const std::string job = Run.Row->job;
  // The Command file names its files as the record says: whether the run
  // skips the Base, whether it is a sensitivity analysis's, and its folder.
  TDataFileArgs A = Args;
  A.NoBaseRerun = Run.NoBaseRerun;
  A.InSSA = Run.InSSA;
  A.SSARunFolder = Run.SSARunFolder;
  switch (Run.Row->input) {
    case PartInput::Command:
      if (!MakeCMF(R, Run.ModelFile, Y, T, true, A, Release, Slot.SimSLMethod, Slot.SimAutoAccMethod, Udc, ErrMsg))
        return false;
      [[fallthrough]];
    case PartInput::BotFiles:
      return WriteRunBat(Run, A, ErrMsg);
    case PartInput::Sli:
      return WriteSt7File(Run, ErrMsg);
    case PartInput::Morfex:
      return WriteSt4File(Run, d.SSStartYearNo[T], d.SSEndYearNo[T], d.SSExtraStartYearNo[T], d.SSExtraEndYearNo[T],
                          ErrMsg);
    case PartInput::SumsWhenAlone:
      if (d.SSAnyToDo[T]) return true;
      [[fallthrough]];
    case PartInput::Sums:
      if (!WriteSt5St6Files(Run, d.SSAnyToDo[T], d.SSStartYearNo[T], d.SSEndYearNo[T], d.SSExtraAnyToDo[T],
                            d.SSExtraStartYearNo[T], d.SSExtraEndYearNo[T], d.SSDoSpreon, ErrMsg))
        return false;
      // The solution viewer's lists of a sim type's Solution files go with
      // its year-on-year sums.
      return job != kTotvexJob || d.SSStartYearNo[T] > d.SSEndYearNo[T] ||
             WriteSEQFiles(Run, d.SSStartYearNo[T], d.SSEndYearNo[T], ErrMsg);
    case PartInput::None:
      return true;
  }
  return true;
}

}  // namespace runeng
