/*
 * Feeds text to the number-list parser, the argument-list parser and rdcmp, and compares the
 * numbers, flags, end position and shown text with what is expected. parse_list and parse_args
 * play the caller: they pass the lines of one list in order with their action letters and gather
 * what the last call left in a result struct. The larger sets of cases sit in tables run by a
 * loop, with a new fresh_run per case to compare the output. Faults that end the run are caught
 * with exit_code_of, where -1 means that the call came back normally.
 */
#include "solver/cmtext/clparse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/runctl/dialogue.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// The ways a list may end. clcmp2 wants exactly one of ntot > 0, endni and endsco, so parse_list
// turns one value of this type into those three arguments.
enum class endby { count, nonint, semicolon };

struct list_result {
  std::vector<std::int32_t> numbers;
  std::int32_t nsofar = 0;
  bool ok = false, isinc = false, fndend = false;
  std::int32_t endpos = 0;
};

// Feeds the lines (action, text) of one list to clcmp2 and gives what the
// last call left.
list_result parse_list(const std::vector<std::pair<std::string, std::string>>& lines, endby end,
                       std::int32_t ntot = 0, bool dupok = false, std::int32_t dcomp = 20) {
  // dcomp is both the real extent of comp and the size told to clcmp2, so the two cannot disagree.
  rt::farray<std::int32_t, 1> comp(dcomp);
  list_result r;
  rt::errmes_t e;
  for (const auto& [action, text] : lines) {
    // nsofar and the flags live in r across the lines, so that the count goes on from one line to
    // the next. ntot is passed on just for endby::count; with another end it would be a second end
    // condition, which clcmp2 treats as a program fault.
    clcmp2(action, text, false, "", 0, dcomp, "COMP", comp, 0, end == endby::count ? ntot : 0, r.nsofar, r.ok,
           r.isinc, r.fndend, r.endpos, end == endby::nonint, end == endby::semicolon, dupok, e);
    // Lines after a mistake are not fed, so r shows the state at the faulty line.
    if (!r.ok) break;
  }
  // The count is cut to dcomp so that the copy stays inside comp whatever nsofar says.
  for (std::int32_t i = 1; i <= std::min(r.nsofar, dcomp); ++i) r.numbers.push_back(comp(i));
  return r;
}

TEST(ClcmpTest, ReadsNumbersAndRanges) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> lines;
    endby end;
    std::int32_t ntot;
    std::vector<std::int32_t> numbers;
    bool isinc, fndend;
    std::int32_t endpos;  // checked when the end is found
  };
  // endpos counts from 1 within the last line. A semicolon is consumed: in "1 - 5, 7 ;" it stands
  // at 10 and endpos is 11. A non-integer is left for the caller: in "4 2 = x" the "=" stands at 5
  // and endpos is 5. An endpos of 0 in the table means that it is not checked.
  const std::vector<Case> cases = {
      {"range and single, semicolon end", {{"w", "1 - 5, 7 ;"}}, endby::semicolon, 0, {1, 2, 3, 4, 5, 7}, true, true,
       11},
      {"commas may be left out", {{"w", "1,2 3"}}, endby::semicolon, 0, {1, 2, 3}, true, false, 0},
      {"tight text", {{"w", "2-4,9"}}, endby::semicolon, 0, {2, 3, 4, 9}, true, false, 0},
      {"text after the semicolon is not read", {{"w", "1 2 ; 9"}}, endby::semicolon, 0, {1, 2}, true, true, 6},
      {"range over two lines", {{"s", "1 -"}, {"c", "4"}, {"e", ""}}, endby::semicolon, 0, {1, 2, 3, 4}, true, false,
       0},
      {"tabs separate words", {{"w", "3\t-\t5"}}, endby::semicolon, 0, {3, 4, 5}, true, false, 0},
      {"ends at the first non-integer", {{"s", "4 2 = x"}}, endby::nonint, 0, {4, 2}, false, true, 5},
      {"count reached over two lines", {{"s", "1 2"}, {"c", "3"}}, endby::count, 3, {1, 2, 3}, true, true, 0},
      {"decreasing without repeats", {{"w", "5 1-3"}}, endby::nonint, 0, {5, 1, 2, 3}, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    const list_result r = parse_list(c.lines, c.end, c.ntot);
    EXPECT_TRUE(r.ok) << run.out();
    EXPECT_THAT(r.numbers, ElementsAreArray(c.numbers));
    EXPECT_EQ(r.isinc, c.isinc);
    EXPECT_EQ(r.fndend, c.fndend);
    if (c.fndend && c.endpos > 0) {
      EXPECT_EQ(r.endpos, c.endpos);
    }
    // An accepted list prints nothing.
    EXPECT_EQ(run.out(), "");
  }
}

