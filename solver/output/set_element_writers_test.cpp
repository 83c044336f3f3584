#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/print/aux_writers.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/two_forms_test_support.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// The small model's sets (COM c1 c2 c3, REG r1 r2, TIME unnamed, PSIM
// post-simulation, SUB c1 c3) written by the set writers.
class SetElementWriters : public ::testing::Test {
 protected:
  kx_testing::two_forms_run run;
  rt::text_ref e = run.e.ref();

  void SetUp() override { output_model_fixture::small_model().install(e); }
  void TearDown() override {
    if (HasFailure()) std::cerr << run.out() << run.err();
  }

  struct header_read {
    std::vector<std::string> names;
    std::int32_t chl = 0;
    std::string lname;
  };
  header_read read(std::string_view header) {
    run.open("ha", "old");
    rt::farray<rt::ftext<12>, 1> s(10);
    rt::ftext<70> lname;
    header_read r;
    std::int32_t n = 0;
    getcvn(run.un, header, s, 10, 1, n, r.chl, lname.ref(), e);
    run.close();
    for (std::int32_t i = 1; i <= n; ++i) r.names.emplace_back(s(i).trimmed());
    r.lname = std::string(lname.view());
    return r;
  }
  // Whether the file on disk has a header of that name.
  bool has(std::string_view header) {
    run.open("ha", "old");
    rt::farray<rt::ftext<12>, 1> s(10);
    rt::ftext<70> lname;
    std::int32_t n = 0, chl = 0;
    const int code = exit_code_of([&] { getcvn(run.un, header, s, 10, 1, n, chl, lname.ref(), e); });
    run.close();
    return code == -1;
  }
  // What `write` puts on a new text file.
  template <class F>
  std::string text_of(F write) {
    const std::int32_t un = run.new_unit("TXT   ");
    bool ok = false;
    opflpn(un, run.path("out.txt"), "new", "formatted", ok, e);
    write(un);
    clseq(un, "keep", e);
    return run.file_text(run.path("out.txt"));
  }
};

TEST_F(SetElementWriters, OneSetToAHeaderArrayFileIsACharacterHeader) {
  run.open("ha", "new");
  ngwse('h', run.un, 2, "REGS", "The regions", e);
  ngwse('h', run.un, 5, "SUB", "Subset", e);
  run.close();
  const header_read r = read("REGS");
  EXPECT_THAT(r.names, ElementsAre("r1", "r2"));
  EXPECT_EQ(r.chl, 12);
  EXPECT_EQ(std::string(rt::trim(r.lname)), "The regions");
  EXPECT_THAT(read("SUB").names, ElementsAre("c1", "c3"));
}

TEST_F(SetElementWriters, OneSetToATextFileIsACharacterArray) {
  EXPECT_EQ(text_of([&](std::int32_t un) { ngwse('t', un, 1, "COM", "ignored", e); }),
            " 3 strings length 12 ;\nc1\nc2\nc3\n");
}

TEST_F(SetElementWriters, OneSetToAGamsFileIsASetStatement) {
  EXPECT_EQ(text_of([&](std::int32_t un) { ngwse('g', un, 2, "", "", e); }), "\nSET REG /\n \nr1\nr2\n\n/;\n");
}

TEST_F(SetElementWriters, AnEmptySetGivesOnlyTheOpeningAndClosingLines) {
  t::ssz(5) = 0;
  EXPECT_EQ(text_of([&](std::int32_t un) { ngwseg(un, 5, e); }), "\nSET SUB /\n \n\n/;\n");
  EXPECT_EQ(text_of([&](std::int32_t un) { ngwse('t', un, 5, "", "", e); }), " 0 strings length 12 ;\n");
}

TEST_F(SetElementWriters, Refusals) {
  struct tcase {
    const char* what;
    char form;
    std::int32_t setno;
    const char* message;
  };
  for (const tcase c : {
           tcase{"unknown elements, header", 'h', 3, "E-Unexpected STELST u"},
           tcase{"unknown elements, text", 't', 3, "E-Unexpected STELST u"},
           tcase{"unknown elements, GAMS", 'g', 3, "E-Unexpected STELST u"},
           tcase{"unknown form", 'x', 1, "E-Unexpected FLFORM: x"},
       }) {
    run.clear();
    EXPECT_NE(exit_code_of([&] { ngwse(c.form, 0, c.setno, "HEAD", "", e); }), -1) << c.what;
    EXPECT_EQ(std::string(rt::trim(run.e.view())), c.message) << c.what;
    EXPECT_THAT(run.out(), HasSubstr("NGWSE")) << c.what;
  }
  EXPECT_NE(exit_code_of([&] { ngwseg(0, 3, e); }), -1);
  EXPECT_EQ(std::string(rt::trim(run.e.view())), "E-Unexpected STELST u");
}

