// Levels results on the Solution file in both forms.
#include "solver/output/levels_results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/model/components/opptr.h"
#include "solver/model/components/test_arrays.h"
#include "solver/model/ngmemwf.h"
#include "solver/output/two_forms_test_support.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using components_test::arr;

// Condensed-plus-backsolved variables v1 "y" (4 components, levels 1-4),
// v2 "n" (2) and v3 "y" (3, levels 5-7).
struct levels_run : kx_testing::two_forms_run {
  // The totals have to agree with the arrays below: the components add up to 4 + 2 + 3 = 9, and
  // the two "y" variables hold 4 + 3 = 7 of them. A test that changes one of these members has to
  // change its partners as well, unless it wants the internal stop.
  std::int32_t numbvc = 3, tbcol = 9, tlval = 7;
  rt::farray<char, 1> vclvc1 = arr<char>({'y', 'n', 'y'});
  rt::farray<std::int32_t, 1> bvcncp = arr<std::int32_t>({4, 2, 3});
  rt::farray<float, 1> endsol = arr<float>({1, 2, 3, 4, 5, 6, 7, 8, 9});
  rt::farray<float, 1> prelev = arr<float>({10, 20, 30, 40, 50, 60, 70});
  rt::farray<float, 1> pstlev = arr<float>({11, 22, 33, 44, 55, 66.5F, 77});

  // The counts go in twice, once as array size and once as number in use, so the arrays are
  // exactly full and have no slack to hide a wrong index. `tcnlst` is nonzero only in the tests
  // that name a CND work file.
  void write(std::string_view form, std::string_view which, std::int32_t tcnlst = 0) {
    open(form, "new");
    wrlsl4(un, form, which, numbvc, vclvc1, tbcol, tbcol, endsol, tlval, tlval, prelev, pstlev, bvcncp, tcnlst, 20,
           e);
    close();
  }
  // Reads a real header back, cuts the buffer of 20 to the nr * nc values found, and gives the
  // long name without its padding. A header with more than 20 values would need a larger buffer
  // here.
  std::string lname_of(std::string_view header, std::vector<float>& v) {
    open("ha", "old");
    std::vector<float> buf(20);
    rt::ftext<70> lname;
    std::int32_t nr = 0, nc = 0;
    getrvn(un, header, buf, 20, 1, nr, nc, lname.ref(), e);
    close();
    v.assign(buf.begin(), buf.begin() + nr * nc);
    return std::string(lname.trimmed());
  }
  std::string ilname_of(std::string_view header, std::vector<std::int32_t>& v) {
    open("ha", "old");
    std::vector<std::int32_t> buf(20);
    rt::ftext<70> lname;
    std::int32_t nr = 0, nc = 0;
    getivn(un, header, buf, 20, 1, nr, nc, lname.ref(), e);
    close();
    v.assign(buf.begin(), buf.begin() + nr * nc);
    return std::string(lname.trimmed());
  }
  // The flags are stored as strings of one character each; joining them lets a test compare all of
  // them at once, as in "yny".
  std::string flags(std::string& lname) {
    open("ha", "old");
    rt::farray<rt::ftext<1>, 1> s(10);
    rt::ftext<70> ln;
    std::int32_t n = 0, chl = 0;
    getcvn(un, "LVOK", s, 10, 1, n, chl, ln.ref(), e);
    close();
    lname = std::string(ln.trimmed());
    std::string out;
    for (std::int32_t i = 1; i <= n; ++i) out += s(i).view();
    return out;
  }
  bool has(std::string_view header) {
    open("ha", "old");
    const bool found = har_files::file_has_header(un, header);
    close();
    return found;
  }
  // The records of the sequential file, as byte strings.
  std::vector<std::string> records() {
    // Reading stops at the first record that does not come back ok, so the end of the file ends
    // the list.
    open("4b", "old");
    std::vector<std::string> out;
    std::vector<std::byte> rec;
    while (rt::read_record(un, rec).ok()) out.emplace_back(reinterpret_cast<const char*>(rec.data()), rec.size());
    close();
    return out;
  }
};

