// Reading tokens back: single tokens of every layout, what a coefficient
// reference or an aggregate carries with it, the marking of referenced
// numbers, and damaged records refused without reading outside the tables.
#include "solver/model/token_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/test_support.h"
#include "solver/model/token_records.h"

namespace {

using ::testing::HasSubstr;
using strings = std::vector<std::string>;

// Built by count because a NUL inside a plain literal would end the string when it is converted.
const std::string kTokenScanNul1(1, '\0');

// Moves from the vector's positions counted from 0 to record positions counted from 1, so r[0]
// becomes record 1, the usual `stpos` in these tests.
rt::farray<rt::ftext<4>, 1> token_scan_records(const strings& r) {
  rt::farray<rt::ftext<4>, 1> a(static_cast<std::int64_t>(r.size()));
  for (std::size_t i = 0; i < r.size(); ++i) a(static_cast<std::int64_t>(i) + 1) = r[i];
  return a;
}

// The numbers start at -7, a value no case expects, so an output the reader forgot to set shows up
// as a failure. The 24 characters of `chr` hold exactly eight records of text, which the case on
// missing room depends on.
struct Read {
  rt::ftext<2> tktp;
  rt::ftext<6> tkop;
  rt::ftext<24> chr;
  std::int32_t tkint = -7, tkos = -7, lchar = -7, nxtpos = -7;
};

// Holds the state each test starts afresh with, and the helpers that build the records, call a
// reader and check a stop.
struct TokenScan : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;

  // A `maxpos` of 0 stands for the last record, so most cases need not give one. Outputs go to a
  // new `Read` each time and nothing carries over between cases.
  Read read2(const strings& r, std::int32_t stpos = 1, std::int32_t maxpos = 0) {
    auto a = token_scan_records(r);
    Read t;
    nbnxpt2(0, static_cast<std::int32_t>(a.size()), a, stpos, maxpos ? maxpos : static_cast<std::int32_t>(a.size()),
            t.nxtpos, t.tktp, t.tkint, t.tkop, t.tkos, t.chr, t.lchar, errmes);
    return t;
  }
  // The same through `nbnxpt`, so operator names come back folded.
  Read read(const strings& r) {
    auto a = token_scan_records(r);
    Read t;
    nbnxpt(0, static_cast<std::int32_t>(a.size()), a, 1, static_cast<std::int32_t>(a.size()), t.nxtpos, t.tktp,
           t.tkint, t.tkop, t.tkos, t.chr, t.lchar, errmes);
    return t;
  }
  // The output is cleared first, so the message found must come from this body and not from an
  // earlier case. Both the internal error exit code and the text have to match.
  void expect_stop(const std::function<void()>& body, const std::string& message) {
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of(body), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(message));
  }
};

TEST_F(TokenScan, IntegerTokens) {
  // The two-record cases pin the digit order: "C10*" then "00  " is 10 followed by 00, so 1000 and
  // not 10. The offset cases check that `next` counts the records of both numbers.
  const struct {
    strings recs;
    const char* kind;
    std::int32_t value, offset, next;
  } cases[] = {
      {{"C12 "}, "rv", 12, 0, 2},
      {{"C0  "}, "rv", 0, 0, 2},
      {{"C10*", "00  "}, "rv", 1000, 0, 3},
      {{"C-1*", "23  "}, "rv", -123, 0, 3},
      {{"C-12"}, "rv", -12, 0, 2},
      {{"C+12"}, "rv", 12, 0, 2},
      {{"J5  ", "o1  "}, "in", 5, 1, 3},
      {{"J5  ", "o-1 "}, "in", 5, -1, 3},
      {{"j3  ", "o10*", "00  "}, "i*", 3, 1000, 4},
      {{"n9  ", "o-2 "}, "mp", 9, -2, 3},
      {{"I7  "}, "in", 7, 0, 2}, {{"i7  "}, "i*", 7, 0, 2}, {{"E7  "}, "el", 7, 0, 2},
      {{"S7  "}, "st", 7, 0, 2}, {{"V7  "}, "vv", 7, 0, 2}, {{"A7  "}, "ar", 7, 0, 2},
      {{"F7  "}, "ln", 7, 0, 2}, {{"e7  "}, "ex", 7, 0, 2}, {{"d7  "}, "df", 7, 0, 2},
      {{"m7  "}, "mp", 7, 0, 2},
  };
  for (const auto& c : cases) {
    // Names the first record in a failure message, since all cases share the same expectations
    // below.
    SCOPED_TRACE(c.recs.front());
    const Read t = read2(c.recs);
    EXPECT_EQ(t.tktp, c.kind);
    EXPECT_EQ(t.tkint, c.value);
    EXPECT_EQ(t.tkos, c.offset);
    EXPECT_EQ(t.nxtpos, c.next);
    EXPECT_EQ(t.lchar, 1);
    // Integer tokens must blank the operator field.
    EXPECT_EQ(t.tkop, "");
  }
}

