// The case files of the submatrix tests, built from plain values: one
// routine or block, its sets and subsets, coefficients as bit patterns and
// the row and column layout of the routine's equation and variable.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace voskuv7_dv_testing {

// The bit pattern of a binary32 value, as the case files write it.
inline std::string float_bits(float x) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<std::uint32_t>(x));
  return buf;
}

// The builder; `Self` is the test file's own case type, so that a chain of
// calls keeps it.
template <class Self>
class basic_submatrix_case {
 public:
  // `head` is the case's first line ("routine s01545", "block m00044");
  // `name` what the case calls its routine.
  explicit basic_submatrix_case(const std::string& head, std::string name = "")
      : name_(std::move(name)), text_("fxcase 1\n" + head + "\n") {}
  Self& line(const std::string& l) {
    text_ += l + "\n";
    return self();
  }
  Self& set(int setno, int size) { return line("set " + std::to_string(setno) + " " + std::to_string(size)); }
  // Subset `ss` of set `small` in set `big` at the given positions.
  Self& subset(int ss, int small, int big, const std::vector<int>& pos) {
    std::string l = "subset " + std::to_string(ss) + " " + std::to_string(small) + " " + std::to_string(big) + " :";
    for (int p : pos) l += " " + std::to_string(p);
    return line(l);
  }
  // Coefficient `csno` with its extents (none: one value) and values, first
  // index fastest.
  Self& coef(int csno, std::vector<int> extents, const std::vector<float>& values) {
    if (extents.empty()) extents.push_back(1);
    char name[8];
    std::snprintf(name, sizeof name, "c%05d", csno);
    std::string l = std::string("array ") + name + " r " + std::to_string(extents.size());
    for (int e : extents) l += " " + std::to_string(e);
    l += " :";
    for (float v : values) l += " " + float_bits(v);
    return line(l);
  }
  // The row and column layout of a routine: rowbf up to its equation, colbf
  // and ncp up to its variable (offsets 0), ncp(vcno) its column count.
  Self& layout(int eqno, int vcno, int ncp) {
    std::string rb = "array rowbf i 1 " + std::to_string(eqno) + " :";
    for (int k = 0; k < eqno; ++k) rb += " 0";
    std::string cb = "array colbf i 1 " + std::to_string(vcno) + " :";
    std::string np = "array ncp i 1 " + std::to_string(vcno) + " :";
    for (int k = 1; k <= vcno; ++k) cb += " 0", np += " " + std::to_string(k == vcno ? ncp : 0);
    return line(rb).line(cb).line(np);
  }
  Self& kzc() { return line("flag kzc 1"); }
  const std::string& name() const { return name_; }
  const std::string& str() const { return text_; }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  std::string name_;
  std::string text_;
};

}  // namespace voskuv7_dv_testing
