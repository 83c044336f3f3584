// One record of the auxiliary statement file, read field by field: the
// 4-character tag first, then the fields in the order the record holds
// them. A record that ends before its fields, or a count that the record
// cannot hold, is a damaged file and stops the run naming the file, the
// field and the kind of record; a failed read stops as every read does.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/model/axs_splitting.h"

class statement_record {
 public:
  // Reads the next record of `unit` for `routine`; `what` names the kind
  // of record in a damaged-file message ("submatrix", "mark", ...).
  statement_record(std::string_view routine, std::int32_t unit, std::string_view what, rt::text_ref errmes)
      : routine_(routine), unit_(unit), what_(what) {
    const auto st = rt::read_record(unit, bytes_);
    if (st.end_of_file()) termination::fatal_stop(routine, errmes.view(), termination::end_in_read_err_id, st.code, unit);
    if (!st.ok()) termination::fatal_stop(routine, errmes.view(), termination::read_err_id, st.code, unit);
    tag_ = text(4);
  }
  const std::string& tag() const { return tag_; }
  std::string text(std::size_t n) {
    need(n);
    std::string s(reinterpret_cast<const char*>(bytes_.data()) + at_, n);
    at_ += n;
    return s;
  }
  std::int32_t integer() {
    need(4);
    std::int32_t v = 0;
    std::memcpy(&v, bytes_.data() + at_, 4);
    at_ += 4;
    return v;
  }
  // `n` integers; a count below zero or beyond the record's end is damage.
  std::vector<std::int32_t> integers(std::int32_t n, std::string_view name) {
    if (n < 0 || static_cast<std::size_t>(n) > (bytes_.size() - at_) / 4)
      damaged("the count " + std::string(name) + " is " + std::to_string(n));
    std::vector<std::int32_t> v;
    for (std::int32_t k = 0; k < n; ++k) v.push_back(integer());
    return v;
  }
  [[noreturn]] void damaged(const std::string& what) const {
    rt::unit_info info;
    (void)rt::inquire_unit(unit_, info);
    axs_splitting::report_damaged(routine_, info.name, what + " in the " + std::string(what_) + " record");
  }

 private:
  void need(std::size_t n) const {
    if (bytes_.size() - at_ < n) damaged("a field past the end");
  }
  std::string_view routine_;
  std::int32_t unit_;
  std::string_view what_;
  std::vector<std::byte> bytes_;
  std::size_t at_ = 0;
  std::string tag_;
};
