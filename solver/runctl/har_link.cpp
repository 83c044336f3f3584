/*
 * Lets the file layer recognise Header Array files and report creation information. Each entry
 * point in har_link runs the installed hook if there is one; without it, setishaifmaybe falls back
 * on a scan for the write-type header, and the other entry points there do nothing. rcrepw reads
 * text and binary files itself and passes only Header Array files to a hook. The scan and rcrepw
 * both move the file position of the unit they are given, so a caller cannot count on keeping it.
 */
#include "solver/runctl/har_link.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/kxunit.h"

namespace har_link {

namespace {

// Looks for the header "XXWT" among the first six header names of a file
// framed as Header Array records (length, content, length), read as a stream
// or as sequential records.
bool has_write_type_header(std::int32_t unit) {
  rt::unit_info info;
  if (!rt::inquire_unit(unit, info).ok() || !info.opened) return false;
  bool stream = info.access == "STREAM";
  (void)rt::rewind_unit(unit);
  std::int64_t pos = 1;
  int names = 0;
  for (;;) {
    std::array<char, 4> name{};
    auto bytes = std::as_writable_bytes(std::span<char>(name));
    if (stream) {
      std::uint32_t len = 0, tail = 0;
      if (!rt::stream_read(unit, std::as_writable_bytes(std::span<std::uint32_t, 1>(&len, 1)), pos).ok()) break;
      // A whole frame takes len + 8 bytes and ends at byte pos + len + 7, which must lie within
      // the file. In a 12-byte file with pos 1, len can be at most 4. The test stops a senseless
      // length before it is used as an offset below.
      if (len < 4 || static_cast<std::int64_t>(len) > info.size - pos - 7) break;
      if (!rt::stream_read(unit, bytes).ok()) break;
      // The closing length sits right after the content, at pos + len + 4. A mismatch means the
      // file is not framed as records, and the scan ends.
      if (!rt::stream_read(unit, std::as_writable_bytes(std::span<std::uint32_t, 1>(&tail, 1)), pos + len + 4).ok() ||
          tail != len)
        break;
      pos += static_cast<std::int64_t>(len) + 8;
    } else if (!rt::read_record(unit, bytes).ok()) {
      break;
    }
    std::string_view n(name.data(), 4);
    // Blank names are passed over without counting, so more than six records may be read before
    // the scan gives up.
    if (n == "    ") continue;
    if (n == "XXWT") {
      (void)rt::rewind_unit(unit);
      return true;
    }
    if (++names > 5) break;
  }
  (void)rt::rewind_unit(unit);
  return false;
}

}  // namespace

void setishaifmaybe(std::int32_t unit, std::string_view fname, rt::text_ref errmes) {
  // A hook takes over the whole decision, including setting the flag. The fallback only sets the
  // flag to true; a file without the header leaves it as it was.
  if (hooks.setishaifmaybe) return hooks.setishaifmaybe(unit, fname, errmes);
  if (has_write_type_header(unit)) kxbas1_procedures::setkxishafile(unit, true, errmes);
}

void create_har_file_index(std::int32_t unit) {
  if (hooks.create_har_file_index) hooks.create_har_file_index(unit);
}

void remove_har_file_index(std::int32_t unit) {
  if (hooks.remove_har_file_index) hooks.remove_har_file_index(unit);
}

void duplicate_headers_at_end(rt::text_ref errmes) {
  if (hooks.duplicate_headers_at_end) hooks.duplicate_headers_at_end(errmes);
}

}  // namespace har_link

namespace {

// Only `given` is lowered, so `word` must be passed in lower case. The lengths must agree too:
// "header " with a trailing blank does not match.
bool same_word(std::string_view given, std::string_view word) {
  if (given.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(given[i])) != word[i]) return false;
  return true;
}

void no_creation_information(std::int32_t inun, bool write, std::int32_t outun) {
  (void)rt::rewind_unit(inun);
  if (write) kx_output::kx_to_out_1('u', outun, "\\\\n !  (There is no CREATION information on this file.)\\\\n");
}

void creation_read_error(std::string_view ftype, std::int32_t ios) {
  kx_output::kx_to_out_1('t', 0, "\\\\n **ERROR reading Creation Information from this file.");
  kx_output::kx_to_out_1('t', 0, "    (FILE TYPE IS '" + std::string(rt::trim(ftype)) + "'.)");
  kx_output::kx_to_out_1('t', 0, " (IOSTAT value is " + std::to_string(ios) + ".)");
  termination::error_stop("RCREPW", "E--ERROR READING CREATION INFORMATION", termination::user_err_id);
}

