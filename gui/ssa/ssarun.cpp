// Starting an analysis in the run engine and the names of its files.
#include "gui/ssa/ssarun.h"

#include <algorithm>
#include <filesystem>

#include "gui/data/solfile.h"
#include "gui/engine/bigjob.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobmodel.h"
#include "gui/sim/runsettings.h"
#include "gui/engine/slots.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/ssa/harvec.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/setup.h"
#include "gui/ssa/ssa.h"
#include "gui/ssa/ssalocal.h"
#include "gui/ssa/varyfiles.h"
#include "gui/state/dravol.h"

#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/post_programs.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace ssa {

namespace {

using kxutil::FlexEqualStrings;

// A program counts as present only if it is a regular file that the current user may execute. The
// error code overload makes a missing file give false instead of an exception.
bool ProgramThere(const std::string& Dir, const std::string& Name) {
  std::error_code ec;
  const std::string f = kxsysutils::MakeFullFileName(Dir, Name);
  return std::filesystem::is_regular_file(f, ec) && ::access(f.c_str(), X_OK) == 0;
}

}  // namespace

// Collects all missing names before showing the dialog, so the user can put everything right in
// one go.
bool CheckSSAPrograms(const std::string& ProgDir, const std::string& Kind) {
  std::string missing;
  // The solution converter, then the analysis's own programs.
  std::vector<const char*> needed = {"morfexa"};
  for (const postprograms::PostProgram& p : postprograms::kPostPrograms)
    if (p.kind == postprograms::PostKind::Sensitivity) needed.push_back(p.name);
  for (const char* p : needed) {
    // This program is needed only when parameters are varied, so its absence does not stop an
    // analysis of another kind.
    if (std::string(p) == kStashonProgram && Kind != "p") continue;
    if (!ProgramThere(ProgDir, p)) missing += std::string(p) + " ";
  }
  if (missing.empty()) return true;
  workarea::KXMsgDlg("The following programs are needed in directory " + ProgDir + "\r\n  " + missing, wnd::mtError,
                     wnd::Btns(wnd::mbOK, wnd::mbHelp), 7173);
  return false;
}

// Copies what is known about the loaded model and simulation into the shared SSA state. The type
// of the analysis is not set here; StartSSAForDravolin does that itself.
void InitSSACommon(const std::string& SimDir, const std::string& TempDir, const std::string& ProgDir,
                   const std::string& InfoFile, const solinfo::TSolInfoRec& SolInfo, const std::string& OrigSolFile,
                   bool NeedMinFile, const std::string& MinFile, const std::string& AuxTableFile, std::int32_t KXVer) {
  TSSAState& S = SSAState;
  S.SSASimDir = S.SSADetailsDir = SimDir;
  state.SSAWorkDir = TempDir;
  S.SSAProgDir = ProgDir;
  S.SSAInfoFile = InfoFile;
  S.SSAOrigSolFile = OrigSolFile;
  S.SSANeedMinFile = NeedMinFile;
  S.SSAMinFile = MinFile;
  S.SSAAuxTableFile = AuxTableFile;
  S.SSAModelKXVer = KXVer;
  S.SSASolInfo = SolInfo;
  // WriteSrpReport prints this name when it is not empty, so a name left from an earlier analysis
  // would turn up in the new report.
  S.SSADetailsFile.clear();
}

// Runs one program on a stored input file and waits for it to end. True means that it ended by
// itself, not that it succeeded, so a caller has to look at its report file. A failed launch and a
// cancelled run both return false with LaunchMsg.
bool RunSSAProgram(const std::string& Program, const std::string& StiFile, const std::string& WorkDir,
                   const std::string& LaunchMsg, std::string& ErrMsg) {
  winext::TProcessInformation pi;
  if (!qmutil::KXShellExecute("", 0, Program, {"-sti", StiFile, "-lon", "%sti"}, WorkDir, 7, pi, true)) {
    ErrMsg = LaunchMsg;
    return false;
  }
  // No time limit: the window stays responsive and the wait window's
  // Cancel ends the program's process group.
  const bool shown = !dravol::state.BatchMode && !waitform::WaitFormShowing;
  if (shown) runeng::ShowWaitForm2("", "Running " + rtl::ExtractFileName(Program), true, false);
  waitform::TWaitForm* w = waitform::WaitForm();
  // A cancel left over from an earlier wait would otherwise end the loop in its first round.
  w->AbortWait = false;
  bool finished = false;
  for (;;) {
    // Waits in short slices, so that window messages, the click on Cancel among them, are handled
    // in between.
    if (plat::proc::wait(pi.hProcess, 100) == plat::proc::wait_state::ended) {
      finished = true;
      break;
    }
    wnd::ProcessMessages();
    if (w->AbortWait) break;
  }
  // Done while pi still holds the process handle, before KXTaskComplete is given the record.
  if (!finished) plat::proc::terminate_group(pi.hProcess, 1);
  kxutil::KXTaskComplete(pi);
  if (shown) runeng::ClearWaitForm();
  if (!finished) {
    ErrMsg = LaunchMsg;
    return false;
  }
  return true;
}

