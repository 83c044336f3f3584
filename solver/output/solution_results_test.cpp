// The solutions of a run on the Solution file: header groups, long names
// and values in the header form, the record blocks of the sequential form,
// and the stops on inconsistent work files.
#include "solver/output/solution_results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/model/components/test_arrays.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/output/two_forms_test_support.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using components_test::arr;

// One subtotal as the subtotal work file holds it: counts over the two
// condensed variables and the list.
struct Subtotal {
  // The description is padded or cut to 77 characters when written. There must be two counts, for
  // v1 and v4, because write_sbt writes exactly two. A count that covers a whole variable adds
  // nothing to the list: {0, 3} goes with an empty list, as v4 has 3 components.
  std::string desc;
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> list;
};

// Model variables: v1 condensed (6 components), v2 backsolved (2), v3
// substituted out, v4 condensed (3). The condensed-plus-backsolved variables
// are v1, v2, v4 (11 components); the CND list retains components 2 and 5 of
// v1 and component 1 of v2, nothing of v4. The shock list: component 4 of
// v1 and all of v4.
struct solutions_run : kx_testing::two_forms_run {
  // tcer starts at -1, a value that no count can have, so a test can see that ngcmst set it.
  // xmcndr leaves ample room for the 3 retained components.
  std::int32_t numbvc = 3, numcvc = 2, tcer = -1, xmcndr = 10;
  rt::farray<std::int32_t, 1> bvcncp = arr<std::int32_t>({6, 2, 3});
  rt::farray<std::int32_t, 1> shcomp = arr<std::int32_t>({1, 3});
  // The list runs on from variable to variable: 2 and 5 are for v1, 1 is for v2. In a whole
  // solution vector these are positions 2, 5 and 6 + 1 = 7.
  std::vector<std::int32_t> cnd_counts = {2, 1, 0}, cnd_list = {2, 5, 1};
  std::int32_t sbtun = 0, ensun = 0;
  bool sbtop = true, ensop = true;

  // Sets up the run's global tables, which ngcmst sees through multistep_results_of_run. tbcol is
  // 11 while mbncol is 12, so vectors have one spare position that must not count as a component.
  solutions_run() {
    fvinc5::reset_state();
    ngdebg::debg.fill(0);
    nbngcom1::numvc = 4;
    nbngcom1::vcstat = arr<char>({'c', 'b', 's', 'c'});
    fvinc5::tbcol = 11;
    fvinc5::mbncol = 12;
    fvinc5::mmlist = 20;
    fvinc5::mmcomp = 6;
    fvinc5::allmli(20, e);
    fvinc5::allbnc(12, e);
    // The halves set the cumulative solution apart from the work-file and multi-step vectors,
    // which hold whole numbers.
    for (std::int32_t p = 1; p <= 11; ++p) fvinc5::endsol(p) = static_cast<float>(p) + 0.5F;
    fvinc5::shlst(1) = 4;
    fvinc5::tshlst = 1;
    fvinc5::nsubto = 0;
    fvinc5::nmstsl = 1;
    // Three step counts are present although nmstsl is 1; tests that want more solutions raise
    // nmstsl.
    fvinc5::mstsl = arr<std::int32_t>({2, 4, 6});
    fvinc5::tcnlst = 3;
    kxbas1_variables::state.programslfilewritetype = "ha";
    ngmemwf::cndwkfil = path("m.cdk");
  }
  // The tables are global and outlive the fixture, so they are put back here for the next test.
  ~solutions_run() {
    fvinc5::reset_state();
    fvinc5::tcnlst = fvinc5::tshlst = fvinc5::tsubli = fvinc5::mmcomp = 0;
    fvinc5::nmstsl = 1;
    nbngcom1::numvc = 0;
    nbngcom1::vcstat.deallocate();
    ngdebg::debg.fill(0);
    ngmemwf::cndwkfil = "";
  }

