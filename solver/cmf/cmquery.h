// Questions that the rest of the solver asks of the statement store: find a
// statement by its leading keywords (taking it, so that no other reader
// takes it again), read one of its words as text, integer, real, option
// letter or yes/no, check what follows, read the debug options, and put the
// Command file's root name in place of "<cmf>" in a file name.
//
// The store is passed as kxcm holds it: mmcmch, cmch, mmcm, cmst, cmen (and
// ncm where a query searches). Faults in a statement are shown with cmsep and
// end the run (code 15500).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

using cm_chars = rt::farray_view<char, 1>;
using cm_ints = rt::farray_view<std::int32_t, 1>;

// Finds and takes the first untaken statement whose first words equal those
// of `keywrd` (ignoring case); `number` 0 when there is none.
void cmgnck(std::string_view keywrd, std::int32_t& number, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm,
            cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes);

// From character `positn` of statement `cmdnum`, skips `skip` words and
// returns the next in `word`, and in `nextp` the position after it.
void cmgnwc(rt::text_ref word, std::int32_t cmdnum, std::int32_t positn, std::int32_t& nextp, std::int32_t skip,
            std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, rt::text_ref errmes);

// Reads word `wrdno` of the statement beginning `keywd` as text ("c"),
// integer ("i") or real ("r"). Absent: `found` false, `cval` blank, `ival`
// -1, `rval` -1.0. A repeated statement is refused.
void cmpsc(std::string_view keywd, std::string_view exval, std::int32_t wrdno, bool& found, rt::text_ref cval,
           std::int32_t& ival, float& rval, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst,
           cm_ints cmen, std::int32_t ncm, rt::text_ref errmes);

// Reads word `wrdno` of statement `keywd` and gives, in `value`, the letter
// of `opts` that its first character equals (either case). Absent: `value`
// is left as the caller set it.
void cmpsoc(std::string_view keywd, std::int32_t wrdno, std::string_view opts, bool& found, char& value,
            std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm,
            rt::text_ref errmes);

// Reads the yes/no statement "`keywd` = yes|no" into `log` and confirms it
// with "(ymes.)" or "(nmes.)"; a blank `nmes` reads "Not " and `ymes` with
// its first letter in the other case. Absent: nothing changes.
void cmpyn(std::string_view keywd, bool& log, std::string_view ymes, std::string_view nmes, std::int32_t mmcmch,
           cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes);

// Requires that the word after `skip` words from `startp` of statement
// `cmdnum` is `exword` (ignoring case).
void cmexwd(std::string_view exword, std::int32_t startp, std::int32_t& nextp, std::int32_t skip, std::int32_t mmcm,
            std::int32_t cmdnum, cm_ints cmst, cm_ints cmen, std::int32_t mmcmch, cm_chars cmch, rt::text_ref errmes);

// Reads the one "debug options =" statement into debg(1..mmdebg).
void cmdbop(std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm,
            std::int32_t mmdebg, cm_ints debg, rt::text_ref errmes);

// Removes surrounding double quotes from `string` and replaces "<repkey>"
// (any case) by `repstr`; with `repok` false a found key stops the run.
void kxreps(std::string_view repkey, bool repok, std::string_view repstr, rt::text_ref string, rt::text_ref errmes);
