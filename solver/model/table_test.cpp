// Module table (new-entry defaults, list resizes, storage names) and the
// allocators of module nbcddec.
#include "solver/model/table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbcddec.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::HasSubstr;
namespace nb = nbngcom1;

struct Table : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes{"E-table memory"};
  ~Table() override { alloc_protocol::state = {}; }
};

TEST_F(Table, NewStatementGetsItsDefaults) {
  nb::allig(3, errmes);
  nb::doig(2) = 'y';
  nb::igdone(2) = true;
  nb::igtp(2) = "fm";
  table::nbnewig(2);
  EXPECT_EQ(nb::igtp(2), "  ");
  EXPECT_EQ(nb::igpostsim(2), 'n');
  for (auto* col : {&nb::iglno, &nb::igtbn, &nb::ncsrig, &nb::igcno, &nb::igsc, &nb::igec, &nb::igendlno, &nb::igendcno,
                    &nb::igslineqn, &nb::igelineqn})
    EXPECT_EQ((*col)(2), -1);
  for (auto* col : {&nb::igsyer, &nb::igsmer, &nb::igiskw}) EXPECT_EQ((*col)(2), 'n');
  // The pass's flags are not the new entry's business.
  EXPECT_EQ(nb::doig(2), 'y');
  EXPECT_TRUE(nb::igdone(2));

  // A table without the translator's nine columns: only the six basic ones.
  for (auto* col : {&nb::igsc, &nb::igec, &nb::igendlno, &nb::igendcno, &nb::igslineqn, &nb::igelineqn})
    col->deallocate();
  for (auto* col : {&nb::igsyer, &nb::igsmer, &nb::igiskw}) col->deallocate();
  nb::iglno(3) = 7;
  table::nbnewig(3);
  EXPECT_EQ(nb::iglno(3), -1);
  EXPECT_FALSE(nb::igsc.allocated());
}

TEST_F(Table, NewFormulaUpdateAndEquationGetTheirDefaults) {
  nb::allfm(2, errmes);
  nb::fmlb(2) = "old label";
  nb::fmsm(2) = true;
  nb::fmtp(2) = 'e';
  // Before the table file is read the initial-formula columns do not exist.
  table::nbnewfm(2);
  EXPECT_FALSE(nb::fminitwrudv.allocated());
  for (auto* a : {&nb::fminitwrudv}) a->allocate(2);
  nb::fminitwrudvfileno.allocate(2);
  nb::fminitwrudvheader.allocate(2);
  nb::fminitwrudvlongname.allocate(2);
  nb::fminitwrudvheader(2) = "HEAD";
  nb::fminitwrudvfileno(2) = 4;
  table::nbnewfm(2);
  EXPECT_EQ(nb::fmlscs(2), "");
  EXPECT_EQ(nb::fmlb(2), "");
  EXPECT_FALSE(nb::fmsm(2));
  EXPECT_EQ(nb::fmtp(2), 'u');
  EXPECT_EQ(nb::fmastp(2), ' ');
  EXPECT_EQ(nb::fminit(2), 'n');
  EXPECT_EQ(nb::fminitwrudv(2), 'n');
  EXPECT_EQ(nb::fminitwrudvfileno(2), 0);
  EXPECT_EQ(nb::fminitwrudvheader(2), "    ");
  EXPECT_EQ(nb::fminitwrudvlongname(2), "");
  EXPECT_EQ(nb::fmhasras(2), 'n');
  EXPECT_EQ(nb::fmhasrandom(2), 'n');
  EXPECT_EQ(nb::fmloopcontrolchecktype(2), 'u');
  for (auto* col : {&nb::fmlscn, &nb::fmncsi, &nb::fmcsip, &nb::fmsizelhsmapinfo, &nb::fmloopcontrolloopindex,
                    &nb::fmloopcontrolloopigno})
    EXPECT_EQ((*col)(2), 0);

  nb::allud(1, errmes);
  nb::udlscs(1) = "ABC";
  nb::udncvi(1) = 3;
  table::nbnewud(1);
  EXPECT_EQ(nb::udlscn(1), 0);
  EXPECT_EQ(nb::udncvi(1), 0);
  EXPECT_EQ(nb::udcvip(1), 0);
  EXPECT_EQ(nb::udtp(1), 'p');
  EXPECT_EQ(nb::udastp(1), 'n');
  EXPECT_EQ(nb::udlscs(1), "");

  nb::alleq(1, errmes);
  nb::neq(1) = 12;
  nb::eqpgch(1) = 'y';
  nb::eqsm(1) = true;
  nb::eqorig(1) = "ORIGIN";
  table::nbneweq(1);
  EXPECT_EQ(nb::eqnam(1), "");
  EXPECT_EQ(nb::eqlb(1), "");
  EXPECT_EQ(nb::eqorig(1), "");
  EXPECT_EQ(nb::eqstat(1), 'c');
  EXPECT_FALSE(nb::eqsm(1));
  for (auto* col : {&nb::eqnind, &nb::eqstnp, &nb::eqign, &nb::eqhomotopycsno}) EXPECT_EQ((*col)(1), 0);
  for (auto* col : {&nb::eqendename_lno, &nb::eqendename_cno, &nb::eqendformula_lno, &nb::eqendformula_cno})
    EXPECT_EQ((*col)(1), -1);
  // The row columns belong to the sizing, not to the new entry.
  EXPECT_EQ(nb::neq(1), 12);
  EXPECT_EQ(nb::eqpgch(1), 'y');
}

