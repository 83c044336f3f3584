#include "solver/base/unit_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/file_make.h"
#include "runtime/file_set.h"
#include "runtime/regular_file.h"
#include "solver/base/fixed_text.h"

namespace rt {
namespace {

constexpr std::size_t kBufferBytes = 1 << 16;
constexpr std::int64_t kMaxRecord = 0x7fffffff;

struct connection {
  std::FILE* f = nullptr;
  std::string name;
  access_mode access = access_mode::sequential;
  form_kind form = form_kind::formatted;
  action_kind action = action_kind::readwrite;
  std::int64_t recl = 0;
  std::int64_t pos = 0;         // byte offset of the next transfer
  std::int64_t size = 0;        // bytes in the file
  std::int64_t line_len = 0;    // characters of an unfinished formatted line
  bool after_eof = false;       // an end of file was reported; a further read is an error
  bool stdio_at_pos = true;     // the stdio stream is known to sit at `pos`
  enum class last_op { none, read, write } last = last_op::none;
  dev_t dev = 0;
  ino_t ino = 0;
  char* line_buf = nullptr;     // getline's buffer, kept between reads
  std::size_t line_cap = 0;
  // The last unbuffered read with the bytes after it: passing over records
  // reads a trailing length and the next leading length in one go.
  std::array<unsigned char, 64> peek{};
  std::int64_t peek_at = 0;     // byte offset of peek[0]
  std::size_t peek_len = 0;     // valid bytes; 0 after any write
  // An output made beside its name (open_spec::beside): the file written
  // is `temp` until a keep close renames it over `name`. `copy_on_write`:
  // an old file still under its name, moved to a copy at the first write.
  // `dir_dev`/`dir_ino` and `base` say which name it will take, whatever
  // spelling of its folder asks for it.
  std::string temp;
  bool copy_on_write = false;
  dev_t dir_dev = 0;
  ino_t dir_ino = 0;
  std::string base;
  // `temp` is a copy of a file that stood under the name before the run
  // (made by the first write), not a file the run made: removing it
  // removes the name's file too.
  bool of_old = false;
  // Put in place by its keep close whatever ends the run (a report of
  // what went wrong), or handed to another process: never held.
  bool at_close = false;

