#include "gui/sim/options.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "gui/sim/runsettings.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/solmdlg.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/datetime.h"

namespace {

using namespace simdet;

class OptionsTest : public app_test::AppTest {
 protected:
  void ReadAll(const std::string& f) {
    bool re = false;
    ReadIniOptions(f, true, true, true, true, re);
  }
  std::string Ini(const std::string& body) {
    const std::string f = path("keep/Dravolin.ini");
    app_test::WriteFile(f, body);
    return f;
  }
};

TEST_F(OptionsTest, RoundTripOfEveryGroup) {
  dravol::State& s = dravol::state;
  s.AbbreviatedSSJobs1 = true;
  s.DoNotRunSSJobs1 = true;
  s.VisibleLogFiles = true;
  s.SuppressScreenSaver = false;
  s.FontSize = 40;  // brought into 8..25 on writing
  s.ManageMMNZ = false;
  s.DoRECheckBox = true;
  s.REIterationsBaseSpinEdit = 12;
  s.REIterationsPolicySpinEdit = 7;
  s.REPolicyStartSpinEdit = 2;
  s.CompleteBaseFirst1 = true;
  dravol::SetConcurrentSolveStatus(false, true, true);
  s.OutputsBeforeRunMovetoSubdirectory1 = true;
  s.OutputsBeforeRunDelete1 = false;
  s.StopIfSimJobCrashes = true;
  s.UseSolFilesForShocks = true;
  dravol::UpdateRerunBaseWithPolClosures(true);
  s.FirstYearInputFilesListBox = {TFirstPeriodFile{"FID", path("work/data/fid 98.har"), "first year"},
                                  TFirstPeriodFile{"PARAMS", "par.har", ""}};
  R().TimeUnit = "quarter";
  R().StartDataQuarterOrMonth = 3;
  R().LengthPeriods[2] = 4;
  R().UseAlternativeSLMethodInYear[3] = true;
  solmdlg::SetGragg(solmdlg::state.MainSLMethod);
  solmdlg::state.MainSLMethod.steps = {4, 8, 12};
  solmdlg::state.MainSLMethod.AutoAccDo = true;
  solmdlg::state.MainAutoAccMethod.AutoAccPercent = 90;
  solmdlg::state.AltSLMethod = kestypes::TSLMethod{2, 2, {3, 5, 0}, 2, false};
  const std::string f = path("keep/Dravolin.ini");
  ASSERT_TRUE(WriteIniOptions(f, ""));
  EXPECT_EQ(s.FontSize, 25);
  const std::string text = app_test::ReadFile(f);
  EXPECT_NE(text.find("Rerun FC with Dev=no"), std::string::npos);
  EXPECT_NE(text.find("DravolVersion=382"), std::string::npos);
  EXPECT_NE(text.find("Abbreviated SS jobs=yes"), std::string::npos);

  const std::string work = R().SimDir;
  dravol::ResetState();
  solmdlg::ResetState();
  s.ProgramFolder = path("prog");
  ReadAll(f);
  EXPECT_TRUE(s.AbbreviatedSSJobs1);
  EXPECT_TRUE(s.DoNotRunSSJobs1);
  EXPECT_TRUE(s.VisibleLogFiles);
  EXPECT_FALSE(s.SuppressScreenSaver);
  EXPECT_EQ(s.FontSize, 25);
  EXPECT_FALSE(s.ManageMMNZ);
  EXPECT_TRUE(s.DoRECheckBox);
  EXPECT_FALSE(s.HideRationalExpectations);  // never hidden while rational expectations are on
  EXPECT_EQ(s.REIterationsBaseSpinEdit, 12);
  EXPECT_EQ(s.REIterationsPolicySpinEdit, 7);
  EXPECT_EQ(s.REPolicyStartSpinEdit, 2);
  EXPECT_EQ(s.JobOrder, "base-ASAP");
  EXPECT_EQ(s.LastJobSlot, 3);
  EXPECT_TRUE(s.OutputsBeforeRunMovetoSubdirectory1);
  EXPECT_FALSE(s.OutputsBeforeRunDelete1);
  EXPECT_TRUE(s.StopIfSimJobCrashes);
  EXPECT_TRUE(s.UseSolFilesForShocks);
  EXPECT_TRUE(s.DoNotRerunBaseWithPolClosures);
  ASSERT_EQ(s.FirstYearInputFilesListBox.size(), 2u);
  EXPECT_EQ(FirstPeriodFileText(s.FirstYearInputFilesListBox[0]),
            "File FID = \"" + path("work/data/fid 98.har") + "\" ; ! first year");
  // A relative name is taken relative to the working directory written in the file.
  EXPECT_EQ(FirstPeriodFileText(s.FirstYearInputFilesListBox[1]), "File PARAMS = " + work + "/par.har ; ");
  EXPECT_EQ(R().SimDir, work);
  EXPECT_EQ(R().TimeUnit, "quarter");
  EXPECT_EQ(R().StartDataQuarterOrMonth, 3);
  EXPECT_EQ(R().LengthPeriods[2], 4);
  EXPECT_TRUE(R().UseAlternativeSLMethodInYear[3]);
  EXPECT_TRUE(R().AlternativeSLMethodInUse);
  EXPECT_EQ(solmdlg::state.MainSLMethod.steps, (std::array<std::int32_t, 3>{4, 8, 12}));
  EXPECT_TRUE(solmdlg::state.MainSLMethod.AutoAccDo);
  EXPECT_EQ(solmdlg::state.MainAutoAccMethod.AutoAccPercent, 90);
  // A stored two-solution method with no third step reads as Gragg.
  EXPECT_EQ(solmdlg::state.AltSLMethod.soltype, 3);
  EXPECT_EQ(s.SolutionMethodLabel, "Gragg: 4-8-12 steps extrapolation (Auto Acc, 2 subint)");
  EXPECT_EQ(dravol::Recorder().Calls.back(), "UpdateLengthPeriodsStuff");
}

TEST_F(OptionsTest, FixPathAsATable) {
  struct Case {
    std::string value, oldDir, newDir, want;
  };
  const std::vector<Case> cases = {
      {"", "/a", "/b", ""},
      {"??", "/a", "/b", "??"},
      {"data/x.har", "/a", "/b", "/b/data/x.har"},
      {"/a/data/x.har", "/a", "/b", "/b/data/x.har"},
      {"/ab/x.har", "/a", "/b", "/ab/x.har"},
      {"/elsewhere/x.har", "/a", "/b", "/elsewhere/x.har"},
      {"/a/x.har", "/a", "/a", "/a/x.har"},
      {"C:\\sims\\run\\data\\x.har", "C:\\sims\\run", "/home/u/run", "/home/u/run/data/x.har"},
      {"c:\\SIMS\\run\\x.har", "C:\\sims\\run", "/home/u/run", "/home/u/run/x.har"},
      {"data\\sub\\", "C:\\sims", "/b", "/b/data/sub/"},
      {"/a/sub/", "/a", "/b", "/b/sub/"},
      {"D:\\other\\x.har", "C:\\sims", "/b", "D:/other/x.har"},
  };
  for (const Case& c : cases) EXPECT_EQ(FixPath(c.value, c.oldDir, c.newDir), c.want) << c.value;
}

// A ".ds1" copied with its working directory to another folder.
TEST_F(OptionsTest, SimDetailsMovedWithTheirFolder) {
  std::filesystem::create_directories(path("moved/data"));
  const std::string ds1 = path("moved/sim.ds1");
  app_test::WriteFile(ds1,
                      "[Environment]\r\nSim Directory=C:\\old\\work\\\r\nResults Map File=C:\\old\\work\\r.map\r\n"
                      "[Input Files]\r\n0=File FID = C:\\old\\work\\data\\fid.har ; ! base\r\n"
                      "1=File PARAMS = D:\\elsewhere\\par.har ;\r\n2=File SETS = sets.har ;\r\n3=File NONE = ;\r\n");
  app_test::WriteFile(path("moved/r.map"), "map");
  bool re = true;
  ReadIniOptions(ds1, false, false, true, true, re);
  EXPECT_FALSE(re);
  dravol::State& s = dravol::state;
  ASSERT_EQ(s.FirstYearInputFilesListBox.size(), 3u);
  EXPECT_EQ(FirstPeriodFileText(s.FirstYearInputFilesListBox[0]),
            "File FID = " + path("moved/data/fid.har") + " ; ! base");
  EXPECT_EQ(FirstPeriodFileText(s.FirstYearInputFilesListBox[1]), "File PARAMS = D:/elsewhere/par.har ; ");
  EXPECT_EQ(FirstPeriodFileText(s.FirstYearInputFilesListBox[2]), "File SETS = " + path("moved/sets.har") + " ; ");
  EXPECT_EQ(R().SimDir, path("moved"));
  EXPECT_EQ(R().OrgSimDir, "C:\\old\\work");
  EXPECT_EQ(s.ResultsMapFile, path("moved/r.map"));
  EXPECT_EQ(s.MapButtonCaption, "Change");
  EXPECT_TRUE(s.EditMapButton);
}

TEST_F(OptionsTest, EdgeCasesOfTheReader) {
  dravol::State& s = dravol::state;
  // Alternative method letters, period lengths, spin edits without rational expectations, outputs.
  R().LengthPeriods[2] = 5;
  s.FirstYearInputFilesListBox = {TFirstPeriodFile{"OLD", "old.har", ""}};
  ReadAll(Ini("[Alternative Solution Method]\r\nAlternative SLMethod In Use=0\r\nUse Alternatives in Years=uauua\r\n"
              "[Length Periods]\r\nNumber periods=3\r\n1=2\r\n2=150\r\n3=3\r\n"
              "[Environment]\r\nTolmek RE Base Iterations=50\r\nTolmek RE Policy Iterations=5\r\n"
              "Outputs Before Run=Move\r\nIf sim job crashes=Stop\r\nStart data quarter or month=3\r\n"
              "[Input Files]\r\n0=\r\n"));
  EXPECT_FALSE(R().UseAlternativeSLMethodInYear[1]);
  EXPECT_TRUE(R().UseAlternativeSLMethodInYear[2]);
  EXPECT_TRUE(R().UseAlternativeSLMethodInYear[5]);
  EXPECT_FALSE(R().UseAlternativeSLMethodInYear[6]);
  EXPECT_TRUE(R().AlternativeSLMethodInUse);
  EXPECT_EQ(R().LengthPeriods[1], 2);
  EXPECT_EQ(R().LengthPeriods[2], 5);  // 150 is ignored
  EXPECT_EQ(R().LengthPeriods[3], 3);
  EXPECT_EQ(s.REIterationsBaseSpinEdit, 30);
  EXPECT_EQ(s.REIterationsRerunSpinEdit, 1);
  EXPECT_EQ(s.REIterationsPolicySpinEdit, 20);
  EXPECT_TRUE(s.OutputsBeforeRunDelete1);
  EXPECT_FALSE(s.OutputsBeforeRunMovetoSubdirectory1);
  EXPECT_FALSE(s.StopIfSimJobCrashes);
  EXPECT_EQ(R().StartDataQuarterOrMonth, 1);  // years
  EXPECT_TRUE(s.FirstYearInputFilesListBox.empty());
  // No concurrency keys: one solve, whatever the processor count.
  EXPECT_EQ(s.LastJobSlot, 1);
  EXPECT_TRUE(s.JustOneSolveNo11);

  // A count of 0 sets every length to 1; an old version does not set the temporary folder.
  ReadAll(Ini("[Options]\r\nDravolVersion=169\r\n[Environment]\r\nTempDir=/\r\nTime Unit=Quarter\r\n"
              "[Length Periods]\r\nNumber periods=0\r\n"));
  EXPECT_EQ(R().LengthPeriods[2], 1);
  EXPECT_EQ(s.TempFolder, path("temp"));
  EXPECT_EQ(R().TimeUnit, "year");
}

// A method the program does not know (a damaged or hand-edited file) gives
// the default method, in the keep folder's options file and in a ".ds1"
// alike, and never ends the program; loaded from sim details, the window
// says so, naming the key and its line.
TEST_F(OptionsTest, UnknownSolutionMethodsTakeTheDefault) {
  const std::string fixture = app_test::ReadFile(std::string(KX_TESTDATA_DIR) + "/unknown-method.ds1");
  ASSERT_NE(fixture.find("Method=6"), std::string::npos);
  struct Case {
    const char* What;
    std::string Text;
    std::string Said;  // the key and its line, when the window says it
  } cases[] = {
      {"method 6 (the fixture)", fixture, "Method=6 (line 4)"},
      {"method -1", "[Solution Method]\r\nMethod=-1\r\nNSOL=1\r\nSteps1=3\r\nSteps2=5\r\nSteps3=7\r\n",
       "Method=-1 (line 2)"},
      {"seven solutions", "[Solution Method]\r\nMethod=2\r\nNSOL=7\r\nSteps1=3\r\nSteps2=5\r\nSteps3=7\r\n",
       "NSOL=7 (line 3)"},
      // Used by no period: not said.
      {"alternative method 9", "[Alternative Solution Method]\r\nMethod=9\r\nNSOL=3\r\nSteps1=3\r\nSteps2=5\r\n"
                               "Steps3=7\r\nAutomatic accuracy=1\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const char* name : {"keep/Dravolin.ini", "work/sim.ds1"}) {
      solmdlg::ResetState();
      app_test::WriteFile(path(name), c.Text);
      bool re = false;
      const std::size_t shown = seam->Shown().size();
      const bool said = !c.Said.empty() && std::string(name) == "work/sim.ds1";
      if (said) seam->Answer(wnd::mrOk);
      ReadIniOptions(path(name), false, true, true, true, re);
      ASSERT_EQ(seam->Shown().size(), shown + (said ? 1 : 0)) << name;
      if (said) {
        EXPECT_EQ(seam->Shown().back().Text, "The Solution Method of " + path(name) + " does not give the method "
                                             "whole: " + c.Said + ". The default method is used: Gragg: 2-4-6 steps "
                                             "extrapolation. (Method 1 to 4, NSOL 1 to 3 and each of Steps1, Steps2 "
                                             "and Steps3 must be given, not 0.)");
      }
      EXPECT_EQ(solmdlg::state.MainSLMethod.soltype, kestypes::kSolGragg) << name;
      EXPECT_EQ(solmdlg::state.AltSLMethod.soltype, kestypes::kSolGragg) << name;
      EXPECT_EQ(solmdlg::state.AltSLMethod.steps, (std::array<std::int32_t, 3>{2, 4, 6})) << name;
      EXPECT_EQ(dravol::state.SolutionMethodLabel, "Gragg: 2-4-6 steps extrapolation") << name;
    }
  }
}

// A model name that would climb out of the folder of the sim-details files
// gives way to the name of the model file.
TEST_F(OptionsTest, ModelNameThatClimbsOutGivesWay) {
  const std::string m = path("model/vosk.exe");
  // A whole model, its auxiliary files beside it (a .ds1 load says which is missing).
  for (const char* ext : {".exe", ".axs", ".axt", ".min"}) app_test::WriteFile(path("model/vosk") + ext, "model\n");
  ::chmod(m.c_str(), 0755);
  for (const char* name : {"../../x", "vosk", "a\\b"}) {
    SCOPED_TRACE(name);
    app_test::WriteFile(path("work/sim.ds1"), "[Environment]\r\nModel=" + m + "\r\nModel Name=" + name + "\r\n");
    bool re = false;
    ReadIniOptions(path("work/sim.ds1"), false, true, false, false, re);
    EXPECT_EQ(simdet::model.ModelFileName, m);
    EXPECT_EQ(simdet::model.ModelName, "vosk");
  }
}

TEST_F(OptionsTest, MissingModelAndWorkingDirectory) {
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  ReadAll(Ini("[Environment]\r\nModel=" + path("prog/none.exe") + "\r\nSim Directory=" + path("gone") + "\r\n"));
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(0).Text, "Model Exe File\r\n  " + path("prog/none.exe") + "\r\ndoes not exist.");
  EXPECT_EQ(Dialog(0).Type, "error");
  EXPECT_EQ(Dialog(1).Text, "Previously the Working Directory (see Sim Overview page) was\r\n" + path("gone") +
                                "\r\nSince this directory no longer exists, the Working Directory is now set to\r\n" +
                                path("prog") + "\r\nYou may wish to change this as soon as possible.");
  EXPECT_EQ(simdet::model.ModelFileName, "");
  EXPECT_EQ(dravol::state.ModelLabel, "(None selected)");
  EXPECT_EQ(R().SimDir, path("prog"));
  // In batch mode neither is shown, and the run works in the folder it was
  // started in, never in the program's folder.
  dravol::state.BatchMode = true;
  dravol::state.StartUpFolder = path("work");
  ReadAll(Ini("[Environment]\r\nModel=" + path("prog/none.exe") + "\r\nSim Directory=" + path("gone") + "\r\n"));
  EXPECT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(R().SimDir, path("work"));
  ReadAll(Ini("[Environment]\r\nModel Name=x\r\n"));
  EXPECT_EQ(R().SimDir, path("work"));
}

