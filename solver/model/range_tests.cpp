// Range tests of one coefficient and of every coefficient with a range.
#include <array>
#include <string>
#include <vector>

#include "solver/model/array_utils.h"
#include "solver/base/kx_output.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/range_checks.h"
#include "solver/model/updated_copies.h"
#include "solver/sim/ngcuv.h"

namespace {

namespace t = nbngcom1;
constexpr std::string_view kRangeTestsName = "NGPCUV";

// Being [[noreturn]], it lets a checking branch end without a return value, as the last branch of
// `due` does.
[[noreturn]] void range_tests_internal(rt::text_ref errmes, std::string_view message) {
  model_stops::stop(kRangeTestsName, errmes, message, termination::prog_err_id);
}

// Whether the test of `csno` is due now.
bool due(std::int32_t csno, char when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta,
         bool postsimpass3, char udrtst, char inrtst, rt::text_ref errmes) {
  // An update ('u') looks at udrtst alone: the step counters, the csow flag and inrtst have no say
  // in it.
  if (when == 'u') return udrtst != 'n';
  if (when != 's') range_tests_internal(errmes, "E-Unexpected WHEN");
  bool now = false;
  // A 'n' coefficient is due only while kstepa, kmstsl and ksinta are all 1, so kstepa 2 already
  // rules it out; a 'y' coefficient ignores the counters and waits for postsimpass3.
  const char post = t::cspostsim(csno);
  if (post == 'n') {
    now = kstepa == 1 && kmstsl == 1 && ksinta == 1;
  } else if (post == 'y') {
    now = postsimpass3;
  } else {
    range_tests_internal(errmes, "E-Unexpected CSPOSTSIM value:" + std::string(1, post));
  }
  // Even at the right moment a coefficient with csow set, or a run with inrtst 'n', gets no test.
  return now && !t::csow(csno) && inrtst != 'n';
}

}  // namespace

// When no test is made, contsi becomes true and rtsiok is left as it came in, so the caller must
// have given rtsiok a value beforehand.
void ngpcuv(std::int32_t csno, std::string_view when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta,
            bool autacc, bool postsimpass3, double silen, float minsil, char minsfl, char udrtst, char inrtst,
            bool& rtsiok, bool& contsi, rt::text_ref errmes) {
  // This has to come first, since csno indexes the module arrays from here on.
  if (csno < 1 || csno > t::numcs) range_tests_internal(errmes, "E-Unexpected CSNO " + std::to_string(csno));
  const std::int32_t nind = t::csnind(csno);
  // `dims` has seven places, and the loop over the sets would write past them with a larger nind.
  if (nind > 7) range_tests_internal(errmes, "E-Not implemented NIND>7 here");
  // A `when` of any other length becomes a blank, which `due` refuses as an unexpected WHEN.
  const char w = when.size() == 1 ? when[0] : ' ';
  if (!due(csno, w, kstepa, kmstsl, ksinta, postsimpass3, udrtst, inrtst, errmes)) {
    contsi = true;
    return;
  }
  // A reference, so that the 'y' set below lands in the module array. The mark is shared by 's'
  // and 'u': after one of them has tested the coefficient, the other returns here until the mark
  // is 'n' again.
  char& checked = t::csrangecheckedthisstep(csno);
  if (checked == 'y') {
    contsi = true;
    return;
  }
  if (checked != 'n')
    range_tests_internal(errmes, "E-Unexpected value for csRangeCheckedThisStep: " + std::string(1, checked));
  if (!t::csisallocated(csno)) range_tests_internal(errmes, "E-Expect CSNO to be allocated");
  checked = 'y';

  std::array<std::int32_t, 7> dims{};
  // Unused dimensions stay 1 and leave the product below alone: two sets of sizes 3 and 4 give 12
  // values.
  dims.fill(1);
  for (std::int32_t i = 1; i <= nind; ++i) dims[static_cast<std::size_t>(i - 1)] = t::ssz(t::csstn(t::csstnp(csno) + i - 1));
  if (w == 's') {
    kx_output::kx_to_out_1('t', 0, " (Checking that values of '" + std::string(rt::trim(t::csnam(csno).view())) +
                                       "' are in the required range.)");
  }

  // Declared outside the branch because `values` may be a view of it and is still read by ngcuv at
  // the end.
  std::vector<float> work;
  rt::farray_view<float, 1> values;
  if (ngbas1::usedoublec || (w == 'u' && ngbas1::usedoubleu)) {
    // The range test reads single precision: a copy of the values (also of
    // update arrays held in double precision).
    if (t::cstp(csno) != 'r') range_tests_internal(errmes, "E-Expect real values here");
    // The size comes from ngcvsiz; at least one entry is allocated, so the view has storage even
    // for a count of 0.
    std::int32_t n = 0;
    ngcvsiz("cs", csno, n, errmes);
    try {
      work.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0f);
    } catch (const std::bad_alloc&) {
      model_stops::stop(kRangeTestsName, errmes, "E-Allocation failed", termination::alloc_err_id);
    }
    ngcuvtv("ng", "cs", csno, w == 'u', static_cast<std::int32_t>(work.size()), work, 1, 1,
            {ngbas1::tempia1.data(), 1}, 1, errmes);
    values = rt::farray_view<float, 1>(work.data(), static_cast<std::int64_t>(work.size()));
  } else {
    ngbas1::tpcsvcrpointers cvrp;
    ngbas1::tpcsvcdpointers cvdp;
    ngbas1::tpcsvcipointers cvip;
    ngbas1::tpcscpointers cscp;
    // cvip is handed to flatten_ptr_array in both cases, but ngutp does not take it, so it is set
    // up here first.
    ngbas1::nginitipv3(cvip, errmes);
    if (w == 's') {
      ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
    } else {
      ngutp(csno, cvrp, cvdp, errmes);
    }
    // The values as the holder of the coefficient's rank sees them, in
    // their one contiguous block.
    rt::farray_view<double, 1> d;
    rt::farray_view<std::int32_t, 1> i;
    array_utils::flatten_ptr_array(cvrp, cvdp, cvip, values, d, i, std::max(nind, 1));
  }
  // Multiplied in 64 bits: two sets of 100000 elements would already overflow a 4-byte product.
  std::int64_t n = 1;
  for (auto e : dims) n *= e;
  // The span below takes its length from n, not from the view, so a shorter block would be read
  // past its end.
  if (values.size() < n) range_tests_internal(errmes, "E-Values shorter than the coefficient's sets");
  ngcuv(csno, w, dims, {values.data(), static_cast<std::size_t>(n)}, dims, silen, minsil, minsfl, rtsiok, contsi,
        errmes);
  if (autacc || rtsiok) return;
  // A failed test is let pass unless it was asked for strictly: by inrtst 'y' for 's', by udrtst
  // 'u' or 'b' for 'u'. With autacc the failure is returned as it is. contsi keeps what ngcuv gave
  // it.
  if ((w == 's' && inrtst != 'y') || (w == 'u' && udrtst != 'u' && udrtst != 'b')) rtsiok = true;
}

void ngcaiv(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc, bool postsimpass3,
            double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& ovok, bool& contsi,
            rt::text_ref errmes) {
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    // A csvrp of 0 skips the coefficient before ngpcuv, which would otherwise stop on a due
    // coefficient that is not allocated.
    if (t::csvrp(cs) == 0) continue;
    ngpcuv(cs, "s", kstepa, kmstsl, ksinta, autacc, postsimpass3, silen, minsil, minsfl, udrtst, inrtst, ovok, contsi,
           errmes);
  }
}
