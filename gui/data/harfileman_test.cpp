/*
 * Drives TKXHARFileManagerV2 through real files in a scratch folder and compares the values, last
 * error codes and messages it leaves. Most tests start from the headers that fill() builds, then
 * select one by name, because value calls work on the selected header. The last error is read
 * right after the call under test, since the next operation replaces it. The record layer keeps a
 * global state with a write budget, so the fixture resets it around each test.
 */
#include "gui/data/harfileman.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/data/harrecords.h"
#include "cmake/test_scratch_folder.h"

namespace fs = std::filesystem;
using namespace kxhar;

namespace {

class HarManTest : public ::testing::Test {
 protected:
  // The reset comes before the test body so that a write budget set elsewhere can't make a save
  // fail here.
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/gui_harman_");
    ResetHarState();
  }
  // Runs after a failed ASSERT too, so a test that stops early leaves neither a write budget nor
  // files behind.
  void TearDown() override {
    ResetHarState();
    fs::remove_all(dir);
  }
  std::string path(const std::string& n) const { return (dir / n).string(); }
  // Reads in binary mode, so two results are equal only if the files match byte for byte.
  static std::string text_of(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  // A manager with a new file and headers INTS (3x3), STRS (2 x 8),
  // REAL (3 x 4, set REG = AUS USA ROW on dimension 1) and MAC.
  void fill(TKXHARFileManagerV2& m) {
    // A failing ASSERT returns from fill() alone; the calling test carries on with a partly filled
    // manager.
    ASSERT_TRUE(m.CreateHARFile(path("m.har"))) << m.GetLastErrorMsg();
    ASSERT_TRUE(m.AddIntHead("INTS", 3, 3));
    // Each value tells its place: row 2, column 3 holds 10 * 2 + 3 = 23, so swapped rows and
    // columns would show.
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) ASSERT_TRUE(m.SetIntVal(10 * r + c, r, c));
    // Adding a header also selects it, which is why the value calls that follow name no header.
    ASSERT_TRUE(m.AddStrHead("STRS", 2, 8));
    ASSERT_TRUE(m.SetStrArray({"first", "second"}));
    ASSERT_TRUE(m.AddRealHead("REAL", 2, TDim12{3, 4}));
    // Halves are exact in binary, so the tests can compare with EXPECT_EQ: element (3, 4) is 3 +
    // 0.5 * 4 = 5.0.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 4; ++j) ASSERT_TRUE(m.SetRealVal(i + 0.5 * j, TDim12{i, j, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // Label index 0 stands for the set name of the dimension; the element labels start at 1.
    ASSERT_TRUE(m.SetRowLabel("REG", 1, 0));
    ASSERT_TRUE(m.SetLabelArray({"AUS", "USA", "ROW"}, 1));
    ASSERT_TRUE(m.SetRowLabel("COM", 2, 0));
    ASSERT_TRUE(m.SetLabelArray({"C1", "C2", "C3", "C4"}, 2));
    // Must come before AddMacroHead, which moves the selection away from REAL.
    ASSERT_TRUE(m.SetCoefName("Flows"));
    ASSERT_TRUE(m.AddMacroHead("MAC", "rate", 2.5));
  }
  fs::path dir;
};

// Unused dimensions need index 1, not 0: the range check covers them as well, and a 2 in the third
// is refused for a two-dimensional header.
TDim12 ix(std::int64_t a, std::int64_t b, std::int64_t c = 1) { return TDim12{a, b, c, 1, 1, 1, 1, 1, 1, 1, 1, 1}; }

