/*
 * Manages the memory of the global Command file store. kxalcm sizes the statement arrays together,
 * kxalcmfl handles the raw lines separately, and reset clears both, so statements can be
 * reallocated while the raw lines stay available for another pass.
 */
#include "solver/cmtext/kxcm.h"

#include <algorithm>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"

namespace kxcm {

void reset() {
  cmch.deallocate();
  cmst.deallocate();
  cmen.deallocate();
  cmln1.deallocate();
  cmln2.deallocate();
  cmflines.deallocate();
  ncm = mmcm = mmcmch = 0;
  numcmflines = dimcmflines = 0;
}

// Both actions end in the same allocation; "d" merely frees the old arrays first, and a wrong
// state or action stops before any size changes.
void kxalcm(std::string_view action, std::int32_t nstatements, std::int32_t nchars, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXALCM");
  if (action == "p") {
    if (cmch.allocated() || cmst.allocated() || cmen.allocated()) {
      termination::error_stop("KXALCM", errmes, termination::kAllocationError);
      return;
    }
  } else if (action == "d") {
    if (!cmch.allocated() || !cmst.allocated() || !cmen.allocated()) {
      termination::error_stop("KXALCM", errmes, termination::kDeallocationError);
      return;
    }
    cmch.deallocate();
    cmst.deallocate();
    cmen.deallocate();
    cmln1.deallocate();
    cmln2.deallocate();
  } else {
    errmes = "E-Unexpected ACTION";
    termination::error_stop("KXALCM", errmes, termination::kInternalError);
    return;
  }
  mmcm = nstatements;
  mmcmch = nchars;
  // At least one entry exists even for zero statements, so cmst(1) can receive the counting pass's
  // result.
  cmst.allocate(std::max<std::int32_t>(mmcm, 1));
  cmen.allocate(std::max<std::int32_t>(mmcm, 1));
  cmln1.allocate(std::max<std::int32_t>(mmcm, 1));
  cmln2.allocate(std::max<std::int32_t>(mmcm, 1));
  cmch.allocate(std::max<std::int32_t>(mmcmch, 1));
}

void kxalcmfl(std::int32_t nlines, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("KXALCMFL");
  // Freed first, so the call can be repeated; numcmflines is not touched here.
  cmflines.deallocate();
  dimcmflines = nlines;
  cmflines.allocate(std::max<std::int32_t>(nlines, 1));
}

}  // namespace kxcm
