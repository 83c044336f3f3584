// Test support: a model's description as C++ values, one row per object,
// from which the fixture writer derives the Auxiliary Table file's headers
// (one per table column) and the counts of the Auxiliary Statement file.
// Lists that the file keeps in shared pools (a coefficient's sets, a
// statement's coefficient references, ...) are held with their object; the
// writer lays them out object after object and derives the counts.
//
//   aux_model m;
//   m.sets.push_back({.stnam = "COM"});
//   m.coefficients.push_back({.csnam = "P", .sets = {1}});
//   kx_testing::aux_fixture fx;
//   fx.use_model(m);                 // counts of the statement file follow
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kx_testing {

using seven_ints = std::array<std::int32_t, 7>;

struct aux_model {
  struct statement {
    std::string igtp;                // "fm", "rd", "lp", ...
    std::int32_t iglno = 0;          // line number in the model's source
    std::int32_t igcno = 0;          // column number
    std::vector<std::int32_t> csr;   // coefficient references (NCSR, CSRI)
    char igpostsim = 'n';
    std::int32_t igtbn = 0;          // number within its kind
  };
  struct formula {
    char fmhasras = 'n';
    std::vector<std::int32_t> lhsmap;  // FSLM (size), FMLM (entries)
    char fminit = 'n';
    std::int32_t fmlscn = 0;
    char fmtp = 'r';
    char fmhasrandom = 'n';
    char fminitwrudv = 'n';
    std::int32_t fminitwrudvfileno = 0;
    std::string fminitwrudvheader;
    std::string fminitwrudvlongname;
  };
  struct loop {
    std::int32_t igno = 0;
    char beginendtype = 'b';
    std::int32_t indexnumber = 0;
    std::int32_t setnumber = 0;
    std::int32_t matchingigno = 0;
    std::string loopname;
    std::int32_t looplevel = 1;
  };
  struct coefficient {
    std::string csnam;
    std::vector<std::int32_t> sets;  // CNIN (count), CSTN (set numbers)
    char csow = 'n';                 // as on file: "y" or "n"
    char cssmch = 'n';
    char cstp = 'r';
    char csas = 'n';
    char csvpqtype = ' ';
    std::int32_t cschlen = 0;
    char csnud = 'n';
    std::int32_t csmpdm = 0;
    std::int32_t csmpcd = 0;
    char csiufm = 'n';
    std::int32_t csdif = 0;
    std::string cslb;
    std::int32_t csvrp = 0;
    char cspostsim = 'n';
    std::string csmptp;
    char csrc = 'n';                 // CSRC: initial values range-tested
  };
  struct set {
    std::string stnam;
    std::int32_t stszub = 0;
    std::int32_t stadd = 0;
    std::string stlb;
    std::string stelhd;
    std::int32_t stelfn = 0;
    char stelst = 'n';
    char sttp = 'n';
    std::int32_t stiscn = 0, stiecn = 0, stisin = 0, stiein = 0;
    std::string stistm;
    std::int32_t stszcn = 0;
    char stszst = 'n';
    char stpostsim = 'n';
    std::vector<std::int32_t> setexp;        // terms of its defining expression
    std::vector<std::string> singletons;     // element names of its singleton terms
  };
  struct subset {
    std::int32_t ssltsn = 0, ssbgsn = 0, ssenfn = 0;
    std::string ssenhd;
    char sspostsim = 'n';
    char sstp = 'n';
  };
  struct file {
    char flsm = 'n';  // as on file
    std::string fltyp;
    char flstat = 'o';
    char flfm = 'h';
    std::string fllnam, flanam, fltoo;
    char flspsp = 'n';
    char fludst = 'n';
    std::string fllb;  // the file's label
  };
  struct read {
    std::int32_t rdfln = 0;
    seven_ints rdarg{}, rdseteltisin{};
    char rdinit = 'n';
    std::string rdhd;
    char rdtp = 'h';
    std::string rdlnm;
    char rdifheaderexists = 'n';
  };
  struct transfer {
    std::int32_t trfln1 = 0, trfln2 = 0;
    std::string trhd;
    char trifheaderexists = 'n';
  };
  struct write {
    std::int32_t wrfln = 0;
    std::string wrhd;
    char wrvltp = 'n';
    std::string wrln, wrlb;
    seven_ints wrarg{}, wrseteltisin{};
    std::int32_t wrcsn = 0;
    char wrtabletype = 'n';
    std::vector<std::int32_t> cvwritetable;  // WRCV entries (none when the type is "n")
    std::int32_t numcvwritetable = -1;       // WRTN; -1: the number of entries
    char wrvar = 'n';                        // as on file
    char wrtp = 'h';
    char wrmaptp = 'n';
  };
  struct display {
    std::string dslb;
    seven_ints dsarg{}, dsseteltisin{};
    std::int32_t dscsn = 0;
  };
  struct variable {
    std::string vcnam;
    char vcstat = 'e';  // "c" condensed, "b" backsolved, ...
    std::vector<std::int32_t> sets;
    char vcpgch = 'n';
    std::string vclb;
    std::vector<std::int32_t> csm;  // NCSV, CSMV
    std::int32_t vclev = 0;
    std::string vclevc;
    char vcvpqtype = 'c';
    std::int32_t vcbseq = 0;
    char vctp = 'p';
    char vchasios = 'n';
  };
  struct equation {
    std::string eqnam, eqlb;
    char eqstat = 'n';  // "c" condensed
    std::vector<std::int32_t> sets;
    char eqpgch = 'n';
    std::int32_t eqnsubmat = 0;
  };
  struct complementarity {
    std::array<std::int32_t, 11> cpint{};
    std::string cpchar;
  };
  struct mapping {
    std::int32_t mfdomain = 0, mfcodomain = 0;
    char mfneededforngorfv = 'b';
  };
  struct update {
    char udtp = 'p';
    std::int32_t udlscn = 0;
    std::vector<std::int32_t> cvi;  // UDNC (count), UDCV (entries); UDCP derived
  };

  std::vector<statement> statements;
  std::vector<formula> formulas;
  std::vector<loop> loops;
  std::vector<std::string> innam;
  std::vector<coefficient> coefficients;
  std::vector<char> csvrst;          // TPCR (count), CSRT
  std::int32_t numucs = 0;           // NUCS
  std::vector<set> sets;
  std::vector<subset> subsets;
  std::vector<file> files;
  char fludst_last = 'n';            // the entry after the last file's in FLUS
  std::vector<read> reads;
  std::vector<transfer> transfers;
  std::vector<write> writes;
  std::vector<display> displays;
  std::vector<variable> variables;
  std::vector<char> cvctp, bvctp;    // condensed and backsolved variables
  std::vector<equation> equations;
  std::vector<std::int32_t> eqoccinfo, vcoccinfo, vcoccsinfo;  // vcoccsinfo as long as vcoccinfo
  std::vector<complementarity> complementarities;
  std::vector<mapping> mappings;
  std::vector<update> updates;
  char svfm = 'n';
  std::int32_t copr = 4;
  char cits = 'n';
  std::int32_t mxdp = 0;
  bool with_setexp = true;           // false: no NTSE, SXPA, NSSG, SSGA

  // Number of statements of a kind.
  std::int32_t count_of(const std::string& kind) const {
    std::int32_t n = 0;
    for (const auto& s : statements) n += s.igtp == kind;
    return n;
  }
};

// A model with no objects at all: only the headers read always.
aux_model empty_model();

// A small model with coefficients read and computed, variables of every
// status, equations, an intertemporal set, a set expression with a quoted
// element, subsets, old, new and text files, reads, writes (one a table),
// displays, a transfer, a complementarity, nested loops, a mapping and an
// update.
aux_model realistic_model();

}  // namespace kx_testing
