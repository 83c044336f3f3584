// Subset statements: when they act, the reservation of maps, the kinds
// "e", "s", "f", intertemporal subsets by names and by ranges, complement
// subsets and the count of earlier subset statements.
#include "solver/model/sets/ngniss.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using strings = std::vector<std::string>;
using maps = std::vector<std::int64_t>;

struct set_row {
  std::string name;
  strings elements;
  char given = 'f';  // stelstorig
  char type = 'n';   // sttp
  std::int32_t start = 0;  // stist of an intertemporal set given as a range
};
// One subset and the statement that declares it. little and big are numbers from 1 into the list
// of sets given to model, and postsim is stored for the subset and the statement alike. An empty
// map means that the subset has no place yet.
struct subset_row {
  std::int32_t little, big;
  char kind;
  char postsim = 'n';
  maps map;  // a map placed already (declarations before the one tested)
};

// A model of sets with element names in the store, one subset statement
// per subset (statement k declares subset k), a map store of one entry.
// Each test (and each case of a table) makes its own fresh run.
struct SubsetStatements : ::testing::Test {
  rt::errmes_t errmes;

  // Fills the shared tables from the rows in dependency order: sets first, then the element names,
  // then subsets and statements, and the map store last, once its size is known.
  void model(const std::vector<set_row>& sets, const std::vector<subset_row>& subsets) {
    using namespace nbngcom1;
    const auto nst = static_cast<std::int32_t>(sets.size());
    allst("p", nst, errmes);
    numst = nst;
    // The names of all sets lie in one store, so their total is needed before it can be allocated.
    std::int32_t total = 0;
    for (const auto& s : sets) total += static_cast<std::int32_t>(s.elements.size());
    fvinc3::allel("p", total, errmes);
    std::int32_t at = 1;
    for (std::int32_t k = 1; k <= nst; ++k) {
      const set_row& s = sets[static_cast<std::size_t>(k - 1)];
      stnam(k) = s.name;
      ssz(k) = static_cast<std::int32_t>(s.elements.size());
      // Sets follow each other without gaps: for kCommodities, COM starts at 1 and SUB at 5.
      stadd(k) = at;
      // Names count as known by default, so a kind "s" subset is compared by names unless a test
      // changes this status afterwards.
      stelst(k) = 'k';
      stelstorig(k) = s.given;
      sttp(k) = s.type;
      stist(k) = s.start;
      for (const auto& e : s.elements) fvinc3::stel(at++) = e;
    }
    const auto nss = static_cast<std::int32_t>(subsets.size());
    allss("p", nss, errmes);
    numss = nss;
    // One entry more than there are subsets, for the statement of another kind added below.
    igtp.allocate(std::max(nss, 1) + 1);
    igtbn.allocate(std::max(nss, 1) + 1);
    igpostsim.allocate(std::max(nss, 1) + 1);
    maps store;
    for (std::int32_t k = 1; k <= nss; ++k) {
      const subset_row& r = subsets[static_cast<std::size_t>(k - 1)];
      ssltsn(k) = r.little;
      ssbgsn(k) = r.big;
      sstp(k) = r.kind;
      sspostsim(k) = r.postsim;
      igtp(k) = "ss";
      igtbn(k) = k;
      igpostsim(k) = r.postsim;
      if (!r.map.empty()) {
        // Taken before the entries are appended, so it is the number of the first of them. After a
        // map of 2 entries, the next one starts at 3.
        ssmpst(k) = static_cast<std::int64_t>(store.size()) + 1;
        store.insert(store.end(), r.map.begin(), r.map.end());
      }
    }
    igtp(nss + 1) = "cs";  // a statement of another kind after them
    // The store is asked for with no spare room beyond the maps given, so a reservation after them
    // has to make it grow. Without maps it has one entry, of which none is in use.
    fvinc6::allssm("p", std::max<std::int64_t>(static_cast<std::int64_t>(store.size()), 1), errmes);
    for (std::size_t i = 0; i < store.size(); ++i) fvinc6::ssmp(static_cast<std::int64_t>(i) + 1) = store[i];
    fvinc6::nssmp = static_cast<std::int64_t>(store.size());
  }

