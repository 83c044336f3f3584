/*
 * Checks the string list through its public methods: sorted adding and searching, index errors,
 * name=value lines, the text and delimited forms, and object ownership. Most tests change one list
 * step by step, so each expectation depends on the calls before it. Lists are compared as plain
 * string vectors, and ownership is seen through a counter that the stored objects raise when
 * destroyed.
 */
#include <gtest/gtest.h>

#include "platform/rtl/classes.h"

namespace rtl {
namespace {

// An object that counts its own destruction.
struct Tracked : TObject {
  // The counter is borrowed and must outlive the object, whose destructor writes to it.
  explicit Tracked(int* counter) : counter(counter) {}
  ~Tracked() override { ++*counter; }
  int* counter;
};

std::vector<std::string> lines(const TStringList& l) { return l.ToStringArray(); }

TEST(StringListTest, SortedListKeepsOrderAndHandlesDuplicates) {
  TStringList l;
  l.SetSorted(true);
  EXPECT_EQ(l.Add("b"), 0);
  EXPECT_EQ(l.Add("a"), 0);
  EXPECT_EQ(l.Add("C"), 2);
  EXPECT_EQ(l.Add("B"), 1);  // duplicate (case ignored): index of the present line
  EXPECT_EQ(lines(l), (std::vector<std::string>{"a", "b", "C"}));
  l.Duplicates = TDuplicates::dupError;
  EXPECT_THROW(l.Add("A"), EStringListError);
  l.Duplicates = TDuplicates::dupAccept;
  // The new "A" goes in front of the equal "a", giving A, a, b, C, so "c" is found at 3 below.
  l.Add("A");
  EXPECT_EQ(l.Count(), 4);
  EXPECT_THROW(l.Put(0, "z"), EStringListError);
  EXPECT_THROW(l.Insert(0, "z"), EStringListError);
  EXPECT_EQ(l.IndexOf("c"), 3);
}

TEST(StringListTest, CaseSensitiveSortPutsLowerCaseFirst) {
  TStringList l;
  l.AddStrings({"b", "B", "a", "A"});
  l.SetCaseSensitive(true);
  l.SetSorted(true);
  // Case decides just between otherwise equal letters: both forms of a come before either form of
  // b.
  EXPECT_EQ(lines(l), (std::vector<std::string>{"a", "A", "b", "B"}));
  EXPECT_EQ(l.IndexOf("B"), 3);
}

TEST(StringListTest, IndexErrors) {
  TStringList l;
  l.Add("x");
  try {
    (void)l.Get(1);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (1)");
  }
  // A negative index and one past the end both go through the same check.
  EXPECT_THROW(l.Delete(-1), EStringListError);
  EXPECT_THROW(l.PutObject(3, nullptr), EStringListError);
}

TEST(StringListTest, NameValueLines) {
  TStringList l;
  l.AddStrings({"Key=1", "other", "path=a=b"});
  EXPECT_EQ(l.GetValue("key"), "1");
  EXPECT_EQ(l.GetValue("PATH"), "a=b");
  EXPECT_EQ(l.GetValue("other"), "");
  EXPECT_EQ(l.Names(1), "");
  EXPECT_EQ(l.ValueFromIndex(2), "a=b");
  l.SetValue("key", "2");
  EXPECT_EQ(l.Get(0), "key=2");  // replaced in place
  l.SetValue("new", "3");
  EXPECT_EQ(l.Get(3), "new=3");  // appended
  // An empty value removes the line instead of leaving "path=".
  l.SetValue("path", "");
  EXPECT_EQ(lines(l), (std::vector<std::string>{"key=2", "other", "new=3"}));
}

TEST(StringListTest, TextForm) {
  TStringList l;
  l.SetTextStr("a\r\nb\nc\rd\r\n");
  EXPECT_EQ(lines(l), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(l.GetTextStr(), "a\r\nb\r\nc\r\nd\r\n");
  // The explicit length carries the NUL into the view; built from the literal alone, the view
  // would end before it.
  l.SetTextStr(std::string_view("x\n\ny\0z", 7));
  EXPECT_EQ(lines(l), (std::vector<std::string>{"x", "", "y"}));
  l.SetTextStr("");
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.GetTextStr(), "");
  l.SetTextStr("\r\n");
  EXPECT_EQ(lines(l), (std::vector<std::string>{""}));
}

TEST(StringListTest, DelimitedTextWritten) {
  TStringList l;
  l.AddStrings({"a", "b,c", "d e", "q\"x", ""});
  // The last line is empty and unquoted, so it shows up as the closing comma.
  EXPECT_EQ(l.DelimitedText(), "a,\"b,c\",\"d e\",\"q\"\"x\",");
  l.StrictDelimiter = true;
  // In strict mode a blank no longer forces quotes, while the delimiter and the quote character
  // still do.
  EXPECT_EQ(l.DelimitedText(), "a,\"b,c\",d e,\"q\"\"x\",");
  TStringList one;
  one.Add("");
  EXPECT_EQ(one.DelimitedText(), "\"\"");
}

TEST(StringListTest, DelimitedTextRead) {
  TStringList l;
  l.SetDelimitedText(" a , \"b,\"\"c\" ,d e,,");
  // The blank splits "d e" in two. Of the two closing commas, the first ends e and the second
  // stands between two empty items.
  EXPECT_EQ(lines(l), (std::vector<std::string>{"a", "b,\"c", "d", "e", "", ""}));
  l.StrictDelimiter = true;
  l.SetDelimitedText(" a ,d e");
  EXPECT_EQ(lines(l), (std::vector<std::string>{" a ", "d e"}));
  l.Delimiter = ';';
  l.StrictDelimiter = false;
  l.SetDelimitedText("x;y;");
  EXPECT_EQ(lines(l), (std::vector<std::string>{"x", "y", ""}));
}

TEST(StringListTest, OwnedObjectsAreFreed) {
  int freed = 0;
  {
    TStringList l(true);
    l.AddObject("a", new Tracked(&freed));
    l.AddObject("b", new Tracked(&freed));
    l.AddObject("c", new Tracked(&freed));
    l.Delete(0);
    EXPECT_EQ(freed, 1);
    l.Clear();
    EXPECT_EQ(freed, 3);
    l.AddObject("d", new Tracked(&freed));
  }
  EXPECT_EQ(freed, 4);
  // Declared after the counter, so it is destroyed first, and outside the block, so it outlives
  // the list that does not own it.
  Tracked keep(&freed);
  {
    TStringList l(false);
    l.AddObject("a", &keep);
  }
  EXPECT_EQ(freed, 4);
}

}  // namespace
}  // namespace rtl
