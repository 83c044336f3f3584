/*
 * Checks rwrictx by writing small arrays to a text file, looking at the lines, and reading the
 * text back into fresh arrays. The fixture holds one set of extents, starts and amounts, which
 * `sizes` fills and `call` passes on for both directions, so a `write` followed by a `read`
 * without another `sizes` uses the same block. `write` returns the file's text and leaves the
 * outcome in `ok_`; `read` returns the outcome and leaves the layout in `found_`. Refusals that
 * stop the run are caught through the exit code and the text in `errmes_`.
 */
#include "solver/output/array_text_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using kx_testing::exit_code_of;
using kx_testing::lines_of;

constexpr std::int32_t kOut = 61;
constexpr std::int32_t kIn = 62;

// Sets: 1 REG (north, south, east), 2 COM (food, cars, oil, gas).
class ArrayTextTest : public kx_testing::TextFileTest {
 protected:
  // The views in `sets_` point into the fixture's own members, so `stnm_`, `stel_`, `stelst_` and
  // `elad_` must not be moved or resized after this. The seven names lie one set after the other
  // in `stel_`.
  ArrayTextTest() : stnm_(2), stel_(7) {
    stnm_(1) = "REG";
    stnm_(2) = "COM";
    const char* names[] = {"north", "south", "east", "food", "cars", "oil", "gas"};
    for (int i = 0; i < 7; ++i) stel_(i + 1) = names[i];
    sets_.mmnst = 2;
    sets_.stnm = rt::farray_view<rt::ftext<12>, 1>(stnm_);
    sets_.stelst = rt::farray_view<char, 1>(stelst_, 2);
    sets_.elad = rt::farray_view<std::int64_t, 1>(elad_, 2);
    sets_.mmel = 7;
    sets_.lenstringsinstel = 12;
    sets_.stel = rt::farray_view<rt::ftext<12>, 1>(stel_);
    reset_sizes();
  }
  // Dimensions beyond those a test uses keep extent, start and amount 1. That makes them neutral
  // in products, and a start of 0 is refused even in dimension 12.
  void reset_sizes() {
    for (int i = 0; i < 15; ++i) dim_[i] = stpos_[i] = hmt_[i] = 1;
  }
  // Amounts default to the full extents `d`. `st` and `n` replace leading entries, so sizes({3,
  // 4}, {2}, {3}) gives starts 2, 1 and amounts 3, 4. All three arrays are reset first, so nothing
  // carries over from an earlier call.
  void sizes(const std::vector<std::int64_t>& d, const std::vector<std::int64_t>& st = {},
             const std::vector<std::int64_t>& n = {}) {
    reset_sizes();
    for (std::size_t i = 0; i < d.size(); ++i) dim_[i] = hmt_[i] = d[i];
    for (std::size_t i = 0; i < st.size(); ++i) stpos_[i] = st[i];
    for (std::size_t i = 0; i < n.size(); ++i) hmt_[i] = n[i];
    csdim_ = static_cast<std::int32_t>(d.size());
  }
  static rt::farray_view<std::int64_t, 1> v15(std::int64_t (&a)[15]) { return rt::farray_view<std::int64_t, 1>(a, 15); }

