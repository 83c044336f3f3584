// The name hash table: the hash, probing with collisions and wrap-around,
// a full table, and the allocation rules.
#include "solver/model/kxdup1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::HasSubstr;

// The table and the test strings are globals, so they are cleared both before and after each test;
// one that ends early leaves nothing for the next.
struct Kxdup1 : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  Kxdup1() { kxdup1::reset_state(); }
  ~Kxdup1() override { kxdup1::reset_state(); }

  // Builds the 1-based list that kxhashpr reads: names[0] becomes element 1, the number the table
  // stores for it.
  static rt::farray<rt::ftext<12>, 1> list(const std::vector<std::string>& names) {
    rt::farray<rt::ftext<12>, 1> a(static_cast<std::int64_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) a(static_cast<std::int64_t>(i + 1)) = names[i];
    return a;
  }
  std::int32_t slot(std::string_view name, std::int32_t size) {
    std::int32_t h = 0;
    kxdup1::kxelfhsh(name, size, h, errmes);
    return h;
  }
  // Inserts names 1..n as a duplicate check does; returns, per name, the
  // number it repeats (0 when new).
  std::vector<std::int32_t> insert_all(rt::farray<rt::ftext<12>, 1>& names, std::int32_t check, bool ignorecase,
                                       std::int32_t& skips) {
    std::vector<std::int32_t> repeats;
    const auto n = static_cast<std::int32_t>(names.size());
    for (std::int32_t k = 1; k <= n; ++k) {
      std::int32_t pos = 0, stat = 0;
      // The whole list is passed from the start, although the table holds only names before k.
      // That is enough, as the probe reads just the entries whose numbers it meets. The table must
      // be allocated beforehand.
      kxdup1::kxhashpr(names(k).view(), names, n, 12, check, ignorecase, kxdup1::hashtable, kxdup1::lenhashtable,
                       pos, stat, skips, errmes);
      // A repeated name is not stored, so later repeats all report the number of its first
      // occurrence.
      if (stat == 0) kxdup1::hashtable(pos) = k;
      repeats.push_back(stat == 1 ? pos : 0);
    }
    return repeats;
  }
};

TEST_F(Kxdup1, HashIsTakenFromTheLastCharacterBack) {
  EXPECT_EQ(slot("ABC", 36), 22);  // 18273 mod 36 + 1; first-to-last would give 16
  EXPECT_EQ(slot("ABC      ", 36), 22);
  // With nothing left after trimming, the hash is 0 and the slot 1, as for the empty string below.
  EXPECT_EQ(slot("     ", 36), 1);
  EXPECT_EQ(slot("", 7), 1);
  // Long names keep the hash below 2**28.
  for (const char* s : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\xff\xff\xff\xff\xff\xff\xff\xff"}) {
    // With 2**30 slots the remainder changes nothing, so h is the raw hash plus 1 and shows its
    // true range.
    const std::int32_t h = slot(s, 1 << 30);
    EXPECT_GE(h, 1);
    EXPECT_LT(h, (1 << 28) + 1);
  }
}

TEST_F(Kxdup1, FindsRepeatsIgnoringCaseAndTrailingBlanks) {
  const struct {
    std::vector<std::string> names;
    std::int32_t check;
    bool ignorecase;
    std::vector<std::int32_t> repeats;
  } cases[] = {
      {{"food", "MFG", "Food  "}, 12, true, {0, 0, 1}},
      {{"food", "MFG", "Food"}, 12, false, {0, 0, 0}},
      {{"agriculture1", "agriculture2"}, 11, true, {0, 1}},  // equal over 11 characters
      {{"agriculture1", "agriculture2"}, 12, true, {0, 0}},
      {{"a", "b", "a", "b"}, 0, true, {0, 1, 1, 1}},  // nothing compared: all equal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.front() + " check " + std::to_string(c.check));
    auto names = list(c.names);
    // Three slots per name leave free ones, so a probe for a new name always finds an end.
    kxdup1::allhst("p", 3 * static_cast<std::int32_t>(c.names.size()), errmes);
    std::int32_t skips = 0;
    EXPECT_EQ(insert_all(names, c.check, c.ignorecase, skips), c.repeats);
    kxdup1::dallhst(errmes);
    EXPECT_EQ(kxdup1::lenhashtable, 0);
  }
}

