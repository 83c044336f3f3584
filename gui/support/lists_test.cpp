/*
 * Tests the string list with its cursor, change mark, owned objects, searches, text forms and
 * files, and the free functions that work on such lists. Each test takes its lists through a chain
 * of steps, and most expectations rest on the state left by the steps before, so lines cannot be
 * moved freely. Ownership is shown by counting how often a destructor has run.
 */
#include <gtest/gtest.h>

#include "gui/support/commonfunc_lists.h"
#include "gui/support/test_tempdir.h"

namespace commonfunc {
namespace {

// Adds one to the caller's number when it is destroyed. The number is not owned and has to outlive
// the object.
struct TrackedObject : rtl::TObject {
  explicit TrackedObject(int* c) : counter(c) {}
  ~TrackedObject() override { ++*counter; }
  int* counter;
};

std::vector<std::string> lines(const rtl::TStringList& l) { return l.ToStringArray(); }

TEST(StringListExTest, Cursor) {
  TStringListEx l;
  EXPECT_TRUE(l.BOF());
  EXPECT_TRUE(l.EOF_());
  EXPECT_EQ(l.FirstObject(), nullptr);
  EXPECT_EQ(l.LastObject(), nullptr);
  l.AddStrings({"a", "b", "c"});
  // The position is held between 0 and the number of lines: -5 becomes 0 and 7 becomes 3, one past
  // the last line, where reading gives the default and does not move.
  l.GotoPos(-5);
  EXPECT_EQ(l.CurrentPos(), 0);
  l.GotoPos(7);
  EXPECT_EQ(l.CurrentPos(), 3);
  EXPECT_TRUE(l.EOF_());
  EXPECT_EQ(l.ReadLn("def"), "def");
  EXPECT_EQ(l.CurrentPos(), 3);
  std::string all;
  // No step is needed in the loop head: ReadLn moves on by itself.
  for (l.FirstPos(); !l.EOF_();) all += l.ReadLn("");
  EXPECT_EQ(all, "abc");
  l.LastPos();
  EXPECT_EQ(l.CurrentStrDef(""), "c");
  l.Clear();
  EXPECT_EQ(l.CurrentPos(), 2);  // kept until the next move
  l.NextPos();
  EXPECT_EQ(l.CurrentPos(), 0);
}

TEST(StringListExTest, ChangeTracking) {
  TStringListEx l;
  l.AddStrings({"a", "b"});
  l.SetTrackChanges(true);
  // Putting the same text back is no change; a different case, as below, is one.
  l.Put(0, "a");
  EXPECT_FALSE(l.HasChanges);
  l.Put(0, "A");
  EXPECT_TRUE(l.HasChanges);
  l.Clear();
  EXPECT_FALSE(l.HasChanges);
  l.Add("x");  // adding is not tracked
  EXPECT_FALSE(l.HasChanges);
  l.Delete(0);
  EXPECT_TRUE(l.HasChanges);
}

TEST(StringListExTest, OwnedObjectsDiscardedExtractedAndFreed) {
  int freed = 0;
  {
    IStringList l = GetNewStrings(true);
    l->AddObject("a", new TrackedObject(&freed));
    l->AddObject("b", new TrackedObject(&freed));
    l->AddObject("c", new TrackedObject(&freed));
    l->PutObject(0, new TrackedObject(&freed));  // replaces and frees the old one
    EXPECT_EQ(freed, 1);
    // Extracting hands the object over: the list no longer frees it, so the test has to. Four
    // objects are made in all: one freed by the replacement, one here, two with the list.
    rtl::TObject* keep = l->SL().ExtractObject(1);
    l->SL().RemoveEmptyLines(false);
    EXPECT_EQ(freed, 1);
    delete keep;
    EXPECT_EQ(freed, 2);
  }
  EXPECT_EQ(freed, 4);  // the two still owned went with the last reference
  // This one lives on the stack, so a list made without ownership must leave it alone.
  TrackedObject stays(&freed);
  { IStringList l = GetNewStrings(false); l->AddObject("a", &stays); }
  EXPECT_EQ(freed, 4);
}

TEST(StringListExTest, Searches) {
  TStringListEx l;
  l.AddStrings({"PATH=/x", "Paths=1", "path= x", "x", "X"});
  EXPECT_EQ(l.IndexOfNameEx("Path", 0, 0), 0);
  EXPECT_EQ(l.IndexOfNameEx("Path", 1, 0), 2);
  EXPECT_EQ(l.IndexOfEx("X", 2, 1), -1);  // only line 2 examined
  EXPECT_EQ(l.IndexOfEx("X", 3, 1), 3);
  EXPECT_EQ(l.IndexOfEx("X", 9, 0), -1);
  EXPECT_EQ(l.LastIndexOf("x", 0), 4);
  EXPECT_EQ(l.LastIndexOf("paths=1", 2), -1);
}

TEST(StringListExTest, EmptyLinesDelimitedTextAndXml) {
  TStringListEx l;
  l.AddStrings({"a", " \t", "", "b"});
  // With false just the truly empty line goes; with true the one of blanks and a tab goes too.
  EXPECT_EQ(l.RemoveEmptyLines(false), 1);
  EXPECT_EQ(l.RemoveEmptyLines(true), 1);
  EXPECT_EQ(lines(l), (std::vector<std::string>{"a", "b"}));
  l.Clear();
  l.AddStrings({"a", "b,c", "d"});
  EXPECT_EQ(l.GetDelimitedTextEx(',', '"', true), "a,\"b,c\",d");
  l.Clear();
  l.Add("");
  // The quotes tell a list of one empty line from a list with no lines.
  EXPECT_EQ(l.GetDelimitedTextEx(',', '"', true), "\"\"");
  l.Clear();
  l.AddStrings({"a=1", "b=x<y"});
  EXPECT_EQ(l.GetXMLAttr(), "a=\"1\" b=\"x&lt;y\"");
  l.Clear();
  l.Add("key");
  EXPECT_EQ(l.GetXMLAttr(), "key=\"\"");
}

TEST(StringListFreeFunctionsTest, ArraysAndDefaults) {
  TStringListEx l;
  l.AddStrings({"a", "b", "c"});
  std::vector<std::string> arr;
  EXPECT_EQ(StringsToDynArray(&l, arr, 0, 0, -1), 3);
  EXPECT_EQ(arr.size(), 3u);
  // Copying starts at index 1 and -1 takes the rest, so y and z are appended; a start past the
  // end, as below, adds nothing.
  EXPECT_EQ(ArrayToStrings({"x", "y", "z"}, &l, 1, -1), 2);
  EXPECT_EQ(l.Count(), 5);
  EXPECT_EQ(ArrayToStrings({"x"}, &l, 5, -1), 0);
  EXPECT_EQ(StringsDef(nullptr, 0, "d"), "d");
  EXPECT_EQ(StringsDef(&l, 5, "d"), "d");
  EXPECT_FALSE(ValidIndex(&l, -1));
  SetNoDupeList(&l);
  // The doubled line is not added, and the index of the one already there comes back, compared
  // without regard to case.
  EXPECT_EQ(l.Add("A"), 0);
  EXPECT_EQ(lines(l), (std::vector<std::string>{"a", "b", "c", "y", "z"}));
}

using StringListFileTest = kxtest::TempDirTest;

TEST_F(StringListFileTest, SaveAndLoad) {
  TStringListEx l;
  l.Add("x");
  ASSERT_TRUE(l.SaveToFileEx(path("a.txt"), nullptr).OK);
  // The file begins with the UTF-8 byte order mark and its lines end in CR LF; loading must take
  // both off again.
  EXPECT_EQ(read_all(path("a.txt")), "\xEF\xBB\xBFx\r\n");
  l.SetTrackChanges(true);
  l.Put(0, "changed");
  TResult<> r = l.LoadFromFileEx(path("a.txt"), nullptr);
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(lines(l), (std::vector<std::string>{"x"}));
  // Put had set the mark; a load makes list and file agree, so it is cleared.
  EXPECT_FALSE(l.HasChanges);
  r = l.LoadFromFileEx(path("none.txt"), nullptr);
  EXPECT_EQ(r.Code, 2);
  EXPECT_EQ(r.Msg, "File not found");
  r = l.SaveToFileEx(path("no/dir/a.txt"), nullptr);
  EXPECT_FALSE(r.OK);
  // A failed save can have code 0, so OK is what a caller has to test.
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Msg.find("Cannot create file"), std::string::npos);
}

}  // namespace
}  // namespace commonfunc
