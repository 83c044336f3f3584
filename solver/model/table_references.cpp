// The numbers one model table holds into another, checked once after the
// table file has been read (see auxiliary_tables.h): the code that runs the
// statements indexes the tables by them without looking again.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/model/auxiliary_tables.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

namespace auxiliary_tables {
namespace {

using namespace nbngcom1;

// The most arguments of a coefficient, variable or equation.
constexpr std::int32_t kMaxArguments = 7;

// What one table may refer to: numbers 1 to `last` of the table `what`.
struct target {
  std::string_view what;
  std::int64_t last;
};

// The entries of a table that is there: its count, but never past the
// entries its columns were given (a table the program does not use is
// allocated with one entry whatever the count says).
template <class Column>
target table(std::string_view what, std::int64_t count, const Column& col) {
  return {what, std::clamp<std::int64_t>(count, 0, col.size())};
}

struct checker {
  const table_file& f;

  [[noreturn]] void bad(std::string_view header, std::int64_t entry, std::int64_t value, const std::string& why) const {
    f.damaged(header, "entry " + std::to_string(entry) + " is " + std::to_string(value) + ", " + why);
  }
  // `value` must be one of the numbers of `t`.
  void in(std::string_view header, std::int64_t entry, std::int64_t value, const target& t) const {
    if (value < 1 || value > t.last) {
      bad(header, entry, value, "not one of the " + std::to_string(t.last) + " " + std::string(t.what));
    }
  }
  // `value` must be minus one of the numbers of `t`.
  void minus_in(std::string_view header, std::int64_t entry, std::int64_t value, const target& t) const {
    if (-value < 1 || -value > t.last) {
      bad(header, entry, value,
          "minus a number that is not one of the " + std::to_string(t.last) + " " + std::string(t.what));
    }
  }
  // 0 or less stands for none (or a code of the reader), more refers to `t`.
  void none_or_in(std::string_view header, std::int64_t entry, std::int64_t value, const target& t) const {
    if (value > 0) in(header, entry, value, t);
  }
  void range(std::string_view header, std::int64_t entry, std::int64_t value, std::int64_t lo,
             std::int64_t hi) const {
    if (value < lo || value > hi) {
      bad(header, entry, value, "outside " + std::to_string(lo) + " to " + std::to_string(hi));
    }
  }
  // Entries 1 to n of a pool of numbers of `t`.
  template <class Column>
  void pool(std::string_view header, const Column& col, std::int64_t n, const target& t) const {
    for (std::int64_t k = 1; k <= n; ++k) in(header, k, col(k), t);
  }
  // The argument slots of a read, write or display: a set, or minus an
  // element of the set in the companion column.
  template <class Column>
  void arguments(std::string_view header, std::string_view element_header, const Column& args,
                 const Column& element_sets, std::int64_t entry, std::int32_t nind, const target& sets) const {
    for (std::int32_t k = 1; k <= std::min(nind, kMaxArguments); ++k) {
      const std::int32_t a = args(entry, k);
      if (a > 0) {
        in(header, entry, a, sets);
      } else if (a < 0) {
        in(element_header, entry, element_sets(entry, k), sets);
      }
    }
  }
};

}  // namespace

void check_references(std::int32_t axtun, bool pgdoeq, rt::text_ref errmes) {
  const table_file f{"NGPROG", axtun, errmes};
  const checker c{f};
  const target statements = table("statements", numig, igtp);
  const target coefficients = table("coefficients", numcs, csnam);
  const target sets = table("sets", numst, stnam);
  const target files = table("logical files", numfl, fllnam);
  const target variables = table("variables", numvc, vcnam);
  const target equations = table("equations", numeq, eqnam);
  const target loops = {"loop records", numloopig};

  // Statements: the entry of each in the table of its kind.
  const struct {
    std::string_view kind;
    target t;
  } kinds[] = {
      {"fm", table("formulas", numfm, fmhasrandom)}, {"rd", table("reads", numrd, rdfln)},
      {"wr", table("writes", numwr, wrfln)},         {"ds", table("displays", numds, dscsn)},
      {"tr", table("transfers", numtr, trfln1)},     {"st", sets},
      {"ss", table("subsets", numss, ssltsn)},       {"ud", table("updates", numud, udlscn)},
      {"mf", table("set mappings", nummf, mfdomain)}, {"lp", loops},
      {"eq", equations},
  };
  for (std::int32_t ig = 1; ig <= numig; ++ig) {
    for (const auto& k : kinds) {
      if (igtp(ig) == k.kind) c.in("IGTN", ig, igtbn(ig), k.t);
    }
  }
  // The coefficient references: a coefficient, or 0 or less for the codes
  // the statement selection knows.
  for (std::int32_t k = 1; k <= tcsrig; ++k) c.none_or_in("CSRI", k, csrig(k), coefficients);
  for (std::int32_t r = 1; r <= numrd; ++r) c.in("CSRI", r, rdcsn(r), coefficients);

  // Loop records: statements, the set and index of the loop, and the
  // matching record on the right side of it.
  for (std::int32_t k = 1; k <= numloopig; ++k) {
    const tploopig& rec = loopigarray(k);
    c.in("LPIG", k, rec.igno, statements);
    c.in("LPSN", k, rec.setnumber, sets);
    c.in("LPIN", k, rec.indexnumber, table("indices", fvinc5::numin, fvinc5::innam));
    if (rec.beginendtype == lpigbegin) {
      c.range("LPMI", k, rec.matchingigno, rec.igno, statements.last);
    } else if (rec.beginendtype == lpigend) {
      c.range("LPMI", k, rec.matchingigno, 1, rec.igno);
    } else {
      f.damaged("LPBE", "entry " + std::to_string(k) + " is neither a begin nor an end");
    }
  }
  for (std::int32_t ig = 1; ig <= numig; ++ig) {
    if (igtp(ig) == "lp" && loopigarray(igtbn(ig)).igno != ig) {
      c.bad("IGTN", ig, igtbn(ig), "a loop record of another statement");
    }
  }

  // Formulas.
  for (std::int32_t m = 1; m <= numfm; ++m) {
    c.none_or_in("FMLC", m, fmlscn(m), coefficients);
    if (fminitwrudv(m) == 'y') c.in("FMIF", m, fminitwrudvfileno(m), files);
  }

  // Coefficients: arguments, their sets, mappings and restrictions.
  for (std::int32_t k = 1; k <= numcs; ++k) {
    c.range("CNIN", k, csnind(k), 0, kMaxArguments);
    c.none_or_in("CSMD", k, csmpdm(k), sets);
    c.none_or_in("CSMC", k, csmpcd(k), sets);
    c.range("CSRP", k, csvrp(k), -tpcsvr, tpcsvr);
  }
  if (numcs > 0) c.pool("CSTN", csstn, ncsstn, sets);

  // Sets and subsets. A set made from others names them in STSI and STEI
  // by the code of its kind in STIS; an intertemporal set's STSI and STEI
  // are its first and last elements, and a set expression's operands are
  // in its terms.
  const target subsets = table("subsets", numss, ssltsn);
  for (std::int32_t s = 1; s <= numst; ++s) {
    c.none_or_in("STZC", s, stszcn(s), coefficients);
    c.none_or_in("STIS", s, stiscn(s), coefficients);
    c.none_or_in("STIE", s, stiecn(s), coefficients);
    c.none_or_in("STEF", s, stelfn(s), files);
    switch (stiscn(s)) {
      case ngbas1::setcomplementint:  // B - X: the big set B and X
      case ngbas1::setproductint:     // the two sets of the product
        c.in("STSI", s, stisin(s), sets);
        c.in("STEI", s, stiein(s), sets);
        break;
      case ngbas1::setequalityint:
        c.in("STSI", s, stisin(s), sets);
        break;
      case ngbas1::setconditionint:  // the big set, and the subset that carries the condition's flags
        c.in("STSI", s, stisin(s), sets);
        c.in("STEI", s, stiein(s), subsets);
        break;
      case ngbas1::setrankedint:  // the set ranked, by a coefficient or minus a variable
        c.in("STSI", s, stisin(s), sets);
        if (stiein(s) >= 0) {
          c.in("STEI", s, stiein(s), coefficients);
        } else {
          c.minus_in("STEI", s, stiein(s), variables);
        }
        break;
      default:
        break;
    }
  }
  std::int64_t term = 0;
  for (std::int32_t s = 1; s <= numst; ++s) {
    for (std::int32_t k = 1; k <= ngbas1::ntermssetexp(s); ++k) {
      ++term;
      if (ngbas1::setexparray(term) > 0) c.in("SXPA", term, ngbas1::setexparray(term), sets);
    }
  }
  for (std::int32_t s = 1; s <= numss; ++s) {
    c.in("SSLS", s, ssltsn(s), sets);
    c.in("SSBS", s, ssbgsn(s), sets);
    c.none_or_in("SSEF", s, ssenfn(s), files);
  }

  // Data actions: files, what is read, written or displayed, and over what.
  for (std::int32_t r = 1; r <= numrd; ++r) {
    c.none_or_in("RDFN", r, rdfln(r), files);
    c.arguments("RDAG", "RDEI", rdarg, rdseteltisin, r, csnind(rdcsn(r)), sets);
  }
  for (std::int32_t w = 1; w <= numwr; ++w) {
    c.none_or_in("WRFN", w, wrfln(w), files);
    // The writes of sets name no coefficient or variable.
    const std::int32_t n = wrcsn(w);
    c.none_or_in("WRCN", w, n, wrvar(w) ? variables : coefficients);
    if (n > 0) c.arguments("WRAG", "WREI", wrarg, wrseteltisin, w, wrvar(w) ? vcnind(n) : csnind(n), sets);
  }
  // The columns of table writes: a coefficient, or minus a variable.
  for (std::int32_t k = 1; k <= totcvwritetable; ++k) {
    const std::int32_t e = cvwritetable(k);
    if (e > 0) {
      c.in("WRCV", k, e, coefficients);
    } else {
      c.minus_in("WRCV", k, e, variables);
    }
  }
  for (std::int32_t d = 1; d <= numds; ++d) {
    const std::int32_t n = dscsn(d);
    if (n < 0) {
      c.minus_in("DSCN", d, n, variables);
      c.arguments("DSAG", "DSEI", dsarg, dsseteltisin, d, vcnind(-n), sets);
    } else if (n > 0) {
      c.in("DSCN", d, n, coefficients);
      c.arguments("DSAG", "DSEI", dsarg, dsseteltisin, d, csnind(n), sets);
    }
  }
  for (std::int32_t t = 1; t <= numtr; ++t) {
    c.in("TRF1", t, trfln1(t), files);
    c.in("TRF2", t, trfln2(t), files);
  }

  // Updates: the coefficient changed and the entries of its list.
  for (std::int32_t u = 1; u <= numud; ++u) {
    c.in("UDLC", u, udlscn(u), coefficients);
    if (udncvi(u) > 0) c.range("UDCP", u, udcvip(u), 1, std::int64_t{dimudcvi} - udncvi(u) + 1);
  }
  // Set mappings: from a set to a set.
  for (std::int32_t m = 1; m <= nummf; ++m) {
    c.in("MFDM", m, mfdomain(m), sets);
    c.in("MFCD", m, mfcodomain(m), sets);
  }

  if (!pgdoeq) return;
  // Variables: arguments, their sets, levels and the coefficients listed.
  for (std::int32_t v = 1; v <= numvc; ++v) {
    c.range("VNIN", v, vcnind(v), 0, kMaxArguments);
    c.none_or_in("VCLV", v, vclev(v), coefficients);
    c.none_or_in("VCBE", v, vcbseq(v), equations);
  }
  if (numvc > 0) {
    c.pool("VSTN", vcstn, nvcstn, sets);
    c.pool("CSMV", csmvc, tcsmvc, coefficients);
  }
  for (std::int32_t e = 1; e <= numeq; ++e) c.range("ENIN", e, eqnind(e), 0, kMaxArguments);
  if (numeq > 0) c.pool("ESTN", eqstn, neqstn, sets);
  // The occurrence lists: per equation its variables, three numbers each
  // (the variable, its occurrences, where the arguments of the occurrence
  // are described), the lists of all equations one after the other.
  std::int64_t listed = 0;
  for (std::int32_t e = 1; e <= numeq; ++e) {
    c.range("ENSB", e, eqnsubmat(e), 0, (std::int64_t{topeqoccinfo} - listed) / 3);
    listed += 3 * std::int64_t{eqnsubmat(e)};
  }
  for (std::int64_t at = 1; at + 2 <= listed; at += 3) {
    const std::int32_t v = eqoccinfo(at);
    c.in("EOIN", at, v, variables);
    if (vcnind(v) > 0) c.range("EOIN", at + 2, eqoccinfo(at + 2), 1, std::int64_t{topvcoccinfo} - vcnind(v) + 1);
  }
}

}  // namespace auxiliary_tables
