// The statement routines and blocks of voskuv7-dv, and the registry that
// names them (the main program, the routine runner and the tests iterate
// it). Each group of routines lives in the file of its block.
#pragma once

#include <span>

#include "model/program/frame/blocks.h"
#include "model/program/frame/registry.h"
#include "model/program/frame/rows.h"
#include "model/voskuv7-dv/submatrix_tables_m00044_m00057.h"

namespace voskuv7_dv {

// The registry: every routine and block built so far, with the program's
// storage layout.
const frame::model_routines& routines();

// ---- blocks m00001 and m00002 (blocks_m00001_m00002.cpp) ----
void m00001(frame::formula_context& ctx);
void m00002(frame::formula_context& ctx);
void s00001(frame::formula_context& ctx);  // assertion: one nonzero in each factor row
void s00002(frame::formula_context& ctx);  // set formula ENDWM
void s00003(frame::formula_context& ctx);  // set formula ENDWS
void s00004(frame::formula_context& ctx);  // VFP from EVFP
void s00005(frame::formula_context& ctx);  // VFP from VDFP + VMFP
void s00006(frame::formula_context& ctx);  // VOS
void s00007(frame::formula_context& ctx);  // VES
void s00008(frame::formula_context& ctx);  // MAKEBACT
extern const frame::identity s00001_id, s00002_id, s00003_id, s00004_id, s00005_id, s00006_id, s00007_id,
    s00008_id;
std::span<const frame::formula_step> m00001_steps();
std::span<const frame::formula_step> m00002_steps();

// ---- routines of block m00006 (formulas_m00006.cpp) ----
void s00080(frame::formula_context& ctx);  // EP
void s00081(frame::formula_context& ctx);  // XWCONSHR
void s00082(frame::formula_context& ctx);  // PMSHR
void s00083(frame::formula_context& ctx);  // assertion at line 1895
extern const frame::identity s00080_id, s00081_id, s00082_id, s00083_id;

// ---- condensation formulas of block m00032 (condensation_m00032.cpp) ----
void s00634(frame::formula_context& ctx);  // C00597
extern const frame::identity s00634_id;

// ---- condensation formulas of block m00036 (condensation_m00036.cpp) ----
void s00727(frame::formula_context& ctx);  // C00690
extern const frame::identity s00727_id;

// ---- submatrix routines and blocks m00044 to m00057 ----
// (submatrix_tables_m00044_m00057.h, made from tables/submatrices_m00044_m00057.tab)

// ---- submatrices of block m00067 (submatrices_m00067.cpp) ----
void s01916(frame::submatrix_context& ctx);  // dpsave in E_CNTdpar
extern const frame::identity s01916_id;
extern const frame::submatrix_counts s01916_at;

// ---- backsolves of block m00076 (backsolves_m00076.cpp) ----
void s02294(frame::backsolve_context& ctx);  // apm
extern const frame::identity s02294_id;

// ---- updates of block m00083 (updates_m00083.cpp) ----
void s02392(frame::update_context& ctx);  // MAKEB
extern const frame::identity s02392_id;

}  // namespace voskuv7_dv