TEST(ClcmpTest, PendingItemWaitsForTheNextLine) {
  kx_testing::fresh_run run;
  // With action "s" more text may follow, and a "-" could still make 2 the start of a range. So 2
  // is held back and neither stored nor counted, and the end is not found yet.
  const list_result r = parse_list({{"s", "1 2"}}, endby::count, 3);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.fndend);
  EXPECT_THAT(r.numbers, ElementsAre(1));  // 2 is pending
}

TEST(ClcmpTest, MistakesAreShownUnderTheWord) {
  struct Case {
    const char* name;
    std::string line;
    endby end;
    bool dupok;
    std::string marker;
    std::string message;
  };
  // The marker has its "?" in the column of the offending word: the second comma of "1 - 5 , , 7"
  // is in column 9, hence eight blanks. A range refused as a whole is marked at its start, column
  // 1 for "5 - 3" and column 5 for the "1-4" in "2 7 1-4". A tab is copied into the marker line so
  // that the "?" still lines up on the screen.
  const std::vector<Case> cases = {
      {"second comma", "1 - 5 , , 7", endby::semicolon, false, "        ?", "  Expecting an integer."},
      {"word after a range", "1 - 5 x", endby::semicolon, false, "      ?", "  Expecting ',' or an integer."},
      {"backwards range", "5 - 3", endby::semicolon, false, "?",
       "  Input of the form M - N is only accepted if M is less than or equal to N."},
      {"repeated number", "3 5 3", endby::semicolon, false, "    ?", "  Number 3 is duplicated."},
      {"repeated inside a range", "2 7 1-4", endby::semicolon, false, "    ?", "  Number 2 is duplicated."},
      {"leading comma", ", 4", endby::semicolon, false, "?", "  Expecting an integer."},
      {"range cut by the end word", "2 - x", endby::nonint, false, "    ?", "  Expecting an integer."},
      {"range cut by the semicolon", "2 - ;", endby::semicolon, false, "    ?", "  Expecting an integer."},
      {"tab kept in the marker line", "1\t, ,", endby::semicolon, false, " \t  ?", "  Expecting an integer."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    const list_result r = parse_list({{"w", c.line}}, c.end, 0, c.dupok);
    EXPECT_FALSE(r.ok);
    // The whole output is compared, so an extra or a missing line fails the case too. The echoed
    // line and the marker line both start with one added blank.
    EXPECT_THAT(run.out_lines(), ElementsAre(" " + c.line, " " + c.marker, c.message)) << run.out();
  }
}

TEST(ClcmpTest, RepeatsAcceptedWhenAllowed) {
  kx_testing::fresh_run run;
  // The second 3 is stored again, and isinc goes false because 3 does not exceed the 5 before it.
  const list_result r = parse_list({{"w", "3 5 3"}}, endby::semicolon, 0, true);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.isinc);
  EXPECT_THAT(r.numbers, ElementsAre(3, 5, 3));
}

