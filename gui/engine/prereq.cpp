// The input and prerequisite checks before a run: every essential user
// input exists, every file a job to be run reads exists or is made by an
// earlier job of the same run, and every finished job the run builds on
// finished in sequence and is still as its run record says.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "gui/engine/bigjob.h"
#include "gui/sim/cmfread.h"
#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobfiles.h"
#include "gui/engine/jobparts.h"
#include "gui/engine/makecmf.h"
#include "gui/engine/modelsets.h"
#include "gui/sim/solvername.h"
#include "gui/data/harhelp.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/sim/solmdlg.h"
#include "gui/state/dravol.h"
#include "gui/state/ssastate.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/locdirs.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "runtime/regular_file.h"

namespace runeng {

namespace {

// A named cell of the closures and shocks table (empty and "?" name none).
bool Named(const std::string& Cell) { return !Cell.empty() && Cell != "?"; }

// Where the sim details named a first-period data file, for a message about it.
std::string NamedInLine(const simdet::TInputFileOrigin& Origin) {
  return "It is named on line " + std::to_string(Origin.Line) + " of " + Origin.File + ".";
}

// The main window's pages that hold the settings an essential input comes from.
constexpr int kModelDataPage = 1, kSimOverviewPage = 2, kClosureShockPage = 3;

// A missing essential input: its page comes to the front, then the message.
// A batch run ends with the message: no one is there to decide whether to
// run anyhow.
bool Essential(const std::string& Text, int Help, int Page) {
  simdet::ChangeToPage(Page);
  if (dravol::state.BatchMode)
    dravol::Form().CloseInBatchMode(true, Text);
  else
    workarea::KXMsgDlg(Text, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), Help);
  return false;
}

// "The cell is line N of FILE." on a line of its own, while the table's
// cell is still as read from the simulation record file.
std::string CellWhere(const simdet::TSimRecord& R, int Row, int Col) {
  const std::string line = simdet::CellRecordLine(R, Row, Col);
  return line.empty() ? "" : nl + "The cell is " + line + ".";
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

bool HoldsControlCharacter(const std::string& Name) { return std::any_of(Name.begin(), Name.end(), IsControl); }

// A name with its control characters written as "^M" (carriage return).
std::string Visible(const std::string& Name) { return locdirs::VisibleName(Name); }

// The first folder on the way to Full that is missing (or is not a
// folder), on a line of its own; empty when Full's folder is there. Named
// from the working folder when it lies inside it.
std::string MissingFolder(const std::string& WorkDir, const std::string& Full) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path missing;
  for (fs::path p = fs::path(Full).parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
    if (fs::is_directory(p, ec)) break;
    missing = p;
  }
  if (missing.empty()) return "";
  const fs::path rel = missing.lexically_relative(WorkDir);
  const bool inside = !WorkDir.empty() && !rel.empty() && *rel.begin() != "..";
  const std::string what = fs::exists(missing, ec) ? " is not a folder" : " does not exist";
  return nl + "The folder " + (inside ? rel.string() : missing.string()) + what +
         (inside ? " in the working folder " + WorkDir : std::string()) + ".";
}

// The first line of the results map whose variable the model does not have
// (the names of the model's auxiliary table file, in any case), or whose
// component number is beyond its variable's size where the data give that
// size: "names ... It is line N of MAP." (and the data file the sizes come
// from); empty when every line fits, or the model's names cannot be read
// (the spreadsheet job then says what it finds).
std::string UnknownMapVariable(const std::string& Map) {
  const std::string& mf = simdet::model.ModelFileName;
  const std::string table =
      simdet::ModelCompanion(mf, simdet::IsFvsModel(mf) ? filekind::kFvsTables : filekind::kAuxTables);
  std::vector<std::string> names, lines;
  std::int64_t n = 0, width = 0;
  std::string e;
  if (!harhelp::GetCharacterVectorHAFindSizes(table, "VCNM", names, n, width, e)) return "";
  for (std::string& v : names) v = rtl::LowerCase(rtl::Trim(v));
  if (kxutil::ReadTextFileLines(Map, lines) != 0) return "";
  // The sizes of the variables, where the data give them: read at the
  // first line with component numbers.
  TModelSets sets;
  int sized = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = nl + "It is line " + std::to_string(i + 1) + " of " + Map + ".";
    // The spreadsheet job's words: separated by blanks or tabs.
    std::vector<std::string> words;
    for (std::size_t at = 0; at < lines[i].size();) {
      const std::size_t b = lines[i].find_first_not_of(" \t\r", at);
      if (b == std::string::npos) break;
      const std::size_t end = std::min(lines[i].find_first_of(" \t\r", b), lines[i].size());
      words.push_back(lines[i].substr(b, end - b));
      at = end;
    }
    if (words.empty()) continue;
    const std::string& first = words[0];
    if (std::find(names.begin(), names.end(), rtl::LowerCase(first)) == names.end())
      return "names the variable " + first + ", which the model does not have." + where;
    if (words.size() < 2) continue;
    if (sized < 0) sized = ReadModelSets(sets) ? 1 : 0;
    const TModelVariable* v = sized == 1 ? sets.Variable(first) : nullptr;
    const std::int64_t size = v ? sets.Components(*v) : -1;
    if (size < 0) continue;
    // A component number beyond the variable's size would stop the
    // spreadsheet job only after every sim has run; a word that is no
    // number that job refuses itself, naming this file and line.
    for (std::size_t k = 1; k < words.size(); ++k) {
      std::int64_t c = 0;
      const std::string& w = words[k];
      const auto r = std::from_chars(w.data(), w.data() + w.size(), c);
      // A number too large for any count is beyond every variable's size.
      const bool huge = r.ec == std::errc::result_out_of_range;
      if ((r.ec != std::errc() && !huge) || r.ptr != w.data() + w.size() || (!huge && c >= 1 && c <= size)) continue;
      std::string sources;
      for (const std::string& l : VariableSizeSources(first)) sources += nl + l;
      return "names component " + w + " of the variable " + first + ", which has " + std::to_string(size) +
             (size == 1 ? " component." : " components.") + where + sources;
    }
  }
  return "";
}

