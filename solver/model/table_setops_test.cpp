// Sets and mappings the run adds itself: intersection sets with their names,
// labels, expressions and subset entries; system names; set mappings.
#include "solver/model/table_setops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace nb = nbngcom1;

// Ten sets (3 is REG, 7 is COMM), none defined by an expression, and four
// subsets, in tables that are exactly full.
struct TableSetOps : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  TableSetOps() {
    nb::allst("p", 10, errmes);
    nb::allss("p", 4, errmes);
    nb::ngallmf("p", 2, errmes);
    ngbas1::ngantermnsing(30, errmes);  // room for the sets the tests add
    ngbas1::ngasetexparray(1, errmes);
    nb::numst = 10;
    for (int s = 1; s <= 10; ++s) {
      nb::stnam(s) = "SET" + std::to_string(s);
      nb::stelst(s) = 'k';
    }
    nb::stnam(3) = "REG";
    nb::stnam(7) = "COMM";
    nb::numss = 4;
    for (int k = 1; k <= 4; ++k) {
      nb::ssltsn(k) = k;
      nb::ssbgsn(k) = k + 1;
    }
  }
  std::vector<std::int32_t> terms(std::int32_t n) {
    return std::vector<std::int32_t>(ngbas1::setexparray.data(), ngbas1::setexparray.data() + n);
  }
  std::int32_t find(std::int32_t a, std::int32_t b) {
    bool found = false;
    std::int32_t s = -1;
    table::nbfindsetint(a, b, found, s, errmes);
    EXPECT_EQ(found, s != 0);
    return s;
  }
};

TEST_F(TableSetOps, IntersectionOfRegAndComm) {
  EXPECT_EQ(find(3, 7), 0);
  table::nbaddsetint(3, 7, errmes);
  EXPECT_EQ(nb::numst, 11);
  EXPECT_EQ(nb::mmnst, 21);  // a full table of 10 grows to 21
  EXPECT_EQ(nb::stnam(11).trimmed(), "S3INTS7");
  EXPECT_EQ(nb::stnamedby(11), 's');
  EXPECT_EQ(nb::sttp(11), 'n');
  EXPECT_EQ(nb::stlb(11).trimmed(), "Intersection of set 3 \"REG\" and set 7 \"COMM\"");
  EXPECT_EQ(ngbas1::ntermssetexp(11), 3);
  EXPECT_THAT(terms(3), ElementsAre(3, -4, 7));
  EXPECT_EQ(ngbas1::numsetsingleton(11), 0);
  EXPECT_EQ(nb::stszst(11), 'e');
  EXPECT_EQ(nb::stelst(11), 'E');
  EXPECT_EQ(nb::stiscn(11), ngbas1::setexpressionint);
  EXPECT_EQ(nb::stiecn(11), -150);
  EXPECT_EQ(nb::stszcn(11), 0);
  EXPECT_EQ(nb::numss, 6);
  EXPECT_EQ(nb::ssltsn(5), 11);
  EXPECT_EQ(nb::ssbgsn(5), 3);
  EXPECT_EQ(nb::ssltsn(6), 11);
  EXPECT_EQ(nb::ssbgsn(6), 7);
  EXPECT_EQ(nb::sstp(5), 'e');
  EXPECT_EQ(nb::ssenhd(6).view(), "    ");
  EXPECT_EQ(nb::ssenfn(6), 0);
  // The order of the two sets counts.
  EXPECT_EQ(find(3, 7), 11);
  EXPECT_EQ(find(7, 3), 0);
}

TEST_F(TableSetOps, TermsOfLaterSetsFollowThoseBefore) {
  // Set 2 has a union of three terms: never taken for an intersection.
  ngbas1::ntermssetexp(2) = 3;
  nb::stelst(2) = 'E';
  ngbas1::ngrasetexparray(3, errmes);
  const std::int32_t u[] = {3, ngbas1::unionint, 7};
  for (int k = 1; k <= 3; ++k) ngbas1::setexparray(k) = u[k - 1];
  EXPECT_EQ(find(3, 7), 0);
  table::nbaddsetint(3, 7, errmes);
  table::nbaddsetint(1, 2, errmes);
  EXPECT_EQ(ngbas1::dimsetexparray, 12);  // grown once, to 2 x 3 + 6, for the second expression
  EXPECT_THAT(terms(9), ElementsAre(3, -3, 7, 3, -4, 7, 1, -4, 2));
  EXPECT_EQ(find(3, 7), 11);
  EXPECT_EQ(find(1, 2), 12);
  EXPECT_EQ(nb::numss, 8);
}

