// minicge-results: prints the cumulative results of a Solution file, one
// line per cumulatively-retained endogenous component ("p(man)  -7.004372"),
// read with the post-processing programs' reader of Solution files. The
// example's script shows a run's results with it; it is installed with the
// example (docs/example.md).
#include <cstdio>
#include <string>
#include <exception>

#include "post/solution.h"
#include "runtime/file_make.h"
#include "runtime/file_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: minicge-results SOLUTION_FILE\n");
    return 2;
  }
  rt::size_limit_refuses_writes();
  // A run stopped while it put its outputs in place is finished first, in
  // this folder, and in the Solution file's as the reader opens it: what is
  // read is one run's.
  if (const std::string left = rt::sets_left_unfinished(rt::finish_interrupted_sets(".")); !left.empty()) {
    std::fprintf(stderr, "minicge-results: %s\n", left.c_str());
    return 1;
  }
  try {
    const post::solution s = post::read_solution(argv[1]);
    std::printf("Cumulative results of %s\n", argv[1]);
    for (std::size_t v = 0; v < s.vars.size(); ++v) {
      const post::variable& x = s.vars[v];
      for (std::int32_t k = 1; k <= x.ncomp; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        if (x.closure[i] == 'n' && x.has_value[i])
          std::printf("  %-20s %14.6f\n", s.component_name(static_cast<std::int32_t>(v), k).c_str(), x.value[i]);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "minicge-results: %s\n", e.what());
    return 1;
  }
  return 0;
}