TEST_F(TokenScan, TextAndOperatorTokens) {
  // The expected `lchar` shows the rule for short texts: NULs at the end are dropped and blanks
  // are counted. "HAB" with a NUL has length 2, while "*D  " adds three characters.
  const struct {
    strings recs;
    std::int32_t maxpos;
    const char* kind;
    std::string text;
    std::int32_t lchar, next;
    const char* op;
  } cases[] = {
      {{"HAB" + kTokenScanNul1}, 0, "hd", "AB", 2, 2, ""},
      {{"HA" + kTokenScanNul1 + kTokenScanNul1}, 0, "hd", "A", 1, 2, ""},
      {{"HABC", "*D  "}, 0, "hd", "ABCD  ", 6, 3, ""},
      {{"HABC", "*D  "}, 1, "hd", "ABC", 3, 2, ""},  // a continuation past the last position is not read
      {{"HABC", "C1  "}, 0, "hd", "ABC", 3, 2, ""},
      {{"LABC", "*DEF", "*G  "}, 0, "lg", "ABCDEFG  ", 9, 4, ""},
      {{"fEXP"}, 0, "fn", "EXP", 3, 2, ""},
      {{"R1.5"}, 0, "rc", "1.5", 3, 2, ""},
      {{"p " + kTokenScanNul1 + kTokenScanNul1}, 0, "$p", " ", 1, 2, ""},
      {{"H" + kTokenScanNul1 + kTokenScanNul1 + kTokenScanNul1},
       0,
       "hd",
       " ",
       1,
       2,
       ""},  // an empty text reads as one blank
      {{"O*  "}, 0, "op", "*  ", 3, 2, "*"},
      {{"OALL"}, 0, "op", "ALL", 3, 2, "ALL"},
      {{"XRSU"}, 0, "op", "RSU", 3, 2, "RSUM"},
      {{"XBRE"}, 0, "op", "BRE", 3, 2, "BREAD"},
      {{"XISU"}, 0, "op", "ISU", 3, 2, "ISUM"},
      {{"XBIC"}, 0, "op", "BIC", 3, 2, "BICE"},
      {{"XEMI"}, 0, "op", "EMI", 3, 2, "EMINS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recs.front());
    const Read t = read2(c.recs, 1, c.maxpos);
    EXPECT_EQ(t.tktp, c.kind);
    EXPECT_EQ(t.lchar, c.lchar);
    // Only the first `lchar` characters belong to the text; what follows may be NULs from the
    // record or blanks from the buffer.
    EXPECT_EQ(t.chr.view().substr(0, static_cast<std::size_t>(t.lchar)), c.text);
    EXPECT_EQ(t.nxtpos, c.next);
    EXPECT_EQ(t.tkint, 0);
    EXPECT_EQ(t.tkop, c.op);
  }
}

// The integer forms of aggregates and conditionals fold into the real ones
// through nbnxpt only.
TEST_F(TokenScan, Folding) {
  // The last two rows are names that must come through unchanged.
  const struct {
    const char* rec;
    const char* folded;
  } cases[] = {{"XISU", "RSUM"}, {"XIPR", "RPROD"}, {"XIMA", "MAXS"}, {"XIMI", "MINS"},
               {"XBIC", "BCE"},  {"XRSU", "RSUM"},  {"OALL", "ALL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rec);
    EXPECT_EQ(read({c.rec}).tkop, c.folded);
  }
}

// Whatever the writer stores, the reader gives back.
TEST_F(TokenScan, RoundTrip) {
  // Three records are enough for every value and text used here, and they are reused from one case
  // to the next without being cleared.
  rt::farray<rt::ftext<4>, 1> rec(3);
  std::int32_t nrec = 0;
  for (const char* kind : {"rv", "vv", "st", "in", "el", "ar", "ln", "mp"}) {
    // The values sit on both sides of each change in digit count. 999999 and -99999 are the
    // largest that fit, as the sign takes the place of one digit in the first record.
    for (std::int32_t v : {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 123456, 999999, -1, -9, -10, -99, -100,
                           -99999}) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(v));
      nbttk1(0, 3, "MMREC", rec, 1, kind, v, " ", nrec, errmes);
      Read t;
      nbnxpt2(0, 3, rec, 1, 3, t.nxtpos, t.tktp, t.tkint, t.tkop, t.tkos, t.chr, t.lchar, errmes);
      EXPECT_EQ(t.tktp, kind);
      EXPECT_EQ(t.tkint, v);
      // The reader must use exactly as many records as the writer reports.
      EXPECT_EQ(t.nxtpos, 1 + nrec);
    }
  }
  // Mixes operators short enough to be kept whole with longer ones cut to a three-character key,
  // which only the name table can restore. Integer forms are expected back unfolded because
  // `nbnxpt2` does the reading.
  for (const char* op : {"*", "/", "^", "R+", "RN", ":=", "(", ")", "ALL", "AND", "NOT", "RSUM", "VSUM", "ESUM",
                         "EALL", "BREAD", "EREAD", "BWRIT", "EWRIT", "BDISP", "EDISP", "BFARG", "EFARG", "BCOND",
                         "ECOND", "RPROD", "EPROD", "MAXS", "EMAXS", "MINS", "EMINS", "ISUM", "IPROD", "IMAXS",
                         "IMINS", "BICE"}) {
    SCOPED_TRACE(op);
    nbttk1(0, 3, "MMREC", rec, 1, "op", 0, op, nrec, errmes);
    Read t;
    nbnxpt2(0, 3, rec, 1, 3, t.nxtpos, t.tktp, t.tkint, t.tkop, t.tkos, t.chr, t.lchar, errmes);
    EXPECT_EQ(t.tkop, op);
  }
  for (const std::string text : {"A", "AB", "ABC", "ABCDEFG", "1.5E-3"}) {
    nbttk1(0, 3, "MMREC", rec, 1, "rc", 0, text, nrec, errmes);
    Read t;
    // `maxpos` is `nrec` here, not 3. "1.5E-3" needs two records, and a third one left by
    // "ABCDEFG" could otherwise be read as its continuation.
    nbnxpt2(0, 3, rec, 1, nrec, t.nxtpos, t.tktp, t.tkint, t.tkop, t.tkos, t.chr, t.lchar, errmes);
    // Trimmed because the blanks that fill the last record count in `lchar`: "ABCDEFG" comes back
    // with length 9.
    EXPECT_EQ(rt::trim(t.chr.view().substr(0, static_cast<std::size_t>(t.lchar))), text);
  }
}

