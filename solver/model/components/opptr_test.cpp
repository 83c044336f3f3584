/*
 * Checks the component list routines on small lists whose results can be worked out by hand. The
 * tests in memory cover the cursor walk, the complement and the subset flags. Those on the
 * PointerListFiles fixture write a list, close the file, open it again and read it back, with the
 * unit number and errmes shared between the steps. Refused input is run under exit_code_of, and
 * the test then looks for the message in the captured output.
 */
#include "solver/model/components/opptr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/model/components/test_arrays.h"
#include "solver/base/warning_count.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/records_4b.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_files.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

using components_test::first;
using components_test::ints;

// The fixture uses this one unit for writing and reading, so it must be closed before the next
// open.
constexpr std::int32_t kUnit = 74;


// Three variables of sizes 4, 3 and 5: components 1 and 3 of the first,
// all of the second, none of the third.
struct Sample {
  // The sizes and counts give one partial, one whole and one absent variable, the three cases a
  // walk has to tell apart.
  std::vector<std::int32_t> vectle{4, 3, 5};
  std::vector<std::int32_t> numcom{2, 3, 0};
  // Both entries belong to the first variable; the whole second one adds none, although its count
  // is 3.
  std::vector<std::int32_t> list{1, 3};
};

TEST(ComponentListWalkTest, VlsetAndCntposAdvanceOnlyOverPartialVariables) {
  kx_testing::fresh_run run;
  Sample s;
  auto list = ints(s.list, 10);
  rt::errmes_t e;
  std::vector<std::vector<std::int32_t>> marks, positions;
  // Each routine gets its own cursor because both advance it; with a shared one cntpos would start
  // after the entries that vlset had just used.
  std::int32_t cursor_v = 0, cursor_c = 0;
  std::vector<std::int32_t> cursors;
  for (std::size_t v = 0; v < 3; ++v) {
    // Fresh arrays for each variable: vlset leaves unlisted places as they were, so the zeros
    // expected in marks are the arrays' starting values.
    rt::farray<std::int32_t, 1> set(s.vectle[v]), pos(s.vectle[v]);
    vlset(s.vectle[v], s.numcom[v], 7, 10, 2, list, cursor_v, set, e);
    cntpos(s.vectle[v], s.numcom[v], 10, 2, list, cursor_c, pos, e);
    marks.push_back(first<std::int32_t>(set, s.vectle[v]));
    positions.push_back(first<std::int32_t>(pos, s.vectle[v]));
    cursors.push_back(cursor_v);
    EXPECT_EQ(cursor_c, cursor_v);
  }
  EXPECT_THAT(marks, ElementsAre(ElementsAre(7, 0, 7, 0), ElementsAre(7, 7, 7), ElementsAre(0, 0, 0, 0, 0)));
  EXPECT_THAT(positions, ElementsAre(ElementsAre(1, 0, 2, 0), ElementsAre(1, 2, 3), ElementsAre(0, 0, 0, 0, 0)));
  // The first variable moves the cursor from 0 to 2; the whole and the absent one leave it there.
  EXPECT_THAT(cursors, ElementsAre(2, 2, 2));

  // A count above the size does nothing and keeps the cursor.
  rt::farray<std::int32_t, 1> set(2);
  // Starting at 1 and not 0 shows that the cursor is kept and not reset.
  std::int32_t cursor = 1;
  vlset(2, 3, 9, 10, 2, list, cursor, set, e);
  cntpos(2, 3, 10, 2, list, cursor, set, e);
  EXPECT_EQ(cursor, 1);
  EXPECT_THAT(first<std::int32_t>(set, 2), ElementsAre(0, 0));
}

// A result of opptr in the form in which it can be fed back in as the next input.
struct Complement {
  std::vector<std::int32_t> numcom, list;
  std::int32_t total = 0;
};

// Runs opptr on plain vectors. The limits mmlist and dmwork also size the arrays, so the refusal
// cases can lower them without the arrays and the limits disagreeing.
Complement complement(const std::vector<std::int32_t>& sizes, const std::vector<std::int32_t>& numcom,
                      const std::vector<std::int32_t>& list, std::int32_t mmlist = 20, std::int32_t dmwork = 10) {
  auto maxnum = ints(sizes), orignu = ints(numcom), origli = ints(list, mmlist);
  rt::farray<std::int32_t, 1> finaln(static_cast<std::int32_t>(sizes.size())), finall(mmlist), workin(dmwork);
  rt::errmes_t e;
  Complement c;
  opptr(static_cast<std::int32_t>(sizes.size()), maxnum, orignu, static_cast<std::int32_t>(list.size()), origli,
        mmlist, dmwork, finaln, c.total, finall, workin, e);
  c.numcom = first<std::int32_t>(finaln, static_cast<std::int32_t>(sizes.size()));
  // Only the first c.total places of finall are filled by opptr, so no more are compared.
  c.list = first<std::int32_t>(finall, c.total);
  return c;
}

