// Submatrices whose entries are simply the values of one coefficient ("cf")
// or one real constant ("rc"). The generated submatrix blocks call
// `ngcsm2w` between their generated routines, in the order in which the
// translator wrote the submatrices' records to the Auxiliary Statement
// file: it reads the mark and submatrix records, fetches the coefficient's
// values through the storage callbacks and hands them to `ngcsm2`, which
// reads the rest of the description and takes the entries.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// All arguments but `axsun` (the unit of the Auxiliary Statement file, read
// here first) are passed to ngcsm2 unchanged. A damaged record stops the
// run naming the file (15500); a kind other than "sf", "cf" or "rc" is an
// internal error (15300).
void ngcsm2w(bool doeq, std::int32_t axsun, std::int32_t kstepa, bool echo1, std::int32_t ewkun, bool kzc, bool ndewk,
             bool svef, bool strhs, std::int32_t& strhnz, bool calcnewterr, std::int32_t delnewtvcno,
             rt::text_ref errmes);