TEST_F(OptionsTest, DefaultsWithoutAnyFileAndFailedWrites) {
  dravol::state.AddtoJobsLogFile1 = true;
  SetDefaultUserOptions();
  EXPECT_TRUE(dravol::state.UseSolFilesForShocks);
  EXPECT_FALSE(dravol::state.AddtoJobsLogFile1);
  EXPECT_TRUE(dravol::state.DeleteTempFilesOnExit);
  EXPECT_FALSE(dravol::state.DoNotRerunBaseWithPolClosures);
  // The writer reports a file it cannot save through its result; an unreadable file changes nothing.
  app_test::WriteFile(path("afile"), "a file, not a folder");
  EXPECT_FALSE(WriteIniOptions(path("afile/Dravolin.ini"), ""));
  bool re = true;
  ReadIniOptions(path("afile/Dravolin.ini"), true, true, true, true, re);
  EXPECT_TRUE(re);
  // The packed date of a file id.
  EXPECT_EQ(PackedFileDate(0), 0u);
  EXPECT_EQ(PackedFileDate(rtl::EncodeDate(1979, 12, 31)), 0u);
  EXPECT_EQ(PackedFileDate(rtl::EncodeDate(1980, 1, 1)), (1u << 21) | (1u << 16));
}

// The writer writes every option of the table that is not read-only, each in
// its section and in the table's order, and nothing else in the sections
// "Options" and "Environment" but the solver's version keys.
TEST_F(OptionsTest, TheWriterWritesTheOptionTableInItsOrder) {
  const std::string f = path("keep/Dravolin.ini");
  ASSERT_TRUE(WriteIniOptions(f, ""));
  std::map<std::string, std::vector<std::string>> keys;  // by section, in file order
  std::string section;
  std::istringstream in(app_test::ReadFile(f));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') section = line.substr(1, line.size() - 2);
    else if (const auto eq = line.find('='); eq != std::string::npos) keys[section].push_back(line.substr(0, eq));
  }
  std::map<std::string, long> last;  // the position in its section of the last row found
  std::set<std::pair<std::string, std::string>> rows;
  for (const TOption* o : kOptionTable) {
    if (*o->Key == '\0') continue;  // one key a period
    rows.insert({o->Section, o->Key});
    const auto& ks = keys[o->Section];
    const auto at = std::find(ks.begin(), ks.end(), o->Key);
    if (o->ReadOnly) {
      EXPECT_EQ(at, ks.end()) << o->Key << " is read only";
      continue;
    }
    ASSERT_NE(at, ks.end()) << o->Key << " is not written in [" << o->Section << "]";
    const long pos = at - ks.begin();
    if (last.count(o->Section)) {
      EXPECT_GT(pos, last[o->Section]) << o->Key << " out of the table's order";
    }
    last[o->Section] = pos;
  }
  for (const std::string sec : {kOptionsSection, kEnvironmentSection})
    for (const std::string& k : keys[sec])
      if (k.rfind("Simulation Program ", 0) != 0) {
        EXPECT_TRUE(rows.count({sec, k})) << "[" << sec << "] " << k << " is written but is not a row of the table";
      }
}

