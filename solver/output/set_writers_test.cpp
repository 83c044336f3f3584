#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/header_positioning.h"
#include "solver/har/how_much_data.h"
#include "solver/har/records_4b.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/small_model_forms_test.h"
#include "solver/model/set_headers.h"
#include "solver/output/two_forms_test_support.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// The small model's sets written in both forms and read back.
class SetWriters : public kx_testing::small_model_forms_test {
 protected:
  // As the Solution file (everything) or the Equations file (post-simulation
  // sets left out) has them.
  void write(bool leave_out) {
    run.open(form, "new");
    wrsts(run.un, form, t::mmnst, t::numst, t::stnam, t::ssz, t::stlb, true, leave_out, t::mmnst, t::stpostsim, e);
    wrstel(run.un, form, t::mmnst, t::numst, t::ssz, t::stelst, fvinc3::mmel, fvinc3::stel, true, leave_out,
           t::mmnst, t::stpostsim, true, t::stadd, e);
    run.close();
  }

  // What the readers find.
  struct sets_read {
    std::vector<std::string> names, labels, elements;
    std::vector<std::int32_t> sizes, elad;
    std::string statuses;
    std::int32_t sizestel = 0;
    bool eladfound = false;
  };
  sets_read read() {
    run.open(form, "old");
    sets_read r;
    rt::farray<rt::ftext<12>, 1> nm(8), el(20);
    rt::farray<rt::ftext<80>, 1> lb(8);
    rt::farray<std::int32_t, 1> sz(8), ad(8);
    rt::farray<char, 1> st(8);
    bool avail = false;
    std::int32_t n = -1;
    rdsts(run.un, true, form, 8, "MMNST", avail, n, nm, sz, lb, e);
    EXPECT_TRUE(avail);
    r.names = kx_testing::trimmed(nm, n);
    r.labels = kx_testing::trimmed(lb, n);
    r.sizes = kx_testing::first(sz, n);
    rdste2(run.un, true, form, 8, "MMNST", n, sz, ad, r.eladfound, avail, st, 20, "MMEL", el, r.sizestel, e);
    EXPECT_TRUE(avail);
    r.elad = kx_testing::first(ad, n);
    r.statuses = std::string(st.data(), static_cast<std::size_t>(n));
    r.elements = kx_testing::trimmed(el, r.sizestel);
    run.close();
    return r;
  }
};

TEST_P(SetWriters, SolutionFileKeepsEverySet) {
  write(false);
  const sets_read r = read();
  EXPECT_THAT(r.names, ElementsAre("COM", "REG", "TIME", "PSIM", "SUB"));
  EXPECT_THAT(r.sizes, ElementsAre(3, 2, 4, -1, 2));
  EXPECT_EQ(r.labels[3], "Commodities found after the simulation");
  EXPECT_EQ(r.statuses, "kkukk");
  EXPECT_TRUE(r.eladfound);
  EXPECT_THAT(r.elad, ElementsAre(1, 4, 0, 6, 9));
  // Room for the post-simulation set's names at its upper bound.
  EXPECT_THAT(r.elements, ElementsAre("c1", "c2", "c3", "r1", "r2", "", "", "", "c1", "c3"));
}

// In the third post-simulation pass the post-simulation set has 2 of the 3
// names it kept room for: STEL still reaches the names of the set after the
// gap, and the readers find them where ELAD says.
TEST_P(SetWriters, PostSimulationSetSmallerThanItsRoom) {
  t::ssz(4) = 2;
  fvinc3::stel(6) = "c2", fvinc3::stel(7) = "c3";
  write(false);
  const sets_read r = read();
  EXPECT_THAT(r.sizes, ElementsAre(3, 2, 4, 2, 2));
  EXPECT_THAT(r.elad, ElementsAre(1, 4, 0, 6, 9));
  ASSERT_EQ(r.sizestel, 10);
  EXPECT_THAT(r.elements, ElementsAre("c1", "c2", "c3", "r1", "r2", "c2", "c3", "", "c1", "c3"));
}

// The Equations file leaves the post-simulation set out: the others are
// renumbered, STEL holds their names only and ELAD points into it, the set
// without known elements getting 0.
TEST_P(SetWriters, EquationsFileLeavesPostSimulationSetsOut) {
  write(true);
  const sets_read r = read();
  EXPECT_THAT(r.names, ElementsAre("COM", "REG", "TIME", "SUB"));
  EXPECT_THAT(r.sizes, ElementsAre(3, 2, 4, 2));
  EXPECT_EQ(r.statuses, "kkuk");
  EXPECT_THAT(r.elad, ElementsAre(1, 4, 0, 6));
  EXPECT_THAT(r.elements, ElementsAre("c1", "c2", "c3", "r1", "r2", "c1", "c3"));
}

