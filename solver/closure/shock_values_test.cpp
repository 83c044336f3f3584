/*
 * Runs the shock-storing code on a five-variable model held in global stores and checks the stored
 * shocks, component letters, pointer list, messages and exit codes. The base fixture builds the
 * model, then ties the reader's state to its own arrays; the model must come first, because the
 * state takes over tables allocated there. Most tests imitate the reading half, leaving one
 * statement's letters and values in the state, and then call the storing half. The derived
 * fixtures fetch coefficient values directly or send whole statements through the complete reader.
 * Results are read back from the arrays shared with the state.
 */
#include "solver/closure/shock_values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "solver/closure/closure_model_fixture.h"
#include "solver/closure/cmchsh.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/kxrwk.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbngcom1_typed_store.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/base/ngdebg.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using closure_testing::closure_model;
using components_test::arr;
using components_test::names;
namespace t = nbngcom1;

// Exit codes of a stop for an error in the input and for an internal one.
constexpr int kUser = 1, kInternal = 4;

// Lines as the terminal shows them: each begins with a blank.
std::vector<std::string> shown(std::vector<std::string> lines) {
  for (auto& l : lines) l = " " + l;
  return lines;
}

// The closure model with types and levels: x(COM,REG) a percentage-change
// variable with levels coefficient X_L; pcom(COM) a change variable with
// PCOM_L; preg(REG) a percentage-change variable whose level is the
// constant 1.2; gdp a change variable without levels; a(COM,REG) with a
// levels name whose coefficient is not in the model. Every component is
// exogenous except components 1 and 3 of pcom.
class shock_values_test : public ::testing::Test {
 public:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  typed_storage::storage storage;
  closure_model m;

  // The tables from here to cvclvn are indexed by variable in the order x, pcom, preg, gdp, a. The
  // type letter decides how a value is stored: 'p' variables take percentage changes and 'c'
  // variables take plain changes. The letters in vpq matter to the homogeneity tests, which select
  // variables by them.
  rt::farray<char, 1> cvctp = arr<char>({'p', 'c', 'p', 'c', 'p'});
  rt::farray<char, 1> vpq = arr<char>({'q', 'p', 'v', 'v', 'q'});
  // A positive entry is the number of the levels coefficient, so x uses coefficient 1 and pcom
  // coefficient 2. With -1 the level is the constant held as text in vclevc. With 0 there is no
  // usable coefficient, and the name in cvclvn then separates a, which names a missing one, from
  // gdp, which names none.
  rt::farray<std::int32_t, 1> vclev = arr<std::int32_t>({1, 2, -1, 0, 0});
  rt::farray<rt::ftext<16>, 1> vclevc = names<16>({"", "", "  1.2", "", ""});
  rt::farray<rt::ftext<12>, 1> cvclvn = names<12>({"X_L", "PCOM_L", "", "", "A_L"});
  // Counts of exogenous components, to be read with exolis. When the count equals the number of
  // components, as with 20 of 20 for x, no list is needed. pcom has only 2 of 4, so its components
  // 2 and 4 stand in exolis.
  rt::farray<std::int32_t, 1> exocom = arr<std::int32_t>({20, 2, 5, 1, 20});
  rt::farray<std::int32_t, 1> exolis = arr<std::int32_t>({2, 4, 0, 0});
  rt::farray<std::int32_t, 1> shkcmp{5}, shockl{60}, debg{400};
  rt::farray<float, 1> shock{200};
  rt::farray<char, 1> bset{50}, sset{50};
  std::int32_t tshock = 0, tshlst = 0;
  // Argument counts per variable. Their sum, 2+1+1+0+2 = 6, is the length given as dcvcsn in
  // attach(), so the two must change together.
  rt::farray<std::int32_t, 1> cvcnin = arr<std::int32_t>({2, 1, 1, 0, 2});
  cmchsh_data::state s;

  // An exit code of -1 means that the code ran to its end without a stop. attach() has to follow
  // model(), since it takes over tables that model() allocates.
  void SetUp() override {
    ASSERT_EQ(kx_testing::exit_code_of([&] { model(); }), -1) << run.out() << run.err();
    attach();
  }
  void model() {
    t::reset_state();
    fvinc3::stel.deallocate();
    // Sets COM (c1..c4), REG (r1..r5) and SUB (c2, c4), a subset of COM.
    t::allst("p", 3, errmes.ref());
    t::numst = 3;
    const char* setnames[] = {"COM", "REG", "SUB"};
    const std::int32_t sizes[] = {4, 5, 2}, starts[] = {1, 5, 10};
    // The sets share one element list, and each start is the previous start plus the previous
    // size: COM fills positions 1 to 4, REG 5 to 9 and SUB 10 to 11. The element names stored
    // below must keep this layout.
    for (std::int32_t k = 1; k <= 3; ++k) {
      t::stnam(k) = setnames[k - 1], t::ssz(k) = sizes[k - 1], t::stadd(k) = starts[k - 1];
      t::stelst(k) = 'k', t::sttp(k) = 'n', t::stpostsim(k) = 'n';
    }
    fvinc3::allel("p", 12, errmes.ref());
    const char* elements[] = {"c1", "c2", "c3", "c4", "r1", "r2", "r3", "r4", "r5", "c2", "c4"};
    for (std::int32_t e = 1; e <= 11; ++e) fvinc3::stel(e) = elements[e - 1];
    t::allss("p", 1, errmes.ref());
    t::numss = 1;
    // Set 3 (SUB) is recorded as a subset of set 1 (COM). The two map entries that follow give the
    // positions of its elements in COM: c2 is element 2 and c4 is element 4.
    t::ssltsn(1) = 3, t::ssbgsn(1) = 1, t::sspostsim(1) = 'n', t::ssmpst(1) = 1, t::ssios(1) = 0;
    fvinc6::ssmp.allocate(2);
    fvinc6::ssmp(1) = 2, fvinc6::ssmp(2) = 4;

    // X_L(COM,REG), PCOM_L(COM), SHR(COM,REG), SHRC(COM), POST(COM) after the
    // simulation, SYS(COM) made by the translator.
    typed_storage::coefficients({{"X_L", 'r', {1, 2}},
                                 {"PCOM_L", 'r', {1}},
                                 {"SHR", 'r', {1, 2}},
                                 {"SHRC", 'r', {1}},
                                 {"POST", 'r', {1}},
                                 {"SYS", 'r', {1}}},
                                errmes.ref());
    t::cspostsim(5) = 'y';
    t::allvc(5, errmes.ref());
    t::numvc = 5;
    storage.install();
    // Each coefficient gets its storage and is marked as calculated. Levels from a coefficient
    // without that mark stop the run, which one of the refusal cases brings about on purpose.
    for (std::int32_t c = 1; c <= 6; ++c) {
      ngal1c(c, errmes.ref());
      t::cscalc(c) = 'y';
    }
    // Components count with the first argument running fastest, so component 2 is x(c2,r1) and
    // component 5 is x(c1,r2). Most levels are 60, which keeps percentages simple. The exceptions
    // are a level of 0, which no percentage change can move, a power of 1.2 (a 20 per cent rate)
    // and a power of 1 (a zero rate).
    auto& xl = t::fvsinglevectargetarr(1).vec;
    for (std::int32_t k = 1; k <= 20; ++k) xl(k) = 60.0f;
    xl(2) = 0.0f, xl(3) = 1.2f, xl(4) = 1.0f;
    auto& pl = t::fvsinglevectargetarr(2).vec;
    pl(1) = 10.0f, pl(2) = 40.0f, pl(3) = 0.0f, pl(4) = 5.0f;
    // SHR holds its own component numbers and SHRC holds 100 plus them, so a fetched value shows
    // directly which component it came from.
    for (std::int32_t k = 1; k <= 20; ++k) t::fvsinglevectargetarr(3).vec(k) = static_cast<float>(k);
    for (std::int32_t k = 1; k <= 4; ++k) t::fvsinglevectargetarr(4).vec(k) = 100.0f + static_cast<float>(k);

    ngdebg::debg.fill(0);
    ngclospluszeros.solnisclosurepluszeros = 0;
    nganalpolclosure.analysepolclosure = 0;
  }
  void TearDown() override { kxrwk::reset_state(); }

