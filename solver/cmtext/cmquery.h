// Questions that the rest of the solver asks of the statement store: find a
// statement by its leading keywords (taking it, so that no other reader
// takes it again), read one of its words as text, integer, real, option
// letter or yes/no, check what follows, read set arguments or a variable
// with its component numbers, read the debug options, and put the
// Command file's root name in place of "<cmf>" in a file name.
//
// The store is passed as kxcm holds it: mmcmch, cmch, mmcm, cmst, cmen (and
// ncm where a query searches). Faults in a statement are shown with cmsep and
// end the run (code 15500).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

using cm_chars = rt::farray_view<char, 1>;
using cm_ints = rt::farray_view<std::int32_t, 1>;

// Statement `k` as the store holds it, from its first character to its last:
// a view into the store, not a copy. Readers take a statement's words one at
// a time, and a shock statement may hold tens of thousands of them, so a
// copy per word would make reading it quadratic in its length.
std::string_view cm_statement_text(std::int32_t k, cm_chars cmch, cm_ints cmst, cm_ints cmen);

// Where statement `k` of the run's store (kxcm) stands in the Command file,
// for a refusal to name the line a user finds it on: "line 12 of the
// Command file minicge.cmf" ("lines 12 to 14" for one written over several);
// empty for a statement on no line of the file (one the run made up).
std::string cm_statement_where(std::int32_t k);

// The run's Command file as a refusal names it after "the Command file":
// " minicge.cmf", or nothing when the run has no name for it.
std::string cm_file_named();

// The lines of statement `k` alone: "line 12" or "lines 12 to 14"; empty for
// a statement on no line.
std::string cm_statement_lines(std::int32_t k);

// Statement `k` of the run's store as a refusal quotes it: its text, a long
// one cut after 150 characters with " ..." (a shock statement may hold
// thousands of values).
std::string cm_statement_quoted(std::int32_t k);

// Writes "Statement number K is line L of the Command file F: TEXT" (or
// `subject` in place of "Statement number K") after a report that gives a
// statement by its number or its kind; nothing for a statement on no line.
void cm_say_statement_place(std::int32_t k, std::string_view subject = {});

// Names the Command file's statements the closure was made of (exogenous,
// endogenous, rest, swap, and take or modify of a closure), each with its
// line: a report on a closure that cannot be used says what is wrong, and
// these say where to change it. Nothing when none stands on a line.
void cm_say_closure_statements();

// Refuses a value word of statement `k` that holds more than its number
// ("10,5", "1,5e1": the free-form reading would stop at the comma and solve
// with 10 or 1): the statement's place (`subject` as for
// cm_say_statement_place), the word, and that a decimal point is a "."; the
// run stops (exit 1). A whole number word returns at once.
void cm_refuse_split_value(std::int32_t k, std::string_view word, rt::text_ref errmes,
                           std::string_view subject = {});

// The first statement of the run's store (kxcm) whose first words equal
// those of `keywrd` (ignoring case), taken or not: which statement a value
// already read came from. 0 when there is none.
std::int32_t cm_find_statement(std::string_view keywrd);

// Finds and takes the first untaken statement whose first words equal those
// of `keywrd` (ignoring case); `number` 0 when there is none.
void cmgnck(std::string_view keywrd, std::int32_t& number, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm,
            cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes);

// From character `positn` of statement `cmdnum`, skips `skip` words and
// returns the next in `word`, and in `nextp` the position after it. A
// statement that ends before that word is an error of the Command file: it
// is shown, marked at its end, and the run stops (exit 1).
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

// Reads the set arguments in parentheses that begin in the word at `beginp`
// of statement `cmdnum` ("x(GOODS,AREA)", or spread over several words up to
// the ")"): `narg` arguments, arg the set numbers (0 for a quoted element,
// with `argeok`), arge the element names. `nextp` is after the last word
// used. An argument list that cannot be read stops the run.
void cmgas(std::int32_t cmdnum, std::int32_t beginp, std::int32_t& nextp, std::int32_t mmnst, std::int32_t numst,
           rt::text_array_view stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg, cm_ints arg,
           rt::text_array_view arge, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst,
           cm_ints cmen, rt::text_ref errmes);

// Reads a variable name at `beginp` of statement `cmdnum` (one of var(1..nvar),
// or with `levok` of their levels names cvclvn, either case) and the list of
// component numbers that may follow it ("x 1-3,7"). `which` "a" when no list
// follows (`nextp` then before the next word), "s" with the numbers in
// comps(1..ncmp) and `nextp` before the first word after the list; `isinc`
// true when they strictly increase.
void cmgvcl(std::int32_t cmdnum, std::int32_t beginp, std::int32_t& nextp, rt::text_ref vnam, char& which,
            std::int32_t nvar, rt::text_array_view var, cm_ints vectle, bool levok, rt::text_array_view cvclvn,
            std::int32_t mmcomp, std::string_view dname, cm_ints comps, std::int32_t& ncmp, bool& isinc,
            std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, rt::text_ref errmes);

// Reads the one "debug options =" statement into debg(1..mmdebg).
void cmdbop(std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm,
            std::int32_t mmdebg, cm_ints debg, rt::text_ref errmes);

// Removes surrounding double quotes from `string` and replaces "<repkey>"
// (any case) by `repstr`; with `repok` false a found key stops the run.
void kxreps(std::string_view repkey, bool repok, std::string_view repstr, rt::text_ref string, rt::text_ref errmes);
