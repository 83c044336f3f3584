// Token records: the layouts of integer, text and operator tokens, the room
// and kind checks, index tokens with offsets, and the fixed-size record array
// of the extra statements.
#include "solver/model/token_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/test_support.h"
#include "solver/model/nbstack.h"

namespace {

using ::testing::HasSubstr;
using strings = std::vector<std::string>;

// Built from a count and a character, because a plain "\0" literal would convert to an empty
// string and the NUL would vanish from the expected records.
const std::string kNul1(1, '\0');

// Each test gets twelve elements filled with dots, a value no token produces, so an element that
// still reads "...." was not written. `nrec` starts at -1, which is no valid count.
struct TokenRecords : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<rt::ftext<4>, 1> rec{rt::farray<rt::ftext<4>, 1>(12)};
  std::int32_t nrec = -1;

  TokenRecords() {
    for (std::int64_t i = 1; i <= rec.size(); ++i) rec(i) = "....";
  }
  // Returns `n` elements from the 1-based position `from`, padding and NULs included, so the
  // comparisons are exact to the character.
  strings records(std::int32_t from, std::int32_t n) const {
    strings out;
    for (std::int32_t i = from; i < from + n; ++i) out.push_back(rec(i).str());
    return out;
  }
};

// The values sit on both sides of the one-record limit: 999 fits and 1000 does not, -12 fits and
// -123 does not. 999999 and -99999 are the extremes that still fit two records.
TEST_F(TokenRecords, IntegerLayouts) {
  const struct {
    const char* kind;
    std::int32_t value;
    strings want;
  } cases[] = {
      {"rv", 0, {"C0  "}},
      {"rv", 12, {"C12 "}},
      {"rv", 999, {"C999"}},
      {"rv", 1000, {"C10*", "00  "}},
      {"rv", 123456, {"C12*", "3456"}},
      {"rv", 999999, {"C99*", "9999"}},
      {"rv", -12, {"C-12"}},
      {"rv", -123, {"C-1*", "23  "}},
      {"rv", -99999, {"C-9*", "9999"}},
      {"ar", 7, {"A7  "}},   {"vv", 7, {"V7  "}},  {"ln", 7, {"F7  "}}, {"st", 7, {"S7  "}},
      {"in", 7, {"I7  "}},   {"el", 7, {"E7  "}},  {"jn", 7, {"J7  "}}, {"os", -1, {"o-1 "}},
      {"i*", 7, {"i7  "}},   {"j*", 7, {"j7  "}},  {"ex", 7, {"e7  "}}, {"df", 7, {"d7  "}},
      {"mp", 7, {"m7  "}},   {"np", 7, {"n7  "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.value));
    std::int32_t count = -1;
    // The count from a `prelim` call must equal that of the writing call, since nbttk relies on it
    // to judge the room before it writes.
    nbttk0(0, 12, "MMREC", rec, 3, c.kind, c.value, " ", count, true, errmes);
    EXPECT_EQ(count, static_cast<std::int32_t>(c.want.size()));
    nbttk1(0, 12, "MMREC", rec, 3, c.kind, c.value, " ", nrec, errmes);
    EXPECT_EQ(nrec, count);
    EXPECT_EQ(records(3, nrec), c.want);
    // Writing starts at 3, so the element in front shows whether anything was stored too early.
    EXPECT_EQ(rec(2), "....");
  }
}