  ~connection() { std::free(line_buf); }
};

// A file made beside its name and closed, standing for the name until the
// run ends (hold_outputs_to_end_of_run).
struct held_file {
  std::string temp, name;
  dev_t dir_dev = 0;
  ino_t dir_ino = 0;
  std::string base;
  bool of_old = false;
};

struct unit_io_state {
  std::unordered_map<std::int32_t, std::unique_ptr<connection>> units;
  io_fault_hook fault;
  bool holding = false;     // keep closes hold the files made beside their names
  bool discarding = false;  // the run ended badly: a keep close takes its file away
  std::vector<held_file> held;
  std::vector<std::string> hand_over;  // folders whose files take their names at close
};

unit_io_state& state() {
  static unit_io_state s;
  return s;
}

io_status fail(std::int32_t code, std::string message = {}) {
  if (message.empty()) message = std::string(io_status_text(code));
  if (message.empty()) message = "I/O error " + std::to_string(code);
  return {code, std::move(message)};
}

std::string& last_failure() {
  static std::string text;
  return text;
}

io_status sys_fail(std::int32_t code, std::string_view what, int err) {
  std::string m(what);
  m += ": ";
  m += std::strerror(err);
  last_failure() = m;
  return {code, std::move(m)};
}

bool injected(io_op op, std::int32_t unit, io_status& st) {
  auto& hook = state().fault;
  if (!hook) return false;
  std::int32_t code = hook(op, unit);
  if (code == 0) return false;
  st = fail(code);
  return true;
}

connection* unit_io_find(std::int32_t unit) {
  auto& units = state().units;
  auto it = units.find(unit);
  return it == units.end() ? nullptr : it->second.get();
}

// The folder part of NAME ("." for none) and its last part.
std::pair<std::string, std::string> split_name(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {".", name};
  return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

// Records in C which name its file will take.
void note_target(connection& c) {
  const auto [dir, base] = split_name(c.name);
  struct stat sb {};
  if (::stat(dir.c_str(), &sb) != 0) return;
  c.dir_dev = sb.st_dev;
  c.dir_ino = sb.st_ino;
  c.base = base;
}

// The unit whose file is being made beside NAME; 0 when there is none.
std::int32_t unit_making(const std::string& name) {
  const auto [dir, base] = split_name(name);
  struct stat sb {};
  bool known = false;
  for (auto& [u, c] : state().units) {
    if (c->temp.empty() || c->base != base) continue;
    if (!known && ::stat(dir.c_str(), &sb) != 0) return 0;
    known = true;
    if (c->dir_dev == sb.st_dev && c->dir_ino == sb.st_ino) return u;
  }
  return 0;
}

// The held file standing for NAME; held.end() when there is none.
std::vector<held_file>::iterator find_held(const std::string& name) {
  auto& held = state().held;
  if (held.empty()) return held.end();
  const auto [dir, base] = split_name(name);
  struct stat sb {};
  bool known = false;
  for (auto it = held.begin(); it != held.end(); ++it) {
    if (it->base != base) continue;
    if (!known && ::stat(dir.c_str(), &sb) != 0) return held.end();
    known = true;
    if (it->dir_dev == sb.st_dev && it->dir_ino == sb.st_ino) return it;
  }
  return held.end();
}

// Whether NAME lies in a folder whose files other processes read while
// the run goes on (a servant's).
bool handed_over(const std::string& name) {
  const auto& folders = state().hand_over;
  if (folders.empty()) return false;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::absolute(split_name(name).first, ec).lexically_normal();
  for (const std::string& f : folders) {
    const std::filesystem::path d = std::filesystem::absolute(f, ec).lexically_normal();
    if (d == dir || d / "" == dir || d == dir / "") return true;
  }
  return false;
}

// A new output for NAME made beside it, open for reading and writing; -1
// when the name's entry is a folder or a device (opened as make_file opens
// them) or the folder takes no new names, and the caller opens NAME itself.
int make_beside(const std::string& name, std::string& temp) {
  struct stat sb {};
  if (::lstat(name.c_str(), &sb) == 0 && (S_ISDIR(sb.st_mode) || S_ISCHR(sb.st_mode) || S_ISBLK(sb.st_mode)))
    return -1;
  return make_output_beside(name, temp);
}

// Before the first write to an old file opened as an output: its bytes go
// to a copy beside its name, which the unit writes from now on. Where no
// copy can be made (a folder that takes no new names) it is written in
// place, as it could only be.
io_status move_to_copy(connection& c) {
  if (!c.copy_on_write) return {};
  c.copy_on_write = false;
  std::string temp;
  const int out = make_temp_beside(c.name, temp);
  if (out < 0) return {};
  const int in = fileno(c.f);
  std::vector<char> buf(kBufferBytes);
  struct stat sb {};
  bool ok = ::fstat(in, &sb) == 0;
  for (off_t at = 0; ok;) {
    const ssize_t n = ::pread(in, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t off = 0; ok && off < n;) {
      const ssize_t w = ::write(out, buf.data() + off, static_cast<std::size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      off += w;
    }
    at += n;
  }
  ok = ok && ::fchmod(out, sb.st_mode & 07777) == 0;
  std::FILE* f = ok ? ::fdopen(out, "r+b") : nullptr;
  if (!f) {
    const int e = errno;
    ::close(out);
    discard_temp(temp);
    return sys_fail(iostat::system_error, "Write failed on '" + c.name + "'", e);
  }
  std::setvbuf(f, nullptr, _IOFBF, kBufferBytes);
  // The write that asked for the copy goes on at the unit's position.
  if (fseeko(f, static_cast<off_t>(c.pos), SEEK_SET) != 0) {
    const int e = errno;
    std::fclose(f);
    discard_temp(temp);
    return sys_fail(iostat::system_error, "Seek failed on '" + c.name + "'", e);
  }
  std::fclose(c.f);
  c.f = f;
  c.temp = std::move(temp);
  c.of_old = true;
  c.stdio_at_pos = true;
  c.peek_len = 0;
  struct stat made {};
  if (::fstat(out, &made) == 0) {
    c.dev = made.st_dev;
    c.ino = made.st_ino;
  }
  note_target(c);
  return {};
}

// Looks up the connection of `unit` after the fault hook; null with `st` set
// when there is none.
connection* lookup(io_op op, std::int32_t unit, io_status& st) {
  if (injected(op, unit, st)) return nullptr;
  connection* c = unit_io_find(unit);
  if (!c) st = fail(iostat::not_connected, "No file connected to unit " + std::to_string(unit));
  return c;
}

// Moves the stdio stream to `c.pos` when it may be elsewhere or when the
// direction of transfer changes (stdio requires a seek between the two).
io_status sync_for(connection& c, connection::last_op op) {
  if (!c.stdio_at_pos || (c.last != op && c.last != connection::last_op::none)) {
    if (fseeko(c.f, static_cast<off_t>(c.pos), SEEK_SET) != 0)
      return sys_fail(iostat::system_error, "Seek failed on '" + c.name + "'", errno);
    c.stdio_at_pos = true;
  }
  c.last = op;
  return {};
}

io_status raw_read(connection& c, void* dst, std::size_t n) {
  if (n == 0) return {};
  std::size_t got = std::fread(dst, 1, n, c.f);
  c.pos += static_cast<std::int64_t>(got);
  if (got != n) {
    bool err = std::ferror(c.f);
    std::clearerr(c.f);
    if (err) return sys_fail(iostat::system_error, "Read failed on '" + c.name + "'", errno);
    return fail(iostat::end_of_file);
  }
  return {};
}

io_status raw_write(connection& c, const void* src, std::size_t n) {
  if (n == 0) return {};
  if (auto st = move_to_copy(c); !st.ok()) return st;
  c.peek_len = 0;
  std::size_t put = std::fwrite(src, 1, n, c.f);
  c.pos += static_cast<std::int64_t>(put);
  c.size = std::max(c.size, c.pos);
  if (put != n) {
    int e = errno;
    std::clearerr(c.f);
    c.stdio_at_pos = false;
    return sys_fail(iostat::system_error, "Write failed on '" + c.name + "'", e);
  }
  return {};
}

io_status check_can_read(const connection& c) {
  if (c.action == action_kind::write) return fail(iostat::not_allowed, "Read from a unit opened for writing only");
  return {};
}

io_status check_can_write(const connection& c) {
  if (c.action == action_kind::read) return fail(iostat::not_allowed, "Write to a unit opened for reading only");
  return {};
}

io_status check_form(const connection& c, access_mode access, form_kind form) {
  if (c.form != form) return fail(iostat::wrong_form);
  if (c.access != access) {
    static constexpr const char* names[] = {"sequential", "stream", "direct"};
    return fail(iostat::not_allowed, std::string("Transfer not allowed on a unit connected for ") +
                                         names[static_cast<int>(c.access)] + " access");
  }
  return {};
}

// A sequential write makes its record the last one of the file.
io_status begin_sequential_write(connection& c) {
  if (auto st = move_to_copy(c); !st.ok()) return st;
  if (c.pos < c.size) {
    if (std::fflush(c.f) != 0 || ftruncate(fileno(c.f), static_cast<off_t>(c.pos)) != 0)
      return sys_fail(iostat::system_error, "Cannot shorten '" + c.name + "'", errno);
    c.size = c.pos;
    c.stdio_at_pos = false;
    c.peek_len = 0;
  }
  c.after_eof = false;
  return sync_for(c, connection::last_op::write);
}

// The start of a sequential read: an end of file already reported makes any
// further read an error until the unit is repositioned.
io_status begin_sequential_read(connection& c) {
  if (c.after_eof) return fail(iostat::past_end_of_file);
  return sync_for(c, connection::last_op::read);
}

io_status end_of_file_seen(connection& c) {
  c.after_eof = true;
  return fail(iostat::end_of_file);
}

std::uint32_t load_le32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void store_le32(unsigned char* b, std::uint32_t v) {
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

io_status corrupt(const connection& c, const std::string& what) {
  return fail(iostat::corrupt_record, "Damaged record on '" + c.name + "': " + what);
}

// Reads the leading length of the next unformatted record and checks it
// against what is left in the file. `len` is the record's data length.
io_status read_record_head(connection& c, std::int64_t& len) {
  if (auto st = check_can_read(c); !st.ok()) return st;
  if (auto st = check_form(c, access_mode::sequential, form_kind::unformatted); !st.ok()) return st;
  if (auto st = begin_sequential_read(c); !st.ok()) return st;
  if (c.pos >= c.size) return end_of_file_seen(c);
  if (c.size - c.pos < 8) return corrupt(c, "only " + std::to_string(c.size - c.pos) + " bytes left at byte " +
                                                std::to_string(c.pos + 1));
  unsigned char b[4];
  if (auto st = raw_read(c, b, 4); !st.ok()) return st.end_of_file() ? corrupt(c, "file ends inside a record") : st;
  std::uint32_t raw = load_le32(b);
  if (raw > static_cast<std::uint32_t>(kMaxRecord))
    return corrupt(c, "record length marker " + std::to_string(static_cast<std::int32_t>(raw)) + " is negative");
  len = raw;
  std::int64_t left = c.size - c.pos - 4;
  if (len > left)
    return corrupt(c, "record length " + std::to_string(len) + " but only " + std::to_string(left) +
                          " bytes left in the file");
  return {};
}

io_status read_record_tail(connection& c, std::int64_t len) {
  unsigned char b[4];
  if (auto st = raw_read(c, b, 4); !st.ok()) return st.end_of_file() ? corrupt(c, "file ends inside a record") : st;
  if (load_le32(b) != static_cast<std::uint32_t>(len))
    return corrupt(c, "leading length " + std::to_string(len) + " and trailing length " +
                          std::to_string(load_le32(b)) + " differ");
  return {};
}

io_status skip_bytes(connection& c, std::int64_t n) {
  if (n == 0) return {};
  c.pos += n;
  if (fseeko(c.f, static_cast<off_t>(c.pos), SEEK_SET) != 0) {
    c.stdio_at_pos = false;
    return sys_fail(iostat::system_error, "Seek failed on '" + c.name + "'", errno);
  }
  return {};
}

io_status seek_to(connection& c, std::int64_t offset) {
  c.pos = offset;
  c.stdio_at_pos = false;
  return {};
}

// Reads up to `n` bytes ending at offset `end` into `buf`; returns how many.
bool read_before(connection& c, std::int64_t end, unsigned char* buf, std::size_t n) {
  if (fseeko(c.f, static_cast<off_t>(end - static_cast<std::int64_t>(n)), SEEK_SET) != 0) return false;
  c.stdio_at_pos = false;
  c.last = connection::last_op::read;
  std::size_t got = std::fread(buf, 1, n, c.f);
  std::clearerr(c.f);
  return got == n;
}

io_status close_connection(std::unique_ptr<connection>& c, close_status status) {
  io_status st;
  // A file that goes needs none of its bytes: a write the disk refuses at
  // its close is no failure of its delete.
  const bool kept = status == close_status::keep;
  if (c->line_len > 0 && c->action != action_kind::read) {
    (void)sync_for(*c, connection::last_op::write);
    if (std::fputc('\n', c->f) == EOF && kept)
      st = sys_fail(iostat::system_error, "Write failed on '" + c->name + "'", errno);
  }
  if (!c->temp.empty()) {
    // Whole only once everything reached the disk: a file that failed to
    // is no output, and the name keeps what it held.
    auto& s = state();
    const bool keep = status == close_status::keep && !(s.discarding && !c->at_close);
    // A held file is synced once, when it takes its name: a file the run
    // closes and opens again costs no sync at each close.
    const bool hold = s.holding && !c->at_close;
    if (keep && st.ok() && (std::fflush(c->f) != 0 || (!hold && ::fsync(fileno(c->f)) != 0)))
      st = sys_fail(iostat::system_error, "Write failed on '" + c->name + "'", errno);
    if (std::fclose(c->f) != 0 && st.ok())
      st = sys_fail(iostat::system_error, "Close failed on '" + c->name + "'", errno);
    c->f = nullptr;
    if (keep && st.ok() && hold) {
      // Held beside its name to the run's end: a run that does not end
      // well leaves the name as it was.
      s.held.push_back({c->temp, c->name, c->dir_dev, c->dir_ino, c->base, c->of_old});
      c->temp.clear();
      return st;
    }
    if (keep && st.ok()) {
      if (const int e = commit_temp(c->temp, c->name); e != 0)
        st = sys_fail(iostat::system_error, "Cannot rename the new '" + c->name + "' over its name", e);
    }
    if (!keep || !st.ok()) discard_temp(c->temp);
    c->temp.clear();
    // A file the run made goes, and the name keeps what it held; a copy of
    // an old file goes with the old file.
    if (status == close_status::discard || !c->of_old) return st;
  } else {
    if (std::fclose(c->f) != 0 && st.ok() && kept)
      st = sys_fail(iostat::system_error, "Close failed on '" + c->name + "'", errno);
    c->f = nullptr;
    // A file taken away is not written: the last of its bytes that did
    // not reach it (a full disk, a file size limit) are no failure.
    if (status != close_status::keep) st = {};
  }
  if (status != close_status::keep && ::unlink(c->name.c_str()) != 0 && errno != ENOENT && st.ok())
    st = sys_fail(iostat::system_error, "Cannot delete '" + c->name + "'", errno);
  return st;
}

}  // namespace

std::string_view io_status_text(std::int32_t code) noexcept {
  switch (code) {
    case iostat::end_of_file: return "end-of-file condition occurred";
    case iostat::end_of_record: return "end-of-record condition occurred (?nonadvancing read?)";
    case iostat::wrong_form: return "Tried formatted or unf read from opposite file type";
    case iostat::not_connected: return "No file connected to the unit";
    case iostat::file_not_found: return "File not found";
    case iostat::file_exists: return "File already exists";
    case iostat::cannot_open: return "Cannot open the file";
    case iostat::already_connected: return "File already connected to another unit";
    case iostat::bad_specifier: return "Invalid argument for this unit or file";
    case iostat::past_end_of_file: return "Tried to read past end-of-file record";
    case iostat::system_error: return "Operating-system error in input or output";
    case iostat::corrupt_record: return "Record length damaged or larger than what is left in the file";
    case iostat::not_allowed: return "Operation not allowed on this unit";
    case iostat::bad_record_number: return "Record number must be at least 1";
    case iostat::record_too_long: return "Attempted to write more data than the record length allows";
    case iostat::read_past_record: return "Attempted to read more data than exists in a record";
    default: return {};
  }
}

void set_io_fault_hook(io_fault_hook hook) { state().fault = std::move(hook); }

io_status open_unit(std::int32_t unit, const open_spec& spec) {
  io_status st;
  if (injected(io_op::open, unit, st)) return st;
  if (unit <= 0) return fail(iostat::bad_specifier, "Unit number " + std::to_string(unit) + " is not valid");
  std::string name(trim(spec.name));
  if (name.empty()) return fail(iostat::bad_specifier, "File name is blank");
  if (spec.recl < 0 || (spec.access == access_mode::direct && spec.recl == 0))
    return fail(iostat::bad_specifier, "Record length " + std::to_string(spec.recl) + " is not valid for this access");
  if (spec.access == access_mode::stream && spec.form == form_kind::formatted)
    return fail(iostat::bad_specifier, "Stream access is for unformatted files only");

  // A set a stopped run left in the file's folder is finished before any
  // file there is read or written; one that stays keeps the folder shut.
  if (const std::string left = finish_sets_before_opening(name); !left.empty())
    return fail(iostat::cannot_open, "Cannot open '" + name + "': " + left);
  // A file may be connected to one unit only.
  struct stat sb {};
  bool existed = ::stat(name.c_str(), &sb) == 0;
  if (existed) {
    for (auto& [u, c] : state().units)
      if (u != unit && c->dev == sb.st_dev && c->ino == sb.st_ino)
        return fail(iostat::already_connected,
                    "File '" + name + "' is already connected to unit " + std::to_string(u));
  }
  if (const std::int32_t u = unit_making(name); u != 0 && u != unit)
    return fail(iostat::already_connected, "File '" + name + "' is already connected to unit " + std::to_string(u));
  if (auto it = state().units.find(unit); it != state().units.end()) {
    (void)close_connection(it->second, close_status::keep);
    state().units.erase(it);
  }

  int flags = O_CLOEXEC;
  switch (spec.action) {
    case action_kind::read: flags |= O_RDONLY; break;
    case action_kind::write: flags |= O_WRONLY; break;
    case action_kind::readwrite: flags |= O_RDWR; break;
  }
  switch (spec.status) {
    case open_status::old: break;
    case open_status::new_file: flags |= O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case open_status::replace:
      // A new file is never written through a link, into the bytes of a
      // hard link or into a pipe planted under its name: the file is made
      // anew in the entry's place (file_make.h).
      if (spec.action == action_kind::read) flags = (flags & ~O_ACCMODE) | O_RDWR;
      break;
    case open_status::unknown: flags |= O_CREAT; break;
  }
  // A pipe would be waited on for ever and a device read without end.
  std::string kind;
  const bool replace = spec.status == open_status::replace;
  std::string temp;
  // A file the run holds beside the name is the file the name stands for:
  // a new one takes its place, an open of the old one opens it.
  held_file from_held;
  if (auto h = find_held(name); h != state().held.end()) {
    from_held = std::move(*h);
    state().held.erase(h);
    if (replace || spec.status == open_status::new_file) {
      discard_temp(from_held.temp);
      from_held = {};
    }
  }
  int fd = replace && spec.beside ? make_beside(name, temp) : -1;
  if (!from_held.temp.empty()) {
    fd = open_regular(from_held.temp, flags & ~O_CREAT, &kind);
    if (fd < 0) {
      const int e = errno;
      state().held.push_back(from_held);
      errno = e;
    } else {
      temp = from_held.temp;
    }
  } else if (fd < 0) {
    fd = replace ? make_file(name, flags) : open_regular(name, flags, &kind);
  }
  if (replace && fd >= 0) {
    struct stat made {};
    if (::fstat(fd, &made) == 0 && !(kind = file_kind_of(made.st_mode)).empty()) {
      ::close(fd);
      fd = -1;
      errno = EINVAL;
    }
  }
  if (fd < 0) {
    int e = errno;
    if (!kind.empty() && e != EISDIR)
      return fail(iostat::cannot_open, "Cannot open '" + name + "': it is " + kind + ", not a regular file");
    if (e == ENOENT && spec.status == open_status::old)
      return fail(iostat::file_not_found, "File '" + name + "' does not exist");
    if ((e == ELOOP || e == EEXIST) && replace)
      return fail(iostat::cannot_open, "Cannot open '" + name + "': it is a link, and a new file is never written through one");
    if (e == EEXIST) return fail(iostat::file_exists, "File '" + name + "' already exists");
    if (e == ELOOP && spec.status != open_status::old)
      return fail(iostat::cannot_open, "Cannot open '" + name + "': it is a link, and a new file is never written through one");
    return sys_fail(iostat::cannot_open, "Cannot open '" + name + "'", e);
  }
  if (::fstat(fd, &sb) != 0) {
    int e = errno;
    ::close(fd);
    return sys_fail(iostat::cannot_open, "Cannot open '" + name + "'", e);
  }
  const char* mode = spec.action == action_kind::read ? "rb" : spec.action == action_kind::write ? "wb" : "r+b";
  if ((flags & O_ACCMODE) == O_RDWR) mode = "r+b";
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) {
    int e = errno;
    ::close(fd);
    return sys_fail(iostat::cannot_open, "Cannot open '" + name + "'", e);
  }
  std::setvbuf(f, nullptr, _IOFBF, kBufferBytes);

  auto c = std::make_unique<connection>();
  c->f = f;
  c->name = std::move(name);
  c->temp = std::move(temp);
  c->copy_on_write = from_held.temp.empty() && spec.beside && spec.status == open_status::old &&
                     spec.action == action_kind::readwrite;
  c->of_old = from_held.of_old;
  c->at_close = handed_over(c->name);
  if (!c->temp.empty()) note_target(*c);
  c->access = spec.access;
  c->form = spec.form;
  c->action = spec.action;
  c->recl = spec.recl;
  c->size = sb.st_size;
  c->dev = sb.st_dev;
  c->ino = sb.st_ino;
  if (spec.append) {
    c->pos = c->size;
    c->stdio_at_pos = false;
  }
  state().units[unit] = std::move(c);
  return {};
}

io_status close_unit(std::int32_t unit, close_status status) {
  io_status st;
  if (injected(io_op::close, unit, st)) return st;
  auto it = state().units.find(unit);
  if (it == state().units.end()) return {};
  st = close_connection(it->second, status);
  state().units.erase(it);
  return st;
}

void stop_signals_remove_files_in_flight() { remove_files_in_flight_on_stop_signals(); }

void size_limit_fails_writes() { size_limit_refuses_writes(); }

std::string finish_interrupted_sets_here() { return sets_left_unfinished(finish_interrupted_sets(".")); }

void stop_signals_call_first(void (*first)(int)) { on_stop_signal_first(first); }
void empty_folder_of_files(const char* dir, const char* const* keep) { empty_folder(dir, keep); }

void close_all_units() noexcept {
  for (auto& [u, c] : state().units) (void)close_connection(c, close_status::keep);
  state().units.clear();
}

std::string last_system_failure() { return last_failure(); }

void hold_outputs_to_end_of_run(bool on) {
  auto& s = state();
  s.holding = on;
  s.discarding = false;
}

void hand_over_folder(std::string_view dir) {
  std::string d(trim(dir));
  if (!d.empty()) state().hand_over.push_back(std::move(d));
}

void put_in_place_at_close(std::int32_t unit) {
  if (connection* c = unit_io_find(unit)) c->at_close = true;
}

int end_of_run_outputs(bool ok, std::string& why) {
  auto& s = state();
  if (!s.holding) return 0;
  s.holding = false;
  s.discarding = !ok;
  int failed = 0;
  if (ok) {
    // The run's outputs take their names as one set (runtime/file_set.h).
    std::vector<made_file> set;
    set.reserve(s.held.size());
    for (const held_file& h : s.held) set.push_back({h.temp, h.name});
    std::string file;
    if ((failed = put_set_in_place(set, file)) != 0)
      why = "Unable to put the new file '" + file + "' in place: " + std::strerror(failed);
  } else {
    for (const held_file& h : s.held) discard_temp(h.temp);
  }
  s.held.clear();
  return failed;
}

std::string file_now(std::string_view name) {
  const std::string n(trim(name));
  if (const std::int32_t u = unit_making(n); u != 0) return unit_io_find(u)->temp;
  if (auto h = find_held(n); h != state().held.end()) return h->temp;
  return n;
}

bool holds_file(std::string_view name) { return find_held(std::string(trim(name))) != state().held.end(); }

bool remove_held_file(std::string_view name) {
  auto h = find_held(std::string(trim(name)));
  if (h == state().held.end()) return false;
  const bool of_old = h->of_old;
  const std::string target = h->name;
  discard_temp(h->temp);
  state().held.erase(h);
  if (of_old) ::unlink(target.c_str());
  return true;
}

io_status rewind_unit(std::int32_t unit) {
  io_status st;
  connection* c = lookup(io_op::rewind, unit, st);
  if (!c) return st;
  if (c->access == access_mode::direct) return fail(iostat::not_allowed, "Rewind of a direct-access unit");
  if (c->line_len > 0) {
    if (auto w = write_line(unit, {}, true); !w.ok()) return w;
  }
  c->after_eof = false;
  return seek_to(*c, 0);
}

io_status backspace_unit(std::int32_t unit) {
  io_status st;
  connection* c = lookup(io_op::backspace, unit, st);
  if (!c) return st;
  if (c->access != access_mode::sequential) return fail(iostat::not_allowed, "Backspace of a unit not connected for sequential access");
  if (c->line_len > 0) {
    if (auto w = write_line(unit, {}, true); !w.ok()) return w;
  }
  if (c->after_eof) {  // back over the end-of-file mark only
    c->after_eof = false;
    return {};
  }
  if (c->pos == 0) return {};
  if (c->form == form_kind::unformatted) {
    unsigned char b[4];
    if (c->pos < 8 || !read_before(*c, c->pos, b, 4)) return corrupt(*c, "no record before the current position");
    std::int64_t len = load_le32(b);
    if (len > kMaxRecord || len + 8 > c->pos) return corrupt(*c, "trailing length " + std::to_string(len) + " too large");
    std::int64_t start = c->pos - len - 8;
    if (!read_before(*c, start + 4, b, 4) || load_le32(b) != static_cast<std::uint32_t>(len))
      return corrupt(*c, "leading and trailing lengths differ");
    return seek_to(*c, start);
  }
  // Formatted: find the line end before the one that ends the previous line.
  std::int64_t end = c->pos;
  unsigned char last;
  if (!read_before(*c, end, &last, 1)) return sys_fail(iostat::system_error, "Read failed on '" + c->name + "'", errno);
  if (last == '\n') --end;
  std::array<unsigned char, 4096> buf;
  while (end > 0) {
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(end, buf.size()));
    if (!read_before(*c, end, buf.data(), n)) return sys_fail(iostat::system_error, "Read failed on '" + c->name + "'", errno);
    for (std::size_t i = n; i > 0; --i)
      if (buf[i - 1] == '\n') return seek_to(*c, end - static_cast<std::int64_t>(n) + static_cast<std::int64_t>(i));
    end -= static_cast<std::int64_t>(n);
  }
  return seek_to(*c, 0);
}

io_status flush_unit(std::int32_t unit) {
  io_status st;
  connection* c = lookup(io_op::flush, unit, st);
  if (!c) return st;
  if (std::fflush(c->f) != 0) return sys_fail(iostat::system_error, "Write failed on '" + c->name + "'", errno);
  return {};
}

io_status write_line(std::int32_t unit, std::string_view text, bool advance) {
  io_status st;
  connection* c = lookup(io_op::write, unit, st);
  if (!c) return st;
  if (auto e = check_can_write(*c); !e.ok()) return e;
  if (auto e = check_form(*c, access_mode::sequential, form_kind::formatted); !e.ok()) return e;
  auto len = static_cast<std::int64_t>(text.size());
  if (c->recl > 0 && c->line_len + len > c->recl)
    return fail(iostat::record_too_long, "Line of " + std::to_string(c->line_len + len) +
                                             " characters is longer than the record length " + std::to_string(c->recl));
  if (c->line_len == 0) {
    if (auto e = begin_sequential_write(*c); !e.ok()) return e;
  } else if (auto e = sync_for(*c, connection::last_op::write); !e.ok()) {
    return e;
  }
  if (auto e = raw_write(*c, text.data(), text.size()); !e.ok()) return e;
  if (advance) {
    c->line_len = 0;
    return raw_write(*c, "\n", 1);
  }
  c->line_len += len;
  return {};
}

io_status read_line(std::int32_t unit, std::string& line) {
  io_status st;
  connection* c = lookup(io_op::read, unit, st);
  if (!c) return st;
  if (auto e = check_can_read(*c); !e.ok()) return e;
  if (auto e = check_form(*c, access_mode::sequential, form_kind::formatted); !e.ok()) return e;
  if (auto e = begin_sequential_read(*c); !e.ok()) return e;
  const bool first_line = c->pos == 0;
  ssize_t n = ::getline(&c->line_buf, &c->line_cap, c->f);
  if (n < 0) {
    bool err = std::ferror(c->f);
    std::clearerr(c->f);
    if (err) return sys_fail(iostat::system_error, "Read failed on '" + c->name + "'", errno);
    line.clear();
    return end_of_file_seen(*c);
  }
  c->pos += n;
  std::size_t len = static_cast<std::size_t>(n);
  if (len > 0 && c->line_buf[len - 1] == '\n') --len;
  if (len > 0 && c->line_buf[len - 1] == '\r') --len;
  // Editors on other systems start a UTF-8 text with a byte-order mark; it
  // is invisible to the user and no part of the first line.
  std::size_t from = 0;
  if (first_line && len >= 3 && std::memcmp(c->line_buf, "\xEF\xBB\xBF", 3) == 0) from = 3;
  line.assign(c->line_buf + from, len - from);
  return {};
}

io_status write_record(std::int32_t unit, std::span<const std::byte> data) { return write_record(unit, {data}); }

io_status write_record(std::int32_t unit, std::initializer_list<std::span<const std::byte>> parts) {
  io_status st;
  connection* c = lookup(io_op::write, unit, st);
  if (!c) return st;
  if (auto e = check_can_write(*c); !e.ok()) return e;
  if (auto e = check_form(*c, access_mode::sequential, form_kind::unformatted); !e.ok()) return e;
  std::int64_t len = 0;
  for (auto p : parts) len += static_cast<std::int64_t>(p.size());
  if (len > kMaxRecord)
    return fail(iostat::record_too_long, "Record of " + std::to_string(len) + " bytes is longer than 2147483647");
  if (auto e = begin_sequential_write(*c); !e.ok()) return e;
  unsigned char marker[4];
  store_le32(marker, static_cast<std::uint32_t>(len));
  if (auto e = raw_write(*c, marker, 4); !e.ok()) return e;
  for (auto p : parts)
    if (auto e = raw_write(*c, p.data(), p.size()); !e.ok()) return e;
  return raw_write(*c, marker, 4);
}

io_status read_record(std::int32_t unit, std::vector<std::byte>& data) {
  io_status st;
  connection* c = lookup(io_op::read, unit, st);
  if (!c) return st;
  std::int64_t len = 0;
  if (auto e = read_record_head(*c, len); !e.ok()) return e;
  data.resize(static_cast<std::size_t>(len));  // len is bounded by the bytes left in the file
  if (auto e = raw_read(*c, data.data(), data.size()); !e.ok()) return e.end_of_file() ? corrupt(*c, "file ends inside a record") : e;
  return read_record_tail(*c, len);
}

io_status read_record(std::int32_t unit, std::span<std::byte> dest, std::int64_t* length) {
  io_status st;
  connection* c = lookup(io_op::read, unit, st);
  if (!c) return st;
  std::int64_t len = 0;
  if (auto e = read_record_head(*c, len); !e.ok()) return e;
  if (length) *length = len;
  auto want = static_cast<std::int64_t>(dest.size());
  std::int64_t take = std::min(want, len);
  if (auto e = raw_read(*c, dest.data(), static_cast<std::size_t>(take)); !e.ok())
    return e.end_of_file() ? corrupt(*c, "file ends inside a record") : e;
  if (auto e = skip_bytes(*c, len - take); !e.ok()) return e;
  if (auto e = read_record_tail(*c, len); !e.ok()) return e;
  if (want > len) return fail(iostat::read_past_record);
  return {};
}

io_status skip_record(std::int32_t unit) { return read_record(unit, std::span<std::byte>{}); }

io_status write_records(std::int32_t unit, std::span<const std::byte> data, std::size_t size) {
  if (size == 0 || data.size() % size != 0) return fail(iostat::bad_specifier, "Records of unequal length");
  if (data.empty()) return {};
  io_status st;
  connection* c = lookup(io_op::write, unit, st);
  if (!c) return st;
  if (auto e = check_can_write(*c); !e.ok()) return e;
  if (auto e = check_form(*c, access_mode::sequential, form_kind::unformatted); !e.ok()) return e;
  if (static_cast<std::int64_t>(size) > kMaxRecord)
    return fail(iostat::record_too_long, "Record of " + std::to_string(size) + " bytes is longer than 2147483647");
  if (auto e = begin_sequential_write(*c); !e.ok()) return e;
  unsigned char marker[4];
  store_le32(marker, static_cast<std::uint32_t>(size));
  // Framed a block at a time: one system write for many records.
  const std::size_t framed = size + 8, per_block = std::max<std::size_t>(1, (std::size_t{1} << 16) / framed);
  std::vector<unsigned char> block(per_block * framed);
  const std::size_t n = data.size() / size;
  for (std::size_t first = 0; first < n; first += per_block) {
    const std::size_t k = std::min(per_block, n - first);
    unsigned char* out = block.data();
    for (std::size_t j = 0; j < k; ++j, out += framed) {
      std::memcpy(out, marker, 4);
      std::memcpy(out + 4, data.data() + (first + j) * size, size);
      std::memcpy(out + 4 + size, marker, 4);
    }
    if (auto e = raw_write(*c, block.data(), k * framed); !e.ok()) return e;
  }
  return {};
}

io_status read_records(std::int32_t unit, std::span<std::byte> dest, std::size_t size, std::int64_t& count) {
  count = 0;
  if (size == 0 || dest.size() % size != 0) return fail(iostat::bad_specifier, "Records of unequal length");
  const std::size_t n = dest.size() / size;
  if (n == 0) return {};
  io_status st;
  connection* c = lookup(io_op::read, unit, st);
  if (!c) return st;
  if (auto e = check_can_read(*c); !e.ok()) return e;
  if (auto e = check_form(*c, access_mode::sequential, form_kind::unformatted); !e.ok()) return e;
  const std::size_t framed = size + 8, per_block = std::max<std::size_t>(1, (std::size_t{1} << 16) / framed);
  std::vector<unsigned char> block(per_block * framed);
  std::size_t done = 0;
  while (done < n) {
    if (auto e = begin_sequential_read(*c); !e.ok()) return e;
    // The whole records the file still holds, a block at a time; whatever
    // does not frame as a record of this length goes through the one-record
    // read below, which says what is wrong with it.
    const std::int64_t left = std::max<std::int64_t>(0, c->size - c->pos);
    const std::size_t k = std::min({per_block, n - done, static_cast<std::size_t>(left / static_cast<std::int64_t>(framed))});
    std::size_t good = 0;
    if (k > 0) {
      const std::int64_t at = c->pos;
      if (auto e = raw_read(*c, block.data(), k * framed); !e.ok()) return e;
      const unsigned char* in = block.data();
      for (; good < k; ++good, in += framed) {
        if (load_le32(in) != size || load_le32(in + 4 + size) != size) break;
        std::memcpy(dest.data() + (done + good) * size, in + 4, size);
      }
      done += good;
      count = static_cast<std::int64_t>(done);
      if (good == k) continue;
      if (auto e = seek_to(*c, at + static_cast<std::int64_t>(good * framed)); !e.ok()) return e;
    }
    std::int64_t len = 0;
    const std::span<std::byte> one = dest.subspan(done * size, size);
    if (auto e = read_record(unit, one, &len); !e.ok()) return e;
    if (len != static_cast<std::int64_t>(size)) return fail(iostat::corrupt_record, "Record of " + std::to_string(len) + " bytes where " + std::to_string(size) + " were expected");
    count = static_cast<std::int64_t>(++done);
  }
  return {};
}

// The checks and positioning both stream reads share: the unit must be open
// for unformatted stream reading, the position valid and the bytes asked for
// inside the file (otherwise the unit is left at the end of the file).
static connection* start_stream_read(std::int32_t unit, std::size_t count, std::int64_t pos, io_status& st) {
  connection* c = lookup(io_op::read, unit, st);
  if (!c) return nullptr;
  if (st = check_can_read(*c); !st.ok()) return nullptr;
  if (st = check_form(*c, access_mode::stream, form_kind::unformatted); !st.ok()) return nullptr;
  if (pos < 0) {
    st = fail(iostat::bad_specifier, "Byte position " + std::to_string(pos) + " is not valid");
    return nullptr;
  }
  if (pos > 0) (void)seek_to(*c, pos - 1);
  if (c->pos + static_cast<std::int64_t>(count) > c->size) {
    (void)seek_to(*c, c->size);
    st = fail(iostat::end_of_file);
    return nullptr;
  }
  return c;
}

io_status stream_read(std::int32_t unit, std::span<std::byte> dest, std::int64_t pos) {
  io_status st;
  connection* c = start_stream_read(unit, dest.size(), pos, st);
  if (!c) return st;
  if (auto e = sync_for(*c, connection::last_op::read); !e.ok()) return e;
  return raw_read(*c, dest.data(), dest.size());
}

io_status stream_read_direct(std::int32_t unit, std::span<std::byte> dest, std::int64_t pos) {
  io_status st;
  connection* c = start_stream_read(unit, dest.size(), pos, st);
  if (!c) return st;
  if (dest.empty()) return {};
  // Bytes still in the stdio buffer must reach the file before it is read
  // around that buffer.
  if (c->last == connection::last_op::write) {
    if (std::fflush(c->f) != 0) return sys_fail(iostat::system_error, "Write failed on '" + c->name + "'", errno);
    c->last = connection::last_op::none;
  }
  const std::size_t n = dest.size();
  const bool in_peek = c->peek_len > 0 && c->pos >= c->peek_at &&
                       c->pos + static_cast<std::int64_t>(n) <= c->peek_at + static_cast<std::int64_t>(c->peek_len);
  // Right after a buffered read the bytes are most likely in the buffer already.
  if (!in_peek && c->stdio_at_pos && c->last == connection::last_op::read) return raw_read(*c, dest.data(), n);
  // The stdio stream stays where it was; the next buffered transfer seeks.
  c->stdio_at_pos = false;
  if (n > c->peek.size()) c->peek_len = 0;
  if (!in_peek) {
    // Small reads take the bytes after them too, as far as the file goes.
    const bool small = n <= c->peek.size();
    unsigned char* to = small ? c->peek.data() : reinterpret_cast<unsigned char*>(dest.data());
    const std::size_t want =
        small ? static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(c->peek.size()), c->size - c->pos))
              : n;
    c->peek_len = 0;
    const int fd = fileno(c->f);
    std::size_t done = 0;
    while (done < n) {
      ssize_t got = ::pread(fd, to + done, want - done, static_cast<off_t>(c->pos + static_cast<std::int64_t>(done)));
      if (got < 0) {
        if (errno == EINTR) continue;
        return sys_fail(iostat::system_error, "Read failed on '" + c->name + "'", errno);
      }
      if (got == 0) {  // the file was cut short under the unit
        c->pos += static_cast<std::int64_t>(done);
        return fail(iostat::end_of_file);
      }
      done += static_cast<std::size_t>(got);
    }
    if (!small) {
      c->pos += static_cast<std::int64_t>(n);
      return {};
    }
    c->peek_at = c->pos;
    c->peek_len = done;
  }
  std::memcpy(dest.data(), c->peek.data() + (c->pos - c->peek_at), n);
  c->pos += static_cast<std::int64_t>(n);
  return {};
}

