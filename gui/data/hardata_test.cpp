/*
 * Checks the Header Array layer from the framing of single records up to whole-file reads and
 * writes, list upkeep, set labels and interrupted saves. A fixture supplies a scratch folder and
 * freshly reset process-wide state, which matters because the storage threshold and the simulated
 * disk limit are globals that outlive a case. A small record builder makes files byte by byte,
 * independently of the writer, while other helpers fill real headers with values computed from
 * their position and flatten them again for comparison. A typical case sends such bytes or headers
 * through a read or write, then checks the returned flag, the message text and the values. Tables
 * of small cases differ in one detail, so a failure points to the rule that broke.
 */
#include "gui/data/hardata.h"

#include <gtest/gtest.h>
#include <sstream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "gui/data/har_damaged_cases.h"
#include "gui/data/harrecords.h"
#include "runtime/file_make.h"
#include "runtime/file_set.h"
#include "cmake/test_scratch_folder.h"

namespace fs = std::filesystem;
using namespace kxhar;

namespace {

// Cases that touch the disk or the global state derive from this; the pure function checks use
// plain TEST and have no folder.
class HarTest : public ::testing::Test {
 protected:
  // The reset comes before the threshold is set, so it cannot undo the setting.
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/gui_har_");
    ResetHarState();
    // Pinned so that the storage form a case gets does not hang on the default. With it a header
    // of about 95 per cent zeros is written sparse; a case that needs full storage raises the
    // value to 100.
    harwrite_state.SparseZeroPercent = 60;
  }
  // Runs even when a fatal assertion ends the case early, so a changed threshold or write budget
  // does not leak into the next one.
  void TearDown() override {
    ResetHarState();
    fs::remove_all(dir);
  }
  std::string path(const std::string& n) const { return (dir / n).string(); }
  // A file that cannot be opened gives an empty string, so comparing with expected contents also
  // catches an absent file.
  static std::string bytes_of(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  // Replaces whatever the file held. The length comes from the string, so embedded zero bytes are
  // written too.
  static void put_bytes(const std::string& p, const std::string& b) {
    std::ofstream f(p, std::ios::binary);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  fs::path dir;
};

// Record builder of the 4-byte framing.
struct Rec {
  // The payload alone; the length markers are added by framed().
  std::string b;
  // Copies the number in the machine's own byte order and returns the builder, so that a record
  // can be written as one chain.
  Rec& i(std::int32_t v) {
    b.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Rec& f(float v) {
    b.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Rec& d(double v) {
    b.append(reinterpret_cast<const char*>(&v), 8);
    return *this;
  }
  // Brings the text to exactly w bytes, padding with blanks or cutting, because the fields of a
  // record are found by position: s("", 12) is twelve blanks.
  Rec& s(const std::string& t, std::size_t w) {
    std::string x = t;
    x.resize(w, ' ');
    b += x;
    return *this;
  }
  // Puts the payload length before and after the payload, not counting the two markers. A
  // four-letter name thus takes 12 bytes: 4 + 4 + 4. The builder is unchanged, so the bare payload
  // stays usable through b.
  std::string framed() const {
    std::int32_t n = static_cast<std::int32_t>(b.size());
    std::string o(reinterpret_cast<const char*>(&n), 4);
    return o + b + std::string(reinterpret_cast<const char*>(&n), 4);
  }
};
std::string name_rec(const std::string& n) { return Rec().s(n, 4).framed(); }
// Builds a header's description: 4 blanks, type, storage form and a 70-byte long name make 80
// bytes, then the integers. These are the number of dimensions followed by their lengths, so {2,
// 3, 2} describes 3 x 2 in a record of 92 bytes.
std::string desc_rec(const std::string& type, const std::string& st, std::vector<std::int32_t> ints) {
  Rec r;
  r.s("    ", 4).s(type, 2).s(st, 4).s("long name", 70);
  for (auto v : ints) r.i(v);
  return r.framed();
}

// Turns file order into the in-memory order, which runs the other way: file dimension k sits in
// slot 8 - k. {3, 4} gives slot 7 = 3 and slot 6 = 4, and the unused slots keep length 1. At most
// seven lengths fit.
TDims dims(std::initializer_list<std::int64_t> file_order) {
  TDims d;
  kxdyndim::ResetDimIx(d, 1);
  int k = 1;
  for (auto v : file_order) d[8 - k++] = v;
  return d;
}

// A labelled real header of the given file dimensions with value(pos) =
// f(position in file order, from 1).
PKXHeader real_header(const std::string& name, std::initializer_list<std::int64_t> fd,
                      const std::function<double(std::int64_t)>& f, const std::string& type = "RE") {
  PKXHeader h;
  std::string e;
  // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning void.
  EXPECT_TRUE(CreateUnLabelledRE(h, name, "test " + name, static_cast<std::int32_t>(fd.size()), dims(fd), true, e)) << e;
  h->SetHeadType(type);
  std::int64_t pos = 0;
  // A row runs along slot 7, the first file dimension, so pos advances in file order. For {3, 4}
  // the callback sees four rows of three values, and position 4 is the first value of the second
  // row.
  h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const TKXDim1<double>& row, const TDims&) {
    for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i) row[i] = f(++pos);
    return true;
  });
  return h;
}

// Flattens a header in the same order in which real_header fills it, so two results can be
// compared directly. The vector counts from 0: position p of the file is at index p - 1.
std::vector<double> values_of(const TKXHeader& h) {
  std::vector<double> v;
  h.RealMat.ForEachRow(h.RealMat.DimLen, [&](const TKXDim1<double>& row, const TDims&) {
    for (std::int64_t i = 1; i <= h.RealMat.DimLen[7]; ++i) v.push_back(row[i]);
    return true;
  });
  return v;
}

}  // namespace

// In the old framing a marker is the length times 4 plus the number of extra bytes, lowest byte
// first. 63 gives 252 in one byte; 64 gives 256 + 1 = 257, the two bytes 1, 1.
TEST(HarFraming, OldLaheyMarkers) {
  struct Case {
    std::int64_t len;
    std::vector<std::uint8_t> lead;
    std::vector<std::uint8_t> trail;  // as written
  } cases[] = {
      {63, {252}, {1, 1}},
      {64, {1, 1}, {1, 9}},
      {4, {16}, {20}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> b{};
    int n = 0;
    // n comes back as the index of the last byte used, not as a count, hence the + 1 in the lines
    // below.
    MkRecLenBytes(c.len, b, n);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + n + 1), c.lead) << c.len;
    // The trailing marker encodes the data plus the leading marker. 63 + 1 = 64 therefore needs
    // two bytes although the leading marker took one, and 64 + 2 = 66 gives 265, the bytes 9, 1.
    const std::int64_t T = c.len + n + 1;
    EXPECT_EQ(LengthEndRec(T), static_cast<int>(c.trail.size())) << c.len;
    std::array<std::uint8_t, 4> t{};
    int m = 0;
    MkRecLenBytes(T, t, m);
    std::vector<std::uint8_t> rev;
    // The trailing marker lies in the file with its bytes reversed, so 9, 1 is expected as 1, 9; a
    // reader going backwards meets the low byte first.
    for (int i = m; i >= 0; --i) rev.push_back(t[static_cast<std::size_t>(i)]);
    EXPECT_EQ(rev, c.trail) << c.len;
  }
}

