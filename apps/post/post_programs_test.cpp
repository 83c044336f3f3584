// The post-processing programs run as a dynamic job runs them: each in a
// fresh folder on the stored inputs the run engine writes, on Solution and
// Environment files the example model program makes. What they write is read
// back with the orchestrator's readers and compared with hand values; a
// Rerun whose Command file ends with either kind of BOT file reproduces the
// Base it follows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "gui/data/solinfo.h"
#include "gui/ssa/ssarun.h"
#include "post/forms.h"
#include "post/post_fixtures.h"
#include "post/solution.h"
#include "solver/runctl/mount_test_support.h"
#include "solver/runctl/process_test_support.h"
#include "cmake/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kBin = fs::path(KX_BINARY_DIR) / "apps";
const fs::path kModel = kBin / "minicge" / "minicge";
fs::path program(const std::string& name) { return kBin / "dravolin" / name; }

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The Base of the dynamic example's first period: y and a("agr") swap
// places, income grows by 5 per cent and capital by 10.
const char* kStart = "threshold parameter = 0.1 ;\n";
std::string solve_text(const fs::path& dir, const std::string& name, const std::string& closure,
                       const std::string& tail) {
  return std::string(kStart) + "auxiliary files = " + (kModel.parent_path() / "minicge").string() + ";\n" +
         "Solution file = " + name + " ;\nmethod = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = no;\n" +
         "verbal description =\n" + name + " ;\n" + "File BASEDATA = " + (dir / "basedata.har").string() +
         " ; ! updated input\nFile PARAMS = " + (dir / "params.har").string() + " ;\nFile SHARES = " + name + "-shares.har ; ! output\nFile SUMMARY = " + name +
         "-summary.har ; ! output\nupdated file BASEDATA = " + name + "-upd.har;\n" + closure + tail;
}
// The creation date a Header Array output carries (header XXCD): "at "
// and the date and time it was made, this year's.
void expect_dated(const std::string& file) {
  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  std::string emes, created;
  ASSERT_TRUE(kxhar::ReadHarFile(file, hd, false, kxhar::hfbhError, bad, emes)) << emes;
  hd->GetCreationDetails(created, emes);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  EXPECT_THAT(created, ::testing::StartsWith("\r\nCreated at ")) << file;
  EXPECT_THAT(created.substr(0, created.find("\r\nby program")), HasSubstr(std::to_string(1900 + tm.tm_year)))
      << file << ": " << created;
}

const char* kBaseClosure = "exogenous x y a(\"man\") a(\"ser\") p(\"agr\") ;\nrest endogenous ;\n";
const char* kPolicyClosure = "exogenous x a p(\"agr\") ;\nrest endogenous ;\n";

class PostPrograms : public ::testing::Test {
 protected:
  static fs::path dir;
  static void SetUpTestSuite() {
    dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kx_post_");
    fs::copy_file(kModel.parent_path() / "basedata.har", dir / "basedata.har");
    fs::copy_file(kModel.parent_path() / "params.har", dir / "params.har");
    fs::copy_file(kModel.parent_path() / "minicge.cmf", dir / "minicge.cmf");
    solve("minicge", slurp(dir / "minicge.cmf"));
    solve("base", solve_text(dir, "base", kBaseClosure, "shock x(\"cap\") = 10 ;\nshock y = 5 ;\n"));
    // The environment run of the BOT job: the Policy closure saved.
    solve("env", std::string(kStart) + "auxiliary files = " + (kModel.parent_path() / "minicge").string() +
                     ";\nsave environment file " + (dir / "polenv").string() +
                     " ;\nnds = yes ;\nnwr = yes ;\nneq = yes ;\nFile BASEDATA = basedata.har ; ! updated input\n"
                     "File PARAMS = params.har ;\nFile SHARES = env-shares.har ; ! output\nFile SUMMARY = env-summary.har ; ! output\n" +
                     kPolicyClosure);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void solve(const std::string& name, const std::string& cmf) {
    put(dir / (name + ".cmf"), cmf);
    put(dir / (name + ".sti"), "bat\nrpt\n" + name + ".rpt\ncmf\n" + name + ".cmf\n");
    ASSERT_EQ(kx_testing::run_program(kModel.string(), {"-sti", name + ".sti", "-los", "%sti"}, dir), 0)
        << slurp(dir / (name + ".log"));
  }
  // Runs a program on a stored input (written first); its exit code.
  static int run(const std::string& prog, const std::string& sti, const std::string& text) {
    put(dir / sti, text);
    return kx_testing::run_program(program(prog).string(), {"-sti", sti, "-lon", "%sti"}, dir);
  }
  static std::string report(const std::string& rpt) { return slurp(dir / rpt); }
  static std::string p(const std::string& leaf) { return (dir / leaf).string(); }
};
fs::path PostPrograms::dir;

TEST_F(PostPrograms, ConversionAfterASimWritesTheInformationAndResultsForms) {
  const std::string sti = "bat\nrpt\nst7.rpt\nwsi\nnlv  ! No levels results\n \n" + p("minicge") +
                          "    ! Sl4 file\nc  ! the cum column\nn  ! do not use HA mapping file\n" + p("st7.map") +
                          "\n" + p("minicge.sli") + "    ! Output SLI file\n" + p("minicge.sol") +
                          "    ! Output SOL file\n";
  ASSERT_EQ(run("morfexa", "st7.st7", sti), 0) << slurp(dir / "st7.log");
  EXPECT_EQ(report("st7.rpt"), "[Result]\nLog file = st7.log\nStatus = ok\n");
  // The solver's own Closure Information file of that run, line for line,
  // then the verbal description.
  const std::string sli = slurp(dir / "minicge.sli");
  const std::string cli = slurp(dir / "minicge.cli");
  ASSERT_FALSE(cli.empty());
  EXPECT_EQ(sli.substr(0, cli.size()), cli);
  EXPECT_EQ(sli.substr(cli.size()),
            "#VBDSC\n    3\n  The bundled example: x(\"cap\") up 10 per cent, a(\"man\") up 5 per cent.\n"
            "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]\n[CMF file: minicge.cmf]\n");
  solinfo::TSolInfoRec info;
  std::string emes;
  ASSERT_TRUE(solinfo::GetSolInfo(p("minicge.sli"), true, true, info, emes)) << emes;
  EXPECT_EQ(info.NKesVar, 9);
  const auto v = solinfo::FindVarInSolInfoRec("p", info);
  ASSERT_GT(v, 0);
  EXPECT_EQ(info.SVarData[static_cast<std::size_t>(v)].NExog, 1);
  EXPECT_EQ(info.VerbalDesc.NDescLine, 3);

  // The results form: a header per variable, long names as the
  // rational-expectations records look them up, labelled sets.
  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  ASSERT_TRUE(kxhar::ReadHarFile(p("minicge.sol"), hd, false, kxhar::hfbhError, bad, emes)) << emes;
  const auto* h1 = hd->GetHeadItem(hd->FindHedNo("0001"));
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h1->Name, "p Prices");
  const auto* h8 = hd->GetHeadItem(hd->FindHedNo("0008"));
  ASSERT_NE(h8, nullptr);
  EXPECT_EQ(h8->OrigNDim, 2);
  EXPECT_EQ(h8->GetStNameREDetails(1), "FAC");
  EXPECT_EQ(h8->GetStNameREDetails(2), "SECT");
  // x is exogenous: its shocks; f(cap,man) endogenous: its result.
  const auto* h4 = hd->GetHeadItem(hd->FindHedNo("0004"));
  kxhar::TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  ix[7] = 2;
  EXPECT_FLOAT_EQ(static_cast<float>(h4->RealMat.GetValueNx(ix)), 10.0F);
  const post::solution s = post::read_solution(p("minicge"));
  ix[7] = 2, ix[6] = 2;
  EXPECT_EQ(h8->RealMat.GetValueNx(ix), s.result(s.find("f"), 4));
  EXPECT_EQ(slurp(dir / "st7.map").substr(0, 14), "0001 p\n0002 q\n");
  expect_dated(p("minicge.sol"));
}

