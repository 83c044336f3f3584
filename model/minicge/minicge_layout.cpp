#include "model/minicge/minicge_layout.h"

#include "model/minicge/minicge_numbers.h"

namespace minicge {

const model_program::layout& storage_layout() {
  using namespace model_program;
  static const layout l = [] {
    layout l;
    l.coefficients = 10;
    l.coefficient_rows = {
        {real(S(FAC), S(SECT)), numbers("1, 4, 6")},  // VFAC, S, SF
        {real(S(SECT)), numbers("2, 8")},             // VOUT, B
        {real(fixed(1)), numbers("3, 10")},           // Y, PSTOT
        {real(fixed(kFacExtent, FAC)), numbers("5")},  // FACINC, built for two factors
        {real(S(FAC)), numbers("7, 9")},              // SH, SFSUM
    };
    l.updated = numbers("1");  // VFAC
    l.variables = 9;
    l.variable_rows = {
        {real(S(SECT)), numbers("1, 2, 6, 7")},  // p, q, a, c
        {real(S(FAC)), numbers("3, 4")},         // w, x
        {real(fixed(1)), numbers("5, 9")},       // y, d_slack
        {real(S(FAC), S(SECT)), numbers("8")},   // f
    };
    return l;
  }();
  return l;
}

}  // namespace minicge
