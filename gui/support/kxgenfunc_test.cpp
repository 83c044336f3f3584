/*
 * Checks the result records, the clean-up and owner helpers, the range functions and the
 * name/value splitter by their visible outcome. Ownership is made countable: Tracked raises a
 * counter local to the test when it is destroyed, so each expectation on that counter says exactly
 * when an object was freed. The record tests often continue with the state left by the previous
 * call, so the order of the calls within a test matters.
 */
#include "gui/support/kxgenfunc.h"

#include <gtest/gtest.h>

#include "gui/support/commonfunc.h"

namespace kxgenfunc {
namespace {

using rtl::Variant;

// An object that counts its own destruction.
struct Tracked : rtl::TObject {
  explicit Tracked(int* counter) : counter(counter) {}
  // The counter is only pointed to, so it must be declared before the objects and records that may
  // free them.
  ~Tracked() override { ++*counter; }
  // The inner quotes let the text form show that quotes in the object's text are doubled.
  std::string ToString() const override { return "Tracked \"x\""; }
  int* counter;
};

TEST(TResultTest, CodeRuleOfSetResult) {
  TResult<> r;
  r.Code = 5;
  r.SetResult(true);
  EXPECT_EQ(r.Code, 0);
  r.SetResult(false);
  EXPECT_EQ(r.Code, -1);
  // A failed record keeps a non-zero code: 5 stays 5, while the 0 left by success became -1 above.
  r.Code = 5;
  r.SetResult(false, std::string("again"));
  EXPECT_EQ(r.Code, 5);
  EXPECT_EQ(r.Msg, "again");
  // With an explicit code the values are stored unchanged, so 0 stays 0 here instead of turning
  // into -1.
  r.SetResult(false, 0, "stored as given");
  EXPECT_EQ(r.Code, 0);
  EXPECT_FALSE(r.OK);
  r.SetResult(false, "File %s missing (%d)", {"a.har", 3});
  EXPECT_EQ(r.Msg, "File a.har missing (3)");
}

TEST(TResultTest, FormatErrorLeavesRecordUnchanged) {
  TResult<> r;
  r.SetResult(false, 7, "before");
  // The text is formatted before any field is assigned, so the exception leaves the old outcome
  // whole.
  EXPECT_THROW(r.SetResult(true, 0, "%d", {"x"}), rtl::EConvertError);
  EXPECT_EQ(r.Msg, "before");
  EXPECT_EQ(r.Code, 7);
  EXPECT_FALSE(r.OK);
}

TEST(TResultTest, MergeRule) {
  TResult<> r;
  r.SetResult(false, -1, "a");
  // Success cannot lift an earlier failure, and code 0 does not replace -1; only the message is
  // added.
  r.AddResult(true, 0, "b");
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, -1);
  EXPECT_EQ(r.Msg, "a;b");
  r.AddResult(true, 0, "");
  EXPECT_EQ(r.Msg, "a;b");
  r.AddResult(false, 4, "c");
  EXPECT_EQ(r.Code, 4);  // the last non-zero code wins
  TResult<> e;
  e.AddResult(true, "only");
  EXPECT_EQ(e.Msg, "only");
  // Data is taken only when the record has none.
  e.AddResult(true, 0, "", Variant(1));
  // Data already holds 1, so this 2 is dropped.
  e.AddResult(true, 0, "", Variant(2));
  EXPECT_EQ(e.Data.AsInteger(), 1);
  general::TSysResult s;
  s.SetResult(false, 2, "sys");
  // The merge into TResult joins with ";", although TSysResult joins its own messages with a line
  // break.
  e.AddResult(s);
  EXPECT_EQ(e.Code, 2);
  EXPECT_EQ(e.Msg, "only;sys");
  EXPECT_FALSE(e.OK);
}

TEST(TResultTest, TextForm) {
  TResult<> r;
  r.SetResult(true, 0, "");
  EXPECT_EQ(r.AsString(), "OK=1,Code=0,Msg=\"\",Data=");
  r.SetResult(false, -1, "File exists");
  EXPECT_EQ(r.AsString(), "OK=0,Code=-1,Msg=\"File exists\",Data=");
  r.SetResult(false, 3, "say \"hi\"", Variant(2.5));
  EXPECT_EQ(r.AsString(), "OK=0,Code=3,Msg=\"say \"\"hi\"\"\",Data=2.5");
}

TEST(TResultTest, ToStringsSetsNameValueEntries) {
  rtl::TStringList l;
  l.AddStrings({"x=1", "Msg=old", "Code=9"});
  TResult<> r;
  r.SetResult(true, 0, "");
  r.ToStrings(&l);
  // Code is replaced in its place and OK is appended. The empty Msg removes "Msg=old", and the
  // empty Data leaves no entry.
  EXPECT_EQ(l.ToStringArray(), (std::vector<std::string>{"x=1", "Code=0", "OK=1"}));
  r.ToStrings(nullptr);  // nothing for nil
}

TEST(TResultTest, IsOKGivesMessageOnlyOnFailure) {
  TResult<> r;
  r.SetResult(true, 0, "note");
  std::string emes = "stale";
  EXPECT_TRUE(r.IsOK(emes));
  // A message on a successful record is not passed on; the stale text is cleared instead.
  EXPECT_EQ(emes, "");
  EXPECT_FALSE(r.IsNotOK(emes));
  EXPECT_EQ(emes, "");
  r.SetResult(false, 1, "bad");
  EXPECT_TRUE(r.IsNotOK(emes));
  EXPECT_EQ(emes, "bad");
}

TEST(TResultTest, ProceduralSetters) {
  TResult<> r;
  commonfunc::ClearResult(r, true);
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Code, 0);
  TResult<> copy = commonfunc::SetResult(r, false, 2, "m");
  EXPECT_EQ(copy.AsString(), r.AsString());
  EXPECT_EQ(r.AsString(), "OK=0,Code=2,Msg=\"m\",Data=");
  commonfunc::SetResult(r, false, 0, "%s-%d", {"a", 1});
  EXPECT_EQ(r.Msg, "a-1");
  EXPECT_EQ(r.Code, 0);
}

