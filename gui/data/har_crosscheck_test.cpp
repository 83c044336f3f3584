// Header Array files exchanged with the solver: files written through the
// solver's calls are read by the orchestrator's reader value by value, and
// files of the orchestrator's writer are read by the solver's reads.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "gui/data/har_damaged_cases.h"
#include "gui/data/hardata.h"
#include "gui/data/harfileman.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_data_write.h"
#include "solver/har/har_files.h"
#include "solver/har/har_read_back.h"
#include "solver/har/har_test_units.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using create_header_methods::data_arrays;
using kx_testing::file_run;

constexpr std::int32_t kUnit = 61;

std::vector<double> real_values_of(const kxhar::TKXHeader& h) {
  std::vector<double> v;
  h.RealMat.ForEachRow(h.RealMat.DimLen, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
    for (std::int64_t i = 1; i <= h.RealMat.DimLen[7]; ++i) v.push_back(row[i]);
    return true;
  });
  return v;
}

struct CrossCheck : testing::Test {
  file_run run;
  rt::errmes_t errmes;
  rt::ftext<70> lname;
  CrossCheck() {
    kxhar::ResetHarState();
    kxhar::harwrite_state.SparseZeroPercent = 60;
    kxrun.KXRCON[12] = 'n';
  }
  ~CrossCheck() override {
    har_files::remove_har_file_index(kUnit);
    (void)rt::close_unit(kUnit);
    kxhar::ResetHarState();
  }
  static void open_new(const std::string& name) {
    har_test_units::open_stream(kUnit, name, rt::open_status::replace);
    read_header_methods::create_har_file_index(kUnit);
  }
  static void close() {
    har_files::remove_har_file_index(kUnit);
    (void)rt::close_unit(kUnit);
  }
  // A real header of the solver with sets: each dimension a set of the given
  // name (letter 'k', elements e<d><i>).
  static void solver_real(const std::string& head, std::vector<float>& v, std::vector<std::int32_t> dims,
                          std::vector<std::string_view> sets) {
    create_header_methods::set_header_data_obj(kUnit, head, 'r', std::nullopt, {.rdat = std::span<float>(v)}, {},
                                               std::span<const std::int32_t>(dims));
    if (sets.empty()) return;
    std::string stel;
    std::vector<std::int64_t> elad, argsize, elno;
    std::vector<char> status;
    std::int64_t at = 1;
    for (std::size_t d = 0; d < dims.size(); ++d) {
      status.push_back('k');
      elad.push_back(at);
      argsize.push_back(dims[d]);
      elno.push_back(0);
      for (std::int32_t i = 1; i <= dims[d]; ++i) {
        std::string e = "e" + std::to_string(d + 1) + "_" + std::to_string(i);
        e.resize(12, ' ');
        stel += e;
      }
      at += dims[d];
    }
    m_str::str key;
    create_header_methods::set_header_setel_info_via_hname(
        kUnit, head,
        {.setnames = sets, .argstatus = status, .stel = stel, .ellen = 12, .elad = elad, .argsize = argsize, .elno = elno},
        key);
    create_header_methods::add_header_friend(kUnit, head, "DATA", key.chars());
  }
};