TEST_F(HarManTest, EmptyManagerAndHeaderNames) {
  TKXHARFileManagerV2 m;
  // -1 means that no file is open, as opposed to 0 for an open file without headers.
  EXPECT_EQ(m.GetHeadCount(), -1);
  EXPECT_EQ(m.GetLastErrorCode(), 1);
  EXPECT_EQ(m.GetLastErrorMsg(), "HAR file not open.");
  EXPECT_EQ(m.FindHead("ABC", false), -1);
  EXPECT_FALSE(m.SaveHARFile(path("x.har")));
  EXPECT_EQ(m.GetLastErrorCode(), 1);
  EXPECT_EQ(m.ProgramName, "rarazevo.dll");

  ASSERT_TRUE(m.CreateHARFile(path("n.har")));
  EXPECT_EQ(m.GetHeadCount(), 0);
  // The add rules in order: name checks, normalisation, duplicates.
  struct Case {
    const char* name;
    bool ok;
    int code;
  } cases[] = {{"ab c", true, 0}, {"abc", false, 8}, {"ABCDE", false, 20}, {"   ", false, 19}, {"a*", false, 21}};
  // The order matters: "ab c" is stored as "ABC ", and only then does "abc" count as a duplicate,
  // with code 8.
  for (const auto& c : cases) {
    EXPECT_EQ(m.AddIntHead(c.name, 1, 1), c.ok) << c.name;
    EXPECT_EQ(m.GetLastErrorCode(), c.code) << c.name << " " << m.GetLastErrorMsg();
  }
  EXPECT_EQ(m.GetHeadName(1), "ABC ");  // names are four characters
  // The refused names have left the selection on the one header that was added.
  EXPECT_EQ(m.GetSelHeadIndex(), 1);
  EXPECT_FALSE(m.AddRealHead("R0", 0, TDim12{}));
  EXPECT_EQ(m.GetLastErrorCode(), 10);
  EXPECT_EQ(m.GetLastErrorMsg(), "Invalid NumDims(0) specified for header name \"R0\" - Max = 7.");
  EXPECT_FALSE(m.AddRealHead("R8", 8, TDim12{}));
  EXPECT_EQ(m.GetLastErrorCode(), 10);
  EXPECT_EQ(m.GetHeadName(9), "");
  EXPECT_EQ(m.GetLastErrorMsg(), "Invalid header index 9.");
}

TEST_F(HarManTest, DeletingMovesTheSelection) {
  TKXHARFileManagerV2 m;
  ASSERT_TRUE(m.CreateHARFile(path("d.har")));
  for (const char* n : {"H1", "H2", "H3", "H4", "H5"}) ASSERT_TRUE(m.AddIntHead(n, 1, 1));
  // H4 is selected at index 4; deleting index 2 shifts it to 3, and the selection has to follow
  // the header, not the number.
  ASSERT_TRUE(m.SelHead(4));
  ASSERT_TRUE(m.DelHead(2));
  EXPECT_EQ(m.GetSelHeadIndex(), 3);
  EXPECT_EQ(m.GetSelHeadName(), "H4  ");
  // Deleting the selected header leaves nothing selected, so the index becomes -1 instead of
  // passing to a neighbour.
  ASSERT_TRUE(m.DelSelHead());
  EXPECT_EQ(m.GetSelHeadIndex(), -1);
  EXPECT_EQ(m.GetHeadCount(), 3);
  // Renaming to its own name passes, to another's is refused.
  ASSERT_TRUE(m.SelHead(1));
  // The name is normalised before the duplicate check, and the selected header itself is left out
  // of that check.
  EXPECT_TRUE(m.SetHeadName("h1"));
  EXPECT_FALSE(m.SetHeadName("H3"));
  EXPECT_EQ(m.GetLastErrorCode(), 8);
  // Outer blanks are trimmed and the tab becomes a blank, which keeps the long name on one line.
  EXPECT_TRUE(m.SetLongHeadName("  first\theader "));
  EXPECT_EQ(m.GetSelHeadLongName(), "first header");
  EXPECT_EQ(m.FindHeadLong("FIRST HEADER", false), 1);
}

