/*
 * Builds the index entries of a Header Array file and uses them to read or copy single headers.
 * For each header the name record is read first, then the description record, whose type selects
 * the classic or the sub-header parser; the parser notes where the data starts, and the search
 * moves on to the next name record. Parsing, reading and copying all work through the current
 * position of the unit, so the order of the calls decides which record is read. Later reads go
 * straight to the stored data position, while a transfer copies the records unchanged and parses
 * the copy to index it in its new file.
 */
#include "solver/har/read_header_methods.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/registered_calls.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_data_read.h"
#include "solver/har/har_files.h"
#include "solver/har/har_records.h"
#include "solver/har/read_write_error_handler.h"

namespace read_header_methods {

namespace rweh = read_write_error_handler;
using header_index_types::header_index;
using header_info_types::header_info;
using header_index_types::index_guard;
using header_info_types::info_guard;

namespace {

// The result points into the caller's characters and is valid only as long as they are. A text of
// blanks gives an empty view.
std::string_view read_header_methods_trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A snapshot of the unit: position and size are those at the time of the call, so callers ask
// again after moving or reading.
rt::unit_info inquire(std::int32_t unitnr) {
  rt::unit_info info;
  (void)rt::inquire_unit(unitnr, info);
  return info;
}

// The product of the dimensions, or -1 when it overflows 8 bytes or a
// dimension is negative: such a header cannot describe data on file.
std::int64_t read_header_methods_checked_product(std::span<const std::int32_t> dims) {
  std::int64_t p = 1;
  for (auto d : dims) {
    if (d < 0) return -1;
    // Dividing the limit tests for overflow without causing it. A zero dimension skips the
    // division and makes the product 0, so 3, 0, 5 gives 0.
    if (d != 0 && p > INT64_MAX / d) return -1;
    p *= d;
  }
  return p;
}

// What the description record of a header says.
struct description {
  std::string type;
  std::string storage;
  std::string long_name;
  std::vector<std::int32_t> dims;
};

// The texts start at byte 4: type (2 bytes), storage (4) and long name (70), followed by the
// dimension count at byte 80 and the dimensions from byte 84. A record with 2 dimensions has 92
// bytes, one with 7 has 112.
description read_description(std::int32_t unitnr) {
  static constexpr char kRname[] = "parse_main_header";
  std::vector<std::byte> rec;
  har_records::read_record(unitnr, rec, 4, kRname, 1);
  har_records::record_view v{rec};
  description d;
  if (!v.fits(0, 84)) {
    har_records::damaged(kRname, "description record too short");
    return d;
  }
  const std::int32_t nd = v.i32(80);
  // The length must match exactly, so the loop below stays inside the record. The sum is formed in
  // 8 bytes because a damaged count times 4 could overflow 4 bytes.
  if (nd < 0 || static_cast<std::int64_t>(rec.size()) != 84 + 4 * static_cast<std::int64_t>(nd)) {
    har_records::damaged(kRname, "dimension count does not fit the description record");
    return d;
  }
  d.type = std::string(v.text(4, 2));
  d.storage = std::string(v.text(6, 4));
  d.long_name = std::string(v.text(10, 70));
  for (std::int32_t i = 0; i < nd; ++i) d.dims.push_back(v.i32(84 + 4 * static_cast<std::size_t>(i)));
  return d;
}

// False (after the stop) when the description cannot be parsed further.
bool check_consistency_v1(std::int32_t unitnr, const description& d) {
  static constexpr char kRname[] = "check_consistentcy_v1";
  const bool classic2 = d.type == "1C" || d.type == "2I" || d.type == "2R";
  if (classic2) {
    if (d.dims.size() != 2) har_records::damaged(kRname, "Number of dimensions on Header /= 2");
    if (d.storage != "FULL") har_records::damaged(kRname, "Storage Type /= FULL");
  } else {
    if (d.dims.size() != 7) har_records::damaged(kRname, "Number of dimensions on Header /= 7");
    if (d.storage != "FULL" && d.storage != "SPSE") har_records::damaged(kRname, "Storage Type Unknown");
  }
  // Callers index the dimensions by position after this check, so a wrong count must end here even
  // if the messages above came back.
  if (d.dims.size() != (classic2 ? 2u : 7u)) return false;
  const std::int64_t n = read_header_methods_checked_product(d.dims);
  if (n < 0) {
    har_records::damaged(kRname, "negative dimensions or too many elements");
    return false;
  }
  // Stored in full, every value (every character of 1C strings) takes room
  // in the file; a description of more is damaged, and must not size the
  // arrays of its readers.
  if (d.storage == "FULL" && n > inquire(unitnr).size / (d.type == "1C" ? 1 : 4)) {
    har_records::damaged(kRname, "dimensions larger than the file can hold");
    return false;
  }
  return true;
}

// Lists under the DATA sub-header the key of another sub-header made from the same header: the
// long name, the coefficient name or the set and element information.
void append_friend(header_info& data, const m_str::str& key) { kx_list_str::list_str_append(data->friends_list, key); }

// The set-and-element record of an "RE" header and its element-name blocks.
// Returns the dimension count the record declares as true (or 7).
std::size_t parse_set_el_v1(std::int32_t unitnr, header_index& hindex, header_info& data, const description& d) {
  static constexpr char kRname[] = "parse_set_el_v1";
  std::vector<std::byte> rec;
  har_records::read_record(unitnr, rec, 4, kRname, 1);
  har_records::record_view v{rec};
  if (!v.fits(0, 36)) {
    har_records::damaged(kRname, "set-and-element record too short");
    return 7;
  }
  const std::int32_t nblocks = v.i32(4);
  const bool true_dims = v.i32(8) != 0;
  const std::int32_t n = v.i32(12);
  const std::string coef(v.text(16, 12));
  const bool setinfo = v.i32(28) != 0;
  // The arguments are the dimensions of the description record: at most 7.
  if (n < 0 || n > 7 || !v.fits(32, 17 * static_cast<std::size_t>(n) + 4)) {
    har_records::damaged(kRname, "argument count does not fit the set-and-element record");
    return 7;
  }
  const std::size_t un = static_cast<std::size_t>(n);
  const std::int32_t m = v.i32(32 + 17 * un);
  if (m < 0 || static_cast<std::int64_t>(rec.size()) != 36 + 17 * static_cast<std::int64_t>(n) + 12 * static_cast<std::int64_t>(m)) {
    har_records::damaged(kRname, "element-name count does not fit the set-and-element record");
    return 7;
  }
  m_str::str key;
  create_header_methods::set_header_sname_via_hindex(hindex, coef, key);
  append_friend(data, key);
  // Without the flag the header keeps all seven dimensions of its description record, whatever the
  // argument count.
  const std::size_t ndim = true_dims ? un : 7;
  if (!setinfo) return ndim;

  std::vector<rt::ftext<12>> setnames(un);
  std::vector<char> status(un);
  // An address of 0 stays with arguments for which no element names are kept. The sizes come from
  // the description record, not from this one.
  std::vector<std::int32_t> elnumbers(un), address(un, 0), sizes(un);
  for (std::size_t i = 0; i < un; ++i) {
    setnames[i] = v.text(32 + 12 * i, 12);
    status[i] = static_cast<char>(rec[32 + 12 * un + i]);
    elnumbers[i] = v.i32(32 + 13 * un + 4 * i);
    sizes[i] = d.dims[i];
  }
  // The element names of all arguments, 12 characters each; grows with the
  // names actually read so a damaged size never sizes it.
  std::string elements;
  // Both counters start at 1: e numbers the next name to go into elements, t the next single name
  // in the record. A set of 3 names, a single element and a set of 2 get the addresses 1, 4 and 5,
  // and e ends at 6.
  std::int64_t e = 1;
  std::int32_t t = 1, nread = 0;
  std::int64_t max_rec_len = hindex->max_rec_len;
  for (std::size_t i = 0; i < un; ++i) {
    const char st = status[i];
    if (st == 'e') {
      if (t > m) {
        har_records::damaged(kRname, "more single elements than element names");
        return ndim;
      }
      elements.append(v.text(32 + 17 * un + 4 + 12 * static_cast<std::size_t>(t - 1), 12));
      address[i] = static_cast<std::int32_t>(e);
      ++e;
      ++t;
    } else if (st == 'k' || st == 'u') {
      // A set used by several arguments has its names on file once. Looking for an earlier
      // argument with the same set name lets the later one share its address instead of reading a
      // block that is not there. Single elements are skipped because each has its own name from
      // the record.
      std::size_t j = 0;
      for (; j < i; ++j)
        if (status[j] != 'e' && setnames[j].view() == setnames[i].view()) break;
      if (j < i) {
        if (sizes[j] != sizes[i])
          har_records::damaged(kRname, "Two sets with different different number of elements");
        if (status[j] != st) {
          const std::string set(read_header_methods_trim_right(setnames[i].view()));
          kx_output::kx_to_out_1('t', 0, " Set '" + set +
                                             "' on File was defined multiple times but elements status is inconsistent");
          kx_output::kx_to_out_1('t', 0, " Program will continue but you might want to investigate Header '" +
                                             hindex->header_name.chars() + "'.");
        }
        if (st == 'k') address[i] = address[j];
      } else if (st == 'k') {
        const std::int64_t count = sizes[i];
        // Asked anew for each set, since the position has moved past the blocks already read.
        // Positions count from 1, so with size 1000 and position 881 there are 120 bytes left,
        // room for 10 names.
        const rt::unit_info info = inquire(unitnr);
        // Every name of the block lies in the file; a larger count is damage.
        if (count > (info.size - info.position + 1) / 12) {
          har_records::damaged(kRname, "element-name block larger than the file");
          return ndim;
        }
        // Addresses are kept in 4 bytes, so the running number is tested before it is narrowed
        // below and before the text grows.
        if (e > INT32_MAX - count) {
          har_records::damaged(kRname, "too many element names");
          return ndim;
        }
        address[i] = static_cast<std::int32_t>(e);
        // The old length marks where this set's names begin. It is kept as an offset because the
        // resize may move the characters.
        const std::size_t at = elements.size();
        elements.resize(at + static_cast<std::size_t>(count) * 12, ' ');
        har_records::read_1c_block(unitnr, count, 12, max_rec_len, [&](std::int64_t jj, std::string_view s) {
          std::memcpy(elements.data() + at + static_cast<std::size_t>(jj) * 12, s.data(), 12);
        });
        e += count;
        ++nread;
      }
    } else {
      har_records::damaged(kRname, "Bad ArgStatus");
      return ndim;
    }
  }
  hindex->max_rec_len = max_rec_len;
  create_header_methods::set_header_setel_info_via_hindex(hindex, setnames, status, elements, 12, address, sizes,
                                                          elnumbers, key);
  append_friend(data, key);
  // Compares the blocks really read with the number the record declares. Shared sets count once,
  // and single elements and sets of status 'u' not at all.
  if (nread != nblocks) har_records::damaged(kRname, "nunique /= nread");
  return ndim;
}

void parse_header_v1(std::int32_t unitnr, header_index& hindex, const description& d) {
  if (!check_consistency_v1(unitnr, d)) return;
  m_str::str lkey;
  create_header_methods::set_header_lname_via_hindex(hindex, d.long_name, lkey);
  header_info data;
  info_guard data_guard{data};
  header_info_types::header_info_init(data);
  append_friend(data, lkey);
  m_dict_str_header_info::dict_str_header_info_set(hindex->hinfo_dict, m_str::str("DATA"), data);
  header_info_types::set_header_info(data, std::nullopt, "DATA");
  std::size_t ndim = d.dims.size();
  // Must come before the data position is taken below: it reads the set-and-element record and the
  // name blocks, which stand between the description and the data.
  if (d.type == "RE") ndim = parse_set_el_v1(unitnr, hindex, data, d);
  data->onfile_dtype = d.type;
  data->onfile_storage = d.storage;
  data->issparse = d.storage == "SPSE";
  data->data_type = d.type == "1C" ? 'c' : d.type == "2I" ? 'i' : 'r';
  // For strings the first dimension is their number and the second their length, so 2500 strings
  // of 12 become one dimension of 2500 and a length of 12.
  if (d.type == "1C") {
    data->onfile_dim.emplace(d.dims.begin(), d.dims.begin() + 1);
    data->onfile_clen = d.dims[1];
  } else {
    // A real array with two true arguments keeps the first two of its seven dimensions.
    data->onfile_dim.emplace(d.dims.begin(), d.dims.begin() + static_cast<std::ptrdiff_t>(ndim));
  }
  // The unit now stands at the first data record, and read_header_data returns to this position.
  // The data itself is not read while indexing.
  data->data_pos = inquire(unitnr).position;
  header_info_types::header_info_release(data);
}

// Moves to the next header name record; true when the end of the file came first.
bool find_next_header(std::int32_t unitnr, header_index& hindex) {
  static constexpr char kRname[] = "parse_next_header";
  for (;;) {
    std::int64_t q = 0, size = 0;
    (void)rt::inquire_position(unitnr, q, size);
    // Positions count from 1, so the end of a file of 100 bytes is reached at position 101.
    if (q > size) return true;
    std::int32_t len = 0;
    har_records::read_record_head(unitnr, {}, 0, len, kRname, 7);
    hindex->max_rec_len = std::max<std::int64_t>(hindex->max_rec_len, len);
    if (len == 4) {
      // Goes back to the start of the name record, because the next parse expects to read it
      // itself.
      har_records::position_at(unitnr, q);
      return false;
    }
  }
}

}  // namespace

// Passes over a data block and returns its longest record length. Each record holds at byte 8 an
// 8-byte count of the records left including itself, so a block runs 3, 2, 1 and ends after the 1;
// a 3 followed by a 1 is damage.
std::int64_t walk_data_block_v3(std::int32_t unitnr) {
  static constexpr char kRname[] = "skip_data_block_v3";
  // An expected count of -1 means that no record has been seen yet, so the first one may declare
  // any count from 1 up.
  std::int64_t max_len = 0, expect = -1;
  std::array<std::byte, 16> head{};
  for (;;) {
    std::int32_t len = 0;
    har_records::read_record_head(unitnr, head, 8, len, kRname, 1);
    max_len = std::max<std::int64_t>(max_len, len);
    std::int64_t left = 0;
    std::memcpy(&left, head.data() + 8, 8);
    if (left < 1 || (expect >= 0 && left != expect)) {
      har_records::damaged(kRname, "nrec problem");
      return max_len;
    }
    if (left == 1) return max_len;
    expect = left - 1;
  }
}

// Reads sub-headers until the key END. Each starts with a record of 8 bytes, the last 4 of them
// the key. The values of DATA are only walked over, while those of the other sub-headers are
// stored at once.
void parse_header_v3(std::int32_t unitnr, header_index& hindex) {
  static constexpr char kRname[] = "parse_header_v3";
  kx_callinfo::scope ci(kRname);
  std::vector<std::byte> rec;
  for (;;) {
    // Taken before the key record is read, because replicate_header_from_file is given the
    // position where the sub-header starts.
    const std::int64_t p = inquire(unitnr).position;
    har_records::read_record(unitnr, rec, 4, kRname, 1);
    if (rec.size() != 8) {
      har_records::damaged(kRname, "sub-header key record expected");
      return;
    }
    const std::string_view key(reinterpret_cast<const char*>(rec.data()) + 4, 4);
    if (key == "    ") {
      har_records::damaged(kRname, "Problem blanks when subhead expected");
      return;
    }
    if (key == "END ") return;
    const m_str::str k(key);
    // Has to come first: the lookup of DATA and the storing of other data below both use the entry
    // under this key.
    create_header_methods::replicate_header_from_file(unitnr, hindex, k, p);
    if (m_str::equals_str_char(k, "DATA")) {
      header_info data;
      m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, k, data);
      // A "DATA" sub-header without values ("v") has no data records to walk.
      const bool has_block = data && data->data_type != 'v';
      header_info_types::header_info_release(data);
      if (has_block) hindex->max_rec_len = std::max(hindex->max_rec_len, walk_data_block_v3(unitnr));
    } else {
      create_header_methods::store_data_from_file(unitnr, hindex, k);
    }
  }
}