io_status stream_write(std::int32_t unit, std::span<const std::byte> src, std::int64_t pos) {
  io_status st;
  connection* c = lookup(io_op::write, unit, st);
  if (!c) return st;
  if (auto e = check_can_write(*c); !e.ok()) return e;
  if (auto e = check_form(*c, access_mode::stream, form_kind::unformatted); !e.ok()) return e;
  if (pos < 0) return fail(iostat::bad_specifier, "Byte position " + std::to_string(pos) + " is not valid");
  if (pos > 0) (void)seek_to(*c, pos - 1);
  if (auto e = sync_for(*c, connection::last_op::write); !e.ok()) return e;
  return raw_write(*c, src.data(), src.size());
}

io_status direct_read(std::int32_t unit, std::int64_t rec, std::span<std::byte> dest) {
  io_status st;
  connection* c = lookup(io_op::read, unit, st);
  if (!c) return st;
  if (auto e = check_can_read(*c); !e.ok()) return e;
  if (c->access != access_mode::direct) return fail(iostat::not_allowed, "Record number given for a unit not connected for direct access");
  if (rec < 1) return fail(iostat::bad_record_number);
  if (static_cast<std::int64_t>(dest.size()) > c->recl) return fail(iostat::read_past_record);
  if (rec - 1 > (c->size - 1) / c->recl || c->size == 0) return fail(iostat::end_of_file);
  std::int64_t offset = (rec - 1) * c->recl;
  if (offset + static_cast<std::int64_t>(dest.size()) > c->size)
    return corrupt(*c, "record " + std::to_string(rec) + " is cut short");
  (void)seek_to(*c, offset);
  if (auto e = sync_for(*c, connection::last_op::read); !e.ok()) return e;
  return raw_read(*c, dest.data(), dest.size());
}

