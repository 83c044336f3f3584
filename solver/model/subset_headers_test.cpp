/*
 * Tests the subset writers by writing a file, reading it back and comparing every column. The
 * fixture runs each case in the header form and in the sequential form: a write method creates and
 * closes the file, then read() reopens it, so a write has to come first. The 4-byte route keeps
 * all sets and subsets, while the 8-byte route leaves the post-simulation ones out. A separate
 * test spoils one table value at a time and expects the run to stop with a given message.
 */
#include "solver/model/subset_headers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/small_model_forms_test.h"
#include "solver/output/two_forms_test_support.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
namespace t = nbngcom1;

// What the subset headers hold, in the order written.
struct subsets_read {
  std::string types;
  std::vector<std::int32_t> small, big, offset, start, map;
};

class SubsetHeaders : public kx_testing::small_model_forms_test {
 protected:
  // The Solution file: 4-byte copies, nothing left out.
  void write_solution() {
    // The start table has one entry more than there is room for subsets, and the copy keeps that
    // extra entry.
    t::ssiosi4.allocate(t::mmnss), t::ssmpsti4.allocate(t::mmnss + 1);
    for (std::int32_t s = 1; s <= t::mmnss; ++s) t::ssiosi4(s) = static_cast<std::int32_t>(t::ssios(s));
    for (std::int32_t s = 1; s <= t::mmnss + 1; ++s) t::ssmpsti4(s) = static_cast<std::int32_t>(t::ssmpst(s));
    rt::farray<std::int32_t, 1> map(static_cast<std::int32_t>(fvinc6::dssmp));
    for (std::int64_t k = 1; k <= fvinc6::dssmp; ++k) map(k) = static_cast<std::int32_t>(fvinc6::ssmp(k));
    run.open(form, "new");
    // The flags are known but not ignored, so wrssmp takes the unchanged route although the model
    // has a post-simulation set.
    wrssmp(run.un, form,
           {t::mmnss, t::numss, t::ssltsn, t::ssbgsn, t::ssiosi4, t::ssmpsti4, t::mmnst, t::numst, t::sttp, t::ssz,
            static_cast<std::int32_t>(fvinc6::dssmp), static_cast<std::int32_t>(fvinc6::nssmp), map},
           {true, false, t::mmnst, t::stpostsim, t::mmnss, t::sspostsim}, e);
    run.close();
  }
  // The Equations file: the 8-byte tables, post-simulation sets and subsets
  // left out.
  void write_equations() {
    run.open(form, "new");
    wrssmpi8(run.un, form,
             {t::mmnss, t::numss, t::ssltsn, t::ssbgsn, t::ssios, t::ssmpst, t::mmnst, t::numst, t::sttp, t::ssz,
              fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp},
             {true, true, t::mmnst, t::stpostsim, t::mmnss, t::sspostsim}, e);
    run.close();
  }

  // Reads both forms into the same structure so that the tests need not know which was written.
  // The buffers hold ten entries, so a larger test model needs larger ones.
  subsets_read read() {
    run.open(form, "old");
    subsets_read r;
    rt::farray<char, 1> tp(10);
    // The pointers follow the order of writing; the loop index picks both the column to fill and,
    // in the sequential form, where to position.
    std::vector<std::vector<std::int32_t>*> cols{&r.small, &r.big, &r.offset, &r.start, &r.map};
    rt::ftext<70> lname;
    std::int32_t n = 0, chl = 0;
    if (form == "ha") {
      getcvn(run.un, "STTP", rt::text_array_view(tp.data(), 1, 10), 10, 1, n, chl, lname.ref(), e);
      r.types.assign(tp.data(), static_cast<std::size_t>(n));
      const char* names[] = {"SSLS", "SSBS", "SSIO", "SSMS", "SSMP"};
      for (int c = 0; c < 5; ++c) {
        std::vector<std::int32_t> v(10);
        std::int32_t nc = 0;
        getivn(run.un, names[c], v, 10, 1, n, nc, lname.ref(), e);
        // Trimming to the count read makes the comparisons check the number of rows as well as the
        // values.
        v.resize(static_cast<std::size_t>(n));
        *cols[static_cast<std::size_t>(c)] = v;
      }
    } else {
      rt::ftext<4> tmp, fill;
      posfil(run.un, "STTP", tmp.ref(), e);
      r1c1bd(run.un, 10, "N", rt::text_array_view(tp.data(), 1, 10), 1, n, "    ", fill.ref(), e);
      r.types.assign(tp.data(), static_cast<std::size_t>(n));
      for (int c = 0; c < 5; ++c) {
        // Positioning is needed only before the first group and before the map. The three groups
        // between are read on from where the last one ended, so the loop order must match the
        // file.
        if (c == 0) posfil(run.un, "SSI1", tmp.ref(), e);
        if (c == 4) posfil(run.un, "SSMP", tmp.ref(), e);
        std::vector<std::int32_t> v(10);
        r1i1bd(run.un, 10, "N", v, 1, n, "    ", fill.ref(), e);
        v.resize(static_cast<std::size_t>(n));
        *cols[static_cast<std::size_t>(c)] = v;
      }
    }
    run.close();
    return r;
  }
};

TEST_P(SubsetHeaders, SolutionFileAsTheTablesAre) {
  // The second subset's start of 3 lies just past the two map entries and comes back as it stands,
  // since this route copies starts without relating them to the map.
  write_solution();
  const subsets_read r = read();
  EXPECT_EQ(r.types, "nninn");
  EXPECT_THAT(r.small, ElementsAre(5, 4));
  EXPECT_THAT(r.big, ElementsAre(1, 1));
  EXPECT_THAT(r.offset, ElementsAre(0, 0));
  EXPECT_THAT(r.start, ElementsAre(1, 3));
  EXPECT_THAT(r.map, ElementsAre(1, 3));
}

