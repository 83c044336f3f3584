// Memory reports of the generated program: the estimates of the run's
// arrays (ngmem1, ngmem2), the total memory report (ngtmem) and the number
// texts spliced into them (ngr2dnc).
//
//   ngr2dnc(1234.567f, "F", 10, 2, 0, text, len, errmes);   // "1234.57", len 7
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Writes `inreal` under the edit descriptor made of `formattype` ("F", "E",
// "D", "G", "EN" or "ES"), field width `nfieldwidth`, `ndecimal` decimals
// and exponent width `nexponent` (0: none; used only by the exponent forms),
// with the blanks in front removed, at the start of `charstring`;
// `lencharstring` is the length of the text (at least 1). A value that does
// not fit gives the field of asterisks. Ties round to even on the exact
// binary value. A bad request stops the run as an internal error (15300).
void ngr2dnc(float inreal, std::string_view formattype, std::int32_t nfieldwidth, std::int32_t ndecimal,
             std::int32_t nexponent, rt::text_ref charstring, std::int32_t& lencharstring, rt::text_ref errmes);

// Estimates the bytes of the model-description tables (statements, sets,
// coefficients, reads, writes, files; with `doeq` the variable and equation
// tables; with `pgdsim` the backsolved variables) into ngmemwf::tmem2;
// prints it when entry 96 of `debg` is set. `caller` must be "ng".
void ngmem2(std::string_view caller, bool doeq, bool pgdsim, std::int32_t tcsmvc, std::int32_t xnumig,
            std::int32_t xcsrig, std::int32_t xnumst, std::int32_t xnumss, std::int32_t numcs, std::int32_t ncsstn,
            std::int32_t xnumwr, std::int32_t numrd, std::int32_t xnumfl, std::int32_t numvc, std::int32_t nvcstn,
            std::int32_t numeq, std::int32_t neqstn, std::int32_t numcvc, std::int32_t numbvc, std::int32_t xcvcsn,
            std::int32_t xbvcsn, std::int32_t dmmtog, std::int32_t mxgsrs, std::int32_t mxgsis, std::int32_t mxgslg,
            std::int32_t mxgsop, std::int32_t mxgsin, std::int32_t mxgsrc, std::int32_t mxgsic, std::int32_t mmdebg,
            const rt::farray_view<std::int32_t, 1>& debg, rt::text_ref errmes);
