/*
 * Checks a binary file record by record against one of two framings and, when asked, writes the
 * same records to a second file in either framing. kxtclf does the work, through a stream unit for
 * each file, with get_rl and wr_lse as reader and writer of the variable-length markers. kxcvbf
 * leads to a conversion: kxlahcvb makes a quick test of the first record, gets a reserved file
 * name from kxlahtmn and runs kxtclf again as a copy. kxlahtbf uses the quick test alone. Failures
 * go through errmes and termination::error_stop, while doneok and result tell the caller what the
 * check found.
 */
#include "solver/runctl/record_framings.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/temp_folder.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/nd_random_number.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace {

using kx_output::say;

// The two framings differ in how a length is stored: lahey packs it with its own byte count into 1
// to 4 bytes, fujitsu spends a plain 4 bytes on each side of the data.
enum class framing { lahey, fujitsu };

// The extra bytes of a Lahey marker for the value v.
std::int32_t lahey_extra(std::int64_t v) {
  // Each limit is the largest v for which v * 4 + e still fits in e + 1 bytes: 63 * 4 + 0 = 252,
  // 16383 * 4 + 1 = 65533, 4194303 * 4 + 2 = 16777214. With three extra bytes 30 bits are left for
  // the value, so 1073741823 is the largest that fits.
  if (v <= 63) return 0;
  if (v <= 16383) return 1;
  if (v <= 4194303) return 2;
  return 3;
}

rt::io_status read_bytes(std::int32_t unit, void* dest, std::size_t n) {
  return rt::stream_read(unit, std::span<std::byte>(static_cast<std::byte*>(dest), n));
}

rt::io_status write_bytes(std::int32_t unit, const void* src, std::size_t n) {
  return rt::stream_write(unit, std::span<const std::byte>(static_cast<const std::byte*>(src), n));
}

