// Where users report internal errors. Shown by the internal-error reports.
#pragma once

#include <string_view>

namespace rt {

inline constexpr std::string_view kSupportEmail = "support@kestran.example";

}  // namespace rt
