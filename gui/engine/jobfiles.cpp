// Stored-input files of the sims, the BOT jobs and the post-processing
// programs; SEQ files.
#include "gui/engine/jobfiles.h"

#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/jobparts.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

// A stored-input file being written: every line is one answer, so a name
// with a line break (or any control character) or a double quote is refused
// rather than written as answers nobody meant.
class TStiText {
 public:
  void Line(const std::string& s) { T.Line(s); }
  // The check covers the name and not the comment, which is appended afterwards. A refused name
  // still goes into T and the refusal takes effect in Save, so the writers can add answers one
  // after another without testing a result.
  void Name(const std::string& name, const std::string& comment = "") {
    // The bytes are read as unsigned because with a signed char those from 128 up would be
    // negative, count as less than 32 and get names with non-ASCII letters refused.
    for (unsigned char c : name)
      if (c < 32 || c == 127 || c == '"') {
        // The first refused name is kept for the message. It holds at least the offending byte, so
        // an empty Bad can stand for "nothing refused".
        if (Bad.empty()) Bad = name;
        break;
      }
    T.Line(name + comment);
  }
  // Saves the file; false with the message (and the routine's tag).
  bool Save(const std::string& FileName, const std::string& Tag, std::string& ErrMsg) {
    // Tested before SaveTextOut is called, so a refused name leaves an earlier file of that name
    // untouched.
    if (!Bad.empty()) {
      ErrMsg = "The file name " + Bad + " holds a character that cannot be written into a job file" + Tag;
      return false;
    }
    if (!SaveTextOut(T, FileName, ErrMsg)) {
      ErrMsg += Tag;
      return false;
    }
    return true;
  }
  TTextOut T;
  std::string Bad;
};

// The first three answers of every file: batch mode and the report file.
void Head(TStiText& S, const std::string& FileName) {
  // The report takes the stored input's name with another extension: BR199env.sti gives
  // BR199env.rpt. A file that needs an answer between "bat" and "rpt" cannot start with Head and
  // writes these lines itself.
  S.Line("bat");
  S.Line("rpt");
  S.Name(rtl::ChangeFileExt(FileName, filekind::kReport));
}

// The files of the part that reads what a writer writes, named as the
// part's preparation names them (PartFiles): the part Job/Part of the
// writer's run, in period YearNo (periods First to Last for the sums).
TPartFiles FilesOf(const TPartRun& Run, const char* Job, const char* Part, int YearNo, int First = 0, int Last = 0) {
  // A copy, so the caller's record keeps its row and periods. The sim type, folders and switches
  // carry over, which is why a BOT part's record can also be asked for the sim's files.
  TPartRun run = Run;
  run.Row = FindJobPart(Job, Part);
  run.YearNo = YearNo;
  run.First = First;
  run.Last = Last;
  return PartFiles(run);
}

// Whether the program of the record's part is missing from the record's
// program folder (the message says so).
bool ProgramMissing(const TPartRun& Run) {
  std::string path;
  const std::string program = Run.Row->program;
  return dravol::PostProgramIsNotAvailable(
      Run.ProgramFolder, std::string(postprograms::ShortName({program.c_str(), postprograms::PostKind::Dynamic})), path);
}

}  // namespace

// ---- The sim and the BOT job --------------------------------------------------------------

namespace {
// The environment file of the record's BOT job, as its Command file names
// it: in the temporary folder, or in an analysis the slot's own folder.
std::string EnvironmentFileName(const TPartRun& Run) {
  // The sim type comes from the Base rerun switch and not from the record's SimType: 3 without a
  // rerun, otherwise 2. In the tests' simulation period 2 with a rerun gives BR1R1999, joined to
  // the temporary folder or, in an analysis, left bare.
  const std::string P = simdet::FilePattern(*Run.Sim, Run.YearNo, Run.NoBaseRerun ? 3 : 2);
  return Run.InSSA ? P : Join(Run.TempFolder, P);
}
}  // namespace

