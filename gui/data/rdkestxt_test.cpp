/*
 * Checks the text data reader, the export to text and the conversions between text and Header
 * Array files. Each test writes small files into a scratch folder, reads them through the public
 * functions and compares headers, values, line counts or error messages. The fixture resets the
 * process-wide state before and after each test, because automatic header names depend on a
 * counter that outlives a single read. Within one test that counter keeps running from file to
 * file.
 */
#include "gui/data/rdkestxt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cmake/test_scratch_folder.h"

using namespace kxhar;
using namespace rdkestxt;
namespace fs = std::filesystem;

namespace {

class TextDataTest : public ::testing::Test {
 protected:
  // Without the counter reset, the automatic names expected below (N001, N002) would depend on the
  // tests run before.
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/gui_txt_");
    ResetHarState();
    rdkes_state.Reset();
    harwrite_state.SparseZeroPercent = 60;
  }
  void TearDown() override {
    ResetHarState();
    rdkes_state.Reset();
    fs::remove_all(dir);
  }
  // Written in binary so that line ends reach the reader exactly as the test gives them. The
  // default name is reused, so a second call replaces the first file.
  std::string file(const std::string& text, const std::string& name = "d.txt") {
    std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Lists the matrix row by row with slot 7, the first size of the file, varying fastest. For
  // arrays in the default order this differs from the order of the text.
  std::vector<double> values(const TKXHeader& h) {
    std::vector<double> v;
    h.RealMat.ForEachRow(h.RealMat.DimLen, [&](const TKXDim1<double>& row, const TDims&) {
      for (std::int64_t i = 1; i <= h.RealMat.DimLen[7]; ++i) v.push_back(row[i]);
      return true;
    });
    return v;
  }
  fs::path dir;
  std::unique_ptr<THarData> hd;
  std::int32_t lines = 0;
  std::string e;
};

}  // namespace

