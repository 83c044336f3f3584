/*
 * Moves the accuracy-summary lines between module kxaccsum and the character headers of a file.
 * One entry point chooses by action: reset the module's counts and kinds, write its lines out, or
 * copy the headers from one file to another without looking at the module. Writing relies on the
 * counts and kinds having been set along with the lines; a count of zero means that the header is
 * left out. Unknown actions and kinds end in an internal-error stop.
 */
#include "solver/output/accuracy_headers.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/header_positioning.h"
#include "solver/print/header_echo_off.h"
#include "solver/model/kxaccsum.h"

namespace {

constexpr char kRname[] = "KXWIACS";
constexpr char varaccsumheader[] = "ACSV";
constexpr char dataaccsumheader[] = "ACSD";
// Has to equal the line length of the arrays in kxaccsum, because write_summary takes them by
// reference with this width in their type.
constexpr std::int32_t mmsumwidth = 132;

[[noreturn]] void internal_stop(const std::string& message, rt::text_ref errmes) {
  errmes = message;
  termination::error_stop(kRname, message, termination::prog_err_id);
  // Keeps the [[noreturn]] promise should error_stop ever come back.
  throw std::logic_error("error_stop returned");
}

// Writes the `n` lines of one summary as strings as long as its longest
// line without trailing blanks (at least one character).
void write_summary(std::int32_t unit, const char* header, rt::farray<rt::ftext<mmsumwidth>, 1>& lines,
                   std::int32_t n, std::string_view lname, rt::text_ref errmes) {
  // Starting at 1 gives blank lines a valid string length. Lines of 10, 57 and 0 characters after
  // trimming give strings of 57.
  std::int32_t width = 1;
  for (std::int32_t i = 1; i <= n; ++i)
    width = std::max(width, static_cast<std::int32_t>(lines(i).trimmed().size()));
  putcv(unit, header, lines, n, 1, n, width, lname, errmes);
}

// Copies `header` from `readun` to `writeun` when the source file has it.
void copy_header(std::string_view header, std::int32_t writeun, std::int32_t readun, rt::text_ref errmes) {
  // A missing header is passed over quietly, so a file without summaries can be copied from.
  if (!har_files::file_has_header(readun, header)) return;
  kxtrhd(header, readun, writeun, errmes);
}

}  // namespace

void kxwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRname);
  model_reads::echo_off quiet(errmes);
  const std::string_view act = rt::trim(action);
  if (act == "i") {
    // The line arrays stay as they are; zero counts are enough to make a later "w" skip them.
    kxaccsum::numvarsumstrings = 0;
    kxaccsum::numdatasumstrings = 0;
    kxaccsum::varaccsumtype = ' ';
    kxaccsum::dataaccsumtype = ' ';
  } else if (act == "w") {
    if (kxaccsum::numvarsumstrings > 0) {
      const char t = kxaccsum::varaccsumtype;
      // The kind is checked only when there are lines, so the blank kind left by a reset is no
      // error.
      if (t != '1' && t != 'o') internal_stop(std::string("E-Unexpected VarAccSumType:") + t, errmes);
      write_summary(writeun, varaccsumheader, kxaccsum::varaccsumstrings, kxaccsum::numvarsumstrings,
                    t == '1' ? "Variable Accuracy Summary" : "Overall Variable Accuracy Summary", errmes);
    }
    if (kxaccsum::numdatasumstrings > 0) {
      const char t = kxaccsum::dataaccsumtype;
      // By now the variable header may already have been written; a stop here does not take it
      // back.
      if (t != '1' && t != 'o') internal_stop(std::string("E-Unexpected DataAccSumType:") + t, errmes);
      write_summary(writeun, dataaccsumheader, kxaccsum::dataaccsumstrings, kxaccsum::numdatasumstrings,
                    t == '1' ? "Updated Data Accuracy Summary" : "Overall Updated Data Accuracy Summary", errmes);
    }
  } else if (act == "rw") {
    copy_header(varaccsumheader, writeun, readun, errmes);
    copy_header(dataaccsumheader, writeun, readun, errmes);
  } else {
    internal_stop("E-Unexpected ACTION:" + std::string(action), errmes);
  }
}
