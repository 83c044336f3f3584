// Test support for the SET and SUBSET statements: a small model's tables
// (sets with their names on an element work file, coefficients, variables,
// logical files) and the calls of the two parsers on statements that went
// through the Command-file reader.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/cmf/extra_room.h"
#include "solver/cmf/extra_test_support.h"
#include "solver/cmf/nbsss.h"
#include "solver/cmf/nbsst.h"
#include "solver/cmf/set_statement_reader.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/token_records.h"

namespace kx_testing {

namespace t = nbngcom1;

// The model's sets, by number.
enum : std::int32_t { COM = 1, REG, IMP, UNK, TIME, FROMFILE, PS, TFIX, SUB, NSETS = SUB };
// Coefficients and variables, by number.
enum : std::int32_t { NREG = 1, RVAL, NARG, NT, NOTMEM, NPAR, PSC, RVALREG };
enum : std::int32_t { V = 1, W };

struct set_model : extra_run {
  static constexpr std::int32_t kEltUnit = 62;
  std::filesystem::path elt;

  // `room`: entries of the subset and statement tables; `set_room`: sets
  // the set table and the expression count arrays hold beyond the model's.
  explicit set_model(std::int32_t room = 20, std::int32_t set_room = 20) {
    static int serial = 0;
    elt = std::filesystem::temp_directory_path() /
          ("kx_setstmt_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".el2");
    (void)rt::open_unit(kEltUnit, {.name = elt.string(),
                                   .status = rt::open_status::replace,
                                   .access = rt::access_mode::direct,
                                   .form = rt::form_kind::unformatted,
                                   .recl = 52});
    nbunits::eltun = kEltUnit;
    fvinc1::tpstel = 0;
    t::allst("p", NSETS + set_room, errmes);
    t::allss("p", room, errmes);
    t::allig(room, errmes);
    ngbas1::ngantermssetexp(NSETS + set_room, errmes);
    ngbas1::nganumsetsingleton(NSETS + set_room, errmes);
    ngbas1::ngasetexparray(1, errmes);
    ngbas1::ngasetsingletonarray(1, errmes);
    set("COM", 'f', 'n', {"food", "mfg", "svc"});
    set("REG", 'f', 'n', {"north", "south", "east"});
    set("IMP", 'f', 'n', {"mfg", "oil"});
    set("UNK", 'u', 'n', {});
    intertemporal("TIME", "t", 0, 3);
    t::stszub(TIME) = 4;
    set("FROMFILE", 'r', 'n', {});
    t::stszst(FROMFILE) = 'e';
    set("PS", 'f', 'n', {"x1"});
    t::stpostsim(PS) = 'y';
    set("TFIX", 'f', 'i', {"y1", "y2", "y3"});
    set("SUB", 'f', 'n', {"food", "svc"});

    t::allcs(8, errmes);
    t::csstn = rt::farray<std::int32_t, 1>(8);
    coefficient("NREG", 'i', 0);
    coefficient("RVAL", 'r', COM);
    coefficient("NARG", 'i', COM);
    coefficient("NT", 'i', 0);
    coefficient("NOTMEM", 'i', 0);
    t::csow(NOTMEM) = false;
    coefficient("NPAR", 'i', 0);
    t::csdif(NPAR) = 1;
    coefficient("PSC", 'i', 0);
    t::cspostsim(PSC) = 'y';
    coefficient("RVALREG", 'r', REG);

    t::allvc(2, errmes);
    t::vcstn = rt::farray<std::int32_t, 1>(3);
    t::numvc = 2;
    t::vcnam(V) = "v";
    t::vcnind(V) = 1;
    t::vcstnp(V) = 1;
    t::vcstn(1) = COM;
    t::vcnam(W) = "w";
    t::vcnind(W) = 2;
    t::vcstnp(W) = 2;
    t::vcstn(2) = COM;
    t::vcstn(3) = REG;

    t::allfl(3, errmes);
    file("f", "old", 'h');
    file("txt", "old", 't');
    file("out", "new", 'h');
  }
  ~set_model() {
    (void)rt::close_unit(kEltUnit, rt::close_status::remove);
    nbunits::eltun = 0;
    fvinc1::tpstel = 0;
  }

  void set(const std::string& name, char stelst, char sttp, const std::vector<std::string>& elements) {
    const std::int32_t s = ++t::numst;
    t::stnam(s) = name;
    t::stelst(s) = stelst;
    t::sttp(s) = sttp;
    t::stszst(s) = 'f';
    t::stpostsim(s) = 'n';
    t::stszub(s) = static_cast<std::int32_t>(elements.size());
    t::stadd(s) = fvinc1::tpstel + 1;
    t::stistm(s) = "";
    t::stiscn(s) = t::stiecn(s) = -1;
    t::stisin(s) = t::stiein(s) = 0;
    for (const auto& e : elements) nbptrc(kEltUnit, ++fvinc1::tpstel, rt::ftext<52>(e).view(), errmes);
  }
  // An intertemporal set with elements stem[first] to stem[last], the
  // bounds plain integers.
  void intertemporal(const std::string& name, const std::string& stem, std::int32_t first, std::int32_t last) {
    set(name, 'i', 'i', {});
    t::stistm(t::numst) = stem;
    t::stiscn(t::numst) = t::stiecn(t::numst) = 0;
    t::stisin(t::numst) = first;
    t::stiein(t::numst) = last;
  }
  void coefficient(const std::string& name, char cstp, std::int32_t argset) {
    const std::int32_t c = ++t::numcs;
    t::csnam(c) = name;
    t::cstp(c) = cstp;
    t::csnind(c) = argset > 0 ? 1 : 0;
    t::csstnp(c) = c;
    t::csstn(c) = argset;
    t::csdif(c) = 0;
    t::csow(c) = true;
    t::cspostsim(c) = 'n';
  }
  void file(const std::string& name, const std::string& type, char form) {
    const std::int32_t f = ++t::numfl;
    t::fllnam(f) = name;
    t::fltyp(f) = type;
    t::flfm(f) = form;
  }
  void subset(std::int32_t little, std::int32_t big) {
    nbs_room_for_subsets(t::numss + 1, errmes);
    ++t::numss;
    t::ssltsn(t::numss) = little;
    t::ssbgsn(t::numss) = big;
    t::sspostsim(t::numss) = 'n';
    t::sstp(t::numss) = 'e';
  }

  // The short names of set s, from the element work file.
  std::vector<std::string> elements(std::int32_t s) {
    std::vector<std::string> names;
    rt::ftext<12> name;
    for (std::int32_t i = 1; i <= t::stszub(s); ++i) {
      nbgtrc(kEltUnit, static_cast<std::int64_t>(t::stadd(s)) + i - 1, name, errmes);
      names.emplace_back(name.trimmed());
    }
    return names;
  }

  // Parses stored statement k (an "xset"); `cut` characters are taken off
  // the statement's end.
  set_statement_results parse_set(std::int32_t k, std::int32_t cut = 0) {
    start(k);
    set_statement_results r;
    nbsst(r, fvinc1::tpstel, kxcm::mmcm, kxcm::cmst, kxcm::cmen, k, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(k) - cut,
          true, true, errmes);
    if (r.nbn > 0) t::stpostsim(r.nbn) = nbsdec::state.dfpostsim;  // as the driver does
    return r;
  }
  // Stores one statement and parses it.
  set_statement_results parse_set(const std::string& statement) {
    if (!store({statement})) throw std::runtime_error("not stored: " + statement);
    return parse_set(1);
  }

  struct subset_results {
    bool eof = false;
    std::int32_t nbn = 0;
    char stp = ' ';
    std::int32_t enfn = 0;
    rt::ftext<4> enhd;
  };
  subset_results parse_subset(std::int32_t k) {
    start(k);
    subset_results r;
    rt::farray<rt::ftext<12>, 1> setelt(1);
    nbsss(r.eof, r.nbn, r.stp, r.enfn, r.enhd, 1, setelt, kxcm::mmcm, kxcm::cmst, kxcm::cmen, k, kxcm::mmcmch,
          kxcm::cmch, kxcm::cmen(k), true, errmes);
    return r;
  }
  subset_results parse_subset(const std::string& statement) {
    if (!store({statement})) throw std::runtime_error("not stored: " + statement);
    return parse_subset(1);
  }
};

// The subset table from entry `first` on: (small set, big set) pairs.
using subset_pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
inline subset_pairs subsets_from(std::int32_t first = 1) {
  subset_pairs p;
  for (std::int32_t i = first; i <= t::numss; ++i) p.emplace_back(t::ssltsn(i), t::ssbgsn(i));
  return p;
}

// A statement the parser refuses, with the lines it writes to the INF file.
struct Refused {
  const char* name;
  std::string statement;
  std::vector<std::string> inf;
};

// A parameterised test that starts from a fresh model.
template <class Case>
class set_model_test : public ::testing::TestWithParam<Case> {
 protected:
  set_model m;
};

// Parameterised cases are named by their `name`.
inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };

}  // namespace kx_testing