// ---- Names ----------------------------------------------------------------------------

std::string GetFinalSSASolutionFileName(const std::string& Folder, int Period, int SimType,
                                        const simdet::TSimRecord& R, const std::string& Kind, const std::string& Stat) {
  const std::string& S = R.DravolinFileNames.SeparatorString;
  // Only the second letter of the kind goes into the name: "yy" with "mn" gives "ymn" and "cd"
  // with "sd" gives "dsd". An empty kind is not allowed, since substr(1, 1) would throw.
  return kxsysutils::MakeFullFileName(Folder, R.SimName[SimType] + S + R.StringDescForPeriod[Period] + S +
                                                  Kind.substr(1, 1) + Stat + S + dravol::state.SSAName +
                                                  filekind::kSolution);
}

// The name is built from the simulations involved: base, the rerun unless it is skipped, and
// policy for type 3 only. With separator "-", base A, policy P, a skipped rerun and the name ssa1,
// the differences are in "A-P-cd-ssa1" and the base results in "A-yy-ssa1", each plus the
// extension.
std::string GetSSASeqFileName(const std::string& Folder, int SimType, const simdet::TSimRecord& R,
                              const std::string& Kind, const std::string& Name) {
  const std::string& S = R.DravolinFileNames.SeparatorString;
  std::string n = R.SimName[1] + S;
  if (!Skip()) n += R.SimName[2] + S;
  if (SimType == 3) n += R.SimName[3] + S;
  if (!Kind.empty()) n += Kind + S;
  return kxsysutils::MakeFullFileName(Folder, n + Name + filekind::kSequence);
}

// Any one of the three sequence files makes the name count as used. Type 2 also covers an analysis
// whose base type is 1, because GetSSASeqFileName gives the same name for both.
bool AreSSAResultsWithSpecifiedSSAName(const std::string& Name) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const std::string& D = SSAState.SSASimDir;
  return kxsysutils::FileExists(GetSSASeqFileName(D, 3, R, "cd", Name)) ||
         kxsysutils::FileExists(GetSSASeqFileName(D, 3, R, "yy", Name)) ||
         kxsysutils::FileExists(GetSSASeqFileName(D, 2, R, "yy", Name));
}

bool FindNewSSAName(std::string& Name, std::string& ErrMsg) {
  for (int i = 1; i <= 999; ++i) {
    // The prefix gets shorter as the number grows, so a name has at most five characters: ssa1 to
    // ssa99, then sa100 to sa999.
    const std::string c = (i < 100 ? "ssa" : "sa") + std::to_string(i);
    if (!AreSSAResultsWithSpecifiedSSAName(c)) {
      Name = c;
      return true;
    }
  }
  ErrMsg = "Could not find NewSSAName of the suggested type";
  return false;
}

// ---- Work files of the varying parameter files ----------------------------------------

bool VaryingParamFilesOrigNames(std::string& ErrMsg) {
  // Adds the real file name to each line of varyfile.lis that matches a first-period input file
  // and saves the result as varyfnam.lis. When it is not parameters that vary, out stays empty and
  // an empty file is written, so no list from an earlier analysis is left behind.
  std::vector<std::string> out, varyfile;
  if (SSAState.SSAType == 'p') {
    if (!ReadTextLines(Work("varyfile.lis"), varyfile, ErrMsg)) return false;
    for (const simdet::TFirstPeriodFile& item : dravol::state.FirstYearInputFilesListBox) {
      const std::string& logical = item.LogicalName;
      if (logical.empty()) continue;
      const std::string& file = item.FileName;
      for (const std::string& l : varyfile) {
        const std::string t = TrimmedBoth(l);
        // The logical name begins at the third character, after a type letter and a separator, so
        // a line of two characters or fewer cannot match. The line "t PARM" and the file /d/p.prm
        // give "t PARM /d/p.prm".
        if (t.size() > 2 && FlexEqualStrings(t.substr(2), logical)) {
          // A line break or double quote in the name would make another answer.
          for (unsigned char ch : file)
            if (ch == '"' || ch < 32) {
              ErrMsg = "The file name " + file + " holds a character that cannot be written into a job file";
              return false;
            }
          out.push_back(t + " " + file);
        }
      }
    }
  }
  return WriteTextLines(Work("varyfnam.lis"), out, ErrMsg);
}

