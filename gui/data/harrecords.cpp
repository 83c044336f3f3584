/*
 * Reads and writes the length-framed records of header array files, from buffered file access up
 * to description and string records. THarStream moves the bytes; the framing functions put or
 * expect a length marker on both sides of each record, in one of two forms chosen by the Fuji
 * flag; GetRecBuf and its callers cut the payload into fields. Payloads are read into one shared
 * buffer, harrec_state.buf, so a TRecView holds good just until the next record is read. Failures
 * put text into Emes, to which functions on the way up add their names in brackets.
 */
#include "gui/data/harrecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/rtl/encoding.h"
#include "runtime/file_make.h"
#include "runtime/file_set.h"

namespace kxhar {

namespace {

// One MiB: the buffer of a stream opened for writing, and the upper limit for one opened for
// reading.
constexpr std::size_t kStreamBuf = 1 << 20;
// Written by WriteRecBuf at the start of each payload. GetRecBuf steps over these four bytes
// without checking them.
const char kBlankHead[4] = {' ', ' ', ' ', ' '};

std::string sys_text(int e) { return std::strerror(e); }

std::string overrun_text() { return "Record too short for its fields"; }

// A static inside the function is set up on first use, so the switch also works when it is called
// during the start-up of other source files. It is on by default.
std::atomic<bool>& finish_sets_before_reading() {
  static std::atomic<bool> on{true};
  return on;
}

}  // namespace

void FinishSetsBeforeReading(bool On) { finish_sets_before_reading() = On; }

// ---- THarStream ---------------------------------------------------------------

THarStream::~THarStream() { Abandon(); }

// Two kinds of failure: a file that cannot be opened gives false with the system's text in SysMsg,
// while a set of files that could not be finished throws TSetsLeftUnfinished.
bool THarStream::OpenRead(const std::string& Name, std::string& SysMsg) {
  Abandon();
  // Every read of a Header Array or Solution file opens here: a set that a
  // stopped run left in the file's folder is finished before anything
  // there is read, so that what is read is one run's.
  if (finish_sets_before_reading())
    if (const std::string left = rt::finish_sets_before_opening(Name); !left.empty()) throw TSetsLeftUnfinished(left);
  fd_ = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    SysMsg = sys_text(errno);
    return false;
  }
  name_ = Name;
  writing_ = false;
  // A short file needs no megabyte to be read through.
  struct stat st {};
  // A regular file gets its size plus one, but at least 4096 and at most one MiB: 10000 bytes get
  // a buffer of 10001. Anything else, such as a pipe, gets the full size.
  std::size_t size = kStreamBuf;
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
    size = std::min(kStreamBuf, std::max<std::size_t>(4096, static_cast<std::size_t>(st.st_size) + 1));
  buf_.resize(size);
  head_ = tail_ = 0;
  return true;
}

// Shared end of the two ways to create a file. It must follow the open call directly, because for
// a negative Fd the reason is taken from errno. Clearing errno_ matters when a stream is used
// again, as Write refuses to work while it is set.
bool THarStream::opened_for_writing(int Fd, const std::string& Name, std::string& SysMsg) {
  fd_ = Fd;
  if (fd_ < 0) {
    SysMsg = sys_text(errno);
    return false;
  }
  name_ = Name;
  writing_ = true;
  errno_ = 0;
  buf_.resize(kStreamBuf);
  head_ = tail_ = 0;
  return true;
}

bool THarStream::CreateNew(const std::string& Name, std::string& SysMsg) {
  Abandon();
  return opened_for_writing(rt::make_new_file(Name, O_WRONLY, 0666), Name, SysMsg);
}

// The stream's name becomes that of the temp file, not Target; CreateBeside hands it on from
// there.
bool THarStream::CreateBesideOf(const std::string& Target, std::string& SysMsg) {
  Abandon();
  std::string temp;
  const int fd = rt::make_output_beside(Target, temp);
  return opened_for_writing(fd, temp, SysMsg);
}

// Returns the number of bytes read, which is less than N just at the end of the file, or -1 on an
// error or a stream not open for reading.
std::int64_t THarStream::Read(void* Buf, std::int64_t N) {
  if (fd_ < 0 || writing_ || N < 0) return -1;
  auto* out = static_cast<std::uint8_t*>(Buf);
  std::int64_t done = 0;
  while (done < N) {
    if (head_ < tail_) {
      std::size_t k = std::min<std::size_t>(tail_ - head_, static_cast<std::size_t>(N - done));
      std::memcpy(out + done, buf_.data() + head_, k);
      head_ += k;
      done += static_cast<std::int64_t>(k);
      continue;
    }
    // The buffer is empty at this point, so reading past it straight into the caller's memory
    // leaves out no bytes.
    std::int64_t want = N - done;
    if (want >= static_cast<std::int64_t>(buf_.size())) {
      // Large payloads go straight into the caller's buffer.
      ssize_t r = ::read(fd_, out + done, static_cast<std::size_t>(want));
      if (r < 0) {
        if (errno == EINTR) continue;
        errno_ = errno;
        return -1;
      }
      if (r == 0) break;
      done += r;
      continue;
    }
    ssize_t r = ::read(fd_, buf_.data(), buf_.size());
    if (r < 0) {
      if (errno == EINTR) continue;
      errno_ = errno;
      return -1;
    }
    if (r == 0) break;
    head_ = 0;
    tail_ = static_cast<std::size_t>(r);
  }
  return done;
}

// Skips K bytes, within the buffer if they are there. Seeking beyond the end of a regular file
// succeeds, so the end then shows at the next read and not here.
bool THarStream::Advance(std::int64_t K) {
  if (fd_ < 0 || writing_ || K < 0) return false;
  std::int64_t in_buf = static_cast<std::int64_t>(tail_ - head_);
  if (K <= in_buf) {
    head_ += static_cast<std::size_t>(K);
    return true;
  }
  // The file offset is already in_buf bytes ahead of the reader: with 100 bytes unread and K =
  // 250, the seek goes 150 further. The buffer is then stale and is emptied.
  if (::lseek(fd_, K - in_buf, SEEK_CUR) < 0) {
    errno_ = errno;
    return false;
  }
  head_ = tail_ = 0;
  return true;
}