// Covers texts below, at and above three characters, where the NULs give way to continuation
// records, and operators with and without trailing blanks.
TEST_F(TokenRecords, TextAndOperatorLayouts) {
  const struct {
    const char* kind;
    std::string text;
    strings want;
  } cases[] = {
      {"hd", "A", {"HA" + kNul1 + kNul1}},
      {"hd", "AB", {"HAB" + kNul1}},
      {"hd", "ABC", {"HABC"}},
      {"hd", "ABCD", {"HABC", "*D  "}},
      {"hd", "ABCDE", {"HABC", "*DE "}},
      {"lg", "ABCDEFG", {"LABC", "*DEF", "*G  "}},
      {"fn", "EXP", {"fEXP"}},
      {"rc", "1.5", {"R1.5"}},
      {"rc", "0.25", {"R0.2", "*5  "}},
      {"$p", "ignored", {"p " + kNul1 + kNul1}},
      {"op", "*", {"O*  "}},
      {"op", "ALL", {"OALL"}},
      {"op", "ALL   ", {"OALL"}},
      {"op", "R+", {"OR+ "}},
      {"op", "RSUM", {"XRSU"}},
      {"op", "BREAD ", {"XBRE"}},
      {"op", "BREAD", {"XBRE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.text);
    std::int32_t count = -1;
    nbttk0(0, 12, "MMREC", rec, 1, c.kind, 0, c.text, count, true, errmes);
    EXPECT_EQ(count, static_cast<std::int32_t>(c.want.size()));
    nbttk1(0, 12, "MMREC", rec, 1, c.kind, 0, c.text, nrec, errmes);
    EXPECT_EQ(records(1, nrec), c.want);
  }
  // The longest text a token carries: 253 characters in 85 records.
  const std::string longest(253, 'x');
  // Counted with `prelim` because 85 records would not fit the array of 12; (253 - 1)/3 + 1 = 85.
  nbttk0(0, 12, "MMREC", rec, 1, "rc", 0, longest, nrec, true, errmes);
  EXPECT_EQ(nrec, 85);
}

// Elements longer than a record get it blank-padded, shorter ones its head.
TEST_F(TokenRecords, ElementWidths) {
  rt::farray<rt::ftext<6>, 1> wide(4);
  nbttk1(0, 4, "MMREC", wide, 1, "hd", 0, "AB", nrec, errmes);
  // The record itself is four characters, "HAB" and one NUL; the two blanks come from the wider
  // element.
  EXPECT_EQ(wide(1).str(), "HAB" + kNul1 + "  ");
  rt::farray<rt::ftext<2>, 1> narrow(4);
  nbttk1(0, 4, "MMREC", narrow, 1, "rv", 1000, " ", nrec, errmes);
  // The value 1000 gives the records "C10*" and "00  ", each cut to its first two characters.
  EXPECT_EQ(narrow(1).str(), "C1");
  EXPECT_EQ(narrow(2).str(), "00");
}

TEST_F(TokenRecords, IndexTokens) {
  const struct {
    bool ispt;
    std::int32_t index, offset;
    strings want;
  } cases[] = {
      {false, 5, 0, {"I5  "}},
      {true, 5, 0, {"i5  "}},
      {false, 1234, 0, {"I12*", "34  "}},
      {false, 5, -1, {"J5  ", "o-1 "}},
      {true, 5, 2, {"j5  ", "o2  "}},
      {false, 1234, 1000, {"J12*", "34  ", "o10*", "00  "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // Starting at 2 makes the position of the offset token depend on `stpos` as well as on the
    // length of the index token.
    nbtio(0, 12, "MMREC", rec, 2, c.ispt, c.index, c.offset, nrec, errmes);
    EXPECT_EQ(records(2, nrec), c.want);
  }
  // nbtio enters its name on the call stack on each call, and every entry must be gone again after
  // it returns.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

// Tokens written one after another, each at the position after the last.
TEST_F(TokenRecords, StatementInRecordArray) {
  std::int32_t pos = 1;
  // Advances by the count nbttk reports, so a wrong count would leave a gap or overwrite the token
  // before.
  auto tok = [&](const char* kind, std::int32_t n, std::string_view text) {
    nbttk(0, 12, "MMREC", rec, pos, kind, n, text, nrec, errmes);
    pos += nrec;
  };
  tok("op", 0, "BREAD");
  tok("hd", 0, "ABCD");
  tok("rv", 12345, " ");
  tok("op", 0, "EREAD");
  // The four tokens take 1 + 2 + 2 + 1 = 6 records, which puts the next free position at 7.
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(records(1, 6), (strings{"XBRE", "HABC", "*D  ", "C12*", "345 ", "XERE"}));
  EXPECT_EQ(errmes, "");
}

// Position 14 is refused outright for 12 elements, while 13 passes the position check and fails
// only when room is asked for. The pair "va" lies across "rv" and "ar" in the kind table, so it
// must not match.
TEST_F(TokenRecords, Refusals) {
  const struct {
    const char* what;
    std::int32_t dim, stpos;
    const char* kind;
    std::int32_t value;
    std::string text;
    const char* message;
  } cases[] = {
      {"position 0", 12, 0, "rv", 1, " ", "E-Impossible starting position"},
      {"past the end", 12, 14, "rv", 1, " ", "E-Impossible starting position"},
      {"kind", 12, 1, "zz", 1, " ", "E-Unexpected TKTP"},
      {"kind across two pairs", 12, 1, "va", 1, " ", "E-Unexpected TKTP"},
      {"text too long", 12, 1, "rc", 0, std::string(254, 'x'), "E-TKCHA2 too short"},
      {"7 digits", 12, 1, "rv", 1000000, " ", "E-TKINT too large"},
      {"6 digits and sign", 12, 1, "rv", -100000, " ", "E-TKINT too large"},
      {"no room", 12, 12, "rv", 1000, " ", "(Current value is 12 but should be at least 13.)"},
      {"no room at end", 12, 13, "rv", 1, " ", "(Parameter problem with 'MMXX'.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Output of the case before is dropped, so that each message has to come from its own call.
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { nbttk1(0, c.dim, "MMXX", rec, c.stpos, c.kind, c.value, c.text, nrec, errmes); }),
              rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
  }
  // A too large integer is refused after its first record is stored
  // (here the last one, -100000).
  EXPECT_EQ(rec(1), "C-1*");
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbttk1(3, 12, "MMXX", rec, 1, "rv", 1, " ", nrec, errmes); }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected UNIT"));
}

TEST_F(TokenRecords, RecordArrayTooSmall) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbttk(0, 12, "MMREC", rec, 12, "hd", 0, "ABCD", nrec, errmes); }),
            rt::kExitInternal);
  // The expected lines have one more leading blank than the texts nbttk passes to the output
  // routine. The token would need positions 12 and 13.
  EXPECT_THAT(run.out_lines(), ::testing::IsSupersetOf({"  NBTTK. STPOS=12, NREC0=2, DNAME=MMREC", "  But DIM=12"}));
  EXPECT_THAT(run.out(), HasSubstr("E-Not enough room in REC [declared in NGPE3T?]"));
  // The size check works from a `prelim` count, so not even the first record, which would have
  // fitted, is stored.
  EXPECT_EQ(rec(12), "....");
}

