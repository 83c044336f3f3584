// Services of the support library that the matrix record uses, gathered in one
// place: the result record, the floating-point guard, the memory figures, the
// exception types and the process-wide number format.
#pragma once

#include <cstdint>
#include <string>

#include "gui/support/kxgenfunc.h"
#include "gui/support/commonfunc_load.h"
#include "gui/support/commonfunc_wrappers.h"
#include "gui/support/memstat.h"
#include "gui/support/nativeint.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kxdyndim {

// The result of the matrix operations: OK, Code, Msg and an empty variant.
using TResult = kxgenfunc::TResult<>;

using commonfunc::SetMathExceptMask;
using commonfunc::exAllArithmeticExceptions;

inline void FillNativeInt(std::int64_t* p, std::int64_t n, std::int64_t v) {
  commonfunc::FillNativeInt(p, static_cast<std::size_t>(n), v);
}
using memstat::WorkingSetMB;
using rtl::EAbort;

// The memory figure in MiB that allocations are weighed against.
inline std::int64_t MemFreeMb() { return static_cast<std::int64_t>(memstat::MemFreeMb()); }

// A dimension number outside the accepted range: the general exception type.
[[noreturn]] inline void RaiseGeneral(const std::string& msg) { throw rtl::Exception(msg); }

inline char DecimalSeparator() { return rtl::FormatSettings().DecimalSeparator; }

}  // namespace kxdyndim
