// Test support: the records of one plain submatrix (one coefficient's values
// or one real constant) as the Auxiliary Statement file holds them for
// ngcsm2w: the mark, the submatrix's own record, the record ngcsm2 reads
// (its description) and, for kind "cf", the coefficient's argument codes.
//
//   kx_testing::submatrix_record s;
//   s.eqno = 2, s.vnum = 1, s.type = "cf", s.csno = 1;
//   s.allsn = {1, 2}, s.neqall = 2, s.vipos = {1, 2}, s.cipos = {1, 2};
//   for (const auto& r : kx_testing::submatrix_records(s)) write(r);
//
// plain_submatrix_records gives the fixed case of an equation over two sets
// (quantifier sets 1 and 2) and a variable with two arguments at those
// quantifiers; `constant` is the text of a real constant (kind "rc"), which
// a test may use as a mark of the submatrix.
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

// What one library submatrix's records hold. The loop sets are the
// equation's quantifier sets (the first `neqall` of `allsn`) and the
// variable's further sets (the rest); an argument code is a loop slot (1 to
// 4 the quantifiers, 5 to 8 the further sets) or minus a fixed element.
struct submatrix_record {
  std::string mark = "sf";
  std::int32_t eqno = 1, vnum = 1;  // the "SF" record's equation and variable
  std::string type = "cf";          // "cf" a coefficient's values, "rc" a real constant
  std::int32_t csno = 0;            // the "SF" record's coefficient
  char sign = '+';
  std::string constant;             // kind "rc": the constant's text (at most 20 characters)
  std::int32_t releqn = 1;
  std::int32_t neqall = 0, nxvall = 0;
  std::vector<std::int32_t> allsn;  // neqall + nxvall set numbers
  std::int32_t vnum2 = 0;           // the description's variable (0: vnum)
  std::vector<std::int32_t> vipos;  // one code per argument of the variable
  std::int32_t csno2 = 0;           // the description's coefficient (0: csno)
  std::int32_t ceqno = 1, cvcno = 1;
  std::vector<std::int32_t> cipos;  // kind "cf": one code per argument of the coefficient
};

inline std::vector<std::string> submatrix_records(const submatrix_record& s) {
  std::vector<std::string> r;
  r.push_back(record_bytes().text("MK  ").text(s.mark).b);
  r.push_back(record_bytes().text("SF  ").i(s.eqno).i(s.vnum).text(s.type).i(s.csno).b);
  std::string constant = s.constant;
  constant.resize(20, ' ');
  record_bytes d;
  d.text("SM  ").text(std::string(1, s.sign)).text(s.type).i(static_cast<std::int32_t>(s.constant.size()));
  d.text(constant).i(s.releqn).i(s.neqall).i(s.nxvall).i(static_cast<std::int32_t>(s.allsn.size()));
  for (std::int32_t x : s.allsn) d.i(x);
  d.i(s.vnum2 != 0 ? s.vnum2 : s.vnum);
  for (std::int32_t x : s.vipos) d.i(x);
  d.i(s.csno2 != 0 ? s.csno2 : s.csno).i(s.ceqno).i(s.cvcno);
  r.push_back(d.b);
  if (s.type == "cf") {
    record_bytes c;
    c.text("CI  ");
    for (std::int32_t x : s.cipos) c.i(x);
    r.push_back(c.b);
  }
  return r;
}

inline std::vector<std::string> plain_submatrix_records(const std::string& mark, std::int32_t eqno, std::int32_t vnum,
                                                        const std::string& type, std::int32_t csno,
                                                        const std::string& constant_text = "2.5") {
  submatrix_record s;
  s.mark = mark, s.eqno = eqno, s.vnum = vnum, s.type = type, s.csno = csno, s.constant = constant_text;
  s.neqall = 2, s.allsn = {1, 2}, s.vipos = {1, 2}, s.cipos = {1, 2};
  return submatrix_records(s);
}

}  // namespace kx_testing
