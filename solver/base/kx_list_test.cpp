/*
 * Pins down the behaviour of three list types, for strings, integers and pointers to 32-character
 * names, through free functions that take the list as an argument. Positions count from 1, and a
 * list must be created before items are appended. The tests follow a list from creation through
 * growth, editing and stack use to destruction, then drive it past its bounds. Stops are caught
 * with exit_code_of, and the text they print is read back from a fresh_run. The types differ in
 * how they treat empty and uncreated lists, so a rule tested for one need not hold for another.
 */
#include "solver/base/kx_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;
using m_str::str_from_line_char;

m_str::str S(const char* s) { return str_from_line_char(s); }

TEST(KxListStrTest, CreateDefaultsAndGrowth) {
  kx_list_str::list_str l;
  // Size -1 marks a list that was not created, as distinct from a created but empty one, which has
  // size 0.
  EXPECT_EQ(kx_list_str::list_str_size(l), -1);
  l = kx_list_str::create_list_str();
  EXPECT_EQ(kx_list_str::list_str_size(l), 0);
  EXPECT_EQ(kx_list_str::list_str_volume(l), 20);
  EXPECT_EQ(l.list_name.view(), "UKNOWN");
  // Item 21 is one more than the default capacity of 20 holds, so the last append has to grow the
  // list; the reads below check that the items survived in order.
  for (int k = 1; k <= 21; ++k) kx_list_str::list_str_append(l, m_str::str_from_int(k));
  EXPECT_EQ(kx_list_str::list_str_volume(l), 40);
  for (int k = 1; k <= 21; ++k) EXPECT_EQ(kx_list_str::list_str_get(l, k).view(), std::to_string(k));

  auto one = kx_list_str::create_list_str(1, "one");
  std::vector<std::int32_t> vols;
  // Capacity doubles when an append finds the list full: from 1, the second append gives 2, the
  // third 4, the fourth still fits, and the fifth gives 8.
  for (int k = 0; k < 5; ++k) {
    kx_list_str::list_str_append(one, S("x"));
    vols.push_back(kx_list_str::list_str_volume(one));
  }
  EXPECT_THAT(vols, testing::ElementsAre(1, 2, 4, 4, 8));

  // Clear keeps the capacity.
  kx_list_str::list_str_clear(l);
  EXPECT_EQ(kx_list_str::list_str_size(l), 0);
  for (int k = 1; k <= 21; ++k) kx_list_str::list_str_append(l, S("y"));
  EXPECT_EQ(kx_list_str::list_str_volume(l), 40);
}

TEST(KxListStrTest, InsertDeleteTopPopJoin) {
  auto l = kx_list_str::create_list_str(2, "l");
  EXPECT_EQ(kx_list_str::join_list_str(l, ',').view(), "");
  // On an empty string list top and pop give an empty string and leave the size at 0, where the
  // integer list stops the run.
  EXPECT_EQ(kx_list_str::list_str_top(l).view(), "");
  EXPECT_EQ(kx_list_str::list_str_pop(l).view(), "");
  EXPECT_EQ(kx_list_str::list_str_size(l), 0);
  kx_list_str::list_str_insert(l, S("b"), 1);  // at size+1: an append
  kx_list_str::list_str_insert(l, S("a"), 1);
  // Position 3 is size+1 for the list a,b, and both places of the capacity of 2 are taken, so this
  // insert must grow the list as well.
  kx_list_str::list_str_insert(l, S("c"), 3);
  EXPECT_EQ(kx_list_str::join_list_str(l, ',').view(), "a,b,c");
  kx_list_str::list_str_delete(l, 1);
  EXPECT_EQ(kx_list_str::join_list_str(l, ',').view(), "b,c");
  kx_list_str::list_str_set(l, S("B"), 1);
  EXPECT_EQ(kx_list_str::list_str_top(l).view(), "c");
  EXPECT_EQ(kx_list_str::list_str_pop(l).view(), "c");
  EXPECT_EQ(kx_list_str::join_list_str(l, ',').view(), "B");

  // Items are copies: changing what was appended does not change the list.
  m_str::str v = S("v");
  kx_list_str::list_str_append(l, v);
  v = S("w");
  EXPECT_EQ(kx_list_str::list_str_get(l, 2).view(), "v");

  // A copy of a list value sees the same items.
  auto copy = l;
  EXPECT_EQ(kx_list_str::list_str_get(copy, 2).view(), "v");
}

