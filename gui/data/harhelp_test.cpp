/*
 * Tests the header fetchers against a small HAR file that the fixture builds in memory and also
 * writes to disk, so that both sources can be asked for the same headers. Each test gets a fresh
 * pair from SetUp. The tests cover successful fetches, the wording of refusals, size checks, and
 * some operations of THarData itself, such as sorting and partial reading. Messages arrive in the
 * shared string e, which must be examined before the next call overwrites it.
 */
#include "gui/data/harhelp.h"

#include <gtest/gtest.h>

#include "gui/data/har_test_support.h"
#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace harhelp;
using namespace kxhar;
namespace fs = std::filesystem;

namespace {

// Holds three real headers, one of integers, one of strings and one of single characters. Expected
// values throughout the tests depend on these sizes and on the order of adding.
class HarHelpTest : public kxhar_test::HarFolderTest {
 protected:
  void SetUp() override {
    kxhar_test::HarFolderTest::SetUp();
    harwrite_state.SparseZeroPercent = 100;
    ASSERT_TRUE(NewHarFile(hd, "prog", "today", false, e)) << e;
    // The order counts: INTS comes fourth, and a later test expects header number 4 for it. The
    // coefficient names differ from the header names in order, so a sort by one cannot pass for a
    // sort by the other.
    real("VEC5", {5}, "vcoef");
    real("MAT", {5, 2}, "zeta");
    real("ALPH", {3}, "Alpha");
    PKXHeader h;
    ASSERT_TRUE(Create2I(h, "INTS", "ints", 4, 1, e));
    // Gives 7, 14, 21, 28, so that a value shows which row it came from.
    for (int r = 1; r <= 4; ++r) h->SetIntArrElm(r, 1, r * 7);
    ASSERT_TRUE(hd->AddHeaderNil(h, e));
    // The declared length is 3 though "de" has two characters, which lets the tests see that the
    // length comes from the header and that "de" comes back unpadded.
    ASSERT_TRUE(Create1C(h, "STRS", "s", {"abc", "de"}, 3, e));
    hd->AddItem(std::move(h));
    ASSERT_TRUE(Create1C(h, "CHRS", "c", {"x", "y"}, 1, e));
    hd->AddItem(std::move(h));
    file = (dir / "h.har").string();
    std::string lost;
    // Written after the last header is added, so the file has all six.
    ASSERT_TRUE(hd->WriteHarFile(file, "prog", "today", lost, e)) << e;
  }
  void TearDown() override {
    kxhar_test::HarFolderTest::TearDown();
  }
  // Adds a real header whose sizes are listed from dimension 7 downwards. It returns void because
  // ASSERT_TRUE returns from the function it stands in.
  void real(const std::string& n, std::initializer_list<std::int64_t> fd, const std::string& coef) {
    TDims d;
    kxdyndim::ResetDimIx(d, 1);
    int k = 1;
    // The first size goes to d[7], the second to d[6]: {5, 2} gives 5 columns and 2 rows. The
    // other dimensions keep what ResetDimIx set.
    for (auto v : fd) d[8 - k++] = v;
    PKXHeader h;
    ASSERT_TRUE(CreateUnLabelledRE(h, n, n, static_cast<std::int32_t>(fd.size()), d, true, e)) << e;
    // The counter runs on across rows, so VEC5 holds 1 to 5 and MAT holds 1 to 5 in one row and 6
    // to 10 in the other.
    std::int64_t p = 0;
    h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const TKXDim1<double>& row, const TDims&) {
      for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i) row[i] = static_cast<double>(++p);
      return true;
    });
    h->SetCoeffName(coef);
    hd->AddItem(std::move(h));
  }
  std::unique_ptr<THarData> hd;
  std::string file;
};

}  // namespace

TEST_F(HarHelpTest, VectorsFromFileAndMemory) {
  std::vector<double> r;
  std::int64_t n = 0, len = 0;
  // The lower case name also shows that the lookup in the file ignores case.
  ASSERT_TRUE(GetRealVectorHAFindSize(file, "vec5", r, n, e)) << e;
  EXPECT_EQ(n, 5);
  // Five values give six entries, as entry 0 is the unused zero.
  EXPECT_EQ(r, (std::vector<double>{0, 1, 2, 3, 4, 5}));
  std::vector<std::int32_t> iv;
  ASSERT_TRUE(GetIntegerVectorPHarDataFindSize(*hd, "INTS", iv, n, e)) << e;
  EXPECT_EQ(iv, (std::vector<std::int32_t>{0, 7, 14, 21, 28}));
  std::vector<std::string> sv;
  ASSERT_TRUE(GetCharacterVectorHAFindSizes(file, "STRS", sv, n, len, e)) << e;
  EXPECT_EQ(sv, (std::vector<std::string>{"", "abc", "de"}));
  EXPECT_EQ(len, 3);
  THarVector v;
  ASSERT_TRUE(GetHarVectorMaybeAllocate("?", hd.get(), "CHRS", false, false, false, vkChars, v, n, len, e)) << e;
  EXPECT_EQ(v.Chars, (std::vector<char>{'\0', 'x', 'y'}));
  ASSERT_TRUE(GetLenIntVecHA(file, "INTS", n, e)) << e;
  EXPECT_EQ(n, 4);
  std::int64_t nr = 0, nc = 0;
  // The real vector counts as one row of five columns, unlike the integer one.
  ASSERT_TRUE(FindDimsVecReal(file, nullptr, "VEC5", true, false, nr, nc, e));
  EXPECT_EQ(nr, 1);
  EXPECT_EQ(nc, 5);
}

