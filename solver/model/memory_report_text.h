// Pieces of the memory reports' lines: byte sizes of the named settings,
// headline sizes and the default number texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/model/memory_reports.h"
#include "solver/base/model_stops.h"
#include "solver/base/named_settings.h"

namespace memory_report_text {

inline constexpr float kMB = 9.536743e-7f;   // bytes to megabytes (2^-20)
inline constexpr float kKB = 9.765625e-4f;   // bytes to kilobytes (2^-10)
inline constexpr std::int32_t kDetails = 96;  // debug option: memory details

// Bytes of a real and of an integer.
inline float bytes_of(std::string_view setting, rt::text_ref errmes) {
  std::int32_t n = 0;
  kxbnf1(setting, n, errmes);
  return static_cast<float>(n);
}

// A headline size: 2 decimals below 10000, else 1.
inline std::string headline(float value, rt::text_ref errmes) {
  rt::ftext<20> text;
  std::int32_t len = 0;
  ngr2dnc(value, "F", 10, value < 10000.0f ? 2 : 1, 0, text, len, errmes);
  return std::string(text.view().substr(0, static_cast<std::size_t>(len)));
}

inline std::string re(float v) { return std::string(m_str::str_from_re(v).view()); }
inline std::string in(std::int64_t v) { return std::string(m_str::str_from_int8(v).view()); }

inline void say(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }

inline void check_caller(std::string_view routine, std::string_view caller, rt::text_ref errmes) {
  if (caller != "ng") model_stops::stop(routine, errmes, "E-Unexpected CALLER", termination::prog_err_id);
}

}  // namespace memory_report_text