// All sets: the first pass writes the ordinary sets with known elements,
// post-simulation pass 3 only the post-simulation ones.
TEST_F(SetElementWriters, AllSetsByPass) {
  run.open("ha", "new");
  ngwase('h', run.un, true, false, e);
  run.close();
  EXPECT_THAT(run.out_lines(), ::testing::IsSupersetOf({"  (Writing all sets with known elements.)", "  (Set 'COM')",
                                                        "  (Set 'REG')", "  (Set 'SUB')"}));
  EXPECT_THAT(run.out(), ::testing::Not(HasSubstr("'PSIM'")));
  EXPECT_THAT(run.out(), ::testing::Not(HasSubstr("'TIME'")));
  const header_read com = read("0001");
  EXPECT_THAT(com.names, ElementsAre("c1", "c2", "c3"));
  EXPECT_EQ(std::string(rt::trim(com.lname)), "Set COM          Commodities");
  EXPECT_THAT(read("0005").names, ElementsAre("c1", "c3"));
  EXPECT_TRUE(has("0002"));
  EXPECT_FALSE(has("0003"));
  EXPECT_FALSE(has("0004"));

  // Post-simulation pass 3: PSIM now known.
  t::ssz(4) = 2;
  fvinc3::stel(6) = "c2";
  fvinc3::stel(7) = "c3";
  run.open("ha", "new", "post.har");
  ngwase('h', run.un, false, true, e);
  run.close();
  run.open("ha", "old", "post.har");
  rt::farray<rt::ftext<12>, 1> s(10);
  rt::ftext<70> lname;
  std::int32_t n = 0, chl = 0;
  getcvn(run.un, "0004", s, 10, 1, n, chl, lname.ref(), e);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(s(2).trimmed(), "c3");
  EXPECT_NE(exit_code_of([&] { getcvn(run.un, "0001", s, 10, 1, n, chl, lname.ref(), e); }), -1);
  run.close();
}

// Header names: a designated header is used; a number another set designates
// (case ignored) moves on by the set count until it is free.
TEST_F(SetElementWriters, AllSetsHeaderNames) {
  // Ten sets: set 5's header is 0003, set 8's header is 0013 in another case
  // form, so set 3 goes under 0023; set 1 designates "Reg1", which set 2
  // designates too ("REG1"), so both move on: 0011 and 0012.
  t::nbalst("d", 10, 3, e);
  t::numst = 10;
  for (std::int32_t s = 6; s <= 10; ++s) {
    t::stnam(s) = "S" + std::to_string(s);
    t::stelst(s) = 'u';
    t::stpostsim(s) = 'n';
  }
  t::stelst(3) = 'k';
  t::ssz(3) = 1;
  t::stadd(3) = 1;
  t::stelst(8) = 'k';
  t::ssz(8) = 1;
  t::stadd(8) = 2;
  t::stelhd(5) = "0003";
  t::stelhd(8) = "0013";
  t::stelhd(1) = "Reg1";
  t::stelhd(2) = "REG1";
  run.open("ha", "new");
  ngwase('h', run.un, true, false, e);
  run.close();
  EXPECT_THAT(read("0023").names, ElementsAre("c1"));
  EXPECT_THAT(read("0013").names, ElementsAre("c2"));
  EXPECT_THAT(read("0003").names, ElementsAre("c1", "c3"));  // set 5
  EXPECT_THAT(read("0011").names, ElementsAre("c1", "c2", "c3"));
  EXPECT_THAT(read("0012").names, ElementsAre("r1", "r2"));
}

TEST_F(SetElementWriters, AllSetsLongNameIsCutTo70) {
  t::stlb(1) = std::string(80, 'x');
  run.open("ha", "new");
  ngwase('h', run.un, true, false, e);
  run.close();
  const std::string expected = "Set COM          " + std::string(70 - 17, 'x');
  EXPECT_EQ(read("0001").lname, expected);
}

TEST_F(SetElementWriters, AllSetsRefusals) {
  EXPECT_NE(exit_code_of([&] { ngwase('h', 0, false, false, e); }), -1);
  EXPECT_EQ(std::string(rt::trim(run.e.view())), "E-Expect FSTPAS or PostsimPass3 to be true here");
  EXPECT_NE(exit_code_of([&] { ngwase('t', 0, true, false, e); }), -1);
  EXPECT_EQ(std::string(rt::trim(run.e.view())), "E-Unexpected FLFORM");
  // A number past four digits: 9999 sets, set 1 pushed on by the count.
  t::numst = 9999;
  t::nbalst("d", 10000, 3, e);
  t::stelhd(2) = "0001";
  run.open("ha", "new");
  EXPECT_NE(exit_code_of([&] { ngwase('h', run.un, true, false, e); }), -1);
  EXPECT_EQ(std::string(rt::trim(run.e.view())), "E-Internal write error");
}

}  // namespace
