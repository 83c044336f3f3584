// Closure and shock checks.
#include "gui/engine/closurechecks.h"

#include <algorithm>
#include <fstream>

#include "gui/engine/bigjob.h"
#include "gui/sim/cmfread.h"
#include "gui/engine/enginelocal.h"
#include "gui/engine/failsource.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/makecmf.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace runeng {

namespace {

// Writes a command file, a stored input file and a batch file that make the model check closure
// and shock statements, then starts the batch as a job. A cell is a period row and a column: 1 and
// 2 are base closure and base shocks, 3 and 4 the policy pair. CheckClosureCMF builds the files
// for the single-cell check, the period-by-period chain and the Tessary load. A chain starts one
// job per call and keeps its place in bigjob, so it goes on from the period after the last one
// checked. A policy chain may wait in pendingPolicyColumn until the base chain ends.
int FileSimType(int Col) { return Col <= 2 ? 1 : 3; }

// Reduces an action word to the stem that starts the job's file names. Policyclshforange and
// clshforange both give clange, so later tests on the prefix treat them alike and must look at
// Action itself to tell them apart. An empty result means the action is unknown.
std::string Prefix(const std::string& Action) {
  if (Action.compare(0, 10, "policyclsh") == 0) return "clange";
  const std::string a = Action.substr(0, 5);
  if (a == "onecl") return "onecl";
  if (a == "onesh") return "onesh";
  if (a == "clshf") return "clange";
  return "";
}

// An unknown action also counts as having shocks here, so the caller has to reject an empty prefix
// first, as CheckClosureCMF does.
bool WithShocks(const std::string& Action) { return Prefix(Action) != "onecl"; }

// A job may start only when nothing else runs; in developer mode the test is
// left out. A refusal ends the command after the test's own message.
bool MayStartJob() { return dravol::state.DeveloperMode || IsOkToStartNewJob(); }

// The file of a cell, absolute; "" for an empty cell.
std::string CellFile(const simdet::TSimRecord& R, int Row, int Col) {
  if (R.CMFbits[Row][Col].empty()) return "";
  return simdet::CMFbitsFullFileName(R, Row, Col);
}

// Refreshes the exist flags before it reads the cell, so R is changed even though this reads like
// a plain test. An empty cell passes, because it has no file to look through.
bool CellKeywordsOk(simdet::TSimRecord& R, int Row, int Col) {
  simdet::SetCMFbitsExist(R);
  const std::string f = CellFile(R, Row, Col);
  return f.empty() || dravol::CheckKeyWordsDravol(f, Col);
}

}  // namespace

// An unknown version is let through here, while the policy test below refuses it. The limit is
// exclusive: 100005 is refused and 100006 accepted. Msg is emptied first, so it holds text just
// when the answer is false.
bool CanModelDoAnalyseClosure(const kestypes::TKXVersionInfo& V, const std::string& Program, std::string& Msg) {
  Msg.clear();
  if (!V.KXVerKnown || V.KXVer > 100005) return true;
  Msg = std::string("Sorry, you cannot load closure and shocks into Tessary") + kNl + "since your model EXE" + kNl +
        "  " + Program + kNl + "is not from Release 10.0-001 (April 2009) or later of Kestran.";
  return false;
}

// Needs a version that is known and above 100021, so 100021 itself is refused and 100022 passes.
bool CanModelDoAnalysePolicyClosure(const kestypes::TKXVersionInfo& V, const std::string& Program, std::string& Msg) {
  Msg.clear();
  if (V.KXVerKnown && V.KXVer > 100021) return true;
  Msg = std::string("Sorry, you cannot load policy closure and shocks into Tessary") + kNl + "since your model EXE" +
        kNl + "  " + Program + kNl + "seems not to be from April 2011 or later of Kestran.";
  return false;
}

bool CanModelDoAnalyseClosure(std::string& Text) {
  return CanModelDoAnalyseClosure(simdet::model.ModelProgVersionInfo, simdet::model.SimProgramName, Text);
}

