// Environment, program versions, report files and the batch-mode switches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui/support/kxutil.h"
#include "platform/system/test_env_guard.h"

namespace fs = std::filesystem;

namespace {

using plat::testing::EnvGuard;

// Each test gets its own folder, named from the process id and the test's name, so that programs
// running side by side do not meet in one folder. It holds the subfolders kx and bin, and d is the
// same path as a string, for building names.
struct EnvTest : ::testing::Test {
  fs::path dir;
  std::string d;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kxenv_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a run that stopped before TearDown is
    // emptied first.
    fs::remove_all(dir);
    fs::create_directories(dir / "kx");
    fs::create_directories(dir / "bin");
    d = dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The file is written anew under one name at each call, so a path got earlier then leads to the
  // newer text. The stream is a temporary that closes at the end of its statement, before the
  // caller reads the file. BODY starts inside [Result] and may open further sections.
  std::string rpt(const std::string& body) {
    std::string p = d + "/run.rpt";
    std::ofstream(p) << "[Result]\n" << body;
    return p;
  }
};

TEST_F(EnvTest, EnvironmentAndSearchPath) {
  // A variable that is set but empty counts as not set: the default comes back.
  EnvGuard e("KX_SOME_VAR", "");
  EXPECT_EQ(kxutil::GetEnvironment("KX_SOME_VAR", "dflt"), "dflt");
  std::ofstream(dir / "kx" / "tool") << "x";
  std::ofstream(dir / "bin" / "tool") << "x";
  // The first folder of this PATH does not exist and has to be passed over. The kx folder is left
  // out on purpose, so its copy of tool can be found through KXDIR alone.
  EnvGuard path("PATH", (d + "/none:" + d + "/bin").c_str());
  EXPECT_TRUE(kxutil::IsOnPath("tool"));
  EXPECT_EQ(kxutil::FirstOnPath("tool"), d + "/bin/tool");
  EXPECT_FALSE(kxutil::IsOnPath("nothing-here"));
  {
    EnvGuard kxdir("KXDIR", (d + "/kx").c_str());
    EXPECT_EQ(kxutil::LocateKestranFile("tool"), d + "/kx/tool");  // KXDIR before PATH
    EXPECT_EQ(kxutil::GetKestranDir(), d + "/kx");
  }
  // The inner guard ended with its block. Without a value for KXDIR the search goes on to PATH and
  // finds the copy in bin.
  EnvGuard kxdir("KXDIR", nullptr);
  EXPECT_EQ(kxutil::LocateKestranFile("tool"), d + "/bin/tool");
  EXPECT_EQ(kxutil::LocateKestranFile("nothing-here"), "");
  // Beside the program itself.
  std::string exe_dir = fs::path(kxutil::StartupFacts().ExeFileName).parent_path().string();
  // PATH still names just the two test folders, so this hit can come from the program's own folder
  // and nowhere else.
  EXPECT_EQ(kxutil::LocateKestranFile(KX_TEST_PROGRAM), exe_dir + "/" KX_TEST_PROGRAM);
  EXPECT_EQ(kxutil::BuildYear(), "2020");
  EXPECT_EQ(kxutil::WVString(), "");
  EXPECT_GE(kxutil::StartupFacts().NumProcessors, 1);
}

TEST_F(EnvTest, ReportFiles) {
  EXPECT_TRUE(kxutil::CheckRPTRanOk(rpt("Status = ok\n")));
  // This check takes the exact word ok. ReportSaysOk, tested below, also takes OK with a blank and
  // a carriage return after it.
  EXPECT_FALSE(kxutil::CheckRPTRanOk(rpt("Status = OK\n")));
  EXPECT_FALSE(kxutil::CheckRPTRanOk(d + "/never-written.rpt"));
  bool found = true;
  std::string err = "x";
  kxutil::GetErrorValueFromRPTFile(rpt("Status = error\nError = E-Bad shock\n"), found, err);
  EXPECT_TRUE(found);
  EXPECT_EQ(err, "E-Bad shock");
  kxutil::GetErrorValueFromRPTFile(rpt("Status = error\nError =\n"), found, err);
  EXPECT_TRUE(found);  // an empty error text is found
  EXPECT_EQ(err, "");
  // An Error line counts only beside a failed status. found is still true from the call before, so
  // the false must have been written by this one.
  kxutil::GetErrorValueFromRPTFile(rpt("Status = ok\nError = x\n"), found, err);
  EXPECT_FALSE(found);
  std::int32_t v = 0;
  kxutil::GetIntValueFromRptFile(rpt("N = -100\nM = abc\n"), "Result", "N", found, v);
  EXPECT_TRUE(found);
  EXPECT_EQ(v, -100);
  // v holds -100 from the call before, so -500 shows that a failed read overwrites it. A missing
  // key and text that is no number end alike; found is what tells them from a value read.
  kxutil::GetIntValueFromRptFile(rpt("N = -100\nM = abc\n"), "Result", "Missing", found, v);
  EXPECT_FALSE(found);
  EXPECT_EQ(v, -500);
  kxutil::GetIntValueFromRptFile(rpt("N = -100\nM = abc\n"), "Result", "M", found, v);
  EXPECT_FALSE(found);
  EXPECT_EQ(v, -500);
}

// A part's report says how it ended once, in [Result]: said twice or
// elsewhere it says nothing, and the fault names the report.
TEST_F(EnvTest, AReportSaysOkOnlyOnceAndInItsPlace) {
  struct Case {
    std::string body;  // after "[Result]"
    bool ok;
    // The middle part of the expected message. The loop puts the report's path before it and the
    // closing sentence after it; empty means that no fault is to be named.
    std::string fault;
  } const cases[] = {
      {"Status = ok\n", true, ""},
      {"Status = OK \r\nError = none\n", true, ""},
      {"Status = error\nError = E-Bad shock\n", false, ""},
      {"Other = 1\n", false, ""},
      {"Status = ok\nStatus = error\n", false, "has 2 Status lines: ok, error."},
      {"Status = ok\n[Other]\nstatus=ok\n", false, "has 2 Status lines: ok, ok."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Starting from "x" shows that a report without a fault clears the text rather than leaving
    // it.
    std::string fault = "x";
    EXPECT_EQ(kxutil::ReportSaysOk(rpt(c.body), fault), c.ok);
    if (c.fault.empty()) EXPECT_EQ(fault, "");
    else EXPECT_EQ(fault, "The report " + d + "/run.rpt " + c.fault + " It does not say how the part ended.");
  }
  std::ofstream(d + "/elsewhere.rpt") << "[Other]\nStatus = ok\n";
  std::string fault;
  EXPECT_FALSE(kxutil::ReportSaysOk(d + "/elsewhere.rpt", fault));
  EXPECT_EQ(fault, "The report " + d + "/elsewhere.rpt says Status = ok in its section [Other], not in [Result]. It "
                   "does not say how the part ended.");
  // A report that was never written is not ok, but is no fault either: the text left by the call
  // before is cleared.
  EXPECT_FALSE(kxutil::ReportSaysOk(d + "/never-written.rpt", fault));
  EXPECT_EQ(fault, "");
}

TEST_F(EnvTest, VersionInformation) {
  kestypes::TKXVersionInfo info;
  kxutil::GetKXVerInfo(rpt("KXVer Large = 121003\nPRVer Integer = 7\nCompiler = GF64\n"), "Result", info);
  EXPECT_TRUE(info.KXVerKnown);
  EXPECT_EQ(info.KXVer, 121003);
  EXPECT_EQ(info.PRVer, 7);
  EXPECT_EQ(info.CompilerName, "GF64");
  // Without a KXVer line the version comes from the Release text: 6.0 with its date gives 60000,
  // while 7.0 below gives none, so -1. The same record is passed again, so the PRVer of 7 from the
  // first report must be reset as well.
  kxutil::GetKXVerInfo(rpt("Release = 6.0 <Feb 2020>\n"), "Result", info);
  EXPECT_EQ(info.KXVer, 60000);
  EXPECT_FALSE(info.PRVerKnown);
  kxutil::GetKXVerInfo(rpt("Release = 7.0\n"), "Result", info);
  EXPECT_FALSE(info.KXVerKnown);
  EXPECT_EQ(info.KXVer, -1);
  // A missing report is handled in two ways: ReadProgVersionInfoFromRPTFile keeps what the record
  // held, and GetKXVerInfo resets it to -1. The 5 tells the two apart.
  info.KXVer = 5;
  kxutil::ReadProgVersionInfoFromRPTFile(d + "/none.rpt", "Result", info);
  EXPECT_EQ(info.KXVer, 5);  // left as passed
  kxutil::GetKXVerInfo(d + "/none.rpt", "Result", info);
  EXPECT_EQ(info.KXVer, -1);

  auto ini = kxinifiles::GetNewMemIniFile(d + "/Dravolin.ini");
  info = kestypes::TKXVersionInfo{};
  info.KXVerKnown = true;
  info.KXVer = 60000;
  kxutil::WriteProgVersionInfoToIni(*ini, info);
  EXPECT_EQ(ini->ReadString("Environment", "Simulation Program KX Release", ""), "60000");
  EXPECT_EQ(ini->ReadString("Environment", "Simulation Program Version", ""), "-1");
  // The default "x" would come back if the key were missing, so this shows that an unknown
  // compiler is written as an empty value.
  EXPECT_EQ(ini->ReadString("Environment", "Simulation Program Compiler", "x"), "");
  // The -1 and the empty text written for unknown fields must read back as not known, not as
  // values.
  kestypes::TKXVersionInfo back;
  kxutil::ReadProgVersionInfoFromIniFile(*ini, "Environment", back);
  EXPECT_TRUE(back.KXVerKnown);
  EXPECT_FALSE(back.PRVerKnown);
  EXPECT_FALSE(back.CompilerKnown);

  // A marker line is followed by its value on the next line, and the last pair that can be read
  // wins: 50000 and 3 give way to 60000 and 4. The closing abc is no number and does not undo
  // 60000.
  std::ofstream(dir / "m.min") << "x\n#KXVER\n50000\n#PRVER\n3\n#KXVER\n60000\n#PRVER\n4\n#KXVER\nabc\nnot prver\n";
  std::int32_t kx = 0, pr = 0;
  EXPECT_TRUE(kxutil::GetKxverPrverFromMinFile(d + "/m.min", kx, pr));
  EXPECT_EQ(kx, 60000);
  EXPECT_EQ(pr, 4);
  EXPECT_FALSE(kxutil::GetKxverPrverFromMinFile(d + "/none.min", kx, pr));
  EXPECT_EQ(kx, -1);
}

TEST(Parse3IntString, Cases) {
  // count is how many numbers were taken, and a, b and c are -1 where none was. A refused text can
  // still fill some: 4+2, whose second number is smaller, fails with both stored, and 1+2+3+4
  // fails with the first three.
  struct Case {
    const char* text;
    bool ok;
    std::int32_t count, a, b, c;
  } cases[] = {
      {"2+4+6", true, 3, 2, 4, 6}, {"4+2", false, 2, 4, 2, -1},   {"1+2+3+4", false, 3, 1, 2, 3},
      {"5", true, 1, 5, -1, -1},   {"2++4", false, 1, 2, -1, -1}, {"2+4+", true, 2, 2, 4, -1},
      {"", false, 0, -1, -1, -1},  {"2x+4", true, 2, 2, 4, -1},   {"x", false, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Left without values on purpose: the function has to set all four, also for an empty or
    // refused text.
    std::int32_t n, a, b, x;
    EXPECT_EQ(kxutil::Parse3IntString(c.text, n, a, b, x), c.ok);
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(x, c.c);
  }
}

// One method, one record and one message go through all the calls, so each step builds on the ones
// before and their order matters.
TEST(AlterSolMethodInBatch, Switches) {
  kestypes::TSLMethod m;
  kestypes::TAutoAccMethod a;
  m.soltype = kestypes::kSolEuler;
  m.nSol = 1;
  m.steps = {1, 1, 1};
  std::string msg = "keep";
  EXPECT_TRUE(kxutil::AlterSolMethodInBatch("G2+4+6", m, a, msg));
  EXPECT_EQ(m.soltype, kestypes::kSolGragg);
  EXPECT_EQ(m.nSol, 3);
  EXPECT_EQ(m.steps, (std::array<std::int32_t, 3>{2, 4, 6}));
  EXPECT_EQ(msg, "keep");
  // One number replaces just the first step: 2, 4, 6 becomes 8, 4, 6.
  EXPECT_TRUE(kxutil::AlterSolMethodInBatch("M8", m, a, msg));
  EXPECT_EQ(m.soltype, kestypes::kSolMidpoint);
  EXPECT_EQ(m.steps, (std::array<std::int32_t, 3>{8, 4, 6}));
  EXPECT_TRUE(kxutil::AlterSolMethodInBatch("aa", m, a, msg));
  EXPECT_TRUE(kxutil::AlterSolMethodInBatch("I5", m, a, msg));
  EXPECT_EQ(a.AutoAccSubint, 5);
  EXPECT_TRUE(kxutil::AlterSolMethodInBatch("notaa", m, a, msg));
  EXPECT_TRUE(kxutil::AlterSolMethodInBatch("I3", m, a, msg));
  EXPECT_EQ(m.NonAutoAccSubInt, 3);
  kestypes::TSLMethod before = m;
  // The switch is case-sensitive: aa was taken above, AA is refused.
  EXPECT_FALSE(kxutil::AlterSolMethodInBatch("AA", m, a, msg));
  EXPECT_EQ(msg, "Unexpected second parameter after \"-solmeth\" or \"-altsolmeth\":AA");
  EXPECT_FALSE(kxutil::AlterSolMethodInBatch("I2+4", m, a, msg));
  EXPECT_EQ(msg, "Invalid string \"I2+4 after \"-solmeth\" or \"-altsolmeth\"");
  // E is a valid letter, so it is the falling 4+2 that is refused. The type must not change to
  // Euler before the numbers have passed.
  EXPECT_FALSE(kxutil::AlterSolMethodInBatch("E4+2", m, a, msg));
  EXPECT_EQ(m.soltype, before.soltype);
  EXPECT_EQ(m.steps, before.steps);
}

// A multi-step method is named by its name's first letter, as the dialog
// and the Command file name it; Johansen (one step) and other letters are
// refused and leave the method as it was.
TEST(AlterSolMethodInBatch, MethodLetters) {
  struct Case {
    const char* arg;
    bool ok;
    // The type expected after the call; for a refused letter that is the Johansen the loop starts
    // from.
    std::int32_t soltype;
  };
  const Case cases[] = {{"E2", true, kestypes::kSolEuler},  {"G2", true, kestypes::kSolGragg},
                        {"M2", true, kestypes::kSolMidpoint}, {"J2", false, kestypes::kSolJohansen},
                        {"g2", false, kestypes::kSolJohansen}, {"X2", false, kestypes::kSolJohansen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    kestypes::TSLMethod m;
    m.soltype = kestypes::kSolJohansen;
    kestypes::TAutoAccMethod a;
    std::string msg;
    EXPECT_EQ(kxutil::AlterSolMethodInBatch(c.arg, m, a, msg), c.ok);
    EXPECT_EQ(m.soltype, c.soltype);
    if (c.ok) {
      // The types count from 1 and the table of names from 0, hence the minus one. This ties each
      // accepted letter to the name shown for its type.
      EXPECT_EQ(kestypes::kSolMethodNames[static_cast<std::size_t>(c.soltype - 1)][0], c.arg[0]);
    }
  }
}

}  // namespace