TEST(ClcmpTest, CountMessages) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> lines;
    std::string message;
  };
  // A range is counted whole: "1 - 5" against a count of 3 reports 5, not 4. On the "e" line
  // nothing more can follow, so the pending 2 is counted and the message says 2 of 3.
  const std::vector<Case> cases = {
      {"one too many", {{"s", "1 2 3 4"}}, "  Expected 3 integers but found 4."},
      {"range past the count", {{"s", "1 - 5"}}, "  Expected 3 integers but found 5."},
      {"too few on the last line", {{"s", "1"}, {"e", "2"}}, "  Expected 3 integers but found 2."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    const list_result r = parse_list(c.lines, endby::count, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(run.out_lines(), Contains(c.message)) << run.out();
  }
}

TEST(ClcmpTest, TooManyNumbersStop) {
  kx_testing::fresh_run run;
  // The variable and comp both have 4 places, so a long list overruns both; knvcsz decides which
  // of them the message blames.
  rt::farray<std::int32_t, 1> comp(4);
  std::int32_t nsofar = 0, endpos = 0;
  bool ok = false, isinc = false, fndend = false;
  rt::errmes_t e;
  // The variable's size is what is exceeded: it is named.
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              clcmp2("w", "1 - 6", true, "xtot", 4, 4, "COMPS", comp, 0, 0, nsofar, ok, isinc, fndend, endpos, true,
                     false, false, e);
            }),
            1);
  EXPECT_THAT(run.out(), HasSubstr("You have specified at least 6 components of"));
  EXPECT_THAT(run.out(), HasSubstr("variable 'xtot' but this only has 4 components."));
  EXPECT_THAT(run.out(), HasSubstr("E-Too many components specified"));
  // No size to blame: the array is too small. A huge range must not
  // overflow the count on the way.
  run.clear();
  EXPECT_NE(kx_testing::exit_code_of([&] {
              // The range 0 - 2147483647 holds 2147483648 numbers, one more than a signed 32-bit
              // count can take.
              clcmp2("w", "0 - 2147483647", false, "", 0, 4, "COMPS", comp, 0, 0, nsofar, ok, isinc, fndend, endpos,
                     true, false, false, e);
            }),
            -1);
  EXPECT_THAT(run.out(), HasSubstr("(Parameter problem with 'COMPS'.)"));
}

TEST(ClcmpTest, ProgramFaultsStop) {
  kx_testing::fresh_run run;
  rt::farray<std::int32_t, 1> comp(4);
  std::int32_t nsofar = 0, endpos = 0;
  bool ok = false, isinc = false, fndend = false;
  rt::errmes_t e;
  // The text "1" is a good list, so a stop can come from the action letter or the end conditions
  // that the caller of this lambda chooses.
  auto call = [&](std::string_view action, std::int32_t ntot, bool endni, bool endsco) {
    return kx_testing::exit_code_of([&] {
      clcmp2(action, "1", false, "", 0, 4, "COMP", comp, 0, ntot, nsofar, ok, isinc, fndend, endpos, endni, endsco,
             false, e);
    });
  };
  EXPECT_NE(call("x", 0, true, false), -1);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ACTION"));
  run.clear();
  // Two ends are asked for at once, a count of 2 and a non-integer; the call after this one asks
  // for none. Both break the rule of exactly one.
  EXPECT_NE(call("w", 2, true, false), -1);
  EXPECT_THAT(run.out(), HasSubstr("E-NTOT,ENDNI,ENDSCO problem"));
  run.clear();
  EXPECT_NE(call("w", 0, false, false), -1);
  EXPECT_THAT(run.out(), HasSubstr("E-NTOT,ENDNI,ENDSCO problem"));
}

// The set table of the argument-list tests.
struct sets {
  // Five places with three filled: clas is told both 5 and numst = 3. The place of a name is the
  // number expected in arg, so the order of the assignments below matters to the tables.
  rt::farray<rt::ftext<12>, 1> stnam{5};
  std::int32_t numst = 3;
  sets() {
    stnam(1) = "GOODS";
    stnam(2) = "AREA";
    stnam(3) = "IND";
  }
};

struct args_result {
  std::int32_t narg = 0;
  std::vector<std::int32_t> arg;
  std::vector<std::string> arge;
  bool syntok = false, argok = false, fndend = false;
  std::int32_t endpos = 0;
};