// Parses the header at the current position into hindex, which must already be initialised, and
// leaves the unit at the next name record. The flag at_end becomes true only when a complete parse
// reaches the end of the file.
void parse_next_header(std::int32_t unitnr, header_index& hindex, bool& at_end) {
  static constexpr char kRname[] = "parse_next_header";
  kx_callinfo::scope ci(kRname);
  at_end = false;
  // Until the name has been read, an error must not be reported under the name of the header
  // parsed before.
  rweh::set_error_info(unitnr, "To be identified");
  if (!hindex) {
    termination::error_stop(kRname, "Problem hinfo not associated", termination::kInternalError);
    return;
  }
  const rt::unit_info info = inquire(unitnr);
  if (info.access != "STREAM") {
    termination::error_stop(kRname, "Problem access /= STREAM", termination::kInternalError);
    return;
  }
  const std::int64_t p = info.position;
  std::int32_t len = 0;
  // The length marker is read by itself before any record is, so that a file of another kind gets
  // the message with its file name. The unit is then put back to read the whole name record.
  auto st = rt::stream_read(unitnr, std::as_writable_bytes(std::span<std::int32_t, 1>(&len, 1)), p);
  if (!st.ok()) {
    rweh::check_read(kRname, 3, st.code, 0, 0, "");
    return;
  }
  if (len != 4) {
    termination::error_stop(
        kRname, "Not a header array file or corrupted file " + std::string(read_header_methods_trim_right(info.name)),
        termination::kError);
    return;
  }
  har_records::position_at(unitnr, p);
  std::vector<std::byte> rec;
  har_records::read_record(unitnr, rec, 0, kRname, 4);
  if (rec.size() != 4) return;
  const std::string_view name(reinterpret_cast<const char*>(rec.data()), 4);
  rweh::set_error_info(unitnr, name);
  // The position of the name record, not of the data; transfer_header starts copying here.
  hindex->pos = p;
  hindex->header_name = m_str::str(read_header_methods_trim_right(name));

  const description d = read_description(unitnr);
  if (d.type == "V3" || d.type == "V4") {
    hindex->headerversion = 3;
    parse_header_v3(unitnr, hindex);
  } else if (d.type == "1C" || d.type == "2I" || d.type == "2R" || d.type == "RE" || d.type == "RL") {
    hindex->headerversion = 1;
    parse_header_v1(unitnr, hindex, d);
  } else if (d.type == "03" || d.type == "DE" || d.type == "DL") {
    har_records::damaged("parse_main_header", "Found previous attempted version " + d.type);
    // The length is tested before the characters because an unusable description leaves the type
    // empty. V3 and V4 were taken above, so a V5 header ends here and is reported as version 5.
    return;
  } else if (d.type.size() == 2 && d.type[0] == 'V' && d.type[1] >= '0' && d.type[1] <= '9') {
    kx_output::kx_to_out_1('t', 0,
                           "A more recent version of this program is required to read files containing version " +
                               d.type.substr(1) + " Headers.");
    har_records::damaged("parse_main_header",
                         "This program is too old to deal with files header Type " + har_records::printable(d.type));
    return;
  } else {
    har_records::damaged("parse_main_header", "Unknown Header Type " + har_records::printable(d.type));
    return;
  }
  at_end = find_next_header(unitnr, hindex);
}