TEST_F(HarHelpTest, RefusalsNameTheHeader) {
  THarVector v;
  std::int64_t n = 4, len = 1;
  // The text in msg is the start of the expected message, since outer levels may append more
  // lines. Between them the cases cover a file name given with an in-memory source, two columns,
  // strings asked for as characters, a wrong count and a wrong type.
  struct Case {
    std::string fname;
    bool from_file;
    std::string head;
    int kind;
    bool check;
    std::string msg;
  } cases[] = {
      {"x.har", false, "VEC5", vkReals, false, "fnam<>?\r\nAt RE header VEC5 [LocateTypedHeader]"},
      {"?", false, "MAT", vkReals, false, "Expected one column of data but found 2\r\nAt RE header MAT [GetHarVectorMaybeAllocate]"},
      {"?", false, "STRS", vkChars, false, "Expected single characters but found strings length3\r\nAt 1C header STRS"},
      {"?", false, "VEC5", vkReals, true, "At header VEC5,  expected 4 reals, but found 5. \r\nAt RE header VEC5"},
      {"?", false, "INTS", vkStrings, false, "Header INTS is type 2I, expected 1C\r\nAt 1C header INTS [LocateTypedHeader]"},
  };
  for (const Case& c : cases) {
    // The call takes n by reference and may store a found size in it, so it is set again each
    // time. The VEC5 case relies on 4 being compared with 5.
    n = 4;
    EXPECT_FALSE(GetHarVectorMaybeAllocate(c.fname, c.from_file ? nullptr : hd.get(), c.head, c.from_file, c.check,
                                           false, c.kind, v, n, len, e));
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix.
    EXPECT_EQ(e.rfind(c.msg, 0), 0u) << e;
  }
  std::int64_t m = 0;
  EXPECT_FALSE(GetLenIntVecHA(file, "NONE", m, e));
  // Looked for anywhere in e, because the callers further out add their own lines.
  EXPECT_NE(e.find("Header NONE not found.[GetTypedHeaderFromHarFile]"), std::string::npos) << e;
  EXPECT_TRUE(AllDigits(""));
  EXPECT_FALSE(AllDigits("12a"));
  EXPECT_TRUE(HeadInHedList("abc", {"XYZ", "ABC"}));
}

TEST_F(HarHelpTest, UtilitiesOfTheInMemoryFile) {
  std::int32_t n = 0, hedno = 0;
  // The value is the first element of INTS, and the header number counts from 1.
  ASSERT_TRUE(hd->IntFromHeader("ints", n, hedno, e)) << e;
  EXPECT_EQ(n, 7);
  EXPECT_EQ(hedno, 4);
  EXPECT_FALSE(hd->IntFromHeader("STRS", n, hedno, e));
  EXPECT_EQ(e, "Header STRS is type 1C, expected 2I [IntFromHeader]");
  std::int64_t tot = 0, one = 0;
  hd->GetMemSizesHarData(4, tot, one);
  // The terms are the element counts of the headers in order of adding. A string counts as one
  // whatever its length, so STRS adds 2 and not 6.
  EXPECT_EQ(tot, 5 + 10 + 3 + 4 + 2 + 2);
  EXPECT_EQ(one, 5 + 5);
  ASSERT_TRUE(hd->SortHeadersByCoeffName(true, e));
  std::vector<std::string> order;
  for (auto& h : hd->FHeadList) order.push_back(h->Header);
  // Real headers come first by coefficient name, Alpha, vcoef, zeta, followed by the others by
  // header name. Names are padded to four characters, hence "MAT ".
  EXPECT_EQ(order, (std::vector<std::string>{"ALPH", "VEC5", "MAT ", "CHRS", "INTS", "STRS"}));
  ASSERT_TRUE(hd->SortHeadersByCoeffName(false, e));
  // With false the headers without a coefficient name come first, so the three real ones begin at
  // index 3.
  EXPECT_EQ(hd->FHeadList[0]->Header, "CHRS");
  EXPECT_EQ(hd->FHeadList[3]->Header, "ALPH");

  std::unique_ptr<THarData> some = std::make_unique<THarData>();
  std::int32_t found = 0, read = 0;
  bool all = false;
  // The file was written before the sorting above and is not affected by it. The call succeeds
  // although NONE is missing; the absent name is reported through all and e instead.
  ASSERT_TRUE(ReadHarFileOnlySomeRealHeaders(file, {"mat", "NONE"}, found, read, all, some.get(), e)) << e;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(read, 7);  // XXCD, XXCR, XXCP, INTS, STRS, CHRS and MAT
  EXPECT_FALSE(all);
  EXPECT_EQ(e, "NONE*");
  // INTS was not asked for but is there, as the partial read leaves out real headers alone.
  TKXHeader* ints = some->GetHeadItem(some->FindHedNo("INTS"));
  // Changing from 4 by 1 to 2 by 3 must keep the old value 14 at row 2, column 1.
  ASSERT_TRUE(ReDimIntegerHeader(*ints, 2, 3, e)) << e;
  EXPECT_EQ(ints->GetIntArrElm(2, 1), 14);
  EXPECT_EQ(ints->KXDim1Len(), 3);
}