  // Must run before ngcmst is called, which reads this file even when there are no subtotals. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void write_cnd() {
    const std::int32_t cu = new_unit("CNDTST");
    bool ok = false;
    opflpn(cu, path("m.cdk"), "new", "header", ok, e);
    ASSERT_TRUE(ok);
    rt::ftext<2> wt("ha");
    kxflwt("wr", cu, wt.ref(), e);
    auto counts = kx_testing::ints_of(cnd_counts);
    auto list = kx_testing::ints_of(cnd_list);
    // The two sizes given for the list are the entries in use and the room in the array, which may
    // differ when the list is empty.
    wrptr(cu, "CMND", "ha", "Cumulatively-retained endogenous components", 3, 3, counts,
          static_cast<std::int32_t>(cnd_list.size()), list.size(), list, e);
    clseq(cu, "keep", e);
  }
  // Writes one record of four blanks followed by the raw integers, the layout that read_lead_int
  // expects.
  static void put_ints(std::int32_t u, std::initializer_list<std::int32_t> v) {
    std::string bytes("    ");
    for (std::int32_t x : v) bytes.append(reinterpret_cast<const char*>(&x), 4);
    ASSERT_TRUE(rt::write_record(u, rt::as_record_bytes(std::string_view(bytes))).ok());
  }
  // The ENS work file: subtotal k's vector holds 100 k + p at position p.
  // `first_number` and `length` damage it.
  void write_ens(std::int32_t n, std::int32_t first_number = 1, std::int32_t length = 11) {
    ensun = new_unit("ENSTST");
    bool ok = false;
    opflpn(ensun, path("m.ens"), "new", "unformatted", ok, e);
    ASSERT_TRUE(ok);
    std::vector<float> v(12);
    for (std::int32_t k = 1; k <= n; ++k) {
      // Only the first vector's number can be wrong; the later ones keep their own.
      put_ints(ensun, {k == 1 ? first_number : k});
      for (std::int32_t p = 1; p <= 12; ++p) v[p - 1] = static_cast<float>(100 * k + p);
      wr1r1b(ensun, 12, v, 1, length, 8000, "    ", e);
    }
  }
  // The subtotal work file; `number_shift` damages the first number.
  void write_sbt(const std::vector<Subtotal>& subs, std::int32_t number_shift = 0,
                 std::int32_t stated_length = -1) {
    sbtun = new_unit("SBTTST");
    bool ok = false;
    opflpn(sbtun, path("m.sbt"), "new", "unformatted", ok, e);
    ASSERT_TRUE(ok);
    for (std::size_t k = 0; k < subs.size(); ++k) {
      const auto& s = subs[k];
      put_ints(sbtun, {static_cast<std::int32_t>(k + 1) + (k == 0 ? number_shift : 0)});
      const std::string desc = "    " + rt::ftext<77>(s.desc).str();
      ASSERT_TRUE(rt::write_record(sbtun, rt::as_record_bytes(std::string_view(desc))).ok());
      const auto len = static_cast<std::int32_t>(s.list.size());
      put_ints(sbtun, {k == 0 && stated_length >= 0 ? stated_length : len});
      wr1i1b(sbtun, 2, s.counts, 1, 2, 8000, "    ", e);
      std::vector<std::int32_t> l = s.list;
      // The extra 0 gives the writer an element to point at when the list is empty; `len` was
      // taken before it was added, so it is not written as an entry.
      l.push_back(0);
      wr1i1b(sbtun, static_cast<std::int32_t>(l.size()), l, 1, len, 8000, "    ", e);
    }
  }
  // Multi-step solution k's cumulative column holds 1000 k + p.
  void set_mstsol() {
    fvinc5::mmsbt = 0;
    fvinc5::dmstsl = 3;
    fvinc5::all_mstsol(12, e);
    for (std::int32_t k = 1; k <= 3; ++k)
      for (std::int32_t p = 1; p <= 12; ++p) fvinc5::mstsol(p, 1, k) = static_cast<float>(1000 * k + p);
  }

  // Returns -1 when ngcmst came back normally, and the exit code when it stopped. The work files
  // the test needs must have been written before.
  int run(std::string_view form, std::string_view ssl) {
    kxbas1_variables::state.programslfilewritetype = std::string(form);
    open(form, "new");
    const int code = kx_testing::exit_code_of([&] {
      multistep_results r = multistep_results_of_run();
      // numbvc and bvcncp are members of the fixture, so they are put into the object by hand.
      r.numbvc = numbvc;
      r.bvcncp = bvcncp;
      ngcmst(un, ssl, r, xmcndr, numcvc, tcer, sbtop, sbtun, ensop, ensun, shcomp, e);
    });
    close();
    return code;
  }

  // Headers of the header-form file in the order written.
  std::vector<std::string> headers() {
    open("ha", "old");
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(un, names);
    std::vector<std::pair<std::int64_t, std::string>> at;
    for (const auto& h : names) {
      std::int64_t pos = 0;
      (void)har_files::file_has_header(un, h.view(), std::nullopt, &pos);
      at.emplace_back(pos, std::string(rt::trim(h.view())));
    }
    close();
    std::sort(at.begin(), at.end());
    std::vector<std::string> order;
    for (const auto& [pos, h] : at)
      if (h != "XXWT") order.push_back(h);
    return order;
  }
  // Returns the long name at its full 70 characters, which is why tests compare it with pad70, and
  // leaves the nr * nc values in `v`. The element type chooses the reader for reals or integers.
  template <class T>
  std::string read(std::string_view header, std::vector<T>& v, std::int32_t* ncol = nullptr) {
    open("ha", "old");
    std::vector<T> buf(4000);
    rt::ftext<70> lname;
    std::int32_t nr = 0, nc = 0;
    if constexpr (std::is_same_v<T, float>) getrvn(un, header, buf, 4000, 1, nr, nc, lname.ref(), e);
    else getivn(un, header, buf, 4000, 1, nr, nc, lname.ref(), e);
    close();
    // Cuts the 4000-element buffer to what was read; an empty header gives an empty vector.
    v.assign(buf.begin(), buf.begin() + nr * nc);
    if (ncol) *ncol = nc;
    return std::string(lname.view());
  }
  std::vector<std::string> descriptions(std::int32_t* chl = nullptr) {
    open("ha", "old");
    // Room for 1100 descriptions covers the largest test, which has 1000.
    rt::farray<rt::ftext<77>, 1> s(1100);
    rt::ftext<70> ln;
    std::int32_t n = 0, len = 0;
    getcvn(un, "STDS", s, 1100, 1, n, len, ln.ref(), e);
    close();
    if (chl) *chl = len;
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= n; ++i) out.emplace_back(s(i).trimmed());
    return out;
  }
  // Collects raw records until a read fails, which at the end of the file is the normal way out.
  std::vector<std::string> records() {
    open("4b", "old");
    std::vector<std::string> out;
    std::vector<std::byte> rec;
    while (rt::read_record(un, rec).ok()) out.emplace_back(reinterpret_cast<const char*>(rec.data()), rec.size());
    close();
    return out;
  }
};

