// voskuv7_dv_export_lhs EQUATIONS-FILE ENVIRONMENT-FILE OUT.mtx: writes the
// square left-hand side of a run (the Equations file's matrix in the
// endogenous columns of the Environment file's closure) as a Matrix Market
// file the LU's timing driver reads, and prints its rows, columns and
// nonzeros. A test tool, never installed.
#include <exception>
#include <iostream>

#include "model/voskuv7-dv/synth/export_lhs.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: voskuv7_dv_export_lhs EQUATIONS-FILE ENVIRONMENT-FILE OUT.mtx\n";
    return 2;
  }
  try {
    const auto lhs = voskuv7_dv::synth::read_endogenous_lhs(argv[1], argv[2]);
    voskuv7_dv::synth::write_matrix_market(lhs, argv[3]);
    std::cout << "rows " << lhs.rows << " columns " << lhs.endogenous_columns.size() << " nonzeros "
              << lhs.nonzeros() << " (of " << lhs.columns << " columns and " << lhs.file_entries
              << " entries on the Equations file)\n";
  } catch (const std::exception& e) {
    std::cerr << "voskuv7_dv_export_lhs: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