// Save, reopen (whole and by list) and compare every kind of value.
TEST_F(HarManTest, SaveAndOpenRoundTrip) {
  TKXHARFileManagerV2 m;
  fill(m);
  // An empty name saves to the manager's own file, the one given to CreateHARFile.
  ASSERT_TRUE(m.SaveHARFile("")) << m.GetLastErrorMsg();

  // The second list mixes case, blanks and quotes to show that names are normalised before they
  // are matched.
  for (const std::string list : {"", "real, \"mac\""}) {
    TKXHARFileManagerV2 o;
    ASSERT_TRUE(o.OpenHARFile(path("m.har"), list)) << o.GetLastErrorMsg();
    EXPECT_EQ(o.FileName(), path("m.har"));
    EXPECT_EQ(o.GetHARFileDateStr(), m.GetHARFileDateStr());
    EXPECT_EQ(o.GetHeadCount(), list.empty() ? 4 : 2) << list;
    ASSERT_GT(o.FindHead("REAL", true), 0);
    EXPECT_EQ(o.GetSelHeadType(), 'R');
    EXPECT_EQ(o.GetRealVal(ix(3, 4)), 5.0);
    EXPECT_EQ(o.GetRealVal(ix(2, 1)), 2.5);
    EXPECT_EQ(o.GetSelHeadCoefName(), "Flows");
    EXPECT_EQ(o.GetLabelSetArray(), (TKXStrArray{"REG", "COM"}));
    EXPECT_EQ(o.GetLabelArray(1), (TKXStrArray{"AUS", "USA", "ROW"}));
    ASSERT_GT(o.FindHead("MAC", true), 0);
    EXPECT_EQ(o.GetSelHeadType(), 'M');
    EXPECT_EQ(o.GetMacroValue(), 2.5);
    EXPECT_EQ(o.GetSelHeadMacroName(), "rate");
    // The listed open loads only REAL and MAC, so the other two headers can't be looked up.
    if (!list.empty()) continue;
    ASSERT_GT(o.FindHead("INTS", true), 0);
    // A count of 0 takes everything from the start to the end of that dimension.
    EXPECT_EQ(o.GetIntArray(1, 0, 1, 0), (TKXIntArray{{11, 12, 13}, {21, 22, 23}, {31, 32, 33}}));
    ASSERT_GT(o.FindHead("STRS", true), 0);
    EXPECT_EQ(o.GetStrArray(), (TKXStrArray{"first", "second"}));
  }

  // Saving over the file keeps the old one under a back-up name.
  ASSERT_TRUE(m.SaveHARFile(""));
  // The first save had no old file to keep, so two saves leave exactly one back-up.
  int baks = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    // The back-up name is "m_", 17 more characters and ".bak", 23 in all.
    if (n.size() == 2 + 17 + 4 && n.rfind("m_", 0) == 0 && n.substr(n.size() - 4) == ".bak") ++baks;
  }
  EXPECT_EQ(baks, 1);
  // The raw listing also shows three XX headers at the front, which GetHeadCount leaves out of its
  // 4.
  EXPECT_EQ(m.ListHARFileHeaders(path("m.har"), ',', '"'), "XXCD,XXCR,XXCP,INTS,STRS,REAL,MAC ");
}

TEST_F(HarManTest, FailedSaveLeavesTheFileAsItWas) {
  TKXHARFileManagerV2 m;
  fill(m);
  ASSERT_TRUE(m.SaveHARFile(""));
  const std::string before = text_of(path("m.har"));
  ASSERT_TRUE(m.AddIntHead("MORE", 2, 2));
  harrec_state.write_budget = 100;  // the disk fills up
  EXPECT_FALSE(m.SaveHARFile(""));
  EXPECT_EQ(m.GetLastErrorCode(), 16);
  ResetHarState();
  EXPECT_EQ(text_of(path("m.har")), before);
  // One entry means that the failed save left neither a partial file nor a back-up next to m.har.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(HarManTest, BakFileName) {
  const std::string b = TKXHARFileManagerV2::GetHARBakFileName(" /d/base.har ");
  ASSERT_EQ(b.size(), std::string("/d/base_").size() + 17 + 4);
  EXPECT_EQ(b.substr(0, 8), "/d/base_");
  EXPECT_EQ(b.substr(b.size() - 4), ".bak");
  // The first non-digit after the prefix must be the dot of ".bak", which proves that all 17
  // characters between are digits.
  EXPECT_EQ(b.find_first_not_of("0123456789", 8), b.size() - 4);
}

