/*
 * Checks the plain arrays, matrix-held vectors and tables, the character fill, the buffer cursors
 * and the set records through their public calls. Most tests build a value, run a call that
 * reports through its return value and emes, then read back lengths and contents. State often
 * carries from one step to the next: an array left by one allocation is the input of the following
 * one, so the order of the statements is part of each test. Failure paths are driven by null
 * roots, pointers already in use, short buffers and a memory hook that refuses.
 */
#include "gui/data/kxdynstrucs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/data/ptrarith.h"
#include "platform/rtl/exceptions.h"
#include "gui/data/setrec.h"

namespace kxdynstrucs {
namespace {

TEST(PlainArraysTest, IndexConventions) {
  // Starts non-empty so that the check for an empty emes further down proves that successful calls
  // clear it.
  std::string emes = "x";
  TKXDim1<std::int32_t> iv;
  EXPECT_TRUE(AllocLongIntVec(iv, 0, emes));
  EXPECT_TRUE(iv.IsEmpty());
  AllocLongIntVec(iv, -3, emes);
  EXPECT_TRUE(iv.IsEmpty());
  AllocLongIntVec(iv, 2, emes);
  EXPECT_EQ(iv.Length(), 3);
  AllocIntegerVec(iv, 0, emes);
  EXPECT_EQ(iv.Length(), 1);
  // The same variable held one element just before, so an empty result here shows that a negative
  // count also releases the old storage.
  AllocIntegerVec(iv, -1, emes);
  EXPECT_TRUE(iv.IsEmpty());
  EXPECT_EQ(emes, "");

  TKXDim2<std::int32_t> ia;
  // Three rows plus the unused row 0 give 4 row slots. With no columns the rows stay empty, yet
  // the table itself does not.
  AllocLongIntArr(ia, 3, 0, emes);
  ASSERT_EQ(ia.Length(), 4);
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(ia[r].IsEmpty());
  AllocLongIntArr(ia, 0, 5, emes);
  EXPECT_TRUE(ia.IsEmpty());
  AllocLongIntArr(ia, 2, 3, emes);
  EXPECT_TRUE(ia[0].IsEmpty());
  EXPECT_EQ(ia[1].Length(), 4);
  EXPECT_EQ(ia[2].Length(), 4);

  TKXDim2<double> ra;
  AllocKXRealArr(ra, 2, -1, emes);
  EXPECT_TRUE(ra.IsEmpty());
  AllocKXRealArr(ra, 0, 0, emes);
  ASSERT_EQ(ra.Length(), 1);
  EXPECT_EQ(ra[0].Length(), 1);
  ra[0][0] = 5;
  AllocKXRealArr(ra, 1, 1, emes);  // releases first: old values are gone
  EXPECT_EQ(ra[0][0], 0.0);

  TKXDim2<bool> ba;
  AllocBoolArr(ba, 1, 2, emes);
  EXPECT_EQ(ba[1].Length(), 3);
  TKXDim1<float> sv;
  AllocSingleVec(sv, 2, emes);
  EXPECT_EQ(sv.Length(), 3);
  TKXDim1<char16_t> cv;
  AllocCharVec(cv, 0, emes);
  EXPECT_EQ(cv[0], u'\0');
  TKXDim1<std::string> pv;
  AllocPStrVec(pv, 1, emes);
  EXPECT_EQ(pv[1], "");
  EXPECT_TRUE(FreePStrVec(pv, 1, emes));
  EXPECT_TRUE(pv.IsEmpty());
  TKXDim1<bool> bv;
  TKXDim1<double> dv;
  AllocBoolVec(bv, 1, emes);
  AllocDoubleVec(dv, 1, emes);
  AllocKXRealVec(dv, 4, emes);
  EXPECT_EQ(dv.Length(), 5);
}

TEST(PlainArraysTest, DupePStrVec) {
  std::string emes;
  TKXDim1<std::string> src, dest;
  AllocPStrVec(src, 2, emes);
  src[1] = "ab";
  src[2] = "abcde";
  std::int64_t max_len = 0;
  EXPECT_TRUE(DupePStrVec(src, dest, max_len, 2, emes));
  EXPECT_EQ(max_len, 5);
  dest[1] = "changed";
  EXPECT_EQ(src[1], "ab");
  // Reallocating src blanks its strings, so the longest is 0 characters and max_len comes back as
  // its floor of 1 instead of the 5 left from before.
  AllocPStrVec(src, 2, emes);
  DupePStrVec(src, dest, max_len, 2, emes);
  EXPECT_EQ(max_len, 1);
  DupePStrVec(src, dest, max_len, 99, emes);  // stops at the copy's end
  EXPECT_EQ(max_len, 1);
}

TEST(MatrixVectorsTest, StringVectorsAndIntegerTables) {
  std::string emes;
  TKXMatBase<std::string> m;
  // A negative count succeeds but leaves no root, while a count of 0 still builds the root with
  // length 0 in slot 7. AddToPStrVec needs that root.
  EXPECT_TRUE(AllocPStrVec(m, -1, emes));
  EXPECT_TRUE(m.Root.IsEmpty());
  EXPECT_TRUE(AllocPStrVec(m, 0, emes));
  EXPECT_EQ(m.DimLen[7], 0);
  EXPECT_FALSE(m.Root.IsEmpty());

  struct Case {
    std::int64_t n;
    std::int64_t len;
    std::int64_t at;
    std::string last;
  };
  // Each case starts from 3 strings. The new one goes to index n + 1 and the length becomes the
  // larger of 4 and n + 1. With n = 0 it lands at 1 and slot 4 is blank; with n = 9 the length is
  // 10.
  for (const Case& c : {Case{3, 4, 4, "S"}, Case{0, 4, 1, ""}, Case{9, 10, 10, "S"}}) {
    SCOPED_TRACE(c.n);
    AllocPStrVec(m, 3, emes);
    for (int k = 1; k <= 3; ++k) m.Root[1][1][1][1][1][1][k] = "old" + std::to_string(k);
    ASSERT_TRUE(AddToPStrVec(m, "S", c.n, emes));
    EXPECT_EQ(m.DimLen[7], c.len);
    EXPECT_EQ(m.Root[1][1][1][1][1][1][c.at], "S");
    EXPECT_EQ(m.Root[1][1][1][1][1][1][c.len], c.last);
  }
  TKXMatBase<std::string> copy;
  std::int64_t max_len = 0;
  // m is still the result of the last case, so "old1" to "old3" sit at 1..3 and "S" at 10. The
  // longest within 3 is 4 characters, which also shows that the old strings outlived the growth to
  // 10.
  ASSERT_TRUE(DupePStrVec(m, copy, max_len, 3, emes));
  EXPECT_EQ(max_len, 4);
  FreePStrVec(m, 0, emes);
  EXPECT_FALSE(AddToPStrVec(m, "x", 0, emes));
  EXPECT_EQ(emes, "Unexpected nil source root");

  TKXMatBase<std::int32_t> t;
  // A row count below 1 is raised to 1 here, unlike the plain table, which ends up with no rows.
  // The call still succeeds.
  ASSERT_TRUE(AllocLongIntArr(t, -2, 4, emes));
  EXPECT_EQ(t.DimLen, (TKXMatBase<std::int32_t>::ToDims({1, 4})));
  ASSERT_TRUE(AllocLongIntArr(t, 2, 3, emes));
  t.SetValueNx(7, t.ToDims({2, 3}));
  TKXMatBase<std::int32_t> t2;
  // The counts passed are 0, yet cell (2,3) arrives in the copy, so the shape comes from the
  // source record and not from these arguments.
  ASSERT_TRUE(DupeLongIntArr(t, t2, 0, 0, emes));
  EXPECT_EQ(t2.GetValueNx(t.ToDims({2, 3})), 7);
  // Growing from 2 to 3 rows must keep the cells that exist in both shapes, hence the second look
  // at (2,3).
  ASSERT_TRUE(ReDimLongIntArr(t2, 2, 3, 3, 3, emes));
  EXPECT_EQ(t2.GetValueNx(t.ToDims({2, 3})), 7);
  EXPECT_EQ(t2.DimLen[6], 3);
  EXPECT_TRUE(FreeLongIntArr(t2, 0, 0, emes));
  // The table was freed just above, and a table without a root cannot be resized.
  EXPECT_FALSE(ReDimLongIntArr(t2, 2, 3, 3, 3, emes));
}

TEST(FillCharTest, Ranges) {
  struct Case {
    std::int64_t start, count, result;
    const char16_t* want;
  };
  // The highest index is 6. Start 5 with count 10 is cut to 5..6 and returns 1; start 2 with count
  // 0 sets one element and returns 0; start 9 lies past the end, so nothing is set and the result
  // is -1.
  for (const Case& c : {Case{-1, -1, 6, u"xxxxxxx"}, Case{2, 0, 0, u"..x...."}, Case{5, 10, 1, u".....xx"},
                        Case{9, -1, -1, u"......."}}) {
    char16_t a[7];
    std::fill(a, a + 7, u'.');
    EXPECT_EQ(FillCharArrayRange(a, 6, u'x', c.start, c.count), c.result);
    EXPECT_EQ(std::u16string(a, 7), std::u16string(c.want));
  }
}

// --- record buffer cursor ------------------------------------------------------------

TEST(CursorTest, ReadsAndWrites) {
  using namespace ptrarith;
  struct BoolCase {
    std::vector<std::uint8_t> bytes;
    bool want;
  };
  // A stored boolean takes 4 bytes and is true when any bit is set, so the second case, with its
  // one set bit in the last byte, guards against testing the first byte alone.
  for (const BoolCase& c : {BoolCase{{1, 0, 0, 0}, true}, BoolCase{{0, 0, 0, 0x80}, true},
                            BoolCase{{0xFF, 0xFF, 0xFF, 0xFF}, true}, BoolCase{{0, 0, 0, 0}, false}}) {
    std::vector<std::uint8_t> b = c.bytes;
    TBufPtr p = b.data();
    EXPECT_EQ(RdBufBool(p), c.want);
    EXPECT_EQ(DiffPtr(p, b.data()), 4u);
  }
  std::uint8_t buf[16] = {};
  TBufPtr p = buf;
  WrBufBool(p, true);
  WrBufBool(p, false);
  WrBufInt(p, -2);
  WrBufAnsiChar(p, static_cast<char>(0xE9));
  // Two booleans and an integer of 4 bytes each plus one character make 13. True is written as
  // four 0xFF bytes, not as 1.
  EXPECT_EQ(DiffPtr(p, buf), 13u);
  const std::uint8_t want[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xE9};
  EXPECT_EQ(std::memcmp(buf, want, sizeof want), 0);
  p = buf + 8;
  EXPECT_EQ(RdBufInt(p), -2);
  EXPECT_EQ(static_cast<unsigned char>(RdBufAnsiChar(p)), 0xE9);

  std::uint8_t b8[9] = {0, 1, 2, 0, 0, 0, 0, 0, 0};
  p = b8 + 1;  // unaligned
  // The lowest byte comes first: 1 + 2 * 256 = 513.
  EXPECT_EQ(RdBufInt64(p), 513);
  std::uint8_t ones[8];
  std::memset(ones, 0xFF, 8);
  p = ones;
  EXPECT_EQ(RdBufInt64(p), -1);
  double dv = 2.5;
  float fv = -1.25f;
  std::uint8_t rb[13];
  std::memcpy(rb + 1, &dv, 8);
  std::memcpy(rb + 9, &fv, 4);
  // The double fills bytes 1..8 and the float 9..12, so the second read is right only if the first
  // moved the cursor by exactly 8.
  p = rb + 1;
  EXPECT_EQ(RdBufDouble(p), 2.5);
  EXPECT_EQ(RdBufSingle(p), -1.25f);

  p = buf;
  IncPtr(p, 0);
  EXPECT_EQ(p, buf);
  EXPECT_EQ(IncPtr2(buf, 3), buf + 3);
  EXPECT_EQ(DiffPtr(buf, buf), 0u);
  // The difference is unsigned, so a first pointer below the second must throw instead of wrapping
  // to a huge value. The next line checks the same for an address that would pass the top of
  // memory.
  EXPECT_THROW(DiffPtr(buf, buf + 1), rtl::EIntOverflow);
  EXPECT_THROW(IncPtr2(reinterpret_cast<TBufPtr>(~std::uintptr_t{0} - 1), 4), rtl::EIntOverflow);
}

TEST(CursorTest, BoundedCursorRefusesOverrun) {
  using namespace ptrarith;
  std::uint8_t buf[6] = {7, 0, 0, 0, 1, 2};
  TBufCursor c(buf, sizeof buf);
  EXPECT_EQ(c.RdBufInt(), 7);
  EXPECT_EQ(c.Remaining(), 2u);
  EXPECT_THROW(c.RdBufInt(), EBufferOverrun);
  EXPECT_EQ(c.Offset(), 4u);  // a refused read does not move the cursor
  EXPECT_EQ(c.RdBufAnsiChar(), 1);
  std::uint8_t out[1];
  c.RdBytes(out, 1);
  EXPECT_EQ(out[0], 2);
  EXPECT_THROW(c.RdBufAnsiChar(), EBufferOverrun);
  EXPECT_THROW(c.Skip(1), EBufferOverrun);
  // The limit is 5 although buf has 6 bytes. After the integer 1 byte is left: too little for a
  // 4-byte boolean, enough for one character. The untouched 2 in buf[5] shows that the limit held.
  TBufCursor w(buf, 5);
  w.WrBufInt(-1);
  EXPECT_THROW(w.WrBufBool(true), EBufferOverrun);
  EXPECT_EQ(w.Offset(), 4u);
  w.WrBufAnsiChar('A');
  EXPECT_THROW(w.WrBufAnsiChar('B'), EBufferOverrun);
  EXPECT_EQ(buf[4], 'A');
  EXPECT_EQ(buf[5], 2);
}

// --- set records ------------------------------------------------------------------------

TEST(SetRecTest, AllocAndFree) {
  using namespace setrec;
  std::string emes;
  PSetRec p = nullptr;
  ASSERT_TRUE(AllocSetRec(p, emes));
  EXPECT_EQ(p->SetLen, 0);
  EXPECT_EQ(p->SetName, "");
  EXPECT_FALSE(p->ElmsKnown);
  EXPECT_TRUE(p->SetElms.IsEmpty());
  EXPECT_FALSE(p->Used);
  PSetRec held = p;
  // A pointer in use is refused instead of overwritten, which would lose the record it holds.
  EXPECT_FALSE(AllocSetRec(p, emes));
  EXPECT_EQ(emes, "pointer should be nil [SafeGetMem][AllocSetRec]");
  EXPECT_EQ(p, held);  // the caller keeps its record

  p->SetLen = 3;
  AllocPStrVec(p->SetElms, 3, emes);
  p->SetElms[1] = "a";
  p->SetName = "COM";
  p->Used = true;
  TSetRec copy = *p;
  copy.Clear();
  EXPECT_EQ(copy.SetLen, 0);
  EXPECT_TRUE(copy.SetElms.IsEmpty());
  EXPECT_EQ(copy.SetName, "");
  EXPECT_TRUE(FreeSetRec(p, emes));
  EXPECT_EQ(p, nullptr);
  // Freeing a null pointer succeeds, so cleanup code may run twice.
  EXPECT_TRUE(FreeSetRec(p, emes));

  kxdyndim::safe_get_mem_hook = [](std::int64_t) { return false; };
  EXPECT_FALSE(AllocSetRec(p, emes));
  EXPECT_EQ(emes, "Out of Memory - SafeGetMem [SafeGetMem][AllocSetRec]");
  // The hook is shared by the whole program; left in place it would make later allocations in
  // other tests fail.
  kxdyndim::safe_get_mem_hook = nullptr;
}

TEST(SetRecTest, Holders) {
  using namespace setrec;
  std::string emes;
  PSetRecArr list = nullptr;
  std::int64_t n = 3;
  // A null list succeeds and leaves the count alone; freeing a real list below sets it to 0.
  EXPECT_TRUE(FreeSetRecArr(list, n, emes));
  EXPECT_EQ(n, 3);
  void* raw = nullptr;
  ASSERT_TRUE(kxdyndim::SafeGetMem2(raw, 3, sizeof(PSetRec), emes));
  list = static_cast<PSetRecArr>(raw);
  // SetRecAt counts from 1. AllocSetRec refuses a non-null slot, so this loop passes only if the
  // new block starts out with null pointers.
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(AllocSetRec(SetRecAt(list, i), emes));
  EXPECT_TRUE(FreeSetRecArr(list, n, emes));
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(n, 0);

  TKXSetRecArr h;
  // Only slots 2 and 5 are filled, so the release has to step over null slots before and between
  // them.
  AllocSetRec(h[2], emes);
  AllocSetRec(h[5], emes);
  EXPECT_TRUE(FreeKXSetRecArr(h, emes));
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(h[k], nullptr);
  EXPECT_TRUE(FreeKXSetRecArr(h, emes));
}

}  // namespace
}  // namespace kxdynstrucs