// Assembled byte by byte, so the result does not depend on the byte order of the machine. The
// casts come before the shifts because b[3] << 24 done as a signed int could overflow.
std::uint32_t le32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// The inverse of le32: the cast keeps the low 8 bits of each shifted value, so 300 becomes 44, 1,
// 0, 0.
void put_le32(unsigned char* b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// Decodes one start marker. The low two bits of its first byte give the number of bytes still to
// read, the rest is the length. Bytes 0x91 0x01: 0x91 % 4 = 1 extra byte, v = 0x90 + 0x100 = 400,
// so rlen = 100 and rl_size = 1. At the end of the file rlen and rl_size stay -1.
void get_rl(std::int32_t rdun, bool /*silent*/, std::int32_t& rlen, std::int32_t& rl_size, bool& eof,
            rt::text_ref errmes) {
  rlen = -1;
  rl_size = -1;
  eof = false;
  unsigned char b[4] = {0, 0, 0, 0};
  rt::io_status st = read_bytes(rdun, b, 1);
  // Only here, before a marker has begun, is the end of the file a regular outcome. If it comes
  // inside the marker, the read below ends in an error stop.
  if (st.code < 0 || st.code == 80) {
    eof = true;
    return;
  }
  if (!st.ok()) {
    termination::error_stop("get_rl", errmes.view(), termination::kReadError, st.code, rdun);
    return;
  }
  rl_size = b[0] % 4;
  if (rl_size > 0) {
    st = read_bytes(rdun, b + 1, static_cast<std::size_t>(rl_size));
    if (!st.ok()) {
      termination::error_stop("get_rl", errmes.view(), termination::kEndOfFile, std::nullopt, rdun);
      return;
    }
  }
  // The mask clears the two size bits, which leaves v at four times the length. rl_size is at most
  // 3, so the largest shift is 24 and stays within 32 bits.
  std::uint32_t v = b[0] & 0xFCu;
  for (int k = 1; k <= rl_size; ++k) v |= static_cast<std::uint32_t>(b[k]) << (8 * k);
  rlen = static_cast<std::int32_t>(v / 4);
}

// Encodes rlen as one marker and writes its nextra + 1 bytes. nextra goes back to the caller
// because the end marker's value includes the size of the start marker. For rlen = 100 the code is
// 401, written as 0x91 0x01 for "s" and as 0x01 0x91 for "e".
void wr_lse(std::int32_t wrun, std::string_view action, std::int32_t rlen, std::int32_t& nextra,
            rt::text_ref errmes) {
  nextra = lahey_extra(rlen);
  const std::uint32_t code = static_cast<std::uint32_t>(rlen) * 4u + static_cast<std::uint32_t>(nextra);
  unsigned char b[4];
  for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(code >> (8 * k));
  unsigned char out[4];
  if (rt::text_equal(action, "s")) {
    for (int k = 0; k <= nextra; ++k) out[k] = b[k];
  } else if (rt::text_equal(action, "e")) {
    // Reversal puts the byte with the size bits last, so the size of an end marker can be found
    // from its final byte.
    for (int k = 0; k <= nextra; ++k) out[k] = b[nextra - k];
  } else {
    errmes = "E-Unexpected ACTION";
    termination::error_stop("WR_LSE", errmes.view(), termination::kInternalError);
    return;
  }
  rt::io_status st = write_bytes(wrun, out, static_cast<std::size_t>(nextra + 1));
  if (!st.ok()) termination::error_stop("WR_LSE", errmes.view(), termination::kWriteError, st.code, wrun);
}

// Runs through the file one record at a time: start marker, data, end marker, with the copy
// written alongside. The file is accepted when it ends where a start marker would begin, and
// refused at the first marker that does not agree. A refused file can leave a partly written copy
// behind, as finish closes it with keep; kxlahcvb deletes such a copy itself.
void kxtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp, std::string_view wrflnm,
            bool silent, bool& doneok, bool& result, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTCLF");
  doneok = false;
  result = false;
  std::string mess;

  framing rd = framing::lahey;
  bool quick = false;
  if (rt::text_equal(rdfltp, "lah") || rt::text_equal(rdfltp, "laq")) {
    rd = framing::lahey;
    quick = rt::text_equal(rdfltp, "laq");
  } else if (rt::text_equal(rdfltp, "fuj") || rt::text_equal(rdfltp, "fuq")) {
    rd = framing::fujitsu;
    quick = rt::text_equal(rdfltp, "fuq");
  } else {
    errmes = "E-Unexpected RDFLTP";
    termination::error_stop("KXTCLF", errmes.view(), termination::kInternalError);
    return;
  }
  // A blank wrfltp asks for a check only; wrflnm and wr then play no part.
  const bool copy = !rt::trim(wrfltp).empty();
  framing wr = framing::fujitsu;
  if (copy) {
    if (rt::text_equal(wrfltp, "lah")) {
      wr = framing::lahey;
    } else if (rt::text_equal(wrfltp, "fuj")) {
      wr = framing::fujitsu;
    } else {
      errmes = "E-Unexpected WRFLTP";
      termination::error_stop("KXTCLF", errmes.view(), termination::kInternalError);
      return;
    }
  }

  std::int32_t rdun = 0, wrun = 0;
  // Both units are reserved even when nothing is copied, so finish can give both back without
  // asking which mode was run.
  kxunit("new", rdun, errmes);
  kxunit("new", wrun, errmes);
  bool rd_open = false, wr_open = false;
  const std::string rdname(rt::trim(rdflnm)), wrname(rt::trim(wrflnm));

  // rd_open and wr_open tell how far the set-up got, which lets finish be called from any stage.
  // After a failed open of the input, for example, it only gives back the two unit numbers.
  auto finish = [&] {
    if (rd_open) {
      (void)rt::close_unit(rdun, rt::close_status::keep);
      termination_types::delete_file_handle(rdun);
    }
    if (wr_open) {
      // The copy's last bytes may reach the file only now: a failed close is
      // a failed write, never a finished conversion.
      wr_open = false;
      if (rt::io_status st = rt::close_unit(wrun, rt::close_status::keep); !st.ok())
        termination::error_stop("KXTCLF", errmes.view(), termination::kWriteError, st.code, wrun);
      termination_types::delete_file_handle(wrun);
    }
    kxunit("end", rdun, errmes);
    kxunit("end", wrun, errmes);
  };
  // Ends a check that reached an answer. The caller sets result and mess first; mess is shown only
  // for a negative result, so it may be set before the result is known to be good.
  auto verdict = [&] {
    doneok = true;
    if (!result && !silent && !mess.empty()) {
      rt::ftext<80> m(mess);
      say("\\\\n " + std::string(m.view()) + ".\\\\n");
    }
    finish();
  };

  kxjobs::ic_filename(rdname);
  rt::open_spec in{.name = rdname, .status = rt::open_status::old, .access = rt::access_mode::stream,
                   .form = rt::form_kind::unformatted, .action = rt::action_kind::read};
  // A file that cannot be opened is an answer, not an error stop: doneok is true and result stays
  // false.
  if (!rt::open_unit(rdun, in).ok()) {
    if (!silent) say("Unable to open old file \\\\b" + rdname);
    doneok = true;
    finish();
    return;
  }
  rd_open = true;
  termination_types::add_file_handle(rdun, "file being converted", "keep", rdname);

  if (copy) {
    rt::open_spec existing{.name = wrname, .status = rt::open_status::old, .access = rt::access_mode::stream,
                           .form = rt::form_kind::unformatted};
    // An empty file made for the copy (a temporary name taken exclusively)
    // is written in place, so the name is never free for another; any other
    // existing file is deleted and made new.
    bool in_place = false;
    // If this open fails, in_place stays false and the file is created below. If it succeeds on an
    // empty file, the unit stays open and the second open is skipped.
    if (rt::open_unit(wrun, existing).ok()) {
      rt::unit_info found;
      in_place = rt::inquire_unit(wrun, found).ok() && found.size == 0;
      if (!in_place && !rt::close_unit(wrun, rt::close_status::remove).ok()) {
        if (!silent) say("Unable to delete existing version of file \\\\b" + wrname);
        doneok = true;
        finish();
        return;
      }
    }
    rt::open_spec out{.name = wrname, .status = rt::open_status::new_file, .access = rt::access_mode::stream,
                      .form = rt::form_kind::unformatted};
    if (!in_place && !rt::open_unit(wrun, out).ok()) {
      if (!silent) say("Unable to open new file \\\\b" + wrname);
      doneok = true;
      finish();
      return;
    }
    wr_open = true;
    termination_types::add_file_handle(wrun, "converted copy", "keep", wrname);
    // The leading byte has to precede the first record, and it is written before the source has
    // been examined at all.
    if (wr == framing::lahey) {
      const unsigned char marker = 253;
      if (rt::io_status st = write_bytes(wrun, &marker, 1); !st.ok())
        termination::error_stop("KXTCLF", errmes.view(), termination::kWriteError, st.code, wrun);
    }
  }

  const char* not_this = rd == framing::lahey ? "This is not a Lahey file" : "This is not a Fujitsu file";
  unsigned char first = 0;
  // For the Lahey framing this uses up the leading byte and leaves the unit at the first start
  // marker. A first byte of 253 is necessary but not proof: a Fujitsu record of 253 bytes starts
  // with it too, and the markers then have to decide.
  rt::io_status st = read_bytes(rdun, &first, 1);
  if (st.end_of_file()) {
    mess = "This is an emtpy file";
    verdict();
    return;
  }
  if (!st.ok()) {
    doneok = true;
    finish();
    return;
  }
  if (rd == framing::lahey && first != 253) {
    mess = not_this;
    verdict();
    return;
  }
  // In this framing the byte just read is the low byte of the first length, so reading must start
  // again from the beginning.
  if (rd == framing::fujitsu) {
    if (rt::io_status rw = rt::rewind_unit(rdun); !rw.ok()) {
      say("\\\\n Error rewinding unit " + std::to_string(rdun) + ". IOSTAT=" + std::to_string(rw.code));
      errmes = "E-Rewind error ";
      termination::error_stop("KXTCLF", errmes.view(), termination::kReadError, rw.code, rdun);
      return;
    }
  }

  std::vector<unsigned char> buffer;
  for (;;) {
    // Start marker.
    std::int64_t length = 0;
    std::int32_t start_bytes = 0;
    if (rd == framing::lahey) {
      std::int32_t rlen = 0, rl_size = 0;
      bool eof = false;
      get_rl(rdun, silent, rlen, rl_size, eof, errmes);
      // A file that holds the leading byte and no records ends here on the first pass and is
      // accepted, in the quick test as well.
      if (eof) {
        result = true;
        verdict();
        return;
      }
      length = rlen;
      // rl_size leaves out the first byte, hence the 1. The end marker is checked against this
      // sum: 100 bytes of data have a 2-byte start marker and an end value of 102.
      start_bytes = rl_size + 1;
    } else {
      unsigned char b[4];
      if (!read_bytes(rdun, b, 4).ok()) {
        result = true;
        verdict();
        return;
      }
      length = le32(b);
    }
    // The quick test stops after one start marker; the data and the end marker are not looked at.
    // A correctly framed file whose first record has another length gets false.
    if (quick) {
      result = length == 4;
      mess = not_this;
      verdict();
      return;
    }
    // The length is checked against what is left of the file before it
    // sizes the buffer.
    rt::unit_info info;
    (void)rt::inquire_unit(rdun, info);
    // A 4-byte length can reach 4294967295; held in 64 bits it stays positive and fails the
    // comparison. Only the data is measured here, so a missing end marker shows up later, when it
    // is read.
    if (length < 0 || length > info.size - info.position + 1) {
      mess = not_this;
      verdict();
      return;
    }
    std::int32_t written_start = 0;
    if (copy) {
      if (wr == framing::lahey) {
        wr_lse(wrun, "s", static_cast<std::int32_t>(length), written_start, errmes);
        // wr_lse reports the extra bytes only; with the 1 this is the full size of the start
        // marker in the copy. It is used for a Lahey copy alone, since a Fujitsu end marker
        // repeats the bare length.
        written_start += 1;
      } else {
        unsigned char b[4];
        put_le32(b, static_cast<std::uint32_t>(length));
        if (rt::io_status w = write_bytes(wrun, b, 4); !w.ok())
          termination::error_stop("KXTCLF", errmes.view(), termination::kWriteError, w.code, wrun);
      }
    }
    // The buffer is reused from record to record. A record of length 0 still gets one byte here,
    // but the read and the write of data are both skipped for it.
    buffer.resize(static_cast<std::size_t>(std::max<std::int64_t>(length, 1)));
    if (length > 0 && !read_bytes(rdun, buffer.data(), static_cast<std::size_t>(length)).ok()) {
      termination::error_stop("KXTCLF", errmes.view(), termination::kEndOfFile, std::nullopt, rdun);
      return;
    }
    if (copy && length > 0) {
      if (rt::io_status w = write_bytes(wrun, buffer.data(), static_cast<std::size_t>(length)); !w.ok())
        termination::error_stop("KXTCLF", errmes.view(), termination::kWriteError, w.code, wrun);
    }
    // End marker.
    std::int64_t end_length = -1;
    if (rd == framing::lahey) {
      // The size bits of an end marker come in its last byte, too late to tell how much to read,
      // so the size is worked out from the value expected. A 63-byte record has a 1-byte start
      // marker, so v = 64 and e = 1: two bytes are read.
      const std::int64_t v = length + start_bytes;
      const std::int32_t e = lahey_extra(v);
      unsigned char b[4] = {0, 0, 0, 0};
      if (!read_bytes(rdun, b, static_cast<std::size_t>(e + 1)).ok()) {
        termination::error_stop("KXTCLF", errmes.view(), termination::kEndOfFile, std::nullopt, rdun);
        return;
      }
      // The last byte must confirm the size that was assumed; otherwise the bytes read are not one
      // whole marker.
      if ((b[e] % 4) != e) {
        mess = not_this;
        verdict();
        return;
      }
      std::uint32_t code = 0;
      // Undoes the reversal: b[e] is the low-order byte. For the 63-byte record the bytes 1, 1
      // give code 257, 257 / 4 = 64, and 64 - 1 gives back 63.
      for (int k = 0; k <= e; ++k) code |= static_cast<std::uint32_t>(b[e - k]) << (8 * k);
      end_length = static_cast<std::int64_t>(code / 4) - start_bytes;
    } else {
      unsigned char b[4];
      if (!read_bytes(rdun, b, 4).ok()) {
        termination::error_stop("KXTCLF", errmes.view(), termination::kEndOfFile, std::nullopt, rdun);
        return;
      }
      end_length = le32(b);
    }
    if (end_length != length) {
      mess = not_this;
      verdict();
      return;
    }
    if (copy) {
      if (wr == framing::lahey) {
        std::int32_t nextra = 0;
        // The sum uses written_start, not start_bytes, because the end marker must match the start
        // marker in the copy. With a Fujitsu source start_bytes is 0.
        wr_lse(wrun, "e", static_cast<std::int32_t>(length) + written_start, nextra, errmes);
      } else {
        unsigned char b[4];
        put_le32(b, static_cast<std::uint32_t>(length));
        if (rt::io_status w = write_bytes(wrun, b, 4); !w.ok())
          termination::error_stop("KXTCLF", errmes.view(), termination::kWriteError, w.code, wrun);
      }
    }
  }
}

