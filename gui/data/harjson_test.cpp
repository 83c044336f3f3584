/*
 * Tests the JSON form of header array files: the exact text for one header, whole files saved and
 * then loaded into a second manager, and damaged input with its error codes. Each test runs in a
 * scratch folder made before it and removed after it. The manager works on a selected header, so a
 * test first finds a header by name and then reads its JSON or values. Round trips compare the
 * JSON text of two managers, which leans on the test that spells that text out literally. Faults
 * in a single header are expected as code 23, those met by a file load as code 13.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "gui/data/har_damaged_cases.h"
#include "gui/data/harfileman.h"
#include "cmake/test_scratch_folder.h"

namespace fs = std::filesystem;
using namespace kxhar;

namespace {

// GoogleTest builds a new fixture object for each test, so dir is not carried from one test to the
// next. The managers are locals of the test bodies and are destroyed before TearDown removes the
// folder holding their files.
class HarJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/gui_harjson_");
    ResetHarState();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& n) const { return (dir / n).string(); }
  // Reads the bytes unchanged in binary mode. A file that cannot be opened gives an empty string,
  // so a missing file shows up as a failed text search in the caller.
  static std::string text_of(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  // REAL: 2 x 3 with sets REG (A, B) and COM (X, Y, Z); I31: 3 x 1;
  // I23: 2 x 3; STRS; MAC.
  void fill(TKXHARFileManagerV2& m) {
    // The ASSERT macros return from the function they stand in, so a failure here ends fill but
    // not the test that called it; fill must return void for them to compile.
    ASSERT_TRUE(m.CreateHARFile(path("j.har")));
    ASSERT_TRUE(m.AddRealHead("REAL", 2, TDim12{2, 3}));
    // Each value names its own place: row 2, column 1 holds 10 * 2 + 1 + 0.25 = 21.25. A swap of
    // rows and columns therefore changes the text, and the quarter is exact in binary, so no
    // rounding shows.
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 3; ++j) ASSERT_TRUE(m.SetRealVal(10 * i + j + 0.25, TDim12{i, j, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(m.SetRowLabel("REG", 1, 0));
    ASSERT_TRUE(m.SetLabelArray({"A", "B"}, 1));
    ASSERT_TRUE(m.SetRowLabel("COM", 2, 0));
    ASSERT_TRUE(m.SetLabelArray({"X", "Y", "Z"}, 2));
    // One column: the expected JSON of this header has a single dimension of 3, while the 2 x 3
    // header below keeps two.
    ASSERT_TRUE(m.AddIntHead("I31", 3, 1));
    ASSERT_TRUE(m.SetIntArray({{1}, {2}, {3}}, 1, 0, 1, 0));
    ASSERT_TRUE(m.AddIntHead("I23", 2, 3));
    ASSERT_TRUE(m.SetIntArray({{1, 2, 3}, {4, 5, 6}}, 1, 0, 1, 0));
    ASSERT_TRUE(m.AddStrHead("STRS", 2, 12));
    // A quote and a tab are characters that JSON must escape; the expected text holds them as
    // backslash-quote and backslash-t.
    ASSERT_TRUE(m.SetStrArray({"a \"quoted\"", "tab\there"}));
    // 0.1 has no exact binary form, so the expected text 0.1 also pins how many digits are
    // written.
    ASSERT_TRUE(m.AddMacroHead("MAC", "rate", 0.1));
  }
  fs::path dir;
};

TEST_F(HarJsonTest, TextOfEachKind) {
  TKXHARFileManagerV2 m;
  fill(m);
  // An Index of -1 marks the dimension along which Values run. Reals run down the first dimension,
  // so [-1,1] lists (1,1) and (2,1) as 11.25 and 21.25; integers run along the second, so [1,-1]
  // is row 1. HeadName is padded with blanks to four characters, as in "I31 ", and HeadDesc is
  // not.
  struct Case {
    const char* head;
    std::string json;
  } cases[] = {
      {"REAL",
       R"([{"ObjType":"HeadInfo","HeadType":"R","HeadName":"REAL","HeadDesc":"REAL","HasSets":true,"NumDim":2,)"
       R"("DimLen":[2,3],"DataSize":4},{"ObjType":"SetNames","SetNames":["REG","COM"],"REG":["A","B"],)"
       R"("COM":["X","Y","Z"]},{"ObjType":"HeadData","Index":[-1,1],"Values":[11.25,21.25]},)"
       R"({"ObjType":"HeadData","Index":[-1,2],"Values":[12.25,22.25]},)"
       R"({"ObjType":"HeadData","Index":[-1,3],"Values":[13.25,23.25]}])"},
      {"I31",
       R"([{"ObjType":"HeadInfo","HeadType":"I","HeadName":"I31 ","HeadDesc":"I31","NumDim":1,"DimLen":[3],)"
       R"("DataSize":4},{"ObjType":"HeadData","Index":[-1],"Values":[1,2,3]}])"},
      {"I23",
       R"([{"ObjType":"HeadInfo","HeadType":"I","HeadName":"I23 ","HeadDesc":"I23","NumDim":2,"DimLen":[2,3],)"
       R"("DataSize":4},{"ObjType":"HeadData","Index":[1,-1],"Values":[1,2,3]},)"
       R"({"ObjType":"HeadData","Index":[2,-1],"Values":[4,5,6]}])"},
      {"STRS",
       R"([{"ObjType":"HeadInfo","HeadType":"S","HeadName":"STRS","HeadDesc":"STRS","NumDim":1,"DimLen":[2],)"
       R"("DataSize":12},{"ObjType":"HeadData","Index":[-1],"Values":["a \"quoted\"","tab\there"]}])"},
      {"MAC",
       R"([{"ObjType":"HeadInfo","HeadType":"M","HeadName":"MAC ","HeadDesc":"MAC","DataSize":4,)"
       R"("MacroName":"rate","MacroValue":0.1}])"},
  };
  for (const auto& c : cases) {
    // FindHead returns an index counted from 1, or 0 for no match. With true it also selects the
    // header, which GetHeadAsJSON needs because it takes no name.
    ASSERT_GT(m.FindHead(c.head, true), 0);
    EXPECT_EQ(m.GetHeadAsJSON(), c.json) << c.head;
  }
}

// Save the whole file as JSON, load it into a new empty file, compare.
TEST_F(HarJsonTest, RoundTrip) {
  TKXHARFileManagerV2 m;
  fill(m);
  // The result is the number of headers written, here the five that fill made.
  EXPECT_EQ(m.SaveHARFileAsJSON(path("j.json"), ""), 5) << m.GetLastErrorMsg();
  EXPECT_EQ(m.GetLastErrorCode(), 0);
  const std::string text = text_of(path("j.json"));
  // The creation date differs from run to run, so the searched text stops at the quote that opens
  // it.
  EXPECT_NE(text.find(R"({"ObjType":"FileInfo","NumHead":5,"CreationDate":")"), std::string::npos);

  TKXHARFileManagerV2 o;
  ASSERT_TRUE(o.CreateHARFile(path("o.har")));
  EXPECT_EQ(o.LoadHARFileFromJSON(path("j.json"), ""), 5) << o.GetLastErrorMsg();
  EXPECT_EQ(o.GetLastErrorCode(), 0);
  for (const char* h : {"REAL", "I31", "I23", "STRS", "MAC"}) {
    // Both managers must select the header anew in each pass, since both GetHeadAsJSON calls read
    // the current selection.
    ASSERT_GT(m.FindHead(h, true), 0);
    ASSERT_GT(o.FindHead(h, true), 0) << h;
    EXPECT_EQ(o.GetHeadAsJSON(), m.GetHeadAsJSON()) << h;
  }
  // The loop left MAC selected, so REAL is selected again before its labels are read. Label 3 of
  // dimension 2 is the Z of the second set.
  ASSERT_GT(o.FindHead("REAL", true), 0);
  EXPECT_EQ(o.GetRowLabel(2, 3), "Z");

  // A list naming no header writes only the file information.
  EXPECT_EQ(m.SaveHARFileAsJSON(path("none.json"), "NOPE"), 0);
  // The 36 characters compared end just after the comma that follows NumHead, ahead of the date.
  EXPECT_EQ(text_of(path("none.json")).substr(0, 36), R"([[{"ObjType":"FileInfo","NumHead":0,)");
  // Loading over an existing header keeps its index; another kind fails.
  ASSERT_GT(o.FindHead("I23", true), 0);
  // Without this changed value the load below could do nothing and still pass; reading back 1
  // shows that the data came from the file. The name is given in lower case to show that case does
  // not matter in the match.
  ASSERT_TRUE(o.SetIntVal(99, 1, 1));
  EXPECT_EQ(o.LoadHARFileFromJSON(path("j.json"), "i23"), 1);
  EXPECT_EQ(o.FindHead("I23", true), 3);
  EXPECT_EQ(o.GetIntVal(1, 1), 1);
  // The integer header is replaced by a string header of the same name, so the load finds the name
  // but the wrong kind and applies nothing.
  ASSERT_TRUE(o.SelHead(3));
  ASSERT_TRUE(o.DelSelHead());
  ASSERT_TRUE(o.AddStrHead("I23", 1, 4));
  EXPECT_EQ(o.LoadHARFileFromJSON(path("j.json"), "I23"), 0);
  EXPECT_EQ(o.GetLastErrorCode(), 13);
  EXPECT_EQ(o.GetLastErrorMsg(), "Current header type S does not match JSON header type I.");
}

// Headers without long names: any number of them, and a JSON file of such
// headers (the fixture, saved by this program) loads back whole and saves
// again as it was.
TEST_F(HarJsonTest, HeadersWithoutLongNamesRoundTrip) {
  TKXHARFileManagerV2 m;
  ASSERT_TRUE(m.CreateHARFile(path("n.har")));
  ASSERT_TRUE(m.AddIntHead("INTS", 2, 1));
  ASSERT_TRUE(m.SetIntArray({{1}, {2}}, 1, 0, 1, 0));
  ASSERT_TRUE(m.AddRealHead("REAL", 1, TDim12{2}));
  ASSERT_TRUE(m.SetRealVal(0.5, TDim12{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  ASSERT_TRUE(m.AddStrHead("STRS", 1, 4));
  ASSERT_TRUE(m.SetStrArray({"abc"}));
  // Headers are numbered from 1 in the order they were added.
  for (int h = 1; h <= 3; ++h) {
    ASSERT_TRUE(m.SelHead(h));
    ASSERT_TRUE(m.SetLongHeadName("")) << m.GetLastErrorMsg();
  }
  // A long name that is there is still one of its kind.
  ASSERT_TRUE(m.SelHead(1));
  ASSERT_TRUE(m.SetLongHeadName("Counts"));
  ASSERT_TRUE(m.SelHead(2));
  // Long names are compared without regard to case: "counts" on header 2 collides with "Counts" on
  // header 1, and the message gives the index of the holder.
  EXPECT_FALSE(m.SetLongHeadName("counts"));
  EXPECT_EQ(m.GetLastErrorMsg(), "Long header name \"counts\" already exists at index 1.");
  ASSERT_TRUE(m.SelHead(1));
  // Takes the name away again, so that the file saved next matches the fixture, whose headers have
  // no long names.
  ASSERT_TRUE(m.SetLongHeadName(""));
  ASSERT_EQ(m.SaveHARFileAsJSON(path("n.json"), ""), 3) << m.GetLastErrorMsg();

  // The fixture is compared with the headers built above, so a change to their names, sizes or
  // values needs the same change in no-long-names.json.
  const std::string fixture = std::string(KX_TESTDATA_DIR) + "/no-long-names.json";
  for (const std::string& f : {fixture, path("n.json")}) {
    SCOPED_TRACE(f);
    TKXHARFileManagerV2 o;
    ASSERT_TRUE(o.CreateHARFile(path("o.har")));
    EXPECT_EQ(o.LoadHARFileFromJSON(f, ""), 3) << o.GetLastErrorMsg();
    EXPECT_EQ(o.GetLastErrorCode(), 0);
    for (const char* h : {"INTS", "REAL", "STRS"}) {
      ASSERT_GT(m.FindHead(h, true), 0);
      ASSERT_GT(o.FindHead(h, true), 0) << h;
      EXPECT_EQ(o.GetHeadAsJSON(), m.GetHeadAsJSON()) << h;
    }
  }
}

// Damaged single-header input ends in code 23 with the message of the fault.
TEST_F(HarJsonTest, DamagedInput) {
  // An opening shared by most of the cases. The object is left unclosed, and each case goes on
  // with its dimensions and the closing brackets.
  const std::string info = R"([{"ObjType":"HeadInfo","HeadType":"I","HeadName":"IX","HeadDesc":"d",)";
  // The msg field is the beginning of the expected message, not all of it: the text after "JSON
  // parsing error:" comes from the parser. Positions in messages count from 0, so in Index [-1,-1]
  // the first -1 is the running dimension and the second, at pos 1, is out of range.
  struct Case {
    std::string json, msg;
  } cases[] = {
      {"[{", "JSON parsing error:"},
      {R"([{"ObjType":"HeadData"}])", R"(JSON object with "ObjType":"HeadInfo" not found.)"},
      {R"([{"ObjType":"HeadInfo","HeadType":"r"}])", "Unknown HeadType: r."},
      {R"([{"ObjType":"HeadInfo","HeadType":"I","HeadDesc":"d"}])", R"(JSON property "HeadName" not found.)"},
      {info + R"("NumDim":3,"DimLen":[1,1,1]}])", "JSON object NumDim value 3 is invalid."},
      {info + R"("NumDim":2,"DimLen":[2]}])", "JSON object DimLen count 1 does not match value 2 of NumDim."},
      {info + R"("NumDim":1,"DimLen":7}])", R"(JSON object DimLen value "7" is invalid.)"},
      {info + R"("NumDim":2,"DimLen":[90,90]}])", R"(JSON object DimLen value "[90,90]" is invalid.)"},
      {info + R"("NumDim":2,"DimLen":[2,2]},{"ObjType":"HeadData","Index":[-1,-1],"Values":[1,2]}])",
       "JSON object Index value -1 at pos 1 is not in expected range between 1 and 2."},
      {info + R"("NumDim":2,"DimLen":[2,2]},{"ObjType":"HeadData","Index":[0,-1],"Values":[1,2]}])",
       "JSON object Index value 0 at pos 0 is not in expected range between 1 and 2."},
      {info + R"("NumDim":2,"DimLen":[2,2]},{"ObjType":"HeadData","Index":[1],"Values":[1,2]}])",
       "JSON object Index count 1 does not match expected value 2."},
      {info + R"("NumDim":2,"DimLen":[2,2]},{"ObjType":"HeadData","Index":[1,-1],"Values":[1,2,3]}])",
       "JSON object Values length 3 is different than expected value 2."},
      {info + R"("NumDim":2,"DimLen":[2,2]},{"ObjType":"HeadData","Index":[1,2],"Values":[1,2]}])",
       "JSON object Index has no running dimension."},
      {info + R"("NumDim":2,"DimLen":[2,2]},{"ObjType":"HeadData","Index":[1,-1],"Values":[1,"x"]}])",
       R"(JSON object Values value ""x"" is invalid.)"},
      {info + R"("NumDim":2,"DimLen":[2,2]}])", R"(JSON object with "ObjType":"HeadData" not found.)"},
      // Only the three names of the non-finite reals stand for numbers.
      {R"([{"ObjType":"HeadInfo","HeadType":"R","HeadName":"RX","HeadDesc":"d","NumDim":1,"DimLen":[2]},)"
       R"({"ObjType":"HeadData","Index":[-1],"Values":[1,"nan"]}])",
       R"(JSON object Values value ""nan"" is invalid.)"},
  };
  for (const auto& c : cases) {
    // A new manager for each case keeps a header or error left by one case from changing the
    // result of the next.
    TKXHARFileManagerV2 m;
    ASSERT_TRUE(m.CreateHARFile(path("d.har")));
    EXPECT_FALSE(m.SetHeadFromJSON(c.json, true, {})) << c.json;
    EXPECT_EQ(m.GetLastErrorCode(), 23) << c.json;
    EXPECT_EQ(m.GetLastErrorMsg().substr(0, c.msg.size()), c.msg) << c.json;
  }
  // An existing header of other lengths is never written past.
  TKXHARFileManagerV2 m;
  ASSERT_TRUE(m.CreateHARFile(path("d.har")));
  // The header in memory has one element, while the JSON describes 2 x 2 and addresses row 2. The
  // call must be refused, and the 0 read below shows that the element kept its value.
  ASSERT_TRUE(m.AddIntHead("IX", 1, 1));
  EXPECT_FALSE(m.SetHeadFromJSON(info + R"("NumDim":2,"DimLen":[2,2]},{"ObjType":"HeadData","Index":[2,-1],"Values":[1,2]}])",
                                 true, {}));
  EXPECT_EQ(m.GetLastErrorCode(), 23);
  EXPECT_EQ(m.GetIntVal(1, 1), 0);
  // A file that is no JSON.
  std::ofstream(path("bad.json")) << "[[{\"ObjType\":\"HeadInfo\"";
  // The same kind of damage met through a file gives code 13 here, not the 23 of a direct
  // SetHeadFromJSON call.
  EXPECT_EQ(m.LoadHARFileFromJSON(path("bad.json"), ""), 0);
  EXPECT_EQ(m.GetLastErrorCode(), 13);
  EXPECT_EQ(m.LoadHARFileFromJSON(path("missing.json"), ""), 0);
  EXPECT_EQ(m.GetLastErrorMsg(), "JSON file " + path("missing.json") + " not found.");
}

// NaN and the infinities are written as the strings "NaN", "Infinity" and
// "-Infinity" and read back to the same values.
TEST_F(HarJsonTest, NonFiniteRealsRoundTrip) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Builds an index from row and column; the ten unused dimensions are 1, as indices count from 1.
  auto at = [](std::int64_t i, std::int64_t j) { return TDim12{i, j, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; };
  TKXHARFileManagerV2 m;
  ASSERT_TRUE(m.CreateHARFile(path("n.har")));
  ASSERT_TRUE(m.AddRealHead("NANS", 2, TDim12{2, 2}));
  // Values run down the first dimension, so NaN and Infinity share the list of column 1, and
  // -Infinity shares that of column 2 with an ordinary number that must stay unquoted.
  ASSERT_TRUE(m.SetRealVal(nan, at(1, 1)));
  ASSERT_TRUE(m.SetRealVal(inf, at(2, 1)));
  ASSERT_TRUE(m.SetRealVal(-inf, at(1, 2)));
  ASSERT_TRUE(m.SetRealVal(0.5, at(2, 2)));
  ASSERT_TRUE(m.AddMacroHead("MINF", "m", -inf));
  EXPECT_EQ(m.SaveHARFileAsJSON(path("n.json"), ""), 2) << m.GetLastErrorMsg();
  EXPECT_EQ(m.GetLastErrorCode(), 0);
  const std::string text = text_of(path("n.json"));
  EXPECT_NE(text.find(R"({"ObjType":"HeadData","Index":[-1,1],"Values":["NaN","Infinity"]})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"ObjType":"HeadData","Index":[-1,2],"Values":["-Infinity",0.5]})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("MacroName":"m","MacroValue":"-Infinity")"), std::string::npos) << text;

  TKXHARFileManagerV2 o;
  ASSERT_TRUE(o.CreateHARFile(path("o.har")));
  EXPECT_EQ(o.LoadHARFileFromJSON(path("n.json"), ""), 2) << o.GetLastErrorMsg();
  EXPECT_EQ(o.GetLastErrorCode(), 0) << o.GetLastErrorMsg();
  ASSERT_GT(o.FindHead("NANS", true), 0);
  // NaN compares unequal even to itself, so it is tested with isnan; the infinities can be
  // compared directly.
  EXPECT_TRUE(std::isnan(o.GetRealVal(at(1, 1))));
  EXPECT_EQ(o.GetRealVal(at(2, 1)), inf);
  EXPECT_EQ(o.GetRealVal(at(1, 2)), -inf);
  EXPECT_EQ(o.GetRealVal(at(2, 2)), 0.5);
  ASSERT_GT(o.FindHead("MINF", true), 0);
  EXPECT_EQ(o.GetMacroValue(), -inf);
}

// Loading goes header by header: a header that is no JSON (as older files
// wrote NaN) and one whose index is out of range are reported, code 13 with
// their messages, and the other headers are applied.
TEST_F(HarJsonTest, OneBadHeaderDoesNotLoseTheOthers) {
  const std::string good_i =
      R"([{"ObjType":"HeadInfo","HeadType":"I","HeadName":"I31","HeadDesc":"I31","NumDim":1,"DimLen":[3],)"
      R"("DataSize":4},{"ObjType":"HeadData","Index":[-1],"Values":[1,2,3]}])";
  const std::string good_r =
      R"([{"ObjType":"HeadInfo","HeadType":"R","HeadName":"R2","HeadDesc":"r","HasSets":false,"NumDim":1,)"
      R"("DimLen":[2],"DataSize":4},{"ObjType":"HeadData","Index":[-1],"Values":[0.5,"NaN"]}])";
  // The bare word NAN is not a JSON value, so this element cannot be parsed at all.
  const std::string no_json =
      R"([{"ObjType":"HeadInfo","HeadType":"R","HeadName":"OLD","HeadDesc":"o","HasSets":false,"NumDim":1,)"
      R"("DimLen":[2],"DataSize":4},{"ObjType":"HeadData","Index":[-1],"Values":[NAN,1]}])";
  // This element is good JSON, but its Index 2 lies outside the single dimension of length 1, so
  // it fails at a later step than the one above.
  const std::string range =
      R"([{"ObjType":"HeadInfo","HeadType":"I","HeadName":"RNG","HeadDesc":"g","NumDim":1,"DimLen":[1],)"
      R"("DataSize":4},{"ObjType":"HeadData","Index":[2],"Values":[7]}])";
  const std::string info = R"([{"ObjType":"FileInfo","NumHead":4,"CreationDate":"2020-01-02T03:04:05.000Z"}])";
  // The bad elements stand between the good ones, one comma is followed by a line break, and the
  // file information comes last, so the loader can rely on neither the order nor the spacing. The
  // temporary stream closes the file at the end of the statement, before it is loaded.
  std::ofstream(path("b.json")) << "[" << good_i << "," << no_json << ",\n" << range << "," << good_r << "," << info
                                << "]";
  TKXHARFileManagerV2 m;
  ASSERT_TRUE(m.CreateHARFile(path("b.har")));
  // Four headers are in the file; I31 and R2 are applied and counted, the other two are not.
  EXPECT_EQ(m.LoadHARFileFromJSON(path("b.json"), ""), 2);
  EXPECT_EQ(m.GetLastErrorCode(), 13);
  // The messages of both bad headers are joined by a comma in file order: the parsing error begins
  // the text and the range error follows it.
  const std::string msg = m.GetLastErrorMsg();
  EXPECT_EQ(msg.rfind("JSON parsing error:", 0), 0u) << msg;
  EXPECT_NE(msg.find(",JSON object Index value 2 at pos 0 is not in expected range between 1 and 1."), std::string::npos)
      << msg;
  ASSERT_GT(m.FindHead("I31", true), 0);
  EXPECT_EQ(m.GetIntVal(3, 1), 3);
  ASSERT_GT(m.FindHead("R2", true), 0);
  EXPECT_EQ(m.GetRealVal(TDim12{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 0.5);
  EXPECT_TRUE(std::isnan(m.GetRealVal(TDim12{2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})));
  EXPECT_EQ(m.FindHead("OLD", false), 0);
  // A file that ends inside an element keeps what came before it.
  std::ofstream(path("cut.json")) << "[" << good_i << "," << good_r.substr(0, 40);
  // The second element of cut.json ends after 40 characters. The first one is counted as loaded,
  // and the cut is reported as an error of the file.
  TKXHARFileManagerV2 c;
  ASSERT_TRUE(c.CreateHARFile(path("c.har")));
  EXPECT_EQ(c.LoadHARFileFromJSON(path("cut.json"), ""), 1);
  EXPECT_EQ(c.GetLastErrorCode(), 13);
  EXPECT_EQ(c.GetLastErrorMsg(), "Failed to locate array element in file.");
}

// A real header whose set record names a coefficient but no sets (as the
// solver writes one), classic and version-3: it keeps the dimensions of its
// description, the manager holds it as a real header, not a macro, and its
// JSON loads back whole.
TEST_F(HarJsonTest, CoefficientWithoutSetsKeepsItsDimensions) {
  using namespace har_damaged;
  // The first dimension runs fastest, so element (i, j) of the 2 x 3 array is v[(i - 1) + 2 * (j -
  // 1)]: (2,3) is v[5] = 60 and (1,2) is v[2] = 30, the two values checked below.
  const std::vector<float> v{10, 20, 30, 40, 50, 60};
  // The version-3 form: description, its version-3 records, the set record
  // (element numbers of 8 bytes, none here) and the flat values.
  std::string v3 = name_rec("CV3") + Rec().blank().s("03", 2).s("FULL", 4).s("version 3", 70).i(2).i(2).i(3).framed() +
                   Rec().blank().i(5).i(12).i(70).i(12).i(12).i(12).framed() +
                   Rec().blank().i(0).i(0).i(0).q(0).framed() + Rec().blank().i(1).i(0).framed() +
                   Rec().blank().i(0).framed() + Rec().blank().s("CV3", 12).framed() +
                   Rec().blank().s("re", 2).s("FULL", 4).i(2).q(2).q(3).framed() +
                   Rec().blank().s("version 3", 70).framed() + Rec().blank().i(4).framed() +
                   set_record(false, "coef3", {}) + Rec().blank().i(0).framed() +
                   Rec().blank().q(0).i(2).q(2).q(3).framed();
  // The data record of the version-3 header: three leading numbers, then the six values as floats.
  Rec values;
  values.blank().q(1).q(6).q(0);
  for (float x : v) values.f(x);
  v3 += values.framed();
  const std::string file = name_rec("COEF") + desc_rec("RE", "FULL", real_desc()) + set_record(false, "coef", {}) +
                           labl_data() + v3;
  std::ofstream(path("c.har"), std::ios::binary) << file;

  TKXHARFileManagerV2 m;
  ASSERT_TRUE(m.OpenHARFile(path("c.har"))) << m.GetLastErrorMsg();
  for (const char* n : {"COEF", "CV3"}) {
    SCOPED_TRACE(n);
    // The index serves the calls that take one; GetSelHeadType and GetRealVal work on the header
    // that this call selects.
    const std::int32_t at = m.FindHead(n, true);
    ASSERT_GT(at, 0);
    EXPECT_EQ(m.GetSelHeadType(), 'R');
    EXPECT_EQ(m.GetHeadDims(at), 2);
    EXPECT_EQ(m.GetHeadCoefName(at), std::string(n) == "COEF" ? "coef" : "coef3");
    EXPECT_EQ(m.GetRealVal(TDim12{2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 60);
    EXPECT_EQ(m.GetRealVal(TDim12{1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 30);
  }
  ASSERT_EQ(m.SaveHARFileAsJSON(path("c.json"), ""), 2) << m.GetLastErrorMsg();
  const std::string text = text_of(path("c.json"));
  EXPECT_NE(text.find(R"("HeadType":"R","HeadName":"COEF")"), std::string::npos) << text;
  // The coefficient name is written although there are no sets, and both dimensions are still
  // there.
  EXPECT_NE(text.find(R"("CoeffName":"coef","HasSets":false,"NumDim":2,"DimLen":[2,3])"), std::string::npos) << text;
  TKXHARFileManagerV2 o;
  ASSERT_TRUE(o.CreateHARFile(path("o.har")));
  EXPECT_EQ(o.LoadHARFileFromJSON(path("c.json"), ""), 2) << o.GetLastErrorMsg();
  for (const char* n : {"COEF", "CV3"}) {
    ASSERT_GT(m.FindHead(n, true), 0);
    ASSERT_GT(o.FindHead(n, true), 0) << n;
    EXPECT_EQ(o.GetHeadAsJSON(), m.GetHeadAsJSON()) << n;
  }
}

}  // namespace