// Leaving out PSIM (set 4) and its subset: SUB becomes set 4.
TEST_P(SubsetHeaders, EquationsFileRenumbersAndPacks) {
  // Dropping the fourth letter of "nninn" gives "nnin", and small set 5 moves down to 4. The
  // subset's map was already first, so its start stays 1.
  write_equations();
  const subsets_read r = read();
  EXPECT_EQ(r.types, "nnin");
  EXPECT_THAT(r.small, ElementsAre(4));
  EXPECT_THAT(r.big, ElementsAre(1));
  EXPECT_THAT(r.offset, ElementsAre(0));
  EXPECT_THAT(r.start, ElementsAre(1));
  EXPECT_THAT(r.map, ElementsAre(1, 3));
}

// Three sets, the second a post-simulation set; one ordinary subset (small
// set 3 of size 2 with its map at 5 and 6, big set 1) and one left out whose
// map comes first.
TEST_P(SubsetHeaders, MapsCompactedAroundLeftOutSubsets) {
  // Clears the fixture's small model so that the tables below are built from nothing.
  t::reset_state();
  t::allst("p", 3, e), t::allss("p", 2, e);
  t::numst = 3, t::numss = 2;
  const std::int32_t sizes[] = {4, 4, 2};
  for (std::int32_t s = 1; s <= 3; ++s) t::ssz(s) = sizes[s - 1], t::sttp(s) = "nin"[s - 1], t::stpostsim(s) = 'n';
  t::stpostsim(2) = 'y';
  t::ssltsn(1) = 2, t::ssbgsn(1) = 1, t::sspostsim(1) = 'y', t::ssmpst(1) = 1, t::ssios(1) = 0;
  t::ssltsn(2) = 3, t::ssbgsn(2) = 1, t::sspostsim(2) = 'n', t::ssmpst(2) = 5, t::ssios(2) = 7;
  fvinc6::dssmp = fvinc6::nssmp = 6;
  fvinc6::ssmp.allocate(6);
  // Each value is its position plus 10, so a copied entry shows where it came from: 15 and 16 can
  // only be positions 5 and 6.
  for (std::int64_t k = 1; k <= 6; ++k) fvinc6::ssmp(k) = 10 + k;
  write_equations();
  const subsets_read r = read();
  EXPECT_EQ(r.types, "nn");
  EXPECT_THAT(r.small, ElementsAre(2));
  EXPECT_THAT(r.big, ElementsAre(1));
  EXPECT_THAT(r.offset, ElementsAre(7));
  EXPECT_THAT(r.start, ElementsAre(1));
  EXPECT_THAT(r.map, ElementsAre(15, 16));
  // A big set that is itself left out has no number among the others.
  t::ssbgsn(2) = 2;
  write_equations();
  // The number 2 is within 1..3, so the range test passes and the missing order number is written
  // as 0 instead of stopping the run.
  EXPECT_THAT(read().big, ElementsAre(0));
}

TEST_P(SubsetHeaders, NoSubsets) {
  // The small model's post-simulation set is still flagged, so this takes the renumbering route
  // with no ordinary subsets: every integer column is written with a count of zero from an array
  // of one.
  t::numss = 0;
  fvinc6::nssmp = 0;
  write_equations();
  const subsets_read r = read();
  EXPECT_EQ(r.types, "nnin");
  EXPECT_TRUE(r.small.empty() && r.big.empty() && r.offset.empty() && r.start.empty() && r.map.empty());
}

INSTANTIATE_TEST_SUITE_P(BothForms, SubsetHeaders, ::testing::Values("ha", "4b"));

TEST(SubsetHeadersStops, RefusedTables) {
  kx_testing::two_forms_run run;
  rt::text_ref e = run.e.ref();
  struct refusal {
    const char* name;
    std::function<void()> spoil;
    const char* message;
  };
  // Set 5 is the small set of the ordinary subset 1, so its size is really looked up. The first
  // two cases stop inside wrssmp, the last while wrssmpi8 is still narrowing the map.
  const std::vector<refusal> cases = {
      // A subset of unknown size has no map to pack.
      {"negative small-set size", [] { t::ssz(5) = -1; }, "E-Negative size of small set of subset 1"},
      {"subset flag", [] { t::sspostsim(1) = 'x'; }, "E-Unexpected SSPostsim value:x"},
      {"map value beyond 4 bytes", [] { fvinc6::ssmp(2) = std::int64_t{1} << 40; }, "E-IntI8 is too large"},
  };
  for (const auto& c : cases) {
    // The model is installed afresh for each case, so one case's spoiled value does not reach the
    // next.
    output_model_fixture::small_model().install(e);
    c.spoil();
    run.open("ha", "new");
    EXPECT_EQ(exit_code_of([&] {
                wrssmpi8(run.un, "ha",
                         {t::mmnss, t::numss, t::ssltsn, t::ssbgsn, t::ssios, t::ssmpst, t::mmnst, t::numst, t::sttp,
                          t::ssz, fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp},
                         {true, true, t::mmnst, t::stpostsim, t::mmnss, t::sspostsim}, e);
              }),
              4)
        << c.name;
    EXPECT_EQ(run.e.trimmed(), c.message) << c.name;
    (void)rt::close_unit(run.un, rt::close_status::remove);
  }
}

}  // namespace
