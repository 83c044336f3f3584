// Fixtures of the Header Array layer's tests: a fresh folder per test with
// the layer's process-wide state reset, and builders of string and integer
// headers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/kxdyndim.h"
#include "gui/data/kxheader.h"
#include "cmake/test_scratch_folder.h"

namespace kxhar_test {

class HarFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/gui_har_test_");
    kxhar::ResetHarState();
  }
  void TearDown() override {
    kxhar::ResetHarState();
    std::filesystem::remove_all(dir);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  // A "1C" header of the strings (each of length Len) appended to Hd.
  void add_strings(kxhar::THarData& Hd, const std::string& Name, const std::vector<std::string>& V, int Len) {
    kxhar::PKXHeader h;
    ASSERT_TRUE(kxhar::Create1C(h, Name, Name, V, Len, e)) << e;
    Hd.AddItem(std::move(h));
  }
  // A one-column "2I" header of the integers appended to Hd.
  void add_ints(kxhar::THarData& Hd, const std::string& Name, const std::vector<int>& V) {
    kxhar::PKXHeader h;
    ASSERT_TRUE(kxhar::Create2I(h, Name, Name, static_cast<std::int64_t>(V.size()), 1, e)) << e;
    for (std::size_t i = 0; i < V.size(); ++i) h->SetIntArrElm(static_cast<std::int64_t>(i + 1), 1, V[i]);
    ASSERT_TRUE(Hd.AddHeaderNil(h, e)) << e;
  }
  std::filesystem::path dir;
  std::string e;
};

// The values of a real header in file order, the first dimension fastest.
inline std::vector<double> values_of(const kxhar::TKXHeader& H) {
  std::vector<double> v;
  H.RealMat.ForEachRow(H.RealMat.DimLen, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
    for (std::int64_t i = 1; i <= H.RealMat.DimLen[7]; ++i) v.push_back(row[i]);
    return true;
  });
  return v;
}

// The real values of a header of a Header Array file, in file order, read
// by the orchestrator's reader.
inline std::vector<double> file_reals(const std::filesystem::path& file, const std::string& header) {
  kxhar::PKXHeader h;
  std::string emes;
  if (!kxhar::ReadHeaderFromHarFile(file.string(), header, h, emes) || !h) {
    ADD_FAILURE() << file << " " << header << ": " << emes;
    return {};
  }
  std::vector<double> v;
  h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
    for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i) v.push_back(row[i]);
    return true;
  });
  return v;
}

// The strings of a character header of a file, trailing blanks removed
// (a failure of the test when the header cannot be read).
inline std::vector<std::string> file_strings(const std::filesystem::path& file, const std::string& header) {
  kxhar::PKXHeader h;
  std::string emes;
  if (!kxhar::ReadHeaderFromHarFile(file.string(), header, h, emes) || !h || h->StringMat.Root.IsEmpty()) {
    ADD_FAILURE() << file << " " << header << ": " << emes;
    return {};
  }
  std::vector<std::string> v;
  kxhar::TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  for (std::int64_t i = 1; i <= std::min(h->OrigDims[7], h->StringMat.DimLen[7]); ++i) {
    ix[7] = i;
    std::string e = h->StringMat.GetValueNx(ix);
    e.erase(e.find_last_not_of(' ') + 1);
    v.push_back(e);
  }
  return v;
}

// The header names of a Header Array file, in file order.
inline std::vector<std::string> file_headers(const std::filesystem::path& file) {
  std::vector<std::string> heads;
  std::string emes;
  EXPECT_TRUE(kxhar::ListHeads(file.string(), heads, emes)) << file << ": " << emes;
  return heads;
}

}  // namespace kxhar_test
