/*
 * Writes small header array files into the test folder, reads them back into a model information
 * record and checks the sets, variable sizes and closure found there. One fixture builds both the
 * file and a matching list of variables, and the tests vary its arguments to reach the refusals
 * and the optional headers. The variables have to be set up before a read, because the reader
 * fills existing records and does not create them.
 */
#include "gui/data/solfile.h"

#include <gtest/gtest.h>

#include "gui/data/har_test_support.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace kxhar;
namespace fs = std::filesystem;

namespace {

// The file lists three variables and the record four, so a read succeeds only if the variable that
// is not on the file is skipped in step. The error text e and the folder dir are not declared here
// but used throughout.
class SolFileTest : public kxhar_test::HarFolderTest {
 protected:
  static inline const std::vector<int> kList = {2, 5, 9};
  void strs(THarData& hd, const std::string& n, std::vector<std::string> v, int len) { add_strings(hd, n, v, len); }
  void ints(THarData& hd, const std::string& n, std::vector<int> v) { add_ints(hd, n, v); }
  // Sets COM (2, elements stored), REG (3), and ABCDEFGHIJKL (120, made);
  // REG is a subset of COM... of the third set; variables p (on file, 0 of
  // 2 exogenous), q (not on file), r (3 of 10 exogenous), s (all 4).
  // Without a list (OREL absent), or with the counts and list given.
  std::string write(const std::string& name, const std::string& status, bool labels = true,
                    std::vector<int> orex = {0, 3, 4}, const std::vector<int>* orel = &kList) {
    std::unique_ptr<THarData> hd;
    EXPECT_TRUE(NewHarFile(hd, "solver", "now", false, e)) << e;
    strs(*hd, "XXWT", {"ha"}, 2);
    strs(*hd, "STNM", {"COM", "REG", "ABCDEFGHIJKL"}, 12);
    if (labels) strs(*hd, "STLB", {"commodities", "regions", "long"}, 80);
    // The first two sizes add up to the 5 names in STEL; the third set has no names there.
    ints(*hd, "SSZ", {2, 3, 120});
    strs(*hd, "ELST", {status, status, "u"}, 1);
    // COM starts at name 1 and REG at name 3. The 0 would be refused for a set with stored
    // elements, but the letter "u" keeps it from being looked at.
    ints(*hd, "ELAD", {1, 3, 0});
    strs(*hd, "STEL", {"agri", "manu", "north", "south", "west"}, 12);
    // The pairs are (2,1) and (1,3); the pair (2,3) is left out on purpose for the closure to
    // find.
    ints(*hd, "SSLS", {2, 1});
    ints(*hd, "SSBS", {1, 3});
    strs(*hd, "STTP", {"n", "n", "n"}, 1);
    ints(*hd, "VNCP", {2, 10, 4});
    strs(*hd, "VARS", {"p", "r", "s"}, 15);
    ints(*hd, "OREX", orex);
    // A null pointer leaves the header out altogether, whereas an empty list still writes it.
    if (orel) ints(*hd, "OREL", *orel);
    std::string lost, p = (dir / name).string();
    EXPECT_TRUE(hd->WriteHarFile(p, "solver", "now", lost, e)) << e;
    return p;
  }
  // Replaces all variables, so a record can be used again after a read. "R" differs in case from
  // the file's "r", and q has code 'o', which marks it as not on the file.
  void variables(solinfo::TSolInfoRec& r) {
    r.SVarData.assign(5, solinfo::TVarRec{});
    r.NKesVar = r.NKesVarAlloc1 = 4;
    const char* names[] = {"p", "q", "R", "s"};
    const char stat[] = {'c', 'o', 'b', 'c'};
    for (int i = 1; i <= 4; ++i) {
      r.SVarData[static_cast<std::size_t>(i)].SVarName = names[i - 1];
      r.SVarData[static_cast<std::size_t>(i)].VCSTAT = stat[i - 1];
    }
  }
};

}  // namespace

