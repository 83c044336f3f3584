// The bundled example model program: the shared main program over the
// model's description.
#include "model/minicge/minicge_description.h"

int main(int argc, char** argv) { return model_program::run_model_program(minicge::description(), argc, argv); }
