// A small store of a model's arrays by kind and number, behind the frame's
// array table: what the routine runner places a case's arrays in, and what
// the frame's tests use.
//
//   frame::array_store store;                // installs itself in frame::arrays
//   store.real('c', 31).assign(n, 0.0f);     // c00031
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/program/frame/model_data.h"

namespace frame {

class array_store {
 public:
  array_store() : saved_(arrays) {
    current() = this;
    arrays = array_table{&coef, &icoef, &var, &upd};
  }
  ~array_store() {
    arrays = saved_;
    current() = nullptr;
  }
  array_store(const array_store&) = delete;
  array_store& operator=(const array_store&) = delete;

  // The binary32 array of kind 'c' (coefficient), 'v' (variable) or 'u'
  // (update array) and number n; the 4-byte integer coefficient n.
  std::vector<float>& real(char kind, std::int32_t n) { return reals_[{kind, n}]; }
  std::vector<std::int32_t>& integer(std::int32_t csno) { return ints_[csno]; }
  bool has_real(char kind, std::int32_t n) const { return reals_.count({kind, n}) != 0; }
  const std::map<std::pair<char, std::int32_t>, std::vector<float>>& reals() const { return reals_; }
  const std::map<std::int32_t, std::vector<std::int32_t>>& integers() const { return ints_; }

 private:
  static array_store*& current() {
    static array_store* store = nullptr;
    return store;
  }
  float* find(char kind, std::int32_t n) {
    auto it = reals_.find({kind, n});
    if (it == reals_.end()) return nullptr;
    return it->second.empty() ? &empty_real_ : it->second.data();  // an array over an empty set
  }
  static float* coef(std::int32_t n) { return current()->find('c', n); }
  static float* var(std::int32_t n) { return current()->find('v', n); }
  static float* upd(std::int32_t n) { return current()->find('u', n); }
  static std::int32_t* icoef(std::int32_t n) {
    auto& m = current()->ints_;
    auto it = m.find(n);
    if (it == m.end()) return nullptr;
    return it->second.empty() ? &current()->empty_int_ : it->second.data();
  }

  array_table saved_;
  float empty_real_ = 0.0f;
  std::int32_t empty_int_ = 0;
  std::map<std::pair<char, std::int32_t>, std::vector<float>> reals_;
  std::map<std::int32_t, std::vector<std::int32_t>> ints_;
};

}  // namespace frame
