// Entry and exit dumps at print levels 3 and 4, and where the control
// units' lines go.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/lu_dumps.h"
#include "solver/lu/sparse_lu.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The sink receives just a unit and a line, so it finds its vector through this global, which
// points at live storage only while a Dumps fixture exists.
std::vector<std::string>* captured = nullptr;
// Prefixing the unit lets one string check both destination and text: a blank line on unit 6 is
// stored as "6|".
void capture(i32 unit, const char* line) { captured->push_back(std::to_string(unit) + "|" + line); }

struct Dumps : ::testing::Test {
  std::vector<std::string> lines;
  Dumps() {
    // Set before the sink is installed, so that no line can arrive while the pointer is null or
    // still aimed at an earlier test's vector.
    captured = &lines;
    lu_set_unit_sink(capture);
  }
  // Uninstalls the sink before `lines` is destroyed; a line written later would otherwise be
  // pushed into a dead vector.
  ~Dumps() override { lu_set_unit_sink(nullptr); }
};

TEST(LuRecord, TabsAndFields) {
  lu_record r;
  // The text fills columns 1 to 6, so tab(6) steps back onto its trailing blank: 7 takes columns 6
  // to 12 and 12 takes columns 13 to 19.
  r.put(" IP = ").tab(6).i(7, 7).i(12, 7);
  EXPECT_EQ(r.str(), " IP =      7     12");
  // Seven characters plus a field of five end at column 12, so here tab(13) moves nothing.
  EXPECT_EQ(lu_record().put(" Column").i(3, 5).tab(13).e(4.0, 12, 4).i(1, 5).str(), " Column    3  4.0000E+00    1");
}

// The 5 by 5 block of the one-block tests through analysis and
// factorisation at print level 4 on unit 6.
TEST_F(Dumps, OneBlockAtLevelFour) {
  const std::vector<float> val = {4, 1, 3, -1, 1, 5, 2, 1, 6, 1, 1, 1, 7};
  const std::vector<i32> row = {1, 3, 2, 4, 1, 3, 5, 2, 4, 5, 3, 4, 5};
  std::vector<i32> iq = {1, 3, 5, 8, 11};
  // Kept because ma50a overwrites iq: column starts go in, and the loop below reads column numbers
  // out of it.
  const std::vector<i32> starts = iq;
  const i32 m = 5, n = 5, ne = 13, la = 62;
  std::vector<float> a(la);
  // ma50a takes nine work vectors of five from w5, at offsets 0 to 40, so 45 of its 50 elements
  // are handed out.
  std::vector<i32> irn(la), jcn(la), ip(5), w5(5 * 10);
  std::copy(val.begin(), val.end(), a.begin());
  std::copy(row.begin(), row.end(), irn.begin());
  float cntl[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  i32 icntl[7] = {6, 6, 4, 3, 32, 0, 0};
  i32 info[7];
  float rinfo = 0;
  i32 np = 0;
  i32* w = w5.data();
  ma50a(m, n, ne, la, a.data(), irn.data(), jcn.data(), iq.data(), cntl, icntl, ip.data(), np, w, w + 5, w + 10,
        w + 15, w + 20, w + 25, w + 30, w + 35, w + 40, info, rinfo);
  ASSERT_EQ(info[0], 0);
  // An ASSERT, since the slice of six lines below would run past the end of a shorter vector.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              ElementsAre("6|", "6| Entering MA50A with M =     5 N =     5 NE =      13 LA =      62",
                          "6| CNTL =  1.00E+00  1.00E-01  0.00E+00  0.00E+00",
                          "6| ICNTL =   6   6   4   3  32   0   0",
                          "6| Column    1  4.0000E+00    1  1.0000E+00    3",
                          "6| Column    2  3.0000E+00    2 -1.0000E+00    4"));
  EXPECT_THAT(lines, Contains(HasSubstr("6| Leaving MA50A with NP =")));
  EXPECT_THAT(lines, Contains(HasSubstr("6| IQ =")));

  // Restarts the numbering, so that lines[0] is the first line from ma50b and its heading is
  // lines[1].
  lines.clear();
  const i32 lfact = 60;
  std::vector<float> fact(lfact), wv(5);
  std::vector<i32> irnf(lfact), iptrl(5), iptru(5), iw(15);
  // Columns in the analysis's order.
  std::vector<float> v;
  std::vector<i32> r, cs;
  // Gathers the columns in the order iq gives, with 1-based starts in cs. For j = 3 the entries
  // run from starts[2] = 5 up to, not including, starts[3] = 8, giving values 1, 5, 2 in rows 1,
  // 3, 5. The last column has no successor, so it ends at ne + 1 = 14.
  for (i32 k = 0; k < n; ++k) {
    const i32 j = iq[k];
    cs.push_back(static_cast<i32>(v.size()) + 1);
    const i32 end = j < n ? starts[j] : ne + 1;
    for (i32 p = starts[j - 1]; p < end; ++p) {
      v.push_back(val[p - 1]);
      r.push_back(row[p - 1]);
    }
  }
  // The columns are already in order, so a single 0 is passed for IQ. The dump must print that one
  // value and not read five.
  i32 noperm = 0;
  ma50b(m, n, ne, 1, v.data(), r.data(), cs.data(), cntl, icntl, ip.data(), &noperm, np, lfact, fact.data(),
        irnf.data(), iptrl.data(), iptru.data(), wv.data(), iw.data(), info, rinfo);
  ASSERT_GE(info[0], 0);
  EXPECT_EQ(lines[1], "6| Entering MA50B with M =     5 N =     5 NE =      13 JOB =  1");
  EXPECT_EQ(lines[2], "6| LFACT =      60 NP =      " + std::to_string(np));
  EXPECT_THAT(lines, Contains("6| IQ =      0"));
  EXPECT_THAT(lines, Contains(HasSubstr("6| Leaving MA50B with IRNF(2) =")));
  EXPECT_THAT(lines, Contains(HasSubstr(" of L")));
}