// Looks up the type, logical name and original name of each varying file and then hands the first
// two on to the run engine. Both steps stop at kMaxVaryingParamFiles, which keeps the indexes
// inside the arrays.
bool InitiateSSAVarParamDetails(const std::string& Folder, std::string& ErrMsg) {
  for (int i = 1; i <= SSAState.NumVaryParamFiles && i <= kMaxVaryingParamFiles; ++i) {
    TVaryingParamFile& f = SSAState.VaryParamFiles[static_cast<std::size_t>(i)];
    if (!ParamFileInfo(i, Folder, f.FileType, f.LogicalFileName, f.OrigFileName, ErrMsg)) return false;
  }
  // The run engine's Command-file writer looks the names up here.
  state.NumVaryingParamFiles = std::min(SSAState.NumVaryParamFiles, kMaxVaryingParamFiles);
  // The SSA list counts from 1 and the engine's list from 0, hence the shift. The second member is
  // true for files of type "t".
  for (int i = 1; i <= state.NumVaryingParamFiles; ++i)
    state.VaryingParamFiles[static_cast<std::size_t>(i - 1)] = {
        SSAState.VaryParamFiles[static_cast<std::size_t>(i)].LogicalFileName,
        SSAState.VaryParamFiles[static_cast<std::size_t>(i)].FileType == "t"};
  return true;
}

// Collects the distinct pairs of header and logical file named in sensanal.dat. Lines that
// ProcessOneParamLine rejects are passed over, and a header varied by several lines ends up once
// in varyheadall.lis because duplicates are removed. varyh2.lis holds the pairs before that step.
bool VaryingParamHeadersAllFiles(const std::string& Folder, std::int32_t& Count, std::string& ErrMsg) {
  std::vector<std::string> in, out;
  const auto in_dir = [&](const char* n) { return kxsysutils::MakeFullFileName(Folder, n); };
  if (!ReadTextLines(in_dir("sensanal.dat"), in, ErrMsg)) return false;
  for (const std::string& l : in) {
    TParamLineFields f;
    if (ProcessOneParamLine(l, f)) out.push_back(f.Header + " " + f.LogicalFile);
  }
  if (!WriteTextLines(in_dir("varyh2.lis"), out, ErrMsg)) return false;
  if (!RemoveDuplicateLines(in_dir("varyh2.lis"), in_dir("varyheadall.lis"), Count)) {
    ErrMsg = "Error removing duplicate lines in varyh2.lis";
    return false;
  }
  return true;
}

// ---- The run --------------------------------------------------------------------------

bool FindNumResults(const std::string& SolFile, std::int32_t& Count) {
  std::vector<std::int32_t> v;
  std::string msg;
  // The number of results is the sum of the component counts of all variables, so VNCP 2,3,1 gives
  // 6. Count stays 0 on failure, and the message goes to the program state, from where
  // StartSSAForDravolin passes it on.
  Count = 0;
  if (!ReadIntHeader(SolFile, "VNCP", v, msg)) {
    dravol::state.LastErrorMessage = msg + "[FindNumResults]";
    return false;
  }
  std::int64_t s = 0;
  for (std::int32_t x : v) s += x;
  Count = static_cast<std::int32_t>(s);
  return true;
}

