// The arithmetic-problem poll that names a variable component: used where
// multi-step solutions are combined or extrapolated component by component,
// so that the report says which result went wrong.
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kxcnta.h"
#include "solver/runctl/arith_problems.h"

void kxapsc(bool stopiffindandfatal, std::int32_t vcno, std::int32_t cmpno, std::string_view mesln1,
            std::string_view mesln2, std::int32_t mmnvc, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            std::int32_t mmnst, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> ssz,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, float /*aprres*/,
            std::string_view /*sep*/, bool /*addquo*/, bool& foundonehereandfatal, rt::text_ref errmes) {
  foundonehereandfatal = false;
  // Look without clearing: the report below polls again and must still see
  // the flags.
  bool isprob = false;
  rt::ftext<78> prbdsc;
  kxaprb(false, isprob, prbdsc, errmes);
  if (!isprob) return;
  rt::ftext<512> chr;
  std::int32_t lchar = 0;
  kxcta2(vcno, cmpno, mmnvc, numvc, vcnam, vcnind, dvcstn, vcstn, mmnst, stelst, ssz, elad, mmel, stel, ",", true, chr,
         lchar, errmes);
  rt::ftext<128> line2;
  line2 = std::string(rt::trim(mesln2)) + " " + std::string(chr.view().substr(0, static_cast<std::size_t>(lchar))) +
          ".";
  kxapw2(mesln1, line2.view(), stopiffindandfatal, foundonehereandfatal, errmes);
}