io_status direct_write(std::int32_t unit, std::int64_t rec, std::span<const std::byte> src) {
  io_status st;
  connection* c = lookup(io_op::write, unit, st);
  if (!c) return st;
  if (auto e = check_can_write(*c); !e.ok()) return e;
  if (c->access != access_mode::direct) return fail(iostat::not_allowed, "Record number given for a unit not connected for direct access");
  if (rec < 1) return fail(iostat::bad_record_number);
  if (static_cast<std::int64_t>(src.size()) > c->recl) return fail(iostat::record_too_long);
  if (rec - 1 > (INT64_MAX / c->recl) - 1) return fail(iostat::bad_record_number, "Record number too large");
  (void)seek_to(*c, (rec - 1) * c->recl);
  if (auto e = sync_for(*c, connection::last_op::write); !e.ok()) return e;
  if (auto e = raw_write(*c, src.data(), src.size()); !e.ok()) return e;
  std::array<char, 512> fill;
  fill.fill(c->form == form_kind::formatted ? ' ' : '\0');
  std::int64_t left = c->recl - static_cast<std::int64_t>(src.size());
  while (left > 0) {
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, fill.size()));
    if (auto e = raw_write(*c, fill.data(), n); !e.ok()) return e;
    left -= static_cast<std::int64_t>(n);
  }
  return {};
}