std::string trimmed(const std::string& s, std::size_t from, std::size_t n) {
  return std::string(rt::trim(std::string_view(s).substr(from, n)));
}

void report(std::int32_t outun, const std::string& s1, const std::string& s2, const std::string& s3) {
  kx_output::kx_to_out_1('u', outun,
                         "\\\\n !  This file was created " + s3 + " by the program\\\\n !    " + s1 + "\\\\n " +
                             "!  which accesses some of the routines in the Kestran software release\\\\n !    " + s2);
  kx_output::kx_to_out_1('u', outun, " ");
}

}  // namespace

void rcrepw(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun, rt::text_ref errmes) {
  bool header = same_word(ftype, "header");
  bool formatted = same_word(ftype, "formatted");
  bool unformatted = same_word(ftype, "unformatted");
  if (same_word(ftype, "print")) {
    termination::error_stop("RCREPW", "E-Print file creation read error", termination::prog_err_id);
    return;
  }
  if (!header && !formatted && !unformatted) {
    termination::error_stop("RCREPW", "E-UNEXPECTED FILE TYPE " + std::string(ftype), termination::user_err_id);
    return;
  }
  (void)rt::rewind_unit(inun);

  if (formatted) {
    std::string line;
    if (!rt::read_line(inun, line).ok() || line.substr(0, 4) != "CREI") return no_creation_information(inun, write, outun);
    std::string s1, s2;
    for (std::string* s : {&s1, &s2}) {
      auto st = rt::read_line(inun, *s);
      if (!st.ok()) return creation_read_error(ftype, st.code);
      // Shorter lines are padded and longer ones cut to 70 characters, so the width of 70 given to
      // trimmed below covers the whole string.
      s->resize(70, ' ');
    }
    if (write) report(outun, trimmed(s1, 0, 70), trimmed(s2, 0, 70), "");
    return;
  }

  if (unformatted) {
    std::string first(4, ' ');
    auto first_bytes = std::as_writable_bytes(std::span<char>(first));
    if (!rt::read_record(inun, first_bytes).ok()) return no_creation_information(inun, write, outun);
    if (first == "XXCR") {
      (void)rt::rewind_unit(inun);
      header = true;
    } else if (first == "CREI") {
      // The full record is 4 blanks and three strings of 70, 4 + 3 * 70 = 214 characters, with the
      // third string starting at 144. A record too short for that is read again in the
      // 144-character form.
      std::string rec(214, ' ');
      auto st = rt::read_record(inun, std::as_writable_bytes(std::span<char>(rec)));
      std::string s3;
      if (st.end_of_file()) return creation_read_error(ftype, st.code);
      if (st.code == rt::iostat::read_past_record) {
        // Written before the date joined the record: 4 blanks and two strings.
        (void)rt::rewind_unit(inun);
        // Rewinding goes back to the start of the file, so the first record is read again to stand
        // before the second.
        if (!rt::read_record(inun, first_bytes).ok()) return no_creation_information(inun, write, outun);
        if (first != "CREI") {
          termination::error_stop("RCREPW", "E-Expected CREI", termination::prog_err_id);
          return;
        }
        rec.assign(144, ' ');
        st = rt::read_record(inun, std::as_writable_bytes(std::span<char>(rec)));
        if (!st.ok()) return creation_read_error(ftype, st.code);
      } else if (!st.ok()) {
        return creation_read_error(ftype, st.code);
      } else {
        s3 = trimmed(rec, 144, 70);
      }
      if (rec.substr(0, 4) != "    ") {
        termination::error_stop("RCREPW", "E 3 210", termination::prog_err_id);
        return;
      }
      if (write) report(outun, trimmed(rec, 4, 70), trimmed(rec, 74, 70), s3);
      return;
    } else {
      return no_creation_information(inun, write, outun);
    }
  }

  // A Header Array file.
  if (!write) {
    (void)rt::rewind_unit(inun);
    return;
  }
  // Files given as "header" and binary files starting with "XXCR" both arrive here. Without a hook
  // the answer is that there is no creation information.
  if (har_link::hooks.rcrepw_header) return har_link::hooks.rcrepw_header(inun, write, outun, errmes);
  no_creation_information(inun, write, outun);
}
