// Units of the files that the extra Command-file statements use.
#pragma once

#include <cstdint>

namespace nbunits {

// The unit of the program's Information file; 0 when that file is not in use.
inline std::int32_t infun = 0;
// The unit of the element work file of the set statements.
inline std::int32_t eltun = 0;
// The unit of the statements' token records: 0, they are kept in memory.
inline std::int32_t recun = 0;

}  // namespace nbunits
