// The records a model's main program hands to its statement blocks, and a
// block to its routines: one per family, a field per named item of the
// fixed argument lists that a block or routine reads. The main program
// builds one per phase and passes it by reference; a counter a block
// writes (strhnz, contsi, rtsiok) is a field the main program reads back.
// Tables held by modules (set sizes, subset maps, do flags, the entry
// list) are read from their modules, as the generated code reads them.
//
//   rt::errmes_t errmes;
//   frame::formula_context ctx(errmes);
//   ctx.axtun = ngun1.axtun;
//   m00001(ctx);
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace frame {

// Formula, assertion, set-formula and condensation blocks and routines.
struct formula_context {
  explicit formula_context(rt::text_ref errmes_) : errmes(errmes_) {}
  std::int32_t axtun = 0;  // unit of the Auxiliary Table file (/ngun1/)
  bool sertab = true;      // element-name check flag handed to ngst
  bool fstpas = false;     // first-pass flag (ngrun1::fstpas)
  // The range checks of the coefficients' values (ngcaiv), made once a
  // pass: what they are handed, and the main program's flags they set.
  std::int32_t kstepa = 0, kmstsl = 0, ksinta = 0;
  bool autacc = false;
  double silen = 0.0;
  float minsil = 0.0f;
  char minsfl = ' ', udrtst = ' ', inrtst = ' ';
  bool ovok = true;             // range tests passed (read back)
  bool contsi = true;           // the subinterval may go on (read back)
  bool range_checked = false;   // the checks of this pass have run (read back)
  rt::text_ref errmes;     // the main program's 70-character buffer
};

// Submatrix blocks and routines.
struct submatrix_context {
  explicit submatrix_context(rt::text_ref errmes_) : errmes(errmes_) {}
  std::int32_t ewkun = 0;    // work file of shocked-column entries (/ngun1/)
  std::int32_t kstep = 0;    // step within the multi-step solution (ngrun1)
  std::int32_t kstepa = 0;   // passed to ngcsm2w
  std::int32_t axsun = 0;    // Auxiliary Statement file (/ngun1/)
  std::int32_t axtun = 0;    // Auxiliary Table file (/ngun1/)
  bool strhs = false;        // record shocked-column entries on ewkun
  std::int32_t strhnz = 0;   // count of such records (written)
  bool doeq = true;          // do-equations flag of the main program
  bool ndewk = false;        // passed to ngcsm2w
  // The block's own flag, handed to every routine and on to nganz2w.
  bool calcnewterrsubmatrix = false;
  rt::text_ref errmes;
};

// Backsolve blocks and routines (run once per solution column).
struct backsolve_context {
  explicit backsolve_context(rt::text_ref errmes_) : errmes(errmes_) {}
  std::int32_t ksint = 0;
  std::int32_t nsint = 0;
  std::int32_t ksinta = 0;
  std::int32_t column = 1;   // solution column being processed
  std::int32_t axtun = 0;
  std::int32_t cwkun = 0;
  bool fstpas = false;
  rt::text_ref errmes;
};

// Update blocks and routines.
struct update_context {
  explicit update_context(rt::text_ref errmes_) : errmes(errmes_) {}
  std::int32_t ksinta = 0;
  bool rtsiok = true;        // range tests of this subinterval passed (read back)
  std::int32_t kmstsl = 1;
  bool autacc = false;
  double silen = 0.0;
  float minsil = 0.0f;
  char minsfl = ' ';
  char udrtst = ' ';
  char inrtst = ' ';
  bool contsi = true;        // the subinterval may go on (read back)
  std::int32_t dwkun = 0;
  std::int32_t kstep = 0;
  std::int32_t nstep = 0;
  std::int32_t kstepa = 0;
  std::int32_t axtun = 0;
  rt::text_ref errmes;
};

// Blocks and routines as the main program and the registry hold them.
using formula_block = void (*)(formula_context&);
using submatrix_block = void (*)(submatrix_context&);
using backsolve_block = void (*)(backsolve_context&);
using update_block = void (*)(update_context&);

using formula_routine = void (*)(formula_context&);
using submatrix_routine = void (*)(submatrix_context&);
using backsolve_routine = void (*)(backsolve_context&);
using update_routine = void (*)(update_context&);

}  // namespace frame
