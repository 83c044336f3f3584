// Names of components: by element numbers, by component number, by set
// names, for each kind of table, and the stops.
#include "solver/model/component_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/model_formula.h"

namespace {

using ::testing::HasSubstr;
namespace t = nbngcom1;

// model_formula's tables (X and A over REG x COM, B over COM, C over REG;
// REG = north, south, east; COM = food, mfg), a model variable p_x over
// COM x REG, condensed variables z (no arguments) and y (REG), backsolved
// variable w (COM).
struct ComponentNames : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;

  ComponentNames() {
    model_formula::install_tables();
    t::numvc = t::mmnvc = 1;
    t::vcnam(1) = "p_x";
    t::vcnind(1) = 2;
    t::vcstnp.allocate(1);
    t::vcstnp(1) = 1;
    t::vcstn.allocate(2);
    t::vcstn(1) = 2, t::vcstn(2) = 1;
    fvinc1::numcvc = fvinc1::mmncvc = 2;
    fvinc1::cvcnam.allocate(2);
    fvinc1::cvcnin.allocate(2);
    fvinc1::cvcnam(1) = "z", fvinc1::cvcnin(1) = 0;
    fvinc1::cvcnam(2) = "y", fvinc1::cvcnin(2) = 1;
    fvinc1::cvcstn.allocate(1);
    fvinc1::cvcstn(1) = 1;
    fvinc1::numbvc = fvinc1::mmnbvc = 1;
    fvinc1::bvcnam.allocate(1);
    fvinc1::bvcnin.allocate(1);
    fvinc1::bvcnam(1) = "w", fvinc1::bvcnin(1) = 1;
    fvinc1::bvcstn.allocate(1);
    fvinc1::bvcstn(1) = 2;
  }

  std::string name(std::string_view kind, std::int32_t no, bool usecmpno, std::int32_t cmpno, std::int32_t a1 = 0,
                   std::int32_t a2 = 0, std::string_view sep = ",", bool addquo = false) {
    rt::ftext<60> text("junk");
    std::int32_t len = -1;
    ngcvac(kind, no, usecmpno, cmpno, a1, a2, 0, 0, 0, 0, 0, sep, addquo, text, len, errmes);
    EXPECT_EQ(static_cast<std::size_t>(len), text.trimmed().size());
    return std::string(text.trimmed());
  }
};

TEST_F(ComponentNames, ByElementsComponentsAndSets) {
  const struct {
    const char* what;
    std::string got, expected;
  } cases[] = {
      {"one argument", name("cs", 4, false, 0, 2), "C(south)"},
      {"one argument quoted", name("cs", 4, false, 0, 3, 0, ",", true), R"(C("east"))"},
      {"two arguments", name("cs", 2, false, 0, 3, 2), "A(east,mfg)"},
      {"two arguments, own separator", name("cs", 2, false, 0, 3, 2, ":"), "A(east:mfg)"},
      {"component, first argument fastest", name("cs", 1, true, 5), "X(south,mfg)"},
      {"last component", name("cs", 1, true, 6), "X(east,mfg)"},
      {"set names", name("va", 1, true, 0), "p_x(COM,REG)"},
      {"set names, one argument", name("cs", 3, true, 0), "B(COM)"},
      {"model variable", name("va", 1, false, 0, 2, 1), "p_x(mfg,north)"},
      {"condensed, no arguments", name("vc", 1, true, 1), "z"},
      {"condensed, sets after the earlier ones", name("vc", 2, true, 2), "y(south)"},
      {"backsolved", name("vb", 1, false, 0, 1), "w(food)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // A short text is cut; the length is the whole name's.
  rt::ftext<4> shorttext;
  std::int32_t len = 0;
  ngcvac("cs", 2, false, 0, 3, 2, 0, 0, 0, 0, 0, ",", false, shorttext, len, errmes);
  EXPECT_EQ(shorttext.view(), "A(ea");
  EXPECT_EQ(len, 11);
}

TEST_F(ComponentNames, RefusedRequestsStop) {
  const struct {
    const char* kind;
    std::int32_t no, cmpno;
    bool usecmpno;
    std::int32_t a1;
    const char* message;
  } cases[] = {
      {"xx", 1, 0, false, 1, "E-Unexpected CSVCTP:xx"},
      {"cs", 5, 0, false, 1, "E-Unexpected CSVCNO=5"},
      {"vb", 0, 0, false, 1, "E-Unexpected CSVCNO=0"},
      {"cs", 1, -1, true, 1, "E-Unexpected Cmpno()"},
      {"cs", 1, 7, true, 1, "E-CMPNO out of range"},
      {"cs", 4, 0, false, 4, "E-Unexpected element number 4"},
      {"cs", 4, 0, false, 0, "E-Unexpected element number 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    EXPECT_EQ(kx_testing::exit_code_of([&] { name(c.kind, c.no, c.usecmpno, c.cmpno, c.a1); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(std::string("(") + c.message + ")"));
  }
  // Beyond the size the object is named first.
  run.clear();
  kxbas1_variables::state.kxinternalerroroccurred = false;
  EXPECT_EQ(kx_testing::exit_code_of([&] { name("va", 1, true, 7); }), 4);
  EXPECT_THAT(run.out_lines(), testing::IsSupersetOf({" ThisName=p_x, cmpno=7, ThisSize=6", " CSVCNO=1, CSVCTP=va"}));
}

}  // namespace