TEST_F(HarTest, FramingsAreToldApartAndProbeErrorsNamed) {
  // One header-name record in each framing.
  THarStream w;
  std::string e;
  ASSERT_TRUE(CreateLaheyFile(w, path("old.har"), false, e)) << e;
  ASSERT_TRUE(WriteLaheyRec(w, "ABCD", 4, false, e));
  // A record that is not a header name, so that the second search below runs to the end of the
  // file.
  ASSERT_TRUE(WriteRecBuf(w, "xyz", 3, nullptr, 0, 1, false, e));
  std::string sys;
  ASSERT_TRUE(w.Close(sys));
  // Starts at the opposite of the expected answer, which proves that the probe sets it.
  bool fuji = true;
  ASSERT_TRUE(IsWhichLaheyFile(path("old.har"), fuji, e)) << e;
  EXPECT_FALSE(fuji);
  THarStream r;
  ASSERT_TRUE(OpenLaheyFile(r, path("old.har"), fuji, e));
  std::string head;
  bool found = false;
  ASSERT_TRUE(GetHead(r, head, found, fuji, e));
  EXPECT_EQ(head, "ABCD");
  // Reaching the end without another name is a success with found false and a blank name, not an
  // error.
  ASSERT_TRUE(GetHead(r, head, found, fuji, e));
  EXPECT_FALSE(found);
  EXPECT_EQ(head, "    ");

  struct Bad {
    std::string bytes;
    std::string msg;
  } bad[] = {
      {"", "Empty file:" + path("b.har") + " [IsWhichLaheyFile]"},
      // 0xFD but a first record of 5 bytes: the 4-byte probe's error counts.
      {std::string("\xFD\x14", 2) + "abcde\x1c", "File record too long [IsWhichLaheyFile]"},
      {Rec().s("ABCDE", 5).framed(), "First record not length 4 [IsWhichLaheyFile]"},
      {name_rec("ABCD").substr(0, 10), "Unexpected end-of-file [FileRead] [FujiChkRecLen] [IsWhichLaheyFile]"},
  };
  // In the second case the first four bytes, FD 14 61 62, form a 4-byte length of about 1.6
  // thousand million, hence the message. The last case keeps 10 of 12 bytes and so ends inside the
  // trailing marker.
  for (const Bad& b : bad) {
    put_bytes(path("b.har"), b.bytes);
    EXPECT_FALSE(IsWhichLaheyFile(path("b.har"), fuji, e));
    // The bracketed routine names are part of the expected text, innermost first, so a change in
    // the chain of calls shows here too.
    EXPECT_EQ(e, b.msg);
  }
}

// Header names come back upper-cased and in UTF-8: a name that is not valid
// UTF-8 is read as Windows-1252.
TEST_F(HarTest, HeaderNamesAreListedUpperCasedFromTheFileCodePage) {
  // The byte E9 followed by a plain letter is not valid UTF-8 and so takes the Windows-1252 path,
  // whereas C3 A9 is a valid pair and is kept. The integer record between the names must not be
  // listed.
  put_bytes(path("n.har"), name_rec("ab1c") + Rec().s("    ", 4).i(1).framed() + name_rec("x\xE9yz") +
                               name_rec("Q\xC3\xA9") + name_rec("ZZZZ"));
  std::vector<std::string> heads;
  std::string e;
  ASSERT_TRUE(ListHeads(path("n.har"), heads, e)) << e;
  // The accented letter stays in lower case while the plain letters are raised. The third name has
  // three bytes in the file and keeps its padding blank.
  EXPECT_EQ(heads, (std::vector<std::string>{"AB1C", "X\xC3\xA9YZ", "Q\xC3\xA9 ", "ZZZZ"}));
}

TEST_F(HarTest, RecordSplitsRefuseShortAndRaggedRecords) {
  // The second record holds 4 blanks, an integer and 10 characters, 18 bytes in all, so its
  // contents cannot be divided into whole 4-byte elements.
  put_bytes(path("r.har"), name_rec("ABCD") + Rec().s("    ", 4).i(1).s("0123456789", 10).framed());
  THarStream f;
  bool fuji = true;
  std::string e;
  ASSERT_TRUE(OpenLaheyFile(f, path("r.har"), fuji, e));
  std::int64_t L = 0;
  ASSERT_TRUE(GetLaheyRec(f, L, fuji, e));
  TRecView rv;
  EXPECT_FALSE(GetRecBuf(f, rv, 4, 4, fuji, e));
  EXPECT_EQ(e, "Non-Unit Record Length [GetRecBuf]");
  TIntsArr ints{};
  // One more integer than the receiving array takes. The count itself is refused, whatever the
  // record holds.
  EXPECT_FALSE(GetRecBufInts(f, ints, 16, rv, fuji, e));
  EXPECT_EQ(e, "NumInt(16)>LenIntsArr(15) [GetRecBufInts]");
  EXPECT_FALSE(GetRecBuf(f, rv, 0, 0, fuji, e));
  EXPECT_EQ(e, "sizelms=0 [GetRecBuf]");
}

// The normal form drops blanks, raises letters and is exactly four characters long: " ab c"
// becomes "ABC " and "xxyz1" is cut to "XXYZ".
TEST(HarNames, NormalFormAndLegality) {
  EXPECT_EQ(NormalizeHead(" ab c"), "ABC ");
  EXPECT_EQ(NormalizeHead("xxyz1"), "XXYZ");
  EXPECT_EQ(NormalizeHead(""), "    ");
  struct Case {
    std::string in, out;
    bool ok;
    std::string msg;
  } cases[] = {
      {"a-b", "A-B ", false, "Header must only contain letters A-Z or digits 0-9"},
      {"xxab", "XXAB", false, "Header names beginning with \"XX\" are reserved for Kestran internal use"},
      {"", "    ", false, "Header must not be blank or all spaces"},
      {"n_1", "N_1 ", true, ""},
  };
  // Works on a copy of the case because LegalHeader writes the normal form back into its argument,
  // also when it refuses the name.
  for (auto c : cases) {
    std::string e;
    EXPECT_EQ(LegalHeader(c.in, e), c.ok) << c.out;
    EXPECT_EQ(c.in, c.out);
    EXPECT_EQ(e, c.msg);
  }
  // The result is the text between the two # marks without its surrounding blanks; what stands
  // before the first mark is dropped.
  EXPECT_EQ(RemoveVarName(" x # the text # "), "the text");
}