TEST(OpptrTest, ComplementAndItsComplement) {
  kx_testing::fresh_run run;
  Sample s;
  const Complement once = complement(s.vectle, s.numcom, s.list);
  // Worked out as size less count: 4 - 2 = 2, 3 - 3 = 0 and 5 - 0 = 5.
  EXPECT_THAT(once.numcom, ElementsAre(2, 0, 5));
  EXPECT_THAT(once.list, ElementsAre(2, 4));  // the whole third variable has no entries
  // Taking the complement twice must give back the first list, counts and entries alike.
  const Complement twice = complement(s.vectle, once.numcom, once.list);
  EXPECT_EQ(twice.numcom, s.numcom);
  EXPECT_EQ(twice.list, s.list);
  // Unordered input gives an ordered complement.
  EXPECT_THAT(complement({6}, {3}, {5, 1, 3}).list, ElementsAre(2, 4, 6));
}

TEST(OpptrTest, RefusesListsThatAreNotSetsOfComponents) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> sizes, numcom, list;
    std::int32_t mmlist, dmwork;
    std::string message;
    int exit_code;
  };
  // The repeated 3 is found only by the final count, 3 components left where 2 are due, while 7
  // and 0 fail the range test. Size 12 does not fit a work space of 10. In the last case 6 - 1 = 5
  // components do not fit an mmlist of 4, which is a parameter problem with exit code 4 and not 1.
  const std::vector<Case> cases = {
      {"repeated entry", {4}, {2}, {3, 3}, 20, 10, "E-addition check failed", 1},
      {"entry above the size", {4}, {2}, {1, 7}, 20, 10, "E-addition check failed", 1},
      {"entry below 1", {4}, {2}, {0, 2}, 20, 10, "E-addition check failed", 1},
      {"size beyond the work space", {12}, {2}, {1, 2}, 20, 10, "E-addition check failed", 1},
      {"complement longer than MMLIST", {6}, {1}, {2}, 4, 10, "(Parameter problem with 'MMLIST'.)", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    EXPECT_EQ(kx_testing::exit_code_of([&] { complement(c.sizes, c.numcom, c.list, c.mmlist, c.dmwork); }),
              c.exit_code);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    if (c.exit_code == 1) { EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:OPPTR)")); }
  }
}

