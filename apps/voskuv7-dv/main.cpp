// The model solver voskuv7-dv: the shared main program over the model's
// description (its identity, auxiliary files, storage layout and blocks).
#include "model/voskuv7-dv/program_description.h"

int main(int argc, char** argv) {
  return model_program::run_model_program(voskuv7_dv::program_description(), argc, argv);
}