// Each component of every variable of two solutions agrees within 1E-5.
void expect_same_results(const std::string& a, const std::string& b) {
  const post::solution x = post::read_solution(a), y = post::read_solution(b);
  ASSERT_EQ(x.vars.size(), y.vars.size());
  for (std::size_t v = 0; v < x.vars.size(); ++v)
    for (std::int32_t k = 1; k <= x.vars[v].ncomp; ++k)
      EXPECT_NEAR(x.result(static_cast<std::int32_t>(v), k), y.result(static_cast<std::int32_t>(v), k), 1E-5)
          << x.component_name(static_cast<std::int32_t>(v), k);
}

TEST_F(PostPrograms, ARerunWithEitherKindOfBotFileReproducesTheBase) {
  // glimpex1: the map of the Policy closure's exogenous components.
  ASSERT_EQ(run("glimpexa", "g1st2.st2",
                "bat\nrpt\ng1.rpt\n \ne  ! Env file\n" + p("polenv") + "\ns  ! SS map\n" + p("polenv.map") +
                    "\nx  ! Just the exog ones\n"),
            0);
  EXPECT_EQ(slurp(dir / "polenv.map"), "p 1\nx\na\n");
  // morfex1: values from the Base, its shocks where exogenous there, its
  // results where endogenous (a("agr")).
  ASSERT_EQ(run("morfexa", "m1st3.st3",
                "bat\nrpt\nm1.rpt\nnlv\nshk  ! Write SHK file\n \n" + p("base") +
                    "    ! Solution file\nc  ! the cum column\ny  ! use SS mapping file\n" + p("polenv.map") +
                    "    ! SS Map file\n" + p("rerun1.bot") + "    ! Output BOT file\n"),
            0);
  EXPECT_EQ(slurp(dir / "rerun1.bot"), "shock p 1 = 0 ;\nshock x = 0 10 ;\nshock a = 2.5276792 0 0 ;\n");
  // solpol and glimpex2: the Base's results file, shocks selected from it.
  ASSERT_EQ(run("morfexa", "sp-st8.st8",
                "bat\nrpt\nsp.rpt\nnlv  ! No levels results\n-whs\n \n" + p("base") +
                    "    ! Sl4 file\nc  ! the cum column\nn  ! do not use HA mapping file\n" + p("sp-st8.map") +
                    "\n" + p("base-pol.rsl") + "    ! Output .RSL (SOL) file\n"),
            0);
  ASSERT_EQ(run("glimpexa", "g2st9.st9",
                "bat\nrpt\ng2.rpt\n \ne    ! environment file\n" + dir.string() + "/polenv    ! EN4 file name\n" +
                    "b    ! write bot file\n" + p("rerun2") + "    ! Output BOT file\n" + p("base-pol.rsl") +
                    "    ! Sol file to use\nx  ! just exogenous variables\n"),
            0);
  const std::string rsl = "\"" + p("base-pol.rsl") + "\"\n";
  EXPECT_EQ(slurp(dir / "rerun2.bot"), "shock p 1 = select from file\n" + rsl + "header \"0001\" ;\n" +
                                           "shock x = select from file\n" + rsl + "header \"0004\" ;\n" +
                                           "shock a = select from file\n" + rsl + "header \"0006\" ;\n");
  for (const char* r : {"rerun1", "rerun2"}) {
    solve(r, solve_text(dir, r, kPolicyClosure, "auto_shocks = no ;\n") + slurp(dir / (std::string(r) + ".bot")));
    expect_same_results(p("base"), p(r));
  }
}