// Bytes from the reader's place to the end, or -1 if that cannot be told. The unread part of the
// buffer is added back: size 5000000, offset 1048576 and 48576 unread give 4000000.
std::int64_t THarStream::BytesLeft() const {
  if (fd_ < 0 || writing_) return -1;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return -1;
  return static_cast<std::int64_t>(st.st_size) - static_cast<std::int64_t>(at) + static_cast<std::int64_t>(tail_ - head_);
}

// Writes out the whole buffer, repeating after short writes and interruptions. After a failure
// errno_ stays set, so Write and Close do not send the buffer a second time.
bool THarStream::flush() {
  std::size_t off = 0;
  while (off < tail_) {
    std::size_t n = tail_ - off;
    // A write_budget of 0 or more limits the bytes still to be written and fails like a full disk
    // when used up: with 10 left and 25 buffered, 10 are written and the next pass reports ENOSPC.
    // A negative budget means no limit.
    if (harrec_state.write_budget >= 0) {
      if (harrec_state.write_budget == 0) {
        errno_ = ENOSPC;
        return false;
      }
      n = std::min<std::size_t>(n, static_cast<std::size_t>(harrec_state.write_budget));
    }
    ssize_t w = ::write(fd_, buf_.data() + off, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      errno_ = errno;
      return false;
    }
    if (harrec_state.write_budget >= 0) harrec_state.write_budget -= w;
    off += static_cast<std::size_t>(w);
  }
  tail_ = 0;
  return true;
}

// True means that the bytes were taken into the buffer, not that they are on disk; a late error
// can still come from Close. After a failed flush further calls fail at once.
bool THarStream::Write(const void* Buf, std::int64_t N) {
  if (fd_ < 0 || !writing_ || N < 0 || errno_ != 0) return false;
  const auto* in = static_cast<const std::uint8_t*>(Buf);
  while (N > 0) {
    std::size_t k = std::min<std::size_t>(buf_.size() - tail_, static_cast<std::size_t>(N));
    std::memcpy(buf_.data() + tail_, in, k);
    tail_ += k;
    in += k;
    N -= static_cast<std::int64_t>(k);
    if (tail_ == buf_.size() && !flush()) return false;
  }
  return true;
}

// Ends the stream whatever happens and tells whether all output arrived. Closing a stream that is
// not open succeeds, and SysMsg is set just on failure.
bool THarStream::Close(std::string& SysMsg) {
  if (fd_ < 0) return true;
  bool ok = true;
  if (writing_) {
    ok = errno_ == 0 && flush();
    // fsync comes before close so that a write error the system reports late is still seen, and
    // before CommitBeside puts the file in place of its target.
    if (ok && ::fsync(fd_) != 0) {
      errno_ = errno;
      ok = false;
    }
  }
  if (::close(fd_) != 0 && ok) {
    errno_ = errno;
    ok = false;
  }
  fd_ = -1;
  if (!ok) SysMsg = sys_text(errno_);
  buf_.clear();
  buf_.shrink_to_fit();
  return ok;
}

// Closes without flushing, so buffered output is dropped. It neither removes the file nor clears
// the name, and callers use Name() afterwards to discard the temp file. It can be called on a
// closed stream.
void THarStream::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  head_ = tail_ = 0;
}

// Grows the shared buffer to hold N bytes and one more, and does not shrink it. Growing may move
// the buffer, and the next record overwrites it, so pointers from an earlier call must not be
// kept.
std::uint8_t* RecBuf(std::int64_t N) {
  auto& b = harrec_state.buf;
  if (static_cast<std::int64_t>(b.size()) < N + 1) b.resize(static_cast<std::size_t>(N + 1));
  return b.data();
}

// Opens a temp file beside Target and returns its name, or an empty string with Emes set. Without
// Fuji the file begins with the byte 0xFD, by which IsWhichLaheyFile later knows the form.
std::string CreateBeside(const std::string& Target, bool Fuji, THarStream& F, std::string& Emes) {
  Emes.clear();
  std::string sys;
  if (!F.CreateBesideOf(Target, sys)) {
    Emes = "Can't create file: " + Target + " (" + sys + ") [CreateLaheyFile]";
    return {};
  }
  if (!Fuji) {
    std::uint8_t b = 0xFD;
    if (!F.Write(&b, 1)) {
      Emes = "cannot write to disk (" + sys_text(F.LastErrno()) + ") [CreateLaheyFile]";
      F.Abandon();
      rt::discard_temp(F.Name());
      return {};
    }
  }
  return F.Name();
}

// The second half of CreateBeside. The temp file is closed first, and so flushed and synced;
// Target is replaced after that has succeeded. On either failure the temp file is discarded.
bool CommitBeside(THarStream& F, const std::string& Temp, const std::string& Target, std::string& Emes) {
  std::string sys;
  if (!F.Close(sys)) {
    rt::discard_temp(Temp);
    Emes = "cannot write to disk (" + (sys.empty() ? std::string("probably not enough disk space") : sys) + ")";
    return false;
  }
  if (const int e = rt::commit_temp(Temp, Target); e != 0) {
    rt::discard_temp(Temp);
    Emes = "Cannot replace file " + Target + " (" + std::generic_category().message(e) + ")";
    return false;
  }
  return true;
}

bool WriteFileReplacing(const std::string& Target, const std::string& Content, std::string& Emes) {
  THarStream F;
  // Fuji is passed as true because that form has no leading byte, so the file holds Content and
  // nothing else.
  std::string tmp = CreateBeside(Target, true, F, Emes);
  if (tmp.empty()) {
    if (Emes.empty()) Emes = "Cannot create file " + Target;
    return false;
  }
  // Cleared so that a value found after a failed write comes from that write; if it is still 0,
  // the message falls back to the general text about disk space.
  errno = 0;
  if (!F.Write(Content.data(), static_cast<std::int64_t>(Content.size()))) {
    const int error = errno;
    F.Abandon();
    rt::discard_temp(tmp);
    Emes = "cannot write to disk (" + std::string(error != 0 ? std::strerror(error) : "probably not enough disk space") + ")";
    return false;
  }
  return CommitBeside(F, tmp, Target, Emes);
}

// Writes Target directly, without a temp file. Since the file was created here, a failed write or
// close removes it again; a failed creation returns before that.
bool WriteNewFile(const std::string& Target, const std::string& Content, std::string& Emes) {
  THarStream F;
  std::string sys;
  if (!F.CreateNew(Target, sys)) return Emes = "Cannot create file " + Target + ": " + sys, false;
  errno = 0;
  const bool written = F.Write(Content.data(), static_cast<std::int64_t>(Content.size()));
  if (!written && errno != 0) sys = std::strerror(errno);
  if (!written || !F.Close(sys)) {
    // Does nothing more if Close has already run, but closes the file when Write was what failed.
    F.Abandon();
    ::unlink(Target.c_str());
    Emes = "cannot write to disk (" + (sys.empty() ? std::string("probably not enough disk space") : sys) + ")";
    return false;
  }
  return true;
}

