// Whole simulations of voskuv7-dv on the tiny synthetic files, as CI runs
// them, for how the steps converge, the accuracy summaries the
// orchestrator reads and the closure stops: the generator (voskuv7_dv_synth) writes the files and Command files
// into a fresh folder, a copy of the program beside them runs, and the
// results are read back through the orchestrator's readers (the Solution
// file's CUMS, the log's accuracy summaries), apart from the solver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gui/data/dvaccsum.h"
#include "model/voskuv7-dv/synth/export_lhs.h"
#include "model/voskuv7-dv/synth/synth_runs.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace sy = voskuv7_dv::synth;
namespace runs = sy::runs;
using ::testing::HasSubstr;
using ::testing::Not;

class Voskuv7DvSteps : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("voskuv7-dv-steps-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(kx_testing::run_program(KX_VOSKUV7_DV_SYNTH, {"tiny", "1", dir_.string()}, dir_), 0)
        << runs::slurp(dir_ / "terminal.out");
    // The generator leaves the copy of the program it ran beside the files.
    if (!fs::exists(dir_ / "voskuv7-dv")) fs::copy_file(KX_VOSKUV7_DV, dir_ / "voskuv7-dv");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Runs `cmf`, which must end with exit 0 and Status "ok"; its cumulative
  // results.
  std::vector<double> solved(const std::string& cmf) {
    const runs::run_result r = runs::run(dir_, cmf);
    EXPECT_EQ(r.exit_code, 0) << cmf << "\n" << tail(r.log);
    EXPECT_EQ(r.status, "ok") << cmf;
    std::string emes;
    const auto x = runs::results(dir_ / runs::files_of(dir_, cmf).solution, emes);
    EXPECT_FALSE(x.empty()) << cmf << ": " << emes;
    return x;
  }

  // A copy of the Command file `from` named `to`, with `more` before its
  // "rest endogenous" statement (closure statements) or at its end.
  void command_file(const std::string& from, const std::string& to, const std::string& more,
                    bool in_closure = false) {
    std::string text = runs::slurp(dir_ / from);
    if (in_closure) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(text, m, std::regex("rest\\s+endogenous", std::regex::icase))) << from;
      text.insert(static_cast<std::size_t>(m.position(0)), more);
    } else {
      text += "\n" + more;
    }
    std::ofstream(dir_ / to) << text;
  }

  // Runs a copy of johansen.cmf that writes the Equations file and the
  // Environment file of its closure; the matrix and the closure.
  void closure_of_johansen(sy::equations_matrix& m, std::vector<bool>& endogenous) {
    std::string more;
    if (!runs::has_statement(dir_ / "johansen.cmf", R"(equations\s+file\s*=.*)")) more += "equations file = lhs ;\n";
    if (!runs::has_statement(dir_ / "johansen.cmf", R"(save\s+environment\s+file.*)")) {
      more += "save environment file lhs ;\n";
    }
    command_file("johansen.cmf", "lhs.cmf", more);
    solved("lhs.cmf");
    const auto files = runs::files_of(dir_, "lhs.cmf");
    m = sy::read_equations_matrix((dir_ / files.equations).string());
    endogenous = sy::endogenous_columns((dir_ / files.environment).string(), m);
  }

  // The closure statement that names one column: "v k".
  static std::string component(const sy::equations_matrix& m, std::int32_t column) {
    const auto [v, k] = m.variable_of(column);
    return m.variables[v] + " " + std::to_string(k);
  }

  // The Command file's text without the statements that match `re`
  // (comments and the other statements kept as they are).
  static std::string without_statements(const std::string& text, const std::regex& re) {
    std::string out, piece;
    bool comment = false;
    std::string bare;  // the piece without its comments
    for (char c : text) {
      piece += c;
      if (c == '\n') {
        comment = false;
        bare += ' ';
      } else if (c == '!') {
        comment = !comment;
      } else if (!comment && c == ';') {
        bare.erase(0, bare.find_first_not_of(" \t\r"));
        bare.erase(bare.find_last_not_of(" \t\r") + 1);
        if (!std::regex_match(bare, re)) out += piece;
        piece.clear();
        bare.clear();
      } else if (!comment) {
        bare += c;
      }
    }
    return out + piece;
  }

  static std::string tail(const std::string& log) {
    return log.size() > 3000 ? log.substr(log.size() - 3000) : log;
  }

  fs::path dir_;
};

