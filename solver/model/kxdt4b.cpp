/*
 * Copies a block of text lines between text, direct-access, "4b" and Header Array files, with the
 * action name choosing the route. Lines pass through a blank-padded 512-character buffer, so each
 * writer can cut them to its own length. Writing a block from text or direct-access input takes
 * two passes, one to measure and one to copy, while "4b" input already carries its counts. Routes
 * that touch a Header Array file hold the whole block in the shared kxcwk work array, taken and
 * given back within the call.
 */
#include "solver/model/kxdt4b.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_records.h"
#include "solver/har/header_positioning.h"
#include "solver/model/kxcwk.h"
#include "solver/print/sequential_items.h"

namespace {

constexpr char kKxdt4bName[] = "KXDT4B";
// Longer text lines are cut to this by buffer_of; a "4b" block whose stored length exceeds it
// stops the run instead.
constexpr std::size_t kMmline = 512;  // longest line kept

std::string_view kxdt4b_long_name(std::string_view header) {
  if (header == "NBFL") return "Lines of the Nimro Input file";
  if (header == "CMDF") return "Lines of the Command file";
  if (header == "STFL") return "Lines of the STI file used to run Nimro";
  return "[Written by KXDT4B]";
}

[[noreturn]] void internal(std::string_view message, rt::text_ref errmes) {
  sequential_items::stop(kKxdt4bName, message, termination::prog_err_id, errmes);
}

// An input/output failure on `unit`: end of file, a read or a write error.
[[noreturn]] void io_failure(const rt::io_status& st, bool reading, std::int32_t unit, rt::text_ref errmes) {
  // End of file counts only when reading and is reported without a status code; other failures
  // pass on st.code.
  if (reading && st.end_of_file()) {
    termination::error_stop(kKxdt4bName, errmes.view(), termination::kEndOfFile, std::nullopt, unit);
  } else {
    termination::error_stop(kKxdt4bName, errmes.view(), reading ? termination::kReadError : termination::kWriteError,
                            st.code, unit);
  }
  // Keeps the [[noreturn]] promise should error_stop ever come back.
  throw std::logic_error("error_stop returned");
}

void check_read(const rt::io_status& st, std::int32_t unit, rt::text_ref errmes) {
  if (!st.ok()) io_failure(st, true, unit, errmes);
}
void check_write(const rt::io_status& st, std::int32_t unit, rt::text_ref errmes) {
  if (!st.ok()) io_failure(st, false, unit, errmes);
}

// A line as the block holds it: at most 512 characters, blank-padded.
std::string buffer_of(std::string_view text) {
  // The fixed width lets write_block_line take the first maxl characters of even a short line, as
  // maxl never exceeds 512.
  std::string b(kMmline, ' ');
  std::copy_n(text.data(), std::min(text.size(), kMmline), b.data());
  return b;
}

std::size_t trimmed_length(std::string_view line) { return rt::trim(line).size(); }

// The lines of a text ("t") or direct-access ("d") input, one by one.
struct line_source {
  bool direct;
  std::int32_t unit;
  std::int32_t lldaf;
  rt::text_ref errmes;