TEST_F(TextDataTest, ArraysOfEveryKind) {
  const std::string text =
      "! a parameter file\n\n"
      "3 2 real header \"ab\" longname \"a 3 x 2, \"\"matrix\" ! comment\n ;\n"  // quotes kept whole
      "1, 2\n3 4 ! rest\n2*5.\n"
      "2 integer row_order header \"INTS\";\n2.5\n3.5\n"
      "2 strings length 4 header \"STRS\" coefficient foo bar;\nabcdefgh\n  x ! cut\n"
      "2 2 col_order;\n1 2 3 4\n"
      "2 real;\n0*9 1 2\n";
  ASSERT_TRUE(ReadKesTextFile(file(text), hd, lines, false, e)) << e;
  ASSERT_EQ(hd->HeadCount(), 5);
  TKXHeader* ab = hd->GetHeadItem(1);
  EXPECT_EQ(ab->Header, "AB  ");
  // ClassifyParms sets "RL" for real arrays; once completed, the header reports "RE".
  EXPECT_EQ(ab->GetHeadType(), "RE");
  // Rows of the first size, values over the second: file element (i1, i2).
  EXPECT_EQ(values(*ab), (std::vector<double>{1, 3, 5, 2, 4, 5}));
  TKXHeader* in = hd->GetHeadItem(2);
  EXPECT_EQ(in->GetIntArrElm(1, 1), 2);  // ties to even
  EXPECT_EQ(in->GetIntArrElm(2, 1), 4);
  std::string s, d;
  ASSERT_TRUE(GetStringsFromHeader(*hd->GetHeadItem(3), s, d, ";", e)) << e;
  // The first string is cut to length 4; the second loses its comment and the blanks around it.
  EXPECT_EQ(s, "abcd;x");
  // This array names no header and no kind, so it is real and takes the first automatic name.
  EXPECT_EQ(hd->GetHeadItem(4)->Header, "N001");
  // In column order the first size varies fastest, so the values come back as written. The default
  // order would give 1, 3, 2, 4.
  EXPECT_EQ(values(*hd->GetHeadItem(4)), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(hd->GetHeadItem(5)->Header, "N002");
  EXPECT_EQ(lines, 17);
}

TEST_F(TextDataTest, ExportAndReadBack) {
  std::unique_ptr<THarData> src;
  ASSERT_TRUE(NewHarFile(src, "p", "d", false, e));
  PKXHeader h;
  TDims dd;
  kxdyndim::ResetDimIx(dd, 1);
  dd[7] = 2;
  dd[6] = 3;
  dd[5] = 2;
  ASSERT_TRUE(CreateUnLabelledRE(h, "REAL", "say \"hi\"", 3, dd, true, e)) << e;
  std::int64_t p = 0;
  h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const TKXDim1<double>& row, const TDims&) {
    // Steps of one eighth, from -0.875 to 0.5, are exact in binary and short in decimal, so the
    // values read back can be compared for equality.
    for (std::int64_t i = 1; i <= 2; ++i) row[i] = 0.125 * static_cast<double>(++p) - 1;
    return true;
  });
  src->AddItem(std::move(h));
  ASSERT_TRUE(Create2I(h, "ONER", "", 1, 5, e));
  for (int c = 1; c <= 5; ++c) h->SetIntArrElm(1, c, c * 11);
  ASSERT_TRUE(src->AddHeaderNil(h, e));
  ASSERT_TRUE(Create1C(h, "STRS", "strings", {"alpha", "beta"}, 12, e));
  src->AddItem(std::move(h));
  const std::string f = (dir / "out.txt").string();
  ASSERT_TRUE(src->SaveHARasKesTextFile(f, e)) << e;
  std::ifstream in(f, std::ios::binary);
  std::string first;
  std::getline(in, first);
  // The sizes appear from slot 7 downwards, and double quotes in the long name become single ones.
  // The "\r" is still there because getline removes just the "\n".
  EXPECT_EQ(first, "2 3 2 Real SpreadSheet Header \"REAL\" LongName \"say 'hi'\";\r");
  ASSERT_TRUE(ReadKesTextFile(f, hd, lines, false, e)) << e;
  EXPECT_EQ(values(*hd->GetHeadItem(1)), values(*src->GetHeadItem(1)));
  TKXHeader* ints = hd->GetHeadItem(2);
  EXPECT_EQ(ints->KXDim2Len(), 5);  // one row of five comes back as five rows
  EXPECT_EQ(ints->GetIntArrElm(5, 1), 55);
  std::string s, d;
  ASSERT_TRUE(GetStringsFromHeader(*hd->GetHeadItem(3), s, d, ",", e));
  EXPECT_EQ(s, "alpha,beta");
  // And on to a Header Array file.
  std::string lost;
  ASSERT_TRUE(hd->WriteHarFile((dir / "back.har").string(), "Dravolin", "now", lost, e)) << e;
}