// An options file that notes each key read through it.
class KeysRead : public kxinifiles::IMemIniFile {
 public:
  explicit KeysRead(kxinifiles::IMemIniFile& In) : in(In) {}
  std::set<std::pair<std::string, std::string>> read;  // section, key
  kxinifiles::TMemIniFileEx* Ini() override { return in.Ini(); }
  kxinifiles::TResult<> LoadResult() override { return in.LoadResult(); }
  kxinifiles::TResult<> UpdateFile(bool ARaise) override { return in.UpdateFile(ARaise); }
  void EraseSection(const std::string& S) override { in.EraseSection(S); }
  void DeleteKey(const std::string& S, const std::string& I) override { in.DeleteKey(S, I); }
  void ReadSection(const std::string& S, rtl::TStringList& L) override { in.ReadSection(S, L); }
  void ReadSectionValues(const std::string& S, rtl::TStringList& L) override { in.ReadSectionValues(S, L); }
  std::string ReadString(const std::string& S, const std::string& I, const std::string& D) override {
    read.insert({S, I});
    return in.ReadString(S, I, D);
  }
  std::int32_t ReadInteger(const std::string& S, const std::string& I, std::int32_t D) override {
    read.insert({S, I});
    numbers.insert({S, I});
    return in.ReadInteger(S, I, D);
  }
  bool ReadBool(const std::string& S, const std::string& I, bool D) override {
    read.insert({S, I});
    numbers.insert({S, I});
    return in.ReadBool(S, I, D);
  }
  std::set<std::pair<std::string, std::string>> numbers;  // the keys read as whole numbers
  void WriteString(const std::string& S, const std::string& I, const std::string& V) override {
    in.WriteString(S, I, V);
  }
  void WriteInteger(const std::string& S, const std::string& I, std::int32_t V) override { in.WriteInteger(S, I, V); }
  void WriteBool(const std::string& S, const std::string& I, bool V) override { in.WriteBool(S, I, V); }