TEST_F(PostPrograms, SpreadsheetJobsMakeCsvFilesTheirAccumulationAndDeviations) {
  put(dir / "results.map", "y\na 1\nf 2 3\n");
  ASSERT_EQ(run("morfexa", "BS1csv.st4",
                "bat\nrpt\ncsv.rpt\nnlv  ! No levels results\nsss  ! Write Short SS file\n \n \n" + p("base") +
                    "    ! Sl4 file\nc  ! just the cum column\ny  ! use SS mapping file\n" + p("results.map") +
                    "    ! SS Map file\n" + p("base.csv") + "    ! Output CSV file\n"),
            0)
      << slurp(dir / "BS1csv.log");
  const post::csv_table t = post::read_csv(p("base.csv"));
  EXPECT_EQ(t.heading, (std::vector<std::string>{"Variable", "base"}));
  EXPECT_EQ(t.rows, (std::vector<std::string>{"y", "a(agr)", "f(cap,agr)", "f(lab,man)"}));
  EXPECT_NEAR(*t.cells[0][0], 5, 1E-6);
  EXPECT_NEAR(*t.cells[1][0], 2.527679, 1E-6);
  EXPECT_THAT(slurp(dir / "base.csv"), HasSubstr("\n\"f(cap,agr)\","));

  // Hand values: 10 per cent twice is 21 per cent, changes add; deviations
  // of percentage changes are relative, of changes differences.
  put(dir / "b1.csv", "Variable,B1\ny,10\nd_slack,1\n");
  put(dir / "b2.csv", "Variable,B2\ny,10\nd_slack,2\n");
  put(dir / "p1.csv", "Variable,P1\ny,21\nd_slack,4\n");
  put(dir / "p2.csv", "Variable,P2\ny,10\nd_slack,-1\n");
  auto totvex = [&](const std::string& out, const std::string& a, const std::string& b, bool acc) {
    return run("totvexa", out + ".st5",
               std::string("bat\nrpt\n") + out + ".rpt\n" + (acc ? "acc\n" : "") + " \n2   ! no files\n" + p("base") +
                   "    ! relevant SL4 file\n" + a + "    ! Input CSV file\n" + b + "    ! Input CSV file\n" +
                   p(out + ".csv") + "   ! Output file\n");
  };
  ASSERT_EQ(totvex("bcum", p("b1.csv"), p("b2.csv"), true), 0);
  EXPECT_EQ(slurp(dir / "bcum.csv"), "Variable,B1,B2\ny,10,21\nd_slack,1,3\n");
  ASSERT_EQ(totvex("byony", p("b1.csv"), p("b2.csv"), false), 0);
  ASSERT_EQ(totvex("pyony", p("p1.csv"), p("p2.csv"), false), 0);
  EXPECT_EQ(slurp(dir / "pyony.csv"), "Variable,P1,P2\ny,21,10\nd_slack,4,-1\n");
  auto spreon = [&](const std::string& out, bool nac) {
    return run("spreona", out + ".st6",
               "bat\nrpt\n" + out + ".rpt\n" + (nac ? "nac\n" : "") + "sol\n" + p("base") + "\n \n" +
                   p("byony.csv") + "\n" + p("pyony.csv") + "\n" + p(out + ".csv") + "   ! Output file\n");
  };
  ASSERT_EQ(spreon("devcum", false), 0);
  // Cumulative: Base 10 then 21, Policy 21 then 33.1: 100(1.21/1.1 - 1) = 10,
  // 100(1.331/1.21 - 1) = 10; changes 4 - 1 and 3 - 3.
  const post::csv_table d = post::read_csv(p("devcum.csv"));
  EXPECT_NEAR(*d.cells[0][0], 10, 1E-9);
  EXPECT_NEAR(*d.cells[0][1], 10, 1E-9);
  EXPECT_NEAR(*d.cells[1][0], 3, 1E-9);
  EXPECT_NEAR(*d.cells[1][1], 0, 1E-9);
  ASSERT_EQ(spreon("devyony", true), 0);
  const post::csv_table e = post::read_csv(p("devyony.csv"));
  EXPECT_NEAR(*e.cells[0][0], 10, 1E-9);
  EXPECT_NEAR(*e.cells[0][1], 0, 1E-9);
  EXPECT_NEAR(*e.cells[1][1], -3, 1E-9);
}

