/*
 * Runs ngords and ngwcva on small inputs and checks what they leave behind. The order-number test
 * works on plain arrays and needs no file. The table tests, run once for the "ha" form and once
 * for "4b", write the small model's tables to a file, reopen it and read the records back by name.
 * The last test breaks the inputs on purpose and expects exit code 4 with a given message. The
 * model sits in module nbngcom1, which the tests read and in one case change, so it has to be
 * installed before ngwcva is called.
 */
#include "solver/model/variable_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/header_positioning.h"
#include "solver/har/how_much_data.h"
#include "solver/har/records_4b.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/small_model_forms_test.h"
#include "solver/output/two_forms_test_support.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
namespace t = nbngcom1;

// The arrays have four entries but three sets are in use, so the fourth flag does not enter the
// check. Flags n, y, n give 1, 0, 2: the left-out set gets 0 and uses up no number, so the third
// set becomes the second.
TEST(OrderNumbers, CountOnlyTheOrdinarySets) {
  kx_testing::file_run run;
  rt::errmes_t e;
  rt::farray<char, 1> flags(4);
  rt::farray<std::int32_t, 1> ord(4);
  flags(1) = 'n', flags(2) = 'y', flags(3) = 'n', flags(4) = 'n';
  ngords(4, 3, flags, ord, e.ref());
  EXPECT_THAT(kx_testing::first(ord, 3), ElementsAre(1, 0, 2));
  flags(2) = 'x';
  EXPECT_EQ(exit_code_of([&] { ngords(4, 3, flags, ord, e.ref()); }), 4);
  EXPECT_EQ(e.trimmed(), "E-Unexpected STPOSTSIM: x");
}

class VariableTables : public kx_testing::small_model_forms_test {
 protected:
  // The file is closed and opened again as "old" because the read helpers below look records up by
  // name on run.un. Call this before ints or texts.
  void write(std::string_view action, bool ignore) {
    run.open(form, "new");
    ngwcva(action, run.un, form, t::numvc, t::vcstat, t::vcnind, t::dvcstn, t::vcstn, t::vclb, ignore, t::mmnst,
           t::numst, t::stpostsim, e);
    run.close();
    run.open(form, "old");
  }
  // An integer item, a header or a name record and its data.
  std::vector<std::int32_t> ints(std::string_view name) {
    // 20 is the capacity offered to the reader; the resize at the end cuts the vector to the n
    // values read.
    std::vector<std::int32_t> v(20);
    std::int32_t n = 0, nc = 0;
    rt::ftext<70> lname;
    if (form == "ha") {
      getivn(run.un, name, v, 20, 1, n, nc, lname.ref(), e);
    } else {
      // In this form the data record is read from the current position, so the file must first be
      // positioned by name.
      rt::ftext<4> tmp, fill;
      posfil(run.un, name, tmp.ref(), e);
      r1i1bd(run.un, 20, "N", v, 1, n, "    ", fill.ref(), e);
    }
    v.resize(static_cast<std::size_t>(n));
    return v;
  }
  std::vector<std::string> texts(std::string_view name, std::size_t len, std::string* lname = nullptr) {
    // The view lays 20 strings of len characters over buf, so buf has to outlive it.
    std::vector<char> buf(20 * len, ' ');
    rt::text_array_view v(buf.data(), len, 20);
    std::int32_t n = 0, chl = 0;
    rt::ftext<70> ln;
    if (form == "ha") {
      getcvn(run.un, name, v, 20, 1, n, chl, ln.ref(), e);
    } else {
      rt::ftext<4> tmp, fill;
      posfil(run.un, name, tmp.ref(), e);
      r1c1bd(run.un, 20, "N", v, 1, n, "    ", fill.ref(), e);
    }
    // Only the "ha" branch fills the long name, which is why the check on it further down is
    // limited to that form.
    if (lname != nullptr) *lname = ln.view();
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= n; ++i) out.emplace_back(rt::trim(v(i).view()));
    return out;
  }
};

// The condensed system: the backsolved, omitted and substituted variables
// are left out of every header, and there is no status or type.
TEST_P(VariableTables, CondensedVariables) {
  write("c", false);
  // VCNA tells how to cut up VCAR: the first variable takes two entries, sets 1 and 2, and the
  // second takes none.
  EXPECT_THAT(ints("VCNA"), ElementsAre(2, 0));
  EXPECT_THAT(ints("VCAR"), ElementsAre(1, 2));
  EXPECT_THAT(texts("VCLB", 80), ElementsAre("Prices by commodity and region", "Shift"));
  if (form == "ha") {
    bool found = true;
    std::int32_t n = 0;
    rhmdv2(run.un, "ha", "VCST", false, found, n, e);
    EXPECT_FALSE(found);
    rhmdv2(run.un, "ha", "VPQT", false, found, n, e);
    EXPECT_FALSE(found);
  }
}

// The backsolved system over the sets kept when the post-simulation set is
// left out: SUB (set 5) is written as set 4.
TEST_P(VariableTables, BacksolvedVariablesWithOrderNumbers) {
  write("b", true);
  // The counts add up to the four VCAR entries: 1, 2 belong to the prices, 4, 2 to the quantities,
  // and the shift has none.
  EXPECT_THAT(ints("VCNA"), ElementsAre(2, 2, 0));
  EXPECT_THAT(ints("VCAR"), ElementsAre(1, 2, 4, 2));
  EXPECT_THAT(texts("VCLB", 80), ElementsAre("Prices by commodity and region", "Quantities", "Shift"));
  EXPECT_THAT(texts("VCST", 1), ElementsAre("c", "b", "c"));
  std::string lname;
  EXPECT_THAT(texts("VPQT", 1, &lname), ElementsAre("p", "q", "n"));
  if (form == "ha") {
    // The long name is compared at its full 70 characters, hence the two blanks at the end.
    EXPECT_EQ(lname, "VPQType(NUMBVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified  ");
  }
}

TEST_P(VariableTables, SetNumbersAsTheyAreWithoutLeavingOut) {
  write("b", false);
  EXPECT_THAT(ints("VCAR"), ElementsAre(1, 2, 5, 2));
}

INSTANTIATE_TEST_SUITE_P(BothForms, VariableTables, ::testing::Values("ha", "4b"));

TEST(VariableTablesStops, NothingToWriteOrUnknownAction) {
  kx_testing::two_forms_run run;
  rt::text_ref e = run.e.ref();
  output_model_fixture::small_model().install(e);
  run.open("ha", "new");
  const auto call = [&](std::string_view action) {
    return exit_code_of([&] {
      ngwcva(action, run.un, "ha", t::numvc, t::vcstat, t::vcnind, t::dvcstn, t::vcstn, t::vclb, false, t::mmnst,
             t::numst, t::stpostsim, e);
    });
  };
  EXPECT_EQ(call("x"), 4);
  EXPECT_EQ(run.e.trimmed(), "E-Unexpected ACTION");
  // With every status "o" neither "b" nor "c" is left, so a known action still stops because it
  // has no variable to write.
  for (std::int32_t v = 1; v <= t::numvc; ++v) t::vcstat(v) = 'o';
  EXPECT_EQ(call("b"), 4);
  EXPECT_EQ(run.e.trimmed(), "E-Unexpected TempNUMVCVPQT");
}

}  // namespace