  // For direct access j selects the record; for text j is ignored and the next line is read, so
  // callers must rewind first and ask for lines in order.
  std::string line(std::int32_t j) const {
    if (direct) {
      std::string rec(static_cast<std::size_t>(lldaf), ' ');
      check_read(rt::direct_read(unit, j, std::as_writable_bytes(std::span<char>(rec))), unit, errmes);
      return buffer_of(rec);
    }
    std::string text;
    check_read(rt::read_line(unit, text), unit, errmes);
    return buffer_of(text);
  }
};

// The header name and the count record of a "4b" block.
void write_block_top(std::int32_t unit, std::string_view header, std::int32_t totlin, std::int32_t maxl,
                     rt::text_ref errmes) {
  // The name is a record of its own. The count record after it is 12 bytes: four blanks, totlin
  // and maxl, the layout read_block_top takes apart.
  check_write(rt::write_record(unit, rt::as_record_bytes(header)), unit, errmes);
  check_write(rt::write_record(unit, {rt::as_record_bytes(std::string_view("    ")), rt::as_record_bytes(totlin),
                                      rt::as_record_bytes(maxl)}),
              unit, errmes);
}

void write_block_line(std::int32_t unit, std::string_view line, std::int32_t maxl, rt::text_ref errmes) {
  // With maxl 20, for instance, each line becomes a record of 24 characters, the four blanks
  // included.
  check_write(rt::write_record(unit, {rt::as_record_bytes(std::string_view("    ")),
                                      rt::as_record_bytes(line.substr(0, static_cast<std::size_t>(maxl)))}),
              unit, errmes);
}

// Reads the count record of a "4b" block whose name record was just found.
// Counts that cannot be a block's are a damaged file.
void read_block_top(std::int32_t unit, std::string_view header, std::int32_t& totlin, std::int32_t& maxl,
                    rt::text_ref errmes) {
  std::array<std::byte, 12> top{};
  check_read(rt::read_record(unit, top), unit, errmes);
  std::memcpy(&totlin, top.data() + 4, 4);
  std::memcpy(&maxl, top.data() + 8, 4);
  // Must come before maxl is used as a size: converted to size_t, a negative length would become
  // enormous in read_block_line.
  if (totlin < 0 || maxl < 0) {
    errmes = "E-Damaged text block";
    har_records::damaged_in(unit, header, kKxdt4bName,
                            "block of " + std::to_string(totlin) + " lines of length " + std::to_string(maxl));
    throw std::logic_error("damaged_in returned");
  }
}

std::string read_block_line(std::int32_t unit, std::int32_t maxl, rt::text_ref errmes) {
  std::string rec(4 + static_cast<std::size_t>(maxl), ' ');
  check_read(rt::read_record(unit, std::as_writable_bytes(std::span<char>(rec))), unit, errmes);
  // Drops the four leading blanks and pads back to 512, so the result can go to either writer.
  return buffer_of(std::string_view(rec).substr(4));
}

// A line of the output text or direct-access file.
void kxdt4b_put_line(bool direct, std::int32_t unit, std::int32_t j, std::string_view line, std::int32_t lldaf,
              rt::text_ref errmes) {
  if (direct) {
    // A direct-access record is exactly lldaf characters, so the 512-character buffer is cut, or a
    // shorter line padded. Callers compare the block's line length with lldaf beforehand.
    std::string rec(line.substr(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(lldaf))));
    rec.resize(static_cast<std::size_t>(lldaf), ' ');
    check_write(rt::direct_write(unit, j, rt::as_record_bytes(std::string_view(rec))), unit, errmes);
  } else {
    // Trailing blanks are not written to a text file; an entirely blank line goes out as a single
    // blank.
    const std::string_view t = rt::trim(line);
    check_write(rt::write_line(unit, t.empty() ? std::string_view(" ") : t), unit, errmes);
  }
}

// Shows cwork to the Header Array routines as a run of 1024-character elements. It points into the
// array itself, so it holds only until cwork is freed or re-made.
rt::text_array_view work_view() {
  return {kxcwk::cwork.data()->data(), 1024, kxcwk::cwork.size()};
}

// The character work array, given back however the copy ends.
struct work_lines {
  work_lines(std::int32_t n, rt::text_ref errmes) : errmes_(errmes) { kxcwk::kxacw(n, errmes); }
  // Reached without release() when an exception unwinds the copy; reset_state then frees the array
  // so that the next take does not find it held.
  ~work_lines() {
    if (!released_) kxcwk::reset_state();
  }
  void release() {
    // Set before kxdcw is called, so that an exception from there does not make the destructor
    // free the array again.
    released_ = true;
    kxcwk::kxdcw(errmes_);
  }
  work_lines(const work_lines&) = delete;
  work_lines& operator=(const work_lines&) = delete;

 private:
  rt::text_ref errmes_;
  bool released_ = false;
};

}  // namespace

void kxdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, bool& headfd, std::int32_t& totlin, rt::text_ref errmes) {
  kx_callinfo::scope ci(kKxdt4bName);
  const std::string act(rt::trim(action));
  static constexpr std::array<std::string_view, 9> kActions = {"dto4b", "tto4b", "dtoha", "ttoha", "4btod",
                                                               "4btot", "hatod", "hatot", "4bto4b"};
  // The tests below index act[2] and take substr(3), which relies on the name being one of these.
  if (std::find(kActions.begin(), kActions.end(), act) == kActions.end())
    internal("E-Unexpected ACTION: " + act, errmes);
  if ((act == "dto4b" || act == "4btod") && lldaf > static_cast<std::int32_t>(kMmline))
    internal("E-MMLINE is too small", errmes);
  if (header.size() != 4) internal("E-HEADER problem", errmes);

  // A block written from a text or direct-access file.
  if (act[1] == 't' && act[2] == 'o' && (act[0] == 'd' || act[0] == 't')) {
    const bool direct = act[0] == 'd';
    // In "dto4b" the first letter gives the input and the text from position 3 the output, here
    // "4b"; "dtoha" leaves "ha".
    const bool to4b = act.substr(3) == "4b";
    if (direct && lldaf < 1) internal("E-Unexpected LLDAF", errmes);
    // Direct-access input is read by record number and not to an end of file, so the caller has to
    // supply the count.
    if (direct && totlin < 1) internal("E-Unexpected TOTLIN", errmes);
    const line_source src{direct, drtun, lldaf, errmes};
    // Pass 1: the number of lines and the longest trimmed line.
    std::size_t maxl = 1;
    // Starting from 1 means that even a block of blank lines stores one character a line.
    if (direct) {
      for (std::int32_t j = 1; j <= totlin; ++j) maxl = std::max(maxl, trimmed_length(src.line(j)));
    } else {
      check_read(rt::rewind_unit(drtun), drtun, errmes);
      // Whatever count the caller passed is replaced for text input, which is counted up to its
      // end of file.
      totlin = 0;
      for (;;) {
        std::string text;
        const rt::io_status st = rt::read_line(drtun, text);
        if (st.end_of_file()) break;
        check_read(st, drtun, errmes);
        maxl = std::max(maxl, trimmed_length(buffer_of(text)));
        ++totlin;
      }
      // The count left the unit at its end; the second pass needs the first line again.
      check_read(rt::rewind_unit(drtun), drtun, errmes);
    }
    const auto ml = static_cast<std::int32_t>(maxl);
    // Pass 2. An empty text still reads its first line, and meets the end.
    const std::int32_t nread = std::max(totlin, 1);
    if (to4b) {
      // Lines "ab" and "abcdef" give counts 2 and 6, then two records of 4 + 6 characters.
      write_block_top(unfun, header, totlin, ml, errmes);
      for (std::int32_t j = 1; j <= nread; ++j) write_block_line(unfun, src.line(j), ml, errmes);
      return;
    }
    work_lines work(totlin, errmes);
    for (std::int32_t j = 1; j <= nread; ++j) kxcwk::cwork(j) = std::string_view(src.line(j)).substr(0, maxl);
    putcv(unfun, header, work_view(), static_cast<std::int32_t>(kxcwk::cwork.size()), 1, totlin, ml,
          kxdt4b_long_name(header), errmes);
    // Given back explicitly on the normal path, so that kxdcw can report a failure through errmes.
    work.release();
    return;
  }

  rt::ftext<4> found;
  // A "4b" block read onto a text or direct-access file.
  if (act == "4btod" || act == "4btot") {
    psfils(unfun, header, found.ref(), headfd, errmes);
    if (!headfd) return;
    std::int32_t maxl = 0;
    read_block_top(unfun, header, totlin, maxl, errmes);
    // Tested before any line is put out, so a block too wide for the direct-access file leaves
    // that file untouched.
    if (act == "4btod" && maxl > lldaf) internal("E-LLDAF,MAXL problem", errmes);
    if (maxl > static_cast<std::int32_t>(kMmline)) internal("E-MMLINE is too small", errmes);
    for (std::int32_t j = 1; j <= totlin; ++j)
      kxdt4b_put_line(act == "4btod", drtun, j, read_block_line(unfun, maxl, errmes), lldaf, errmes);
    return;
  }

  // A Header Array block read onto a text or direct-access file.
  if (act == "hatod" || act == "hatot") {
    bool exists = false;
    std::int32_t nstrings = 0;
    // The number of strings is needed first, to size the work array getcvn fills.
    rhmdv2(unfun, "ha", header, false, exists, nstrings, errmes);
    // On the Header Array routes headfd is not set, and here totlin also keeps the caller's value.
    if (!exists) return;
    totlin = nstrings;
    work_lines work(totlin, errmes);
    for (std::int64_t j = 1; j <= kxcwk::cwork.size(); ++j) kxcwk::cwork(j) = "";
    std::int32_t nsread = 0, chl = 0;
    rt::ftext<70> lname;
    getcvn(unfun, header, work_view(), static_cast<std::int32_t>(kxcwk::cwork.size()), 1, nsread, chl, lname.ref(),
           errmes);
    // The count actually read must match the one the array was sized by, since the loop below
    // writes totlin lines.
    if (nsread != totlin) internal("E-NSRead problem", errmes);
    if (act == "hatod" && chl > lldaf) internal("E-ChLRead is too large", errmes);
    for (std::int32_t j = 1; j <= totlin; ++j)
      kxdt4b_put_line(act == "hatod", drtun, j, buffer_of(kxcwk::cwork(j).view()), lldaf, errmes);
    work.release();
    return;
  }

  // "4bto4b": a block copied between two "4b" files.
  check_read(rt::rewind_unit(drtun), drtun, errmes);
  psfils(drtun, header, found.ref(), headfd, errmes);
  if (!headfd) return;
  std::int32_t maxl = 0;
  read_block_top(drtun, header, totlin, maxl, errmes);
  if (maxl > static_cast<std::int32_t>(kMmline)) internal("E-MMLINE is too small", errmes);
  // The stored length is carried over and not measured again, so the records of the copy are as
  // long as those of the input.
  write_block_top(unfun, header, totlin, maxl, errmes);
  for (std::int32_t j = 1; j <= totlin; ++j) write_block_line(unfun, read_block_line(drtun, maxl, errmes), maxl, errmes);
}

