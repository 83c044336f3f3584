// File kinds and suffixes: the one table of codewords ("sln", "log", ...)
// and their four-character suffixes, and small routines on the suffix of a
// file name.
//
//   rt::ftext<4> suf; std::int32_t lsuf; rt::errmes_t errmes;
//   kxsuf("sln", suf, lsuf, errmes);         // ".sl4", lsuf 4
//   kxcfe("a.b.cmf", ".log", newfn, errmes); // "a.b.log"
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// The suffix of the file kind `code` (exact, lower case, trailing blanks
// ignored). `lsuf` is 4 whatever the codeword; an unknown codeword stops.
void kxsuf(std::string_view code, rt::text_ref suffix, std::int32_t& lsuf, rt::text_ref errmes);
// The name under which messages speak of files of kind `code` ("Solution
// file"); empty when messages do not name that kind or the code is unknown.
std::string_view kxsuf_message_name(std::string_view code) noexcept;
// `origfilename` with its ending `origfilesuffix` (letter case matters)
// replaced by `newfilesuffix`.
void kxchsf(std::string_view origfilename, std::string_view origfilesuffix, std::string_view newfilesuffix,
            rt::text_ref newfilename, rt::text_ref errmes);
// Removes surrounding double quotes and then `suffix` (letter case ignored)
// from the end of `str1` when it is there.
void kxomsf(rt::text_ref str1, std::string_view suffix, rt::text_ref errmes);
// `origfn` with whatever follows the last "." of its last path element
// replaced by `newsuf` (appended when there is no "."; `newsuf` carries its
// own ".").
void kxcfe(std::string_view origfn, std::string_view newsuf, rt::text_ref newfn, rt::text_ref errmes);
// The name without its directory part.
void kxshfn(std::string_view thisfilename, rt::text_ref shortfilename, rt::text_ref errmes);
