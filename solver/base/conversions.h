// Conversions between numbers and fixed-length text: reading integers and
// reals from text (with or without a report of what is wrong), repeat items
// ("3*0.5") and comma-separated integer lists, digits and letters, month
// names, and writing integers and reals as text.
//
// Conversions that can fail on ordinary input report through their logical
// results (and, for kxctip2 and kxctmrdi, a message meant for the user); they
// never stop the run for bad input. The stops below are faults of the calling
// program (a negative value where none may be, a text too short, a list
// longer than its array).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Text to numbers --------------------------------------------------------

// The integer written in `char1`, read as one value of free-form input (12 34
// gives 12, 1,5 gives 1). kxchti keeps the low 4 bytes. A negative result, and
// a text that holds no integer, set errmes "E-Character is not a digit" and
// write the error-return lines; the run goes on.
void kxchti(std::string_view char1, std::int32_t& int1, rt::text_ref errmes);
void kxchti8(std::string_view char1, std::int64_t& int8, rt::text_ref errmes);

// The real written in `ch` (free-form: E or D exponents); `isok` false when the
// text holds no real, and then `value` holds no meaningful number.
void kxchtr(std::string_view ch, bool& isok, float& value, rt::text_ref errmes);
void kxchtdbl(std::string_view ch, bool& isok, double& value, rt::text_ref errmes);

// A non-negative 4-byte integer written only with digits (leading zeros
// allowed, no blanks or signs). `mess` says what is wrong; a value above "max
// int" sets `okbuttoolarge`. `ival` is -1 unless the value was taken.
void kxctip2(std::string_view chstr, bool& alldigits, bool& okbuttoolarge, rt::text_ref mess, std::int32_t& ival,
             rt::text_ref errmes);
void kxctip(std::string_view chstr, bool& isint, std::int32_t& ival, rt::text_ref errmes);
// The same as an 8-byte integer (0 and false when not all digits).
void kxcti8p(std::string_view chstr, bool& isinti8, std::int64_t& inti8, rt::text_ref errmes);
// An integer with an optional leading "-".
void kxctai(std::string_view chstr, bool& isint, std::int32_t& ival, rt::text_ref errmes);

// A repeat item of free-form data: "r*value" (r copies; r may be 0) or a value
// alone (r = 1). The value is read as an integer (`needinteger`), a real
// (`needsingle`) or a double. On failure `mes` and `errpos` say what and where.
void kxctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok, std::int64_t& number,
              float& singlevalue, double& doublevalue, std::int32_t& intvalue, rt::text_ref mes,
              std::int32_t& errpos, rt::text_ref errmes);
void kxctmr(std::string_view charst, bool& isok, std::int64_t& number, float& value, rt::text_ref mes,
            std::int32_t& errpos, rt::text_ref errmes);

// A list of non-negative integers separated by single commas ("2,4,6"), into
// values(1..numvalues). `doneok` false on an empty or bad item (which is
// counted, its element -1). More items than `maxnumvalues` stops the run.
void kxpli(std::string_view inputstring, std::int32_t maxnumvalues, std::int32_t& numvalues,
           rt::farray_view<std::int32_t, 1> values, bool& doneok, rt::text_ref errmes);

// The number (1-12) of an upper-case month name "JAN".."DEC".
void kxcmn(std::string_view mmm, std::int32_t& month, bool& isok, rt::text_ref errmes);
// Whether a character is a digit (0-9) or a letter (a-z, A-Z).
void kxisdg(char ch, bool& answer, rt::text_ref errmes);
void kxislt(char ch, bool& answer, rt::text_ref errmes);
// Whether the text (up to its trimmed length, at least 1) is all digits.
void kxalldg(std::string_view thisstring, bool& arealldigits, rt::text_ref errmes);

// Numbers to text ----------------------------------------------------------

// The digits of a non-negative integer, left-justified, and their number; with
// `usecomma` a comma between groups of three digits (1,234,567).
void kxpitc(std::int32_t posint, rt::text_ref chr, std::int32_t& length, rt::text_ref errmes);
void kxpi8tc(std::int64_t posint, bool usecomma, rt::text_ref chr, std::int32_t& length, rt::text_ref errmes);
// The integer with a leading "-" when negative (kxaitc), or always with a
// sign "+" or "-" (kxistc).
void kxaitc(std::int32_t ival, rt::text_ref chr, std::int32_t& length, rt::text_ref errmes);
void kxistc(std::int32_t ival, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);

// A real with `ndec` decimals in the first len-1 positions of `chr`, in fixed
// notation when it fits and exponent notation otherwise; an exact zero is
// marked with "*" in the last position.
void rtoch(float real, std::int32_t ndec, rt::text_ref chr, rt::text_ref errmes);

// Between integer widths: kxi8toi4 stops for values outside +-2147483647.
void kxi8toi4(std::int64_t inti8, std::int32_t& inti4, rt::text_ref errmes);
std::int64_t kxinti8(std::int32_t inti4);
