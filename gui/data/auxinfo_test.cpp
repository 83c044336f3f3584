/*
 * Writes a small auxiliary file and reads it back through the functions of auxinfo. The fixture's
 * write builds the whole file on each call, with two parameters that let a test vary the "PGCN"
 * integers or one coefficient name; the first test checks the values read, the second the messages
 * for refused input. Counts in some headers give the lengths of others, so they must be changed
 * together.
 */
#include "gui/data/auxinfo.h"

#include <gtest/gtest.h>

#include "gui/data/har_test_support.h"
#include <unistd.h>

#include <filesystem>

using namespace kxhar;
namespace fs = std::filesystem;

namespace {

// An auxiliary table file as the translator's fixture writer lays it out.
class AuxTest : public kxhar_test::HarFolderTest {
 protected:
  void strs(const std::string& n, std::vector<std::string> v, int len) { add_strings(*hd, n, v, len); }
  void ints(const std::string& n, std::vector<int> v) { add_ints(*hd, n, v); }
  // The fifth and sixth integers of pgcn, 2 and 3, are the numbers of files and reads, and must
  // agree with the FL headers and with RDFN and RDIN below.
  std::string write(std::vector<int> pgcn = {0, 0, 0, 0, 2, 3, 0, 8, 0, 0, 0, 12}, std::string cs2 = "cost") {
    EXPECT_TRUE(NewHarFile(hd, "translator", "now", false, e));
    strs("CSNM", {"price", cs2, "share"}, 12);
    strs("CSLB", {"prices", "costs", "shares"}, 30);
    strs("CSTP", {"r", "r", "i"}, 1);
    strs("CSIU", {"u", "i", "u"}, 1);
    // The counts add up to 3, the number of entries CSTN must have.
    ints("CNIN", {2, 0, 1});
    ints("CSTN", {1, 2, 3});
    ints("RDFN", {5, -1, -1});
    strs("RDIN", {"y", "n", "y"}, 1);
    ints("NCSR", {1, 1, 1, 1});
    ints("XXPR", {7, 121003});
    strs("FLFM", {"h", "t"}, 1);
    strs("FLTP", {"old", "new"}, 3);
    // One entry more than the two files; the last one feeds LastFLUSIsY.
    strs("FLUS", {"y", "n", "y"}, 1);
    strs("FLLN", {"basedata", "summary"}, 20);
    strs("FLAN", {"", "sum.txt"}, 40);
    strs("FLLB", {"the base data", "a summary"}, 80);
    strs("PGAC", {"y", "n", "y", "n", "n"}, 1);
    ints("PGCN", pgcn);
    std::string lost, p = (dir / "model.axt").string();
    // Refusals writes twice to this name, so the earlier file is removed first.
    fs::remove(p);
    EXPECT_TRUE(hd->WriteHarFile(p, "translator", "now", lost, e)) << e;
    return p;
  }
  // Null until write calls NewHarFile; strs and ints dereference it, so they can be used only
  // after that.
  std::unique_ptr<THarData> hd;
};

}  // namespace

