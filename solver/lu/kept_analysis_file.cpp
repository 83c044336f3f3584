/*
 * Saves a kept analysis to a binary file and restores it, with a digest guarding the content
 * between the two. The writer streams each field through a digest and a buffer, then appends the
 * digest as the last eight bytes. The reader takes the fields back in the same order, recomputing
 * the digest as it goes, and builds a private copy. That copy reaches the caller only after the
 * digest, the array sizes, the index ranges and the limits have all passed. Both sides carry a
 * sticky ok flag, so the field lists run without a test after each call.
 */
#include "solver/lu/kept_analysis_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "solver/lu/kept_internal.h"

namespace ma48mod {

namespace {

// Written first and compared byte for byte before any field is parsed. A change to the field
// layout needs a different value here, or files of the old layout would be parsed as the new one.
constexpr char kMagic[8] = {'K', 'X', 'K', 'E', 'P', 'T', '0', '2'};
// No analysis of the solver's arrays holds more entries than this.
constexpr std::uint64_t kMostEntries = std::uint64_t{1} << 31;
constexpr std::size_t kBuffer = std::size_t{1} << 20;

// The digest of the bytes in order, taken as they are written or read
// (kept_file_digest).
struct digest {
  // Blocks of 32 bytes go to the lanes; a shorter remainder waits in part. The result therefore
  // depends on the byte sequence alone, not on how the calls cut it up.
  kept_internal::digest_lanes lanes;
  unsigned char part[32] = {};
  std::size_t bytes_in_part = 0;  // of `part`, short of a block
  std::uint64_t count = 0;
  void add(const char* p, std::size_t n) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    count += n;
    if (bytes_in_part > 0) {
      // With 8 bytes held and 30 arriving, take is 24: the block is completed and sent, and the
      // other 6 become the new remainder.
      const std::size_t take = std::min(n, sizeof part - bytes_in_part);
      std::memcpy(part + bytes_in_part, b, take);
      bytes_in_part += take;
      b += take;
      n -= take;
      // Still short of a block. Going on would reach the last line with n at 0 and forget the
      // bytes held.
      if (bytes_in_part < sizeof part) return;
      lanes.eight(part);
      bytes_in_part = 0;
    }
    for (; n >= sizeof part; b += sizeof part, n -= sizeof part) lanes.eight(b);
    if (n > 0) std::memcpy(part, b, n);
    bytes_in_part = n;
  }
  std::uint64_t value() const {
    // Works on a copy, so taking the value does not disturb a digest still being fed. The tail is
    // padded with zeros, which makes it the same block as a tail that really ends in zeros; the
    // count handed to done is what differs.
    kept_internal::digest_lanes last = lanes;
    if (bytes_in_part > 0) {
      unsigned char tail[sizeof part] = {};
      std::memcpy(tail, part, bytes_in_part);
      last.eight(tail);
    }
    return last.done(static_cast<std::int64_t>(count));
  }
};

// Writes through a buffer of its own, so that neither side holds a copy of
// the file beside the analysis (tens of megabytes at the large sizes).
struct writer {
  int fd = -1;
  bool ok = true;
  digest d;
  std::string buf;
  // Bypasses the digest, which the trailing sum needs, since it cannot be part of what it sums.
  void raw(const char* p, std::size_t n) {
    while (ok && n > 0) {
      const std::size_t take = std::min(n, kBuffer - buf.size());
      buf.append(p, take);
      p += take;
      n -= take;
      if (buf.size() == kBuffer) flush();
    }
  }
  // A write may accept only part of the buffer, so the loop resumes at done, and an interrupted
  // call is repeated. Any other failure clears ok, after which raw drops its input.
  void flush() {
    std::size_t done = 0;
    while (ok && done < buf.size()) {
      const ssize_t n = ::write(fd, buf.data() + done, buf.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<std::size_t>(n);
    }
    buf.clear();
  }
  void bytes(const char* p, std::size_t n) {
    d.add(p, n);
    raw(p, n);
  }
  template <class T>
  void put(const T& v) {
    // Values go out as their memory image, so the file depends on the byte order and type layout
    // of the build that wrote it.
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(reinterpret_cast<const char*>(&v), sizeof v);
  }
  template <class T>
  void vec(const std::vector<T>& v) {
    put(static_cast<std::uint64_t>(v.size()));
    if (!v.empty()) bytes(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
  }
};

struct reader {
  int fd = -1;
  // A budget that bytes draws down. No field can run into the stored digest, even when a damaged
  // count asks for more.
  std::uint64_t unread = 0;  // bytes of the file, its digest aside
  bool ok = true;
  digest d;
  // Returns false if the file ends early. It touches neither unread nor the digest, so callers
  // account for those themselves.
  bool raw(char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t got = ::read(fd, p, n);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      p += got;
      n -= static_cast<std::size_t>(got);
    }
    return true;
  }
  void bytes(char* p, std::size_t n) {
    if (!ok || unread < n || !raw(p, n)) {
      ok = false;
      return;
    }
    unread -= n;
    d.add(p, n);
  }
  template <class T>
  void get(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(reinterpret_cast<char*>(&v), sizeof v);
  }
  void flag(bool& b) {
    // Read as a byte and tested, because a bool whose storage holds anything but 0 or 1 is
    // undefined behaviour.
    std::uint8_t v = 0;
    get(v);
    ok = ok && v <= 1;
    b = v == 1;
  }
  template <class T>
  void vec(std::vector<T>& v) {
    std::uint64_t n = 0;
    get(n);
    // Tested before the resize, so a damaged count cannot trigger a huge allocation. Dividing
    // avoids overflow in n * sizeof(T): 100 unread bytes admit at most 25 four-byte elements.
    if (!ok || n > kMostEntries || n > unread / sizeof(T)) {
      ok = false;
      return;
    }
    v.resize(static_cast<std::size_t>(n));
    if (n > 0) bytes(reinterpret_cast<char*>(v.data()), static_cast<std::size_t>(n) * sizeof(T));
  }
};

void put_flag(writer& w, bool b) { w.put(static_cast<std::uint8_t>(b ? 1 : 0)); }

}  // namespace

// Over all of a written file but its last eight bytes, this gives the sum stored there.
std::uint64_t kept_file_digest(const char* bytes, std::size_t n) {
  digest d;
  d.add(bytes, n);
  return d.value();
}

bool write_kept_analysis(const kept_analysis& k, const std::string& name) {
  writer w;
  // The mode applies only when the file is created, and a symbolic link as the last path component
  // makes the open fail. An existing file is emptied at once, so a false result later can leave a
  // partial one behind.
  w.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (w.fd < 0) return false;
  w.buf.reserve(kBuffer);
  // From here the order of calls is the file format. read_kept_analysis must mirror every change
  // in order and type.
  w.bytes(kMagic, sizeof kMagic);
  put_flag(w, k.pattern.valid());
  put_flag(w, k.pattern.changed_);
  w.put(k.pattern.m_);
  w.put(k.pattern.n_);
  w.put(k.pattern.ne_);
  w.vec(k.pattern.irn_);
  w.vec(k.pattern.jcn_);
  w.put(k.pattern.rows_digest_);
  w.put(static_cast<std::uint8_t>(k.pattern.form_));
  put_flag(w, k.pattern.by_columns_);
  w.vec(k.pattern.starts_);
  w.vec(k.pattern.match_);
  w.put(static_cast<std::uint64_t>(k.pattern.blocks.size()));
  for (const auto& [key, b] : k.pattern.blocks) {
    w.put(key);
    w.put(b.rows);
    w.put(b.nr);
    w.put(b.nzb);
    w.put(b.np);
    w.vec(b.iq);
    w.vec(b.ip);
    w.put(b.info5);
    w.put(b.rinfo5);
    w.put(b.searched_room);
    w.put(b.searched_work);
  }
  w.vec(k.pattern.out_irn_);
  w.vec(k.pattern.out_jcn_);
  w.vec(k.pattern.out_keep_);
  w.vec(k.pattern.side_);
  w.vec(k.pattern.diag_at_);
  w.vec(k.pattern.off_at_);
  w.put(k.pattern.info);
  w.put(k.pattern.rinfo);
  w.put(k.pattern.st1);
  w.put(k.pattern.st2);
  w.put(static_cast<std::uint64_t>(k.pattern.last_trial_room.size()));
  for (const auto& [key, room] : k.pattern.last_trial_room) {
    w.put(key);
    w.put(room);
  }
  // Three states in one number: -1 for unset, 0 for false, 1 for true.
  w.put(static_cast<std::int32_t>(k.pattern.map_fills_ ? (*k.pattern.map_fills_ ? 1 : 0) : -1));
  put_flag(w, k.attempt_reuse());
  w.put(k.last_reuse);
  w.put(k.repair_limits);
  w.put(k.older.pivath);
  w.put(k.older.lhsath);
  w.put(k.older.lhsnzpivot);
  put_flag(w, k.older.usedlu);
  const std::uint64_t sum = w.d.value();
  w.raw(reinterpret_cast<const char*>(&sum), sizeof sum);
  w.flush();
  // Closed even after a failed write, to release the descriptor. Its result counts too, as some
  // file systems report write errors only here.
  const bool closed = ::close(w.fd) == 0;
  return w.ok && closed;
}

// Returns an empty string on success, otherwise a phrase saying what is wrong with the file. On
// failure kept is left as it was.
std::string read_kept_analysis(const std::string& name, kept_analysis& kept) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "cannot be opened";
  struct stat st {};
  // Asked of the open descriptor, not the name, so the answer concerns the very file being read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "is not a regular file";
  }
  reader r;
  r.fd = fd;
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  char magic[sizeof kMagic] = {};
  if (size < sizeof kMagic + sizeof(std::uint64_t) || !r.raw(magic, sizeof magic) ||
      std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
    ::close(fd);
    return "is not a kept analysis";
  }
  // The magic was read with raw, so it is added by hand to match the writer, which digested it.
  r.d.add(magic, sizeof magic);
  // A file of 100 bytes leaves 84 for the fields.
  r.unread = size - sizeof kMagic - sizeof(std::uint64_t);
  kept_analysis k;
  bool valid = false, attempt = false;
  r.flag(valid);
  r.flag(k.pattern.changed_);
  r.get(k.pattern.m_);
  r.get(k.pattern.n_);
  r.get(k.pattern.ne_);
  r.vec(k.pattern.irn_);
  r.vec(k.pattern.jcn_);
  r.get(k.pattern.rows_digest_);
  std::uint8_t form = 0;
  r.get(form);
  r.ok = r.ok && form <= static_cast<std::uint8_t>(pattern_form::map_by_columns);
  k.pattern.form_ = static_cast<pattern_form>(form);
  r.flag(k.pattern.by_columns_);
  r.vec(k.pattern.starts_);
  r.vec(k.pattern.match_);
  std::uint64_t blocks = 0;
  r.get(blocks);
  r.ok = r.ok && blocks <= kMostEntries;
  // Testing ok on each round stops a large false count at the first failed read.
  for (std::uint64_t b = 0; r.ok && b < blocks; ++b) {
    std::int32_t key = 0;
    block_choice c;
    r.get(key);
    r.get(c.rows);
    r.get(c.nr);
    r.get(c.nzb);
    r.get(c.np);
    r.vec(c.iq);
    r.vec(c.ip);
    r.get(c.info5);
    r.get(c.rinfo5);
    r.get(c.searched_room);
    r.get(c.searched_work);
    k.pattern.blocks.emplace(key, std::move(c));
  }
  r.vec(k.pattern.out_irn_);
  r.vec(k.pattern.out_jcn_);
  r.vec(k.pattern.out_keep_);
  r.vec(k.pattern.side_);
  r.vec(k.pattern.diag_at_);
  r.vec(k.pattern.off_at_);
  r.get(k.pattern.info);
  r.get(k.pattern.rinfo);
  r.get(k.pattern.st1);
  r.get(k.pattern.st2);
  std::uint64_t rooms = 0;
  r.get(rooms);
  r.ok = r.ok && rooms <= kMostEntries;
  for (std::uint64_t b = 0; r.ok && b < rooms; ++b) {
    std::int32_t key = 0, room = 0;
    r.get(key);
    r.get(room);
    k.pattern.last_trial_room[key] = room;
  }
  std::int32_t fills = 0;
  r.get(fills);
  r.ok = r.ok && fills >= -1 && fills <= 1;
  if (fills >= 0) k.pattern.map_fills_ = fills == 1;
  r.flag(attempt);
  // Kept, and whether the next analysis may try it: one state (a try
  // without a kept pattern is none).
  k.pattern.state_ = !valid ? kept_state::none : attempt ? kept_state::to_try : kept_state::not_tried;
  r.get(k.last_reuse);
  r.get(k.repair_limits);
  r.get(k.older.pivath);
  r.get(k.older.lhsath);
  r.get(k.older.lhsnzpivot);
  r.flag(k.older.usedlu);
  std::uint64_t sum = 0;
  // Requiring unread to be 0 rejects a file with surplus bytes between the last field and the
  // digest.
  const bool whole = r.ok && r.unread == 0 && r.raw(reinterpret_cast<char*>(&sum), sizeof sum);
  ::close(fd);
  if (!whole || sum != r.d.value()) return "does not hold what its digest says";
  // The counts the analysis indexes its kept arrays by.
  const auto fits = [&](const std::vector<std::int32_t>& v, std::int32_t want) {
    return v.empty() || static_cast<std::int64_t>(v.size()) == want;
  };
  // Column starts need one entry more than n_, so 3 columns take 4; the sum is formed in 64 bits
  // so the largest n_ cannot overflow. out_keep_ has only a lower bound, m_.
  if (k.pattern.m_ < 0 || k.pattern.n_ < 0 || k.pattern.ne_ < 0 || !fits(k.pattern.irn_, k.pattern.ne_) || !fits(k.pattern.jcn_, k.pattern.ne_) ||
      (!k.pattern.starts_.empty() && static_cast<std::int64_t>(k.pattern.starts_.size()) != std::int64_t{k.pattern.n_} + 1) ||
      !fits(k.pattern.out_jcn_, k.pattern.ne_) || (!k.pattern.out_keep_.empty() && static_cast<std::int64_t>(k.pattern.out_keep_.size()) < k.pattern.m_) ||
      (k.pattern.valid() && !k.pattern.form_holds()) ||
      (k.pattern.form_ == pattern_form::rows_by_map && (k.pattern.out_irn_.empty() || k.pattern.out_keep_.empty())))
    return "holds counts that do not fit one another";
  // Every value a later pass indexes with, checked once here.
  if (k.pattern.valid() && !k.pattern.indexes_in_range()) return "holds an index out of range";
  if (k.pattern.valid() && !k.pattern.analysis_fits_its_pattern()) return "holds an analysis of another pattern";
  // Only a successful analysis is kept; a pass that keeps its pivots
  // reports what the kept one reported.
  if (k.pattern.valid() && k.pattern.info[0] < 0) return "holds the report of a failed analysis";
  // The bounds of a repaired block multiply the room a trial is given.
  const auto bound = [](double v) { return std::isfinite(v) && v >= 0.0; };
  if (!bound(k.repair_limits.fill) || !bound(k.repair_limits.work)) return "holds bounds that are no bounds";
  kept = std::move(k);
  return {};
}

}  // namespace ma48mod