TEST_F(TableSetOps, TakenNamesGiveSystemNames) {
  nb::stnam(9) = "s3ints7";
  table::nbaddsetint(3, 7, errmes);
  EXPECT_EQ(nb::stnam(11).trimmed(), "SYS1");
  nb::stnam(8) = "sys2";
  table::nbaddsetint(3, 7, errmes);  // S3INTS7 is set 9's, SYS1 set 11's, SYS2 set 8's
  EXPECT_EQ(nb::stnam(12).trimmed(), "SYS3");
  // Names are cut to twelve characters. The label names both sets, so the
  // table must hold them.
  nb::nbalst("d", 5678, 5678, errmes);
  nb::stnam(1234) = "LONG1";
  nb::stnam(5678) = "LONG2";
  table::nbaddsetint(1234, 5678, errmes);
  EXPECT_EQ(nb::stnam(13).trimmed(), "S1234INTS567");
  EXPECT_EQ(nb::stlb(13).trimmed(), "Intersection of set 1234 \"LONG1\" and set 5678 \"LONG2\"");
}

TEST_F(TableSetOps, LabelsShowWholeAndBlankNames) {
  nb::stnam(1) = "ABCDEFGHIJKL";
  nb::stnam(2) = "";
  table::nbaddsetint(1, 2, errmes);
  EXPECT_EQ(nb::stlb(11).trimmed(), "Intersection of set 1 \"ABCDEFGHIJKL\" and set 2 \" \"");
}

TEST_F(TableSetOps, SystemNamesSkipThoseInUse) {
  rt::ftext<12> name;
  table::nbfindsyssetname(nb::mmnst, nb::numst, nb::stnam, name, errmes);
  EXPECT_EQ(name.trimmed(), "SYS1");
  nb::stnam(4) = "Sys1";
  nb::stnam(5) = "SYS2";
  table::nbfindsyssetname(nb::mmnst, nb::numst, nb::stnam, name, errmes);
  EXPECT_EQ(name.trimmed(), "SYS3");
  // Only sets 1 .. numst count.
  table::nbfindsyssetname(nb::mmnst, 3, nb::stnam, name, errmes);
  EXPECT_EQ(name.trimmed(), "SYS1");
}

TEST_F(TableSetOps, TooFewTermCountsStop) {
  // The set table has room; the term counts have not.
  nb::nbalst("d", 30, 30, errmes);
  ngbas1::reset_setexp();
  ngbas1::ngantermnsing(10, errmes);
  ngbas1::ngasetexparray(1, errmes);
  EXPECT_EQ(kx_testing::exit_code_of([&] { table::nbaddsetint(3, 7, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out_lines(), testing::Contains(" NUMST=11, DimNTermsSetExp=10"));
  EXPECT_THAT(run.out(), HasSubstr("E-DimNTermsSetExp is too small"));
  EXPECT_THAT(run.out(), HasSubstr("NBADDSetINT"));
}

TEST_F(TableSetOps, MappingsAreAddedOncePerCode) {
  table::nbaddmf("n", 3, 7, errmes);
  table::nbaddmf("n ", 3, 7, errmes);
  EXPECT_EQ(nb::nummf, 1);
  table::nbaddmf("f", 3, 7, errmes);
  EXPECT_EQ(nb::nummf, 2);
  EXPECT_EQ(nb::mfneededforngorfv(2), 'f');
  EXPECT_EQ(nb::mmnmf, 2);
  // A full table grows to 2 x 2 + 1.
  table::nbaddmf("n", 7, 3, errmes);
  EXPECT_EQ(nb::nummf, 3);
  EXPECT_EQ(nb::mmnmf, 5);
  EXPECT_EQ(nb::mfdomain(3), 7);
  EXPECT_EQ(nb::mfcodomain(3), 3);
  EXPECT_EQ(nb::mfdomain(1), 3);
  EXPECT_EQ(nb::mfneededforngorfv(1), 'n');
}

TEST_F(TableSetOps, UnknownNeededForCodeStops) {
  for (const char* code : {"x", "N", "nf", ""}) {
    SCOPED_TRACE(code);
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { table::nbaddmf(code, 1, 2, errmes); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr("(" + std::string(rt::trim("E-Unexpected NeededFor: " + std::string(code))) + ")"));
    EXPECT_EQ(nb::nummf, 0);
  }
}

}  // namespace