// The refusal of a working or temporary folder whose name holds such a
// character; empty when it holds none.
std::string FolderCharacterProblem(const std::string& What, const std::string& Folder) {
  const char c = locdirs::JobFileUnwritableCharacter(Folder);
  if (c != 0)
    return "The " + What + " " + Visible(Folder) + nl + "holds the character " + Visible(std::string(1, c)) +
           ", which cannot be written into a job file." + nl +
           "Choose a folder whose name has no \", !, ; or control character.";
  // The model replaces its markers wherever they stand, inside quotes too:
  // "<cmf>" by the Command file's name, "<p0>" to "<p9>" by the values of
  // the command line (nothing when none is given).
  const std::string marker = locdirs::JobFileMarker(Folder);
  if (marker.empty()) return "";
  return "The " + What + " " + Visible(Folder) + nl + "holds " + marker +
         ", which the model replaces in every name of a job file." + nl +
         "Choose a folder whose name holds no such marker.";
}

// The lines of the sim details that gave a first-period data file to a
// logical file the model does not have (a misspelt name among them): the
// loading drops them, so each is said beside the refusal of a logical file
// left without a name, one a line.
std::string LinesOfLogicalFilesTheModelLacks(const simdet::TSimRecord& R) {
  std::string lines;
  for (const auto& [logical, origin] : simdet::FirstYearInputFileOrigins()) {
    bool known = false;
    for (int k = 1; k <= R.NumUserFiles && !known; ++k)
      known = rtl::SameText(rtl::Trim(R.UserFileDetails[k].LogicalName), logical);
    if (known || origin.Line <= 0) continue;
    lines += nl + "     Line " + std::to_string(origin.Line) + " of " + origin.File +
             " names a data file for the logical name " + logical + ", which the model does not have.";
  }
  return lines;
}

// A sim whose files another sim reads and that has not been run at all:
// none of its Solution files is there. "The Base BX6 has not been run." on
// a line of its own, with the line of the sim details that names it while
// that line still holds the name; empty when the sim has run for some
// period (a file of one period missing is said by itself).
std::string NeverRunSim(const simdet::TSimRecord& R, int SimType, bool Skip) {
  if (SimType < 1 || SimType > 2) return "";
  for (int p = 1; p <= R.NumYear; ++p)
    if (kxsysutils::FileExists(simdet::GetSolutionFileName(R, p, SimType, Skip))) return "";
  std::string where;
  if (!R.CMFbitsRecordFile.empty()) {
    // The sim names are lines 2 to 4 of the sim details' second file.
    std::ifstream in(R.CMFbitsRecordFile, std::ios::binary);
    std::string l;
    for (int k = 0; k <= SimType && std::getline(in, l); ++k) {
    }
    if (in && rtl::SameText(rtl::Trim(l), rtl::Trim(R.SimName[SimType])))
      where = " It is named on line " + std::to_string(SimType + 1) + " of " + R.CMFbitsRecordFile + ".";
  }
  return nl + "     The " + simdet::SimTypeName(SimType) + " " + rtl::Trim(R.SimName[SimType]) + " has not been run." +
         where;
}

std::string JobDesc(int T, int y, bool Bot) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  if (Bot) return BotJobForYearDesc(R, y);
  if (y <= N) return SimForYearDesc(R, T, y, false, true);
  if (y == N + 1) return "ss job for the " + simdet::SimTypeName(T);
  return "differences ss job for the " + simdet::SimTypeName(T);
}

