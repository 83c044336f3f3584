// The calls the lower floors make of the layers above them, each entry
// registered by the layer that owns the routine.
//
// Two kinds of caller use the table. The stops (termination::kxstop,
// termination::error_stop) finish the files and the state of layers that sit
// above them: the file layer closes units and reports failed transfers, the
// Header Array layer reminds of duplicate headers, a servant tells its
// master. And the file layer and the dialogue (solver/runctl), which sit
// below the Header Array files, the manual references and the model's
// tables, call them: opening a file identifies and indexes a Header Array
// file and reports its Creation Information, closing one forgets its index,
// a message names its manual section and the arithmetic-problem poll hands
// a model's failure to its report.
//
// Each layer fills its entries at start-up with a call_registration at
// namespace scope in the file that owns the routine, under a name of its own
// (the build compiles files together in batches):
//
//   const termination::call_registration kxclose_calls([](termination::registered_calls& c) {
//     c.close_unit = &clseq;
//   });
//
// An entry left empty is skipped, as in a program that links no file of
// that layer: it has nothing of the layer to close or to ask.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace termination {

struct registered_calls {
  // ---- What closes a run: the stops call these.
  // The Header Array layer's reminder of duplicate headers read
  // (kxdphs "m"); may turn a blank end message into a warning.
  void (*duplicate_headers)(rt::text_ref end_message) = nullptr;
  // The arithmetic problem left over, if any, with its description; the
  // poll starts afresh (kxaprb with reset).
  void (*arithmetic_problem)(bool& found, rt::text_ref description) = nullptr;
  // The file layer: closes a unit ("keep" or "delete"; clseq), closes a
  // file registered with the file table (clfile), and writes a message
  // with the name of the file on a unit (kxiefn).
  void (*close_unit)(std::int32_t unit, std::string_view status, rt::text_ref errmes) = nullptr;
  void (*close_file)(std::int32_t unit, std::string_view status, rt::text_ref errmes) = nullptr;
  // The unit table: deletes the temporary converted copies still open.
  void (*delete_converted_copies)() = nullptr;
  void (*name_file)(std::int32_t outun, std::int32_t filun, std::string_view mes, rt::text_ref errmes) = nullptr;
  // The report of a failed transfer: error_type is one of termination's
  // kInternalWriteError, kEndOfFile, kWriteError, kReadError.
  void (*transfer_error)(std::int32_t error_type, std::int32_t unit, std::int32_t iostatus,
                         rt::text_ref errmes) = nullptr;
  // The report of a failed allocation or deallocation (kAllocationError,
  // kDeallocationError) with its status.
  void (*memory_error)(std::int32_t error_type, std::int32_t status, rt::text_ref report) = nullptr;
  // A servant's end: the file that tells its master it has finished (also
  // after an error), and the master's notice of a servant's fatal error.
  void (*servant_finished)(std::string_view end_message) = nullptr;
  void (*servant_fatal)(std::string_view message) = nullptr;
  // A master's end, however it ends (the normal end, its own error stop):
  // every servant it started is ended and reaped, and their folders go.
  void (*master_ends_servants)() = nullptr;

  // ---- What the file layer and the dialogue ask of the layers above.
  // The Header Array layer, for the opener (kxopen) and the closer of a
  // unit (kxclose): marks the unit of an old binary file that is a Header
  // Array file (setishaifmaybe), indexes the file on a unit from its
  // current position (create_har_file_index), forgets a unit's index
  // (remove_har_file_index) and reports a file's Creation Information
  // (rcrepw).
  void (*identify_header_array)(std::int32_t unit, std::string_view file_name, rt::text_ref errmes) = nullptr;
  void (*index_header_array)(std::int32_t unit) = nullptr;
  void (*forget_header_array)(std::int32_t unit) = nullptr;
  void (*creation_report)(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun,
                          rt::text_ref errmes) = nullptr;
  // The manual references: the hint of a message written to the terminal
  // (manreftt) and as two lines of a help text (manrefr2l).
  void (*manual_reference)(std::string_view manrefid, std::string_view oldmess, rt::text_ref errmes) = nullptr;
  void (*manual_reference_lines)(std::string_view manrefid, std::string_view oldmess, std::int32_t reqmaxll,
                                 std::int32_t lhmargin1, rt::text_ref manrefmess1, std::int32_t& lenmanrefmess1,
                                 std::int32_t lhmargin2, rt::text_ref manrefmess2, std::int32_t& lenmanrefmess2,
                                 rt::text_ref errmes) = nullptr;
  // The model's arithmetic-error report (ngier), which ends the run.
  void (*arithmetic_error_report)(std::int32_t ier, std::int32_t axtun, rt::text_ref errmes) = nullptr;
};

// The one table of the process.
inline registered_calls& registered() {
  static registered_calls table;
  return table;
}

// Fills entries of the table when the program starts (see above).
struct call_registration {
  explicit call_registration(void (*fill)(registered_calls&)) { fill(registered()); }
};

}  // namespace termination
