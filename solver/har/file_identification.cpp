/*
 * Writes and reads the "XX" headers by which a Header Array file describes itself. Most of the
 * work goes through the general header calls, but the write type is found by walking the records
 * from the start of the file, since it must be known before the file can be treated as one style
 * or the other. On stream units the walk handles the length words around each record itself; on
 * sequential units it reads whole records. Failures put up a stop and then return, so callers test
 * for them and do nothing further. At the end, setishaifmaybe is registered as the check the
 * opener can call.
 */
#include "solver/har/file_identification.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/registered_calls.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/records_4b.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kFill = "    ";

// Writes with the echo of header writes off, as identification headers are.
template <class F>
void without_echo(F&& write) {
  // The flag is shared program state that is not tied to a unit. It must go back to true right
  // after the write, or the data headers written later would lose their echo.
  kxbas1_variables::state.putcv_write_log_report = false;
  write();
  kxbas1_variables::state.putcv_write_log_report = true;
}

bool starts_xx(std::string_view header) {
  // The length is tested first, so an empty or one-letter name is simply not an identification
  // header.
  return header.size() >= 2 && (header[0] == 'X' || header[0] == 'x') && (header[1] == 'X' || header[1] == 'x');
}

void file_identification_stop(std::string_view caller, rt::text_ref errmes, std::string_view message,
                              std::int32_t code) {
  errmes = message;
  termination::error_stop(caller, message, code);
}

// Reports under the name KXFLWT, so it fits only the helpers of that routine.
void io_stop(const rt::io_status& st, std::int32_t unit, rt::text_ref errmes) {
  termination::error_stop("KXFLWT", errmes, termination::read_err_id, st.code, unit);
}

// Reads the write type from the XXWT header that starts at the unit's
// position (after its name record); false after a stop.
bool read_xxwt(std::int32_t unit, bool stream, rt::ftext<2>& wt, rt::text_ref errmes) {
  // A view of `wt` itself as one string of 2 characters, so the data reads below fill `wt`
  // directly.
  rt::text_array_view arr(wt.data(), 2, 1);
  std::int32_t total = 0;
  if (!stream) {
    // The descriptor record must be taken off the unit before r1c1bd, which carries on with the
    // data record behind it.
    std::array<std::byte, 92> desc;
    if (auto st = rt::read_record(unit, desc); !st.ok()) {
      io_stop(st, unit, errmes);
      return false;
    }
    r1c1bd(unit, 1, "XXWT", arr, 1, total, kFill, kxbas1_variables::state.tfilpb, errmes);
    return true;
  }
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  // find_xxwt last read the closing length word of the name record, so the unit stands at the
  // first byte of the descriptor record.
  const std::int64_t p = info.position;
  std::int32_t len = 0, trail = 0;
  std::array<std::byte, 92> desc;
  auto st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&len, 1)), p);
  // With a shorter record, reading 92 bytes would run into the closing length word and beyond. A
  // longer one is accepted, and its remaining bytes are passed over because the closing word is
  // read by position.
  if (st.ok() && len < static_cast<std::int32_t>(desc.size())) st = {rt::iostat::corrupt_record, ""};
  if (st.ok()) st = rt::stream_read(unit, desc);
  // The closing word lies behind the opening word (4 bytes) and the content: for p = 13 and len =
  // 92 that is 13 + 92 + 4 = 109. Reading it also leaves the unit at the data record, where xmrcbd
  // goes on.
  if (st.ok()) st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&trail, 1)), p + len + 4);
  if (!st.ok()) {
    io_stop(st, unit, errmes);
    return false;
  }
  if (trail != len) {
    file_identification_stop("KXFLWT", errmes, "Mismatch in records length", termination::prog_err_id);
    return false;
  }
  std::int32_t lentor = 0;
  std::memcpy(&lentor, desc.data() + 88, 4);  // the second size: the string length
  xmrcbd(unit, 1, "XXWT", arr, 1, lentor, total, kFill, kxbas1_variables::state.tfilpb, errmes);
  return true;
}

