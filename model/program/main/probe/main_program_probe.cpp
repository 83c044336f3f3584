// A model program with no blocks and no storage, for the tests of the main
// program: it runs the template over whatever auxiliary files lie beside it.
#include "model/program/main/model_description.h"

namespace {

const model_program::model_description& probe() {
  static const model_program::model_description d = [] {
    model_program::model_description m;
    m.identity = "<probe 01-JAN-2026 (a Nimro-generated program)>";
    m.auxiliary_stem = "probe";
    m.creation_time = "at 09:50:17 on 19-FEB-2025";
    m.install_folder = "/kx5/";
    m.layout_coefficients = 7;
    return m;
  }();
  return d;
}

}  // namespace

int main(int argc, char** argv) { return model_program::run_model_program(probe(), argc, argv); }