TEST_F(CrossCheck, SolverFilesReadValueByValue) {
  open_new("s.har");
  // Classic calls: strings, integers and a non-square real matrix of several records.
  rt::farray<rt::ftext<8>, 1> words(3);
  words(1) = "alpha";
  words(2) = "beta";
  words(3) = "gamma";
  putcv(kUnit, "WRDS", words, 3, 1, 3, 8, "words", errmes);
  std::vector<std::int32_t> i12(12);
  std::iota(i12.begin(), i12.end(), -5);
  putim(kUnit, "IMAT", i12, 3, 4, 3, 4, "imat", errmes);
  std::vector<float> m(120 * 90);
  for (std::size_t k = 0; k < m.size(); ++k) m[k] = static_cast<float>(k) * 0.25f;
  putrm(kUnit, "RMAT", m, 120, 90, 120, 90, "rmat", errmes);
  // Typed writes: labelled reals full and sparse, a NaN, an empty one, an
  // unlabelled 8-byte real, and one in the solver's later form.
  std::vector<float> full(4 * 3);
  for (std::size_t k = 0; k < full.size(); ++k) full[k] = static_cast<float>(k) + 0.5f;
  solver_real("FULL", full, {4, 3}, {"COM", "REG"});
  std::vector<float> sparse(50 * 20, 0.0f);
  for (std::size_t k = 0; k < sparse.size(); k += 17) sparse[k] = static_cast<float>(k);
  sparse[5] = std::numeric_limits<float>::quiet_NaN();
  solver_real("SPRS", sparse, {50, 20}, {"IND", "IND2"});
  std::vector<float> none;
  solver_real("EMPT", none, {3, 0}, {});
  std::vector<double> dbl{1.5, 0.0, 0.0};
  std::int32_t d3[] = {3};
  create_header_methods::set_header_data_obj(kUnit, "DBL", 'd', std::nullopt, {.ddat = std::span<double>(dbl)}, {},
                                             std::span<const std::int32_t>(d3));
  std::vector<float> v4{1.0f, 2.0f};
  std::int32_t d2[] = {2};
  header_index_types::header_index h;
  har_files::get_header_index(kUnit, "VFOR", h, true);
  h->headerversion = 3;
  create_header_methods::set_header_data_obj(kUnit, "VFOR", 'r', std::nullopt, {.rdat = std::span<float>(v4)}, {},
                                             std::span<const std::int32_t>(d2));
  header_index_types::header_index_release(h);
  for (const char* n : {"FULL", "SPRS", "EMPT", "DBL"}) har_data_write::write_header_to_file(kUnit, n);
  har_data_write::write_header_to_file(kUnit, "VFOR", 3);
  close();

  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  bool bad = false;
  ASSERT_TRUE(kxhar::ReadHarFile("s.har", hd, false, kxhar::hfbhError, bad, e)) << e;
  auto get = [&](const std::string& n) {
    kxhar::TKXHeader* x = nullptr;
    std::string why;
    EXPECT_TRUE(hd->SeekHeader(n, x, *std::make_unique<std::int32_t>().get(), why)) << why;
    return x;
  };
  std::string s, d;
  ASSERT_TRUE(kxhar::GetStringsFromHeader(*get("WRDS"), s, d, ",", e)) << e;
  EXPECT_EQ(s, "alpha,beta,gamma");
  kxhar::TKXHeader* im = get("IMAT");
  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(im->GetIntArrElm(r, c), i12[static_cast<std::size_t>((c - 1) * 3 + r - 1)]);
  kxhar::TKXHeader* rm = get("RMAT");
  kxhar::TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  for (int c = 1; c <= 90; c += 7)
    for (int r = 1; r <= 120; r += 11) {
      ix[6] = r;
      ix[7] = c;
      EXPECT_EQ(rm->RealMat.GetValueNx(ix), m[static_cast<std::size_t>((c - 1) * 120 + r - 1)]) << r << "," << c;
    }
  kxhar::TKXHeader* fu = get("FULL");
  EXPECT_EQ(fu->DimString, "COM*REG");
  EXPECT_EQ(fu->SetElms(6)[3], "e2_3");
  std::vector<double> want(full.begin(), full.end());
  EXPECT_EQ(real_values_of(*fu), want);
  kxhar::TKXHeader* sp = get("SPRS");
  auto sv = real_values_of(*sp);
  ASSERT_EQ(sv.size(), sparse.size());
  for (std::size_t k = 0; k < sv.size(); ++k)
    EXPECT_EQ(sv[k], k == 5 ? kxhar::kNaNMarker : sparse[k]) << k;
  EXPECT_EQ(get("EMPT")->ElemCount(), 0);
  EXPECT_EQ(real_values_of(*get("DBL")), dbl);
  ASSERT_EQ(hd->PassedOver.size(), 1u);
  EXPECT_EQ(hd->PassedOver[0].first, "VFOR");
}