// Whether XXWT is among the first six headers; on the unit right after its
// name record when it is.
bool find_xxwt(std::int32_t unit, bool stream, rt::text_ref errmes, bool& stopped) {
  // A false result has two meanings, and `stopped` tells them apart: no XXWT on the file, which is
  // normal, or a failure already reported.
  stopped = false;
  std::int64_t pos = 1;
  int names = 0;
  for (;;) {
    std::array<char, 4> first;
    auto bytes = std::as_writable_bytes(std::span<char>(first));
    if (stream) {
      std::int32_t len = 0, trail = 0;
      auto st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&len, 1)), pos);
      // The end of the file where a record would begin is the normal end of the walk: the file has
      // no XXWT and `stopped` stays false. An empty file takes this way out at once.
      if (st.end_of_file()) return false;
      if (st.ok()) st = rt::stream_read(unit, bytes);
      if (st.ok()) {
        // A length that runs backwards cannot be a record of this file.
        if (len < 0) {
          file_identification_stop("KXFLWT", errmes, "Mismatch in records length", termination::prog_err_id);
          stopped = true;
          return false;
        }
        // Jumps over whatever the record holds beyond its first four characters, so long data
        // records cost no more than short ones. The closing word must repeat the opening one,
        // which shows that the walk is still in step with the records.
        st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&trail, 1)), pos + len + 4);
      }
      if (st.end_of_file()) return false;
      if (!st.ok()) {
        io_stop(st, unit, errmes);
        stopped = true;
        return false;
      }
      if (trail != len) {
        file_identification_stop("KXFLWT", errmes, "Mismatch in records length", termination::prog_err_id);
        stopped = true;
        return false;
      }
      // Content plus two length words of 4 bytes: a name record of 4 bytes at position 1 puts the
      // next record at 1 + 4 + 8 = 13.
      pos += static_cast<std::int64_t>(len) + 8;
    } else {
      auto st = rt::read_record(unit, bytes);
      if (st.end_of_file()) return false;
      if (!st.ok()) {
        io_stop(st, unit, errmes);
        stopped = true;
        return false;
      }
    }
    std::string_view name(first.data(), 4);
    // Records that are not names begin with four blanks, so anything else in the first four
    // characters counts as a header name.
    if (name != "    ") {
      ++names;
      if (name == "XXWT") return true;
    }
    // Tested after the comparison, so XXWT is still found as the sixth name; a different sixth
    // name ends the search. This keeps the walk short on large files.
    if (names > 5) return false;
  }
}

}  // namespace

void kxflwt(std::string_view action, std::int32_t thisunit, rt::text_ref thisfilewritetype, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXFLWT");
  const std::string_view act = rt::trim(action);
  const std::string_view given = rt::trim(thisfilewritetype.view());
  if (act == "wr") {
    // A "4b" file carries no XXWT: readers take a file without it as "4b".
    if (given != "4b") {
      // The text view needs a buffer of exactly two characters, whatever the length of the
      // caller's text.
      rt::ftext<2> wt(thisfilewritetype.view());
      without_echo([&] {
        putcv(thisunit, "XXWT", rt::text_array_view(wt.data(), 2, 1), 1, 1, 1, 2,
              "How this file is written - ha or 4b", errmes);
      });
      if (given != "ha")
        file_identification_stop("KXFLWT", errmes, "E-Unexpected WriteType:" + std::string(thisfilewritetype.view()),
             termination::prog_err_id);
    }
    return;
  }
  if (act != "rd")
    return file_identification_stop("KXFLWT", errmes, "E-Unexpected ACTION:" + std::string(action),
                                    termination::prog_err_id);

  // Both ways of walking the file assume that they begin at its first record.
  kxrew(thisunit, errmes);
  rt::unit_info info;
  (void)rt::inquire_unit(thisunit, info);
  const bool stream = info.access == "STREAM";
  // This value stands when the search finds no XXWT, which is how an older file gets its type.
  rt::ftext<2> wt("4b");
  bool stopped = false;
  if (find_xxwt(thisunit, stream, errmes, stopped)) {
    if (!read_xxwt(thisunit, stream, wt, errmes)) return;
  } else if (stopped) {
    return;
  }
  // Handed over before the check, so after a stop for an unexpected type the caller's variable
  // shows what the file said.
  thisfilewritetype = wt.view();
  if (wt == "ha" || wt == "4b") {
    // The search leaves the unit somewhere among the first headers; later reads expect the start
    // of the file.
    kxrew(thisunit, errmes);
    return;
  }
  file_identification_stop("KXFLWT", errmes, "E-Unexpected WriteType:" + wt.str(), termination::prog_err_id);
}

void kxflnb(std::string_view action, std::int32_t thisunit, std::int32_t& numberofblanks, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXFLNB");
  const std::string_view act = rt::trim(action);
  // The header calls take arrays, so the single number travels in an array of one and is copied
  // back after a read.
  std::array<std::int32_t, 1> value{numberofblanks};
  if (act == "wr") {
    putiv(thisunit, "XXNB", value, 1, 1, 1, 1, "How many blanks before each non-header record on this file", errmes);
  } else if (act == "rd") {
    // Set before the search, so a file without XXNB gives 4 whatever the caller passed in.
    numberofblanks = 4;
    if (!har_files::file_has_header(thisunit, "XXNB")) return;
    rt::ftext<70> lname;
    getimc(thisunit, "XXNB", value, 1, 1, 1, 1, lname, errmes);
    numberofblanks = value[0];
  } else {
    file_identification_stop("KXFLNB", errmes, "E-Unexpected ACTION:" + std::string(action), termination::prog_err_id);
  }
}

void kxwpri(std::int32_t thisunit, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXWPRI");
  std::array<std::int32_t, 2> values{};
  kxpvi(values[0], errmes);
  // The two integers carry no labels on the file, so their order, program version first, is part
  // of the format.
  values[1] = kxruni.kxrcni(14);
  putiv(thisunit, "XXPR", values, 2, 1, 2, 1, "Program and Kestran Release version integers", errmes);
}

