#include "model/minicge/minicge_layout.h"

#include "model/minicge/minicge_numbers.h"

namespace minicge {

const model_program::layout& storage_layout() {
  namespace mp = model_program;
  static const mp::layout l = [] {
    mp::layout l;
    const mp::extent sect = mp::S(SECT), fac = mp::S(FAC);
    l.coefficients = 11;
    l.coefficient_rows = {
        {mp::real(fac, sect), mp::numbers("1, 4, 6")},          // VFAC, S, SF
        {mp::real(sect), mp::numbers("2, 8")},                  // VOUT, B
        {mp::real(mp::fixed(1)), mp::numbers("3, 10")},         // Y, PSTOT
        {mp::real(mp::fixed(kFacExtent, FAC)), mp::numbers("5")},  // FACINC, built for two factors
        {mp::real(fac), mp::numbers("7, 9, 11")},               // SH, SFSUM, XEFF
    };
    l.updated = mp::numbers("1");  // VFAC
    l.variables = 9;
    l.variable_rows = {
        {mp::real(sect), mp::numbers("1, 2, 6, 7")},  // p, q, a, c
        {mp::real(fac), mp::numbers("3, 4")},         // w, x
        {mp::real(mp::fixed(1)), mp::numbers("5, 9")},  // y, d_slack
        {mp::real(fac, sect), mp::numbers("8")},      // f
    };
    return l;
  }();
  return l;
}

}  // namespace minicge