// Builds the expected bytes of an integer record, with its four leading blanks.
std::string solution_results_ints(std::initializer_list<std::int32_t> v) {
  std::string s("    ");
  for (std::int32_t x : v) s.append(reinterpret_cast<const char*>(&x), 4);
  return s;
}
// Has no leading blanks, because the values follow the integers within the same record.
std::string solution_results_reals(std::initializer_list<float> v) {
  std::string s;
  for (float x : v) s.append(reinterpret_cast<const char*>(&x), 4);
  return s;
}
// Pads short names with blanks and cuts long ones at 70 characters, as the file does.
std::string pad70(const std::string& s) { return rt::ftext<70>(s).str(); }

// Values at the retained positions 2, 5 and 7 of a vector holding base + p.
std::vector<float> retained(float base) { return {base + 2, base + 5, base + 7}; }

// The basic case: one subtotal, so one group and no "STNL". The vector holds 100 + p, and the
// retained positions 2, 5 and 7 give 102, 105 and 107.
TEST(SolutionResults, OneSubtotalInTheHeaderForm) {
  solutions_run r;
  r.write_cnd();
  fvinc5::nsubto = 1;
  r.write_ens(1);
  r.write_sbt({{"Tariff cut only", {1, 2}, {4, 1, 3}}});
  ASSERT_EQ(r.run("ha", "n"), -1) << r.out();
  EXPECT_EQ(r.tcer, 3);
  EXPECT_THAT(r.headers(), ElementsAre("NS1A", "STLS", "001C", "001L", "001S", "CUMS", "STDS"));

  std::vector<std::int32_t> iv;
  EXPECT_EQ(r.read("NS1A", iv), pad70("Number of subtotals in all dddS arrays (may be fewer in the last one)"));
  EXPECT_THAT(iv, ElementsAre(1));
  EXPECT_EQ(r.read("STLS", iv), pad70("Number of subtotals and total number of cum-retained endog components"));
  EXPECT_THAT(iv, ElementsAre(1, 3));
  // Counts spread over v1, v2 (backsolved: 0) and v4.
  EXPECT_EQ(r.read("001C", iv), pad70("COMP arrays for subtotal number 1"));
  EXPECT_THAT(iv, ElementsAre(1, 0, 2));
  EXPECT_EQ(r.read("001L", iv), pad70("LIST arrays for subtotal number 1"));
  EXPECT_THAT(iv, ElementsAre(4, 1, 3));
  std::vector<float> rv;
  EXPECT_EQ(r.read("001S", rv), pad70("Results for subtotal number 1 (cum-retained endog comps only)"));
  EXPECT_THAT(rv, ElementsAreArray(retained(100)));
  EXPECT_EQ(r.read("CUMS", rv), pad70("Cumulative solution (cum-retained endogenous components only)"));
  EXPECT_THAT(rv, ElementsAre(2.5F, 5.5F, 7.5F));
  std::int32_t chl = 0;
  EXPECT_THAT(r.descriptions(&chl), ElementsAre("Tariff cut only"));
  // The stored width is the full 77 characters, not the length of the text.
  EXPECT_EQ(chl, 77);

  const std::string out = r.out();
  const auto sub = out.find(" Subtotal 1 written to Solution file.");
  const auto cum = out.find(" (Final cumulative solution written to Solution file.)");
  ASSERT_NE(sub, std::string::npos);
  ASSERT_NE(cum, std::string::npos);
  EXPECT_LT(sub, cum);
  // The subtotal list array is given back.
  EXPECT_FALSE(fvinc5::sblist.allocated());
}