TEST_P(SetWriters, NoSets) {
  t::numst = 0;
  write(false);
  run.open(form, "old");
  rt::farray<rt::ftext<12>, 1> nm(2);
  rt::farray<rt::ftext<80>, 1> lb(2);
  rt::farray<std::int32_t, 1> sz(2);
  bool avail = false;
  std::int32_t n = -1;
  rdsts(run.un, true, form, 2, "MMNST", avail, n, nm, sz, lb, e);
  EXPECT_TRUE(avail);
  EXPECT_EQ(n, 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, SetWriters, ::testing::Values("ha", "4b"));

// In the sequential form each set with known elements also has its group of
// names, numbered in the full list of sets and taken from where the set's
// names stand (not from the room the post-simulation set keeps before it).
TEST(SetWritersSequential, GroupsPerSetHoldTheSetsOwnNames) {
  kx_testing::two_forms_run run;
  rt::text_ref e = run.e.ref();
  output_model_fixture::small_model().install(e);
  run.open("4b", "new");
  wrstel(run.un, "4b", t::mmnst, t::numst, t::ssz, t::stelst, fvinc3::mmel, fvinc3::stel, true, true, t::mmnst,
         t::stpostsim, true, t::stadd, e);
  run.close();
  run.open("4b", "old");
  const auto group = [&](std::string_view name) {
    bool found = false;
    rt::ftext<4> tmp;
    psfils(run.un, name, tmp.ref(), found, e);
    std::vector<std::string> v;
    if (!found) return v;
    rt::farray<rt::ftext<12>, 1> el(10);
    std::int32_t n = 0;
    rt::ftext<4> fill;
    r1c1bd(run.un, 10, "MMEL", el, 1, n, "    ", fill.ref(), e);
    return kx_testing::trimmed(el, n);
  };
  EXPECT_THAT(group("E001"), ElementsAre("c1", "c2", "c3"));
  EXPECT_THAT(group("E002"), ElementsAre("r1", "r2"));
  EXPECT_TRUE(group("E003").empty());
  EXPECT_TRUE(group("E004").empty());
  EXPECT_THAT(group("E005"), ElementsAre("c1", "c3"));
}

TEST(SetWritersStops, RefusedArguments) {
  struct refusal {
    const char* name;
    std::function<void(rt::text_ref)> call;
    const char* message;
    const char* line;
  };
  kx_testing::two_forms_run run;
  rt::text_ref e = run.e.ref();
  output_model_fixture::small_model().install(e);
  run.open("4b", "new");
  const auto sets = [&](std::string_view type, bool leave_out, std::int32_t dim) {
    return [&, type, leave_out, dim](rt::text_ref m) {
      wrsts(run.un, type, t::mmnst, t::numst, t::stnam, t::ssz, t::stlb, true, leave_out, dim, t::stpostsim, m);
    };
  };
  const std::vector<refusal> cases = {
      {"write type", sets("xx", false, 5), "E-Unexpected WriteType:xx", nullptr},
      {"flags too few", sets("ha", true, 4), "E-DimSTPostsim error", nullptr},
      {"upper-case flag", [&](rt::text_ref m) { t::stpostsim(2) = 'Y'; sets("4b", true, 5)(m); },
       "E-Unexpected STPostsim value:Y", nullptr},
      {"set 1000 with its names",
       [&](rt::text_ref m) {
         const std::int32_t n = 1000;
         rt::farray<std::int32_t, 1> sz(n), ad(n);
         rt::farray<char, 1> st(n), ps(n);
         sz.fill(0), ad.fill(0), st.fill('u'), ps.fill('n');
         st(n) = 'k';
         wrstel(run.un, "4b", n, n, sz, st, fvinc3::mmel, fvinc3::stel, true, false, n, ps, true, ad, m);
       },
       "E - too many sets ", "Unable to write header Eddd for set 1000"},
  };
  for (const auto& c : cases) {
    output_model_fixture::small_model().install(e);
    run.open("4b", "new", "stop.bin");
    run.clear();
    EXPECT_EQ(exit_code_of([&] { c.call(e); }), 4) << c.name;
    EXPECT_EQ(run.e.trimmed(), rt::trim(c.message)) << c.name;
    if (c.line != nullptr) {
      EXPECT_THAT(run.out(), HasSubstr(c.line)) << c.name;
    }
  }
  // Sets above 999 pass when they have no group.
  run.open("4b", "new", "pass.bin");
  {
    const std::int32_t n = 1000;
    rt::farray<std::int32_t, 1> sz(n), ad(n);
    rt::farray<char, 1> st(n), ps(n);
    sz.fill(0), ad.fill(0), st.fill('u'), ps.fill('n');
    sz(n) = -1, st(n) = 'k';
    EXPECT_EQ(exit_code_of([&] {
                wrstel(run.un, "4b", n, n, sz, st, fvinc3::mmel, fvinc3::stel, true, true, n, ps, false, ad, e);
              }),
              -1);
  }
  // A reader refuses a read type of neither form.
  rt::farray<rt::ftext<12>, 1> nm(8);
  rt::farray<rt::ftext<80>, 1> lb(8);
  rt::farray<std::int32_t, 1> sz(8);
  bool avail = true;
  std::int32_t n = 0;
  EXPECT_EQ(exit_code_of([&] { rdsts(run.un, true, "zz", 8, "MMNST", avail, n, nm, sz, lb, e); }), 4);
  EXPECT_EQ(run.e.trimmed(), "E-Unexpected ReadType:zz");
}

// Every set flagged as a post-simulation set and left out: empty headers.
TEST(SetWritersEdge, AllSetsLeftOut) {
  kx_testing::two_forms_run run;
  rt::text_ref e = run.e.ref();
  output_model_fixture::small_model().install(e);
  t::stpostsim.fill('y');
  run.open("ha", "new");
  wrsts(run.un, "ha", t::mmnst, t::numst, t::stnam, t::ssz, t::stlb, true, true, t::mmnst, t::stpostsim, e);
  wrstel(run.un, "ha", t::mmnst, t::numst, t::ssz, t::stelst, fvinc3::mmel, fvinc3::stel, true, true, t::mmnst,
         t::stpostsim, true, t::stadd, e);
  run.close();
  run.open("ha", "old");
  for (const char* h : {"STNM", "SSZ ", "STLB", "ELST", "STEL", "ELAD"}) {
    std::int32_t nd = -1;
    hahmd1(run.un, h, nd, e);
    EXPECT_EQ(nd, 0) << h;
  }
}

}  // namespace