std::string EnvironmentFileNameProblem(const TPartRun& Run) {
  const std::string env = EnvironmentFileName(Run);
  std::string q, e;
  // The length is that of the form CmfFileName returns, the text WriteRunBat puts in the Command
  // file; exactly kCmfValueLimit still passes. A name CmfFileName refuses also gives an empty
  // answer here, and WriteRunBat passes on the reason for that one.
  if (!CmfFileName(env, q, e) || q.size() <= kCmfValueLimit) return "";
  TPartRun bot = Run;
  // The record may be of another sim type, and the Command file's name depends on it, so the copy
  // takes the BOT job's type before FilesOf is asked.
  bot.SimType = Run.NoBaseRerun ? 3 : 2;
  const std::string cmf = rtl::ChangeFileExt(FilesOf(bot, kBotJob, kEnvPart, Run.YearNo).Sti, filekind::kCommandFile);
  return "The file name " + env + " is " + std::to_string(q.size()) + " characters long, more than the " +
         std::to_string(kCmfValueLimit) + " the model takes for it in the Command file " + cmf + ".";
}

// Writes the sim's stored input whichever part the record names, then goes on only for a BOT part
// of the BOT sim type. The branches below test one part each and return; the later ones use names
// that the earlier parts write.
bool WriteRunBat(const TPartRun& Run, const TDataFileArgs& Args, std::string& ErrMsg) {
  const std::string tag = "[WriteRunBat]";
  ErrMsg.clear();
  if (Run.ModelFile.empty()) {
    workarea::KXMsgDlg("Model or program name blank in writing Bat file.", wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  if (!Run.Row) return ErrMsg = "No job part" + tag, false;
  const simdet::TSimRecord& R = *Run.Sim;
  const std::string& ModelFile = Run.ModelFile;
  const std::string& TempFolder = Run.TempFolder;
  const int SimType = Run.SimType, YearNo = Run.YearNo;
  const std::string JobName = Run.Row->job, JobPart = Run.Row->part;
  const bool SolFileShocks = Run.UseSolFilesForShocks;
  TDataFileArgs A = Args;
  // The caller's switches are overwritten because the file names below come from the record, and
  // the data file statements made from A have to speak of the same run.
  A.NoBaseRerun = Run.NoBaseRerun;
  A.InSSA = Run.InSSA;
  A.SSARunFolder = Run.SSARunFolder;
  const bool inSSA = Run.InSSA;
  const std::string& ssaDir = Run.SSARunFolder;
  const std::string D = inSSA ? ssaDir : TempFolder;
  const std::string P = simdet::FilePattern(R, YearNo, SimType);
  const std::string envName = EnvironmentFileName(Run);

  {
    TStiText S;
    const TPartFiles sim = FilesOf(Run, kSimJob, kSimPart, YearNo);
    S.Line("bat");
    S.Line("rpt");
    S.Name(sim.Report);
    S.Line("cmf");
    // In an analysis the Command file lies in the slot's folder under the Solution file's name, so
    // it is found by changing that file's extension.
    S.Name(inSSA ? rtl::ChangeFileExt(simdet::GetSolutionFileNameInSpecDir(R, YearNo, SimType, ssaDir),
                                      filekind::kCommandFile)
                 : simdet::GetSimCMFFileName(R, YearNo, SimType, A.NoBaseRerun));
    if (!S.Save(sim.Sti, tag, ErrMsg)) return false;
  }
  const int botType = A.NoBaseRerun ? 3 : 2;
  // With a Base rerun a "bot" record of type 2 passes and one of type 3 stops here; without one it
  // is the other way round. Stopping is a success, with the sim's file written. Past this line
  // SimType equals botType, so P is the pattern of the environment file too.
  if (SimType != botType || JobName != kBotJob) return true;
  const auto botSti = [&](const char* Part) {
    return FilesOf(Run, kBotJob, Part, YearNo).Sti;
  };
  // What the BOT parts make, as each part names it.
  const std::string botFile = FilesOf(Run, kBotJob, SolFileShocks ? kGlimpex2Part : kMorfex1Part, YearNo).Success;
  // WriteSt8File names this same file as solpol's output, and glimpex2 reads it, so solpol has to
  // run before glimpex2.
  const std::string shocksSol = FilesOf(Run, kBotJob, kSolpolPart, YearNo).Success;

  // This part needs two files with one base name: the stored input, which does little more than
  // name the Command file, and the Command file itself, assembled in F and saved last.
  if (JobPart == kEnvPart) {
    const std::string E = botSti(kEnvPart);
    TStiText S;
    Head(S, E);
    S.Line("cmf");
    S.Name(rtl::ChangeFileExt(E, filekind::kCommandFile));
    if (!S.Save(E, tag, ErrMsg)) return false;

    TTextOut F;
    auto fail = [&] {
      ErrMsg += tag;
      return false;
    };
    const std::string start = simdet::CMFStartFile(R, SimType);
    if (!start.empty() && !AppendFileLines(F, start, true, ErrMsg, rt::kCommandPartBytes)) return fail();
    std::string q;
    // The model is named without its extension: prog/model.exe becomes prog/model, and in an
    // analysis just model, in line with the bare environment file name used there.
    const std::string model = NoExt(ModelFile);
    if (!CmfFileName(inSSA ? rtl::ExtractFileName(model) : model, q, ErrMsg)) return fail();
    F.Line("auxiliary files = " + q + ";");
    if (!CmfFileName(envName, q, ErrMsg)) return fail();
    // The model would refuse a longer value only when it runs.
    if (q.size() > kCmfValueLimit) {
      // The message is built afresh from the record, which leads to the same name and length; fail
      // then adds the tag.
      ErrMsg = EnvironmentFileNameProblem(Run);
      return fail();
    }
    F.Line("save environment file " + q + " ;");
    F.Line("nds = yes ;");
    F.Line("nwr = yes ;");
    F.Line("neq = yes ;");
    if (!AddInputOutputDataFilesToCMFFile(F, R, YearNo, botType, A, ErrMsg)) return fail();
    // The environment run takes the policy closures, for a Rerun too.
    const std::string common = simdet::CommonClosureFileName(R, 3);
    if (!common.empty()) {
      F.Line(" ");
      F.Line("! Begin Common Closure file \"" + common + "\"");
      if (!AppendFileLines(F, simdet::CMFBitFullFileName(R, common), true, ErrMsg, rt::kCommandPartBytes))
        return fail();
      F.Line("! End Common Closure file \"" + common + "\"");
      F.Line(" ");
    }
    const std::string cls = simdet::ClosureFile(R, YearNo, 3);
    if (!cls.empty()) {
      // The joined path is used to read the file and in the End line, while the Begin line shows
      // the name as the simulation holds it.
      const std::string joined = simdet::CMFBitFullFileName(R, cls);
      F.Line(" ");
      F.Line("! Begin Period-specific Closure file \"" + cls + "\"");
      if (!AppendFileLines(F, joined, true, ErrMsg, rt::kCommandPartBytes)) return fail();
      F.Line("! End Period-specific Closure file \"" + joined + "\"");
      F.Line(" ");
    }
    return SaveTextOut(F, rtl::ChangeFileExt(E, filekind::kCommandFile), ErrMsg) || fail();
  }
  if (JobPart == kSolpolPart) return WriteSt8File(Run, ErrMsg);
  if (JobPart == kGlimpex1Part) {
    // The reason has already been shown in a dialog, so ErrMsg carries the tag alone. The sim's
    // stored input is on disk by this point.
    if (ProgramMissing(Run)) return ErrMsg = tag, false;
    const std::string file = botSti(kGlimpex1Part);
    TStiText S;
    Head(S, file);
    S.Line(" ");
    S.Line("e  ! Env file");
    S.Name(envName);
    S.Line("s  ! SS map");
    // The ".map" is added to the whole name, not put in place of an extension. morfex1 below
    // builds the name of the map it reads in the same way, so the two must change together.
    S.Name(envName + ".map");
    S.Line("x  ! Just the exog ones");
    return S.Save(file, tag, ErrMsg);
  }
  // With shocks from Solution files this part has no input of its own and falls through to the
  // final return, leaving the sim's file as the one written.
  if (JobPart == kMorfex1Part && !SolFileShocks) {
    if (ProgramMissing(Run)) return ErrMsg = tag, false;
    const std::string file = botSti(kMorfex1Part);
    TStiText S;
    Head(S, file);
    S.Line("nlv");
    S.Line("shk  ! Write SHK file");
    S.Line(" ");
    // Sim type 1 is fixed here: the shocks are read from that type's solution for the same period,
    // bs1b-1999 for period 2 in the tests, even though the BOT job runs as type 2 or 3.
    S.Name(NoExt(inSSA ? simdet::GetSolutionFileNameInSpecDir(R, YearNo, 1, ssaDir)
                       : simdet::GetSolutionFileName(R, YearNo, 1, A.NoBaseRerun)),
           "    ! Solution file");
    S.Line("c  ! the cum column");
    S.Line("y  ! use SS mapping file");
    S.Name(envName + ".map", "    ! SS Map file");
    S.Name(botFile, "    ! Output BOT file");
    return S.Save(file, tag, ErrMsg);
  }
  if (JobPart == kGlimpex2Part) {
    if (ProgramMissing(Run)) return ErrMsg = tag, false;
    const std::string file = botSti(kGlimpex2Part);
    TStiText S;
    Head(S, file);
    S.Line(" ");
    S.Line("e    ! environment file");
    // The same environment file as envName, but with its folder in an analysis too, where envName
    // is bare.
    S.Name(rtl::IncludeTrailingPathDelimiter(D) + P, "    ! EN4 file name");
    S.Line("b    ! write bot file");
    // This program gets the BOT file's name without the extension, whereas morfex1 gets it whole.
    S.Name(NoExt(botFile), "    ! Output BOT file");
    S.Name(shocksSol, "    ! Sol file to use");
    S.Line("x  ! just exogenous variables");
    return S.Save(file, tag, ErrMsg);
  }
  return true;
}

// ---- The post-processing programs ---------------------------------------------------------

bool WriteSt4File(const TPartRun& Run, int First1, int Last1, int First2, int Last2, std::string& ErrMsg) {
  const std::string tag = "[WriteSt4File]";
  if (!Run.Row) return ErrMsg = "No job part" + tag, false;
  const simdet::TSimRecord& R = *Run.Sim;
  const std::string JobName = Run.Row->job;
  const int SimType = Run.SimType;
  const bool skip = Run.NoBaseRerun;
  if (ProgramMissing(Run)) return ErrMsg = tag, false;
  // The periods in either range, cut to 1 to NumYear, ascending and once each even where the
  // ranges overlap. An unused range is passed as 0 to -1, which matches nothing: 1 to 3 with 0 to
  // -1 gives 1, 2, 3.
  std::vector<int> periods;
  for (int j = 1; j <= R.NumYear; ++j)
    if ((First1 <= j && j <= Last1) || (First2 <= j && j <= Last2)) periods.push_back(j);
  if (periods.empty()) {
    ErrMsg = "No years found for " + simdet::SimTypeName(SimType) + " " + JobName + " MORFEX job." + tag;
    return false;
  }
  const bool csv = JobName == kCsvJob;
  const std::string file =
FilesOf(Run, csv ? kCsvJob : kSssolJob, csv ? kCsvPart : kSssolPart, 0).Sti;
  TStiText S;
  Head(S, file);
  for (std::size_t k = 0; k < periods.size(); ++k) {
    const int j = periods[k];
    // One file serves several periods, and "mor" announces that another set of answers follows the
    // present one. Three periods therefore get two of them, the last set having none.
    if (k + 1 < periods.size()) S.Line("mor");
    // The blank line here and the one after this block are separate answers, so a csv set has two
    // where an sssol set has one.
    if (csv) {
      S.Line("nlv  ! No levels results");
      S.Line("sss  ! Write Short SS file");
      S.Line(" ");
    }
    S.Line(" ");
    S.Name(NoExt(simdet::GetSolutionFileName(R, j, SimType, skip)), "    ! Sl4 file");
    const std::string pattern = simdet::FilePattern(R, j, SimType);
    if (csv) {
      S.Line(Run.AccumulateSubtotals ? "   ! subtotals if available, otherwise cum col" : "c  ! just the cum column");
      S.Line("y  ! use SS mapping file");
      S.Name(Run.ResultsMapFile, "    ! SS Map file");
      // WriteSt5St6Files lists these names as the inputs of a totvex job, and the .rsl names of
      // the other branch as those of a cumsol job. A change of pattern or folder has to be made
      // there as well.
      S.Name(Join(Run.TempFolder, pattern + ".csv"), "    ! Output CSV file");
    } else {
      S.Line("c  ! just the cum column");
      S.Line("n  ! do not use HAR mapping file");
      S.Name(pattern + ".xx", "    ! HAR mapping file created");
      S.Name(Join(Run.TempFolder, pattern + filekind::kRsl), "    ! Output SOL file");
    }
  }
  return S.Save(file, tag, ErrMsg);
}

// Works in two stages: up to three st5 files that gather the periods' results, then for the Policy
// the st6 files that compare its gathered results with those of the sim type before it. The first
// failure ends the call and the files saved before it stay.
bool WriteSt5St6Files(const TPartRun& Run, bool AnyToDo, int First1, int Last1, bool ExtraAnyToDo, int First2,
                      int Last2, bool DoSpreon, std::string& ErrMsg) {
  const std::string tag = "[WriteSt5St6Files]";
  if (!Run.Row) return ErrMsg = "No job part" + tag, false;
  const simdet::TSimRecord& R = *Run.Sim;
  const std::string JobName = Run.Row->job;
  const int SimType = Run.SimType;
  const bool totvex = JobName == kTotvexJob, cumsol = JobName == kCumsolJob;
  const bool skip = Run.NoBaseRerun;
  const int pol = Run.PolStartYearNo;
  // The stored input of the part that reads it.
  auto stiOf = [&](const char* Job, const char* Part, int First, int Last) {
    return FilesOf(Run, Job, Part, 0, First, Last).Sti;
  };
  struct Pass {
    bool wanted;
    const char* kind;
    const char* part;  // the part of the job that reads it
    int first, last;
  };
  // The kind goes into the output file's name and the part into the stored input's. Totvex can
  // have all three passes, with the second dropped for abbreviated jobs; cumsol has no yearly
  // pass, and its extra range is cumulative.
  const Pass passes[] = {
      {AnyToDo && !cumsol, kYonyPart, kYonyPart, First1, Last1},
      {AnyToDo && !(totvex && Run.AbbreviatedSSJobs), kCumPart, kCumPart, First1, Last1},
      {ExtraAnyToDo, totvex ? kYonyPart : kCumPart, kPyPart, First2, Last2},
  };
  for (int i = 0; i < 3; ++i) {
    const Pass& p = passes[i];
    if (!p.wanted) continue;
    const std::string O = simdet::GetTotvexSpreonFileName(R, kTotvexJob, p.kind, skip, SimType, pol, p.first, p.last);
    const std::string file = stiOf(totvex ? kTotvexJob : kCumsolJob, p.part, p.first, p.last);
    TStiText S;
    S.Line("bat");
    if (totvex && Run.AccumulateSubtotals) S.Line("sub  ! accumulate subtotals");
    if (Run.ArithmeticNotFatal) S.Line("anf  ! Arithmetic problems not fatal");
    S.Line("rpt");
    S.Name(rtl::ChangeFileExt(file, filekind::kReport));
    // The index refers to the table above: 1 is the cumulative pass, so reordering the rows would
    // give "acc" to the wrong file.
    if (totvex && i == 1) S.Line("acc");
    if (cumsol) S.Line("cml");
    S.Line(" ");
    const std::string n = std::to_string(p.last - p.first + 1);
    // The answers are read by position, and the count stands before the Solution file for totvex
    // but after it for cumsol. It includes both ends, so periods 1 to 4 give 4, matching the input
    // lines written below.
    if (totvex) S.Line(n + "   ! no files");
    S.Name(NoExt(simdet::GetSolutionFileName(R, p.first, SimType, skip)), "    ! relevant SL4 file");
    if (cumsol) S.Line(n + "   ! no files");
    for (int j = p.first; j <= p.last; ++j)
      S.Name(Join(Run.TempFolder, simdet::FilePattern(R, j, SimType) + (totvex ? ".csv" : filekind::kRsl)),
             "    ! Input CSV file");
    if (totvex)
      S.Name(Join(R.SimDir, O), "   ! Output file");
    else
      S.Name(Join(R.SimDir, simdet::GetCumsolDevsolRSLFileName(R, kCumsolJob, skip, SimType, pol, p.first, p.last)),
             "   ! Output file");
    if (!S.Save(file, tag, ErrMsg)) return false;
  }
  if (!DoSpreon || SimType != 3) return true;
  // The inputs of the comparison keep this kind in both passes: for totvex even the cumulative
  // differences are made from the yearly files, and the answer "nac" sets the second pass apart.
  const char* baseKind = totvex ? kYonyPart : kCumPart;
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2 && !(totvex && Run.MakeYonYDiff)) continue;
    const char* kind = pass == 1 ? kCumPart : kYonyPart;
    const std::string V = simdet::GetTotvexSpreonFileName(R, kSpreonJob, kind, skip, 3, pol, First1, Last1);
    // Read by the Policy's differences: spreon after totvex, devsol after cumsol.
    const std::string file = stiOf(totvex ? kSpreonJob : kDevsolJob, kind, First1, Last1);
    TStiText S;
    Head(S, file);
    if (Run.ArithmeticNotFatal) S.Line("anf  ! Arithmetic problems not fatal");
    if (totvex) {
      if (pass == 2) S.Line("nac");
      S.Line("sol");
    } else {
      S.Line("dif");
      S.Line(" ");
    }
    S.Name(NoExt(simdet::GetSolutionFileName(R, pol, 3, skip)));
    if (totvex) S.Line(" ");
    // Without a Base rerun the inputs start no earlier than the Policy: First1 of 1 with a start
    // in period 3 gives 3, while First1 of 4 stays 4. The output's name keeps First1.
    const int f = skip && First1 < pol ? pol : First1;
    for (int side : {PreviousSimTypeFn(3), 3}) {
      std::string in = simdet::GetTotvexSpreonFileName(R, kTotvexJob, baseKind, skip, side, pol, f, Last1);
      // The cumsol files share the totvex base names, so changing the extension leads to the .rsl
      // files the first stage names as cumsol output.
      if (cumsol) in = rtl::ChangeFileExt(in, filekind::kRsl);
      S.Name(kxsysutils::MakeFullPathName(R.SimDir, in));
    }
    if (totvex)
      S.Name(kxsysutils::MakeFullPathName(R.SimDir, V), "   ! Output file");
    else
      S.Name(Join(R.SimDir, simdet::GetCumsolDevsolRSLFileName(R, kSpreonJob, skip, 3, pol, First1, Last1)),
             "   ! Output file");
    if (!S.Save(file, tag, ErrMsg)) return false;
  }
  return true;
}