// The first sim to be run whose solution method the model would refuse, said
// with the method's section, the user's line while the method is the one
// read from it, and the sim: the model would refuse it only when that
// period came, after the periods before it had run and the earlier results
// had been moved or deleted. Empty when the model takes every method.
std::string MethodRefusal(const TJobRanges& J) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const solmdlg::State& sm = solmdlg::state;
  for (int type = 1; type <= 3; ++type) {
    for (int y = 1; y <= R.NumYear; ++y) {
      if (!IsThisJobToBeRun(type, y, false, J)) continue;
      kestypes::TSLMethod m;
      kestypes::TAutoAccMethod a;
      simdet::GetSLAutoAccMethodForSim(y, R, sm.MainSLMethod, sm.AltSLMethod, sm.MainAutoAccMethod,
                                       sm.AltAutoAccMethod, m, a);
      const solmdlg::TMethodRefusal refusal = solmdlg::MethodTheModelRefuses(m, a);
      if (refusal.Reason.empty()) continue;
      const bool alt = R.AlternativeSLMethodInUse && R.UseAlternativeSLMethodInYear[y];
      const simdet::TMethodOrigin& origin = simdet::SolutionMethodOrigin(alt);
      std::string where;
      const kestypes::TSLMethod& read = origin.Method;
      const bool asRead = m.soltype == read.soltype && m.nSol == read.nSol && m.steps == read.steps &&
                          m.NonAutoAccSubInt == read.NonAutoAccSubInt && m.AutoAccDo == read.AutoAccDo &&
                          (!m.AutoAccDo || solmdlg::AutoAccMethodEqual(a, origin.Acc));
      if (!origin.File.empty() && asRead) {
        const auto [line, text] = origin.LineOf(refusal.Key);
        if (line > 0) where = nl + "It is line " + std::to_string(line) + " of " + origin.File + ": " + text;
      }
      return std::string(alt ? "The Alternative Solution Method (the periods marked * on the Closure/Shocks page)"
                             : "The Solution Method (see the Sim Overview page)") +
             nl + "   " + solmdlg::SlDescriptionV2(m, a) + nl + "is one the model refuses: " + refusal.Reason + where +
             nl + "This makes it IMPOSSIBLE to carry out the " + JobDesc(type, y, false) + ".";
    }
  }
  return "";
}

}  // namespace

