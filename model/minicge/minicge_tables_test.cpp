// The example model's files as the build writes them beside the program: the
// auxiliary files go through the main program's start-up readers (version,
// creation times, release, every table) and hold the model of minicge.nro;
// the base data hold the element names and factor payments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/minicge/minicge_tables.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/read_header_methods.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/datafiles/ngrftd.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/model_startup.h"
#include "solver/runctl/file_test_support.h"

namespace {

namespace t = nbngcom1;

const std::string kFolder = std::string(KX_BINARY_DIR) + "/apps/minicge";

struct MinicgeFiles : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t axsun = 0, axtun = 0;
  axs_values v;

  ~MinicgeFiles() override {
    rt::close_all_units();
    if (HasFailure()) std::cerr << run.out() << run.err();
  }

  // The start-up of a model program, from the files of `stem`, up to the
  // tables; the creation time the program was built with is `created`.
  void start_up(const std::string& stem, std::string_view created) {
    rt::ftext<512> axsfil{stem}, axtfil{stem};
    bool axsop = false, axtop = false;
    ngoaxf("ng", axsfil, axtfil, axsun, axtun, axsop, axtop, false, errmes);
    ngraxs(axsun, kAxsVersion, v, errmes);
    model_startup::copy_counts(v);
    model_startup::allocate_model_tables(kx_testing::spare_capacities(v, 3), errmes);
    rt::ftext<40> datext;
    ngcaxd("ng", v.datexs.view(), datext, axtun, created, errmes);
    ngcgrn(axtun, errmes);
    model_startup::read_status_and_updates(axtun, errmes);
    std::int32_t numucs = 0;
    ngrxt1(axtun, "ng", datext, v.pgdoeq, numucs, errmes);
    model_startup::read_mappings(axtun, errmes);
    ngrxt2(axtun, "ng", v.pgdoeq, v.pgdsim, errmes);
  }
};

template <class T>
std::vector<std::string> names(const rt::farray<T, 1>& col, std::int32_t n) {
  std::vector<std::string> r;
  for (std::int32_t k = 1; k <= n; ++k) r.emplace_back(col(k).trimmed());
  return r;
}
template <class T>
std::vector<T> column(const rt::farray<T, 1>& col, std::int32_t n) {
  std::vector<T> r;
  for (std::int32_t k = 1; k <= n; ++k) r.push_back(col(k));
  return r;
}

TEST_F(MinicgeFiles, BuiltFilesLieBesideTheProgram) {
  for (const char* f : {"minicge.axs", "minicge.axt", "basedata.har", "params.har", "minicge.cmf", "homog.cmf"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(kFolder + "/" + f)) << f;
  }
}

