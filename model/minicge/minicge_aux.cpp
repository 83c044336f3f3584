// Build step of the bundled example: writes the model's auxiliary files
// (minicge.axs, minicge.axt), its base data (basedata.har) and its
// parameters (params.har) into the folder given, which is the program's own.
#include <exception>
#include <iostream>

#include "model/minicge/minicge_tables.h"
#include "solver/base/run_control.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: minicge_aux FOLDER\n";
    return 2;
  }
  // The run-control defaults a solver program starts with: the writers
  // consult them.
  kxrun_defaults("minicge_aux");
  try {
    minicge::write_all(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "minicge_aux: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