  // Reads as many entries as the little set has elements. Unless that set is empty, the subset
  // must have its place already.
  maps map_of(std::int32_t ssno) const {
    maps v;
    for (std::int32_t i = 0; i < nbngcom1::ssz(nbngcom1::ssltsn(ssno)); ++i) {
      v.push_back(fvinc6::ssmp(nbngcom1::ssmpst(ssno) + i));
    }
    return v;
  }
  // Runs a routine that is expected to stop and gives its exit code. The internal-error flag is
  // kept outside the fixture, so it is cleared first to keep one case from affecting the next.
  int stop_of(void (*routine)(std::int32_t, rt::text_ref), std::int32_t igno) {
    kxbas1_variables::state.kxinternalerroroccurred = false;
    return kx_testing::exit_code_of([&] { routine(igno, errmes); });
  }
  // Makes "n" statements due and lets ngniss2 reserve maps for their subsets.
  static void preliminary_pass() {
    fvinc1::dopre = true;
    fvinc1::prelim = true;
  }
};

// SUB lists its elements in another order and "food" in another case than COM, so its map (4, 2)
// shows that names match whatever their case and that the map follows the little set's order.
const std::vector<set_row> kCommodities = {
    {"COM", {"agri", "FOOD", "serv", "mfg"}},
    {"SUB", {"mfg", "food"}},
};