  // The reader's state over these tables, as the caller hands them over.
  void attach() {
    // Assigning these tables shares their elements: a test can change cvctp or vclevc afterwards
    // and the reader sees it, and stored shocks appear in the fixture's arrays. A test that
    // replaces an array by a new one must call attach() again, or the state goes on using the old
    // one.
    auto& a = s.a;
    a.numcvc = 5;
    a.cvcnam = m.vcnam, a.cvcncp = m.ncomp, a.cvctp = cvctp, a.cvcvpqtype = vpq;
    a.mmnvc = 5, a.numvc = 5, a.vclev = vclev, a.vcnam = m.vcnam, a.vclevc = vclevc;
    // Six coefficients exist but only the first five count as the user's own, which is what makes
    // the sixth, SYS, a system-initiated one.
    a.mmncs = 6, a.numcs = 6, a.numucs = 5;
    a.csnam = t::csnam, a.cssize = t::cssize, a.cscalc = t::cscalc, a.cspostsim = t::cspostsim;
    a.csnind = t::csnind, a.csstnp = t::csstnp, a.dcsstn = static_cast<std::int32_t>(t::csstn.size());
    a.csstn = t::csstn;
    a.mmlist = 60, a.exocom = exocom, a.texlis = 2, a.exolis = exolis, a.shkcmp = shkcmp, a.tshlis = &tshlst;
    a.shockl = shockl, a.tshock = &tshock, a.mmshk = 200, a.shock = shock;
    a.dbset = 50, a.bset = bset, a.dsset = 50, a.sset = sset, a.mmcomp = 30, a.comps = m.comps;
    a.mmcmch = kxcm::mmcmch, a.cmch = kxcm::cmch, a.mmcm = kxcm::mmcm, a.cmst = kxcm::cmst, a.cmen = kxcm::cmen;
    a.ncm = kxcm::ncm;
    a.ssinav = true, a.cvcnin = cvcnin, a.dcvcsn = 6, a.cvcstn = m.vcstn;
    a.mmnst = 3, a.numst = 3, a.ssz = t::ssz, a.stnam = t::stnam, a.stelst = t::stelst, a.sttp = t::sttp;
    a.elad = t::stadd, a.mmel = 12, a.stel = fvinc3::stel, a.mmnss = 1, a.numss = 1;
    a.ssltsn = t::ssltsn, a.ssbgsn = t::ssbgsn;
    a.cvclvn = cvclvn, a.debg = ngdebg::debg;
    std::construct_at(&a.errmes, errmes.ref());
    // The total number of components over the five variables: 20+4+5+1+20 = 50. The letter table
    // sset has one entry for each.
    s.ncol = 50;
    // The result tables are emptied here, so a test can call attach() between cases to start
    // again. Other members of s, such as any_statement, and changed model tables, such as vclevc,
    // keep their values. Shocks are filled with -99 so that a slot nobody wrote shows up in a
    // comparison.
    tshock = 0, tshlst = 0;
    sset.fill('n');
    shkcmp.fill(0);
    shockl.fill(0);
    shock.fill(-99.0f);
    // Before the statements are read, shockl holds the number of components in front of each
    // variable: 0, then 20, then 20+4 = 24, 24+5 = 29 and 29+1 = 30. After end_statements the
    // tests find the pointer list in the same array, so this must be set again before another run.
    shockl(1) = 0, shockl(2) = 20, shockl(3) = 24, shockl(4) = 29, shockl(5) = 30;
  }

  // What the reading half leaves for one statement that names its
  // components (none: every exogenous component of the variable): the
  // letters marked, the counts raised, the values in the value area.
  void read(char family, char kind, std::int32_t v, std::vector<std::int32_t> comps, std::vector<float> values,
            bool rate = false) {
    // The statement is built afresh, so settings such as select have to be made after read() and
    // before finish().
    auto& st = s.st;
    st = cmchsh_data::statement{};
    st.family = family, st.value_kind = kind, st.vnum = v, st.rate = rate;
    // Only additional and target shocks keep their family letter as status. The other families,
    // whatever conversion they need, are marked like an ordinary shock.
    st.status = family == 'a' || family == 't' ? family : 'y';
    const std::int32_t base = m.colbf(v);
    // The components shocked earlier have to be collected before the letters are changed below,
    // otherwise this statement's own components would be counted among them. There is room for 20,
    // so the test with 201 components begins with all letters cleared.
    st.shocked_before.allocate(20);
    for (std::int32_t k = 1; k <= m.ncomp(v); ++k) {
      if (sset(base + k) != 'n') st.shocked_before(++st.orshkc) = k;
    }
    st.which = comps.empty() ? 'a' : 's';
    if (comps.empty()) {
      for (std::int32_t k = 1; k <= m.ncomp(v); ++k) {
        // Every variable except pcom is normally exogenous throughout and passes the count test.
        // Components 2 and 4 are pcom's exogenous ones, so a partly exogenous variable with other
        // components would not be described correctly here.
        const bool exo = exocom(v) == m.ncomp(v) || k == 2 || k == 4;
        if (exo) comps.push_back(k);
      }
    }
    std::int32_t nnew = 0;
    for (std::int32_t c : comps) {
      char& letter = sset(base + c);
      // An ordinary statement counts all its components as new, so the tests name only unshocked
      // ones. For an additional or target shock, 'N' marks a component that had no shock, while
      // 'A' or 'T' marks one whose existing shock is to be changed. Only the new ones raise the
      // count, because the others already have a slot in the shock table. finish_statement turns
      // the capitals into 'a' or 't'.
      if (st.status == 'y') {
        letter = 'y';
        ++nnew;
      } else if (letter == 'n') {
        letter = 'N';
        ++nnew;
      } else {
        letter = st.status == 'a' ? 'A' : 'T';
      }
    }
    shkcmp(v) += nnew;
    st.ncsh = st.status == 'y' ? static_cast<std::int32_t>(comps.size()) : static_cast<std::int32_t>(comps.size());
    if (st.which == 's') {
      // The components are listed in the order the statement gave them, which need not be
      // increasing. The values stand in that same order.
      st.number = static_cast<std::int32_t>(comps.size());
      for (std::size_t i = 0; i < comps.size(); ++i) m.comps(static_cast<std::int64_t>(i + 1)) = comps[i];
    }
    // nextra counts the values as given, before a single value is repeated for each component. One
    // value on 12 components leaves nextra at 1 and ncsh at 12, with 12 equal values in the value
    // area.
    st.nextra = static_cast<std::int32_t>(values.size());
    if (values.size() == 1 && st.ncsh > 1) values.assign(static_cast<std::size_t>(st.ncsh), values[0]);
    for (std::size_t i = 0; i < values.size(); ++i) s.value(static_cast<std::int32_t>(i + 1)) = values[i];
    s.any_statement = true;
  }
  // Gives -1 when the statement was stored and otherwise the code of the stop. The stop returns
  // control to the test, so the tables can still be examined for what was stored before it.
  int finish() {
    return kx_testing::exit_code_of([&] { shock_values::finish_statement(s); });
  }
  int statement(char family, char kind, std::int32_t v, std::vector<std::int32_t> comps, std::vector<float> values,
                bool rate = false) {
    read(family, kind, v, std::move(comps), std::move(values), rate);
    return finish();
  }
  // Only the first tshock entries count as stored shocks; the rest of the array is left out.
  std::vector<float> shocks() const { return components_test::first<float>(shock, tshock); }
  std::vector<std::int32_t> counts() const { return components_test::first<std::int32_t>(shkcmp, 5); }
  std::string letters(std::int32_t v) const {
    std::string r;
    for (std::int32_t k = 1; k <= m.ncomp(v); ++k) r += sset(m.colbf(v) + k);
    return r;
  }
};

