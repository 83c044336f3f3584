/*
 * Decides whether one coefficient's values meet the restrictions of its declaration. ngcuv checks
 * its arguments, has restrictions_of parse the operators and bounds held in nbngcom1, then walks
 * the tested elements once per restriction and asks fails about each. Failures raise a counter in
 * ngrcw1 and clear a local flag, from which the last part settles rtsiok and contsi by the ngrcw2
 * settings and automatic accuracy. Both results keep the caller's value on several paths, so the
 * caller must set them before the call.
 */
#include "solver/sim/ngcuv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/model/component_names.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/runstate/cplog4.h"
#include "solver/runstate/ngrcw.h"

namespace {

constexpr std::string_view routine = "NGCUV";

struct restriction {
  std::string op;     // "LE", "LT", "GE", "GT"
  std::string bound;  // the bound as written
  float value = 0;
};

// The restrictions of coefficient csno as its declaration wrote them: an
// operator, then the bound up to the next operator, 20 characters or the
// end of the text.
std::vector<restriction> restrictions_of(std::int32_t csno, rt::text_ref errmes) {
  namespace t = nbngcom1;
  // The sign of csvrp gives the number of restrictions and its magnitude the start: 1 reads one
  // from character 1, -1 reads two from there. Zero means no restriction, and ngcuv returns before
  // calling here.
  const std::int32_t p = t::csvrp(csno);
  const std::int32_t count = p > 0 ? 1 : 2;
  const std::int64_t used = std::min<std::int64_t>(t::tpcsvr, t::csvrst.size());
  std::int64_t at = std::abs(p);  // 1-based position of the first operator
  std::vector<restriction> list;
  for (std::int32_t k = 0; k < count; ++k) {
    restriction r;
    // Both operator characters must lie within the text in use, or the two reads below would run
    // past it.
    if (at + 1 > used) model_stops::stop(routine, errmes, "E-Unexpected RSTOP", termination::prog_err_id);
    r.op = {t::csvrst(at), t::csvrst(at + 1)};
    if (r.op != "LE" && r.op != "LT" && r.op != "GE" && r.op != "GT") {
      model_stops::stop(routine, errmes, "E-Unexpected RSTOP", termination::prog_err_id);
    }
    at += 2;
    // For "GT0LE10" with csvrp -1, the first pass takes "GT" and the bound "0", stopping at the L
    // in position 4; the second takes "LE" and "10", ending with the text.
    while (at <= used && r.bound.size() < 20 && t::csvrst(at) != 'L' && t::csvrst(at) != 'G') {
      r.bound += t::csvrst(at++);
    }
    bool ok = false;
    kxchtr(r.bound, ok, r.value, errmes);
    if (!ok) model_stops::stop(routine, errmes, "E-Not a real", termination::prog_err_id);
    list.push_back(r);
  }
  return list;
}

// Each comparison is the negation of its restriction: a value equal to the bound passes GE and LE
// but fails GT and LT.
bool fails(const std::string& op, float v, float bound) {
  if (std::isnan(v)) return false;
  if (op == "GE") return v < bound;
  if (op == "GT") return v <= bound;
  if (op == "LE") return v > bound;
  return v >= bound;  // "LT"
}

}  // namespace

