// A second copy for the tests of the single-instance check:
//   kx_instance_probe check NAME   exit 0 when first, 1 when another copy runs
//   kx_instance_probe show NAME    exit 3 when the first copy answered, 4 when none did
#include <string>

#include "gui/forms/appinstance.h"
#include "runtime/process_exit.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  appinstance::AppInstanceCheck(argv[2]);
  if (mode == "check") return appinstance::IsFirstAppInstance() ? 0 : 1;
  try {
    appinstance::ShowOtherAppInstance();
  } catch (const rt::ProcessExit&) {
    return 3;
  }
  return 4;
}