// The opposite of TResult's code rule: there the last non-zero code wins, here 2 stays when 3
// follows.
TEST(TSysResultTest, MergeKeepsFirstCodeAndJoinsWithLineBreak) {
  general::TSysResult s;
  s.SetResult(true, 0, "a");
  s.AddResult(false, 2, "b");
  EXPECT_FALSE(s.OK);
  EXPECT_EQ(s.Code, 2);
  EXPECT_EQ(s.Msg, "a\r\nb");
  s.AddResult(false, 3, "");
  EXPECT_EQ(s.Code, 2);
  EXPECT_EQ(s.Msg, "a\r\nb");
  std::string emes;
  s.SetResult(true, 0, "x");
  EXPECT_TRUE(s.IsOK(emes));
  EXPECT_EQ(emes, "");
}

TEST(TObjectResultTest, OwnedObjectFreedOnceAfterAllCopies) {
  int freed = 0;
  {
    TObjectResult<Tracked> a;
    a.Clear(false, 0, "", new Tracked(&freed), true);
    a.OK = true;
    {
      // Copies share one clean-up action, so the end of b and c frees nothing while a still holds
      // it.
      TObjectResult<Tracked> b = a;
      TObjectResult<Tracked> c = b;
      (void)c;
    }
    EXPECT_EQ(freed, 0);
  }
  EXPECT_EQ(freed, 1);
}

TEST(TObjectResultTest, ExtractedObjectIsNotFreed) {
  int freed = 0;
  Tracked* taken = nullptr;
  {
    TObjectResult<Tracked> a;
    a.Clear(false, 0, "", new Tracked(&freed), true);
    TObjectResult<Tracked> b = a;
    // Extracting through one copy empties the state shared by all of them, so the end of a frees
    // nothing and the caller must delete the object.
    taken = b.ExtractData();
  }
  EXPECT_EQ(freed, 0);
  delete taken;
  EXPECT_EQ(freed, 1);
}

TEST(TObjectResultTest, ReplacingOrClearingFreesOwnedObject) {
  int freed = 0;
  TObjectResult<Tracked> a;
  a.Clear(false, 0, "", new Tracked(&freed), true);
  // An owning record frees the replaced object at once and takes over the new one.
  a.SetResult(true, 0, "", new Tracked(&freed));
  EXPECT_EQ(freed, 1);  // the replaced object
  a.Clear(true, false);
  EXPECT_EQ(freed, 2);  // the record held the last share
  // Lives on the stack, so a record that owned it would delete memory not obtained from new.
  Tracked kept(&freed);
  a.Clear(false, 0, "", &kept, false);
  a.Clear(true, false);
  EXPECT_EQ(freed, 2);  // not owned: left alone
}

TEST(TObjectResultTest, SetResultTakesObjectOverFromOwningRecord) {
  int freed = 0;
  TObjectResult<Tracked> src;
  src.Clear(false, 0, "", new Tracked(&freed), true);
  src.OK = true;
  TObjectResult<Tracked> dst;
  // Makes dst an owner first; a default record owns nothing and would take the pointer without
  // ever freeing it.
  dst.Clear(false, 0, "", nullptr, true);
  // src gives up its object before dst stores it, so exactly one record is left to free it.
  dst.SetResult(src);
  EXPECT_EQ(src.Data, nullptr);
  ASSERT_NE(dst.Data, nullptr);
  EXPECT_TRUE(dst.OK);
  src.Clear(false, false);
  EXPECT_EQ(freed, 0);
  dst.Clear(false, false);
  EXPECT_EQ(freed, 1);
}