 private:
  kxinifiles::IMemIniFile& in;
};

// The reader reads every row of the table that is read back (its read-only
// rows too) and no row that is written only: an options file that takes
// each path the reader has (a model that loads, rational expectations on, a
// version that reads the temporary folder, two periods) is read through a
// file that notes the keys read, and each row's key is among them exactly
// when the row is read back. A row whose read is dropped, or a new row with
// no read, fails here.
TEST_F(OptionsTest, TheReaderReadsEveryRowOfTheTableThatIsReadBack) {
  const std::string m = path("model/vosk.exe");
  for (const char* ext : {".exe", ".axs", ".axt", ".min"}) app_test::WriteFile(path("model/vosk") + ext, "model\n");
  ::chmod(m.c_str(), 0755);
  std::filesystem::create_directories(path("work"));
  dravol::state.RationalExpectationsAvailable = true;
  const std::string f = Ini("[Options]\r\nDravolVersion=382\r\n[Environment]\r\nModel=" + m +
                            "\r\nSim Directory=" + path("work") + "\r\nDo Tolmek RE=1\r\n[Length Periods]\r\n"
                            "Number periods=2\r\n1=1\r\n2=3\r\n");
  kxinifiles::CloseMemIniCache();
  kxinifiles::TMemIniFileImp file(std::make_unique<kxinifiles::TMemIniFileEx>(f));
  ASSERT_TRUE(file.LoadResult().OK);
  KeysRead keys(file);
  bool re = false;
  ReadIniOptionsFrom(keys, f, true, true, true, true, re);
  ASSERT_EQ(model.ModelFileName, m);
  ASSERT_TRUE(re);
  for (const TOption* o : kOptionTable) {
    // One key a period, its number: the first stands for them all.
    const std::string key = *o->Key ? o->Key : "1";
    const bool read = keys.read.count({o->Section, key}) > 0;
    if (o->WrittenOnly)
      EXPECT_FALSE(read) << "[" << o->Section << "] " << key << " is written only, and the reader reads it";
    else
      EXPECT_TRUE(read) << "[" << o->Section << "] " << key << " is a row of the table the reader does not read";
  }
}

