// The two text files that tell the orchestrator, after a run, what the
// model's sets and variables are: the Closure Information file (with the
// closure of every listed variable) and the Set/Variable Information file.
// Both are read back by column position, so every column, width and blank
// of their lines is part of the format.
//
// The caller opens the file, writes the sets, the listed variables (the
// condensed and backsolved ones) and the subsets with `enwcli`, then the
// other variables with `vncsvi` on the same unit, and closes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writes "#SETS", "#VARIABLES", "#VCSTAT" and "#VCTP" (when `wrstat` and
// there are variables) and "#SUBSETS" (when `wrss`) to the open text file on
// `cliun`. `action` "cli" writes each variable's closure code ("X", "x" with
// the runs of its exogenous components, "N"); "svi" writes "?". Sets:
// names `stnam`, sizes `ssz` (negative while not known), labels `stlb`,
// element statuses `stelst`, the position `elad` of each set's first name in
// `stel`. Variables: names, argument counts `vcnind` with their set numbers
// one variable after another in `vcstn`, labels, component counts `vectle`,
// exogenous counts `orexco` with the exogenous components of each partly
// exogenous variable one after another in `orexli`. `stszst`, `eltun`,
// `mmtvec` are not used with these actions.
void enwcli(std::string_view action, std::int32_t cliun, std::int32_t mmnst, std::int32_t numst,
            rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stlb,
            rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad,
            rt::farray_view<std::int32_t, 1> stszst, std::int32_t mmel, rt::text_array_view stel,
            std::int32_t eltun, std::int32_t mmtvec, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> vcnind, rt::text_array_view vclb,
            rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> orexco,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmaxli,
            rt::farray_view<std::int32_t, 1> orexli, bool wrstat, rt::farray_view<char, 1> vcstat,
            rt::farray_view<char, 1> vctp, bool wrss, std::int32_t mmnss, std::int32_t numss,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::text_ref errmes);

// Appends "#NCVARIABLES": every variable of the model's table whose status
// is neither "c" nor "b", numbered as in the table, with its status ("B"
// shown as "s") in the closure-code column. `action` must be "svi".
void vncsvi(std::string_view action, std::int32_t sviun, std::int32_t mmnvc, std::int32_t numvc,
            rt::text_array_view vcnam, rt::farray_view<std::int32_t, 1> vcnind, rt::text_array_view vclb,
            rt::farray_view<std::int32_t, 1> vcncp, rt::farray_view<char, 1> vcstat,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, rt::text_ref errmes);
