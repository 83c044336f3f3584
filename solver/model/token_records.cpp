// Token records: the encoder, its growing and fixed-size front ends, index
// tokens, and the record-level reads and writes of direct-access work files.
#include "solver/model/token_records.h"

#include <cstddef>
#include <span>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/translator_stubs.h"
#include "solver/base/unit_io.h"
#include "solver/model/lengths.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbstack.h"

namespace {

// Kinds in pairs and their codes: the kind at pair k has the code at k.
constexpr std::string_view kIntKinds = "rvarvvlnstineljnosi*j*exdfmpnp";
// A kind added to the table above needs its code at the matching place here, because code_of
// halves the pair's offset to find it: "in" starts at offset 10 and so takes the code at index 5,
// 'I'.
constexpr std::string_view kIntCodes = "CAVFSIEJoijedmn";
constexpr std::string_view kCharKinds = "oprcfnhdlg$p";
// The 'O' here mainly marks "op" as a known kind; nbttk0 picks between 'O' and 'X' itself once it
// has looked at the name.
constexpr std::string_view kCharCodes = "ORfHLp";

// The longest text a text token may carry.
constexpr std::size_t kMaxTokenText = 253;

constexpr char kNul = '\0';

// Code of `tktp` in a kind table, or 0. Only whole pairs match, so a kind
// made of the tail of one pair and the head of the next is unknown.
char code_of(std::string_view kinds, std::string_view codes, std::string_view tktp) {
  // A kind of one character or none is filled out with blanks, which no pair in the tables
  // contains, so it comes out as unknown. Characters after the second are ignored.
  char k[2] = {' ', ' '};
  for (std::size_t i = 0; i < 2 && i < tktp.size(); ++i) k[i] = tktp[i];
  for (std::size_t p = 0; p + 1 < kinds.size(); p += 2) {
    if (kinds[p] == k[0] && kinds[p + 1] == k[1]) return codes[p / 2];
  }
  return 0;
}

bool kind_is(std::string_view tktp, std::string_view kind) { return rt::text_equal(tktp.substr(0, 2), kind); }

// An operator needs the long form when its name does not fit in 3 characters.
bool long_operator(std::string_view name) {
  // The name ends at its first blank, so padding does not make an operator long: "ALL   " has its
  // first blank at index 3 and stays short, while "BREAD " has it at index 5 and is long.
  const auto blank = name.find(' ');
  if (blank == std::string_view::npos) return name.size() > 3;
  return blank + 1 > 4;
}

void token_records_put(rt::text_array_view array, std::int32_t pos, std::string_view rec) { array(pos) = rec; }

}  // namespace

