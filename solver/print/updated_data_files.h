// The data files of the model as the data actions use them: one logical
// file at a time is open for reading on the read unit and one for writing
// on the write unit. ngcofl switches a unit to another logical file.
//
//   ngcofl(afn(3, 1).view(), ngrun1::rdun, ngrun1::lfnord, ' ', "r", "h", 3, ngrun1::rdfsno,
//          nbngcom1::mmnfl, nbngcom1::afs, 0, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Opens `newfil` (version `fsno` of logical file `newfno`) on `unit`, for
// reading (`type` "r", status "old") or writing ("w", status "wro", placed
// at its end), as a Header Array file (`newfm` "h") or a formatted text file
// ("t", record length `recl` 0: the default). The first letter of `type` and
// `newfm` counts. Logical file `lfnop` (form `lffop`) open on the unit is
// closed and kept first, even when it is the same file; its status in
// afs(lfnop, fsno) becomes "k", the new file's `type`, and `lfnop` becomes
// `newfno`. It never looks whether the file is open already: callers skip
// the call then.
void ngcofl(std::string_view newfil, std::int32_t unit, std::int32_t& lfnop, char lffop, std::string_view type,
            std::string_view newfm, std::int32_t newfno, std::int32_t fsno, std::int32_t mmnfl,
            rt::farray_view<char, 2> afs, std::int32_t recl, rt::text_ref errmes);

// The updated versions of the model's data files, once per run after the
// last subinterval: every logical file of kind "old" or "wuv" marked for
// update (flsm, fludst "y"), then, with `extuf`, the updated terminal data
// file (slot numfl + 1), then, with `suvfi` and `suvfiaskedbyuser`, the
// updated formula(initial) file `suifil`. A Header Array file is completed
// (the data-file layer made it and the transfers filled it); a text file is
// made here. Each holds its creation information and history, one header
// or text array per updated coefficient read from it (or assigned to it by
// a formula(initial)), and for Header Array files the element headers of
// the sets and subsets read from it. Under debug option 224 a Header Array
// file is completed in a copy ".upd2" of its ".upd" file.
void ngwfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             rt::text_ref errmes);

// With `wtalls`, performs every write statement to the terminal again with
// the updated values of its coefficient.
void ngwuval(bool wtalls, rt::text_ref errmes);
