// The product family's marker text. It is kept in the support library's
// data, so every program linked with the library carries it; the program
// identification looks for it to recognise the family's own programs.
#pragma once

namespace kxsysutils {

extern const char kProductMarker[];

}  // namespace kxsysutils
