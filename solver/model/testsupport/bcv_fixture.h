// Test support: the set part of an SLC file of an earlier run (the BCV file
// a run reuses with its Equations file), written from sets and subsets
// given as C++ values, as the SLC writer lays it out: the write type
// "XXWT" ("ha"), then "VRNO", "SZUB",
// "SSZ ", "SIST", "STNM", "STTP", "ELST", "SSMP", "SSIO", "SSMS", "SSLS",
// "SSBS", "ELAD" and "STEL".
//
//   kx_testing::bcv_fixture bcv;
//   bcv.sets = {{.name = "COM", .size = 2, .bound = 2, .elements = {"food", "mfg"}}};
//   bcv.write("old.slc");
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "solver/model/testsupport/aux_fixture.h"

namespace kx_testing {

struct bcv_set {
  std::string name;
  char type = 'n';    // "i" intertemporal
  char status = 'k';  // "k" element names known (and written)
  std::int32_t size = 0;
  std::int32_t bound = 0;
  std::int32_t start = 0;  // of an intertemporal set
  std::vector<std::string> elements;
};

struct bcv_subset {
  std::int32_t little = 0, big = 0;
  std::vector<std::int32_t> map;  // empty for an intertemporal subset
  std::int32_t offset = 0;        // of an intertemporal subset
};

struct bcv_fixture {
  std::vector<bcv_set> sets;
  std::vector<bcv_subset> subsets;
  bool with_version = true;
  std::int32_t version = 6;
  std::function<void(std::vector<axt_header>&)> spoil;  // changes the headers before writing

  // Entries of all subset maps together.
  std::int32_t nssmp() const {
    std::int32_t n = 0;
    for (const auto& s : subsets) n += static_cast<std::int32_t>(s.map.size());
    return n;
  }

  std::vector<axt_header> headers() const {
    const auto ints = [](std::string name, std::vector<std::int32_t> v) {
      axt_header h{.name = std::move(name), .ints = std::move(v)};
      h.rows = static_cast<std::int32_t>(h.ints.size());
      return h;
    };
    const auto strings = [](std::string name, std::int32_t clen, std::vector<std::string> v) {
      return axt_header{.name = std::move(name), .clen = clen, .strings = std::move(v)};
    };
    std::vector<std::int32_t> szub, ssz, sist, ssmp, ssio, ssms, ssls, ssbs, elad;
    std::vector<std::string> stnm, sttp, elst, stel;
    for (const auto& s : sets) {
      szub.push_back(s.bound);
      ssz.push_back(s.size);
      sist.push_back(s.start);
      stnm.push_back(s.name);
      sttp.emplace_back(1, s.type);
      elst.emplace_back(1, s.status);
      elad.push_back(s.status == 'k' ? static_cast<std::int32_t>(stel.size()) + 1 : 0);
      if (s.status == 'k') stel.insert(stel.end(), s.elements.begin(), s.elements.end());
    }
    ssms.push_back(1);
    for (const auto& s : subsets) {
      ssmp.insert(ssmp.end(), s.map.begin(), s.map.end());
      ssio.push_back(s.offset);
      ssms.push_back(ssms.back() + static_cast<std::int32_t>(s.map.size()));
      ssls.push_back(s.little);
      ssbs.push_back(s.big);
    }
    std::vector<axt_header> hs;
    hs.push_back(strings("XXWT", 2, {"ha"}));
    if (with_version) hs.push_back(ints("VRNO", {version}));
    hs.push_back(ints("SZUB", szub));
    hs.push_back(ints("SSZ ", ssz));
    hs.push_back(ints("SIST", sist));
    hs.push_back(strings("STNM", 12, stnm));
    hs.push_back(strings("STTP", 1, sttp));
    hs.push_back(strings("ELST", 1, elst));
    hs.push_back(ints("SSMP", ssmp));
    hs.push_back(ints("SSIO", ssio));
    hs.push_back(ints("SSMS", ssms));
    hs.push_back(ints("SSLS", ssls));
    hs.push_back(ints("SSBS", ssbs));
    hs.push_back(ints("ELAD", elad));
    hs.push_back(strings("STEL", 12, stel));
    if (spoil) spoil(hs);
    return hs;
  }

  void write(const std::string& name, std::int32_t unit = 98) const { write_har_headers(name, headers(), unit); }
};

}  // namespace kx_testing
