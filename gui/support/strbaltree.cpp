/*
 * Keeps string keys, each with a 64-bit Data value, in a red-black tree whose order is chosen
 * while it is empty. Two helper nodes frame it: FHead, whose right link holds the real root, and
 * FSentinel, which stands for a missing child, so no link is null. Add balances on its way down
 * through split and rotate and needs no parent links. With OwnsObjects set, Clear and the
 * destructor delete the objects whose addresses stand in Data. Even a lookup writes to FSentinel,
 * so threads that share a tree need a lock for searching too.
 */
#include "gui/support/strbaltree.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace strbaltree {

namespace {

unsigned char to_lower_ascii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c | 0x20 : c; }
// Folding up or down changes the order and not just the case: '_' (95) sorts before 'a' (97) but
// after 'A' (65).
unsigned char to_upper_ascii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c & ~0x20 : c; }
unsigned char same(unsigned char c) { return c; }

// Walks both texts to the first difference or the end of either; at most
// max_len characters when limited.
template <unsigned char (*Map)(unsigned char)>
int walk(const char* a, std::size_t la, const char* b, std::size_t lb, std::size_t max_len) {
  std::size_t n = std::min(std::max(la, lb), max_len);
  for (std::size_t i = 0; i < n; ++i) {
    // A text that has ended supplies 0, so the shorter one sorts first: "ab" against "abc" gives 0
    // - 99 = -99. A zero in both at once, even an embedded one, ends the walk as equal.
    int ca = i < la ? Map(static_cast<unsigned char>(a[i])) : 0;
    int cb = i < lb ? Map(static_cast<unsigned char>(b[i])) : 0;
    if (ca != cb || ca == 0) return ca - cb;
  }
  return 0;
}

constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

int ansi_text(const std::string& a, const std::string& b) { return rtl::AnsiCompareText(a, b); }
int ansi_str(const std::string& a, const std::string& b) { return rtl::AnsiCompareStr(a, b); }

// Prefix forms work on zero-ended texts, as their callers hand them.
int prefix_lower(const char* a, const char* b, std::uint32_t n) {
  return walk<to_lower_ascii>(a, std::char_traits<char>::length(a), b, std::char_traits<char>::length(b), n);
}
int prefix_upper(const char* a, const char* b, std::uint32_t n) {
  return walk<to_upper_ascii>(a, std::char_traits<char>::length(a), b, std::char_traits<char>::length(b), n);
}
int prefix_ordinal(const char* a, const char* b, std::uint32_t n) {
  return walk<same>(a, std::char_traits<char>::length(a), b, std::char_traits<char>::length(b), n);
}

}  // namespace

int IntStrComp(const std::string& S1, const std::string& S2) {
  return walk<same>(S1.data(), S1.size(), S2.data(), S2.size(), kWhole);
}
int IntStrIComp(const std::string& S1, const std::string& S2) {
  return walk<to_lower_ascii>(S1.data(), S1.size(), S2.data(), S2.size(), kWhole);
}
int IntStrICompUpper(const std::string& S1, const std::string& S2) {
  return walk<to_upper_ascii>(S1.data(), S1.size(), S2.data(), S2.size(), kWhole);
}

TRBTree::TRBTree(TRBKeyComp AKeyComp, bool AOwnsObjects) : OwnsObjects(AOwnsObjects) {
  FSentinel = new TRBNode;
  FSentinel->Left = FSentinel->Right = FSentinel;
  FHead = new TRBNode;
  // FHead has an empty key, which other keys follow, so the root hangs on its right and can be
  // rotated like any other node.
  FHead->Left = FHead->Right = FSentinel;
  SetKeyComp(AKeyComp);
}

TRBTree::~TRBTree() {
  Clear();
  delete FHead;
  delete FSentinel;
}

