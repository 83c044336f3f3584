// The post-processing programs: the dynamic jobs' and the sensitivity
// analysis's programs, which the orchestrator starts from its own program
// folder. This table is the one list of their names: the build
// (apps/CMakeLists.txt: their targets and the installation) and the
// scripts (scripts/post-programs.sh) read its rows, so each row stays on
// one line of the form {"name", PostKind::Kind},
#pragma once

#include <string_view>

namespace postprograms {

enum class PostKind {
  Dynamic,      // run beside the solver by a dynamic job (library `post`)
  Sensitivity,  // the sensitivity analysis's own (library `post_ssa`)
};

struct PostProgram {
  const char* name;
  PostKind kind;
};

inline constexpr PostProgram kPostPrograms[] = {
    {"glimpexa", PostKind::Dynamic},
    {"morfexa", PostKind::Dynamic},
    {"totvexa", PostKind::Dynamic},
    {"spreona", PostKind::Dynamic},
    {"fusilora", PostKind::Dynamic},
    {"stashona", PostKind::Sensitivity},
    {"ripsel2a", PostKind::Sensitivity},
};

// Whether `name` is a post-processing program of that kind.
constexpr bool IsPostProgram(std::string_view name, PostKind kind) {
  for (const PostProgram& p : kPostPrograms)
    if (p.kind == kind && name == p.name) return true;
  return false;
}

}  // namespace postprograms