TEST_F(TextDataTest, DamagedFilesNameLineAndCause) {
  // In "too few values then next array" the reader still wants a third number and takes the next
  // statement as a value line: "2" passes as a number and "real;" does not, which is the error
  // expected.
  struct Case {
    std::string what, text, msg;
  } cases[] = {
      {"unclosed quotes", "2 header \"ab;\n", "Unclosed quotes"},
      {"no semicolon", "2 real\n", "Can't find semicolon to end How Much Data line\r\nwhich should start at line 1"},
      {"too few values then next array", "3 real;\n1 2\n2 real;\n1 2\n", "\"real;\" is not a number"},
      {"too many on last line", "2 real;\n1 2 3\n", "Too many real numbers"},
      {"premature end", "4 real;\n1 2\n", "Premature end of file"},
      {"keyword twice", "2 real real;\n", "\"REAL\" appears twice"},
      {"incompatible", "2 real integer;\n", "Incompatible Items"},
      {"strings alone", "2 strings;\n", "\"Strings\" and \"Length\" must go together"},
      {"long header", "2 header \"ABCDE\";\n", "Header too long"},
      {"negative", "-2 real;\n", "where integers should be >= 0 "},
      {"superfluous", "2 real 3;\n", "Superflous integer"},
      {"strings short", "2 strings length 3;\nabc\n", "Unexpected end of file"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadKesTextFile(file(c.text), hd, lines, false, e)) << c.what;
    // The cause is searched for inside e, since the reader puts line and file in front and the
    // names of its routines behind.
    EXPECT_NE(e.find(c.msg), std::string::npos) << c.what << ": " << e;
    EXPECT_EQ(hd, nullptr);
  }
  EXPECT_FALSE(ReadKesTextFile(file("2 real;\n1 2\n3 real;\n1 2\n"), hd, lines, false, e));
  EXPECT_EQ(e.rfind("Near line 4 of file: " + (dir / "d.txt").string() + "\r\nLast Header read OK=N", 0), 0u) << e;
  // A ".csv" file is read from a copy that does not stay behind. The copy
  // goes to a temporary folder of this test's own: in the shared one, the
  // copies of other tests running beside it would come and go.
  const fs::path own = fs::path(dir) / "tmp";
  fs::create_directories(own);
  const char* was = std::getenv("TMPDIR");
  // Copied into a string because the pointer from getenv may become invalid once setenv changes
  // the variable.
  const std::string before = was ? was : "";
  ::setenv("TMPDIR", own.c_str(), 1);
  const fs::path used = fs::temp_directory_path();
  // The result is kept for later so that TMPDIR is restored first: a failing ASSERT leaves the
  // test at once and would skip the restore.
  const bool read = ReadKesTextFile(file("2 real;\n1,2\n", "p.CSV"), hd, lines, false, e);
  was ? (void)::setenv("TMPDIR", before.c_str(), 1) : (void)::unsetenv("TMPDIR");
  // Shows that the own folder was really in use; otherwise finding it empty would prove nothing
  // about the copy.
  ASSERT_EQ(used, own);
  ASSERT_TRUE(read) << e;
  EXPECT_TRUE(fs::is_empty(own));
  // A file with no statement at all is read successfully and gives no headers.
  ASSERT_TRUE(ReadKesTextFile(file("! only comments\n\n"), hd, lines, false, e));
  EXPECT_EQ(hd->HeadCount(), 0);
}

#include "gui/data/txthar.h"

// After both conversions the headers carry their position as name: the third is "0003", and the
// strings once called "S" are found as "0002".
TEST_F(TextDataTest, ConversionsBothWaysWithRenumbering) {
  const std::string txt = file("2 2 real header \"ZZ\";\n1 2\n3 4\n1 strings length 3 header \"S\";\nabc\n"
                               "2 integer header \"I\";\n7 8\n");
  const std::string har = (dir / "c.har").string(), back = (dir / "back.txt").string();
  std::int32_t n = 0;
  ASSERT_TRUE(txthar::TXTtoHAR(txt, har, "Dravolin", true, n, e)) << e;
  EXPECT_EQ(n, 3);
  ASSERT_TRUE(txthar::HARtoTXT(har, back, false, true, n, e)) << e;
  EXPECT_EQ(n, 3);
  ASSERT_TRUE(ReadKesTextFile(back, hd, lines, false, e)) << e;
  EXPECT_EQ(hd->GetHeadItem(3)->Header, "0003");
  // "1 2" and "3 4" are read with the second size fastest, while values lists the first size
  // fastest, hence 1, 3, 2, 4.
  EXPECT_EQ(values(*hd->GetHeadItem(1)), (std::vector<double>{1, 3, 2, 4}));
  std::string s;
  ASSERT_TRUE(hd->GetStringFromHeadName("0002", s, e)) << e;
  EXPECT_EQ(s, "abc");
  // A text without arrays converts successfully with a count of 0.
  ASSERT_TRUE(txthar::TXTtoHAR(file("! nothing\n"), har, "Dravolin", false, n, e)) << e;
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(txthar::RenumberHeaders(nullptr, e));
  EXPECT_EQ(e, "Unexpected Nil Pointer [RenumberHeaders]");
}