TEST(SbsetTest, FlagsTheSubListWithinTheBigList) {
  kx_testing::fresh_run run;
  // Big: components 1, 3, 4 of variable 1 (size 5), all of variable 2 (size
  // 2), none of variable 3. Sub: component 3 of variable 1, 2 of variable 2.
  auto maxnum = ints({5, 2, 3});
  // The whole second variable has count 2 but no entries, so biglis holds three numbers for five
  // components.
  auto bignum = ints({3, 2, 0}), biglis = ints({1, 3, 4}, 10);
  struct Case {
    const char* name;
    std::vector<std::int32_t> subnum, sublis, fun;
    std::int32_t tsubse;
  };
  // The flags stand for components 1, 3, 4 of variable 1 and then 1, 2 of variable 2. Sub entries
  // 3 and 2 therefore set the second and the fifth flag. In the last case the sub list is whole in
  // variable 2 and so brings no entry for it.
  const std::vector<Case> cases = {
      {"sub list", {1, 1, 0}, {3, 2}, {0, 1, 0, 0, 1}, 2},
      {"empty sub list", {0, 0, 0}, {}, {0, 0, 0, 0, 0}, 0},
      {"sub list equal to the big list", {3, 2, 0}, {1, 3, 4}, {1, 1, 1, 1, 1}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto subnum = ints(c.subnum), sublis = ints(c.sublis, 10);
    rt::farray<std::int32_t, 1> fun(10), workin(5);
    // Both totals start at -1, so a result of 0 can only come from sbset.
    std::int32_t tbigse = -1, tsubse = -1;
    rt::errmes_t e;
    sbset(3, maxnum, bignum, 10, 3, biglis, subnum, static_cast<std::int32_t>(c.sublis.size()), sublis, 10, 5, fun,
          tbigse, tsubse, workin, e);
    EXPECT_EQ(first<std::int32_t>(fun, tbigse), c.fun);
    EXPECT_EQ(tsubse, c.tsubse);
  }
}

TEST(SbsetTest, InternalChecksOfTheWorkSpaceAndTheFlags) {
  auto maxnum = ints({5}), bignum = ints({5}), list = ints({}, 1), subnum = ints({0});
  // A size of 5 against dmwork 4 stops before the work space is used; with dmwork 5 and maxfun 4
  // the fifth flag is one too many. The arrays themselves are large enough in both runs, and only
  // the limits passed in differ.
  for (auto [dmwork, maxfun, code] : {std::tuple{4, 10, "POSITION: 110"}, std::tuple{5, 4, "POSITION: 120"}}) {
    kx_testing::fresh_run run;
    rt::farray<std::int32_t, 1> fun(10), workin(5);
    std::int32_t tbigse = 0, tsubse = 0;
    rt::errmes_t e;
    EXPECT_NE(kx_testing::exit_code_of([&, maxfun = maxfun, dmwork = dmwork] {
                sbset(1, maxnum, bignum, 1, 0, list, subnum, 0, list, maxfun, dmwork, fun, tbigse, tsubse, workin, e);
              }),
              -1);
    EXPECT_THAT(run.out(), HasSubstr(code));
  }
}

// Files of pointer lists: "ha" on a Header Array file (a stream unit),
// "4b" on a sequential unformatted file.
struct PointerListFiles : testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;

  // Opens the unit with the access that decides the form in wrptr and rptrd. A Header Array file
  // also needs its index: built from the file when it exists already, or set up empty for a new
  // one, whose write type is then recorded as "ha". The "4b" form needs neither.
  void open(const std::string& form, const std::string& name, rt::open_status status) {
    const bool ha = form == "ha";
    rt::open_spec spec{.name = name, .status = status,
                       .access = ha ? rt::access_mode::stream : rt::access_mode::sequential,
                       .form = rt::form_kind::unformatted};
    ASSERT_TRUE(rt::open_unit(kUnit, spec).ok());
    if (!ha) return;
    if (status == rt::open_status::old) {
      read_header_methods::create_har_file_index(kUnit);
    } else {
      har_files::ensure_har_file_index(kUnit);
      rt::ftext<2> wt;
      wt = "ha";
      kxflwt("wr", kUnit, wt, errmes);
    }
  }
  // Drops the index together with the unit, so that the next open starts with a new one. Tests
  // call this themselves after a refused call, which never gets to the close inside write or read.
  void close() {
    har_files::remove_har_file_index(kUnit);
    (void)rt::close_unit(kUnit);
  }
  std::string file(const std::string& form) const { return form == "ha" ? "p.har" : "p.bin"; }

  // Writes one list to a new file and closes it. wrptr does not compare counts with entries, which
  // lets the refusal tests put inconsistent lists on file for rptrd to find.
  void write(const std::string& form, const std::string& header, const std::vector<std::int32_t>& numcom,
             const std::vector<std::int32_t>& list) {
    open(form, file(form), rt::open_status::replace);
    auto n = ints(numcom), l = ints(list, 1);
    wrptr(kUnit, header, form, "Exogenous components", static_cast<std::int32_t>(numcom.size()),
          static_cast<std::int32_t>(numcom.size()), n, static_cast<std::int32_t>(list.size()),
          static_cast<std::int32_t>(l.size()), l, errmes);
    close();
  }
  struct Read {
    std::vector<std::int32_t> numcom, list;
  };
  Read read(const std::string& form, const std::string& header, const std::vector<std::int32_t>& vectle,
            bool knowtype = true, std::int32_t mmlist = 20) {
    open(form, file(form), rt::open_status::old);
    auto v = ints(vectle);
    const auto nvar = static_cast<std::int32_t>(vectle.size());
    rt::farray<std::int32_t, 1> numcom(nvar), list(mmlist);
    // Starts at -1 so that a total of 0 has to come from the file.
    std::int32_t totlis = -1;
    rptrd(kUnit, header, knowtype, knowtype ? form : "??", nvar, v, numcom, totlis, mmlist, "MMLIST", list,
          errmes);
    close();
    return {first<std::int32_t>(numcom, nvar), first<std::int32_t>(list, totlis)};
  }
};

