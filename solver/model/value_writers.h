// Writers of the values of one coefficient or variable. ngwcvva is the one
// writer behind every value that leaves the solver; ngwcuvv (all current
// values of one object to a file) and ngccuvv (all values of one object
// into the caller's array) are its short entries.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/har/kxbas1_procedures.h"

// The current values of coefficient ("cs") or variable ("vc") csvcno (the
// updated values of a coefficient with `writeupdatedvalues`) to `writeto`:
// "har" (or "han") writes them as header `headin` on the Header Array file
// of `thiswrun`, with their sets and elements unless debug option 233 is
// on; "arr-gaps" copies them into the single (default), double or integer
// array from its start position laid out like the whole array,
// "arr-nogaps" packed one after the other. With `usearginfo` only the part
// named by argsetno (a set, or a subset of the argument's set) and argeltno
// (an element of it; 0 none) is written. "txt" writes a text array on the
// text file of `thiswrun` in layout `txoo` with separator `datsep` (preceded
// by its heading block with `writetextarrayheading`), "ter" the same on the
// terminal; "dsp" shows them as one display on the Display file of
// `thiswrun` (pages laid out by ngdspi/ngdspl), except a string coefficient,
// which is a "txt" write in rows.
void ngwcvva(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             std::int32_t thiswrun, std::string_view headin, std::string_view speclname,
             bool writetextarrayheading, std::string_view txoo, std::string_view datsep, bool writereal,
             std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, bool usearginfo,
             std::span<const std::int32_t> argsetno, std::span<const std::int32_t> argeltno, bool ignorepostsimss,
             std::int32_t numsstouse, rt::text_ref errmes);

// The set-and-element record of a header of coefficient ("cs") or variable
// ("vc") csvcno: per argument the set (argsetno with `usearginfo`, else the
// object's own) and its status, "e" one element chosen, "k" all elements
// known, "u" unknown; the names of the "e" and "k" arguments in `stel`.
void nghasecv(std::string_view csvctp, std::int32_t csvcno, bool usearginfo, std::span<const std::int32_t> argsetno,
              std::span<const std::int32_t> argeltno, kxbas1_variables::tphasetandeltinfo& hasetandeltinfo,
              rt::text_ref errmes);

// The subset chains of the arguments written: for each of the `nind`
// arguments whose set `localargsetno` is not its full set (and no element
// is chosen), the subset declarations leading from it to `fullargsetno`,
// appended to ssdecn (60 entries); nssmap(i) their number, negative when the
// chosen set is intertemporal; ssmpsk the map starts (ssmpst - 1), or the
// subset numbers for the negative counts.
void parse_subsets(std::int32_t nind, std::span<std::int32_t> nssmap, std::span<std::int64_t> ssmpsk,
                   std::span<std::int32_t> ssdecn, bool ignorepostsimss, std::int32_t localnumsstouse,
                   std::span<const std::int32_t> localargeltno, std::span<const std::int32_t> localargsetno,
                   std::span<const std::int32_t> fullargsetno, rt::text_ref errmes);

// All current values of coefficient ("cs"), variable ("vc") or the updated
// values of a coefficient ("uc") to `writeto` ("har", "han", "dsp", "ter",
// "txt") on unit `wrun`, header `headin`, long name `speclname` (" " the
// default, "%none%" blank).
void ngwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             rt::text_ref errmes);

// All current (or updated) values of one object into the caller's single,
// double or integer array: "arr-gaps" laid out like the whole array,
// "arr-nogaps" packed.
void ngccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, rt::text_ref errmes);
