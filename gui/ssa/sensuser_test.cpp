#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "gui/forms/kit_test_support.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/ssa_test_model.h"

namespace {

class SsaDetailsLines : public kit_test::KitTest {
 protected:
  kit_test::TempDir tmp;
  ssa::TSensModel M;
  void SetUp() override {
    KitTest::SetUp();
    ssa::SSAState = ssa::TSSAState{};
    ssa::SSAReport = ssa::TSSAReport{};
    ssa::state.SSAWorkDir = tmp.str();
    ssa::SSAState.SSAParInfo = ssa_test::ModelPars();
    ssa::BuildSensModel(ssa_test::ModelSets(), ssa::SSAState.SSAParInfo, M);
  }
  std::vector<std::string> SensAnal() {
    std::vector<std::string> l;
    std::string msg;
    ssa::ReadTextLines(tmp.str("sensanal.dat"), l, msg);
    return l;
  }
  // Checks the lines; every box shown is answered with OK.
  bool Check(const std::vector<std::string>& memo, int already = 0, const std::string& action = "memo",
             const std::string& file = "") {
    for (int i = 0; i < 4; ++i) seam->Answer(wnd::mrOk);
    const bool ok = ssa::ProcessShockMemoLines(M, memo, action, already, file);
    while (seam->Pending()) seam->Next();
    return ok;
  }
  std::string LastBox() { return seam->Shown().empty() ? "" : seam->Shown().back().Text; }
};

TEST_F(SsaDetailsLines, ExpansionCounts) {
  struct Case {
    std::string line;
    int components, quantities;
  } cases[] = {
      {"PARX = 5;PII TD", 80, 80},     {"P10 = 5;PII TD", 50, 50},         {"P10 = 5;PTT TD", 50, 1},
      {"vary p10 = 5;pit td", 50, 10}, {"X = 10;C UD", 1, 1},              {"P10(SUB,\"r2\") = 5;PIT UD", 2, 2},
      {"Vary P10(COM,REG) = 2;FTI TD ! comment", 50, 5},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Check({c.line})) << c.line << ": " << LastBox();
    EXPECT_EQ(static_cast<int>(SensAnal().size()), c.components) << c.line;
    EXPECT_EQ(ssa::SSAReport.NumVaryingQuantities, c.components) << c.line;
    EXPECT_EQ(ssa::SSAState.DimSensAnal, c.quantities) << c.line;
  }
  EXPECT_TRUE(seam->Shown().empty());
  // PIT: quantities follow the first argument's elements.
  Check({"P10 = 5;PIT TD"});
  EXPECT_EQ(ssa::SSAReport.IndependentSSADegree[1], 1);
  EXPECT_EQ(ssa::SSAReport.IndependentSSADegree[2], 2);
  EXPECT_EQ(ssa::SSAReport.IndependentSSADegree[13], 3);
  EXPECT_EQ(ssa::SSAReport.VaryStrings[13], "P10(\"food\",\"r2\")");
  // A factor is kept as its logarithm.
  Check({"X = 2;F TD"});
  EXPECT_DOUBLE_EQ(ssa::SSAState.VaryAmounts[1], std::log(2.0));
  EXPECT_EQ(ssa::SSAState.VaryTypeChars[1], 'F');
  EXPECT_EQ(ssa::SSAState.DistTypeChars[1], 't');
  EXPECT_EQ(ssa::SSAReport.SpecifiedDistTypes[1], "TD");
}

TEST_F(SsaDetailsLines, ComponentLineLayout) {
  ASSERT_TRUE(Check({"PARY = 1;PI TD", "PARX(\"food\",\"land\") = 5;PTT TD", "X = 10;C UD"})) << LastBox();
  const std::vector<std::string> l = SensAnal();
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], " Vary PARY 1 \\ 1 ? 1 * P 1 = t 0001 TXTFL" + std::string(20, ' ') + " ; PARY(\"a\")");
  EXPECT_EQ(l[3], " Vary PARX 2 \\ 3 7 ? 63 * P 4 = h PARX DATAFL" + std::string(21, ' ') + "; PARX(\"food\",\"land\")");
  EXPECT_EQ(l[4], " Vary X 0 \\ 1 ? 1 * C 5 = h XXXX DATAFL" + std::string(21, ' ') + "; X");
  std::array<std::int64_t, 8> sizes{1, 10, 8, 1, 1, 1, 1, 1}, pos{1, 3, 7, 1, 1, 1, 1, 1};
  std::string msg;
  EXPECT_EQ(ssa::CompNumber(2, sizes, pos, msg), 63);
  EXPECT_EQ(ssa::CompNumber(0, sizes, pos, msg), 1);
  EXPECT_EQ(ssa::CompNumber(8, sizes, pos, msg), 1);
  EXPECT_EQ(msg, "Function CompNumber is not implemented for VDim larger than 7.");
  EXPECT_EQ(ssa::KXObjToInt(ssa::KXIntToObj(-3)), -3);
  EXPECT_EQ(ssa::KXObjToInt(ssa::KXIntToObj(7)), 7);
}

