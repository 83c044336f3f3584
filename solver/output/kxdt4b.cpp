/*
 * Copies a whole text file into one header of a Header Array file. All lines are read into memory
 * first, because their number and greatest trimmed length fix the size of the block that `putcv`
 * writes in one call. A read error or a file without lines stops the run before anything is
 * written.
 */
#include "solver/output/kxdt4b.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"

namespace {
std::string_view long_name(std::string_view header) {
  if (header == "CMDF") return "Lines of the Command file";
  if (header == "NBFL") return "Lines of the NRO file";
  if (header == "STFL") return "Lines of the Stored-input file";
  return "Lines of a text file";
}
}  // namespace

void kxdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t /*lldaf*/,
            std::string_view header, bool& /*headfd*/, std::int32_t& totlin, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXDT4B");
  if (rt::trim(action) != "ttoha") {
    errmes = "E-Unexpected ACTION " + std::string(rt::trim(action));
    termination::error_stop("KXDT4B", errmes, termination::kInternalError);
    return;
  }
  constexpr std::size_t kMmline = 512;
  std::vector<std::string> lines;
  // Starts at 1 so that a file of blank lines still gives strings of one character.
  std::size_t maxl = 1;
  (void)rt::rewind_unit(drtun);
  for (;;) {
    std::string line;
    const rt::io_status st = rt::read_line(drtun, line);
    if (st.end_of_file()) break;
    if (!st.ok()) {
      errmes = "E-Read error";
      termination::error_stop("KXDT4B", errmes, termination::kReadError, st.code, drtun);
      return;
    }
    if (line.size() > kMmline) line.resize(kMmline);
    maxl = std::max(maxl, rt::trim(line).size());
    lines.push_back(line);
  }
  totlin = static_cast<std::int32_t>(lines.size());
  if (lines.empty()) {
    errmes = "E-End of file";
    termination::error_stop("KXDT4B", errmes, termination::kEndOfFile, std::nullopt, drtun);
    return;
  }
  // Filled with blanks, which pads the shorter lines. With `maxl` = 5 the second line starts at
  // offset 5.
  std::vector<char> block(lines.size() * maxl, ' ');
  for (std::size_t j = 0; j < lines.size(); ++j) {
    // A line can be longer than `maxl` through trailing blanks, which are dropped here.
    const std::size_t n = std::min(maxl, lines[j].size());
    std::copy_n(lines[j].data(), n, block.data() + j * maxl);
  }
  rt::text_array_view view(block.data(), maxl, static_cast<std::int64_t>(lines.size()));
  putcv(unfun, header, view, totlin, 1, totlin, static_cast<std::int32_t>(maxl), long_name(header), errmes);
}
