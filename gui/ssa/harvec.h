// Small Header Array helpers of the sensitivity analysis: whole headers read
// as flat vectors and files written from lists of headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ssa {

// One header to write: reals (one dimension, or Rows x Cols when Rows > 0),
// an integer "2I" header (one column, or Rows x Cols when Rows > 0), or
// strings.
struct THarOut {
  std::string Name, LongName;
  bool Integer = false;
  std::vector<double> Reals;
  std::vector<std::int32_t> Ints;
  std::int64_t Rows = 0;  // a 2-dimensional Rows x (size / Rows) header when above 0
  std::vector<std::string> Strings;  // a "1C" header of strings when StrLen is above 0
  int StrLen = 0;
};

// The values of a real header in file order (first index fastest) and its
// dimensions; false with the reader's message.
bool ReadRealHeader(const std::string& File, const std::string& Head, std::vector<double>& V,
                    std::vector<std::int64_t>& Dims, std::string& Msg);
bool ReadIntHeader(const std::string& File, const std::string& Head, std::vector<std::int32_t>& V, std::string& Msg);
bool WriteHarHeaders(const std::string& File, const std::vector<THarOut>& Heads, std::string& Msg);

}  // namespace ssa
