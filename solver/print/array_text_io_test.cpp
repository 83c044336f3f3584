#include "solver/print/array_text_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/output/text_test_support.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using kx_testing::doubles;
using kx_testing::exit_code_of;
using kx_testing::ints;
using kx_testing::lines_of;
using kx_testing::reals;
using kx_testing::strings;

constexpr std::int32_t kOut = 61;
constexpr std::int32_t kIn = 62;

// Sets: 1 REG (north, south, east), 2 COM (food, cars, oil, gas), 3 DIM
// (element names unknown: the arguments past the second range over it).
class ArrayTextTest : public kx_testing::TextFileTest {
 protected:
  ArrayTextTest() : stnm_(3), stel_(7) {
    stnm_(1) = "REG";
    stnm_(2) = "COM";
    stnm_(3) = "DIM";
    const char* names[] = {"north", "south", "east", "food", "cars", "oil", "gas"};
    for (int i = 0; i < 7; ++i) stel_(i + 1) = names[i];
    sets_.mmnst = 3;
    sets_.stnm = rt::farray_view<rt::ftext<12>, 1>(stnm_);
    sets_.stelst = rt::farray_view<char, 1>(stelst_, 3);
    sets_.elad = rt::farray_view<std::int64_t, 1>(elad_, 3);
    sets_.mmel = 7;
    sets_.lenstringsinstel = 12;
    sets_.stel = rt::farray_view<rt::ftext<12>, 1>(stel_);
    reset_sizes();
  }
  void reset_sizes() {
    for (int i = 0; i < 15; ++i) dim_[i] = stpos_[i] = hmt_[i] = 1;
  }
  void sizes(const std::vector<std::int64_t>& d, const std::vector<std::int64_t>& st = {},
             const std::vector<std::int64_t>& n = {}) {
    reset_sizes();
    for (std::size_t i = 0; i < d.size(); ++i) dim_[i] = hmt_[i] = d[i];
    for (std::size_t i = 0; i < st.size(); ++i) stpos_[i] = st[i];
    for (std::size_t i = 0; i < n.size(); ++i) hmt_[i] = n[i];
    csdim_ = static_cast<std::int32_t>(d.size());
  }
  static rt::farray_view<std::int64_t, 1> v15(std::int64_t (&a)[15]) { return rt::farray_view<std::int64_t, 1>(a, 15); }