TEST_F(SolFileTest, SetsSizesAndClosure) {
  const std::string f = write("run.sl4", "k");
  EXPECT_TRUE(solfile::IsFileAHeaderArrayFile(f));
  solinfo::TSolInfoRec r;
  variables(r);
  ASSERT_TRUE(solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(f, true, r, e)) << e;
  ASSERT_EQ(r.NKesSet, 3);
  // REG starts at name 3, so its third element is name 3 - 1 + 3 = 5.
  EXPECT_EQ(r.SetData[2].SetElms[3], "west");
  EXPECT_EQ(r.SetData[2].SetDesc, "regions");
  // The size has three digits, which leaves nine characters of the set's name.
  EXPECT_EQ(r.SetData[3].SetElms[120], "ABCDEFGHI120");
  EXPECT_TRUE(r.SetData[3].ElmsKnown);
  EXPECT_TRUE(r.IsSubSet[2][3]);  // REG < COM < ABCD...
  EXPECT_EQ(r.SVarData[1].ExoStat, 'N');
  EXPECT_EQ(r.SVarData[2].ExoStat, 'o');
  EXPECT_EQ(r.SVarData[3].ExoStat, 'x');
  EXPECT_EQ(r.SVarData[3].VarLen, 10);
  // Eleven entries for ten components: entry 0 is unused, and 2, 5 and 9 are marked.
  EXPECT_EQ(r.SVarData[3].ExogElm, (std::vector<bool>{false, false, true, false, false, true, false, false, false,
                                                      true, false}));
  EXPECT_EQ(r.SVarData[4].ExoStat, 'X');
  EXPECT_EQ(r.SVarData[4].NExog, 4);
}

// With no variable partly exogenous the list is empty, but it is read: a
// file without it is refused.
TEST_F(SolFileTest, EmptyListOfExogenousComponentsIsRead) {
  // With counts 0, 10, 4 against sizes 2, 10, 4 no variable is partly exogenous, so the expected
  // list length is 0.
  const std::vector<int> none;
  solinfo::TSolInfoRec r;
  variables(r);
  ASSERT_TRUE(solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(write("empty.sl4", "k", true, {0, 10, 4}, &none),
                                                                  true, r, e))
      << e;
  EXPECT_EQ(r.SVarData[3].ExoStat, 'X');
  // Codes and names are set afresh, since the read before has changed the records.
  variables(r);
  EXPECT_FALSE(solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(write("nolist.sl4", "k", true, {0, 10, 4}, nullptr),
                                                                   true, r, e));
  EXPECT_NE(e.find("OREL"), std::string::npos) << e;
}

TEST_F(SolFileTest, AuxiliaryLettersAndRefusals) {
  // An auxiliary table file marks stored elements "f"; a Solution file with
  // "f" has none of its own.
  solinfo::TSolInfoRec r;
  variables(r);
  // Written without labels, so this also shows that a missing STLB is no error and leaves
  // descriptions blank.
  ASSERT_TRUE(solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(write("m.axt", "f", false), false, r, e)) << e;
  EXPECT_EQ(r.SetData[1].SetElms[2], "manu");
  EXPECT_EQ(r.SetData[1].SetDesc, "");
  solinfo::TSolInfoRec s;
  variables(s);
  ASSERT_TRUE(solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(write("x.sl4", "f"), false, s, e)) << e;
  // "f" does not count as stored in this kind of file, so the name is made from the set's name and
  // the number instead of being "manu".
  EXPECT_EQ(s.SetData[1].SetElms[2], "COM2");
  // Sizes that differ from the record's.
  solinfo::TSolInfoRec t;
  variables(t);
  // The closure step is called without the size step before it, so the 9 set here meets the file's
  // 10 for the same variable.
  t.SVarData[3].VarLen = 9;
  std::unique_ptr<THarData> hd;
  bool bad = false;
  ASSERT_TRUE(ReadHarFile(write("y.sl4", "k"), hd, false, hfbhError, bad, e)) << e;
  EXPECT_FALSE(solfile::AddClosureInfoFromPHarDataFileToSolInfo(*hd, t, e));
  EXPECT_EQ(e, "Size match problem [AddClosureInfoFromHAFileToSolInfo]");
  solinfo::TSolInfoRec u;
  variables(u);
  u.SVarData[3].SVarName = "other";
  EXPECT_FALSE(solfile::AddVariableSizesFromPHarDataFileToSolInfo(*hd, u, e));
  EXPECT_EQ(e, "Variable name mismatch [AddVariableSizesFromPHarDataFileToSolInfo]");
  // Three sets against a limit of 2; the expected text shows the general words in front and the
  // routine's name behind.
  EXPECT_FALSE(solfile::GetSetSubsetDataFromPHarData(*hd, ".sl4", 2, u, e));
  EXPECT_EQ(e, "Error reading set data - Sorry, there are 3 sets in this model but only 2 are allowed at present.\r\n"
               "Please tell the developers of this program.[GetSetSubsetDataFromPHarData]");
  std::ofstream(dir / "text.txt") << "not a header array file";
  EXPECT_FALSE(solfile::IsFileAHeaderArrayFile((dir / "text.txt").string()));
}
