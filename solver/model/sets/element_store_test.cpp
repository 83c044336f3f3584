// The element-name store: its growth and that of the stores beside it, the
// start-up load through the element work file, the status marking and the
// layout check of the set statement.
#include "solver/base/unit_io.h"
#include "solver/model/sets/element_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "solver/base/process_exit.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_units.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::HasSubstr;

// Base of the tests below: run holds the output that they search for messages, and errmes is the
// text handed to the routines.
struct ElementStore : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;

  // The allocation state is global. A refusal set by one test would otherwise make allocations
  // fail in the tests after it.
  ~ElementStore() override { alloc_protocol::state = {}; }

  template <class F>
  int stop_of(F&& body) {
    return kx_testing::exit_code_of(std::forward<F>(body));
  }
  // A store of `n` positions holding "e1", "e2", ... and long names "long e1", ...
  static void store_with(std::int32_t n) {
    // A local message text, because a static method has no access to the member.
    rt::errmes_t e;
    fvinc3::allel("p", n, e);
    for (std::int32_t k = 1; k <= n; ++k) {
      fvinc3::stel(k) = "e" + std::to_string(k);
      fvinc3::longstel(k) = "long e" + std::to_string(k);
    }
  }
};

// ---- Growth -------------------------------------------------------------------

TEST_F(ElementStore, NameStoreGrowsByHalfAgainAtLeastToWhatIsNeeded) {
  // The capacities follow from curval * 3 / 2, rounded down, against minsiz: 101 gives 151, 400
  // beats 150, and from 1 the formula gives 1, so the 2 that is needed decides.
  const struct {
    std::int32_t curval, minsiz, capacity;
  } cases[] = {{100, 101, 150}, {100, 400, 400}, {101, 102, 151}, {1, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minsiz);
    store_with(c.curval);
    ngincp(c.minsiz, c.curval, "MMEL", errmes);
    EXPECT_EQ(fvinc3::mmel, c.capacity);
    EXPECT_EQ(fvinc3::stel.size(), c.capacity);
    // Checks both sides of the old end: the last old name is kept, and the first new position is
    // blank.
    EXPECT_EQ(fvinc3::stel(c.curval), "e" + std::to_string(c.curval));
    EXPECT_EQ(fvinc3::longstel(1), "long e1");
    EXPECT_EQ(fvinc3::stel(c.curval + 1), "");
    EXPECT_EQ(fvinc3::longstel(c.capacity), "");
    // Each case allocates a store of its own size, so the grown one is dropped first.
    fvinc3::reset_state();
  }
}

TEST_F(ElementStore, ValueStackAndSubsetMapStoreGrowKeepingTheirEntries) {
  fvinc3::ngaiinsvsk("p", 3, 3, errmes);
  for (int k = 1; k <= 3; ++k) fvinc3::iins_values_stack(k) = 10 * k;
  // Twice the 5 that are needed, which gives 10; the present capacity of 3 plays no part in the
  // new size.
  ngincp(5, 3, "Dim_IINS_Values_Stack", errmes);
  EXPECT_EQ(fvinc3::dim_iins_values_stack, 10);
  EXPECT_EQ(fvinc3::iins_values_stack(3), 30);

  fvinc6::allssm("p", 4, errmes);
  for (int k = 1; k <= 4; ++k) fvinc6::ssmp(k) = k + 100;
  // Half again of 4 is 6, which covers the 5 needed. The call with 20 below goes past half again
  // of 6, which is 9, and so gets exactly 20.
  ngincpi8(5, 4, "DSSMP", errmes);
  EXPECT_EQ(fvinc6::dssmp, 6);
  EXPECT_EQ(fvinc6::ssmp.size(), 6);
  EXPECT_EQ(fvinc6::ssmp(4), 104);
  EXPECT_EQ(fvinc6::ssmp(5), 0);
  ngincpi8(20, 6, "DSSMP", errmes);
  EXPECT_EQ(fvinc6::dssmp, 20);
  EXPECT_EQ(fvinc6::ssmp(1), 101);
}

