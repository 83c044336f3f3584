// The check on read of the sets and elements on a header: headers written by
// the value writer pass, altered copies give each kind of mismatch under
// fatal and warning settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/warning_count.h"
#include "solver/har/kx_header_interface.h"
#include "solver/model/ngrdpcu.h"
#include "solver/print/aux_writers.h"
#include "solver/output/value_test_model.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::HasSubstr;

// V(COM,REG) with COM = a, b, c and REG = x, y; SUB = a, c.
class SetElementCheck : public value_test_model::model {
 protected:
  kxbas1_variables::tphabasicinfo basic;
  kxbas1_variables::tphasetandeltinfo whole, element;  // V and V("b",REG) as written
  std::vector<std::int64_t> rssz{3, 2, 1, 1, 1, 1, 1};

  std::int32_t un = 0;

  void SetUp() override {
    value_test_model::model::SetUp();
    un = new_har();
    ngwcuvv("cs", 1, "har", un, "VVVV", " ", false, true, errmes.ref());
    const std::vector<std::int32_t> sets{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        elements{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    float r[1];
    double d[1];
    std::int32_t n[1];
    ngwcvva("cs", 1, false, "har", un, "VBEL", " ", false, "", "", true, 1, r, 1, false, 1, d, 1, false, 1, n, 1,
            true, sets, elements, false, nbngcom1::numss, errmes.ref());
    reopen(un);
    kx_header_interface::translate_header_info(un, "VVVV", std::nullopt, &basic, &whole);
    kx_header_interface::translate_header_info(un, "VBEL", std::nullopt, &basic, &element);
  }

  // Checks `info` as V read over sets `sets` with elements `elements`.
  bool check(std::string_view chstel, const kxbas1_variables::tphasetandeltinfo& info,
             std::vector<std::int32_t> sets = {1, 2}, std::vector<std::int32_t> elements = {0, 0}) {
    sets.resize(7, 0), elements.resize(7, 0);
    bool ok = false;
    ngcse(chstel, "VVVV", 1, sets, elements, rssz, info, basic, ok, errmes.ref());
    return ok;
  }
  // The stop of a check under a fatal setting: its exit code and output.
  std::string fatal(std::string_view chstel, const kxbas1_variables::tphasetandeltinfo& info,
                    std::vector<std::int32_t> sets = {1, 2}, std::vector<std::int32_t> elements = {0, 0}) {
    const std::size_t before = run.out().size();
    EXPECT_NE(exit_code_of([&] { check(chstel, info, sets, elements); }), -1) << chstel;
    EXPECT_EQ(rt::trim(errmes.view()), "E:Check-on-read fatal error");
    return run.out().substr(before);
  }
  static void rename_element(kxbas1_variables::tphasetandeltinfo& info, std::int64_t k, char to) {
    (*info.stel)[static_cast<std::size_t>((k - 1) * info.lenstringsinstel)] = to;
  }
};

TEST_F(SetElementCheck, HeadersAsWrittenPass) {
  const std::size_t before = run.out().size();
  for (const char* setting : {"fffy", "fffn", "wwwy", "nnnn"}) {
    EXPECT_TRUE(check(setting, whole)) << setting;
    EXPECT_TRUE(check(setting, element, {1, 2}, {2, 0})) << setting;
  }
  // Names differing in case only.
  auto upper = whole;
  rename_element(upper, 4, 'X');
  upper.csname = "v";
  EXPECT_TRUE(check("fffy", upper));
  EXPECT_EQ(run.out().substr(before), "");
}

TEST_F(SetElementCheck, FatalMismatchesAndTheirDetails) {
  auto set = whole;
  set.setnames(2) = "REGION";
  auto elt = whole;
  rename_element(elt, 2, 'q');
  auto coefficient = whole;
  coefficient.csname = "W";
  auto fewer = whole;
  fewer.coeffdim = 1;
  auto otherelement = element;
  rename_element(otherelement, 1, 'c');
  auto shortlist = whole;
  shortlist.numstringsinstel = 4;  // REG's second name is missing
  const struct {
    const char* what;
    std::string out;
    const char* detail;
    const char* kind;
  } cases[] = {
      {"set name", fatal("fnny", set), " %% Set at argument 2 on file is 'REGION' but expected 'REG'.", "Set"},
      {"element list", fatal("nfny", elt),
       " %% Element number 2 in set at argument 1 on file\n   is 'q' but expected 'b'.\n (Set is 'COM'.)", "Element"},
      {"coefficient", fatal("nnfn", coefficient), " %% Coefficient name on file is 'W' but expected 'V'.",
       "Coefficient"},
      {"argument count", fatal("fnny", fewer), " %% Number of arguments on file is 1, expected 2.",
       "Number of arguments"},
      {"set where an element is expected", fatal("nfny", whole, {1, 2}, {2, 0}),
       " %% Found set 'COM' at argument 1 on file but\n   expected element 'b'.", "Set/Element"},
      {"element where the set is expected", fatal("fnny", element),
       " %% Found element 'b' at argument 1 on file but\n   expected set 'COM'.", "Set/Element"},
      {"other element", fatal("nfny", otherelement, {1, 2}, {2, 0}),
       " %% Element at argument 1 on file is 'c' but\n   expected 'b'.", "Element"},
      {"names missing on the file", fatal("nfny", shortlist),
       " %% Element number 2 in set at argument 2 on file\n   is '' but expected 'y'.", "Element"},
      {"set the model lacks (inexact)", fatal("fnnn", set),
       "  %% Unexpected set \"REGION\" on the file.\n    Unexpected since this set is not in the NRO file.", "Set"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(c.out, HasSubstr(c.detail)) << c.what;
    EXPECT_THAT(c.out, HasSubstr(std::string(" (") + c.kind + " information mismatch reading from header 'VVVV')\n" +
                                 "  You can turn off check-on-read."))
        << c.what;
  }
}

// Warnings: pass 1 finds a fatal mismatch even behind an earlier warned
// one; otherwise the first mismatch gives one warning and the check returns.
TEST_F(SetElementCheck, WarningsAndTheirOrder) {
  auto both = whole;
  both.setnames(1) = "COMX";
  rename_element(both, 5, 'z');  // REG's y
  const std::string out = fatal("wfny", both);
  EXPECT_THAT(out, HasSubstr("Element number 2 in set at argument 2"));
  EXPECT_THAT(out, ::testing::Not(HasSubstr("Set at argument 1")));

  auto setandname = whole;
  setandname.setnames(2) = "REGION";
  setandname.csname = "W";
  const std::size_t before = run.out().size();
  EXPECT_FALSE(check("wwwy", setandname));
  EXPECT_EQ(rt::trim(errmes.view()), "W-Check-on-read warning");
  const std::string warned = run.out().substr(before);
  EXPECT_THAT(warned, HasSubstr(" (%%WARNING. Set info mismatch reading from header 'VVVV')"));
  EXPECT_THAT(warned, ::testing::Not(HasSubstr("Coefficient")));
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "general", 0), 1);

  // A set the model lacks, warned in the inexact check.
  EXPECT_FALSE(check("wnnn", setandname));
  EXPECT_THAT(run.out(), HasSubstr(" (%%WARNING. Set info mismatch"));
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "general", 0), 2);

  // Set names compare on their first 12 characters; the inexact check's
  // lookup among the model's sets takes the whole name.
  auto longer = whole;
  longer.setnames(2) = "REG         EXTRA";
  EXPECT_TRUE(check("fnny", longer));
  EXPECT_THAT(fatal("fnnn", longer), HasSubstr(R"(Unexpected set "REG         EXTRA" on the file.)"));

  // Nothing is checked under "nnnn", nor on a header without dimensions.
  EXPECT_TRUE(check("nnnn", setandname));
  auto nodims = setandname;
  nodims.coeffdimknown = false;
  nodims.setnames(2) = "REG";
  EXPECT_TRUE(check("fffy", nodims));
}

