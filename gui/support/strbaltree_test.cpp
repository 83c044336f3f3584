/*
 * Exercises the string-keyed tree through its public calls, and checks the shape of its nodes by
 * walking them from Head(). The trees come from GetNewRBTree and are used through a reference into
 * the handle, so the handle has to stay in scope as long as that reference. Two helpers serve the
 * balance test: sentinel_of finds the shared leaf, and check_rb recurses down to it. The remaining
 * tests compare results, counts and text output with fixed expectations.
 */
#include "gui/support/strbaltree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"

using namespace strbaltree;

namespace {

// Checks the red-black rules below the header: ordered keys, equal black
// heights, no red node with a red child; returns the black height.
int check_rb(TRBTree& t, PRBNode n, PRBNode sentinel) {
  // The sentinel counts as one black level, so a lone black node yields 2. Its Red flag is read
  // through the links of red nodes above it, so it must stay false.
  if (n == sentinel) return 1;
  if (n->Red) {
    EXPECT_FALSE(n->Left->Red);
    EXPECT_FALSE(n->Right->Red);
  }
  int l = check_rb(t, n->Left, sentinel);
  int r = check_rb(t, n->Right, sentinel);
  // EXPECT lets the walk go on after a mismatch; the left height is then passed up, so one fault
  // may be reported again at its ancestors.
  EXPECT_EQ(l, r);
  return l + (n->Red ? 0 : 1);
}

// Follows right links until a node's Right is that node itself, which is how the sentinel is
// recognised. It relies on the sentinel linking to itself.
PRBNode sentinel_of(TRBTree& t) {
  PRBNode n = t.Head();
  while (n->Right != n->Right->Right) n = n->Right;
  return n->Right;
}

}  // namespace

TEST(StrBalTree, CaseRulesDecideMatches) {
  struct Case {
    TRBKeyComp comp;
    TRBMatchResult second;
  } cases[] = {
      {kcASCIICaseInsensitive, RBMatch},      {kcCaseInsensitive, RBMatch},
      {kcASCIICaseInsensitiveUpper, RBMatch}, {kcASCIICaseSensitive, RBNew},
      {kcCaseSensitive, RBNew},
  };
  for (const Case& c : cases) {
    IRBTreePtr h = GetNewRBTree(c.comp, false);
    TRBTree& t = h->Tree();
    TRBResult a = t.Add("abc", 7);
    ASSERT_EQ(a.Match, RBNew);
    // Differs from the first key in case alone, so the comparison rule decides between a second
    // node and the existing one, whose data must stay 7.
    TRBResult b = t.Add("ABC", 9);
    EXPECT_EQ(b.Match, c.second) << c.comp;
    if (c.second == RBMatch) {
      EXPECT_EQ(b.Item, a.Item);
      EXPECT_EQ(b.Item->Data, 7u);  // left unchanged
    }
  }
}

TEST(StrBalTree, EmptyKeyIsTheHeader) {
  IRBTreePtr h = GetNewRBTree(kcASCIICaseSensitive, false);
  TRBTree& t = h->Tree();
  t.Add("x", 1);
  // The header already holds the empty key, so this is a match even the first time, and neither
  // Count nor ForEach includes it.
  TRBResult r = t.Add("", 5);
  EXPECT_EQ(r.Match, RBMatch);
  EXPECT_EQ(r.Item, t.Head());
  EXPECT_EQ(t.Find("").Item, t.Head());
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.AsText(',', '\0'), "x");
  int visits = 0;
  t.ForEach([&](PRBNode) { ++visits; });
  EXPECT_EQ(visits, 1);
}

TEST(StrBalTree, PrefixAndWholeKeyLookups) {
  IRBTreePtr h = GetNewRBTree(kcASCIICaseInsensitive, false);
  TRBTree& t = h->Tree();
  t.Add("VARIABLE", 3);
  struct Case {
    const char* key;
    TRBKeyMatch match;
    TRBMatchResult want;
  } cases[] = {
      {"VAR", kmStart, RBMatch},       {"var", kmStart, RBMatch},   {"VARIABLES", kmStart, RBFail},
      {"VAR", kmFull, RBFail},         {"variable", kmFull, RBMatch}, {"VARIABLE", kmStart, RBMatch},
      {"VB", kmStart, RBFail},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Find(c.key, c.match).Match, c.want) << c.key;
  EXPECT_EQ(t.Search("nothere"), nullptr);
}

