/*
 * Builds small solver information files as text and checks what the solinfo reader makes of them:
 * the records filled from good sections, and the message left by damaged ones. Helpers lay out
 * fixed-column lines, a fixture writes the text to a scratch file, and the tests pass its path to
 * the reader. The later tests need no file: they call the subset and array routines on records
 * built by hand. Records are counted from 1, so an array for n items has n + 1 entries.
 */
#include "gui/data/solinfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include "cmake/test_scratch_folder.h"

using namespace solinfo;
namespace fs = std::filesystem;

namespace {

// Gives the exact column width: a shorter string gets blanks and a longer one is cut, so the next
// field starts at its fixed column either way.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
// Lines as the solver writes them.
std::string set_line(int no, const std::string& name, int len, bool known, const std::string& desc) {
  return pad(std::to_string(no), 6) + pad(name, 12) + std::to_string(len) + "  " + (known ? "k" : "u") + desc + "\n";
}
std::string var_line(int no, const std::string& name, int len, int nset, char exo, const std::string& desc) {
  return pad(std::to_string(no), 6) + pad(name, 15) + std::to_string(len) + " " + std::to_string(nset) + " " + exo +
         desc + "\n";
}
// One range of exogenous components, first and last in ten columns each. The pair 0 0 ends a
// variable's list.
std::string pair_line(int a, int b) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10d%10d\n", a, b);
  return buf;
}
// Covers three kinds of set: COM with its elements listed, REGIONSLONG with a size but neither
// elements nor description, and DUMMY with size -1. Variables refer to them by number, 1 to 3.
std::string sets_block() {
  return "#SETS\n3\n" + set_line(1, "COM", 2, true, "Commodities") + "agri\nmanu\n" +
         set_line(2, "REGIONSLONG", 3, false, "") + set_line(3, "DUMMY", -1, false, "no size");
}

class SolInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/gui_sli_");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Every call writes the same m.sli, so a path must be read before the next call replaces the
  // text. The temporary stream closes at the end of its statement, which writes the text out
  // before the path is returned.
  std::string file(const std::string& text) {
    std::string p = (dir / "m.sli").string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  fs::path dir;
  TSolInfoRec R;
  std::string e;
};

}  // namespace