// Euler's method with 2, 4 and 8 steps approaches the Gragg result: the
// distance (Euclidean, over the components whose Gragg result exceeds 0.01
// in size) halves, near enough, with each doubling of the steps, at the
// generator's 5 per cent shocks.
TEST_F(Voskuv7DvSteps, EulerApproachesGraggAsTheStepsDouble) {
  const auto gragg = solved("gragg.cmf");
  std::vector<double> distance;
  for (const char* cmf : {"euler2.cmf", "euler4.cmf", "euler8.cmf"}) {
    const auto x = solved(cmf);
    ASSERT_EQ(x.size(), gragg.size()) << cmf;
    double d = 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (std::fabs(gragg[i]) <= 0.01) continue;
      d += (x[i] - gragg[i]) * (x[i] - gragg[i]);
      ++counted;
    }
    ASSERT_GT(counted, 0u) << "no result of Gragg exceeds 0.01";
    distance.push_back(std::sqrt(d));
  }
  ASSERT_GT(distance[2], 0.0) << "Euler 8 equals Gragg";
  for (std::size_t k = 0; k + 1 < distance.size(); ++k) {
    const double shrink = distance[k] / distance[k + 1];
    EXPECT_GE(shrink, 1.5) << "from " << (2 << k) << " steps: " << distance[k] << " to " << distance[k + 1];
    EXPECT_LE(shrink, 2.5) << "from " << (2 << k) << " steps: " << distance[k] << " to " << distance[k + 1];
  }
}

// Gragg with two and three subintervals under automatic accuracy: the
// orchestrator's reader of the log's accuracy summaries gives a verdict for
// every subinterval (and the whole simulation); the older step solver
// ("KestranLU = no ;") gives the same results to 1E-5 of the largest.
TEST_F(Voskuv7DvSteps, GraggWithSubintervalsGivesAVerdictPerSubintervalAndTheOlderSolverAgrees) {
  for (const auto& [generated, subintervals] :
       {std::pair<std::string, int>{"gragg-sub2.cmf", 2}, {"gragg-sub3.cmf", 3}}) {
    SCOPED_TRACE(generated);
    const std::string cmf = generated;
    const auto x = solved(cmf);
    const auto files = runs::files_of(dir_, cmf);
    dvaccsum::TAccSummary acc;
    std::string e;
    ASSERT_TRUE(dvaccsum::GetAccSummary((dir_ / (runs::stem_of(cmf) + ".log")).string(),
                                        static_cast<std::int32_t>(files.updated.size()), true, &acc, e))
        << e;
    // Automatic accuracy may lengthen a subinterval after an accurate one
    // (or redo one in halves): a summary for each subinterval the log
    // begins, the last of which the program found sufficient, then the
    // overall summary in a slot of its own. (The reader grades the levels
    // results where the log has them, the program's own faces the
    // linearised ones, so the two faces need not agree.)
    const std::string log = runs::slurp(dir_ / (runs::stem_of(cmf) + ".log"));
    std::set<std::int32_t> sufficient;
    std::int32_t done = 0;
    for (const std::string& line : runs::lines_of(log)) {
      std::smatch m;
      if (std::regex_search(line, m, std::regex(R"(\+\+\+>  Beginning subinterval number (\d+)\.)"))) {
        done = std::max(done, std::stoi(m[1].str()));
      } else if (std::regex_search(line, m, std::regex(R"(Accuracy for subinterval (\d+) is sufficient)"))) {
        sufficient.insert(std::stoi(m[1].str()));
      }
    }
    ASSERT_GE(done, 2) << "fewer than two subintervals";
    EXPECT_LE(done, 2 * subintervals);
    EXPECT_TRUE(acc.IsOverallSummary);
    EXPECT_EQ(acc.NSubInt, done + 1);
    EXPECT_EQ(acc.OverAllSummarySubInt, done + 1);
    for (std::int32_t s = 1; s <= done + 1; ++s) {
      SCOPED_TRACE("summary " + std::to_string(s));
      if (s <= done) {
        EXPECT_EQ(sufficient.count(s), 1u) << "no sufficient verdict in the log";
      }
      const auto& places = acc.DecPlaces[static_cast<std::size_t>(s)][dvaccsum::tstVars];
      std::int32_t counted = 0;
      for (std::int32_t n : places) counted += n;
      EXPECT_GT(counted, 0) << "no results counted";
      const std::int32_t face = acc.TheFaceNo[static_cast<std::size_t>(s)][dvaccsum::tstVars];
      EXPECT_GE(face, 0);
      EXPECT_LE(face, 10);
    }
    if (subintervals != 2) continue;
    command_file(cmf, "older.cmf", "KestranLU = no ;\n");
    const auto older = solved("older.cmf");
    EXPECT_THAT(runs::slurp(dir_ / "older.log"), HasSubstr("Using Pre Release 12 version"));
    ASSERT_EQ(older.size(), x.size());
    double largest = 0;
    for (double v : x) largest = std::max(largest, std::fabs(v));
    ASSERT_GT(largest, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(older[i], x[i], 1e-5 * largest) << "component " << i + 1;
  }
}

// A closure with one exogenous component too many is not used: the run
// ends after "E-Environment not ok for using." with exit code 1 and Status
// "error".
TEST_F(Voskuv7DvSteps, OneExogenousComponentTooManyEndsWithTheEnvironmentStop) {
  sy::equations_matrix m;
  std::vector<bool> endogenous;
  ASSERT_NO_FATAL_FAILURE(closure_of_johansen(m, endogenous));
  std::int32_t column = 1;
  while (column <= m.columns && !endogenous[static_cast<std::size_t>(column)]) ++column;
  ASSERT_LE(column, m.columns);
  command_file("johansen.cmf", "too-many.cmf", "exogenous " + component(m, column) + " ;\n", true);
  const runs::run_result r = runs::run(dir_, "too-many.cmf");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.status, "error");
  EXPECT_THAT(r.log, HasSubstr("%% E-Environment not ok for using."));
  EXPECT_THAT(r.log, HasSubstr("(You require 1 more endogenous.)"));
}

