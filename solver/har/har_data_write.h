// Appending a header built in memory to its Header Array file: the
// structure records of classic ("1C", "2I", "2R", "RE", "RL") and version-3
// ("V4") headers, and the hand-over of each data block to the writer for
// its pair of on-file type and container type.
//
//   har_data_write::write_header_to_file(unit, "ABCD");      // appended
//
// A header always goes to the end of the file; the index then points at
// the new copy. An earlier copy stays in the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "solver/har/header_model.h"

namespace har_data_write {

// Appends header `header` of the index of `unitnr` to the file; with
// `headerversion` given, that version replaces the header's own first.
void write_header_to_file(std::int32_t unitnr, std::string_view header,
                          std::optional<std::int32_t> headerversion = std::nullopt);

// Records, just before a data block is written, where it starts and the
// shape it has on file: `data_pos`, `onfile_clen` and `onfile_dim`.
void set_hinfo_data_onfile(std::int32_t unitnr, header_info_types::header_info& hinfo);

}  // namespace har_data_write