void kxdt4b_hato4b(std::int32_t haun, std::int32_t unfun, std::string_view header, bool& headfd,
                   rt::text_ref errmes) {
  kx_callinfo::scope ci(kKxdt4bName);
  if (header.size() != 4) internal("E-HEADER problem", errmes);
  std::int32_t nstrings = 0;
  // Here headfd itself receives the existence flag, unlike the "hatod" and "hatot" actions.
  rhmdv2(haun, "ha", header, false, headfd, nstrings, errmes);
  if (!headfd) return;
  work_lines work(nstrings, errmes);
  for (std::int64_t j = 1; j <= kxcwk::cwork.size(); ++j) kxcwk::cwork(j) = "";
  std::int32_t nsread = 0, chl = 0;
  rt::ftext<70> lname;
  getcvn(haun, header, work_view(), static_cast<std::int32_t>(kxcwk::cwork.size()), 1, nsread, chl, lname.ref(),
         errmes);
  if (nsread != nstrings) internal("E-NSRead problem", errmes);
  std::size_t maxl = 1;
  // The length is measured from the trimmed lines and not taken from chl, so the block is only as
  // wide as its longest text, as "tto4b" would make it.
  for (std::int32_t j = 1; j <= nstrings; ++j) maxl = std::max(maxl, trimmed_length(buffer_of(kxcwk::cwork(j).view())));
  const auto ml = static_cast<std::int32_t>(maxl);
  write_block_top(unfun, header, nstrings, ml, errmes);
  for (std::int32_t j = 1; j <= nstrings; ++j) write_block_line(unfun, buffer_of(kxcwk::cwork(j).view()), ml, errmes);
  work.release();
}