TEST_F(PointerListFiles, RoundTripsInBothForms) {
  Sample s;
  struct Case {
    const char* name;
    std::vector<std::int32_t> numcom, list;
  };
  // The second case has no entries at all, so a list of length 0 must survive the trip. In the
  // third the entries divide as 4, then 1, 3, then 1, 2, 3, 5, and the cursor goes 0, 1, 3, 7; the
  // drop from 4 to 1 lies between two variables and must not warn.
  const std::vector<Case> cases = {
      {"partial variables", s.numcom, s.list},
      {"whole variables only", {4, 0, 5}, {}},
      {"every variable partial", {1, 2, 4}, {4, 1, 3, 1, 2, 3, 5}},
  };
  for (const char* form : {"ha", "4b"}) {
    for (const Case& c : cases) {
      for (bool knowtype : {true, false}) {
        SCOPED_TRACE(std::string(form) + " " + c.name + (knowtype ? "" : " (type from the file)"));
        // The file is written anew for each read, so no case depends on the one before.
        write(form, "OREX", c.numcom, c.list);
        const Read r = read(form, "OREX", {4, 3, 5}, knowtype);
        EXPECT_EQ(r.numcom, c.numcom);
        EXPECT_EQ(r.list, c.list);
        EXPECT_THAT(errmes.trimmed(), testing::Not(testing::StartsWith("W")));
      }
    }
  }
}

TEST_F(PointerListFiles, HeaderArrayFormNamesTheListHeader) {
  struct Case {
    const char* header;
    const char* list_header;
  };
  // The short name shows the padding: "AB" is filled to four characters before the L goes in.
  for (const Case& c : {Case{"SHCK", "SHCL"}, Case{"AB", "AB L"}}) {
    SCOPED_TRACE(c.header);
    // Counts 1, 3, 0 for sizes 4, 3, 5 make only the first variable partial, so the list header
    // holds the single entry 2.
    write("ha", c.header, {1, 3, 0}, {2});
    open("ha", "p.har", rt::open_status::old);
    std::vector<std::int32_t> got(2, 0);
    rt::ftext<70> lname;
    std::int32_t nr = 0, nc = 0;
    // Read directly by its own name, past rptrd, to prove the name, shape and long name under
    // which wrptr stored the entries.
    getivn(kUnit, c.list_header, got, 2, 1, nr, nc, lname, errmes);
    close();
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(lname.trimmed(), "LIST for Exogenous components");
    EXPECT_THAT(read("ha", c.header, {4, 3, 5}).list, ElementsAre(2));
  }
}

TEST_F(PointerListFiles, ReadKeepsComponentsNotInIncreasingOrderWithAWarning) {
  // Both entries lie within the size 6, so only their order is wrong and the read goes on to the
  // end.
  write("ha", "OREX", {2, 0, 0}, {5, 3});
  const Read r = read("ha", "OREX", {6, 3, 5});
  EXPECT_THAT(r.list, ElementsAre(5, 3));
  EXPECT_EQ(errmes.trimmed(), "W-Components not in increasing order");
  EXPECT_THAT(run.out_lines(), testing::IsSupersetOf({"  %%WARNING IN RPTRD",
                                                      "  Components in list for variable number  1",
                                                      "  are not in strictly increasing order.", "  When J= 1",
                                                      "  N3= 5 and N4= 3"}));
  // One pair out of order gives exactly one warning, counted under "input".
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "input", 0), 1);
}

TEST_F(PointerListFiles, ReadRefusesListsThatDoNotFitTheVariables) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> numcom, list;
    std::int32_t mmlist;
    const char* message;
  };
  // Each list breaks one rule for sizes 4, 3, 5. The first two fail on the counts before any entry
  // is looked at. Entries 0 and 6 fall on either side of 1 to 4. With count 1 the second entry is
  // left over, and with count 3 only 2 entries are there. The messages appear with "E-" although
  // rptrd passes these texts without it.
  const std::vector<Case> cases = {
      {"negative count", {-1, 0, 0}, {}, 20, "(E-NUMCOM(I) < 0)"},
      {"count above the size", {5, 0, 0}, {}, 20, "(E-VECTLE(I) < NUMCOM(I))"},
      {"entry below 1", {2, 0, 0}, {0, 2}, 20, "(E-N3 < 1)"},
      {"entry above the size", {2, 0, 0}, {1, 6}, 20, "(E-N1 < N3)"},
      {"entries left over", {1, 0, 0}, {1, 2}, 20, "(E-TOTLIS /= NLISTU)"},
      {"entries missing", {3, 0, 0}, {1, 2}, 20, "POSITION: 230"},
  };
  for (const char* form : {"ha", "4b"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form) + " " + c.name);
      run.clear();
      write(form, "OREX", c.numcom, c.list);
      EXPECT_EQ(kx_testing::exit_code_of([&] { read(form, "OREX", {4, 3, 5}, true, c.mmlist); }), 4);
      EXPECT_THAT(run.out(), HasSubstr(c.message));
      // The refused read stopped before its own close, so the unit is freed here for the next
      // case.
      close();
    }
  }
}

