// Reading one data block into the data container of a sub-header: the
// choice of the typed reader by the type on file and the container's type,
// and the report of a combination that cannot be read.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/har/header_model.h"

namespace har_data_read {

// The file is positioned at the first record of a classic header's data
// block; `max_rec_len` sizes the readers' buffer and is raised by them.
void read_data_v1(std::int32_t unitnr, header_info_types::header_info& hinfo, std::int64_t& max_rec_len);

// The same for the data block of a version-3 sub-header.
void read_data_v3(std::int32_t unitnr, header_info_types::header_info& hinfo);

// Reads over one version-3 data block from the current position.
void skip_data_block_v3(std::int32_t unitnr);

// Writes "   Can not read <on-file type> into array of type <container type>"
// and stops with "incompatible data types on file and demanded by user"
// (code 15500, `routine`). Type letters as in the data container.
void print_appropriate_error(char onfile, char container, std::string_view routine);

}  // namespace har_data_read