TEST_F(SsaDetailsLines, RefusedLinesAndTheirReasons) {
  struct Case {
    std::string line, reason;
  } cases[] = {
      {"X() = 10;C UD", "Expect \"=\" after variable/parameter and its arguments"},
      {"X = 1;F TD", "Factor must be larger than 1."},
      {"X = 0;C TD", "Amount of variation must be a positive number."},
      {"X = -2;P TD", "Amount of variation must be a positive number."},
      {"   ", " is not one of the parameters you can vary explicitly in the model"},
      {"LINKED = 1;PI TD", "LINKED is not one of the parameters you can vary explicitly in the model"},
      {"PBAD = 1;PI TD", "Sorry, the elements of argument set UNK of Coefficient PBAD are not known"},
      {"PARY(\"zz\") = 1;PI TD", "Sorry, the element zz is not in the expected set S3"},
      {"PARY(NOPE) = 1;PI TD", "Sorry, NOPE is not one of the sets here"},
      {"PARY(COM) = 1;PI TD", "Sorry, set COM is not a subset of the expected set S3"},
      {"P10(COM REG) = 1;PII TD", "Expect \",\" after argument number 1"},
      {"PARY(S3,S3) = 1;PI TD", "Expect PARY to have 1 argument(s), and expect \")\" after the last argument"},
      {"PARY =", "Expect number after \"=\""},
      {"PARY = 1 PI TD", "Expect \";\" after real number telling how much to vary"},
      {"PARY = 1;P TD", "Expect word with 2 letters after \";\"\r\n First must be P/C/F and each of the next must be T or I"},
      {"PARY = 1;PTI TD", "Expect word with 2 letters after \";\"\r\n First must be P/C/F and each of the next must be T or I"},
      {"PARY = 1;XI TD", "Expect word with 2 letters after \";\"\r\n First must be P/C/F and each of the next must be T or I"},
      {"PARY = 1;PI TX", "Expect last word to have 2 letters, first is T or U and second is D"},
      {"PARY = 1;PI TD extra", " Line longer than expected - expected line to end before extra"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Check({c.line})) << c.line;
    const std::string box = LastBox();
    EXPECT_EQ(box.substr(box.size() - std::min(box.size(), c.reason.size())), c.reason) << c.line;
    EXPECT_EQ(box.rfind("Error in line number 1 of the SSA Details memo.\r\n  This line is:\r\n   " + c.line, 0), 0u);
  }
}

TEST_F(SsaDetailsLines, RepeatsFilesAndLinkedParameters) {
  // The same component twice: the second line is refused after the repeat box.
  EXPECT_FALSE(Check({"PARY = 1;PI TD", "PARY(\"b\") = 2;CI UD"}));
  ASSERT_GE(seam->Shown().size(), 2u);
  EXPECT_EQ(seam->Shown()[0].Text, "PARY(\"b\") has already been declared to vary.\r\nThis not allowed.");
  EXPECT_EQ(LastBox().substr(LastBox().size() - 23), "Some components not new");
  // A file loaded after three memo lines: its second line is memo line 5.
  const std::vector<std::string> memo = {"! note", "X = 1;C TD", "PARY = 1;PI TD", "PARX = 1;PTT TD", "P10 = 0;PTT TD"};
  EXPECT_FALSE(Check(memo, 3, "file", "/d/f.ssd"));
  EXPECT_EQ(LastBox(),
            "Error in line number 5 of the SSA Details memo.\r\n  This line is:\r\n   P10 = 0;PTT TD\r\n"
            "[This is line number 2 of the file \r\n   /d/f.ssd\r\nyou are loading.]\r\n"
            "Amount of variation must be a positive number.");
  // A parameter that varies with another takes the same quantities.
  std::ofstream(tmp.str("parsai1.lis")) << "0002     LINKED * 0001     PARY = s TXTFL\n";
  ASSERT_TRUE(Check({"X = 1;C TD", "PARY = 1;PI TD"})) << LastBox();
  const std::vector<std::string> l = SensAnal();
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[4], " Vary LINKED 1 \\ 1 ? 1 * P 2 = t 0002 TXTFL" + std::string(20, ' ') + " ; LINKED(\"a\")");
  EXPECT_EQ(ssa::SSAState.DimSensAnal, 4);
}