// ---- framing ------------------------------------------------------------------

bool FileRead(THarStream& F, void* Buf, std::int64_t Count, std::string& Emes) {
  // A Count of 0 or less succeeds without touching the stream, which lets records with empty
  // payloads pass. A short read and a read error give the same message.
  Emes.clear();
  if (Count <= 0) return true;
  if (F.Read(Buf, Count) != Count) {
    Emes = "Unexpected end-of-file [FileRead]";
    return false;
  }
  return true;
}

// Used where a record may begin. No bytes at all is a regular end of file: true with AtEOF set, so
// callers must test AtEOF before using Buf. A partial read is an error.
bool FileRead2(THarStream& F, void* Buf, std::int64_t Count, bool& AtEOF, std::string& Emes) {
  Emes.clear();
  AtEOF = false;
  std::int64_t got = F.Read(Buf, Count);
  if (got == 0) {
    AtEOF = true;
    return true;
  }
  if (got != Count) {
    AtEOF = true;
    Emes = "Unexpected end-of-file [FileRead]";
    return false;
  }
  return true;
}

// The low two bits of the first byte give the number of further bytes, its upper six bits Len %
// 64, and the further bytes Len / 64, lowest first. For Len = 80 that is N = 1 and the bytes 16 *
// 4 + 1 = 65 and 1. Just the first N + 1 bytes count.
void MkRecLenBytes(std::int64_t Len, std::array<std::uint8_t, 4>& Bytes, int& N) {
  N = Len < 64 ? 0 : Len < 16384 ? 1 : Len < 4194304 ? 2 : 3;
  Bytes[0] = static_cast<std::uint8_t>((Len % 64) * 4 + N);
  std::int64_t hi = Len / 64;
  for (int i = 1; i <= 3; ++i) {
    Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(hi & 0xFF);
    hi >>= 8;
  }
}

// Number of bytes in the trailing marker. T includes the leading marker, so the two can differ in
// size: a payload of 63 has a one-byte leader, T = 64, and a two-byte trailer.
int LengthEndRec(std::int64_t T) {
  if (T < 64) return 1;
  if (T < 16384) return 2;
  if (T > 4194303) return 4;
  return 3;
}

// Undoes MkRecLenBytes: from 65 and 1 it gets n = 1 and L = 16 + 1 * 64 = 80. T is then 82, the
// payload plus the two marker bytes, which is the value the trailing marker must hold.
bool GetRecLenA(THarStream& F, std::int64_t& L, std::int64_t& T, bool& AtEOF, std::string& Emes) {
  L = T = 0;
  std::uint8_t b[4];
  // The comma operator adds the function's name to the message and then returns false; the same
  // form is used throughout for passing errors up.
  if (!FileRead2(F, b, 1, AtEOF, Emes)) return Emes += " [GetRecLenA]", false;
  if (AtEOF) return true;
  int n = b[0] & 3;
  L = b[0] >> 2;
  if (n > 0) {
    if (!FileRead(F, b + 1, n, Emes)) return Emes += " [GetRecLenA]", false;
    L += b[1] * 64LL;
    if (n >= 2) L += b[2] * 16384LL;
    if (n == 3) L += b[3] * 4194304LL;
  }
  T = L + n + 1;
  return true;
}

// The other form has a plain four-byte length on both sides, with the same value in each. A
// negative one is refused here, so callers can use L as a size.
bool FujiGetRecLenA(THarStream& F, std::int64_t& L, bool& AtEOF, std::string& Emes) {
  L = 0;
  std::uint8_t b[4];
  if (!FileRead2(F, b, 4, AtEOF, Emes)) return Emes += " [FujiGetRecLen]", false;
  if (AtEOF) return true;
  ptrarith::TBufCursor c(b, 4);
  L = c.RdBufInt();
  if (L < 0) {
    Emes = "RecLen<0 [FujiGetRecLen]";
    return false;
  }
  return true;
}

// The trailing marker is stored back to front, so its last byte holds the count bits. For T = 82
// the bytes are 1 and 73: 73 & 3 is 1, as k - 1 requires, and 18 + 1 * 64 is 82.
bool ChkRecLen(THarStream& F, std::int64_t T, std::string& Emes) {
  int k = LengthEndRec(T);
  std::uint8_t b[4];
  if (!FileRead(F, b, k, Emes)) return Emes += " [ChkRecLen]", false;
  std::uint8_t e = b[k - 1];
  if ((e & 3) != k - 1) {
    Emes = "Bad NExtraCheck value [ChkRecLen]";
    return false;
  }
  std::int64_t v = e >> 2;
  if (k >= 2) v += b[k - 2] * 64LL;
  if (k >= 3) v += b[k - 3] * 16384LL;
  if (k == 4) v += b[k - 4] * 4194304LL;
  if (v != T) {
    Emes = "Bad RecLenCheck value [ChkRecLen]";
    return false;
  }
  return true;
}

bool FujiChkRecLen(THarStream& F, std::int64_t L, std::string& Emes) {
  std::uint8_t b[4];
  if (!FileRead(F, b, 4, Emes)) return Emes += " [FujiChkRecLen]", false;
  ptrarith::TBufCursor c(b, 4);
  if (c.RdBufInt() != L) {
    Emes = "Bad RecLenCheck value [FujiChkRecLen]";
    return false;
  }
  return true;
}

// Reads one whole record into the shared buffer, checking both markers. At a regular end of file
// it returns true with AtEOF set, and the buffer is unchanged.
bool GetLaheyRecA(THarStream& F, std::int64_t& L, bool Fuji, bool& AtEOF, std::string& Emes) {
  Emes.clear();
  std::int64_t T = 0;
  bool ok = Fuji ? FujiGetRecLenA(F, L, AtEOF, Emes) : GetRecLenA(F, L, T, AtEOF, Emes);
  if (!ok) return Emes += " [GetLaheyRecA]", false;
  if (AtEOF) return true;
  // Tested before the buffer is sized: a damaged four-byte marker can claim up to 1073741823
  // bytes, which would otherwise be allocated.
  if (L > MaxHarBuf) {
    Emes = Fuji ? "File record too long: is " + std::to_string(L) + "; max is 88000000" : "File record too long";
    Emes += " [GetLaheyRecA]";
    return false;
  }
  std::uint8_t* buf = RecBuf(L);
  if (!FileRead(F, buf, L, Emes)) return Emes += " [GetLaheyRecA]", false;
  harrec_state.last_len = L;
  ok = Fuji ? FujiChkRecLen(F, L, Emes) : ChkRecLen(F, T, Emes);
  if (!ok) return Emes += " [GetLaheyRecA]", false;
  return true;
}