  // With `knosz` false, rwrictx overwrites `hmt_` with the file's sizes, so a later call in the
  // same test sees those unless `sizes` is called again.
  bool call(const char* acttp, std::int32_t unit, const layout_source& arr, const std::string& layout,
            bool knosz = true, bool direct = false) {
    rt::ftext<3> dft;
    dft = layout;
    bool doneok = false;
    rwrictx(acttp, unit, knosz, false, csdim_, direct, v15(dim_), v15(stpos_), arr, v15(hmt_), dft.ref(), ",", false,
            0, false, usesei_, "COEF", rt::farray_view<std::int32_t, 1>(setno_, 15), v15(eltno_), sets_, false,
            doneok, false, "", "", errmes_.ref());
    // Kept for reads, where `layout` goes in empty and the layout comes back in `dft`.
    found_ = dft.trimmed();
    return doneok;
  }
  // Writes through a file and returns its text.
  std::string write(const layout_source& arr, const std::string& layout) {
    // Each write replaces the same file, and the unit is closed before the text is fetched, so
    // that buffered lines are on disk by then.
    const std::string name = (dir_ / "out.txt").string();
    rt::open_spec spec{.name = name, .status = rt::open_status::replace};
    EXPECT_TRUE(rt::open_unit(kOut, spec).ok());
    // The outcome goes to a member because the return value is the text. A test that expects a
    // refusal must look at `ok_`.
    ok_ = call("w", kOut, arr, layout);
    (void)rt::close_unit(kOut);
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool read(const std::string& text, const layout_source& arr, bool knosz = true) {
    open_text(text, kIn);
    // The layout is passed empty, so it has to be recognised from the how-much-data line.
    const bool ok = call("r", kIn, arr, "", knosz);
    (void)rt::close_unit(kIn);
    return ok;
  }
  // This and the next three helpers wrap the caller's storage without copying it. The container
  // must outlive the call and keep its size, and a read changes it in place.
  static layout_source reals(std::vector<float>& v) {
    layout_source a;
    a.usesinglearray = true;
    a.sizesinglearray = static_cast<std::int64_t>(v.size());
    a.singlearray = rt::farray_view<float, 1>(v.data(), a.sizesinglearray);
    return a;
  }
  static layout_source doubles(std::vector<double>& v) {
    layout_source a;
    a.usedoublearray = true;
    a.sizedoublearray = static_cast<std::int64_t>(v.size());
    a.doublearray = rt::farray_view<double, 1>(v.data(), a.sizedoublearray);
    return a;
  }
  static layout_source ints(std::vector<std::int32_t>& v) {
    layout_source a;
    a.useintarray = true;
    a.sizeintarray = static_cast<std::int64_t>(v.size());
    a.intarray = rt::farray_view<std::int32_t, 1>(v.data(), a.sizeintarray);
    return a;
  }
  static layout_source strings(std::string& s, std::int32_t len) {
    layout_source a;
    a.usechararray = true;
    // The size counts characters, not strings: 12 strings of length 4 give 48.
    a.sizechararray = static_cast<std::int64_t>(s.size());
    a.chararray = rt::farray_view<char, 1>(s.data(), a.sizechararray);
    a.lenstringsinmemory = a.lenstringstoreadorwrite = len;
    return a;
  }

  rt::farray<rt::ftext<12>, 1> stnm_, stel_;
  char stelst_[2] = {'k', 'k'};
  // One-based position in `stel_` of each set's first element: REG starts at 1 (north) and COM at
  // 4 (food).
  std::int64_t elad_[2] = {1, 4};
  layout_sets sets_;
  std::int64_t dim_[15], stpos_[15], hmt_[15], eltno_[15] = {};
  // Dimension 1 ranges over set 1 and dimension 2 over set 2. The other entries are 0.
  std::int32_t setno_[15] = {1, 2};
  std::int32_t csdim_ = 0;
  bool usesei_ = false;
  bool ok_ = false;
  std::string found_;
};

// From three dimensions on the extents are 3, 2, 2, 1, 1, ..., so the count stays at 12 while the
// number of dimensions grows to 10.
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
        // Multiples of 0.5 from -4 to 12.5 are exact both in binary and in a few decimal digits,
        // which is why the reals can be compared for equality after the round trip.
        r[k] = 1.5F * static_cast<float>(k) - 4;
        // The first value is a third and the last about 1.1e11, so they do not fit exactly in the
        // digits written. The comparison below therefore allows a relative error of 1e-10.
        dv[k] = 1.0 / 3 + static_cast<double>(k) * 1e10;
        iv[k] = static_cast<std::int32_t>(k * k) - 7;
        // Three characters in a field of four ("s07 "), so the trailing blank has to survive as
        // well. `s2` starts as question marks, which would show any character left unread.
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
      // Clears the amounts left by `sizes`, so the comparison with `d` below can succeed only if
      // the read filled them from the file.
      for (auto& h : hmt_) h = 1;
      ASSERT_TRUE(read(text, reals(r3), false));
      EXPECT_EQ(r3, r);
      for (std::size_t k = 0; k < d.size(); ++k) EXPECT_EQ(hmt_[k], d[k]);
      // With one dimension the layout found is not compared.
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
  // The block starts at (2, 2) and has 2 rows and 3 columns, so 6 of the 20 elements go to the
  // file.
  sizes({5, 4}, {2, 2}, {2, 3});
  const std::string text = write(reals(r), "row");
  ASSERT_TRUE(ok_);
  std::vector<float> r2(20, 0.0F);
  ASSERT_TRUE(read(text, reals(r2)));
  for (std::size_t k = 0; k < 20; ++k) {
    // Turns the zero-based position into row k % 5 and column k / 5. For example k = 6 is row 1,
    // column 1, that is element (2, 2) with value 7, the first one in the block. Source values
    // start at 1, so a 0 means untouched.
    const bool in = k % 5 >= 1 && k % 5 <= 2 && k / 5 >= 1;
    EXPECT_EQ(r2[k], in ? r[k] : 0.0F) << k;
  }
}