// Prepares the slots in which SSA sims run side by side, each with a folder of its own. It needs
// the number of sims to be known, since that limits the number of slots.
bool InitiateBigJobDetailsAtStartOfSSA(std::string& ErrMsg) {
  runeng::TBigJobDetails& d = runeng::engine.BigJobDetails;
  state.SSARunning = true;
  d.Running = false;
  d.HasBeenAnError = false;
  d.LastSSASimNoStarted = 0;
  // There are never more slots than sims, so StartSSAForDravolin can give slot i the sim i: 8 jobs
  // allowed and 5 sims give at most 5 slots.
  d.MaxDosJobsUseForSSA = std::min({dravol::state.MaxConcurrentSSAJobs, SSAState.NumSSASims, kMaxSSASlots});
  // Each simulation is the whole chain, and finds every file a statement
  // names as the job does from the working folder: a name that climbs with
  // ".." finds its copy inside the slot's own folder, so the simulation
  // runs as many folders below it as the names climb.
  const int climb = runeng::FoldersNamesClimb();
  for (int i = 1; i <= d.MaxDosJobsUseForSSA; ++i) {
    std::string why;
    // Each slot folder is private to the user and the program's own.
    const std::string top =
        plat::sys::make_private_folders(dravol::state.TempFolder, {"ssasimdir" + std::to_string(i)}, why);
    // Names that climb two levels put the simulation into ssasimdir1/sim/sim, so that ".." twice
    // still ends inside ssasimdir1. An empty top falls through to the one check below, which
    // covers both failures.
    const std::string folder =
        top.empty() || climb == 0 ? top
                                  : plat::sys::make_private_folders(top, std::vector<std::string>(climb, "sim"), why);
    if (folder.empty()) {
      ErrMsg = "Cannot create directory " +
               kxsysutils::MakeFullFileName(dravol::state.TempFolder, "ssasimdir" + std::to_string(i));
      return false;
    }
    // The top folder is registered, not the deepest one, because the levels in between belong to
    // the slot as well.
    plat::sys::add_owned_folder(top);
    // Has to happen before StartSSAForDravolin copies the simulation files in, as it would remove
    // them.
    kxutil::ClearDirectory(folder);
    runeng::TOneDosJob& s = d.CurrentDosJobsArray[i];
    s.WorkingDir = folder;
    s.Running = false;
    s.SSASimNo = 0;
    s.JobName.clear();
    s.JobPart.clear();
  }
  return true;
}