// The record count is settled before anything is stored, so a `prelim` call goes through the same
// unit, position, kind and text length checks as a writing call. The room check and the limit of 6
// characters for integers come after the `prelim` return and apply to writing calls alone.
void nbttk0(std::int32_t unit, std::int32_t dim, std::string_view dname, rt::text_array_view array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec, bool prelim,
            rt::text_ref errmes) {
  constexpr std::string_view kName = "NBTTK0";
  // Tokens live only in memory; a file unit here is a fault of the caller.
  if (unit != 0) model_stops::stop(kName, errmes, "E-Unexpected UNIT", termination::prog_err_id);
  // The position just past the end (dim + 1) is accepted: nbttk_store appends to a full store that
  // way, and needs the count before it can grow the store.
  if (stpos < 1 || static_cast<std::int64_t>(stpos) > static_cast<std::int64_t>(dim) + 1) {
    model_stops::stop(kName, errmes, "E-Impossible starting position", termination::prog_err_id);
  }

  char code = code_of(kIntKinds, kIntCodes, tktp);
  const bool is_int = code != 0;
  rt::ftext<20> intch;
  std::int32_t lintch = 0;
  std::string text;  // payload of a text kind, as given
  if (is_int) {
    // A minus sign counts as a character of the payload, so 123 has length 3 and fits one record
    // while -123 has length 4 and needs two.
    if (tkint >= 0) {
      kxpitc(tkint, intch, lintch, errmes);
    } else {
      kxaitc(tkint, intch, lintch, errmes);
    }
  } else {
    code = code_of(kCharKinds, kCharCodes, tktp);
    if (code == 0) model_stops::stop(kName, errmes, "E-Unexpected TKTP", termination::prog_err_id);
    // Whatever the caller passes in `tkchar` is ignored for this kind; its record is always 'p',
    // one blank and two NULs.
    if (kind_is(tktp, "$p")) {
      text = " ";
    } else {
      if (tkchar.size() > kMaxTokenText) {
        model_stops::stop(kName, errmes, "E-TKCHA2 too short", termination::prog_err_id);
      }
      // Trailing blanks are kept and counted, so "ABC " takes two records where "ABC" takes one.
      text.assign(tkchar);
    }
  }

  const bool is_op = !is_int && kind_is(tktp, "op");
  std::int32_t count = 0;
  if (is_int) {
    // Division rounded up, with three payload characters to a record: length 3 gives 2/3 + 1 = 1
    // and length 4 gives 3/3 + 1 = 2.
    count = (lintch - 1) / lengths::llrecm + 1;
  } else if (is_op) {
    count = 1;
  } else {
    // The cast to a signed type matters for an empty text: (0 - 1)/3 truncates to 0 and the count
    // is 1, where an unsigned size would wrap round to a huge number.
    count = (static_cast<std::int32_t>(text.size()) - 1) / lengths::llrecm + 1;
  }
  nrec = count;
  if (prelim) return;

  // Computed in 64 bits because a start near the top of the 32-bit range plus the count could
  // overflow; the value handed to incpar is capped to fit its argument.
  const std::int64_t last = static_cast<std::int64_t>(stpos) + count - 1;
  incpar(static_cast<std::int32_t>(std::min<std::int64_t>(last, INT32_MAX)), dim, dname, errmes);

  if (is_int) {
    const std::string_view digits = intch.view().substr(0, static_cast<std::size_t>(lintch));
    if (lintch <= 3) {
      token_records_put(array, stpos, std::string(1, code) + std::string(digits));
      return;
    }
    token_records_put(array, stpos, std::string(1, code) + std::string(digits.substr(0, 2)) + "*");
    if (lintch > 6) model_stops::stop(kName, errmes, "E-TKINT too large", termination::prog_err_id);
    // Unlike a text, an integer continues without a leading "*", so this record has room for four
    // characters. With the two in the first record that makes the limit of 6.
    token_records_put(array, stpos + 1, digits.substr(2));
    return;
  }

  if (is_op) {
    token_records_put(array, stpos, std::string(1, long_operator(text) ? 'X' : 'O') + rt::ftext<3>(text).str());
    return;
  }

  // The NULs behind the text reach only the first record, so that a text of
  // 1 or 2 characters is told from one padded with blanks.
  std::string first = std::string(1, code) + text + std::string(3, kNul);
  // Cuts the record back to its four characters, dropping surplus NULs and any text that belongs
  // to later records: "AB" leaves one NUL, "ABC" and longer leave none.
  first.resize(lengths::llrec);
  token_records_put(array, stpos, first);
  for (std::int32_t r = 1; r < count; ++r) {
    // Record r starts r * 3 characters into the text, as the first record took three too:
    // "ABCDEFG" continues with "*DEF" and then "*G".
    const auto from = static_cast<std::size_t>(r) * lengths::llrecm;
    token_records_put(array, stpos + r, "*" + text.substr(from, lengths::llrecm));
  }
}

namespace {

// The rewriter's stores grow to twice what the token needs (at least what it
// needs) before the token is written.
void nbttk_store(std::int32_t unit, std::string_view dname, std::int32_t stpos, std::string_view tktp,
                 std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec, rt::text_ref errmes);

}  // namespace

void nbttk(std::int32_t unit, std::int32_t dim, std::string_view dname, rt::text_array_view array, std::int32_t stpos,
           std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
           rt::text_ref errmes) {
  // Names are compared without their padding, so a blank-filled `dname` still finds its store.
  const std::string_view name = rt::trim(dname);
  if (name == "MMVESK" || name == "MMOESK") {
    nbttk_store(unit, name, stpos, tktp, tkint, tkchar, nrec, errmes);
    return;
  }
  if (name != "MMREC") {
    nbttk9(unit, dim, dname, stpos, tktp, tkint, tkchar, nrec, errmes);
    return;
  }
  // Counting first lets a token that does not fit stop the run with its sizes reported and the
  // caller's array unchanged.
  std::int32_t nrec0 = 0;
  nbttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec0, true, errmes);
  if (static_cast<std::int64_t>(stpos) + nrec0 - 1 > dim) {
    kx_output::kx_to_out_5('t', 0, " NBTTK. STPOS=", m_str::str_from_int(stpos), ", NREC0=",
                           m_str::str_from_int(nrec0), ", DNAME=MMREC");
    kx_output::kx_to_out_2('t', 0, " But DIM=", m_str::str_from_int(dim));
    model_stops::stop("NBTTK ", errmes, "E-Not enough room in REC [declared in NGPE3T?]", termination::prog_err_id);
  }
  nbttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
}

