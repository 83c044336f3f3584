// Test support: the small model of the result writers with a closure and
// shocks, ready for the top of the Solution file (`SolutionTop`), and the
// whole Solution file written by its writers in the main program's order
// (`SolutionCatalogue`: the run set-up with its real header writers, the
// top, the solutions, the variable types, the levels results), with the
// header groups each stage gives.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "solver/base/termination.h"
#include "solver/base/test_support.h"
#include "solver/closure/environment_file.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/closure/pointer_lists.h"
#include "solver/closure/verbal_description.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmf/nglg1.h"
#include "solver/cmf/ngondf_files.h"
#include "solver/har/creation_information.h"
#include "solver/har/file_identification.h"
#include "solver/har/header_positioning.h"
#include "solver/har/classic_writes.h"
#include "solver/model/kxdt4b.h"
#include "solver/print/ngslc.h"
#include "solver/print/rmodel.h"
#include "solver/har/close_new_files.h"
#include "solver/output/levels_results.h"
#include "solver/output/solution_results.h"
#include "solver/print/variable_headers.h"
#include "solver/base/unit_io.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/cnd_work_file.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/solution_top.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"
#include "solver/sim/cpch1.h"
#include "solver/sim/cpin1.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngpf1.h"
#include "solver/sim/ngsubt1.h"

namespace solution_file_testing {

namespace t = nbngcom1;
namespace f1 = fvinc1;
namespace f5 = fvinc5;

// Room is the largest of 1, `room` and the number of values, so an empty list still gives an
// allocated array. With {2, 5} and a room of 10, ten elements are allocated and 1 and 2 are set;
// the rest stay as `allocate` leaves them, so the count in use must be kept elsewhere, as `texlst`
// does for `exlst`.
template <class T>
void fill(rt::farray<T, 1>& a, const std::vector<T>& v, std::int32_t room = 0) {
  a.allocate(std::max<std::int32_t>({1, room, static_cast<std::int32_t>(v.size())}));
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<std::int32_t>(i + 1)) = v[i];
}

// The small model with a closure and shocks. Condensed: p_x (6 components,
// 2 and 5 exogenous, 5 shocked) and f_t (exogenous and shocked);
// backsolved: q_y (4 components).
class SolutionTop : public ::testing::Test {
 public:
  kx_testing::two_forms_run run;
  // Refers to a member of `run`, and members are initialised in order of declaration, so it has to
  // stay below `run`.
  rt::text_ref e = run.e.ref();
  // Looked at when the retained lists are asked for, not in `SetUp`, so a test can still set it in
  // its own body before the run.
  bool slx = false;  // the XAC-retained list is made

  // The state the fixture fills is global and outlives the test, so what is set in `SetUp` or by a
  // stage has to be put back here or the next test in the process starts from it. New globals
  // touched by the fixture need a line here too.
  void TearDown() override {
    if (HasFailure()) std::cerr << run.out() << run.err();
    ngssim_saved = {};
    ngssim_steps::use_direct_steps();
    cpin1 = {}, cpch1 = {}, nglg1 = nglg1_t{};
    f5::mmcomp = 0;
    kxscmf(false, e), kxcm::reset();
    ngclospluszeros = {}, nganalpolclosure = {}, cplog1 = {}, ngsubt1 = {}, ngun1 = {}, ngpf1 = {};
    f1::fmrhsc = false, f1::scshm = false, f1::tcndr = 0;
    ngmemwf::cndwkfil = "", ngmemwf::iscndwkfil = ngmemwf::slxoncndwk = false;
    verbal_description::reset_state();
    kxbas1_variables::state.programslfilewritetype = "";
  }

