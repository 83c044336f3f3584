// voskuv7-dv run on its synthetic files, as CI runs it: the generator
// writes the tiny database and auxiliary files into a fresh folder, a copy
// of the program beside them makes its start-up, preliminary pass and
// formula phase without simulation, and the CVL file it writes is read
// back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gui/data/har_test_support.h"
#include "gui/data/hardata.h"
#include "gui/data/kxdyndim.h"
#include "gui/data/kxheader.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/synth/synth_test_support.h"
#include "model/voskuv7-dv/synth/synth_files.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"
#include "solver/base/run_control.h"

namespace {

namespace fs = std::filesystem;
namespace sy = voskuv7_dv::synth;
using ::testing::HasSubstr;
using ::testing::Not;

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

const voskuv7_dv::synth::harvest& harvested() { return voskuv7_dv::synth::harvested_for_tests(); }

class Voskuv7DvSynthRun : public testing::Test {
 protected:
  void SetUp() override {
    kxrun_defaults("voskuv7_dv_synth_test");
    dir_ = fs::temp_directory_path() / ("voskuv7-dv-synth-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program copied beside the files in `dir`; the report file
  // and the log are read back.
  int run(const fs::path& dir, const std::vector<std::string>& more = {}) {
    fs::copy_file(KX_VOSKUV7_DV, dir / "voskuv7-dv", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "run.sti") << "bat\nrpt\nrun.rpt\ncmf\nvoskuv7-dv.cmf\n";
    std::vector<std::string> args{"-sti", "run.sti", "-los", "run.log"};
    args.insert(args.end(), more.begin(), more.end());
    const int code = kx_testing::run_program((dir / "voskuv7-dv").string(), args, dir);
    log_ = slurp(dir / "run.log");
    report_ = slurp(dir / "run.rpt");
    return code;
  }
  fs::path dir_;
  std::string log_, report_;
};

using kxhar_test::file_headers;
using kxhar_test::file_reals;
using kxhar_test::file_strings;

// Tiny runs to its end: exit 0, Status "ok", no assertion failing, no
// submatrix built; the CVL file holds every ordinary coefficient under its
// number and the sets with the generator's names.
TEST_F(Voskuv7DvSynthRun, TinyRunsItsFormulaPhaseAndWritesTheCvlFile) {
  sy::write_all(dir_.string(), {}, 1, harvested());
  ASSERT_EQ(run(dir_), 0) << log_;
  EXPECT_THAT(report_, HasSubstr("Status = ok"));
  EXPECT_THAT(log_, HasSubstr("(Not doing a simulation.)"));
  EXPECT_THAT(log_, HasSubstr("[CPU for reads, formulas etc is"));
  EXPECT_THAT(log_, Not(HasSubstr("does not hold")));
  EXPECT_THAT(log_, Not(HasSubstr("[Starting NGCSM2W submatrices]")));
  const fs::path cvl = dir_ / "voskuv7-dv.cvl";
  const auto heads = file_headers(cvl);
  const std::set<std::string> on_file(heads.begin(), heads.end());
  const sy::harvest& h = harvested();
  const std::set<std::int32_t> post(h.post_simulation_allocations.begin(), h.post_simulation_allocations.end());
  // A coefficient that nothing reads or makes (c00152) is left out of the
  // files of all coefficients' values.
  const auto tables = sy::model_tables(h, voskuv7_dv::routines());
  for (std::int32_t c = 1; c <= 887; ++c) {
    char name[8];
    std::snprintf(name, sizeof name, "%04d", c);
    const bool left_out = tables.coefficients[static_cast<std::size_t>(c) - 1].csow == 'y';
    EXPECT_EQ(left_out, c == 152) << "c" << c;
    EXPECT_EQ(on_file.count(name), post.count(c) == 0 && !left_out ? 1u : 0u) << "c" << c;
  }
  const auto names = sy::element_names({});
  std::vector<std::string> all;
  for (const auto& [set, v] : names) all.insert(all.end(), v.begin(), v.end());
  const auto stel = file_strings(cvl, "STEL");
  ASSERT_GE(stel.size(), all.size());
  // The names of every set, in set order, as the generator made them.
  std::size_t at = 0;
  for (const std::string& e : stel) {
    if (at < all.size() && e == all[at]) ++at;
  }
  EXPECT_EQ(at, all.size());
  // The sizes, as the generator made them.
  kxhar::PKXHeader ssz;
  std::string emes;
  ASSERT_TRUE(kxhar::ReadHeaderFromHarFile(cvl.string(), "SSZ ", ssz, emes) && ssz) << emes;
  const auto sizes = sy::set_sizes({});
  const bool by_rows = ssz->OrigDims[6] > 1;
  for (const auto& [set, size] : sizes) {
    EXPECT_EQ(by_rows ? ssz->GetIntArrElm(set, 1) : ssz->GetIntArrElm(1, set), size) << "set " << set;
  }
  const auto stnm = file_strings(cvl, "STNM");
  ASSERT_EQ(stnm.size(), 51u);
  EXPECT_EQ(stnm[8], "ENDWM");
}

// Formulas of m00002 to m00004 recomputed in double from basedata.har, as
// they are written, equal the CVL file's values: VOS(j, r) = SUM(k:S13,
// VFP(k, j, r)) with VFP the factors' EVFP (c00009) and the commodities'
// VDFP + VMFP (c00005, c00006) through maps 13 and 14; VES(j, r) =
// SUM(k:S5, EVOS(j, k, r)) (c00007); MAKEBACT(j, r) = SUM(k:S2, MAKEB(k, j,
// r)) (c00011); the share STC(d, j, r) = VFP(d, j, r) / VOS(j, r).
TEST_F(Voskuv7DvSynthRun, FirstFormulasEqualTheirValuesRecomputedFromTheData) {
  const sy::sizes z{3, 4, 2};
  sy::write_all(dir_.string(), z, 3, harvested());
  ASSERT_EQ(run(dir_), 0) << log_;
  const fs::path data = dir_ / "basedata.har", cvl = dir_ / "voskuv7-dv.cvl";
  const auto n = sy::set_sizes(z);
  const std::size_t nr = n.at(1), nc = n.at(2), na = n.at(5), ne = n.at(6), nd = n.at(13);
  ASSERT_EQ(nd, ne + nc);
  const auto evfp = file_reals(data, "C009"), vdfp = file_reals(data, "C005"), vmfp = file_reals(data, "C006");
  const auto evos = file_reals(data, "C007"), makeb = file_reals(data, "C011");
  const auto near = [](double got, double want) {
    return std::fabs(got - want) <= 1e-6 * std::max(1.0, std::fabs(want));
  };
  std::vector<double> vfp(nd * na * nr), vos(na * nr), ves(ne * nr), makebact(na * nr);
  for (std::size_t r = 0; r < nr; ++r) {
    for (std::size_t j = 0; j < na; ++j) {
      for (std::size_t e = 0; e < ne; ++e) vfp[e + nd * (j + na * r)] = evfp[e + ne * (j + na * r)];
      for (std::size_t i = 0; i < nc; ++i) {
        vfp[ne + i + nd * (j + na * r)] = double(vdfp[i + nc * (j + na * r)]) + double(vmfp[i + nc * (j + na * r)]);
      }
      for (std::size_t d = 0; d < nd; ++d) vos[j + na * r] += vfp[d + nd * (j + na * r)];
      for (std::size_t k = 0; k < nc; ++k) makebact[j + na * r] += makeb[k + nc * (j + na * r)];
    }
    for (std::size_t e = 0; e < ne; ++e) {
      for (std::size_t k = 0; k < na; ++k) ves[e + ne * r] += evos[e + ne * (k + na * r)];
    }
  }
  const auto expect_all = [&](const char* header, const std::vector<double>& want) {
    const auto got = file_reals(cvl, header);
    ASSERT_EQ(got.size(), want.size()) << header;
    for (std::size_t k = 0; k < want.size(); ++k)
      EXPECT_TRUE(near(got[k], want[k])) << header << " " << k << ": " << got[k] << " " << want[k];
  };
  expect_all("0031", vfp);
  expect_all("0032", vos);
  expect_all("0033", ves);
  expect_all("0034", makebact);
  std::vector<double> stc(vfp.size());
  for (std::size_t k = 0; k < vfp.size(); ++k) stc[k] = vfp[k] / vos[k / nd];
  expect_all("0073", stc);
  // The program's own INCOME less INDTAX (E_y's own entry) is its FY, net
  // factor income, and at least a fifth of INCOME.
  const auto income = file_reals(cvl, "0043"), indtax = file_reals(cvl, "0089"), fy = file_reals(cvl, "0088");
  ASSERT_EQ(income.size(), nr);
  ASSERT_EQ(indtax.size(), nr);
  ASSERT_EQ(fy.size(), nr);
  for (std::size_t r = 0; r < nr; ++r) {
    EXPECT_NEAR(income[r] - indtax[r], fy[r], 1e-4 * income[r]) << "region " << r + 1;
    EXPECT_GE(income[r] - indtax[r], income[r] / 5) << "region " << r + 1;
  }
}

// A database whose regions are copies of one gives every coefficient over
// regions (set 1 and the sets in it) the same values in every region: an
// element over two regions equals the first region's with itself or with
// the second. No formula of the phase singles out a region.
TEST_F(Voskuv7DvSynthRun, CopiedRegionsGiveEqualValuesAcrossRegions) {
  const sy::sizes z{3, 3, 2};
  sy::write_all(dir_.string(), z, 5, harvested(), {.copied_regions = true});
  ASSERT_EQ(run(dir_), 0) << log_;
  const auto tables = sy::model_tables(harvested(), voskuv7_dv::routines());
  const auto n = sy::set_sizes(z);
  const fs::path cvl = dir_ / "voskuv7-dv.cvl";
  const auto heads = file_headers(cvl);
  const std::set<std::string> on_file(heads.begin(), heads.end());
  std::vector<std::int32_t> differ;
  for (std::int32_t c = 1; c <= static_cast<std::int32_t>(tables.coefficients.size()); ++c) {
    const auto& sets = tables.coefficients[static_cast<std::size_t>(c) - 1].sets;
    const bool over_regions = std::any_of(sets.begin(), sets.end(), [](std::int32_t s) { return sy::lies_in(s, 1); });
    if (!over_regions || tables.coefficients[static_cast<std::size_t>(c) - 1].cstp != 'r') continue;
    char name[8];
    std::snprintf(name, sizeof name, "%04d", c);
    if (on_file.count(name) == 0) continue;
    const auto v = file_reals(cvl, name);
    std::vector<std::int64_t> ext;
    for (std::int32_t s : sets) ext.push_back(n.at(s));
    bool same = true;
    for (std::size_t k = 0; k < v.size() && same; ++k) {
      const std::int64_t from = sy::region_copy_source(sets, ext, static_cast<std::int64_t>(k));
      const double want = v[static_cast<std::size_t>(from)];
      if (!(std::fabs(v[k] - want) <= 1e-6 * std::max(1.0, std::fabs(want)))) same = false;
    }
    if (!same) differ.push_back(c);
  }
  std::string text;
  for (std::int32_t c : differ) text += " " + std::to_string(c);
  EXPECT_EQ(text, "");
}

// At the largest size the margins on every flow are 5 to 15 per cent of
// its fob value and its cif value is the two together, so that a margin
// commodity's output stays of the order of the others' (with margins of
// each flow's own size it grew with regions times commodities, 16 to 17 times
// the others' at 30/40/40, and the welfare contributions over the margin
// flows with it); the production taxes over a region's makes stay a small
// share of its output.
TEST_F(Voskuv7DvSynthRun, MarginsAreAShareOfEachFlowAtTheLargestSize) {
  const sy::sizes z{30, 40, 40};
  const auto v = sy::base_values(harvested(), z, 2031294095u);
  const auto n = sy::set_sizes(z);
  const std::size_t nr = n.at(1), nc = n.at(2), na = n.at(5), nm = n.at(3);
  const auto& fob = v.at(27);
  const auto& cif = v.at(28);
  const auto& margins = v.at(119);
  const auto& make = v.at(11);
  ASSERT_EQ(margins.size(), nm * fob.size());
  std::size_t outside = 0;
  for (std::size_t k = 0; k < fob.size(); ++k) {
    double m = 0;
    for (std::size_t j = 0; j < nm; ++j) m += margins[j + nm * k];
    if (!(m >= 0.05 * (1 - 1e-6) * fob[k] && m < 0.15 * fob[k])) ++outside;  // (float rounding at 5 per cent)
    EXPECT_NEAR(cif[k], fob[k] + m, 1e-5 * cif[k]) << k;
  }
  EXPECT_EQ(outside, 0u);
  // Each region's output of a margin commodity against the largest output
  // of a commodity that supplies no margins.
  for (std::size_t r = 0; r < nr; ++r) {
    std::vector<double> output(nc, 0.0);
    for (std::size_t i = 0; i < nc; ++i) {
      for (std::size_t a = 0; a < na; ++a) output[i] += make[i + nc * (a + na * r)];
    }
    const double others = *std::max_element(output.begin() + static_cast<std::ptrdiff_t>(nm), output.end());
    for (std::size_t m = 0; m < nm; ++m) EXPECT_LT(output[m], 4 * others) << "region " << r + 1;
  }
  // The production taxes (basic less producers' prices) summed over a
  // region's makes, which a welfare contribution takes, are a small share
  // of its output: a rate of 0 to 5 per cent on each make flow (MAKEB once
  // scaled alone to the uses left a tax of about half of every make flow).
  const auto& made_at_producers = v.at(10);
  ASSERT_EQ(made_at_producers.size(), make.size());
  for (std::size_t r = 0; r < nr; ++r) {
    double tax = 0, output = 0;
    for (std::size_t k = nc * na * r; k < nc * na * (r + 1); ++k) {
      tax += make[k] - made_at_producers[k];
      output += make[k];
    }
    EXPECT_LT(std::fabs(tax), 0.1 * output) << "region " << r + 1;
  }
}

// The accounts of basedata.har balance as a real database's do, at every
// shape and at seeds drawn for it (od -An -N24 -tu4 /dev/urandom, and the
// two seeds at which E_y's own entry, INCOME less INDTAX, had come near
// zero): recomputed from the file by the model's formulas, each region's
// income (consumption and savings) is its factor payments net of
// depreciation (FY) plus every tax it collects (INDTAX), FY is at least a
// fifth of it; savings are positive and sum over the world to net
// investment; every activity's costs are its output; every commodity's
// output is its uses, exports and margins supplied, imports are the
// imported uses, cif values fob values and margins; every tax lies in its
// range of rates, tariffs within 15 per cent of each flow's cif value; and
// each region's income and output are of the same level at every shape
// (seeds drawn for it with od -An -N24 -tu4 /dev/urandom, and 1302047688,
// at which a contribution at 60/75/75 had come to 353).
struct balanced_case {
  sy::sizes z;
  std::uint32_t seed;
};

class Voskuv7DvBalancedAccounts : public testing::TestWithParam<balanced_case> {
 protected:
  void SetUp() override {
    kxrun_defaults("voskuv7_dv_synth_test");
    dir_ = fs::temp_directory_path() / ("voskuv7-dv-accounts-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                        std::to_string(GetParam().seed) + "-" + std::to_string(GetParam().z.regions) +
                                        "-" + std::to_string(GetParam().z.commodities));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(Voskuv7DvBalancedAccounts, IncomeIsFactorPaymentsNetOfDepreciationAndEveryTax) {
  const sy::sizes z = GetParam().z;
  const fs::path data = dir_ / "basedata.har";
  sy::write_base_data(data.string(), harvested(), z, GetParam().seed);
  const auto n = sy::set_sizes(z);
  const std::size_t nr = n.at(1), nc = n.at(2), na = n.at(5), nm = n.at(3), ne = n.at(6);
  std::map<std::string, std::vector<double>> v;
  for (const char* h : {"C003", "C004", "C005", "C006", "C007", "C008", "C009", "C010", "C011", "C012", "C013", "C014",
                        "C015", "C016", "C017", "C018", "C019", "C020", "C021", "C022", "C023", "C024", "C025", "C026",
                        "C027", "C028", "C029", "C030", "C119", "C146"}) {
    v[h] = file_reals(data, h);
  }
  const auto car = [&](std::size_t c, std::size_t a, std::size_t r) { return c + nc * (a + na * r); };
  const auto crs = [&](std::size_t c, std::size_t r, std::size_t s) { return c + nc * (r + nr * s); };
  // A tax rate, the taxed value against the untaxed, within [0, top].
  std::size_t out_of_range = 0;
  const auto rate_in = [&](double with, double without, double top) {
    const double t = with / without - 1;
    if (!(t >= -1e-6 && t <= top + 1e-6)) ++out_of_range;
  };
  std::vector<double> income(nr), indtax(nr, 0.0), fy(nr, 0.0), netinv(nr), output_of(nr, 0.0);
  double saved = 0, invested = 0;
  for (std::size_t r = 0; r < nr; ++r) {
    double priv = 0, gov = 0, reginv = 0, capital = 0;
    for (std::size_t c = 0; c < nc; ++c) {
      const std::size_t k = c + nc * r;
      priv += v["C018"][k] + v["C019"][k];
      gov += v["C014"][k] + v["C015"][k];
      reginv += v["C022"][k] + v["C023"][k];
      indtax[r] += (v["C014"][k] - v["C012"][k]) + (v["C015"][k] - v["C013"][k]) + (v["C018"][k] - v["C016"][k]) +
                   (v["C019"][k] - v["C017"][k]) + (v["C022"][k] - v["C020"][k]) + (v["C023"][k] - v["C021"][k]);
      for (const auto& [p, b] : {std::pair{"C014", "C012"}, {"C015", "C013"}, {"C018", "C016"}, {"C019", "C017"},
                                 {"C022", "C020"}, {"C023", "C021"}}) {
        rate_in(v[p][k], v[b][k], 0.1);
      }
    }
    for (std::size_t a = 0; a < na; ++a) {
      double costs = 0, output = 0;
      for (std::size_t c = 0; c < nc; ++c) {
        const std::size_t k = car(c, a, r);
        indtax[r] += (v["C011"][k] - v["C010"][k]) + (v["C005"][k] - v["C003"][k]) + (v["C006"][k] - v["C004"][k]);
        rate_in(v["C011"][k], v["C010"][k], 0.05);
        rate_in(v["C005"][k], v["C003"][k], 0.1);
        rate_in(v["C006"][k], v["C004"][k], 0.1);
        costs += v["C005"][k] + v["C006"][k];
        output += v["C010"][k];
      }
      for (std::size_t e = 0; e < ne; ++e) {
        const std::size_t k = e + ne * (a + na * r);
        indtax[r] += v["C009"][k] - v["C008"][k];
        rate_in(v["C009"][k], v["C008"][k], 0.1);
        rate_in(v["C008"][k], v["C007"][k], 0.25);  // an income tax of up to 20 per cent of the payment
        fy[r] += v["C008"][k];
        costs += v["C009"][k];
        if (e == 0) capital += v["C007"][k];  // set 7, capital, is the first factor
      }
      EXPECT_NEAR(costs, output, 1e-5 * output) << "activity " << a + 1 << " of region " << r + 1;
      output_of[r] += output;
    }
    for (std::size_t s = 0; s < nr; ++s) {
      for (std::size_t c = 0; c < nc; ++c) {
        indtax[r] += v["C027"][crs(c, r, s)] - v["C026"][crs(c, r, s)];  // export taxes where the flow leaves
        indtax[r] += v["C029"][crs(c, s, r)] - v["C028"][crs(c, s, r)];  // tariffs where it comes in
        rate_in(v["C027"][crs(c, r, s)], v["C026"][crs(c, r, s)], 0.05);
        rate_in(v["C029"][crs(c, s, r)], v["C028"][crs(c, s, r)], 0.15);
      }
    }
    fy[r] -= v["C025"][r];
    income[r] = priv + gov + v["C024"][r];
    netinv[r] = reginv - v["C025"][r];
    saved += v["C024"][r];
    invested += netinv[r];
    EXPECT_NEAR(income[r] - indtax[r], fy[r], 1e-4 * income[r]) << "region " << r + 1;
    EXPECT_GE(income[r] - indtax[r], income[r] / 5) << "region " << r + 1;
    EXPECT_GT(v["C024"][r], 0.1 * income[r]) << "region " << r + 1;
    EXPECT_LT(v["C025"][r], capital) << "region " << r + 1;
    EXPECT_GT(v["C146"][r], 10 * v["C025"][r]) << "region " << r + 1;
  }
  EXPECT_EQ(out_of_range, 0u);
  EXPECT_NEAR(saved, invested, 1e-4 * saved);
  // A region is of one size at every shape: the welfare contributions,
  // changes in value, sum its flows times a percentage change and a
  // hundredth (0.01 x 100 x 5 = 5 for a 5 per cent shock over a region's
  // whole output). Its investment once grew as commodities times
  // activities, and a region's income with it (2,820 to 10,290 at
  // 60/75/75, a contribution of 353 for four shocks of 5).
  for (std::size_t r = 0; r < nr; ++r) {
    EXPECT_GE(income[r], 1.0) << "region " << r + 1;
    EXPECT_LE(income[r], 50.0) << "region " << r + 1;
    EXPECT_LE(output_of[r], 100.0) << "region " << r + 1;
  }
  // Markets: each commodity's output at basic prices is its uses, and the
  // margins supplied are those used.
  std::vector<double> supplied(nm, 0.0), used(nm, 0.0);
  for (std::size_t r = 0; r < nr; ++r) {
    for (std::size_t c = 0; c < nc; ++c) {
      const std::size_t k = c + nc * r;
      double made = 0, uses = v["C012"][k] + v["C016"][k] + v["C020"][k], imported = 0,
             imported_uses = v["C013"][k] + v["C017"][k] + v["C021"][k];
      for (std::size_t a = 0; a < na; ++a) {
        made += v["C011"][car(c, a, r)];
        uses += v["C003"][car(c, a, r)];
        imported_uses += v["C004"][car(c, a, r)];
      }
      for (std::size_t s = 0; s < nr; ++s) {
        uses += v["C026"][crs(c, r, s)];
        imported += v["C029"][crs(c, s, r)];
        double m = 0;
        for (std::size_t j = 0; j < nm; ++j) {
          m += v["C119"][j + nm * crs(c, r, s)];
          used[j] += v["C119"][j + nm * crs(c, r, s)];
        }
        EXPECT_NEAR(v["C028"][crs(c, r, s)], v["C027"][crs(c, r, s)] + m, 1e-5 * v["C028"][crs(c, r, s)]);
      }
      if (c < nm) {
        uses += v["C030"][c + nm * r];
        supplied[c] += v["C030"][c + nm * r];
      }
      EXPECT_NEAR(made, uses, 1e-5 * uses) << "commodity " << c + 1 << " of region " << r + 1;
      EXPECT_NEAR(imported, imported_uses, 1e-5 * imported_uses) << "commodity " << c + 1 << " of region " << r + 1;
    }
  }
  for (std::size_t j = 0; j < nm; ++j) EXPECT_NEAR(supplied[j], used[j], 1e-5 * used[j]);
}

// The sizes of the regions, commodities and activities: the shapes of two
// commodities (one of them the margin commodity), the square ones, one
// region of 40 commodities and activities, four and sixty regions of 75
// (the largest).
INSTANTIATE_TEST_SUITE_P(
    Shapes, Voskuv7DvBalancedAccounts,
    testing::Values(balanced_case{{1, 2, 1}, 439883784u}, balanced_case{{1, 2, 1}, 1898278308u},
                    balanced_case{{10, 2, 10}, 638569510u}, balanced_case{{10, 2, 10}, 3116840225u},
                    balanced_case{{30, 2, 40}, 2543991181u}, balanced_case{{30, 2, 40}, 439883784u},
                    balanced_case{{30, 4, 40}, 1898278308u}, balanced_case{{10, 10, 10}, 3116840225u},
                    balanced_case{{30, 40, 40}, 439883784u}, balanced_case{{30, 40, 40}, 2031294095u},
                    balanced_case{{1, 40, 40}, 2346447312u}, balanced_case{{1, 40, 40}, 1302047688u},
                    balanced_case{{4, 75, 75}, 435024803u}, balanced_case{{60, 75, 75}, 1302047688u}),
    [](const testing::TestParamInfo<balanced_case>& i) {
      return "r" + std::to_string(i.param.z.regions) + "c" + std::to_string(i.param.z.commodities) + "a" +
             std::to_string(i.param.z.activities) + "seed" + std::to_string(i.param.seed);
    });

// The same size and seed give the same bytes; the auxiliary files are
// the same at every size.
TEST_F(Voskuv7DvSynthRun, TheSameSizeAndSeedGiveTheSameBytes) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  sy::write_all((dir_ / "a").string(), {}, 7, harvested());
  sy::write_all((dir_ / "b").string(), {}, 7, harvested());
  for (const char* f : {"voskuv7-dv.axs", "voskuv7-dv.axt", "basedata.har", "voskuv7-dv.cmf"}) {
    EXPECT_EQ(slurp(dir_ / "a" / f), slurp(dir_ / "b" / f)) << f;
  }
  fs::create_directories(dir_ / "c");
  sy::write_all((dir_ / "c").string(), {}, 8, harvested());
  EXPECT_NE(slurp(dir_ / "a" / "basedata.har"), slurp(dir_ / "c" / "basedata.har"));
  // One pair of auxiliary files serves every size.
  fs::create_directories(dir_ / "d");
  sy::write_all((dir_ / "d").string(), {20, 20, 20}, 7, harvested());
  for (const char* f : {"voskuv7-dv.axs", "voskuv7-dv.axt"}) {
    EXPECT_EQ(slurp(dir_ / "a" / f), slurp(dir_ / "d" / f)) << f;
  }
  EXPECT_NE(slurp(dir_ / "a" / "basedata.har"), slurp(dir_ / "d" / "basedata.har"));
}

// Bad input stops the run with the stop of the routine that finds it:
// exit 1, Status "error", the message lines in the log.
TEST_F(Voskuv7DvSynthRun, BadInputStopsTheRunNamingWhatIsWrong) {
  struct bad {
    std::string what;
    sy::spoilt_data spoil;
    std::string stamp;  // auxiliary files of another creation time
    std::vector<std::string> lines;
    std::string error;
    std::function<void(kx_testing::aux_fixture&)> aux = {};  // the auxiliary files spoilt
  };
  // The first formula statement, and one past the formulas.
  const auto tables = sy::aux_files(harvested(), voskuv7_dv::routines());
  const auto& statements = tables.model.statements;
  const auto first_formula =
      std::find_if(statements.begin(), statements.end(), [](const auto& st) { return st.igtp == "fm"; }) -
      statements.begin();
  const std::int32_t formulas = tables.model.count_of("fm");
  // The first set made by a condition on another.
  const auto& sets = tables.model.sets;
  const auto condition_set =
      std::find_if(sets.begin(), sets.end(), [](const auto& st) { return st.stiscn == -200; }) - sets.begin();
  const std::string numst = std::to_string(sets.size());
  const std::vector<bad> cases = {
      {"set 19 of 5 elements",
       {.names = [](auto& n) { n[19].resize(5); }},
       "",
       {"  %% Set SET19 has 5 elements but this program was built for 6."},
       "E-Set size differs from built-in extent"},
      {"one flow changed by 10",
       {.values = [](auto& v) { v[11][0] += 10.0f; }},
       "",
       {"  %% The assertion at line number 1453 does not hold", "   when quantifiers are (c1,r1)."},
       "E-Assertion does not hold"},
      {"a read header missing",
       {.omit = "C003"},
       "",
       {"  There is no header \"C003\" on the file."},
       "E-HEADER NOT FOUND"},
      {"auxiliary files of another time",
       {},
       "at 10:00:00 on 20-FEB-2025",
       {"  Program was created at 09:50:17 on 19-FEB-2025 while"},
       "E-PG date problem"},
      {"a formula statement's number past the formulas",
       {},
       "",
       {"at header \"IGTN\": entry " + std::to_string(first_formula + 1) + " is " + std::to_string(formulas + 1) +
        ", not one of the " + std::to_string(formulas) + " formulas)"},
       "E-Damaged Header Array file",
       [&](kx_testing::aux_fixture& fx) {
         fx.spoil_axt = [&](std::vector<kx_testing::axt_header>& hs) {
           kx_testing::header_named(hs, "IGTN").ints[static_cast<std::size_t>(first_formula)] = formulas + 1;
         };
       }},
      {"a count of the statement file larger than the table file",
       {},
       "",
       {"    the count NUMSS in record 2 of BPNF is 922746881, more than the"},
       "E-Damaged Auxiliary Statement file",
       [](kx_testing::aux_fixture& fx) { fx.v.numss = 922746881; }},
      // The program stopped on its own flag ("E-Expect UCSHM false"), naming
      // no file.
      {"a flag of the statement file the program never runs with",
       {},
       "",
       {"    the flag UCSHM in record 1 of BPNF is true, which this program never runs with."},
       "E-Damaged Auxiliary Statement file",
       [](kx_testing::aux_fixture& fx) { fx.v.ucshm = true; }},
      // The run ended "ok", taking every coefficient for the user's.
      {"more user coefficients than coefficients",
       {},
       "",
       {"at header \"NUCS\": the number of the user's coefficients 100000000 is outside 0 to " +
        std::to_string(tables.model.coefficients.size()) + ")"},
       "E-Damaged Header Array file",
       [](kx_testing::aux_fixture& fx) {
         fx.spoil_axt = [](std::vector<kx_testing::axt_header>& hs) {
           kx_testing::header_named(hs, "NUCS").ints[0] = 100000000;
         };
       }},
      // A set number past the sets ended the run with SIGSEGV.
      {"a condition on a set that is not there",
       {},
       "",
       {"at header \"STSI\": entry " + std::to_string(condition_set + 1) + " is 100000000, not one of the " + numst +
        " sets)"},
       "E-Damaged Header Array file",
       [&](kx_testing::aux_fixture& fx) {
         fx.spoil_axt = [&](std::vector<kx_testing::axt_header>& hs) {
           kx_testing::header_named(hs, "STSI").ints.at(static_cast<std::size_t>(condition_set)) = 100000000;
         };
       }},
      // A count that sized 25 GB of names before their header was looked at.
      {"singleton names the table file does not hold",
       {},
       "",
       {"at header \"SSGA\": 0 values where 2147483647 were expected from the counts of \"NSSG\")"},
       "E-Damaged Header Array file",
       [](kx_testing::aux_fixture& fx) {
         fx.spoil_axt = [](std::vector<kx_testing::axt_header>& hs) {
           kx_testing::header_named(hs, "NSSG").ints.at(0) = 2147483647;
         };
       }},
      // The statement-execution arrays asked for 4 GB (and the run went on).
      {"a stack maximum of the statement file beyond its records",
       {},
       "",
       {"the count MXFVRS in record 1 of FVEN is 10000000, more than the"},
       "E-Damaged Auxiliary Statement file",
       [](kx_testing::aux_fixture& fx) {
         fx.v.mxfvrs = 10000000;
         fx.spoil_axt = [](std::vector<kx_testing::axt_header>& hs) {
           kx_testing::header_named(hs, "SVFM").strings[0] = "y";
         };
       }},
  };
  for (const bad& b : cases) {
    SCOPED_TRACE(b.what);
    const fs::path d = dir_ / std::to_string(&b - cases.data());
    fs::create_directories(d);
    sy::write_all(d.string(), {}, 1, harvested(), b.spoil);
    if (!b.stamp.empty() || b.aux) {
      auto fx = sy::aux_files(harvested(), voskuv7_dv::routines());
      if (!b.stamp.empty()) fx.datepg = b.stamp;
      if (b.aux) b.aux(fx);
      fx.write((d / "voskuv7-dv").string());
    }
    EXPECT_EQ(run(d), 1) << log_;
    EXPECT_THAT(report_, HasSubstr("Status = error"));
    const auto lines = kx_testing::lines_of(log_);
    // The damaged-file lines name the files by their full paths: matched in part.
    for (const std::string& l : b.lines) {
      if (b.aux) {
        EXPECT_THAT(log_, HasSubstr(l)) << log_.substr(log_.size() > 1500 ? log_.size() - 1500 : 0);
      } else {
        EXPECT_THAT(lines, ::testing::Contains(l)) << log_.substr(log_.size() > 1500 ? log_.size() - 1500 : 0);
      }
    }
    EXPECT_THAT(report_, HasSubstr("Error = " + b.error));
    EXPECT_THAT(log_, Not(HasSubstr("\\n"))) << "an escape left in the log";
  }
}

// Debug option 26 leaves out the creation-time check: correct files still
// run to the end.
TEST_F(Voskuv7DvSynthRun, DebugOption26RunsToTheEnd) {
  sy::write_all(dir_.string(), {}, 1, harvested());
  fs::copy_file(KX_VOSKUV7_DV, dir_ / "voskuv7-dv");
  const int code = kx_testing::run_program((dir_ / "voskuv7-dv").string(),
                                           {"-cmf", "voskuv7-dv.cmf", "-deb=26", "-los", "run.log"}, dir_);
  const std::string log = slurp(dir_ / "run.log");
  EXPECT_EQ(code, 0) << log;
  EXPECT_THAT(log, HasSubstr("(The program has completed without error.)"));
  EXPECT_THAT(log, Not(HasSubstr("This NG-program was created")));
}

}  // namespace
