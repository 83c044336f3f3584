/*
 * Turns the Command file's name into its root and puts that root into other file names. ngcmrt2
 * does the parsing, ngcmrt feeds it the name held in the shared run state, and ngecmf hands the
 * outcome, found or not, to kxreps.
 */
#include "solver/cmtext/ngcmrt.h"
#include <string>

#include "solver/cmtext/cmquery.h"

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/kxbas1_variables.h"

namespace {
// Folds ASCII letters only, so the suffix test does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

void ngcmrt2(std::string_view fname, bool& cmrtok, rt::text_ref cmroot, std::int32_t& lcmrot, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCMRT2");
  // The outputs say "no root" before the first early return, so a rejected name leaves no stale
  // values.
  cmrtok = false;
  cmroot.blank();
  lcmrot = 0;
  const std::string_view name = rt::trim(fname);
  // A bare ".cmf" has size 4 and stops here; a longer name makes both substr calls valid.
  if (name.size() <= 4) return;
  const std::string_view tail = name.substr(name.size() - 4);
  const std::string_view suffix = ".cmf";
  for (std::size_t i = 0; i < 4; ++i) {
    if (lower(tail[i]) != suffix[i]) return;
  }
  const std::string_view root = name.substr(0, name.size() - 4);
  // A root that fills `cmroot` exactly is accepted.
  if (root.size() > cmroot.size()) {
    errmes = "E-CMROOT not long enough";
    termination::error_stop("NGCMRT2", errmes, termination::kInternalError);
    return;
  }
  cmrtok = true;
  cmroot = root;
  lcmrot = static_cast<std::int32_t>(root.size());
}

void ngcmrt(rt::text_ref cmroot, bool& cmrtok, std::int32_t& lcmrot, rt::text_ref errmes) {
  ngcmrt2(kxbas1_variables::state.cmdfil.view(), cmrtok, cmroot, lcmrot, errmes);
}

void ngecmf(rt::text_ref filnam, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGECMF");
  rt::ftext<512> root;
  bool ok = false;
  std::int32_t length = 0;
  ngcmrt(root, ok, length, errmes);
  // Without a ".cmf" root any "<cmf>" is refused; a name without it passes.
  kxreps("cmf", ok, root.view(), filnam, errmes);
}
