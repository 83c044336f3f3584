// The submatrix tables of voskuv7-dv as the build found them: the generator
// reads them from its own program, so it runs wherever it is installed.
#pragma once

#include <string_view>

namespace voskuv7_dv::synth {

// The text of the table file `name` (a name of model/voskuv7-dv/tables,
// "submatrices_m00044_m00057.tab"); empty for a name the build left out.
std::string_view table_text(std::string_view name);

}  // namespace voskuv7_dv::synth