TEST_F(ElementStore, NothingHappensWhenTheCapacityIsEnoughWhateverTheName) {
  store_with(5);
  ngincp(5, 5, "MMEL", errmes);
  // The unknown name is not noticed, because 5 already covers 3 and the routine returns before it
  // looks at the name.
  ngincp(3, 5, "NOSUCH", errmes);
  ngincpi8(3, 5, "NOSUCH", errmes);
  EXPECT_EQ(fvinc3::mmel, 5);
  EXPECT_TRUE(run.out().empty());
}

// In each case minsiz is above curval, since the checks are not reached otherwise. The two name
// cases pass the right capacity, so the name is what stops them.
TEST_F(ElementStore, WrongCapacitiesAndNamesStop) {
  store_with(100);
  fvinc3::ngaiinsvsk("p", 3, 3, errmes);
  fvinc6::allssm("p", 4, errmes);
  const struct {
    const char* what;
    std::function<void()> call;
    const char* routine;
    const char* message;
  } cases[] = {
      {"mmel", [&] { ngincp(101, 99, "MMEL", errmes); }, "NGINCP", "E-curval/MMEL problem"},
      {"stack", [&] { ngincp(9, 4, "Dim_IINS_Values_Stack", errmes); }, "NGINCP",
       "E-curval/Dim_IINS_Values_Stack problem"},
      {"dssmp", [&] { ngincpi8(9, 3, "DSSMP", errmes); }, "NGINCPI8", "E-curval/DSSMP problem"},
      {"name", [&] { ngincp(101, 100, "MMELX", errmes); }, "NGINCP", "E-Unexpected DNAME 'MMELX'"},
      {"name8", [&] { ngincpi8(9, 4, "MMEL", errmes); }, "NGINCPI8", "E-Unexpected DNAME 'MMEL'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    EXPECT_EQ(stop_of(c.call), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    EXPECT_THAT(run.out(), HasSubstr(std::string("ROUTINE:") + c.routine));
  }
  // None of the refused calls has changed the store.
  EXPECT_EQ(fvinc3::mmel, 100);
}

TEST_F(ElementStore, FailedSaveOfTheNamesStopsWithTheAllocationCode) {
  store_with(100);
  // Refuses every request, so the first array for saving names fails while the store is still
  // untouched. It is set after store_with(), which needs to allocate.
  alloc_protocol::state.refuse = [](std::int64_t) { return true; };
  EXPECT_EQ(stop_of([&] { ngincp(101, 100, "MMEL", errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("NGINCP"));
}

// ---- Statuses and the layout check -----------------------------------------------

TEST_F(ElementStore, MarkingMakesEveryStatusButUnknownKnown) {
  // Includes "x", a status that no other test here uses: the rule is that whatever is not "u"
  // becomes "k", not that certain letters are translated.
  rt::farray<char, 1> st(6);
  const std::string before = "frkuxu";
  for (int k = 1; k <= 6; ++k) st(k) = before[static_cast<std::size_t>(k - 1)];
  ngmels(6, 5, st, errmes);
  std::string after;
  for (int k = 1; k <= 6; ++k) after += st(k);
  EXPECT_EQ(after, "kkkuku");  // the sixth is past numst
}

// Adds the set table, which the layout check and the loading routines read from nbngcom1.
struct StoreCheck : ElementStore {
  // Sets of (status, size, position, bound).
  struct row {
    char st;
    std::int32_t size, add, bound;
  };
  void sets(const std::vector<row>& rows) {
    // Starts from an empty table, so a test can call this again with another layout.
    nbngcom1::reset_sets();
    nbngcom1::allst("p", static_cast<std::int32_t>(rows.size()), errmes);
    nbngcom1::numst = static_cast<std::int32_t>(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // The rows count from 0, the sets from 1.
      const auto s = static_cast<std::int32_t>(k + 1);
      nbngcom1::stelst(s) = rows[k].st;
      nbngcom1::ssz(s) = rows[k].size;
      nbngcom1::stadd(s) = rows[k].add;
      nbngcom1::stszub(s) = rows[k].bound;
    }
  }
};

// Traced: set 1 takes 1 to 3; sets 2 and 3 take nothing; set 4 has no size, so its bound of 2
// takes 4 to 5; set 5 is empty but stands at 6; set 6 takes 6 to 7. The last position is 7, as
// tpstel says.
TEST_F(StoreCheck, ConsistentLayoutsPass) {
  // Known sets in order; an unknown set, a known set without size or
  // position, and a known set with a position but no size yet (its bound).
  sets({{'k', 3, 1, 3}, {'u', 4, 99, 4}, {'k', -1, 0, 7}, {'k', -1, 4, 2}, {'k', 0, 6, 0}, {'k', 2, 6, 2}});
  fvinc1::tpstel = 7;
  ngst_check_element_store(errmes);
  EXPECT_TRUE(run.out().empty());
}

TEST_F(StoreCheck, BreaksStopUnderTheSetStatement) {
  sets({{'k', 3, 1, 3}, {'k', 2, 5, 2}});
  // 6 is where set 2 would end from its position 5, so the gap at position 4 is the fault that the
  // check reports.
  fvinc1::tpstel = 6;
  EXPECT_EQ(stop_of([&] { ngst_check_element_store(errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out_lines(), ::testing::Contains("  %% For set number 2, ELAD is 5 but it should be 4."));
  EXPECT_THAT(run.out(), HasSubstr("E-ELAD,SSZ,STELST not consistent"));
  EXPECT_THAT(run.out(), HasSubstr("ROUTINE:NGST"));

  run.clear();
  sets({{'k', 3, 1, 3}, {'k', 2, 4, 2}});
  // The layout has no gap now, but the sets end at 3 + 2 = 5, one short of tpstel.
  fvinc1::tpstel = 6;
  EXPECT_EQ(stop_of([&] { ngst_check_element_store(errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out_lines(), ::testing::Contains(" NGST, end. TPSTEL=6, SKIP=5"));
  EXPECT_THAT(run.out(), HasSubstr("E-Expect TPSTEL=SKIP"));
}

// ---- The element work file ---------------------------------------------------------

struct WorkFile : StoreCheck {
  std::int32_t axtun = kx_testing::file_run::new_unit("AXTUN ");
  std::int32_t el2un = 0;

  // Four sets: REG (f, 3 names at 1), NEW (r, run-time names, no position),
  // COM (f, 2 names at 4), EMP (f, no names).
  void table_file(std::vector<std::string> shortnames, std::vector<std::string> longnames,
                  std::vector<std::int32_t> elad = {1, 0, 4, 0}) {
    // The positions start as 0 and come from "ELAD" when ngrfe reads it. The bounds of the "f"
    // sets add up to 3 + 2 + 0 = 5, the number of names a complete table file holds.
    sets({{'f', 3, 0, 3}, {'r', -1, 0, 5}, {'f', 2, 0, 2}, {'f', 0, 0, 0}});
    const std::string name = run.path("m.axt");
    har_test_units::open_stream(axtun, name, rt::open_status::replace);
    har_files::ensure_har_file_index(axtun);
    putim(axtun, "ELAD", elad, static_cast<std::int32_t>(elad.size()), 1, static_cast<std::int32_t>(elad.size()), 1,
          "", errmes);
    put_names("STEL", shortnames, 12);
    put_names("LSTL", longnames, 40);
    // Opened anew after writing, so that the load starts from the file as it is on disk.
    har_test_units::reopen_har(axtun, name);
    // Drops what the preparation printed, so the tests look at the output of the load.
    run.clear();
  }
  void put_names(std::string_view header, const std::vector<std::string>& v, std::int32_t len) {
    // One block of blanks with a slot of len characters for each name, and one slot even without
    // names, so that the view below has a row to show. Name k is copied to k * len and cut at len,
    // which leaves the blanks behind it as padding.
    std::vector<char> buf(static_cast<std::size_t>(len) * std::max<std::size_t>(v.size(), 1), ' ');
    for (std::size_t k = 0; k < v.size(); ++k) v[k].copy(buf.data() + k * len, std::min<std::size_t>(v[k].size(), len));
    const auto n = static_cast<std::int32_t>(v.size());
    // The view gets at least one row, while n stays the real number of names to write.
    putcv(axtun, header, rt::text_array_view(buf.data(), static_cast<std::size_t>(len), std::max(n, 1)),
          std::max(n, 1), 1, n, len, "", errmes);
  }
  // The start-up order: ngrfe fills the positions and the work file, ngtem reads by status "f",
  // and ngmels changes that status last.
  void load() {
    using namespace nbngcom1;
    ngrfe(axtun, mmnst, numst, stelst, stadd, stszub, el2un, errmes);
    ngtem(mmnst, numst, stelst, stadd, stszub, el2un, errmes);
    ngmels(mmnst, numst, stelst, errmes);
  }
  std::vector<std::string> store() const {
    std::vector<std::string> v;
    // Goes through the whole capacity and not just the positions in use, so a store that is too
    // large shows up as extra entries.
    for (std::int32_t p = 1; p <= fvinc3::mmel; ++p) {
      v.push_back(std::string(fvinc3::stel(p).trimmed()) + "/" + std::string(fvinc3::longstel(p).trimmed()));
    }
    return v;
  }
};

TEST_F(WorkFile, NamesOfTheTableFileReachTheStoreThroughAFileNamedAfterTheCommandFile) {
  kxbas1_variables::state.cmdfil = "sim.cmf";
  table_file({"north", "south", "east", "food", "mfg"}, {"North region", "South region", "", "Food", "Manufactures"});
  using namespace nbngcom1;
  // The steps are called one by one here, so that the work file can be looked at between writing
  // and reading.
  ngrfe(axtun, mmnst, numst, stelst, stadd, stszub, el2un, errmes);
  rt::file_info made;
  ASSERT_TRUE(rt::inquire_file("sim.el2", made).ok());
  EXPECT_TRUE(made.exists && made.opened && made.unit == el2un);
  EXPECT_EQ(fvinc1::tpstel, 5);
  // Read from "ELAD", since the table was set up with position 0.
  EXPECT_EQ(stadd(3), 4);
  ngtem(mmnst, numst, stelst, stadd, stszub, el2un, errmes);
  ngmels(mmnst, numst, stelst, errmes);
  // Reading the names back also ends the life of the work file.
  EXPECT_FALSE(std::filesystem::exists("sim.el2"));
  EXPECT_EQ(store(), (std::vector<std::string>{"north/North region", "south/South region", "east/", "food/Food",
                                               "mfg/Manufactures"}));
  // NEW had status "r" and no names on the file; it is marked known like the others.
  EXPECT_EQ(std::string({stelst(1), stelst(2), stelst(3), stelst(4)}), "kkkk");
}

TEST_F(WorkFile, BothReadingOrdersGiveTheSameStore) {
  // With a preliminary pass and run-time names every record is read in
  // order; otherwise set by set.
  for (const bool prelim_names : {false, true}) {
    SCOPED_TRACE(prelim_names);
    // ngtem reads straight through when both flags are set, so they are switched together.
    fvinc1::dopre = fvinc1::runtel = prelim_names;
    table_file({"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "E"});
    load();
    EXPECT_EQ(store(), (std::vector<std::string>{"a/A", "b/B", "c/C", "d/D", "e/E"}));
    // The store and the open units are global and must be gone before the second round builds them
    // again.
    fvinc3::reset_state();
    rt::close_all_units();
  }
}

TEST_F(WorkFile, WithoutACommandFileRootATemporaryFileIsUsedAndRemoved) {
  kxbas1_variables::state.cmdfil = "";
  table_file({"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "E"});
  load();
  EXPECT_EQ(store().size(), 5u);
  std::vector<std::string> left;
  // The table file must be all that is left, which covers a temporary file of whatever name.
  for (const auto& e : std::filesystem::directory_iterator(".")) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"m.axt"});
}

TEST_F(WorkFile, NoNamesOnTheTableFileGiveAnEmptyStoreOfOnePosition) {
  kxbas1_variables::state.cmdfil = "sim.cmf";
  table_file({}, {}, {0, 0, 0, 0});
  // With bounds of 0 the "f" sets ask for no names, so ngrfe does not look for the name headers.
  for (auto s : {1, 3}) nbngcom1::stszub(s) = 0;
  load();
  EXPECT_EQ(fvinc1::tpstel, 0);
  // The store still has one position, though tpstel says that none is in use.
  EXPECT_EQ(fvinc3::mmel, 1);
  EXPECT_FALSE(std::filesystem::exists("sim.el2"));
}

TEST_F(WorkFile, ATableFileThatLacksNamesStopsNamingIt) {
  // The sets need 3 + 2 = 5 names. The first two cases hold fewer in one header; in the third, COM
  // starts at 5 and would end at 6, past the last name.
  const struct {
    const char* what;
    std::vector<std::string> shortnames, longnames;
    std::vector<std::int32_t> elad;
    const char* header;
  } cases[] = {
      {"short names", {"a", "b", "c", "d"}, {"A", "B", "C", "D", "E"}, {1, 0, 4, 0}, "STEL"},
      {"long names", {"a", "b", "c", "d", "e"}, {"A"}, {1, 0, 4, 0}, "LSTL"},
      {"positions", {"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "E"}, {1, 0, 5, 0}, "ELAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kxbas1_variables::state.cmdfil = "sim.cmf";
    table_file(c.shortnames, c.longnames, c.elad);
    EXPECT_EQ(stop_of([&] { load(); }), rt::kExitError);
    EXPECT_THAT(run.out(), HasSubstr("E-Damaged Header Array file"));
    EXPECT_THAT(run.out(), HasSubstr(std::string("at header \"") + c.header + "\""));
    // A stopped load leaves its units open. They are closed, the unit table starts afresh, and the
    // next case gets a new unit for its table file.
    rt::close_all_units();
    kxbas1_variables::units = kxbas1_variables::unit_table{};
    axtun = kx_testing::file_run::new_unit("AXTUN ");
  }
}

// A size bound of the table file past the names it holds is refused before
// it makes room for them (the seam refuses the 100 GB it would ask for).
TEST_F(WorkFile, SizesPastTheNamesOnFileStopBeforeRoomIsMade) {
  kxbas1_variables::state.cmdfil = "sim.cmf";
  table_file({"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "E"});
  // Changed after table_file(), which sets the bounds itself. With COM's 2 names the total is the
  // 2000000002 in the message.
  nbngcom1::stszub(1) = 2000000000;
  // Small requests pass and those above 16 MB fail, so making room too early would end in an
  // allocation stop instead of the message expected here.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 16 * 1048576; };
  EXPECT_EQ(stop_of([&] { load(); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("m.axt\" at header \"STEL\": holds 5 names, the sets of status f need "
                                   "2000000002 by their sizes in \"SZUB\""));
}

}  // namespace

namespace {

TEST_F(WorkFile, AWorkFileThatCannotBeMadeStopsAtTheFirstName) {
  kxbas1_variables::state.cmdfil = "sim.cmf";
  // A directory of the same name keeps the work file from being created. ngrfe carries on with the
  // text in errmes, and the first record written stops the run with it.
  std::filesystem::create_directory("sim.el2");
  table_file({"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "E"});
  EXPECT_NE(stop_of([&] { load(); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("E-EL2UN not open"));
}

}  // namespace
