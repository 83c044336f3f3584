// Unit-based file I/O: the run-time layer under the solver's file routines.
//
// A unit number (the solver takes them from its unit table, 51 to 1074) is
// connected to one open file. A connection has an access mode and a form:
//
//   sequential formatted    lines of text ending in '\n' (a '\r' before it is
//                           dropped on reading); an optional record length
//                           limits the characters written per line;
//   sequential unformatted  records framed by a 4-byte little-endian length
//                           before and after the data;
//   stream (unformatted)    bytes at 1-based byte positions, no framing (the
//                           Header Array layer frames its own records);
//   direct                  fixed-length records addressed by number (1-based).
//
// Every operation returns an `io_status`: code 0 on success, -1 end of file,
// -2 end of record, a positive code for an error, with a message text (what
// the routines of the I/O error reports call the run-time's text). Failures
// never throw and never end the run: the caller reads the status and decides.
//
//   rt::open_spec spec{.name = "run.bin", .status = rt::open_status::replace,
//                      .access = rt::access_mode::sequential,
//                      .form = rt::form_kind::unformatted};
//   if (auto st = rt::open_unit(60, spec); !st.ok()) { ... st.code, st.message ... }
//   (void)rt::write_record(60, rt::as_record_bytes(values));
//   (void)rt::close_unit(60, rt::close_status::keep);
//
// Reads are buffered (stdio buffers of 64 KiB; large transfers go straight
// into the caller's memory) and every length read from a file is checked
// against what is left in the file before it sizes anything.
//
// Positions: the layer keeps the current byte offset and the file size of
// each connection itself, so inquiries cost no system call. A sequential
// write that is not at the end of the file first cuts the file there: the
// record written becomes the last one, as sequential files require.
//
// Tests make any operation fail through `set_io_fault_hook`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// I/O status codes. The texts of io_status_text() go with them.
namespace iostat {
inline constexpr std::int32_t ok = 0;
inline constexpr std::int32_t end_of_file = -1;
inline constexpr std::int32_t end_of_record = -2;
inline constexpr std::int32_t wrong_form = 5001;         // formatted transfer on an unformatted unit or the reverse
inline constexpr std::int32_t not_connected = 5002;      // no file connected to the unit
inline constexpr std::int32_t file_not_found = 5003;     // status old on a missing file
inline constexpr std::int32_t file_exists = 5004;        // status new on an existing file
inline constexpr std::int32_t cannot_open = 5005;        // the system refused the open (see the message)
inline constexpr std::int32_t already_connected = 5006;  // the file is connected to another unit
inline constexpr std::int32_t bad_specifier = 5007;      // an open or transfer argument out of range
inline constexpr std::int32_t past_end_of_file = 5008;   // read again after an end of file
inline constexpr std::int32_t system_error = 5009;       // read, write, seek or close failed (see the message)
inline constexpr std::int32_t corrupt_record = 5010;     // record framing damaged or longer than the file
inline constexpr std::int32_t not_allowed = 5011;        // operation not allowed for the connection
inline constexpr std::int32_t bad_record_number = 5012;  // direct-access record number below 1
inline constexpr std::int32_t record_too_long = 5013;    // write longer than the record length
// 5014 is left out: the solver reads it as the allocation status of a memory shortage.
inline constexpr std::int32_t read_past_record = 5016;   // read more data than the record holds
}  // namespace iostat

// The fixed text of a status code; empty for 0 and unknown codes.
std::string_view io_status_text(std::int32_t code) noexcept;

// Outcome of one I/O operation: `code` as above, `message` the run-time's
// text for a failure (empty on success).
struct [[nodiscard]] io_status {
  std::int32_t code = 0;
  std::string message;
  bool ok() const noexcept { return code == 0; }
  bool end_of_file() const noexcept { return code == iostat::end_of_file; }
};

enum class open_status { old, new_file, replace, unknown };
enum class access_mode { sequential, stream, direct };
enum class form_kind { formatted, unformatted };
enum class action_kind { readwrite, read, write };
// discard: the file this connection made beside its name goes and the name
// keeps what it held (a write probe); for any other file it is remove.
enum class close_status { keep, remove, discard };

struct open_spec {
  std::string_view name;                   // trailing blanks are ignored
  open_status status = open_status::unknown;
  access_mode access = access_mode::sequential;
  form_kind form = form_kind::formatted;
  action_kind action = action_kind::readwrite;
  std::int64_t recl = 0;                   // direct: bytes per record (> 0 required);
                                           // sequential formatted: longest line, 0 = no limit
  bool append = false;                     // position at the end instead of the start
  // An output that a stop must never leave half-made under its name:
  // with `replace` the file is made beside the name and renamed over it by
  // a `keep` close; an `old` file opened for reading and writing stays as
  // it is until its first write, which moves it to a copy beside the name,
  // renamed over it likewise. Until then the name holds what it held.
  bool beside = false;
};

