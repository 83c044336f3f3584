// The table of files of the stand-in model, shared by the tests and the
// stand-in program (which writes it for scripts that drive the real
// window): FID (updated from period to period) and PARAMS, both Header
// Array inputs; what the model check reads (the model updates data, two
// files, one read from a file); the release the stand-in reports. With
// `analysis`, also the sets S3 (a, b, c) and S2 (a, b, a subset of S3),
// the parameter PAR(S3) and its read from header "PAR" of PARAMS.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/data/hardata.h"

namespace standin {

inline bool WriteModelTable(const std::string& f, bool analysis, std::string& e) {
  std::unique_ptr<kxhar::THarData> hd;
  if (!kxhar::NewHarFile(hd, "translator", "now", false, e)) return false;
  bool ok = true;
  auto strs = [&](const std::string& n, const std::vector<std::string>& v, int len) {
    kxhar::PKXHeader h;
    if (!ok || !kxhar::Create1C(h, n, n, v, len, e)) {
      ok = false;
      return;
    }
    hd->AddItem(std::move(h));
  };
  auto ints = [&](const std::string& n, const std::vector<std::int32_t>& v) {
    kxhar::PKXHeader h;
    if (!ok || !kxhar::Create2I(h, n, n, static_cast<std::int64_t>(v.size()), 1, e)) {
      ok = false;
      return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) h->SetIntArrElm(static_cast<std::int64_t>(i + 1), 1, v[i]);
    if (!hd->AddHeaderNil(h, e)) ok = false;
  };
  ints("XXPR", {1, 121003});
  strs("FLFM", {"h", "h"}, 1);
  strs("FLTP", {"old", "old"}, 3);
  strs("FLUS", {"y", "n", "n"}, 1);
  strs("FLLN", {"FID", "PARAMS"}, 20);
  strs("FLAN", {"", ""}, 40);
  strs("FLLB", {"the base data", "parameters"}, 80);
  strs("DTXT", {"18-DEC-2026 03:00:00 translation of vosk "}, 40);
  strs("PGAC", {"y", "n", "n", "n", "n"}, 1);
  ints("PGCN", {0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0});
  if (!analysis) {
    ints("RDFN", {1});
    strs("RDIN", {"y"}, 1);
  } else {
    strs("STNM", {"S3", "S2"}, 12);
    ints("SSZ ", {3, 2});
    strs("ELST", {"f", "f"}, 1);
    ints("ELAD", {1, 4});
    strs("STEL", {"a", "b", "c", "a", "b"}, 12);
    ints("SSLS", {2});
    ints("SSBS", {1});
    strs("STTP", {"n", "n"}, 1);
    strs("CSNM", {"PAR"}, 12);
    strs("CSLB", {"a parameter"}, 20);
    strs("CSTP", {"r"}, 1);
    strs("CSIU", {"r"}, 1);
    ints("CNIN", {1});
    ints("CSTN", {1});
    ints("RDFN", {2});
    strs("RDHD", {"PAR "}, 4);
    ints("NCSR", {1});
    strs("IGTP", {"rd"}, 2);
    ints("CSRI", {1});
    strs("RDIN", {"y"}, 1);
    // One row per read, one column per argument.
    kxhar::PKXHeader rdag;
    if (ok && kxhar::Create2I(rdag, "RDAG", "RDAG", 1, 7, e)) {
      rdag->SetIntArrElm(1, 1, 1);
      if (!hd->AddHeaderNil(rdag, e)) ok = false;
    } else {
      ok = false;
    }
  }
  // The components, which every model's table file ends with.
  ints("CPIN", {0});
  strs("CPCH", {""}, 63);
  if (!ok) return false;
  std::string lost;
  return hd->WriteHarFile(f, "translator", "now", lost, e);
}

}  // namespace standin