// A closure of the right count in which one row has no entry in an
// endogenous column (its endogenous columns made exogenous, as many
// unshocked exogenous columns that do not reach it made endogenous) ends
// in the report of a structurally singular left-hand side naming the row.
TEST_F(Voskuv7DvSteps, ARowNoEndogenousColumnReachesEndsInTheStructuralSingularityReport) {
  sy::equations_matrix m;
  std::vector<bool> endogenous;
  ASSERT_NO_FATAL_FAILURE(closure_of_johansen(m, endogenous));
  // The columns of each row.
  std::vector<std::vector<std::int32_t>> row_columns(static_cast<std::size_t>(m.rows) + 1);
  for (std::int32_t j = 1; j <= m.columns; ++j) {
    for (std::int32_t p = m.ptr[static_cast<std::size_t>(j) - 1]; p < m.ptr[static_cast<std::size_t>(j)]; ++p) {
      auto& cols = row_columns[static_cast<std::size_t>(m.irn[static_cast<std::size_t>(p) - 1])];
      if (cols.empty() || cols.back() != j) cols.push_back(j);
    }
  }
  const auto endogenous_in = [&](std::int32_t r, const std::vector<bool>& flags) {
    std::vector<std::int32_t> v;
    for (std::int32_t j : row_columns[static_cast<std::size_t>(r)]) {
      if (flags[static_cast<std::size_t>(j)]) v.push_back(j);
    }
    return v;
  };
  // The first row, by fewest endogenous columns, for which the swap leaves
  // exactly that row unreached.
  std::vector<std::int32_t> order;
  for (std::int32_t r = 1; r <= m.rows; ++r) order.push_back(r);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return endogenous_in(a, endogenous).size() < endogenous_in(b, endogenous).size();
  });
  std::int32_t chosen = 0;
  std::vector<std::int32_t> to_exogenous, to_endogenous;
  for (std::int32_t r : order) {
    const auto cut = endogenous_in(r, endogenous);
    if (cut.empty()) continue;
    std::vector<bool> flags = endogenous;
    for (std::int32_t j : cut) flags[static_cast<std::size_t>(j)] = false;
    const std::set<std::int32_t> reaches_r(row_columns[static_cast<std::size_t>(r)].begin(),
                                           row_columns[static_cast<std::size_t>(r)].end());
    std::vector<std::int32_t> added;
    for (std::int32_t j = 1; j <= m.columns && added.size() < cut.size(); ++j) {
      if (endogenous[static_cast<std::size_t>(j)] || reaches_r.count(j) != 0) continue;
      if (m.ptr[static_cast<std::size_t>(j)] == m.ptr[static_cast<std::size_t>(j) - 1]) continue;  // no entries
      added.push_back(j);
    }
    if (added.size() < cut.size()) continue;
    for (std::int32_t j : added) flags[static_cast<std::size_t>(j)] = true;
    std::int32_t unreached = 0;
    for (std::int32_t q = 1; q <= m.rows; ++q) unreached += endogenous_in(q, flags).empty() ? 1 : 0;
    if (unreached != 1) continue;
    chosen = r;
    to_exogenous = cut;
    to_endogenous = added;
    break;
  }
  ASSERT_GT(chosen, 0) << "no row can be cut off alone";
  std::string more;
  for (std::int32_t j : to_exogenous) more += "exogenous " + component(m, j) + " ;\n";
  for (std::int32_t j : to_endogenous) more += "endogenous " + component(m, j) + " ;\n";
  // The shocks of the Command file may fall on the columns made
  // endogenous: one shock instead, on a column that stays exogenous.
  std::int32_t shocked = 1;
  while (shocked <= m.columns && (endogenous[static_cast<std::size_t>(shocked)] ||
                                  std::count(to_endogenous.begin(), to_endogenous.end(), shocked) != 0)) {
    ++shocked;
  }
  ASSERT_LE(shocked, m.columns);
  std::ofstream(dir_ / "unshocked.cmf") << without_statements(
      runs::slurp(dir_ / "johansen.cmf"),
      std::regex(R"((shock|ashock|tshock|final_level|change|percent_change|subtotal)\s.*)", std::regex::icase));
  command_file("unshocked.cmf", "cut-off-closure.cmf", more, true);
  command_file("cut-off-closure.cmf", "cut-off.cmf", "shock " + component(m, shocked) + " = 1 ;\n");
  const runs::run_result r = runs::run(dir_, "cut-off.cmf");
  EXPECT_EQ(r.exit_code, 1) << more;
  EXPECT_EQ(r.status, "error");
  // The step solvers spell "matrix" with either case.
  EXPECT_EQ(runs::lower(r.error), "e-one row or column of lhs matrix has no entries");
  EXPECT_THAT(r.log, HasSubstr("The endogenous part of each of the following equations has"));
  EXPECT_THAT(r.log, HasSubstr("using this closure since the LHS Matrix is"));
  EXPECT_THAT(r.log, HasSubstr("structurally singular."));
  EXPECT_THAT(r.log, Not(HasSubstr("Environment not ok")));
}


