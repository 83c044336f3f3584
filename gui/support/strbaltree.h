// Balanced search tree from string keys to 64-bit data values.
//
// A top-down red-black tree with a header node and one shared sentinel leaf:
// insertion splits 4-nodes on the way down and rebalances with single or
// double rotations, so no pass back up the tree is needed. The header holds
// the empty key; the keys proper hang from its right link. Lookups match the
// whole key or, with kmStart, a key that begins with the search key.
//
// Keys are UTF-8 strings compared byte by byte (code-point order); the ASCII
// comparisons fold only the letters A-Z / a-z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace strbaltree {

enum TRBKeyComp {
  kcASCIICaseInsensitive,
  kcCaseInsensitive,
  kcASCIICaseSensitive,
  kcCaseSensitive,
  kcASCIICaseInsensitiveUpper
};
enum TRBKeyMatch { kmFull, kmStart };
enum TRBMatchResult { RBFail, RBNew, RBMatch };

struct TRBNode {
  std::string Key;
  std::uint64_t Data = 0;
  TRBNode* Left = nullptr;
  TRBNode* Right = nullptr;
  bool Red = false;
};
using PRBNode = TRBNode*;

struct TRBResult {
  PRBNode Item = nullptr;
  TRBMatchResult Match = RBFail;
  void Clear() {
    Item = nullptr;
    Match = RBFail;
  }
  void SetResult(PRBNode AItem, TRBMatchResult AMatch) {
    Item = AItem;
    Match = AMatch;
  }
};

using TCompareStrFunc = int (*)(const std::string&, const std::string&);
using TComparePStrFunc = int (*)(const char*, const char*, std::uint32_t);
using TRBActionProc = std::function<void(PRBNode)>;

// Whole-key comparisons, also usable alone: the difference of the first
// differing characters (the end of a key counts as 0).
int IntStrComp(const std::string& S1, const std::string& S2);
// Capital ASCII letters taken as small.
int IntStrIComp(const std::string& S1, const std::string& S2);
// Small ASCII letters taken as capitals.
int IntStrICompUpper(const std::string& S1, const std::string& S2);

class TRBTree {
 public:
  TRBTree(TRBKeyComp AKeyComp, bool AOwnsObjects);
  TRBTree(const TRBTree&) = delete;
  TRBTree& operator=(const TRBTree&) = delete;
  ~TRBTree();

  std::int64_t Count() const { return FCount; }
  std::uint32_t MaxKeyLen() const { return FMaxKeyLen; }
  PRBNode Head() const { return FHead; }
  TRBKeyComp KeyComp() const { return FKeyComp; }
  // Ignored while the tree holds keys.
  void SetKeyComp(TRBKeyComp Value);

  // The node found, or none; the empty key finds the header.
  PRBNode Search(const std::string& Key, TRBKeyMatch KeyMatch = kmFull);
  TRBResult Find(const std::string& Key, TRBKeyMatch KeyMatch = kmFull);
  // RBNew with the new node, or RBMatch with the node already holding an
  // equal key (its data unchanged).
  TRBResult Add(const std::string& Key, std::uint64_t Data);
  // Every node below the header, in ascending key order.
  void ForEach(const TRBActionProc& Action);
  // Removes all keys; when the tree owns objects, frees each data value (an
  // rtl::TObject*) once, the header's included.
  void Clear();
  // Levels below the header counting the sentinel level: 1 when empty.
  int Depth() const;
  // Keys in ascending order between Delim; each quoted with Quote (inner
  // quotes doubled) unless Quote is '\0'.
  std::string AsText(char Delim, char Quote) const;

  bool OwnsObjects;

 private:
  int compare_node(const std::string& key, PRBNode node, TRBKeyMatch match) const;
  PRBNode rotate(const std::string& key, PRBNode y);
  void split(const std::string& key, PRBNode& x, PRBNode& p, PRBNode g, PRBNode gg);
  void free_subtree(PRBNode node);
  void free_data(PRBNode node);

  TCompareStrFunc FCompareStr = nullptr;
  TComparePStrFunc FComparePStr = nullptr;
  TRBKeyComp FKeyComp = kcASCIICaseInsensitive;
  PRBNode FSentinel;
  PRBNode FHead;
  std::int64_t FCount = 0;
  std::uint32_t FMaxKeyLen = 0;
};

// The reference-counted handle of a tree.
class IRBTree {
 public:
  virtual ~IRBTree() = default;
  virtual TRBTree& Tree() = 0;
};
using IRBTreePtr = std::shared_ptr<IRBTree>;

IRBTreePtr GetNewRBTree(TRBKeyComp AKeyComp, bool AOwnsObjects);

}  // namespace strbaltree
