// Two services the main program calls with the model's tables: where in the
// first pass its once-per-run set-up belongs (`nglssw`: the last statement
// that writes to a new file), and the record lengths of the text data files
// (`ngrlut`, once per run).
//
//   rt::ftext<2> shactp; std::int32_t shacno = 0; bool noxssw = false;
//   nglssw(mmnig, numig, igtp, igpostsim, numigo, mmnwr, wrfln, dowr, mmnfl, fltyp, flfm,
//          /*isfnlv=*/false, shactp, shacno, noxssw, errmes);
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Finds the last statement (not post-simulation) that writes to a logical
// file of kind "new": first over all statements, then over the extra
// statements after `numigo` only. Results: `shactp` "wr" and the statement
// number, or "1 " and 0 when nothing writes to a new file; with `isfnlv` and
// no extra write to a new file, "eu" and `numig` + 1. `noxssw` is true when
// no extra statement writes to a new file. `dowr` and `flfm` are not used.
// Never fails.
void nglssw(std::int32_t mmnig, std::int32_t numig, rt::farray_view<rt::ftext<2>, 1> igtp,
            rt::farray_view<char, 1> igpostsim, std::int32_t numigo, std::int32_t mmnwr,
            rt::farray_view<std::int32_t, 1> wrfln, bool dowr, std::int32_t mmnfl,
            rt::farray_view<rt::ftext<3>, 1> fltyp, rt::farray_view<char, 1> flfm, bool isfnlv,
            rt::ftext<2>& shactp, std::int32_t& shacno, bool& noxssw, rt::text_ref errmes);

// Raises each text file's `flrls` to the longest need (`rddrls`) of the reads
// of order letter "s" from it, then turns every positive `flrls` n into the
// record length 16 n + 1. Stops (15300, "E-FLNO out of range") at such a read
// whose file number is not 1 to `numfl`.
void ngrlut(std::int32_t mmnrd, std::int32_t numrd, rt::farray_view<char, 1> rdtxor,
            rt::farray_view<std::int32_t, 1> rdfln, rt::farray_view<std::int32_t, 1> rddrls, std::int32_t mmnfl,
            std::int32_t numfl, rt::farray_view<std::int32_t, 1> flrls, rt::text_ref errmes);