TEST_F(MinicgeFiles, StartUpReadsTheModelOfItsSourceFile) {
  ASSERT_EQ(kx_testing::exit_code_of([&] { start_up(kFolder + "/minicge", minicge::kCreationTime); }), -1);
  EXPECT_EQ(t::numig, 28);
  EXPECT_EQ(column(t::igtp, t::numig),
            (std::vector<rt::ftext<2>>{"st", "st", "rd", "fm", "fm", "fm", "fm", "st", "fm", "ss", "ds", "fm", "fm", "fm",
                                       "fm", "fm", "wr", "eq", "eq", "eq", "eq", "eq", "eq", "ud", "fm", "wr", "fm", "rd"}));
  EXPECT_EQ(column(t::iglno, t::numig),
            (std::vector<std::int32_t>{8, 9, 12, 14, 16, 17, 19, 20, 20, 21, 22, 24, 25, 27, 29, 31, 32, 44, 45, 46, 47,
                                       48, 49, 50, 57, 58, 48, 43}));
  EXPECT_EQ(t::numfm, 12);
  EXPECT_EQ(column(t::fmlscn, t::numfm), (std::vector<std::int32_t>{2, 3, 0, 4, 0, 5, 5, 6, 7, 8, 10, 9}));
  EXPECT_EQ(column(t::fmtp, t::numfm),
            (std::vector<char>{'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'e'}));
  EXPECT_EQ(names(t::csnam, t::numcs),
            (std::vector<std::string>{"VFAC", "VOUT", "Y", "S", "FACINC", "SF", "SH", "B", "SFSUM", "PSTOT", "XEFF"}));
  EXPECT_EQ(names(t::stnam, t::numst), (std::vector<std::string>{"SECT", "FAC", "LABINT"}));
  EXPECT_EQ(column(t::stelst, t::numst), (std::vector<char>{'r', 'r', 'F'}));
  EXPECT_EQ(names(t::vcnam, t::numvc),
            (std::vector<std::string>{"p", "q", "w", "x", "y", "a", "c", "f", "d_slack"}));
  EXPECT_EQ(column(t::vcstat, t::numvc), (std::vector<char>{'c', 'c', 'c', 'c', 'c', 'c', 'b', 'b', 'c'}));
  EXPECT_EQ(column(t::vcvpqtype, t::numvc), (std::vector<char>{'p', 'q', 'p', 'q', 'v', 'n', 'q', 'q', 'n'}));
  EXPECT_EQ(column(t::vctp, t::numvc), (std::vector<char>{'p', 'p', 'p', 'p', 'p', 'p', 'p', 'p', 'c'}));
  EXPECT_EQ(t::vclev(minicge::y), minicge::Y);
  EXPECT_EQ(t::vclev(minicge::d_slack), -1);
  EXPECT_EQ(t::vclevc(minicge::d_slack).trimmed(), "0");
  EXPECT_EQ(names(fvinc5::innam, fvinc5::numin), (std::vector<std::string>{"j", "k"}));
  EXPECT_EQ(names(t::eqnam, t::numeq), (std::vector<std::string>{"E_c", "E_p", "E_q", "E_y", "E_x", "E_f"}));
  EXPECT_EQ(column(t::eqnsubmat, t::numeq), (std::vector<std::int32_t>{3, 3, 4, 3, 4, 4}));
  EXPECT_EQ(fvinc1::numcvc, 7);
  EXPECT_EQ(fvinc1::numbvc, 9);  // condensed and backsolved: the full solution
  EXPECT_EQ(t::numud, 1);
  EXPECT_EQ(t::udlscn(1), minicge::VFAC);
  EXPECT_EQ(names(t::fllnam, t::numfl), (std::vector<std::string>{"BASEDATA", "SHARES", "SUMMARY", "PARAMS"}));
  EXPECT_EQ(t::rdcsn(1), minicge::VFAC);
  // The parameters are read, never updated.
  EXPECT_EQ(t::rdcsn(2), minicge::XEFF);
  EXPECT_EQ(t::rdfln(2), minicge::PARAMS);
  EXPECT_EQ(t::fludst(minicge::PARAMS), 'n');
  EXPECT_EQ(t::csiufm(minicge::XEFF), 'r');
  EXPECT_EQ(t::csiufm(minicge::VFAC), 'y');
  EXPECT_EQ(t::wrcsn(2), minicge::PSTOT);
  EXPECT_EQ(t::dscsn(1), minicge::S);
  // The condition set's flags go to subset 1, LABINT in SECT.
  EXPECT_EQ(t::stiscn(minicge::LABINT), -200);
  EXPECT_EQ(t::stisin(minicge::LABINT), minicge::SECT);
  EXPECT_EQ(t::stiein(minicge::LABINT), 1);
  EXPECT_EQ(t::ssltsn(1), minicge::LABINT);
  EXPECT_EQ(t::ssbgsn(1), minicge::SECT);
  // VFAC is range-tested: not negative.
  EXPECT_EQ(t::csvrp(minicge::VFAC), 1);
  EXPECT_EQ(std::string({t::csvrst(1), t::csvrst(2), t::csvrst(3)}), "GE0");
}

// The library's choice of statements for a pass follows the tables: the
// preliminary pass reads VFAC and computes what LABINT's condition needs
// (VOUT, S; the assertion on VOUT) and the levels value of y (Y), nothing
// else; the first simulation pass
// computes every coefficient the submatrices and the update need, writes
// and displays, but not the budget shares B, which nothing uses.
TEST_F(MinicgeFiles, PassesRunTheStatementsTheirResultsNeed) {
  ASSERT_EQ(kx_testing::exit_code_of([&] { start_up(kFolder + "/minicge", minicge::kCreationTime); }), -1);
  ngbas1::doasch = 'y';
  const auto selected = [&] {
    std::string r;
    for (std::int32_t ig = 1; ig <= t::numig; ++ig) r += t::doig(ig);
    return r;
  };
  pass_selection::ngrftd_args args{.axtun = axtun, .numigo = t::numig, .numucs = 1};
  fvinc1::prelim = true;
  fvinc1::dopre = true;
  ASSERT_EQ(kx_testing::exit_code_of([&] { pass_selection::ngrftd(args, errmes); }), -1);
  // Statements 1 to 28; the write of S goes with it as S is needed.
  EXPECT_EQ(selected(), "nnyyyyynynnnnnnnynnnnnnnnnnn");
  fvinc1::prelim = false;
  if (!t::smnd.allocated()) t::smnd.allocate(t::numvc);
  for (std::int32_t v = 1; v <= t::numvc; ++v) t::smnd(v) = t::vcstat(v) == 'c' ? 'y' : 'n';
  ASSERT_EQ(kx_testing::exit_code_of([&] { pass_selection::ngrftd(args, errmes); }), -1);
  EXPECT_EQ(selected(), "nnyyyyynnnyyyyynynnnnnnnnnyy");
}

// A program built at another time refuses the files.
TEST_F(MinicgeFiles, AnotherCreationTimeIsRefused) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { start_up(kFolder + "/minicge", "at 09:50:17 on 19-FEB-2025"); }),
            rt::kExitError);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("Program and Auxiliary files were created at different times."));
}

