// A coefficient's values as a block of GAMS data text (ngwrig): a PARAMETER
// (or SCALAR) statement with the nonzero values labelled by their element
// names, closed by "/;".
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/har/header_echo.h"
#include "solver/model/fvinc3.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/aux_writers.h"

namespace {

namespace t = nbngcom1;
constexpr std::int32_t kGamsCoefficientsMaxArgs = 7;
constexpr std::size_t kNameCut = 10;
constexpr std::size_t kLineLength = 200;
constexpr std::string_view kDescription = " ";

// Does not return, so the code after each check may rely on the condition it tested.
[[noreturn]] void gams_coefficients_stop(rt::text_ref errmes, const std::string& message) {
  model_stops::stop("NGWRIG", errmes, message, termination::prog_err_id);
}

// One line as one message with a line break before and after it.
void framed(std::int32_t unit, std::string_view line) {
  // In these raw literals the two backslashes and the n are a marker that kx_to_out_1 turns into a
  // line break. The closing one leaves a line of one blank below the statement.
  kx_output::kx_to_out_1('u', unit, R"(\\n)" + std::string(line) + R"(\\n)");
}

// Cuts first and trims afterwards, so a cut that falls among blanks leaves none at the end.
// Leading blanks stay, which the scalar line needs.
std::string cut_line(std::string line) {
  if (line.size() > kLineLength) line.resize(kLineLength);
  return std::string(rt::trim(line));
}

// Blank text becomes one blank instead of vanishing, which is why the heading shows three blanks
// before its slash.
std::string at_least_one(std::string_view s) {
  const std::string_view v = rt::trim(s);
  return v.empty() ? std::string(" ") : std::string(v);
}

// "( E20.12)".
std::string value_field(float v) { return rt::fmt_e(static_cast<double>(v), 20, 12); }

}  // namespace

// The sets give the heading and the extents, the sizes give the strides, and one loop then visits
// the elements. The unit must already be open; it is neither opened nor closed here.
void ngwrig(std::int32_t unit, std::span<const std::int32_t> sizes, std::span<const float> values,
            std::string_view name, std::span<const std::int32_t> argsetno, bool report, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWRIG");
  // The argument count: the last argument that has a set; a gap before it
  // is a missing set number.
  std::int32_t csdim = 0;
  // Set numbers 1, 0, 2 give csdim 3, and the zero in the middle is then refused by the range
  // check below.
  for (std::int32_t i = 1; i <= kGamsCoefficientsMaxArgs && i <= static_cast<std::int32_t>(argsetno.size()); ++i) {
    if (argsetno[static_cast<std::size_t>(i - 1)] != 0) csdim = i;
  }
  std::int32_t ext[kGamsCoefficientsMaxArgs];
  std::int32_t setno[kGamsCoefficientsMaxArgs];
  // Unused dimensions keep extent 1, so the later loops can run over all seven without changing
  // the count or the offset.
  for (std::int32_t i = 0; i < kGamsCoefficientsMaxArgs; ++i) {
    ext[i] = 1;
    setno[i] = 0;
  }
  std::string shown(rt::trim(name));
  shown = shown.substr(0, std::min(shown.size(), kNameCut));
  std::string line = csdim > 0 ? "PARAMETER " + shown : "SCALAR " + shown;
  if (csdim > 0) {
    std::string list;
    for (std::int32_t i = 0; i < csdim; ++i) {
      const std::int32_t s = argsetno[static_cast<std::size_t>(i)];
      // The range check has to come first, because s indexes stelst, ssz and stnam next.
      if (s < 1 || s > t::numst) gams_coefficients_stop(errmes, "E-SETNO problem");
      if (t::stelst(s) != 'k')
        gams_coefficients_stop(errmes, "E-The elements of one of the sets have not been specified");
      setno[i] = s;
      ext[i] = std::max(t::ssz(s), 0);
      // The array handed in must hold every element of the set.
      const std::int32_t room = static_cast<std::size_t>(i) < sizes.size() ? sizes[static_cast<std::size_t>(i)] : 1;
      if (ext[i] > room) gams_coefficients_stop(errmes, "E-Unexpected array size");
      if (!list.empty()) list += ",";
      list += at_least_one(t::stnam(s).view());
    }
    line += "(" + list + ")";
  }
  // The description is one blank for a write statement's coefficient.
  line += " " + at_least_one(kDescription) + " /";
  framed(unit, cut_line(line));

  // Strides of the array by its extents (the first index fastest).
  std::int64_t stride[kGamsCoefficientsMaxArgs];
  // Strides come from the sizes of the array and not from the sets, so an array larger than its
  // sets is still read correctly. Sizes 3 and 2 give strides 1 and 3, and position (3,2) lies at
  // offset 2 + 3 = 5.
  std::int64_t total = 1;
  for (std::int32_t i = 0; i < kGamsCoefficientsMaxArgs; ++i) {
    stride[i] = total;
    const std::int32_t d = static_cast<std::size_t>(i) < sizes.size() ? std::max(sizes[static_cast<std::size_t>(i)], 1) : 1;
    total *= d;
  }
  // An empty set makes the count zero: the size check is passed over, no value is read, and just
  // the heading and the closing line are written.
  std::int64_t count = 1;
  for (std::int32_t i = 0; i < kGamsCoefficientsMaxArgs; ++i) count *= ext[i];
  if (count > 0 && total > static_cast<std::int64_t>(values.size()))
    gams_coefficients_stop(errmes, "E-Unexpected array size");

  bool written = false;
  std::int32_t pos[kGamsCoefficientsMaxArgs] = {1, 1, 1, 1, 1, 1, 1};
  for (std::int64_t k = 1; k <= count; ++k) {
    std::int64_t off = 0;
    for (std::int32_t i = 0; i < kGamsCoefficientsMaxArgs; ++i) off += (pos[i] - 1) * stride[i];
    const float v = values[static_cast<std::size_t>(off)];
    // Zeros are skipped, but if nothing has been written by the last element, that one is written
    // even though it is zero, so a nonempty block has at least one value.
    if (v != 0.0f || (!written && k == count)) {
      written = true;
      std::string out;
      if (csdim > 0) {
        for (std::int32_t i = 0; i < csdim; ++i) {
          if (i > 0) out += ".";
          // stadd gives where the set's own names begin in stel, and pos counts from 1, hence the
          // minus 1.
          out += "\"" + at_least_one(fvinc3::stel(t::stadd(setno[i]) + pos[i] - 1).view()) + "\"";
        }
        out += "  " + value_field(v);
      } else {
        out = " " + value_field(v);
      }
      kx_output::kx_to_out_1('u', unit, cut_line(out));
    }
    // Steps like an odometer, first index fastest: with extents 3 and 2, (3,1) becomes (1,2). An
    // index that overflows returns to 1 and carries into the next.
    for (std::int32_t i = 0; i < kGamsCoefficientsMaxArgs; ++i) {
      if (++pos[i] <= ext[i]) break;
      pos[i] = 1;
    }
  }
  kx_output::kx_to_out_1('u', unit, R"(\\n/;)");

  if (report) {
    // A scalar still gets one entry of 1. The sizes reported are those of the sets, which may be
    // smaller than the array's.
    std::vector<std::int32_t> shown_sizes(static_cast<std::size_t>(std::max(csdim, 1)), 1);
    for (std::int32_t i = 0; i < csdim; ++i) shown_sizes[static_cast<std::size_t>(i)] = ext[i];
    rprwhs("w", "r", csdim, shown_sizes, false, " ", 78, errmes);
  }
}
