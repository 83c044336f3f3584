/*
 * Builds the echo text of a header read or write and compares data-type letters. rprwhs widens
 * 4-byte sizes and passes them to rprwhsv3, which puts the line together piece by piece; kxcdt
 * narrows the accepted expected types before kxcdt2 decides. A rejected argument sets the caller's
 * errmes and then goes to termination::error_stop, while a plain type mismatch is only written
 * out.
 */
#include "solver/har/header_echo.h"

#include <algorithm>
#include <array>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/kxcxsz.h"
#include "solver/base/run_control.h"

namespace {

// Both size arrays below have this length, so an nsize of 20 is cut to 15.
constexpr std::int32_t kMaxSizes = 15;

// Callers return right after this call, so nothing behind a failed check runs even if error_stop
// comes back.
void header_echo_stop(std::string_view caller, rt::text_ref errmes, std::string_view message) {
  errmes = message;
  termination::error_stop(caller, message, termination::prog_err_id);
}

// The words of a data-type letter; empty for an unknown one.
std::string_view header_echo_type_words(std::string_view t) {
  // The empty result for other letters doubles as the validity test in kxcdt2. The 's' that
  // rprwhsv3 takes is not known here.
  if (rt::text_equal(t, "r")) return "real";
  if (rt::text_equal(t, "d")) return "double precision";
  if (rt::text_equal(t, "i")) return "integer";
  if (rt::text_equal(t, "c")) return "character";
  return {};
}

}  // namespace

void rprwhsv3(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int64_t> size,
              std::int32_t stringlength, bool rphead, std::string_view header, std::int32_t linwid,
              rt::text_ref errmes) {
  kx_callinfo::scope ci("RPRWHSV3");
  rt::ftext<5> eha;
  kxeha(eha, errmes);
  if (eha == "off") return;
  // Guarantees that type[0] exists for the switch below.
  if (act.size() != 1 || type.size() != 1) return header_echo_stop("RPRWHSV3", errmes, "E-length error");

  std::string line;
  // Any other action leaves the line empty for now and is caught after the switch.
  if (act == "r") line = "(Read ";
  if (act == "w") line = "(Written ";
  switch (type[0]) {
    case 'r': line += "real array, size "; break;
    case 's': line += "real (single) array, size "; break;
    case 'd': line += "real (double) array, size "; break;
    case 'i': line += "integer array, size "; break;
    case 'c': {
      rt::ftext<12> digits;
      // nd receives the number of digits: a length of 12 gives nd = 2, and the rest of the
      // 12-character field is cut off.
      std::int32_t nd = 0;
      kxpitc(stringlength, digits, nd, errmes);
      line += "array of strings, each of length " + std::string(digits.view().substr(0, static_cast<std::size_t>(nd))) +
              ", size ";
      break;
    }
    default: return header_echo_stop("RPRWHSV3", errmes, "E-ACT or TYPE incorrect");
  }
  if (act != "r" && act != "w") return header_echo_stop("RPRWHSV3", errmes, "E-ACT or TYPE incorrect");

  // The sizes go into what is left of the 200-character line.
  std::array<std::int64_t, kMaxSizes> sizes;
  // Unused dimensions must read as 1, because the size text drops trailing ones: 10, 1, 1 is shown
  // as 10.
  sizes.fill(1);
  // Limits the copy to what the span really holds: nsize 3 with two sizes copies two, and a
  // negative nsize copies none.
  std::int32_t n = std::clamp<std::int32_t>(nsize, 0, std::min<std::int32_t>(kMaxSizes, static_cast<std::int32_t>(size.size())));
  std::copy_n(size.begin(), n, sizes.begin());
  rt::ftext<200> field(line);
  std::int32_t acdim = -1, lchar = 0;
  // The size text is written straight behind the words already in the field; "(Read real array,
  // size " takes 23 characters and leaves 177. lchar returns the length used, from which the line
  // is rebuilt.
  kxcxsz2i8(acdim, sizes, rt::text_ref(field.data() + line.size(), 200 - line.size()), lchar, errmes);
  line = std::string(field.view().substr(0, line.size() + static_cast<std::size_t>(lchar)));

  if (rphead) {
    std::size_t hn = rt::len_trim1(header);
    // With 26 characters so far and a 4-character name the sum is 31, so linwid must be at least
    // 32. Without rphead the width is not looked at.
    if (static_cast<std::int64_t>(line.size() + hn + 1) >= linwid)
      return header_echo_stop("RPRWHSV3", errmes, "E-LINWID too small");
    // hn can exceed the length of the header itself, so the substring is capped and the name
    // filled up with blanks.
    std::string name(header.substr(0, std::min(hn, header.size())));
    name.resize(hn, ' ');
    line += ", header \"" + name + "\"";
  }
  line += ".)";
  rt::ftext<200> out(line);
  kx_output::kx_to_out_1('t', 0, out.trimmed());
}

