// Hand-built Header Array files for the tests of the Header Array layer: a
// small sound file laid out as the solver writes it, and damaged copies of
// it whose data do not fill their header or whose description disagrees
// with its set record. The orchestrator's tests check its refusals; the
// cross-check test runs the same copies through the solver's reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace har_damaged {

// Record builder of the 4-byte framing.
struct Rec {
  std::string b;
  Rec& i(std::int32_t v) {
    b.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Rec& q(std::int64_t v) {
    b.append(reinterpret_cast<const char*>(&v), 8);
    return *this;
  }
  Rec& f(float v) {
    b.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Rec& s(const std::string& t, std::size_t w) {
    std::string x = t;
    x.resize(w, ' ');
    b += x;
    return *this;
  }
  Rec& blank() { return s("", 4); }
  std::string framed() const {
    const auto n = static_cast<std::int32_t>(b.size());
    std::string o(reinterpret_cast<const char*>(&n), 4);
    return o + b + std::string(reinterpret_cast<const char*>(&n), 4);
  }
};

inline std::string name_rec(const std::string& n) { return Rec().s(n, 4).framed(); }
inline std::string desc_rec(const std::string& type, const std::string& storage, const std::vector<std::int32_t>& ints) {
  Rec r;
  r.blank().s(type, 2).s(storage, 4).s("long name", 70);
  for (std::int32_t v : ints) r.i(v);
  return r.framed();
}
// A string record of one block: counter 1, then the N strings.
inline std::string strings_rec(const std::vector<std::string>& v, std::size_t len) {
  Rec r;
  r.blank().i(1).i(static_cast<std::int32_t>(v.size())).i(static_cast<std::int32_t>(v.size()));
  for (const std::string& x : v) r.s(x, len);
  return r.framed();
}
// A "2I" record of rows r1..r2 and columns c1..c2, values rows fastest.
inline std::string ints_rec(std::int32_t counter, std::int32_t r1, std::int32_t r2, std::int32_t c1, std::int32_t c2,
                            const std::vector<std::int32_t>& v) {
  Rec r;
  r.blank().i(counter).i(0).i(0).i(r1).i(r2).i(c1).i(c2);
  for (std::int32_t x : v) r.i(x);
  return r.framed();
}
// The records of full real data: the dimension record, then per slice its
// limits (file dimensions 1 and 2; the others 1..1) and its values. The
// records-to-come counter runs down to 1 (a damaged copy may give the first
// values record another).
struct Slice {
  std::int32_t lo1, hi1, lo2, hi2;
  std::vector<float> v;
};
inline std::string full_real(std::int32_t d1, std::int32_t d2, const std::vector<Slice>& slices,
                             std::int32_t first_values_counter = 0) {
  auto left = static_cast<std::int32_t>(1 + 2 * slices.size());
  std::string out = Rec().blank().i(left--).i(7).i(d1).i(d2).i(1).i(1).i(1).i(1).i(1).framed();
  for (const Slice& s : slices) {
    Rec lim;
    lim.blank().i(left--).i(s.lo1).i(s.hi1).i(s.lo2).i(s.hi2);
    for (int k = 3; k <= 7; ++k) lim.i(1).i(1);
    Rec val;
    const std::int32_t counter = left--;
    val.blank().i(&s == &slices.front() && first_values_counter ? first_values_counter : counter);
    for (float x : s.v) val.f(x);
    out += lim.framed() + val.framed();
  }
  return out;
}
// The set-and-element record of a classic "RE" header whose every
// dimension is a known set of its own (no single elements).
inline std::string set_record(bool count_known, const std::string& coef, const std::vector<std::string>& sets) {
  Rec r;
  const auto n = static_cast<std::int32_t>(sets.size());
  r.blank().i(n).i(count_known ? -1 : 0).i(n).s(coef, 12).i(n > 0 ? -1 : 0);
  for (const std::string& x : sets) r.s(x, 12);
  for (std::int32_t k = 0; k < n; ++k) r.s("k", 1);
  for (std::int32_t k = 0; k < n; ++k) r.i(0);
  r.i(0);
  return r.framed();
}

// Pieces of the sound file. INTS: 2 x 3 integers in two records (columns
// 1-2, then column 3); REAL: an unlabelled 2 x 3 real in two slices; LABL:
// a 2 x 3 real over the sets REG and COM; WRDS: 200 strings, which leave
// room enough in the file that a described array larger by a little is not
// refused for the file's size but for its data.
inline std::vector<std::int32_t> ints_desc() { return {2, 2, 3}; }
inline std::string ints_data(std::int32_t first_counter = 2) {
  return ints_rec(first_counter, 1, 2, 1, 2, {1, 2, 3, 4}) + ints_rec(1, 1, 2, 3, 3, {5, 6});
}
inline std::vector<std::int32_t> real_desc() { return {7, 2, 3, 1, 1, 1, 1, 1}; }
inline std::string real_data(std::int32_t d1 = 2, std::int32_t d2 = 3) {
  return full_real(d1, d2, {{1, 2, 1, 2, {1.5f, 2.5f, 3.5f, 4.5f}}, {1, 2, 3, 3, {5.5f, 6.5f}}});
}
inline std::string labl_sets() {
  return set_record(true, "coef", {"REG", "COM"}) + strings_rec({"a", "b"}, 12) + strings_rec({"x", "y", "z"}, 12);
}
inline std::string labl_data() { return full_real(2, 3, {{1, 2, 1, 3, {10, 20, 30, 40, 50, 60}}}); }
inline std::string wrds() {
  std::vector<std::string> w;
  for (int k = 1; k <= 200; ++k) w.push_back("word" + std::to_string(k));
  return name_rec("WRDS") + desc_rec("1C", "FULL", {2, 200, 8}) + strings_rec(w, 8);
}

struct File {
  std::string ints_desc, ints_data, real_desc, real_data, labl_desc, labl_rest;
  std::string bytes() const {
    return name_rec("INTS") + ints_desc + ints_data + name_rec("REAL") + real_desc + real_data + name_rec("LABL") +
           labl_desc + labl_rest + wrds();
  }
};
inline File sound() {
  return {desc_rec("2I", "FULL", ints_desc()), ints_data(),       desc_rec("RL", "FULL", real_desc()),
          real_data(),                         desc_rec("RE", "FULL", real_desc()), labl_sets() + labl_data()};
}

// A damaged copy: the header it damages, what the orchestrator's reader
// says of it, and whether the solver refuses it (false: the solver, which
// fills its arrays by counting values, reads the sound data).
struct Case {
  std::string what, bytes, header, message;
  bool solver_refuses;
};

inline std::vector<Case> cases() {
  const std::string short_2i = "block ends before the array is filled [Get2IData] [ReadHeaderData:INTS]";
  const std::string short_rl = "block ends before the array is filled [GetRLData] [ReadHeaderData:REAL]";
  auto beyond = [](int j, int len) {
    return "At header LABL\r\nDimension " + std::to_string(j) + " of length " + std::to_string(len) +
           " lies beyond the 2 dimensions of the set record [GetOrgREData] [GetREData] [GetHeaderDetails][HEAD:LABL;TYPE:RE]";
  };
  std::vector<Case> v;
  auto add = [&](const std::string& what, File f, const std::string& header, const std::string& msg, bool refused) {
    v.push_back({what, f.bytes(), header, msg, refused});
  };
  File f = sound();
  f.ints_desc = desc_rec("2I", "FULL", {2, 100000, 3});
  add("2I rows 2 to 100000", f, "INTS", short_2i, true);
  f = sound();
  f.ints_desc = desc_rec("2I", "FULL", {2, 2147483647, 3});
  add("2I rows 2 to the largest count", f, "INTS", short_2i, true);
  f = sound();
  f.ints_desc = desc_rec("2I", "FULL", {2, 3, 3});
  add("2I rows 2 to 3", f, "INTS", short_2i, true);
  f = sound();
  f.ints_data = ints_data(1);
  add("2I first record marked as the last", f, "INTS", short_2i, true);
  f = sound();
  f.ints_data = ints_rec(2, 1, 2, 1, 2, {1, 2, 3, 4}) + ints_rec(1, 1, 2, 1, 2, {1, 2, 3, 4});
  add("2I values left over", f, "INTS",
      "more values stored than the header describes [Get2IData] [ReadHeaderData:INTS]", true);
  f = sound();
  f.real_desc = desc_rec("RL", "FULL", {7, 2, 4, 1, 1, 1, 1, 1});
  add("RL second dimension one larger", f, "REAL", short_rl, true);
  f = sound();
  f.real_desc = desc_rec("RL", "FULL", {7, 2, 3, 1, 1, 1, 1, 2});
  add("RL seventh dimension 2", f, "REAL", short_rl, true);
  f = sound();
  f.real_data = full_real(2, 3, {{1, 2, 1, 2, {1.5f, 2.5f, 3.5f, 4.5f}}, {1, 2, 3, 3, {5.5f, 6.5f}}}, 1);
  add("RL first values record marked as the last", f, "REAL", short_rl, false);
  f = sound();
  f.labl_desc = desc_rec("RE", "FULL", {7, 2, 3, 2, 1, 1, 1, 1});
  add("RE third dimension 2 beyond its set record", f, "LABL", beyond(3, 2), false);
  f = sound();
  f.labl_desc = desc_rec("RE", "FULL", {7, 2, 3, 1, 1, 1, 1, 65536});
  add("RE seventh dimension 65536 beyond its set record", f, "LABL", beyond(7, 65536), true);
  return v;
}

}  // namespace har_damaged
