// Routines of the model translator that the statement parsers shared with the
// translator may call but that exist only inside the translator. In this
// program each one refuses the call: it reports that it should not be called,
// sets errmes to "E-Routine should not be called" and writes its error-return
// line, and the caller hands the error back the usual way. `nbincp` alone
// does nothing at all.
//
// Each takes the translator routine's arguments, which it ignores, and the
// error text `errmes` last (any type that converts to rt::text_ref):
//
//   nbsme(selno, secpos, errmes);   // errmes now "E-Routine should not be called"
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "solver/base/fixed_text.h"

namespace translator_stubs {

// Writes what kxncal writes for `name` (the six-character upper-case name,
// blank-padded), sets errmes, and writes the error-return line of `name`.
void refuse(std::string_view name, rt::text_ref errmes);

template <class... A>
rt::text_ref last_errmes(A&&... args) {
  static_assert(sizeof...(A) >= 1, "errmes comes last");
  auto&& e = std::get<sizeof...(A) - 1>(std::forward_as_tuple(std::forward<A>(args)...));
  return rt::text_ref(e);
}

}  // namespace translator_stubs

#define KX_TRANSLATOR_STUB(fname, name6)                                       \
  template <class... A>                                                        \
  void fname(A&&... args) {                                                    \
    translator_stubs::refuse(name6, translator_stubs::last_errmes(std::forward<A>(args)...)); \
  }

KX_TRANSLATOR_STUB(nbcdfa, "NBCDFA")
KX_TRANSLATOR_STUB(nbcdsc, "NBCDSC")
KX_TRANSLATOR_STUB(nbsaor, "NBSAOR")
KX_TRANSLATOR_STUB(nbscvi, "NBSCVI")
KX_TRANSLATOR_STUB(nbsel, "NBSEL ")
KX_TRANSLATOR_STUB(nbsesc, "NBSESC")
KX_TRANSLATOR_STUB(nbsgnl, "NBSGNL")
KX_TRANSLATOR_STUB(nbsgnt, "NBSGNT")
KX_TRANSLATOR_STUB(nbsgsc, "NBSGSC")
KX_TRANSLATOR_STUB(nbsme, "NBSME ")
KX_TRANSLATOR_STUB(nbsse, "NBSSE ")
KX_TRANSLATOR_STUB(nbssnm, "NBSSNM")
KX_TRANSLATOR_STUB(nbttk9, "NBTTK9")
KX_TRANSLATOR_STUB(nbcnsi, "NBCNSI")
KX_TRANSLATOR_STUB(nbtmo, "NBTMO ")

#undef KX_TRANSLATOR_STUB

// Adds an implied subset statement in the translator; here it returns at once
// and changes nothing, not even errmes.
template <class... A>
void nbincp(A&&...) {}
