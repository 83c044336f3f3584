// Names of model objects that reach the model at run time, and the two
// halves of an element text.
//
//   bool ok = false;
//   rt::ftext<256> why;
//   kxchname("set", "1stset", true, ok, why, errmes);
//   // ok false, why "Set names must begin with a letter."
//
//   rt::ftext<12> name;
//   rt::ftext<40> longname;
//   fvhlngelt("food:::Food and drink", name, longname, errmes);
//   // name "food", longname "Food and drink"
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Whether `nametocheck` (trimmed) is a legal name for an object of kind
// `typestring` ("coefficient", "set", "logical file", "Set element", ...):
// `isok` true, `message` untouched; otherwise `isok` false and the one-line
// reason in `message` (cut to its length). A kind the language does not know
// is a program defect and stops the run; a bad name never does.
// "Set element" limits element names to 12 characters, "set element" does
// not; other kinds are compared without regard to case. Characters after
// the first are checked for set elements always and for other kinds only
// when `checkallcharasexpected`.
void kxchname(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected, bool& isok,
              rt::text_ref message, rt::text_ref errmes);
// As kxchname with the caller's maximum length (0: no limit).
void kxchname2(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
               std::int32_t allowedmaxlength, bool& isok, rt::text_ref message, rt::text_ref errmes);

// Splits an element text into its name and long name: "name:::long name";
// "ab::cd" gives the name "ab" and the long name "ab:cd"; a text without
// separators gives its first characters as the name and itself as the long
// name. Both results are cut or blank-padded to their lengths.
void fvhlngelt(std::string_view stringtoparse, rt::text_ref shorteltname, rt::text_ref longeltname,
               rt::text_ref errmes);