TEST(TObjectResultTest, TextForm) {
  int freed = 0;
  TObjectResult<Tracked> a;
  a.Clear(false, 0, "", nullptr, true);
  EXPECT_EQ(a.AsString(), "OK=0,Code=0,Msg=\"\",Data=\"nil\"");
  a.SetResult(true, 0, "", new Tracked(&freed));
  EXPECT_EQ(a.AsString(), "OK=1,Code=0,Msg=\"\",Data=\"Tracked \"\"x\"\"\"");
}

TEST(GenFuncTest, ClampRangeAndFill) {
  std::vector<std::int64_t> a(7, 0);
  // Start -1 becomes 0 and count -1 runs to the last index, 6.
  TGenFunc::FillArray<std::int64_t>(a, 1, -1, -1);
  EXPECT_EQ(a, std::vector<std::int64_t>(7, 1));
  // 5 + 10 = 15 is cut to the last index 6, so two elements are filled.
  TGenFunc::FillArray<std::int64_t>(a, 2, 5, 10);
  EXPECT_EQ(a, (std::vector<std::int64_t>{1, 1, 1, 1, 1, 2, 2}));
  TGenFunc::FillArray<std::int64_t>(a, 3, 2, 3);  // inclusive: 2..5
  EXPECT_EQ(a, (std::vector<std::int64_t>{1, 1, 3, 3, 3, 3, 2}));
  // The last index comes back in c. It is 3, below the start 4, so a loop over this range does not
  // run.
  std::int64_t s = 4, c = -5;
  TGenFunc::ClampRange(3, s, c);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(c, 3);  // empty range
  std::vector<std::string> names{"a", "b", "c"};
  EXPECT_EQ(TGenFunc::IndexOf<std::string>(names, "B", -1, -1), -1);
  EXPECT_EQ(TGenFunc::IndexOf<std::string>(names, "b", -1, -1), 1);
  // The only match, at index 0, lies before the start.
  EXPECT_EQ(TGenFunc::IndexOf<std::string>(names, "a", 1, -1), -1);
  EXPECT_EQ(TGenFunc::ValueToStr(Variant::Null(), "def"), "def");
  EXPECT_TRUE(TGenFunc::IsDirectType3<std::string>());
  EXPECT_FALSE(TGenFunc::IsDirectType1<std::string>());
}

TEST(GenFuncTest, CleanupActionsAndOwners) {
  int runs = 0;
  { auto c = GetCleanupExec([&] { ++runs; throw rtl::Exception("dropped"); }); }
  // The action ran once, and its exception did not leave the destructor.
  EXPECT_EQ(runs, 1);
  int freed = 0;
  Tracked* t = new Tracked(&freed);
  {
    auto m = TObjMgr::Manage(t);
    // The owner forgets the object, which is why t can be handed to a second owner below without
    // being freed twice.
    m->Clear();
  }
  EXPECT_EQ(freed, 0);
  { auto m = TObjMgr::Manage(t); }
  EXPECT_EQ(freed, 1);
  auto d = GetNewStrDict();
  d->Dict()["Key"] = "v";
  EXPECT_EQ(d->Dict().count("key"), 0u);
  TDynArray<int> arr = TDynArray<int>::Create(-3);
  EXPECT_EQ(arr.Length(), 0);
  arr.SetVal(1, -1);  // empty: appends
  arr.SetVal(2, -1);  // replaces the last
  arr.SetVal(3, 5);   // beyond the end: appends
  // The calls lead from {1} to {2} and then to {2, 3}.
  EXPECT_EQ(arr.A, (std::vector<int>{2, 3}));
}

TEST(NameValTest, Extract) {
  general::TNameVal nv;
  nv.Extract(" a = b ", '=', "", true, true);
  EXPECT_EQ(nv.Name, "a");
  EXPECT_EQ(nv.Value, "b");
  // Splits at the first separator, so a later '=' stays in the value; one leading character out of
  // "-/" is dropped.
  nv.Extract("-out=x.log=y", '=', "-/", true, true);
  EXPECT_EQ(nv.Name, "out");
  EXPECT_EQ(nv.Value, "x.log=y");
  // Without a separator the whole text is the name and the value is empty.
  nv.Extract("--x", '=', "-", false, false);
  EXPECT_EQ(nv.Name, "-x");  // only one leading character goes
  EXPECT_EQ(nv.Value, "");
  nv.Extract("=v", '=', "", false, false);
  EXPECT_EQ(nv.Name, "");
  EXPECT_EQ(nv.Value, "v");
  nv.Extract("n=", '=', "", false, false);
  EXPECT_EQ(nv.Value, "");
}

}  // namespace
}  // namespace kxgenfunc
