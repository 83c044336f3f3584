// The passes a servant makes on a kept analysis read from its master's file,
// on a matrix of their own, for the fuzzing of that file and its regression
// inputs: a file the reader accepts must give each pass its own solution,
// whatever the file holds (the pass's trial on the kept pivots, the take-over
// of its factors by the factorisation, the trial on the record of the last
// factors), or be refused by the reader.
//
//   ma48mod::kept_analysis kept;
//   if (ma48mod::read_kept_analysis(file, kept).empty() && kept_file_pass::worst_error(kept) > 1e-3) abort();
//
// The sound file of the fuzzing is this matrix's analysis (`sound_file`).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "solver/lu/kept_analysis_file.h"
#include "solver/lu/lu_services_fixture.h"

namespace kept_file_pass {

using lu_fixture::i32;

// A matrix of three diagonal blocks in a block triangular form, by columns
// with rows rising (so that its map is kept by columns): a triangular one
// (columns 1-3), a cycle through four columns (4-7) and a dense one with a
// full part (8-12), with entries above them; its values MOVED by a share.
inline lu_fixture::triplets matrix(float moved = 0.0f) {
  lu_fixture::triplets t;
  t.n = 12;
  const auto v = [&](float x) { return x * (1.0f + moved); };
  for (i32 j = 1; j <= 12; ++j) {
    for (i32 i = 1; i <= 12; ++i) {
      float x = 0.0f;
      if (i == j) x = 8.0f + static_cast<float>(j);
      // the triangular block: entries above its diagonal
      if (j <= 3 && i < j) x = 1.0f;
      // the cycle: row j - 1 of the same block, and its last column's first row
      if (j >= 5 && j <= 7 && i == j - 1) x = 2.0f;
      if (j == 4 && i == 7) x = 2.0f;
      // the dense block
      if (j >= 8 && i >= 8 && i != j) x = 0.5f + 0.1f * static_cast<float>(i + j);
      // entries of earlier blocks' rows
      if (j >= 4 && i <= 3 && (i + j) % 2 == 0) x = 1.5f;
      if (j >= 8 && i >= 4 && i <= 7 && (i + j) % 3 == 0) x = -1.0f;
      if (x != 0.0f) t.add(i, j, v(x));
    }
  }
  return t;
}

// The analysis of `matrix()` on the step's arrays, as a master keeps it
// after a pass that factorised it, written to FILE; false when not written.
inline bool sound_file(const std::string& file) {
  ma48mod::kept_analysis kept;
  lu_fixture::step_factors s(matrix());
  s.analyse(kept);
  if (s.info[0] != 0) return false;
  s.factorise(&kept);
  return s.info[0] == 0 && ma48mod::write_kept_analysis(kept, file);
}

// Two passes on KEPT (the second with the values moved, on the record of the
// first one's factors), each analysed with the factorisation told to take
// the trial's factors over, factorised and solved: the largest relative
// error of their solutions against the dense solve (infinity where a pass
// reported a failure).
inline double worst_error(ma48mod::kept_analysis& kept) {
  double worst = 0.0;
  for (const float moved : {0.0f, 1e-3f}) {
    const lu_fixture::triplets t = matrix(moved);
    lu_fixture::step_factors s(t);
    std::optional<ma48mod::trial_takeover> trial = s.analyse(kept, {.factorisation_takes_over = true});
    if (s.info[0] < 0) return std::numeric_limits<double>::infinity();
    s.factorise(&kept, std::move(trial));
    if (s.info[0] < 0) return std::numeric_limits<double>::infinity();
    std::vector<double> b(static_cast<std::size_t>(t.n));
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = 1.0 + static_cast<double>(i);
    const double e = lu_fixture::relative_error(s.solve(b), lu_fixture::dense_solve(t, b));
    worst = std::isnan(e) ? std::numeric_limits<double>::infinity() : std::max(worst, e);
  }
  return worst;
}

}  // namespace kept_file_pass