args_result parse_args(const std::vector<std::pair<std::string, std::string>>& lines, bool argeok, bool cfchk,
                       std::int32_t mmarg = 4) {
  sets s;
  rt::farray<std::int32_t, 1> arg(mmarg);
  rt::farray<rt::ftext<12>, 1> arge(mmarg);
  args_result r;
  rt::errmes_t e;
  for (const auto& [action, text] : lines) {
    clas(action, text, 5, s.numst, s.stnam, argeok, mmarg, r.narg, arg, arge, r.syntok, r.argok, r.fndend, r.endpos,
         cfchk, e);
    // A syntax error or the closing ")" ends the feeding. A refused argument, with argok false,
    // does not: the following lines would still go to clas.
    if (!r.syntok || r.fndend) break;
  }
  // The copy is bounded by mmarg, the extent of arg and arge, whatever narg says.
  for (std::int32_t i = 1; i <= std::min(r.narg, mmarg); ++i) {
    r.arg.push_back(arg(i));
    r.arge.emplace_back(arge(i).trimmed());
  }
  return r;
}

TEST(ClasTest, ReadsSetsAndElements) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> lines;
    bool argeok, cfchk;
    std::vector<std::int32_t> arg;
    std::vector<std::string> arge;
    std::int32_t endpos;
  };
  // endpos is the place of the ")" itself, counted in the last line read: 12 in "(GOODS,area)",
  // but 1 in ") rest" although two lines came before. With cfchk, "food":GOODS gives -1 because
  // GOODS is set 1.
  const std::vector<Case> cases = {
      {"sets in any case", {{"w", "(GOODS,area)"}}, false, false, {1, 2}, {"", ""}, 12},
      {"element and set", {{"w", R"(("food",AREA))"}}, true, false, {0, 2}, {"food", ""}, 13},
      {"element with its set", {{"w", R"(("food":GOODS,AREA))"}}, true, true, {-1, 2}, {"food", ""}, 19},
      {"over several lines", {{"s", "( ind ,"}, {"c", "GOODS"}, {"c", ") rest"}}, false, false, {3, 1}, {"", ""}, 1},
      {"twelve characters", {{"w", R"(("abcdefghijkl"))"}}, true, false, {0}, {"abcdefghijkl"}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    const args_result r = parse_args(c.lines, c.argeok, c.cfchk);
    EXPECT_TRUE(r.syntok && r.argok) << run.out();
    EXPECT_TRUE(r.fndend);
    EXPECT_EQ(r.endpos, c.endpos);
    EXPECT_THAT(r.arg, ElementsAreArray(c.arg));
    EXPECT_THAT(r.arge, ElementsAreArray(c.arge));
    EXPECT_EQ(run.out(), "");
  }
}

TEST(ClasTest, MistakesAreShownUnderTheWord) {
  struct Case {
    const char* name;
    std::string line;
    bool argeok, cfchk;
    std::int32_t mmarg;
    bool syntok;  // false: a syntax error; true: a refused argument
    std::string marker;
    std::string message;
  };
  // Text that breaks the form loses syntok. Text in good form with an argument that is refused,
  // such as an unknown set or a third argument where 2 fit, keeps syntok and loses argok. When the
  // text just ends, the mark falls under the last word read: GOODS at 2 in "(GOODS", the comma at
  // 7 in "(GOODS,".
  const std::vector<Case> cases = {
      {"no closing parenthesis", "(GOODS", false, false, 4, false, " ?", " Expecting ')' to end arguments"},
      {"no set after comma", "(GOODS,)", false, false, 4, false, "       ?", " Expecting a set name"},
      {"no parenthesis", "GOODS", false, false, 4, false, "?", " Expecting '('."},
      {"open list, sets only", "(GOODS,", false, false, 4, false, "      ?",
       " Expecting set followed by ')' to end arguments"},
      {"open list, elements too", "(GOODS,", true, false, 4, false, "      ?",
       " Expecting set/element followed by ')' to end arguments"},
      {"two sets without comma", "(GOODS AREA)", false, false, 4, false, "       ?", " Expected ',' or ')'."},
      {"element without set", R"(("food",AREA))", true, true, 4, false, "       ?", " Expected ':' and setname."},
      {"quote not closed", R"(("food,AREA))", true, false, 4, false, " ?",
       R"( Element name must begin and end with " and contain no spaces.)"},
      {"empty quotes", R"(("",AREA))", true, false, 4, false, " ?",
       R"( Element name must begin and end with " and contain no spaces.)"},
      {"unknown set", "(GOODS,REG)", false, false, 4, true, "       ?", " Unknown set name 'REG'."},
      {"element not allowed", R"(("food",AREA))", false, false, 4, true, " ?", " Element names not allowed here"},
      {"element too long", R"(("abcdefghijklm"))", true, false, 4, true, " ?",
       " Element names are restricted to 12 characters."},
      {"too many", "(GOODS,AREA,IND)", false, false, 2, true, "            ?",
       " Too many arguments. At most 2 are allowed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    const args_result r = parse_args({{"w", c.line}}, c.argeok, c.cfchk, c.mmarg);
    // Together with the next check this pins argok: where syntok is expected to be true, argok
    // must be false.
    EXPECT_FALSE(r.syntok && r.argok);
    EXPECT_EQ(r.syntok, c.syntok);
    EXPECT_THAT(run.out_lines(), ElementsAre(" " + c.line, " " + c.marker, c.message)) << run.out();
  }
}

