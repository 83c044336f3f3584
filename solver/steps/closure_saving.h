// What the LU solve driver does once the closure is chosen: save it on a new
// Environment file or LU file (`zbesvkx`), and settle the pivot threshold of
// the sparse LU (`zbusp`).
//
// These are the least forms the closure set-up needs; the LU file itself
// (its factors, and the threshold kept on an old one) is the driver's.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/cmtext/cmquery.h"

// Saves the closure as the Command file's "save environment file <name> ;"
// and "save lu file <name> ;" ask, or, without a Command file, as the user
// answers. The Environment file is written whole and closed; the LU file is
// opened on `saveun` with the same items and left open for its factors,
// `savelu` set. `uselu`: an old LU file is in use; `pgdsim`: the program
// simulates; `ofile`/`modenv`: the file the closure came from and whether it
// was modified from an Environment file (the new one may not replace it).
void zbesvkx(bool uselu, bool pgdsim, std::int32_t saveun, bool ludecomposetranspose, std::string_view prognv,
             std::string_view modid, std::string_view model, std::int32_t vers, std::int32_t nvar,
             rt::text_array_view vname, rt::farray_view<std::int32_t, 1> ncomp,
             rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist,
             std::int32_t texlst, rt::farray_view<std::int32_t, 1> exlst, std::int32_t tndlst,
             rt::farray_view<std::int32_t, 1> endlst, std::int32_t mmrli, std::int32_t mmrlch, bool& savelu,
             std::string_view ofile, bool modenv, bool iscmdf, std::int32_t mmcmch, cm_chars cmch,
             std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes);

// The pivot threshold U: from "threshold parameter = <u> ;", else from the
// old LU file on `luun` when one is used, else asked at the terminal.
void zbusp(bool uselu, std::int32_t luun, float& uma28, bool iscmdf, std::int32_t mmcmch, cm_chars cmch,
           std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes);
