#include "gui/support/productmarker.h"

namespace kxsysutils {

// Kept even when nothing reads it, so that it is in every linked program.
[[gnu::used]] const char kProductMarker[] = "KESTRAN-FAMILY-PROGRAM-MARKER-K7Q2";

}  // namespace kxsysutils