TEST_F(CrossCheck, OrchestratorFilesReadBySolver) {
  std::unique_ptr<kxhar::THarData> hd;
  std::string e, lost;
  ASSERT_TRUE(kxhar::NewHarFile(hd, "prog", "today", false, e)) << e;
  kxhar::PKXHeader h;
  ASSERT_TRUE(kxhar::Create1C(h, "WRDS", "words", {"one", "two", "three"}, 6, e));
  hd->AddItem(std::move(h));
  ASSERT_TRUE(kxhar::Create2I(h, "IMAT", "ints", 3, 5, e));
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 5; ++c) h->SetIntArrElm(r, c, r * 10 + c);
  ASSERT_TRUE(hd->AddHeaderNil(h, e));
  auto real = [&](const std::string& n, std::vector<std::int64_t> fd, std::function<double(std::int64_t)> f) {
    kxhar::TDims dd;
    kxdyndim::ResetDimIx(dd, 1);
    for (std::size_t k = 0; k < fd.size(); ++k) dd[7 - static_cast<std::int64_t>(k)] = fd[k];
    kxhar::PKXHeader x;
    EXPECT_TRUE(kxhar::CreateUnLabelledRE(x, n, n, static_cast<std::int32_t>(fd.size()), dd, true, e)) << e;
    std::int64_t p = 0;
    x->RealMat.ForEachRow(x->RealMat.DimLen, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
      for (std::int64_t i = 1; i <= x->RealMat.DimLen[7]; ++i) row[i] = f(++p);
      return true;
    });
    return x;
  };
  auto fullf = [](std::int64_t p) { return p * 0.5; };
  auto sparsef = [](std::int64_t p) { return p % 13 == 0 ? static_cast<double>(p) : 0.0; };
  hd->AddItem(real("FULL", {40, 300}, fullf));
  hd->AddItem(real("SPRS", {60, 70}, sparsef));
  ASSERT_TRUE(hd->WriteHarFile("o.har", "prog", "today", lost, e)) << e;

  har_test_units::open_stream(kUnit, "o.har");
  read_header_methods::create_har_file_index(kUnit);
  rt::farray<rt::ftext<6>, 1> words(3);
  std::int32_t ns = 0, chl = 0;
  getcvn(kUnit, "WRDS", words, 3, 1, ns, chl, lname, errmes);
  EXPECT_EQ(ns, 3);
  EXPECT_EQ(words(3).view(), "three ");
  std::vector<std::int32_t> ints(15);
  getimc(kUnit, "IMAT", ints, 3, 5, 0, 0, lname, errmes);
  EXPECT_EQ(ints[0], 11);
  EXPECT_EQ(ints[14], 35);
  struct Case {
    const char* name;
    std::int32_t d1, d2;
    std::function<double(std::int64_t)> f;
  } cases[] = {{"FULL", 40, 300, fullf}, {"SPRS", 60, 70, sparsef}};
  for (const Case& c : cases) {
    std::vector<float> back(static_cast<std::size_t>(c.d1 * c.d2), -1.0f);
    std::int32_t dims[] = {c.d1, c.d2};
    data_arrays a;
    a.rdat = std::span<float>(back);
    create_header_methods::register_header_data_obj(kUnit, c.name, std::nullopt, a, {},
                                                    std::span<const std::int32_t>(dims));
    read_header_methods::read_header_data(kUnit, c.name);
    for (std::size_t k = 0; k < back.size(); ++k)
      ASSERT_EQ(back[k], static_cast<float>(c.f(static_cast<std::int64_t>(k) + 1))) << c.name << " " << k;
  }
}

// What the solver's reader makes of a file: every header read back with the
// classic calls, or the stop it ends in.
struct SolverRead {
  int code = -1;  // exit code of the stop, -1 when the file read through
  std::string output;
  std::map<std::string, std::string> data;
};