void create_har_file_index(std::int32_t unitnr) {
  static constexpr char kRname[] = "create_har_file_index";
  kx_callinfo::scope ci(kRname);
  const rt::unit_info info = inquire(unitnr);
  // Comes before the test for an empty file, so that a file without headers still gets an index.
  har_files::ensure_har_file_index(unitnr);
  if (info.position > info.size) return;
  bool at_end = false;
  header_index h;
  // A stop while parsing unwinds through here; the header being parsed is
  // given back then too.
  index_guard guard{h};
  while (!at_end) {
    // Each pass needs an initialised entry, since parse_next_header stops on an unassociated one.
    header_index_types::header_index_init(h);
    parse_next_header(unitnr, h, at_end);
    har_files::add_header_to_har_file(unitnr, h);
  }
}

// Appends a header of one file to another. The name must exist on the input and be absent from the
// output; both are tested before anything is written.
void transfer_header(std::string_view header, std::int32_t inunit, std::int32_t outunit) {
  static constexpr char kRname[] = "transfer_header";
  kx_callinfo::scope ci(kRname);
  if (!har_files::file_has_header(inunit, header)) {
    termination::error_stop(kRname, "Header Not on Infile upon transfer", termination::kError);
    return;
  }
  if (har_files::file_has_header(outunit, header)) {
    termination::error_stop(kRname, "Header already on Outfile upon transfer", termination::kError);
    return;
  }
  header_index src;
  har_files::get_header_index(inunit, header, src, false);
  // One past the last byte, as positions count from 1: a file of 500 bytes is continued at 501. It
  // is kept to return to the copy for parsing.
  const std::int64_t start = inquire(outunit).size + 1;
  rweh::set_error_info(inunit, read_header_methods_trim_right(header));
  std::vector<std::byte> rec;
  // Sets only the capacity, so that one buffer serves all records. It is at least 33000 bytes and
  // at most the largest 4-byte integer.
  rec.reserve(static_cast<std::size_t>(std::max<std::int64_t>(33000, std::min<std::int64_t>(src->max_rec_len, INT32_MAX))));
  har_records::position_at(inunit, src->pos);
  header_index_types::header_index_release(src);
  har_records::read_record(inunit, rec, 0, kRname, 3);
  if (rec.size() != 4) {
    termination::error_stop(kRname, "Not at Header ???", termination::kInternalError);
    return;
  }
  har_records::position_at(outunit, start);
  har_records::write_record(outunit, rec, kRname, 3);
  for (;;) {
    const rt::unit_info in = inquire(inunit);
    if (in.position > in.size) break;
    std::int32_t len = 0;
    // Looks at the length without using up the record, which is then read whole. A length of 4 is
    // the name of the next header and ends the copy.
    if (!har_records::peek_length(inunit, len) || len == 4) break;
    har_records::read_record(inunit, rec, 0, kRname, 4);
    har_records::write_record(outunit, rec, kRname, 4);
  }
  // The copy is parsed from the output file instead of reusing the input's entry, because the
  // positions in an entry hold for one file only.
  har_records::position_at(outunit, start);
  header_index copy;
  header_index_types::header_index_init(copy);
  bool at_end = false;
  parse_next_header(outunit, copy, at_end);
  har_files::add_header_to_har_file(outunit, copy);
  header_index_types::header_index_release(copy);
}