void TRBTree::SetKeyComp(TRBKeyComp Value) {
  // The nodes are placed by the current comparison, so a change with keys present would make them
  // unfindable; it is ignored without notice.
  if (FCount > 0) return;
  FKeyComp = Value;
  switch (Value) {
    case kcASCIICaseInsensitive:
      FCompareStr = IntStrIComp;
      FComparePStr = prefix_lower;
      break;
    case kcCaseInsensitive:
      FCompareStr = ansi_text;
      FComparePStr = prefix_lower;
      break;
    case kcASCIICaseSensitive:
      FCompareStr = IntStrComp;
      FComparePStr = prefix_ordinal;
      break;
    case kcCaseSensitive:
      FCompareStr = ansi_str;
      FComparePStr = prefix_ordinal;
      break;
    case kcASCIICaseInsensitiveUpper:
      FCompareStr = IntStrICompUpper;
      FComparePStr = prefix_upper;
      break;
  }
}

int TRBTree::compare_node(const std::string& key, PRBNode node, TRBKeyMatch match) const {
  // With kmStart "ab" matches "abc", as just its two characters are compared. A key as long as the
  // node's or longer takes the whole comparison.
  if (match == kmStart && key.size() < node->Key.size())
    return FComparePStr(key.c_str(), node->Key.c_str(), static_cast<std::uint32_t>(key.size()));
  return FCompareStr(key, node->Key);
}

// With kmStart the result is the first match met on the way down, which need not be the smallest
// key that fits.
PRBNode TRBTree::Search(const std::string& Key, TRBKeyMatch KeyMatch) {
  // The sentinel carries the key, so every descent stops.
  FSentinel->Key = Key;
  PRBNode x = FHead;
  for (;;) {
    int c = compare_node(Key, x, KeyMatch);
    if (c == 0 || x == FSentinel) break;
    x = c < 0 ? x->Left : x->Right;
  }
  FSentinel->Key.clear();
  return x == FSentinel ? nullptr : x;
}

TRBResult TRBTree::Find(const std::string& Key, TRBKeyMatch KeyMatch) {
  TRBResult r;
  if (PRBNode n = Search(Key, KeyMatch)) r.SetResult(n, RBMatch);
  return r;
}

// Lifts the grandchild of y on the key's search path over its parent and returns it. Both nodes
// below y on that path must be real ones, not the sentinel.
PRBNode TRBTree::rotate(const std::string& key, PRBNode y) {
  bool y_left = FCompareStr(key, y->Key) < 0;
  PRBNode c = y_left ? y->Left : y->Right;
  PRBNode gc;
  if (FCompareStr(key, c->Key) < 0) {
    gc = c->Left;
    c->Left = gc->Right;
    gc->Right = c;
  } else {
    gc = c->Right;
    c->Right = gc->Left;
    gc->Left = c;
  }
  if (y_left) y->Left = gc;
  else y->Right = gc;
  return gc;
}

void TRBTree::split(const std::string& key, PRBNode& x, PRBNode& p, PRBNode g, PRBNode gg) {
  x->Red = true;
  x->Left->Red = false;
  x->Right->Red = false;
  if (p->Red) {
    g->Red = true;
    // The key turns one way at g and the other at p, so a first rotation straightens the path.
    // Adding "a", "c", "b" lifts "b" over "c" here, and the next rotation lifts it over "a",
    // leaving "b" on top.
    if ((FCompareStr(key, g->Key) < 0) != (FCompareStr(key, p->Key) < 0)) p = rotate(key, g);
    x = rotate(key, gg);
    x->Red = false;
  }
  FHead->Right->Red = false;
}

