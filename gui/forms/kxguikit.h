// The start and the end of the GUI kit, in one place for main() and tests:
// the single-instance check, the start-up behaviours of the window and
// run-time layers, and the support library's callbacks, in this order; the
// end undoes them in reverse.
#pragma once

#include <string>

namespace kxguikit {

struct StartOptions {
  std::string InstanceName;   // "" : the program file's name
  bool CheckInstance = true;
};

void StartKit(const StartOptions& options = {});
void StopKit();
bool KitStarted();

}  // namespace kxguikit
