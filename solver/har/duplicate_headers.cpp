/*
 * Compares the header names of a file pair by pair and reports those that occur more than once.
 * The outer loop takes each name at its first occurrence, and the inner one looks for equals
 * behind it and prints a row for each. `disthd` is both the result and the sign that the opening
 * warning is still to be printed, so text, warning count and `errmes` are produced once per call.
 * The work grows with the square of the number of names or faster.
 */
#include "solver/har/duplicate_headers.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"

namespace {

// Equal over the whole field, the letters A to Z folded.
bool same_name(std::string_view a, std::string_view b) {
  // Names of different lengths never match; within one call both are cut to the same width, so
  // trailing blanks take part in the comparison.
  if (a.size() != b.size()) return false;
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

void row(std::int32_t position, std::string_view name) {
  kx_output::kx_to_out_3('t', 0, std::string(7, ' '), std::to_string(position),
                         std::string(18, ' ') + std::string(rt::trim(name)));
}

}  // namespace

void duphd(std::int32_t mmhead, std::int32_t nhead, rt::text_array_view head, bool& disthd, rt::text_ref errmes) {
  kx_callinfo::scope ci("DUPHD");
  disthd = true;
  // Never look past the names the list holds.
  const std::int64_t n = std::min<std::int64_t>({nhead, mmhead, head.size()});
  // With fewer than two names `disthd` stays true, and neither `errmes` nor the output is touched.
  if (n < 2) return;
  auto name = [&](std::int64_t i) { return head(i).view().substr(0, std::min<std::size_t>(40, head.elem_len())); };
  for (std::int64_t i = 1; i <= n - 1; ++i) {
    // With one name at positions 2, 5 and 9, the pass for 2 prints all three rows; the passes for
    // 5 and 9 find it at 2 and skip. Without this, 5 and 9 would form a second group.
    bool seen = false;
    for (std::int64_t j = 1; j < i && !seen; ++j) seen = same_name(name(j), name(i));
    if (seen) continue;  // reported with its first occurrence
    bool group = false;
    for (std::int64_t k = i + 1; k <= n; ++k) {
      if (!same_name(name(i), name(k))) continue;
      if (disthd) {
        kx_output::kx_to_out_1('t', 0,
                               "\\\\n %%WARNING.   This Header Array file contains two or more\\\\n  different arrays "
                               "with headers which are identical (apart");
        kx_output::kx_to_out_1('t', 0, "   from possible differences between upper and lower case\\\\n    letters).");
        kx_output::kx_to_out_1('t', 0,
                               "\\\\n NOTE that a Header Array file should not contain two such\\\\n  headers because "
                               "results of reading data from such a file");
        kx_output::kx_to_out_1('t', 0,
                               "   are unpredictable.\\\\n\\\\n Details of such duplicate headers are displayed below.");
        termination::kxwrn("in", 1);
        errmes = "W-Duplicate headers";
        disthd = false;
      }
      // The heading and the row of the first occurrence wait for the first match, so a name that
      // occurs once prints nothing.
      if (!group) {
        kx_output::kx_to_out_1('t', 0, "\\\\n\\\\n **** Below are details of two (or more) identical headers. ***");
        kx_output::kx_to_out_1('t', 0, "\\\\n   POSITION ON FILE        HEADER\\\\n");
        row(static_cast<std::int32_t>(i), name(i));
        group = true;
      }
      row(static_cast<std::int32_t>(k), name(k));
    }
  }
  if (!disthd) kx_output::kx_to_out_1('t', 0, "**** END OF WARNING about duplicate headers.  ********\\\\n");
}