// One statement, one value, one stored shock.
struct conversion_case {
  const char* what;
  char family, kind;
  std::int32_t variable, component;
  float value;
  bool rate;
  float stored;
};

// Each row can be worked by hand. On a change variable, a final level of 12 from 10 stores 2, and
// 5 per cent of 40 stores 2. On a percentage-change variable, a change of 3 on 60 stores 5. For
// rate%, a power of 1.2 is a rate of 20 per cent; 10 per cent more makes it 22, so the power goes
// to 1.22 and the shock is about 1.6667. A zero move on a zero level must store 0 without dividing
// by the level.
TEST_F(shock_values_test, ConvertsByValueKindFromThePreSimulationLevels) {
  const conversion_case cases[] = {
      {"final level of a change variable: 12 on 10", 'l', 'l', 2, 1, 12.0f, false, 2.0f},
      {"percent_change 5 of a change variable on 40", 'p', 'p', 2, 2, 5.0f, false, 2.0f},
      {"change 3 of a change variable, kept", 'c', 'c', 2, 4, 3.0f, false, 3.0f},
      {"change 3 of a percentage-change variable on 60", 'c', 'c', 1, 1, 3.0f, false, 5.0f},
      {"final level 66 of a percentage-change variable on 60", 'l', 'l', 1, 5, 66.0f, false, 10.0f},
      {"percent_change of a percentage-change variable, kept", 'p', 'p', 1, 6, 7.5f, false, 7.5f},
      {"rate% 10 on a power of 1.2", 's', ' ', 1, 3, 10.0f, true, 100.0f * (1.22f - 1.2f) / 1.2f},
      {"rate% on a power of 1: no shock", 's', ' ', 1, 4, 10.0f, true, 0.0f},
      {"rate% 10 on the constant level 1.2", 's', ' ', 3, 2, 10.0f, true, 100.0f * (1.22f - 1.2f) / 1.2f},
      {"final level 0 on a level of 0", 'l', 'l', 1, 2, 0.0f, false, 0.0f},
      {"change 0 on a level of 0", 'c', 'c', 1, 2, 0.0f, false, 0.0f},
      {"plain shock, kept", 's', ' ', 1, 2, 4.0f, false, 4.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the letters and counts, so that a component used by several rows is unshocked each
    // time and its shock is the only one stored.
    attach();
    tshock = 0;
    ASSERT_EQ(statement(c.family, c.kind, c.variable, {c.component}, {c.value}, c.rate), -1) << run.out();
    ASSERT_EQ(tshock, 1);
    EXPECT_NEAR(shock(1), c.stored, 1e-4f);
  }
}

TEST_F(shock_values_test, EchoesTheValuesAsReadAndAsConverted) {
  // All three components have level 60, so 66 becomes 10 per cent. The values as read are
  // condensed into one line, while the converted ones are listed two to a line, with an odd last
  // one on its own. The matcher below ignores order and additional lines, so it checks only that
  // these lines appear.
  ASSERT_EQ(statement('l', 'l', 1, {1, 5, 6}, {66.0f, 66.0f, 66.0f}), -1);
  ASSERT_EQ(statement('c', 'c', 2, {2, 4}, {3.0f, 3.0f}), -1);
  ASSERT_EQ(statement('s', ' ', 3, {2}, {1.5f}), -1);
  const auto out = run.out_lines();
  EXPECT_THAT(out, ::testing::IsSupersetOf(shown({
                       "Final Level values:",
                       "  All 3 are equal to 66.00000.",
                       "Shock values (percent changes):",
                       " Component 1, value 10.00000 ;  component 5, value 10.00000",
                       " Component 6,  value 10.00000",
                       "Change values:",
                       " Component 2, value 3.000000 ;  component 4, value 3.000000",
                       "Shock values (changes):",
                       " Component 2,  value 1.500000"})))
      << run.out();
}

TEST_F(shock_values_test, KeepsEachVariablesShocksInComponentOrderAcrossStatements) {
  ngdebg::debg(257) = 1;  // the second, independent insertion must agree
  // The statements jump between variables and go backwards within x, so new shocks have to be
  // inserted in front of stored ones. A shock's slot depends on all shocks of earlier variables
  // and of lower components of its own variable.
  ASSERT_EQ(statement('s', ' ', 3, {4}, {34.0f}), -1);
  ASSERT_EQ(statement('s', ' ', 1, {7, 9}, {7.0f, 9.0f}), -1);
  ASSERT_EQ(statement('s', ' ', 5, {2}, {52.0f}), -1);
  ASSERT_EQ(statement('s', ' ', 1, {1, 8}, {1.0f, 8.0f}), -1);
  ASSERT_EQ(statement('s', ' ', 3, {1, 5}, {31.0f, 35.0f}), -1);
  // Component 20 is named before 4, so the values arrive in the opposite order to storage: 6 on a
  // level of 60 gives 10 for component 20, and 0.5 on a level of 1 gives 50 for component 4. The
  // 50 must end up second and the 10 sixth.
  ASSERT_EQ(statement('c', 'c', 1, {20, 4}, {6.0f, 0.5f}), -1) << run.out();  // 10% of 60, 50% of 1
  EXPECT_THAT(shocks(), ElementsAre(1.0f, 50.0f, 7.0f, 8.0f, 9.0f, 10.0f, 31.0f, 34.0f, 35.0f, 52.0f));
  EXPECT_THAT(counts(), ElementsAre(6, 0, 3, 0, 1));
  ASSERT_EQ(kx_testing::exit_code_of([&] { shock_values::end_statements(s); }), -1) << run.out();
  EXPECT_EQ(letters(1), "ynnynnyyynnnnnnnnnny");
  // Pointer list: x, preg and a are shocked in part.
  EXPECT_EQ(tshlst, 10);
  // The list holds component numbers within each variable, one run after another: six for x, three
  // for preg and one for a, hence 10. pcom and gdp have no shocks and add nothing.
  EXPECT_THAT(components_test::first<std::int32_t>(shockl, tshlst), ElementsAre(1, 4, 7, 8, 9, 20, 1, 4, 5, 2));
}

TEST_F(shock_values_test, AdditionalShocksCompoundAndTargetShocksReplace) {
  ASSERT_EQ(statement('s', ' ', 1, {1, 2}, {10.0f, 5.0f}), -1);
  ASSERT_EQ(statement('s', ' ', 2, {2}, {4.0f}), -1);
  ASSERT_EQ(statement('s', ' ', 3, {3}, {9.0f}), -1);
  // Percentage changes compound: 1.10 times 1.10 is 1.21, so component 1 ends at 21 and not at 20.
  // Component 3 had no shock and takes the 2 unchanged, which pushes the shocks of pcom and preg
  // one slot further.
  ASSERT_EQ(statement('a', ' ', 1, {1, 3}, {10.0f, 2.0f}), -1) << run.out();  // 10 on 10, and a new one
  EXPECT_THAT(shocks(), ElementsAre(21.0f, 5.0f, 2.0f, 4.0f, 9.0f));
  ASSERT_EQ(statement('a', ' ', 2, {2}, {0.5f}), -1);  // change variable: added
  ASSERT_EQ(statement('a', 'c', 2, {4}, {1.0f}), -1);  // achange of an unshocked component
  // The target for component 3 replaces the stored 9 by -1, without combining the two. Component 4
  // had no shock, so its 8 is inserted as a new one.
  ASSERT_EQ(statement('t', ' ', 3, {3, 4}, {-1.0f, 8.0f}), -1);
  EXPECT_THAT(shocks(), ElementsAre(21.0f, 5.0f, 2.0f, 4.5f, 1.0f, -1.0f, 8.0f));
  EXPECT_THAT(counts(), ElementsAre(3, 2, 2, 0, 0));
  // Until end_statements runs, the letters show which kind of statement last touched a component,
  // here 'a' for both the compounded and the new one. Afterwards they are all reduced to 'y', as
  // the last checks show.
  EXPECT_EQ(letters(1).substr(0, 4), "ayan");
  EXPECT_EQ(letters(3), "nnttn");
  const auto out = run.out();
  EXPECT_THAT(out, HasSubstr("(Accumulated shock for component number 1 of\n   variable \"x\" is 21.00000.)"));
  EXPECT_THAT(out, HasSubstr("(Target shock of -1.000000 for component number 3 of\n   variable \"preg\" overrides other shock to this.)"));
  ASSERT_EQ(kx_testing::exit_code_of([&] { shock_values::end_statements(s); }), -1) << run.out();
  EXPECT_EQ(letters(1).substr(0, 4), "yyyn");
  EXPECT_EQ(letters(3), "nnyyn");
}

TEST_F(shock_values_test, AdditionalChangeConvertsAgainstTheLevelTheExistingShockReaches) {
  // pcom 2 (level 40) shocked by 10, then apercent_change 50: 50% of 50.
  ASSERT_EQ(statement('s', ' ', 2, {2}, {10.0f}), -1);
  ASSERT_EQ(statement('a', 'p', 2, {2}, {50.0f}), -1);
  // The existing shock takes the level from 40 to 50, half of that is 25, and 10+25 gives 35.
  // Working from the original 40 would give 30.
  EXPECT_THAT(shocks(), ElementsAre(35.0f));
  // x 5 (level 60) shocked by 50%, then achange 9: 10% of 90 on top of 50%.
  ASSERT_EQ(statement('s', ' ', 1, {5}, {50.0f}), -1);
  ASSERT_EQ(statement('a', 'c', 1, {5}, {9.0f}), -1);
  // x comes before pcom in the table, so its shock is now the first. The level moves from 60 to
  // 90, where 9 is 10 per cent, and 1.5 times 1.1 is 1.65.
  EXPECT_NEAR(shocks()[0], 65.0f, 1e-4f);
}

TEST_F(shock_values_test, ListsAtMostTwoHundredValuesUnlessAsked) {
  // a gets 201 components for this test, with room for them.
  m.ncomp(5) = 201;
  // The letters of a begin after the 30 components of the other variables, so 201 components need
  // 231 entries. The arrays are replaced here, and the attach() inside the lambda is what makes
  // the state use them.
  shock = rt::farray<float, 1>(1000);
  sset = rt::farray<char, 1>(300);
  m.comps = rt::farray<std::int32_t, 1>(300);
  auto listed = [&](std::int32_t n) {
    attach();
    run.clear();
    std::vector<std::int32_t> comps;
    std::vector<float> values;
    for (std::int32_t k = 1; k <= n; ++k) comps.push_back(k), values.push_back(static_cast<float>(k));
    EXPECT_EQ(statement('s', ' ', 5, comps, values), -1) << run.out();
    EXPECT_EQ(tshock, n);
    return run.out_lines();
  };
  // Exactly 200 values are still listed, two to a line, so 100 lines. At 201 one notice replaces
  // the list, and debug switch 168 lifts the limit, giving 100 full lines and one with the last
  // value. The exact line counts also show that nothing else is printed.
  auto lines = listed(200);
  EXPECT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.back(), "  Component 199, value 199.0000 ;  component 200, value 200.0000");
  EXPECT_THAT(listed(201), ElementsAre("   [Values not echoed - more than 200 of them]"));
  ngdebg::debg(168) = 1;
  lines = listed(201);
  EXPECT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines.back(), "  Component 201,  value 201.0000");
}