bool WriteSt7File(const TPartRun& Run, std::string& ErrMsg) {
  const simdet::TSimRecord& R = *Run.Sim;
  const int SimType = Run.SimType, YearNo = Run.YearNo;
  const std::string file = FilesOf(Run, kSimJob, kSolPart, YearNo).Sti;
  const std::string sol = Run.InSSA ? simdet::GetSolutionFileNameInSpecDir(R, YearNo, SimType, Run.SSARunFolder)
                                    : simdet::GetSolutionFileName(R, YearNo, SimType, Run.NoBaseRerun);
  TStiText S;
  Head(S, file);
  S.Line("wsi");
  S.Line("nlv  ! No levels results");
  S.Line(" ");
  S.Name(NoExt(sol), "    ! Sl4 file");
  S.Line("c  ! the cum column");
  S.Line("n  ! do not use HA mapping file");
  // The map name is given although the answer before it declines a mapping file; leaving it out
  // would shift the output names that follow up by one answer.
  S.Name(rtl::ChangeFileExt(file, ".map"));
  S.Name(rtl::ChangeFileExt(sol, filekind::kInformationForm), "    ! Output SLI file");
  S.Name(rtl::ChangeFileExt(sol, filekind::kResultsForm), "    ! Output SOL file");
  return S.Save(file, "[WriteSt7File]", ErrMsg);
}