TEST_F(PostPrograms, FusilorAccumulatesDifferencesAndCombinesPeriodFiles) {
  ASSERT_EQ(run("morfexa", "sssol.st4",
                "bat\nrpt\nsssol.rpt\n \n" + p("base") +
                    "    ! Sl4 file\nc  ! just the cum column\nn  ! do not use HAR mapping file\nBS1.xx\n" +
                    p("base.rsl") + "    ! Output SOL file\n"),
            0);
  ASSERT_EQ(run("fusilora", "cumsol.st5",
                "bat\nrpt\ncumsol.rpt\ncml\n \n" + p("base") + "    ! relevant SL4 file\n2   ! no files\n" +
                    p("base.rsl") + "\n" + p("base.rsl") + "\n" + p("cum.rsl") + "   ! Output file\n"),
            0);
  ASSERT_EQ(run("fusilora", "devsol.st6",
                "bat\nrpt\ndevsol.rpt\ndif\n \n" + p("base") + "\n" + p("base.rsl") + "\n" + p("cum.rsl") + "\n" +
                    p("dev.rsl") + "   ! Output file\n"),
            0);
  const post::solution s = post::read_solution(p("base"));
  auto value = [&](const std::string& file, const std::string& head, std::int64_t i) {
    std::unique_ptr<kxhar::THarData> hd;
    bool bad = false;
    std::string emes;
    EXPECT_TRUE(kxhar::ReadHarFile(file, hd, false, kxhar::hfbhError, bad, emes)) << emes;
    const auto* h = hd->GetHeadItem(hd->FindHedNo(head));
    kxhar::TDims ix;
    kxdyndim::ResetDimIx(ix, 1);
    ix[7] = i;
    return h->RealMat.GetValueNx(ix);
  };
  const double y = s.result(s.find("y"), 1), slack = s.result(s.find("d_slack"), 1);
  // y (percentage change) compounds, d_slack (a change) adds.
  EXPECT_NEAR(value(p("cum.rsl"), "0005", 1), 100 * ((1 + y / 100) * (1 + y / 100) - 1), 1E-4);
  EXPECT_NEAR(value(p("cum.rsl"), "0009", 1), 2 * slack, 1E-6);
  EXPECT_NEAR(value(p("dev.rsl"), "0005", 1), y, 1E-4);
  EXPECT_NEAR(value(p("cum.rsl"), "0004", 2), 21, 1E-4);
  expect_dated(p("cum.rsl"));

  // Period files: their real headers with a last dimension over the labels.
  ASSERT_EQ(run("fusilora", "fus.sti",
                "bat\nrpt\nfus.rpt\nsne\naho\n \n2\n" + p("basedata.har") + "\nyear2020\n" + p("base-upd.har") +
                    "\nyear2021\n" + p("combined.har") + "\n"),
            0);
  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  std::string emes;
  ASSERT_TRUE(kxhar::ReadHarFile(p("combined.har"), hd, false, kxhar::hfbhError, bad, emes)) << emes;
  const auto* h = hd->GetHeadItem(hd->FindHedNo("VFAC"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->OrigNDim, 3);
  EXPECT_EQ(h->GetStNameREDetails(3), "PERIODS");
  kxhar::TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  ix[5] = 2;  // lab, agr of 2021: 48 grown with w(lab) + f(lab,agr) (about 5 per cent)
  EXPECT_NEAR(h->RealMat.GetValueNx(ix), 48 * 1.05, 0.01);
}

// Bad input: Status "error", the reason, exit code 1, no output.
TEST_F(PostPrograms, BadInputEndsWithStatusErrorAndLeavesNoOutput) {
  const std::string csvHead = "bat\nrpt\nbad.rpt\nnlv\nsss\n \n \n";
  const std::string csvTail = "c\ny\n" + p("results.map") + "\n" + p("bad-out.csv") + "\n";
  put(dir / "results.map", "y\n");
  put(dir / "damaged.sl4", slurp(dir / "base.sl4").substr(0, 3000));
  put(dir / "zero.csv", "Variable,B1\ny,-100\n");
  put(dir / "ten.csv", "Variable,P1\ny,10\n");
  // A string count and a component count of 2^31-1 in files of a few
  // hundred bytes.
  put(dir / "strings.sl4", post_fixtures::solution(har_damaged::name_rec("STNM") +
                                                   har_damaged::desc_rec("1C", "FULL", {2, 2147483647, 0}) +
                                                   har_damaged::strings_rec({"COM"}, 12)));
  put(dir / "comps.en4", post_fixtures::environment(2147483647));
  struct Case {
    const char* prog;
    std::string sti;
    const char* error;
  } cases[] = {
      {"morfexa", csvHead + p("base") + "\n" + csvTail + "extra\n", "Extra stored-input line 13: \"extra\""},
      {"morfexa", csvHead + p("base") + "\nc\ny\n" + p("results.map") + "\n", "should give the CSV file to write"},
      {"morfexa", "bat\nrpt\nbad.rpt\nsubtotals\n \n", "Unknown stored-input line 4: \"subtotals\""},
      {"morfexa", csvHead + p("base") + "\n \ny\n" + p("results.map") + "\n" + p("bad-out.csv") + "\n",
       "uncheck \"Accumulate Subtotals Results\""},
      {"morfexa", csvHead + p("damaged") + "\n" + csvTail, "damaged.sl4"},
      {"totvexa", "bat\nsub\nrpt\nbad.rpt\n \n1\n" + p("base") + "\n" + p("ten.csv") + "\n" + p("bad-out.csv") + "\n",
       "uncheck \"Accumulate Subtotals Results\""},
      {"spreona", "bat\nrpt\nbad.rpt\nsol\n" + p("base") + "\n \n" + p("zero.csv") + "\n" + p("ten.csv") + "\n" +
                      p("bad-out.csv") + "\n",
       "Arithmetic problem at y in column P1"},
      {"glimpexa", "bat\nrpt\nbad.rpt\n \ne\n" + p("nosuch") + "\ns\n" + p("bad-out.csv") + "\nx\n", "nosuch.en4"},
      {"morfexa", csvHead + p("strings") + "\n" + csvTail, "strings.sl4"},
      {"morfexa", csvHead + p("strings") + "\n" + csvTail, "cannot hold them (at header STNM)"},
      {"glimpexa", "bat\nrpt\nbad.rpt\n \ne\n" + p("comps") + "\ns\n" + p("bad-out.csv") + "\nx\n",
       "components of the variables of header \"VNCP\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prog) + ": " + c.error);
    fs::remove(dir / "bad.rpt");
    EXPECT_EQ(run(c.prog, "bad.sti", c.sti), 1);
    const std::string r = report("bad.rpt");
    EXPECT_THAT(r, HasSubstr("Status = error\nError = "));
    EXPECT_THAT(r, HasSubstr(c.error));
    EXPECT_FALSE(fs::exists(dir / "bad-out.csv"));
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().rfind(".bad-out", 0), std::string::npos) << e.path();
  }
  // With "anf" the cell stays empty and the log lists it.
  ASSERT_EQ(run("spreona", "anf.sti",
                "bat\nrpt\nanf.rpt\nanf\nsol\n" + p("base") + "\n \n" + p("zero.csv") + "\n" + p("ten.csv") + "\n" +
                    p("anf-out.csv") + "\n"),
            0);
  EXPECT_EQ(slurp(dir / "anf-out.csv"), "Variable,P1\ny,\n");
  EXPECT_THAT(slurp(dir / "anf.log"), HasSubstr("Arithmetic problem (cell left empty): y in column P1"));
}

// Under a limit on the size of files (ulimit -f), with SIGXFSZ at its
// default as the job starts its programs: each program's write past the
// limit fails with the system's reason and the file's name, in its report
// and on its terminal, and every output is the earlier whole file, with
// nothing left beside it; a log or report that cannot be written is named
// with the reason too. 2048 bytes take the information form (1112), not
// the results form (4096); 64 bytes take no log line.
TEST_F(PostPrograms, AWritePastTheFileSizeLimitLeavesTheEarlierOutputsAndSaysWhy) {
  const std::string sti = "bat\nrpt\nlim.rpt\nwsi\nnlv\n \n" + p("minicge") + "\nc\nn\n" + p("lim.map") + "\n" +
                          p("lim.sli") + "\n" + p("lim.sol") + "\n";
  put(dir / "lim.sti", sti);
  put(dir / "lim.sli", "the earlier information form");
  put(dir / "lim.sol", "the earlier results form");
  struct Case {
    rlim_t limit;
    std::string report, terminal;
  } cases[] = {
      {2048, "Error = Cannot write the output " + p("lim.sol") + ": File too large",
       "morfexa: Cannot write the output " + p("lim.sol") + ": File too large\n"},
      {64, "",
       "morfexa: Cannot write the log file lim.log: File too large\n"
       "morfexa: the report could not be written: Cannot write the output lim.rpt: File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // An earlier good run's report, which must not outlive this one's failure.
    put(dir / "lim.rpt", "[Result]\nLog file = lim.log\nStatus = ok\n");
    // Standard error into a pipe, which no limit on files holds back.
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const rlimit lim{c.limit, c.limit};
      ::setrlimit(RLIMIT_FSIZE, &lim);
      ::signal(SIGXFSZ, SIG_DFL);
      ::dup2(err[1], 2);
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      const std::string prog = program("morfexa").string();
      ::execl(prog.c_str(), prog.c_str(), "-sti", "lim.sti", "-lon", "%sti", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(err[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_THAT(said, HasSubstr(c.terminal)) << said;
    if (!c.report.empty()) {
      EXPECT_THAT(report("lim.rpt"), HasSubstr(c.report + "\n"));
    }
    EXPECT_THAT(report("lim.rpt"), Not(HasSubstr("Status = ok")));
    EXPECT_EQ(slurp(dir / "lim.sli"), "the earlier information form");
    EXPECT_EQ(slurp(dir / "lim.sol"), "the earlier results form");
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".dvtmp-"), std::string::npos) << e.path();
  }
}

// A program with three outputs (the conversion's map, information and
// results forms) over earlier ones, its end given one fault at each rename
// that puts them in place, or an empty folder made under the 2nd or 3rd
// output's name: the outputs are one set. A refused rename or a folder
// leaves every earlier output as it was and names the output that failed
// with the system's reason (exit 1, "Status = error"); a stop (SIGTERM)
// waits for the set, and the run ends as finished with all three new; after
// a kill the next program run in the folder (the results lister) finishes
// the set first. Nothing is left beside the names.
TEST_F(PostPrograms, ThreeOutputsAreOneSetWhateverEndsTheirRenames) {
  const char* kOut[] = {"set.map", "set.sli", "set.sol"};
  const std::string sti = "bat\nrpt\nset.rpt\nwsi\nnlv\n \n" + p("minicge") + "\nc\nn\n" + p("set.map") + "\n" +
                          p("set.sli") + "\n" + p("set.sol") + "\n";
  put(dir / "set.sti", sti);
  auto earlier = [&] {
    std::map<std::string, ino_t> ino;
    for (const char* o : kOut) {
      std::error_code ec;
      fs::remove_all(dir / o, ec);
      put(dir / o, std::string("the earlier ") + o);
      struct stat sb {};
      ::lstat(p(o).c_str(), &sb);
      ino[o] = sb.st_ino;
    }
    return ino;
  };
  auto all_earlier = [&] {
    for (const char* o : kOut) EXPECT_EQ(slurp(dir / o), std::string("the earlier ") + o) << o;
  };
  const std::vector<std::string> args{"-sti", "set.sti", "-lon", "%sti"};
  // A folder under the 2nd or 3rd name: nothing renamed, the first kept.
  for (const char* o : {"set.sli", "set.sol"}) {
    SCOPED_TRACE(o);
    earlier();
    fs::remove(dir / o);
    fs::create_directory(dir / o);
    EXPECT_EQ(kx_testing::run_program(program("morfexa").string(), args, dir), 1);
    EXPECT_THAT(report("set.rpt"), HasSubstr("Error = Cannot put the output " + p(o) + " in place: Is a directory\n"));
    EXPECT_EQ(slurp(dir / "set.map"), "the earlier set.map");
    EXPECT_THAT(kx_testing::left_beside(dir), ::testing::IsEmpty());
    fs::remove(dir / o);
  }
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  const fs::path lister = kModel.parent_path() / "minicge-results";
  for (const char* fault : {"error=EACCES", "signal=SIGTERM", "signal=SIGKILL"}) {
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(std::string(fault) + " at rename " + std::to_string(k));
      const auto before = earlier();
      const kx_testing::fault_run r =
          kx_testing::run_with_fault(program("morfexa").string(), args, dir, "renameat2", fault, k);
      ASSERT_TRUE(r.injected);
      if (fault[0] == 'e') {
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(report("set.rpt"), HasSubstr("Error = Cannot put the output " + p(kOut[k - 1]) +
                                                 " in place: Permission denied\n"));
        all_earlier();
      } else {
        if (r.code == 0) {
          EXPECT_EQ(report("set.rpt"), "[Result]\nLog file = set.log\nStatus = ok\n");
        } else {
          EXPECT_EQ(r.code, 128 + SIGKILL);
          EXPECT_THAT(kx_testing::left_beside(dir), ::testing::Not(::testing::IsEmpty()));
          EXPECT_EQ(kx_testing::run_program(lister.string(), {p("minicge.sl4")}, dir), 0);
        }
        EXPECT_EQ(fault == std::string("signal=SIGTERM"), r.code == 0);
        for (const char* o : kOut) {
          struct stat sb {};
          ASSERT_EQ(::lstat(p(o).c_str(), &sb), 0) << o;
          EXPECT_NE(sb.st_ino, before.at(o)) << o << " is the earlier file";
          EXPECT_NE(slurp(dir / o), std::string("the earlier ") + o);
        }
      }
      EXPECT_THAT(kx_testing::left_beside(dir), ::testing::IsEmpty());
    }
  }
}

// A log that cannot be made (a folder under its name): the run fails before
// it reads its stored input, and its report says so in place of the earlier
// good run's.
// Another user's leftovers under the names a program writes, in a group's
// sticky folder (root's here, the run nobody's): the run ends well, leaves
// each as it was, and names each once in its log with whose it is.
TEST_F(PostPrograms, AnotherUsersLeftoversUnderItsNamesStayAndAreNamedOnce) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to act as two users";
  // In /tmp, which every user reaches: the test's own temporary folder may
  // be closed to the run's user.
  const fs::path shared = kx_test_paths::make_scratch_folder("/tmp/post_others_");
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("minicge.", 0) == 0) fs::copy_file(e.path(), shared / e.path().filename());
  const std::vector<std::string> planted{".left.sol.dvtmp-3999999-12345-abcdef", ".left.sol.writing",
                                         ".left.log.writing"};
  for (const std::string& n : planted) put(shared / n, n.find("dvtmp") != std::string::npos ? "half a file" : "");
  const std::string q = shared.string() + "/";
  put(shared / "left.sti", "bat\nrpt\nleft.rpt\nwsi\nnlv\n \n" + q + "minicge\nc\nn\n" + q + "left.map\n" + q +
                               "left.sli\n" + q + "left.sol\n");
  ASSERT_EQ(::chown(shared.c_str(), 0, 65534), 0);
  ::chmod(shared.c_str(), 03775);
  ASSERT_EQ(kx_testing::run_program("/usr/bin/setpriv",
                                    {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                     program("morfexa").string(), "-sti", "left.sti", "-lon", "%sti"},
                                    shared),
            0)
      << slurp(shared / "left.log");
  EXPECT_EQ(slurp(shared / "left.rpt"), "[Result]\nLog file = left.log\nStatus = ok\n");
  const std::string log = slurp(shared / "left.log");
  for (const std::string& n : planted) {
    EXPECT_EQ(slurp(shared / n), n.find("dvtmp") != std::string::npos ? "half a file" : "") << n;
    const std::string named = "Left '" + (shared / n).string() + "', ";
    const auto at = log.find(named);
    ASSERT_NE(at, std::string::npos) << n << "\n" << log;
    EXPECT_EQ(log.find(named, at + 1), std::string::npos) << n << " named twice";
    EXPECT_THAT(log.substr(at, 300), HasSubstr("of root's left: only a run of root's, or root, removes it.\n"));
  }
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(shared, ec);
}

