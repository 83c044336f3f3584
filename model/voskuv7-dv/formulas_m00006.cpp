// The routines of block m00006: s00080 to s00083 (EP, XWCONSHR, PMSHR and
// the assertion at line 1895).
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

namespace {
using frame::coefficient;
using frame::size;
}  // namespace

// (k:S2, j:S2, r:S1) EP(k, j, r) = (APE(k, j, r) - EY(k, r)) * CONSHR(j, r).
const frame::identity s00080_id = frame::formula_identity("EP", 498, 80, 1784);
void s00080(frame::formula_context& ctx) {
  frame::run_formula(s00080_id, ctx, [&](frame::eval&) {
    const auto conshr = coefficient<2>(68, {2, 1});
    const auto ape = coefficient<3>(103, {2, 2, 1});
    const auto ey = coefficient<2>(104, {2, 1});
    const auto ep = coefficient<3>(105, {2, 2, 1});
    for (std::int64_t r = 1; r <= size(1); ++r)
      for (std::int64_t j = 1; j <= size(2); ++j)
        for (std::int64_t k = 1; k <= size(2); ++k)
          ep(k, j, r) = frame::mul32(frame::sub32(ape(k, j, r), ey(k, r)), conshr(j, r));
  });
}

// (c:S2, r:S1) XWCONSHR(c, r) = CONSHR(c, r) * c00069(c, r) / UELASPRIV(r):
// nonzero by zero gives ndzval, zero by zero is refused (3).
const frame::identity s00081_id =
    frame::formula_identity("XWCONSHR", 503, 81, 1806, frame::divides::zero_divide_mode);
void s00081(frame::formula_context& ctx) {
  frame::run_formula(s00081_id, ctx, [&](frame::eval& ev) {
    const auto conshr = coefficient<2>(68, {2, 1});
    const auto c69 = coefficient<2>(69, {2, 1});
    const auto uelaspriv = coefficient<1>(70, {1});
    const auto xwconshr = coefficient<2>(106, {2, 1});
    for (std::int32_t r = 1; r <= size(1); ++r)
      for (std::int32_t c = 1; c <= size(2); ++c) {
        const float num = frame::mul32(conshr(c, r), c69(c, r));
        xwconshr(c, r) = frame::r32(ev.quotient(num, uelaspriv(r), frame::ndz_mode, 1,
                                                [&] { return frame::where{{"c", c, 2}, {"r", r, 1}}; }));
      }
  });
}

// (c:S2, r:S1) PMSHR(c, r) = VMPP(c, r) / VPP(c, r), as s00081.
const frame::identity s00082_id = frame::formula_identity("PMSHR", 516, 82, 1856, frame::divides::zero_divide_mode);
void s00082(frame::formula_context& ctx) {
  frame::run_formula(s00082_id, ctx, [&](frame::eval& ev) {
    const auto vmpp = coefficient<2>(19, {2, 1});
    const auto vpp = coefficient<2>(40, {2, 1});
    const auto pmshr = coefficient<2>(107, {2, 1});
    for (std::int32_t r = 1; r <= size(1); ++r)
      for (std::int32_t c = 1; c <= size(2); ++c)
        pmshr(c, r) = frame::r32(ev.quotient(vmpp(c, r), vpp(c, r), frame::ndz_mode, 1,
                                             [&] { return frame::where{{"c", c, 2}, {"r", r, 1}}; }));
  });
}

// (r:S1) c00108(r) >= 0: a value below 0 or not a number fails.
const frame::identity s00083_id = frame::assertion_identity("", 525, 83, 1895);
void s00083(frame::formula_context& ctx) {
  frame::run_assertion(s00083_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto c108 = coefficient<1>(108, {1});
    for (std::int32_t r = 1; r <= size(1); ++r) {
      if (!(c108(r) >= 0.0f)) as.fail({r}, {1});
    }
  });
}

}  // namespace voskuv7_dv