TEST_F(HarManTest, ValueChecks) {
  TKXHARFileManagerV2 m;
  fill(m);
  ASSERT_GT(m.FindHead("REAL", true), 0);
  struct Case {
    TDim12 ix;
    int code;
    const char* msg;
  } cases[] = {
      {ix(3, 4), 0, ""},
      {ix(3, 4, 2), 5, "Invalid index(2) for DimNo(3) of real header at index 3."},
      {ix(0, 1), 5, "Invalid index(0) for DimNo(1) of real header at index 3."},
      {ix(1, 5), 5, "Invalid index(5) for DimNo(2) of real header at index 3."},
  };
  for (const auto& c : cases) {
    // A refused read returns 0.0, which may also be a real value, so a caller has to look at the
    // error code.
    const double v = m.GetRealVal(c.ix);
    EXPECT_EQ(m.GetLastErrorCode(), c.code) << c.msg;
    EXPECT_EQ(m.GetLastErrorMsg(), c.msg);
    EXPECT_EQ(v, c.code ? 0.0 : 5.0);
  }
  EXPECT_EQ(m.GetRowLabel(1, 0), "REG");
  EXPECT_EQ(m.GetRowLabel(1, 4), "");
  EXPECT_EQ(m.GetLastErrorCode(), 5);
  EXPECT_EQ(m.GetRowIndexFromLabel(1, "USA"), 2);
  // Labels are matched by exact case, unlike header names. The result for a missing label is 1,
  // also the index of AUS, so only the error code tells them apart.
  EXPECT_EQ(m.GetRowIndexFromLabel(1, "usa"), 1);
  EXPECT_EQ(m.GetLastErrorCode(), 10);
  EXPECT_EQ(m.GetLastErrorMsg(), "Label usa for dimension 1 not found.");
  TLab12 lab{"USA", "C3"};
  // USA is row 2 and C3 is column 3, hence 2 + 0.5 * 3 = 3.5.
  EXPECT_EQ(m.GetRealValByName(lab), 2 + 1.5);
  EXPECT_TRUE(m.SetRealValByName(-1, lab));
  EXPECT_EQ(m.GetRealVal(ix(2, 3)), -1);
  // Rows run along dimension 2 from 3 to the end, columns along dimension 1 from 2 for two
  // elements. The first row is therefore (2, 3) = -1 and (3, 3) = 4.5, a transposed window.
  EXPECT_EQ(m.GetRealArray(2, 1, 3, 0, 2, 2, ix(1, 1)), (TKXRealArray{{-1, 3 + 1.5}, {2 + 2.0, 3 + 2.0}}));
  EXPECT_EQ(m.GetRealArray(3, 1, 1, 0, 1, 0, ix(1, 1)), TKXRealArray{});
  // Rows may differ in length: the second has no second value, so element (2, 2) keeps its 2 + 0.5
  // * 2 = 3.
  EXPECT_TRUE(m.SetRealArray({{7, 8}, {9}}, 1, 2, 1, 0, 1, 0, ix(1, 1)));
  EXPECT_EQ(m.GetRealArray(1, 2, 1, 2, 1, 2, ix(1, 1)), (TKXRealArray{{7, 8}, {9, 1.0 + 2 * 0.5 + 1}}));

  // The kind checks on the other headers.
  ASSERT_GT(m.FindHead("STRS", true), 0);
  std::int64_t rows = -1, cols = -1;
  EXPECT_FALSE(m.GetSelHeadIntLen(rows, cols));
  EXPECT_EQ(m.GetLastErrorCode(), 4);
  // Both outputs start at -1 and must be set to 0 even when the call fails.
  EXPECT_EQ(rows + cols, 0);
  EXPECT_FALSE(m.SetStrVal("x", 3));
  EXPECT_EQ(m.GetLastErrorMsg(), "Invalid value index(3) for string header at index 2.");
  EXPECT_FALSE(m.GetStrList(nullptr));
  EXPECT_EQ(m.GetLastErrorCode(), 23);
  ASSERT_GT(m.FindHead("INTS", true), 0);
  rtl::TStringList l;
  l.Add("old");
  EXPECT_FALSE(m.GetStrList(&l));
  EXPECT_EQ(m.GetLastErrorCode(), 4);
  // The caller's list is emptied even though the header is of the wrong kind, so no old lines pass
  // for a result.
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(m.GetIntVal(4, 1), 0);
  EXPECT_EQ(m.GetLastErrorMsg(), "Invalid Row(4)/Col(1) for integer header at index 1.");
  // A 2 by 5 array into the 3 by 3 header from row 2.
  EXPECT_TRUE(m.SetIntArray({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}, 2, 0, 1, 0));
  EXPECT_EQ(m.GetIntArray(0, 0, 0, 0), (TKXIntArray{{11, 12, 13}, {1, 2, 3}, {6, 7, 8}}));
  EXPECT_FALSE(m.SetIntArray({{1}}, 4, 1, 1, 1));
  EXPECT_EQ(m.GetMacroValue(), 0);
  EXPECT_EQ(m.GetLastErrorCode(), 4);
  ASSERT_GT(m.FindHead("MAC", true), 0);
  // A macro header has no real dimensions, so the check already stops at the first one.
  EXPECT_EQ(m.GetRealVal(ix(1, 1)), 0);
  EXPECT_EQ(m.GetLastErrorMsg(), "Invalid DimNo(1) for real header at index 4.");
  EXPECT_TRUE(m.SetMacroValue(4.0, "newname"));
  EXPECT_EQ(m.GetSelHeadMacroName(), "newname");

  // Unchecked access reaches the data directly.
  ASSERT_GT(m.FindHead("INTS", true), 0);
  m.DisableValueAccessChecks = true;
  EXPECT_EQ(m.GetIntVal(3, 3), 8);
  EXPECT_EQ(m.GetLastErrorCode(), 0);
}

