// The runners of the FILE, TRANSFER, WRITE and DISPLAY statements: the
// tables they complete and the EXS records they write.
#include "solver/cmf/statement_runners.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cmf/extra_room.h"
#include "solver/cmf/extra_test_support.h"
#include "solver/model/fvinc5.h"
#include "solver/model/table.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Runs the FILE, TRANSFER, WRITE and DISPLAY runners on a small model and checks the tables and
// EXS records they leave. The fixture fills the shared tables, and its order fixes the numbers the
// tests expect. Runners::statement enters a new statement the way the runners need it and then
// calls one of them; write does this for ngpe3t. The tests follow statement numbers, references
// and flags through both the successful and the rejected paths.
constexpr std::int32_t RUNNER_COM = 1, RUNNER_REG = 2;

struct Runners : ::testing::Test {
  kx_testing::extra_run run;
  bool exsuse = false;
  Runners() {
    run.open_elements();
    run.open_exs();
    kx_testing::put_sets({{.name = "COM", .elements = {"food", "mfg"}}, {.name = "REG", .size = 2, .kind = 'r'}});
    kx_testing::put_subsets({});
    // The sets come first, because coefficients and variables name them by number. V and C become
    // coefficients 1 and 2, x and z variables 1 and 2.
    kx_testing::put_coefficients(
        {{.name = "V", .sets = {RUNNER_COM, RUNNER_REG}}, {.name = "C", .sets = {RUNNER_COM}}});
    kx_testing::put_variables({{.name = "x", .sets = {RUNNER_COM}}, {.name = "z", .sets = {RUNNER_COM}}});
    // Status 'c' lets x be written, while 's' makes ngpe3t stop for z.
    t::vcstat(1) = 'c';
    t::vcstat(2) = 's';
    // Three files, so a file added by a statement gets number 4.
    kx_testing::put_files({{"old1", "old", 'h'}, {"ftxt", "new", 't'}, {"new1", "new", 'h'}});
    t::fltoo(2) = "sse";
    t::fludst(1) = 'n';
    t::ngalwr(4, run.errmes);
    t::ngalds(4, run.errmes);
    t::alltr(4, run.errmes);
    t::ngalrd(1, run.errmes);
    t::allrig(1, run.errmes);
    fvinc5::allin(20, run.errmes);
  }
  // A new statement of kind `kind`, as the driver makes it, then `runner`.
  template <class F>
  std::int32_t statement(std::int32_t k, std::string_view kind, F runner) {
    run.start(k);
    nbs_room_for_statements(t::numig + 1, run.errmes);
    // Raised before the runner is called, since the runners take numig as the statement they
    // complete.
    t::numig = t::numig + 1;
    table::nbnewig(t::numig);
    t::igtp(t::numig) = kind;
    // Kept before the call: a WRITE can raise numig, and the tests need the number the statement
    // started with.
    const std::int32_t ig = t::numig;
    runner(k);
    return ig;
  }
  void write(std::int32_t k, std::string_view kind) {
    statement(k, kind, [&](std::int32_t n) {
      // ngpe3t does not use the element array or its length, so one entry is enough.
      rt::farray<rt::ftext<12>, 1> name(1);
      ngpe3t("fv", kind, run.kExsUnit, 1, name, exsuse, kxcm::mmcm, kxcm::cmst, kxcm::cmen, n, kxcm::mmcmch,
             kxcm::cmch, kxcm::cmen(n), true, run.errmes);
    });
  }
  std::vector<std::int32_t> references(std::int32_t ig) const {
    std::int32_t s = 0;
    // Finds the start in the flat list by adding the counts of earlier statements, a negative
    // count as 0. With counts 1 and 2 before it, the third statement starts at entry 4.
    for (std::int32_t k = 1; k < ig; ++k) s += std::max(t::ncsrig(k), 0);
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= t::ncsrig(ig); ++k) v.push_back(t::csrig(s + k));
    return v;
  }
};