bool DoEssentialUserInputsAllExist(const TJobRanges& J, bool& Fatal) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  Fatal = false;
  if (waitform::WaitFormShowing) waitform::WaitCaption(" Checking if essential user inputs all exist");
  // Every job file names the working folder, and the model's jobs run in
  // the temporary folder: a name the job files cannot carry ends the run
  // before any of its parts.
  for (const auto& [what, folder] : {std::pair<std::string, std::string>{"working folder", R.SimDir},
                                     {"temporary folder", dravol::state.TempFolder}}) {
    if (const std::string problem = FolderCharacterProblem(what, folder); !problem.empty()) {
      Fatal = true;
      return Essential(problem, 7134, kSimOverviewPage);
    }
  }
  // A value of the options file read as another number than the user
  // wrote ("Steps1=2,5" taken as the default) would run every part with it.
  if (!dravol::state.OptionsValueRefused.empty()) {
    Fatal = true;
    return Essential(dravol::state.OptionsValueRefused + nl + "This makes it IMPOSSIBLE to carry out this run.", 7134,
                     kSimOverviewPage);
  }
  const bool anySim = J.SimsAnyToDo[1] || J.SimsAnyToDo[2] || J.SimsAnyToDo[3];
  if (anySim) {
    const std::string& mf = simdet::model.ModelFileName;
    const bool fvs = simdet::IsFvsModel(mf);
    const std::string impossible = nl + "This makes it IMPOSSIBLE to carry out any simulations.";
    if (!fvs) {
      if (!kxsysutils::FileExists(mf))
        return Essential("The Model Nimro-generated EXE" + nl + "   " + mf + nl +
                             "(see the Model part of the Model/Data page) does not exist." + impossible,
                         7006, kModelDataPage);
      for (const char* ext : {filekind::kAuxStatements, filekind::kAuxTables}) {
        const std::string f = simdet::ModelCompanion(mf, ext);
        if (!kxsysutils::FileExists(f))
          return Essential("The Auxiliary file" + nl + "   " + f + nl +
                               "for the Model (see the Model part of the Model/Data page) does not exist." + impossible,
                           7006, kModelDataPage);
      }
    } else {
      for (const char* ext : {filekind::kFvsStatements, filekind::kFvsTables}) {
        const std::string f = simdet::ModelCompanion(mf, ext);
        if (!kxsysutils::FileExists(f))
          return Essential("The Falvor Auxiliary file" + nl + "   " + f + nl +
                               "for the Model (see the Model part of the Model/Data page) does not exist." + impossible,
                           7006, kModelDataPage);
      }
    }
    if (dravol::NeedMinFileThisModel()) {
      const std::string& min = simdet::model.MinDinInfo.MinFileName;
      const std::string f = min.empty() ? simdet::ModelCompanion(mf, ".MIN") : min;
      if (!kxsysutils::FileExists(f))
        return Essential("The Model Information file" + nl + "   " + f + nl +
                             "for the Model (see the Model part of the Model/Data page) does not exist." + impossible,
                         7006, kModelDataPage);
    }
    // A first-period data file that is a pipe would hold the model (and
    // the job) waiting for ever, a device would be read without end, and a
    // folder is no data file at all (not one that is missing): the run is
    // refused, naming the file and the line of the sim details that names
    // it.
    const dravol::State& st = dravol::state;
    for (std::size_t i = 0; i < st.FirstYearInputFilesListBox.size(); ++i) {
      const std::string& l = st.FirstYearInputFilesListBox[i].LogicalName;
      std::string f = st.FirstYearInputFilesListBox[i].FileName;
      if (f.empty()) continue;
      const simdet::TInputFileOrigin origin = simdet::FirstYearInputFileOrigin(l);
      // A name that names no file shows as "??": the name the sim details
      // gave is looked at (a folder is found there, not a file).
      if (rtl::ExtractFileName(f) == "??") f = origin.Given;
      if (f.empty() || rtl::ExtractFileName(f) == "??") continue;
      const std::string full = kxsysutils::MakeFullPathName(R.SimDir, f);
      const std::string where = origin.Line > 0 && origin.Given == f ? nl + NamedInLine(origin) : std::string();
      // The job files name it: a character they cannot carry (the model
      // takes "!" for a comment even inside quotes) ends the run here,
      // not when the first job file is written.
      if (const auto bad = std::find_if(f.begin(), f.end(), [](char c) { return c == '"' || c == '!' || IsControl(c); });
          bad != f.end()) {
        Fatal = true;
        return Essential("The original data file with logical name " + l + nl + "   " + Visible(full) + nl +
                             "(see the Data part of the Model/Data page) holds the character " +
                             Visible(std::string(1, *bad)) + ", which cannot be written into a job file." + where +
                             nl + "Choose a name with no \", ! or control character." + impossible,
                         7134, kModelDataPage);
      }
      const std::string what = rt::not_a_file_kind(full);
      if (what.empty()) continue;
      Fatal = true;
      return Essential("The original data file with logical name " + l + nl + "   " + full + nl +
                           "(see the Data part of the Model/Data page) is " + what + ", not a regular file." + where +
                           impossible,
                       7134, kModelDataPage);
    }
  }
  if (const std::string refused = MethodRefusal(J); !refused.empty()) {
    Fatal = true;
    return Essential(refused, 7137, kSimOverviewPage);
  }
  // The closure and shocks files of each kind of job to be run.
  struct Kind {
    int type;
    bool bot;
    std::vector<int> cols;
  };
  const Kind kinds[] = {{1, false, {1, 2}}, {BotJobIniSimTypeFn(), true, {3}}, {2, false, {}}, {3, false, {4}}};
  std::vector<std::string> checked;
  for (const Kind& k : kinds) {
    for (int y = 1; y <= N; ++y) {
      if (!IsThisJobToBeRun(k.type, y, k.bot, J)) continue;
      if (waitform::WaitFormShowing)
        waitform::WaitCaption(" Checking if essential user inputs all exist. [YearNo = " + std::to_string(y) + "]");
      const std::string desc = JobDesc(k.type, y, k.bot);
      for (int c : k.cols) {
        const bool closure = c == 1 || c == 3;
        if (closure && R.CMFbits[0][c].empty() && R.CMFbits[y][c] == "?")
          return Essential("No closure file (Common or period-specific) has been specified" + nl + " for the " +
                               desc + "." + nl + "This makes it IMPOSSIBLE to carry out the " + desc + ".",
                           7015, kClosureShockPage);
        // Which keyword check a file must pass.
        enum class Check { CMFStart, CommonClosure, PeriodClosure, Shocks };
        struct F {
          std::string kind, name;
          Check check;
          std::string shown;  // the name in messages; empty: that of the file looked for
          int row = -1;       // the cell of the table that names it (column c)
          int col = 0;
        };
        std::vector<F> files;
        const std::string start = simdet::CMFStartFile(R, c <= 2 ? 1 : c == 3 ? 2 : 3);
        if (!start.empty()) files.push_back({"CMFStart", start, Check::CMFStart, "", -1, c <= 2 ? 1 : c});
        if (Named(R.CMFbits[0][c])) {
          // The common file's name is that of the file found; none found,
          // the cell's, so that the check below says it does not exist.
          const std::string common = closure ? simdet::CommonClosureFileName(R, c == 1 ? 1 : 3)
                                             : simdet::CommonShocksFileName(R, c == 2 ? 1 : 3);
          files.push_back({closure ? "Common closure" : "Common shocks",
                           common.empty() ? simdet::CellAsWritten(R, 0, c) : common,
                           closure ? Check::CommonClosure : Check::Shocks, simdet::CellAsWritten(R, 0, c), 0, c});
        }
        if (Named(R.CMFbits[y][c]))
          files.push_back({closure ? "Period-specific closure" : "Period-specific shocks",
                           closure ? simdet::ClosureFile(R, y, c == 1 ? 1 : 3)
                                   : (c == 2 ? simdet::ShockFile(R, y, 1) : simdet::ExtraShockFile(R, y, false)),
                           closure ? Check::PeriodClosure : Check::Shocks, simdet::CellAsWritten(R, y, c), y, c});
        for (const F& f : files) {
          if (f.name.empty()) continue;
          const std::string full = simdet::CMFBitFullFileName(R, f.name);
          const std::string key = std::to_string(c) + f.kind + full;
          if (std::find(checked.begin(), checked.end(), key) != checked.end()) continue;
          checked.push_back(key);
          const std::string shown = f.shown.empty() ? rtl::ExtractFileName(full) : f.shown;
          const std::string impossible = nl + "This makes it IMPOSSIBLE to carry out the " + desc;
          // Where the user wrote the cell.
          const std::string where = CellWhere(R, f.row, f.col);
          // A control character would go on into the Command file, which
          // the model then refuses naming neither the cell nor its line.
          if (HoldsControlCharacter(f.name)) {
            Fatal = true;
            return Essential(f.kind + " file " + Visible(shown) + " (see the Closure/Shocks page)" + nl +
                                 "has a control character in its name." + where + impossible,
                             7015, kClosureShockPage);
          }
          if (!kxsysutils::FileExists(full))
            return Essential(f.kind + " file " + shown + " (see the Closure/Shocks page) does not exist." +
                                 MissingFolder(R.SimDir, full) + where + impossible,
                             7015, kClosureShockPage);
          // A device would be read without end and a pipe waited on for ever.
          if (const std::string what = rt::not_a_file_kind(full); !what.empty()) {
            Fatal = true;
            return Essential(f.kind + " file " + shown + " (see the Closure/Shocks page) is " + what +
                                 ", not a regular file." + where + impossible,
                             7015, kClosureShockPage);
          }
          // A file the user may not read would stop the job only when its
          // period comes, after the periods before it have run.
          if (const std::string why = CannotRead(full); !why.empty())
            return Essential(f.kind + " file " + shown + " (see the Closure/Shocks page) cannot be read: " + why +
                                 "." + where + impossible,
                             7015, kClosureShockPage);
          // In batch mode no one sees the messages about each file named:
          // the job's end gives them.
          std::string named;
          if (!FilesNamedCMFFileExist(full, dravol::state.BatchMode, false, R.SimDir, &named))
            return Essential((dravol::state.BatchMode ? named + nl : std::string()) +
                                 "Earlier messages about missing files are about files" + nl + " referred to in the " +
                                 f.kind + " file" + nl + "   " + full + nl + "  (see the Closure/Shocks page)." + nl +
                                 "These missing files make it IMPOSSIBLE to carry out the " + nl + "  " + desc + ".",
                             closure ? 7017 : 7018, kClosureShockPage);
          // A statement of the wrong kind cannot be overridden: the run is refused.
          std::string msg;
          bool kindOk = true;
          int help = 7017;
          switch (f.check) {
            case Check::CMFStart:
              kindOk = CheckKeyWordsCMFSTARTFile2(full, 7080, true, msg);
              help = 7080;
              break;
            case Check::CommonClosure:
            case Check::PeriodClosure:
              kindOk = CheckKeyWordsClosureFile2(full, 7017, true, f.check == Check::PeriodClosure, msg);
              break;
            case Check::Shocks:
              kindOk = CheckKeyWordsShocksFile2(full, true, 7018, true, msg);
              help = 7018;
              break;
          }
          if (!kindOk) {
            Fatal = true;
            if (msg.empty()) return false;  // a control-Z, already reported
            return Essential(msg, help, kClosureShockPage);
          }
        }
        // The common and the period's shocks go into one Command file: a
        // component shocked twice by them (a file's own statements too)
        // would stop the job only when this period comes.
        // The common Policy shocks go only into the periods whose cell
        // names Policy shocks.
        if (closure || (c == 4 && !Named(R.CMFbits[y][c]))) continue;
        std::vector<std::pair<std::string, std::string>> shocks;
        for (const F& f : files) {
          if (f.check != Check::Shocks || f.name.empty()) continue;
          const std::string full = simdet::CMFBitFullFileName(R, f.name);
          if (std::any_of(shocks.begin(), shocks.end(), [&](const auto& s) { return rtl::SameText(s.first, full); }))
            continue;
          const bool common = f.row == 0;
          shocks.push_back({full, c == 2 ? (common ? "Common Shocks" : "Period-Specific Shocks")
                                         : (common ? "Common Policy Shocks" : "Period-specific Policy Shocks")});
        }
        if (const std::string twice = RepeatedShockComponent(shocks); !twice.empty()) {
          Fatal = true;
          return Essential(twice + nl + "This makes it IMPOSSIBLE to carry out the " + desc + ".", 7018,
                           kClosureShockPage);
        }
      }
    }
  }
  // The Command file of every sim to be run, composed as its part will
  // write it: a name or a line longer than the model takes (a long working
  // folder's names) would otherwise be cut by the model, or refused, only
  // when its period comes.
  for (int type = 1; type <= 3; ++type) {
    for (int y = 1; y <= N; ++y) {
      if (!IsThisJobToBeRun(type, y, false, J)) continue;
      TDataFileArgs A;
      A.FirstPeriodFilesList = dravol::state.FirstYearInputFilesListBox;
      A.PolStartYearNo = engine.PolStartYearNo;
      A.NoBaseRerun = NoRerun();
      A.InSSA = ssa::state.SSARunning;
      A.SSARunFolder = ssa::state.SSARunFolder;
      // A file it reads that an earlier job makes is not there yet: only
      // the model's limits are checked here.
      TCmfComposed composed;
      std::string e;
      if (MakeCMF(R, simdet::model.ModelFileName, y, type, true, A, 0, {}, {}, false, e, &composed) ||
          !composed.OverLimit)
        continue;
      if (e.size() >= 9 && e.compare(e.size() - 9, 9, "[MakeCMF]") == 0) e.resize(e.size() - 9);
      const bool ours = !R.SimDir.empty() && e.find(R.SimDir) != std::string::npos;
      Fatal = true;
      return Essential("The Command file of the " + JobDesc(type, y, false) + " cannot be written." + nl + e +
                           (ours ? nl + "The working folder " + R.SimDir + " (" + std::to_string(R.SimDir.size()) +
                                       " characters) is too long for the names the job writes into it:" + nl +
                                       "choose a folder with a shorter name."
                                 : std::string()) +
                           nl + "This makes it IMPOSSIBLE to run the " + JobDesc(type, y, false) + ".",
                       7134, kSimOverviewPage);
    }
  }
  // The BOT jobs name their environment files in the temporary folder: a
  // name longer than the model takes would stop the job only at the first
  // of them, after the Base's periods.
  const int botType = BotJobIniSimTypeFn();
  const std::string& temp = dravol::state.TempFolder;
  for (int y = 1; y <= N; ++y) {
    if (!IsThisJobToBeRun(botType, y, true, J)) continue;
    const std::string e = EnvironmentFileNameProblem(PartRunOf(kBotJob, kEnvPart, botType, y));
    if (e.empty()) continue;
    Fatal = true;
    return Essential("The Command file of the " + JobDesc(botType, y, true) + " cannot be written." + nl + e + nl +
                         "The temporary folder " + temp + " (" + std::to_string(temp.size()) +
                         " characters) is too long for the names the job writes into it:" + nl +
                         "choose a folder with a shorter name (KXTEMP, or Options > Specify Temporary Directory)." +
                         nl + "This makes it IMPOSSIBLE to run the " + JobDesc(botType, y, true) + ".",
                     7134, kSimOverviewPage);
  }
  if (J.SSAnyToDo[1] || J.SSAnyToDo[2] || J.SSAnyToDo[3]) {
    const std::string& map = dravol::state.ResultsMapFile;
    const std::string tail = nl + "This means that it is IMPOSSIBLE to run any spreadsheet jobs.";
    if (map.empty())
      return Essential("Name of Result Mapping file has not been specified - see the Sim Overview page." + tail, 7009,
                       kSimOverviewPage);
    if (!kxsysutils::FileExists(map))
      return Essential("Result Mapping file" + nl + "  " + map + nl + "(see the Sim Overview page) does not exist." +
                           tail,
                       7009, kSimOverviewPage);
    // The spreadsheet jobs read it only after every sim has run: a pipe
    // would hold them (and the job) waiting for ever and a device would be
    // read without end, so it is refused now, as the other inputs are.
    if (const std::string what = rt::not_a_file_kind(map); !what.empty()) {
      Fatal = true;
      return Essential("Result Mapping file" + nl + "  " + map + nl + "(see the Sim Overview page) is " + what +
                           ", not a regular file." + tail,
                       7009, kSimOverviewPage);
    }
    // A variable the model does not have would stop the spreadsheet jobs
    // only after every sim has run.
    if (const std::string bad = UnknownMapVariable(map); !bad.empty())
      return Essential("Result Mapping file" + nl + "  " + map + nl + "(see the Sim Overview page) " + bad + tail, 7009,
                       kSimOverviewPage);
  }
  return true;
}

