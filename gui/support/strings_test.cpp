/*
 * Pins down the string helpers of kxsysutils and commonfunc with small literal inputs, mostly edge
 * cases: empty text, positions out of range, odd runs of quotes, letters beyond ASCII. The tests
 * share no state and can run in any order. Both namespaces have an IndexInArray, so calls to it
 * are qualified.
 */
#include <gtest/gtest.h>

#include "gui/support/commonfunc_strings.h"
#include "gui/support/kxsysutils_strings.h"
#include "platform/rtl/classes.h"

namespace {

using namespace kxsysutils;

TEST(KxSysUtilsStringsTest, PathDelimiters) {
  // Outer blanks go first, then the run of trailing delimiters shrinks to one. Blank input stays
  // empty instead of becoming "/", which would name the root.
  EXPECT_EQ(IncludeTrailingPathDelimiter(" /data// "), "/data/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("   "), "");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\data\\\\ ", '\\'), "C:\\data\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
  EXPECT_EQ(ExcludeLeadingPathDelimiter("//server/share"), "server/share");
  EXPECT_EQ(NoSlash("/x/"), "/x");
}

TEST(KxSysUtilsStringsTest, FastPos) {
  EXPECT_EQ(FastPosU("b", "ab", 1), 2u);
  EXPECT_EQ(FastPosU("b", "ab", 3), 0u);
  // Positions count from 1 and 0 means not found. A start of 0 finds nothing here, whereas
  // FastPosB below treats 0 like 1.
  EXPECT_EQ(FastPosU("b", "ab", 0), 0u);
  EXPECT_EQ(FastPosU("", "ab", 1), 0u);
  EXPECT_EQ(FastPosU("abc", "xxabcabc", 4), 6u);
  // The first try fails at the third character; the search must resume one character further on,
  // not after the part already matched.
  EXPECT_EQ(FastPosU("aab", "aaab", 1), 2u);
  std::vector<std::uint8_t> hay{1, 2, 3}, sub{1, 2};
  EXPECT_EQ(FastPosB(sub, hay, 0), 1u);
  EXPECT_EQ(FastPosB(sub, hay, 1), 1u);
  EXPECT_EQ(FastPosB(sub, hay, 2), 0u);
  EXPECT_EQ(FastPosW(u"\u00e9", u"a\u00e9", 1), 2u);
}

TEST(KxSysUtilsStringsTest, SmallHelpers) {
  EXPECT_EQ(RemoveDoubleChars("a''b''''c", "'"), "a'b''c");
  EXPECT_EQ(RemoveDoubleChars("xxyy", "y"), "xxy");
  // Pairs are halved and an odd one is kept: three quotes give two, four give two.
  EXPECT_EQ(RemoveDoubleChars("a'''b", "'"), "a''b");
  EXPECT_EQ(kxsysutils::IndexInArray('a', "Ab", false, 0), 0);
  EXPECT_EQ(kxsysutils::IndexInArray('a', "Ab", true, 0), -1);
  EXPECT_EQ(StrOmitQuotes("\""), "\"");
  EXPECT_EQ(StrOmitQuotes("\"\""), "");
  EXPECT_EQ(StrOmitQuotes("\"a b\""), "a b");
  EXPECT_EQ(MakeValidIdent("my file.txt", false), "my_file_txt");
  EXPECT_EQ(MakeValidIdent("my file.txt", true), "my_file.txt");
  int x = 1;
  // x is far smaller than the length given, so equal addresses must settle the result before a
  // byte is read.
  EXPECT_TRUE(CompareMem(&x, &x, 1000000));
  EXPECT_FALSE(CompareMem(&x, nullptr, 1));
  EXPECT_EQ(PCharNil(""), nullptr);
  EXPECT_EQ(StrLIComp("ABC", "abd", 2), 0);
  EXPECT_LT(StrLIComp("ABC", "abd", 3), 0);
  rtl::TStringList l;
  l.AddStrings({"a", "b", "c"});
  std::vector<std::string> arr(2);
  // Copying starts at list index 1 and array index 0, so "b" and "c" fill the two slots and 2 is
  // returned.
  EXPECT_EQ(StringsToOpenArray(&l, arr, 1, 0, -1), 2);
  EXPECT_EQ(arr, (std::vector<std::string>{"b", "c"}));
}

using namespace commonfunc;

TEST(CommonFuncStringsTest, ExtractBetweenAndRanges) {
  const char* s = "abc[INFO]text[INFO]def";
  // Mode 4 leaves the delimiters out and 7 keeps both. Further down, "ObjType" finds OBJTYPE with
  // mode 0 but not with 4.
  EXPECT_EQ(ExtractBetween(s, "[INFO]", "[INFO]", 4), "text");
  EXPECT_EQ(ExtractBetween(s, "[INFO]", "[INFO]", 7), "[INFO]text[INFO]");
  // The closing mark counts only after an opening one, so the earlier "]" gives no result.
  EXPECT_EQ(ExtractBetween("b]a[", "[", "]", 4), "");
  EXPECT_EQ(ExtractBetween("x OBJTYPE y,", "ObjType", ",", 0), " y");
  EXPECT_EQ(ExtractBetween("x OBJTYPE y,", "ObjType", ",", 4), "");
  EXPECT_EQ(ExtractBetween("first rest of it", " ", "", 0), "rest of it");
  EXPECT_EQ(StrBetween("abcdef", 2, 4), "bcd");
  EXPECT_EQ(StrBetween("abcdef", 0, 0), "abcdef");
  EXPECT_EQ(PADR("abc", 5, '*', 0), "abc**");
  EXPECT_EQ(PADL("abc", 5, '*', 0), "**abc");
  EXPECT_EQ(PADR("abcdef", 3, '*', 0), "abcdef");
  // The last argument decides what happens to a text that is too long: 0 leaves it whole, 2 keeps
  // the first three characters, 1 the last three.
  EXPECT_EQ(PADR("abcdef", 3, '*', 2), "abc");
  EXPECT_EQ(PADR("abcdef", 3, '*', 1), "def");
}

TEST(CommonFuncStringsTest, CharacterSets) {
  EXPECT_EQ(TrimChars("xxaxx", "x", 1), "axx");
  EXPECT_EQ(TrimCRLFWS(" \r\nab", 0), "ab");
  EXPECT_EQ(RemoveChars("Banana", "a"), "Bnn");
  EXPECT_EQ(RemoveChars("Banana", "N"), "Baaa");
  EXPECT_EQ(ReplaceChars("a|b|c", "|", ' '), "a b c");
  // Replacement starts at position 3, so the bar at position 2 stays and the one at 4 becomes a
  // blank.
  EXPECT_EQ(ReplaceChars("a|b|c", "|", ' ', 3), "a|b c");
  EXPECT_EQ(commonfunc::IndexInArray("B", std::vector<std::string>{"a", "b"}, false, 0), 1);
  EXPECT_EQ(commonfunc::IndexInArray("B", std::vector<std::string>{"a", "b"}, true, 0), -1);
  // The two spellings differ in a two-byte letter as well, so folding ASCII alone would not make
  // them equal.
  EXPECT_TRUE(TextSame("\xC3\x84rger", "\xC3\xA4RGER"));
  EXPECT_EQ(StrUpper("\xC3\xA4x"), "\xC3\x84X");
}

TEST(CommonFuncStringsTest, AnsiAndBytes) {
  EXPECT_EQ(StrToAnsiStr("abcdef", 4, ' ', false), "abcdef");
  EXPECT_EQ(StrToAnsiStr("ab", 4, ' ', false), "ab  ");
  EXPECT_EQ(StrToAnsiStr("ab", 4, ' ', true), "  ab");
  char buf[4] = {'1', '2', '3', '4'};
  EmbStrToAnsiStr("", buf, 4, '?');
  EXPECT_EQ(std::string(buf, 4), "????");
  char buf2[4] = {'1', '2', '3', '4'};
  EmbStrToAnsiStr("ab", buf2, 4, '?');
  // "ab" is followed by one zero and the fourth byte is left as it was, unlike the empty text
  // above, which fills the buffer. The literal is split so that \0 and 4 are not read as one octal
  // escape.
  EXPECT_EQ(std::string(buf2, 4), std::string("ab\0" "4", 4));
  EXPECT_EQ(CharToAnsiChar(0x20AC, '?'), '?');
  EXPECT_EQ(CharToAnsiChar(0xE9, '?'), 0xE9);
  std::string s("AB\0\0", 4);
  EmbAnsiStrToStr(s);
  EXPECT_EQ(s, "AB");
  EXPECT_EQ(AnsiBytesToStr({'c', 0xE9}), "c\xC3\xA9");
  EXPECT_EQ(StrByteLen("ab"), 4);
  EXPECT_EQ(BytesStrPad("ab", 3, 5, '.'), "ab.");
  // '{' comes directly after 'z', so it checks the upper edge of the range that is converted.
  EXPECT_EQ(BytesAscUC({'a', 'Z', '{'}), (rtl::TBytes{'A', 'Z', '{'}));
}

}  // namespace