// The by-blocks routines at level 3: entry and exit traces with the
// contents of KEEP.
TEST_F(Dumps, ByBlocksAtLevelThree) {
  const std::vector<float> val = {4, 1, 3, -1, 1, 5, 2, 1, 6, 1, 1, 1, 7};
  const std::vector<i32> row = {1, 3, 2, 4, 1, 3, 5, 2, 4, 5, 3, 4, 5};
  const std::vector<i32> col = {1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
  const i32 m = 5, n = 5, ne = 13, la = 100;
  float cntl[5];
  i32 icntl[9];
  // Fills both control arrays, so it has to precede the two overrides, which send the dumps to
  // unit 6 at level 3.
  ma48i(cntl, icntl);
  icntl[1] = 6;
  icntl[2] = 3;
  std::vector<float> a(la);
  // With m = n = 5 these lengths come to 60 for keep, 45 for iw and 20 for iwb.
  std::vector<i32> irn(la), jcn(la), keep(m + 9 * n + 10), iw(6 * m + 3 * n), iwb(2 * m + 2 * n);
  std::copy(val.begin(), val.end(), a.begin());
  std::copy(row.begin(), row.end(), irn.begin());
  std::copy(col.begin(), col.end(), jcn.begin());
  i32 info[12];
  float rinfo = 0;
  ma48a(m, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
  ASSERT_GE(info[0], 0);
  EXPECT_THAT(lines, Contains("6| Entering MA48A with"));
  EXPECT_THAT(lines, Contains("6| M =      5     N =     5     NE =     13     JOB = 1     LA =    100"));
  EXPECT_THAT(lines, Contains("6| Leaving MA48A with"));
  EXPECT_THAT(lines, Contains("6| Only first column of up to 10 blocks printed"));
  EXPECT_THAT(lines, Contains("6| Contents of KEEP array"));
  lines.clear();
  // Puts the values back in their original entry order for ma48b, while irn, jcn and keep go on as
  // ma48a left them.
  std::copy(val.begin(), val.end(), a.begin());
  std::vector<float> w(m);
  ma48b(m, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(), info,
        rinfo);
  ASSERT_EQ(info[0], 0);
  EXPECT_THAT(lines, Contains("6| Entering MA48B with"));
  EXPECT_THAT(lines, Contains("6| A ="));
  EXPECT_THAT(lines, Contains("6| Leaving MA48B with"));
  EXPECT_THAT(lines, Contains("6| INFO(1)   =      0"));
  EXPECT_THAT(lines, Contains("6| Factorized matrix by blocks"));
  EXPECT_THAT(lines, Contains(HasSubstr("6| KBLOCK (position of beginning of block) =")));
}

// Without a sink of the caller's: unit 6 is the terminal, a unit with a
// stream attached gets its lines there.
TEST(LuUnits, DefaultSinkGoesThroughTheUnits) {
  kx_testing::fresh_run run;
  std::ostringstream unit60;
  kx_output::attach_unit(60, &unit60);
  lu_unit_line(6, " to the terminal");
  lu_unit_line(60, " to unit 60");
  lu_unit_line(0, " nowhere");
  // Detached before unit60 goes out of scope, as the unit was given its address.
  kx_output::detach_unit(60);
  EXPECT_EQ(run.out(), " to the terminal\n");
  EXPECT_EQ(unit60.str(), " to unit 60\n");
}

}  // namespace
