// Binding and opening the logical data files, once per run after the run
// set-up statements and before the first pass: the actual names come from the
// Command file's "file <logical> = <name> ;" statements (or the terminal),
// every original file is opened once to prove it can be read, every new file
// is created with its creation records, and the name table `afn` / `afs`
// receives the names and status letters the passes use afterwards.
//
//   ngoadf(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::afs, rdun, wrun, ...);
//   ngntds(...);   // the Display-file check follows at once
//
// Version-1 status letters: "r" an original file open for reading, "k" closed
// and kept, "w" a new file open for writing, "d" a new file created and closed.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/model/datafiles/ngcfn.h"

namespace ngoadf_detail {
// Original-file kinds and the report-file columns shared with the later
// stages of the routine (updated and intermediate files).
// The "Lfile" line of the report file: entry `entry`, "HA" or "text", the use
// ("input", "output" or "updated") and the logical name (blank for extras).
std::string lfile_line(std::int32_t entry, bool header_array, std::string_view use, std::string_view lname);
}  // namespace ngoadf_detail

void ngoadf(std::int32_t mmnfl, std::int32_t numfl, afn_table afn, rt::farray_view<char, 2> afs, std::int32_t& rdun,
            std::int32_t& wrun, std::int32_t axtun, bool pgdoud, bool doud, bool pgdowr, bool pgdsim, bool usoebc,
            std::int32_t dmstsl, std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl, std::string_view method,
            std::string_view prognv, std::int32_t& lfnord, std::int32_t& lfnowr, char& lffowr,
            rt::farray_view<std::int32_t, 1> flrls, std::int32_t mmcmch, rt::farray_view<char, 1> cmch,
            std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t ncm, rt::farray_view<bool, 1> flsm, rt::farray_view<rt::ftext<3>, 1> fltyp,
            rt::farray_view<char, 1> flstat, rt::farray_view<char, 1> flfm, rt::farray_view<rt::ftext<20>, 1> fllnam,
            rt::farray_view<rt::ftext<40>, 1> flanam, rt::farray_view<char, 1> fludst,
            rt::farray_view<std::int32_t, 1> flntru, rt::farray_view<char, 1> fltempcopy, bool extuf, bool extif,
            std::int32_t nsint, bool autacc, bool ucshm, bool& suvfi, bool& suvfiaskedbyuser, rt::text_ref suifil,
            bool anyinu, rt::text_ref errmes);