TEST_F(TokenScan, DamagedRecordsRefused) {
  // Pairs of similar rows reach different checks. "J5  " alone fails because record 2 is outside
  // the array, whereas with "o1  " present and `maxpos` 1 the record exists but may not be read.
  // The nine-record text fills the 24 characters with eight records and is refused at the ninth.
  const struct {
    strings recs;
    std::int32_t stpos, maxpos;
    const char* message;
  } cases[] = {
      {{"J5  ", "C3  "}, 1, 2, "E-Expected offset"},
      {{"XQQQ"}, 1, 1, "E-Unexpected operator:QQQ"},
      {{"XSUV"}, 1, 1, "E-Unexpected operator:SUV"},  // a key made of two halves is no key
      {{"o5  "}, 1, 1, "E-Unexpected next token: \"o5  \""},
      {{"Z1  "}, 1, 1, "E-Unexpected next token: \"Z1  \""},
      {{"C1x "}, 1, 1, "E-Non-digit in integer token: \"C1x \""},
      {{"C12*", "3x  "}, 1, 2, "E-Non-digit in integer token"},
      {{"C12*"}, 1, 1, "E-Record position out of range"},  // second record missing
      {{"J5  "}, 1, 1, "E-Record position out of range"},
      {{"C12 "}, 2, 2, "E-Record position out of range"},
      {{"C12 "}, 0, 1, "E-Record position out of range"},
      {{"C12 ", "C1  "}, 2, 1, "E-MAXPOS too small"},
      {{"J5  ", "o1  "}, 1, 1, "E-MAXPOS too small"},
      {{"HABC", "*DEF", "*GHI", "*JKL", "*MNO", "*PQR", "*STU", "*VWX", "*YZ "}, 1, 9, "E-No room for continuation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recs.front() + " " + c.message);
    expect_stop([&] { read2(c.recs, c.stpos, c.maxpos); }, c.message);
  }
  // Repeats one case to check the printed line, which shows both positions and the record without
  // its trailing blanks.
  expect_stop([&] { read2({"C12 ", "C1  "}, 2, 1); }, "NBNXTI. STPOS=2, MAXPOS=1, CURCON=\"C1\"");
}

TEST_F(TokenScan, TextLongerThanBuffer) {
  auto a = token_scan_records({"HABC", "*DE "});
  // One character short of the six that two records give. After the first record 3 of 5 places are
  // used, so the second is still read and only the final length check refuses it.
  rt::ftext<5> shortbuf;
  std::int32_t lchar = 0, nread = 0;
  expect_stop([&] { nbnxtc(0, 2, a, 1, 2, "HABC", shortbuf, lchar, nread, errmes); }, "E-CHAR not long enough");
  // An exact fit must pass, with the trailing blank kept and counted.
  rt::ftext<6> fits;
  nbnxtc(0, 2, a, 1, 2, "HABC", fits, lchar, nread, errmes);
  EXPECT_EQ(fits.view(), "ABCDE ");
  EXPECT_EQ(lchar, 6);
  EXPECT_EQ(nread, 2);
}

// Model tables for nbnxt4: coefficient 7 has two arguments, variable 2 one;
// sets 1 (unknown elements), 2 and 4 (known, 3 elements).
struct Describe : TokenScan {
  // The sizes 8 and 3 equal the capacities that `describe` passes, so coefficient 9 and variable 5
  // are out of range while variable 4 is the zero variable.
  rt::farray<std::int32_t, 1> csnind{rt::farray<std::int32_t, 1>(8)}, vcnind{rt::farray<std::int32_t, 1>(3)};
  rt::farray<char, 1> stelst{rt::farray<char, 1>(4)};
  rt::farray<std::int32_t, 1> ssz{rt::farray<std::int32_t, 1>(4)};
  rt::farray<rt::ftext<12>, 1> stnam{rt::farray<rt::ftext<12>, 1>(4)};
  // Room for seven arguments, which is what makes a statement token with eight, "C-8", fail.
  rt::farray<char, 1> isinel{rt::farray<char, 1>(7)};
  rt::farray<std::int32_t, 1> ieint{rt::farray<std::int32_t, 1>(7)}, ieos{rt::farray<std::int32_t, 1>(7)},
      elstn{rt::farray<std::int32_t, 1>(7)}, nstmap{rt::farray<std::int32_t, 1>(7)};
  // Three mappings fit, matching the limit of 3 given in `describe`; a fourth triggers the size
  // report.
  rt::farray<std::int32_t, 1> stmap{rt::farray<std::int32_t, 1>(3)}, mapos{rt::farray<std::int32_t, 1>(3)};
  Read t;
  std::int32_t tkindn = -7, tksetn = -7, tkvnie = -7, tstmap = -7;
  bool tkcond = false;
  // Passed to the reader in place of `t.chr`, so `t.chr` stays unused in these tests.
  rt::ftext<80> chr;

  Describe() {
    for (auto& n : csnind) n = 0;
    csnind(7) = 2;
    for (auto& n : vcnind) n = 0;
    vcnind(2) = 1;
    // Only set 1 has unknown elements; sets 2, 3 and 4 are known, so each of them can hold an
    // element argument.
    stelst(1) = 'n';
    stelst(2) = stelst(3) = stelst(4) = 'k';
    // Three elements in every set, so element 4 is the first number out of range.
    for (auto& n : ssz) n = 3;
    stnam(1) = "REG";
    stnam(2) = "COM";
    stnam(3) = "IND";
    stnam(4) = "SRC";
  }
  // Runs one description over the whole record list and leaves the results in the fixture. Members
  // not written by a call keep the values of the previous one.
  void describe(const strings& r, std::int32_t stpos = 1, std::string_view caller = "ngfv", bool folded = false) {
    auto a = token_scan_records(r);
    const auto n = static_cast<std::int32_t>(a.size());
    // The two functions have the same signature, so one pointer serves both and the long argument
    // list is written once.
    auto call = folded ? nbnxt3 : nbnxt4;
    call(caller, 0, n, a, stpos, n, t.nxtpos, t.tktp, t.tkint, t.tkop, tkindn, tksetn, tkcond, tkvnie, isinel, ieint,
         ieos, elstn, chr, t.lchar, tstmap, nstmap, 3, "DSTMAP declared here", stmap, mapos, 8, csnind, 3, vcnind, 4,
         4, stelst, ssz, stnam, errmes);
  }
};

TEST_F(Describe, CoefficientWithMappedElement) {
  // Argument 1 is the plain index I3. Argument 2 takes three records: the mapping m9, element E2
  // and its set S4. The operator at record 6 is not touched.
  describe({"C7  ", "I3  ", "m9  ", "E2  ", "S4  ", "O*  "});
  EXPECT_EQ(t.tktp, "rv");
  EXPECT_EQ(t.tkint, 7);
  EXPECT_EQ(tkvnie, 2);
  EXPECT_EQ(isinel(1), 'i');
  EXPECT_EQ(isinel(2), 'e');
  EXPECT_EQ(ieint(1), 3);
  EXPECT_EQ(ieint(2), 2);
  EXPECT_EQ(elstn(1), 0);
  EXPECT_EQ(elstn(2), 4);
  // The counts per argument are 0 and 1, so the single entry in `stmap` belongs to argument 2.
  EXPECT_EQ(nstmap(1), 0);
  EXPECT_EQ(nstmap(2), 1);
  EXPECT_EQ(tstmap, 1);
  EXPECT_EQ(stmap(1), 9);
  // The mapping was stored without an offset and reads as 0.
  EXPECT_EQ(mapos(1), 0);
  EXPECT_EQ(t.nxtpos, 6);
}

TEST_F(Describe, ReferencesAndIndexExpressions) {
  // Variable 2 with an offset index; the zero variable (one past the
  // capacity) without arguments; the statement itself with two arguments.
  describe({"V2  ", "n5  ", "o-1 ", "J3  ", "o1  "});
  EXPECT_EQ(tkvnie, 1);
  EXPECT_EQ(isinel(1), 'i');
  EXPECT_EQ(ieint(1), 3);
  // The two offsets must not be mixed up: the index's own +1 goes to `ieos`, the mapping's -1 to
  // `mapos`.
  EXPECT_EQ(ieos(1), 1);
  EXPECT_EQ(stmap(1), 5);
  EXPECT_EQ(mapos(1), -1);
  EXPECT_EQ(t.nxtpos, 6);
  describe({"V4  ", "I1  "});
  EXPECT_EQ(tkvnie, 0);
  // The index behind the zero variable is left for the next call.
  EXPECT_EQ(t.nxtpos, 2);
  describe({"C-2 ", "I1  ", "i2  "});
  EXPECT_EQ(tkvnie, 2);
  // The number -2 gives the argument count directly, with no table involved, and the second
  // argument is an index pointer.
  EXPECT_EQ(isinel(2), '*');
  EXPECT_EQ(t.nxtpos, 4);
  // An index token alone starts an index expression read as its argument.
  describe({"m6  ", "I1  ", "O)  "});
  EXPECT_EQ(t.tktp, "ie");
  EXPECT_EQ(tkvnie, 1);
  EXPECT_EQ(stmap(1), 6);
  EXPECT_EQ(ieint(1), 1);
  // The mapping is read twice, first to find the kind and then as part of the argument, yet the
  // position ends just before the closing bracket.
  EXPECT_EQ(t.nxtpos, 3);
  describe({"p " + kTokenScanNul1 + kTokenScanNul1, "I2  ", "S3  "});
  EXPECT_EQ(t.tktp, "$p");
  EXPECT_EQ(tksetn, 3);
  // Operand, argument and set take one record each, so all three are used.
  EXPECT_EQ(t.nxtpos, 4);
}

TEST_F(Describe, AggregatesAndConditions) {
  describe({"OALL", "I1  ", "S2  ", "XBCO", "C1  "});
  EXPECT_EQ(t.tkop, "ALL");
  EXPECT_EQ(tkindn, 1);
  EXPECT_EQ(tksetn, 2);
  EXPECT_TRUE(tkcond);
  // The condition is reported but not taken: record 4 is still the XBCO.
  EXPECT_EQ(t.nxtpos, 4);
  describe({"XISU", "i3  ", "S2  ", "C1  "});
  EXPECT_EQ(t.tkop, "ISUM");
  // An index pointer gives a negative number, and the name stays ISUM without folding.
  EXPECT_EQ(tkindn, -3);
  EXPECT_FALSE(tkcond);
  describe({"XISU", "i3  ", "S2  ", "C1  "}, 1, "ngfv", true);
  EXPECT_EQ(t.tkop, "RSUM");
  describe({"XBIC", "XBCO"}, 1, "ngfv", true);
  EXPECT_EQ(t.tkop, "BCE");
  // The look ahead works for the conditional form as well, although `nbnxt3` renames it
  // afterwards.
  EXPECT_TRUE(tkcond);
  EXPECT_EQ(t.nxtpos, 2);
  describe({"O+  ", "XBCO"});
  // A plain operator returns before looking ahead, so a BCOND behind it is not reported.
  EXPECT_FALSE(tkcond);
  describe({"R1.5"});
  EXPECT_EQ(t.tktp, "rc");
  // A constant has no arguments; the 0 also shows that the value from an earlier call was reset.
  EXPECT_EQ(tkvnie, 0);
}

TEST_F(Describe, Refusals) {
  const struct {
    strings recs;
    const char* caller;
    const char* message;
    const char* printed;
  } cases[] = {
      {{"C1  "}, "ng", "E-unexpected caller: ng", ""},
      {{"i1  "}, "ngfv", "E-Index pointers not expected here", ""},
      {{"C7  ", "E1  ", "I1  "}, "ngfv", "E-Expect set following element", ""},
      {{"C7  ", "E1  ", "S5  "}, "ngfv", "E-ELSTN out of range", " ELSTN(1)=5 is out of range."},
      {{"C7  ", "E1  ", "S1  "}, "ngfv", "E-STELST not known", " Set 'REG' does not have known elements."},
      {{"C7  ", "E4  ", "S2  "}, "ngfv", "E-IEINT(INDREC) out of range", " Element number 4 is out of range for set 'COM'."},
      {{"C7  ", "I1  ", "S2  "}, "ngfv", "E-Unexpected TKTP1: st", "INDREC=2, TKVNIE=2"},
      {{"p   ", "I1  ", "I2  "}, "ngfv", "E-Expect set for $POS", ""},
      {{"OALL", "S1  "}, "ngfv", "E-Index expected", ""},
      {{"OALL", "I1  ", "I2  "}, "ngfv", "E-Set expected", ""},
      {{"C9  "}, "ngfv", "E-TKINT out of range", ""},
      {{"V5  "}, "ngfv", "E-TKINT out of range", ""},
      {{"C-8 "}, "ngfv", "E-TKVNIE out of range", ""},
      {{"C7  ", "m1  ", "m2  ", "m3  ", "m4  ", "I1  "}, "ngfv", "(Parameter problem with 'DSTMAP declared here'.)", ""},
  };
  // Each stop is checked by its message and, where details are printed before it, by those too. An
  // empty `printed` matches any output and so adds no condition.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    expect_stop([&] { describe(c.recs, 1, c.caller); }, c.message);
    EXPECT_THAT(run.out(), HasSubstr(c.printed));
  }
}

