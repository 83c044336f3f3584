#include "gui/forms/kxhelp.h"

#include "gui/support/kxutil.h"
#include "platform/process/process.h"

namespace kxhelp {

void OpenDocument(const std::string& target) {
  if (Opener) {
    Opener(target);
    return;
  }
  plat::proc::spawn_request r;
  r.program = "xdg-open";
  r.args = {target};
  plat::proc::spawn_result s = plat::proc::spawn(r);
  if (s.error == 0) plat::proc::close_handle(s.handle);
}

std::string HelpTarget(int help_context) {
  std::string dir = kxutil::GetKestranDir();
  std::string manual = (dir.empty() ? std::string(".") : dir) + "/kxmanual.htm";
  return manual + "#ctx" + std::to_string(help_context);
}

void ShowHelpContext(int help_context) { OpenDocument(HelpTarget(help_context)); }

}  // namespace kxhelp