TEST_F(HarHelpTest, CheckedShorthandsCompareSizes) {
  std::vector<std::int32_t> iv;
  std::vector<std::string> sv;
  ASSERT_TRUE(GetIntegerVectorHACheckSize(file, "INTS", iv, 4, e)) << e;
  EXPECT_EQ(iv, (std::vector<std::int32_t>{0, 7, 14, 21, 28}));
  ASSERT_TRUE(GetCharacterVectorHACheckSizes(file, "STRS", sv, 2, 3, e)) << e;
  EXPECT_EQ(sv, (std::vector<std::string>{"", "abc", "de"}));
  ASSERT_TRUE(GetCharacterVectorPHarDataCheckSizes(*hd, "STRS", sv, 2, 3, e)) << e;
  ASSERT_TRUE(GetCharacterVectorHACheckNString(file, "STRS", sv, 2, e)) << e;
  THarVector v;
  // The string length of 1 is ignored for reals.
  ASSERT_TRUE(GetHarVectorCheck(file, nullptr, "VEC5", true, vkReals, v, 5, 1, e)) << e;
  EXPECT_EQ(v.Reals.size(), 6u);
  ASSERT_TRUE(GetHarVectorCheckNRow("?", hd.get(), "STRS", false, vkStrings, v, 2, e)) << e;

  // The calls are stored as lambdas that capture by reference and run in the loop below, so they
  // share iv, sv, v and e. Running each one there lets its message be compared before the next
  // replaces it.
  struct Case {
    const char* what;
    std::function<bool()> call;
    std::string msg;  // start of the message
  } cases[] = {
      {"real vector of 5 asked as 4", [&] { return GetHarVectorCheck("?", hd.get(), "VEC5", false, vkReals, v, 4, 1, e); },
       "At header VEC5,  expected 4 reals, but found 5. "},
      {"integers 3 of 4", [&] { return GetIntegerVectorHACheckSize(file, "INTS", iv, 3, e); },
       "At header INTS,  expected 3 integers, but found 4. "},
      {"string length 4 of 3", [&] { return GetCharacterVectorHACheckSizes(file, "STRS", sv, 2, 4, e); },
       "At header STRS,  expected 4 string length, but found 3. "},
      {"strings 3 of 2 in memory", [&] { return GetCharacterVectorPHarDataCheckSizes(*hd, "STRS", sv, 3, 3, e); },
       "At header STRS,  expected 3 strings, but found 2. "},
      {"count only, 1 of 2", [&] { return GetCharacterVectorHACheckNString(file, "STRS", sv, 1, e); },
       "At header STRS,  expected 1 strings, but found 2. "},
      {"count only, real 4 of 5", [&] { return GetHarVectorCheckNRow(file, nullptr, "VEC5", true, vkReals, v, 4, e); },
       "At header VEC5,  expected 4 reals, but found 5. "},
      {"integers from a 1C header", [&] { return GetIntegerVectorHACheckSize(file, "STRS", iv, 2, e); },
       "Expected data of type 2I at header \"STRS\" but found data of type 1C"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call()) << c.what;
    // The last case reads from disk, so its wording comes from CheckHeadType and differs from the
    // in-memory type message tested earlier.
    EXPECT_EQ(e.rfind(c.msg, 0), 0u) << c.what << ": " << e;
  }
}