void rprwhs(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int32_t> size,
            bool rphead, std::string_view header, std::int32_t linwid, rt::text_ref errmes) {
  kx_callinfo::scope ci("RPRWHS");
  // Comes before rprwhsv3 looks at the echo setting, so a wrong type is rejected here even while
  // the echo is off.
  if (!rt::text_equal(type, "r") && !rt::text_equal(type, "i")) {
    errmes = "E-Unexpected TYPE: " + std::string(type);
    termination::error_stop("RPRWHS", errmes, termination::prog_err_id);
    return;
  }
  std::array<std::int64_t, kMaxSizes> sizes;
  sizes.fill(1);
  std::int32_t n = std::clamp<std::int32_t>(nsize, 0, std::min<std::int32_t>(kMaxSizes, static_cast<std::int32_t>(size.size())));
  std::copy_n(size.begin(), n, sizes.begin());
  // nsize goes on unchanged; rprwhsv3 limits it again, now against 15 entries whose unused ones
  // are 1. The string length of 1 has no effect, as type 'c' was turned away above.
  rprwhsv3(act, type, nsize, sizes, 1, rphead, header, linwid, errmes);
}

void kxcdt2(bool needexact, std::string_view extp, std::string_view newtp, bool& dtok, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCDT2");
  // Checked before the comparison, so two equal but unknown letters are not accepted as a match.
  // On this path dtok keeps the caller's value.
  if (header_echo_type_words(extp).empty()) {
    errmes = "E-Unexpected EXTP: " + std::string(extp);
    termination::error_stop("KXCDT2", errmes, termination::prog_err_id);
    return;
  }
  dtok = false;
  if (rt::text_equal(extp, newtp)) {
    dtok = true;
    return;
  }
  auto real = [](std::string_view t) { return rt::text_equal(t, "r") || rt::text_equal(t, "d"); };
  if (!needexact && real(extp) && real(newtp)) {
    dtok = true;
    return;
  }
  // The found type needs checking only here: the branches above return just for letters already
  // known to be valid.
  std::string_view found = header_echo_type_words(newtp);
  if (found.empty()) {
    errmes = "E-Unexpected NEWTP: " + std::string(newtp);
    termination::error_stop("KXCDT2", errmes, termination::prog_err_id);
    return;
  }
  kx_output::kx_to_out_1('t', 0,
                         " \\\\nExpected " + std::string(header_echo_type_words(extp)) + " data but found " +
                             std::string(found) + " data on the file.");
}

void kxcdt(std::string_view extp, std::string_view newtp, bool& dtok, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCDT");
  // 'd' is refused although kxcdt2 knows it. A found 'd' still gets through to kxcdt2, where it is
  // a mismatch for an expected 'r'.
  if (!rt::text_equal(extp, "r") && !rt::text_equal(extp, "i") && !rt::text_equal(extp, "c")) {
    errmes = "E-Unexpected EXTP: " + std::string(extp);
    termination::error_stop("KXCDT ", errmes, termination::prog_err_id);
    return;
  }
  kxcdt2(true, extp, newtp, dtok, errmes);
}