TEST_F(Runners, FileKeepsNoInformation) {
  ASSERT_TRUE(run.store({"xfile f \"a.har\" #Information# ;"}));
  statement(1, "fl", [&](std::int32_t n) {
    ngpefl(kxcm::mmcm, kxcm::cmst, kxcm::cmen, n, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(n), true, run.errmes);
  });
  EXPECT_EQ(t::numfl, 4);
  EXPECT_EQ(t::flanam(4).trimmed(), "a.har");
  EXPECT_TRUE(t::flsm(4));
  EXPECT_EQ(t::fludst(4), 'n');
  // FILE leaves nothing for the run to carry out, so the EXS file stays empty.
  EXPECT_THAT(run.exs_records(), ElementsAreArray(std::vector<std::string>{}));
}

TEST_F(Runners, Transfers) {
  ASSERT_TRUE(run.store({"xtransfer \"ab\" from file old1 to file new1 ;",
                         "xtransfer unread from file old1 to updated file ;"}));
  const std::int32_t first = statement(1, "tr", [&](std::int32_t n) {
    ngpetr(run.kExsUnit, exsuse, kxcm::mmcm, kxcm::cmst, kxcm::cmen, n, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(n), true,
           run.errmes);
  });
  EXPECT_TRUE(exsuse);
  EXPECT_EQ(t::igtbn(first), 1);
  // Nothing updates old1: no updated version to transfer to.
  statement(2, "tr", [&](std::int32_t n) {
    ngpetr(run.kExsUnit, exsuse, kxcm::mmcm, kxcm::cmst, kxcm::cmen, n, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(n), true,
           run.errmes);
  });
  EXPECT_THAT(run.inf_lines(), ElementsAreArray({"%% Semantic problem. Nothing on file 'old1' is being",
                                                 "   updated, so updated version of this file is  .",
                                                 "  Hence transferring to updated version is not allowed."}));
  EXPECT_FALSE(nbpflags::state.semok);
  // One record for two statements: the refused transfer adds none.
  EXPECT_THAT(run.exs_records(), ElementsAreArray({"    tr" + std::to_string(first)}));
}

TEST_F(Runners, UpdatedFileTakesTheTransfer) {
  // The one difference from the refused transfer above. The target is again -1, the updated
  // version of file 1, but now that version exists.
  t::fludst(1) = 'y';
  ASSERT_TRUE(run.store({"xtransfer unread from file old1 to updated file ;"}));
  const std::int32_t ig = statement(1, "tr", [&](std::int32_t n) {
    ngpetr(run.kExsUnit, exsuse, kxcm::mmcm, kxcm::cmst, kxcm::cmen, n, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(n), true,
           run.errmes);
  });
  EXPECT_THAT(run.exs_records(), ElementsAreArray({"    tr" + std::to_string(ig)}));
  EXPECT_EQ(t::trfln2(1), -1);
}

