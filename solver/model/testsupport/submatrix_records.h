// Test support: the records of one plain submatrix (one coefficient's values
// or one real constant) as the Auxiliary Statement file holds them for
// ngcsm2w: the mark, the submatrix's own record, the record ngcsm2 reads
// (its description) and, for kind "cf", the coefficient's argument codes.
//
//   for (const auto& r : kx_testing::plain_submatrix_records("sf", 2, 1, "cf", 1)) write(r);
//
// The description is that of an equation over two sets (quantifier sets 1
// and 2) and a variable with two arguments at those quantifiers; `constant`
// is the text of a real constant (kind "rc"), which a test may use as a
// mark of the submatrix.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kx_testing {

// Bytes of one record of the statement file.
struct record_bytes {
  std::string b;
  record_bytes& text(const std::string& s) {
    b += s;
    return *this;
  }
  record_bytes& i(std::int32_t v) {
    char c[4];
    std::memcpy(c, &v, 4);
    b.append(c, 4);
    return *this;
  }
};

inline std::vector<std::string> plain_submatrix_records(const std::string& mark, std::int32_t eqno, std::int32_t vnum,
                                                        const std::string& type, std::int32_t csno,
                                                        const std::string& constant_text = "2.5") {
  std::vector<std::string> r;
  r.push_back(record_bytes().text("MK  ").text(mark).b);
  r.push_back(record_bytes().text("SF  ").i(eqno).i(vnum).text(type).i(csno).b);
  std::string constant = constant_text;
  constant.resize(20, ' ');
  r.push_back(record_bytes()
                  .text("SM  +")
                  .text(type)
                  .i(static_cast<std::int32_t>(constant_text.size()))
                  .text(constant)
                  .i(1).i(2).i(0).i(2).i(1).i(2).i(vnum).i(1).i(2).i(csno).i(1).i(1)
                  .b);
  if (type == "cf") r.push_back(record_bytes().text("CI  ").i(1).i(2).b);
  return r;
}

}  // namespace kx_testing
