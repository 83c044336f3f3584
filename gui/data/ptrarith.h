// Byte cursors over the record buffers of Header Array files: read or write one
// value of a fixed width, then move on by exactly that width. Values lie one
// after the other, unaligned, little-endian; a logical is 4 bytes, read as true
// when non-zero and written as -1 or 0.
//
// The free routines are unchecked: the caller sizes the buffer for what it
// reads or writes. `TBufCursor` is the bounded variant for data that comes
// from a file: it knows where the buffer ends and refuses a read or write that
// would pass it, so a record that claims more bytes than it has is refused
// instead of read past.
//
//   ptrarith::TBufCursor c(buf.data(), buf.size());
//   std::int32_t n = c.RdBufInt();      // throws EBufferOverrun when < 4 bytes are left
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ptrarith {

using TBufPtr = std::uint8_t*;

// Position arithmetic; a sum past the top of the address range, or a
// difference with p1 before p2, raises rtl::EIntOverflow.
void IncPtr(TBufPtr& p, std::uint32_t n);
TBufPtr IncPtr2(TBufPtr p, std::uint32_t n);
std::uintptr_t DiffPtr(const void* p1, const void* p2);

std::int32_t RdBufInt(TBufPtr& p);
std::int64_t RdBufInt64(TBufPtr& p);
bool RdBufBool(TBufPtr& p);
char RdBufAnsiChar(TBufPtr& p);
float RdBufSingle(TBufPtr& p);
double RdBufDouble(TBufPtr& p);

void WrBufInt(TBufPtr& p, std::int32_t v);
void WrBufBool(TBufPtr& p, bool v);
void WrBufAnsiChar(TBufPtr& p, char v);

// A read or write past the end of a bounded cursor's buffer.
class EBufferOverrun : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A cursor that carries its buffer's bounds.
class TBufCursor {
 public:
  TBufCursor(void* begin, std::size_t size)
      : begin_(static_cast<std::uint8_t*>(begin)), pos_(begin_), end_(begin_ + size) {}

  std::size_t Offset() const noexcept { return static_cast<std::size_t>(pos_ - begin_); }
  std::size_t Remaining() const noexcept { return static_cast<std::size_t>(end_ - pos_); }
  bool Fits(std::size_t n) const noexcept { return n <= Remaining(); }
  // The current position, for arrays reached directly; check Fits first.
  TBufPtr Pos() const noexcept { return pos_; }
  void Skip(std::size_t n) {
    need(n);
    pos_ += n;
  }

  std::int32_t RdBufInt() { return need(4), ptrarith::RdBufInt(pos_); }
  std::int64_t RdBufInt64() { return need(8), ptrarith::RdBufInt64(pos_); }
  bool RdBufBool() { return need(4), ptrarith::RdBufBool(pos_); }
  char RdBufAnsiChar() { return need(1), ptrarith::RdBufAnsiChar(pos_); }
  float RdBufSingle() { return need(4), ptrarith::RdBufSingle(pos_); }
  double RdBufDouble() { return need(8), ptrarith::RdBufDouble(pos_); }
  void RdBytes(void* dst, std::size_t n);

  void WrBufInt(std::int32_t v) { need(4), ptrarith::WrBufInt(pos_, v); }
  void WrBufBool(bool v) { need(4), ptrarith::WrBufBool(pos_, v); }
  void WrBufAnsiChar(char v) { need(1), ptrarith::WrBufAnsiChar(pos_, v); }
  void WrBytes(const void* src, std::size_t n);

 private:
  void need(std::size_t n) const {
    if (n > Remaining()) overrun(n);
  }
  [[noreturn]] void overrun(std::size_t n) const;

  std::uint8_t* begin_;
  std::uint8_t* pos_;
  std::uint8_t* end_;
};

}  // namespace ptrarith