  bool call(const char* acttp, std::int32_t unit, const layout_source& arr, const std::string& layout,
            bool knosz = true, bool direct = false) {
    rt::ftext<3> dft;
    dft = layout;
    bool doneok = false;
    if (through_maps_)
      rwrictxss(acttp, unit, knosz, false, csdim_, v15(dim_), v15(stpos_), arr, v15(hmt_), dft.ref(), ",", false, 0,
                chains(), false, usesei_, "COEF", rt::farray_view<std::int32_t, 1>(setno_, 15), v15(eltno_), sets_,
                false, doneok, false, "", "", errmes_.ref());
    else
      rwrictx(acttp, unit, knosz, false, csdim_, direct, v15(dim_), v15(stpos_), arr, v15(hmt_), dft.ref(), ",",
              false, 0, false, usesei_, "COEF", rt::farray_view<std::int32_t, 1>(setno_, 15), v15(eltno_), sets_,
              false, doneok, false, "", "", errmes_.ref());
    found_ = dft.trimmed();
    return doneok;
  }
  // Writes through a file and returns its text.
  std::string write(const layout_source& arr, const std::string& layout) {
    const std::string name = (dir_ / "out.txt").string();
    rt::open_spec spec{.name = name, .status = rt::open_status::replace};
    EXPECT_TRUE(rt::open_unit(kOut, spec).ok());
    ok_ = call("w", kOut, arr, layout);
    (void)rt::close_unit(kOut);
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool read(const std::string& text, const layout_source& arr, bool knosz = true) {
    open_text(text, kIn);
    const bool ok = call("r", kIn, arr, "", knosz);
    (void)rt::close_unit(kIn);
    return ok;
  }
  subset_chains chains() { return kx_testing::chains_of(nssmap_, ssmpsk_, ssmp_, ssios_); }

  rt::farray<rt::ftext<12>, 1> stnm_, stel_;
  char stelst_[3] = {'k', 'k', 'u'};
  std::int64_t elad_[3] = {1, 4, 8};
  layout_sets sets_;
  std::int64_t dim_[15], stpos_[15], hmt_[15], eltno_[15] = {};
  std::int32_t setno_[15] = {1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  std::int32_t csdim_ = 0;
  bool usesei_ = false;
  // Through rwrictxss with these chains (none unless a test sets them).
  bool through_maps_ = false;
  std::int32_t nssmap_[15] = {};
  std::int64_t ssmpsk_[60] = {};
  std::vector<std::int64_t> ssmp_;
  std::vector<std::int64_t> ssios_;
  bool ok_ = false;
  std::string found_;
};

TEST_F(ArrayTextTest, WholeArraysRoundTrip) {
  for (const std::string layout : {"row", "col"}) {
    for (std::int32_t nd = 1; nd <= 10; ++nd) {
      SCOPED_TRACE(layout + " " + std::to_string(nd));
      std::vector<std::int64_t> d(static_cast<std::size_t>(nd), 1);
      d[0] = 3;
      if (nd >= 2) d[1] = 2;
      if (nd >= 3) d[2] = 2;
      sizes(d);
      const std::size_t n = nd >= 3 ? 12 : nd == 2 ? 6 : 3;
      std::vector<float> r(n);
      std::vector<double> dv(n);
      std::vector<std::int32_t> iv(n);
      std::string s(n * 4, ' ');
      for (std::size_t k = 0; k < n; ++k) {
        r[k] = 1.5F * static_cast<float>(k) - 4;
        dv[k] = 1.0 / 3 + static_cast<double>(k) * 1e10;
        iv[k] = static_cast<std::int32_t>(k * k) - 7;
        s.replace(k * 4, 3, (k < 10 ? "s0" : "s") + std::to_string(k));
      }
      std::vector<float> r2(n);
      std::vector<double> d2(n);
      std::vector<std::int32_t> i2(n);
      std::string s2(n * 4, '?');
      ASSERT_TRUE(read(write(reals(r), layout), reals(r2)));
      EXPECT_EQ(r2, r);
      // 8-byte reals are written with 12 significant digits.
      ASSERT_TRUE(read(write(doubles(dv), layout), doubles(d2)));
      for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(d2[k], dv[k], 1e-10 * std::max(1.0, std::abs(dv[k])));
      ASSERT_TRUE(read(write(ints(iv), layout), ints(i2)));
      EXPECT_EQ(i2, iv);
      ASSERT_TRUE(read(write(strings(s, 4), layout), strings(s2, 4)));
      EXPECT_EQ(s2, s);
      // Unknown sizes come back from the file.
      std::vector<float> r3(n);
      const std::string text = write(reals(r), layout);
      for (auto& h : hmt_) h = 1;
      ASSERT_TRUE(read(text, reals(r3), false));
      EXPECT_EQ(r3, r);
      for (std::size_t k = 0; k < d.size(); ++k) EXPECT_EQ(hmt_[k], d[k]);
      if (nd >= 2) {
        EXPECT_EQ(found_, layout);
      }
    }
  }
}

// Rows 2 to 3, columns 2 to 4 of a 5 x 4 array, written and read back into
// the same block of a fresh array: nothing outside the block is touched.
TEST_F(ArrayTextTest, BlocksRoundTrip) {
  std::vector<float> r(20);
  for (std::size_t k = 0; k < 20; ++k) r[k] = static_cast<float>(k + 1);
  sizes({5, 4}, {2, 2}, {2, 3});
  const std::string text = write(reals(r), "row");
  ASSERT_TRUE(ok_);
  std::vector<float> r2(20, 0.0F);
  ASSERT_TRUE(read(text, reals(r2)));
  for (std::size_t k = 0; k < 20; ++k) {
    const bool in = k % 5 >= 1 && k % 5 <= 2 && k / 5 >= 1;
    EXPECT_EQ(r2[k], in ? r[k] : 0.0F) << k;
  }
}

// Rows 1 to 3 of a 5 x 4 array from a file whose sizes match exactly: the
// block is not contiguous, so the values must not land in positions 1 to 12.
TEST_F(ArrayTextTest, NonContiguousBlockIsNotReadInPlace) {
  std::vector<float> r(12);
  for (std::size_t k = 0; k < 12; ++k) r[k] = static_cast<float>(k + 1);
  sizes({3, 4});
  const std::string text = write(reals(r), "col");
  std::vector<float> r2(20, 0.0F);
  sizes({5, 4}, {}, {3, 4});
  ASSERT_TRUE(read(text, reals(r2)));
  EXPECT_EQ(r2[5], 4.0F);   // element (1, 2)
  EXPECT_EQ(r2[3], 0.0F);   // element (4, 1) untouched
  EXPECT_EQ(r2[11], 8.0F);  // element (2, 3)
  EXPECT_EQ(r2[12], 9.0F);  // element (3, 3)
  EXPECT_EQ(r2[19], 0.0F);
}

TEST_F(ArrayTextTest, WrittenLines) {
  std::vector<float> r(24);
  for (std::size_t k = 0; k < 24; ++k) r[k] = static_cast<float>(k + 1);
  sizes({3, 4, 2});
  std::vector<std::string> l = lines_of(write(reals(r), "row"));
  EXPECT_THAT(l, Contains("! (This array is shown as 2 matrices - each of size 3x4.)"));
  sizes({3, 4});
  l = lines_of(write(reals(r), "row"));
  for (const std::string& line : l) EXPECT_EQ(line.find("matrices"), std::string::npos) << line;
  // Nothing to write: the how-much-data line and the note.
  sizes({3, 4}, {}, {0, 4});
  l = lines_of(write(reals(r), "row"));
  EXPECT_THAT(l, Contains(" ! (Is no data to show.)"));
  EXPECT_EQ(l.back(), " ");
}

TEST_F(ArrayTextTest, BlockThatDoesNotFit) {
  std::vector<float> r(12, 1.0F);
  sizes({3, 4});
  const std::string text = write(reals(r), "row");
  // A file larger than the array, sizes not known in advance.
  std::vector<float> small(6, 0.0F);
  sizes({3, 2});
  EXPECT_FALSE(read(text, reals(small), false));
  EXPECT_EQ(small, std::vector<float>(6, 0.0F));
  EXPECT_TRUE(wrote(" I=2"));
  EXPECT_TRUE(wrote("     [Is the amount of data on the file as expected?]"));
  // A write of a block past the array writes nothing.
  sizes({3, 4}, {2}, {3});
  EXPECT_EQ(write(reals(r), "row"), "");
  EXPECT_FALSE(ok_);
  // A capacity smaller than the extents claim.
  std::vector<float> shortv(11, 1.0F);
  sizes({3, 4});
  EXPECT_EQ(write(reals(shortv), "row"), "");
  EXPECT_FALSE(ok_);
}

TEST_F(ArrayTextTest, Refusals) {
  std::vector<float> r(12, 1.0F);
  std::vector<double> d(12, 1.0);
  sizes({3, 4});
  layout_source two = reals(r);
  two.usedoublearray = true;
  two.sizedoublearray = 12;
  two.doublearray = rt::farray_view<double, 1>(d.data(), 12);
  EXPECT_EQ(exit_code_of([&] { call("w", 0, two, "row"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Problem with logicals");
  EXPECT_TRUE(wrote(" NHERE=2"));
  EXPECT_EQ(exit_code_of([&] { call("w", 0, reals(r), "sse"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E - bad call to RWRICTX");
  EXPECT_EQ(exit_code_of([&] { call("w", 0, reals(r), "xyz"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E - bad call to RWRICTX");
  EXPECT_EQ(exit_code_of([&] { call("x", 0, reals(r), "row"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected ACTTP");
  stpos_[11] = 0;
  EXPECT_EQ(exit_code_of([&] { call("w", 0, reals(r), "row"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Start pos error");
  EXPECT_TRUE(wrote(" StposArray(12)=0"));
}


// A 2 x 3 x 2 block of a 4 x 3 x 3 array, from (2, 1, 2), in every layout
// that reads back, for every type.
TEST_F(ArrayTextTest, ThreeDimensionalBlocksRoundTrip) {
  const std::size_t n = 36;
  std::vector<float> r(n);
  std::vector<std::int32_t> iv(n);
  std::string s(n * 3, ' ');
  for (std::size_t k = 0; k < n; ++k) {
    r[k] = 0.25F * static_cast<float>(k) + 1;
    iv[k] = 100 - static_cast<std::int32_t>(k);
    s.replace(k * 3, 3, (k < 10 ? "x0" : "x") + std::to_string(k));
  }
  const auto inside = [](std::size_t k) {
    const std::size_t a = k % 4, b = k / 4 % 3, c = k / 12;
    return a >= 1 && a <= 2 && b <= 2 && c >= 1 && c <= 2;
  };
  for (const std::string layout : {"row", "col", "sso"}) {
    SCOPED_TRACE(layout);
    sizes({4, 3, 3}, {2, 1, 2}, {2, 3, 2});
    std::vector<float> r2(n, 0.0F);
    ASSERT_TRUE(read(write(reals(r), layout), reals(r2)));
    std::vector<std::int32_t> i2(n, 0);
    ASSERT_TRUE(read(write(ints(iv), layout), ints(i2)));
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(r2[k], inside(k) ? r[k] : 0.0F) << k;
      EXPECT_EQ(i2[k], inside(k) ? iv[k] : 0) << k;
    }
    if (layout == "sso") continue;  // strings are not read from spreadsheets
    std::string s2(n * 3, '.');
    ASSERT_TRUE(read(write(strings(s, 3), layout), strings(s2, 3)));
    for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(s2.substr(k * 3, 3), inside(k) ? s.substr(k * 3, 3) : "...") << k;
  }
}

TEST_F(ArrayTextTest, SetsAndElements) {
  std::vector<float> r(12);
  for (std::size_t k = 0; k < 12; ++k) r[k] = static_cast<float>(k + 1);
  usesei_ = true;
  // COEF(REG, COM) fixed at COM element 2 ("cars"): a column of three.
  sizes({3, 4}, {1, 2}, {3, 1});
  eltno_[1] = 2;
  std::vector<std::string> l = lines_of(write(reals(r), "row"));
  EXPECT_THAT(l, Contains("! Coefficient COEF(REG,\"cars\")"));
  EXPECT_TRUE(ok_);
  // The same element with an extent of 2 there.
  sizes({3, 4}, {1, 2}, {3, 2});
  EXPECT_EQ(exit_code_of([&] { write(reals(r), "row"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Expect ORSZ=1");
  // "sse" with labels: the heading cell and the row names; ":" between the
  // set names of the heading because the separator is ",".
  eltno_[1] = 0;
  sizes({3, 4});
  l = lines_of(write(reals(r), "sse"));
  EXPECT_THAT(l, Contains("COEF(REG:COM),food,cars,oil,gas"));
  EXPECT_THAT(l, Contains("south,2.0000000,5.0000000,8.0000000,11.000000"));
}

// The arrays of the mapped tests: the first argument ranges over T = {1, 3,
// 4} of its set of 4 elements (one map), the second over the elements 2 and
// 3 of its set of 3 (an offset of 1), the third over its whole set of 2;
// further arguments have one element.
class MappedArrayTest : public ArrayTextTest {
 protected:
  // Sets the chains for `nd` arguments and returns the positions in the big
  // array of the block's values, in file order.
  std::vector<std::size_t> mapped(std::int32_t nd) {
    std::vector<std::int64_t> extents{4, 3, 2}, block{3, 2, 2};
    extents.resize(static_cast<std::size_t>(nd), 1);
    block.resize(static_cast<std::size_t>(nd), 1);
    sizes(extents, {}, block);
    through_maps_ = true;
    nssmap_[0] = 1;
    ssmpsk_[0] = 0;
    nssmap_[1] = nd >= 2 ? -1 : 0;
    ssmpsk_[1] = 2;
    ssmp_ = {1, 3, 4};
    ssios_ = {0, 1};
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < (nd >= 3 ? 2U : 1U); ++k)
      for (std::size_t j = 0; j < (nd >= 2 ? 2U : 1U); ++j)
        for (std::size_t i : {0U, 2U, 3U}) at.push_back(i + 4 * (nd >= 2 ? j + 1 : 0) + 12 * k);
    return at;
  }
};

// Written through the maps, the file is that of the packed block; read back
// through them, the values land where they came from and nowhere else.
// 8-byte reals keep more than 4-byte precision on the way.
TEST_F(MappedArrayTest, RoundTripsThroughMaps) {
  for (const std::string layout : {"row", "col", "sso"}) {
    for (std::int32_t nd = 1; nd <= 9; ++nd) {
      SCOPED_TRACE(layout + " " + std::to_string(nd));
      const std::vector<std::size_t> at = mapped(nd);
      const std::size_t n = nd >= 3 ? 24 : nd == 2 ? 12 : 4;
      std::vector<float> r(n);
      std::vector<double> dv(n);
      std::vector<std::int32_t> iv(n);
      for (std::size_t k = 0; k < n; ++k) {
        r[k] = 0.5F * static_cast<float>(k) + 1;
        dv[k] = 1.0 / 3 + static_cast<double>(k) * 1000;
        iv[k] = static_cast<std::int32_t>(k * 7) - 20;
      }
      const std::string rtext = write(reals(r), layout);
      ASSERT_TRUE(ok_);
      const std::string dtext = write(doubles(dv), layout);
      const std::string itext = write(ints(iv), layout);

      std::vector<float> rp;
      std::vector<double> dp;
      std::vector<std::int32_t> ip;
      for (std::size_t a : at) {
        rp.push_back(r[a]);
        dp.push_back(dv[a]);
        ip.push_back(iv[a]);
      }
      std::vector<std::int64_t> block(hmt_, hmt_ + nd);
      through_maps_ = false;
      sizes(block);
      EXPECT_EQ(rtext, write(reals(rp), layout));
      EXPECT_EQ(dtext, write(doubles(dp), layout));
      EXPECT_EQ(itext, write(ints(ip), layout));

      mapped(nd);
      std::vector<float> r2(n, 0.0F);
      std::vector<double> d2(n, 0.0);
      std::vector<std::int32_t> i2(n, 0);
      ASSERT_TRUE(read(rtext, reals(r2)));
      ASSERT_TRUE(read(dtext, doubles(d2)));
      ASSERT_TRUE(read(itext, ints(i2), false));  // sizes from the file
      for (std::size_t k = 0; k < n; ++k) {
        const bool in = std::find(at.begin(), at.end(), k) != at.end();
        EXPECT_EQ(r2[k], in ? r[k] : 0.0F) << k;
        // 4-byte reals would keep about 7 digits.
        EXPECT_NEAR(d2[k], in ? dv[k] : 0.0, 1e-10 * std::max(1.0, std::abs(dv[k]))) << k;
        EXPECT_EQ(i2[k], in ? iv[k] : 0) << k;
      }
    }
  }
}

// Strings are gathered (characters 2 to 4 of each chosen string) and
// written from the work vector; an empty block still writes its note.
TEST_F(MappedArrayTest, StringsAreWrittenThroughMaps) {
  mapped(1);
  std::string store = "abcdefghijklmnopqrstuvwx";
  layout_source arr = strings(store, 6);
  arr.charstpos = 2;
  arr.lenstringstoreadorwrite = 3;
  const std::string text = write(arr, "row");
  ASSERT_TRUE(ok_);
  std::string packed = "bcdnoptuv";
  through_maps_ = false;
  sizes({3});
  EXPECT_EQ(text, write(strings(packed, 3), "row"));
  mapped(1);
  hmt_[0] = 0;
  EXPECT_THAT(lines_of(write(arr, "row")), Contains(" ! (Is no data to show.)"));
  EXPECT_TRUE(ok_);
}

TEST_F(MappedArrayTest, InPlaceWrites) {
  struct Case {
    std::vector<std::int64_t> sizes;
    bool in_place;
  };
  // Of a 4 x 3 array: the whole, column 2, rows 2 to 3 of every column, one
  // element, columns 2 and 3.
  const std::vector<Case> cases = {{{4, 3}, true}, {{4, 1}, true}, {{2, 3}, false}, {{1, 1}, true}, {{4, 2}, false}};
  for (const Case& c : cases) {
    sizes({4, 3}, {}, c.sizes);
    EXPECT_EQ(rwrictxss_in_place(2, v15(dim_), v15(hmt_)), c.in_place) << c.sizes[0] << "x" << c.sizes[1];
  }
}

// Through maps a refused read stops the run; without maps it is reported.
TEST_F(MappedArrayTest, Refusals) {
  std::vector<float> r(24, 1.0F);
  std::vector<double> d(24, 1.0);
  sizes({4, 3});
  const std::string twelve = write(reals(r), "row");
  const std::vector<std::size_t> at = mapped(2);
  std::vector<float> r2(12, 0.0F);
  EXPECT_EQ(exit_code_of([&] { read(twelve, reals(r2)); }), 1);
  EXPECT_EQ(errmes_.trimmed(), "E-Stop because of RWRICTX error [1]");
  EXPECT_THAT(run_.out(), ::testing::HasSubstr("(ERROR RETURN FROM ROUTINE:RWRICTXSS)"));
  through_maps_ = false;
  EXPECT_FALSE(read(twelve, reals(r2)));
  EXPECT_EQ(r2, std::vector<float>(12, 0.0F));

  mapped(2);
  layout_source two = reals(r);
  two.usedoublearray = true;
  two.sizedoublearray = 24;
  two.doublearray = rt::farray_view<double, 1>(d.data(), 24);
  EXPECT_EQ(exit_code_of([&] { write(two, "row"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Problem with logicals");
  EXPECT_TRUE(wrote(" NHERE=2"));
  std::string s(48, ' ');
  EXPECT_EQ(exit_code_of([&] { read("", strings(s, 4)); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Not implemented (read char strings when USESSMAP is true)");
  // Ten arguments are more than the maps walk.
  mapped(10);
  std::vector<float> big(24, 0.0F);
  EXPECT_EQ(exit_code_of([&] { write(reals(big), "row"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Not implemented for BigNumDims>9");
}

}  // namespace