TEST_F(HarTest, ListUpkeepSortsChecksAndSuggests) {
  THarData hd;
  for (const char* n : {"XXWT", "ZZZZ", "A1B2", "9ABC"}) {
    PKXHeader h;
    std::string e;
    ASSERT_TRUE(Create2I(h, n, "x", 1, 1, e)) << e;
    ASSERT_TRUE(hd.AddHeaderNil(h, e)) << e;
  }
  // The expected order is names beginning with XX first, then digits before letters.
  hd.SortHeaders();
  std::vector<std::string> order;
  for (auto& h : hd.FHeadList) order.push_back(h->Header);
  EXPECT_EQ(order, (std::vector<std::string>{"XXWT", "9ABC", "A1B2", "ZZZZ"}));
  // Differs from the name at position 3 in case alone, so the check must compare normal forms; the
  // message gives the upper-case name.
  hd.FHeadList[3]->Header = "a1b2";
  std::string e;
  hd.CheckHarFile(e);
  EXPECT_EQ(e, "Header \"A1B2\" appears twice, at positions 3 and 4");
  // Removes the duplicate, which lets the check get as far as the illegal character.
  hd.FHeadList[3]->Header = "AB-C";
  hd.CheckHarFile(e);
  EXPECT_EQ(e, "Header no 4, \"AB-C\" is illegal: \r\nHeader must only contain letters A-Z or digits 0-9");

  THarData fresh;
  // "!!" offers no usable character, so the name comes from the counter instead.
  EXPECT_EQ(fresh.SuggestNewHeader("!!"), "NH00");
  for (const char* n : {"NH00", "NH01"}) {
    PKXHeader h;
    ASSERT_TRUE(Create2I(h, n, "x", 1, 1, e));
    ASSERT_TRUE(fresh.AddHeaderNil(h, e));
  }
  EXPECT_EQ(fresh.SuggestNewHeader("!!"), "NH02");
  // The counter moved past the taken NH00 and NH01 and rests on the number just offered.
  EXPECT_EQ(fresh.NextHedNo, 2);
  // Four digits fill the whole name and leave no room for the NH prefix.
  fresh.NextHedNo = 1234;
  EXPECT_EQ(fresh.SuggestNewHeader("!!"), "1234");
}

TEST_F(HarTest, FullRealRecordsAreSlicedAsLaidDown) {
  // 2 x 3 in full storage: dimension, limits and values records.
  harwrite_state.SparseZeroPercent = 100;
  std::unique_ptr<THarData> hd;
  std::string e, lost;
  ASSERT_TRUE(NewHarFile(hd, "prog", "today", false, e)) << e;
  hd->AddItem(real_header("ABCD", {2, 3}, [](std::int64_t p) { return static_cast<double>(p); }));
  ASSERT_TRUE(hd->WriteHarFile(path("f.har"), "prog", "today", lost, e)) << e;
  std::string b = bytes_of(path("f.har"));
  // The first integer, KREC, counts the records still to come including this one: 3 here, 2 in the
  // limits and 1 in the values. The 7 is the number of dimensions, and 2 and 3 are followed by
  // five lengths of 1.
  const std::string dimrec = Rec().s("    ", 4).i(3).i(7).i(2).i(3).i(1).i(1).i(1).i(1).i(1).framed();
  Rec lim;
  // After KREC come a lower and an upper limit for each of the seven dimensions: 1 to 2, 1 to 3,
  // then five times 1 to 1.
  lim.s("    ", 4).i(2).i(1).i(2).i(1).i(3);
  for (int k = 0; k < 5; ++k) lim.i(1).i(1);
  Rec vals;
  vals.s("    ", 4).i(1);
  for (int k = 1; k <= 6; ++k) vals.f(static_cast<float>(k));
  // Searching for the three records joined together also proves that they are adjacent and in this
  // order.
  EXPECT_NE(b.find(dimrec + lim.framed() + vals.framed()), std::string::npos);

  // KREC of the dimension record for the slicing cases.
  struct Case {
    std::initializer_list<std::int64_t> fd;
    std::int32_t krec;
  } cases[] = {{{10000}, 5}, {{100, 200}, 7}, {{3, 0, 2}, 3}};
  // KREC is 1 plus 2 for each slice, as a slice is a limits record and a values record. 5 means
  // two slices for 10000 values and 7 means three for 20000; a header without values still has one
  // pair, giving 3.
  for (const Case& c : cases) {
    ASSERT_TRUE(NewHarFile(hd, "prog", "today", false, e)) << e;
    // Whole numbers below 97 are exact in 4-byte reals, so the values read back can be compared
    // for equality.
    hd->AddItem(real_header("VEC", c.fd, [](std::int64_t p) { return static_cast<double>(p % 97); }));
    ASSERT_TRUE(hd->WriteHarFile(path("v.har"), "prog", "today", lost, e)) << e;
    std::string vb = bytes_of(path("v.har"));
    Rec d;
    d.s("    ", 4).i(c.krec).i(7);
    int k = 0;
    for (auto x : c.fd) d.i(static_cast<std::int32_t>(x)), ++k;
    for (; k < 7; ++k) d.i(1);
    EXPECT_NE(vb.find(d.framed()), std::string::npos) << c.krec;
    std::unique_ptr<THarData> back;
    bool bad = false;
    ASSERT_TRUE(ReadHarFile(path("v.har"), back, false, hfbhError, bad, e)) << e;
    EXPECT_EQ(values_of(*back->GetHeadItem(1)), values_of(*real_header("VEC", c.fd, [](std::int64_t p) {
                return static_cast<double>(p % 97);
              })));
  }
}