// The generator's arguments: a seed is decimal digits within 32 bits, or
// it is refused before a file is written (a sign, a fraction, a prefix or
// trailing letters once gave another seed's files), naming the range; a
// file it cannot write is named with the system's reason.
TEST(Voskuv7DvSynthArguments, ASeedThatIsNoSeedIsRefusedAndAFileThatCannotBeWrittenSaysWhy) {
  const fs::path dir = fs::temp_directory_path() / ("voskuv7-dv-synth-args-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* seed : {"-1", "4294967296", "1abc", "1.5", "0x10", "+1", " 1", "", "abc", "99999999999"}) {
    SCOPED_TRACE(std::string("seed '") + seed + "'");
    const fs::path out = dir / "out";
    EXPECT_EQ(kx_testing::run_program(KX_VOSKUV7_DV_SYNTH, {"tiny", seed, out.string()}, dir, true), 2);
    EXPECT_THAT(runs::slurp(dir / "terminal.out"),
                HasSubstr(std::string("the seed is not a number from 0 to 4294967295: ") + seed));
    EXPECT_FALSE(fs::exists(out));
  }
  // A folder where the first file belongs.
  const fs::path out = dir / "taken";
  fs::create_directories(out / "voskuv7-dv.axs");
  EXPECT_EQ(kx_testing::run_program(KX_VOSKUV7_DV_SYNTH, {"tiny", "4294967295", out.string()}, dir, true), 1);
  const std::string said = runs::slurp(dir / "terminal.out");
  EXPECT_THAT(said, HasSubstr("cannot write " + (out / "voskuv7-dv.axs").string() + ": Is a directory")) << said;
  fs::remove_all(dir);
}