// For callers that need a record. The end of the file is also false here, but with Emes empty,
// which tells it from damage.
bool GetLaheyRec(THarStream& F, std::int64_t& L, bool Fuji, std::string& Emes) {
  bool eof = false;
  if (!GetLaheyRecA(F, L, Fuji, eof, Emes)) return false;
  if (eof) {
    Emes.clear();
    return false;
  }
  return true;
}

namespace {
// Writes the n + 1 bytes that count, reversed for the trailer, so that a reader coming from the
// end meets the count bits first.
bool write_marker_old(THarStream& F, std::int64_t L, bool trailing) {
  std::array<std::uint8_t, 4> b{};
  int n = 0;
  MkRecLenBytes(L, b, n);
  if (!trailing) return F.Write(b.data(), n + 1);
  std::uint8_t r[4];
  for (int i = 0; i <= n; ++i) r[i] = b[static_cast<std::size_t>(n - i)];
  return F.Write(r, n + 1);
}
// Must agree with N in MkRecLenBytes, because writers use it to work out the trailer's value
// before any marker is built.
int ext_count(std::int64_t L) { return L < 64 ? 0 : L < 16384 ? 1 : L < 4194304 ? 2 : 3; }
bool write_int(THarStream& F, std::int32_t v) {
  std::uint8_t b[4];
  ptrarith::TBufCursor c(b, 4);
  c.WrBufInt(v);
  return F.Write(b, 4);
}
}  // namespace

bool WriteLaheyRec(THarStream& F, const void* Buf, std::int64_t L, bool Fuji, std::string& Emes) {
  Emes.clear();
  bool ok;
  if (Fuji) {
    ok = write_int(F, static_cast<std::int32_t>(L)) && F.Write(Buf, L) && write_int(F, static_cast<std::int32_t>(L));
  } else {
    int n = ext_count(L);
    // The trailer states the payload plus its leading marker: for L = 80 it holds 80 + 1 + 1 = 82.
    ok = write_marker_old(F, L, false) && F.Write(Buf, L) && write_marker_old(F, L + n + 1, true);
  }
  if (!ok) {
    Emes = "cannot write to disk (" + sys_text(F.LastErrno()) + ") [WriteLaheyRec]";
    return false;
  }
  return true;
}

// Writes one record of four blanks, S bytes from Struc and N elements of E bytes. A description
// record with S = 76 and three integers is 76 + 4 + 12 = 92 bytes long. The parts are written in
// turn, with no joined copy.
bool WriteRecBuf(THarStream& F, const void* Struc, std::int64_t S, const void* Elms, std::int64_t N,
                 std::int64_t E, bool Fuji, std::string& Emes) {
  Emes.clear();
  const std::int64_t len_elms = N > 0 ? N * E : 0;
  const std::int64_t size = (S > 0 ? S : 0) + 4 + len_elms;
  auto fail = [&](const std::string& t) {
    Emes = t + " [WriteRecBuf]";
    return false;
  };
  // The sizes are checked before the first byte goes out, so a refused record leaves nothing in
  // the stream.
  if (len_elms < 0) return fail("LenElms<0");
  if (len_elms > 2147483647) return fail("LenElms>MaxInt");
  if (size <= 0) return fail("RecSize<=0");
  if (size > 2147483647) return fail("RecSize>MaxInt");
  const std::string disk = "cannot write to disk (probably not enough disk space)";
  bool ok = Fuji ? write_int(F, static_cast<std::int32_t>(size)) : write_marker_old(F, size, false);
  if (!ok) return fail(disk);
  if (!F.Write(kBlankHead, 4)) return fail(disk);
  if (S > 0 && !F.Write(Struc, S)) return fail(disk);
  if (len_elms > 0 && !F.Write(Elms, len_elms)) return fail(disk);
  ok = Fuji ? write_int(F, static_cast<std::int32_t>(size)) : write_marker_old(F, size + ext_count(size) + 1, true);
  if (!ok) return fail(disk);
  return true;
}

// Moves on to the next header name, which is a record whose payload is exactly four bytes long;
// records of other lengths are passed over. The end of the file is no error: true with Found
// false.
bool SkipHead(THarStream& F, std::array<char, 4>& Head, bool& Found, bool Fuji, std::string& Emes) {
  Emes.clear();
  Found = false;
  for (;;) {
    std::int64_t L = 0, T = 0;
    bool eof = false;
    bool ok = Fuji ? FujiGetRecLenA(F, L, eof, Emes) : GetRecLenA(F, L, T, eof, Emes);
    if (!ok) return Emes += " [SkipHead]", false;
    if (eof) return true;
    if (L == 4) {
      if (!FileRead(F, Head.data(), 4, Emes)) return Emes += " [SkipHead]", false;
      ok = Fuji ? FujiChkRecLen(F, 4, Emes) : ChkRecLen(F, T, Emes);
      if (!ok) return Emes += " [SkipHead]", false;
      Found = true;
      return true;
    }
    // The Fuji form checks the trailer of each skipped record. The other form steps over payload
    // and trailer in one move, which is why the trailer's size has to be worked out from T.
    if (Fuji) {
      if (!F.Advance(L)) return Emes = "Unexpected end-of-file [FileRead] [SkipHead]", false;
      if (!FujiChkRecLen(F, L, Emes)) return Emes += " [SkipHead]", false;
    } else if (!F.Advance(L + LengthEndRec(T))) {
      return Emes = "Unexpected end-of-file [FileRead] [SkipHead]", false;
    }
  }
}