TEST_F(SsaDetailsLines, TooManyQuantitiesAreRefused) {
  // 60,000 quantities fit; one more does not.
  solinfo::TSolInfoRec sets = ssa_test::ModelSets();
  sets.SetData.push_back(ssa_test::MakeSet("BIG", ssa_test::Elems("b", 300)));
  sets.SetData.push_back(ssa_test::MakeSet("WID", ssa_test::Elems("w", 200)));
  sets.NKesSet = 8;
  sets.IsSubSet.assign(9, std::vector<bool>(9, false));
  ssa::TParInfoRec P = ssa_test::ModelPars();
  P.SParData.push_back(ssa_test::Par("HUGE", {7, 8}, "h", "HUGE", "DATAFL"));
  P.NKesPar = 7;
  ssa::SSAState.SSAParInfo = P;
  ssa::BuildSensModel(sets, P, M);
  ASSERT_TRUE(Check({"HUGE = 1;PII TD"})) << LastBox();
  EXPECT_EQ(ssa::SSAState.DimSensAnal, 60000);
  EXPECT_FALSE(Check({"HUGE = 1;PII TD", "X = 1;C TD"}));
  EXPECT_EQ(LastBox().substr(LastBox().size() - 44), "Too many varying quantities (at most 60000).");
}


// The keys of the listed components are learnt again from "sensanal.dat"
// when they belong to another work folder; a line written in other case
// and spacing names the same component.
TEST_F(SsaDetailsLines, RepeatsFoundInTheListFile) {
  ASSERT_TRUE(Check({"PARY = 1;PI TD"})) << LastBox();
  const std::vector<std::string> listed = SensAnal();
  ASSERT_EQ(listed.size(), 3u);
  std::string other = listed[1];  // PARY("b")
  for (char& c : other) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::ofstream(tmp.str("sensanal.dat"), std::ios::binary) << "  Vary  PARY 1 \\ 9 ? 9 *\r\n" << other << "\r\n";
  ssa::SensKeys.File.clear();
  EXPECT_FALSE(Check({"! kept", "PARY(\"b\") = 2;CI UD"}, 1));
  ASSERT_FALSE(seam->Shown().empty());
  EXPECT_EQ(seam->Shown()[0].Text, "PARY(\"b\") has already been declared to vary.\r\nThis not allowed.");
  // The refused line leaves no report rows behind.
  EXPECT_EQ(ssa::SSAReport.NumVaryingQuantities, 3);
  // Element "a" is not listed any more: it is new.
  EXPECT_TRUE(Check({"! kept", "PARY(\"a\") = 2;CI UD"}, 1)) << LastBox();
  EXPECT_EQ(ssa::SSAReport.NumVaryingQuantities, 4);
  EXPECT_EQ(ssa::SSAReport.VaryStrings[4], "PARY(\"a\")");
}


// The keys of listed components: lines of the program's own form by their
// parameter (any case) and component number, other lines by their text up
// to the "*"; many keys, with removals in between, keep every other one.
TEST(SsaComponentKeys, KnownRemovedAndGrown) {
  ssa::TComponentKeys K;
  K.Clear();
  auto line = [](const std::string& name, int c) {
    return " Vary " + name + " 2 \\ 1 1 ? " + std::to_string(c) + " * P 1 = h " + name + " DATAFL ; x";
  };
  struct Case {
    std::string line;
    bool isNew;
  } cases[] = {
      {line("PARX", 63), true},
      {line("parx", 63), false},                                   // case of the name ignored
      {"  vary   PARX 2 \\ 9 9 ?  63  * C 2 = h PARX DATAFL", false},  // blanks ignored
      {line("PARX", 64), true},
      {line("PARY", 63), true},
      {"odd line * x", true},
      {"ODD LINE * y", false},  // the same text up to the "*", in other case
      {"ODDLINE * y", true},    // the "*" elsewhere
      {"odd line", true},     // no "*": the whole line
  };
  for (const Case& c : cases) EXPECT_EQ(K.Insert(c.line), c.isNew) << c.line;
  K.Erase(line("PARX", 63));
  K.Erase("odd line * z");
  K.Erase(line("NEVER", 1));
  EXPECT_TRUE(K.Insert(line("PARX", 63)));
  EXPECT_TRUE(K.Insert("Odd Line * w"));
  EXPECT_FALSE(K.Insert(line("PARX", 64)));
  // 5000 components of two parameters, every third removed again.
  K.Clear();
  for (int c = 1; c <= 2500; ++c) {
    ASSERT_TRUE(K.Insert(line("A", c)));
    ASSERT_TRUE(K.Insert(line("B", c)));
  }
  for (int c = 1; c <= 2500; c += 3) K.Erase(line("A", c));
  for (int c = 1; c <= 2500; ++c) {
    EXPECT_EQ(K.Insert(line("A", c)), c % 3 == 1) << c;
    EXPECT_FALSE(K.Insert(line("B", c))) << c;
  }
}

}  // namespace
