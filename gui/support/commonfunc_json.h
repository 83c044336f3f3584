// Unit `commonfunc`: JSON and XML text helpers.
//
// Builders write JSON from pieces with no blanks or line breaks. The scanners
// find the next object with a member of a given name and string value, or
// the next array, without a document model; they never raise for malformed
// text (it just runs to the end and fails).
#pragma once

#include <cstdint>
#include <string>

#include "gui/support/kxgenfunc.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/streams.h"

namespace commonfunc {

std::string JSONEncode(const std::string& S);
std::string JSONQuoted(const std::string& S);
std::string JSONName(const std::string& Name);
std::string JSONPairNE(const std::string& Name, const std::string& Value);
std::string JSONPair(const std::string& Name, const std::string& Value);
std::string JSONStrPair(const std::string& Name, const std::string& Value);
std::string JSONValueFromStr(const std::string& S);
// "yyyy-mm-ddThh:nn:ss.zzzZ" (no time-zone conversion).
std::string JSONValueFromDateTime(rtl::TDateTime D);
std::string JSONValueFromInt(std::int32_t V);
// 15 significant digits, "." whatever the locale.
std::string JSONValueFromFloat(double V);
std::string JSONValueFromBool(bool V);
std::string XMLEncode(const std::string& S);

// On success OK, Msg the object's text, Code the 1-based character position
// after its closing brace. An empty name or value means any.
kxgenfunc::TResult<> GetJSONObject(const std::string& Text, const std::string& Name, const std::string& Value,
                                   std::int64_t StartPos);
// Stream form: Code is the stream position after the closing brace plus 1.
kxgenfunc::TResult<> GetJSONObject(rtl::TStream* Stream, rtl::TEncoding* Encoding, const std::string& Name,
                                   const std::string& Value);
kxgenfunc::TResult<> GetNextJSONArrayElement(rtl::TStream* Stream, rtl::TEncoding* Encoding);

}  // namespace commonfunc