// No ENS or subtotal work file is written here and ensop is off, so the run would stop if it asked
// for one.
TEST(SolutionResults, NoSubtotalsAndSslNoneWriteOnlyTheCumulativeSolution) {
  for (const char* form : {"ha", "4b"}) {
    solutions_run r;
    r.write_cnd();
    r.ensop = false;  // no subtotals: the ENS work file is not needed
    ASSERT_EQ(r.run(form, "n"), -1) << form << r.out();
    EXPECT_THAT(r.out(), Not(HasSubstr("Subtotal")));
    EXPECT_THAT(r.out(), HasSubstr(" (Final cumulative solution written to Solution file.)"));
    // The subtotal list array stays when there was nothing to write.
    EXPECT_TRUE(fvinc5::sblist.allocated());
    if (std::string_view(form) == "ha") {
      EXPECT_THAT(r.headers(), ElementsAre("CUMS"));
    } else {
      // In the last record the integers 1, 3, 3 come before the three values; a list of n values
      // in these tests is led by 1, n, n.
      EXPECT_THAT(r.records(),
                  ElementsAre("CUMS", solution_results_ints({3}), solution_results_ints({0, 0}),
                              solution_results_ints({1, 3, 3}) + solution_results_reals({2.5F, 5.5F, 7.5F})));
    }
  }
}

// With no subtotals and both work files marked as not open, "a" must be served from the multi-step
// results alone. Three solutions in groups of one give nine group headers.
TEST(SolutionResults, EveryMultiStepSolutionWithSslAll) {
  solutions_run r;
  r.write_cnd();
  r.set_mstsol();
  fvinc5::nmstsl = 3;
  r.ensop = false;
  r.sbtop = false;
  ASSERT_EQ(r.run("ha", "a"), -1) << r.out();
  EXPECT_THAT(r.headers(), ElementsAre("NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S", "003C",
                                       "003L", "003S", "CUMS", "STDS", "STNL"));
  EXPECT_THAT(r.descriptions(), ElementsAre("Results from the 2-step solution", "Results from the 4-step solution",
                                            "Results from the 6-step solution"));
  std::vector<std::int32_t> iv;
  r.read("STLS", iv);
  EXPECT_THAT(iv, ElementsAre(3, 3));
  for (const char* h : {"001C", "002C", "003C"}) {
    r.read(h, iv);
    // The shock counts {1, 3} over v1 and v4, with a 0 put in for the backsolved v2.
    EXPECT_THAT(iv, ElementsAre(1, 0, 3)) << h;  // the shock list
  }
  r.read("003L", iv);
  // All of v4 is shocked, which its count alone expresses, so the list has just the entry for v1.
  EXPECT_THAT(iv, ElementsAre(4));
  EXPECT_EQ(r.read("STNL", iv), pad70("Number in LIST arrays for all subtotals"));
  EXPECT_THAT(iv, ElementsAre(1, 1, 1));
  std::vector<float> rv;
  EXPECT_EQ(r.read("002S", rv), pad70("Results for subtotal number 2 (cum-retained endog comps only)"));
  EXPECT_THAT(rv, ElementsAreArray(retained(2000)));
  r.read("CUMS", rv);
  EXPECT_THAT(rv, ElementsAre(2.5F, 5.5F, 7.5F));
  EXPECT_THAT(r.out(), HasSubstr(" Subtotal 3 written to Solution file."));
}

// The solutions ngcmst writes come from the object it is handed only: over
// copies of the run's counts and solutions, with the run's own tables reset
// to other values, it writes the same file, byte for byte, as over the
// run's tables (every solution, two subtotals, both forms).
const rt::farray<float, 3>* copied_mstsol = nullptr;