TEST_F(TokenScan, MarkReferencedNumbers) {
  // Holds the numbers 2, 3 and 1 as "rv", 1 as "vv" and 3 as "mp", with operators between them
  // that must be passed over.
  auto a = token_scan_records({"C2  ", "O:= ", "C3  ", "O*  ", "V1  ", "O/  ", "m3  ", "C1  ", "O+  ", "XRSU"});
  rt::farray<rt::ftext<1>, 1> cs(3), vc(1);
  for (auto& x : cs) x = "n";
  vc(1) = "n";
  // The order of the calls matters for the results: entry 3 is first marked "y" as a coefficient
  // and then overwritten with "m" by the mapping call. `vc` has a single entry, which is all the
  // one variable needs.
  nbtoix(0, 10, a, 1, 10, "rv", "y", 3, cs, errmes);
  nbtoix(0, 10, a, 1, 10, "mp", "m", 3, cs, errmes);
  nbtoix(0, 10, a, 1, 10, "vv", "y", 1, vc, errmes);
  EXPECT_EQ(cs(1), "y");
  EXPECT_EQ(cs(2), "y");
  EXPECT_EQ(cs(3), "m");
  EXPECT_EQ(vc(1), "y");
  // The routine's call record must be gone again after normal returns.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
  // The first token is read even when the range is empty, and then lies
  // past the last position allowed.
  expect_stop([&] { nbtoix(0, 10, a, 2, 1, "rv", "y", 3, cs, errmes); }, "E-MAXPOS too small");
  auto zero = token_scan_records({"C0  "});
  // Number 0 is a valid "rv" token for the reader but has no entry to mark, so `nbtoix` refuses
  // it.
  expect_stop([&] { nbtoix(0, 1, zero, 1, 1, "rv", "y", 3, cs, errmes); }, "E-TKINT out of range");
  // The table has three entries but the limit passed is 2, so coefficient 3 is refused by `dlog`
  // and not by the table size.
  expect_stop([&] { nbtoix(0, 10, a, 1, 10, "rv", "y", 2, cs, errmes); }, "E-TKINT out of range");
}

}  // namespace
