// The information file opened and filled from the model's variable table:
// the reported-variable table built from it, the file equal to one written
// from a table built by hand, and the packed labels and statuses put back.
#include "solver/output/closure_info_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/output/information_files.h"
#include "solver/output/information_files_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

using components_test::arr;
using components_test::names;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> texts(const auto& a) {
  std::vector<std::string> v;
  for (std::int64_t k = 1; k <= a.size(); ++k) v.emplace_back(rt::trim(a(k).view()));
  return v;
}

template <class T>
std::vector<T> vals(const rt::farray<T, 1>& a) {
  return {a.begin(), a.end()};
}

class ClosureInfoFile : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  info_testing::info_model m;
  // The condensed variables x, p, g have 4, 20 and 0 exogenous components.
  rt::farray<std::int32_t, 1> excmp = arr<std::int32_t>({4, 20, 0});
  rt::farray<rt::ftext<15>, 1> bvcnam = names<15>({"", "", "", ""});
  rt::farray<std::int32_t, 1> bvcncp = arr<std::int32_t>({0, 0, 0, 0}), bvcnin = arr<std::int32_t>({0, 0, 0, 0});
  rt::farray<std::int32_t, 1> bvcstn = arr<std::int32_t>({0, 0, 0, 0});
  rt::farray<std::int32_t, 1> unused = arr<std::int32_t>({0});
  std::int32_t axtun = 0;
  std::int32_t numbvc = 4, mmnbvc = 4, dbvcsn = 4;

  // The Auxiliary Table file with the labels and statuses as the model has them.
  void SetUp() override {
    axtun = kx_testing::file_run::new_unit("AXTUN ");
    bool ok = false;
    opflpn(axtun, "model.axt", "new", "header", ok, errmes);
    ASSERT_TRUE(ok);
    putcv(axtun, "VCLB", m.vclb, m.nvc, 1, m.nvc, 80, "Variable labels", errmes);
    putcv(axtun, "VCST", rt::text_array_view(m.vcstat.data(), 1, m.vcstat.size()), m.nvc, 1, m.nvc, 1,
          "Variable statuses", errmes);
    clnwhf(axtun, "keep", errmes);
    opflpn(axtun, "model.axt", "old", "header", ok, errmes);
    ASSERT_TRUE(ok);
  }

  std::int32_t open_and_fill(std::string_view action, const std::string& file) {
    std::int32_t un = 0;
    ngwcli(action, axtun, file, un, m.numst, m.numst, m.stnam, m.ssz, m.stlb, unused, m.stelst, m.elad,
           m.stel.size(), m.stel, m.nvc, m.nvc, m.vcnam, m.ncp, m.vcstat, m.vcnind, m.vclb, m.vcstn.size(), m.vcstn,
           excmp.size(), excmp, mmnbvc, numbvc, bvcnam, bvcncp, bvcnin, m.bvctp, dbvcsn, bvcstn, m.orexli.size(),
           m.orexli, true, m.numss, m.numss, m.ssltsn, m.ssbgsn, errmes);
    return un;
  }
  // The file completed as the main program does.
  std::string written(std::string_view action, const std::string& file) {
    const std::int32_t un = open_and_fill(action, file);
    vncsvi("svi", un, m.nvc, m.nvc, m.vcnam, m.vcnind, m.vclb, m.ncp, m.vcstat, m.vcstn.size(), m.vcstn, errmes);
    clseq(un, "keep", errmes);
    return kx_testing::file_run::file_text(file);
  }
};

// Both kinds, one after the other as in a run: each file equals the one
// written from the hand-made table, the omitted, substituted and "B"
// variables are skipped while their set numbers are stepped over, and the
// labels and statuses come back as they were.
TEST_F(ClosureInfoFile, FillsTheTableWritesTheFileAndRestoresTheLabels) {
  const std::vector<std::string> labels = texts(m.vclb);
  for (const char* kind : {"svi", "cli"}) {
    SCOPED_TRACE(kind);
    numbvc = 4;
    // Short names: a long one is reported on two lines.
    const std::string got = written(kind, std::string("got.") + kind);
    m.write(kind, std::string("want.") + kind);
    EXPECT_EQ(got, kx_testing::file_run::file_text(std::string("want.") + kind));
    EXPECT_EQ(numbvc, 4);
    EXPECT_THAT(texts(bvcnam), ElementsAre("x", "p", "f", "g"));
    EXPECT_THAT(vals(bvcncp), ElementsAre(10, 20, 1, 0));
    EXPECT_THAT(vals(bvcnin), ElementsAre(1, 2, 0, 1));
    EXPECT_THAT(vals(bvcstn), ElementsAre(2, 1, 2, 4));
    EXPECT_EQ(texts(m.vclb), labels);
    EXPECT_THAT(vals(m.vcstat), ElementsAre('c', 's', 'c', 'o', 'b', 'B', 'c'));
  }
  EXPECT_THAT(run.out(), HasSubstr("(Set/Variable Information file is 'got.svi'.)"));
  EXPECT_THAT(run.out(), HasSubstr("(Closure Information file is 'got.cli'.)"));
}

