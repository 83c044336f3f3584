#include "solver/print/subset_maps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "solver/output/text_test_support.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using kx_testing::exit_code_of;
using kx_testing::ints;

// A big array of extents 4 x 3 x 2 whose element (i, j, k) holds 100i + 10j +
// k. The subset-map store holds two maps of the first argument's set S (4
// elements): T = {1, 3, 4} of S from ssmp(1), and U = {2, 3} of T from
// ssmp(4), so that U is {3, 4} of S. Subset 2 has the offset 1 (its
// elements are those of S from the second on).
class SubsetMapsTest : public ::testing::Test {
 public:
  SubsetMapsTest() {
    for (int k = 1; k <= 2; ++k)
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 4; ++i) big_.push_back(100 * i + 10 * j + k);
    for (auto* a : {&count_, &start_, &extent_}) std::fill(std::begin(*a), std::end(*a), 1);
    extent_[0] = 4;
    extent_[1] = 3;
    extent_[2] = 2;
  }
  subset_chains chains() { return kx_testing::chains_of(nssmap_, ssmpsk_, ssmp_, ssios_); }
  static rt::farray_view<std::int64_t, 1> v15(std::int64_t (&a)[15]) { return rt::farray_view<std::int64_t, 1>(a, 15); }
  void move(const char* act, const layout_source& big, const packed_vectors& small, std::int32_t ndims = 3) {
    ngtricss(act, ndims, small, v15(count_), big, v15(extent_), v15(start_), chains(), errmes_.ref());
  }
  // Gathers the integers of the window into a vector of exactly its size.
  std::vector<std::int32_t> gather() {
    std::int64_t n = 1;
    for (std::int64_t c : count_) n *= c;
    std::vector<std::int32_t> out(static_cast<std::size_t>(n), -1);
    packed_vectors small;
    small.dsivect = n;
    small.sivect = rt::farray_view<std::int32_t, 1>(out.data(), n);
    move("f", ints(big_), small);
    return out;
  }

  kx_testing::fresh_run run_;
  rt::errmes_t errmes_;
  std::vector<std::int32_t> big_;
  std::int64_t count_[15], start_[15], extent_[15];
  std::int32_t nssmap_[15] = {};
  std::int64_t ssmpsk_[60] = {};
  std::vector<std::int64_t> ssmp_{1, 3, 4, 2, 3};
  std::vector<std::int64_t> ssios_{0, 1};
};

// The window of each case, gathered first dimension fastest.
TEST_F(SubsetMapsTest, GathersThroughChains) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> count, start;
    std::vector<std::int32_t> nssmap;
    std::vector<std::int64_t> steps;
    std::vector<std::int32_t> want;
  };
  const std::vector<Case> cases = {
      {"whole sets map p to p", {4, 3, 2}, {1, 1, 1}, {0, 0, 0}, {}, {}},
      {"one chosen element", {1, 3, 1}, {2, 1, 2}, {0, 0, 0}, {}, {212, 222, 232}},
      {"one map", {3, 1, 1}, {1, 1, 1}, {1, 0, 0}, {0}, {111, 311, 411}},
      {"a chain of two maps, then an offset, then a chosen element",
       {2, 2, 1},
       {1, 1, 2},
       {2, -1, 0},
       {3, 0, 2},
       {322, 422, 332, 432}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t d = 0; d < 3; ++d) {
      count_[d] = c.count[d];
      start_[d] = c.start[d];
      nssmap_[d] = c.nssmap[d];
    }
    std::copy(c.steps.begin(), c.steps.end(), ssmpsk_);
    const std::vector<std::int32_t> got = gather();
    EXPECT_EQ(got, c.want.empty() ? big_ : c.want);

    // "t" puts the same values back, and nothing else.
    std::vector<std::int32_t> back(big_.size(), 0);
    std::vector<std::int32_t> packed = got;
    packed_vectors small;
    small.dsivect = static_cast<std::int64_t>(packed.size());
    small.sivect = rt::farray_view<std::int32_t, 1>(packed.data(), small.dsivect);
    move("t", ints(back), small);
    std::vector<std::int32_t> set;
    for (std::int32_t v : back)
      if (v != 0) set.push_back(v);
    std::vector<std::int32_t> want = got;
    std::sort(want.begin(), want.end());
    std::sort(set.begin(), set.end());
    EXPECT_EQ(set, want);
  }
}

