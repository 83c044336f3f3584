// Dimension arrays, raw memory blocks, the free memory check and the summary
// record.
#include "gui/data/kxdyndim.h"

#include <cmath>
#include <limits>
#include <cstdlib>

namespace kxdyndim {

// ---------------------------------------------------------------------------
// Raw memory blocks

namespace {

// Gives v a zero-filled block of n bytes, which the caller then owns. The message is cleared
// first, so success goes with an empty text, and v is written only after the checks have passed.
bool get_block(void*& v, std::int64_t n, const char* oom_text, const char* tag, std::string& msg) {
  msg.clear();
  if (v != nullptr) {
    // The caller still holds its block: refuse, and leave the pointer as it is
    // so the block is neither lost nor freed behind the caller's back.
    msg = std::string("pointer should be nil") + tag;
    return false;
  }
  if (n == 0) return true;
  if (n < 0) {
    msg = std::string("Size<0") + tag;
    return false;
  }
  void* p = nullptr;
  // A hook that returns false skips the allocation, and the null pointer then takes the same path
  // as a real shortage.
  if (!safe_get_mem_hook || safe_get_mem_hook(n)) p = std::calloc(static_cast<std::size_t>(n), 1);
  if (p == nullptr) {
    msg = std::string(oom_text) + tag;
    v = nullptr;
    return false;
  }
  v = p;
  return true;
}

void free_block(void*& v, std::int64_t n, std::string& msg) {
  msg.clear();
  if (v == nullptr) return;
  if (n > 0) std::free(v);
  v = nullptr;
}

}  // namespace

bool SafeGetMem(void*& v, std::int64_t size, std::string& msg) {
  return get_block(v, size, "Out of Memory - SafeGetMem", " [SafeGetMem]", msg);
}

bool SafeGetMem2(void*& v, std::int32_t count, std::int32_t elem_size, std::string& msg) {
  // The cast comes before the multiplication, so the product is formed in 64 bits: 65536 * 65536
  // gives 4294967296 instead of overflowing.
  return get_block(v, static_cast<std::int64_t>(count) * elem_size, "Out of Memory - SafeGetMem2",
                   " [SafeGetMem2]", msg);
}

bool SafeFreeMem(void*& v, std::int64_t size, std::string& msg) {
  free_block(v, size, msg);
  return true;
}

bool SafeFreeMem2(void*& v, std::int32_t count, std::int32_t elem_size, std::string& msg) {
  free_block(v, static_cast<std::int64_t>(count) * elem_size, msg);
  return true;
}

// ---------------------------------------------------------------------------
// Dimension arrays

bool SameDims(const TDims& a, const TDims& b) { return a == b; }

// True when each slot of dest is at least as large as the same slot of src; equal sizes are not
// required.
bool CanCopyDims(const TDims& src, const TDims& dest) {
  for (int k = 1; k <= 7; ++k)
    if (dest[k] < src[k]) return false;
  return true;
}

bool HasZeroDim(const TDims& d) {
  for (int k = 1; k <= 7; ++k)
    if (d[k] == 0) return true;
  return false;
}

void ResetDimIx(TDims& d, std::int64_t value) { FillNativeInt(d.data(), 7, value); }

// Fills from slot 7 backwards, so a short list sets the last slots and leaves 1 in the others, and
// surplus leading values are ignored. {3, -1, 5} gives 1, 1, 1, 1, 3, 1, 5.
void LoadDims(TDims& d, std::span<const std::int64_t> values) {
  ResetDimIx(d, 1);
  std::int64_t slot = 7;
  for (std::size_t i = values.size(); i > 0 && slot >= 1; --i, --slot) {
    const std::int64_t x = values[i - 1];
    if (x >= 0) d[slot] = x;
  }
}

TDims SetMinDims(const TDims& a, const TDims& b) {
  TDims r;
  for (int k = 1; k <= 7; ++k) r[k] = b[k] < a[k] ? b[k] : a[k];
  return r;
}

// Removes one slot, closes the gap from the left and puts fill in slot 1; slot 0 means a plain
// copy. For 1, 1, 1, 1, 2, 3, 4 with slot 5 and fill 1, the 2 goes and the result is 1, 1, 1, 1,
// 1, 3, 4.
bool ReduceDim(const TDims& dims, TDims& out, std::uint8_t slot, std::int64_t fill, std::string& msg) {
  msg.clear();
  const TDims src = dims;  // out may be dims itself
  if (slot == 0) {
    out = src;
    return true;
  }
  TDims r = src;
  r[1] = fill;
  for (int k = 1; k <= 7; ++k) {
    // The test k < 7 matters when slot is above 7: without it the last step would write to slot 8.
    if (k < slot && k < 7) r[k + 1] = src[k];
    else if (k > slot) r[k] = src[k];
  }
  out = r;
  return true;
}

// Builds an order of the seven slots. Each slot whose mask is not -1 is moved to the front and
// stored negated, so marked slots come out in descending number, followed by the unmarked ones in
// ascending order.
bool FindMap(const TDims& mask, TDims& out, std::string& msg) {
  msg.clear();
  TDims p;
  for (int k = 1; k <= 7; ++k) p[k] = k;
  for (int j = 1; j <= 7; ++j) {
    if (mask[j] == -1) continue;
    // While slot j is handled, position j still holds j itself, because earlier moves touched only
    // lower positions. Shifting the entries before it therefore overwrites just that one.
    for (int k = j; k >= 2; --k) p[k] = p[k - 1];
    p[1] = -j;
  }
  out = p;
  return true;
}

void ReverseIntArray(std::int64_t* a, std::int64_t high) {
  // high is the last valid index. The loop stops at the middle, so with 6 it swaps three pairs and
  // leaves entry 3, and with 0 or less it does nothing.
  for (std::int64_t i = 0; i < high - i; ++i) std::swap(a[i], a[high - i]);
}

std::int32_t Har2DelDim(std::int32_t n) {
  // The subtraction runs in 64 bits, since 8 minus a very negative 32-bit number would overflow.
  const std::int64_t r = 8 - static_cast<std::int64_t>(n);
  return static_cast<std::int32_t>(r < 1 ? 1 : (r > 7 ? 7 : r));
}

// 8 - (8 - n) is n, so one function serves both directions for 1 to 7.
std::int32_t Del2HarDim(std::int32_t n) { return Har2DelDim(n); }

std::string DimRep(const TDims& d, std::uint8_t n, char sep) {
  std::string s;
  for (int k = 1; k <= n && k <= 7; ++k) {
    s += std::to_string(d[k]);
    s += sep;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

std::string NumDimRep(const TDims& d, std::uint8_t n, char sep) {
  std::string s;
  // Takes the last n slots, starting from slot 7: with n = 3 it reads slots 7, 6 and 5. An n above
  // 7 stops at slot 1.
  for (int k = 7; k >= 8 - n && k >= 1; --k) {
    s += std::to_string(d[k]);
    s += sep;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

std::int64_t ArrayRangeProduct(std::span<const std::int64_t> a, std::int64_t start, std::int64_t count) {
  // The first argument is the highest index, -1 for an empty span. After this call count is used
  // as the last index, inclusive, not as a number of entries.
  kxgenfunc::TGenFunc::ClampRange(static_cast<std::int64_t>(a.size()) - 1, start, count);
  if (count < start) return 0;
  std::int64_t p = 1;
  for (std::int64_t i = start; i <= count; ++i) p *= a[static_cast<std::size_t>(i)];
  return p;
}

// ---------------------------------------------------------------------------
// Free memory estimate and check

namespace {

struct MemKind {
  const char* name;
  std::int32_t bytes;
};
// The position in this table is the kind number that EnoughMem takes, so the order matters and its
// range check must match the number of entries.
constexpr MemKind kMemKinds[] = {{"Real", 8}, {"Integer", 4}, {"String", 20}, {"Logical", 1}, {"Double", 8}};

// Rounds to the nearest KB, with halves going to the even number in the default rounding mode: 512
// bytes give 0 and 1536 give 2.
std::int64_t round_kb(std::int64_t bytes) {
  return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(bytes) / 1024.0));
}

}  // namespace

std::int64_t MemNeededKXMatKB(const TDims& d, std::int32_t elem_size, std::int64_t& data_kb,
                              std::int64_t& ptr_kb, std::int64_t& overhead_kb) {
  // Sizes that cannot be held in 64 bits saturate at the largest value, so
  // an impossible array never wraps round into "enough memory".
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  auto mul = [](std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // A negative product also saturates, so a negative size counts as impossible rather than as a
    // small need.
    return __builtin_mul_overflow(a, b, &r) || r < 0 ? kMax : r;
  };
  auto add = [](std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? kMax : r;
  };
  const std::int64_t h = d[7] == 1 ? 8 : 4;
  std::int64_t p = 1, q = 0;
  // p is the number of entries down to level k, and q adds these up for the six outer levels.
  // Sizes 1, 1, 1, 1, 6, 5, 4 give p = 120 elements and q = 1 + 1 + 1 + 1 + 6 + 30 = 40 pointers.
  for (int k = 1; k <= 7; ++k) {
    p = mul(p, d[k]);
    if (k <= 6) q = add(q, p);
  }
  // A saturated value skips the rounding through double and becomes kMax / 1024, small enough for
  // the three parts to be added without reaching the limit.
  auto kb = [&](std::int64_t bytes) { return bytes == kMax ? kMax / 1024 : round_kb(bytes); };
  data_kb = kb(mul(p, elem_size));
  ptr_kb = kb(mul(q, 8));
  overhead_kb = kb(mul(q, h));
  return add(add(data_kb, ptr_kb), overhead_kb);
}

bool EnoughMem(const TDims& d, int kind, std::string& msg) {
  msg.clear();
  // A kind outside 0 to 4 is treated as Real.
  const MemKind& mk = kMemKinds[kind < 0 || kind > 4 ? 0 : kind];
  for (int k = 1; k <= 7; ++k) {
    if (d[k] > kMaxDimLen) {
      msg = "Dimension too large(" + std::to_string(d[k]) + "), max is " + std::to_string(kMaxDimLen);
      return false;
    }
  }
  std::int64_t data_kb = 0, ptr_kb = 0, ovh_kb = 0;
  const std::int64_t need = MemNeededKXMatKB(d, mk.bytes, data_kb, ptr_kb, ovh_kb);
  // Free memory comes in MB and is brought to KB, the unit of the estimate.
  const std::int64_t avail = MemFreeMb() * 1024;
  if (need <= avail) return true;
  const std::string name = mk.name;
  msg = "Not enough memory for " + name + " array size (" + NumDimRep(d, 7, '*') + ") \r\n" +
        "Required: " + std::to_string(need / 1024) + " MB, [" + name + "s:" + std::to_string(data_kb / 1024) +
        "MB, Pointers:" + std::to_string(ptr_kb / 1024) + "MB, Heap overhead:" + std::to_string(ovh_kb / 1024) +
        "MB]\r\n" + "Available: " + std::to_string(avail / 1024) + " MB.   Already used: " +
        std::to_string(WorkingSetMB()) + " MB. \r\n";
  return false;
}

bool EnoughMemReal(const TDims& d, std::string& msg) { return EnoughMem(d, 0, msg); }

// ---------------------------------------------------------------------------
// Three-dimensional real arrays

bool FreeMat3(TKXDim3<double>& a, std::int64_t, std::int64_t, std::int64_t, std::string& msg) {
  // The sizes are not needed, because the block knows its own length. Another holder of the same
  // block keeps its contents.
  a.Clear();
  msg.clear();
  return true;
}

bool AllocMat3(TKXDim3<double>& a, std::int64_t h1, std::int64_t h2, std::int64_t h3, std::string& msg) {
  // Emptying first means no old values are carried over, so the sized array starts as zeros.
  FreeMat3(a, h1, h2, h3, msg);
  TKXArrays<TKXDim3<double>>::KXSetLengthB1(a, {h1, h2, h3});
  return true;
}

}  // namespace kxdyndim