io_status inquire_unit(std::int32_t unit, unit_info& info) {
  io_status st;
  info = unit_info{};
  if (injected(io_op::inquire, unit, st)) return st;
  connection* c = unit_io_find(unit);
  if (!c) return {};
  info.opened = true;
  info.name = c->name;
  static constexpr const char* access[] = {"SEQUENTIAL", "STREAM", "DIRECT"};
  info.access = access[static_cast<int>(c->access)];
  info.form = c->form == form_kind::formatted ? "FORMATTED" : "UNFORMATTED";
  info.action = c->action == action_kind::read ? "READ" : c->action == action_kind::write ? "WRITE" : "READWRITE";
  info.recl = c->recl;
  info.size = c->size;
  info.position = c->pos + 1;
  return {};
}

io_status inquire_position(std::int32_t unit, std::int64_t& position, std::int64_t& size) {
  io_status st;
  position = 0;
  size = 0;
  if (injected(io_op::inquire, unit, st)) return st;
  connection* c = unit_io_find(unit);
  if (!c) return {};
  position = c->pos + 1;
  size = c->size;
  return {};
}

io_status inquire_file(std::string_view name, file_info& info) {
  io_status st;
  info = file_info{};
  if (injected(io_op::inquire, -1, st)) return st;
  std::string n(trim(name));
  if (n.empty()) return {};
  struct stat sb {};
  if (::stat(n.c_str(), &sb) != 0) {
    // A file deleted while connected is still known by its name.
    for (auto& [u, c] : state().units)
      if (c->name == n) {
        info.opened = true;
        info.unit = u;
      }
    if (const std::int32_t u = unit_making(n); u != 0) {
      info.exists = true;
      info.opened = true;
      info.unit = u;
    }
    if (find_held(n) != state().held.end()) info.exists = true;
    return {};
  }
  info.exists = !S_ISDIR(sb.st_mode);
  for (auto& [u, c] : state().units)
    if (c->dev == sb.st_dev && c->ino == sb.st_ino) {
      info.opened = true;
      info.unit = u;
    }
  if (find_held(n) != state().held.end()) info.exists = true;
  // The file being made beside the name is the one the name stands for.
  if (const std::int32_t u = unit_making(n); u != 0) {
    info.exists = true;
    info.opened = true;
    info.unit = u;
  }
  return {};
}

}  // namespace rt