TEST_F(SolInfoTest, SetsVariablesClosureAndCodes) {
  // q has 2 x 3 = 6 components over sets 1 and 2. Its count of 3 exogenous ones is made up by the
  // ranges 1-2 and 6-6.
  std::string vars = "#VARIABLES\n4\n" + var_line(1, "p", 2, 1, 'X', "prices") + "1\n" +
                     var_line(2, "q", 6, 2, 'x', "quantities") + "1 2\n3\n" + pair_line(1, 2) + pair_line(6, 6) +
                     pair_line(0, 0) + var_line(3, "dum", 0, 1, 'B', "of unknown size") + "3\n" +
                     var_line(4, "big", 8, 4, 'X', "four sets") + "1 1 1 1\n";
  // The first #SETS line has a trailing blank and no count after it; it must not keep the real
  // section further down from being read.
  std::string text = "header text\n#SETS \nignored\n" + sets_block() + vars + "#VCSTAT\ncbbc\n#VCTP\npnpc\n" +
                     "#VBDSC\n2\nA model\nof two lines\n#KXVER\n121003\n";
  ASSERT_TRUE(GetSolInfo(file(text), true, true, R, e)) << e;
  EXPECT_EQ(R.NKesSet, 3);
  EXPECT_EQ(R.SetData[1].SetElms[2], "manu");
  // An unlisted element is named from its set and its number, within ten characters: REGIONSLONG
  // is cut to nine letters to leave room for the 3.
  EXPECT_EQ(R.SetData[2].SetElms[3], "REGIONSLO3");
  EXPECT_EQ(R.SetData[2].SetDesc, "REGIONSLONG");
  EXPECT_EQ(R.NKesVar, 4);
  const TVarRec& q = R.SVarData[2];
  EXPECT_EQ(q.VarDimString, "COM*REGIONSLONG");
  EXPECT_EQ(q.NExog, 3);
  // Entry 0 stands for no component. It is false here, but true for p, which is exogenous as a
  // whole.
  EXPECT_EQ(q.ExogElm, (std::vector<bool>{false, true, true, false, false, false, true}));
  EXPECT_EQ(R.SVarData[1].ExogElm, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(R.SVarData[3].VarLen, -1);
  EXPECT_EQ(R.SVarData[4].NExog, 8);
  EXPECT_TRUE(R.SVarData[4].ExogElm.empty());  // more than three sets
  EXPECT_EQ(R.SVarData[2].VCSTAT, 'b');
  EXPECT_EQ(R.SVarData[2].VCTP, 'c');
  EXPECT_EQ(FindVarInSolInfoRec("Q", R), 2);
  EXPECT_EQ(R.VerbalDesc.NDescLine, 2);
  EXPECT_EQ(R.KXVER, 121003);
  EXPECT_TRUE(R.GotData[miVCTP]);
}

TEST_F(SolInfoTest, DamagedOrOutOfOrderSectionsFailWithTheirMessage) {
  // In the miscount case q claims 2 exogenous components, but the range 1-1 gives only 1. In the
  // last case the listed elements need a line each, and two billion cannot fit in so short a file.
  struct Case {
    std::string what, text;
    bool ignore_case;
    std::string msg;
  } cases[] = {
      {"variables first", "#VARIABLES\n0\n" + sets_block(), false, "Data Item #SETS is not read[GetModelInfo]"},
      {"miscount", sets_block() + "#VARIABLES\n1\n" + var_line(1, "q", 2, 1, 'x', "") + "1\n2\n" + pair_line(1, 1) +
                       pair_line(0, 0),
       false, "NExog Miscount for var q"},
      {"reversed range", sets_block() + "#VARIABLES\n1\n" + var_line(1, "q", 9, 0, 'x', "") + "2\n" +
                             pair_line(7, 3) + pair_line(0, 0),
       false, "1st exog component > 2nd for var q"},
      {"duplicates by case", sets_block() + "#VARIABLES\n2\n" + var_line(1, "ab", 1, 0, 'N', "") +
                                 var_line(2, "AB", 1, 0, 'N', ""),
       true, "Duplicate name: \"AB\"[AddKeyToRBTree]"},
      {"bad closure code", sets_block() + "#VARIABLES\n1\n" + var_line(1, "q", 1, 0, 'Z', ""), false,
       "For variable q ExoStat was \"Z\"; should be X, N, B, ?, x, s, or o. "},
      {"short codes", sets_block() + "#VARIABLES\n2\n" + var_line(1, "a", 1, 0, 'N', "") + var_line(2, "b", 1, 0, 'N', "") +
                          "#VCTP\np\n",
       false, "Expected 2 chars in #VCTP data\r\nfound only 1 chars"},
      {"too many sets", "#SETS\n5001\n", false, "Too many sets - max is 5000 [ReadSetInfo]"},
      {"set line", "#SETS\n1\n     1COM         x\n", false, "cannot read Set data line:\r\n     1COM         x\r\n"},
      {"set count beyond file", "#SETS\n1\n" + set_line(1, "BIG", 2000000000, true, ""), false,
       "Set BIG has more elements than the file has lines"},
  };
  for (const Case& c : cases) {
    TSolInfoRec r;
    EXPECT_FALSE(RequestSolInfo(file(c.text), (1 << miSETS) | (1 << miVARIABLES) | (1 << miVCTP), c.ignore_case ? 1 : 0, r, e))
        << c.what;
    EXPECT_NE(e.find(c.msg), std::string::npos) << c.what << ": " << e;
  }
  // Without IgnoreCase the two names are two variables.
  TSolInfoRec r;
  ASSERT_TRUE(RequestSolInfo(file(sets_block() + "#VARIABLES\n2\n" + var_line(1, "ab", 1, 0, 'N', "") +
                                  var_line(2, "AB", 1, 0, 'N', "")),
                             (1 << miSETS) | (1 << miVARIABLES), 0, r, e))
      << e;
  EXPECT_EQ(FindVarInSolInfoRec("AB", r), 2);
  EXPECT_FALSE(RequestSolInfo(file(""), 1 << miSUBSETS, 0, r, e));
  EXPECT_EQ(e.rfind("Requested UnImplemented Data Item #SUBSETS[GetModelInfo]", 0), 0u);
}

TEST_F(SolInfoTest, VctpOfFortyAndFortyOneVariables) {
  // The codes stand 40 to a line, so 40 variables fill one line and a 41st needs a second. With 40
  // the reader must not take another line, or it would swallow the #KXVER heading; the KXVER check
  // below shows that it did not.
  for (int n : {40, 41}) {
    std::string vars = "#VARIABLES\n" + std::to_string(n) + "\n";
    for (int i = 1; i <= n; ++i) vars += var_line(i, "v" + std::to_string(i), 1, 0, 'N', "");
    std::string codes = std::string(40, 'p') + "\n" + (n == 41 ? "c\n" : "") + "#KXVER\n5\n";
    TSolInfoRec r;
    ASSERT_TRUE(RequestSolInfo(file(sets_block() + vars + "#VCTP\n" + codes),
                               (1 << miSETS) | (1 << miVARIABLES) | (1 << miVCTP), 0, r, e))
        << n << ": " << e;
    EXPECT_EQ(r.SVarData[static_cast<std::size_t>(n)].VCTP, n == 41 ? 'c' : 'p');
    EXPECT_EQ(r.KXVER, 5);
  }
}

TEST_F(SolInfoTest, CoefficientsFilesAndLevels) {
  std::string coeffs = "#COEFFICIENTS\n2\n" + pad("1", 6) + pad("LEV", 15) + "1 r r rlevels of p\n1\n" + pad("2", 6) +
                       pad("MAP", 15) + "1 i r ra map\n1 m 1 1\n";
  std::string vars = "#VARIABLES\n1\n" + var_line(1, "p", 2, 1, 'N', "prices") + "1\n";
  std::string files = "#FILES\nheading\n" + pad("basedata", 22) + "in     y  har  base.har\nthe base data\n";
  // Ties variable p to coefficient LEV. Each is number 1 in its own list, and the link is checked
  // from both sides, through LevelCoeffNo and LinVarNo.
  std::string levels = "#FINAL_LEVEL\n lv y p               LEV\n";
  ASSERT_TRUE(RequestSolInfo(file(sets_block() + coeffs + vars + files + levels),
                             (1 << miSETS) | (1 << miVARIABLES) | (1 << miCOEFFICIENTS) | (1 << miFILES) |
                                 (1 << miFINAL_LEVEL),
                             0, R, e))
      << e;
  EXPECT_EQ(R.SCoeffData[2].MapChar, 'm');
  EXPECT_EQ(R.SCoeffData[2].CoDomainSetNo, 1);
  EXPECT_EQ(R.NKesFile, 1);
  EXPECT_EQ(R.FileData[1].ActName, "base.har");
  EXPECT_TRUE(R.FileData[1].IsUpdated);
  EXPECT_EQ(R.FileData[1].FileDesc, "the base data");
  EXPECT_EQ(R.SVarData[1].LevelCoeffNo, 1);
  EXPECT_EQ(R.SCoeffData[1].LinVarNo, 1);
  EXPECT_EQ(R.NLevelsVariables, 1);
}

TEST(SolInfoClosure, OneWarshallPass) {
  TSolInfoRec r;
  std::string e;
  ASSERT_TRUE(AllocIsSubset(r, 5, e));
  r.NKesSet = 5;
  // With the link below, these form the chain 5-1-2-3-4, so 5 in 4 comes out only if all four
  // links are joined.
  r.IsSubSet[1][2] = r.IsSubSet[2][3] = r.IsSubSet[3][4] = true;
  r.IsSubSet[5][1] = true;
  ASSERT_TRUE(AddImpliedSubSetInfo(r, e));
  EXPECT_TRUE(r.IsSubSet[5][4]);
  EXPECT_TRUE(r.IsSubSet[1][4]);
  EXPECT_FALSE(r.IsSubSet[4][1]);
  TSolInfoRec none;
  EXPECT_FALSE(MakeTransitiveClosure(none, 3, e));
  EXPECT_EQ(e, "IsSubSet=nil [MakeTransitiveClosure]");
}

TEST(SolInfoSubsets, EntriesInTurnAreReadAndClosed) {
  TSolInfoRec r;
  std::string e;
  r.NKesSet = 4;
  // Entries may run across lines; 1 in 2 and 2 in 3 give 1 in 3.
  ASSERT_TRUE(ReadSubsetInfo({"2", "  1  1  2", "  2", "  2 3"}, r, e)) << e;
  EXPECT_TRUE(r.IsSubSet[1][2]);
  EXPECT_TRUE(r.IsSubSet[1][3]);
  EXPECT_FALSE(r.IsSubSet[3][1]);
  EXPECT_FALSE(r.IsSubSet[4][1]);
  ASSERT_TRUE(FreeIsSubset(r, e));
  EXPECT_TRUE(r.IsSubSet.empty());

  // Set numbers must lie in 1 to 4, and entries must be numbered in turn: in the fourth case the
  // second entry calls itself 3.
  struct Case {
    std::vector<std::string> lines;
    std::string msg;
  } cases[] = {
      {{}, "cannot read number of subsets"},
      {{"x"}, "cannot read number of subsets"},
      {{"-1"}, "cannot read number of subsets"},
      {{"2", "1 1 2", "3 2 3"}, "Could not interpret #SUBSETS line"},
      {{"1", "1 1"}, "cannot read subset data line"},
      {{"1", "1 1 x"}, "cannot read subset data line"},
      {{"1", "1 5 1"}, "cannot read subset data line"},  // no set 5
      {{"1", "1 0 1"}, "cannot read subset data line"},
  };
  for (const Case& c : cases) {
    TSolInfoRec q;
    q.NKesSet = 4;
    EXPECT_FALSE(ReadSubsetInfo(c.lines, q, e)) << c.msg;
    EXPECT_EQ(e, c.msg + " [ReadSubsetInfo]");
  }
}

TEST(SolInfoSubsets, VariableArrayGrowsKeepingItsRecords) {
  std::vector<TVarRec> v(3);
  v[1].SVarName = "p", v[2].SVarName = "q";
  std::string e;
  ASSERT_TRUE(ExpandVarInfo(2, 4, v, e)) << e;
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[2].SVarName, "q");
  EXPECT_TRUE(v[4].SVarName.empty());
  // Records past the old count are emptied, not kept.
  v[4].SVarName = "stale";
  ASSERT_TRUE(ExpandVarInfo(2, 4, v, e)) << e;
  EXPECT_TRUE(v[4].SVarName.empty());
  EXPECT_FALSE(ExpandVarInfo(4, 3, v, e));
  EXPECT_EQ(e, "NewNVar < OldNVar");
  // Since -1 is more than -2, this call gets past the order check and reaches the one for a
  // negative count.
  EXPECT_FALSE(ExpandVarInfo(-2, -1, v, e));
  EXPECT_EQ(e, "NewNVar < 0");

  TSolInfoRec r;
  r.SVarData = v, r.NKesVarAlloc1 = 4;
  r.SEquData.resize(2), r.NKesEquAlloc = 1;
  r.SCoeffData.resize(2), r.NKesCoeffAlloc = 1;
  r.FileData.resize(2), r.NKesFile = 1;
  ASSERT_TRUE(FreeSVarData(r, e) && FreeSEquData(r, e) && FreeSCoefData(r, e) && FreeFileRecArr(r, e));
  EXPECT_TRUE(r.SVarData.empty() && r.SEquData.empty() && r.SCoeffData.empty() && r.FileData.empty());
  // The counts must go down with the arrays, or a loop up to an old count would run past an
  // emptied one.
  EXPECT_EQ(r.NKesVarAlloc1 + r.NKesEquAlloc + r.NKesCoeffAlloc + r.NKesFile, 0);
}