// Runs ngcmst twice on the same input: first over the run's tables, then over an object whose
// arrays and counts are copies, after the tables have been changed. A read that went round the
// object would show up as a difference between the files.
TEST(SolutionResults, ReadsOnlyTheObjectItIsHanded) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    solutions_run r;
    // Called before each run. The work files are removed because they are opened as new, and
    // mstsol is freed because set_mstsol allocates it again.
    const auto prepare = [&] {
      for (const char* leaf : {"m.cdk", "m.ens", "m.sbt"}) std::filesystem::remove(r.path(leaf));
      r.write_cnd();
      if (fvinc5::mstsol.allocated()) fvinc5::mstsol.deallocate();
      r.set_mstsol();
      fvinc5::nmstsl = 3;
      fvinc5::nsubto = 2;
      r.write_ens(2);
      r.write_sbt({{"First", {1, 0}, {4}}, {"Second", {0, 1}, {1}}});
    };
    prepare();
    ASSERT_EQ(r.run(form, "a"), -1) << r.out();
    // Read now, as the second run writes to the same path.
    const std::string over_tables = r.file_text(r.path(r.file(form)));
    ASSERT_FALSE(over_tables.empty());

    prepare();
    // Taken while the tables still hold the first run's values; the copies below must be made
    // before reset_state.
    multistep_results o = multistep_results_of_run();
    const std::string method(o.method);
    rt::farray<std::int32_t, 1> mstsl(o.mstsl.size()), bvcncp = r.bvcncp, shlst(o.shlst.size()),
        sblist(o.mmlist);  // as the run allocates it (the first run freed the run's)
    rt::farray<float, 3> mstsol(o.mstsol.extent(1), o.mstsol.extent(2), o.mstsol.extent(3));
    rt::farray<float, 1> endsol(o.endsol.size()), pndsol(o.pndsol.size());
    rt::farray<char, 1> bvctp(o.bvctp.size());
    std::copy_n(o.mstsl.data(), mstsl.size(), mstsl.data());
    std::copy_n(o.shlst.data(), shlst.size(), shlst.data());
    std::copy_n(o.mstsol.data(), mstsol.size(), mstsol.data());
    std::copy_n(o.endsol.data(), endsol.size(), endsol.data());
    std::copy_n(o.pndsol.data(), pndsol.size(), pndsol.data());
    std::copy_n(o.bvctp.data(), bvctp.size(), bvctp.data());
    std::int32_t tsubli = 0;
    // The counts as values of the object's own.
    for (multistep_results::count* c : {&o.nmstsl, &o.dmstsl, &o.mbncol, &o.tbcol, &o.mmsbt, &o.nsubto, &o.numbvc,
                                        &o.tshlst, &o.mmlist, &o.tcnlst, &o.mmcomp, &o.numvc, &o.numcvc, &o.tndlst,
                                        &o.dimdatnfga, &o.reqf, &o.numcs}) {
      *c = c->get();
    }
    o.method = method;
    o.mstsl = mstsl;
    o.mstsol = mstsol;
    o.endsol = endsol;
    o.pndsol = pndsol;
    o.numbvc = r.numbvc;
    o.bvcncp = bvcncp;
    o.bvctp = bvctp;
    o.shlst = shlst;
    o.sblist = &sblist;
    o.tsubli = &tsubli;
    copied_mstsol = &mstsol;
    // The lambda captures nothing, so it finds the copied array through the file-level pointer
    // copied_mstsol, which must be set before ngcmst runs.
    o.read_solution = [](std::int32_t k, std::span<float> out, rt::text_ref) {
      for (std::size_t p = 0; p < out.size(); ++p) out[p] = (*copied_mstsol)(static_cast<std::int64_t>(p) + 1, 1, k);
    };
    // The run's tables hold something else now.
    fvinc5::reset_state();
    fvinc5::nmstsl = 1;
    fvinc5::mstsl = arr<std::int32_t>({7});
    fvinc5::tcnlst = fvinc5::tshlst = fvinc5::tsubli = fvinc5::mmcomp = 0;
    fvinc1::method = "euler";

    kxbas1_variables::state.programslfilewritetype = form;
    r.open(form, "new");
    const int code = kx_testing::exit_code_of([&] {
      ngcmst(r.un, "a", o, r.xmcndr, r.numcvc, r.tcer, r.sbtop, r.sbtun, r.ensop, r.ensun, r.shcomp, r.e);
    });
    r.close();
    // Undone before the assertion, because a failed ASSERT leaves the test at once; the array
    // pointed to also ends with this pass of the loop.
    copied_mstsol = nullptr;
    fvinc1::method = "";
    ASSERT_EQ(code, -1) << r.out();
    EXPECT_TRUE(r.file_text(r.path(r.file(form))) == over_tables);
    // The list of the solution in hand was the object's, not the run's.
    EXPECT_EQ(fvinc5::tsubli, 0);
    EXPECT_FALSE(fvinc5::sblist.allocated());
  }
}