// Gives the next name as UTF-8, or four blanks if there is none. Afterwards the stream stands at
// the first record of that header.
bool GetHead(THarStream& F, std::string& Name, bool& Found, bool Fuji, std::string& Emes) {
  std::array<char, 4> h{};
  Name = "    ";
  if (!SkipHead(F, h, Found, Fuji, Emes)) return Emes += " [GetHead]", false;
  if (!Found) return true;
  // The name's bytes are in the file's code page: UTF-8 when they are valid
  // UTF-8, else Windows-1252; letters a-z are upper-cased.
  Name = rtl::AnsiToUtf8(std::string_view(h.data(), 4));
  // Works byte by byte, which is fine in UTF-8: the bytes of longer characters are all above 127
  // and are never taken for a letter.
  for (char& c : Name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return true;
}

// Reads a record and lays R over it: S bytes of fixed fields, then elements of E bytes. R points
// into the shared buffer. The end of the file counts as a failure here.
bool GetRecBuf(THarStream& F, TRecView& R, std::int64_t S, std::int64_t E, bool Fuji, std::string& Emes) {
  Emes.clear();
  R = TRecView{};
  // E is the divisor in the length checks below, so zero must be turned away first.
  if (E == 0) return Emes = "sizelms=0 [GetRecBuf]", false;
  std::int64_t L = 0;
  if (!GetLaheyRec(F, L, Fuji, Emes)) return Emes += " [GetRecBuf]", false;
  if (L < S + 4) {
    Emes = "Record too Short " + std::to_string(L) + "/" + std::to_string(S + 4) + " [GetRecBuf]";
    return false;
  }
  if ((L - S - 4) % E != 0) return Emes = "Non-Unit Record Length [GetRecBuf]", false;
  std::uint8_t* b = harrec_state.buf.data();
  R.struc = b + 4;
  R.S = S;
  R.elms = b + 4 + S;
  R.E = E;
  // For L = 92, S = 76 and E = 4 this gives (92 - 4 - 76) / 4 = 3 elements.
  R.N = (L - 4 - S) / E;
  return true;
}

// Puts the first K integers into Ints[1] to Ints[K]; Ints[0] is not touched. The rest of the
// record stays reachable through R as single bytes.
bool GetRecBufInts(THarStream& F, TIntsArr& Ints, int K, TRecView& R, bool Fuji, std::string& Emes) {
  Emes.clear();
  if (K > LenIntsArr || K < 0) {
    Emes = "NumInt(" + std::to_string(K) + ")>LenIntsArr(15) [GetRecBufInts]";
    return false;
  }
  if (!GetRecBuf(F, R, 4LL * K, 1, Fuji, Emes)) return Emes += " [GetRecBufInts]", false;
  ptrarith::TBufCursor c = R.Struc();
  for (int i = 1; i <= K; ++i) Ints[static_cast<std::size_t>(i)] = c.RdBufInt();
  return true;
}

// Finds out the form of a file by reading up to five records in one form and then, if that fails,
// in the other. It uses a stream of its own but the shared record buffer, so views from earlier
// reads are lost.
bool IsWhichLaheyFile(const std::string& Name, bool& Fuji, std::string& Emes) {
  Emes.clear();
  Fuji = true;
  THarStream F;
  std::string sys;
  auto fail = [&](const std::string& t) {
    Emes = t + " [IsWhichLaheyFile]";
    return false;
  };
  if (!F.OpenRead(Name, sys)) return fail("Cannot open file:" + Name + " (" + sys + ")");
  std::uint8_t first = 0;
  if (F.Read(&first, 1) != 1) return fail("Empty file:" + Name);
  // The stream must stand at the first record. That record has to be a four-byte header name; a
  // file with fewer than five records passes if it ends cleanly after at least one.
  auto probe = [&](bool fuji, std::string& why) {
    for (int rec = 0; rec < 5; ++rec) {
      std::int64_t L = 0, T = 0;
      bool eof = false;
      bool ok = fuji ? FujiGetRecLenA(F, L, eof, why) : GetRecLenA(F, L, T, eof, why);
      if (!ok) return false;
      if (eof) {
        if (rec > 0) return true;
        why = fuji ? "Strange? Empty file:" + Name : "Empty file:" + Name;
        return false;
      }
      if (L > MaxHarBuf) return why = "File record too long", false;
      if (rec == 0 && L != 4) return why = "First record not length 4", false;
      if (!FileRead(F, RecBuf(L), L, why)) return false;
      ok = fuji ? FujiChkRecLen(F, L, why) : ChkRecLen(F, T, why);
      if (!ok) return false;
    }
    return true;
  };
  std::string why;
  if (first == 0xFD && probe(false, why)) {
    Fuji = false;
    return true;
  }
  // The first attempt has used up part of the file, so it is opened again and read from its first
  // byte. If this fails too, the message reported is that of the second attempt.
  F.Abandon();
  if (!F.OpenRead(Name, sys)) return fail("Cannot open file:" + Name + " (" + sys + ")");
  why.clear();
  if (!probe(true, why)) return fail(why);
  Fuji = true;
  return true;
}

// Leaves F at the first record, whichever form the file has, and returns the form in Fuji for the
// later calls.
bool OpenLaheyFile(THarStream& F, const std::string& Name, bool& Fuji, std::string& Emes) {
  if (!IsWhichLaheyFile(Name, Fuji, Emes)) return Emes += " [OpenLaheyFile]", false;
  std::string sys;
  auto fail = [&](const std::string& t) {
    F.Abandon();
    Emes = t + " [OpenLaheyFile]";
    return false;
  };
  if (!F.OpenRead(Name, sys)) return fail("Cannot open file:" + Name + " (" + sys + ")");
  // The detection worked on another stream, so the leading byte has to be read here as well, or
  // the first length would start one byte early.
  if (!Fuji) {
    std::uint8_t b = 0;
    if (F.Read(&b, 1) != 1) return fail("Empty file");
    if (b != 0xFD) return fail("Not a Lahey file");
  }
  return true;
}

bool CreateLaheyFile(THarStream& F, const std::string& Name, bool Fuji, std::string& Emes) {
  Emes.clear();
  std::string sys;
  if (!F.CreateNew(Name, sys)) {
    Emes = "Can't create file: " + Name + " (" + sys + ") [CreateLaheyFile]";
    return false;
  }
  if (!Fuji) {
    std::uint8_t b = 0xFD;
    if (!F.Write(&b, 1)) {
      Emes = "cannot write to disk (" + sys_text(F.LastErrno()) + ") [CreateLaheyFile]";
      return false;
    }
  }
  return true;
}

// ---- text fields ----------------------------------------------------------------

void NoTrail(std::string& s) {
  // Strips blanks alone, not tabs or line ends. A string of nothing but blanks becomes empty.
  std::size_t e = s.find_last_not_of(' ');
  s.erase(e == std::string::npos ? 0 : e + 1);
}

// Drops each character that is not a letter, a digit, _ or @, within the string as well as at its
// end: "a b " becomes "ab".
void NoTrail7(std::string& s) {
  NoTrail(s);
  std::string out;
  for (char c : s)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@')
      out += c;
  s.swap(out);
}

// Takes N bytes as they are, trailing blanks included, and moves the cursor past them. An N of 0
// or less gives an empty string and leaves the cursor in place.
std::string MkString(ptrarith::TBufCursor& C, std::int64_t N) {
  if (N <= 0) return {};
  std::string s(static_cast<std::size_t>(N), ' ');
  C.RdBytes(s.data(), static_cast<std::size_t>(N));
  return s;
}

std::string MkStringX(ptrarith::TBufCursor& C, std::int64_t N) {
  std::string s = MkString(C, N);
  NoTrail7(s);
  return s;
}

// Fills a fixed field: padded with blanks, cut after N bytes and not ended by a zero. "RE" in a
// field of 4 becomes "RE" and two blanks.
void MkCharArr(const std::string& s, std::uint8_t* Field, std::int64_t N) {
  if (N <= 0) return;
  std::memset(Field, ' ', static_cast<std::size_t>(N));
  std::memcpy(Field, s.data(), std::min<std::size_t>(s.size(), static_cast<std::size_t>(N)));
}

void WrBufStr(const std::string& s, std::vector<std::uint8_t>& Out, std::int64_t N) {
  std::size_t at = Out.size();
  Out.resize(at + static_cast<std::size_t>(N));
  // The address is taken after the resize, which may have moved the vector's data.
  MkCharArr(s, Out.data() + at, N);
}

bool TestLimit(std::int64_t Value, std::int64_t Limit, const std::string& Name, std::string& Emes) {
  if (Value > Limit) {
    Emes = Name + " " + std::to_string(Value) + " exceeds current limit=" + std::to_string(Limit);
    return false;
  }
  return true;
}

// ---- description records ------------------------------------------------------------

void InitHAExtraInfo(THAExtraInfo& X) {
  // The field lengths of a header without version-3 records; the lengths for names and elements
  // are also the limits that CouldBeV1Header applies. NumBytesOneValue stays -1 unless
  // ReadHAV3Info reads it.
  X.Clear();
  X.LenHeader = 4;
  X.LenLongName = 70;
  X.MaxLenSetName = 12;
  X.MaxLenSetEltName = 12;
  X.LenCoeffName = 12;
  X.NumBytesOneValue = -1;
}

bool DataTPIsInt(const std::string& t) { return t == "2I" || t == "il" || t == "ie"; }
bool DataTPIsChar(const std::string& t) { return t == "1C" || t == "cl" || t == "ce"; }
bool DataTPIsRealSingle(const std::string& t) {
  return t == "2R" || t == "RL" || t == "RE" || t == "rl" || t == "re";
}
bool DataTPIsRealDouble(const std::string& t) { return t == "dl" || t == "de"; }
// The five codes ending in e or E are the ones with set elements; CouldBeV1Header uses this to
// choose between RE and RL.
bool DataTPHasSetEltInfo(const std::string& t) {
  return t == "RE" || t == "re" || t == "de" || t == "ie" || t == "ce";
}
bool DataTPIsV3(const std::string& t) {
  return t == "rl" || t == "dl" || t == "il" || t == "cl" || t == "re" || t == "de" || t == "ie" || t == "ce";
}

// Gives the number of integers in a description record: 8 for the real types with sizes of their
// own, 3 for 1C, 2I and 2R. It knows no lower-case types and not 03, so those are refused.
bool GetIntsExpected(const std::string& Typ, const std::string& Storage, int& K, std::string& Emes) {
  Emes.clear();
  bool full_only;
  if (Typ == "RL" || Typ == "RE" || Typ == "DL" || Typ == "DE") {
    K = 8;
    full_only = false;
  } else if (Typ == "1C" || Typ == "2I" || Typ == "2R") {
    K = 3;
    full_only = true;
  } else {
    K = 0;
    Emes = "Unrecognized Data Type " + Typ +
           "\r\nYou may be able to read this data using a more recent version of this program.\r\n"
           "The Lumivar option \"Ignore Bad Headers\" lets you see remaining good headers.\r\n [GetIntsExpected]";
    return false;
  }
  // SPSE is accepted just for the types with eight integers: RE with SPSE passes, 2I with SPSE
  // does not.
  if (Storage != "FULL" && (full_only || Storage != "SPSE")) {
    Emes = "Unrecognized Storage Method: " + Storage + " [GetIntsExpected]";
    return false;
  }
  return true;
}

// Returns 0 on success, 2 for a data type that is refused outright and 1 for other failures. NInts
// stays 0 unless the whole description was good. The 76 fixed bytes are type (2), storage (4) and
// long name (70).
int GetDesc(THarStream& F, std::string& Typ, std::string& Storage, std::string& LongName, TIntsArr& Ints,
            int& NInts, bool Fuji, THAV3Info& V3, THAExtraInfo& X, std::string& Emes) {
  Emes.clear();
  NInts = 0;
  TRecView r;
  if (!GetRecBuf(F, r, 76, 4, Fuji, Emes)) return Emes += " [GetDesc]", 1;
  ptrarith::TBufCursor c = r.Struc();
  Typ = MkString(c, 2);
  Storage = MkString(c, 4);
  LongName = MkString(c, 70);
  NoTrail(LongName);
  if (Typ == "02" || Typ == "V3" || Typ == "V4") {
    Emes = "Illegal data type " + Typ;
    return 2;
  }
  InitHAExtraInfo(X);
  // The integers are taken before further records overwrite the buffer.
  const std::int64_t n_rec = r.N;
  std::array<std::int32_t, LenIntsArr> got{};
  ptrarith::TBufCursor e = r.Elms();
  for (std::int64_t i = 0; i < std::min<std::int64_t>(n_rec, LenIntsArr); ++i)
    got[static_cast<std::size_t>(i)] = e.RdBufInt();
  int expected = 0;
  if (Typ != "03") {
    V3.Clear();
    if (!GetIntsExpected(Typ, Storage, expected, Emes)) return Emes += " [GetDesc]", 1;
    if (n_rec != expected) return Emes = "Description Record wrong length [GetDesc]", 1;
  } else {
    if (!ReadHAV3Info(F, Fuji, V3, X, Emes)) return Emes += " [GetDesc]", 1;
    // One integer for the number of dimensions and one for each of them: a 2 x 3 array has 2, 2,
    // 3. With room for 15 integers, up to 14 dimensions pass the test below.
    expected = V3.V3NumDims + 1;
    // The record must hold what is copied from it.
    if (expected > n_rec || expected > LenIntsArr) return Emes = "Description Record wrong length [GetDesc]", 1;
  }
  for (int i = 1; i <= expected; ++i) Ints[static_cast<std::size_t>(i)] = got[static_cast<std::size_t>(i - 1)];
  NInts = expected;
  return 0;
}

bool WriteDesc(THarStream& F, const std::string& Typ, const std::string& Storage, const std::string& LongName,
               const std::int32_t* Ints, int K, bool Fuji, std::string& Emes) {
  int expected = 0;
  if (!GetIntsExpected(Typ, Storage, expected, Emes)) return Emes += " [WriteDesc]", false;
  // The caller's count must match the type exactly, since GetDesc rejects a record of any other
  // length. It also keeps K at 8 or less, well within the ints array.
  if (K != expected) return Emes = "Bad NInts [WriteDesc]", false;
  std::uint8_t s[76];
  MkCharArr(Typ, s, 2);
  MkCharArr(Storage, s + 2, 4);
  MkCharArr(LongName, s + 6, 70);
  std::uint8_t ints[4 * LenIntsArr];
  ptrarith::TBufCursor c(ints, sizeof ints);
  for (int i = 0; i < K; ++i) c.WrBufInt(Ints[i]);
  if (!WriteRecBuf(F, s, 76, ints, K, 4, Fuji, Emes)) return Emes += " [WriteDesc]", false;
  return true;
}

// Reads the run of records that follows a description of type 03. They must be read in this order,
// as lengths from the first one are used to cut the later names. The stream ends up behind the
// last of them.
bool ReadHAV3Info(THarStream& F, bool Fuji, THAV3Info& V3, THAExtraInfo& X, std::string& Emes) {
  V3.Clear();
  X.Clear();
  TIntsArr I{};
  TRecView r;
  auto fail = [&](const std::string& t) {
    Emes = t + " [ReadHAV3Info]";
    return false;
  };
  try {
    if (!GetRecBufInts(F, I, 6, r, Fuji, Emes)) return fail(Emes);
    if (I[1] < 5) return fail("expected Ints^[1]>=5");
    X.LenHeader = I[2];
    X.LenLongName = I[3];
    X.MaxLenSetName = I[4];
    X.MaxLenSetEltName = I[5];
    X.LenCoeffName = I[6];
    if (!GetRecBuf(F, r, 0, 1, Fuji, Emes)) return fail(Emes);
    {
      ptrarith::TBufCursor c = r.Elms();
      X.KnowNumSetAndElt = c.RdBufBool();
      // Read and dropped, to bring the cursor to the next field.
      c.RdBufInt();
      X.NumSetHere = c.RdBufInt();
      X.NumSetEltHereI8 = c.RdBufInt64();
      X.NumSetEltHereI4 = static_cast<std::int32_t>(X.NumSetEltHereI8);
    }
    if (!GetRecBufInts(F, I, 2, r, Fuji, Emes)) return fail(Emes);
    const std::int32_t d = I[1];
    if (d <= 0) return fail("Expect 1 record here");
    if (!GetRecBufInts(F, I, 1, r, Fuji, Emes)) return fail(Emes);
    // I[1] of the record before gives the number of records in this group. The first has just been
    // read and the others are skipped, so that the name record comes next.
    for (std::int32_t k = 1; k < d; ++k) {
      std::int64_t L = 0;
      if (!GetLaheyRec(F, L, Fuji, Emes)) return fail(Emes);
    }
    if (!GetRecBuf(F, r, 0, 1, Fuji, Emes)) return fail(Emes);
    {
      ptrarith::TBufCursor c = r.Elms();
      V3.V3Header = MkStringX(c, X.LenHeader);
    }
    if (!GetRecBuf(F, r, 0, 1, Fuji, Emes)) return fail(Emes);
    {
      ptrarith::TBufCursor c = r.Elms();
      V3.V3DType = MkStringX(c, 2);
      V3.V3StoreMethod = MkStringX(c, 4);
      const std::int32_t n = c.RdBufInt();
      if (n < 0 || n > LenIntsArr) return fail("Number of dimensions " + std::to_string(n) + " out of range");
      V3.V3NumDims = n;
      for (int i = 1; i <= LenIntsArr; ++i) {
        // Dimensions beyond the given number get size 1, so 2 x 3 is stored as 2, 3, 1, 1 and so
        // on, and a product over all of them is still 6.
        std::int64_t v = 1;
        if (i <= n) {
          v = c.RdBufInt64();
          // The range is that of 32 bits, so the copy in V3SizeArrayI4 has the same value as the
          // 64-bit one.
          if (v < -2147483648LL || v > 2147483647LL) return fail("Dimension size out of range");
        }
        V3.V3SizeArrayI8[static_cast<std::size_t>(i)] = v;
        V3.V3SizeArrayI4[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v);
      }
    }
    if (!GetRecBuf(F, r, 0, 1, Fuji, Emes)) return fail(Emes);
    {
      ptrarith::TBufCursor c = r.Elms();
      V3.V3LongName = MkStringX(c, X.LenLongName);
    }
    if (!GetRecBufInts(F, I, 1, r, Fuji, Emes)) return fail(Emes);
    X.NumBytesOneValue = I[1];
    // Three records before the group, d in it and four after it. With d = 1 that makes 8.
    X.NumberExtraRecords = d + 7;
  } catch (const ptrarith::EBufferOverrun&) {
    // A record shorter than its fields makes the cursor throw; here that becomes an ordinary error
    // text.
    return fail(overrun_text());
  }
  return true;
}

// Checks whether a version-3 header fits the older form and gives the older type code: ie and il
// become 2I, re and de become RE, rl and dl become RL. On failure V1Type stays at two question
// marks.
bool CouldBeV1Header(const THAV3Info& V3, const THAExtraInfo& X, std::string& V1Type, std::string& Emes) {
  V1Type = "??";
  Emes.clear();
  auto fail = [&]() {
    Emes += " [CouldBeV1Header]";
    return false;
  };
  if (!TestLimit(X.LenLongName, 70, "Longname length", Emes) ||
      !TestLimit(X.LenCoeffName, 12, "Coefficient name length", Emes) ||
      !TestLimit(X.MaxLenSetName, 12, "Set name length", Emes) ||
      !TestLimit(X.MaxLenSetEltName, 12, "Set element length", Emes) ||
      !TestLimit(V3.V3NumDims, 17, "Number of dimensions", Emes))
    return fail();
  const std::string& t = V3.V3DType;
  if (DataTPIsInt(t) && !TestLimit(V3.V3NumDims, 2, "Number of dimensions", Emes)) return fail();
  // The comma sets the text first; fail then adds the function's name to it and returns false.
  if (DataTPIsChar(t)) return Emes = "v3 string type not yet supported", fail();
  const bool real = DataTPIsRealSingle(t) || DataTPIsRealDouble(t);
  if (DataTPIsInt(t)) V1Type = "2I";
  else if (real) V1Type = DataTPHasSetEltInfo(t) ? "RE" : "RL";
  if (V1Type == "??") return Emes = "unrecognized v3 data type \"" + t + "\"", fail();
  return true;
}

// ---- string records ---------------------------------------------------------------

namespace {
// Takes one string of StrLen bytes but keeps at most 255 of them. The rest is skipped so that the
// cursor reaches the next string: for 300, 255 are read and 45 skipped.
std::string cut_string(ptrarith::TBufCursor& c, std::int64_t StrLen) {
  std::int64_t take = std::min<std::int64_t>(StrLen, 255);
  std::string s = MkString(c, take);
  c.Skip(static_cast<std::size_t>(StrLen - take));
  // Cuts control characters as well as blanks from the end. The unsigned cast in the test matters
  // where char is signed: bytes above 127 would be negative there and be cut too.
  std::size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  s.erase(e);
  return s;
}
}  // namespace

// Collects NStrings strings of StrLen bytes, which may be spread over several records, into V[1]
// to V[NStrings]. V must be empty on entry.
bool GetHarStrings(THarStream& F, kxdyndim::TKXDim1<std::string>& V, std::int64_t NStrings, std::int64_t StrLen,
                   bool IsV3, bool Fuji, std::string& Emes) {
  Emes.clear();
  // Empties V, so a failed call does not hand back part of a list. The argument may be Emes
  // itself, because the sum is built before it is assigned.
  auto fail = [&](const std::string& t) {
    Emes = t + " [GetHarStrings]";
    V.Clear();
    return false;
  };
  if (!V.IsEmpty()) return fail("Expected Nil Pointer");
  if (NStrings < 0 || StrLen < 0) return fail("Cannot read " + std::to_string(NStrings) + " strings length " +
                                              std::to_string(StrLen));
  // The sizes of a version-3 header are 64-bit: the total saturates.
  const std::int64_t total = StrLen > 0 && NStrings > std::numeric_limits<std::int64_t>::max() / StrLen
                                 ? std::numeric_limits<std::int64_t>::max()
                                 : NStrings * StrLen;
  if (total > MaxHarBuf)
    return fail("Cannot read " + std::to_string(NStrings) + " strings length " + std::to_string(StrLen) +
                " (total size " + std::to_string(total) + ") since buffer size MaxHarBuf is set to just 88000000");
  // Every string takes at least one byte of the file (a string record of
  // strings of no length cannot be read), so a count larger than what is
  // left of the file is damage, refused before the list is sized.
  const std::int64_t left = F.BytesLeft();
  if (left >= 0 && NStrings > left / std::max<std::int64_t>(StrLen, 1))
    return fail("Cannot read " + std::to_string(NStrings) + " strings length " + std::to_string(StrLen) + ": the " +
                std::to_string(left) + " bytes left of the file cannot hold them");
  // One slot more than there are strings, since they are stored from index 1. With no strings V
  // stays empty, but the records are still read and checked.
  if (NStrings > 0) V.SetLength(NStrings + 1);
  std::int64_t stored = 0;
  TRecView r;
  try {
    // Two records come before the strings in this form: one must have a four-byte payload, the
    // other is read and passed over.
    if (IsV3) {
      if (!GetRecBuf(F, r, 0, 1, Fuji, Emes)) return fail(Emes);
      if (r.N != 4) return fail("Expected 4 bytes start of V3 1C data");
      if (!GetRecBuf(F, r, 0, 1, Fuji, Emes)) return fail(Emes);
    }
    for (;;) {
      std::int64_t left = 0, here = 0;
      ptrarith::TBufCursor c(nullptr, 0);
      if (!IsV3) {
        if (!GetRecBuf(F, r, 12, StrLen, Fuji, Emes)) return fail(Emes);
        ptrarith::TBufCursor s = r.Struc();
        left = s.RdBufInt();
        std::int32_t n = s.RdBufInt();
        here = s.RdBufInt();
        if (n != NStrings)
          return fail("Expected " + std::to_string(NStrings) + " strings in record, but found " + std::to_string(n));
        // The stated count must equal the one worked out from the record's length, which also
        // means that it cannot be negative.
        if (here != r.N) return fail("1C record wrong length");
        c = r.Elms();
      } else {
        if (StrLen <= 0) return fail("sizelms=0");
        if (!GetRecBuf(F, r, 0, 1, Fuji, Emes)) return fail(Emes);
        c = r.Elms();
        left = c.RdBufInt64();
        std::int64_t bytes = c.RdBufInt64();
        c.RdBufInt64();
        // The byte count comes from the file and is held against what the record still contains.
        // With 24 bytes and StrLen 12, here becomes 2.
        if (bytes < 0 || bytes > static_cast<std::int64_t>(c.Remaining())) return fail("1C record wrong length");
        here = bytes / StrLen;
      }
      // Tested before anything is stored, so V is not indexed beyond NStrings even if the records
      // together hold too many strings.
      if (here > NStrings - stored) return fail("Too many strings in 1C record");
      for (std::int64_t k = 0; k < here; ++k) V[++stored] = cut_string(c, StrLen);
      // A value of 1 or less marks the last record. If it never comes, the loop ends when no
      // further record can be read.
      if (left <= 1) break;
    }
  } catch (const ptrarith::EBufferOverrun&) {
    return fail(overrun_text());
  }
  // The last record has been seen, but the strings found do not add up to the number the caller
  // expects.
  if (stored != NStrings) return fail("Too few strings in 1C record");
  return true;
}

}  // namespace kxhar
