// A second copy for the tests of the single-instance check:
//   kx_instance_probe check NAME   exit 0 when first, 1 when another copy runs
//   kx_instance_probe show NAME    exit 3 when the first copy answered, 4 when none did
//   kx_instance_probe keep NAME FOLDER SECONDS
//                                  takes FOLDER's keep lock, starts a part that
//                                  outlives it by SECONDS (it ignores SIGTERM)
//                                  and ends at once: exit 0, 1 when refused
#include <unistd.h>

#include <string>

#include "gui/forms/appinstance.h"
#include "platform/process/process.h"
#include "runtime/process_exit.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  if (mode == "keep" && argc == 5) {
    if (!appinstance::TakeKeepFolderLock(argv[3], argv[2])) return 1;
    plat::proc::spawn_request r;
    r.program = "/bin/sh";
    r.args = {"-c", std::string("trap '' TERM; sleep ") + argv[4]};
    const plat::proc::spawn_result s = plat::proc::spawn(r);
    // Time for the part to take up its trap before its caller ends.
    ::usleep(300000);
    return s.error == 0 ? 0 : 2;
  }
  appinstance::AppInstanceCheck(argv[2]);
  if (mode == "check") return appinstance::IsFirstAppInstance() ? 0 : 1;
  try {
    appinstance::ShowOtherAppInstance();
  } catch (const rt::ProcessExit&) {
    return 3;
  }
  return 4;
}
