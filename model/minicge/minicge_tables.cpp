#include "model/minicge/minicge_tables.h"

#include <filesystem>
#include <stdexcept>

#include "solver/base/fixed_text.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/header_echo.h"
#include "solver/model/testsupport/statement_records.h"

namespace minicge {

namespace {

using M = kx_testing::aux_model;

// One variable occurrence in an equation: the variable and, per argument,
// its index number (the equation's ALL indices first) and the set it ranges
// over there.
struct occurrence {
  std::int32_t vcno;
  std::vector<std::array<std::int32_t, 2>> args;
};

// The occurrence lists of the equations, laid out as the table file keeps
// them: three integers per occurring variable in EOIN, one entry per
// argument in VOIN and VOSI.
void occurrences(M& m, const std::vector<std::vector<occurrence>>& eqs) {
  for (std::size_t e = 0; e < eqs.size(); ++e) {
    m.equations[e].eqnsubmat = static_cast<std::int32_t>(eqs[e].size());
    for (const auto& o : eqs[e]) {
      m.eqoccinfo.push_back(o.vcno);
      m.eqoccinfo.push_back(1);
      m.eqoccinfo.push_back(static_cast<std::int32_t>(m.vcoccinfo.size()) + 1);
      for (const auto& [index, set] : o.args) {
        m.vcoccinfo.push_back(index);
        m.vcoccsinfo.push_back(set);
      }
    }
  }
}

}  // namespace

M tables() {
  M m;
  // Statements in model order (see the header); the coefficient references
  // name the coefficient written first.
  m.statements = {
      {.igtp = "st", .iglno = 8, .igcno = 1, .igtbn = SECT},
      {.igtp = "st", .iglno = 9, .igcno = 1, .igtbn = FAC},
      {.igtp = "rd", .iglno = 12, .igcno = 1, .csr = {VFAC}, .igtbn = 1},
      {.igtp = "fm", .iglno = 14, .igcno = 1, .csr = {VOUT, VFAC}, .igtbn = 1},
      {.igtp = "fm", .iglno = 16, .igcno = 1, .csr = {Y, VOUT}, .igtbn = 2},
      {.igtp = "fm", .iglno = 17, .igcno = 1, .csr = {kAssertion, VOUT}, .igtbn = 3},
      {.igtp = "fm", .iglno = 19, .igcno = 1, .csr = {S, VFAC, VOUT}, .igtbn = 4},
      {.igtp = "st", .iglno = 20, .igcno = 1, .csr = {S}, .igtbn = LABINT},
      {.igtp = "fm", .iglno = 20, .igcno = 1, .csr = {kSetFormula, S}, .igtbn = 5},
      {.igtp = "ss", .iglno = 21, .igcno = 1, .igtbn = 1},
      {.igtp = "ds", .iglno = 22, .igcno = 1, .csr = {S}, .igtbn = 1},
      {.igtp = "fm", .iglno = 24, .igcno = 1, .csr = {FACINC, VFAC}, .igtbn = 6},
      {.igtp = "fm", .iglno = 25, .igcno = 1, .csr = {FACINC, VFAC}, .igtbn = 7},
      {.igtp = "fm", .iglno = 27, .igcno = 1, .csr = {SF, VFAC, FACINC}, .igtbn = 8},
      {.igtp = "fm", .iglno = 29, .igcno = 1, .csr = {SH, FACINC, Y}, .igtbn = 9},
      {.igtp = "fm", .iglno = 31, .igcno = 1, .csr = {B, VOUT, Y}, .igtbn = 10},
      {.igtp = "wr", .iglno = 32, .igcno = 1, .csr = {S}, .igtbn = 1},
      {.igtp = "eq", .iglno = 44, .igcno = 1, .igtbn = E_c},
      {.igtp = "eq", .iglno = 45, .igcno = 1, .csr = {S}, .igtbn = E_p},
      {.igtp = "eq", .iglno = 46, .igcno = 1, .igtbn = E_q},
      {.igtp = "eq", .iglno = 47, .igcno = 1, .csr = {SH, XEFF}, .igtbn = E_y},
      {.igtp = "eq", .iglno = 48, .igcno = 1, .csr = {SF, XEFF}, .igtbn = E_x},
      {.igtp = "eq", .iglno = 49, .igcno = 1, .igtbn = E_f},
      {.igtp = "ud", .iglno = 50, .igcno = 1, .csr = {VFAC}, .igtbn = 1},
      {.igtp = "fm", .iglno = 57, .igcno = 1, .csr = {PSTOT, VOUT}, .igpostsim = 'y', .igtbn = 11},
      {.igtp = "wr", .iglno = 58, .igcno = 1, .csr = {PSTOT}, .igpostsim = 'y', .igtbn = 2},
      {.igtp = "fm", .iglno = 48, .igcno = 1, .csr = {SFSUM, SF}, .igtbn = 12},
      {.igtp = "rd", .iglno = 43, .igcno = 1, .csr = {XEFF}, .igtbn = 2},
  };
  // Formulas by number: the coefficient each computes (0 for the assertion
  // and the flags of LABINT) and their origin, "u" the model's file, "e" the
  // condensation.
  const std::array<std::int32_t, 12> lhs = {VOUT, Y, 0, S, 0, FACINC, FACINC, SF, SH, B, PSTOT, SFSUM};
  for (std::size_t k = 0; k < lhs.size(); ++k) {
    m.formulas.push_back({.fmlscn = lhs[k], .fmtp = k + 1 == lhs.size() ? 'e' : 'u'});
  }
  m.innam = {"j", "k"};

  m.coefficients = {
      {.csnam = "VFAC", .sets = {FAC, SECT}, .cssmch = 'y', .csas = 'a', .csvpqtype = 'v',
       .csnud = 'y', .csiufm = 'y', .cslb = "Factor payments", .csvrp = 1, .csrc = 'y'},
      {.csnam = "VOUT", .sets = {SECT}, .csas = 'a', .csvpqtype = 'v', .cslb = "Value of output"},
      {.csnam = "Y", .csas = 'a', .csvpqtype = 'v', .cslb = "Household income"},
      {.csnam = "S", .sets = {FAC, SECT}, .csas = 'a', .cslb = "Cost shares"},
      {.csnam = "FACINC", .sets = {FAC}, .csas = 'a', .csvpqtype = 'v', .cslb = "Factor incomes"},
      {.csnam = "SF", .sets = {FAC, SECT}, .csas = 'a', .cslb = "Shares in factor markets"},
      {.csnam = "SH", .sets = {FAC}, .csas = 'a', .cslb = "Shares in income"},
      {.csnam = "B", .sets = {SECT}, .csas = 'a', .cslb = "Budget shares"},
      {.csnam = "SFSUM", .sets = {FAC}, .csas = 'a', .cslb = "Sum of the shares in factor markets"},
      {.csnam = "PSTOT", .csas = 'a', .csvpqtype = 'v', .cslb = "Value of output, updated data",
       .cspostsim = 'y'},
      // A parameter: read, never updated ("r"), which an analysis may vary.
      {.csnam = "XEFF", .sets = {FAC}, .cssmch = 'y', .csas = 'a', .csiufm = 'r',
       .cslb = "Efficiency elasticities of factor supplies"},
  };
  // VFAC may never be negative.
  m.csvrst = {'G', 'E', '0'};
  m.numucs = 1;

  m.sets = {
      {.stnam = "SECT", .stszub = 3, .stlb = "Sectors", .stelhd = "SECT", .stelfn = BASEDATA, .stelst = 'r',
       .stszst = 'e'},
      {.stnam = "FAC", .stszub = 2, .stlb = "Primary factors", .stelhd = "FAC", .stelfn = BASEDATA,
       .stelst = 'r', .stszst = 'e'},
      {.stnam = "LABINT", .stszub = 3, .stlb = "Labour-intensive sectors", .stelst = 'F', .stiscn = -200,
       .stiecn = -200, .stisin = SECT, .stiein = 1, .stszst = 'f'},
  };
  m.subsets = {{.ssltsn = LABINT, .ssbgsn = SECT, .sstp = 'f'}};

  m.files = {
      {.flsm = 'y', .fltyp = "old", .flstat = 'u', .flfm = 'h', .fllnam = "BASEDATA", .fludst = 'y',
       .fllb = "Base data: factor payments"},
      {.flsm = 'y', .fltyp = "new", .flstat = 'u', .flfm = 'h', .fllnam = "SHARES", .fllb = "Cost shares of the base data"},
      {.flsm = 'y', .fltyp = "new", .flstat = 'u', .flfm = 'h', .fllnam = "SUMMARY", .fllb = "Totals of the updated data"},
      {.flsm = 'y', .fltyp = "old", .flstat = 'u', .flfm = 'h', .fllnam = "PARAMS",
       .fllb = "Parameters: efficiency elasticities"},
  };
  m.reads = {{.rdfln = BASEDATA, .rdarg = {FAC, SECT}, .rdinit = 'y', .rdhd = "VFAC", .rdtp = 'h',
              .rdlnm = "Factor payments"},
             {.rdfln = PARAMS, .rdarg = {FAC}, .rdinit = 'y', .rdhd = "XEFF", .rdtp = 'h',
              .rdlnm = "Efficiency elasticities of factor supplies"}};
  m.writes = {
      {.wrfln = SHARES, .wrhd = "SHRS", .wrvltp = 'c', .wrln = "Cost shares", .wrlb = "Cost shares",
       .wrarg = {FAC, SECT}, .wrcsn = S, .wrtabletype = 'n', .wrvar = 'n', .wrtp = 'h', .wrmaptp = ' '},
      {.wrfln = SUMMARY, .wrhd = "TOUT", .wrvltp = 'c', .wrln = "Value of output, updated data",
       .wrlb = "Value of output, updated data", .wrcsn = PSTOT, .wrtabletype = 'n', .wrvar = 'n', .wrtp = 'h',
       .wrmaptp = ' '},
  };
  m.displays = {{.dslb = "Cost shares", .dsarg = {FAC, LABINT}, .dscsn = S}};

  m.variables = {
      {.vcnam = "p", .vcstat = 'c', .sets = {SECT}, .vcpgch = 'y', .vclb = "Prices", .csm = {SF},
       .vcvpqtype = 'p', .vctp = 'p'},
      {.vcnam = "q", .vcstat = 'c', .sets = {SECT}, .vcpgch = 'y', .vclb = "Outputs", .csm = {SF},
       .vcvpqtype = 'q', .vctp = 'p'},
      {.vcnam = "w", .vcstat = 'c', .sets = {FAC}, .vcpgch = 'y', .vclb = "Factor prices", .csm = {S, SH, SFSUM},
       .vcvpqtype = 'p', .vctp = 'p'},
      {.vcnam = "x", .vcstat = 'c', .sets = {FAC}, .vcpgch = 'y', .vclb = "Factor supplies", .csm = {SH, XEFF},
       .vcvpqtype = 'q', .vctp = 'p'},
      {.vcnam = "y", .vcstat = 'c', .vcpgch = 'y', .vclb = "Income", .vclev = Y, .vclevc = "Y", .vcvpqtype = 'v',
       .vctp = 'p'},
      {.vcnam = "a", .vcstat = 'c', .sets = {SECT}, .vcpgch = 'y', .vclb = "Technical change", .vcvpqtype = 'n',
       .vctp = 'p'},
      {.vcnam = "c", .vcstat = 'b', .sets = {SECT}, .vcpgch = 'y', .vclb = "Household demands", .vcvpqtype = 'q',
       .vcbseq = E_c, .vctp = 'p'},
      {.vcnam = "f", .vcstat = 'b', .sets = {FAC, SECT}, .vcpgch = 'y', .vclb = "Factor demands", .vcvpqtype = 'q',
       .vcbseq = E_f, .vctp = 'p'},
      {.vcnam = "d_slack", .vcstat = 'c', .vcpgch = 'y', .vclb = "Slack in the market for agr", .vclev = -1,
       .vclevc = "0", .vcvpqtype = 'n', .vctp = 'c'},
  };
  m.cvctp = {'p', 'p', 'p', 'p', 'p', 'p', 'c'};
  // The full solution's variables: condensed and backsolved, in variable
  // order.
  m.bvctp = {'p', 'p', 'p', 'p', 'p', 'p', 'p', 'p', 'c'};

  m.equations = {
      {.eqnam = "E_c", .eqlb = "Household demand", .eqstat = 'b', .sets = {SECT}, .eqpgch = 'n'},
      {.eqnam = "E_p", .eqlb = "Zero profits", .eqstat = 'c', .sets = {SECT}, .eqpgch = 'y'},
      {.eqnam = "E_q", .eqlb = "Market clearing, slack for agr", .eqstat = 'c', .sets = {SECT}, .eqpgch = 'y'},
      {.eqnam = "E_y", .eqlb = "Income", .eqstat = 'c', .eqpgch = 'y'},
      {.eqnam = "E_x", .eqlb = "Factor markets", .eqstat = 'c', .sets = {FAC}, .eqpgch = 'y'},
      {.eqnam = "E_f", .eqlb = "Factor demands", .eqstat = 'b', .sets = {FAC, SECT}, .eqpgch = 'n'},
  };
  // The equations of the condensed system as they are after c and f were
  // substituted out; the backsolves as written.
  using O = occurrence;
  const std::array<std::int32_t, 2> j1{1, SECT}, j2{2, SECT}, k1{1, FAC}, k2{2, FAC};
  occurrences(m, {
                     {O{c, {j1}}, O{y, {}}, O{p, {j1}}},
                     {O{p, {j1}}, O{w, {k2}}, O{a, {j1}}},
                     {O{q, {j1}}, O{y, {}}, O{p, {j1}}, O{d_slack, {}}},
                     {O{y, {}}, O{w, {k1}}, O{x, {k1}}},
                     {O{x, {k1}}, O{q, {j2}}, O{p, {j2}}, O{w, {k1}}},
                     {O{f, {k1, j2}}, O{q, {j2}}, O{p, {j2}}, O{w, {k1}}},
                 });
  // VFAC changes by the percentage change w(k) + f(k,j).
  m.updates = {{.udtp = 'p', .udlscn = VFAC, .cvi = {w, f}}};
  m.svfm = 'n';
  m.cits = 'n';
  m.mxdp = 0;
  return m;
}

namespace {

// The token records of a statement as one header of 4-character strings.
kx_testing::axt_header token_header(const std::string& name, const kx_testing::statement_records& s) {
  kx_testing::axt_header h{.name = name, .clen = 4};
  for (std::int32_t k = 1; k <= s.n; ++k) h.strings.emplace_back(s.rec(k).view());
  h.rows = s.n;
  return h;
}

// The formulas that divide, as the arithmetic-error report replays them
// (header "FM" and the formula number). Indices: 1 j, 2 k.
std::vector<kx_testing::axt_header> division_statements() {
  constexpr std::int32_t j = 1, k = 2;
  std::vector<kx_testing::axt_header> hs;
  kx_testing::statement_records s;  // (all,k,FAC)(all,j,SECT) S(k,j) = VFAC(k,j) / VOUT(j)
  s.op("BFM").all(k, FAC).all(j, SECT).cs(S).in(k).in(j).op(":=").cs(VFAC).in(k).in(j).op("/").cs(VOUT).in(j);
  s.op("EALL").op("EALL").op("EFM");
  hs.push_back(token_header("FM4", s));
  kx_testing::statement_records sf;  // (all,k,FAC)(all,j,SECT) SF(k,j) = VFAC(k,j) / FACINC(k)
  sf.op("BFM").all(k, FAC).all(j, SECT).cs(SF).in(k).in(j).op(":=").cs(VFAC).in(k).in(j).op("/").cs(FACINC).in(k);
  sf.op("EALL").op("EALL").op("EFM");
  hs.push_back(token_header("FM8", sf));
  kx_testing::statement_records sh;  // (all,k,FAC) SH(k) = FACINC(k) / Y
  sh.op("BFM").all(k, FAC).cs(SH).in(k).op(":=").cs(FACINC).in(k).op("/").cs(Y).op("EALL").op("EFM");
  hs.push_back(token_header("FM9", sh));
  kx_testing::statement_records b;  // (all,j,SECT) B(j) = VOUT(j) / Y
  b.op("BFM").all(j, SECT).cs(B).in(j).op(":=").cs(VOUT).in(j).op("/").cs(Y).op("EALL").op("EFM");
  hs.push_back(token_header("FM10", b));
  return hs;
}

}  // namespace

kx_testing::aux_fixture aux_files() {
  kx_testing::aux_fixture fx;
  fx.use_model(tables());
  // The assertion is a formula statement; the statement file counts it.
  fx.v.numas = 1;
  fx.v.pgdoas = true;
  // VFAC is updated.
  fx.v.pgdoud = true;
  // What a run can do: create the Equations file of the condensed system
  // (its four blocks), the display of S, the writes of S and of PSTOT.
  fx.v.neqpg = 1;
  fx.v.tnumce = 4;
  fx.v.ndspg = 1;
  fx.v.nwrpg = 2;
  // The Command file may add model statements of its own ("extra"
  // statements), as a program generated without option NXS allows.
  fx.v.allexs = true;
  // The argument sets of the full solution's variables (condensed and
  // backsolved).
  fx.v.xbvcsn = 0;
  for (const auto& v : fx.model.variables) {
    if (v.vcstat == 'c' || v.vcstat == 'b') fx.v.xbvcsn += static_cast<std::int32_t>(v.sets.size());
  }
  fx.datepg = kCreationTime;
  fx.nrofile = std::string(kProgramName) + ".nro";
  fx.extra_headers = division_statements();
  fx.bcbc = true;
  return fx;
}

void write_base_data(const std::string& name, const base_data& d) {
  constexpr std::int32_t unit = 97;
  kx_testing::write_new_har_file(name, unit, [&](rt::errmes_t& errmes) {
    const auto names = [&](const char* header, const std::vector<std::string>& v, const char* longname) {
      const auto n = static_cast<std::int32_t>(v.size());
      std::string buf(static_cast<std::size_t>(std::max(n, 1)) * 12, ' ');
      for (std::size_t k = 0; k < v.size(); ++k) buf.replace(k * 12, std::min<std::size_t>(v[k].size(), 12), v[k]);
      putcv(unit, header, rt::text_array_view(buf.data(), 12, std::max(n, 1)), std::max(n, 1), 1, n, 12, longname,
            errmes);
    };
    names("SECT", d.sectors, "Sectors");
    names("FAC", d.factors, "Primary factors");
    std::vector<float> v = d.vfac;
    const auto nf = static_cast<std::int32_t>(d.factors.size()), ns = static_cast<std::int32_t>(d.sectors.size());
    v.resize(static_cast<std::size_t>(std::max(nf, 1) * std::max(ns, 1)), 0.0f);
    putrm(unit, "VFAC", v, std::max(nf, 1), std::max(ns, 1), nf, ns, "Factor payments", errmes);
    if (!d.other.empty()) {
      std::vector<float> o = d.other;
      const auto n = static_cast<std::int32_t>(o.size());
      putrm(unit, "OTHR", o, n, 1, n, 1, "Not read by the model", errmes);
    }
  });
}

void write_parameters(const std::string& name, const std::vector<float>& xeff) {
  constexpr std::int32_t unit = 97;
  kx_testing::write_new_har_file(name, unit, [&](rt::errmes_t& errmes) {
    std::vector<float> v = xeff;
    const auto n = static_cast<std::int32_t>(v.size());
    v.resize(static_cast<std::size_t>(std::max(n, 1)), 0.0f);
    putrm(unit, "XEFF", v, std::max(n, 1), 1, n, 1, "Efficiency elasticities of factor supplies", errmes);
  });
}

void write_all(const std::string& folder) {
  const std::filesystem::path dir(folder);
  aux_files().write((dir / kProgramName).string());
  write_base_data((dir / "basedata.har").string());
  write_parameters((dir / "params.har").string());
}

}  // namespace minicge