// This refusal comes back to the caller through `errmes` instead of ending the run, so callers
// have to look at it.
TEST_F(TokenRecords, UnknownStoreRefused) {
  nbttk(0, 12, "MMXREC", rec, 1, "rv", 1, " ", nrec, errmes);
  EXPECT_EQ(errmes, "E-Routine should not be called");
  EXPECT_EQ(rec(1), "....");
}

// The rewriter's record stores grow to twice what a token needs, keeping
// their records; the array and size given are not used.
TEST_F(TokenRecords, RewriterStoresGrow) {
  nbstack::nbavek("p", 4, 4, errmes);
  nbstack::nbaoek("p", 2, 2, errmes);
  for (std::int32_t i = 1; i <= 4; ++i) nbstack::vesk(i) = "C" + std::to_string(i);
  // Position 5 is one past the capacity of 4. The two records need 5 + 2 - 1 = 6 elements, and the
  // store grows to twice that, 12.
  nbttk(0, nbstack::mmvesk, "MMVESK", rec, 5, "rv", 1000, " ", nrec, errmes);
  EXPECT_EQ(nrec, 2);
  EXPECT_EQ(nbstack::mmvesk, 12);
  EXPECT_EQ(nbstack::vesk(4), "C4");
  EXPECT_EQ(nbstack::vesk(5), "C10*");
  EXPECT_EQ(nbstack::vesk(6), "00");
  // The fixture's array was passed along but must stay untouched, as the store is chosen by name.
  EXPECT_EQ(rec(1), "....");
  // Room enough: no growth.
  nbttk(0, nbstack::mmvesk, "MMVESK", rec, 7, "op", 0, "RSUM", nrec, errmes);
  EXPECT_EQ(nbstack::mmvesk, 12);
  EXPECT_EQ(nbstack::vesk(7), "XRSU");
  // An index with its offset into the operator store, grown between the two.
  nbtio(0, nbstack::mmoesk, "MMOESK", rec, 2, false, 5, -1, nrec, errmes);
  EXPECT_EQ(nrec, 2);
  // The index record fits at position 2 of 2; the offset at 3 needs three elements, so the store
  // grows to 6.
  EXPECT_EQ(nbstack::mmoesk, 6);
  EXPECT_EQ(nbstack::oesk(2), "J5");
  EXPECT_EQ(nbstack::oesk(3), "o-1");
  // The position check holds against the grown store too.
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbttk(0, nbstack::mmvesk, "MMVESK", rec, 14, "rv", 1, " ", nrec, errmes); }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Impossible starting position"));
}

}  // namespace
