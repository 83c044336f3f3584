/*
 * Exercises the nested arrays together with the dimension, raw memory and memory estimate
 * functions built around them. The array tests size a nest, then look at lengths, kept values and
 * sharing between holders. The dimension tests compare seven-slot arrays in which slot 7 is the
 * last and fastest filled one. The memory tests replace the allocation hook for a while and put it
 * back, because it is shared by the whole process.
 */
#include "gui/data/kx_nested_array.h"

#include <gtest/gtest.h>

#include <limits>

#include <stdexcept>
#include <string>

#include "gui/data/kxdyndim.h"
#include "gui/data/kxdyndim_test_support.h"

namespace kxdyndim {
namespace {

TEST(NestedArrayTest, SetLengthB1OneLevel) {
  TKXDim1<double> v;
  TKXArrays<TKXDim1<double>>::KXSetLengthB1(v, {3});
  ASSERT_EQ(v.Length(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], 0.0);
}

TEST(NestedArrayTest, SetLengthB1EmptyCases) {
  TKXDim2<double> a;
  // An outer size of 0 or less empties the array before the inner size is looked at, so the 5 has
  // no effect.
  TKXArrays<TKXDim2<double>>::KXSetLengthB1(a, {0, 5});
  EXPECT_TRUE(a.IsEmpty());
  TKXArrays<TKXDim2<double>>::KXSetLengthB1(a, {-4, 5});
  EXPECT_TRUE(a.IsEmpty());
  // Here only the inner level is empty: the outer one still has entries 0 to 2, each an empty
  // array.
  TKXArrays<TKXDim2<double>>::KXSetLengthB1(a, {2, 0});
  ASSERT_EQ(a.Length(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(a[i].IsEmpty());
  // The outer length stays 3 and has one holder, so the outer block is kept and just entries 1 and
  // 2 are sized, to 3 + 1 entries.
  TKXArrays<TKXDim2<double>>::KXSetLengthB1(a, {2, 3});
  EXPECT_TRUE(a[0].IsEmpty());  // entry 0 of an outer level is never sized
  EXPECT_EQ(a[1].Length(), 4);
  EXPECT_EQ(a[2].Length(), 4);
  TKXArrays<TKXDim2<double>>::KXSetLengthB1(a, {});
  EXPECT_TRUE(a.IsEmpty());
}

// Size 5 gives six entries and size 2 keeps entries 0 to 2. Growing again to 4 must show zeros in
// 3 and 4, not the 3.0 and 4.0 that were cut off.
TEST(NestedArrayTest, ResizeKeepsCommonElements) {
  TKXDim1<double> v;
  TKXArrays<TKXDim1<double>>::KXSetLengthB1(v, {5});
  for (int i = 1; i <= 5; ++i) v[i] = i;
  TKXArrays<TKXDim1<double>>::KXSetLengthB1(v, {2});
  ASSERT_EQ(v.Length(), 3);
  EXPECT_EQ(v[1], 1.0);
  EXPECT_EQ(v[2], 2.0);
  TKXArrays<TKXDim1<double>>::KXSetLengthB1(v, {4});
  EXPECT_EQ(v[2], 2.0);
  EXPECT_EQ(v[3], 0.0);
  EXPECT_EQ(v[4], 0.0);
}

TEST(NestedArrayTest, AssignmentSharesAndResizeMakesPrivateCopy) {
  TKXDim2<std::string> a;
  TKXArrays<TKXDim2<std::string>>::KXSetLengthB1(a, {2, 2});
  a[1][1] = "x";
  TKXDim2<std::string> b = a;  // shares every level
  b[2][2] = "seen";
  EXPECT_EQ(a[2][2], "seen");
  EXPECT_TRUE(a.SameStorage(b));

  // The outer block is shared, so a gets a new one of four entries, whose entries 1 and 2 still
  // share their rows with b. Sizing those rows then splits them too, and that is why the later
  // write to a[1][1] does not reach b.
  TKXArrays<TKXDim2<std::string>>::KXSetLengthB1(a, {3, 1});
  // The other holder keeps the old lengths and elements.
  ASSERT_EQ(b.Length(), 3);
  EXPECT_EQ(b[1].Length(), 3);
  EXPECT_EQ(b[1][1], "x");
  EXPECT_EQ(b[2][2], "seen");
  // The resizing holder has its own levels.
  ASSERT_EQ(a.Length(), 4);
  EXPECT_EQ(a[1].Length(), 2);
  EXPECT_EQ(a[1][1], "x");
  a[1][1] = "changed";
  EXPECT_EQ(b[1][1], "x");
}

TEST(NestedArrayTest, SetLengthB0) {
  TKXDim2<std::int32_t> a;
  // Highest indices counted from 0 become lengths by adding one, so {2, 1} means three rows of
  // two, and entry 0 is sized like the others.
  TKXArrays<TKXDim2<std::int32_t>>::KXSetLengthB0HighDim(a, {2, 1});
  ASSERT_EQ(a.Length(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i].Length(), 2);
  TKXArrays<TKXDim2<std::int32_t>>::KXSetLengthB0HighDim(a, {-1});
  EXPECT_TRUE(a.IsEmpty());
  TKXDim1<bool> v;
  TKXArrays<TKXDim1<bool>>::KXSetLengthB0HighDim(v, {0});
  EXPECT_EQ(v.Length(), 1);
  // The same number means different things in the two calls: as a highest index 0 leaves one
  // entry, as a length it leaves none.
  TKXArrays<TKXDim1<bool>>::KXSetLengthB0DimLen(v, {0});
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_THROW(TKXArrays<TKXDim1<bool>>::KXSetLengthB0DimLen(v, {-1}), rtl::ERangeError);
  EXPECT_THROW(TKXArrays<TKXDim1<bool>>::KXSetLengthB0HighDim(v, {-2}), rtl::ERangeError);
  TKXArrays<TKXDim1<bool>>::KXSetLengthB0DimLen(v, {3});
  TKXArrays<TKXDim1<bool>>::KXSetLengthB0DimLen(v, {});
  EXPECT_TRUE(v.IsEmpty());
  // Two sizes for a one-level array are refused before anything is resized.
  EXPECT_THROW(TKXArrays<TKXDim1<bool>>::KXSetLengthB0DimLen(v, {1, 2}), std::invalid_argument);
}

TEST(NestedArrayTest, UnrepresentableSizeIsRangeError) {
  TKXDim1<double> v;
  // The limit for 8-byte elements is 2^60 - 1 entries. The request for 2^61 + 1 is refused before
  // any allocation, so v stays empty.
  EXPECT_THROW(TKXArrays<TKXDim1<double>>::KXSetLengthB1(v, {std::int64_t{1} << 61}), rtl::ERangeError);
  EXPECT_TRUE(v.IsEmpty());
}

TEST(NestedArrayTest, AllocMat3AndFreeMat3) {
  TKXDim3<double> a;
  std::string msg = "old";
  EXPECT_TRUE(AllocMat3(a, 3, 4, 2, msg));
  EXPECT_EQ(msg, "");
  ASSERT_EQ(a.Length(), 4);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j)
      for (int k = 1; k <= 2; ++k) EXPECT_EQ(a[i][j][k], 0.0);
  a[1][1][1] = 7;
  // AllocMat3 empties the array before sizing it, so the 7 stored at [1][1][1] does not survive,
  // unlike in a plain resize.
  EXPECT_TRUE(AllocMat3(a, 1, 1, 1, msg));
  EXPECT_EQ(a.Length(), 2);
  EXPECT_EQ(a[1][1][1], 0.0);
  EXPECT_TRUE(FreeMat3(a, 0, 0, 0, msg));
  EXPECT_TRUE(a.IsEmpty());
}

// --- dimension arrays ---------------------------------------------------------

using testkit::D;

TEST(DimsTest, LoadDims) {
  TDims d;
  LoadDims(d, {});
  EXPECT_EQ(d, D(1, 1, 1, 1, 1, 1, 1));
  // Values are aligned to the right: of nine, the last seven are kept.
  LoadDims(d, {9, 8, 7, 6, 5, 4, 3, 2, 1});
  EXPECT_EQ(d, D(7, 6, 5, 4, 3, 2, 1));
  // A negative value is skipped but still uses up its slot, which keeps the default 1. Zero is a
  // real value and is stored.
  LoadDims(d, {-3, 5});
  EXPECT_EQ(d, D(1, 1, 1, 1, 1, 1, 5));
  LoadDims(d, {0});
  EXPECT_EQ(d, D(1, 1, 1, 1, 1, 1, 0));
  EXPECT_EQ(TKXMatBase<double>::ToDims({3, -1, 5}), D(1, 1, 1, 1, 3, 1, 5));
}

TEST(DimsTest, ReduceDimAndFindMap) {
  std::string msg;
  TDims r;
  // Dropping a slot moves the ones before it one place right and puts the fill value in slot 1;
  // slots after it stay put.
  ReduceDim(D(1, 1, 1, 1, 2, 3, 4), r, 7, 1, msg);
  EXPECT_EQ(r, D(1, 1, 1, 1, 1, 2, 3));
  ReduceDim(D(1, 1, 1, 1, 2, 3, 4), r, 5, 1, msg);
  EXPECT_EQ(r, D(1, 1, 1, 1, 1, 3, 4));
  ReduceDim(D(1, 2, 3, 4, 5, 6, 7), r, 0, 1, msg);
  EXPECT_EQ(r, D(1, 2, 3, 4, 5, 6, 7));
  // A slot above 7 acts like slot 7, so the last value is the one that goes.
  ReduceDim(D(1, 2, 3, 4, 5, 6, 7), r, 8, -1, msg);
  EXPECT_EQ(r, D(-1, 1, 2, 3, 4, 5, 6));

  FindMap(D(5, 5, 5, 5, 5, 5, 5), r, msg);
  EXPECT_EQ(r, D(-7, -6, -5, -4, -3, -2, -1));
  // Slots 2 and 5 are marked. Slot 2 goes to the front as -2, then slot 5 ahead of it as -5, and
  // the unmarked slots follow in their old order.
  FindMap(D(-1, 2, -1, -1, 1, -1, -1), r, msg);
  EXPECT_EQ(r, D(-5, -2, 1, 3, 4, 6, 7));
  FindMap(D(-1, -1, -1, -1, -1, -1, -1), r, msg);
  EXPECT_EQ(r, D(1, 2, 3, 4, 5, 6, 7));
  EXPECT_TRUE(msg.empty());
}

TEST(DimsTest, ReverseMapsAndReps) {
  std::int64_t a[7] = {1, 2, 3, 4, 5, 6, 7};
  // The second argument is the highest index, not the length: 6 reverses all seven entries and 1
  // swaps just the first two.
  ReverseIntArray(a, 6);
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[3], 4);
  EXPECT_EQ(a[6], 1);
  ReverseIntArray(a, 1);
  EXPECT_EQ(a[0], 6);
  EXPECT_EQ(a[1], 7);
  ReverseIntArray(a, 0);
  EXPECT_EQ(a[0], 6);

  EXPECT_EQ(Har2DelDim(3), 5);
  // 8 - 0 is 8 and 8 - 9 is -1, so both results are clamped into 1 to 7. Within that range the
  // mapping undoes itself, as the loop below checks.
  EXPECT_EQ(Har2DelDim(0), 7);
  EXPECT_EQ(Har2DelDim(9), 1);
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(Del2HarDim(Har2DelDim(k)), k);

  EXPECT_FALSE(HasZeroDim(D(1, 1, 1, 1, 1, -2, 3)));
  EXPECT_TRUE(HasZeroDim(D(1, 1, 1, 0, 1, 1, 3)));
  EXPECT_TRUE(CanCopyDims(D(1, 1, 1, 1, 1, 2, 3), D(1, 1, 1, 1, 1, 2, 3)));
  EXPECT_FALSE(CanCopyDims(D(1, 1, 1, 1, 1, 2, 3), D(1, 1, 1, 1, 1, 3, 2)));
  EXPECT_EQ(SetMinDims(D(1, 1, 1, 1, 1, 2, 3), D(1, 1, 1, 1, 1, 3, 2)), D(1, 1, 1, 1, 1, 2, 2));

  // NumDimRep reads from slot 7 down and DimRep from slot 1 up, so the same dimensions appear in
  // opposite order.
  EXPECT_EQ(NumDimRep(D(1, 1, 1, 1, 6, 5, 4), 7, '*'), "4*5*6*1*1*1*1");
  EXPECT_EQ(DimRep(D(1, 1, 1, 1, 6, 5, 4), 7, '*'), "1*1*1*1*6*5*4");
  EXPECT_EQ(DimRep(D(1, 1, 1, 1, 6, 5, -4), 0, 'x'), "");
  EXPECT_EQ(DimRep(D(1, 1, 1, 1, 6, 5, -4), 7, 'x'), "1x1x1x1x6x5x-4");

  EXPECT_EQ(ArrayRangeProduct(D(1, 1, 1, 1, 1, 2, 3)), 6);
  EXPECT_EQ(ArrayRangeProduct(D(1, 1, 1, 0, 1, 2, 3)), 0);
  // An empty range gives 0, not the 1 of an empty product.
  EXPECT_EQ(ArrayRangeProduct(std::span<const std::int64_t>()), 0);
  EXPECT_EQ(ArrayRangeProduct(D(1, 2, 3, 4, 5, 6, 7), 5, 0), 6);
  EXPECT_EQ(ArrayRangeProduct(D(1, 2, 3, 4, 5, 6, 7), 9, -1), 0);
}

// --- raw memory blocks and guards ---------------------------------------------

TEST(RawMemTest, GuardedAllocation) {
  std::string msg;
  void* p = nullptr;
  // A request for zero bytes succeeds without a block, so a null pointer alone does not signal
  // failure.
  EXPECT_TRUE(SafeGetMem(p, 0, msg));
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(SafeGetMem(p, -1, msg));
  EXPECT_EQ(msg, "Size<0 [SafeGetMem]");
  EXPECT_EQ(p, nullptr);
  ASSERT_TRUE(SafeGetMem(p, 16, msg));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<unsigned char*>(p)[i], 0);

