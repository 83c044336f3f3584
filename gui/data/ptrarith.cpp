// Record buffer cursors.
#include "gui/data/ptrarith.h"

#include <bit>
#include <cstring>

#include "platform/rtl/exceptions.h"

namespace ptrarith {

// load and store copy the host's own bytes without swapping them, so a host of the other byte
// order would read and write wrong values.
static_assert(std::endian::native == std::endian::little, "record buffers are little-endian like the host");

namespace {

// memcpy is used because p may stand at any address, while reading through a cast V pointer would
// need p aligned for V.
template <class V>
V load(TBufPtr& p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  IncPtr(p, sizeof v);
  return v;
}

template <class V>
void store(TBufPtr& p, V v) {
  std::memcpy(p, &v, sizeof v);
  IncPtr(p, sizeof v);
}

}  // namespace

// The sum is tested on the integer address, since pointer addition reports no overflow of its own.
TBufPtr IncPtr2(TBufPtr p, std::uint32_t n) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
  std::uintptr_t s = 0;
  if (__builtin_add_overflow(a, static_cast<std::uintptr_t>(n), &s)) throw rtl::EIntOverflow("Integer overflow");
  return p + n;
}

void IncPtr(TBufPtr& p, std::uint32_t n) { p = IncPtr2(p, n); }

std::uintptr_t DiffPtr(const void* p1, const void* p2) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p1);
  const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(p2);
  if (a < b) throw rtl::EIntOverflow("Integer overflow");
  return a - b;
}

std::int32_t RdBufInt(TBufPtr& p) { return load<std::int32_t>(p); }
std::int64_t RdBufInt64(TBufPtr& p) { return load<std::int64_t>(p); }
bool RdBufBool(TBufPtr& p) { return load<std::int32_t>(p) != 0; }
char RdBufAnsiChar(TBufPtr& p) { return load<char>(p); }
float RdBufSingle(TBufPtr& p) { return load<float>(p); }
double RdBufDouble(TBufPtr& p) { return load<double>(p); }

void WrBufInt(TBufPtr& p, std::int32_t v) { store(p, v); }
void WrBufBool(TBufPtr& p, bool v) { store<std::int32_t>(p, v ? -1 : 0); }
void WrBufAnsiChar(TBufPtr& p, char v) { store(p, v); }

// need throws before anything is copied, so a refused call leaves dst and the position as they
// were. memcpy is skipped for n 0 because it wants valid pointers even for no bytes.
void TBufCursor::RdBytes(void* dst, std::size_t n) {
  need(n);
  if (n) std::memcpy(dst, pos_, n);
  pos_ += n;
}

void TBufCursor::WrBytes(const void* src, std::size_t n) {
  need(n);
  if (n) std::memcpy(pos_, src, n);
  pos_ += n;
}

// Asking for 8 bytes at offset 6 of a 10-byte buffer reports "8 bytes needed at offset 6, 4 left".
void TBufCursor::overrun(std::size_t n) const {
  throw EBufferOverrun("Record too short: " + std::to_string(n) + " bytes needed at offset " +
                       std::to_string(Offset()) + ", " + std::to_string(Remaining()) + " left");
}

}  // namespace ptrarith
