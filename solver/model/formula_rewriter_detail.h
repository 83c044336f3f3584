// Helpers the rewriter's operations and its driver share (not for callers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/model/formula_rewriter.h"

namespace formula_rewriter::detail {

// The text between double-quote characters.
std::string quoted(std::string_view s);
// Twice `needed`, within the 4-byte range: the size a full stack grows to.
std::int32_t grown(std::int64_t needed);
// Grow vesk or oesk (keeping their records) so that `needed` records fit.
void ensure_vesk(std::int64_t needed, rt::text_ref errmes);
void ensure_oesk(std::int64_t needed, rt::text_ref errmes);
// Writes the operator token `text` at vesk(pos); returns its record count.
std::int32_t write_op(std::int32_t pos, std::string_view text, rt::text_ref errmes);
// Copies of `count` records from a(first); stores them at vesk(pos) on.
std::vector<nbstack::cell> take(const records& a, std::int32_t first, std::int32_t count);
std::int32_t put(const std::vector<nbstack::cell>& v, std::int32_t pos);
// Pushes an operator code on opsk, and a value on the value stack, growing
// the stack first when it is full.
void push_operator(std::string_view code, rt::text_ref errmes);
void push_value(char type, char cls, std::int32_t length, rt::text_ref errmes);
// The element classes the operations know.
bool is_class(char c);

}  // namespace formula_rewriter::detail