// Rows 1 to 3 of a 5 x 4 array from a file whose sizes match exactly: the
// block is not contiguous, so the values must not land in positions 1 to 12.
TEST_F(ArrayTextTest, NonContiguousBlockIsNotReadInPlace) {
  std::vector<float> r(12);
  for (std::size_t k = 0; k < 12; ++k) r[k] = static_cast<float>(k + 1);
  // The file is written from a packed 3 x 4 array, so its values 1 to 12 follow each other without
  // gaps.
  sizes({3, 4});
  const std::string text = write(reals(r), "col");
  std::vector<float> r2(20, 0.0F);
  sizes({5, 4}, {}, {3, 4});
  ASSERT_TRUE(read(text, reals(r2)));
  // Element (i, j) of the 5 x 4 array is at (i - 1) + 5 (j - 1), while its value in the file is i
  // + 3 (j - 1). For (1, 2) that is position 5 and value 4; a read straight into consecutive
  // storage would have put the 4 at position 3.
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
  // The note on matrices belongs to arrays of three or more dimensions here: 3 x 4 x 2 gives two
  // of them, and the same values as 3 x 4 must give none.
  EXPECT_THAT(l, Contains("! (This array is shown as 2 matrices - each of size 3x4.)"));
  sizes({3, 4});
  l = lines_of(write(reals(r), "row"));
  for (const std::string& line : l) EXPECT_EQ(line.find("matrices"), std::string::npos) << line;
  // Nothing to write: the how-much-data line and the note.
  sizes({3, 4}, {}, {0, 4});
  l = lines_of(write(reals(r), "row"));
  EXPECT_THAT(l, Contains(" ! (Is no data to show.)"));
  // An empty block still ends with a line of one blank.
  EXPECT_EQ(l.back(), " ");
}

TEST_F(ArrayTextTest, BlockThatDoesNotFit) {
  std::vector<float> r(12, 1.0F);
  sizes({3, 4});
  const std::string text = write(reals(r), "row");
  // A file larger than the array, sizes not known in advance.
  std::vector<float> small(6, 0.0F);
  sizes({3, 2});
  // The file says 3 x 4 and the array is 3 x 2, so the second dimension fails, which is what "
  // I=2" reports. The sizes are compared before any value is stored, hence `small` stays zero.
  EXPECT_FALSE(read(text, reals(small), false));
  EXPECT_EQ(small, std::vector<float>(6, 0.0F));
  EXPECT_TRUE(wrote(" I=2"));
  EXPECT_TRUE(wrote("     [Is the amount of data on the file as expected?]"));
  // A write of a block past the array writes nothing.
  sizes({3, 4}, {2}, {3});
  // Starting at 2 with 3 rows the block would end at row 2 + 3 - 1 = 4 of 3. The empty text shows
  // that the check precedes the first line written.
  EXPECT_EQ(write(reals(r), "row"), "");
  EXPECT_FALSE(ok_);
  // A capacity smaller than the extents claim.
  std::vector<float> shortv(11, 1.0F);
  sizes({3, 4});
  // Extents 3 x 4 need 12 values and the storage holds 11. The extents alone look right, so this
  // depends on the size in the layout_source.
  EXPECT_EQ(write(reals(shortv), "row"), "");
  EXPECT_FALSE(ok_);
}

// Each of these faults stops the run with exit code 4 instead of returning `doneok` false.
// `errmes_` is read straight after each call, since the next one overwrites it.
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
  // Here `usesei_` is false and the unit is 0. SetsAndElements writes the same layout to a file
  // with `usesei_` true.
  EXPECT_EQ(exit_code_of([&] { call("w", 0, reals(r), "sse"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E - bad call to RWRICTX");
  EXPECT_EQ(exit_code_of([&] { call("w", 0, reals(r), "xyz"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E - bad call to RWRICTX");
  EXPECT_EQ(exit_code_of([&] { call("x", 0, reals(r), "row"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected ACTTP");
  // Dimension 12 is outside the two in use, yet its start is checked too. This case comes last
  // because the bad start stays in `stpos_`.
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
  // Splits position k into zero-based indices of the 4 x 3 x 3 array. For k = 13 they are 1, 0, 1,
  // which is element (2, 1, 2), the first of the block. The middle index covers its whole extent,
  // so 2 x 3 x 2 = 12 positions pass.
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
      // Source reals are at least 1 and source integers at least 65, so a 0 can only be an element
      // that was not read.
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
  // Fixes the second argument at the second element of COM, which is entry 4 + 2 - 1 = 5 of
  // `stel_`, "cars". The start in that dimension is 2 as well, and the amount there must be 1.
  eltno_[1] = 2;
  std::vector<std::string> l = lines_of(write(reals(r), "row"));
  EXPECT_THAT(l, Contains("! Coefficient COEF(REG,\"cars\")"));
  EXPECT_TRUE(ok_);
  // The same element with an extent of 2 there.
  sizes({3, 4}, {1, 2}, {3, 2});
  // A fixed element with two columns in the block contradicts itself, and the run stops rather
  // than label the second column wrongly.
  EXPECT_EQ(exit_code_of([&] { write(reals(r), "row"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Expect ORSZ=1");
  // "sse" with labels: the heading cell and the row names; ":" between the
  // set names of the heading because the separator is ",".
  eltno_[1] = 0;
  // Zero frees the argument again, so the set name appears in the heading and all of COM runs
  // along the top.
  sizes({3, 4});
  l = lines_of(write(reals(r), "sse"));
  EXPECT_THAT(l, Contains("COEF(REG:COM),food,cars,oil,gas"));
  // Row 2 of the array holds 2, 5, 8, 11, a step of 3 per column. Each is printed with 8
  // significant digits, so 11 has one decimal fewer than 8.
  EXPECT_THAT(l, Contains("south,2.0000000,5.0000000,8.0000000,11.000000"));
}

}  // namespace