  void SetUp() override {
    output_model_fixture::small_model().install(e);
    f1::numcvc = 2, f1::numbvc = 3;
    // Counts for each condensed variable. p_x has 2 exogenous and 4 endogenous components, which
    // make its 6; f_t has its single component exogenous. One component of each is shocked.
    fill(f1::excmp, {2, 1}), fill(f1::endcmp, {4, 0}), fill(f1::shcomp, {1, 1});
    fill(f1::bvcnam, {rt::ftext<15>("p_x"), rt::ftext<15>("q_y"), rt::ftext<15>("f_t")});
    // The counts add up to 11, the number of components `set_up_solutions` gives in `tbcol`;
    // change them together.
    fill(f1::bvcncp, {6, 4, 1});
    f1::bvcnin.allocate(3), f1::dbvcsn = 4, f1::bvcstn.allocate(4);
    f5::mmlist = 10, f5::mmshk = 5;
    // The lists name components only for a variable that is partly in the class. f_t is wholly
    // exogenous and wholly shocked, so it adds no entry: `texlst` is 2 although 3 components are
    // exogenous, and `tshlst` is 1 although there are 2 shocks.
    fill(f5::exlst, {2, 5}, 10), fill(f5::endlst, {1, 3, 4, 6}, 10), fill(f5::shlst, {5}, 10);
    f5::texlst = 2, f5::tndlst = 4, f5::tshlst = 1;
    // Shock values do cover every shocked component, in variable order: 1.5 belongs to component 5
    // of p_x and 2.5 to f_t.
    fill(f5::shock, {1.5F, 2.5F}, 5), f5::tshock = 2;
    f1::model = "SMALL", f1::vers = 2, f1::modid = "Small output model";
    ngpf1.uma28 = 0.1F;
    ngmemwf::cndwkfil = run.path("run.cdk");
    // The callable holds this fixture's `this`, so it must not be called once the test object is
    // gone. It also reads the closure globals at the time of the call, so changes a test makes to
    // them after `SetUp` are seen.
    ngssim_steps::retained_lists = [this](ngssim_lists& l, bool, bool, bool, rt::text_ref err) {
      // Every endogenous component retained; two description lines.
      l.cumrespointer.allocate(3), l.cndlst.allocate(f5::mmlist);
      eqptr(3, l.bndcmp, f5::mmlist, f5::tndlst, f5::endlst, l.cumrespointer, f5::tcnlst, l.cndlst, err);
      // `bndcmp` is not allocated here: the caller must hand it over with room for the three
      // backsolved-form variables.
      l.tcend = l.bndcmp(1) + l.bndcmp(2) + l.bndcmp(3);
      l.slxmade = slx;
      if (slx) {
        l.slxcmp.allocate(3), l.slxlst.allocate(f5::mmlist);
        // Same pointer-list form as the closure: p_x keeps one component, number 3, and f_t all of
        // its one, which needs no list entry. Hence one entry in `tsxlst` but two components in
        // `tslx`.
        fill(l.slxcmp, {1, 0, 1}), fill(l.slxlst, {3}, f5::mmlist), f5::tsxlst = 1, l.tslx = 2;
      }
      auto& vd = verbal_description::state;
      // Room for three lines with two in use, so the count and the array size differ.
      vd.mmdesc = 3, vd.desc.allocate(3), vd.numdes = 2;
      vd.desc(1) = "A small test", vd.desc(2) = "Method: Euler 1 step";
    };
  }

  // The shock work file as the shock list leaves it: the name record
  // "SHOC", then the simulation's shock totals; on a new unit
  // `ngun1.swkun` where the set-up opened none.
  void shock_work_file(std::span<const float> totals) {
    // After `set_up_run` the unit is already open and the records go there; opening a second one
    // would leave `ngun1.swkun` pointing away from the file the set-up made.
    if (!nglg1.swkop) {
      ngun1.swkun = kx_testing::file_run::new_unit("SWKUN ");
      bool ok = false;
      opflpn(ngun1.swkun, run.path("run.swk"), "new", "unformatted", ok, e);
      ASSERT_TRUE(ok);
    }
    // The name record must come directly before the values. The later groups of a full shock work
    // file, such as "OREX" and "SHCK", are not written, so this file serves a reader of the totals
    // but not `ngresl`.
    ASSERT_TRUE(rt::write_record(ngun1.swkun, rt::as_record_bytes(std::string_view("SHOC"))).ok());
    const auto n = static_cast<std::int32_t>(totals.size());
    wr1r1b(ngun1.swkun, n, totals, 1, n, 100, "    ", e);
  }

  void open(const std::string& form) {
    // `solutions` and `levels_results` take the form from this global, not from the open unit, so
    // the two have to be set together.
    kxbas1_variables::state.programslfilewritetype = form;
    run.open(form, "new", form == "ha" ? "run.sl4" : "run4b.sl4");
    // The writers below use `slnun`. It is a copy taken at this point and does not follow `run.un`
    // when a reading helper opens another file.
    ngun1.slnun = run.un;
  }