TEST_F(shock_values_test, AddsToTheRightShocksWhenTheComponentsAreListedOutOfOrder) {
  ngdebg::debg(257) = 1;
  ASSERT_EQ(statement('s', ' ', 1, {1, 3, 6}, {10.0f, 20.0f, 30.0f}), -1);
  // Stored shocks stand in component order but a statement's values stand in the order named. Each
  // value therefore has to find its shock by component number, not by its place in the statement.
  // The statements here name components in falling order so that a mix-up of places changes the
  // result.
  ASSERT_EQ(statement('s', ' ', 1, {5, 2}, {5.0f, 5.0f}), -1) << run.out();  // as "shock x 5 2 = uniform 5"
  ASSERT_EQ(statement('a', ' ', 1, {6, 4, 1}, {5.0f, 5.0f, 5.0f}), -1) << run.out();
  ASSERT_EQ(statement('t', ' ', 1, {3, 2}, {-3.0f, -2.0f}), -1) << run.out();
  const auto v = shocks();
  ASSERT_EQ(v.size(), 6u);
  // Component 1 compounds to 1.10 times 1.05 = 1.155, and component 6 to 1.30 times 1.05 = 1.365.
  // Components 2 and 3 have taken their target values, 4 is new from the ashock, and 5 still has
  // its ordinary shock.
  EXPECT_FLOAT_EQ(v[0], 15.5f);  // 10% and 5% compounded
  EXPECT_FLOAT_EQ(v[1], -2.0f);
  EXPECT_FLOAT_EQ(v[2], -3.0f);
  EXPECT_FLOAT_EQ(v[3], 5.0f);   // new by the ashock
  EXPECT_FLOAT_EQ(v[4], 5.0f);
  EXPECT_FLOAT_EQ(v[5], 36.5f);  // 30% and 5% compounded
}

