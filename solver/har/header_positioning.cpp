/*
 * Finds a header by name and reports how many values it holds. `rhmd1h` asks for the file's write
 * style and passes it to `rhmdv2`, which uses the header index for "ha" and a scan for "4b". In
 * the scan, `psfils` must come first, since `rhmd1v2` reads from wherever the file then stands.
 * Both share the `tfilpb` buffer for the characters last read. `kxtrhd` stands apart and hands the
 * copying to `read_header_methods`.
 */
#include "solver/har/header_positioning.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/har_files.h"
#include "solver/har/file_identification.h"
#include "solver/har/how_much_data.h"
#include "solver/har/read_header_methods.h"
#include "solver/har/records_4b.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxunit.h"

namespace {

// A failed inquiry counts as not stream, so the callers then fall back to record reads.
bool stream_unit(std::int32_t unit) {
  rt::unit_info info;
  return rt::inquire_unit(unit, info).ok() && info.access == "STREAM";
}

}  // namespace

void psfils(std::int32_t unit, std::string_view chr, rt::text_ref tempch, bool& succes, rt::text_ref errmes) {
  static constexpr char kRname[] = "PSFILS";
  kx_callinfo::scope ci(kRname);
  succes = false;
  // The characters read are handed back whole in `tempch`, so the two lengths must agree before
  // anything is read.
  if (static_cast<std::size_t>(tempch.size()) != chr.size()) {
    termination::error_stop(kRname, "CHAR and TMPCH not the same length", termination::kInternalError);
    return;
  }
  const bool stream = stream_unit(unit);
  std::vector<char> buf(chr.size());
  const auto bytes = std::as_writable_bytes(std::span<char>(buf));
  // Pass 1 runs from the current position to the end, pass 2 from the start of the file. A header
  // lying before the current position is thus found in pass 2, and a second end of file means it
  // is absent.
  for (int pass = 1; pass <= 2;) {
    const rt::io_status st = stream ? rt::stream_read(unit, bytes) : rt::read_record(unit, bytes);
    if (st.end_of_file()) {
      // Rewinding comes before the pass test, so the file is also rewound when the search gives
      // up.
      kxrew(unit, errmes);
      if (pass == 2) return;
      ++pass;
      continue;
    }
    if (!st.ok()) {
      kx_output::kx_to_out_1('t', 0, "Header is: " + std::string(chr.substr(0, 80)));
      termination::error_stop(kRname, errmes.view(), termination::kReadError, st.code, unit);
      return;
    }
    // Stored before the comparison, so after a miss `tempch` still shows the last characters read.
    tempch = std::string_view(buf.data(), buf.size());
    if (std::string_view(buf.data(), buf.size()) == chr) {
      succes = true;
      return;
    }
  }
}

void posfil(std::int32_t unit, std::string_view chr, rt::text_ref tempch, rt::text_ref errmes) {
  static constexpr char kRname[] = "POSFIL";
  kx_callinfo::scope ci(kRname);
  bool found = false;
  psfils(unit, chr, tempch, found, errmes);
  if (found) return;
  kx_output::kx_to_out_1('t', 0,
                         " %% While searching unit number " + std::to_string(unit) + ",\\n  unable to find header '" +
                             std::string(rt::trim(chr)) + "'.");
  // The reports have to precede `error_stop`, which ends the run.
  kxtun(unit);
  termination::error_stop(kRname, "E-Header \"" + std::string(chr) + "\" not found", termination::kError);
}

