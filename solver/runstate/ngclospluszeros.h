// Runs that only analyse a closure ("simulation = analyse-closure" or
// "policy-closure-analyse"): the Solution file holds the closure and zeros,
// and no step is solved.
#pragma once

#include <cstdint>

struct ngclospluszeros_t {
  std::int32_t solnisclosurepluszeros = 0;
};
inline ngclospluszeros_t ngclospluszeros;

struct nganalpolclosure_t {
  std::int32_t analysepolclosure = 0;
};
inline nganalpolclosure_t nganalpolclosure;