// Tries random names until one can be created as a new file, and leaves that file in place as the
// reservation. kxtclf later finds it empty and writes into it.
void kxlahtmn(std::string_view suffix, rt::text_ref tmpnam, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXLAHTMN");
  auto& v = kxbas1_variables::state;
  // TEMP is looked up once and kept in the shared state; later changes to the environment have no
  // effect until envvaluetempknown is cleared.
  if (!v.envvaluetempknown) {
    std::int32_t len = 0;
    kxgetenv("TEMP", v.envvaluetempasstring.ref(), len, errmes);
    v.envvaluetempknown = true;
  }
  std::string folder(v.envvaluetempasstring.trimmed());
  // No TEMP: TMPDIR's, else TMP's, else /tmp, never the current folder.
  const rt::temp_place place =
      folder.empty() ? rt::temp_folder_of_files() : rt::temp_place{folder, "TEMP"};
  folder = place.folder;
  for (std::int32_t attempt = 0; attempt < 999999; ++attempt) {
    rt::ftext<19> digits;
    nd_random_number::random_str_ch19(digits.ref());
    std::string name = folder + "/kx" + std::string(digits.view()) + std::string(rt::trim(suffix));
    if (name.size() > 512) name.resize(512);
    bool know = false, exists = false;
    kxjobs::kxfileexists(name, know, exists, errmes);
    // A name whose state could not be determined is passed over just like one in use.
    if (!know || exists) continue;
    // Created exclusively and kept, empty: the name stays ours until the
    // conversion writes the copy into it.
    std::int32_t unit = 0;
    kxunit("new", unit, errmes);
    rt::open_spec spec{.name = name, .status = rt::open_status::new_file};
    // The existence check above can be out of date by now. Opening as a new file fails if the name
    // has been taken since, and the loop goes on to another.
    const bool created = rt::open_unit(unit, spec).ok();
    const bool closed = created && rt::close_unit(unit, rt::close_status::keep).ok();
    // Given back after a failed try too, so a long run of tries does not use up the unit numbers.
    kxunit("end", unit, errmes);
    if (created && closed) {
      tmpnam = name;
      return;
    }
  }
  say(" \\\\n %% Unable to find a suitable name to use when\\\\n    converting binary file - see section 15.2.1 of KXD-4.");
  say(" Please set Environment variable TEMP to point to a\\\\n   simple place such as C:\\TEMP and try again.");
  say(" [At present, the folder is " + rt::temp_folder_said(place) + ".]\\\\n");
  errmes = "E-Cannot find new temporary file name";
  termination::error_stop("KXLAHTMN", errmes.view(), termination::kError);
}