// When every variable is reported the labels are not packed, so the
// Auxiliary Table file is not read (here no file is open on its unit); a
// name longer than the table's field is cut.
TEST_F(ClosureInfoFile, EveryVariableReportedLeavesTheTableFileAlone) {
  m.nvc = 2;
  m.vcnam(2) = "averyverylongname";
  m.vcstat(1) = 'b', m.vcstat(2) = 'c';
  m.vcnind(2) = 2;  // s1(COM, COM)
  excmp(1) = 2;
  axtun = kx_testing::file_run::new_unit("UNUSED");
  rt::farray<rt::ftext<8>, 1> shortnames = names<8>({"", ""});
  std::int32_t un = 0;
  numbvc = 2;
  ngwcli("cli", axtun, run.path("all.cli"), un, m.numst, m.numst, m.stnam, m.ssz, m.stlb, unused, m.stelst, m.elad,
         m.stel.size(), m.stel, m.nvc, m.nvc, m.vcnam, m.ncp, m.vcstat, m.vcnind, m.vclb, m.vcstn.size(), m.vcstn,
         excmp.size(), excmp, mmnbvc, numbvc, shortnames, bvcncp, bvcnin, m.bvctp, dbvcsn, bvcstn, m.orexli.size(),
         m.orexli, true, m.numss, m.numss, m.ssltsn, m.ssbgsn, errmes);
  EXPECT_EQ(numbvc, 2);
  EXPECT_EQ(shortnames(1).view(), "x       ");
  EXPECT_EQ(shortnames(2).view(), "averyver");
  EXPECT_THAT(vals(bvcstn), ::testing::ElementsAre(2, 1, 1, 0));
  EXPECT_THAT(vals(m.vcstat), ElementsAre('b', 'c', 'c', 'o', 'b', 'B', 'c'));
  // x is backsolved (no exogenous count used up), s1 takes the first count.
  clseq(un, "keep", errmes);
  const std::string text = kx_testing::file_run::file_text(run.path("all.cli"));
  EXPECT_THAT(text, HasSubstr(" 1 NOutput\n"));
  EXPECT_THAT(text, HasSubstr(" 2 XSubstituted\n"));
}

TEST_F(ClosureInfoFile, Refusals) {
  struct refusal {
    const char* action;
    std::string file;
    std::int32_t numbvc, mmnbvc, dbvcsn;
    const char* message;
  };
  const std::vector<refusal> cases = {
      {"abc", "a.cli", 4, 4, 4, "E-Unexpected ACTION abc"},
      {"svi", run.path("no/such/dir/a.svi"), 4, 4, 4, "E-Unable to open Closure Info file"},
      {"cli", "b.cli", 3, 4, 4, "E-NUMBVC error"},
      {"cli", "c.cli", 4, 3, 4, "E-MMNBVC error"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.message);
    numbvc = c.numbvc, mmnbvc = c.mmnbvc, dbvcsn = c.dbvcsn;
    EXPECT_GT(kx_testing::exit_code_of([&] { open_and_fill(c.action, c.file); }), 0);
    EXPECT_EQ(errmes.trimmed(), c.message);
  }
  // A short table is refused before anything is filled.
  EXPECT_THAT(texts(bvcnam), ElementsAre("", "", "", ""));
  numbvc = 4, mmnbvc = 4, dbvcsn = 3;
  EXPECT_GT(kx_testing::exit_code_of([&] { open_and_fill("cli", "d.cli"); }), 0);
  EXPECT_EQ(errmes.trimmed(), "E-DBVCSN error");
}

}  // namespace
