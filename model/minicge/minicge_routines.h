// The example model's routines in the form its translator generates them,
// over the shared routine frame (numbers as in minicge_tables.h):
//
//   formula blocks        m00001  sets SECT, FAC; read VFAC; s00001 VOUT,
//                                 s00002 Y, s00003 the assertion VOUT > 0,
//                                 s00004 S, s00005 LABINT's flags; set
//                                 LABINT, its subset; display of S
//                         m00002  s00006 FACINC(1), s00007 FACINC(2), s00008
//                                 SF, s00009 SH, s00010 B; write of S (the
//                                 last write to a new file: the closure is
//                                 completed after this block)
//                         m00003  after the simulation: s00011 PSTOT and its
//                                 write
//   condensation block    m00004  s00012 SFSUM
//   submatrix block       m00005  s00013 to s00026, the condensed equations
//                                 E_p, E_q, E_y, E_x by their variables
//   backsolve block       m00006  s00027 c, s00028 f
//   update block          m00007  s00029 VFAC
#pragma once

#include "model/program/frame/contexts.h"
#include "model/program/frame/registry.h"

namespace minicge {

void m00001(frame::formula_context& ctx);
void m00002(frame::formula_context& ctx);
void m00003(frame::formula_context& ctx);
void m00004(frame::formula_context& ctx);
void m00005(frame::submatrix_context& ctx);
void m00006(frame::backsolve_context& ctx);
void m00007(frame::update_context& ctx);

// Every routine and block, for the main program, the routine runner and the
// tests.
const frame::model_routines& routines();

}  // namespace minicge
