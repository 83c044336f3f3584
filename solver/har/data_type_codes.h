// Classification of the two-character data-type codes of headers.
//
// A code is a classic on-file type ("1C", "2I", "2R", "RE", "RL", and the
// older "DE", "DL") or the code the classic calls form for a version-3
// header: its data-type letter ("c", "i", "r", "d") followed by "e" (with
// set-and-element information) or "l" (without). Codes compare as
// blank-filled text (trailing blanks do not count) and with regard to case:
// "re" and "RE" are different codes, "Re" is none.
//
//   datatpisreal("RE  ") == true;  datatpis7dim("re") == false;
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

bool datatpischar(std::string_view dtype);        // "1C", "cl", "ce"
bool datatpisint(std::string_view dtype);         // "2I", "il", "ie"
bool datatpisdouble(std::string_view dtype);      // "DL", "DE", "dl", "de"
bool datatpisrealsingle(std::string_view dtype);  // "RL", "RE", "rl", "re", "2R"
bool datatpisreal(std::string_view dtype);        // single or double reals
bool datatphasseteltinfo(std::string_view dtype);  // "ce", "ie", "DE", "de", "RE", "re"
bool datatpis7dim(std::string_view dtype);        // "DL", "DE", "RL", "RE"
bool datatpis2dim(std::string_view dtype);        // "2I", "2R"
bool datatpisv3(std::string_view dtype);          // the lower-case codes

// descdatatype: the code in words ("real (single)", "real (double)",
// "integer", "string-valued", tested in that order) into `descstring`
// (blank-padded or cut) with the length of the words in `lendescstring`;
// both unchanged for a code that is none of these.
void descdatatype(std::string_view dtype, rt::text_ref descstring, std::int32_t& lendescstring);