// The element "north" needs a set and a subset of its own, so one WRITE becomes three statements.
// It starts as ig and ends as ig + 2, behind the two it created.
TEST_F(Runners, WriteGoesBehindTheStatementsItMade) {
  ASSERT_TRUE(run.store({"xwrite (all,c,com) v(c,\"north\") to terminal #North# ;"}));
  const std::int32_t ig = t::numig + 1;
  write(1, "wr");
  ASSERT_EQ(run.inf.str(), "");
  EXPECT_EQ(t::numig, ig + 2);
  EXPECT_EQ(t::igtp(ig).view(), "st");
  // Number 3 because the fixture has two sets; the subset below is 1 because it has none.
  EXPECT_EQ(t::igtbn(ig), 3);  // S@north
  EXPECT_EQ(t::igtp(ig + 1).view(), "ss");
  EXPECT_EQ(t::igtbn(ig + 1), 1);
  EXPECT_EQ(t::igtp(ig + 2).view(), "wr");
  EXPECT_EQ(t::igtbn(ig + 2), 1);
  EXPECT_EQ(t::stpostsim(3), 'n');
  EXPECT_EQ(t::sspostsim(1), 'n');
  EXPECT_THAT(run.exs_records(), ElementsAreArray({"    st" + std::to_string(ig), "    ss" + std::to_string(ig + 1),
                                                   "    wr" + std::to_string(ig + 2)}));
  // The created statements hold no references, so coefficient 1 belongs to the WRITE alone.
  EXPECT_EQ(t::ncsrig(ig), 0);
  EXPECT_THAT(references(ig + 2), ElementsAreArray({1}));
  EXPECT_EQ(t::wrcsn(1), 1);
  EXPECT_EQ(t::wrfln(1), -1);
  EXPECT_EQ(t::wrarg(1, 1), RUNNER_COM);
  EXPECT_EQ(t::wrarg(1, 2), -1);
  // The same number as the created set, while wrarg holds -1 for this argument.
  EXPECT_EQ(t::wrseteltisin(1, 2), 3);
  EXPECT_EQ(t::wrlb(1).trimmed(), "North");
  EXPECT_EQ(t::wrvltp(1), 'c');
  EXPECT_TRUE(exsuse);
}

// The references follow the convention of the statement table: a
// coefficient positive, a variable negative, every entry of a table.
TEST_F(Runners, ReferencesOfVariablesAndTables) {
  ASSERT_TRUE(run.store({"xwrite (postsim) x to terminal ;", "xwrite (postsim, table) x : c to file ftxt ;",
                         "xdisplay (postsim) x ;", "xwrite (set) com to terminal ;"}));
  std::vector<std::vector<std::int32_t>> got;
  for (std::int32_t k = 1; k <= 4; ++k) {
    write(k, k == 3 ? "ds" : "wr");
    // Read right after the write, while numig is still this statement.
    got.push_back(references(t::numig));
  }
  ASSERT_EQ(run.inf.str(), "");
  // The table gives variable 1 as -1 and coefficient 2 as 2. Writing a set gives an empty list.
  EXPECT_EQ(got, (std::vector<std::vector<std::int32_t>>{{-1}, {-1, 2}, {-1}, {}}));
  EXPECT_EQ(t::igpostsim(t::numig - 1), 'y');
  // The last statement has no postsim qualifier and falls back to the default, so the flag of the
  // one before does not carry over.
  EXPECT_EQ(t::igpostsim(t::numig), 'n');
}

TEST_F(Runners, SubstitutedVariableStopsAtOnce) {
  ASSERT_TRUE(run.store({"xdisplay (postsim) z ;"}));
  // The exit code is that of a user error, not of an internal one: the statement is well formed
  // but asks for values the model no longer has.
  EXPECT_EQ(kx_testing::exit_code_of([&] { write(1, "ds"); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("%% Sorry, cannot write or display values of variable \"z\""));
  EXPECT_THAT(run.out(), HasSubstr("since it has been substituted out of the model."));
  EXPECT_THAT(run.out(), HasSubstr("E-Cannot write subbed out variable"));
}

TEST_F(Runners, NothingRecordedAfterAnError) {
  ASSERT_TRUE(run.store({"xwrite nosuch to terminal ;", "xwrite c to terminal ;"}));
  write(1, "wr");
  // Clears the message of the first statement, so the check below speaks for the second alone.
  run.inf.str("");
  write(2, "wr");
  EXPECT_EQ(run.inf.str(), "");  // parsed without error
  // The parser counts both statements, the failed one too. The missing records and the false
  // exsuse come from ngpe3t, which returns while semok is still false from the first.
  EXPECT_EQ(t::numwr, 2);
  EXPECT_THAT(run.exs_records(), ElementsAreArray(std::vector<std::string>{}));
  EXPECT_FALSE(exsuse);
}

}  // namespace