TEST_F(HarManTest, ClonesShareTheMastersFile) {
  // Held by pointer so that the master can be destroyed within the test.
  auto m = std::make_unique<TKXHARFileManagerV2>();
  fill(*m);
  // The master owns the clone; this plain pointer must not be deleted.
  TKXHARFileManagerV2* c = m->CloneHARFileManager();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsClone());
  EXPECT_TRUE(m->HasClones());
  EXPECT_EQ(c->MasterHAR(), m.get());
  EXPECT_EQ(c->GetHeadCount(), 4);
  // A clone starts on the master's selection, here the header added last, and moves on its own
  // from then on.
  EXPECT_EQ(c->GetSelHeadName(), "MAC ");
  ASSERT_TRUE(c->SelHead(1));
  EXPECT_EQ(c->GetIntVal(2, 2), 22);
  EXPECT_TRUE(c->SetIntVal(-5, 2, 2));
  ASSERT_TRUE(m->SelHead(1));
  EXPECT_EQ(m->GetIntVal(2, 2), -5);
  // The master's deletion moves the clone's selection.
  ASSERT_TRUE(c->SelHead(3));
  ASSERT_TRUE(m->DelHead(2));
  EXPECT_EQ(c->GetSelHeadName(), "REAL");
  // A clone of a clone is attached to the same master, so clones never form a chain.
  EXPECT_EQ(c->CloneHARFileManager()->MasterHAR(), m.get());
  // Closing and deleting are left to the master, because the data are shared; a clone gets code
  // 11.
  c->CloseHARFile();
  EXPECT_EQ(c->GetLastErrorCode(), 11);
  EXPECT_FALSE(c->DelHead(1));
  EXPECT_EQ(c->GetLastErrorCode(), 11);
  m->CloseHARFile();
  EXPECT_EQ(c->GetHeadCount(), -1);
  EXPECT_EQ(c->GetLastErrorCode(), 1);
  // From here on c points to a freed object.
  m.reset();  // frees the clones with it
}

TEST_F(HarManTest, AppendCopiesHeaders) {
  TKXHARFileManagerV2 a, b;
  fill(a);
  ASSERT_TRUE(b.CreateHARFile(path("b.har")));
  ASSERT_TRUE(b.AddIntHead("INTS", 1, 1));
  // Appending a manager to itself adds nothing and returns 0.
  EXPECT_EQ(b.AppendFromHARFileManager(&b, ""), 0);
  EXPECT_EQ(b.AppendFromHARFileManager(&a, "ints, real,mac"), 2);  // INTS exists already
  EXPECT_EQ(b.GetHeadCount(), 3);
  // Copies: the source's headers stay its own.
  ASSERT_GT(b.FindHead("MAC", true), 0);
  ASSERT_TRUE(b.SetMacroValue(9, ""));
  ASSERT_GT(a.FindHead("MAC", true), 0);
  EXPECT_EQ(a.GetMacroValue(), 2.5);
  // Closing the source first shows that the appended headers don't refer to its data.
  a.CloseHARFile();
  ASSERT_GT(b.FindHead("REAL", true), 0);
  EXPECT_EQ(b.GetRealVal(ix(3, 4)), 5.0);
  EXPECT_EQ(b.GetRowLabel(1, 2), "USA");
}

