// What the writers of the description headers share: the check of the
// write type (the header form "ha" or the sequential form "4b", whose
// record lengths are fetched here), the name record that opens an item of
// the sequential form, and the stop that names the routine.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace sequential_items {

// The fill before the data of every record of the sequential form.
inline constexpr std::string_view kFill = "    ";

// The record lengths of the sequential form ("mmrli", "mmrlch").
struct record_lengths {
  std::int32_t ints = 0;
  std::int32_t chars = 0;
};

// Ends the run through the error stop of `caller` with `message` in errmes.
[[noreturn]] void stop(std::string_view caller, std::string_view message, std::int32_t code, rt::text_ref errmes);

// The first two characters of a write or read type, blank-padded.
std::string type2(std::string_view type);

// true for "4b" (record lengths fetched), false for "ha"; any other type
// stops with "E-Unexpected WriteType:" and the type.
bool sequential_form(std::string_view caller, std::string_view writetype, record_lengths& rl, rt::text_ref errmes);

// The name record of an item; a failed write stops with the write-error
// report naming the unit.
void write_name_record(std::string_view caller, std::int32_t unit, std::string_view name, rt::text_ref errmes);

// An item that both forms hold as a header: in the header form a Header
// Array header (`chl` characters of each string, the long name `lname`), in
// the sequential form the name record and the data records, as the readers
// of that form find any header (name record, then how much data, then the
// data). `n` entries from the first of `dim`.
void put_texts(std::string_view caller, std::int32_t unit, bool seq, const record_lengths& rl,
               std::string_view name, rt::text_array_view v, std::int32_t dim, std::int32_t n, std::int32_t chl,
               std::string_view lname, rt::text_ref errmes);
void put_ints(std::string_view caller, std::int32_t unit, bool seq, const record_lengths& rl, std::string_view name,
              std::span<std::int32_t> v, std::int32_t dim, std::int32_t n, std::string_view lname,
              rt::text_ref errmes);

// A 4-byte integer column as the record and header writers take it.
inline std::span<std::int32_t> span_of(rt::farray_view<std::int32_t, 1> a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}

// Records of a sequential file written by routine `caller`: a name record,
// or data records led by four blanks (integers, a text); a failed write
// stops the run naming the unit.
struct records {
  std::string_view caller;
  std::int32_t unit;
  rt::text_ref errmes;

  void name(std::string_view n) const;
  void ints(std::initializer_list<std::int32_t> values) const;
  void text(std::string_view t) const;
};

}  // namespace sequential_items
