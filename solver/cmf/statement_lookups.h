// Two services the parsers of the extra statements share: the location
// clause of a statement that reads from or writes to a file (nbsloc), and
// the look-up of a set name (nbsmst).
//
//   char loctp = 'r';
//   std::int32_t subst = 1, fileno = 0;
//   do {                                       // one call per token
//     next token ...;
//     nbsloc(loctp, subst, tok.text(), tok.type, tok.sttok, true, fileno, header, lname, done, syer, used, ...);
//   } while (!syer && !done);
//
// Errors in the user's text are reported against the statement with a
// one-line explanation on the terminal and the INF file; they never stop the
// run. Internal inconsistencies stop it (15300).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// One step of the location clause: "FROM" (loctp 'r') or "TO" ('w'; 'S' for
// a write of all sets, which ends after the file name and comes back as
// 'w'), then "TERMINAL" or "FILE" and a logical file name, then "HEADER" and
// a header for Header Array files, then ('w') "LONGNAME" and a long name.
// `subst` says which token is due (1 first). `fileno` -1 is the terminal,
// 0 an unknown file. `tokenused` false: the clause ended before the current
// token, which the caller reads itself.
void nbsloc(char& loctp, std::int32_t& subst, std::string_view token, char tktp, std::int32_t sttok, bool hdreq,
            std::int32_t& fileno, rt::text_ref header, rt::text_ref lname, bool& done, bool& syer, bool& tokenused,
            std::int32_t mmnfl, std::int32_t numfl, rt::text_array_view fllnam, rt::text_array_view fltyp,
            rt::farray_view<char, 1> flfm, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes);

// Looks the set name `token` up (letter case ignored): `setno` its number,
// 0 and " Unknown set." when there is none. With `adinsk` the result (-1 for
// an unknown set) goes into stnisk(tpinsk). A post-simulation set in a
// statement that is not one (`currentpostsim` 'n') is reported, and its
// number still returned.
void nbsmst(std::string_view token, std::int32_t sttok, std::int32_t mmnst, std::int32_t numst,
            rt::text_array_view stnam, bool adinsk, std::int32_t mminsk, std::int32_t tpinsk,
            rt::farray_view<std::int32_t, 1> stnisk, std::int32_t rdlno, std::int32_t infun, char currentpostsim,
            std::int32_t& setno, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes);