// Two subtotals and "l" give three solutions, and the third is multi-step solution 3: 6 steps,
// with values from 3000 up. Solutions 1 and 2 of the chain must not appear.
TEST(SolutionResults, SslLastAddsTheLastMultiStepSolutionAfterTheSubtotals) {
  solutions_run r;
  r.write_cnd();
  r.set_mstsol();
  fvinc5::nmstsl = 3;
  fvinc5::nsubto = 2;
  r.write_ens(2);
  // The second subtotal names no shocked component: an empty list.
  r.write_sbt({{"First", {1, 0}, {4}}, {"Second", {0, 0}, {}}});
  ASSERT_EQ(r.run("ha", "l"), -1) << r.out();
  EXPECT_THAT(r.descriptions(), ElementsAre("First", "Second", "Results from the 6-step solution"));
  std::vector<std::int32_t> iv;
  r.read("STNL", iv);
  EXPECT_THAT(iv, ElementsAre(1, 0, 1));
  r.read("002L", iv);
  EXPECT_TRUE(iv.empty());
  r.read("002C", iv);
  EXPECT_THAT(iv, ElementsAre(0, 0, 0));
  std::vector<float> rv;
  r.read("002S", rv);
  EXPECT_THAT(rv, ElementsAreArray(retained(200)));
  r.read("003S", rv);
  EXPECT_THAT(rv, ElementsAreArray(retained(3000)));
}

// The debugging switch makes g = 2, so three subtotals fall into a full group and a short one.
TEST(SolutionResults, ForcedGroupsOfTwoShareTheirHeaders) {
  solutions_run r;
  r.write_cnd();
  ngdebg::debg(172) = 1;
  fvinc5::nsubto = 3;
  r.write_ens(3);
  r.write_sbt({{"A", {1, 0}, {4}}, {"B", {0, 3}, {}}, {"C", {1, 3}, {4}}});
  ASSERT_EQ(r.run("ha", "n"), -1) << r.out();
  EXPECT_THAT(r.headers(), ElementsAre("NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S", "CUMS",
                                       "STDS", "STNL"));
  std::vector<std::int32_t> iv;
  std::int32_t nc = 0;
  r.read("NS1A", iv);
  EXPECT_THAT(iv, ElementsAre(2));
  EXPECT_EQ(r.read("001C", iv, &nc), pad70("COMP arrays for subtotal numbers 1 to 2"));
  EXPECT_EQ(nc, 2);
  // Two columns of three counts: {1, 0, 0} for A, then {0, 0, 3} for B.
  EXPECT_THAT(iv, ElementsAre(1, 0, 0, 0, 0, 3));
  EXPECT_EQ(r.read("001L", iv), pad70("LIST arrays for subtotal numbers 1 to 2"));
  // B takes all of v4 and has no list entries, so the packed list holds A's single 4.
  EXPECT_THAT(iv, ElementsAre(4));
  std::vector<float> rv;
  EXPECT_EQ(r.read("001S", rv, &nc), pad70("Results for subtotal numbers 1 to 2 (cum-retained endog comps only)"));
  EXPECT_EQ(nc, 2);
  EXPECT_THAT(rv, ElementsAre(102, 105, 107, 202, 205, 207));
  EXPECT_EQ(r.read("002C", iv, &nc), pad70("COMP arrays for subtotal number 3"));
  EXPECT_EQ(nc, 1);
  EXPECT_EQ(r.read("002S", rv), pad70("Results for subtotal number 3 (cum-retained endog comps only)"));
  EXPECT_THAT(rv, ElementsAreArray(retained(300)));
  // The cumulative solution is in the first column again.
  r.read("CUMS", rv);
  EXPECT_THAT(rv, ElementsAre(2.5F, 5.5F, 7.5F));
}