TEST_F(SubsetStatements, ActsOnceInItsPass) {
  const struct {
    const char* what;
    char postsim;
    bool dopre, prelim, fstpas, pass2;
    bool acts;
  } cases[] = {
      {"preliminary pass", 'n', true, true, false, false, true},
      {"first pass after a preliminary one", 'n', true, false, true, false, false},
      {"first pass without a preliminary one", 'n', false, false, true, false, true},
      {"a later pass", 'n', false, false, false, false, false},
      {"post-simulation statement in pass 2", 'y', false, false, false, true, true},
      {"post-simulation statement in the first pass", 'y', false, false, true, false, false},
      {"statement of no part", ' ', false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run fresh;
    // The map is placed in advance because some of these passes reserve nothing. COM has only four
    // elements, so an entry of 9 cannot be a result and shows that nothing was written.
    model(kCommodities, {{2, 1, 'e', c.postsim, {9, 9}}});
    fvinc1::dopre = c.dopre;
    fvinc1::prelim = c.prelim;
    ngrun1::fstpas = c.fstpas;
    psimmod1::postsimpass2 = c.pass2;
    ngniss(1, errmes);
    // Compares two truth values: the line must be there exactly when the statement is expected to
    // act.
    EXPECT_EQ(fresh.out_lines() == strings{" 'SUB' as a subset of 'COM'"}, c.acts) << fresh.out();
    EXPECT_EQ(map_of(1), c.acts ? maps({4, 2}) : maps({9, 9}));
    fresh.clear();
    ngniss(1, errmes);  // acted: never again; not due: still not due
    EXPECT_EQ(fresh.out(), "");
  }
}

TEST_F(SubsetStatements, NotDueIsConsideredAgain) {
  kx_testing::fresh_run run;
  model(kCommodities, {{2, 1, 'e', 'y'}});
  ngniss(1, errmes);  // not post-simulation pass 2
  EXPECT_EQ(run.out(), "");
  EXPECT_LE(nbngcom1::ssmpst(1), 0);  // no map yet
  // The earlier call must have left no record of the statement, or the next one would return
  // without writing the map. The store has no entries in use, so the place reserved is 1.
  psimmod1::postsimpass2 = true;
  ngniss(1, errmes);
  EXPECT_THAT(run.out_lines(), ElementsAre(" 'SUB' as a subset of 'COM'"));
  EXPECT_EQ(nbngcom1::ssmpst(1), 1);
  EXPECT_THAT(map_of(1), ElementsAre(4, 2));
}

TEST_F(SubsetStatements, ReservationGrowsTheStore) {
  kx_testing::fresh_run run;
  preliminary_pass();
  // The first map fills the store. Statement 2 then needs 4 + 2 = 6 entries and statement 3 needs
  // 8, each map starting just after the one before.
  model(kCommodities, {{1, 1, 'f', 'n', {1, 2, 3, 4}}, {2, 1, 'e'}, {2, 1, 'f'}});
  ngniss(2, errmes);
  EXPECT_EQ(nbngcom1::ssmpst(2), 5);
  EXPECT_EQ(fvinc6::nssmp, 6);
  EXPECT_GE(fvinc6::dssmp, 6);
  EXPECT_THAT(map_of(1), ElementsAre(1, 2, 3, 4));  // kept through the growth
  EXPECT_THAT(map_of(2), ElementsAre(4, 2));
  ngniss(3, errmes);  // kind "f": the place only
  EXPECT_EQ(nbngcom1::ssmpst(3), 7);
  EXPECT_EQ(fvinc6::nssmp, 8);
  ngniss(1, errmes);  // placed already: stays
  EXPECT_EQ(nbngcom1::ssmpst(1), 1);
  EXPECT_EQ(fvinc6::nssmp, 8);
}

// L = {b, d} in M = {a, b, c, d} by (2, 4); M in B = {x, a, y, b, c, d} by
// (2, 4, 5, 6); the statement tested says L in B by kind "s".
TEST_F(SubsetStatements, KindSComposesTheChain) {
  const std::vector<set_row> sets = {
      {"L", {"b", "d"}}, {"M", {"a", "b", "c", "d"}}, {"B", {"x", "a", "y", "b", "c", "d"}}};
  const struct {
    const char* what;
    char lstatus;
    int debug243;
  } cases[] = {
      {"names unknown", 'u', 0},
      {"names known, debug option 243", 'k', 1},
      {"names known: compared as names", 'k', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run fresh;
    preliminary_pass();
    // The two given maps take entries 1 to 6, and the tested subset gets 7 and 8. Both ways must
    // give the same map: by composition 1 goes to 2 and then 4, and 2 goes to 4 and then 6; by
    // names b and d are elements 4 and 6 of B.
    model(sets, {{1, 2, 'e', 'n', {2, 4}}, {2, 3, 'e', 'n', {2, 4, 5, 6}}, {1, 3, 's'}});
    // Set after model, which marks every set as known. Changing L alone is enough, because the
    // comparison by names needs both sets known.
    nbngcom1::stelst(1) = c.lstatus;
    ngdebg::debg(243) = c.debug243;
    ngniss(3, errmes);
    EXPECT_THAT(map_of(3), ElementsAre(4, 6));
  }
  ngdebg::debg(243) = 0;
}

// Each case breaks one condition of ngniss. In the case of the map never placed, the chain of two
// links is found and the stop comes only when its first map is read. The last case calls statement
// 2, the one of another kind that model adds after the single subset.
TEST_F(SubsetStatements, Stops) {
  const std::vector<set_row> sets = {{"L", {"b"}}, {"M", {"a", "b"}}, {"B", {"a", "b", "c"}}};
  const struct {
    const char* what;
    std::vector<subset_row> subsets;
    std::int32_t igno;
    int code;
    const char* stop;
  } cases[] = {
      {"kind s without a chain", {{1, 3, 's'}}, 1, rt::kExitInternal, "E-Expect subset in ThisSSTP=\"s\" case"},
      {"kind s of one link", {{1, 3, 'f', 'n', {2}}, {1, 3, 's'}}, 2, rt::kExitInternal,
       "E-Expect LEVEL>1 ThisSSTP=\"s\" case"},
      {"kind s over a map never placed", {{1, 2, 'f'}, {2, 3, 'f', 'n', {1, 2}}, {1, 3, 's'}}, 3, rt::kExitInternal,
       "E-Unexpected SSMPST when SSTP=\"s\""},
      {"complement kind", {{1, 3, 'C'}}, 1, rt::kExitInternal, "E-Unexpected ThisSSTP: C"},
      {"not a subset statement", {{1, 3, 'e'}}, 2, rt::kExitInternal, "E-Expect subset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run fresh;
    preliminary_pass();
    model(sets, c.subsets);
    // With known names a kind "s" subset would be compared by names, and the stops of the
    // composition would not be reached.
    nbngcom1::stelst(1) = 'u';  // kind "s" composes maps
    EXPECT_EQ(stop_of(ngniss, c.igno), c.code);
    EXPECT_EQ(errmes, c.stop);
    EXPECT_THAT(fresh.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NGNISS)"));
  }
}

// Covers an inner run, the whole set with a name in another case, an empty set, a gap and a
// reversed order. For {t1, t3} the numbers are 1 and 3, and the second is not 1 + 1.
TEST_F(SubsetStatements, IntertemporalByNames) {
  const struct {
    strings little;
    std::int64_t offset;  // -1: refused as not adjacent
  } cases[] = {
      {{"t2", "t3"}, 1},
      {{"T1", "t2", "t3", "t4"}, 0},
      {{}, 0},
      {{"t1", "t3"}, -1},  // a gap
      {{"t3", "t2"}, -1},  // another order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.little.size());
    kx_testing::fresh_run fresh;
    preliminary_pass();
    // The "=" of FWD selects the comparison by names; ngiss looks at that status for the little
    // set only and does not read the subset's kind.
    model({{"TIME", {"t1", "t2", "t3", "t4"}, 'f', 'i'}, {"FWD", c.little, '=', 'i'}}, {{2, 1, 'e'}});
    if (c.offset >= 0) {
      ngiss(1, errmes);
      EXPECT_EQ(nbngcom1::ssios(1), c.offset);
      EXPECT_THAT(fresh.out_lines(), ElementsAre(" 'FWD' as a subset of 'TIME'"));
      continue;
    }
    EXPECT_EQ(stop_of(ngiss, 1), rt::kExitError);
    EXPECT_EQ(errmes, "E-Not an intertemporal subset");
    const auto lines = fresh.out_lines();
    EXPECT_THAT(lines, Contains("  Intertemporal set FWD is not a subset of intertemporal set TIME."));
    EXPECT_THAT(lines, Contains("  The elements of FWD have gaps or do not respect the order of TIME."));
    EXPECT_THAT(fresh.out(), HasSubstr("kxd2.7.2.1"));
  }
  // An element the big set lacks is an inconsistency of the tables.
  kx_testing::fresh_run run;
  preliminary_pass();
  // t2 is found and t9 is not, so the stop comes at the second element, whose message differs from
  // the one for the first.
  model({{"TIME", {"t1", "t2"}, 'f', 'i'}, {"FWD", {"t2", "t9"}, '=', 'i'}}, {{2, 1, 'e'}});
  EXPECT_EQ(stop_of(ngiss, 1), rt::kExitInternal);
  EXPECT_EQ(errmes, "E-Expected element not found");
}

// TIME runs from 2000 to 2004. Start 2002 with size 3 gives 2 + 3 = 5, just the size of TIME;
// start 2003 gives 6 and is refused, and start 1999 gives the offset -1.
TEST_F(SubsetStatements, IntertemporalByRanges) {
  const struct {
    std::int32_t start, size;
    const char* line;  // nullptr: accepted
  } cases[] = {
      {2000, 3, nullptr},
      {2002, 3, nullptr},                                   // ends with the big set
      {1999, 2, "  The first element of 'FWD' is not in 'TIME'."},
      {2003, 3, "  The last element of 'FWD' is not in 'TIME'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    kx_testing::fresh_run fresh;
    preliminary_pass();
    // The element names of FWD are all alike because only starts and sizes count for ranges.
    model({{"TIME", {"y0", "y1", "y2", "y3", "y4"}, 'i', 'i', 2000},
           {"FWD", strings(static_cast<std::size_t>(c.size), "y"), 'i', 'i', c.start}},
          {{2, 1, 'e'}});
    if (!c.line) {
      ngiss(1, errmes);
      EXPECT_EQ(nbngcom1::ssios(1), c.start - 2000);
      continue;
    }
    EXPECT_EQ(stop_of(ngiss, 1), rt::kExitError);
    EXPECT_EQ(errmes, "E-Not a subset");
    EXPECT_THAT(fresh.out_lines(), Contains(c.line));
  }
  kx_testing::fresh_run run;
  preliminary_pass();
  // A little set given neither by names nor as a range has no rule for its offset, so ngiss stops.
  model({{"TIME", {"y0"}, 'i', 'i'}, {"FWD", {"y0"}, 'k', 'i'}}, {{2, 1, 'e'}});
  EXPECT_EQ(stop_of(ngiss, 1), rt::kExitInternal);
  EXPECT_EQ(errmes, "E-Unexpected ELST:k");
}

// B = {a, b, c, d}; X = {b, d} in B by (2, 4); L = B less X.
struct ComplementSubsets : SubsetStatements {
  // Builds B, X and L as sets 1, 2 and 3, with X in B as subset 1 and L in B as subset 2. L's
  // names stay blank, since ngssc reads only its size. An empty xmap leaves X without a place,
  // which suits an empty X because no element is then carried through the chain.
  void complement(const strings& x, const maps& xmap, std::int32_t lsize) {
    preliminary_pass();
    model({{"B", {"a", "b", "c", "d"}}, {"X", x}, {"L", strings(static_cast<std::size_t>(lsize), "")}},
          {{2, 1, 'e', 'n', xmap}, {3, 1, 'C'}});
    // The fields ngssc demands of a complement: B as the set cut from and X as the set taken away.
    nbngcom1::stisin(3) = 1;
    nbngcom1::stiein(3) = 2;
    nbngcom1::stiscn(3) = -100;
    nbngcom1::stiecn(3) = -100;
  }
};

TEST_F(ComplementSubsets, Maps) {
  kx_testing::fresh_run run;
  complement({"b", "d"}, {2, 4}, 2);
  // The chain from X to B has a single link here. That is enough for a complement, while kind "s"
  // in ngniss needs at least two.
  ngssc(2, errmes);
  EXPECT_THAT(run.out_lines(), ElementsAre(" 'L' as a subset of 'B'"));
  EXPECT_THAT(map_of(2), ElementsAre(1, 3));
  EXPECT_EQ(fvinc6::nssmp, 4);  // advanced once, by the reservation
  EXPECT_LE(fvinc6::nssmp, fvinc6::dssmp);
  run.clear();
  ngssc(2, errmes);  // once a run
  EXPECT_EQ(run.out(), "");

  kx_testing::fresh_run again;
  complement({}, {}, 4);  // nothing taken away: the identity of B
  ngssc(2, errmes);
  EXPECT_THAT(map_of(2), ElementsAre(1, 2, 3, 4));
}

// Each case starts from a sound model and spoils one thing. With size 3, L expects one element
// more than the two that X leaves in B. With subset 1 pointing to L instead of B, no chain leads
// from X to B.
TEST_F(ComplementSubsets, Stops) {
  const struct {
    const char* what;
    std::int32_t lsize;
    std::function<void()> spoil;
    int code;
    const char* stop;
  } cases[] = {
      {"a size that does not match", 3, [] {}, rt::kExitError, "ssz(litstn) /= nfound"},
      {"another big set", 2, [] { nbngcom1::stisin(3) = 2; }, rt::kExitInternal, "E-STISIN/CN/EN problem"},
      {"not a complement", 2, [] { nbngcom1::stiecn(3) = 0; }, rt::kExitInternal, "E-STISIN/CN/EN problem"},
      {"X not declared in B", 2, [] { nbngcom1::ssbgsn(1) = 3; }, rt::kExitInternal, "E-Not subset"},
      {"not a subset statement", 2, [] { nbngcom1::igtp(2) = "cs"; }, rt::kExitInternal, "E-Unexpected IGTP: cs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run fresh;
    complement({"b", "d"}, {2, 4}, c.lsize);
    // Has to follow complement, which would otherwise overwrite the spoiled entry.
    c.spoil();
    EXPECT_EQ(stop_of(ngssc, 2), c.code);
    EXPECT_EQ(errmes, c.stop);
    EXPECT_THAT(fresh.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NGSSC)"));
  }
}

TEST_F(SubsetStatements, EarlierSubsetStatements) {
  kx_testing::fresh_run run;
  model(kCommodities, {{2, 1, 'e'}, {2, 1, 'e'}});
  // Leaves the statements as one subset followed by two of another kind, so the count stays at 1
  // from statement 2 on, also for a number far past the table.
  nbngcom1::igtp(2) = "cs";
  const struct {
    std::int32_t igno, before;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {99, 1}};
  for (const auto& c : cases) {
    // Starts at a value that is no count, to show that the routine sets the result even when there
    // is nothing to count.
    std::int32_t n = -1;
    ngnssbf(c.igno, n, errmes);
    EXPECT_EQ(n, c.before) << c.igno;
  }
}

}  // namespace