TEST_F(shock_values_test, EchoesTenAddedShocksAndSaysOnceThatItStops) {
  std::vector<std::int32_t> all;
  for (std::int32_t k = 1; k <= 12; ++k) all.push_back(k);
  ASSERT_EQ(statement('s', ' ', 1, all, {1.0f}), -1);
  ASSERT_EQ(statement('a', ' ', 1, all, {1.0f}), -1);
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr("(Accumulated shock for component number 10 of"));
  EXPECT_THAT(out, ::testing::Not(HasSubstr("component number 11 of")));
  const std::string notice =
      "[Will No longer echo accumulated shock values for this shock statement.  Have already echoed 10 values.]";
  // The first and last place found agree only if the text occurs once. They would also agree if it
  // were absent, which is why the next check is needed.
  EXPECT_EQ(out.find(notice), out.rfind(notice));
  EXPECT_NE(out.find(notice), std::string::npos);
  ASSERT_EQ(statement('t', ' ', 1, all, {3.0f}), -1);
  EXPECT_THAT(run.out(), HasSubstr("[Will no longer echo target shock values for this shock statement.  Have already echoed 10 values.]"));
  EXPECT_EQ(shocks(), std::vector<float>(12, 3.0f));
}

TEST_F(shock_values_test, PicksTheShockedComponentsOutOfASelectList) {
  // select from with named components: values for all 20 components of x.
  std::vector<float> all;
  for (std::int32_t k = 1; k <= 20; ++k) all.push_back(static_cast<float>(k) * 10.0f);
  // A select list carries a value for each of the 20 components, of which only 3 and 17 are
  // shocked; they take the 3rd and 17th values, 30 and 170. Taking the first two values instead
  // would store 10 and 20.
  read('s', ' ', 1, {3, 17}, all);
  s.st.select = true;
  ASSERT_EQ(finish(), -1) << run.out();
  // Every exogenous component of pcom (2 and 4 of 4).
  read('s', ' ', 2, {}, {1.0f, 2.0f, 3.0f, 4.0f});
  s.st.select = true;
  s.st.ncsh = 2;
  ASSERT_EQ(finish(), -1) << run.out();
  EXPECT_THAT(shocks(), ElementsAre(30.0f, 170.0f, 2.0f, 4.0f));
  EXPECT_EQ(letters(2), "nyny");
}

struct stop_case {
  const char* what;
  // Runs after attach() and before the statement, to put the model into the state that the refusal
  // needs.
  std::function<void(shock_values_test&)> arrange;
  char family, kind;
  std::int32_t variable, component;
  float value;
  bool rate;
  std::vector<std::string> lines;
  const char* error;
  int code;
};

TEST_F(shock_values_test, RefusesConversionsThatCannotBeMade) {
  const auto none = [](shock_values_test&) {};
  // The order of the rows matters. attach() does not restore vclevc or cvclvn, so a change to
  // preg's constant stays in force for later rows. In the last row the constant is still "one",
  // yet the error expected is the one about the levels name, so that check comes before the text
  // is converted to a number. The rate% row with -600 is a boundary: a rate of 20 falls by 120 to
  // exactly -100, which is already refused.
  const stop_case cases[] = {
      {"rate% on a change variable", none, 's', ' ', 2, 1, 10.0f, true,
       {"", " %% Change variables such as \"pcom\" are not allowed in", "    Rate% shock statements."},
       "E-Change variables not allowed with Rate%", kUser},
      {"rate% on a power of 0", none, 's', ' ', 1, 2, 10.0f, true,
       {"", " %% A pre-simulation value in this Rate% shock is zero or negative.",
        "  This is not allowed. [Pre-sim value is 0.000000.]"},
       "E-Pre-sim value must be positive for Rate%", kUser},
      {"rate% taking the rate to -100 per cent", none, 's', ' ', 1, 3, -600.0f, true,
       {"", " %% A post-simulation rate in this Rate% shock is negative", "  and larger than 100. This is not allowed.",
        "  [Pre-sim power is 1.200000, Post-sim ad valorem rate would be -100.0000.]"},
       "E-Post-sim rate out of range in Rate% case", kUser},
      {"final level on a level of 0", none, 'l', 'l', 1, 2, 5.0f, false,
       {"", " %% Coefficient \"X_L\" corresponding to linear variable \"x\".",
        "  Original levels value of x(c2,r1) is zero.",
        "  Cannot move to levels value 5.000000 via a percentage-change shock."},
       "E-LEVEL not possible via %-change shock", kUser},
      {"change on a constant level of 0", [](shock_values_test& f) { f.vclevc(3) = "0.0"; }, 'c', 'c', 3, 4, 2.0f,
       false,
       {"", " %% Coefficient \"0.0\" corresponding to linear variable \"preg\".",
        "  Original levels value of preg(r4) is zero.",
        "  Cannot change value by 2.000000 via a percentage-change shock."},
       "E-CHANGE not possible via %-change shock", kUser},
      {"no levels at all", none, 'c', 'c', 4, 1, 1.0f, false,
       {"", " %% No levels values have been specified for variable \"gdp\".",
        "  This linear variable is not associated with a", "    levels variable, and there is no ORIG_LEVEL",
        "     qualifier in its declaration.", "  Hence the corresponding \"change\" statement is not allowed."},
       "E-Values of coeff not available", kUser},
      {"levels coefficient not in the model", none, 's', ' ', 5, 1, 1.0f, true,
       {"", " %% The values of the coefficient \"A_L\" giving the levels   values assocated with linear variable "
            "\"a\" are not available.",
        "  Hence the corresponding \"rate%\" statement is not allowed."},
       "E-Values of coeff not available", kUser},
      {"levels not yet calculated", [](shock_values_test&) { t::cscalc(1) = 'n'; }, 'l', 'l', 1, 1, 1.0f, false,
       {}, "E-Values of coeff X_L not calculated", kInternal},
      {"constant that is no number", [](shock_values_test& f) { f.vclevc(3) = "one"; }, 'l', 'l', 3, 1, 1.0f,
       false, {}, "E-VCLEVC conversion error", kInternal},
      {"constant and a levels name", [](shock_values_test& f) { f.cvclvn(3) = "PREG_L"; }, 'l', 'l', 3, 1, 1.0f,
       false, {}, "E-VCLEV/CVCLVN problem", kInternal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    attach();
    // An earlier row may have marked X_L as not calculated, and attach() does not undo that.
    t::cscalc(1) = 'y';
    kxrwk::reset_state();
    c.arrange(*this);
    run.clear();
    EXPECT_EQ(statement(c.family, c.kind, c.variable, {c.component}, {c.value}, c.rate), c.code);
    const auto out = run.out_lines();
    if (!c.lines.empty()) {
      EXPECT_THAT(out, ::testing::IsSupersetOf(shown(c.lines))) << run.out();
    }
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.error));
  }
}

TEST_F(shock_values_test, RefusesAnAdditionalShockOnAVariableOfAnotherType) {
  // Set to a letter that is neither 'p' nor 'c'. An ordinary shock is kept as given and needs no
  // conversion, so it is still accepted. An additional shock has to be either added or compounded,
  // and the type decides which.
  cvctp(3) = 'x';
  ASSERT_EQ(statement('s', ' ', 3, {1}, {1.0f}), -1);
  EXPECT_EQ(statement('a', ' ', 3, {1}, {1.0f}), kUser);
  EXPECT_THAT(run.out(), HasSubstr("\n  %% ashock only allowed for change and percentage-change variables.\n "
                                   "  Hence not allowed for variable 'preg'."));
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Invalid ashock statement"));
}