bool WriteSt8File(const TPartRun& Run, std::string& ErrMsg) {
  const simdet::TSimRecord& R = *Run.Sim;
  const int YearNo = Run.YearNo;
  const TPartFiles solpol = FilesOf(Run, kBotJob, kSolpolPart, YearNo);
  const std::string& file = solpol.Sti;
  const std::string& OutputName = solpol.Success;
  const kestypes::TKXVersionInfo& v = Run.ModelVersion;
  TStiText S;
  Head(S, file);
  S.Line("nlv  ! No levels results");
  // A release that is not known is treated like one before 90020 and gets the switch.
  if (!v.KXVerKnown || v.KXVer < 90020) S.Line("-whs");
  S.Line(" ");
  S.Name(NoExt(Run.InSSA ? simdet::GetSolutionFileNameInSpecDir(R, YearNo, 1, Run.SSARunFolder)
                         : simdet::GetSolutionFileName(R, YearNo, 1, Run.NoBaseRerun)),
         "    ! Sl4 file");
  S.Line("c  ! the cum column");
  S.Line("n  ! do not use HA mapping file");
  S.Name(rtl::ChangeFileExt(file, ".map"));
  S.Name(OutputName, "    ! Output .RSL (SOL) file");
  return S.Save(file, "[WriteSt8File]", ErrMsg);
}

