// What the program does in this run, from the numbers of statements of each
// kind it can carry out and the Command file's switches that turn kinds off
// (NEQ no equations, and so no simulation; NDS no displays; NWR no writes or
// transfers; NAS no assertions; NSM no simulation; NUD no final updated
// data). `ceaa` "y" asks for the echo of all passes.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

void ngpop(bool& pgdoeq, bool& pgdods, bool& pgdowr, bool& pgdsim, bool& pgdoud, bool& pgdoas, bool pgdocp, bool tneq,
           bool tnds, bool tnwr, bool tnsm, bool tnud, char ceaa, bool& doud, bool& echall, bool& svef, bool tnas,
           std::int32_t numds, std::int32_t numdso, std::int32_t ndspg, std::int32_t numwr, std::int32_t numwro,
           std::int32_t nwrpg, std::int32_t numas, std::int32_t numaso, std::int32_t naspg, std::int32_t numtr,
           rt::text_ref errmes);