// The B or P keeps base and policy jobs of one period apart. A two-stage Tessary load writes
// clangeB plus the period text for column 2 and clangeP plus the same text for column 4, so the
// second set of files does not overwrite the first.
std::string CheckJobStem(const std::string& Action, int YearNo, int Col, const simdet::TSimRecord& R) {
  return Prefix(Action) + (Col <= 2 ? "B" : "P") + R.StringDescForPeriod[YearNo];
}

// Simulation types outside 1 to 3 are cut off, and a type without a CMFStart file counts as fine.
// The loop goes on after a failure, so Text ends up naming the last file that failed; on success
// it is left as the caller passed it.
bool AreCMFBitsOkCMFStart(const simdet::TSimRecord& R, bool SkipRerun, int FirstSimType, int LastSimType,
                          bool ShortNamesOnly, bool Silent, std::string& Text) {
  bool ok = true;
  for (int t = std::max(1, FirstSimType); t <= std::min(3, LastSimType); ++t) {
    if (t == 2 && SkipRerun) continue;
    const std::string f = simdet::CMFStartFile(R, t);
    if (f.empty()) continue;
    if (!FilesNamedCMFFileExist(f, Silent, ShortNamesOnly, R.SimDir)) {
      ok = false;
      Text = f;
      if (!Silent) Info("Above refer to files referred to in CMFStart file" + std::string(kNl) + f);
    }
  }
  return ok;
}

