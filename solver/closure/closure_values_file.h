// The value-on-file item of an exogenous or endogenous statement: a variable's
// components chosen by the values a file holds for them,
//   name = zero|nonzero|positive|negative value on file <file> ;
//   name = ... value on file <file> header "HEAD" ;
// (a text data file holding one real array, or a Header Array file with a
// header of reals), one value per component in component order.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `vname` is the word before "=" (it begins at position `namep` of statement
// `cmdnum` of the kxcm store), `positn` the position right after "=". The
// chosen component numbers of variable `varnum` go into comps(1..ncmp)
// (capacity mmcomp, named dname in capacity messages); ncmp 0 when none is
// chosen ("No components ..." is then reported). `exogenous` says which
// statement the item belongs to. Faults in the item or the file stop the run.
void enincf_values_item(std::string_view vname, std::int32_t namep, std::int32_t cmdnum, std::int32_t positn,
                        bool exogenous, std::int32_t nvar, rt::text_array_view vcnam,
                        rt::farray_view<const std::int32_t, 1> ncomp, std::int32_t mmcomp, std::string_view dname,
                        rt::farray_view<std::int32_t, 1> comps, std::int32_t& varnum, std::int32_t& ncmp,
                        rt::text_ref errmes);
