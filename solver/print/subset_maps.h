// Moving the part of an array that belongs to chosen subsets or elements of
// its argument sets between the full ("big") array and a packed ("small")
// vector. The writers gather exactly the values a statement asks for this
// way, and the text data reader scatters what it read back through the same
// maps.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/print/array_layouts.h"

// The subset chains of an object's arguments. For dimension d, nssmap(d)
// steps lead from a position in the set that is written to the position in
// the argument's own set: n > 0 map lookups, n < 0 the addition of -n subset
// offsets, 0 none. ssmpsk holds the steps of dimension 1 first, then those
// of dimension 2, and so on: for a lookup the start of that subset's map in
// ssmp minus 1, for an offset the number of the subset whose ssios applies.
struct subset_chains {
  rt::farray_view<std::int32_t, 1> nssmap{};  // 15 entries
  std::int32_t mxmpsk = 0;                    // entries of ssmpsk
  rt::farray_view<std::int64_t, 1> ssmpsk{};
  std::int64_t dssmp = 0;  // entries of ssmp
  rt::farray_view<std::int64_t, 1> ssmp{};
  std::int32_t mmnss = 0;  // entries of ssios
  rt::farray_view<std::int64_t, 1> ssios{};
};

// The packed vectors, one per kind, each with its declared length and a
// name for the reports ("?" when it has none). Reals use sdvect when
// usesdvect is true, else svect; strings lie the transferred length apart.
struct packed_vectors {
  std::int64_t dsvect = 1;
  std::string_view dname = "?";
  rt::farray_view<float, 1> svect{};
  bool usesdvect = false;
  std::int64_t dsdvect = 1;
  std::string_view ddname = "?";
  rt::farray_view<double, 1> sdvect{};
  std::int64_t dsivect = 1;
  std::string_view diname = "?";
  rt::farray_view<std::int32_t, 1> sivect{};
  std::int64_t dscvect = 1;
  std::string_view dcname = "?";
  rt::farray_view<char, 1> scvect{};
};

// ngtricss: `act` "f" copies from the big array `big` (extents dimbigarray,
// `bignumdims` of them, at most 9) into the small vector, "t" back. The
// window has dimsmallarray(d) positions in dimension d, walked first
// dimension fastest; position p of dimension d is taken through the
// dimension's chain and shifted by bigstposarray(d) - 1. Strings move
// big.lenstringstoreadorwrite characters from character big.charstpos of
// each string (strings lie big.lenstringsinmemory apart). Every fault is a
// program defect and stops the run.
void ngtricss(std::string_view act, std::int32_t bignumdims, const packed_vectors& small,
              rt::farray_view<std::int64_t, 1> dimsmallarray, const layout_source& big,
              rt::farray_view<std::int64_t, 1> dimbigarray, rt::farray_view<std::int64_t, 1> bigstposarray,
              const subset_chains& chains, rt::text_ref errmes);