// Each integer option with a range keeps a value inside it and gives its
// default (or, for the font size, the nearer end) for one outside: 150
// Base iterations read back as 30.
TEST_F(OptionsTest, EveryRangedOptionKeepsItsRangeOnTheFile) {
  dravol::State& s = dravol::state;
  struct Case {
    const TOption& option;
    std::int32_t& field;
  };
  const Case cases[] = {{opt::kREBaseIterations, s.REIterationsBaseSpinEdit},
                        {opt::kREPolicyIterations, s.REIterationsPolicySpinEdit},
                        {opt::kREPolicyStartYear, s.REPolicyStartSpinEdit},
                        {opt::kFontSize, s.FontSize},
                        {opt::kMaxConcurrentSSAJobs, s.MaxConcurrentSSAJobs}};
  for (const Case& c : cases) {
    const TIntRange r = c.option.Range;
    ASSERT_LT(r.Hi, 150) << c.option.Key;
    for (const int v : {r.Lo - 1, r.Lo, r.Hi, r.Hi + 1, 150}) {
      c.field = -7;
      ReadAll(Ini(std::string("[Environment]\r\nDo Tolmek RE=1\r\n") + c.option.Key + "=" + std::to_string(v) +
                  "\r\n"));
      const int want = r.Holds(v) ? v
                       : c.option.OutOfRange == TOutOfRange::Nearer ? std::clamp(v, r.Lo, r.Hi)
                                                                    : c.option.Number;
      EXPECT_EQ(c.field, want) << c.option.Key << "=" << v;
    }
  }
  EXPECT_EQ(s.REIterationsBaseSpinEdit, 30);  // the last case: 150
}

}  // namespace