// The inexact check leaves out single elements and sets of one element: a
// header of V("b",REG) holding the REG part only passes, and its argument
// count is not compared.
TEST_F(SetElementCheck, InexactCheckDropsSingleElements) {
  kxbas1_variables::tphasetandeltinfo part;
  const std::vector<std::int32_t> sets{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, none(15, 0);
  nghasecv("vc", 1, true, sets, none, part, errmes.ref());  // x(REG): one argument over REG
  part.csname = "V";
  rssz = {2, 1, 1, 1, 1, 1, 1};
  EXPECT_TRUE(check("fffn", part, {1, 2}, {2, 0}));
  fatal("fffy", part, {1, 2}, {2, 0});
}

// The coefficient reader checks what it reads: V("b",REG) read back as
// written passes; read as V("a",REG) it stops on the element.
TEST_F(SetElementCheck, TheReaderChecksEachHeader) {
  rt::farray<std::int32_t, 1> sets(7), elements(7);
  sets.fill(0), elements.fill(0);
  sets(1) = 1, sets(2) = 2, elements(1) = 2;
  rt::ftext<3> order;
  nbngcom1::fvsinglevectargetarr(1).vec(2) = 0.0f, nbngcom1::fvsinglevectargetarr(1).vec(5) = 0.0f;
  ngrdpcu(un, "h", "VBEL", "cs", 1, sets, elements, false, "fffy", false, order.ref(), errmes.ref());
  EXPECT_EQ(nbngcom1::fvsinglevectargetarr(1).vec(2), 2.0f);
  EXPECT_EQ(nbngcom1::fvsinglevectargetarr(1).vec(5), 5.0f);
  elements(1) = 1;
  const std::size_t before = run.out().size();
  EXPECT_NE(exit_code_of([&] {
              ngrdpcu(un, "h", "VBEL", "cs", 1, sets, elements, false, "fffy", false, order.ref(), errmes.ref());
            }),
            -1);
  EXPECT_THAT(run.out().substr(before), HasSubstr(" %% Element at argument 1 on file is 'b' but\n   expected 'a'."));
  EXPECT_EQ(rt::trim(errmes.view()), "E:Check-on-read fatal error");
}

}  // namespace