TEST_F(HarTest, RoundTripOfEveryKindKeepsValuesAndLabels) {
  std::unique_ptr<THarData> hd;
  std::string e, lost;
  ASSERT_TRUE(NewHarFile(hd, "prog", "today", false, e)) << e;
  // Labelled 3 x 4 with sets COM (known elements) and REG (unlabelled).
  auto re = real_header("LAB", {3, 4}, [](std::int64_t p) { return p * 0.5; });
  TKXDim1<std::string> com;
  // One longer than the three names, since names count from 1 and entry 0 is unused.
  com.SetLength(4);
  com[1] = "agri";
  com[2] = "manu";
  com[3] = "serv";
  re->StoreSetDetails(1, "COM", com);
  // An empty list gives the dimension a set name without known elements.
  re->StoreSetDetails(2, "REG", {});
  re->redetails.StKnow = true;
  re->SetCoeffName("COEF");
  hd->AddItem(std::move(re));
  // Sparse 4-byte with a NaN, and sparse and full 8-byte reals.
  hd->AddItem(real_header("SPAR", {50, 40}, [](std::int64_t p) {
    return p == 7 ? std::nan("") : p % 20 == 0 ? p * 1.25 : 0.0;
  }));
  // The added 0.1 has no exact binary form, so a detour through 4-byte reals would change the
  // value and fail the comparison below.
  hd->AddItem(real_header("DBLS", {30, 30}, [](std::int64_t p) { return p % 50 == 0 ? p + 0.1 : 0.0; }, "DE"));
  hd->AddItem(real_header("DBLF", {5, 6}, [](std::int64_t p) { return p + 0.1; }, "DE"));
  hd->AddItem(real_header("EMPT", {3, 0}, [](std::int64_t) { return 0.0; }));
  PKXHeader ih;
  // Row times 100000 plus column gives a different number in each cell, so a value put in the
  // wrong place is noticed.
  ASSERT_TRUE(Create2I(ih, "INTS", "integers", 3, 20000, e)) << e;
  for (std::int64_t r = 1; r <= 3; ++r)
    for (std::int64_t c = 1; c <= 20000; ++c) ih->SetIntArrElm(r, c, static_cast<std::int32_t>(r * 100000 + c));
  ASSERT_TRUE(hd->AddHeaderNil(ih, e));
  PKXHeader sh;
  // The string length of 8 cuts "beta gamma" to "beta gam", as the check of the joined strings
  // expects.
  ASSERT_TRUE(Create1C(sh, "STRS", "strings", {"alpha", "beta gamma", ""}, 8, e)) << e;
  hd->AddItem(std::move(sh));
  ASSERT_TRUE(hd->AddHistoryLine("made by the round trip", e));
  ASSERT_TRUE(hd->WriteHarFile(path("all.har"), "prog", "today", lost, e)) << e;
  EXPECT_EQ(lost, "");

  std::unique_ptr<THarData> back;
  bool bad = false;
  ASSERT_TRUE(ReadHarFile(path("all.har"), back, false, hfbhError, bad, e)) << e;
  // The seven headers added above. The creation and history headers are kept apart from the list
  // and do not count.
  ASSERT_EQ(back->HeadCount(), 7);
  TKXHeader* lab = back->GetHeadItem(1);
  EXPECT_EQ(lab->GetHeadType(), "RE");
  EXPECT_EQ(lab->DimString, "COM*REG");
  EXPECT_EQ(lab->GetCoeffName(), "COEF");
  // Slot 7 belongs to the first file dimension, here COM.
  EXPECT_EQ(lab->SetElms(7)[3], "serv");
  EXPECT_EQ(values_of(*lab), values_of(*real_header("LAB", {3, 4}, [](std::int64_t p) { return p * 0.5; })));
  TKXHeader* sp = back->GetHeadItem(2);
  EXPECT_EQ(sp->StoreMethod, "SPSE");
  auto sv = values_of(*sp);
  // Position 7 was written as a NaN and comes back as a marker value. The marker can be compared
  // for equality, which a NaN cannot.
  EXPECT_EQ(sv[6], kNaNMarker);
  EXPECT_EQ(sp->RealMat.MatSum.NaNCount, 1);
  // Index 19 is position 20, where the formula gives 20 * 1.25; the next position is one of the
  // zeros that a sparse record leaves out.
  EXPECT_EQ(sv[19], 25.0);
  EXPECT_EQ(sv[20], 0.0);
  TKXHeader* ds = back->GetHeadItem(3);
  EXPECT_EQ(ds->GetHeadType(), "DE");
  EXPECT_EQ(values_of(*ds)[49], 50.1);  // 8-byte values kept whole
  EXPECT_EQ(values_of(*back->GetHeadItem(4))[29], 30.1);
  EXPECT_EQ(back->GetHeadItem(5)->ElemCount(), 0);
  TKXHeader* ints = back->GetHeadItem(6);
  EXPECT_EQ(ints->GetIntArrElm(2, 18665), 218665);
  EXPECT_EQ(ints->GetIntArrElm(3, 20000), 320000);
  std::string s, d;
  ASSERT_TRUE(GetStringsFromHeader(*back->GetHeadItem(7), s, d, ";", e)) << e;
  // The third string is empty, hence the delimiter at the end.
  EXPECT_EQ(s, "alpha;beta gam;");
  std::string cap = back->HistoryCaption();
  EXPECT_NE(cap.find("\r\nCreated at today\r\nby program prog"), std::string::npos);
  EXPECT_NE(cap.find("compiled with GF64"), std::string::npos);
}

TEST_F(HarTest, SparseEntriesRecordsHoldTwoThousandThreeHundredThirtyThree) {
  std::unique_ptr<THarData> hd;
  std::string e, lost;
  ASSERT_TRUE(NewHarFile(hd, "prog", "today", false, e));
  hd->AddItem(real_header("SP", {100000}, [](std::int64_t p) { return p <= 5000 ? 1.0 : 0.0; }));
  ASSERT_TRUE(hd->WriteHarFile(path("s.har"), "prog", "today", lost, e)) << e;
  std::string b = bytes_of(path("s.har"));
  // The 5000 non-zero values fill two records of 2333 and leave 334 for the last, while KREC
  // counts down from 3 to 1.
  for (auto [krec, n] : {std::pair{3, 2333}, {2, 2333}, {1, 334}}) {
    // Uses the payload without its frame, because the positions and values follow in the same
    // record and the length marker would have to include them.
    std::string head = Rec().s("    ", 4).i(krec).i(5000).i(n).b;
    EXPECT_NE(b.find(head), std::string::npos) << krec;
  }
}

TEST_F(HarTest, HandBuiltRecordsReadAsTheSolverLaysThemOut) {
  // "2R" of 3 x 2 rows fastest, "2I" of 3 x 2, a sparse RE of 3 x 2, a "V4"
  // header that is passed over and listed, and an old-style "1C".
  std::string f = name_rec("TWOR") + desc_rec("2R", "FULL", {2, 3, 2}) +
                  Rec().s("    ", 4).i(1).i(3).i(2).i(1).i(3).i(1).i(2).f(1).f(2).f(3).f(4).f(5).f(6).framed() +
                  name_rec("TWOI") + desc_rec("2I", "FULL", {2, 3, 2}) +
                  Rec().s("    ", 4).i(1).i(3).i(2).i(1).i(3).i(1).i(2).i(1).i(2).i(3).i(4).i(5).i(6).framed() +
                  name_rec("VFOR") + Rec().s("    ", 4).s("V4", 2).s("FULL", 4).s("", 70).framed() +
                  name_rec("SPRE") + desc_rec("RE", "SPSE", {7, 3, 2, 1, 1, 1, 1, 1}) +
                  Rec().s("    ", 4).i(0).i(-1).i(2).s("", 12).i(0).s("", 24).s("uu", 2).i(0).i(0).i(0).framed() +
                  Rec().s("    ", 4).i(2).i(4).i(4).s("", 80).framed() +
                  Rec().s("    ", 4).i(1).i(2).i(2).i(1).i(4).f(7).f(8).framed();
  // In the two matrix records KREC is followed by the numbers of rows and columns, the row limits
  // 1 to 3 and the column limits 1 to 2, then the values. In the last sparse record the total and
  // the record's own count, both 2, come before positions 1 and 4 and values 7 and 8.
  put_bytes(path("h.har"), f);
  std::unique_ptr<THarData> hd;
  std::string e;
  bool bad = false;
  ASSERT_TRUE(ReadHarFile(path("h.har"), hd, false, hfbhError, bad, e)) << e;
  // Four headers are in the file. The one of type V4 is left out even though the read was told to
  // stop at bad headers: a refused type is listed, not treated as an error.
  ASSERT_EQ(hd->HeadCount(), 3);
  TKXHeader* r = hd->GetHeadItem(1);
  EXPECT_EQ(r->GetHeadType(), "RE");
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  // Rows go to slot 6 and columns to slot 7; the other five indices stay at 1. As rows run fastest
  // in the file, the fourth value is row 1 of column 2.
  auto at = [&](TKXHeader* h, std::int64_t row, std::int64_t col) {
    ix[6] = row;
    ix[7] = col;
    return h->RealMat.GetValueNx(ix);
  };
  EXPECT_EQ(at(r, 1, 1), 1);
  EXPECT_EQ(at(r, 2, 1), 2);
  EXPECT_EQ(at(r, 3, 1), 3);
  EXPECT_EQ(at(r, 1, 2), 4);
  TKXHeader* i = hd->GetHeadItem(2);
  EXPECT_EQ(i->GetIntArrElm(3, 1), 3);
  EXPECT_EQ(i->GetIntArrElm(1, 2), 4);
  auto sv = values_of(*hd->GetHeadItem(3));
  EXPECT_EQ(sv, (std::vector<double>{7, 0, 0, 8, 0, 0}));  // positions 1 and 4
  ASSERT_EQ(hd->PassedOver.size(), 1u);
  EXPECT_EQ(hd->PassedOver[0].first, "VFOR");
  EXPECT_EQ(hd->PassedOver[0].second, "Illegal data type V4");
  std::string lost;
  // Writing would silently lose the passed-over header, so it is refused with the name and the
  // reason, before a file appears under the target name.
  EXPECT_FALSE(hd->WriteHarFile(path("out.har"), "p", "d", lost, e));
  EXPECT_NE(e.find("VFOR: Illegal data type V4"), std::string::npos);
  EXPECT_FALSE(fs::exists(path("out.har")));
}

