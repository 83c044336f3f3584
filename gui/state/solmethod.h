// The solution methods the program holds: the main method, the alternative
// one that the periods asking for it use, and whether the user changed them.
// What reads, writes, describes and edits a method is gui/sim/solmdlg.h.
#pragma once

#include "gui/support/kestypes.h"

namespace solmdlg {

using kestypes::TAutoAccMethod;
using kestypes::TSLMethod;

struct State {
  TSLMethod MainSLMethod;
  TAutoAccMethod MainAutoAccMethod;
  // The alternative method, used by the periods that ask for it.
  TSLMethod AltSLMethod;
  TAutoAccMethod AltAutoAccMethod;
  bool SLMethodChanged = false;
  int SolveMethodHelpContext = 0;
};
inline State state;

}  // namespace solmdlg