void wrhist(std::int32_t unit, std::int32_t mmhist, rt::text_array_view hist, std::int32_t nhist, rt::text_ref errmes) {
  kx_callinfo::scope ci("WRHIST");
  // putcv is told below that each string has 60 characters, so an array of any other width is
  // refused first.
  if (hist.elem_len() != 60)
    return file_identification_stop("WRHIST", errmes, "E-UNEXPECTED LENGTH OF HISTORY RECORDS",
                                    termination::user_err_id);
  without_echo([&] { putcv(unit, "XXHS", hist, mmhist, 1, nhist, 60, "HISTORY OF THIS HEADER ARRAY FILE", errmes); });
}

void wrtmdt(std::int32_t outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("WRTMDT");
  if (tmdate.size() != 40)
    return file_identification_stop("WRTMDT", errmes, "E-Unexpected TMDATE length", termination::prog_err_id);
  const std::string_view kind = rt::trim(filtyp);
  if (kind == "unformatted") {
    // The array view needs characters it may write to, and `tmdate` is read-only, so the view is
    // laid over a copy that lives until the write is done.
    std::string stamp(tmdate);
    auto write = [&] { putcv(outun, header, rt::text_array_view(stamp.data(), 40, 1), 1, 1, 1, 40, lname, errmes); };
    // Only names that begin with XX are written quietly; a stamp under any other name is echoed
    // like a data header.
    if (starts_xx(header)) without_echo(write);
    else write();
  } else if (kind == "formatted") {
    // The name goes first and the stamp on the next line, which is the order rdtmdt depends on.
    for (std::string_view line : {header, tmdate}) {
      if (auto st = rt::write_line(outun, line); !st.ok()) {
        termination::error_stop("WRTMDT", errmes, termination::write_err_id, st.code, outun);
        return;
      }
    }
  } else {
    file_identification_stop("WRTMDT", errmes, "E-Unexpected FILTYP", termination::prog_err_id);
  }
}

void rdtmdt(std::int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found, rt::text_ref tmdate,
            rt::text_ref lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("RDTMDT");
  // The marks for a missing stamp are set before anything can fail, so each early return leaves
  // them in place.
  tmdate = "??";
  lname = "?";
  if (tmdate.size() != 40)
    return file_identification_stop("RDTMDT", errmes, "E-Unexpected TMDATE length", termination::prog_err_id);
  const std::string_view kind = rt::trim(filtyp);
  if (kind == "unformatted") {
    found = har_files::file_has_header(rdunit, header);
    if (!found) return;
    rt::ftext<40> stamp;
    getcvc(rdunit, header, rt::text_array_view(stamp.data(), 40, 1), 1, 1, 1, 40, lname, errmes);
    tmdate = stamp.view();
  } else if (kind == "formatted") {
    found = false;
    // The search covers the whole text from its first line, wherever the unit stood before.
    kxrew(rdunit, errmes);
    // Lines are cut to 80 characters before they are compared, so names of 80 or more are refused
    // here.
    if (header.size() >= 80)
      return file_identification_stop("RDTMDT", errmes, "E-TEMPLN too short", termination::prog_err_id);
    std::string line;
    for (;;) {
      auto st = rt::read_line(rdunit, line);
      if (st.end_of_file()) return;  // no stamp: found keeps its value
      if (!st.ok()) {
        termination::error_stop("RDTMDT", errmes, termination::read_err_id, st.code, rdunit);
        return;
      }
      if (line.size() > 80) line.resize(80);
      if (rt::text_equal(line, header)) break;
    }
    found = true;
    // The end of the file is an error at this point, unlike in the search above: the name was
    // there, so its stamp has to follow.
    auto st = rt::read_line(rdunit, line);
    if (st.end_of_file()) {
      termination::error_stop("RDTMDT", errmes, termination::end_in_read_err_id, std::nullopt, rdunit);
      return;
    }
    if (!st.ok()) {
      termination::error_stop("RDTMDT", errmes, termination::read_err_id, st.code, rdunit);
      return;
    }
    tmdate = line;
  } else {
    file_identification_stop("RDTMDT", errmes, "E-Unexpected FILTYP", termination::prog_err_id);
  }
}

// The file name is not used; the parameter is there because the registered call passes one. Only
// "ha" sets the mark, and for "4b" the unit's mark is left as it was.
void setishaifmaybe(std::int32_t thisunit, std::string_view /*thisfilename*/, rt::text_ref errmes) {
  kx_callinfo::scope ci("SETISHAIFMAYBE");
  rt::ftext<2> wt;
  kxflwt("rd", thisunit, wt, errmes);
  if (wt == "ha") kxbas1_procedures::setkxishafile(thisunit, true, errmes);
}

namespace {
// The opener asks through this whether an old binary file is a Header
// Array file.
const termination::call_registration file_identification_calls([](termination::registered_calls& c) {
  // Through this pointer the opener can reach the check without including this header; a change to
  // the parameters of setishaifmaybe must be matched in registered_calls.
  c.identify_header_array = &setishaifmaybe;
});
}  // namespace