TEST_F(Kxdup1, CollisionsProbeOnwardAndWrapToSlotOne) {
  // Two names of the last slot of a 5-slot table: the second wraps to 1.
  std::vector<std::string> last;
  // Searches AA, AB and so on for two names that hash to slot 5, so the test does not depend on
  // names picked by hand.
  for (char a = 'A'; a <= 'Z' && last.size() < 2; ++a) {
    for (char b = 'A'; b <= 'Z' && last.size() < 2; ++b) {
      const std::string s{a, b};
      if (slot(s, 5) == 5) last.push_back(s);
    }
  }
  ASSERT_EQ(last.size(), 2u);
  auto names = list(last);
  kxdup1::allhst("p", 5, errmes);
  std::int32_t skips = 0;
  EXPECT_EQ(insert_all(names, 12, true, skips), (std::vector<std::int32_t>{0, 0}));
  // The first name takes slot 5; the second finds it taken, wraps to slot 1 and counts one skip.
  EXPECT_EQ(kxdup1::hashtable(5), 1);
  EXPECT_EQ(kxdup1::hashtable(1), 2);
  EXPECT_EQ(skips, 1);
  // Looking the second one up again passes the first slot once more.
  std::int32_t pos = 0, stat = 0;
  // skips is still 1 from the insertions, and this lookup adds one more. pos is now the name's
  // number in the list, which is 2, and not its slot, which is 1.
  kxdup1::kxhashpr(last[1], names, 2, 12, 12, true, kxdup1::hashtable, 5, pos, stat, skips, errmes);
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(skips, 2);
}

TEST_F(Kxdup1, EmptyListAndFullTable) {
  auto names = list({"a", "b", "c"});
  // stat starts at 7, so the 0 expected below must have been written by the call.
  std::int32_t pos = 0, stat = 7, skips = 0;
  // An empty list: the table is not looked at (none exists here).
  kxdup1::kxhashpr("x", names, 0, 12, 12, true, kxdup1::hashtable, 0, pos, stat, skips, errmes);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(pos, 1);

  kxdup1::allhst("p", 3, errmes);
  // Three different names fill all three slots. The probe for "d" then finds no free slot and
  // stops when it is back where it began.
  EXPECT_EQ(insert_all(names, 12, true, skips), (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              kxdup1::kxhashpr("d", names, 3, 12, 12, true, kxdup1::hashtable, 3, pos, stat, skips, errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Hash table full"));
  EXPECT_THAT(run.out(), HasSubstr("KXHashPr"));
}

TEST_F(Kxdup1, SlotsHoldingImpossibleNumbersStop) {
  auto names = list({"a"});
  kxdup1::allhst("p", 3, errmes);
  // 9 is beyond both the 3 slots and the single name, so whichever slot the hash gives, the first
  // look stops.
  kxdup1::hashtable.fill(9);
  std::int32_t pos = 0, stat = 0, skips = 0;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              kxdup1::kxhashpr("a", names, 1, 12, 12, true, kxdup1::hashtable, 3, pos, stat, skips, errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Q out of range"));
}

TEST_F(Kxdup1, AllocationRules) {
  kxdup1::allhst("p", 0, errmes);
  EXPECT_EQ(kxdup1::lenhashtable, 1);
  EXPECT_EQ(kxdup1::hashtable(1), -1);
  // Marks the slot as used, so that the -1 found after "d" shows the table was filled anew.
  kxdup1::hashtable(1) = 1;
  kxdup1::allhst("d", 4, errmes);  // contents are never kept
  EXPECT_EQ(kxdup1::lenhashtable, 4);
  EXPECT_EQ(kxdup1::hashtable(1), -1);
  kxdup1::dallhst(errmes);
  kxdup1::dallhst(errmes);  // nothing allocated: nothing done

  // `first` is an action run beforehand to set up the table, or null to start with none. Taking a
  // table twice with "p" ends with the ordinary error code; the other two end as internal errors.
  const struct {
    const char* first;
    const char* second;
    int code;
    const char* text;
  } stops[] = {{"p", "p", rt::kExitError, "IOSTAT value is 5014"},
               {nullptr, "d", rt::kExitInternal, "Trying to deallocate something not allocated"},
               {nullptr, "x", rt::kExitInternal, "E-Unexpected ACTION"}};
  for (const auto& s : stops) {
    SCOPED_TRACE(s.second);
    // The pass before may have left a table allocated, which would change what "d" meets.
    kxdup1::reset_state();
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;  // each stop on its own
    if (s.first) kxdup1::allhst(s.first, 2, errmes);
    EXPECT_EQ(kx_testing::exit_code_of([&] { kxdup1::allhst(s.second, 2, errmes); }), s.code);
    EXPECT_THAT(run.out(), HasSubstr(s.text));
  }
}

TEST_F(Kxdup1, TestStringsKeepEntriesOnResize) {
  kxdup1::alldup1("p", 2, errmes);
  kxdup1::dupteststrings(1) = "one";
  kxdup1::dupteststrings(2) = "two";
  // Growing from 2 to 5 must keep both entries, unlike "d" for the hash table, which empties it.
  kxdup1::alldup1("d", 5, errmes);
  EXPECT_EQ(kxdup1::dimdupteststrings, 5);
  EXPECT_EQ(kxdup1::dupteststrings(2), "two");
  // "dnc" is refused by alldup1 itself, before any resizing, so the strings are still there for
  // kxedp1 to free.
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxdup1::alldup1("dnc", 6, errmes); }), rt::kExitInternal);
  kxdup1::kxedp1(errmes);
  EXPECT_FALSE(kxdup1::dupteststrings.allocated());
}

}  // namespace
