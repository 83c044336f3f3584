// The condensation blocks m00021 to m00027: 25 formulas each, at the even
// statement numbers 1708 to 2056 in ascending order (the odd numbers
// between them are statements no block acts on). The routines' order is
// the pass's order: later formulas read the coefficients of earlier ones.
#include "model/program/frame/blocks.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

namespace {
constexpr frame::formula_step m00021_table[] = {
    frame::formula(1708, "s00352", &s00352, "C00315"),
    frame::formula(1710, "s00353", &s00353, "C00316"),
    frame::formula(1712, "s00354", &s00354, "C00317"),
    frame::formula(1714, "s00355", &s00355, "C00318"),
    frame::formula(1716, "s00356", &s00356, "C00319"),
    frame::formula(1718, "s00357", &s00357, "C00320"),
    frame::formula(1720, "s00358", &s00358, "C00321"),
    frame::formula(1722, "s00359", &s00359, "C00322"),
    frame::formula(1724, "s00360", &s00360, "C00323"),
    frame::formula(1726, "s00361", &s00361, "C00324"),
    frame::formula(1728, "s00362", &s00362, "C00325"),
    frame::formula(1730, "s00363", &s00363, "C00326"),
    frame::formula(1732, "s00364", &s00364, "C00327"),
    frame::formula(1734, "s00365", &s00365, "C00328"),
    frame::formula(1736, "s00366", &s00366, "C00329"),
    frame::formula(1738, "s00367", &s00367, "C00330"),
    frame::formula(1740, "s00368", &s00368, "C00331"),
    frame::formula(1742, "s00369", &s00369, "C00332"),
    frame::formula(1744, "s00370", &s00370, "C00333"),
    frame::formula(1746, "s00371", &s00371, "C00334"),
    frame::formula(1748, "s00372", &s00372, "C00335"),
    frame::formula(1750, "s00373", &s00373, "C00336"),
    frame::formula(1752, "s00374", &s00374, "C00337"),
    frame::formula(1754, "s00375", &s00375, "C00338"),
    frame::formula(1756, "s00376", &s00376, "C00339"),
};
}  // namespace

std::span<const frame::formula_step> m00021_steps() { return m00021_table; }
void m00021(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00021_table); }

}  // namespace voskuv7_dv
