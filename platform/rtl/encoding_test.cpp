/*
 * Checks the shared encodings in both directions, including malformed input and characters the
 * target cannot hold.
 */
#include "platform/rtl/encoding.h"

#include <gtest/gtest.h>

namespace rtl {
namespace {

TBytes bytes(std::string_view s) { return TBytes(s.begin(), s.end()); }

TEST(EncodingTest, Utf16RoundTrips) {
  std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € and an emoji
  TBytes le = TEncoding::Unicode()->GetBytes(text);
  // Three characters of one unit each and a surrogate pair make five units, ten bytes without a
  // preamble.
  EXPECT_EQ(le.size(), 10u);
  EXPECT_EQ(le[0], 0x41);
  EXPECT_EQ(le[1], 0x00);
  EXPECT_EQ(TEncoding::Unicode()->GetString(le), text);
  TBytes be = TEncoding::BigEndianUnicode()->GetBytes(text);
  EXPECT_EQ(be[0], 0x00);
  EXPECT_EQ(be[1], 0x41);
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetString(be), text);
  EXPECT_EQ(TEncoding::Unicode()->GetPreamble(), (TBytes{0xFF, 0xFE}));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->CodePage(), 1201);
  // A lone surrogate becomes U+FFFD.
  EXPECT_EQ(TEncoding::Unicode()->GetString(TBytes{0x00, 0xD8}), "\xEF\xBF\xBD");
}

TEST(EncodingTest, Utf8StrictAnsiAndWindows1252) {
  // E9 announces a three-byte sequence, but the space after it is no continuation byte, so the
  // text is not UTF-8. The strict decoder raises, the count falls to 0, and ANSI rereads E9 as é.
  TBytes latin1 = bytes("caf\xE9 noir");
  EXPECT_THROW((void)TEncoding::UTF8()->GetString(latin1), EEncodingError);
  EXPECT_EQ(TEncoding::UTF8()->GetCharCount(latin1.data(), latin1.size()), 0u);
  EXPECT_EQ(TEncoding::ANSI()->GetString(latin1), "caf\xC3\xA9 noir");
  EXPECT_EQ(TEncoding::ANSI()->GetString(bytes("caf\xC3\xA9")), "caf\xC3\xA9");
  EXPECT_TRUE(TEncoding::ANSI()->GetPreamble().empty());
  EXPECT_EQ(TEncoding::ANSI()->CodePage(), DefaultSystemCodePage);
  EXPECT_EQ(Win1252ToUtf8("\x80"), "\xE2\x82\xAC");
  // The last character is valid UTF-8 with no Windows-1252 byte, so its three bytes become a
  // single question mark.
  EXPECT_EQ(TEncoding::Windows1252()->GetBytes("\xE2\x82\xAC\xC3\xA9\xE4\xB8\x80"), (TBytes{0x80, 0xE9, '?'}));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_TRUE(IsValidUtf8("plain"));
}

}  // namespace
}  // namespace rtl
