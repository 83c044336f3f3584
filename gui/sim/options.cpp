#include "gui/sim/options.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <unistd.h>

#include "gui/state/jobrec.h"
#include "gui/engine/runsettings.h"
#include "gui/engine/solmdlg.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/sim/simrecfile.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace simdet {

namespace {

const char* const kOpt = "Options";
const char* const kEnv = "Environment";

std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

std::string NoTrailingSlash(std::string s) {
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

bool StartsWithFolder(const std::string& Path, const std::string& Folder, bool IgnoreCase) {
  if (Folder.empty() || Path.size() < Folder.size()) return false;
  const std::string head = Path.substr(0, Folder.size());
  if (!(IgnoreCase ? rtl::SameText(head, Folder) : head == Folder)) return false;
  return Path.size() == Folder.size() || Path[Folder.size()] == '/' || Folder.back() == '/';
}

// Where the first-period data files of the last options file read were named.
std::vector<std::pair<std::string, TInputFileOrigin>> inputFileOrigins;

// The line (from 1) of Key in Section of an options file's lines; 0 when not found.
int IniKeyLine(const std::vector<std::string>& Lines, const std::string& Section, const std::string& Key) {
  bool in = false;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const std::string t = rtl::Trim(Lines[i]);
    if (!t.empty() && t.front() == '[') {
      in = t.size() >= 2 && t.back() == ']' && rtl::SameText(rtl::Trim(t.substr(1, t.size() - 2)), Section);
      continue;
    }
    const std::size_t eq = t.find('=');
    if (in && eq != std::string::npos && rtl::SameText(rtl::Trim(t.substr(0, eq)), Key)) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The reading in progress: the folder the file was written for and the one it lies in now.
struct Relocation {
  std::string OldDir, NewDir;
  std::string Fix(const std::string& v) const { return FixPath(v, OldDir, NewDir); }
};

std::string YesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace

std::string FixPath(const std::string& Value, const std::string& OldDir, const std::string& NewDir) {
  if (Value.empty() || Value == "??") return Value;
  const bool endsSep = Value.back() == '/' || Value.back() == '\\';
  const std::string v = Slashes(Value);
  const std::string oldDir = NoTrailingSlash(Slashes(OldDir));
  const std::string newDir = NoTrailingSlash(NewDir);
  std::string r;
  if (v[0] != '/' && !HasDrive(v)) {
    r = kxsysutils::JoinPath(newDir, v);
  } else if (!rtl::SameText(oldDir, newDir) && StartsWithFolder(v, oldDir, HasDrive(oldDir))) {
    r = newDir + v.substr(oldDir.size());
  } else {
    r = v;
  }
  if (!endsSep) r = NoTrailingSlash(r);
  return r;
}

TInputFileOrigin FirstYearInputFileOrigin(const std::string& LogicalName) {
  for (const auto& [logical, origin] : inputFileOrigins)
    if (rtl::SameText(logical, rtl::Trim(LogicalName))) return origin;
  return {};
}

const std::vector<std::pair<std::string, TInputFileOrigin>>& FirstYearInputFileOrigins() { return inputFileOrigins; }

std::string ModelCannotBeTaken(const std::string& FileName) {
  kxinifiles::CloseMemIniCache();
  auto file = std::make_shared<kxinifiles::TMemIniFileImp>(std::make_unique<kxinifiles::TMemIniFileEx>(FileName));
  if (!file->LoadResult().OK) return "";
  kxinifiles::IMemIniFile& ini = *file;
  // The folders as the reader takes them, so that the file looked at here
  // is the one it would take.
  Relocation rel;
  rel.NewDir = NoTrailingSlash(rtl::ExtractFileDir(FileName));
  rel.OldDir = NoTrailingSlash(ini.ReadString(kEnv, "Sim Directory", rel.NewDir));
  if (rtl::SameText(rtl::ExtractFileName(FileName), "Dravolin.ini")) rel.NewDir = rel.OldDir;
  const std::string model = rel.Fix(ini.ReadString(kEnv, "Model", ""));
  if (model.empty()) return "";
  std::vector<std::string> lines;
  if (kxutil::ReadTextFileLines(FileName, lines) != 0) lines.clear();
  const int line = IniKeyLine(lines, kEnv, "Model");
  const std::string where =
      "\r\nThe Model is named on line " + std::to_string(line) + " of " + FileName + ".";
  const std::string page = "(see the Model part of the Model/Data page)";
  if (!kxsysutils::FileExists(model))
    return "The Model program\r\n   " + model + "\r\n" + page + " does not exist." + where;
  // Which of its files is wrong, in the order the program needs them (the
  // quiet check of the model's files looks at its table file alone).
  const bool fvs = IsFvsModel(model);
  const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(model));
  if (!fvs && !ext.empty() && ext != ".exe")
    return "The Model program\r\n   " + model + "\r\n" + page +
           " is not a model program: its name must have no extension, .exe or .fvs." + where;
  if (!fvs && ::access(model.c_str(), X_OK) != 0)
    return "The Model program\r\n   " + model + "\r\n" + page + " cannot be run (it is not executable)." + where;
  for (const char* companion : fvs ? std::vector<const char*>{filekind::kFvsTables}
                                   : std::vector<const char*>{filekind::kAuxStatements, filekind::kAuxTables}) {
    const std::string f = ModelCompanion(model, companion);
    if (!kxsysutils::FileExists(f))
      return "The Auxiliary file\r\n   " + f + "\r\nof the Model " + model + "\r\n" + page +
             " does not exist: the Model's auxiliary files must lie beside it." + where;
  }
  if (simdet::FindModelFiles(model)) return "";
  return "The Auxiliary file\r\n   " + ModelCompanion(model, fvs ? filekind::kFvsTables : filekind::kAuxTables) +
         "\r\nof the Model " + model + "\r\n" + page + " cannot be read as a table file of the Model." + where;
}

std::uint32_t PackedFileDate(double DateTime) {
  if (DateTime <= 0) return 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  rtl::DecodeDateTime(DateTime, y, mo, d, h, mi, s, ms);
  if (y < 1980 || y > 2107) return 0;
  return (static_cast<std::uint32_t>(y - 1980) << 25) | (static_cast<std::uint32_t>(mo) << 21) |
         (static_cast<std::uint32_t>(d) << 16) | (static_cast<std::uint32_t>(h) << 11) |
         (static_cast<std::uint32_t>(mi) << 5) | static_cast<std::uint32_t>(s / 2);
}

void UpdateAlternativeSLMethodInUseValue() {
  TSimRecord& R = dravol::SimRec();
  bool any = false;
  for (int i = 1; i <= kMaxYear; ++i) any = any || R.UseAlternativeSLMethodInYear[i];
  R.AlternativeSLMethodInUse = any;
}

void SetDefaultUserOptions() {
  dravol::State& s = dravol::state;
  s.WarnAboutTempFolderName = true;
  dravol::SetDeveloperMode(false);
  s.AbbreviatedSSJobs1 = s.MakeYonYDiffSS1 = s.AccumulateSubtotalsResults1 = s.NeverUseBatJobforSims1 =
      s.DoNotRunSSJobs1 = false;
  s.VisibleLOGfiles1 = s.VisibleLogFiles = false;
  s.SuppressScreenSaver1 = s.SuppressScreenSaver = true;
  s.BringDravolinToFrontWhenComplete1 = s.BringToFrontWhenComplete = true;
  s.FewerMessagesandQuestions1 = s.FewerMessages = false;
  s.CheckJobPrerequisites1 = s.CheckPrerequisites = true;
  s.ManageMMNZ1 = s.ManageMMNZ = true;
  s.DoRECheckBox = false;
  s.HideRationalExpectations1 = s.HideRationalExpectations = true;
  s.EditorProgram.clear();
  s.SpreadsheetProgram.clear();
  s.SOLViewerProgram.clear();
  s.HARViewerProgram.clear();
  s.TessaryProgram.clear();
  s.KestranProgramsFolder.clear();
  s.UsualMethodforfindingKestranprograms1 = true;
  s.SpecifyDirKestranprograms1 = false;
  dravol::WhetherToDeleteTempDirFilesOnExit(true, true);
  s.CompleteBaseFirst1 = false;
  s.JobOrder = "pol-ASAP";
  dravol::StartAddToJobsLogFile(false, true);
  const int cpus = plat::sys::processor_count();
  dravol::SetConcurrentSolveStatus(cpus == 2, cpus > 2, true);
  s.OutputsBeforeRunMovetoSubdirectory1 = s.OutputsBeforeRunDoNotMoveOrDelete1 = false;
  s.OutputsBeforeRunDelete1 = true;
  dravol::UpdateRerunBaseWithPolClosures(false);
  s.UseSOLfilesforShocks = s.UseSolFilesForShocks = true;
  s.ArithmeticProblemsNotFatalforSpreadsheetJobs1 = false;
  s.IfSimJobCrashesStopImmediately1 = s.StopIfSimJobCrashes = false;
  s.ContinueWithOtherPartsOfJobIfPossible1 = true;
}

void ReadIniOptions(const std::string& FileName, bool ReadUserOptions, bool ReadModel, bool ReadInputFiles,
                    bool ReadSimSettings, bool& DoTolmekRE) {
  kxinifiles::CloseMemIniCache();
  auto file = std::make_shared<kxinifiles::TMemIniFileImp>(std::make_unique<kxinifiles::TMemIniFileEx>(FileName));
  if (!file->LoadResult().OK) return;
  kxinifiles::IMemIniFile& ini = *file;
  dravol::State& s = dravol::state;
  TSimRecord& R = dravol::SimRec();
  ModelState& m = model;

  // 2. The folders of the reading.
  const bool isOptionsFile = rtl::SameText(rtl::ExtractFileName(FileName), "Dravolin.ini");
  Relocation rel;
  rel.NewDir = NoTrailingSlash(rtl::ExtractFileDir(FileName));
  rel.OldDir = NoTrailingSlash(ini.ReadString(kEnv, "Sim Directory", rel.NewDir));
  if (isOptionsFile) rel.NewDir = rel.OldDir;
  R.OrgSimDir = rel.OldDir;

  // 3. User options, first part.
  if (ReadUserOptions) {
    s.WarnAboutTempFolderName = ini.ReadBool(kOpt, "Warn about Temp Dir name", true);
    dravol::SetDeveloperMode(ini.ReadBool(kOpt, "DeveloperMode", false));
    s.PlaySounds = ini.ReadBool(kOpt, "PlayMusic", false);
  }
  // 4.
  s.DravolVersionRead = ini.ReadInteger(kOpt, "DravolVersion", 0);

  // 5. The model.
  if (ReadModel) {
    m.ModelFileName = rel.Fix(ini.ReadString(kEnv, "Model", ""));
    kxutil::ReadProgVersionInfoFromIniFile(ini, kEnv, m.ModelProgVersionInfo);
    s.NotWinconsoleExeCheckBox = ini.ReadBool(kEnv, "Not winconsole exe", false);
    runeng::UpdateUseBatForSim(m.ModelProgVersionInfo);
    if (!m.ModelFileName.empty() && !kxsysutils::FileExists(m.ModelFileName)) {
      if (!s.BatchMode)
        workarea::KXMsgDlg("Model Exe File\r\n  " + m.ModelFileName + "\r\n" + "does not exist.", wnd::mtError,
                           wnd::Btns(wnd::mbOK, wnd::mbHelp), 7006);
      m.ModelFileName.clear();
    }
    if (!m.ModelFileName.empty() && !simdet::FindModelFiles(m.ModelFileName)) m.ModelFileName.clear();
    if (!m.ModelFileName.empty()) {
      if (!IsFvsModel(m.ModelFileName)) {
        m.SimProgramName = m.ModelFileName;
      } else {
        std::string falvor;
        m.SimProgramName = dravol::IsAvailable("falvor", falvor) ? falvor : "";
      }
      m.ModelName = ini.ReadString(kEnv, "Model Name", "");
      // The name begins the names of the sim-details files: one that would
      // reach outside their folder gives way to the model file's own.
      if (!ModelNameIsSafe(m.ModelName)) {
        const std::string f = rtl::ExtractFileName(m.ModelFileName);
        m.ModelName = rtl::ExtractFileExt(f).empty() ? f : rtl::ChangeFileExt(f, "");
      }
      s.ModelLabel = "Model (click for details): " + m.ModelFileName;
      m.ModelDir = rtl::ExtractFileDir(m.ModelFileName);
      s.DataFilesFolder = m.ModelDir;
      m.MinDinInfo.MinFileName = rel.Fix(ini.ReadString(kEnv, "Model Info File", ""));
      m.MinDinInfo.DinFileName = rel.Fix(ini.ReadString(kEnv, "Dynamic Info File", ""));
      m.MinDinInfo.IsDinFile = ini.ReadBool(kEnv, "Is DIN file", false);
    } else {
      kxutil::InitialiseProgVersionInfo(m.ModelProgVersionInfo);
      s.NotWinconsoleExeCheckBox = false;
      m.ModelDir.clear();
      m.ModelName.clear();
      m.SimProgramName.clear();
      m.MinDinInfo = TMinDinInfo{};
      s.ModelLabel = "(None selected)";
      s.DataFilesFolder = s.ProgramFolder;
    }
  }

  // 6. Input files.
  if (ReadInputFiles) {
    s.FirstYearInputFilesListBox.clear();
    inputFileOrigins.clear();
    rtl::TStringList lines;
    ini.ReadSectionValues("Input Files", lines);
    // The file's lines, read once, for the line each data file is named on.
    std::vector<std::string> fileLines;
    if (lines.Count() > 0 && kxutil::ReadTextFileLines(FileName, fileLines) != 0) fileLines.clear();
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string& line = lines[i];
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      TFirstPeriodFile f = ParseFirstPeriodFileText(rtl::Trim(line.substr(eq + 1)));
      if (f.FileName.empty()) continue;
      f.FileName = rel.Fix(f.FileName);
      s.FirstYearInputFilesListBox.push_back(f);
      inputFileOrigins.push_back(
          {f.LogicalName, {f.FileName, FileName, IniKeyLine(fileLines, "Input Files", rtl::Trim(line.substr(0, eq)))}});
    }
  }

  // 7.
  DoTolmekRE = ini.ReadBool(kEnv, "Do Tolmek RE", false);

  // 8. The simulation.
  if (ReadSimSettings) {
    // A batch run that finds no working folder works in the folder it was
    // started in: its check of where to start, its saved sim details and
    // its outputs never go into the installation's program folder, which
    // the window offers only for the user to change.
    const std::string fallback = s.BatchMode && !s.StartUpFolder.empty() ? s.StartUpFolder : s.ProgramFolder;
    R.SimDir = NoTrailingSlash(rel.Fix(ini.ReadString(kEnv, "Sim Directory", fallback)));
    if (!kxsysutils::DirectoryExists(R.SimDir)) {
      if (!s.BatchMode)
        workarea::KXMsgDlg("Previously the Working Directory (see Sim Overview page) was\r\n" + R.SimDir + "\r\n" +
                               "Since this directory no longer exists, the Working Directory is now set to" + "\r\n" +
                               s.ProgramFolder + "\r\n" + "You may wish to change this as soon as possible.",
                           wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7009);
      R.SimDir = fallback;
    }
    s.WorkDirLabel = R.SimDir;
    s.DataFilesFolder = kxsysutils::JoinPath(R.SimDir, "data");
    s.ResultsMapFile = rel.Fix(ini.ReadString(kEnv, "Results Map File", ""));
    if (!s.ResultsMapFile.empty() && !kxsysutils::FileExists(s.ResultsMapFile)) s.ResultsMapFile.clear();
    if (!s.ResultsMapFile.empty()) {
      s.MapButtonCaption = "Change";
      s.MapLabel = s.ResultsMapFile;
      s.EditMapButton = true;
    } else {
      s.MapButtonCaption = "Select";
      s.MapLabel = "???.MAP";
      s.EditMapButton = false;
    }
    s.UseSOLfilesforShocks = s.UseSolFilesForShocks = ini.ReadBool(kEnv, "Sol File Shocks", false);
    s.ArithmeticProblemsNotFatalforSpreadsheetJobs1 = ini.ReadBool(kEnv, "Arith Prob Not Fatal RSL", false);
    s.DoRECheckBox = DoTolmekRE;
    if (s.DoRECheckBox) s.HideRationalExpectations1 = s.HideRationalExpectations = false;
    auto ranged = [&](const char* key, TIntRange range, int def) {
      const int v = ini.ReadInteger(kEnv, key, def);
      return range.Holds(v) ? v : def;
    };
    s.REIterationsBaseSpinEdit = ranged("Tolmek RE Base Iterations", kREIterationsRange, 30);
    s.REIterationsRerunSpinEdit = 1;
    s.REIterationsPolicySpinEdit = ranged("Tolmek RE Policy Iterations", kREIterationsRange, 20);
    if (!s.DoRECheckBox) {
      s.REIterationsBaseSpinEdit = 30;
      s.REIterationsRerunSpinEdit = 1;
      s.REIterationsPolicySpinEdit = 20;
    }
    s.REPolicyStartSpinEdit = ranged("Tolmek RE Policy Start Year", kREPolicyStartRange, 0);
    s.CreateREHARFiles1 = ini.ReadBool(kEnv, "Prepare Convergence HAR files", true);
    s.PreserveREROREXTFiles1 = ini.ReadBool(kEnv, "Prepare Convergence ROREXT files", true);
    s.PreserveRECSVFiles1 = ini.ReadBool(kEnv, "Prepare Convergence CSV files", true);
    s.CarryOutStandardTolmekREChecks1 = ini.ReadBool(kEnv, "Do Standard TOLMEK RE checks", true);
    s.NROFileAllowsSeveralREIterationsonRerun1 = false;
    dravol::UpdateRerunBaseWithPolClosures(ini.ReadString(kEnv, "Rerun FC with Dev", "yes") == "no");
    std::string unit = ini.ReadString(kEnv, "Time Unit", "year");
    R.TimeUnit = unit == "quarter" || unit == "month" ? unit : "year";
    const int qm = ini.ReadInteger(kEnv, "Start data quarter or month", 0);
    const int top = R.TimeUnit == "quarter" ? 4 : R.TimeUnit == "month" ? 12 : 0;
    R.StartDataQuarterOrMonth = qm >= 1 && qm <= top ? qm : 1;
    UpdateDravolinFileNamesInfo(R);
  }

  // 9. User options, second part.
  // "yes" exactly, case included, as the values are written.
  auto yes = [&](const char* key) { return ini.ReadString(kEnv, key, "no") == "yes"; };
  auto clampFont = [](int v) { return std::clamp(v, 8, 25); };
  if (ReadUserOptions) {
    s.AbbreviatedSSJobs1 = yes("Abbreviated SS jobs");
    s.MakeYonYDiffSS1 = false;
    s.MakeYonYDiffSS1 = yes("Make YonY Differences SS");
    s.AccumulateSubtotalsResults1 = yes("Accumulate subtotals results");
    s.NeverUseBatJobforSims1 = yes("Never use bat job for simulations");
    s.DoNotRunSSJobs1 = yes("Do Not Run SS Jobs");
    s.VisibleLOGfiles1 = s.VisibleLogFiles = ini.ReadBool(kEnv, "Visible Log Files", false);
    s.SuppressScreenSaver1 = s.SuppressScreenSaver = ini.ReadBool(kEnv, "Suppress Screen Saver", true);
    s.BringDravolinToFrontWhenComplete1 = s.BringToFrontWhenComplete =
        ini.ReadBool(kEnv, "Bring To Front When Complete", true);
    s.FontSize = clampFont(ini.ReadInteger(kEnv, "FontSize", 16));
    s.FewerMessagesandQuestions1 = s.FewerMessages = s.FewerQuestionsThisRun =
        ini.ReadBool(kEnv, "Fewer Messages", false);
    s.CheckJobPrerequisites1 = s.CheckPrerequisites = ini.ReadBool(kEnv, "Check Prerequisites", true);
    s.ManageMMNZ1 = s.ManageMMNZ = ini.ReadBool(kEnv, "Manage MMNZ", true);
    bool hide = s.RationalExpectationsAvailable ? ini.ReadBool(kEnv, "HideRationalExpectations", true) : true;
    if (s.DoRECheckBox) hide = false;
    s.HideRationalExpectations1 = s.HideRationalExpectations = hide;
    const int conc = ini.ReadInteger(kEnv, "MaxConcurrentSSAJobs", 3);
    s.MaxConcurrentSSAJobs = kMaxConcurrentSSAJobsRange.Holds(conc) ? conc : 3;
  }

  // 10. Solution methods.
  if (ReadSimSettings) {
    solmdlg::State& sm = solmdlg::state;
    solmdlg::ReadSLMethodFromIni(ini, "Solution Method", true, sm.MainSLMethod);
    if (sm.MainSLMethod.AutoAccDo)
      solmdlg::ReadAutoAccMethodFromIni(ini, "Solution Method", sm.MainAutoAccMethod);
    else
      solmdlg::SetDefaultAutoAccMethod(sm.MainAutoAccMethod);
    solmdlg::ReadSLMethodFromIni(ini, "Alternative Solution Method", true, sm.AltSLMethod);
    if (sm.AltSLMethod.AutoAccDo)
      solmdlg::ReadAutoAccMethodFromIni(ini, "Alternative Solution Method", sm.AltAutoAccMethod);
    else
      solmdlg::SetDefaultAutoAccMethod(sm.AltAutoAccMethod);
    s.SolutionMethodLabel = solmdlg::SlDescriptionV2(sm.MainSLMethod, sm.MainAutoAccMethod);
    R.AlternativeSLMethodInUse = ini.ReadBool("Alternative Solution Method", "Alternative SLMethod In Use", false);
    const std::string letters =
        ini.ReadString("Alternative Solution Method", "Use Alternatives in Years", std::string(kMaxYear, 'u'));
    for (int i = 1; i <= kMaxYear; ++i)
      R.UseAlternativeSLMethodInYear[i] = i <= static_cast<int>(letters.size()) && letters[i - 1] == 'a';
    UpdateAlternativeSLMethodInUseValue();
  }

  // 11. User options, third part.
  if (ReadUserOptions) {
    auto program = [&](const char* key) {
      std::string f = ini.ReadString(kEnv, key, "");
      return !f.empty() && kxsysutils::FileExists(f) ? f : std::string();
    };
    s.EditorProgram = program("Editor");
    s.SpreadsheetProgram = ini.ReadString(kEnv, "Spreadsheet", "");
    s.FontSize = clampFont(ini.ReadInteger(kEnv, "FontSize", s.FontSize));
    s.SOLViewerProgram = program("Brintel");
    s.HARViewerProgram = program("Lumivar");
    s.TessaryProgram = program("Tessary");
    s.KestranProgramsFolder = ini.ReadString(kEnv, "UseKestranDir", "");
    if (!s.KestranProgramsFolder.empty() && !kxsysutils::DirectoryExists(s.KestranProgramsFolder))
      s.KestranProgramsFolder.clear();
    s.SpecifyDirKestranprograms1 = !s.KestranProgramsFolder.empty();
    s.UsualMethodforfindingKestranprograms1 = s.KestranProgramsFolder.empty();
    dravol::WhetherToDeleteTempDirFilesOnExit(ini.ReadBool(kEnv, "Clear Temp Dir when Exit", true), true);
    if (s.DravolVersionRead > 169) {
      const std::string t = qmutil::CheckTempDir(ini.ReadString(kEnv, "TempDir", s.FoundTempFolder), s.FoundTempFolder);
      s.TempFolder = s.TempFolderForNextRun = t;
    }
    s.CompleteBaseFirst1 = ini.ReadBool(kEnv, "Complete Base First", false);
    s.JobOrder = s.CompleteBaseFirst1 ? "base-ASAP" : "pol-ASAP";
    dravol::StartAddToJobsLogFile(ini.ReadBool(kEnv, "Add to Jobs Log File", false), true);
    dravol::SetConcurrentSolveStatus(ini.ReadBool(kEnv, "Allow 2 Concurrent Solves", false), false, true);
    if (ini.ReadBool(kEnv, "Allow 3 Concurrent Solves", false)) dravol::SetConcurrentSolveStatus(false, true, true);
    const std::string outs = ini.ReadString(kEnv, "Outputs Before Run", "delete");
    s.OutputsBeforeRunMovetoSubdirectory1 = outs == "move";
    s.OutputsBeforeRunDoNotMoveOrDelete1 = outs == "neither";
    s.OutputsBeforeRunDelete1 = !s.OutputsBeforeRunMovetoSubdirectory1 && !s.OutputsBeforeRunDoNotMoveOrDelete1;
    s.IfSimJobCrashesStopImmediately1 = s.StopIfSimJobCrashes = ini.ReadString(kEnv, "If sim job crashes", "continue") == "stop";
    s.ContinueWithOtherPartsOfJobIfPossible1 = !s.IfSimJobCrashesStopImmediately1;
    const std::string archive = dravol::ArchiveFolder();
    const std::string clsh = kxsysutils::JoinPath(archive, "clos-sh");
    auto folder = [&](const char* key, const std::string& def, std::string& target) {
      const std::string v = rel.Fix(ini.ReadString(kEnv, key, def));
      if (v != target) target = v;
    };
    folder("Save Zip Archive Dir", archive, s.SaveZipArchiveFolder);
    folder("Save Cl-Sh Zip Archive Dir", clsh, s.SaveClosureShockZipFolder);
    folder("Load Zip Archive Dir", archive, s.LoadZipArchiveFolder);
    folder("Load Cl-Sh Zip Archive Dir", clsh, s.LoadClosureShockZipFolder);
    s.LastRunWasBatch = ini.ReadBool(kEnv, "Last Run in Batch Mode", false);
  }

  // 12. Lengths of the periods.
  if (ReadSimSettings) {
    const int n = ini.ReadInteger("Length Periods", "Number periods", 0);
    if (n >= 1 && n <= kMaxYear) {
      for (int i = 1; i <= n; ++i) {
        const int v = ini.ReadInteger("Length Periods", std::to_string(i), 1);
        if (v >= 1 && v <= 99) R.LengthPeriods[i] = v;
      }
    } else if (n == 0) {
      R.LengthPeriods.fill(1);
    }
  }

  // 13.
  CalcDataYearForPeriod(R);
  dravol::Form().UpdateLengthPeriodsStuff();
}

bool WriteIniOptions(const std::string& FileName, std::string /*ErrorText*/) {
  try {
    kxinifiles::CloseMemIniCache();
    auto ex = std::make_unique<kxinifiles::TMemIniFileEx>(FileName);
    kxinifiles::TMemIniFileEx* raw = ex.get();
    kxinifiles::TMemIniFileImp ini(std::move(ex));
    dravol::State& s = dravol::state;
    TSimRecord& R = dravol::SimRec();
    ModelState& m = model;
    UpdateDINStatus(true);

    ini.WriteBool(kOpt, "Warn about Temp Dir name", s.WarnAboutTempFolderName);
    ini.WriteInteger(kOpt, "DravolVersion", kDravolVersion);

    ini.WriteString(kEnv, "Model", m.ModelFileName);
    kxutil::WriteProgVersionInfoToIni(ini, m.ModelProgVersionInfo);
    ini.WriteBool(kEnv, "Not winconsole exe", s.NotWinconsoleExeCheckBox);
    ini.WriteString(kEnv, "Model Name", m.ModelName);
    ini.WriteString(kEnv, "Model Info File", m.MinDinInfo.MinFileName);
    ini.WriteString(kEnv, "Dynamic Info File", m.MinDinInfo.DinFileName);
    ini.WriteInteger(kEnv, "MIN File Id", static_cast<std::int32_t>(PackedFileDate(m.MinDinInfo.MinFileId)));
    ini.WriteInteger(kEnv, "DIN File Id", static_cast<std::int32_t>(PackedFileDate(m.MinDinInfo.DinFileId)));
    ini.WriteBool(kEnv, "Is DIN file", m.MinDinInfo.IsDinFile);

    ini.WriteString(kEnv, "Sim Directory", R.SimDir);
    ini.WriteString(kEnv, "Results Map File", s.ResultsMapFile);
    ini.WriteBool(kEnv, "Sol File Shocks", s.UseSOLfilesforShocks);
    ini.WriteBool(kEnv, "Arith Prob Not Fatal RSL", s.ArithmeticProblemsNotFatalforSpreadsheetJobs1);
    ini.WriteBool(kEnv, "Do Tolmek RE", s.DoRECheckBox);
    ini.WriteInteger(kEnv, "Tolmek RE Base Iterations", s.REIterationsBaseSpinEdit);
    ini.WriteInteger(kEnv, "Tolmek RE Rerun Iterations", s.REIterationsRerunSpinEdit);
    ini.WriteInteger(kEnv, "Tolmek RE Policy Iterations", s.REIterationsPolicySpinEdit);
    ini.WriteInteger(kEnv, "Tolmek RE Policy Start Year", s.REPolicyStartSpinEdit);
    ini.WriteBool(kEnv, "Prepare Convergence HAR files", s.CreateREHARFiles1);
    ini.WriteBool(kEnv, "Prepare Convergence ROREXT files", s.PreserveREROREXTFiles1);
    ini.WriteBool(kEnv, "Prepare Convergence CSV files", s.PreserveRECSVFiles1);
    ini.WriteBool(kEnv, "Do Standard TOLMEK RE checks", s.CarryOutStandardTolmekREChecks1);
    ini.WriteBool(kEnv, "Allow several TOLMEK RE iterations on Rerun", s.NROFileAllowsSeveralREIterationsonRerun1);
    ini.WriteString(kEnv, "Rerun FC with Dev", s.DoNotRerunBaseWithPolClosures ? "no" : "yes");
    ini.WriteString(kEnv, "Time Unit", R.TimeUnit);
    ini.WriteInteger(kEnv, "Start data quarter or month", R.StartDataQuarterOrMonth);

    ini.WriteString(kEnv, "Abbreviated SS jobs", YesNo(s.AbbreviatedSSJobs1));
    ini.WriteString(kEnv, "Make YonY Differences SS", YesNo(s.MakeYonYDiffSS1));
    ini.WriteString(kEnv, "Accumulate subtotals results", YesNo(s.AccumulateSubtotalsResults1));
    ini.WriteString(kEnv, "Never use bat job for simulations", YesNo(s.NeverUseBatJobforSims1));
    ini.WriteString(kEnv, "Do Not Run SS Jobs", YesNo(s.DoNotRunSSJobs1));
    ini.WriteBool(kEnv, "Visible Log Files", s.VisibleLOGfiles1);
    ini.WriteBool(kEnv, "Suppress Screen Saver", s.SuppressScreenSaver1);
    ini.WriteBool(kEnv, "Bring To Front When Complete", s.BringDravolinToFrontWhenComplete1);
    s.FontSize = std::clamp(s.FontSize, 8, 25);
    ini.WriteInteger(kEnv, "FontSize", s.FontSize);
    ini.WriteBool(kEnv, "Fewer Messages", s.FewerMessagesandQuestions1);
    ini.WriteBool(kEnv, "Check Prerequisites", s.CheckJobPrerequisites1);
    ini.WriteBool(kEnv, "Manage MMNZ", s.ManageMMNZ1);
    ini.WriteBool(kEnv, "HideRationalExpectations", s.HideRationalExpectations1);
    ini.WriteInteger(kEnv, "MaxConcurrentSSAJobs", s.MaxConcurrentSSAJobs);
    ini.WriteString(kEnv, "Editor", s.EditorProgram);
    ini.WriteString(kEnv, "Spreadsheet", s.SpreadsheetProgram);
    ini.WriteString(kEnv, "Brintel", s.SOLViewerProgram);
    ini.WriteString(kEnv, "Lumivar", s.HARViewerProgram);
    ini.WriteString(kEnv, "Tessary", s.TessaryProgram);
    ini.WriteString(kEnv, "UseKestranDir", s.KestranProgramsFolder);
    ini.WriteBool(kEnv, "Clear Temp Dir when Exit", s.DeleteTempFilesOnExit);
    // The folder chosen for the next start; the one in use until then is
    // not written.
    ini.WriteString(kEnv, "TempDir", s.TempFolderForNextRun);
    ini.WriteBool(kEnv, "Complete Base First", s.CompleteBaseFirst1);
    ini.WriteBool(kEnv, "Add to Jobs Log File", s.AddtoJobsLogFile1);
    ini.WriteBool(kEnv, "Allow 2 Concurrent Solves", s.Allow2ConcurrentSolves1);
    ini.WriteBool(kEnv, "Allow 3 Concurrent Solves", s.Allow3ConcurrentSolves1);
    ini.WriteString(kEnv, "Outputs Before Run",
                    s.OutputsBeforeRunMovetoSubdirectory1   ? "move"
                    : s.OutputsBeforeRunDoNotMoveOrDelete1 ? "neither"
                                                           : "delete");
    ini.WriteString(kEnv, "If sim job crashes", s.IfSimJobCrashesStopImmediately1 ? "stop" : "continue");
    ini.WriteString(kEnv, "Save Zip Archive Dir", s.SaveZipArchiveFolder);
    ini.WriteString(kEnv, "Save Cl-Sh Zip Archive Dir", s.SaveClosureShockZipFolder);
    ini.WriteString(kEnv, "Load Zip Archive Dir", s.LoadZipArchiveFolder);
    ini.WriteString(kEnv, "Load Cl-Sh Zip Archive Dir", s.LoadClosureShockZipFolder);
    ini.WriteBool(kEnv, "Last Run in Batch Mode", s.BatchMode);
    ini.WriteBool(kEnv, "Use CMFStart", s.UseCMFStart[0]);
    ini.WriteBool(kEnv, "Use RunSpecific CMFStart", s.UseCMFStart[1]);

    ini.EraseSection("Input Files");
    if (s.FirstYearInputFilesListBox.empty()) ini.WriteString("Input Files", "0", "");
    for (std::size_t i = 0; i < s.FirstYearInputFilesListBox.size(); ++i)
      ini.WriteString("Input Files", std::to_string(i), FirstPeriodFileText(s.FirstYearInputFilesListBox[i]));

    const solmdlg::State& sm = solmdlg::state;
    solmdlg::WriteSLMethodToIni("Solution Method", sm.MainSLMethod, ini);
    if (sm.MainSLMethod.AutoAccDo) solmdlg::WriteAutoAccMethodToIni("Solution Method", sm.MainAutoAccMethod, ini);
    solmdlg::WriteSLMethodToIni("Alternative Solution Method", sm.AltSLMethod, ini);
    if (sm.AltSLMethod.AutoAccDo)
      solmdlg::WriteAutoAccMethodToIni("Alternative Solution Method", sm.AltAutoAccMethod, ini);
    UpdateAlternativeSLMethodInUseValue();
    ini.WriteBool("Alternative Solution Method", "Alternative SLMethod In Use", R.AlternativeSLMethodInUse);
    std::string letters(kMaxYear, 'u');
    for (int i = 1; i <= kMaxYear; ++i)
      if (R.UseAlternativeSLMethodInYear[i]) letters[static_cast<std::size_t>(i - 1)] = 'a';
    ini.WriteString("Alternative Solution Method", "Use Alternatives in Years", letters);

    ini.WriteInteger("Length Periods", "Number periods", R.NumYear);
    for (int i = 1; i <= R.NumYear; ++i) ini.WriteInteger("Length Periods", std::to_string(i), R.LengthPeriods[i]);

    return kxinifiles::UpdateMemIniFile(raw, false).OK;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace simdet
