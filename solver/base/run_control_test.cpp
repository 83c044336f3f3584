/*
 * Checks the run-control settings from outside, through their setters and queries, and in places
 * by reading or spoiling the shared string directly. Because that state is global, each test, and
 * each case of the table-driven ones, begins with a fresh_run that puts the defaults back. Queries
 * expected to stop run inside exit_code_of, which turns the stop into a code to compare and gives
 * -1 when the call simply returns.
 */
#include "solver/base/run_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;

TEST(RunControlTest, StartUpDefaults) {
  fresh_run run;
  rt::errmes_t e;
  bool b = false;
  kxrec(b, e);
  EXPECT_TRUE(b);
  kxfprt(b, e);
  EXPECT_TRUE(b);
  rt::ftext<5> eha;
  kxeha(eha, e);
  // The three-state answer comes back padded to the five characters the query insists on.
  EXPECT_EQ(eha.view(), "on   ");
  bool conv = false, echo = false;
  kxclf(conv, echo, e);
  EXPECT_TRUE(conv && echo);
  char sti = '?';
  std::int32_t un = -5;
  kxsti(sti, un, e);
  EXPECT_EQ(sti, 'n');
  kxrpt(b, un, e);
  EXPECT_FALSE(b);
  kxistp(b);
  EXPECT_FALSE(b);
  std::int32_t v = 0;
  kxpvi(v, e);
  // Nothing has stored a version yet, so the negative slot is reported as 1.
  EXPECT_EQ(v, 1);
  kxspvi(7);
  kxpvi(v, e);
  EXPECT_EQ(v, 7);
  rt::ftext<6> comp;
  kxccmp(comp, e);
  EXPECT_EQ(comp.view(), "GF64  ");
  EXPECT_EQ(kxrun.KXRCON.sub(27, 28), "G6");
  rt::ftext<10> prname;
  kxprn(prname);
  // The stored name has eight characters; the ten-character field shows that the rest is
  // blank-filled.
  EXPECT_EQ(prname.view(), "NGPROG    ");
  // One message field served all the queries above, so a blank here shows that none of them
  // reported anything.
  EXPECT_EQ(e.trimmed(), "");
}

TEST(RunControlTest, SettersRoundTrip) {
  fresh_run run;
  rt::errmes_t e;
  // The flags start opposite to the expected answers, so the checks fail if the query leaves them
  // unwritten.
  bool conv = false, echo = true;
  kxsclf(true, false, e);
  kxclf(conv, echo, e);
  EXPECT_TRUE(conv);
  EXPECT_FALSE(echo);
  kxsclf(false, true, e);
  // Index 11 is position 12. Asking for echo without conversion is stored as plain "n".
  EXPECT_EQ(kxrun.KXRCON[11], 'n');

  // The trailing blank checks that the mode is trimmed before it is compared.
  kxslog(true, 77, "l ", e);
  char logch = ' ';
  std::int32_t logun = 0;
  kxlog(logch, logun, e);
  EXPECT_EQ(logch, 'l');
  EXPECT_EQ(logun, 77);

  kxsprn("ngprog", e);
  rt::ftext<8> prname;
  kxprn(prname);
  EXPECT_EQ(prname.view(), "NGPROG  ");

  kxseha("local", e);
  rt::ftext<5> eha;
  kxeha(eha, e);
  EXPECT_EQ(eha.view(), "local");

  std::int32_t curlno = 0;
  char ch = ' ';
  std::int32_t l = 0, c = 0;
  std::vector<std::int32_t> counts;
  for (int k = 0; k < 3; ++k) {
    kxstil("i", 'u', ch, l, c, curlno, e);
    counts.push_back(curlno);
  }
  EXPECT_THAT(counts, testing::ElementsAre(1, 2, 3));
  // The three counts went to the set shared by "u" and "a"; the set for "n" must still be at 0.
  kxstil("L", 'n', ch, l, c, curlno, e);
  EXPECT_EQ(curlno, 0);
  ch = 'x';
  l = 4;
  c = 9;
  // Saved under "a" and read back under "u" below, which works because both letters choose the
  // same set.
  kxstil("s ", 'a', ch, l, c, curlno, e);
  ch = ' ';
  l = c = 0;
  kxstil("?", 'u', ch, l, c, curlno, e);
  EXPECT_EQ(ch, 'x');
  EXPECT_EQ(l, 4);
  EXPECT_EQ(c, 9);
  // The count of 3 has outlasted the save, which stores only the character, line and column.
  EXPECT_EQ(curlno, 3);
}