  // A pointer that still holds a block is refused; the block stays with the
  // caller instead of being lost.
  void* held = p;
  EXPECT_FALSE(SafeGetMem(p, 8, msg));
  EXPECT_EQ(msg, "pointer should be nil [SafeGetMem]");
  EXPECT_EQ(p, held);
  EXPECT_FALSE(SafeGetMem2(p, 2, 4, msg));
  EXPECT_EQ(msg, "pointer should be nil [SafeGetMem2]");

  EXPECT_TRUE(SafeFreeMem(p, 16, msg));
  EXPECT_EQ(p, nullptr);
  // The first free set the pointer to null, so repeating it does nothing and still succeeds.
  EXPECT_TRUE(SafeFreeMem(p, 16, msg));

  // The hook refuses each request, which imitates a memory shortage without using any memory. It
  // must be cleared at the end, or later allocations in this process would fail too.
  safe_get_mem_hook = [](std::int64_t) { return false; };
  EXPECT_FALSE(SafeGetMem2(p, 2, 4, msg));
  EXPECT_EQ(msg, "Out of Memory - SafeGetMem2 [SafeGetMem2]");
  EXPECT_FALSE(SafeGetMem(p, 4, msg));
  EXPECT_EQ(msg, "Out of Memory - SafeGetMem [SafeGetMem]");
  EXPECT_EQ(p, nullptr);
  safe_get_mem_hook = nullptr;
}

TEST(RawMemTest, PointerGuards) {
  std::string msg = "x";
  int* none = nullptr;
  int one = 1;
  int* some = &one;
  EXPECT_TRUE(PtrIsNil(none, msg));
  EXPECT_EQ(msg, "Unexpected Nil Pointer");
  EXPECT_FALSE(PtrIsNil(some, msg));
  EXPECT_EQ(msg, "");
  EXPECT_TRUE(NamedPtrIsNil(none, "First array", msg));
  EXPECT_EQ(msg, "Unexpected Nil Pointer First array");
  EXPECT_TRUE(PtrIsNotNil(some, msg));
  EXPECT_EQ(msg, "Expected Nil Pointer");
  // An empty array counts as a null pointer for the guard.
  TKXDim1<double> empty;
  EXPECT_TRUE(PtrIsNil(empty, msg));
}

TEST(MemCheckTest, EnoughMemLimitsAndMessage) {
  std::string msg;
  EXPECT_FALSE(EnoughMem(D(1, 1, 1, 1, 1, 1, 268435455), 0, msg));
  EXPECT_EQ(msg, "Dimension too large(268435455), max is 268435454");
  // Kind 3 counts one byte per element, so this largest allowed dimension needs about 262144 KB,
  // or 256 MB, to be free.
  EXPECT_TRUE(EnoughMem(D(1, 1, 1, 1, 1, 1, 268435454), 3, msg)) << msg;
  EXPECT_TRUE(EnoughMemReal(D(1, 1, 1, 1, 6, 5, 4), msg));
  EXPECT_EQ(msg, "");

  EXPECT_FALSE(EnoughMemReal(D(1, 1, 1, 1, 268435454, 268435454, 4), msg));
  // The free memory differs between machines, so only the fixed parts of the message are compared.
  const std::string head = "Not enough memory for Real array size (4*268435454*268435454*1*1*1*1) \r\nRequired: ";
  ASSERT_EQ(msg.substr(0, head.size()), head);
  EXPECT_NE(msg.find(" MB, [Reals:"), std::string::npos);
  EXPECT_NE(msg.find("MB, Pointers:"), std::string::npos);
  EXPECT_NE(msg.find("MB, Heap overhead:"), std::string::npos);
  EXPECT_NE(msg.find("MB]\r\nAvailable: "), std::string::npos);
  EXPECT_NE(msg.find(" MB.   Already used: "), std::string::npos);
  EXPECT_EQ(msg.substr(msg.size() - 7), " MB. \r\n");

  std::int64_t dk = -1, pk = -1, ok = -1;
  // One element takes 8 bytes and the six outer levels 48 bytes each of pointers and overhead; all
  // three round to 0 KB.
  EXPECT_EQ(MemNeededKXMatKB(D(1, 1, 1, 1, 1, 1, 1), 8, dk, pk, ok), 0);
  EXPECT_EQ(dk, 0);
  EXPECT_EQ(pk, 0);
  EXPECT_EQ(ok, 0);
  // 1024*1536 elements of 8 bytes: 12288 KB of data; Q = 1+1+1+1+1+1024.
  EXPECT_EQ(MemNeededKXMatKB(D(1, 1, 1, 1, 1, 1024, 1536), 8, dk, pk, ok), 12288 + 8 + 4);
  // Sizes beyond 64 bits (2^64 elements would wrap to 0) are never "enough".
  const std::int64_t m = kMaxDimLen;
  for (const TDims& big : {D(65536, 65536, 65536, 65536, 1, 1, 1), D(m, m, m, m, m, m, m), D(1, 1, 1, 1, 1, m, m)}) {
    EXPECT_FALSE(EnoughMemReal(big, msg));
    EXPECT_GT(MemNeededKXMatKB(big, 8, dk, pk, ok), 0);
  }
  // The data part alone saturates at this bound, so the sum of the three parts cannot be below it.
  EXPECT_GE(MemNeededKXMatKB(D(m, m, m, m, m, m, m), 8, dk, pk, ok), std::numeric_limits<std::int64_t>::max() / 1024);
  EXPECT_EQ(dk, std::numeric_limits<std::int64_t>::max() / 1024);
}

}  // namespace
}  // namespace kxdyndim