TEST_F(AuxTest, CoefficientsCountsVersionsFilesAndCheck) {
  const std::string f = write();
  std::int32_t n = 0, kx = 0, pr = 0;
  ASSERT_TRUE(auxinfo::GetNumCSHAFile(f, n, e)) << e;  // from "CNIN": there is no "CSNI"
  EXPECT_EQ(n, 3);
  solinfo::TSolInfoRec r;
  ASSERT_TRUE(auxinfo::AddPHarDataCoeffInfoToSolInfo(true, f, true, nullptr, n, true, r, e)) << e;
  EXPECT_EQ(r.SCoeffData[1].CoeffSets[2], 2);
  EXPECT_EQ(r.SCoeffData[2].NCoeffSet, 0);
  EXPECT_EQ(r.SCoeffData[3].CoeffSets[1], 3);  // follows at once after the coefficient without sets
  EXPECT_EQ(r.SCoeffData[2].CSIUFM, 'i');
  // Found in capitals because the tree was made with IgnoreCase set.
  EXPECT_EQ(solinfo::FindCoeffInSolInfoRec("SHARE", r), 3);
  ASSERT_TRUE(auxinfo::GetNumRDHAFile(f, n, e));
  EXPECT_EQ(n, 3);
  ASSERT_TRUE(auxinfo::GetNumIGHAFile(f, n, e));
  EXPECT_EQ(n, 4);
  ASSERT_TRUE(auxinfo::GetKXverPrverFromHAFile(f, kx, pr, e)) << e;
  EXPECT_EQ(kx, 121003);
  EXPECT_EQ(pr, 7);
  std::vector<std::string> lines, names, kinds, labels;
  ASSERT_TRUE(auxinfo::ReadFileInfoFromAXTFVTFile(f, lines, names, kinds, labels, e)) << e;
  EXPECT_EQ(lines[0], "basedata              In     y  HAR" + std::string(42, ' '));
  // substr counts from 0, so 22 and 37 are columns 23 and 38 of the line.
  EXPECT_EQ(lines[1].substr(22, 3), "Out");
  EXPECT_EQ(lines[1].substr(37, 7), "sum.txt");
  EXPECT_EQ(kinds, (std::vector<std::string>{"HAR", "TXT"}));
  EXPECT_EQ(labels[1], "a summary");
  auxinfo::TModelCheck c;
  ASSERT_TRUE(auxinfo::CheckModelAXTFVTForOpaleonDravolin(f, c, e)) << e;
  EXPECT_TRUE(c.UpdatesData);
  EXPECT_TRUE(c.ReadsFromTerminal);  // the third read: "y" and -1
  EXPECT_TRUE(c.LastFLUSIsY);
  EXPECT_TRUE(c.HasFixedFileName);
  EXPECT_EQ(c.FixedLogicalName, "summary");
  EXPECT_EQ(c.FixedActualName, "sum.txt");
  EXPECT_EQ(c.PGCN8, 8);
  EXPECT_EQ(c.PGCN12, 12);
}

TEST_F(AuxTest, Refusals) {
  // Eleven integers, one short of the smaller number accepted.
  std::string f = write({0, 0, 0, 0, 2, 3, 0, 8, 0, 0, 0});
  auxinfo::TModelCheck c;
  EXPECT_FALSE(auxinfo::CheckModelAXTFVTForOpaleonDravolin(f, c, e));
  EXPECT_EQ(e, "Expect 12 or 13 integers at header \"PGCN\" on file " + f + " [CheckModelAXTFVTForOpaleonDravolin]");
  // "PRICE" clashes with "price" only because IgnoreCase is true.
  f = write({0, 0, 0, 0, 2, 3, 0, 8, 0, 0, 0, 12}, "PRICE");
  solinfo::TSolInfoRec r;
  EXPECT_FALSE(auxinfo::AddPHarDataCoeffInfoToSolInfo(true, f, true, nullptr, 3, true, r, e));
  EXPECT_EQ(e, "Error reading Coefficient info - Duplicate name: \"PRICE\"[AddKeyToRBTree]");
  solinfo::TSolInfoRec s;
  EXPECT_FALSE(auxinfo::AddPHarDataCoeffInfoToSolInfo(true, f, true, nullptr, 5001, true, s, e));
  EXPECT_EQ(e, "Error reading Coefficient info - Too many Coefficients");
  solinfo::TSolInfoRec t;
  // Four are asked of a file with three names, so the first header read, CSNM, is refused.
  EXPECT_FALSE(auxinfo::AddPHarDataCoeffInfoToSolInfo(true, f, true, nullptr, 4, true, t, e));
  EXPECT_NE(e.find("expected 4 strings, but found 3"), std::string::npos) << e;
}
