/*
 * Pins the exact results of the commonfunc helpers: dialog filters, floating-point masks, streams,
 * file loads and saves, dates, variants and JSON text. The file and JSON scanning helpers report
 * through a result with OK, Code and Msg, and the tests compare those texts literally, so a
 * changed wording breaks them. Tests that need files work in the folder of a TempDirTest fixture,
 * while the others build their input in memory. Later calls in a test often rely on what earlier
 * ones left behind, such as file contents or a stream position.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "gui/support/commonfunc_json.h"
#include "gui/support/commonfunc_load.h"
#include "gui/support/commonfunc_wrappers.h"
#include "gui/support/test_tempdir.h"

namespace commonfunc {
namespace {

TEST(FileFilterTest, FilterText) {
  EXPECT_EQ(GetFileFilter("", "*.txt")->Filter(), "");
  EXPECT_EQ(GetFileFilter("Text files", "*.txt;*.csv")->AddAllFiles()->Filter(),
            "Text files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*");
  // Descriptions are compared without regard to case; a match adds its mask to the entry, which
  // keeps its first spelling.
  EXPECT_EQ(GetFileFilter("Text", "*.txt")->Add("TEXT", "*.asc")->Filter(), "Text (*.txt;*.asc)|*.txt;*.asc");
  // Merging looks at the latest entry alone: with Other in between, TEXT starts an entry of its
  // own.
  EXPECT_EQ(GetFileFilter("Text", "*.txt")->Add("Other", "*.o")->Add("TEXT", "*.asc")->Filter(),
            "Text (*.txt)|*.txt|Other (*.o)|*.o|TEXT (*.asc)|*.asc");
  // The bar separates the fields of a filter string, so one inside a description or mask becomes a
  // blank.
  EXPECT_EQ(GetFileFilter("a|b", "*.x|y")->Filter(), "a b (*.x y)|*.x y");
  auto f = GetFileFilter("D", "a;;b");
  // The empty middle part counts as an item but is left out of the text.
  EXPECT_EQ(f->Items().size(), 3u);
  EXPECT_EQ(f->Filter(), "D (a;b)|a;b");
  EXPECT_EQ(GetFileFilter("D", "*.d")->Add("*.e")->Filter(), "D (*.d;*.e)|*.d;*.e");
}

TEST(MathGuardTest, MasksAndRestores) {
  // A flag left raised by earlier code could otherwise be mistaken for one that outlived the
  // guard.
  std::feclearexcept(FE_ALL_EXCEPT);
  TArithmeticExceptionMask before = GetExceptionMask();
  // Unmask division by zero, as a program that wants to trap it would.
  feenableexcept(FE_DIVBYZERO);
  // A set bit means masked, and 4 is the bit of division by zero; 63 below is all six bits.
  EXPECT_EQ(GetExceptionMask() & 4, 0);
  {
    // The guard works through its lifetime, so g needs a name and the inner block must close
    // before the mask is read again.
    IMathExceptPtr g = SetMathExceptMask(exAllArithmeticExceptions);
    EXPECT_EQ(GetExceptionMask(), 63);
    // volatile keeps the division at run time; folded by the compiler, it would raise no flag.
    volatile double zero = 0;
    volatile double inf = 1.0 / zero;
    EXPECT_TRUE(std::isinf(inf));
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  }
  EXPECT_EQ(GetExceptionMask() & 4, 0);  // unmasked again
  EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));  // the flag did not survive
  // The guard went back to the state it found, with the trap enabled, so the test undoes its own
  // call before comparing.
  fedisableexcept(FE_DIVBYZERO);
  EXPECT_EQ(GetExceptionMask(), before);
}

TEST(StringReaderStreamTest, ReadsUtf16Bytes) {
  TStringReaderStream s("ab");
  // Two characters take two bytes each, low byte first. Reads may split a character: 3 bytes leave
  // 1.
  EXPECT_EQ(s.Size(), 4);
  char buf[4];
  EXPECT_EQ(s.Read(buf, 3), 3);
  EXPECT_EQ(buf[0], 'a');
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(s.Read(buf, 3), 1);
  EXPECT_EQ(s.Seek(-2, rtl::TSeekOrigin::soEnd), 2);
}

using LoadSaveTest = kxtest::TempDirTest;

TEST_F(LoadSaveTest, SaveStringToFileModes) {
  std::string p = path("s.txt");
  // Mode 0 creates a file and refuses an existing one, leaving it intact; mode 1 replaces, mode 2
  // appends.
  EXPECT_TRUE(SaveStringToFile(p, "one", 0, nullptr).OK);
  TResult<> r = SaveStringToFile(p, "two", 0, nullptr);
  EXPECT_EQ(r.Code, 2);
  EXPECT_EQ(r.Msg, "File exists");
  EXPECT_EQ(read_all(p), "\xEF\xBB\xBFone");
  EXPECT_TRUE(SaveStringToFile(p, "two", 1, nullptr).OK);
  EXPECT_EQ(read_all(p), "\xEF\xBB\xBFtwo");
  // A single directory entry shows that the replacing save left no temporary or backup file beside
  // the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // Start 2 and count 5 pick "three" out of the text, and appending writes no second byte order
  // mark.
  EXPECT_TRUE(SaveStringToFile(p, "xthreex", 2, nullptr, 2, 5).OK);
  EXPECT_EQ(read_all(p), "\xEF\xBB\xBFtwothree");
  r = SaveStringToFile("   ", "x", 1, nullptr);
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Msg, "Empty file name");
}

TEST_F(LoadSaveTest, LoadStrings) {
  // The literal is split because the hex escape would otherwise swallow the a and b that follow.
  write_all(path("a.txt"), "\xEF\xBB\xBF" "ab\r\n");
  TResult<> r = LoadStringFromFile(path("a.txt"), nullptr, 0, INT32_MAX);
  ASSERT_TRUE(r.OK);
  EXPECT_EQ(r.Msg, "ab\r\n");
  EXPECT_EQ(rtl::VarToStr(r.Data), "ab\r\n");
  // The length is given because a plain literal would stop at the NUL, which loading turns into a
  // blank.
  write_all(path("n.txt"), std::string("a\0b\r\nc\r\n", 8));
  rtl::TStringList l;
  // Detection would take a lone NUL for UTF-16, so the encoding is given.
  r = LoadStringsFromFile(&l, path("n.txt"), rtl::TEncoding::UTF8(), 0, INT32_MAX);
  ASSERT_TRUE(r.OK);
  EXPECT_EQ(l.ToStringArray(), (std::vector<std::string>{"a b", "c"}));
  r = LoadStringsFromFile(nullptr, path("n.txt"), nullptr, 0, 10);
  EXPECT_EQ(r.Msg, "Strings not specified");
  EXPECT_EQ(LoadStringFromFile(" ", nullptr, 0, 1).Msg, "Empty file name");
  EXPECT_EQ(LoadStringsFromStream(&l, nullptr, nullptr, 0, 1).Msg, "Stream not specified");
  EXPECT_EQ(LoadStringFromFile(path("a.txt"), nullptr, 0, 2).Msg, "ab");  // the mark is not counted
}

TEST(StreamCharsTest, ReadAndWriteCharacters) {
  rtl::TBytesStream s(rtl::TBytes{'a', 0xC3, 0xA9, 'b', 'c'});
  // The loop ends at the zero character returned at the end of the stream; the bytes C3 A9 must
  // arrive as one character.
  std::u32string got;
  while (char32_t c = ReadCharFromStream(&s, rtl::TEncoding::UTF8())) got += c;
  EXPECT_EQ(got, U"a\u00e9bc");
  rtl::TMemoryStream m;
  // Count 5 is cut to the two characters left from position 2, and the result counts bytes: 2
  // times 2 is 4.
  EXPECT_EQ(WriteToStream("abc", &m, rtl::TEncoding::Unicode(), 2, 5), 4);
  EXPECT_EQ(m.Bytes(), (rtl::TBytes{'b', 0, 'c', 0}));
  EXPECT_EQ(WriteToStream("abc", &m, 4, 1), 0);
}

TEST(DateAndVariantHelpersTest, Table) {
  EXPECT_EQ(FmtStrToDateTimeDef("5/3/2024", "dmy", -1), rtl::EncodeDate(2024, 3, 5));
  EXPECT_EQ(FmtStrToDateTimeDef("2024-03-05 14:07", "ymdhn", -1),
            rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(14, 7, 0, 0));
  // A missing part, an unknown format letter, an empty format and a non-ASCII digit each give the
  // default.
  EXPECT_EQ(FmtStrToDateTimeDef("5/3", "dmy", -1), -1);
  EXPECT_EQ(FmtStrToDateTimeDef("5/3/2024", "dmx", -1), -1);
  EXPECT_EQ(FmtStrToDateTimeDef("5/3/2024", "", -1), -1);
  EXPECT_EQ(FmtStrToDateTimeDef("\xD9\xA5/3/2024", "dmy", -1), -1);  // an Arabic-Indic five
  // The bounds may come in either order.
  EXPECT_TRUE(InRange(5, 10, 1));
  EXPECT_FALSE(InRange(0, 10, 1));
  std::int32_t a = 5, b = 2;
  EXPECT_EQ(MinMax(a, b), 2);
  EXPECT_EQ(b, 5);
  // Null takes the second argument, an unassigned variant the third, and the integer 7 passes
  // through.
  EXPECT_EQ(IsNull(rtl::Variant::Null(), 1, 2).AsInteger(), 1);
  EXPECT_EQ(IsNull(rtl::Variant(), 1, 2).AsInteger(), 2);
  EXPECT_EQ(IsNull(rtl::Variant(7), 1, 2).AsInteger(), 7);
  EXPECT_EQ(VarToIntDef(rtl::Variant("12"), 9), 12);
  EXPECT_EQ(VarToIntDef(rtl::Variant("1.5"), 9), 9);
  std::uint32_t words[3];
  FillDWord(words, 3, 7);
  EXPECT_EQ(words[2], 7u);
}

TEST(JsonTest, Builders) {
  EXPECT_EQ(JSONEncode("a\"b\\c/"), "a\\\"b\\\\c\\/");
  EXPECT_EQ(JSONEncode("\t\x01\x1f"), "\\t\\u0001\\u001F");
  EXPECT_EQ(JSONStrPair("N", "x\"y"), "\"N\":\"x\\\"y\"");
  EXPECT_EQ(JSONValueFromBool(true), "true");
  EXPECT_EQ(JSONValueFromInt(-5), "-5");
  EXPECT_EQ(JSONValueFromFloat(0.5), "0.5");
  EXPECT_EQ(JSONValueFromFloat(2), "2");
  EXPECT_EQ(JSONValueFromDateTime(rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 123)), "\"2024-03-05T14:07:09.123Z\"");
  EXPECT_EQ(XMLEncode("a<b & c"), "a&lt;b &amp; c");
  EXPECT_EQ(XMLEncode("\"'"), "&quot;'");
}

TEST(JsonTest, ObjectScanner) {
  std::string first = "{\"ObjType\":\"HeadInfo\",\"HeadName\":\"ABCD\"}";
  std::string second = "{\"ObjType\":\"HeadData\",\"Val\":1}";
  std::string text = first + "," + second;
  TResult<> r = GetJSONObject(text, "ObjType", "HeadData", 1);
  ASSERT_TRUE(r.OK);
  EXPECT_EQ(r.Msg, second);
  // Code is the 1-based position just after the object found, so it can be passed back as the next
  // start; 0 means nothing was found.
  EXPECT_EQ(r.Code, static_cast<std::int64_t>(text.size()) + 1);
  r = GetJSONObject(text, "ObjType", "Other", 1);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 0);
  // An empty value matches whatever the member holds.
  r = GetJSONObject(text, "ObjType", "", 1);
  EXPECT_EQ(r.Msg, first);
  r = GetJSONObject(text, "ObjType", "", r.Code);
  EXPECT_EQ(r.Msg, second);
  EXPECT_EQ(GetJSONObject("{\"Key\":\"a:b\"}", "Key", "a:b", 1).Msg, "{\"Key\":\"a:b\"}");
  // A member whose value is an object does not count.
  EXPECT_FALSE(GetJSONObject("{\"K\":{\"x\":\"y\"}}", "K", "", 1).OK);
  EXPECT_EQ(GetJSONObject("{\"K\":[1,2]}", "K", "", 1).Msg, "{\"K\":[1,2]}");
}

TEST(JsonTest, ArrayScanner) {
  rtl::TBytesStream s(rtl::TBytes{});
  std::string t = "[1,[2,3]]";
  s.Write(t.data(), static_cast<std::int64_t>(t.size()));
  s.SetPosition(0);
  TResult<> r = GetNextJSONArrayElement(&s, rtl::TEncoding::UTF8());
  // The plain 1 is passed over in favour of the nested array, which leaves the outer closing
  // bracket for the next call.
  EXPECT_EQ(r.Msg, "[2,3]");
  r = GetNextJSONArrayElement(&s, rtl::TEncoding::UTF8());
  EXPECT_EQ(r.Msg, "]");
  rtl::TBytesStream s2(rtl::TBytes{});
  std::string t2 = "[{\"a\":[1]}]";
  s2.Write(t2.data(), static_cast<std::int64_t>(t2.size()));
  s2.SetPosition(0);
  // A bracket inside braces belongs to the object, so here the outer array comes back whole.
  EXPECT_EQ(GetNextJSONArrayElement(&s2, nullptr).Msg, t2);
  rtl::TBytesStream s3(rtl::TBytes{'[', '1'});
  EXPECT_FALSE(GetNextJSONArrayElement(&s3, nullptr).OK);
}

}  // namespace
}  // namespace commonfunc

namespace commonfunc {
namespace {

using FileInfoTest = kxtest::TempDirTest;

TEST_F(FileInfoTest, FirstMatchOrZeros) {
  write_all(path("data1.har"), "12345");
  TSearchRec r = GetFileInfo(path("data?.har"));
  EXPECT_EQ(r.Name, "data1.har");
  EXPECT_EQ(r.Size, 5);
  EXPECT_EQ(r.FindHandle, 0);
  EXPECT_GT(r.Time, 40000);
  r = GetFileInfo(path("*.none"));
  EXPECT_EQ(r.Name, "");
  EXPECT_EQ(r.Size, 0);
  // A folder path without a wildcard matches the folder itself, and bit 0x10 marks a directory.
  r = GetFileInfo(dir.string());
  EXPECT_EQ(r.Attr & 0x10, 0x10);
}

}  // namespace
}  // namespace commonfunc