void ngcuv(std::int32_t csno, char when, std::span<const std::int32_t> dimarray, std::span<const float> rarray,
           std::span<const std::int32_t> sizearray, double silen, float minsil, char minsfl, bool& rtsiok,
           bool& contsi, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCUV");
  namespace t = nbngcom1;
  // Must come first, since csno indexes csvrp on the next line.
  if (csno < 1 || csno > t::numcs) model_stops::stop(routine, errmes, "E - csno out of range", termination::prog_err_id);
  if (t::csvrp(csno) == 0) return;
  if (when != 's' && when != 'u' && when != 'e') {
    model_stops::stop(routine, errmes, std::string("E-Unexpected WHEN: ") + when, termination::prog_err_id);
  }
  // The extents and the part tested must lie inside the values given.
  std::array<std::int64_t, 7> dim{}, size{};
  std::int64_t whole = 1;
  // Missing trailing entries count as 1. Sizes within the extents, and a product of extents within
  // rarray, keep the positions computed below inside rarray.
  for (std::size_t k = 0; k < 7; ++k) {
    dim[k] = k < dimarray.size() ? dimarray[k] : 1;
    size[k] = k < sizearray.size() ? sizearray[k] : 1;
    if (dim[k] < 0 || size[k] < 0 || size[k] > dim[k]) {
      model_stops::stop(routine, errmes, "E-Sizes outside the extents", termination::prog_err_id);
    }
    whole *= dim[k];
  }
  if (whole > static_cast<std::int64_t>(rarray.size())) {
    model_stops::stop(routine, errmes, "E-Values shorter than their extents", termination::prog_err_id);
  }

  const char* kindword = when == 's' ? "initial" : when == 'u' ? "updated" : "extrapolated";
  // A reference, so that the increment below reaches the run's total and not a copy.
  std::int32_t& counter = when == 's' ? ngrcw1.ninrw : when == 'u' ? ngrcw1.nudrw : ngrcw1.nexrw;
  const std::int32_t maximum = when == 's' ? ngrcw1.mxinrw : when == 'u' ? ngrcw1.mxudrw : ngrcw1.mxexrw;
  const char* warning = when == 's'   ? "W-Initial value out of range"
                        : when == 'u' ? "W-Updated value out of range"
                                      : "W-Extrapolated value out of range";
  const bool debug76 = ngdebg::debg(76) != 0;
  const bool autacc = cplog4.autac0;
  // Shared by both restrictions. For updated and extrapolated values it also silences the rest of
  // the call: once false, further failures are neither counted nor echoed unless debug option 76
  // is on.
  bool okhere = true;

  for (const restriction& rs : restrictions_of(csno, errmes)) {
    std::array<std::int64_t, 7> ix{1, 1, 1, 1, 1, 1, 1};
    bool empty = false;
    // A size of 0 leaves no element to test, and the call then counts as passed.
    for (auto s : size) empty = empty || s == 0;
    // The seventh index outermost, the first innermost.
    while (!empty) {
      std::int64_t pos = 0;
      // With extents 4 and 3 and the rest 1, indices (2, 3) give 2 * 4 + 1 = 9, the 0-based place
      // in rarray.
      for (int k = 6; k >= 0; --k) pos = pos * dim[static_cast<std::size_t>(k)] + (ix[static_cast<std::size_t>(k)] - 1);
      const float v = rarray[static_cast<std::size_t>(pos)];
      if (fails(rs.op, v, rs.value) && !((when == 'u' || when == 'e') && !okhere && !debug76)) {
        ++counter;
        bool echo = autacc;
        if (!autacc) {
          errmes = warning;
          // Holds for a moment whether this failure is within the maximum, and is cleared just
          // below. With a maximum of 1, the second failure is echoed only under debug 76.
          okhere = counter <= maximum;
          echo = okhere || debug76;
        }
        okhere = false;
        if (echo) {
          kx_output::kx_to_out_1('t', 0, std::string(R"(\\n %% Test that )") + kindword + " values of " +
                                             std::string(t::csnam(csno).trimmed()) + " " + rs.op + " " +
                                             std::string(rt::trim(rs.bound)) + " fails since");
          rt::ftext<256> name;
          std::int32_t lname = 0;
          rt::errmes_t e2;
          // Uses its own message text, so the warning placed in errmes is not handed to this call.
          ngcvac("cs", csno, false, 0, static_cast<std::int32_t>(ix[0]), static_cast<std::int32_t>(ix[1]),
                 static_cast<std::int32_t>(ix[2]), static_cast<std::int32_t>(ix[3]), static_cast<std::int32_t>(ix[4]),
                 static_cast<std::int32_t>(ix[5]), static_cast<std::int32_t>(ix[6]), ",", true, name.ref(), lname,
                 e2.ref());
          kx_output::kx_to_out_1('t', 0, "   " + std::string(name.trimmed()) + "=" + m_str::str_from_re(v).chars());
        }
      } else if (fails(rs.op, v, rs.value)) {
        okhere = false;
      }
      // Steps like an odometer: an index past its size returns to 1 and carries into the next. A
      // carry out of the seventh ends the walk.
      std::size_t k = 0;
      while (k < 7 && ++ix[k] > size[k]) ix[k++] = 1;
      if (k == 7) break;
    }
  }

  // rtsiok is not set here, so a false left by an earlier call survives.
  if (okhere) {
    contsi = true;
    return;
  }
  const bool warnonly = (when == 's' && ngrcw2.inrtst == 'w') ||
                        (when == 'u' && (ngrcw2.udrtst == 'e' || ngrcw2.udrtst == 'w')) ||
                        (when == 'e' && (ngrcw2.udrtst == 'u' || ngrcw2.udrtst == 'w'));
  bool minimum = false;
  if (!warnonly) {
    rtsiok = false;
    if (autacc) contsi = false;
  }
  // Both lengths are compared in single precision: 0.7 as a double lies just above 0.7f and would
  // miss the minimum. This lifts contsi but leaves rtsiok false.
  if (autacc && when != 's' && static_cast<float>(minsil) >= static_cast<float>(silen) && minsfl == 'c') {
    contsi = true;
    minimum = true;
  }
  if (minimum) kx_output::kx_to_out_1('t', 0, "(But continuing since subinterval length is minimum.)");
  if (!contsi) {
    if (when == 'u') kx_output::kx_to_out_1('t', 0, R"( Redoing this subinterval.\\n)");
    if (when == 'e') kx_output::kx_to_out_1('t', 0, " (Will redo this subinterval.)");
  }
}