TEST(RunControlTest, UnsetPositionsStopWithTheirMessage) {
  struct Case {
    const char* what;
    std::size_t position;
    std::function<void(rt::text_ref)> query;
    const char* message;
    int code;
  };
  // Internal errors (code 15300) end with exit code 4; the prompt setting is
  // an ordinary error (15500).
  const Case cases[] = {
      {"kxcmdf", 7, [](rt::text_ref e) { bool b; kxcmdf(b, e); }, "E-UNEXPECTED VALUE OF KXRCON(7:7)", 4},
      {"kxfprt", 5, [](rt::text_ref e) { bool b; kxfprt(b, e); }, "E-UNEXPECTED VALUE OF KXRCON(5:5)", 1},
      {"kxeci", 17, [](rt::text_ref e) { bool b; kxeci(b, e); }, "E-UNEXPECTED VALUE OF KXRCON(17:17)", 4},
      {"kxsil", 8, [](rt::text_ref e) { bool b; kxsil(b, e); }, "E-Unexpected Report info in KXRCON(8:8)", 4},
      {"kxsti", 9, [](rt::text_ref e) { char c; std::int32_t u; kxsti(c, u, e); },
       "E-Unexpected STI info in KXRCON(9:9)", 4},
      {"kxrpt", 23, [](rt::text_ref e) { bool b; std::int32_t u; kxrpt(b, u, e); },
       "E-Unexpected Report info in KXRCON(23:23)", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_run run;
    // Spoils just the one position after the defaults are in place, so the message can come only
    // from the query under test.
    kxrun.KXRCON[c.position - 1] = '?';
    // The field must start blank: with an "E" in front, the queries that put "n" back would return
    // silently.
    rt::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { c.query(e); }), c.code);
    EXPECT_EQ(e.trimmed(), c.message);
    EXPECT_THAT(run.out(), testing::HasSubstr(std::string("(") + c.message + ")"));
  }
}

TEST(RunControlTest, GroupTwoQueriesAreSilentWhileAnErrorIsHandled) {
  fresh_run run;
  // Index 9 is position 10, the one kxtlf reads.
  kxrun.KXRCON[9] = '?';
  rt::errmes_t e("E-earlier error");
  bool b = true;
  EXPECT_EQ(exit_code_of([&] { kxtlf(b, e); }), -1);
  EXPECT_FALSE(b);
  // The position is repaired even though nothing was reported.
  EXPECT_EQ(kxrun.KXRCON[9], 'n');
  EXPECT_EQ(e.trimmed(), "E-earlier error");
  EXPECT_EQ(run.out(), "");

  kxrun.KXRCON[0] = '?';
  // A blank field this time, so kxrec does write its message, yet it still returns to the caller.
  rt::errmes_t blank;
  EXPECT_EQ(exit_code_of([&] { kxrec(b, blank); }), -1);  // an error return, not a stop
  EXPECT_FALSE(b);
  EXPECT_EQ(blank.trimmed(), "E-UNEXPECTED VALUE OF KXRCON(1:1)");
}

TEST(RunControlTest, SetterChecks) {
  struct Case {
    const char* what;
    std::function<void(rt::text_ref)> op;
    const char* message;
  };
  const Case cases[] = {
      {"kxslog", [](rt::text_ref e) { kxslog(true, 77, "x", e); }, "E-Unexpected OUTCH"},
      {"kxssti", [](rt::text_ref e) { kxssti('q', 1, e); }, "E-Unexpected ISSTI"},
      {"kxseha", [](rt::text_ref e) { kxseha("ON", e); }, "E-Unexpected EHA"},
      {"kxseha long", [](rt::text_ref e) { kxseha("locals", e); }, "E-LEN(EHA) problem"},
      {"kxeha", [](rt::text_ref e) { rt::ftext<4> x; kxeha(x, e); }, "E-LLEHA problem"},
      {"kxccmp", [](rt::text_ref e) { rt::ftext<5> x; kxccmp(x, e); }, "E-CMPILE not long enough"},
      {"kxstil", [](rt::text_ref e) { char c; std::int32_t a, b, d; kxstil("x", 'n', c, a, b, d, e); },
       "E-Unexpected ACTION=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case keeps what a refused setter has already stored from reaching the
    // next one.
    fresh_run run;
    rt::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { c.op(e); }), 4);  // internal errors
    EXPECT_EQ(e.trimmed(), c.message);
  }
  fresh_run run;
  rt::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { kxslog(true, 77, "x", e); }), 4);
  // The unit was stored before the mode "x" was refused, so slot 3 holds 77 although the call
  // stopped.
  EXPECT_EQ(kxruni.kxrcni(3), 77);
}

}  // namespace
