// Shared blocks of the extra Command-file statements' parsers.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

// Which kind of program runs the shared statement parsers: the interpreting
// solver (falvor) or a translator-generated program (ngprog). The extra
// statements set falvor and clear ngprog once; they stay so for the run.
struct fvl1_block {
  bool falvor = false;
  bool ngprog = false;
};
inline fvl1_block fvl1;

// Subset declarations that existed before the statement being parsed.
struct nssbfi_block {
  std::int32_t nssbefig = 0;
};
inline nssbfi_block nssbfi;

// Integer offsets of the (up to seven) arguments of the argument list being
// read; refused in extra statements, so they stay 0.
struct nbieos_block {
  rt::farray<std::int32_t, 1> ieos{7};
};
inline nbieos_block nbieos;

// For each argument of a WRITE or DISPLAY: 0 for an index, else the set
// that holds the element written as the argument.
struct nbsrwd1_block {
  rt::farray<std::int32_t, 1> seteltisin{7};
};
inline nbsrwd1_block nbsrwd1;
