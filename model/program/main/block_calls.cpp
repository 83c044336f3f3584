// The calls of the model's generated blocks, each with its family's context
// record filled from the run state.
#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "model/program/storage/storage_engine.h"
#include "model/program/storage/storage_families.h"
#include "solver/model/nbngcom1.h"
#include "solver/runstate/ngun1.h"
#include "solver/model/fvcomp.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"

#include "model/program/frame/contexts.h"

namespace model_program {

using namespace detail;

std::int32_t main_program::fvcomp_numcp() { return fvcomp::numcp; }

// A storage layout wins over the storage hook: the hook runs only when there is no layout, and
// with neither nothing is installed. The four allocate and free methods below choose in the same
// order, so what was allocated through the layout is also freed through it.
void main_program::install_storage() {
  if (model_.storage_layout) {
    model_program::install_storage(*model_.storage_layout);
  } else if (model_.storage.install) {
    model_.storage.install();
  }
}

void main_program::allocate_updates() {
  if (model_.storage_layout) {
    dv_u5::ssaluc(nbngcom1::mmnst, nbngcom1::ssz, kxmain1::errmes.ref());
  } else if (model_.storage.allocate_updates) {
    model_.storage.allocate_updates(kxmain1::errmes.ref());
  }
}

void main_program::free_updates() {
  if (model_.storage_layout) {
    dv_u6::ssdauc(kxmain1::errmes.ref());
  } else if (model_.storage.free_updates) {
    model_.storage.free_updates(kxmain1::errmes.ref());
  }
}

void main_program::allocate_variables() {
  if (model_.storage_layout) {
    dv_v5::ssalvc(nbngcom1::mmnst, nbngcom1::ssz, kxmain1::errmes.ref());
  } else if (model_.storage.allocate_variables) {
    model_.storage.allocate_variables(kxmain1::errmes.ref());
  }
}

void main_program::free_variables() {
  if (model_.storage_layout) {
    dv_v6::ssdavc(kxmain1::errmes.ref());
  } else if (model_.storage.free_variables) {
    model_.storage.free_variables(kxmain1::errmes.ref());
  }
}

// Copies the run state into a fresh context, hands that one record to the blocks in order, then
// copies three results back to `l_`. A block's change to another context field, such as `silen`,
// is seen by later blocks but lost on return.
void main_program::call_formula_blocks(std::span<const formula_block> blocks) {
  frame::formula_context ctx(kxmain1::errmes.ref());
  ctx.axtun = ngun1.axtun;
  ctx.sertab = l_.opcf.sertab != 0;
  ctx.fstpas = ngrun1::fstpas;
  ctx.kstepa = ngrun1::kstepa;
  ctx.kmstsl = ngrun1::kmstsl;
  ctx.ksinta = ngrun1::ksinta;
  ctx.autacc = ngrcw1.autacc;
  ctx.silen = l_.silen;
  ctx.minsil = l_.minsil;
  ctx.minsfl = l_.minsfl;
  ctx.udrtst = ngrcw2.udrtst;
  ctx.inrtst = ngrcw2.inrtst;
  ctx.ovok = l_.coefficient_range_ok;
  ctx.contsi = l_.contsi;
  ctx.range_checked = l_.range_checked;
  // Unlike the update chain, this loop does not look at `contsi`, so a block that clears it does
  // not keep the later ones from running.
  for (const formula_block b : blocks) b(ctx);
  l_.coefficient_range_ok = ctx.ovok;
  l_.contsi = ctx.contsi;
  l_.range_checked = ctx.range_checked;
}

void main_program::call_submatrix_blocks() {
  frame::submatrix_context ctx(kxmain1::errmes.ref());
  ctx.ewkun = ngun1.ewkun;
  ctx.kstep = ngrun1::kstep;
  ctx.kstepa = ngrun1::kstepa;
  ctx.axsun = ngun1.axsun;
  ctx.axtun = ngun1.axtun;
  ctx.strhs = l_.strhs != 0;
  ctx.strhnz = l_.strhnz;
  ctx.doeq = l_.pgdoeq;
  ctx.ndewk = l_.axs.ndewk;
  for (const submatrix_block b : model_.submatrix_blocks) b(ctx);
  // Only `strhnz` comes back from the submatrix blocks; the rest of the context is input.
  l_.strhnz = ctx.strhnz;
}

// Nothing is copied from the context back to `l_` here; `column` reaches the blocks unchanged
// through the context.
void main_program::call_backsolve_blocks(std::int32_t column) {
  frame::backsolve_context ctx(kxmain1::errmes.ref());
  ctx.ksint = ngrun1::ksint;
  ctx.nsint = ngrun1::nsint;
  ctx.ksinta = ngrun1::ksinta;
  ctx.column = column;
  ctx.axtun = ngun1.axtun;
  ctx.cwkun = ngun1.cwkun;
  ctx.fstpas = ngrun1::fstpas;
  for (const backsolve_block b : model_.backsolve_blocks) b(ctx);
}

// The update chain stops at the first block that clears `contsi`.
void main_program::call_update_blocks() {
  frame::update_context ctx(kxmain1::errmes.ref());
  ctx.ksinta = ngrun1::ksinta;
  ctx.rtsiok = l_.rtsiok;
  ctx.kmstsl = ngrun1::kmstsl;
  ctx.autacc = ngrcw1.autacc;
  ctx.silen = l_.silen;
  ctx.minsil = l_.minsil;
  ctx.minsfl = l_.minsfl;
  ctx.udrtst = ngrcw2.udrtst;
  ctx.inrtst = ngrcw2.inrtst;
  // Starts true whatever `l_.contsi` holds, so a stop left by an earlier stage does not block the
  // first update block.
  ctx.contsi = true;
  ctx.dwkun = ngun1.dwkun;
  ctx.kstep = ngrun1::kstep;
  ctx.nstep = ngrun1::nstep;
  ctx.kstepa = ngrun1::kstepa;
  ctx.axtun = ngun1.axtun;
  for (const update_block b : model_.update_blocks) {
    // Tested before each call: with three blocks, if the second clears `contsi`, the third is not
    // called, and the false value then reaches `l_`.
    if (!ctx.contsi) break;
    b(ctx);
  }
  l_.contsi = ctx.contsi;
  // Copied back even after an early stop, so `rtsiok` then holds what the blocks that did run left
  // in it.
  l_.rtsiok = ctx.rtsiok;
}


}  // namespace model_program