TEST_F(shock_values_test, PutsInOneZeroShockForAClosureOnlyRunWithoutShocks) {
  // No statement has been read, so any_statement is still unset when the end of the reader is
  // reached. What happens then depends on the closure-only switch: a stop while it is 0, a made-up
  // zero shock once it is 1.
  auto end = [&] { return kx_testing::exit_code_of([&] { shock_values::end_statements(s); }); };
  EXPECT_EQ(end(), kUser);
  EXPECT_THAT(run.out(), HasSubstr("\n  %% There are no \"shock\" statements in the Command file.\n  At least one shock must be specified."));
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-No shock statements"));

  ngclospluszeros.solnisclosurepluszeros = 1;
  struct {
    std::vector<std::int32_t> exo;
    std::vector<std::int32_t> counts;
    std::int32_t tshlst, first;
  } cases[] = {
      {{20, 2, 5, 1, 20}, {1, 0, 0, 0, 0}, 1, 1},  // all of x exogenous: its component 1
      {{0, 2, 5, 1, 20}, {0, 1, 0, 0, 0}, 1, 2},   // pcom in part: the first listed, 2
      {{0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}, 0, 0},    // gdp, one component: no list entry
  };
  for (const auto& c : cases) {
    attach();
    // The first variable with an exogenous component gets the shock, at its first exogenous
    // component; for pcom that is 2, from exolis. gdp has a single component and is therefore
    // shocked in full, which needs no entry in the pointer list.
    for (std::int32_t v = 1; v <= 5; ++v) exocom(v) = c.exo[static_cast<std::size_t>(v - 1)];
    run.clear();
    ASSERT_EQ(end(), -1);
    EXPECT_THAT(run.out_lines(), ::testing::Contains("  [No shock statements so put in one shock of zero.]"));
    EXPECT_EQ(counts(), c.counts);
    EXPECT_THAT(shocks(), ElementsAre(0.0f));
    EXPECT_EQ(tshlst, c.tshlst);
    if (c.tshlst == 1) {
      EXPECT_EQ(shockl(1), c.first);
    }
  }
  // With nothing exogenous there is no component to carry the zero shock, and the run stops with
  // the internal code and not the user one.
  exocom.fill(0);
  EXPECT_EQ(end(), kInternal);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Did not find exogenous component"));
  ngclospluszeros.solnisclosurepluszeros = 0;
}

TEST_F(shock_values_test, MakesUpOneStatementPerSuitableVariableInRoomOfItsOwn) {
  ASSERT_TRUE(cmf_testing::read_cmf({"shock gdp = 1 ;"}));
  // Must follow read_cmf, since the state takes the statement store and its count as they are at
  // this moment.
  attach();
  const std::string original = cmf_testing::statement(1);
  s.a.autohomosimtodo = 'r';
  shock_values::start(s);
  EXPECT_THAT(run.out_lines(), ::testing::Contains("  Shocks are for your automated homogeneity simulation."));
  exocom(5) = 0;  // a: a quantity, but nothing exogenous
  std::vector<std::string> made;
  // The variables are visited in order. In a real simulation pcom is passed over as a price and a
  // because nothing in it is exogenous. gdp is a change variable, so its statement has to be a
  // percent_change.
  while (shock_values::next_made_up_statement(s)) {
    ASSERT_EQ(s.a.ncm, 1);
    std::string text;
    for (std::int32_t p = s.a.cmst(1); p <= s.a.cmen(1); ++p) text += s.a.cmch(p);
    // The room made for the statement is exactly as long as its text, so the code that reads it
    // must not look beyond the last character.
    EXPECT_EQ(s.a.mmcmch, static_cast<std::int32_t>(text.size()));
    made.push_back(text);
  }
  // Real homogeneity: values and quantities; nominal: values and prices.
  EXPECT_THAT(made, ElementsAre("shock x = uniform 1.0 ;", "shock preg = uniform 1.0 ;",
                                "percent_change gdp = uniform 1.0 ;"));
  EXPECT_THAT(run.out(), HasSubstr("\n  Next auto homo sim shock statement is  \"percent_change gdp = uniform 1.0 ;\""));
  // The call that returned false has put the Command file's own statement back. The data pointer
  // is compared as well as the text, to show that the state uses the same store again and not a
  // copy.
  EXPECT_EQ(s.a.ncm, 1);
  EXPECT_EQ(kxcm::ncm, 1);
  EXPECT_EQ(cmf_testing::statement(1), original);
  EXPECT_EQ(s.a.cmch.data(), kxcm::cmch.data());

  // A new state starts the walk over the variables from the beginning; attach() alone would leave
  // the progress of the finished walk in s.
  s = cmchsh_data::state{};
  attach();
  s.a.autohomosimtodo = 'n';
  shock_values::start(s);
  made.clear();
  while (shock_values::next_made_up_statement(s)) made.push_back(cmf_testing::statement(1));
  EXPECT_THAT(made, ElementsAre("percent_change pcom = uniform 1.0 ;", "shock preg = uniform 1.0 ;",
                                "percent_change gdp = uniform 1.0 ;"));
}

TEST_F(shock_values_test, RefusesAStatementOfTheCommandFileInAHomogeneitySimulation) {
  s.a.autohomosimtodo = 'n';
  shock_values::start(s);
  EXPECT_EQ(statement('s', ' ', 1, {1}, {1.0f}), kUser);
  EXPECT_EQ(tshock, 1);  // stored, then refused
  EXPECT_THAT(run.out(), HasSubstr("\n  %% Because you are carrying out an automated homogeneity simulation,\n"
                                   "    normal shock statements (or ashock or final_level etc) are not allowed."));
  EXPECT_THAT(run.out_lines(), ::testing::Contains("   Please comment out (or delete) such statements from your Command file."));
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Normal shocks not allowed with auto homo sim"));
}

}  // namespace