// Reals change precision on the way as the small vector asks; strings move
// the chosen characters of each value.
TEST_F(SubsetMapsTest, RealsAndStrings) {
  count_[0] = 3;
  count_[1] = count_[2] = 1;
  nssmap_[0] = 1;  // T = {1, 3, 4}
  std::vector<double> d(24);
  for (std::size_t k = 0; k < 24; ++k) d[k] = 1.0 / 3 + static_cast<double>(k);
  layout_source big;
  big.usedoublearray = true;
  big.sizedoublearray = 24;
  big.doublearray = rt::farray_view<double, 1>(d.data(), 24);
  std::vector<float> sf(3);
  std::vector<double> sd(3);
  packed_vectors small;
  small.dsvect = small.dsdvect = 3;
  small.svect = rt::farray_view<float, 1>(sf.data(), 3);
  small.sdvect = rt::farray_view<double, 1>(sd.data(), 3);
  move("f", big, small);
  EXPECT_EQ(sf, (std::vector<float>{static_cast<float>(d[0]), static_cast<float>(d[2]), static_cast<float>(d[3])}));
  small.usesdvect = true;
  move("f", big, small);
  EXPECT_EQ(sd, (std::vector<double>{d[0], d[2], d[3]}));
  // Into a single-precision array from the double vector.
  std::vector<float> f(24, 0.0F);
  layout_source fbig;
  fbig.usesinglearray = true;
  fbig.sizesinglearray = 24;
  fbig.singlearray = rt::farray_view<float, 1>(f.data(), 24);
  move("t", fbig, small);
  EXPECT_EQ(f[2], static_cast<float>(d[2]));
  EXPECT_EQ(f[1], 0.0F);

  // Twelve-character strings, whole, then characters 3 to 6 of each.
  extent_[1] = extent_[2] = 1;
  std::string store = "alpha-------beta--------gamma-------delta-------";
  layout_source cbig;
  cbig.usechararray = true;
  cbig.sizechararray = static_cast<std::int64_t>(store.size());
  cbig.chararray = rt::farray_view<char, 1>(store.data(), cbig.sizechararray);
  cbig.lenstringsinmemory = cbig.lenstringstoreadorwrite = 12;
  std::string packed(36, '?');
  packed_vectors cs;
  cs.dscvect = 36;
  cs.scvect = rt::farray_view<char, 1>(packed.data(), 36);
  move("f", cbig, cs, 1);
  EXPECT_EQ(packed, "alpha-------gamma-------delta-------");
  cbig.charstpos = 3;
  cbig.lenstringstoreadorwrite = 4;
  packed.assign(36, '?');
  move("f", cbig, cs, 1);
  EXPECT_EQ(packed.substr(0, 13), "pha-mma-lta-?");
  // And back, into the same characters of other strings.
  std::string other(48, '.');
  cbig.chararray = rt::farray_view<char, 1>(other.data(), 48);
  move("t", cbig, cs, 1);
  const std::string none(12, '.');
  EXPECT_EQ(other, "..pha-......" + none + "..mma-......" + "..lta-......");
}