// Builds the integer part of an expected data record: four blanks, then the raw bytes of each
// value in the machine's own order. Three integers therefore give 4 + 12 = 16 bytes.
std::string levels_results_ints(std::initializer_list<std::int32_t> v) {
  std::string s("    ");
  for (std::int32_t x : v) s.append(reinterpret_cast<const char*>(&x), 4);
  return s;
}
// No leading blanks here, because the reals follow the integers inside the same record.
std::string levels_results_reals(std::initializer_list<float> v) {
  std::string s;
  for (float x : v) s.append(reinterpret_cast<const char*>(&x), 4);
  return s;
}

TEST(LevelsResults, HeaderFormPointsIntoTheLevelsArrays) {
  levels_run run;
  run.write("ha", "A");
  EXPECT_TRUE(run.has("LV61"));
  std::string lname;
  EXPECT_EQ(run.flags(lname), "yny");
  EXPECT_EQ(lname, "VCLVC1(NUMBVC) - which var [header VARS] have levels results available");
  std::vector<std::int32_t> plev;
  EXPECT_EQ(run.ilname_of("PLEV", plev), "PLEV - pointer into LEVB/LEVA results for vars at header VARS");
  // v1 starts at 1, v2 has no levels values and gets 0, and v3 follows the four values of v1 at 1
  // + 4 = 5.
  EXPECT_THAT(plev, ElementsAre(1, 0, 5));
  std::vector<float> v;
  EXPECT_EQ(run.lname_of("LEVB", v), "Pre-sim levels results for all levels variables (cond+backs, inc exog)");
  EXPECT_EQ(v.size(), 7u);
  // The long name has room for 70 characters. The "Pre-sim" text fills them exactly, while this
  // one is a character longer and loses its closing bracket.
  EXPECT_EQ(run.lname_of("LEVA", v), "Post-sim levels results for all levels variables (cond+backs, inc exog");
  EXPECT_EQ(v[5], 66.5F);
}

TEST(LevelsResults, EachLetterWritesOnlyItsItems) {
  struct Case {
    const char* which;
    std::vector<std::string> present;
  };
  // "L" leaves the header form with none of these headers, since the cumulative solution belongs
  // to form "4b". "LV61" is in no list, so a partial write must leave it out too.
  for (const Case& c : {Case{"v", {"LVOK", "PLEV"}}, Case{"L", {}}, Case{"b", {"LEVB"}}, Case{"a", {"LEVA"}}}) {
    levels_run run;
    run.write("ha", c.which);
    for (const char* h : {"LV61", "LVOK", "PLEV", "LEVB", "LEVA"}) {
      const bool want = std::find(c.present.begin(), c.present.end(), h) != c.present.end();
      EXPECT_EQ(run.has(h), want) << c.which << " " << h;
    }
  }
}

TEST(LevelsResults, NoLevelsVariables) {
  levels_run run;
  // One variable without levels values: the flag and a zero pointer are still expected, and the
  // real data read back must be empty.
  run.numbvc = 1;
  run.tlval = 0;
  run.vclvc1 = arr<char>({'n'});
  run.write("ha", "A");
  std::string lname;
  EXPECT_EQ(run.flags(lname), "n");
  std::vector<std::int32_t> plev;
  run.ilname_of("PLEV", plev);
  EXPECT_THAT(plev, ElementsAre(0));
  std::vector<float> v;
  run.lname_of("LEVB", v);
  EXPECT_TRUE(v.empty());
}

TEST(LevelsResults, InternalErrors) {
  struct Case {
    const char* form;
    const char* which;
    std::int32_t tlval;
    std::vector<std::string> messages;
  };
  // In the last case the flags "yny" with 4 and 3 components need 7 values, so a `tlval` of 6
  // contradicts them. Form "ha" with "v" writes no levels values, yet the mismatch must still stop
  // the run.
  for (const Case& c : {Case{"ha", "x", 7, {"(E-Unexpected WhichToWrite:x)"}},
                        Case{"hb", "A", 7, {"(E-Unexpected WriteType:hb)"}},
                        Case{"ha", "v", 6, {" SKIP=7, TLVAL=6", "SKIP/TLVAL problem)"}}}) {
    levels_run run;
    run.tlval = c.tlval;
    EXPECT_EQ(kx_testing::exit_code_of([&] { run.write(c.form, c.which); }), 4);
    for (const auto& m : c.messages) EXPECT_THAT(run.out(), HasSubstr(m));
  }
}