bool DoCreatedDirectInputsNotBeingRecreatedExist(int T, int y, bool IsBot, int ForT, int ForY, const TJobRanges& J,
                                                 bool& Continue) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const dravol::State& st = dravol::state;
  const int N = R.NumYear;
  const bool skip = NoRerun();
  const std::string D = JobDesc(T, y, IsBot);
  const std::string closing = nl + "    This file will not be created by any of the other jobs you are about to run." +
                              nl + "    This makes it IMPOSSIBLE to run the " + D + ".";
  bool ok = true;
  auto problem = [&](const std::string& Reason, int Help) {
    ok = false;
    std::string m = Reason + closing;
    PrerequisiteProblemMessage2(ForT, ForY, true, Help, m, Continue);
    return Continue;
  };
  if (y <= N) {
    const int type = IsBot ? BotJobIniSimTypeFn() : T;
    for (int k = 1; k <= R.NumUserFiles; ++k) {
      const simdet::TUserFileRec& u = R.UserFileDetails[k];
      if (u.KesFilePurpose < 1 || u.KesFilePurpose > 3) continue;
      simdet::TUserFileUsed used;
      const std::string name = simdet::GetUserFileName2(R, y, type, k, true, st.FirstYearInputFilesListBox, skip,
                                                        engine.PolStartYearNo, used);
      const std::string full = kxsysutils::MakeFullPathName(R.SimDir, name);
      if (kxsysutils::FileExists(full)) continue;
      const bool original = used.Period < 1;
      if (!original && IsThisJobToBeRun(used.SimType, used.Period, false, J)) continue;
      std::string reason;
      // A name given in the sim details but missing shows as "??" on the
      // Data page: it was specified, and does not exist.
      const simdet::TInputFileOrigin origin = simdet::FirstYearInputFileOrigin(u.LogicalName);
      const bool unnamed = rtl::ExtractFileName(name) == "??";
      const std::string missing = unnamed ? origin.Given : full;
      const bool named = !missing.empty() && rtl::ExtractFileName(missing) != "??";
      if (original && !named)
        reason = "    The name of the original data file with logical name " + u.LogicalName + nl +
                 "     has not been specified (see the Data part of the Model/Data page)." +
                 LinesOfLogicalFilesTheModelLacks(R);
      else if (original)
        reason = "    The original data file with logical name " + u.LogicalName + nl + "       " + missing + nl +
                 "     (see the Data part of the Model/Data page)" + nl + "     does not exist." +
                 (origin.Line > 0 && origin.Given == missing
                      ? nl + "     " + NamedInLine(origin)
                      : std::string());
      else
        reason = "    The updated data file with logical name " + u.LogicalName + nl + "       " + full + nl +
                 "     created by the " + SimForYearDesc(R, used.SimType, used.Period, false, true) + nl +
                 "     does not exist." + NeverRunSim(R, used.SimType, skip);
      if (!problem(reason, 7134)) return false;
    }
    if (!IsBot && T >= 2 && !IsThisJobToBeRun(T, y, true, J)) {
      const std::string bot = simdet::GetBotFileName(R, y, skip);
      if (!kxsysutils::FileExists(bot) &&
          !problem("    The BOT file" + nl + "       " + bot + nl + "     created by the " + BotJobForYearDesc(R, y) + nl +
                       "     does not exist." + NeverRunSim(R, 1, skip),
                   7134))
        return false;
      if (st.UseSolFilesForShocks) {
        const std::string sol = simdet::GetSolFileForPolicyShocksName(R, y, skip);
        if (!kxsysutils::FileExists(sol) &&
            !problem("    The SOL file for Shocks" + nl + "       " + sol + nl + "     created by the " +
                         BotJobForYearDesc(R, y) + nl + "     does not exist.",
                     7134))
          return false;
      }
    }
    if (IsBot && !IsThisJobToBeRun(1, y, false, J)) {
      const std::string sol = simdet::GetSolutionFileName(R, y, 1, skip);
      if (!kxsysutils::FileExists(sol) &&
          !problem("    The Solution file from the " + SimForYearDesc(R, 1, y, false, true) + nl + "       " + sol + nl +
                       "     does not exist." + NeverRunSim(R, 1, skip),
                   7114))
        return false;
    }
  }
  if (!IsBot && y == N + 1 && J.SSAnyToDo[T]) {
    for (int p = std::max(1, J.SSStart[T]); p <= std::min(N, J.SSEnd[T]); ++p) {
      if (IsThisJobToBeRun(T, p, false, J)) continue;
      const std::string sol = simdet::GetSolutionFileName(R, p, T, skip);
      if (!kxsysutils::FileExists(sol) &&
          !problem("    The Solution file from the " + SimForYearDesc(R, T, p, false, true) + nl + "       " + sol +
                       nl + "     does not exist." + NeverRunSim(R, T, skip),
                   7114))
        return false;
    }
  }
  return ok;
}

