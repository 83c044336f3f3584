// fusilora: a post-processing program of the dynamic jobs (see post/programs.h).
#include "post/programs.h"

int main(int argc, char** argv) { return post::run_program("fusilora", argc, argv, post::fusilor); }