// Each input departs from a well-formed file in one respect, and the expected message shows which
// check must stop it.
TEST_F(HarTest, DamagedInputEndsInAMessageNeverACrash) {
  const std::string n = name_rec("BADH");
  struct Case {
    std::string what, bytes, msg;
  } cases[] = {
      {"RE with 7 integers", n + desc_rec("RE", "FULL", {7, 1, 1, 1, 1, 1, 1}), "Description Record wrong length"},
      {"2R sparse", n + desc_rec("2R", "SPSE", {2, 1, 1}), "Unrecognized Storage Method: SPSE [GetIntsExpected]"},
      {"box past the header", n + desc_rec("RL", "FULL", {7, 2, 1, 1, 1, 1, 1, 1}) +
                                  Rec().s("    ", 4).i(3).i(7).i(2).i(1).i(1).i(1).i(1).i(1).i(1).framed() +
                                  Rec().s("    ", 4).i(2).i(1).i(3).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).framed() +
                                  Rec().s("    ", 4).i(1).f(1).f(2).f(3).framed(),
       "RL record limits outside the header's dimensions [GetRLData]"},
      {"values too many", n + desc_rec("RL", "FULL", {7, 2, 1, 1, 1, 1, 1, 1}) +
                              Rec().s("    ", 4).i(3).i(7).i(2).i(1).i(1).i(1).i(1).i(1).i(1).framed() +
                              Rec().s("    ", 4).i(2).i(1).i(2).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).i(1).framed() +
                              Rec().s("    ", 4).i(1).f(1).f(2).f(3).framed(),
       "RL record wrong length - expected 2 found 3 [GetRLData]"},
      {"sparse position past the end", n + desc_rec("RL", "SPSE", {7, 2, 1, 1, 1, 1, 1, 1}) +
                                           Rec().s("    ", 4).i(1).i(4).i(4).framed() +
                                           Rec().s("    ", 4).i(1).i(1).i(1).i(3).f(1).framed(),
       "Position 3 outside the header's 2 elements [GetRLSparseData]"},
      {"sparse count short", n + desc_rec("RL", "SPSE", {7, 2, 1, 1, 1, 1, 1, 1}) +
                                 Rec().s("    ", 4).i(2).i(4).i(4).framed() +
                                 Rec().s("    ", 4).i(1).i(2).i(1).i(1).f(1).framed(),
       "NRead(1) <> NNZ(2) [GetRLSparseData]"},
      {"1C with more strings", n + desc_rec("1C", "FULL", {2, 1, 3}) +
                                   Rec().s("    ", 4).i(1).i(1).i(2).s("abcdef", 6).framed(),
       "Too many strings in 1C record [GetHarStrings]"},
      {"1C too few", n + desc_rec("1C", "FULL", {2, 5, 1}) + Rec().s("    ", 4).i(1).i(5).i(3).s("abc", 3).framed(),
       "Too few strings in 1C record [GetHarStrings]"},
      {"cut short", n + desc_rec("2I", "FULL", {2, 2, 2}) + Rec().s("    ", 4).i(1).framed().substr(0, 9),
       "Unexpected end-of-file [FileRead]"},
      {"huge record", n + std::string("\x00\x00\x00\x7f", 4), "File record too long [IsWhichLaheyFile]"},
      {"negative count", n + desc_rec("1C", "FULL", {2, -3, 4}), "Dimension < 0 [FindNDim]"},
  };
  // Two of them traced: limits of 1 to 3 in a dimension of length 2 lie outside the header, and
  // limits of 1 to 2 call for 2 values where the record holds 3.
  for (const Case& c : cases) {
    put_bytes(path("d.har"), c.bytes);
    std::unique_ptr<THarData> hd;
    std::string e;
    bool bad = false;
    EXPECT_FALSE(ReadHarFile(path("d.har"), hd, false, hfbhError, bad, e)) << c.what;
    EXPECT_NE(e.find(c.msg), std::string::npos) << c.what << ": " << e;
    // rfind with start 0 returns 0 only when the text begins with the prefix, so the file must be
    // named first.
    EXPECT_EQ(e.rfind("Error reading file: " + path("d.har"), 0), 0u) << c.what;
    // A failed read hands out no half-filled file.
    EXPECT_EQ(hd, nullptr);
  }
}

TEST_F(HarTest, FailedWriteLeavesTheTargetAsItWas) {
  put_bytes(path("t.har"), "old contents");
  std::unique_ptr<THarData> hd;
  std::string e, lost;
  ASSERT_TRUE(NewHarFile(hd, "prog", "today", false, e));
  // 90000 non-zero values of 4 bytes are about 360 kB, well above both budgets below.
  hd->AddItem(real_header("BIG", {300, 300}, [](std::int64_t p) { return static_cast<double>(p); }));
  // The disk fills after 100 kB; the loss shows only when the buffer is
  // written out at close.
  for (std::int64_t budget : {std::int64_t{0}, std::int64_t{100000}}) {
    // Simulates a disk that accepts this many bytes; -1 lifts the limit.
    harrec_state.write_budget = budget;
    EXPECT_FALSE(hd->WriteHarFile(path("t.har"), "prog", "today", lost, e));
    EXPECT_NE(e.find("cannot write to disk"), std::string::npos) << e;
    EXPECT_EQ(bytes_of(path("t.har")), "old contents");
    std::size_t files = 0;
    // Counts the directory entries: 1 is the target itself, so the failed write has also removed
    // its temporary.
    for (auto& x : fs::directory_iterator(dir)) (void)x, ++files;
    EXPECT_EQ(files, 1u);
  }
  harrec_state.write_budget = -1;
  // The same list is written again, which shows that a failed write leaves the headers in memory
  // usable.
  ASSERT_TRUE(hd->WriteHarFile(path("t.har"), "prog", "today", lost, e)) << e;
  std::unique_ptr<THarData> back;
  bool bad = false;
  ASSERT_TRUE(ReadHarFile(path("t.har"), back, false, hfbhError, bad, e)) << e;
  EXPECT_EQ(back->GetHeadItem(1)->ElemCount(), 90000);
}

