// Splitting the statement stream into one file per loop.
#include "solver/model/axs_splitting.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/model/nbngcom1.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxunit.h"
#include "runtime/temp_folder.h"

namespace axs_splitting {

namespace {

// Copies a stream of length-framed records into one temporary file per loop, then gives the loop
// table's entries the unit to read from next. The split walks the stream once, keeping the open
// loops on a stack whose top is the unit being written, and lists the units in order of their
// begin records. The assignment replays the same nesting over the loop table, so it needs that
// list filled first and the begin entries in stream order. Errors found on the way end the run
// through one non-returning stop.
constexpr std::string_view kAxsSplittingName = "SPLIT_AXS_LOOPS";

[[noreturn]] void stop(std::string_view routine, std::string_view message, std::int32_t code,
                       std::optional<std::int32_t> iostatus = std::nullopt,
                       std::optional<std::int32_t> unit = std::nullopt) {
  termination::fatal_stop(routine, message, code, iostatus, unit);
}

[[noreturn]] void damaged(std::string_view axsfile, std::string_view what) {
  report_damaged(kAxsSplittingName, axsfile, what);
}

// A loop file created exclusively under a fresh name and opened as a stream
// on a new unit. A folder that takes no file stops the run naming it.
std::int32_t new_loop_file(std::vector<std::string>& names) {
  rt::errmes_t errmes;
  const rt::temp_place place = rt::temp_folder_of_files();
  const std::string& folder = place.folder;
  std::string name = folder + "/kxXXXXXX.taxs";
  // mkstemps replaces the six X's in place, so name afterwards holds the real path; 5 is the
  // length of the suffix ".taxs".
  const int fd = ::mkstemps(name.data(), 5);
  if (fd < 0) {
    // Saved first, because the calls that build and print the message may change errno.
    const int error = errno;
    kx_output::say(" %% Cannot create a file in the folder " + rt::temp_folder_said(place) + ": " +
                   std::strerror(error) + ".");
    stop(kAxsSplittingName, "E-Unable to create a file for a loop of the Auxiliary Statement file",
         termination::user_err_id);
  }
  ::close(fd);
  std::int32_t unit = 0;
  kxunit("new", unit, errmes);
  // The file exists already, hence status old. Stream access lets write_framed place the length
  // words itself.
  auto st = rt::open_unit(unit, {.name = name,
                                 .status = rt::open_status::old,
                                 .access = rt::access_mode::stream,
                                 .form = rt::form_kind::unformatted});
  if (!st.ok()) {
    // The file is not yet registered for deletion, so it has to be removed here before the stop.
    std::filesystem::remove(name);
    stop(kAxsSplittingName, "E-Unable to open essential file " + name, termination::user_err_id);
  }
  // Registered at once, so that a stop on a damaged stream removes it too.
  termination_types::add_file_handle(unit, "AXS split", "delete", name);
  // The caller appends the returned unit to unit_list, so names[i - 1] belongs to unit_list(i).
  // The final loop of split_axs_loops relies on this pairing.
  names.push_back(name);
  return unit;
}

// Writes the length, the bytes and the length again, the framing of an unformatted sequential
// record, so that the file can later be reopened for record reading. A record of 11 bytes takes 19
// in the file. The cast to 4 bytes holds because the caller has already limited the length to
// max_record_bytes.
void write_framed(std::int32_t unit, const std::vector<std::byte>& bytes, std::string_view name) {
  const auto len = static_cast<std::int32_t>(bytes.size());
  std::array<std::byte, 4> l{};
  std::memcpy(l.data(), &len, 4);
  if (!rt::stream_write(unit, l).ok() || !rt::stream_write(unit, bytes).ok() || !rt::stream_write(unit, l).ok()) {
    stop(kAxsSplittingName, "E-Unable to write to " + std::string(name), termination::write_err_id);
  }
}

}  // namespace

// A statement file that cannot be what the translator wrote: the run stops
// naming the file rather than read past its records or size tables by it.
void report_damaged(std::string_view routine, std::string_view file, std::string_view what) {
  kx_output::kx_to_out_1('t', 0, std::string(R"(\\n %% Auxiliary Statement file )") + std::string(rt::trim(file)) +
                                     R"( is damaged:\\n    )" + std::string(what) + ".");
  stop(routine, "E-Damaged Auxiliary Statement file", termination::user_err_id);
}

void split_axs_loops(std::int32_t axsun, std::string_view axsfile) {
  kx_callinfo::scope ci(kAxsSplittingName);
  rt::errmes_t errmes;
  unit_list = kx_list_int::create_list_int(20, "unit_list");
  // The bottom entry is the file for statements outside all loops and is never popped; the entries
  // above it are the loops now open.
  auto stack = kx_list_int::create_list_int(20, "unit_stack");
  const std::string file(rt::trim(axsfile));

  // Read only: the statement file beside the program may belong to
  // another user or lie in a folder the run cannot write.
  if (!rt::open_unit(axsun, {.name = file,
                             .status = rt::open_status::old,
                             .access = rt::access_mode::stream,
                             .form = rt::form_kind::unformatted,
                             .action = rt::action_kind::read})
           .ok()) {
    stop(kAxsSplittingName, "E-Unable to open essential file " + file, termination::user_err_id);
  }
  std::vector<std::string> names;
  std::int32_t current = new_loop_file(names);
  kx_list_int::list_int_append(unit_list, current);
  kx_list_int::list_int_append(stack, current);

  std::int32_t loop_records = 0;
  longest_record = 0;
  std::vector<std::byte> bytes;
  for (;;) {
    std::int64_t position = 0, size = 0;
    (void)rt::inquire_position(axsun, position, size);
    // Positions count from 1. In a file of 100 bytes, position 1 leaves 100 and position 101
    // leaves 0, which is the regular end.
    const std::int64_t left = size - position + 1;
    if (left <= 0) break;
    if (left < 4) damaged(file, "a record length is cut short at the end of the file");
    std::int32_t len = 0;
    auto st = rt::stream_read(axsun, std::as_writable_bytes(std::span(&len, 1)));
    if (!st.ok()) stop(kAxsSplittingName, "E-Bad Read in axs file", termination::read_err_id, st.code, axsun);
    // Tested before the buffer is sized, since a negative length would become a huge one in the
    // cast to size_t.
    if (len < 0 || len > max_record_bytes) {
      damaged(file, "a record of " + std::to_string(len) + " bytes (at most " + std::to_string(max_record_bytes) +
                        " are expected)");
    }
    // The body and its closing length must both fit, and the sum is taken in 8 bytes. With a
    // length of 20 and 3 bytes left after it, 24 are needed and the run stops.
    if (left - 4 < static_cast<std::int64_t>(len) + 4) damaged(file, "a record goes past the end of the file");
    bytes.assign(static_cast<std::size_t>(len), std::byte{0});
    std::int32_t closing = 0;
    st = rt::stream_read(axsun, bytes);
    if (st.ok()) st = rt::stream_read(axsun, std::as_writable_bytes(std::span(&closing, 1)));
    if (!st.ok()) damaged(file, "a record cannot be read (status " + std::to_string(st.code) + ")");
    if (closing != len) damaged(file, "a record's closing length differs from its opening length");
    longest_record = std::max(longest_record, len);

    // Copied before its kind is looked at. An end record therefore still goes into the loop it
    // ends, and a begin record also goes into the enclosing file.
    write_framed(current, bytes, names.back());
    // The length test comes first so that the reads at offsets 4, 5 and 10 stay inside the buffer.
    if (len != 11) continue;
    const auto* rec = reinterpret_cast<const char*>(bytes.data());
    if (std::string_view(rec + 4, 2) != "lp") continue;
    // Begin and end records both count, so 300 complete loops use up the limit of 600.
    if (++loop_records > max_loop_records) {
      damaged(file, "more than " + std::to_string(max_loop_records) + " loop records");
    }
    const char kind = rec[10];
    if (kind == 'b') {
      current = new_loop_file(names);
      // The begin record is written a second time, so that the loop's own file starts with it.
      write_framed(current, bytes, names.back());
      kx_list_int::list_int_append(unit_list, current);
      kx_list_int::list_int_append(stack, current);
    } else if (kind == 'e') {
      // One entry means that only the outermost file is left; popping it would leave no unit to
      // write to.
      if (kx_list_int::list_int_size(stack) < 2) damaged(file, "a loop end record with no loop open");
      (void)kx_list_int::list_int_pop(stack);
      current = kx_list_int::list_int_top(stack);
    }
  }

  const std::int32_t n = kx_list_int::list_int_size(unit_list);
  for (std::int32_t i = 1; i <= n; ++i) {
    std::int32_t unit = kx_list_int::list_int_get(unit_list, i);
    const std::string& name = names[static_cast<std::size_t>(i - 1)];
    if (i == 1) {
      // The statements outside all loops are read from the statement file.
      (void)rt::close_unit(unit, rt::close_status::remove);
      // The file is gone, so its entry for deletion goes too.
      termination_types::delete_file_handle(unit);
      kxunit("end", unit, errmes);
      continue;
    }
    // Closing and reopening goes back to the start and changes from stream to record access; the
    // file is only read from here on.
    if (!rt::close_unit(unit).ok() ||
        !rt::open_unit(unit, {.name = name,
                              .status = rt::open_status::old,
                              .form = rt::form_kind::unformatted,
                              .action = rt::action_kind::read})
             .ok()) {
      stop(kAxsSplittingName, "E-Unable to open essential file " + name, termination::user_err_id);
    }
    kxuni2("tempcopy", unit, "AXS split", errmes);
  }
  // The first place held the unit of the removed copy; it now names the statement file itself.
  kx_list_int::list_int_set(unit_list, axsun, 1);
  clfile(axsun, "keep", errmes);
  kx_list_int::list_int_destroy(stack);
}

void assign_loop_axs_files(std::int32_t numloop) {
  kx_callinfo::scope ci("ASSIGN_LOOP_AXS_FILES");
  auto stack = kx_list_int::create_list_int(20, "unit_stack");
  // Place in unit_list of the loop begun last. It does not fall at an end record, so a sibling
  // loop gets its own unit: with units 7, 8, 9 and records begin, end, begin, end, the units given
  // are 8, 7, 9, 7.
  std::int32_t i = 1;
  std::int32_t current = kx_list_int::list_int_get(unit_list, 1);
  kx_list_int::list_int_append(stack, current);
  for (std::int32_t k = 1; k <= numloop; ++k) {
    auto& rec = nbngcom1::loopigarray(k);
    if (rec.beginendtype == nbngcom1::lpigbegin) {
      ++i;
      // The table has more begin records than the stream that was split.
      if (i > kx_list_int::list_int_size(unit_list)) stop("ASSIGN_LOOP_AXS_FILES", "Stack not done", termination::prog_err_id);
      current = kx_list_int::list_int_get(unit_list, i);
      kx_list_int::list_int_append(stack, current);
    } else if (rec.beginendtype == nbngcom1::lpigend) {
      if (kx_list_int::list_int_size(stack) < 2) stop("ASSIGN_LOOP_AXS_FILES", "Stack not done", termination::prog_err_id);
      (void)kx_list_int::list_int_pop(stack);
      current = kx_list_int::list_int_top(stack);
    }
    // Set for records of other types too; they take the unit current at that point.
    rec.switch_axsun = current;
  }
  // A loop left open in the table shows up here as an extra entry.
  if (kx_list_int::list_int_size(stack) != 1) stop("ASSIGN_LOOP_AXS_FILES", "Stack not done", termination::prog_err_id);
  kx_list_int::list_int_destroy(stack);
}

}  // namespace axs_splitting

void axs_splitting::reset_state() {
  unit_list = {};
  longest_record = 0;
}