namespace {

// A coefficient named as the source of a statement's values.
class coefficient_source_test : public shock_values_test {
 public:
  // Reads `text` as the only statement and hands its coefficient word over
  // as the reading half would, for statement family `s` on variable v.
  int fetch(const std::string& text, std::int32_t v, bool select = false) {
    EXPECT_TRUE(cmf_testing::read_cmf({text})) << run.out();
    attach();
    auto& st = s.st;
    st = cmchsh_data::statement{};
    st.cmdnum = 1, st.vnum = v, st.select = select, st.coefficient = true;
    // True when the variable has an argument list of its own, that is, when the first bracket
    // comes before the equals sign. Without a bracket the search gives npos, which is larger than
    // any position, so the result is false. In "shock x = coefficient SHR(COM,REG)" the bracket
    // belongs to the coefficient and does not count.
    st.by_arguments = cmf_testing::statement(1).find('(') < cmf_testing::statement(1).find('=');
    st.which = st.by_arguments ? 's' : 'a';
    st.ncsh = 0;
    st.nextra = 40;
    const std::string stored = cmf_testing::statement(1);
    // The 12 is the length of "coefficient " with its blank. For "shock x = coefficient SHR ;" the
    // word starts at index 22, and position 23 is passed because statement positions count from 1.
    // The word ends at the next blank, so an argument list in a test must contain none.
    const auto at = stored.find("coefficient ") + 12;
    const auto end = stored.find(' ', at);
    st.coefficient_pos = static_cast<std::int32_t>(at + 1);
    st.coefficient_word = stored.substr(at, end - at);
    run.clear();
    return kx_testing::exit_code_of(
        [&] { count = shock_values::coefficient_values(s, st.coefficient_word, st.coefficient_pos); });
  }
  std::vector<float> values() const {
    std::vector<float> v;
    for (std::int32_t i = 1; i <= count; ++i) v.push_back(s.value(i));
    return v;
  }
  std::int32_t count = 0;
};

TEST_F(coefficient_source_test, FetchesTheValuesOfTheNamedPart) {
  ASSERT_EQ(fetch("shock x = coefficient SHR ;", 1), -1) << run.out();
  std::vector<float> all;
  for (std::int32_t k = 1; k <= 20; ++k) all.push_back(static_cast<float>(k));
  EXPECT_EQ(values(), all);
  const std::string stored = cmf_testing::statement(1);
  // nextp is left on the character just after the coefficient, from where reading can go on; the 1
  // is taken off because it counts from 1.
  EXPECT_EQ(stored.substr(static_cast<std::size_t>(s.st.nextp - 1)), " ;");

  ASSERT_EQ(fetch("shock x = coefficient shr(COM,REG) ;", 1), -1) << run.out();
  EXPECT_EQ(values(), all);
  // Fixing the second argument at r2 selects the second block of four, components 5 to 8. The
  // element drops out of the comparison, so what is left, COM, matches pcom's single argument.
  ASSERT_EQ(fetch("shock pcom = coefficient SHR(COM,\"r2\") ;", 2), -1) << run.out();
  EXPECT_THAT(values(), ElementsAre(5.0f, 6.0f, 7.0f, 8.0f));
  // SUB picks positions 2 and 4 of each block of four over the five regions, hence the even
  // numbers up to 20.
  ASSERT_EQ(fetch("shock x(SUB,REG) = coefficient SHR(SUB,REG) ;", 1), -1) << run.out();
  EXPECT_THAT(values(), ElementsAre(2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 14.0f, 16.0f, 18.0f, 20.0f));
  // An element and a set of size 1 are left out of the match.
  ASSERT_EQ(fetch("shock gdp = coefficient SHRC(\"c3\") ;", 4), -1) << run.out();
  EXPECT_THAT(values(), ElementsAre(103.0f));
}

TEST_F(coefficient_source_test, RefusesACoefficientThatDoesNotFit) {
  struct {
    const char* statement;
    std::int32_t variable;
    bool select;
    std::vector<std::string> lines;
    const char* error;
  } cases[] = {
      {"shock x = coefficient NOPE ;", 1, false, {"    Sorry, \"NOPE\" is not a Coefficient."}, "E-Not a coeff"},
      {"shock pcom = coefficient POST ;", 2, false, {"    Sorry, post-simulation Coefficients cannot be used here."},
       "E-Postsim coefficients not allowed"},
      {"shock pcom = coefficient SYS ;", 2, false, {"    Sorry, system-initiated Coefficients cannot be used here."},
       "E-System-initiated coefficients not allowed"},
      {"shock x = coefficient SHR(COM) ;", 1, false,
       {"   Coefficient \"SHR\" should have 2 arguments,", "    but it has 1 arguments in the above statement."},
       "E-Wrong number of arguments for coeff"},
      {"shock x = coefficient SHR(REG,REG) ;", 1, false,
       {"  Sorry, argument number 1, \"REG\", of \"SHR\" is not a subset", "    of the expected set \"COM\"."},
       "E-Not a subset"},
      {"shock preg = coefficient SHR(COM,\"r9\") ;", 3, false,
       {"  Sorry, element \"r9\" is not in the expected set \"REG\"."}, "E-Element not in expected set"},
      {"shock pcom = coefficient SHR ;", 2, false,
       {"    Sorry, the number of arguments in coeff \"SHR\" is not as",
        "     expected. Expect 1 arguments (after ignoring ", "     elements and sets of size 1)."},
       "E-Var and coeff args do not match"},
      {"shock preg = coefficient SHRC ;", 3, false,
       {"    Sorry, argument number 1 \"COM\" in coeff \"SHRC\"", "     (after ignoring elements and sets of size 1)",
        "    is not identical to (ie, has a different name from)",
        "     the corresponding argument \"REG\" of the variable \"preg\"."},
       "E-Var and coeff args do not match"},
      {"shock preg = select from coefficient SHRC ;", 3, true,
       {"     [Remember that, in the \"select from\" case it is the sets",
        "      over which the whole variable ranges which matter.]"},
       "E-Var and coeff args do not match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(fetch(c.statement, c.variable, c.select), kUser);
    EXPECT_THAT(run.out_lines(), ::testing::IsSupersetOf(shown(c.lines))) << run.out();
    EXPECT_THAT(run.out(), HasSubstr("Semantic error in Command file statement number 1")) << run.out();
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.error));
  }
}

TEST_F(coefficient_source_test, NeedsSetInformationForAnArgumentList) {
  ASSERT_TRUE(cmf_testing::read_cmf({"shock x = coefficient SHR(COM,REG) ;"}));
  attach();
  // Without set information the argument list cannot be checked, although the tables themselves
  // are still in place. The 23 is the position of the word in the statement, counted from 1.
  s.a.ssinav = false;
  s.st = cmchsh_data::statement{};
  s.st.cmdnum = 1, s.st.vnum = 1, s.st.nextra = 20;
  const int code = kx_testing::exit_code_of([&] { shock_values::coefficient_values(s, "SHR(COM,REG)", 23); });
  EXPECT_EQ(code, kUser);
  EXPECT_THAT(run.out_lines(), ::testing::IsSupersetOf(shown({"Cannot process 'SHR(COM,REG)'.",
                                                              " Set,subset and/or variable argument info is not available."})));
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Set or variable info for coefficient not available"));
}

}  // namespace

namespace {

// Whole statements of a Command file through the shock reader.
class shock_reader_test : public shock_values_test {
 public:
  rt::ftext<512> shfile;
  std::int32_t shkun = kx_testing::file_run::new_unit("SHOCKS");