// EnvOrBaseFile has two uses: the Environment file to save when SaveEnvironment is set, and the
// base analyse-closure file for a policyclsh action. On success JobFile is the batch file to run.
// A false result with an empty ErrText means the user has already been told, which is why callers
// test the text before showing it.
bool CheckClosureCMF(const std::string& Action, const std::string& Folder, const std::string& ModelFile,
                     const std::string& Program, int YearNo, int Col, bool SkipRerun, const simdet::TSimRecord& R,
                     const simdet::TFirstPeriodFiles& FirstYearList, bool ShortNamesOnly, bool SaveEnvironment,
                     const std::string& EnvOrBaseFile, std::string& JobFile, std::string& ErrText) {
  JobFile.clear();
  ErrText.clear();
  const int t = FileSimType(Col);
  std::string failed;
  // First and last type are both t, so just the CMFStart file that goes into this job is tested.
  // The test runs silent because the message below names the failing file.
  if (!AreCMFBitsOkCMFStart(R, SkipRerun, t, t, ShortNamesOnly, true, failed)) {
    Info(std::string("At least one constituent of the CMFStart file") + kNl + failed + kNl + "does not exist.");
    return false;
  }
  const std::string prefix = Prefix(Action);
  if (prefix.empty()) {
    workarea::KXMsgDlg("Unexpected Action: " + Action, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    ErrText = "Unexpected Action";
    return false;
  }
  auto fail = [&](const std::string& e) {
    ErrText = e + "[CheckClosureCMF]";
    return false;
  };
  const std::string stem = kxsysutils::MakeFullPathName(Folder, CheckJobStem(Action, YearNo, Col, R));
  const std::string cmf = stem + filekind::kCommandFile;
  TTextOut F;
  std::string e;
  const std::string start = simdet::CMFStartFile(R, t);
  // The CMFStart text comes first in the command file, between two marker lines that start with an
  // exclamation mark and so are comments to the model.
  if (!start.empty()) {
    const std::string S = rtl::ExtractFileName(start);
    F.Line(" ");
    F.Line("! Begin CMFSTART file \"" + S + "\"");
    if (!AppendFileLines(F, start, true, e, rt::kCommandPartBytes)) return fail(e);
    F.Line("! End CMFSTART file \"" + S + "\"");
    F.Line(" ");
  }
  F.Line("auxiliary files = " + kxutil::KXAddQuotes(rtl::ChangeFileExt(ModelFile, "")) + " ;");
  for (const std::string& line : simdet::FirstPeriodFileTexts(FirstYearList)) {
    // A file that is to be typed in at the terminal would make an unattended run wait for input,
    // so its line is kept as a comment. The length test comes first because the phrase is 15
    // characters long.
    if (line.size() >= 15 && rtl::SameText(line.substr(0, 15), "file (terminal)"))
      F.Line("! " + line);
    else
      F.Line(line);
  }
  // A closure-only action passes false for both shock arguments; the other accepted actions pass
  // true.
  const bool shocks = WithShocks(Action);
  if (!AddClosureShocksToCMF(R, YearNo, t, shocks, shocks, F, e)) return fail(e);
  if (SaveEnvironment) F.Line("save Environment file " + EnvOrBaseFile + " ;");
  F.Line("nds = yes ;");
  F.Line("nwr = yes ;");
  if (prefix == "onecl" || prefix == "onesh") F.Line("neq = yes ;");
  if (prefix == "clange") {
    // Both kinds of clange job reach this block, so the action is tested again. The policy form
    // also names the base job's analyse-closure file, which ties the second stage to the first.
    if (Action.compare(0, 10, "policyclsh") == 0) {
      F.Line("simulation = policy-closure-analyse ;");
      F.Line("base analyse-closure file = " + EnvOrBaseFile + " ;");
    } else {
      F.Line("simulation = analyse-closure ;");
    }
    F.Line("method = johansen ;");
    F.Line("verbal description = for Tessary ;");
    for (int i = 1; i <= std::min(R.NumUserFiles, simdet::kMaxFiles); ++i) {
      const auto& u = R.UserFileDetails[i];
      // Just the files that the simulation both reads and updates need an updated file statement.
      if (!(u.IsInput && u.IsUpdated)) continue;
      // Keeps the file name of the usual updated file but puts it in Folder, so the output of the
      // check lands beside the job files.
      const std::string upd = kxsysutils::MakeFullPathName(
          Folder, rtl::ExtractFileName(simdet::GetUpdatedFileName(R, YearNo, t, i, SkipRerun)));
      F.Line("updated file " + u.LogicalName + " = " + kxutil::KXAddQuotes(upd) + ";");
    }
  }
  F.Line("nas = yes ;");
  F.Line("range test initial values = no ;");
  if (!SaveTextOut(F, cmf, e)) return fail(e);

  TTextOut sti;
  // Stored input is read as answers in order: each keyword is followed by its file name, so these
  // four lines must stay in pairs.
  sti.Line("rpt");
  sti.Line(rtl::ChangeFileExt(cmf, filekind::kReport));
  sti.Line("cmf");
  sti.Line(cmf);
  if (!SaveTextOut(sti, stem + filekind::kStoredInput, e)) return fail(e);

  // The batch file, as the command processor would run it.
  auto Q = [](const std::string& s) { return kxutil::KXAddQuotes(s); };
  const std::string rpt = stem + filekind::kReport, log = stem + filekind::kLog;
  TTextOut bat;
  // Comes first so that the command processor reads the paths in the lines below under this code
  // page.
  bat.Line("chcp " + std::to_string(kxutil::kBatCodePage));
  bat.Line("cd " + Q(R.SimDir));
  // Report and log of an earlier check have the same names. Deleting them before the run keeps old
  // results from being taken for new ones.
  bat.Line("del " + Q(rpt));
  bat.Line("del " + Q(log));
  // Puts a message into the log before the program starts. If the program never opens its log,
  // this text is what remains there to be read; otherwise the program's own log takes its place.
  bat.Line("echo ** " + Q(Program) + " did not produce log file " + Q(log) + " > " + Q(log));
  bat.Line(Q(Program) + " -sti " + Q(stem + filekind::kStoredInput) + " -lon " + Q(log));
  // The test holds for an exit code of 1 or higher. A failed run then leaves a .flg file next to
  // the job, while a good run jumps straight to the end.
  bat.Line("if errorlevel 1 goto error1");
  bat.Line("goto endbat");
  bat.Line(":error1");
  bat.Line("echo error at model solution stage > " + Q(stem + ".flg"));
  bat.Line("goto endbat");
  bat.Line(":endbat");
  if (!SaveTextOut(bat, stem + filekind::kBatch, e)) return fail(e);
  JobFile = stem + filekind::kBatch;
  return true;
}

// Looks in the log first and turns to the report just when the log yields nothing. An empty result
// means that neither gave a reason.
std::string ClosureCheckReason(const std::string& LogFile, const std::string& ReportFile) {
  std::vector<std::string> lines;
  {
    // Opened in binary mode, so the carriage return of each line ending stays in the text and is
    // taken off by hand. A log that cannot be opened simply leaves the list empty.
    std::ifstream f(LogFile, std::ios::binary);
    for (std::string l; std::getline(f, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
  }
  // A long report is cut: its first lines say what is wrong. Then the
  // user's file and line the failing statement came from.
  constexpr int kMostLines = 16;
  std::string reason;
  for (const std::string& l : ModelFailureReason(lines, kMostLines, false)) reason += (reason.empty() ? "" : kNl) + l;
  for (const std::string& l : FailedStatementSource(lines)) reason += kNl + l;
  if (!reason.empty()) return reason;
  bool found = false;
  std::string error;
  kxutil::GetErrorValueFromRPTFile(ReportFile, found, error);
  return found ? rtl::Trim(error) : "";
}

// First and Last hold one period range for each simulation type, type 1 at index 0. A range whose
// first period is above its last switches that type off. Silent holds back the messages about
// files here, but it is not handed to the keyword check.
bool AreCMFBitsOk2(int FirstCol, int LastCol, simdet::TSimRecord& R, bool SkipRerun, const std::array<int, 3>& First,
                   const std::array<int, 3>& Last, bool ShortNamesOnly, bool Silent, int ClosureHelp, int ShocksHelp) {
  bool ok = true;
  for (int t = 1; t <= 3; ++t) {
    const int f = First[static_cast<std::size_t>(t - 1)];
    // Periods past the last year are cut off. With NumYear 5, a range of 4 to 9 becomes 4 to 5,
    // and a range of 6 to 9 becomes empty and is skipped.
    const int l = std::min(Last[static_cast<std::size_t>(t - 1)], R.NumYear);
    if (f > l) continue;
    simdet::SetCMFbitsExist(R);
    if (!dravol::SetupPolStartYearNo(t)) return false;
    // Type 1 stays within the base columns. The other types start at column 1 whatever FirstCol
    // says, so with LastCol 4 the cells 1 to 4 of each period are tested, base cells included.
    const int c1 = t == 1 ? FirstCol : 1;
    const int c2 = t == 1 ? std::min(LastCol, 2) : LastCol;
    for (int p = f; p <= l; ++p)
      for (int c = c1; c <= c2; ++c) {
        if (R.CMFbitsExist[p][c]) {
          // A cell that is blank or holds a question mark has no file name to follow, so the
          // search for files named inside it is passed over.
          const std::string name = R.CMFbits[p][c].empty() || R.CMFbits[p][c] == "?"
                                       ? std::string()
                                       : simdet::CMFbitsFullFileName(R, p, c);
          if (!name.empty() && !FilesNamedCMFFileExist(name, Silent, ShortNamesOnly, R.SimDir)) {
            ok = false;
            if (!Silent) Info("Above refer to files referred to in file" + std::string(kNl) + name);
          }
        } else {
          ok = false;
          if (!Silent)
            Info("CMF file for year number " + std::to_string(p) + " column " + std::to_string(c) + " does not exist.");
        }
      }
    // Keywords are looked at just when the files have passed so far, since a missing file has
    // already settled the answer.
    if (ok && !simdet::CheckKeyWordsSeveralClosureShocksFiles(R, c1, f, l, c2 > c1, ClosureHelp, ShocksHelp))
      ok = false;
    std::string text;
    if (!AreCMFBitsOkCMFStart(R, SkipRerun, t, t, ShortNamesOnly, Silent, text)) ok = false;
  }
  return ok;
}

// Spreads one period range over the simulation types the columns belong to. The start values 1 and
// 0 are empty ranges, so type 2 is never tested from here. Columns 1 to 2 fill type 1, columns 3
// to 4 fill type 3, and columns 1 to 4 fill both.
bool AreCMFBitsOk(int FirstCol, int LastCol, simdet::TSimRecord& R, bool SkipRerun, int FirstPeriod, int LastPeriod,
                  bool ShortNamesOnly, bool Silent, int ClosureHelp, int ShocksHelp) {
  std::array<int, 3> first{1, 1, 1}, last{0, 0, 0};
  if (FirstCol <= 2) {
    first[0] = FirstPeriod;
    last[0] = LastPeriod;
  }
  if (LastCol >= 3) {
    first[2] = FirstPeriod;
    last[2] = LastPeriod;
  }
  return AreCMFBitsOk2(FirstCol, LastCol, R, SkipRerun, first, last, ShortNamesOnly, Silent, ClosureHelp, ShocksHelp);
}

namespace {

// The check of one cell (kinds 11 and 12).
void CheckOneCell(const std::string& Action, int Row, int ClosureCol, int Col, bool SaveEnvironment,
                  const std::string& EnvironmentFile) {
  auto& R = dravol::SimRec();
  const auto& st = dravol::state;
  std::string job, err;
  // The job files are written before the test for a running job, so a refusal further down leaves
  // them in the temporary folder without starting anything.
  if (!CheckClosureCMF(Action, st.TempFolder, simdet::model.ModelFileName, simdet::model.SimProgramName, Row, Col,
                       st.DoNotRerunBaseWithPolClosures, R, st.FirstYearInputFilesListBox, true, SaveEnvironment,
                       EnvironmentFile, job, err)) {
    if (!err.empty()) workarea::KXMsgDlg(err, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return;
  }
  if (!MayStartJob()) return;
  bigjob.ClosureCheckPeriod = Row;
  bigjob.ClosureCheckType = Col;
  // The closure cell is tested before the shocks cell. For a closure-only check both columns are
  // the same, so the second test drops out and the job kind is 11 instead of 12.
  if (!CellKeywordsOk(R, Row, ClosureCol)) return;
  if (ClosureCol != Col && !CellKeywordsOk(R, Row, Col)) return;
  StartJobRunning(ClosureCol == Col ? 11 : 12, job, "");
}

}  // namespace

void CheckClosureProcedure(int Row, int Col, bool SaveEnvironment, const std::string& EnvironmentFile) {
  CheckOneCell("oneclcheck", Row, Col, Col, SaveEnvironment, EnvironmentFile);
}

void CheckClosureSaveEnvironmentFile(int Row, int Col) {
  std::string name;
  if (!wnd::InputQuery("Environment file to be saved", "Please enter name of Environment file to be saved", name))
    return;
  // The file goes into the working folder: a plain name only.
  const std::string t = rtl::Trim(name);
  // A slash, backslash or colon would lead out of the working folder, so C:env is refused as well
  // as a full path. The names . and .. hold none of these characters but mean folders, hence the
  // separate test on the trimmed text.
  if (name.find_first_of("/\\:") != std::string::npos || t == "." || t == "..") {
    workarea::KXMsgDlg("You must specify a short file name since Environment file will go in Working Directory",
                       wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7038);
    return;
  }
  CheckClosureProcedure(Row, Col, true, name);
}

// Col is a shocks column, 2 or 4; its closure is in the column just before it.
void CheckClosureAndShocksProcedure(int Row, int Col) { CheckOneCell("oneshcheck", Row, Col - 1, Col, false, ""); }

// Column 4 normally takes two runs: base closure and shocks first, then a policy run that builds
// on the base result. If the model is too old for the policy form, column 4 is run alone as one
// job of kind 15.
void LoadClosureShocksIntoTessary(int Row, int Col) {
  auto& R = dravol::SimRec();
  const auto& st = dravol::state;
  const auto& m = simdet::model;
  std::string msg;
  if (!CanModelDoAnalyseClosure(m.ModelProgVersionInfo, m.SimProgramName, msg)) {
    Info(msg, 7182);
    return;
  }
  std::string job, policyJob, err;
  const bool baseThenPolicy = Col == 4 && CanModelDoAnalysePolicyClosure(m.ModelProgVersionInfo, m.SimProgramName, msg);
  auto write = [&](const std::string& action, int col, const std::string& baseFile, std::string& out) {
    if (CheckClosureCMF(action, st.TempFolder, m.ModelFileName, m.SimProgramName, Row, col,
                        st.DoNotRerunBaseWithPolClosures, R, st.FirstYearInputFilesListBox, true, false, baseFile, out,
                        err))
      return true;
    if (!err.empty()) workarea::KXMsgDlg(err, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  };
  if (baseThenPolicy) {
    // Both jobs are written before either starts, so a fault in the policy files shows up before
    // time is spent on the base run. The base job's name without its extension is the base file
    // the policy job refers to.
    if (!write("clshforange", 2, "", job)) return;
    if (!write("policyclshforange", Col, rtl::ChangeFileExt(job, ""), policyJob)) return;
  } else if (!write("clshforange", Col, "", job)) {
    return;
  }
  if (!MayStartJob()) return;
  bigjob.ClosureCheckPeriod = Row;
  // In the two-stage case the job about to run is the base one, so column 2 is recorded although
  // the user chose 4. The policy job waits in PolicyAnalyseJobFile, which is set to empty for a
  // single run so that no earlier job is left there.
  bigjob.ClosureCheckType = baseThenPolicy ? 2 : Col;
  bigjob.TessaryColumn = bigjob.ClosureCheckType;
  bigjob.PolicyAnalyseJobFile = policyJob;
  const int t = bigjob.ClosureCheckType;
  // Closures are tested before shocks. The two-stage load goes through columns 1, 3, 2, 4; a
  // single run of column 2 goes through 1, 2, and column 3 needs just itself.
  if (!CellKeywordsOk(R, Row, t == 2 || t == 4 ? t - 1 : t)) return;
  if (baseThenPolicy && !CellKeywordsOk(R, Row, 3)) return;
  if ((t == 2 || t == 4) && !CellKeywordsOk(R, Row, t)) return;
  if (baseThenPolicy && !CellKeywordsOk(R, Row, 4)) return;
  StartJobRunning(baseThenPolicy ? 16 : 15, job, "");
}

// Starts a job for the first period in the range that passes its tests, then returns; the rest of
// the range waits for a later call. Say period 2 of 3 is not ok: the first call starts period 1,
// the next begins at 2, skips it and starts 3, and the one after that begins at 4, finds nothing
// and reports the end.
void CheckSomeClosuresShocks(int Col, int First, int Last) {
  auto& R = dravol::SimRec();
  const auto& st = dravol::state;
  bigjob.ClosureCheckType = Col;
  const bool closuresOnly = Col == 1 || Col == 3;
  const std::string action = closuresOnly ? "oneclcheck" : "oneshcheck";
  const int c1 = closuresOnly ? Col : Col - 1;
  const std::string words = closuresOnly ? "closures" : "closures and shocks";
  std::string failed;
  const bool baseCols = Col <= 2;
  if (!AreCMFBitsOkCMFStart(R, st.DoNotRerunBaseWithPolClosures, baseCols ? 1 : 2, baseCols ? 1 : 3, true, true,
                            failed))
    Info(std::string("However at least one constituent of the CMFStart file") + kNl + failed + kNl +
             " does not exist.",
         7080);
  // Tied to period 1 so that a chain that is picked up again does not repeat the notice for each
  // period.
  if (First == 1 && !AreCMFBitsOk(c1, Col, R, st.DoNotRerunBaseWithPolClosures, First, Last, true, true, 7017, 7018))
    Info(std::string("Some items in the relevant columns are not ok (coloured red or green).") + kNl +
             "Will only check the other ones.",
         7017);
  for (int p = First; p <= Last; ++p) {
    if (!AreCMFBitsOk(c1, Col, R, st.DoNotRerunBaseWithPolClosures, p, p, true, true, 7017, 7018)) continue;
    std::string job, err;
    if (!CheckClosureCMF(action, st.TempFolder, simdet::model.ModelFileName, simdet::model.SimProgramName, p, Col,
                         st.DoNotRerunBaseWithPolClosures, R, st.FirstYearInputFilesListBox, true, false, "", job,
                         err)) {
      workarea::KXMsgDlg("Error checking closure for " + TimeUnitString(R) + " " + R.StringDescForPeriod[p] + "." +
                             kNl + "Error message is:" + kNl + err,
                         wnd::mtError, wnd::Btn(wnd::mbOK), 0);
      return;
    }
    if (!MayStartJob()) return;
    bigjob.ClosureCheckPeriod = p;
    StartJobRunning(closuresOnly ? 13 : 14, job, "");
    return;
  }
  const bool allOk = AreCMFBitsOk(c1, Col, R, st.DoNotRerunBaseWithPolClosures, First, Last, true, true, 7017, 7018);
  Info("Check of all " + std::string(c1 == 1 ? "base case" : "policy") + " " + words + " completed." + kNl +
           (allOk ? "Everything was OK." : "But is at least one file showing red or green on the Closures/Shocks page."),
       7038);
  // A policy chain that was put off starts here, once the base chain has no period left. Taking
  // the column also clears it, so it starts once, and the policy run cannot come back into this
  // branch because its column is 3 or 4.
  if (Col <= 2)
    if (const int next = TakePendingPolicyChain()) StartPolicyChain(next);
}

// Picks a chain up again from what bigjob remembers: the same column, beginning one period after
// the last one started.
void CheckSomeClosuresShocks() {
  CheckSomeClosuresShocks(bigjob.ClosureCheckType, bigjob.ClosureCheckPeriod + 1, dravol::SimRec().NumYear);
}

// Keywords are tested over all years before any job starts. Base columns begin at period 1; policy
// columns begin at PolStartYearNo, which is read after SetupPolStartYearNo has succeeded.
void CheckAllClosuresShocks(int Col) {
  auto& R = dravol::SimRec();
  const bool shocks = Col == 2 || Col == 4;
  const int closureCol = shocks ? Col - 1 : Col;
  const int help = Col == 4 ? 7039 : 7038;
  simdet::SetCMFbitsExist(R);
  if (!simdet::CheckKeyWordsSeveralClosureShocksFiles(R, closureCol, 1, R.NumYear, shocks, help, help)) return;
  if (Col <= 2) {
    CheckSomeClosuresShocks(Col, 1, R.NumYear);
    return;
  }
  if (!dravol::SetupPolStartYearNo(3)) {
    Info(shocks ? "You need to have some policy shock if you want to check all policy closures and shocks."
                : "You need to have some policy shock if you want to check all policy closures.",
         7002);
    return;
  }
  CheckSomeClosuresShocks(Col, engine.PolStartYearNo, R.NumYear);
}

// An empty text means the choice is accepted. ShocksToo does not count, since it merely widens a
// base or policy check.
std::string CheckClosureChoiceRefusal(const TCheckClosureChoice& C) {
  if (C.CheckBase || C.CheckPolicy) return "";
  return "You need to tick at least of the \"Check base closures\" or \"Check policy closures\" checkboxes.";
}

namespace {

class TCheckClosureF : public wnd::TForm {
 public:
  TCheckClosureF() {
    SetCaption("Check closures and shocks");
    DialogKind = "check closures";
    HelpContext = 7038;
    SetClientSize(260, 130);
    auto box = [&](const char* name, const char* caption, int top, bool checked) {
      auto* b = new wnd::TCheckBox(this);
      b->Name = name;
      b->SetCaption(caption);
      b->SetBounds(16, top, 220, 20);
      b->SetChecked(checked);
      return b;
    };
    const auto& c = checkClosureChoice;
    CheckBase = box("CheckBase", "Check base closures", 12, c.CheckBase);
    CheckPolicy = box("CheckPolicy", "Check policy closures", 36, c.CheckPolicy);
    ShocksToo = box("ShocksToo", "Check shocks also", 60, c.ShocksToo);
    auto button = [&](const char* name, const char* caption, int left) {
      auto* b = new wnd::TButton(this);
      b->Name = name;
      b->SetCaption(caption);
      b->SetBounds(left, 94, 75, 25);
      return b;
    };
    OKBtn = button("OKBtn", "OK", 8);
    OKBtn->Default = true;
    // OK has no ModalResult of its own, so a refused choice leaves the dialog open with its ticks
    // in place; just an accepted one ends it.
    OKBtn->OnClick = [this](wnd::TButton&) {
      const std::string refusal = CheckClosureChoiceRefusal(Choice());
      if (!refusal.empty()) {
        workarea::KXMsgDlg(refusal, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpContext);
        return;
      }
      EndModal(wnd::mrOk);
    };
    CancelBtn = button("CancelBtn", "Cancel", 92);
    CancelBtn->ModalResult = wnd::mrCancel;
    HelpBtn = button("HelpBtn", "&Help", 176);
    HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
    CloseOnlyByButton = true;
    DefaultResult = wnd::mrCancel;
  }
  TCheckClosureChoice Choice() const {
    return {CheckBase->Checked(), CheckPolicy->Checked(), ShocksToo->Checked()};
  }
  wnd::TCheckBox* CheckBase;
  wnd::TCheckBox* CheckPolicy;
  wnd::TCheckBox* ShocksToo;
  wnd::TButton* OKBtn;
  wnd::TButton* CancelBtn;
  wnd::TButton* HelpBtn;
};

// With both columns ticked, the Policy chain starts when the Base chain has
// ended (one check job runs at a time).
int pendingPolicyColumn = 0;

}  // namespace

void CheckClosuresAndShocksDialog() {
  TCheckClosureF f;
  if (f.ShowModal() != wnd::mrOk) return;
  // Kept after OK alone, so the next dialog opens with these ticks and a cancelled one changes
  // nothing.
  checkClosureChoice = f.Choice();
  const auto& c = checkClosureChoice;
  auto& R = dravol::SimRec();
  pendingPolicyColumn = 0;
  const int policyCol = c.ShocksToo ? 4 : 3;
  if (c.CheckBase) {
    // Must be set before the base chain starts: if no base period can be checked, that call runs
    // to its end at once and looks for the waiting column there. With shocks ticked the value is
    // 4, otherwise 3.
    if (c.CheckPolicy) pendingPolicyColumn = policyCol;
    simdet::SetCMFbitsExist(R);
    if (!simdet::CheckKeyWordsSeveralClosureShocksFiles(R, 1, 1, R.NumYear, c.ShocksToo, 7038, 7038)) {
      // The base chain will not run, so the waiting policy chain is dropped too.
      pendingPolicyColumn = 0;
      return;
    }
    CheckSomeClosuresShocks(c.ShocksToo ? 2 : 1, 1, R.NumYear);
    return;
  }
  StartPolicyChain(policyCol);
}

void StartPolicyChain(int Col) {
  auto& R = dravol::SimRec();
  simdet::SetCMFbitsExist(R);
  if (!simdet::CheckKeyWordsSeveralClosureShocksFiles(R, 3, 1, R.NumYear, Col == 4, 7038, 7038)) return;
  // Without a policy start year the chain covers the years from period 1, where
  // CheckAllClosuresShocks would stop with a message.
  const int first = dravol::SetupPolStartYearNo2(3, true) ? engine.PolStartYearNo : 1;
  CheckSomeClosuresShocks(Col, first, R.NumYear);
}

// Reads and clears in one step, so a waiting column is handed out once; 0 means that none is
// waiting.
int TakePendingPolicyChain() {
  const int c = pendingPolicyColumn;
  pendingPolicyColumn = 0;
  return c;
}

}  // namespace runeng