// Positions one past the last legal one must end the run with exit code 4 and a line naming the
// list, the position and the size. Of the four operations, set alone also puts a STOP text on the
// error stream.
TEST(KxListStrTest, OutOfBoundsLinesAndStops) {
  struct Case {
    const char* what;
    std::function<void(kx_list_str::list_str&)> op;
    const char* line;
    const char* stop;
  };
  // With two items, position 3 is already out of range for get, set and delete, but insert accepts
  // it as an append, so its case uses 4.
  const Case cases[] = {
      {"get", [](auto& l) { kx_list_str::list_str_get(l, 3); },
       " Get List 'id_to_name' out of bounds at pos            3  size=           2", ""},
      {"set", [](auto& l) { kx_list_str::list_str_set(l, S("x"), 3); },
       " Set List 'id_to_name' out of bounds at pos            3  size=           2", "STOP entry out of bounds\n"},
      {"insert", [](auto& l) { kx_list_str::list_str_insert(l, S("x"), 4); },
       " Insert List 'id_to_name' out of bounds at pos            4  size=           2", ""},
      {"delete", [](auto& l) { kx_list_str::list_str_delete(l, 3); },
       " Delete List 'id_to_name' out of bounds at pos            3  size=           2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_run run;
    auto l = kx_list_str::create_list_str(50, "id_to_name");
    kx_list_str::list_str_append(l, S("a"));
    kx_list_str::list_str_append(l, S("b"));
    EXPECT_EQ(exit_code_of([&] { c.op(l); }), 4);
    EXPECT_THAT(run.out_lines(), testing::ElementsAre(c.line));
    EXPECT_EQ(run.err(), c.stop);
  }
  fresh_run run;
  kx_list_str::list_str never;
  EXPECT_EQ(exit_code_of([&] { kx_list_str::list_str_append(never, S("x")); }), 4);
  EXPECT_EQ(run.err(), "STOP list is not initialized\n");
}

TEST(KxListStrTest, DestroyTwiceWarns) {
  fresh_run run;
  kx_list_str::list_str never;
  // Destroying a string list that was not created is silent; the warning comes from destroying one
  // twice.
  kx_list_str::list_str_destroy(never);
  EXPECT_EQ(run.out(), "");
  auto l = kx_list_str::create_list_str(5, "l");
  kx_list_str::list_str_append(l, S("a"));
  kx_list_str::list_str_destroy(l);
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(kx_list_str::list_str_size(l), 1);  // the size keeps its last value
  kx_list_str::list_str_destroy(l);
  EXPECT_EQ(run.out(), "WARNING: list is not in use check code for destructor\n");
}

TEST(KxListIntTest, StackUseAndErrors) {
  fresh_run run;
  auto l = kx_list_int::create_list_int(2, "timestack");
  kx_list_int::list_int_append(l, 5);
  kx_list_int::list_int_append(l, 6);
  kx_list_int::list_int_append(l, 7);
  EXPECT_EQ(kx_list_int::list_int_volume(l), 4);
  EXPECT_EQ(kx_list_int::list_int_top(l), 7);
  EXPECT_EQ(kx_list_int::list_int_pop(l), 7);
  // After the pop the list holds 5,6. The insert makes it 4,5,6, and deleting position 2 leaves
  // 4,6.
  kx_list_int::list_int_insert(l, 4, 1);
  kx_list_int::list_int_delete(l, 2);
  EXPECT_EQ(kx_list_int::list_int_get(l, 1), 4);
  EXPECT_EQ(kx_list_int::list_int_get(l, 2), 6);

  struct Case {
    std::function<void()> op;
    const char* stop;
  };
  auto empty = kx_list_int::create_list_int();
  const Case cases[] = {
      {[&] { kx_list_int::list_int_pop(empty); }, "STOP list out of bounds\n"},
      {[&] { kx_list_int::list_int_top(empty); }, "STOP list out of bounds\n"},
      {[&] { kx_list_int::list_int_get(l, 3); }, "STOP list_get out of bounds\n"},
      {[&] { kx_list_int::list_int_set(l, 1, 3); }, "STOP entry out of bounds\n"},
      {[&] { kx_list_int::list_int_insert(l, 1, 4); }, "STOP entry out of bounds\n"},
      {[&] { kx_list_int::list_int_delete(l, 3); }, "STOP entry out of bounds\n"},
  };
  // The cases share one list of size 2, so a refused operation must leave it unchanged for the
  // next case to meet the same bounds.
  for (const Case& c : cases) {
    run.clear();
    EXPECT_EQ(exit_code_of(c.op), 4);
    EXPECT_EQ(run.err(), c.stop);
  }
  run.clear();
  kx_list_int::list_int never;
  // Unlike the string list, an integer list that was not created does warn here.
  kx_list_int::list_int_destroy(never);
  EXPECT_EQ(run.out(), "WARNING: list is not in use check code for destructor\n");
}

// This list stores the pointers it is given, so the names must outlive their use through the list.
// Destroying it resets size and capacity to -1 and 0 but leaves the names alone.
TEST(KxListCh32Test, HoldsReferencesToTheCallersNames) {
  kx_list_ch32::name32 a("ALPHA"), b("BETA");
  auto l = kx_list_ch32::create_list_ch32(1, "names");
  kx_list_ch32::list_ch32_append(l, &a);
  kx_list_ch32::list_ch32_append(l, &b);
  EXPECT_EQ(l.list_vol, 2);
  b = "BETA2";  // the list sees the caller's name, not a copy
  EXPECT_EQ(kx_list_ch32::list_ch32_get(l, 2)->trimmed(), "BETA2");
  EXPECT_EQ(kx_list_ch32::list_ch32_pop(l), &b);
  kx_list_ch32::list_ch32_destroy(l);
  EXPECT_EQ(kx_list_ch32::list_ch32_size(l), -1);
  EXPECT_EQ(l.list_vol, 0);
  EXPECT_EQ(a.trimmed(), "ALPHA");
}

}  // namespace