TEST_F(PostPrograms, AReportSaysErrorWhenTheLogCannotBeMade) {
  put(dir / "nolog.sti", "bat\nrpt\nnolog.rpt\nwsi\nnlv\n \n" + p("minicge") + "\nc\nn\n" + p("nolog.map") + "\n" +
                             p("nolog.sli") + "\n" + p("nolog.sol") + "\n");
  put(dir / "nolog.rpt", "[Result]\nLog file = nolog.log\nStatus = ok\n");
  fs::create_directory(dir / "nolog.log");
  EXPECT_EQ(kx_testing::run_program(program("morfexa").string(), {"-sti", "nolog.sti", "-lon", "%sti"}, dir), 1);
  EXPECT_THAT(report("nolog.rpt"), HasSubstr("Status = error\nError = Cannot create the log file nolog.log: Is a directory\n"));
  fs::remove(dir / "nolog.log");
}

// morfexa's three outputs and its report through a FUSE view of the folder,
// which exchanges no names: a run over nothing makes all four; one over an
// earlier run's outputs but one (its information form gone), with one
// plain rename refused in turn, either fails with the system's reason in
// its report and every earlier output as it was (the one gone still gone),
// or ends well with all new. Nothing is left beside the names.
TEST_F(PostPrograms, ThroughAFuseMountTheOutputsAndTheReportAreOneSet) {
  const fs::path at = dir.parent_path() / (dir.filename().string() + "-view");
  kx_testing::bind_view view(dir, at);
  if (!view.why.empty()) GTEST_SKIP() << view.why;
  const fs::path w = at / "fuse";
  fs::create_directories(w);
  const char* kOut[] = {"fuse.map", "fuse.sli", "fuse.sol"};
  const std::vector<std::string> args{"-sti", "fuse.sti", "-lon", "%sti"};
  put(w / "fuse.sti", "bat\nrpt\nfuse.rpt\nwsi\nnlv\n \n" + (at / "minicge").string() + "\nc\nn\n" +
                          (w / kOut[0]).string() + "\n" + (w / kOut[1]).string() + "\n" + (w / kOut[2]).string() + "\n");
  ASSERT_EQ(kx_testing::run_program(program("morfexa").string(), args, w), 0) << slurp(w / "fuse.log");
  EXPECT_EQ(slurp(w / "fuse.rpt"), "[Result]\nLog file = fuse.log\nStatus = ok\n");
  std::map<std::string, std::string> made;
  for (const char* o : kOut) made[o] = slurp(w / o);
  EXPECT_NE(made["fuse.sol"], "");
  EXPECT_THAT(kx_testing::left_beside(w), ::testing::IsEmpty());
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  int refused = 0, k = 1;
  for (;; ++k) {
    SCOPED_TRACE("rename " + std::to_string(k) + " refused");
    for (const char* o : kOut) put(w / o, std::string("the earlier ") + o);
    fs::remove(w / "fuse.sli");
    put(w / "fuse.rpt", "[Result]\nLog file = fuse.log\nStatus = ok\n");
    const kx_testing::fault_run r =
        kx_testing::run_with_fault(program("morfexa").string(), args, w, "rename", "error=EACCES", k);
    if (!r.injected) break;
    if (r.code == 1) {
      ++refused;
      EXPECT_THAT(slurp(w / "fuse.rpt"), HasSubstr("Status = error\n"));
      EXPECT_THAT(slurp(w / "fuse.rpt"), HasSubstr("Permission denied"));
      EXPECT_EQ(slurp(w / "fuse.map"), "the earlier fuse.map");
      EXPECT_EQ(slurp(w / "fuse.sol"), "the earlier fuse.sol");
      EXPECT_FALSE(fs::exists(w / "fuse.sli"));
    } else {
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(slurp(w / "fuse.rpt"), "[Result]\nLog file = fuse.log\nStatus = ok\n");
      for (const char* o : kOut) EXPECT_EQ(slurp(w / o), made[o]) << o;
    }
    EXPECT_THAT(kx_testing::left_beside(w), ::testing::IsEmpty());
    for (const auto& e : fs::directory_iterator(w))
      EXPECT_EQ(e.path().filename().string().find(".dvwas-"), std::string::npos) << e.path();
  }
  EXPECT_GT(refused, 2);
}