// Checks the programs and the base solution, fills the SSA state, prepares the slots and their
// files, and starts one sim in each slot. Nothing is marked as running until the files have been
// copied. It returns once the first sims are started; the results are dealt with in ConcludeSSA.
bool StartSSAForDravolin(std::string& Msg) {
  dravol::State& st = dravol::state;
  const simdet::TSimRecord& R = dravol::SimRec();
  runeng::TBigJobDetails& d = runeng::engine.BigJobDetails;
  // A busy program refuses the command as any new job is refused.
  if (!runeng::IsOkToStartNewJob()) {
    if (st.SSABatchRequested) SSABatchFailed("Cannot start SSA job");
    return false;
  }
  // Stays 0 until the slots exist. fail captures it by reference, so a failure before that point
  // touches no slot.
  int S = 0;
  // Every failure that needs the general message goes through here, to take back the running marks
  // and refresh the panel before the dialog opens. An empty text keeps what is already in Msg.
  auto fail = [&](const std::string& text) {
    if (!text.empty()) Msg = text;
    for (int i = 1; i <= S; ++i) d.CurrentDosJobsArray[i].Running = false;
    d.Running = false;
    runeng::UpdateBottomPanel(false);
    runeng::EnablingDuringOrDisablingAfterBigSimJob();
    state.SSARunning = false;
    workarea::KXMsgDlg("Sorry, job ended with error\r\n" + Msg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    d.HasBeenAnError = true;
    if (st.SSABatchRequested) SSABatchFailed("Sorry, job ended with error\r\n" + Msg);
    return false;
  };
  SSAState.SSAType = 'p';
  if (!CheckSSAPrograms(st.ProgramFolder, "p")) return fail("Essential programs are missing");
  // The solution of the first base period supplies the sets, sizes and closure for the whole
  // analysis, so it must exist before anything is prepared.
  const std::string sol = simdet::GetSolutionFileName(R, 1, 1, Skip());
  if (!kxsysutils::FileExists(sol))
    return fail("Solution file from first year of Base does not exist.\r\nFile name is:\r\n   " + sol);
  if (!solfile::IsFileAHeaderArrayFile(sol)) {
    // The user gets this longer explanation with a help button, so the function returns directly
    // and skips the general message of fail.
    workarea::KXMsgDlg(
        "Sorry, you can only do SSA with Dravolin when the model EXE produces Header Array Solution files.\r\n"
        "[That only happens if the model EXE is made with Release 9 or later of Kestran.]\r\n"
        "Since that is not true for the model EXE you have loaded, you cannot\r\n do SSA in this case.",
        wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7171);
    if (st.SSABatchRequested) SSABatchFailed("Solution files are not Header Array files");
    return false;
  }
  solinfo::TSolInfoRec info;
  std::string why;
  if (!solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(sol, false, info, why)) return fail(why);
  // The conclusion sizes its result vectors by this number, and GetVCTPForResults compares its own
  // count with it.
  if (!FindNumResults(sol, state.NumResults)) return fail(st.LastErrorMessage);
  const simdet::ModelState& m = simdet::model;
  const std::string aux = simdet::ModelCompanion(
      m.ModelFileName, simdet::IsFvsModel(m.ModelFileName) ? filekind::kFvsTables : filekind::kAuxTables);
  const kestypes::TKXVersionInfo& v = m.ModelProgVersionInfo;
  InitSSACommon(R.SimDir, st.TempFolder, st.ProgramFolder,
                simdet::ModelCompanion(m.ModelFileName, filekind::kSensitivityInfo), info, sol,
                dravol::NeedMinFileThisModel(), simdet::ModelCompanion(m.ModelFileName, filekind::kModelInfo), aux,
                v.KXVerKnown ? v.KXVer : 0);
  SSAState.SSAType = 'p';
  bool go = false;
  std::string msg;
  if (!InitSSACommon2(go, msg)) return fail(msg);
  // No error happened but the analysis is not to go on, so there is no error dialog; only the
  // running mark set on the way is taken back.
  if (!go) {
    state.SSARunning = false;
    if (st.SSABatchRequested) SSABatchFailed("The sensitivity analysis was not started");
    return false;
  }
  std::string err;
  if (!VaryingParamFilesOrigNames(err) || !InitiateSSAVarParamDetails(state.SSAWorkDir, err) ||
      !InitiateBigJobDetailsAtStartOfSSA(err))
    return fail(err);
  // From here on fail also clears the running marks of the slots.
  S = d.MaxDosJobsUseForSSA;
  state.NumSSASims = SSAState.NumSSASims;
  state.NumSSARuns = SSAState.NumSSASims;
  state.SSAVaries = "parameters";
  state.SSAQuadrature = SSAState.SSAQuadType == "l" ? "Liu" : "Stroud";
  state.SSAAllDone = false;
  // Every slot gets its own copy of the model, the inputs and the Command files, so that sims
  // running at the same time do not share them.
  for (int i = 1; i <= S; ++i) {
    const std::string& dir = d.CurrentDosJobsArray[i].WorkingDir;
    if (!runeng::CopySimFilesToDir("model", 1, 1, 1, dir, true, &err) ||
        !runeng::CopySimFilesToDir("data inputs", 1, 1, 1, dir, true, &err))
      return fail(err);
    for (int t = 1; t <= 3; ++t) {
      if (t == 2 && Skip()) continue;
      // The base run starts from period 1, while rerun and policy start from the first policy
      // period.
      const int first = t == 1 ? 1 : runeng::engine.PolStartYearNo;
      if (!runeng::CopySimFilesToDir("cmfstart", t, 0, 0, dir, true, &err) ||
          !runeng::CopySimFilesToDir("cmfbits", t, first, R.NumYear, dir, true, &err))
        return fail(err);
    }
  }
  // Asked again just before the job is marked as running, since dialogs and file copying lie
  // between this point and the first check.
  if (!runeng::IsOkToStartNewJob()) runeng::FatalError("Cannot start SSA job");
  for (int i = 1; i <= S; ++i) d.CurrentDosJobsArray[i].Running = false;
  d.Running = true;
  st.StartedJob = 41;
  runeng::UpdateBottomPanel(true);
  runeng::EnablingDuringOrDisablingAfterBigSimJob();
  runeng::bigjob.JobBottomLabel[0].Caption = "Preparing to start SSA runs. May take a while.";
  runeng::bigjob.JobBottomLabel[0].Visible = true;
  // Lets the label appear before the work on the parameter files begins.
  wnd::ProcessMessages();
  // The varied parameter files have to be there before the first sim starts.
  if (!CreateAllVaryingParamFiles(err)) return fail(err);
  dravol::SetupPolStartYearNo2(3, true);
  for (int i = 1; i <= S; ++i) {
    if (!runeng::StartNextDosJobs(i, true)) return fail(err);
    // Moves on only after a successful start, so it ends at S, the last sim handed out in this
    // first round.
    d.LastSSASimNoStarted = i;
    d.CurrentDosJobsArray[i].SSASimNo = i;
  }
  return true;
}

}  // namespace ssa
