// Automatic accuracy: the verdict on a subinterval from the agreement of
// its multi-step solutions (`ngacok`: accept, redo shorter, or stop) and
// the solution work files that carry the results across subintervals
// (`ngceps`: end-of-subinterval ENS, previous-subintervals PNS).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// At the end of an attempt at subinterval `ksint`: when `accok`, the
// end-of-subinterval results become those of the previous subintervals
// (pndsol from endsol, PNS from ENS); the files' open flags come back.
void ngceps(std::int32_t mbncol, rt::farray_view<float, 1> pndsol, std::int32_t ensun, std::int32_t pnsun,
            bool& ensop, bool& pnsop, std::int32_t tbcol, std::int32_t nsubto, bool autacc, bool accok,
            std::int32_t ksint, rt::text_ref errmes);

// Accepts subinterval `ksint` (attempt `ksinta`) when `accpc` percent of
// the results judged by `acctst` ("d" data, "s" solution, "b" both) agree
// to `accfig` figures and `rtsiok`; then moves `sidone` to `sitot`. The
// next length is doubled (within what is left) after a success, halved
// after a failure; at the minimum length `minsfl` "c" accepts and "s"
// stops (`accstp`). `vnpfig`, `dnpfig` count the results per figures
// (0 .. mmfig); the verdict line goes to the log and the XAC file. The
// command-line options "aaflsi", "aaflsia" and "aafllast" make chosen
// attempts fail (their done flags record that they have).
void ngacok(std::int32_t ksint, std::int32_t ksinta, char acctst, std::int32_t accfig, float accpc, double& sidone,
            double& silen, double& sitot, std::int32_t mmres, std::span<const std::int32_t> vsum,
            std::span<const std::int32_t> dsum, std::int32_t mmfig, std::span<const std::int32_t> vnpfig,
            std::span<const std::int32_t> dnpfig, std::int32_t mbncol, std::int32_t tbcol,
            rt::farray_view<float, 1> endsol, rt::farray_view<float, 1> pndsol, bool slxop, std::int32_t slxun,
            bool rtsiok, float minsil, char minsfl, bool& accok, bool& accstp, std::int32_t nsubto,
            std::int32_t pnsun, bool& pnsop, std::int32_t ensun, bool& ensop, std::string_view method,
            bool autaccfailsisetcommandline, std::int32_t autaccfailsiintegercommandline, bool& autaccfailsidone,
            bool autaccfailsiasetcommandline, std::int32_t autaccfailsiaintegercommandline,
            bool autaccfaillastsisetcommandline, bool& autaccfaillastsidone, rt::text_ref errmes);