void AskUserAboutChecking(bool& Asked, bool& CheckWanted) {
  Asked = true;
  CheckWanted = true;
  const bool showing = waitform::WaitFormShowing;
  ClearWaitFormIfShowing();
  if (!dravol::state.FewerMessages)
    CheckWanted = workarea::KXMsgDlg("Do you want a check that all prerequisite files are still ok?",
                                     wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp),
                                     7107) == wnd::mrYes;
  if (showing) ShowWaitForm2("Please Wait - Dravolin at work", "Checking if prerequisite files are still ok", false, true);
}

bool PreviousSimsEtcStillOk_Version2(const TJobRanges& J) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const dravol::State& st = dravol::state;
  const int N = R.NumYear;
  const bool noRerun = NoRerun();
  ClearWaitFormIfShowing();
  kxinifiles::CloseMemIniCache();
  kxinifiles::StartMemIniCache();
  struct Closer {
    ~Closer() { kxinifiles::CloseMemIniCache(); }
  } closer;
  auto ask = [&](bool Files) {
    ClearWaitFormIfShowing();
    const std::string what = Files ? "missing files" : "prerequisites";
    const std::string files = Files ? "the missing files are essential for this run.]" : "the prerequisite files are not ok.]";
    return workarea::KXMsgDlg("Do you want to ignore these apparent problems with the " + what + nl +
                                  " and try running the simulation anyhow?" + nl + "[You should only say \"Yes\" if "
                                  "you think the software is incorrect in this case" +
                                  nl + "  when it says that " + files,
                              wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp),
                              Files ? 7134 : 7107) == wnd::mrYes;
  };
  bool fatal = false;
  // In batch mode a problem has already ended the run with its message.
  if (!DoEssentialUserInputsAllExist(J, fatal)) {
    if (fatal || st.BatchMode) return false;
    return ask(true);
  }
  // The walk: periods, then the kinds of job of each period.
  struct Job {
    int type;
    bool bot;
  };
  auto jobsOf = [&](int j) {
    std::vector<Job> jobs;
    if (j <= N + 1) jobs.push_back({1, false});
    if (j >= engine.PolStartYearNo) {
      if (j <= N) jobs.push_back({BotJobIniSimTypeFn(), true});
      if (!noRerun && j <= N + 1) jobs.push_back({2, false});
      jobs.push_back({3, false});
    }
    return jobs;
  };
  bool allOk = true;
  if (!waitform::WaitFormShowing)
    ShowWaitForm2("Please Wait - Dravolin at work", "Checking if essential files exist", false, true);
  bool stopped = false;
  for (int j = 1; j <= N + 2 && !stopped; ++j) {
    if (waitform::WaitFormShowing)
      waitform::WaitCaption("Checking if previous sims are still ok. [YearNo = " + std::to_string(j) + "]");
    for (const Job& k : jobsOf(j)) {
      int fy = 0, ft = 0;
      if (!IsJobPrerequisiteForAnythingToBeRun(k.type, j, k.bot, J, fy, ft)) continue;
      if (!IsThisJobToBeRun(k.type, j, k.bot, J)) continue;
      bool cont = false;
      if (!DoCreatedDirectInputsNotBeingRecreatedExist(k.type, j, k.bot, ft, fy, J, cont)) {
        allOk = false;
        if (!cont) {
          stopped = true;
          break;
        }
      }
    }
  }
  if (!allOk) return !st.BatchMode && ask(true);
  if (!st.CheckPrerequisites || st.BatchMode) {
    ClearWaitFormIfShowing();
    return true;
  }
  bool asked = false;
  for (int j = 1; j <= N + 2; ++j) {
    for (const Job& k : jobsOf(j)) {
      int fy = 0, ft = 0;
      if (!IsJobPrerequisiteForAnythingToBeRun(k.type, j, k.bot, J, fy, ft)) continue;
      if (IsThisJobToBeRun(k.type, j, k.bot, J)) continue;
      if (!asked) {
        bool wanted = true;
        AskUserAboutChecking(asked, wanted);
        if (!wanted) {
          ClearWaitFormIfShowing();
          return true;
        }
        simdet::UpdateKeepRunInfoFiles();
        kxinifiles::CloseMemIniCache();
        kxinifiles::StartMemIniCache();
      }
      bool done = false, cont = false;
      std::int64_t at = 0;
      std::string msg;
      if (k.bot) {
        IsBotJobDoneOk(j, done, at, msg);
      } else if (j > N) {
        done = true;
        at = NowAsFileTime();
      } else {
        IsSimDoneOk(k.type, j, done, at, msg);
      }
      if (!done) {
        allOk = false;
        PrerequisiteProblemMessage2(ft, fy, false, 7107, msg, cont);
        if (!cont) return ask(false);
        continue;
      }
      std::string m;
      if (!IsJobInSequenceWithImmediatePredecessors(k.type, j, k.bot, at, J, ft, fy, true, cont, m)) {
        allOk = false;
        if (!cont) return ask(false);
      }
      if (j <= N || (j == N + 1 && J.SSAnyToDo[k.type])) {
        TVitalOutputs vital;
        AllOutputsAreVital(vital);
        std::string reasons;
        bool goOn = false;
        if (!AreDirectInputsVitalOutputsStillAsWhenLastRanOneJob(k.type, j, k.bot, ft, fy, vital, true, false, true,
                                                                 goOn, reasons)) {
          allOk = false;
          if (!goOn) return ask(false);
        }
      }
    }
  }
  ClearWaitFormIfShowing();
  return allOk || ask(false);
}

}  // namespace runeng