TEST_F(HarTest, ListsOfHeadersSingleHeaderFilesAndTheVersionTwoCheck) {
  std::unique_ptr<THarData> hd;
  std::string e, lost;
  ASSERT_TRUE(NewHarFile(hd, "prog", "today", false, e));
  for (const char* n : {"BBBB", "CCCC", "BBBB"}) {
    PKXHeader h;
    ASSERT_TRUE(Create2I(h, n, n, 1, 1, e));
    hd->AddItem(std::move(h));
  }
  // Marks the second BBBB, so that the value read back tells which of the two was taken.
  hd->FHeadList[2]->SetIntArrElm(1, 1, 9);
  // Two headers of one name cannot be written; write the file by hand.
  std::string f = path("l.har");
  {
    THarStream w;
    ASSERT_TRUE(CreateLaheyFile(w, f, true, e));
    for (auto& h : hd->FHeadList) ASSERT_TRUE(h->WriteHead(w, true, e)) << e;
    std::string sys;
    ASSERT_TRUE(w.Close(sys));
  }
  THarData got;
  std::int32_t n = 0;
  bool all = false;
  // The names asked for are normalised first. "bbbb" finds BBBB, but "CC" becomes "CC  " and does
  // not match CCCC, because whole names are compared.
  ASSERT_TRUE(ReadListofHeadersFromHarFile(f, {"aaaa", "bbbb", "CC"}, n, all, &got, e)) << e;
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(all);
  // Names not found do not make the call fail; on success the message string lists them in normal
  // form, joined by "*".
  EXPECT_EQ(e, "AAAA*CC  ");
  EXPECT_EQ(got.GetHeadItem(1)->GetIntArrElm(1, 1), 0);  // the first of the two
  EXPECT_FALSE(ReadListofHeadersFromHarFile(f, std::vector<std::string>(101, "X"), n, all, &got, e));
  EXPECT_EQ(e, "Too many headers to find [ReadListofHeadersFromHarFile]");
  // One header written alone stays with its owner.
  bool labels_lost = true;
  TKXHeader* c = hd->GetHeadItem(2);
  // labels_lost starts as true, so the check after the call proves that it was set.
  ASSERT_TRUE(WriteHeaderAsHarFile(*c, path("one.har"), "prog", "today", labels_lost, e)) << e;
  EXPECT_FALSE(labels_lost);
  EXPECT_EQ(hd->GetHeadItem(2), c);
  EXPECT_GT(hd->GuessFileSize(), 768);
  // An auxiliary table file whose "XXWT" is of type "02".
  put_bytes(path("m.axt"), name_rec("XXWT") + Rec().s("    ", 4).s("02", 2).s("FULL", 4).s("", 70).framed());
  // Here true means that the unreadable type was found; an ordinary file gives false.
  EXPECT_TRUE(IsVer2HeaderAtXXWTOnAXTFVTFile(path("m.axt"), e));
  EXPECT_NE(e.find(" has unreadable data type 02 at header \"XXWT\"."), std::string::npos);
  EXPECT_FALSE(IsVer2HeaderAtXXWTOnAXTFVTFile(f, e));
}

