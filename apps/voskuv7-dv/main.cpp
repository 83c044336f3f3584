// The model solver. For now it starts the solver library, says so and stops.
#include <iostream>

#include "solver/base/process_exit.h"

int main() {
  return rt::run_main([] {
    std::cout << " voskuv7-dv: the solver library has started; simulations are not built yet.\n";
    rt::end_process(rt::kExitOk);
  });
}
