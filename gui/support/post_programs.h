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

// The dynamic jobs' programs stand in the order the start-up checks that
// they are there (each missing one is reported in that order).
inline constexpr PostProgram kPostPrograms[] = {
    {"totvexa", PostKind::Dynamic},
    {"spreona", PostKind::Dynamic},
    {"morfexa", PostKind::Dynamic},
    {"glimpexa", PostKind::Dynamic},
    {"fusilora", PostKind::Dynamic},
    {"stashona", PostKind::Sensitivity},
    {"ripsel2a", PostKind::Sensitivity},
};

// The name the orchestrator asks for a program by: its file's name without
// the final "a" ("totvex" for "totvexa").
constexpr std::string_view ShortName(const PostProgram& p) {
  const std::string_view n = p.name;
  return n.substr(0, n.size() - 1);
}

// Whether `short_name` is the short name of a program of that kind.
constexpr bool IsPostShortName(std::string_view short_name, PostKind kind) {
  for (const PostProgram& p : kPostPrograms)
    if (p.kind == kind && short_name == ShortName(p)) return true;
  return false;
}

// Every file name ends in "a", the letter the short name drops.
static_assert([] {
  for (const PostProgram& p : kPostPrograms)
    if (std::string_view(p.name).empty() || std::string_view(p.name).back() != 'a') return false;
  return true;
}());

// Whether `name` is a post-processing program of that kind.
constexpr bool IsPostProgram(std::string_view name, PostKind kind) {
  for (const PostProgram& p : kPostPrograms)
    if (p.kind == kind && name == p.name) return true;
  return false;
}

}  // namespace postprograms
