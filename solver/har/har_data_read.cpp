/*
 * Chooses, for one data block, the typed reader that fits both the type on file and the type of
 * the container, and hands it the container's array and indexer. The classic entry decides by
 * two-letter type names, the version-3 entry by a single type letter. Both first let a check
 * consume the block of an array without values, and only then look at the types. A pair of known
 * types without a reader ends in a printed message and a stop.
 */
#include "solver/har/har_data_read.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/har/har_data_write_c_c.h"
#include "solver/har/har_data_write_d_d.h"
#include "solver/har/har_data_write_d_i.h"
#include "solver/har/har_data_write_d_r.h"
#include "solver/har/har_data_write_r_i.h"
#include "solver/har/har_data_write_s_c.h"
#include "solver/har/har_typed_members.h"
#include "solver/har/putheaders_v1.h"
#include "solver/har/read_header_methods.h"
#include "solver/har/har_records.h"

namespace har_data_read {

using header_info_types::header_info;

namespace {

// The words for a type letter in the type-mismatch report; empty for an
// unknown letter.
std::string_view type_words(char t) {
  // Logical and 8-byte integer have words but no reader in either dispatcher, so past the empty
  // check they end in the mismatch report.
  switch (t) {
    case 'c': return "Character";
    case 'd': return "8byte Real";
    case 'i': return "4byte Integer";
    case 'l': return "Logical";
    case 'q': return "8byte Integer";
    case 'r': return "4byte Real";
    case 's': return "String";
    default: return {};
  }
}

// An array of no values reads nothing, but its header's block must be the
// empty one: a block that stores values belongs to a header whose extents
// were damaged, and reading it as empty would lose them without a word.
// True when the container holds no values (and the block was checked).
bool empty_block_checked(std::int32_t unitnr, const header_info& hinfo, bool classic) {
  static constexpr char kRname[] = "read_empty_block";
  const auto& ix = hinfo->in_data.index;
  // Every false return comes before the first read, so the file still stands at the start of the
  // block for the typed reader.
  if (!ix || ix->ndim < 1 || ix->section_size() != 0) return false;
  const std::string_view type = hinfo->onfile_dtype.view();
  if (hinfo->data_type == 'c' || hinfo->data_type == 's' || type == "1C" || type == "2R" || type == "2I")
    return false;  // the string and matrix readers check their empty blocks
  std::vector<std::byte> rec;
  // `rec` keeps the leading 4 or 8 bytes of the record, which is why the fields below start at
  // offset 4 or 8 and not at 0.
  har_records::read_record(unitnr, rec, classic ? 4 : 8, kRname, 1);
  har_records::record_view v{rec};
  bool empty = false;
  if (!classic) {
    // An empty version-3 block is one record that is also the last (1 at offset 8) and holds no
    // values (0 at offset 16).
    empty = v.fits(8, 16) && v.i64(8) == 1 && v.i64(16) == 0;
  } else if (hinfo->issparse) {
    // A classic sparse block is empty when the count at offset 4 is zero.
    empty = v.fits(4, 4) && v.i32(4) == 0;
  } else if (v.fits(8, 4)) {
    // A classic full block lists the number of extents at offset 8 and the extents from offset 12;
    // one zero among them is enough. With two extents 3 and 0, offset 12 gives 3 and offset 16
    // gives 0, so the block is empty. The `fits` test ends the loop if the number claims more
    // extents than the record holds, and a number below 1 leaves `empty` false.
    const std::int32_t d = v.i32(8);
    for (std::int32_t k = 0; k < d && v.fits(12 + 4 * static_cast<std::size_t>(k), 4); ++k)
      empty = empty || v.i32(12 + 4 * static_cast<std::size_t>(k)) == 0;
  }
  if (!empty) har_records::damaged(kRname, "values stored for a header of no values");
  // True even when damage was reported, because the record has been consumed and no typed reader
  // may follow.
  return true;
}

}  // namespace

void print_appropriate_error(char onfile, char container, std::string_view routine) {
  // Both letters must be known before the sentence is built from their words. The on-file letter
  // is tested first, so it is the one reported if both are unknown.
  for (char t : {onfile, container}) {
    if (type_words(t).empty()) {
      har_records::damaged(routine, "Unknwon data type" + har_records::printable(std::string_view(&t, 1)));
      return;
    }
  }
  kx_output::kx_to_out_1('t', 0,
                         "   Can not read " + std::string(type_words(onfile)) + " into array of type " +
                             std::string(type_words(container)) + "\\\\n");
  har_records::damaged(routine, "incompatible data types on file and demanded by user");
}

// `max_rec_len` goes only to the readers of 1C, 2I and 2R; RE and RL blocks leave it as it was.
void read_data_v1(std::int32_t unitnr, header_info& hinfo, std::int64_t& max_rec_len) {
  static constexpr char kRname[] = "read_data_v1";
  kx_callinfo::scope ci(kRname);
  auto& c = hinfo->in_data;
  const std::string_view type = hinfo->onfile_dtype.view();
  const char ct = c.thisdata;
  const bool sp = hinfo->issparse;
  // This comes before the types are compared, so an RE array without values raises no mismatch
  // whatever the container is.
  if (empty_block_checked(unitnr, hinfo, true)) return;
  if (type == "1C") {
    if (ct == 'c') return putheaders_v1::read_header_1c(unitnr, c.c_dat, c.index, max_rec_len);
    // Container strings carry no common length here, so the length stored on file is passed along.
    if (ct == 's') return putheaders_v1::read_header_1c_s(unitnr, c.str_dat, c.index, hinfo->onfile_clen, max_rec_len);
    return print_appropriate_error('c', ct, kRname);
  }
  if (type == "2I") {
    if (ct == 'i') return putheaders_v1::read_header_2i(unitnr, c.i_dat, c.index, max_rec_len);
    return print_appropriate_error('i', ct, kRname);
  }
  if (type == "2R") {
    if (ct == 'r') return putheaders_v1::read_header_2r(unitnr, c.r_dat, c.index, max_rec_len);
    if (ct == 'd') return putheaders_v1::read_header_2r_d(unitnr, c.d_dat, c.index, max_rec_len);
    return print_appropriate_error('r', ct, kRname);
  }
  // RE and RL may also go into an integer container, which 2R above refuses.
  if (type == "RE" || type == "RL") {
    if (ct == 'i') return har_data_write_r_i::read_header_r_i_v1(unitnr, c.i_dat, c.index, sp);
    if (ct == 'r') return har_data_write_r_r::read_header_r_r_v1(unitnr, c.r_dat, c.index, sp);
    if (ct == 'd') return har_data_write_r_d::read_header_r_d_v1(unitnr, c.d_dat, c.index, sp);
    return print_appropriate_error('r', ct, kRname);
  }
}

void read_data_v3(std::int32_t unitnr, header_info& hinfo) {
  static constexpr char kRname[] = "read_data_v3";
  kx_callinfo::scope ci(kRname);
  auto& c = hinfo->in_data;
  const char dt = hinfo->data_type, ct = c.thisdata;
  const bool sp = hinfo->issparse;
  // Type 'v' has no data block to read, so it must skip the check, which would otherwise consume a
  // record belonging to something else.
  if (dt != 'v' && empty_block_checked(unitnr, hinfo, false)) return;
  switch (dt) {
    case 'v':
      return;
    case 'c':
      if (ct == 'c') return har_data_write_c_c::read_header_c_c(unitnr, c.c_dat, c.index, sp, hinfo->onfile_clen);
      if (ct == 's') return har_data_write_s_c::read_header_c_s(unitnr, c.str_dat, c.index, sp, hinfo->onfile_clen);
      break;
    // Integer, 4-byte real and 8-byte real on file can each be read into any of these three
    // container types; the reader converts.
    case 'i':
      if (ct == 'i') return har_data_write_i_i::read_header_i_i(unitnr, c.i_dat, c.index, sp);
      if (ct == 'r') return har_data_write_i_r::read_header_i_r(unitnr, c.r_dat, c.index, sp);
      if (ct == 'd') return har_data_write_i_d::read_header_i_d(unitnr, c.d_dat, c.index, sp);
      break;
    case 'r':
      if (ct == 'i') return har_data_write_r_i::read_header_r_i(unitnr, c.i_dat, c.index, sp);
      if (ct == 'r') return har_data_write_r_r::read_header_r_r(unitnr, c.r_dat, c.index, sp);
      if (ct == 'd') return har_data_write_r_d::read_header_r_d(unitnr, c.d_dat, c.index, sp);
      break;
    case 'd':
      if (ct == 'i') return har_data_write_d_i::read_header_d_i(unitnr, c.i_dat, c.index, sp);
      if (ct == 'r') return har_data_write_d_r::read_header_d_r(unitnr, c.r_dat, c.index, sp);
      if (ct == 'd') return har_data_write_d_d::read_header_d_d(unitnr, c.d_dat, c.index, sp);
      break;
    default:
      break;
  }
  // Reached by each `break` above, that is, by an unknown letter on file as well as by a container
  // without a reader.
  print_appropriate_error(dt, ct, kRname);
}

// Only the change of file position matters, so the result of the walk is dropped.
void skip_data_block_v3(std::int32_t unitnr) { (void)read_header_methods::walk_data_block_v3(unitnr); }

}  // namespace har_data_read