TEST(LevelsResults, SequentialFormWithTheRetainedComponents) {
  levels_run run;
  // The CND list: none of v1, all of v2, the second component of v3.
  {
    const std::int32_t cu = kx_testing::file_run::new_unit("CNDTST");
    bool ok = false;
    opflpn(cu, run.path("m.cdk"), "new", "header", ok, run.e);
    ASSERT_TRUE(ok);
    rt::ftext<2> wt("ha");
    kxflwt("wr", cu, wt.ref(), run.e);
    // The counts are per variable. v2 is retained whole (2 of 2), so it needs no entry in the
    // list; only v3, with 1 of 3, has its component number listed.
    auto counts = arr<std::int32_t>({0, 2, 1});
    auto list = arr<std::int32_t>({2});
    ASSERT_EQ(kx_testing::exit_code_of([&] {
                wrptr(cu, "CMND", "ha", "Cumulatively-retained endogenous", 3, 3, counts, 1, 1, list, run.e);
              }),
              -1)
        << run.out();
    clseq(cu, "keep", run.e);
  }
  ngmemwf::cndwkfil = run.path("m.cdk");
  const int code = kx_testing::exit_code_of([&] { run.write("4b", "A", 1); });
  // The file name is global state, so it is cleared before the assertion, which would otherwise
  // leave the test with the name still set for later ones.
  ngmemwf::cndwkfil = "";
  ASSERT_EQ(code, -1) << run.out();
  const auto r = run.records();
  // Names and data records up to "LEVA"'s data, then the "STLV" block.
  const std::vector<std::string> head = {
      "LV61",
      "LVOK",
      levels_results_ints({1, 3, 3}) + "yny",
      "LINS",
      levels_results_ints({1, 9, 9}) + levels_results_reals({1, 2, 3, 4, 5, 6, 7, 8, 9}),
      "LEVB",
      levels_results_ints({1, 7, 7}) + levels_results_reals({10, 20, 30, 40, 50, 60, 70}),
      "LEVA",
      levels_results_ints({1, 7, 7}) + levels_results_reals({11, 22, 33, 44, 55, 66.5F, 77}),
      "STLV",
      levels_results_ints({3}),
      levels_results_ints({3})};
  // The block closes with three solutions of five records each, hence 15 records after the head.
  ASSERT_GE(r.size(), head.size() + 15);
  EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + static_cast<long>(head.size())), head);
  const char* desc[] = {"Original (that is, pre-simulation) levels values",
                        "Final (that is, post-simulation) levels values", "Changes in levels values"};
  // The retained components are both of v2 and the second of v3. v2 has no levels values, so
  // 1.0E10 stands in its places. The second component of v3 is at levels position 5 + 1 = 6, which
  // gives 60, 66.5 and the change 6.5.
  const std::string values[] = {levels_results_reals({1.0E10F, 1.0E10F, 60}),
                                levels_results_reals({1.0E10F, 1.0E10F, 66.5F}),
                                levels_results_reals({1.0E10F, 1.0E10F, 6.5F})};
  for (std::size_t a = 0; a < 3; ++a) {
    // With five records per solution, the second one (a = 1) starts five records after the head.
    const std::size_t at = head.size() + 5 * a;
    EXPECT_EQ(r[at], levels_results_ints({0, static_cast<std::int32_t>(a + 1)}));
    EXPECT_EQ(r[at + 1], "    " + rt::ftext<77>(desc[a]).str());
    EXPECT_EQ(r[at + 2], levels_results_ints({1, 3, 3, 0, 2, 1}));
    EXPECT_EQ(r[at + 3], levels_results_ints({1, 1, 1, 2}));
    EXPECT_EQ(r[at + 4], levels_results_ints({1, 3, 3}) + values[a]);
  }
  // The exact count shows that nothing follows the third solution.
  EXPECT_EQ(r.size(), head.size() + 15);
}

TEST(LevelsResults, MissingCndWorkFileIsTheUsersError) {
  levels_run run;
  // No such file is created in this run, so opening it fails. The exit code is 1 here, against 4
  // for the internal errors above.
  ngmemwf::cndwkfil = run.path("absent.cdk");
  const int code = kx_testing::exit_code_of([&] { run.write("4b", "A", 1); });
  ngmemwf::cndwkfil = "";
  EXPECT_EQ(code, 1);
  EXPECT_THAT(run.out(), HasSubstr("(E-Unable to open CND Work file)"));
}

}  // namespace