// Loads the values of one sub-header through its index entry. The file must be indexed already, as
// the data position comes from there.
void read_header_data(std::int32_t unitnr, std::string_view header, std::string_view subheader) {
  static constexpr char kRname[] = "read_header_data";
  kx_callinfo::scope ci(kRname);
  rweh::set_error_info(unitnr, read_header_methods_trim_right(header));
  header_index h;
  index_guard h_guard{h};
  har_files::get_header_index(unitnr, header, h, false);
  if (!h) return;
  header_info hi;
  info_guard hi_guard{hi};
  // Trailing blanks are dropped from the requested name, so a padded DATA finds the same
  // sub-header as a plain one.
  m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, m_str::str(read_header_methods_trim_right(subheader)),
                                                   hi);
  if (!hi) {
    header_index_types::header_index_release(h);
    har_records::damaged(kRname, "Subheader does not exist");
    return;
  }
  if (hi->data_pos < 0) {
    header_info_types::header_info_release(hi);
    header_index_types::header_index_release(h);
    termination::error_stop(kRname, "POS <0", termination::kInternalError);
    return;
  }
  // The readers start at the current position, so the unit has to be moved before either of them
  // is called.
  har_records::position_at(unitnr, hi->data_pos);
  if (h->headerversion == 3) {
    har_data_read::read_data_v3(unitnr, hi);
  } else {
    // The classic reader may change the longest record length, so it works on a local value that
    // is stored back in the entry afterwards.
    std::int64_t max_rec_len = h->max_rec_len;
    har_data_read::read_data_v1(unitnr, hi, max_rec_len);
    h->max_rec_len = max_rec_len;
  }
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);
}

}  // namespace read_header_methods

namespace {
// The opener indexes a Header Array file it opens through this.
const termination::call_registration read_header_methods_calls([](termination::registered_calls& c) {
  c.index_header_array = &read_header_methods::create_har_file_index;
});
}  // namespace
