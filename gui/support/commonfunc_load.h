// Unit `commonfunc`: writing strings to streams, reading characters from
// them, saving strings to files and loading files' text into strings and
// string lists (each reporting through a TResult), date parsing by field
// letters, and small variant, range, memory and file helpers.
#pragma once

#include <cstdint>
#include <string>

#include "gui/support/kxgenfunc.h"
#include "gui/support/winext.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"

namespace commonfunc {

using kxgenfunc::TResult;

// Writes characters First.. (1-based; Count < 0: to the end) of S in
// AEncoding (nil: UTF8ANSIEncoding), without a preamble; the bytes written.
std::int64_t WriteToStream(const std::string& S, rtl::TStream* Stream, rtl::TEncoding* AEncoding,
                           std::int64_t First, std::int64_t Count);
// Bytes First.. of an 8-bit string, unchanged.
std::int64_t WriteToStream(const std::string& S, rtl::TStream* Stream, std::int64_t First, std::int64_t Count);
// One character (a UTF-16 code unit for UTF-16 little-endian); NUL at the end.
char32_t ReadCharFromStream(rtl::TStream* Stream, rtl::TEncoding* AEncoding);

// Mode 0: fail when the file exists ("File exists", code 2); 1: replace (the
// new text is written beside the file and renamed over it, so a failed write
// never loses the old file); other: append. Codes: 1 "Empty file name", 1 "Cannot overwrite file.", 1 and the
// exception's message.
TResult<> SaveStringToFile(const std::string& FileName, const std::string& S, int Mode, rtl::TEncoding* AEncoding,
                           std::int64_t First = 1, std::int64_t Count = -1);
// The text (NULs turned into blanks) in Msg and Data. A nil encoding is
// detected (fallback UTF8ANSIEncoding).
TResult<> LoadStringFromStream(rtl::TStream* Stream, rtl::TEncoding* AEncoding, std::int64_t Position,
                               std::int64_t MaxChars);
// Up to six attempts to open, with waits of 200 to 1000 ms between them.
TResult<> LoadStringFromFile(const std::string& FileName, rtl::TEncoding* AEncoding, std::int64_t Position,
                             std::int64_t MaxChars);
TResult<> LoadStringsFromStream(rtl::TStrings* List, rtl::TStream* Stream, rtl::TEncoding* AEncoding,
                                std::int64_t Position, std::int64_t MaxChars);
TResult<> LoadStringsFromFile(rtl::TStrings* List, const std::string& FileName, rtl::TEncoding* AEncoding,
                              std::int64_t Position, std::int64_t MaxChars);

// Reads the numbers of S in the order of the format's letters (y m d h n s z);
// the default on any failure.
rtl::TDateTime FmtStrToDateTimeDef(const std::string& S, const std::string& Format, rtl::TDateTime Default);

// Swaps A and B when B < A; returns the smaller.
std::int32_t MinMax(std::int32_t& A, std::int32_t& B);
bool InRange(double Value, double Bound1, double Bound2);
bool VarHasValue(const rtl::Variant& V);
// Variants of this program hold no interface references: always false.
bool VarIsObject(const rtl::Variant& V);
rtl::Variant IsNull(const rtl::Variant& V, const rtl::Variant& Replacement);
rtl::Variant IsNull(const rtl::Variant& V, const rtl::Variant& IfNull, const rtl::Variant& IfEmpty);
std::int64_t VarToIntDef(const rtl::Variant& V, std::int64_t Default);

void FillDWord(void* Address, std::size_t Count, std::uint32_t Value);
void FillNativeInt(void* Address, std::size_t Count, std::int64_t Value);
void FreeObject(rtl::TObject* Obj);

// The first file or folder that matches a name (wildcards * and ? allowed in
// the last part); all fields zero when none.
struct TSearchRec {
  rtl::TDateTime Time = 0;
  std::int64_t Size = 0;
  std::int32_t Attr = 0;  // 0x10 folder, 0x01 read-only
  std::string Name;
  std::int32_t ExcludeAttr = 0;
  std::int64_t FindHandle = 0;
};
TSearchRec GetFileInfo(const std::string& FileName);

// The registry helpers of the system layer under this unit's names.
bool RegValueExists(winext::HKEY RootKey, const std::string& KeyPath, const std::string& ValueName,
                    int AccessIndex, int View);
bool GetRegBoolVal(winext::HKEY RootKey, const std::string& KeyPath, const std::string& ValueName, bool Default,
                   int AccessIndex, int View);

}  // namespace commonfunc