// A file a program cannot read is named with the reason in a user's words,
// never the names of the reader's routines, and with the line of the stored
// input that names it: a period file missing or a text file, a Solution
// file missing; and the same of the results lister, which has no stored
// input.
TEST_F(PostPrograms, AFileThatCannotBeReadIsNamedWithItsReasonInTheUsersWords) {
  put(dir / "periods.txt", "1 real ;\n2\n");
  const auto periods = [&](const std::string& second) {
    return "bat\nrpt\nbad.rpt\nsne\naho\n \n2\n" + p("basedata.har") + "\nyear2020\n" + second + "\nyear2021\n" +
           p("bad-out.har") + "\n";
  };
  const std::string line10 = ". It is named on line 10 of the stored-input file bad.sti.";
  const struct {
    const char* name;
    std::string sti, error;
  } cases[] = {
      {"a period file missing", periods(p("b6b-2034.sol")),
       "Cannot read the data file " + p("b6b-2034.sol") + ": it does not exist" + line10},
      {"a text file as a period file", periods(p("periods.txt")),
       "Cannot read the data file " + p("periods.txt") + ": it is not a Header Array file" + line10},
      {"a folder as a period file", periods(dir.string()),
       "Cannot read the data file " + dir.string() + ": it is a folder" + line10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "bad.rpt");
    EXPECT_EQ(run("fusilora", "bad.sti", c.sti), 1);
    const std::string r = report("bad.rpt");
    EXPECT_THAT(r, HasSubstr("Status = error\nError = " + c.error + "\n")) << r;
    const std::string error = r.substr(std::min(r.find("Error = "), r.size()));
    EXPECT_THAT(error, ::testing::Not(HasSubstr("["))) << r;
    EXPECT_THAT(error, ::testing::Not(HasSubstr("record too long"))) << r;
    EXPECT_FALSE(fs::exists(dir / "bad-out.har"));
  }
  for (const std::string& sol : {p("nosuch.sl4"), p("periods.txt")}) {
    SCOPED_TRACE(sol);
    EXPECT_EQ(kx_testing::run_program((kBin / "minicge" / "minicge-results").string(), {sol}, dir, true), 1);
    const std::string said = slurp(dir / "terminal.out");
    EXPECT_EQ(said, "minicge-results: Cannot read the Solution file " + sol + ": " +
                        (sol == p("nosuch.sl4") ? "it does not exist" : "it is not a Header Array file") + "\n");
  }
}