// ---- SEQ files ----------------------------------------------------------------------------

bool WriteSEQFiles(const TPartRun& Run, int First, int Last, std::string& ErrMsg) {
  const std::string tag = "[WriteSEQFiles]";
  const simdet::TSimRecord& R = *Run.Sim;
  const int SimType = Run.SimType;
  const bool skip = Run.NoBaseRerun;
  const int pol = Run.PolStartYearNo;
  // The heading holds the number of periods and the number of sim types listed: periods 1 to 4
  // give "4 1", and "4 2" for the differences, where eight names follow.
  const std::string n = std::to_string(Last - First + 1);
  auto names = [&](TStiText& S, int type) {
    // Bare file names, without the folder of the Solution files.
    for (int j = First; j <= Last; ++j) S.Name(rtl::ExtractFileName(simdet::GetSolutionFileName(R, j, type, skip)));
  };
  {
    TStiText S;
    S.Line(n + " 1");
    names(S, SimType);
    if (!S.Save(simdet::GetSEQFileName(R, false, skip, SimType, pol, First, Last), tag, ErrMsg)) return false;
  }
  if (SimType != 3) return true;
  TStiText S;
  S.Line(n + " 2");
  // The earlier sim type's names come first as one block and the Policy's follow, with the periods
  // in the same order in both.
  names(S, PreviousSimTypeFn(3));
  names(S, 3);
  return S.Save(simdet::GetSEQFileName(R, true, skip, SimType, pol, First, Last), tag, ErrMsg);
}

}  // namespace runeng
