// ripsel2a: a program of the systematic sensitivity analysis (see post/ssa_programs.h).
#include "post/ssa_programs.h"

int main(int argc, char** argv) { return post::run_program("ripsel2a", argc, argv, post::ripsel); }
