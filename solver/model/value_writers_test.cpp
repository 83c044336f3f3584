/*
 * Runs the value writer against the shared test model and checks what arrives: headers are read
 * back from a Header Array file after it is reopened, copies are compared in the arrays r, d and
 * i, and the set-and-element record is checked field by field. The refusal tests work from tables
 * of deferred calls, where each call must stop with exit code 4 and leave an exact message in
 * errmes. Debug options and page settings are shared state, so a test that changes one puts it
 * back.
 */
#include "solver/model/value_writers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/runstate/display_settings.h"
#include "solver/har/kx_header_interface.h"
#include "solver/base/ngdebg.h"
#include "solver/output/value_test_model.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace t = nbngcom1;

class ValueWriter : public value_test_model::model {};

// Headers carry the values, the default long name and the sets and
// elements of the arguments; debug option 233 leaves the sets out.
TEST_F(ValueWriter, HeadersOfCoefficientsAndVariables) {
  const std::int32_t un = new_har();
  ngwcuvv("cs", 1, "har", un, "VVVV", " ", false, true, errmes.ref());
  ngwcuvv("vc", 1, "har", un, "XXXX", " ", false, true, errmes.ref());
  ngwcuvv("cs", 1, "har", un, "NAMD", "Given long name", false, true, errmes.ref());
  // The option is on for the NOSE write alone and cleared straight after; left at 1, it would
  // strip the sets from later headers too.
  ngdebg::debg(233) = 1;
  ngwcuvv("cs", 1, "har", un, "NOSE", "%none%", false, true, errmes.ref());
  ngdebg::debg(233) = 0;
  reopen(un);
  std::string lname;
  EXPECT_THAT(read_reals(un, "VVVV", 6, &lname), ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(lname, "V");
  EXPECT_THAT(read_reals(un, "XXXX", 2, &lname), ElementsAre(0.25f, 0.75f));
  EXPECT_EQ(lname, "x #Exports#");
  read_reals(un, "NAMD", 6, &lname);
  EXPECT_EQ(lname, "Given long name");
  read_reals(un, "NOSE", 6, &lname);
  EXPECT_EQ(lname, "");
  kxbas1_variables::tphabasicinfo b;
  kxbas1_variables::tphasetandeltinfo info;
  kx_header_interface::translate_header_info(un, "VVVV", std::nullopt, &b, &info);
  EXPECT_TRUE(info.setinfoknown);
  EXPECT_EQ(info.coeffplusargsasstring.trimmed(), "V(COM,REG)");
  kx_header_interface::translate_header_info(un, "NOSE", std::nullopt, &b, &info);
  EXPECT_FALSE(info.setinfoknown);
}

// An integer coefficient goes on an integer header, or on a real one when
// it is asked for as reals.
TEST_F(ValueWriter, IntegerCoefficientAsIntegersOrReals) {
  const std::int32_t un = new_har();
  ngwcuvv("cs", 2, "har", un, "INTI", " ", false, false, errmes.ref());
  ngwcuvv("cs", 2, "har", un, "INTR", " ", false, true, errmes.ref());
  reopen(un);
  kxbas1_variables::tphabasicinfo b;
  kxbas1_variables::tphasetandeltinfo info;
  kx_header_interface::translate_header_info(un, "INTI", std::nullopt, &b, &info);
  EXPECT_NE(b.datatype.view().find('I'), std::string_view::npos) << b.datatype.view();
  kx_header_interface::translate_header_info(un, "INTR", std::nullopt, &b, &info);
  EXPECT_EQ(b.datatype.view().find('I'), std::string_view::npos) << b.datatype.view();
  std::string lname;
  EXPECT_THAT(read_reals(un, "INTR", 3, &lname), ElementsAre(7, 8, 9));
}

// Copies: the whole array with gaps from a start position, packed over a
// subset (through its map), over one element, and into integers.
TEST_F(ValueWriter, CopiesOfTheWholeOrAPart) {
  // Start position 4 counts from 1, so the six values of V fill positions 4 to 9 and the first
  // three stay 0.
  ngccuvv("cs", 1, false, "arr-gaps", true, 12, r, 4, false, 1, d, 1, false, 1, i, 1, errmes.ref());
  EXPECT_THAT(std::vector<float>(r.begin(), r.begin() + 9), ElementsAre(0, 0, 0, 1, 2, 3, 4, 5, 6));
  // The last flag turns the copy to the integer array, and start position 2 leaves i[0] at 0.
  ngccuvv("cs", 2, false, "arr-nogaps", false, 1, r, 1, false, 1, d, 1, true, 12, i, 2, errmes.ref());
  EXPECT_THAT(std::vector<std::int32_t>(i.begin(), i.begin() + 4), ElementsAre(0, 7, 8, 9));
  // With writereal true an integer coefficient may go into doubles; the refusal table below has it
  // turned down for the single array with writereal false.
  ngccuvv("cs", 2, false, "arr-gaps", true, 1, r, 1, true, 12, d, 1, false, 1, i, 1, errmes.ref());
  EXPECT_THAT(std::vector<double>(d.begin(), d.begin() + 3), ElementsAre(7, 8, 9));

  // V is stored with its first argument running fastest, column x as 1, 2, 3 and column y as 4, 5,
  // 6. Rows a and c therefore pack to 1, 3 and then 4, 6.
  packed({3, 2}, {});  // V(SUB,REG): rows a and c
  EXPECT_THAT(std::vector<float>(r.begin(), r.begin() + 4), ElementsAre(1, 3, 4, 6));
  // Element 2 fixes the first argument at b and 0 leaves REG whole, so one value comes from each
  // column.
  packed({1, 2}, {2, 0});  // V("b",REG)
  EXPECT_THAT(std::vector<float>(r.begin(), r.begin() + 2), ElementsAre(2, 5));
}

// Fixes the first argument of V(COM,REG) at element 2 and leaves the second whole. The names are
// packed into stel one argument after the other: the single name "b", then "x" and "y", giving
// three strings of length 1. The names of argument 2 therefore start at string 2, which is the
// value of argelad(2). Argument 3 lies beyond the coefficient's two dimensions and stays "u".
TEST_F(ValueWriter, SetAndElementRecord) {
  kxbas1_variables::tphasetandeltinfo h;
  const std::vector<std::int32_t> sets{1, 2}, elements{2, 0};
  nghasecv("cs", 1, true, sets, elements, h, errmes.ref());
  EXPECT_EQ(h.coeffdim, 2);
  EXPECT_EQ(h.argstatus(1), 'e');
  EXPECT_EQ(h.argstatus(2), 'k');
  EXPECT_EQ(h.argstatus(3), 'u');
  EXPECT_EQ(h.argeltnames(1).trimmed(), "b");
  EXPECT_EQ(h.argelno(1), 2);
  EXPECT_EQ(h.argelad(2), 2);
  EXPECT_EQ(h.numargwhichareelements, 1);
  EXPECT_EQ(h.numsetargwitheltshere, 1);
  EXPECT_EQ(h.numstringsinstel, 3);
  EXPECT_EQ(h.lenstringsinstel, 1);
  EXPECT_EQ(*h.stel, "bxy");
}

TEST_F(ValueWriter, Refusals) {
  const std::int32_t un = new_har();
  // One row of the table: message must equal the trimmed errmes, while line, when not null, must
  // also appear somewhere in the run's printed output.
  struct refusal {
    const char* name;
    std::function<void()> call;
    const char* message;
    const char* line;
  };
  const std::vector<std::int32_t> none(15, 0), reg{2, 2};
  // Builds a call to be run later. The inner lambda copies its captures because the parameters of
  // the outer one are gone by then; the copied string views stay valid since the destinations and
  // kinds passed are literals.
  auto to = [&](std::string_view dest, bool dbl, std::string_view kind, std::int32_t no, bool upd = false) {
    return [=, this] {
      ngwcvva(kind, no, upd, dest, un, "ABCD", " ", false, "row", ",", true, 12, r, 1, dbl, 12, d, 1, false, 1, i, 1,
              false, none, none, false, t::numss, errmes.ref());
    };
  };
  const std::vector<refusal> cases = {
      {"double copy to a file", to("har", true, "cs", 1), "E-Unexpected LocalWriteTo for copying to DBL: har", nullptr},
      {"packed without arguments", to("arr-nogaps", false, "cs", 1), "E-Expect UseArgInfo true in arr-nogaps case",
       nullptr},
      {"unknown destination", to("xyz", false, "cs", 1), "E-Invalid WriteTo value:xyz", nullptr},
      {"display page too narrow", [&, show = to("dsp", false, "cs", 1)] {
         // Narrows the page for this one call. The destructor restores the settings when the scope
         // is left, so the cases after it see the usual width.
         struct narrow {
           ngdspi_block saved = ngdspi;
           narrow() { ngdspi.dsppw = 60; }
           ~narrow() { ngdspi = saved; }
         } page;
         show();
       }, "E-DSPWID or DSPLPG not as expected", nullptr},
      {"coefficient number", to("har", false, "cs", 9), "E - csno out of range", nullptr},
      {"bad kind", to("har", false, "xx", 1), "E - bad csvctp (cs/vc)", nullptr},
      {"updated of a variable", to("har", false, "vc", 1, true), "E-Impossible write for variable and update", nullptr},
      {"omitted variable", to("har", false, "vc", 2), "E-Cannot write subbed out variable",
       R"(Variable z number 2 has been subbed out or omitted)"},
      {"updated without update statement", [&] { ngwcuvv("uc", 1, "har", un, "ABCD", " ", false, true, errmes.ref()); },
       "E-Write for updated without formula", nullptr},
      {"integer into reals", [&] {
         ngccuvv("cs", 2, false, "arr-gaps", false, 12, r, 1, false, 1, d, 1, false, 1, i, 1, errmes.ref());
       }, "E-Cannot copy to out array in integer case here", nullptr},
      {"not a subset", [&] {
         // Set 2 (REG) is offered for the first argument, whose own set is 1 (COM); the expected
         // line reports exactly this pair.
         ngwcvva("cs", 1, false, "arr-nogaps", 0, "", "", false, "", "", true, 12, r, 1, false, 1, d, 1, false, 1, i,
                 1, true, reg, none, false, t::numss, errmes.ref());
       }, "E-Not a subset", "LocalArgSetNo(1)=2, FullArgSetNo(1)=1"},
      {"no set for an argument", [&] {
         // Argument information is asked for, but the set numbers are all 0. A 0 means "none
         // chosen" for an element, never for a set.
         ngwcvva("cs", 1, false, "arr-nogaps", 0, "", "", false, "", "", true, 12, r, 1, false, 1, d, 1, false, 1, i,
                 1, true, none, none, false, t::numss, errmes.ref());
       }, "E-Invalid input ArgSetNo information", nullptr},
  };
  for (const auto& c : cases) {
    // Clears earlier output so that the search for line below sees only what this case printed.
    run.clear();
    EXPECT_EQ(exit_code_of(c.call), 4) << c.name;
    EXPECT_EQ(errmes.trimmed(), c.message) << c.name;
    if (c.line != nullptr) {
      EXPECT_THAT(run.out(), HasSubstr(c.line)) << c.name;
    }
  }
}

// The short entries refuse destinations and kinds that are not theirs
// before anything is written.
TEST(ValueWriterEntries, RefuseWhatIsNotTheirs) {
  // No model is set up here and the arrays hold one element, so a refusal must come from checking
  // the destination or kind, before coefficient 1 is looked up.
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  std::vector<float> r(1);
  std::vector<double> d(1);
  std::vector<std::int32_t> i(1);
  const std::vector<std::pair<std::function<void()>, const char*>> cases = {
      {[&] { ngwcuvv("cs", 1, "row", 0, "ABCD", " ", false, true, errmes.ref()); },
       "E-Invalid WriteTo value for NGWCUVV: row"},
      {[&] { ngwcuvv("xx", 1, "har", 0, "ABCD", " ", false, true, errmes.ref()); }, "E-Unexpected CSVCTP: xx"},
      {[&] { ngccuvv("cs", 1, false, "har", true, 1, r, 1, false, 1, d, 1, false, 1, i, 1, errmes.ref()); },
       "E-Unexpected WriteTo: har"},
  };
  for (const auto& [call, message] : cases) {
    EXPECT_EQ(exit_code_of(call), 4) << message;
    EXPECT_EQ(errmes.trimmed(), message);
  }
}

}  // namespace
