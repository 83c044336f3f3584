// totvexa: a post-processing program of the dynamic jobs (see post/programs.h).
#include "post/programs.h"

int main(int argc, char** argv) { return post::run_program("totvexa", argc, argv, post::totvex); }
