// The last write to a new file (both calls of the main program) and the
// record lengths of text data files.
#include "solver/model/datafiles/nglssw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

// One statement of a model: its kind, whether it is post-simulation, and for
// a write the logical file it writes to (-1 none).
struct Stmt {
  const char* kind;
  char postsim;
  std::int32_t file;
};

// Logical files: 1 "old", 2 "new", 3 "new".
struct Results {
  std::string shactp;
  std::int32_t shacno;
  bool noxssw;
};

Results last_write(const std::vector<Stmt>& stmts, std::int32_t numigo, bool isfnlv) {
  const auto numig = static_cast<std::int32_t>(stmts.size());
  rt::farray<rt::ftext<2>, 1> igtp(numig + 1);
  rt::farray<char, 1> igpostsim(numig + 1);
  rt::farray<std::int32_t, 1> wrfln(numig + 1);
  rt::farray<rt::ftext<3>, 1> fltyp(3);
  rt::farray<char, 1> flfm(3);
  fltyp(1) = "old";
  fltyp(2) = "new";
  fltyp(3) = "new";
  std::int32_t numwr = 0;
  for (std::int32_t ig = 1; ig <= numig; ++ig) {
    const Stmt& s = stmts[ig - 1];
    igtp(ig) = s.kind;
    igpostsim(ig) = s.postsim;
    if (igtp(ig) == "wr") wrfln(++numwr) = s.file;
  }
  rt::ftext<2> shactp;
  std::int32_t shacno = -7;
  bool noxssw = false;
  rt::errmes_t errmes;
  nglssw(numig + 1, numig, igtp, igpostsim, numigo, numig + 1, wrfln, true, 3, fltyp, flfm, isfnlv, shactp,
         shacno, noxssw, errmes);
  return {std::string(shactp.view()), shacno, noxssw};
}

TEST(LastNewFileWrite, BothCalls) {
  const std::vector<Stmt> reads_only = {{"rd", 'n', 0}, {"fo", 'n', 0}};
  // 1 read, 2 write to "new" 2, 3 write to "old" 1, 4 write to nothing,
  // 5 post-simulation write to "new" 3; model statements 1 to 5.
  const std::vector<Stmt> model = {
      {"rd", 'n', 0}, {"wr", 'n', 2}, {"wr", 'n', 1}, {"wr", 'n', -1}, {"wr", 'y', 3}};
  // The same with an extra write to "new" 3 (statement 6) and an extra
  // post-simulation write to "new" 2 after it.
  std::vector<Stmt> with_extra = model;
  with_extra.push_back({"wr", 'n', 3});
  with_extra.push_back({"wr", 'y', 2});
  // Only the extra statement writes to a new file.
  const std::vector<Stmt> only_extra = {{"rd", 'n', 0}, {"wr", 'n', 1}, {"fo", 'n', 0}, {"wr", 'n', 2}};
  const struct {
    const char* name;
    const std::vector<Stmt>* stmts;
    std::int32_t numigo;
    bool isfnlv;
    Results expect;
  } cases[] = {
      {"no writes", &reads_only, 2, false, {"1 ", 0, true}},
      {"no writes, final levels", &reads_only, 2, true, {"eu", 3, true}},
      {"model write", &model, 5, false, {"wr", 2, true}},
      {"model write, final levels", &model, 5, true, {"eu", 6, true}},
      {"extra write", &with_extra, 5, false, {"wr", 6, false}},
      {"extra write, final levels", &with_extra, 5, true, {"wr", 6, false}},
      {"only the extra write", &only_extra, 3, false, {"wr", 4, false}},
      {"only the extra write as a model statement", &only_extra, 4, false, {"wr", 4, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Results r = last_write(*c.stmts, c.numigo, c.isfnlv);
    EXPECT_EQ(r.shactp, c.expect.shactp);
    EXPECT_EQ(r.shacno, c.expect.shacno);
    EXPECT_EQ(r.noxssw, c.expect.noxssw);
  }
}

// Reads: 1 "s" from file 1 needing 10, 2 "s" from file 1 needing 25, 3 of
// another order letter from file 2 needing 90; file 3 starts at 4.
struct RecordLengths : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<char, 1> rdtxor{3};
  rt::farray<std::int32_t, 1> rdfln{3}, rddrls{3}, flrls{3};

  RecordLengths() {
    const char order[] = {'s', 's', 'm'};
    const std::int32_t file[] = {1, 1, 2}, need[] = {10, 25, 90};
    for (int i = 1; i <= 3; ++i) {
      rdtxor(i) = order[i - 1];
      rdfln(i) = file[i - 1];
      rddrls(i) = need[i - 1];
    }
    flrls(3) = 4;
  }
  int run_ngrlut() {
    return kx_testing::exit_code_of([&] { ngrlut(3, 3, rdtxor, rdfln, rddrls, 3, 3, flrls, errmes); });
  }
};

TEST_F(RecordLengths, LongestNeedOfOrderS) {
  EXPECT_EQ(run_ngrlut(), -1);
  EXPECT_EQ(flrls(1), 401);  // 16 x 25 + 1
  EXPECT_EQ(flrls(2), 0);    // only a read of another order letter
  EXPECT_EQ(flrls(3), 65);   // unread, converted the same way
}

TEST_F(RecordLengths, FileNumberOutOfRange) {
  for (const std::int32_t bad : {0, -1, 4}) {
    SCOPED_TRACE(bad);
    run.clear();
    rdfln(2) = bad;
    EXPECT_EQ(run_ngrlut(), rt::kExitInternal);
    EXPECT_EQ(errmes, "E-FLNO out of range");
    EXPECT_THAT(run.out(), ::testing::HasSubstr("(ERROR RETURN FROM ROUTINE:NGRLUT)"));
  }
  // A file number out of range on a read of another order letter is not looked at.
  rdfln(2) = 1;
  rdfln(3) = 0;
  EXPECT_EQ(run_ngrlut(), -1);
}

}  // namespace