// The first size at which one solution per group would need a fourth digit: 1 + 999 / 999 = 2 per
// group, hence 500 groups.
TEST(SolutionResults, ThousandSolutionsGoTwoToAGroup) {
  solutions_run r;
  r.write_cnd();
  fvinc5::nsubto = 1000;
  r.write_ens(1000);
  r.write_sbt(std::vector<Subtotal>(1000, Subtotal{"Same", {1, 0}, {4}}));
  ASSERT_EQ(r.run("ha", "n"), -1) << r.out();
  const auto h = r.headers();
  // NS1A and STLS, three headers for each of 500 groups, then CUMS, STDS and STNL. Group 500
  // starts at index 2 + 3 * 499 = 1499.
  ASSERT_EQ(h.size(), 2u + 500 * 3 + 3);
  EXPECT_EQ(h[2], "001C");
  EXPECT_EQ(h[1499], "500C");
  EXPECT_EQ(h[1501], "500S");
  EXPECT_EQ(h[1502], "CUMS");
  std::vector<std::int32_t> iv;
  r.read("NS1A", iv);
  EXPECT_THAT(iv, ElementsAre(2));
  r.read("STLS", iv);
  EXPECT_THAT(iv, ElementsAre(1000, 3));
  std::vector<float> rv;
  std::int32_t nc = 0;
  EXPECT_EQ(r.read("500S", rv, &nc),
            pad70("Results for subtotal numbers 999 to 1000 (cum-retained endog comps only)"));
  EXPECT_EQ(nc, 2);
  // Subtotals 999 and 1000 hold 99900 + p and 100000 + p; a float stores whole numbers of this
  // size exactly.
  EXPECT_THAT(rv, ElementsAre(99902, 99905, 99907, 100002, 100005, 100007));
  EXPECT_EQ(r.read("001L", iv), pad70("LIST arrays for subtotal numbers 1 to 2"));
  EXPECT_THAT(iv, ElementsAre(4, 4));
  r.read("STNL", iv);
  EXPECT_EQ(iv.size(), 1000u);
}

// Covers both sides of each step: 999 to 1000 raises the size to 2, 1998 to 1999 raises it to 3.
// Forcing changes 1 to 2 but leaves the 3 for 2000 solutions as it is.
TEST(SolutionResults, GroupSizesAndPartNames) {
  rt::errmes_t e;
  struct Case {
    std::int32_t n;
    bool force;
    std::int32_t g;
  };
  for (const Case& c : {Case{0, false, 1}, Case{1, false, 1}, Case{999, false, 1}, Case{1000, false, 2},
                        Case{1998, false, 2}, Case{1999, false, 3}, Case{1, true, 2}, Case{1000, true, 2},
                        Case{2000, true, 3}})
    EXPECT_EQ(solution_groups::group_size(c.n, c.force), c.g) << c.n << " " << c.force;
  EXPECT_EQ(solution_groups::part_name(7, 7, e), "for subtotal number 7");
  const std::string part = solution_groups::part_name(1001, 1002, e);
  EXPECT_EQ(part, "for subtotal numbers 1001 to 1002");
  // The results header's long name is longer than 70 characters: it is cut.
  EXPECT_EQ(rt::ftext<70>("Results " + part + " (cum-retained endog comps only)").str(),
            "Results for subtotal numbers 1001 to 1002 (cum-retained endog comps on");
}

// One subtotal and two multi-step solutions make blocks 1 to 3. Each block is a number record, a
// description, counts, list and values; the cumulative block has number 0 and neither description
// nor list.
TEST(SolutionResults, SequentialFormBlocks) {
  solutions_run r;
  r.write_cnd();
  r.set_mstsol();
  fvinc5::nmstsl = 2;
  fvinc5::nsubto = 1;
  r.write_ens(1);
  r.write_sbt({{"Only one", {1, 2}, {4, 1, 3}}});
  ASSERT_EQ(r.run("4b", "a"), -1) << r.out();
  EXPECT_THAT(
      r.records(),
      ElementsAre("STLS", solution_results_ints({3}), solution_results_ints({3}),
                  // subtotal 1
                  solution_results_ints({0, 1}), "    " + rt::ftext<77>("Only one").str(),
                  solution_results_ints({1, 3, 3, 1, 0, 2}), solution_results_ints({1, 3, 3, 4, 1, 3}),
                  solution_results_ints({1, 3, 3}) + solution_results_reals({102, 105, 107}),
                  // multi-step solutions 1 and 2 with the shock list
                  solution_results_ints({0, 2}), "    " + rt::ftext<77>("Results from the 2-step solution").str(),
                  solution_results_ints({1, 3, 3, 1, 0, 3}), solution_results_ints({1, 1, 1, 4}),
                  solution_results_ints({1, 3, 3}) + solution_results_reals({1002, 1005, 1007}),
                  solution_results_ints({0, 3}), "    " + rt::ftext<77>("Results from the 4-step solution").str(),
                  solution_results_ints({1, 3, 3, 1, 0, 3}), solution_results_ints({1, 1, 1, 4}),
                  solution_results_ints({1, 3, 3}) + solution_results_reals({2002, 2005, 2007}), "CUMS",
                  solution_results_ints({3}), solution_results_ints({0, 0}),
                  solution_results_ints({1, 3, 3}) + solution_results_reals({2.5F, 5.5F, 7.5F})));
}