// At every seed and shape the made-up half of the system behaves like a
// model's linearisation: Euler 2, 4 and 8 approach Gragg 2-4-6 at first
// order (the distance shrinks by 1.6 to 2.4 per doubling), Gragg with two
// subintervals under automatic accuracy ends within four and agrees with
// one Gragg run to 1 per cent, and the largest result of the 5 per cent
// shocks is at most ten times the largest shock. The seeds were drawn once
// from /dev/urandom (od -An -N20 -tu4 /dev/urandom for tiny, -N8 for
// 10/2/10) and written here unseen by any run; 638569510 is the 10/2/10
// seed at which E_y's own entry, income less indirect taxes, had come
// within 2 per cent of zero (Euler ratios 1.76 and 0.62, gragg-sub2 50
// subintervals and 35 per cent from Gragg). 1/40/40, one region of 40
// commodities and activities, is the smallest shape at which a welfare
// contribution, a change in value over a region's flows, grew past ten times
// the shocks while a region's accounts grew as commodities times activities
// (69 at seed 1302047688, the seed of 353 at 60/75/75; two seeds drawn with
// od -An -N8 -tu4 beside it). Gragg 2-4-6 agrees with Gragg 4-6-8 to 1 per
// cent, and the Johansen tangent from the data Gragg updated lies within
// the factor of runs::kTangentFactor of the first: 30/4/40 seed 1968623655
// is where E_qowu's rows, paired with afcom, showed the curvature of a
// system that degenerates along the path (Euler ratios 2.37 and 2.15, a
// tangent component halved at the end) before E_qowu had an own variable;
// at 40/50/50 seed 3476405015 the same pairing took the system near
// singular.
struct seeded_shape {
  std::string size;
  std::uint32_t seed;
};

class Voskuv7DvSeeds : public testing::TestWithParam<seeded_shape> {
 protected:
  void SetUp() override {
    // The runs on one thread: under the load of a shared machine the
    // worker threads of the program's libraries cost the five runs at
    // 1/40/40 up to five times one thread's time (31 s against 6, with the
    // log reporting one OpenMP thread); the results are the same bit for
    // bit.
    ::setenv("OMP_NUM_THREADS", "1", 1);
    ::setenv("OPENBLAS_NUM_THREADS", "1", 1);
    std::string shape = GetParam().size;
    std::replace(shape.begin(), shape.end(), '/', '-');
    dir_ = fs::temp_directory_path() / ("voskuv7-dv-seed-" + std::to_string(::getpid()) + "-" + shape + "-" +
                                        std::to_string(GetParam().seed));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(kx_testing::run_program(KX_VOSKUV7_DV_SYNTH, {GetParam().size, std::to_string(GetParam().seed),
                                                            dir_.string()}, dir_),
              0)
        << runs::slurp(dir_ / "terminal.out");
    if (!fs::exists(dir_ / "voskuv7-dv")) fs::copy_file(KX_VOSKUV7_DV, dir_ / "voskuv7-dv");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_P(Voskuv7DvSeeds, EulerConvergesAtFirstOrderAndGraggStaysNearTheShocks) {
  const runs::behaviour b = runs::measure_behaviour(dir_);
  ASSERT_EQ(b.failure, "");
  ASSERT_EQ(b.euler_ratio.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_GE(b.euler_ratio[k], 1.6) << "from " << (2 << k) << " steps";
    EXPECT_LE(b.euler_ratio[k], 2.4) << "from " << (2 << k) << " steps";
  }
  EXPECT_GE(b.subintervals, 2);
  EXPECT_LE(b.subintervals, 4);
  EXPECT_LE(b.subinterval_difference, 0.01);
  EXPECT_GT(b.largest_shock, 0.0);
  EXPECT_GT(b.largest_result, 0.0);
  EXPECT_LE(b.largest_result, 10 * b.largest_shock);
  EXPECT_LE(b.gragg_difference, runs::kGraggAgreement) << "Gragg 2-4-6 against 4-6-8";
  EXPECT_LE(b.tangent_factor, runs::kTangentFactor) << "the Johansen tangent at the end against the first";
}

INSTANTIATE_TEST_SUITE_P(Drawn, Voskuv7DvSeeds,
                         testing::Values(seeded_shape{"tiny", 3167561448u}, seeded_shape{"tiny", 47769932u},
                                         seeded_shape{"tiny", 148614681u}, seeded_shape{"tiny", 4293986159u},
                                         seeded_shape{"tiny", 719064414u}, seeded_shape{"10/2/10", 638569510u},
                                         seeded_shape{"10/2/10", 2918309597u},
                                         seeded_shape{"10/2/10", 3744180188u}, seeded_shape{"1/40/40", 1302047688u},
                                         seeded_shape{"1/40/40", 2346447312u},
                                         seeded_shape{"1/40/40", 435024803u},
                                         seeded_shape{"30/4/40", 1968623655u}),
                         [](const testing::TestParamInfo<seeded_shape>& i) {
                           std::string shape = i.param.size;
                           std::replace(shape.begin(), shape.end(), '/', '_');
                           return shape + "_" + std::to_string(i.param.seed);
                         });

}  // namespace