TEST(ClasTest, UnknownActionStops) {
  kx_testing::fresh_run run;
  // The letter "e" closes number lists but is unknown to clas, and a wrong letter stops the run
  // instead of clearing a flag.
  EXPECT_NE(kx_testing::exit_code_of([] { parse_args({{"e", "(GOODS)"}}, false, false); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ACTION"));
}

TEST(RdcmpTest, ReadsTheCountFromTypedLines) {
  struct Case {
    const char* name;
    std::string typed;
    std::int32_t llinew;
    std::string reply;
    std::vector<std::int32_t> numbers;  // checked when "ok"
    std::string message;                // a line that must be shown
  };
  // numbers holds comp(1) to comp(6). The first entry is the one passed over by skip = 1 and must
  // keep its 0; the five numbers read follow in places 2 to 6.
  const std::vector<Case> cases = {
      {"over two lines", "1 - 3\n5 7\n", 80, "ok", {0, 1, 2, 3, 5, 7}, ""},
      {"repeated number", "1 2 2 7\n", 80, "no", {}, "  Number 2 is duplicated."},
      {"one too many", "1 2\n3 4 5 6\n", 80, "no", {}, "  Expected 5 integers but found 6."},
      {"not a number", "1 x\n", 80, "no", {}, "  Expecting an integer."},
      {"long lines cut", "1-5\n", 300, "ok", {0, 1, 2, 3, 4, 5}, "  Only the first 200 characters per line will be read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    std::istringstream input(c.typed);
    // The dialogue now reads from this local stream through a plain pointer. It has to be reset
    // before input goes out of scope, or it would dangle.
    dialogue::state.terminal = &input;
    rt::farray<std::int32_t, 1> comp(8);
    // A typing mistake is answered through reply and not by a stop, so the call must come back
    // normally in the "no" cases as well.
    rt::ftext<2> reply;
    rt::errmes_t e;
    // One entry before the list is skipped.
    EXPECT_EQ(kx_testing::exit_code_of([&] { rdcmp(8, "COMP", comp, 5, 1, c.llinew, reply, e); }), -1);
    dialogue::state.terminal = nullptr;
    EXPECT_EQ(reply.trimmed(), c.reply) << run.out();
    if (c.reply == "ok") {
      std::vector<std::int32_t> got;
      for (std::int32_t i = 1; i <= 6; ++i) got.push_back(comp(i));
      EXPECT_EQ(got, c.numbers);
    }
    if (!c.message.empty()) {
      EXPECT_THAT(run.out_lines(), Contains(c.message)) << run.out();
    }
    // A line length above 200 is cut and leaves a warning in errmes, although the reply can still
    // be "ok".
    if (c.llinew > 200) {
      EXPECT_EQ(e.trimmed(), "W-INPUT LINE SHORTENED IN RDCMP");
    }
  }
}

}  // namespace
