// What the file layer asks of the Header Array layer.
//
// Opening and closing files sit below the Header Array library, yet they
// recognise Header Array files, build and drop their header index and read
// creation information. The Header Array library installs its routines in
// `har_link::hooks` when it is linked; until then the defaults below hold:
// a file is a Header Array file when one of its first records is the header
// "XXWT" (its write-type header), header indexes are not kept, and creation
// information is read from text and binary files only (a Header Array file
// reports none).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace har_link {

struct hook_table {
  // Sets the unit's Header Array flag when the file on it is one; leaves it rewound.
  std::function<void(std::int32_t unit, std::string_view fname, rt::text_ref errmes)> setishaifmaybe;
  // Indexes the headers of the file from its position to its end.
  std::function<void(std::int32_t unit)> create_har_file_index;
  // Drops the unit's header index (no index: nothing to do).
  std::function<void(std::int32_t unit)> remove_har_file_index;
  // Reads the creation information of a Header Array file; `write` asks for
  // the report on `outun` (0 the terminal). Without it the file reports none.
  std::function<void(std::int32_t inun, bool write, std::int32_t outun, rt::text_ref errmes)> rcrepw_header;
  // The end-of-run check of duplicate headers ("m" action of the duplicate-header policy).
  std::function<void(rt::text_ref errmes)> duplicate_headers_at_end;
};
inline hook_table hooks;

void setishaifmaybe(std::int32_t unit, std::string_view fname, rt::text_ref errmes);
void create_har_file_index(std::int32_t unit);
void remove_har_file_index(std::int32_t unit);
void duplicate_headers_at_end(rt::text_ref errmes);

}  // namespace har_link

// Reads the creation information at the start of the file on `inun` (type
// "header", "formatted" or "unformatted") and, with `write`, reports it on
// `outun` (mode "u").
void rcrepw(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun, rt::text_ref errmes);