TEST_F(PointerListFiles, ArgumentsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string header, writetype;
    std::int32_t nvar, mmcomp, totlis, mmlist;
    const char* message;
  };
  // The unit is open for stream access, as otherwise "xx" would be taken for the "4b" form and not
  // refused. In each case the other values pass the checks that come earlier in wrptr, so the
  // message shows which check stopped it. "OREL" gives itself as list header.
  const std::vector<Case> cases = {
      {"unknown write type", "OREX", "xx", 1, 1, 0, 1, "E-Unexpected WriteType:xx"},
      {"list longer than its capacity", "OREX", "ha", 1, 1, 2, 1, "MMLIST is less than TOTLIS"},
      {"no variables", "OREX", "ha", 0, 1, 0, 1, "NVAR is less than 1"},
      {"counts array too short", "OREX", "ha", 2, 1, 0, 1, "MMCOMP is less than NVAR"},
      {"header already ending in L", "OREL", "ha", 1, 1, 0, 1, "E-Headers must not agree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.clear();
    open("ha", "p.har", rt::open_status::replace);
    auto n = ints({1, 1}), l = ints({1, 1});
    EXPECT_EQ(kx_testing::exit_code_of(
                  [&] { wrptr(kUnit, c.header, c.writetype, "x", c.nvar, c.mmcomp, n, c.totlis, c.mmlist, l, errmes); }),
              4);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    close();
  }
}

TEST_F(PointerListFiles, ReadRefusesFilesNotWrittenAsPointerLists) {
  struct Case {
    const char* name;
    std::string form;
    std::function<void(PointerListFiles&)> write;
    std::int32_t nvar;
    const char* message;
  };
  // (A fill text that is not blank is refused by the record reader itself.)
  auto counts = [](PointerListFiles& t, const char* fill) {
    // Builds by hand the three records of the "4b" form: name, counts, entries. The length 4 in
    // the name record keeps the closing zero of the literal out of it.
    std::vector<std::int32_t> n{1, 0, 0}, l{2};
    (void)rt::write_record(kUnit, std::as_bytes(std::span<const char>("OREX", 4)));
    wr1i1b(kUnit, 3, n, 1, 3, 8000, fill, t.errmes);
    wr1i1b(kUnit, 1, l, 1, 1, 8000, fill, t.errmes);
  };
  // The first file holds 3 counts and is read for 4 variables. The second has both headers under
  // the right names, but its entries form 1 row of 2 columns, so the column count is what gives it
  // away.
  const std::vector<Case> cases = {
      {"fewer counts than variables", "4b", [&](PointerListFiles& t) { counts(t, "    "); }, 4, "NVAR1 is not NVAR"},
      {"list header of two columns", "ha",
       [](PointerListFiles& t) {
         std::vector<std::int32_t> n{1, 0, 0}, l{2, 3};
         putiv(kUnit, "OREX", n, 3, 1, 3, 1, "counts", t.errmes);
         putiv(kUnit, "OREL", l, 2, 1, 1, 2, "list", t.errmes);
       },
       3, "E-Expect NCREAD=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.clear();
    open(c.form, file(c.form), rt::open_status::replace);
    c.write(*this);
    close();
    // One size per variable asked for, not per count on file, since rptrd is told nvar from this
    // vector's length.
    std::vector<std::int32_t> vectle(static_cast<std::size_t>(c.nvar), 4);
    EXPECT_EQ(kx_testing::exit_code_of([&] { read(c.form, "OREX", vectle); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    close();
  }
}

TEST_F(PointerListFiles, ReadRefusesBadArguments) {
  write("ha", "OREX", {1}, {2});
  // Both calls use this one open unit, as neither gets as far as reading a header.
  open("ha", "p.har", rt::open_status::old);
  auto v = ints({3});
  rt::farray<std::int32_t, 1> numcom(1), list(4);
  std::int32_t totlis = 0;
  EXPECT_EQ(kx_testing::exit_code_of(
                [&] { rptrd(kUnit, "OREX", true, "zz", 1, v, numcom, totlis, 4, "MMLIST", list, errmes); }),
            4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ReadType:zz"));
  run.clear();
  // The type is valid here and nvar is 0, which rptrd refuses before it asks anything about the
  // unit.
  EXPECT_EQ(kx_testing::exit_code_of(
                [&] { rptrd(kUnit, "OREX", true, "ha", 0, v, numcom, totlis, 4, "MMLIST", list, errmes); }),
            4);
  EXPECT_THAT(run.out(), HasSubstr("NVAR is less than 1"));
}

}  // namespace
