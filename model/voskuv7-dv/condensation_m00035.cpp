// Block m00035, the first of the last nine condensation blocks: the
// statements 2408 to 2456, computing C00665 to C00689 through the routines
// s00702 to s00726 (their bodies and registry rows are with the formulas
// of blocks m00028 to m00034). Blocks m00037 and m00038 read what these
// statements store.
#include "model/program/frame/blocks.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

namespace {
constexpr frame::formula_step m00035_table[] = {
    frame::formula(2408, "s00702", &s00702, "C00665"),
    frame::formula(2410, "s00703", &s00703, "C00666"),
    frame::formula(2412, "s00704", &s00704, "C00667"),
    frame::formula(2414, "s00705", &s00705, "C00668"),
    frame::formula(2416, "s00706", &s00706, "C00669"),
    frame::formula(2418, "s00707", &s00707, "C00670"),
    frame::formula(2420, "s00708", &s00708, "C00671"),
    frame::formula(2422, "s00709", &s00709, "C00672"),
    frame::formula(2424, "s00710", &s00710, "C00673"),
    frame::formula(2426, "s00711", &s00711, "C00674"),
    frame::formula(2428, "s00712", &s00712, "C00675"),
    frame::formula(2430, "s00713", &s00713, "C00676"),
    frame::formula(2432, "s00714", &s00714, "C00677"),
    frame::formula(2434, "s00715", &s00715, "C00678"),
    frame::formula(2436, "s00716", &s00716, "C00679"),
    frame::formula(2438, "s00717", &s00717, "C00680"),
    frame::formula(2440, "s00718", &s00718, "C00681"),
    frame::formula(2442, "s00719", &s00719, "C00682"),
    frame::formula(2444, "s00720", &s00720, "C00683"),
    frame::formula(2446, "s00721", &s00721, "C00684"),
    frame::formula(2448, "s00722", &s00722, "C00685"),
    frame::formula(2450, "s00723", &s00723, "C00686"),
    frame::formula(2452, "s00724", &s00724, "C00687"),
    frame::formula(2454, "s00725", &s00725, "C00688"),
    frame::formula(2456, "s00726", &s00726, "C00689"),
};
}  // namespace

void m00035(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00035_table); }

registry_part condensation_m00035() {
  static constexpr frame::block_info blocks[] = {{.name = "m00035", .formula_steps = m00035_table, .run = &m00035}};
  return {{}, blocks};
}

}  // namespace voskuv7_dv