TEST_F(Table, NewSetVariableCoefficientAndReadGetTheirDefaults) {
  nb::allst("p", 2, errmes);
  nb::stlb(2) = "kept label";
  nb::ssz(2) = 7;
  nb::stnam(2) = "REG";
  nb::sttp(2) = 'i';
  nb::stadd(2) = 12;
  table::nbnewst(2);
  EXPECT_EQ(nb::stnam(2), "");
  EXPECT_EQ(nb::sttp(2), ' ');
  EXPECT_EQ(nb::stpostsim(2), 'n');
  for (auto* col : {&nb::stnamedby, &nb::stszst, &nb::stelst}) EXPECT_EQ((*col)(2), 'u');
  for (auto* col :
       {&nb::stszub, &nb::stadd, &nb::stszcn, &nb::stelfn, &nb::stiscn, &nb::stiecn, &nb::stisin, &nb::stiein})
    EXPECT_EQ((*col)(2), 0);
  EXPECT_EQ(nb::stelhd(2), "    ");
  EXPECT_EQ(nb::stistm(2), "");
  // The label and the set worker's columns are not the new entry's.
  EXPECT_EQ(nb::stlb(2), "kept label");
  EXPECT_EQ(nb::ssz(2), 7);

  nb::allvc(1, errmes);
  nb::vcstat(1) = 'b';
  nb::vcsm(1) = true;
  nb::vclevc(1) = "1.5";
  table::nbnewvc(1);
  EXPECT_EQ(nb::vcnam(1), "");
  EXPECT_EQ(nb::vctp(1), 'p');
  EXPECT_EQ(nb::vcstat(1), 'c');
  EXPECT_EQ(nb::vclb(1), "");
  EXPECT_FALSE(nb::vcsm(1));
  EXPECT_EQ(nb::vclevc(1), "");
  EXPECT_EQ(nb::vcvpqtype(1), 'u');
  EXPECT_EQ(nb::vchasios(1), 'n');
  for (auto* col : {&nb::vcnind, &nb::vclsbn, &nb::vcstnp, &nb::vcbseq, &nb::vcbsor, &nb::ncsmvc, &nb::vclev})
    EXPECT_EQ((*col)(1), 0);

  nb::allcs(2, errmes);
  nb::numcs = 2;
  nb::cstp(2) = 'r';
  nb::csow(2) = true;
  nb::cssm(2) = true;
  nb::cssize(2) = 40;
  table::nbnewcs(2);
  EXPECT_EQ(nb::csnam(2), "");
  EXPECT_EQ(nb::cslb(2), "");
  EXPECT_EQ(nb::cstp(2), ' ');
  EXPECT_EQ(nb::csmptp(2).view(), "? ");
  for (auto* col : {&nb::csiufm, &nb::cspostsim, &nb::csas}) EXPECT_EQ((*col)(2), 'n');
  EXPECT_EQ(nb::csvpqtype(2), 'u');
  EXPECT_FALSE(nb::csow(2));
  EXPECT_FALSE(nb::cssm(2));
  for (auto* col : {&nb::cslsbn, &nb::cslmdn, &nb::csdif, &nb::csnind, &nb::csstnp, &nb::csmpdm, &nb::csmpcd,
                    &nb::csvrp, &nb::cschlen})
    EXPECT_EQ((*col)(2), 0);
  EXPECT_EQ(nb::cssize(2), 40);
  // The new coefficient has no value type yet: no double-precision name.
  table::doubleprechere = true;
  rt::ftext<12> name;
  std::int32_t len = 0;
  EXPECT_EQ(kx_testing::exit_code_of([&] { table::nbcdcuvn("cs", 2, name, len, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-Cannot make double precision Coef name for int coeff)"));

  nb::ngalrd(1, errmes);
  nb::rdcsn(1) = 4;
  nb::rdhd(1) = "ABCD";
  nb::rdsm(1) = true;
  for (int k = 1; k <= 7; ++k) nb::rdarg(1, k) = k;
  nb::rdseteltisin(1, 1) = 3;
  table::nbnewrd(1);
  EXPECT_EQ(nb::rdcsn(1), 0);
  EXPECT_EQ(nb::rdfln(1), 0);
  for (auto* col : {&nb::rdinit, &nb::rdud, &nb::rdifheaderexists, &nb::rdastp}) EXPECT_EQ((*col)(1), 'n');
  EXPECT_EQ(nb::rdtp(1), ' ');
  EXPECT_EQ(nb::rdhd(1), "    ");
  EXPECT_EQ(nb::rdlnm(1), "");
  EXPECT_FALSE(nb::rdsm(1));
  // All seven argument slots, whatever the read's number of arguments.
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(nb::rdarg(1, k), 0);
  EXPECT_EQ(nb::rdseteltisin(1, 1), 3);
}

TEST_F(Table, ListResizes) {
  table::nbaomt("p", 2, 2, errmes);
  table::omtvrn(2) = 9;
  table::nbaomt("d", 5, 3, errmes);
  EXPECT_EQ(table::mmnomt, 5);
  EXPECT_EQ(table::omtvrn(2), 9);

  table::nbabst("p", 1, 1, errmes);
  table::bstvrn(1) = 4;
  table::bsttp(1) = 'x';
  table::bsteqn(1) = 6;
  table::nbabst("d", 3, 2, errmes);
  EXPECT_EQ(table::mmnbst, 3);
  EXPECT_EQ(table::bsttp.size(), 3);
  EXPECT_EQ(table::bstvrn(1), 4);
  EXPECT_EQ(table::bsttp(1), 'x');
  EXPECT_EQ(table::bsteqn(1), 6);

  table::nbanin("p", 1, 1, errmes);
  table::innam(1) = "reg";
  table::inocsm(1) = 'y';
  table::nbanin("d", 4, 4, errmes);
  EXPECT_EQ(table::mmnin, 4);
  EXPECT_EQ(table::innam(1), "reg");
  EXPECT_EQ(table::inocsm(1), 'y');
  EXPECT_EQ(table::extin.size(), 4);

  table::nbacsf("p", 2, 2, errmes);
  nb::fmcsi(2) = 11;
  table::nbacsf("d", 6, 3, errmes);
  EXPECT_EQ(nb::mmncsf, 6);
  EXPECT_EQ(nb::fmcsi(2), 11);

  table::nbalzd("p", 2, errmes);
  table::nbalzd("d", 7, errmes);
  EXPECT_EQ(table::mmnzd, 7);
  EXPECT_EQ(table::zdrc.size(), 7);
  EXPECT_EQ(table::zdtype.size(), 7);
}

TEST_F(Table, ResizesOfTheStartUpLists) {
  // Each list as the start-up allocator makes it, then grown here.
  fvinc1::allcmv(2, errmes);
  nb::csmvc(2) = 5;
  table::nbasmv("d", 4, 3, errmes);
  EXPECT_EQ(nb::dcsmvc, 4);
  EXPECT_EQ(nb::csmvc(2), 5);

  fvinc1::alcsvr(3, errmes);
  nb::csvrst(3) = 'G';
  table::nbavrs("d", 8, 4, errmes);
  EXPECT_EQ(nb::dcsvrs, 8);
  EXPECT_EQ(nb::csvrst(3), 'G');

  // The argument-set pools have one capacity under both names.
  fvinc1::allcss(3, errmes);
  EXPECT_EQ(nb::mmcstn, 3);
  nb::csstn(3) = 2;
  table::nbacst("d", 6, 4, errmes);
  EXPECT_EQ(fvinc1::dcsstn, 6);
  EXPECT_EQ(nb::csstn.size(), 6);
  EXPECT_EQ(nb::csstn(3), 2);

  fvinc1::allvcs(2, errmes);
  EXPECT_EQ(nb::mmvstn, 2);
  nb::vcstn(1) = 7;
  table::nbavst("d", 4, errmes);
  EXPECT_EQ(nb::dvcstn, 4);
  EXPECT_EQ(nb::vcstn.size(), 4);
  EXPECT_EQ(nb::vcstn(1), 0);  // the reallocating resize keeps nothing
}

TEST_F(Table, OccurrenceInformation) {
  fvinc1::alloccinfo(0, 0, errmes);
  nb::vcoccinfo(1) = 4;
  nb::vcoccsinfo(1) = 6;
  // No more room asked for: nothing happens, whatever the code.
  table::nbalvcoccinfo("d", 1, 1, errmes);
  table::nbalvcoccinfo("dnc", 0, 0, errmes);
  table::nbalvcoccinfo("x", 1, 1, errmes);
  EXPECT_EQ(nb::dimvcoccinfo, 1);
  table::nbalvcoccinfo("d", 5, 3, errmes);
  EXPECT_EQ(nb::dimvcoccinfo, 5);
  EXPECT_EQ(nb::vcoccinfo.size(), 5);
  EXPECT_EQ(nb::vcoccsinfo.size(), 5);
  EXPECT_EQ(nb::vcoccinfo(1), 4);
  EXPECT_EQ(nb::vcoccsinfo(1), 6);
  // Too little memory for the wanted size: the minimum, entries kept.
  nb::eqoccinfo(1) = 9;
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 40 * 4; };
  table::nbaleqoccinfo("d", 100, 20, errmes);
  alloc_protocol::state = {};
  EXPECT_EQ(nb::dimeqoccinfo, 20);
  EXPECT_EQ(nb::eqoccinfo(1), 9);
}

TEST_F(Table, StorageNames) {
  nb::numcs = 12;
  nb::cstp.allocate(12);
  nb::cstp(12) = 'r';
  nb::numvc = 3;
  const struct {
    const char* tp;
    int no;
    bool dbl;
    const char* name;
    int len;
  } cases[] = {
      {"cs", 12, false, "C00012", 6},   {"uc", 12, false, "U00012", 6},  {"vc", 3, false, "V00003", 6},
      {"cs", 12, true, "C00012DBL", 9}, {"vc", 1, true, "V00001DBL", 9}, {"cs ", 1, false, "C00001", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table::doubleprechere = c.dbl;
    rt::ftext<12> out("junk");
    std::int32_t len = 0;
    table::nbcdcuvn(c.tp, c.no, out, len, errmes);
    EXPECT_EQ(out, c.name);
    EXPECT_EQ(len, c.len);
  }
  // Five positions only: a larger number fills them with asterisks.
  nb::numcs = 100000;
  table::doubleprechere = false;
  rt::ftext<6> six;
  std::int32_t len = 0;
  table::nbcdcuvn("uc", 100000, six, len, errmes);
  EXPECT_EQ(six, "U*****");
}

TEST_F(Table, StorageNameStops) {
  const struct {
    const char* tp;
    int no;
    bool dbl;
    const char* message;
  } cases[] = {
      {"xx", 1, false, "E-Unexpected CSVCTP: xx"},
      {"CS", 1, false, "E-Unexpected CSVCTP: CS"},
      {"cs", 0, false, "E-Unexpected CSVCNO for coef"},
      {"uc", 3, false, "E-Unexpected CSVCNO for coef"},
      {"vc", 3, false, "E-Unexpected CSVCNO for coef"},  // the variables' message names "coef" too
      {"cs", 2, true, "E-Cannot make double precision Coef name for int coeff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    kx_testing::fresh_run fresh;
    nb::numcs = 2;
    nb::cstp.allocate(2);
    nb::cstp(2) = 'i';
    nb::numvc = 2;
    table::doubleprechere = c.dbl;
    rt::ftext<12> out;
    std::int32_t len = 0;
    EXPECT_EQ(kx_testing::exit_code_of([&] { table::nbcdcuvn(c.tp, c.no, out, len, errmes); }), 4);
    EXPECT_THAT(fresh.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NBCDCUVN)"));
    EXPECT_THAT(fresh.out(), HasSubstr(std::string("(") + c.message + ")"));
  }
}

TEST_F(Table, TranslatorListsTakePAndDOnly) {
  struct Case {
    const char* name;
    std::function<void(std::string_view, std::int32_t, std::int32_t)> resize;
    std::function<std::int32_t()> capacity;
    std::function<std::int64_t()> extent;
  };
  const std::vector<Case> cases = {
      {"NBAITV", [&](auto a, auto d, auto m) { nbcddec::nbaitv(a, d, m, errmes); }, [] { return nbcddec::mmiitv; },
       [] { return nbcddec::iitval.size(); }},
      {"NBANIT", [&](auto a, auto d, auto m) { nbcddec::nbanit(a, d, m, errmes); }, [] { return nbcddec::mmniit; },
       [] { return nbcddec::iitvst.size(); }},
      {"NBACLK", [&](auto a, auto d, auto m) { nbcddec::nbaclk(a, d, m, errmes); }, [] { return nbcddec::mmclsk; },
       [] { return nbcddec::cdecsk.size(); }},
      {"NBACEK", [&](auto a, auto d, auto m) { nbcddec::nbacek(a, d, m, errmes); }, [] { return nbcddec::mmcesk; },
       [] { return nbcddec::cesk.size(); }},
      {"NBACDL", [&](auto a, auto d, auto m) { nbcddec::nbacdl(a, d, m, errmes); }, [] { return nbcddec::mmcdln; },
       [] { return nbcddec::codeln.size(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run fresh;
    c.resize("p", 2, 2);
    c.resize("d ", 5, 3);
    EXPECT_EQ(c.capacity(), 5);
    EXPECT_EQ(c.extent(), 5);
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.resize("dnc", 9, 9); }), 4);
    EXPECT_THAT(fresh.out(), HasSubstr(std::string("(ERROR RETURN FROM ROUTINE:") + c.name + ")"));
    EXPECT_THAT(fresh.out(), HasSubstr("E-Unexpected ACTION"));
  }
  // What "d" keeps.
  kx_testing::fresh_run fresh;
  nbcddec::nbacdl("p", 1, 1, errmes);
  nbcddec::codeln(1) = "      x = 1";
  nbcddec::nbaclk("p", 1, 1, errmes);
  nbcddec::clsk(1) = 3;
  nbcddec::cdecsk(1) = 'c';
  nbcddec::nbacdl("d", 3, 2, errmes);
  nbcddec::nbaclk("d", 3, 2, errmes);
  EXPECT_EQ(nbcddec::codeln(1), "      x = 1");
  EXPECT_EQ(nbcddec::clsk(1), 3);
  EXPECT_EQ(nbcddec::cdecsk(1), 'c');
}

TEST_F(Table, ResizeStops) {
  const struct {
    const char* what;
    std::function<void(rt::text_ref)> body;
    int exit;
    const char* text;
  } cases[] = {
      {"NBAOMT", [](rt::text_ref e) { table::nbaomt("x", 2, 2, e); }, 4, "(ERROR RETURN FROM ROUTINE:NBAOMT)"},
      {"NBABST",
       [](rt::text_ref e) {
         table::nbabst("p", 1, 1, e);
         table::nbabst("p", 1, 1, e);
       },
       1, "(ERROR RETURN FROM ROUTINE:NBABST)"},
      {"NBANIN", [](rt::text_ref e) { table::nbanin("d", 2, 2, e); }, 4, "deallocate something not allocated"},
      {"NBACSF", [](rt::text_ref e) { table::nbacsf("D", 2, 2, e); }, 4, "(ERROR RETURN FROM ROUTINE:NBACSF)"},
      {"NBALZD", [](rt::text_ref e) { table::nbalzd("d", 2, e); }, 4, "deallocate something not allocated"},
      {"NBALVcOccInfo dnc", [](rt::text_ref e) { table::nbalvcoccinfo("dnc", 2, 2, e); }, 4,
       "(ERROR RETURN FROM ROUTINE:NBALVcOccInfo)"},
      {"NBALEqOccInfo p twice",
       [](rt::text_ref e) {
         table::nbaleqoccinfo("p", 2, 2, e);
         table::nbaleqoccinfo("p", 3, 3, e);
       },
       1, "(ERROR RETURN FROM ROUTINE:NBALEqOccInfo)"},
      {"NBALEqOccInfo d on nothing", [](rt::text_ref e) { table::nbaleqoccinfo("d", 2, 2, e); }, 4,
       "deallocate something not allocated"},
      {"NBAVST d on nothing", [](rt::text_ref e) { table::nbavst("d", 2, e); }, 4,
       "deallocate something not allocated"},
      {"NBACST unknown", [](rt::text_ref e) { table::nbacst("x", 2, 2, e); }, 4, "(ERROR RETURN FROM ROUTINE:NBACST)"},
      {"NBALZD p twice",
       [](rt::text_ref e) {
         table::nbalzd("p", 2, e);
         table::nbalzd("q", 2, e);
       },
       1, "(ERROR RETURN FROM ROUTINE:NBALZD)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run fresh;
    rt::errmes_t e{"E-list memory"};
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.body(e); }), c.exit);
    EXPECT_THAT(fresh.out(), HasSubstr(c.text));
  }
}

}  // namespace