// The texts a file stores, with damaged or hostile names.
TEST_F(HarManTest, TextsStoredInAFile) {
  {
    // The inner scope ends the manager before the static functions read the saved file by its
    // path.
    TKXHARFileManagerV2 m;
    ASSERT_TRUE(m.CreateHARFile(path("t.axt")));
    ASSERT_TRUE(m.AddStrHead("NBFL", 2, 20));
    ASSERT_TRUE(m.SetStrArray({"line one", "line two"}));
    ASSERT_TRUE(m.AddStrHead("NSFN", 2, 40));
    // The names carry Windows folders and outer blanks; the lookup must trim them and return just
    // the last part.
    ASSERT_TRUE(m.SetStrArray({"C:\\m\\model.nro", "  C:\\m\\model.sti "}));
    ASSERT_TRUE(m.AddStrHead("CMFN", 1, 40));
    // The last part is "..", which is no file name, so the lookup reports the value as not found.
    ASSERT_TRUE(m.SetStrArray({"/m/../../x/.."}));
    ASSERT_TRUE(m.SaveHARFile(""));
  }
  using K = TKXHARTextFile;
  auto r = TKXHARFileManagerV2::GetTextFileName(K::kftSti, path("t.axt"));
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Msg, "model.sti");
  r = TKXHARFileManagerV2::GetTextFileName(K::kftNro, path("t.axt"));
  EXPECT_EQ(r.Msg, "model.nro");
  r = TKXHARFileManagerV2::GetTextFileName(K::kftCmf, path("t.axt"));
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg, "Value for Cmf file name not found.");

  struct Case {
    K kind;
    std::string to, from;
    bool ok;
    std::string msg;
  } cases[] = {
      {K::kftNro, path("out/model.nro"), path("t.axt"), true, ""},
      {K::kftNro, path("out/x"), "", false, "Source file not specified."},
      {K::kftNro, path("out/x"), path("none"), false, "Source file " + path("none") + " not found."},
      {K::kftSti, path("out/x"), path("t.axt"), false,
       "Header for Sti text not found in source file " + path("t.axt") + "."},
      {K::kftNro, path("out/.."), path("t.axt"), false,
       "Header for Nro text could not be saved to file " + path("out/..") + "."},
      {K::kftNro, path("out/"), path("t.axt"), false,
       "Header for Nro text could not be saved to file " + path("out/") + "."},
  };
  fs::create_directory(dir / "out");
  // The Sti case fails although the file does store an Sti file name: names and texts are kept in
  // separate headers.
  for (const auto& c : cases) {
    auto e = TKXHARFileManagerV2::ExtractTextFile(c.kind, c.to, c.from);
    EXPECT_EQ(e.OK, c.ok) << c.to;
    EXPECT_EQ(e.Msg, c.msg);
    EXPECT_EQ(e.Code, c.ok ? 0 : -1);
  }
  // Each string of the header becomes one line, the last one ended by a newline too.
  EXPECT_EQ(text_of(path("out/model.nro")), "line one\nline two\n");
  // A backslash name stays a file inside the folder.
  EXPECT_TRUE(TKXHARFileManagerV2::ExtractTextFile(K::kftNro, path("out/a\\..\\b"), path("t.axt")).OK);
  EXPECT_TRUE(fs::exists(dir / "out" / "b"));
}

TEST_F(HarManTest, AttachAndDetach) {
  TKXHARFileManagerV2 m;
  EXPECT_FALSE(m.AttachHARData(nullptr));
  EXPECT_EQ(m.GetLastErrorCode(), 22);
  EXPECT_EQ(m.GetLastErrorMsg(), "HAR Data rec not specified");
  std::unique_ptr<THarData> hd;
  std::string e;
  ASSERT_TRUE(NewHarFile(hd, "prog x", "05 MAR 2024", false, e)) << e;
  // The manager takes ownership, and hd is empty afterwards.
  EXPECT_TRUE(m.AttachHARData(std::move(hd))) << m.GetLastErrorMsg();
  EXPECT_EQ(m.GetHARFileDateStr().substr(0, 2), "05");
  EXPECT_EQ(m.GetHeadCount(), 0);
  // Detaching hands the data back to the caller and leaves the manager without an open file, so
  // the count is -1 again.
  auto back = m.DetachHARData();
  EXPECT_NE(back, nullptr);
  EXPECT_EQ(m.GetHeadCount(), -1);
  EXPECT_FALSE(m.AttachHARData(std::make_unique<THarData>()));
  EXPECT_EQ(m.GetLastErrorCode(), 22);
  EXPECT_EQ(m.GetHeadCount(), 0);  // the data stay attached
}

}  // namespace