TEST_F(MinicgeFiles, BaseDataHoldNamesAndFactorPayments) {
  const std::int32_t unit = kx_testing::file_run::new_unit("BASE  ");
  ASSERT_TRUE(rt::open_unit(unit, {.name = kFolder + "/basedata.har", .status = rt::open_status::old,
                                   .access = rt::access_mode::stream, .form = rt::form_kind::unformatted})
                  .ok());
  read_header_methods::create_har_file_index(unit);
  rt::ftext<70> lname;
  const auto read_names = [&](const char* header, std::int32_t n) {
    std::string buf(static_cast<std::size_t>(n) * 12, ' ');
    getcvc(unit, header, rt::text_array_view(buf.data(), 12, n), n, 1, n, 12, lname, errmes);
    std::vector<std::string> r;
    for (std::int32_t k = 0; k < n; ++k) r.emplace_back(rt::trim(std::string_view(buf).substr(k * 12, 12)));
    return r;
  };
  EXPECT_EQ(read_names("SECT", 3), (std::vector<std::string>{"agr", "man", "ser"}));
  EXPECT_EQ(read_names("FAC", 2), (std::vector<std::string>{"lab", "cap"}));
  std::vector<float> vfac(6);
  getrmc(unit, "VFAC", vfac, 2, 3, 2, 3, lname, errmes);
  EXPECT_EQ(vfac, (std::vector<float>{48, 16, 64, 64, 40, 24}));
  EXPECT_EQ(lname.trimmed(), "Factor payments");
}

TEST_F(MinicgeFiles, ParametersHoldTheEfficiencyElasticities) {
  const std::int32_t unit = kx_testing::file_run::new_unit("PARS  ");
  ASSERT_TRUE(rt::open_unit(unit, {.name = kFolder + "/params.har", .status = rt::open_status::old,
                                   .access = rt::access_mode::stream, .form = rt::form_kind::unformatted})
                  .ok());
  read_header_methods::create_har_file_index(unit);
  rt::ftext<70> lname;
  std::vector<float> xeff(2);
  getrmc(unit, "XEFF", xeff, 2, 1, 2, 1, lname, errmes);
  EXPECT_EQ(xeff, (std::vector<float>{1, 1}));
  EXPECT_EQ(lname.trimmed(), "Efficiency elasticities of factor supplies");
}

}  // namespace