TEST(StrBalTree, StaysBalancedOnSortedAndMixedInput) {
  IRBTreePtr h = GetNewRBTree(kcASCIICaseSensitive, false);
  TRBTree& t = h->Tree();
  EXPECT_EQ(t.Depth(), 1);
  t.Add("k", 0);
  EXPECT_EQ(t.Depth(), 2);
  t.Clear();
  char buf[16];
  for (int i = 0; i < 1000; ++i) {
    // Zero padding makes byte order equal numeric order, so the keys arrive strictly ascending,
    // the input that would turn an unbalanced tree into a chain.
    std::snprintf(buf, sizeof buf, "k%05d", i);
    ASSERT_EQ(t.Add(buf, static_cast<std::uint64_t>(i)).Match, RBNew);
  }
  EXPECT_EQ(t.Count(), 1000);
  // For 1000 keys the bound is 2 * 9.97 + 1, about 20.9, so a depth of 20 still passes.
  EXPECT_LE(t.Depth(), 2 * std::log2(1000.0) + 1);
  EXPECT_FALSE(t.Head()->Right->Red);
  check_rb(t, t.Head()->Right, sentinel_of(t));
  // Every key is found with its data; descending and interleaved inserts too.
  for (int i = 0; i < 1000; i += 37) {
    std::snprintf(buf, sizeof buf, "k%05d", i);
    TRBResult r = t.Find(buf);
    ASSERT_EQ(r.Match, RBMatch);
    EXPECT_EQ(r.Item->Data, static_cast<std::uint64_t>(i));
  }
  IRBTreePtr h2 = GetNewRBTree(kcASCIICaseSensitive, false);
  for (int i = 999; i >= 0; --i) {
    // 7919 shares no factor with 1000, so the products modulo 1000 run through 0 to 999 once each:
    // 1000 distinct keys in scattered order. Unpadded, they sort as text, "10" before "9".
    std::snprintf(buf, sizeof buf, "%d", (i * 7919) % 1000);
    h2->Tree().Add(buf, 0);
  }
  EXPECT_EQ(h2->Tree().Count(), 1000);
  check_rb(h2->Tree(), h2->Tree().Head()->Right, sentinel_of(h2->Tree()));
  std::vector<std::string> keys;
  h2->Tree().ForEach([&](PRBNode n) { keys.push_back(n->Key); });
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST(StrBalTree, AsTextQuotesAndOrders) {
  IRBTreePtr h = GetNewRBTree(kcASCIICaseSensitive, false);
  TRBTree& t = h->Tree();
  t.Add("b", 0);
  t.Add("a", 0);
  t.Add("it's", 0);
  // The inner apostrophe is doubled because it equals the quote character; with '\0' below nothing
  // is quoted or doubled.
  EXPECT_EQ(t.AsText(',', '\''), "'a','b','it''s'");
  EXPECT_EQ(t.AsText(';', '\0'), "a;b;it's");
  EXPECT_EQ(t.MaxKeyLen(), 4u);
}

TEST(StrBalTree, KeyCompChangesOnlyWhileEmpty) {
  IRBTreePtr h = GetNewRBTree(kcASCIICaseSensitive, false);
  TRBTree& t = h->Tree();
  t.Add("abc", 0);
  t.SetKeyComp(kcASCIICaseInsensitive);
  EXPECT_EQ(t.KeyComp(), kcASCIICaseSensitive);
  // A new node proves that the old case-sensitive rule is still in force, not just that KeyComp()
  // reports it.
  EXPECT_EQ(t.Add("ABC", 0).Match, RBNew);
  t.Clear();
  t.SetKeyComp(kcASCIICaseInsensitive);
  EXPECT_EQ(t.KeyComp(), kcASCIICaseInsensitive);
}

TEST(StrBalTree, ComparisonsFoldOnlyAsciiLettersTheirWay) {
  // "_" (95) sorts after capitals but before small letters.
  EXPECT_EQ(IntStrIComp("_", "A"), 95 - 97);       // A taken as a
  EXPECT_EQ(IntStrICompUpper("_", "a"), 95 - 65);  // a taken as A
  EXPECT_EQ(IntStrComp("ab", "ab"), 0);
  EXPECT_EQ(IntStrComp("ab", "a"), 'b');
  EXPECT_EQ(IntStrIComp("aB", "Ab"), 0);
}

namespace {
// Counts its own destruction through a pointer, so the counter must outlive the object. TObject is
// the sole base, which lets the address stored as an integer be used as an rtl::TObject*.
struct Counted : rtl::TObject {
  int* freed;
  explicit Counted(int* f) : freed(f) {}
  ~Counted() override { ++*freed; }
};
}  // namespace

TEST(StrBalTree, ClearFreesOwnedDataOnceWithTheHeaders) {
  int freed = 0;
  {
    IRBTreePtr h = GetNewRBTree(kcASCIICaseSensitive, true);
    TRBTree& t = h->Tree();
    for (const char* k : {"a", "b", "c"})
      t.Add(k, reinterpret_cast<std::uintptr_t>(new Counted(&freed)));
    // Add leaves the data of an existing key alone, so the header's object has to be set through
    // the returned node.
    t.Add("", 0).Item->Data = reinterpret_cast<std::uintptr_t>(new Counted(&freed));
    t.Clear();
    // Three keys plus the header make 4. The header's data must then read 0, or destroying the
    // tree would free that object a second time.
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Head()->Data, 0u);
    t.Add("d", reinterpret_cast<std::uintptr_t>(new Counted(&freed)));
  }
  EXPECT_EQ(freed, 5);  // the last one freed with the handle
}