SolverRead solver_read(const std::string& bytes) {
  std::ofstream("dmg.har", std::ios::binary | std::ios::trunc) << bytes;
  static std::ostringstream out;
  out.str("");
  kx_testing::reset_base_state();
  kx_output::state.terminal = &out;
  kx_output::state.error = &out;
  SolverRead r;
  har_test_units::open_stream(kUnit, "dmg.har");
  r.code = kx_testing::exit_code_of([&] { r.data = har_read_back::every_header(kUnit); });
  har_files::remove_har_file_index(kUnit);
  (void)rt::close_unit(kUnit);
  r.output = out.str();
  kx_testing::reset_base_state();
  return r;
}

// The damaged copies the orchestrator refuses: the solver stops on them
// with its damaged-file stop naming the file and the header, or, where it
// fills its arrays by counting values and takes its dimension count from
// the set record, reads them as the sound file. Neither gives padded data.
TEST_F(CrossCheck, DamagedCopiesAreRefusedOrReadSoundBySolver) {
  const SolverRead sound = solver_read(har_damaged::sound().bytes());
  ASSERT_EQ(sound.code, -1) << sound.output;
  ASSERT_EQ(sound.data.size(), 4u);
  for (const har_damaged::Case& c : har_damaged::cases()) {
    SCOPED_TRACE(c.what);
    const SolverRead got = solver_read(c.bytes);
    if (c.solver_refuses) {
      EXPECT_EQ(got.code, 1) << got.output;
      // Its error stop names the file and the header (a record that is not
      // of the header's data is reported as a read error of the header).
      EXPECT_NE(got.output.find("\"dmg.har\" at header \"" + c.header + "\""), std::string::npos) << got.output;
    } else {
      EXPECT_EQ(got.code, -1) << got.output;
      EXPECT_EQ(got.data, sound.data);
    }
    // The orchestrator refuses every one of them.
    std::unique_ptr<kxhar::THarData> hd;
    std::string e;
    bool bad = false;
    EXPECT_FALSE(kxhar::ReadHarFile("dmg.har", hd, false, kxhar::hfbhError, bad, e));
    EXPECT_NE(e.find(c.message), std::string::npos) << e;
  }
}

// A coefficient without sets, as the solver writes it, is read with the
// dimensions the solver gave it, and is a real header of the file manager.
TEST_F(CrossCheck, SolverCoefficientWithoutSetsKeepsItsDimensions) {
  open_new("c.har");
  std::vector<float> v(4 * 3);
  std::iota(v.begin(), v.end(), 1.0f);
  std::int32_t dims[] = {4, 3};
  create_header_methods::set_header_data_obj(kUnit, "COEF", 'r', std::nullopt, {.rdat = std::span<float>(v)}, {},
                                             std::span<const std::int32_t>(dims));
  m_str::str key;
  create_header_methods::set_header_sname_via_hname(kUnit, "COEF", "coef", key);
  create_header_methods::add_header_friend(kUnit, "COEF", "DATA", key.chars());
  har_data_write::write_header_to_file(kUnit, "COEF");
  close();

  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  bool bad = false;
  ASSERT_TRUE(kxhar::ReadHarFile("c.har", hd, false, kxhar::hfbhError, bad, e)) << e;
  kxhar::TKXHeader* h = hd->GetHeadItem(hd->FindHedNo("COEF"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->OrigNDim, 2);
  EXPECT_EQ(h->GetCoeffName(), "coef");
  EXPECT_EQ(real_values_of(*h), std::vector<double>(v.begin(), v.end()));
  kxhar::TKXHARFileManagerV2 m;
  // The file has no creation headers: attached all the same (code 22).
  (void)m.AttachHARData(std::move(hd));
  ASSERT_NE(m.GetHeadCount(), -1);
  const std::int32_t at = m.FindHead("COEF", true);
  ASSERT_GT(at, 0);
  EXPECT_EQ(m.GetSelHeadType(), 'R');
  EXPECT_EQ(m.GetHeadDims(at), 2);
}

}  // namespace