  // Sends the lines through the real entry point, so here the reading half sets the letters and
  // counts in place of read(). The arguments are the fixture's own arrays, with tshock and tshlst
  // passed directly, so the same helpers show the results. `homogeneity` is blank for an ordinary
  // run and 'n' for a nominal simulation.
  int cmchsh_on(const std::vector<std::string>& lines, char homogeneity = ' ') {
    EXPECT_TRUE(cmf_testing::read_cmf(lines)) << run.out();
    attach();
    run.clear();
    const auto& a = s.a;
    return kx_testing::exit_code_of([&] {
      cmchsh("ng", a.numcvc, a.cvcnam, a.cvcncp, a.cvctp, a.cvcvpqtype, homogeneity, a.mmnvc, a.numvc, a.vclev,
             a.vcnam, a.vclevc, a.mmncs, a.numcs, a.numucs, a.csnam, a.cssize, a.cscalc, a.cspostsim, a.csnind,
             a.csstnp, a.dcsstn, a.csstn, a.mmlist, "MMLIST", a.exocom, a.texlis, a.exolis, a.shkcmp, tshlst,
             a.shockl, tshock, a.mmshk, "MMSHK", a.shock, shkun, shfile.ref(), a.dbset, a.bset, a.dsset, a.sset,
             a.mmcomp, "MMCOMP", a.comps, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
             true, a.cvcnin, a.dcvcsn, a.cvcstn, a.mmnst, a.numst, a.ssz, a.stnam, a.stelst, a.sttp, a.elad, a.mmel,
             a.stel, a.mmnss, a.numss, t::ssios, a.ssltsn, a.ssbgsn, t::ssmpst, 2, 2, fvinc6::ssmp, true, true,
             a.cvclvn, 400, a.debg, errmes.ref());
    });
  }
};

TEST_F(shock_reader_test, ConvertsAndMergesWholeStatements) {
  // The target for x 9 and the additional shock for x 8 come before the ordinary shocks of those
  // components, yet the results are the same as in the usual order: 9 stays at its target of -1,
  // and 8 compounds 10 and 8 to 1.10 times 1.08 = 1.188, a shock of 18.8.
  ngdebg::debg(257) = 1;
  ASSERT_EQ(cmchsh_on({"tshock x 9 = -1 ;", "ashock x 8 = 10 ;", "shock x 7 9 = 7 9 ;", "change x 20 = 6 ;",
                       "final_level pcom 2 = 42 ;", "shock preg 4 = 34 ;", "shock x 1 8 = 1 8 ;",
                       "percent_change pcom 4 = 20 ;", "tshock x 2 = 2 ;", "shock x 3 = rate% 10 ;"}),
            -1)
      << run.out();
  EXPECT_EQ(tshock, 10);
  const auto v = shocks();
  ASSERT_EQ(v.size(), 10u);
  // x: 1, 2 (target on an unshocked component), rate% on 1.2, 7, 10 on 8, target -1, 10% of 60.
  EXPECT_FLOAT_EQ(v[0], 1.0f);
  EXPECT_FLOAT_EQ(v[1], 2.0f);
  EXPECT_NEAR(v[2], 1.6667f, 1e-4f);
  EXPECT_FLOAT_EQ(v[3], 7.0f);
  EXPECT_FLOAT_EQ(v[4], 18.8f);
  EXPECT_FLOAT_EQ(v[5], -1.0f);
  EXPECT_FLOAT_EQ(v[6], 10.0f);
  // pcom: 42 on 40, 20% of 5; preg 34.
  EXPECT_THAT(std::vector<float>(v.begin() + 7, v.end()), ElementsAre(2.0f, 1.0f, 34.0f));
  EXPECT_THAT(counts(), ElementsAre(7, 2, 1, 0, 0));
  // pcom is in the list although both its exogenous components are shocked: what counts is that 2
  // of its 4 components have a shock. The entries are seven for x, two for pcom and one for preg.
  EXPECT_EQ(tshlst, 10);
  EXPECT_THAT(components_test::first<std::int32_t>(shockl, tshlst), ElementsAre(1, 2, 3, 7, 8, 9, 20, 2, 4, 4));
  EXPECT_EQ(letters(1), "yyynnnyyynnnnnnnnnny");
  const auto out = run.out();
  EXPECT_THAT(out, HasSubstr("(Accumulated shock for component number 8 of\n   variable \"x\" is 18.80000.)"));
  EXPECT_THAT(out, HasSubstr("(Target shock of -1.000000 for component number 9 of"));
}

TEST_F(shock_reader_test, TakesValuesFromACoefficient) {
  ASSERT_EQ(cmchsh_on({"shock x = coefficient SHR ;", "shock pcom = select from coefficient SHRC ;",
                       "final_level preg(\"r2\") = coefficient SHRC(\"c4\") ;"}),
            -1)
      << run.out();
  std::vector<float> expect;
  for (std::int32_t k = 1; k <= 20; ++k) expect.push_back(static_cast<float>(k));
  // Components 2 and 4 of pcom, picked out of the four SHRC values 101 to 104. As a plain shock on
  // a change variable they are stored as they are.
  expect.push_back(102.0f), expect.push_back(104.0f);
  const auto v = shocks();
  ASSERT_EQ(v.size(), 23u);
  EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 22), expect);
  // About 8566.67, so the tolerance is wider than elsewhere to allow for single precision at that
  // size.
  EXPECT_NEAR(v[22], 100.0f * (104.0f - 1.2f) / 1.2f, 1e-2f);  // a final level of 104 from 1.2
}

TEST_F(shock_reader_test, AnEmptyCommandFileGetsOneZeroShockInAClosureOnlyRun) {
  ngclospluszeros.solnisclosurepluszeros = 1;
  ASSERT_EQ(cmchsh_on({"method = euler ;"}), -1) << run.out();
  EXPECT_THAT(shocks(), ElementsAre(0.0f));
  EXPECT_THAT(counts(), ElementsAre(1, 0, 0, 0, 0));
  EXPECT_EQ(tshlst, 1);
  EXPECT_EQ(shockl(1), 1);
  ngclospluszeros.solnisclosurepluszeros = 0;
  // The same file is refused once the closure-only switch is off, so the zero shock depends on the
  // switch and not on the file.
  EXPECT_EQ(cmchsh_on({"method = euler ;"}), kUser);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-No shock statements"));
}

TEST_F(shock_reader_test, HomogeneitySimulationShocksEverySuitableVariableByOnePerCent) {
  // Nominal: values and prices. pcom, a change variable, moves by 1% of its
  // levels (40 and 5 at its exogenous components 2 and 4); the Command
  // file's one statement is far shorter than the made-up ones.
  vpq(4) = 'q';
  ASSERT_EQ(cmchsh_on({"method = euler ;"}, 'n'), -1) << run.out();
  std::vector<float> expect = {0.4f, 0.05f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  EXPECT_EQ(shocks(), expect);
  EXPECT_THAT(counts(), ElementsAre(0, 2, 5, 0, 0));
  const auto out = run.out();
  EXPECT_THAT(out, HasSubstr("Next auto homo sim shock statement is  \"percent_change pcom = uniform 1.0 ;\""));
  EXPECT_THAT(out, HasSubstr("Next auto homo sim shock statement is  \"shock preg = uniform 1.0 ;\""));
  EXPECT_EQ(kxcm::ncm, 1);
  EXPECT_EQ(cmf_testing::statement(1), "method = euler ;");

  // A shock statement of its own ends such a run once it is stored.
  EXPECT_EQ(cmchsh_on({"shock gdp = 1 ;", "shock preg = 2 ;"}, 'n'), kUser);
  EXPECT_EQ(tshock, 1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Normal shocks not allowed with auto homo sim"));
}

}  // namespace

namespace {

TEST_F(shock_reader_test, ShowsTheStatementWhoseValuesCannotBeConverted) {
  // Component 2 of x has a level of 0, so the second statement fails during conversion, before
  // anything of it is stored. The shock of the first statement remains, which the count at the end
  // confirms. The message must quote the statement although its values had already been read.
  EXPECT_EQ(cmchsh_on({"shock x 1 = 1 ;", "final_level x 2 = 5 ;"}), kUser);
  const auto lines = run.out_lines();
  EXPECT_THAT(lines, ::testing::IsSupersetOf(shown({
                         " final_level x 2 = 5 ;",
                         " %% Semantic error in Command file statement number 2 near",
                         " %% Coefficient \"X_L\" corresponding to linear variable \"x\".",
                         "  Original levels value of x(c2,r1) is zero.",
                         "  Cannot move to levels value 5.000000 via a percentage-change shock."})))
      << run.out();
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-LEVEL not possible via %-change shock"));
  EXPECT_EQ(tshock, 1);
}

}  // namespace
