// The two small parsers behind everything a user types to name components:
// lists of component numbers (1 - 5, 7, 9 12) and the parenthesised
// argument list after a variable's name ((GOODS,AREA), ("food",AREA),
// ("food":GOODS,AREA)).
//
// Both take one line per call, with an action letter ("s" the first line,
// "c" a further one, "e" the last line of a number list, "w" the whole text
// in this one line), and keep their state between calls so that a list may
// run over several lines. A mistake in the text is not fatal: the line is
// shown with a "?" under the offending word and a message, the OK flags go
// false, and the caller decides whether to ask again or give up.
//
//   rt::farray<std::int32_t, 1> comp(10);
//   std::int32_t nsofar = 0, endpos = 0;
//   bool ok, isinc, fndend;
//   clcmp("w", "1 - 5, 7 ;", 10, "COMP", comp, 0, 0, nsofar, ok, isinc, fndend, endpos,
//         false, true, false, errmes);                 // 1 2 3 4 5 7, endpos 11
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace clparse {

// What the number-list parser remembers between the lines of one list.
struct Clcmp2State {
  std::int32_t state = 1;  // 1 an integer or ",", 2 INT1 read ("-" may follow), 3 INT1 "-" read
  std::int32_t int1 = 0;
  std::int32_t int2 = 0;
  bool comok = false;      // a "," may come now (just after a range)
};
inline Clcmp2State clcmp2_state;

// What the argument-list parser remembers between the lines of one list.
struct ClasState {
  std::int32_t state = 1;  // 1 "(", 2 an argument, 3 "," or ")", 4 ":" expected
};
inline ClasState clas_state;

}  // namespace clparse

// Reads one line of a list of component numbers into comp(skip+1 ...):
// single numbers and ranges M - N, commas between single numbers optional.
// The list ends after `ntot` numbers (ntot > 0), at the first word that is
// not an integer (`endni`) or at a ";" (`endsco`); exactly one of the three.
// `fndend` tells that the end was found, `endpos` where the text after the
// list begins. `isinc` stays true while the numbers strictly increase; a
// repeated number is an error unless `dupok`. With `knvcsz`, more numbers
// than the variable `vcname` has components stops the run naming it; else a
// `comp` too short (`dcomp`, named `dname`) stops it as a parameter problem.
void clcmp2(std::string_view action, std::string_view line, bool knvcsz, std::string_view vcname,
            std::int32_t vcsize, std::int32_t dcomp, std::string_view dname, rt::farray_view<std::int32_t, 1> comp,
            std::int32_t skip, std::int32_t ntot, std::int32_t& nsofar, bool& ok, bool& isinc, bool& fndend,
            std::int32_t& endpos, bool endni, bool endsco, bool dupok, rt::text_ref errmes);

// clcmp2 without a variable to name in the too-many message.
void clcmp(std::string_view action, std::string_view line, std::int32_t dcomp, std::string_view dname,
           rt::farray_view<std::int32_t, 1> comp, std::int32_t skip, std::int32_t ntot, std::int32_t& nsofar,
           bool& ok, bool& isinc, bool& fndend, std::int32_t& endpos, bool endni, bool endsco, bool dupok,
           rt::text_ref errmes);

// Reads exactly `ntot` component numbers from the dialogue (or the
// stored-input file), lines of at most `llinew` (cut to 200) characters,
// into comp(skip+1 ...). `reply` "ok" when done, "no" after a mistake (the
// caller asks again).
void rdcmp(std::int32_t dcomp, std::string_view dname, rt::farray_view<std::int32_t, 1> comp, std::int32_t ntot,
           std::int32_t skip, std::int32_t llinew, rt::text_ref reply, rt::text_ref errmes);

// Reads one line of an argument list "(" arg "," arg ... ")". An argument is
// a set name (arg = its number in stnam(1..numst), found without regard to
// case), or, with `argeok`, a double-quoted element name of at most 12
// characters (arg = 0, arge = the name). With `cfchk` every element is
// followed by ":" and a set name (arg = minus the set number). `syntok`
// false after a syntax error, `argok` false after an argument that cannot
// be taken; `fndend` once the ")" is found at `endpos`.
void clas(std::string_view action, std::string_view line, std::int32_t mmnst, std::int32_t numst,
          rt::text_array_view stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg,
          rt::farray_view<std::int32_t, 1> arg, rt::text_array_view arge, bool& syntok, bool& argok, bool& fndend,
          std::int32_t& endpos, bool cfchk, rt::text_ref errmes);
