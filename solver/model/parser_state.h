// The reading state shared by the parsers of the extra Command-file
// statements, and their error reports.
//
// Every parser reads the statement being checked from the Command-file store
// through one reading position; an error in the user's text is reported
// against that text and rejects the statement (kxok) and the run's extra
// statements (semok), but never stops the parser.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbsdec {

struct State {
  std::int32_t rdcpos = 0;  // index in the store of the last character read
  rt::ftext<255> rdlin;     // a current line: never filled when reading the store
  std::int32_t rdlen = 0;
  std::int32_t rdlno = 0;
  bool stok = false;  // a reading position has been saved
  std::int32_t stlno = 0, stcpos = 0;
  rt::ftext<255> stlin;
  std::int32_t stlen = 0;
  bool kxok = true;            // the statement being parsed has had no error so far
  char dfpostsim = 'n';        // 'y' inside a post-simulation section
  char currentpostsim = 'n';   // post-simulation flag of the object being parsed
  bool rqszub = false;         // a size upper bound is required
};
inline State state;

}  // namespace nbsdec

namespace nbpflags {

struct State {
  bool semchk = true;  // semantic checks are on (never cleared in this program)
  bool semok = true;   // no extra statement has had an error so far
};
inline State state;

}  // namespace nbpflags

// Reports a syntax (nbsse2) or semantic (nbsme2) error at position `secpos`
// of statement `cmdnum` of the Command-file store: the statement with a "?"
// under the position and the line naming the statement and the character.
// Both reject the statement and the run's extra statements. `selno`, the
// line number, is not read when reading the store.
void nbsse2(std::int32_t selno, std::int32_t secpos, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes);
void nbsme2(std::int32_t selno, std::int32_t secpos, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes);
