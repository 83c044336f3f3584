/*
 * Writes items in one of two forms, chosen from the caller's write type. sequential_form settles
 * the choice and fetches the record lengths that put_texts and put_ints pass on, so it has to run
 * before them. Those two either hand the whole item to the header writers or write a name record
 * followed by the data. The methods of records build single records in memory and write each with
 * one call, sending a failure to the error stop.
 */
#include "solver/print/sequential_items.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "solver/base/error_return.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/records_4b.h"
#include "solver/base/named_settings.h"

namespace sequential_items {

// The message goes into errmes first because the error stop takes its text from there. The throw
// keeps the [[noreturn]] promise should error_stop come back.
void stop(std::string_view caller, std::string_view message, std::int32_t code, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(caller, errmes.view(), code);
  throw std::logic_error("error_stop returned");  // these codes never return
}

// Padding gives callers two characters to compare whatever the input length: "h" becomes "h " and
// matches neither known form.
std::string type2(std::string_view type) {
  std::string t(type.substr(0, std::min<std::size_t>(2, type.size())));
  t.resize(2, ' ');
  return t;
}

// For "ha" rl stays as passed in; the header branches of put_texts and put_ints do not read it.
bool sequential_form(std::string_view caller, std::string_view writetype, record_lengths& rl, rt::text_ref errmes) {
  const std::string wt = type2(writetype);
  if (wt == "4b") {
    kxbnf1("mmrli", rl.ints, errmes);
    kxbnf1("mmrlch", rl.chars, errmes);
    return true;
  }
  if (wt != "ha") stop(caller, "E-Unexpected WriteType:" + wt, termination::kInternalError, errmes);
  return false;
}

void write_name_record(std::string_view caller, std::int32_t unit, std::string_view name, rt::text_ref errmes) {
  if (auto st = rt::write_record(unit, rt::as_record_bytes(name)); !st.ok())
    termination::error_stop(caller, errmes.view(), termination::write_err_id, st.code, unit);
}

void put_texts(std::string_view caller, std::int32_t unit, bool seq, const record_lengths& rl,
               std::string_view name, rt::text_array_view v, std::int32_t dim, std::int32_t n, std::int32_t chl,
               std::string_view lname, rt::text_ref errmes) {
  if (!seq) {
    putcv(unit, name, v, dim, 1, n, chl, lname, errmes);
    return;
  }
  write_name_record(caller, unit, name, errmes);
  wr1c1b(unit, dim, v, 1, n, rl.chars, kFill, errmes);
}

void put_ints(std::string_view caller, std::int32_t unit, bool seq, const record_lengths& rl, std::string_view name,
              std::span<std::int32_t> v, std::int32_t dim, std::int32_t n, std::string_view lname,
              rt::text_ref errmes) {
  if (!seq) {
    putiv(unit, name, v, dim, 1, n, 1, lname, errmes);
    return;
  }
  write_name_record(caller, unit, name, errmes);
  wr1i1b(unit, dim, v, 1, n, rl.ints, kFill, errmes);
}

namespace {

void check_record_write(const records& r, const rt::io_status& st) {
  if (st.ok()) return;
  termination::error_stop(r.caller, r.errmes.view(), termination::write_err_id, st.code, r.unit);
  throw std::logic_error("error_stop returned");
}

void write_led(const records& r, std::string bytes) {
  check_record_write(r, rt::write_record(r.unit, rt::as_record_bytes(std::string_view(bytes))));
}

}  // namespace

void records::name(std::string_view n) const { check_record_write(*this, rt::write_record(unit, rt::as_record_bytes(n))); }

void records::ints(std::initializer_list<std::int32_t> values) const {
  std::string bytes(4, ' ');
  // Values are appended as their raw in-memory bytes, not as digits: two integers make a record of
  // 4 + 2 * 4 = 12 bytes.
  for (std::int32_t v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
  write_led(*this, std::move(bytes));
}

void records::text(std::string_view t) const {
  std::string bytes(4, ' ');
  bytes += t;
  write_led(*this, std::move(bytes));
}

}  // namespace sequential_items