TEST_F(SubsetMapsTest, SmallVectorTooShort) {
  count_[0] = 4;
  count_[1] = count_[2] = 1;
  std::vector<std::int32_t> three(3);
  packed_vectors small;
  small.dsivect = 3;
  small.sivect = rt::farray_view<std::int32_t, 1>(three.data(), 3);
  EXPECT_EQ(exit_code_of([&] { move("t", ints(big_), small); }), 4);
  EXPECT_THAT(run_.out_lines(), Contains(" SIZE=4, RelevantSize=3"));
  EXPECT_EQ(errmes_.trimmed(), "E-DSVECT/DSIVECT/DSCVECT problem");
  // Gathering into a named vector reports the vector as a parameter.
  small.diname = "SizeTempInt";
  EXPECT_EQ(exit_code_of([&] { move("f", ints(big_), small); }), 4);
  EXPECT_THAT(run_.out(), HasSubstr("(Parameter problem with 'SizeTempInt'."));
  EXPECT_THAT(run_.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:INCPAR)"));
  // A declared length beyond the vector itself does not count.
  small.diname = "?";
  small.dsivect = 4;
  EXPECT_EQ(exit_code_of([&] { move("f", ints(big_), small); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-DSVECT/DSIVECT/DSCVECT problem");
}

// Wrong calls and maps that lead outside their stores or the array: the run
// stops before anything is moved.
TEST_F(SubsetMapsTest, Refusals) {
  struct Case {
    const char* message;
    std::function<void(SubsetMapsTest&, layout_source&, const char*&, std::int32_t&)> setup;
  };
  const std::vector<Case> cases = {
      {"E-Logicals problem", [](SubsetMapsTest&, layout_source& b, const char*&, std::int32_t&) { b.usesinglearray = true; }},
      {"E-BS,DS,DB problem", [](SubsetMapsTest& t, layout_source&, const char*&, std::int32_t&) { t.count_[0] = 5; }},
      {"E-BS,DS,DB problem", [](SubsetMapsTest& t, layout_source&, const char*&, std::int32_t&) { t.start_[1] = 0; }},
      {"E-BS,DS problem",
       [](SubsetMapsTest& t, layout_source&, const char*&, std::int32_t&) {
         t.count_[0] = 2;
         t.start_[0] = 2;
       }},
      {"E-ACT problem", [](SubsetMapsTest&, layout_source&, const char*& act, std::int32_t&) { act = "x"; }},
      {"E-Not implemented for BigNumDims>9",
       [](SubsetMapsTest&, layout_source&, const char*&, std::int32_t& nd) { nd = 10; }},
      {"E-Mapped position outside the big array",
       [](SubsetMapsTest& t, layout_source&, const char*&, std::int32_t&) {
         t.nssmap_[0] = 1;
         t.ssmp_[2] = 7;
       }},
      {"E-SSMP problem",
       [](SubsetMapsTest& t, layout_source&, const char*&, std::int32_t&) {
         t.nssmap_[0] = 1;
         t.ssmpsk_[0] = 3;  // the map would run past the store's five entries
       }},
      {"E-SSIOS problem",
       [](SubsetMapsTest& t, layout_source&, const char*&, std::int32_t&) {
         t.nssmap_[1] = -1;
         t.ssmpsk_[0] = 3;
       }},
      {"E-SSMPSK problem",
       [](SubsetMapsTest& t, layout_source&, const char*&, std::int32_t&) { t.nssmap_[0] = 61; }},
      {"E-Big array smaller than its extents",
       [](SubsetMapsTest&, layout_source& b, const char*&, std::int32_t&) { b.sizeintarray = 10; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    count_[0] = 3;
    count_[1] = 2;
    count_[2] = 2;
    for (int d = 0; d < 3; ++d) start_[d] = 1;
    std::fill(std::begin(nssmap_), std::end(nssmap_), 0);
    std::fill(std::begin(ssmpsk_), std::end(ssmpsk_), 0);
    ssmp_ = {1, 3, 4, 2, 3};
    std::vector<std::int32_t> big = big_;
    layout_source b = ints(big);
    const char* act = "f";
    std::int32_t nd = 3;
    c.setup(*this, b, act, nd);
    std::vector<std::int32_t> out(24, -1);
    packed_vectors small;
    small.dsivect = 24;
    small.sivect = rt::farray_view<std::int32_t, 1>(out.data(), 24);
    EXPECT_EQ(exit_code_of([&] { move(act, b, small, nd); }), 4);
    EXPECT_EQ(errmes_.trimmed(), c.message);
    EXPECT_THAT(run_.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NGTRICSS)"));
    EXPECT_EQ(big, big_);
  }
}

}  // namespace
