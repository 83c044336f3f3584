// The messages of a reader that finds a file it was given at fault, in one
// form for every reader above the solver (the post-processing programs and
// the tools over the solver's files), so that a user meets one wording
// whatever program read the file. Each names the file's kind ("Solution
// file"), the file and, for its contents, the header:
//
//   Cannot read the <kind> <file>: <why>
//   The <kind> <file> has no header "<header>"
//   The <kind> <file> is damaged at header "<header>": <why>
//
// The solver's own readers stop with their E- messages instead
// (docs/layers/how-the-parts-fit.md, "A damaged file").
#pragma once

#include <string>
#include <string_view>

namespace kxdamaged {

inline std::string Unreadable(std::string_view kind, std::string_view file, std::string_view why) {
  return "Cannot read the " + std::string(kind) + " " + std::string(file) + ": " + std::string(why);
}

inline std::string NoHeader(std::string_view kind, std::string_view file, std::string_view header) {
  return "The " + std::string(kind) + " " + std::string(file) + " has no header \"" + std::string(header) + "\"";
}

inline std::string AtHeader(std::string_view kind, std::string_view file, std::string_view header,
                            std::string_view why) {
  return "The " + std::string(kind) + " " + std::string(file) + " is damaged at header \"" + std::string(header) +
         "\": " + std::string(why);
}

}  // namespace kxdamaged