namespace {

// A numeric value with anything after its number ("2,5", "0,001") is
// refused, naming the file, the line and the word; a whole number, a number
// in hexadecimal, a value that is no number at all (the key's default, as
// ever) and a text key's value pass.
TEST_F(OptionsTest, AValueWithMoreThanItsNumberIsRefusedWithItsLine) {
  const std::string f = path("work/sim.ds1");
  struct Case {
    std::string section, line;
    std::string refused;  // how the reason goes on after the file; empty: passes
  };
  const std::string more = "holds more than its number, and would be read as another value without a word.\r\n"
                           "A decimal point is written \".\", never \",\"; ";
  const std::vector<Case> cases = {
      {"Solution Method", "Non Auto Acc Subint=2,5", more + "\"Non Auto Acc Subint\" takes a whole number."},
      {"Alternative Solution Method", "steps2 = 4.0", more + "\"steps2\" takes a whole number."},
      {"Solution Method", "Auto Acc Min Int=0,001", more + "\"Auto Acc Min Int\" takes a number."},
      {"Solution Method", "Auto Acc Min Int=1,5e-3", more + "\"Auto Acc Min Int\" takes a number."},
      {"Solution Method", "Auto Acc Min Int=1.5e-3", ""},
      {"Solution Method", "Auto Acc Min Int=.001", ""},
      {"Length Periods", "2=1,5", more + "\"2\" takes a whole number."},
      {"Length Periods", "Number periods=3 4", more + "\"Number periods\" takes a whole number."},
      {"Environment", "FontSize=16,5", more + "\"FontSize\" takes a whole number."},
      {"Environment", "Sol File Shocks=0,0", more + "\"Sol File Shocks\" takes a whole number."},
      {"Options", "DravolVersion=0x17E", ""},
      {"Options", "DravolVersion=-382", ""},
      {"Environment", "FontSize=large", ""},
      {"Environment", "FontSize=", ""},
      {"Environment", "Model Name=1,5", ""},
      {"Environment", "Time Unit=2,5 years", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> lines = {"; a comment", "[Options]", "Warn about Temp Dir name=1",
                                            "[" + c.section + "]", "  " + c.line + " "};
    const std::string why = ValueWithMoreThanItsNumber(lines, f, "Sim Details file");
    if (c.refused.empty()) {
      EXPECT_EQ(why, "");
      continue;
    }
    const std::string value = rtl::Trim(c.line.substr(c.line.find('=') + 1));
    EXPECT_EQ(why, "The value \"" + value + "\" in Sim Details file\r\n" + f + "\r\n" + c.refused + "\r\nIt is line 5 of " +
                       f + ": " + c.line + "\r\nPlease change this file.");
  }
}

// Every key the reader takes as a whole number, and the method's one real,
// is one the check of the values knows to be a number: an options file that
// takes each path of the reader is read through a file that notes the keys
// read, and each of them with "2,5" is refused. A new numeric key read
// without the check fails here.
TEST_F(OptionsTest, EveryKeyReadAsANumberIsCheckedForMoreThanItsNumber) {
  const std::string m = path("model/vosk.exe");
  for (const char* ext : {".exe", ".axs", ".axt", ".min"}) app_test::WriteFile(path("model/vosk") + ext, "model\n");
  ::chmod(m.c_str(), 0755);
  std::filesystem::create_directories(path("work"));
  dravol::state.RationalExpectationsAvailable = true;
  const std::string f = Ini("[Options]\r\nDravolVersion=382\r\n[Environment]\r\nModel=" + m + "\r\nSim Directory=" +
                            path("work") + "\r\nDo Tolmek RE=1\r\n[Solution Method]\r\nMethod=3\r\nNSOL=3\r\n"
                            "Automatic accuracy=1\r\n[Alternative Solution Method]\r\nMethod=3\r\nNSOL=3\r\n"
                            "Automatic accuracy=1\r\n[Length Periods]\r\nNumber periods=2\r\n1=1\r\n2=3\r\n");
  kxinifiles::CloseMemIniCache();
  kxinifiles::TMemIniFileImp file(std::make_unique<kxinifiles::TMemIniFileEx>(f));
  ASSERT_TRUE(file.LoadResult().OK);
  KeysRead keys(file);
  bool re = false;
  ReadIniOptionsFrom(keys, f, true, true, true, true, re);
  auto numbers = keys.numbers;
  for (const char* sec : {kSolutionMethodSection, kAlternativeMethodSection}) {
    ASSERT_TRUE(keys.read.count({sec, solmdlg::kMethodRealKey})) << sec;
    numbers.insert({sec, solmdlg::kMethodRealKey});
  }
  ASSERT_TRUE(numbers.count({kSolutionMethodSection, "Auto Acc Criterion"}));
  ASSERT_TRUE(numbers.count({kLengthPeriodsSection, "2"}));
  for (const auto& [section, key] : numbers) {
    SCOPED_TRACE("[" + section + "] " + key);
    EXPECT_NE(ValueWithMoreThanItsNumber({"[" + section + "]", key + "=2,5"}, f, "options file"), "");
  }
}

}  // namespace
