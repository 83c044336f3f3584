// The normwise backward error the LU tests measure a solution by, worked out
// apart from the step solver's own check: |r| / (|A| |y| + |b|) in the
// largest-entry norms, with |A| the largest absolute row sum.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

inline double normwise_backward_error(const std::vector<double>& rowsum, const std::vector<double>& r,
                                      const std::vector<double>& y, const std::vector<double>& b) {
  double rn = 0, an = 0, yn = 0, bn = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    rn = std::max(rn, std::fabs(r[i]));
    an = std::max(an, rowsum[i]);
    yn = std::max(yn, std::fabs(y[i]));
    bn = std::max(bn, std::fabs(b[i]));
  }
  return rn / (an * yn + bn);
}
