// Units of the files that the extra Command-file statements use.
#pragma once

#include <cstdint>

namespace nbunits {

// The unit of the program's Information file; 0 when that file is not in use.
inline std::int32_t infun = 0;

}  // namespace nbunits
