// Unit `commonfunc`: procedural setters of the general result record (more of
// the unit's string, list and file helpers join it).
#pragma once

#include <cstdint>
#include <string>

#include "gui/support/kxgenfunc.h"

namespace commonfunc {

using kxgenfunc::TResult;

// The failed (or OK) starting state: code 0, no message, no data.
void ClearResult(TResult<>& R, bool AOK);
// Store the values given, unchanged (no code rule); return a copy of R.
TResult<> SetResult(TResult<>& R, bool AOK, std::int64_t ACode, const std::string& AMsg);
TResult<> SetResult(TResult<>& R, bool AOK, std::int64_t ACode, const std::string& AMsg,
                    const rtl::Variant& AData);
TResult<> SetResult(TResult<>& R, bool AOK, std::int64_t ACode, std::string_view AMsgFmt,
                    rtl::FmtArgs AFmt);

}  // namespace commonfunc
