// voskuv7_dv_export_lhs EQUATIONS-FILE ENVIRONMENT-FILE OUT.mtx [COLUMNS.txt]:
// writes the square left-hand side of a run (the Equations file's matrix in
// the endogenous columns of the Environment file's closure) as a Matrix
// Market file the LU's timing driver reads, and prints its rows, columns
// and nonzeros. With COLUMNS.txt it also writes, a line per endogenous
// column, its variable and component (to read a singular vector by name).
// A test tool, never installed.
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "model/voskuv7-dv/synth/export_lhs.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: voskuv7_dv_export_lhs EQUATIONS-FILE ENVIRONMENT-FILE OUT.mtx [COLUMNS.txt]\n";
    return 2;
  }
  try {
    const auto lhs = voskuv7_dv::synth::read_endogenous_lhs(argv[1], argv[2]);
    voskuv7_dv::synth::write_matrix_market(lhs, argv[3]);
    if (argc == 5) {
      const auto m = voskuv7_dv::synth::read_equations_matrix(argv[1]);
      std::ofstream out(argv[4]);
      for (std::int32_t col : lhs.endogenous_columns) {
        const auto [v, component] = m.variable_of(col);
        out << m.variables[v] << " " << component << "\n";
      }
      if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[4]);
    }
    std::cout << "rows " << lhs.rows << " columns " << lhs.endogenous_columns.size() << " nonzeros "
              << lhs.nonzeros() << " (of " << lhs.columns << " columns and " << lhs.file_entries
              << " entries on the Equations file)\n";
  } catch (const std::exception& e) {
    std::cerr << "voskuv7_dv_export_lhs: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