void nbttk1(std::int32_t unit, std::int32_t dim, std::string_view dname, rt::text_array_view array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("NBTTK1");
  nbttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
}

void nbtio(std::int32_t unit, std::int32_t dim, std::string_view dname, rt::text_array_view array, std::int32_t stpos,
           bool ispt, std::int32_t tkint, std::int32_t tkos, std::int32_t& nrec, rt::text_ref errmes) {
  kx_callinfo::scope ci("NBTIO ");
  if (tkos == 0) {
    nbttk(unit, dim, dname, array, stpos, ispt ? "i*" : "in", tkint, " ", nrec, errmes);
    return;
  }
  std::int32_t nrec1 = 0;
  nbttk(unit, dim, dname, array, stpos, ispt ? "j*" : "jn", tkint, " ", nrec1, errmes);
  nrec = nrec1;
  // When the index token was refused, as for an unknown store name, the offset is not attempted
  // and `nrec` holds the first count alone.
  if (errmes.starts_with('E')) return;
  std::int32_t nrec2 = 0;
  // The offset goes directly behind the index token, whose length varies: index 1234 takes two
  // records, so its offset starts at stpos + 2.
  nbttk(unit, dim, dname, array, stpos + nrec1, "os", tkos, " ", nrec2, errmes);
  nrec = nrec1 + nrec2;
}

void nbgtrc(std::int32_t unit, std::int64_t recno, rt::text_ref record, rt::text_ref errmes) {
  // The buffer's own length sets how many bytes are asked for, so `record` must be sized by the
  // caller to match the file's records.
  auto st = rt::direct_read(unit, recno, std::as_writable_bytes(std::span<char>(record.data(), record.size())));
  if (st.ok()) return;
  termination::fatal_stop("NBGTRC", errmes.view(), termination::read_err_id, st.code, unit);
}

void nbptrc(std::int32_t unit, std::int64_t recno, std::string_view record, rt::text_ref errmes) {
  auto st = rt::direct_write(unit, recno, rt::as_record_bytes(record));
  if (st.ok()) return;
  termination::fatal_stop("NBPTRC", errmes.view(), termination::write_err_id, st.code, unit);
}

namespace {

void nbttk_store(std::int32_t unit, std::string_view dname, std::int32_t stpos, std::string_view tktp,
                 std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec, rt::text_ref errmes) {
  const bool values = dname == "MMVESK";
  auto& store = values ? nbstack::vesk : nbstack::oesk;
  // A reference, not a copy: the writing call below has to see the capacity as it stands after
  // growth, or it would fail the room check against the old size.
  const std::int32_t& capacity = values ? nbstack::mmvesk : nbstack::mmoesk;
  std::int32_t nrec0 = 0;
  nbttk0(unit, capacity, dname, store, stpos, tktp, tkint, tkchar, nrec0, true, errmes);
  const std::int64_t needed = static_cast<std::int64_t>(stpos) + nrec0 - 1;
  if (needed > capacity) {
    // Twice the need must still fit the 32-bit size passed to the grow routine, so this check has
    // to come before the casts.
    if (2 * needed > INT32_MAX) model_stops::stop("NBTTK ", errmes, "E-Record store too large", termination::prog_err_id);
    const auto grow = values ? nbstack::nbavek : nbstack::nbaoek;
    grow("d", static_cast<std::int32_t>(2 * needed), static_cast<std::int32_t>(needed), errmes);
  }
  // The store is handed over afresh here, after any growth, so the token is written to the
  // enlarged store.
  nbttk0(unit, capacity, dname, store, stpos, tktp, tkint, tkchar, nrec, false, errmes);
  if (nrec != nrec0) model_stops::stop("NBTTK ", errmes, "E-NREC problem", termination::prog_err_id);
}

}  // namespace