// v2 is retained whole, so its 2 components need no list entries and tcnlst is 2, not 4. The
// positions are 6 + 1, 6 + 2, 8 + 1 and 8 + 3, that is 7, 8, 9 and 11.
TEST(SolutionResults, RetainedValuesFollowTheCndList) {
  // Nothing of v1, all of v2, components 1 and 3 of v4.
  solutions_run r;
  r.cnd_counts = {0, 2, 2};
  r.cnd_list = {1, 3};
  fvinc5::tcnlst = 2;
  r.write_cnd();
  ASSERT_EQ(r.run("ha", "n"), -1) << r.out();
  EXPECT_EQ(r.tcer, 4);
  std::vector<float> rv;
  r.read("CUMS", rv);
  EXPECT_THAT(rv, ElementsAre(7.5F, 8.5F, 9.5F, 11.5F));
}

// With tcer 0 the arrays keep a size of at least 1, but nothing from them may reach the file.
TEST(SolutionResults, NothingRetained) {
  // No cumulatively-retained component: every results header is empty.
  for (const char* form : {"ha", "4b"}) {
    solutions_run r;
    r.cnd_counts = {0, 0, 0};
    r.cnd_list = {};
    fvinc5::tcnlst = 0;
    r.write_cnd();
    fvinc5::nsubto = 1;
    r.write_ens(1);
    r.write_sbt({{"S", {1, 0}, {4}}});
    ASSERT_EQ(r.run(form, "n"), -1) << form << r.out();
    EXPECT_EQ(r.tcer, 0);
    if (std::string_view(form) == "ha") {
      std::vector<std::int32_t> iv;
      r.read("STLS", iv);
      EXPECT_THAT(iv, ElementsAre(1, 0));
      std::vector<float> rv;
      r.read("001S", rv);
      EXPECT_TRUE(rv.empty());
      r.read("CUMS", rv);
      EXPECT_TRUE(rv.empty());
    } else {
      const auto rec = r.records();
      // Three records for STLS, five for the subtotal and four for the cumulative solution. The
      // value records, at indexes 7 and 11, are present with a length of 0.
      ASSERT_EQ(rec.size(), 12u);
      EXPECT_EQ(rec[7], solution_results_ints({1, 0, 0}));
      EXPECT_EQ(rec[11], solution_results_ints({1, 0, 0}));
    }
  }
}

// Each case spoils one thing in a run that would otherwise succeed. Exit code 4 goes with
// prog_err_id, where counts or arguments disagree, and 1 with user_err_id, where a work file
// cannot be used.
TEST(SolutionResults, Stops) {
  struct Case {
    const char* name;
    int code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"ssl", 4, "(E-Unexpected SSL: x)"},
      {"ensop", 4, "(E-Expect ENSOP to be true)"},
      {"cnd missing", 1, "(E-Unable to open CND Work file)"},
      {"tcnlst short", 4, "TCNLST problem)"},
      {"tcnlst long", 1, "(E-Header \"CMNL\" does not fit the array given to read it)"},
      {"ens number", 4, "(E-Unexepcted SubtNoRead (ENSUN))"},
      {"ens length", 4, "(E-TBCOL problem after R1R1BD)"},
      {"sbtop", 4, "(E - Subtotal unit not open)"},
      {"sbt number", 4, "E--TYPE: 2  POSITION: 450"},
      {"sbt length", 1, "E-Damaged work file \""},
      {"xmcndr", 4, "(Parameter problem with 'XMCNDR'."},
  };
  for (const Case& c : cases) {
    // A new fixture for each case resets the tables, so a change made for one case does not carry
    // over.
    solutions_run r;
    const std::string n = c.name;
    if (n != "cnd missing") r.write_cnd();
    // With 4 the list array is large enough and the total of 3 fails the comparison afterwards;
    // with 2, in the next case, the file's 3 entries already do not fit.
    if (n == "tcnlst short") fvinc5::tcnlst = 4;  // the file lists fewer
    if (n == "tcnlst long") fvinc5::tcnlst = 2;
    fvinc5::nsubto = 1;
    r.write_ens(1, n == "ens number" ? 2 : 1, n == "ens length" ? 10 : 11);
    // A stated length of 21 is one more than mmlist, the smallest value that the check on the list
    // arrays refuses.
    r.write_sbt({{"S", {1, 0}, {4}}}, n == "sbt number" ? 1 : 0, n == "sbt length" ? 21 : -1);
    if (n == "ensop") r.ensop = false;
    if (n == "sbtop") r.sbtop = false;
    // Room for 2 values where 3 are retained. This limit matters in the sequential form alone, so
    // the case runs with "4b".
    if (n == "xmcndr") r.xmcndr = 2;
    const int code = r.run(n == "xmcndr" ? "4b" : "ha", n == "ssl" ? "x" : "n");
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_THAT(r.out(), HasSubstr(c.message)) << c.name << "\n" << r.out();
  }
}

}  // namespace