// The reporting program of a sensitivity analysis: the Solution file it
// makes is the simulation's own with the SLZ file's results (here the Base's
// doubled) and the new description.
TEST_F(PostPrograms, TheSsaReportingProgramMakesASolutionFileOfTheResults) {
  const post::solution base = post::read_solution(p("base"));
  std::int32_t R = 0;
  for (const auto& v : base.vars) R += v.ncomp;
  std::vector<double> values;
  std::string emes;
  ASSERT_TRUE(ssa::GetResults(p("base.sl4"), R, values, emes)) << emes;
  for (auto& v : values) v *= 2;
  ASSERT_TRUE(ssa::WriteResults(p("base.sl4"), R, values, p("base-yy-mn.slz"), emes)) << emes;
  ASSERT_EQ(run("ripsel2a", "ripsel2a-mn.sti",
                "bat\nrpt\n" + p("ripsel2a-mn.rpt") + "\n    ! End of program options\n1   ! Number of new solution "
                "files to make this run\nRE   ! Expect RE data at header CUMS in SLZ files here\n" + p("base") + "\n" +
                    p("base-ssa-mn") + "\na    ! Keep all cum-retained endog variables\n" + p("base-yy-mn.slz") +
                    "\ny   ! must do shocks\nYear-on-year SSA results from 2021 (year number 1) of the Base.\n \n"
                    "Means of the SSA results as parameters vary.\n**end\n"),
            0)
      << slurp(dir / "ripsel2a-mn.log");
  const post::solution mean = post::read_solution(p("base-ssa-mn"));
  ASSERT_EQ(mean.vars.size(), base.vars.size());
  for (std::size_t v = 0; v < base.vars.size(); ++v)
    for (std::int32_t k = 1; k <= base.vars[v].ncomp; ++k) {
      const double b = base.result(static_cast<std::int32_t>(v), k);
      EXPECT_NEAR(mean.result(static_cast<std::int32_t>(v), k), 2 * b, 1E-5 * std::max(1.0, std::fabs(b)))
          << base.component_name(static_cast<std::int32_t>(v), k);
    }
  EXPECT_EQ(mean.verbal, (std::vector<std::string>{"Year-on-year SSA results from 2021 (year number 1) of the Base.",
                                                   "", "Means of the SSA results as parameters vary."}));
  expect_dated(p("base-ssa-mn.sl4"));

  // An SLZ file whose shock counts do not fit its variables or its shocks:
  // each refused naming the file and the header, and no Solution file made
  // (a count of 2^31-1 made the start positions wrap past 2^31).
  const struct {
    const char* what;
    std::int64_t var;
    std::int32_t count;
    std::string error;
  } cases[] = {
      {"a count past its variable's components", 1, 2147483647, "shocked components of its"},
      {"a negative count", 1, -1, "variable 1 has -1 shocked components"},
      {"counts that add up to more than SHOC holds", 0, 0, "\"SHOC\" holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<kxhar::THarData> hd;
    bool bad = false;
    std::string emes, lost;
    ASSERT_TRUE(kxhar::ReadHarFile(p("base-yy-mn.slz"), hd, false, kxhar::hfbhError, bad, emes)) << emes;
    kxhar::TKXHeader* shck = hd->GetHeadItem(hd->FindHedNo("SHCK"));
    ASSERT_NE(shck, nullptr);
    // Without a variable given: the first variable with no shock takes one
    // more than SHOC holds.
    std::int64_t v = c.var;
    std::int32_t count = c.count;
    if (v == 0) {
      for (v = 1; shck->GetIntArrElm(v, 1) != 0; ++v) {
      }
      count = 1;
    }
    shck->SetIntArrElm(v, 1, count);
    fs::remove(p("bad.slz"));
    ASSERT_TRUE(hd->WriteHarFile(p("bad.slz"), "test", "", lost, emes)) << emes;
    fs::remove(p("base-ssa-bad.sl4"));
    EXPECT_EQ(run("ripsel2a", "ripsel2a-bad.sti",
                  "bat\nrpt\n" + p("ripsel2a-bad.rpt") + "\n    ! End of program options\n1\nRE\n" + p("base") + "\n" +
                      p("base-ssa-bad") + "\na\n" + p("bad.slz") + "\ny\nBad.\n**end\n"),
              1);
    const std::string r = slurp(p("ripsel2a-bad.rpt"));
    EXPECT_THAT(r, HasSubstr("Status = error"));
    EXPECT_THAT(r, HasSubstr("The SLZ file " + p("bad.slz") + " is damaged at header \"SHCK\""));
    EXPECT_THAT(r, HasSubstr(c.error));
    EXPECT_FALSE(fs::exists(p("base-ssa-bad.sl4")));
  }
}

}  // namespace