// open_unit: connects `unit` (> 0) to the file `spec.name`. A unit that is
// already connected is first closed (keeping its file). Fails with
// already_connected when another unit has the same file open, file_not_found
// for status old on a missing file, file_exists for status new on an existing
// one, cannot_open when the system refuses (the message names the reason).
// On failure the unit is left unconnected.
io_status open_unit(std::int32_t unit, const open_spec& spec);

// close_unit: ends the connection; `remove` deletes the file afterwards.
// An unconnected unit is not an error (nothing to close). After a failure of
// the flush or the delete the unit is disconnected all the same. A file made
// beside its name is synced and renamed over the name by `keep`; when that
// fails the file goes, the name keeps what it held and the status says why.
io_status close_unit(std::int32_t unit, close_status status = close_status::keep);

// Closes every connected unit, keeping the files (end of a test or a run):
// the files made beside their names take them (or are held, below).
void close_all_units() noexcept;

// The text of the last operation the system refused (a read, write, seek,
// flush or close: "Write failed on 'x.sl4': No space left on device"), for
// the reports that are handed only a status code.
std::string last_system_failure();

// Outputs held to the end of the run. While a model program runs
// (ON), a keep close of a file made beside its name leaves it beside the
// name, in flight, and it stands for the name: an open, an inquiry, a copy
// (file_now) or a removal (remove_held_file) by the name finds it, a new
// file of the name replaces it. `end_of_run_outputs` then puts every held
// file in place when the run ended well (OK) as one set, in the order they
// were last closed (rt::put_set_in_place: recorded, renamed, undone on a
// failure), or takes them all away, and the names keep what they held:
// a run that stops with an error, a failed write or a signal changes no
// output. 0, or the errno of what failed, WHY then "Unable to put the new
// file 'NAME' in place: REASON" (every name keeps what it held, and no held
// file is left). After a bad end a keep close takes
// its file away too. Without ON (tests, the other programs) files take
// their names at their keep close, as always.
void hold_outputs_to_end_of_run(bool on);
int end_of_run_outputs(bool ok, std::string& why);
// A folder whose files other processes read while the run goes on (a
// servant's, written by its master, or the servant's own): its files take
// their names at their close.
void hand_over_folder(std::string_view dir);
// The file open on UNIT takes its name at its keep close, however the run
// ends (a file of what went wrong, once it holds something).
void put_in_place_at_close(std::int32_t unit);
// Where the file of NAME is now: the file being made or held beside it,
// else NAME itself.
std::string file_now(std::string_view name);
// Whether a file is held for NAME.
bool holds_file(std::string_view name);
// Takes the held file of NAME away (and the old file under NAME when the
// held one was its copy); false when none is held.
bool remove_held_file(std::string_view name);
// Makes SIGTERM, SIGINT and SIGHUP remove the files the program is writing
// beside their names before it ends by the signal (runtime/file_make.h):
// a model stopped by its orchestrator leaves no half-made file there.
void stop_signals_remove_files_in_flight();
// A write past the file size limit fails with the system's reason, named
// with its file as every refused write, instead of ending the run
// (rt::size_limit_refuses_writes): called before the run writes anything.
void size_limit_fails_writes();
// Finishes in the current folder the sets of outputs that runs killed
// while they put them in place left there (rt::finish_interrupted_sets):
// "" or, for a record there that stays, what the run stops with.
std::string finish_interrupted_sets_here();
// What such a stop does first (rt::on_stop_signal_first): a master ends its
// servants, a servant whose master is gone empties its folder.
void stop_signals_call_first(void (*first)(int));
// The one way a folder is emptied (rt::empty_folder): its regular files
// but the leaf names in KEEP (ended by nullptr); safe in a signal handler.
void empty_folder_of_files(const char* dir, const char* const* keep = nullptr);

// Positioning. rewind: sequential and stream units go to their start.
// backspace: a sequential unit goes back over one record (after an end of
// file: back to before the end-of-file mark, i.e. at the end). Neither is
// allowed on a direct-access unit.
io_status rewind_unit(std::int32_t unit);
io_status backspace_unit(std::int32_t unit);
io_status flush_unit(std::int32_t unit);

// Formatted sequential transfer. write_line adds the line end unless
// `advance` is false (the next write continues the same line). read_line
// returns the next line without its line end.
io_status write_line(std::int32_t unit, std::string_view text, bool advance = true);
io_status read_line(std::int32_t unit, std::string& line);