TEST_F(HarTest, SwapAndClearHandHeadersBack) {
  THarData hd;
  std::string e;
  auto make = [&](const char* n) {
    PKXHeader h;
    EXPECT_TRUE(Create2I(h, n, "x", 1, 1, e)) << e;
    return h;
  };
  hd.AddItem(make("AAAA"));
  hd.AddItem(make("BBBB"));
  PKXHeader old = hd.SwapItems(2, make("CCCC"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->Header, "BBBB");
  EXPECT_EQ(hd.GetHeadItem(2)->Header, "CCCC");
  TKXHeader* first = hd.GetHeadItem(1);
  // Chooses the overload that looks the header up by its address instead of its position.
  old = hd.SwapItems(first, make("DDDD"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->Header, "AAAA");
  EXPECT_EQ(hd.GetHeadItem(1)->Header, "DDDD");
  // Outside the list, or a header not in it: appended, nothing handed back.
  EXPECT_FALSE(hd.SwapItems(0, make("EEEE")));
  // old now owns AAAA, so the pointer is still valid but the header is no longer in the list.
  EXPECT_FALSE(hd.SwapItems(old.get(), make("FFFF")));
  EXPECT_EQ(hd.HeadCount(), 4);
  EXPECT_EQ(hd.GetHeadItem(4)->Header, "FFFF");

  std::vector<PKXHeader> kept = hd.ClearItems(false);
  EXPECT_EQ(hd.HeadCount(), 0);
  ASSERT_EQ(kept.size(), 4u);
  // The appended headers follow DDDD and CCCC, so EEEE is third: the headers come back in list
  // order.
  EXPECT_EQ(kept[2]->Header, "EEEE");
  // Fills the list again, giving the owning form of the call something to destroy.
  for (auto& h : kept) hd.AddItem(std::move(h));
  EXPECT_TRUE(hd.ClearItems(true).empty());
  EXPECT_EQ(hd.HeadCount(), 0);
}

TEST_F(HarTest, TopSizeLeavesOutTheLargestHeaders) {
  THarData hd;
  std::string e;
  // Real headers of 1 to 3 dimensions count; one of 4 dimensions and the
  // integer header do not.
  auto zero = [](std::int64_t) { return 0.0; };
  std::vector<PKXHeader> hs;
  // The sizes that count are 100, 50, 30 and 20, together 200. The header of 10000 elements would
  // upset all the results if its fourth dimension did not exclude it.
  hs.push_back(real_header("R100", {10, 10}, zero));
  hs.push_back(real_header("R050", {50}, zero));
  hs.push_back(real_header("R030", {3, 5, 2}, zero));
  hs.push_back(real_header("R020", {20}, zero));
  hs.push_back(real_header("R4DM", {10, 10, 10, 10}, zero));
  for (auto& h : hs) ASSERT_TRUE(hd.AddHeaderNil(h, e)) << e;
  PKXHeader i;
  ASSERT_TRUE(Create2I(i, "INTS", "x", 1000, 1, e));
  ASSERT_TRUE(hd.AddHeaderNil(i, e));
  struct Case {
    std::int64_t max, top, total;
  } cases[] = {
      {1000, 100, 200},  // all fit
      {200, 100, 200},   // exactly
      {199, 50, 100},    // R100 left out
      {60, 30, 50},      // then R050
      {20, 20, 20},      // then R030
      {19, 0, 0},        // nothing left
      {-1, 0, 0},        // a negative limit ends when nothing is left
  };
  // With a limit of 60 the total falls from 200 to 100 without R100 and to 50 without R050. That
  // fits, so the largest size kept is 30.
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a total of 0 must have been written by the call.
    std::int64_t total = -7;
    EXPECT_EQ(hd.FindTopSiz(c.max, total), c.top) << c.max;
    EXPECT_EQ(total, c.total) << c.max;
  }
}

TEST_F(HarTest, AddADimWidensALabelledHeader) {
  std::string e;
  auto labelled = [&] {
    PKXHeader h = real_header("COEF", {3, 4}, [](std::int64_t p) { return static_cast<double>(p); });
    TKXDim1<std::string> com, reg;
    com.SetLength(4), reg.SetLength(5);
    for (int k = 1; k <= 3; ++k) com[k] = "c" + std::to_string(k);
    for (int k = 1; k <= 4; ++k) reg[k] = "r" + std::to_string(k);
    EXPECT_TRUE(h->StoreNewSetDetails(1, "COM", com, 3, e)) << e;
    EXPECT_TRUE(h->StoreNewSetDetails(2, "REG", reg, 4, e)) << e;
    h->SetCoeffName("cf");
    EXPECT_TRUE(h->CompleteHeaderRecord(e)) << e;
    return h;
  };
  // Returns a record that the caller owns. Names are filled in only together with ElmsKnown,
  // because a record with one but not the other is inconsistent.
  auto new_set = [&](std::int32_t len, bool named) {
    setrec::PSetRec s = nullptr;
    EXPECT_TRUE(setrec::AllocSetRec(s, e));
    s->SetLen = len;
    s->SetName = "TIME";
    s->ElmsKnown = named;
    if (named) {
      s->SetElms.SetLength(len + 1);
      for (int k = 1; k <= len; ++k) s->SetElms[k] = "t" + std::to_string(k);
    }
    return s;
  };
  struct Case {
    bool at_left;
    std::vector<std::int64_t> lens;  // file order
    std::string dims;
  } cases[] = {
      {true, {5, 3, 4}, "TIME*COM*REG"},
      {false, {3, 4, 5}, "COM*REG*TIME"},
  };
  for (const Case& c : cases) {
    PKXHeader h = labelled();
    setrec::PSetRec s = new_set(5, true);
    PKXHeader out;
    // s is passed by reference: success takes the record over and sets s to nil, so it must not be
    // freed here.
    ASSERT_TRUE(h->AddADim(s, c.at_left, true, out, e)) << e;
    EXPECT_EQ(s, nullptr);  // taken over
    ASSERT_TRUE(out);
    EXPECT_EQ(out->OrigNDim, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(out->GetKXDimLen(k), c.lens[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(out->DimString, c.dims);
    EXPECT_EQ(out->GetCoeffName(), "cf");
    // A dimension added at the left moves the others one place up, so REG goes from 2 to 3; added
    // at the right it becomes number 3 itself. The slot is again 8 minus the file dimension.
    const int time = c.at_left ? 1 : 3, reg = c.at_left ? 3 : 2;
    EXPECT_EQ(out->SetElms(8 - time)[5], "t5");
    EXPECT_EQ(out->SetElms(8 - reg)[4], "r4");
    EXPECT_EQ(h->OrigNDim, 2);  // the source keeps its shape
    EXPECT_EQ(h->SetElms(7)[1], "c1");
    // The sets come back as records, each with its own names.
    setrec::TKXSetRecArr sets;
    ASSERT_TRUE(out->GetKXSetRecArr(sets, e)) << e;
    ASSERT_TRUE(sets[time] && sets[time]->ElmsKnown);
    EXPECT_EQ(sets[time]->SetName, "TIME");
    EXPECT_EQ(sets[time]->SetDesc, "No description");
    // Changing the returned record must not reach the header, which shows that the names were
    // copied.
    sets[time]->SetElms[1] = "changed";
    EXPECT_EQ(out->SetElms(8 - time)[1], "t1");
    // The entries above the number of dimensions are nil.
    EXPECT_EQ(sets[4], nullptr);
    ASSERT_TRUE(setrec::FreeKXSetRecArr(sets, e));
  }

  // Refusals: the set stays with the caller.
  PKXHeader h = labelled();
  PKXHeader out;
  setrec::PSetRec s = new_set(0, false);
  EXPECT_FALSE(h->AddADim(s, true, false, out, e));
  EXPECT_EQ(e, "Bad new set length [AddADim]");
  ASSERT_NE(s, nullptr);
  setrec::PSetRec none = nullptr;
  EXPECT_FALSE(h->AddADim(none, true, false, out, e));
  EXPECT_EQ(e, "Unexpected Nil Pointer NewSet [AddADim]");
  // All seven dimensions are in use, so there is no slot left for another.
  PKXHeader seven = real_header("SEVN", {2, 1, 1, 1, 1, 1, 2}, [](std::int64_t) { return 0.0; });
  ASSERT_TRUE(seven->CompleteHeaderRecord(e)) << e;
  // Reuses the record from the first refusal, now with a valid length, so that the number of
  // dimensions is what is refused.
  s->SetLen = 2;
  EXPECT_FALSE(seven->AddADim(s, false, false, out, e));
  EXPECT_EQ(e, "Cannot make 8-dim array [AddADim]");
  // The refusals never took the record, so it is still this function's to free.
  ASSERT_TRUE(setrec::FreeSetRec(s, e));
}

TEST_F(HarTest, SetDetailsFromRecordsRefuseInconsistentRecords) {
  std::string e;
  // These records are local variables and the array merely points at them, so it must not be
  // passed to the function that frees set records.
  setrec::TSetRec a, b;
  a.SetLen = 2, a.SetName = "A";
  b.SetLen = 2, b.SetName = "B";
  struct Case {
    const char* what;
    std::function<void(setrec::TKXSetRecArr&, TKXHeader&)> damage;
    std::string msg;
  } cases[] = {
      {"slot above n", [&](setrec::TKXSetRecArr& s, TKXHeader&) { s[3] = &b; }, "expected a nil Set pointer"},
      {"missing slot", [&](setrec::TKXSetRecArr& s, TKXHeader&) { s[2] = nullptr; }, "unexpected nil Set pointer"},
      {"known without names", [&](setrec::TKXSetRecArr&, TKXHeader&) { a.ElmsKnown = true; },
       "ElmsKnown but SetElms=nil"},
      {"names not known", [&](setrec::TKXSetRecArr&, TKXHeader&) { a.SetElms.SetLength(3); },
       "(not ElmsKnown) but SetElms<>nil"},
      {"header with names", [&](setrec::TKXSetRecArr&, TKXHeader& h) { h.SetElms(7).SetLength(3); },
       "expected all SetElements to be nil"},
  };
  for (const Case& c : cases) {
    // Some cases change a itself and not the array, so it is put back before each round.
    a.ElmsKnown = false, a.SetElms = {};
    setrec::TKXSetRecArr sets;
    sets[1] = &a, sets[2] = &b;
    PKXHeader h = real_header("HHHH", {2, 2}, [](std::int64_t) { return 0.0; });
    // Comes last, after a consistent set of records and header is in place, so the damage is the
    // single thing to refuse.
    c.damage(sets, *h);
    EXPECT_FALSE(SetREDetailsFromKXSetRecArr(sets, "c", 2, h.get(), e)) << c.what;
    EXPECT_EQ(e, c.msg + " [SetREDetailsFromKXSetRecArr]") << c.what;
  }
  setrec::TKXSetRecArr sets;
  EXPECT_FALSE(SetREDetailsFromKXSetRecArr(sets, "c", 0, nullptr, e));
  EXPECT_EQ(e, "Unexpected Nil Pointer [SetREDetailsFromKXSetRecArr]");
}

namespace {

// A header as a user sees it: type, dimensions and every value, as text.
std::string fingerprint(const TKXHeader& h) {
  std::ostringstream s;
  s << h.GetHeadType() << ' ' << h.OrigNDim << ':';
  for (int i = 1; i <= 7; ++i) s << h.OrigDims[i] << ' ';
  s << '|';
  // Integers are listed with rows fastest: slot 6 holds the number of rows and slot 7 the number
  // of columns.
  if (h.GetHeadType() == "2I") {
    for (std::int64_t c = 1; c <= h.OrigDims[7]; ++c)
      for (std::int64_t r = 1; r <= h.OrigDims[6]; ++r) s << h.GetIntArrElm(r, c) << ' ';
  } else if (h.GetHeadType() == "1C") {
    std::string found, desc, e;
    EXPECT_TRUE(GetStringsFromHeader(h, found, desc, ",", e)) << e;
    s << found;
  } else {
    for (double v : values_of(h)) s << v << ' ';
    // Writes a comma after each name, also an empty one, so the position of a name shows its slot.
    for (const std::string& n : h.SetNames) s << n << ',';
  }
  return s.str();
}

}  // namespace

// Damaged copies of a small file whose data do not fill their header, or
// whose description has dimensions its set record does not declare: the
// whole-file read refuses them naming the file and the header, and every
// other header still reads one by one as in the sound file.
TEST_F(HarTest, DataThatDoNotFitTheirHeaderAreRefusedByName) {
  const std::vector<std::string> names{"INTS", "REAL", "LABL", "WRDS"};
  const std::string f = path("d.har");
  put_bytes(f, har_damaged::sound().bytes());
  // Taken from the undamaged file, these texts are the yardstick for the headers that must survive
  // damage elsewhere.
  std::map<std::string, std::string> sound;
  for (const std::string& n : names) {
    PKXHeader h;
    std::string e;
    ASSERT_TRUE(ReadHeaderFromHarFile(f, n, h, e)) << n << ": " << e;
    ASSERT_NE(h, nullptr) << n;
    sound[n] = fingerprint(*h);
  }
  // Spelled out because the later comparisons set one read against another and would miss an error
  // common to both.
  EXPECT_EQ(sound["INTS"], "2I 2:1 1 1 1 1 2 3 |1 2 3 4 5 6 ");
  EXPECT_EQ(sound["REAL"], "RE 2:1 1 1 1 1 3 2 |1.5 2.5 3.5 4.5 5.5 6.5 ,,,,,,,");
  EXPECT_EQ(sound["LABL"], "RE 2:1 1 1 1 1 3 2 |10 20 30 40 50 60 ,,,,,COM,REG,");

  for (const har_damaged::Case& c : har_damaged::cases()) {
    // Adds the case's name to the messages of failures within this round.
    SCOPED_TRACE(c.what);
    put_bytes(f, c.bytes);
    std::unique_ptr<THarData> hd;
    std::string e;
    bool bad = false;
    EXPECT_FALSE(ReadHarFile(f, hd, false, hfbhError, bad, e));
    EXPECT_EQ(e.rfind("Error reading file: " + f + "\r\n", 0), 0u) << e;
    EXPECT_NE(e.find(c.message), std::string::npos) << e;
    EXPECT_EQ(hd, nullptr);
    // A header whose details are refused is passed over when asked; data
    // that do not fill their header are never passed over.
    const bool details = c.message.find("[GetHeaderDetails]") != std::string::npos;
    EXPECT_EQ(ReadHarFile(f, hd, false, hfbhIgnore, bad, e), details) << e;
    if (details) {
      EXPECT_TRUE(bad);
      // 0 means not in the list, since positions count from 1.
      EXPECT_EQ(hd->FindHedNo(c.header), 0);
      EXPECT_EQ(hd->HeadCount(), 3);
    }
    // Header by header.
    PKXHeader h;
    EXPECT_FALSE(ReadHeaderFromHarFile(f, c.header, h, e));
    EXPECT_NE(e.find(c.message), std::string::npos) << e;
    std::vector<std::string> others;
    for (const std::string& n : names) {
      if (n == c.header) continue;
      others.push_back(n);
      PKXHeader o;
      // Reading one header has to get past the damaged one wherever it lies in the file.
      ASSERT_TRUE(ReadHeaderFromHarFile(f, n, o, e)) << n << ": " << e;
      ASSERT_NE(o, nullptr) << n;
      EXPECT_EQ(fingerprint(*o), sound[n]) << n;
    }
    THarData got;
    std::int32_t found = 0;
    bool all = false;
    // The same must hold when several headers are read in one pass.
    EXPECT_TRUE(ReadListofHeadersFromHarFile(f, others, found, all, &got, e)) << e;
    EXPECT_TRUE(all);
  }
}

namespace {

// A save killed before its rename (SIGKILL: no handler runs) leaves its
// temporary beside the name. It must bear the name the start-of-job sweep
// knows for a stopped run's, so that the next job takes it, and a save
// that ends well gives the file the rights a file made under the name gets,
// not the temporary's 0600.
TEST_F(HarTest, ASaveKilledBeforeItsRenameLeavesATemporaryTheSweepTakes) {
  const std::string target = path("DrvlSim.txt");
  put_bytes(target, "old");
  // The child chooses the temporary's name, so a pipe carries it back to the parent.
  int names[2];
  ASSERT_EQ(::pipe(names), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves by _exit, so it does not run the test program's exit handlers or flush
  // buffers inherited from the parent. The codes 2 and 3 tell a failed write from a failed report.
  if (child == 0) {
    ::close(names[0]);
    THarStream F;
    std::string emes;
    const std::string tmp = CreateBeside(target, true, F, emes);
    if (tmp.empty() || !F.Write("new", 3)) ::_exit(2);
    if (::write(names[1], tmp.data(), tmp.size()) != static_cast<ssize_t>(tmp.size())) ::_exit(3);
    ::close(names[1]);
    // Keeps the stream open and the process alive until the kill, so that no destructor can clean
    // up the temporary.
    for (;;) ::pause();
  }
  ::close(names[1]);
  std::string tmp;
  char buf[4096];
  // The loop ends when no write end of the pipe is open. The parent closes its own beforehand and
  // the child closes its copy after sending; otherwise this read would wait for ever, as the child
  // never ends by itself.
  for (ssize_t n; (n = ::read(names[0], buf, sizeof buf)) > 0;) tmp.append(buf, static_cast<std::size_t>(n));
  ::close(names[0]);
  ::kill(child, SIGKILL);
  // Waits until the child is really gone before the folder is examined.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ASSERT_FALSE(tmp.empty());
  ASSERT_TRUE(fs::exists(tmp)) << tmp;
  // Being in the same folder keeps the temporary on the target's file system, which a rename
  // needs.
  EXPECT_EQ(fs::path(tmp).parent_path(), fs::path(target).parent_path()) << tmp;
  // The sweep reports the names it removed: exactly this temporary, and not the target.
  EXPECT_EQ(rt::remove_left_temporaries(dir.string()),
            std::vector<std::string>{fs::path(tmp).filename().string()});
  EXPECT_EQ(bytes_of(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  std::string emes;
  ASSERT_TRUE(WriteFileReplacing(target, "new", emes)) << emes;
  EXPECT_EQ(bytes_of(target), "new");
  struct stat sb {};
  ASSERT_EQ(::stat(target.c_str(), &sb), 0);
  // The mask leaves the permission bits and drops the file type, which st_mode also carries.
  EXPECT_EQ(sb.st_mode & 0777, rt::new_file_mode());
}

}  // namespace