void rhmd1v2(std::int32_t unit, bool isblnk, bool noskip, std::int32_t& ndata, rt::text_ref errmes) {
  static constexpr char kRname[] = "RHMD1V2";
  kx_callinfo::scope ci(kRname);
  // The leading items of the first data record: the fill, the records
  // still to come and the number of values.
  const std::size_t nitems = isblnk ? 12 : 8;
  std::array<std::byte, 12> items{};
  const auto dest = std::span<std::byte>(items.data(), nitems);
  auto fail = [&](const rt::io_status& st) {
    if (st.end_of_file()) termination::error_stop(kRname, errmes.view(), termination::kEndOfFile, std::nullopt, unit);
    else termination::error_stop(kRname, errmes.view(), termination::kReadError, st.code, unit);
  };
  // The record read moves past the whole record even though 8 or 12 bytes are wanted; `noskip`
  // steps back over it so the caller can read it again.
  if (!stream_unit(unit)) {
    if (auto st = rt::read_record(unit, dest); !st.ok()) return fail(st);
    if (noskip) (void)rt::backspace_unit(unit);
  } else {
    rt::unit_info info;
    (void)rt::inquire_unit(unit, info);
    // `q` is the 1-based position of the record's leading length word. A record takes 4 + len + 4
    // bytes, so with q = 1 and len = 40 the next one starts at 49. In a file of 48 bytes that
    // equals size + 1 and is accepted as the last record.
    const std::int64_t q = info.position;
    std::int32_t len = 0;
    if (auto st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&len, 1))); !st.ok())
      return fail(st);
    // A record too short for its items, or running past the file, is damaged.
    if (len < static_cast<std::int32_t>(nitems) || q + 8 + static_cast<std::int64_t>(len) > info.size + 1)
      return fail(rt::io_status{rt::iostat::corrupt_record, "record length does not fit the file"});
    // The empty read after this one serves to set the position: back to `q` for `noskip`,
    // otherwise to the start of the next record.
    if (auto st = rt::stream_read(unit, dest); !st.ok()) return fail(st);
    (void)rt::stream_read(unit, {}, noskip ? q : q + 8 + len);
  }
  // With the fill, the two integers sit at bytes 4 and 8, without it at 0 and 4. `ndata` is
  // assigned here, after the reads succeeded, so a failure leaves it untouched.
  std::int32_t k = 0;
  std::memcpy(&k, items.data() + (isblnk ? 4 : 0), 4);
  std::memcpy(&ndata, items.data() + (isblnk ? 8 : 4), 4);
  // A `k` of 1 or less means no further data records follow, so the file already stands behind the
  // data. Otherwise `skarb` moves on past the rest.
  if (noskip || k <= 1) return;
  if (!isblnk) {
    termination::error_stop(kRname, "Deprecated feature HAR without blank", termination::kError);
    return;
  }
  skarb(unit, 1, "    ", kxbas1_variables::state.tfilpb.ref(), errmes);
}

void rhmd1(std::int32_t unit, bool isblnk, std::int32_t& ndata, rt::text_ref errmes) {
  static constexpr char kRname[] = "RHMD1";
  kx_callinfo::scope ci(kRname);
  rhmd1v2(unit, isblnk, false, ndata, errmes);
}

void rhmdv2(std::int32_t thisunit, std::string_view readstyle, std::string_view header, bool headermustexist,
            bool& found, std::int32_t& ndata, rt::text_ref errmes) {
  static constexpr char kRname[] = "RHMDV2";
  kx_callinfo::scope ci(kRname);
  found = false;
  if (readstyle == "ha") {
    found = har_files::file_has_header(thisunit, header);
    if (found) hahmd0(thisunit, header, ndata, errmes);
  } else if (readstyle == "4b") {
    auto& tfilpb = kxbas1_variables::state.tfilpb;
    // `psfils` compares exactly and wants a name as long as `tfilpb`, so the name is cut or padded
    // to four characters: "AB" becomes "AB" followed by two blanks.
    std::string name(header.substr(0, std::min<std::size_t>(header.size(), 4)));
    name.resize(4, ' ');
    psfils(thisunit, name, tfilpb.ref(), found, errmes);
    if (found) rhmd1(thisunit, true, ndata, errmes);
  } else {
    termination::error_stop(kRname, "E-Unexpected ReadStyle:" + std::string(readstyle), termination::kInternalError);
    return;
  }
  if (found) return;
  // A missing header gives -1, which keeps it apart from a header with 0 values.
  ndata = -1;
  if (!headermustexist) return;
  kx_output::kx_to_out_1('t', 0, "Header \"" + std::string(rt::trim(header)) + "\" not found.");
  termination::error_stop(kRname, "E-Header not found", termination::kInternalError);
}

void rhmd1h(std::int32_t unit, std::string_view header, std::int32_t& ndata, rt::text_ref errmes) {
  static constexpr char kRname[] = "RHMD1H";
  kx_callinfo::scope ci(kRname);
  rt::ftext<2> style;
  kxflwt("rd", unit, style.ref(), errmes);
  // `found` needs no test: the header is required, so `rhmdv2` stops the run on a miss. It also
  // rejects a style other than "ha" or "4b".
  bool found = false;
  rhmdv2(unit, style.view(), header, true, found, ndata, errmes);
}

// The message argument is unnamed and stays unchanged, so callers cannot read an error text from
// it.
void kxtrhd(std::string_view header, std::int32_t inun, std::int32_t outun, rt::text_ref) {
  static constexpr char kRname[] = "KXTRHD";
  kx_callinfo::scope ci(kRname);
  read_header_methods::transfer_header(header, inun, outun);
}