// Unformatted sequential transfer. A record is at most 2^31 - 1 bytes.
// write_record with several parts writes them as one record.
io_status write_record(std::int32_t unit, std::span<const std::byte> data);
io_status write_record(std::int32_t unit, std::initializer_list<std::span<const std::byte>> parts);
// Reads the whole next record into `data` (resized to the record's length).
io_status read_record(std::int32_t unit, std::vector<std::byte>& data);
// Reads the first dest.size() bytes of the next record and passes over the
// rest; read_past_record (and the unit after the record) when the record is
// shorter. `length`, when given, receives the record's full length.
io_status read_record(std::int32_t unit, std::span<std::byte> dest, std::int64_t* length = nullptr);
// Passes over the next record.
io_status skip_record(std::int32_t unit);
// Many records of one length `size` at a time, for files of many short
// records: `data` holds them back to back (its length a multiple of
// `size`) and the file gets what as many write_record calls would write.
io_status write_records(std::int32_t unit, std::span<const std::byte> data, std::size_t size);
// Reads the next records of length `size` into `dest` (dest.size() / size of
// them), `count` those read. It stops at the first record it cannot read,
// with the status one read_record of `size` bytes would give for it
// (end_of_file, read_past_record for a shorter one) or corrupt_record for
// a longer one; the records before it are in `dest`.
io_status read_records(std::int32_t unit, std::span<std::byte> dest, std::size_t size, std::int64_t& count);

// Stream transfer at the 1-based byte position `pos` (0: the current one).
// A read that would go past the end of the file reads nothing and gives
// end_of_file, leaving the unit at the end.
io_status stream_read(std::int32_t unit, std::span<std::byte> dest, std::int64_t pos = 0);
io_status stream_write(std::int32_t unit, std::span<const std::byte> src, std::int64_t pos = 0);
// stream_read without the unit's buffer: the bytes come straight from the
// file (a positioned system read) and the unit ends after them, as with
// stream_read. For a few bytes far from the last transfer, e.g. the framing
// of records being passed over, where a buffered read would fill 64 KiB to
// use a handful. Same checks and statuses as stream_read.
io_status stream_read_direct(std::int32_t unit, std::span<std::byte> dest, std::int64_t pos = 0);

// Direct-access transfer of record `rec` (1-based). A read of a record
// beyond the end of the file gives end_of_file; a read longer than the
// record length read_past_record; a write longer than it record_too_long.
// A write shorter than the record length fills the rest with zero bytes
// (unformatted) or blanks (formatted).
io_status direct_read(std::int32_t unit, std::int64_t rec, std::span<std::byte> dest);
io_status direct_write(std::int32_t unit, std::int64_t rec, std::span<const std::byte> src);

// What is known of a unit. For an unconnected unit `opened` is false,
// `access` and `form` are "UNDEFINED" and the rest is empty or 0; that is
// not an error.
struct unit_info {
  bool opened = false;
  std::string name;                 // as given when opened, without trailing blanks
  std::string access = "UNDEFINED"; // "SEQUENTIAL", "STREAM" or "DIRECT"
  std::string form = "UNDEFINED";   // "FORMATTED" or "UNFORMATTED"
  std::string action;               // "READ", "WRITE" or "READWRITE"
  std::int64_t recl = 0;
  std::int64_t size = 0;            // bytes in the file
  std::int64_t position = 0;        // 1-based position of the next byte
};
io_status inquire_unit(std::int32_t unit, unit_info& info);
// The `position` and `size` of inquire_unit alone (0 and 0 for an
// unconnected unit), without building its texts: for walks that ask at
// every record.
io_status inquire_position(std::int32_t unit, std::int64_t& position, std::int64_t& size);

// What is known of a file name: whether it exists (as a file, not a folder)
// and whether it is connected, and to which unit (-1 when it is not).
struct file_info {
  bool exists = false;
  bool opened = false;
  std::int32_t unit = -1;
};
io_status inquire_file(std::string_view name, file_info& info);

// Views of values as the bytes of a record.
template <class T>
std::span<const std::byte> as_record_bytes(const T& value) noexcept {
  return std::as_bytes(std::span<const T, 1>(&value, 1));
}
template <class T>
std::span<const std::byte> as_record_bytes(std::span<const T> values) noexcept {
  return std::as_bytes(values);
}
inline std::span<const std::byte> as_record_bytes(std::string_view text) noexcept {
  return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

// Test seam: when set, the hook is asked before each operation and a
// non-zero answer makes the operation fail with that code, changing nothing.
// `unit` is -1 for an inquiry by name.
enum class io_op { open, close, read, write, rewind, backspace, flush, inquire };
using io_fault_hook = std::function<std::int32_t(io_op, std::int32_t unit)>;
void set_io_fault_hook(io_fault_hook hook);

}  // namespace rt
