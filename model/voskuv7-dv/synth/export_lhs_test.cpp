// The left-hand side exporter on a run of the bundled example: the example
// program writes its Equations file and Environment file, the exporter cuts
// the matrix to the endogenous columns, and the entries are checked against
// the example's linearised equations worked out by hand from its base data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/voskuv7-dv/synth/export_lhs.h"
#include "solver/lu/matrix_market.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace sy = voskuv7_dv::synth;
using ::testing::HasSubstr;

const fs::path kProgram = fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge";

class ExportLhs : public testing::Test {
 protected:
  // One run of the example for the whole suite: its Command file asks for
  // the Equations file and saves the closure to an Environment file.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("voskuv7-dv-export-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* name : {"basedata.har", "params.har"}) fs::copy_file(kProgram.parent_path() / name, dir_ / name);
    std::ofstream(dir_ / "minicge.cmf") << kx_testing::file_run::file_text((kProgram.parent_path() / "minicge.cmf").string())
                                        << "equations file = lhs ;\nsave environment file lhs ;\n";
    std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    exit_code_ = kx_testing::run_program(kProgram.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    ASSERT_EQ(exit_code_, 0) << kx_testing::file_run::file_text((dir_ / "minicge.log").string());
  }
  static fs::path dir_;
  static int exit_code_;
};
fs::path ExportLhs::dir_;
int ExportLhs::exit_code_ = -1;

// The example's condensed system: rows E_p(agr, man, ser), E_q(agr, man,
// ser), E_y, E_x(lab, cap); columns p(3), q(3), w(2), x(2), y, a(3),
// d_slack. With x, a and p("agr") exogenous the endogenous columns are
// p(man), p(ser), q(3), w(lab), w(cap), y and d_slack: 9 for 9 rows. From
// VFAC = (48 16 / 64 64 / 40 24) (lab, cap by agr, man, ser): VOUT = 64,
// 128, 64; FACINC = 152, 104; Y = 256; S = VFAC/VOUT, SF = VFAC/FACINC,
// SH = FACINC/Y, SFSUM = sum_j SF.
TEST_F(ExportLhs, TheExamplesEndogenousColumnsHoldItsLinearisedEquations) {
  const auto lhs = sy::read_endogenous_lhs((dir_ / "lhs.eq4").string(), (dir_ / "lhs.en4").string());
  EXPECT_EQ(lhs.variables, (std::vector<std::string>{"p", "q", "w", "x", "y", "a", "d_slack"}));
  EXPECT_EQ(lhs.components, (std::vector<std::int32_t>{3, 3, 2, 2, 1, 3, 1}));
  EXPECT_EQ(lhs.rows, 9);
  EXPECT_EQ(lhs.columns, 15);
  EXPECT_EQ(lhs.endogenous_columns, (std::vector<std::int32_t>{2, 3, 4, 5, 6, 7, 8, 11, 15}));
  EXPECT_EQ(lhs.summed, 0);

  std::map<std::pair<int, int>, float> at;
  for (std::int64_t k = 0; k < lhs.nonzeros(); ++k) {
    const auto key = std::make_pair(lhs.row[static_cast<std::size_t>(k)], lhs.col[static_cast<std::size_t>(k)]);
    EXPECT_EQ(at.count(key), 0u) << "twice: " << key.first << "," << key.second;
    at[key] = lhs.value[static_cast<std::size_t>(k)];
  }
  // E_p: 2 + 3 + 3 (w and the endogenous p); E_q: 3 each (q, y and p or
  // d_slack); E_y: y and w; E_x: q, p(man), p(ser) and w(k) each.
  EXPECT_EQ(lhs.nonzeros(), 32);
  const float sfsum_lab = static_cast<float>(double(48.0f / 152.0f) + double(64.0f / 152.0f) + double(40.0f / 152.0f));
  const struct {
    int row, col;
    float value;
    const char* what;
  } cases[] = {
      {1, 6, -0.75f, "E_p(agr) w(lab): -S(lab,agr)"},
      {1, 7, -0.25f, "E_p(agr) w(cap): -S(cap,agr)"},
      {2, 1, 1.0f, "E_p(man) p(man)"},
      {3, 7, -24.0f / 64.0f, "E_p(ser) w(cap): -S(cap,ser)"},
      {4, 9, -1.0f, "E_q(agr) d_slack"},
      {6, 8, -1.0f, "E_q(ser) y"},
      {5, 1, 1.0f, "E_q(man) p(man)"},
      {7, 7, -104.0f / 256.0f, "E_y w(cap): -SH(cap)"},
      {7, 8, 1.0f, "E_y y"},
      {9, 4, 64.0f / 104.0f, "E_x(cap) q(man): SF(cap,man)"},
      {8, 2, 40.0f / 152.0f, "E_x(lab) p(ser): SF(lab,ser)"},
      {8, 6, -sfsum_lab, "E_x(lab) w(lab): -SFSUM(lab)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(at.count({c.row, c.col}), 1u);
    EXPECT_FLOAT_EQ((at[{c.row, c.col}]), c.value);
  }
  // Rows no endogenous column of theirs reaches hold nothing there: the
  // exogenous p(agr) of E_p(agr) and E_q(agr), and d_slack outside E_q(agr).
  for (int r : {2, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(at.count({r, 9}), 0u) << r;

  // What the LU's timing driver reads back: the same square matrix.
  const fs::path mtx = dir_ / "lhs.mtx";
  sy::write_matrix_market(lhs, mtx.string());
  const triplet_matrix m = read_matrix_market(mtx.string());
  EXPECT_EQ(m.m, 9);
  EXPECT_EQ(m.n, 9);
  ASSERT_EQ(m.ne(), 32);
  for (std::int32_t k = 0; k < m.ne(); ++k) {
    EXPECT_EQ(m.val[static_cast<std::size_t>(k)], (at[{m.row[static_cast<std::size_t>(k)], m.col[static_cast<std::size_t>(k)]}]));
  }
  EXPECT_THAT(kx_testing::file_run::file_text(mtx.string()),
              ::testing::StartsWith("%%MatrixMarket matrix coordinate real general\n"));
}

// Files that are not an Equations file and its run's Environment file stop
// the exporter naming the file's kind, the file and the header it missed, in
// the readers' one form (gui/data/damaged_file.h).
TEST_F(ExportLhs, WrongFilesAreRefusedNamingTheFileAndHeader) {
  const std::string eq = (dir_ / "lhs.eq4").string(), en = (dir_ / "lhs.en4").string();
  const struct {
    std::string equations, environment, want;
  } cases[] = {
      {eq, eq, "The Environment file " + eq + " has no header \"ORND\""},
      {en, en, "The Equations file " + en + " has no header \"NROW\""},
      {eq, (dir_ / "minicge.sl4").string() + "-none",
       "Cannot read the Environment file " + (dir_ / "minicge.sl4").string() + "-none: it is no Header Array file"},
      {eq, (dir_ / "basedata.har").string(),
       "The Environment file " + (dir_ / "basedata.har").string() + " has no header \"VARS\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    try {
      sy::read_endogenous_lhs(c.equations, c.environment);
      ADD_FAILURE() << "no stop";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.want));
    }
  }
}

}  // namespace