  // The headers of the Header Array file after XXWT, in file order.
  std::vector<std::string> header_order() {
    run.open("ha", "old", "run.sl4");
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(run.un, names);
    // Pairs with the position first, so that the plain sort below puts the headers in file order
    // whatever order the name list came in.
    std::vector<std::pair<std::int64_t, std::string>> at;
    for (const auto& h : names) {
      std::int64_t pos = 0;
      (void)har_files::file_has_header(run.un, h.view(), std::nullopt, &pos);
      // Names are trimmed because shorter ones, such as "SSZ", are compared with unpadded strings.
      at.emplace_back(pos, std::string(rt::trim(h.view())));
    }
    run.close();
    std::sort(at.begin(), at.end());
    std::vector<std::string> order;
    for (const auto& [pos, h] : at)
      if (h != "XXWT") order.push_back(h);
    return order;
  }

  std::vector<std::int32_t> ints_of(const std::string& leaf, const char* header, std::string* lname = nullptr) {
    run.open("ha", "old", leaf);
    // Room for 40 integers; a test header with more needs a larger array here and a larger limit
    // in the call.
    std::vector<std::int32_t> v(40);
    rt::ftext<70> ln;
    std::int32_t nr = 0, nc = 0;
    getivn(run.un, header, v, 40, 1, nr, nc, ln.ref(), e);
    run.close();
    if (lname) *lname = ln.view();
    // Cut down to the nr by nc values read, so a matrix comes back as one flat list and the unused
    // zeros do not reach a comparison.
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  std::vector<std::string> texts_of(const char* header, std::string* lname = nullptr) {
    run.open("ha", "old", "run.sl4");
    // Room for 20 strings of 80 characters; `ns` tells how many were read, and just those are
    // returned, trimmed.
    rt::farray<rt::ftext<80>, 1> v(20);
    rt::ftext<70> ln;
    std::int32_t ns = 0, chl = 0;
    getcvn(run.un, header, v, 20, 1, ns, chl, ln.ref(), e);
    run.close();
    if (lname) *lname = ln.view();
    return kx_testing::trimmed(v, ns);
  }
  std::vector<float> reals_of(const char* header) {
    run.open("ha", "old", "run.sl4");
    // Room for 20 values, half that of `ints_of`.
    std::vector<float> v(20);
    rt::ftext<70> ln;
    std::int32_t nr = 0, nc = 0;
    getrvn(run.un, header, v, 20, 1, nr, nc, ln.ref(), e);
    run.close();
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
};

// The sequence matters, not just the names: `header_order` and `name_records` return names in file
// order, so these lists must not be sorted.
inline const std::vector<std::string> kTop = {"VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0",
                                       "MODL", "VDSC", "VARS", "VNCP", "OREX", "OREL", "ORND", "ORNL",
                                       "UVAL", "SHCK", "SHCL", "PSHK", "SHOC", "CINA", "CMND", "CMNL", "PCUM"};
inline const std::vector<std::string> kSets = {"STNM", "SSZ", "STLB", "SIST", "STIM", "ELST", "STEL", "ELAD",
                                        "STTP", "SSLS", "SSBS", "SSIO", "SSMS", "SSMP"};
inline const std::vector<std::string> kDescription = {"VCNA", "VCAR", "VCLB", "VCST", "VPQT"};

// Keeps the order of the parts and any repeated names, so the parts must be given in the order
// their stages write.
inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The name records of a sequential file in order: the records of four
// characters that are not the fill of a data record.
inline std::vector<std::string> name_records(const std::string& path, std::vector<std::vector<std::byte>>* all = nullptr) {
  std::int32_t un = kx_testing::file_run::new_unit("RDUN  ");
  bool ok = false;
  rt::errmes_t e;
  opflpn(un, path, "old", "unformatted", ok, e.ref());
  std::vector<std::string> names;
  std::vector<std::byte> rec;
  // A file that fails to open skips the loop and gives an empty list. The first failed read ends
  // it, whether that is the end of the file or an error.
  while (ok && rt::read_record(un, rec).ok()) {
    // Data records are handed over as well, appended to what the caller's vector already holds.
    if (all) all->push_back(rec);
    std::string s(reinterpret_cast<const char*>(rec.data()), rec.size());
    // Length alone nearly settles it: a data record with one integer is 8 bytes, fill included.
    // The test for blanks leaves out a record made of the fill alone.
    if (s.size() == 4 && s != "    ") names.push_back(s);
  }
  clseq(un, "keep", e.ref());
  // The unit was taken for this call alone, so it is given back after the file is closed.
  kxunit("end", un, e.ref());
  return names;
}

// ---- The whole Solution file, its writers called in the main program's
// order: the run set-up's headers, the top, the solutions, the variable
// types, the sets of a post-simulation run, the levels results. ----

class SolutionCatalogue : public SolutionTop {
 public:
  // Left at 0 with the flags below false unless `set_up_solutions` is asked for subtotals;
  // `solutions` passes them on as they are.
  std::int32_t sbtun = 0, ensun = 0, tcer = -1;
  bool sbtop = false, ensop = false;

  void TearDown() override {
    SolutionTop::TearDown();
    ngslc1 = {}, ngslc2 = {}, niouf = {};
    kxbas1_variables::state.cmdfil = "";
    f5::reset_state();
    // Comes after the reset so that 1 stands whatever value the reset leaves.
    f5::nmstsl = 1;
  }

  // The run set-up with its real header writers: the model's Auxiliary
  // Table file (TBFL, STFL, its stamp, TSFN) and a Command file.
  void set_up_run(std::string_view form = "ha") {
    auto& v = kxbas1_variables::state;
    v.programslfilewritetype = std::string(form);
    bool ok = false;
    const std::int32_t axt = kx_testing::file_run::new_unit("AXTUN ");
    opflpn(axt, run.path("model.axt"), "new", "header", ok, e);
    ASSERT_TRUE(ok);
    wrtmdt(axt, "unformatted", rt::ftext<40>("at 10:00:00 on 01-JAN-2026").view(), "DTXT", "when made", e);
    rt::farray<rt::ftext<20>, 1> lines(2);
    lines(1) = "variable p_x ;", lines(2) = "equation E_p ;";
    putcv(axt, "TBFL", lines, 2, 1, 2, 20, "Lines of the model", e);
    putcv(axt, "STFL", lines, 2, 1, 1, 20, "Lines of the Stored-input file", e);
    rt::farray<rt::ftext<256>, 1> names(2);
    names(1) = "model.tab", names(2) = "model.sti";
    putcv(axt, "TSFN", names, 2, 1, 2, 256, "Source names", e);
    clseq(axt, "keep", e);
    // Written as new, closed, then opened as old, so that the set-up meets the file as an existing
    // one on `ngun1.axtun`.
    opflpn(axt, run.path("model.axt"), "old", "header", ok, e);
    ASSERT_TRUE(ok);
    ngun1.axtun = axt;
    run.put_file(run.path("run.cmf"), "method = euler ;\nsteps = 3 ;\n");
    v.cmdfil = "run.cmf";
    kxsrec(false, e), kxscmf(true, e);
    // The statements appear twice, in the file on disk and in the lines read here; keep the two
    // copies the same.
    ASSERT_TRUE(cmf_testing::read_cmf({"method = euler ;", "steps = 3 ;"}));
    ngondf_args a;
    a.prognv = "tariff";
    a.pgdsim = true;
    ngondf_cmdline cl;
    rt::farray<std::int32_t, 1> mstsl(3);
    // -1 means that `ngondf` returned instead of stopping the run; another value ends this
    // function, and the printed output is shown.
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngondf("ng", a, 3, mstsl, cl, e); }), -1) << run.out();
    // The name comes out as "run.sl4" for either form here, unlike in `open`, which names the
    // sequential file "run4b.sl4".
    ASSERT_EQ(ngbas1::slnfil.trimmed(), "run.sl4");
    // The simulation's shock totals on the shock work file the set-up
    // opened: the top reads them back.
    ASSERT_TRUE(nglg1.swkop);
    // Must follow `ngondf`, which opens the unit. The span stops at `tshock`, 2 here, because
    // `shock` has room for 5.
    shock_work_file(std::span<const float>(f5::shock.data(), static_cast<std::size_t>(f5::tshock)));
  }

  // The solutions of the run: 11 components, the cumulative solution
  // 0.5 + p, subtotal k 100 k + p.
  void set_up_solutions(std::int32_t nsubto) {
    f5::tbcol = 11, f5::mmcomp = 10, f5::mbncol = 12;
    f5::allbnc(12, e);
    f5::sblist.allocate(f5::mmlist);
    // Each component gets its own value, 1.5 for the first up to 11.5 for the last, so a value
    // written in the wrong place shows.
    for (std::int32_t p = 1; p <= 11; ++p) f5::endsol(p) = static_cast<float>(p) + 0.5F;
    f5::nsubto = nsubto;
    ngsubt1.nsubtoac = nsubto;
    fill(f1::bvctp, {'p', 'c', 'c'});
    // Without subtotals no work file is opened and the flags keep their false values.
    if (nsubto == 0) return;
    sbtop = ensop = true;
    bool ok = false;
    ensun = kx_testing::file_run::new_unit("ENSUN ");
    opflpn(ensun, run.path("run.en0"), "new", "unformatted", ok, e);
    sbtun = kx_testing::file_run::new_unit("SBTUN ");
    opflpn(sbtun, run.path("run.sbt"), "new", "unformatted", ok, e);
    auto record = [](std::int32_t u, const std::string& bytes) {
      ASSERT_TRUE(rt::write_record(u, rt::as_record_bytes(std::string_view(bytes))).ok());
    };
    // Builds a data record: the four-blank fill, then the integers as raw bytes. {k} gives 8
    // bytes.
    auto ints = [](std::initializer_list<std::int32_t> v) {
      std::string b("    ");
      for (std::int32_t x : v) b.append(reinterpret_cast<const char*>(&x), 4);
      return b;
    };
    std::vector<float> vec(12);
    // In pointer-list form over the two condensed variables: one component of p_x, none of f_t.
    // `list` names it as component 2, and the call below writes just the first of its two
    // elements.
    const std::array<std::int32_t, 2> counts{1, 0};
    const std::array<std::int32_t, 2> list{2, 0};
    for (std::int32_t k = 1; k <= nsubto; ++k) {
      // Both files are sequential, so the order of the records is part of their layout: the
      // subtotal number comes first in each, then the values in one and the description, counts
      // and list in the other.
      record(ensun, ints({k}));
      // Subtotal 2 has 203 for component 3, so a value shows both its subtotal and its component.
      // Element 12 is filled but lies outside the range 1 to 11 that is written.
      for (std::int32_t p = 1; p <= 12; ++p) vec[p - 1] = static_cast<float>(100 * k + p);
      wr1r1b(ensun, 12, vec, 1, 11, 8000, "    ", e);
      record(sbtun, ints({k}));
      record(sbtun, "    " + rt::ftext<77>("Subtotal " + std::to_string(k)).str());
      record(sbtun, ints({1}));
      wr1i1b(sbtun, 2, counts, 1, 2, 8000, "    ", e);
      wr1i1b(sbtun, 2, list, 1, 1, 8000, "    ", e);
    }
  }

  void solutions(std::string_view ssl) {
    // Needs `set_up_solutions` first, which fills the solution and the `bvctp` letters that the
    // next call writes.
    ngcmst(ngun1.slnun, ssl, multistep_results_of_run(), 20, f1::numcvc, tcer, sbtop, sbtun, ensop, ensun, f1::shcomp, e);
    wrvctp(ngun1.slnun, kxbas1_variables::state.programslfilewritetype.view(), "b", f1::numbvc, rt::text_array_view(f1::bvctp.data(), 1, 3), e);
  }

  // Levels values of p_x (6 components) and f_t (1).
  void levels_results() {
    auto vclvc1 = rt::farray<char, 1>(3);
    // q_y has no levels values, so the 7 values are the 6 of p_x followed by the one of f_t,
    // without a gap for q_y's 4 components.
    vclvc1(1) = 'y', vclvc1(2) = 'n', vclvc1(3) = 'y';
    rt::farray<float, 1> pre(7), post(7);
    // Before and after values differ by a factor of ten: f_t, in place 7, goes from 7 to 70.
    for (std::int32_t i = 1; i <= 7; ++i) pre(i) = static_cast<float>(i), post(i) = static_cast<float>(10 * i);
    wrlsl4(ngun1.slnun, kxbas1_variables::state.programslfilewritetype.view(), "A", f1::numbvc, vclvc1, 12, f5::tbcol, f5::endsol, 7, 7, pre, post, f1::bvcncp,
           f5::tcnlst, f5::mmcomp, e);
  }

  // To be called after the last writer and before the reading helpers, which open the finished
  // file as an old one.
  void close_file() { clnwhf(ngun1.slnun, "keep", e); }
};

// The run set-up's headers (rows 1 to 19); XXWT is left out of the orders.
inline const std::vector<std::string> kSetUp = {"XXCR", "XXCD", "XXCP", "XXHS", "XXTD", "XXNB", "XXPG", "XXPR", "XXVN",
                                         "PGNM", "WDIR", "CMDL", "TBFL", "STFL", "XXTT", "TSFN", "CMDF", "CMFN"};
inline const std::vector<std::string> kLevels = {"LV61", "LVOK", "PLEV", "LEVB", "LEVA"};

}  // namespace solution_file_testing