// An existing key comes back as RBMatch with its stored Data untouched; the Data passed in is not
// taken, so an object behind it stays with the caller. The empty key matches FHead and is never
// counted.
TRBResult TRBTree::Add(const std::string& Key, std::uint64_t Data) {
  TRBResult r;
  PRBNode gg = FHead, g = FHead, p = FHead, x = FHead;
  do {
    gg = g;
    g = p;
    p = x;
    int c = FCompareStr(Key, x->Key);
    if (c == 0) {
      r.SetResult(x, RBMatch);
      return r;
    }
    x = c < 0 ? x->Left : x->Right;
    // Splitting nodes with two red children on the way down means that the new leaf needs no walk
    // back up.
    if (x->Left->Red && x->Right->Red) split(Key, x, p, g, gg);
  } while (x != FSentinel);
  ++FCount;
  FMaxKeyLen = std::max<std::uint32_t>(FMaxKeyLen, static_cast<std::uint32_t>(Key.size()));
  x = new TRBNode{Key, Data, FSentinel, FSentinel, false};
  if (FCompareStr(Key, p->Key) < 0) p->Left = x;
  else p->Right = x;
  r.SetResult(x, RBNew);
  // Colours the new leaf red and repairs a red parent above it.
  split(Key, x, p, g, gg);
  return r;
}

void TRBTree::ForEach(const TRBActionProc& Action) {
  // In order without recursion: the depth is small, but the action may be
  // long-lived and a visible stack keeps the walk simple to reason about.
  std::vector<PRBNode> stack;
  PRBNode n = FHead->Right;
  while (n != FSentinel || !stack.empty()) {
    while (n != FSentinel) {
      stack.push_back(n);
      n = n->Left;
    }
    n = stack.back();
    stack.pop_back();
    // Read before the action, so the walk does not touch n afterwards. Nodes still on the stack
    // must survive the action, which therefore must not clear the tree.
    PRBNode right = n->Right;
    Action(n);
    n = right;
  }
}

void TRBTree::free_data(PRBNode node) {
  if (!OwnsObjects || node->Data == 0) return;
  try {
    delete reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(node->Data));
  } catch (...) {
    // A failing destructor must not stop the clearing of the rest.
  }
  // Matters for FHead, which outlives Clear: the next Clear, at the latest the destructor's, would
  // delete its object again.
  node->Data = 0;
}

void TRBTree::free_subtree(PRBNode node) {
  if (node == FSentinel || node == FHead) return;
  free_subtree(node->Left);
  free_subtree(node->Right);
  free_data(node);
  delete node;
}

void TRBTree::Clear() {
  free_subtree(FHead->Left);
  free_subtree(FHead->Right);
  free_data(FHead);
  FHead->Left = FHead->Right = FSentinel;
  FCount = 0;
  FMaxKeyLen = 0;
}

// The sentinel counts as a level, so an empty tree gives 1 and a single key 2.
int TRBTree::Depth() const {
  std::function<int(PRBNode)> depth = [&](PRBNode n) -> int {
    if (n == FSentinel) return 1;
    return 1 + std::max(depth(n->Left), depth(n->Right));
  };
  return depth(FHead->Right);
}

std::string TRBTree::AsText(char Delim, char Quote) const {
  std::string out;
  // Three extra characters for each key: two quotes and a delimiter. Doubled quotes may need more,
  // and then the text grows by itself.
  out.reserve(static_cast<std::size_t>(FCount) * (FMaxKeyLen + 3));
  std::string delim;
  const_cast<TRBTree*>(this)->ForEach([&](PRBNode n) {
    out += delim;
    if (Quote == '\0') {
      out += n->Key;
    } else {
      out += Quote;
      for (char ch : n->Key) {
        out += ch;
        // A quote inside a key is doubled, so a"b is written as "a""b".
        if (ch == Quote) out += ch;
      }
      out += Quote;
    }
    delim.assign(1, Delim);
  });
  return out;
}

namespace {
class TRBTreeImp : public IRBTree {
 public:
  TRBTreeImp(TRBKeyComp k, bool owns) : FT(k, owns) {}
  TRBTree& Tree() override { return FT; }

 private:
  TRBTree FT;
};
}  // namespace

IRBTreePtr GetNewRBTree(TRBKeyComp AKeyComp, bool AOwnsObjects) {
  return std::make_shared<TRBTreeImp>(AKeyComp, AOwnsObjects);
}

}  // namespace strbaltree