// convnm is set to filnam before any test, so a file that needs no conversion comes back under its
// own name with isconv false.
void kxlahcvb(std::string_view filnam, bool echcon, bool& isconv, rt::text_ref convnm, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXLAHCVB");
  isconv = false;
  if (convnm.size() < rt::len_trim(filnam)) {
    errmes = "E-CONVNM not long enough";
    termination::error_stop("KXLAHCVB", errmes.view(), termination::kInternalError);
    return;
  }
  convnm = filnam;
  rt::ftext<6> cmpile;
  kxccmp(cmpile.ref(), errmes);
  const std::string code(cmpile.view());
  std::string quick, read, write;
  // The codes are compared at their full six characters, with trailing blanks. LF90 treats Fujitsu
  // files as foreign, the other codes listed treat Lahey files so.
  if (code == "LF90  ") {
    quick = "fuq", read = "fuj", write = "lah";
  } else if (code == "LF95  " || code == "IF32  " || code == "IF64  " || code == "GF32  " || code == "GF64  " ||
             code == "GFUnix" || code == "IF64IT") {
    quick = "laq", read = "lah", write = "fuj";
  } else {
    errmes = "E-Unexpected CMPILE";
    termination::error_stop("KXLAHCVB", errmes.view(), termination::kInternalError);
    return;
  }
  bool doneok = false, result = false;
  kxtclf(quick, filnam, "   ", "", true, doneok, result, errmes);
  if (!(doneok && result)) return;

  rt::ftext<512> tmp;
  bool converted = false;
  // Each try reserves a new name and counts only if the whole file was checked and copied. The
  // error_code form of remove does not throw, so a file that cannot be deleted does not stop the
  // next try.
  for (int attempt = 1; attempt <= 30 && !converted; ++attempt) {
    kxlahtmn(".tmg", tmp.ref(), errmes);
    kxtclf(read, filnam, write, tmp.trimmed(), true, doneok, result, errmes);
    converted = doneok && result;
    if (!converted) {
      std::error_code ec;
      std::filesystem::remove(std::string(tmp.trimmed()), ec);  // the name reserved for this try
    }
  }
  if (!converted) {
    say("ThisTry=" + std::to_string(31));
    errmes = "E-Could not do file conversion";
    termination::error_stop("KXLAHCVB", errmes.view(), termination::kInternalError);
    return;
  }
  isconv = true;
  convnm = tmp.view();
  if (echcon) {
    const bool to_lahey = code.rfind("LF90", 0) == 0 || code.rfind("F77L3", 0) == 0;
    say(std::string(to_lahey ? "[Converted Fujitsu file \\\\b" : "[Converted Lahey file \\\\b") + "\"" +
        std::string(rt::trim(filnam)) + "\"" + (to_lahey ? " to Lahey file \\\\b" : " to Fujitsu file \\\\b") + "\"" +
        std::string(tmp.trimmed()) + "\".]");
  }
}

// The entry for opening a file: conversion is attempted only when kxclf reports it as on. The
// length check is made here as well as in kxlahcvb because convnm is filled even with conversion
// off.
void kxcvbf(std::string_view filnam, bool& isconv, rt::text_ref convnm, rt::text_ref errmes) {
  isconv = false;
  if (convnm.size() < rt::len_trim(filnam)) {
    errmes = "E-CONVNM not long enough";
    termination::error_stop("KXCVBF", errmes.view(), termination::kInternalError);
    return;
  }
  convnm = filnam;
  bool convlf = false, echcon = false;
  kxclf(convlf, echcon, errmes);
  if (convlf) kxlahcvb(filnam, echcon, isconv, convnm, errmes);
}

// omess is written only on a match and otherwise keeps the caller's value, so it must be set
// beforehand. The test is for Lahey whatever the build, and needs a first record of 4 bytes or a
// file without records.
void kxlahtbf(std::string_view filnam, std::int32_t& omess, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXLAHTBF");
  bool testlf = false;
  kxtlf(testlf, errmes);
  if (!testlf) return;
  bool doneok = false, result = false;
  kxtclf("laq", filnam, "   ", "", true, doneok, result, errmes);
  if (doneok && result) omess = 22;
}
