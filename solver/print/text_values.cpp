/*
 * Turns text from a file or typed at the terminal into values in a flat vector. Both entry points
 * check the sizes array, return at once when a size is zero, pack their arguments into a Target
 * (where the values go) and a Flavour (names, messages, limits) and call read_values. That routine
 * holds the total against the room, then cuts the data into runs given by start, count and jump,
 * and passes each to read_run or, for "sso" files, to read_free. Positions count from 1.
 */
#include "solver/print/text_values.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/base/unit_io.h"
#include "solver/base/kxcxsz.h"
#include "solver/runctl/text_input.h"

namespace {

// Upper limit for the characters read per string; the distance between strings in memory is not
// held against it.
constexpr std::int32_t kMaxStringLength = 4096;

// The message goes into errmes first and the stop takes its text from there, so the caller's
// buffer and the report agree. Callers return right after this call, so no value is read after a
// wrong call.
void text_values_wrong_call(std::string_view rname, const std::string& message, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(rname, errmes.view(), termination::kInternalError);
}

// Where the values go: one of the four targets, `room` values from `first`.
struct Target {
  // The readers test single, dbl and integer and take strings as what is left; `chars` itself is
  // looked at only in rdricvtx.
  bool single = false, dbl = false, integer = false, chars = false;
  bool four_byte_counts = false;  // the seven-dimension reader's runs
  std::int64_t dimsingle = 0, dimdouble = 0, dimint = 0;
  rt::farray_view<float, 1> singlearray;
  rt::farray_view<double, 1> doublearray;
  rt::farray_view<std::int32_t, 1> intarray;
  // Counted in strings, not characters, as are `first` and `room` when strings are read.
  std::int64_t maxnumstrings = 0;
  std::int32_t lenstringsinmemory = 0, charstpos = 0, lenstringstoread = 0;
  rt::farray_view<char, 1> chararray;
  std::int64_t first = 1;
  std::int64_t room = 0;  // positions first .. room may be filled
};

// One run of `number` values at st, st + jump, ... through the array input
// routines (file or dialogue).
void read_run(std::int32_t actun, const Target& t, std::int64_t st, std::int64_t number, std::int64_t jump,
              bool& doneok, rt::text_ref errmes) {
  // The casts lose nothing: dwork came in as 4 bytes, and the room check has kept start, count and
  // jump within it.
  if (t.four_byte_counts) {
    kxinra(actun, "kx", static_cast<std::int32_t>(t.dimsingle), t.singlearray, static_cast<std::int32_t>(st),
           static_cast<std::int32_t>(number), static_cast<std::int32_t>(jump), doneok, errmes);
  } else if (t.single || t.dbl) {
    kxinrda(actun, "kx", t.single, t.dimsingle, t.singlearray, t.dbl, t.dimdouble, t.doublearray, st, number, jump,
            doneok, errmes);
  } else if (t.integer) {
    kxini3(actun, "kx", t.dimint, t.intarray, st, number, jump, doneok, errmes);
  } else {
    // The view lays the characters out as maxnumstrings strings of lenstringsinmemory each, so st
    // and jump count whole strings here.
    kxinca(actun, "kx", t.maxnumstrings, st, number, jump, t.lenstringsinmemory, t.charstpos, t.lenstringstoread,
           doneok, errmes,
           rt::text_array_view(t.chararray.data(), static_cast<std::size_t>(t.lenstringsinmemory), t.maxnumstrings));
  }
}

// One free-form read of `number` numbers into st, st + jump, ... from the
// next line of `actun` on: the values may run over several lines (blank lines
// are passed over), the rest of the line where the last value stands is not
// read, a null item leaves its value as it was, a slash ends the read.
void read_free(std::int32_t actun, const Target& t, std::int64_t st, std::int64_t number, std::int64_t jump,
               bool& doneok) {
  // Stays false until the last line, so each early return below means failure.
  doneok = false;
  // Scanner and line live for one call, which is how the tail of a row's last line gets dropped.
  // With rows of 4 and the lines "1,2,3", "4,5" and "6 7 8 9", the first call stops after the 4,
  // the 5 is passed over and the next call begins at 6.
  rt::free_scanner scan;
  std::string line;
  std::int64_t got = 0;
  bool have_line = false;
  while (got < number) {
    rt::free_scanner::item it;
    if (have_line) it = scan.next();
    if (!have_line || it.what == rt::free_scanner::kind::end_of_line) {
      // Code -1 is the end of the file, which has its own report; other failures share the message
      // used for bad items.
      const rt::io_status st_io = rt::read_line(actun, line);
      if (st_io.code == -1) {
        kx_output::kx_to_out_1('t', 0, "\\\\n  End of file reached unexpectedly while reading data from a text file.");
        return;
      }
      if (!st_io.ok()) {
        kx_output::kx_to_out_1('t', 0, "\\\\n  There was an error reading data from a text file.");
        return;
      }
      // Only the first line resets the scanner. Later lines continue the same list, so "1,2,"
      // followed by "3" makes three values.
      if (have_line)
        scan.next_line(line);
      else
        scan.reset(line);
      have_line = true;
      continue;
    }
    // A slash counts as success: doneok becomes true although fewer than `number` values were set.
    if (it.what == rt::free_scanner::kind::slash) break;
    // The place is counted before a null item is skipped, so the item still uses it up: in "1,,3"
    // the 3 goes to the third place.
    const std::int64_t pos = st + got * jump;
    ++got;
    if (it.what == rt::free_scanner::kind::null) continue;
    bool ok = false;
    if (t.single) {
      ok = rt::parse_real_item(it.text, t.singlearray(pos));
    } else if (t.dbl) {
      ok = rt::parse_real_item(it.text, t.doublearray(pos));
    } else {
      // Parsed in 8 bytes and then held against the 4-byte range, so 99999999999 is reported as
      // bad data instead of being cut to another number.
      std::int64_t v = 0;
      ok = rt::parse_int_item(it.text, v) && v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
      if (ok) t.intarray(pos) = static_cast<std::int32_t>(v);
    }
    if (!ok) {
      kx_output::kx_to_out_1('t', 0, "\\\\n  There was an error reading data from a text file.");
      return;
    }
  }
  doneok = true;
}

// The routine's names and messages: the general reader and the
// seven-dimension reader differ only in these.
struct Flavour {
  std::string_view rname;
  std::int32_t maxdim;  // the sizes given
  // Also chooses the prompt routine: kxcpsz2 when true, kxcpsz with its seven separate indices
  // when false.
  bool check_dims;      // stop above ten dimensions
  bool show_rdsz2;
  std::string_view rdsz_message;
  bool bad_layout_named;
  std::string_view bad_layout;
};

void read_values(const Flavour& f, std::int32_t actun, std::string_view dftopt, rt::farray_view<std::int32_t, 1> rdsz,
                 std::int32_t rddim, const Target& t, bool& doneok, rt::text_ref errmes) {
  // Only the first three characters count, so "column" works as "col"; the general reader's
  // message for a bad word still shows all of dftopt.
  const std::string opt(dftopt.substr(0, std::min<std::size_t>(3, dftopt.size())));
  const auto size = [&](std::int32_t d) -> std::int64_t { return d <= f.maxdim ? rdsz(d) : 1; };

  // The number of values, in 8 bytes; sizes past rddim count as 1. Data
  // that do not fit the room behind the first position are reported before
  // anything is read.
  const std::int32_t ndim = std::clamp(rddim, 0, f.maxdim);
  // fits() multiplies the sizes into this, and the number of matrices is taken from it later, so
  // fits() must run exactly once before that.
  std::int64_t total = 1;
  const auto fits = [&] {
    bool overflow = t.first < 1;
    // At least two sizes are multiplied even when rddim is 1, because n1 and n2 below are used in
    // any case. The flag stays set once a size is negative or a product overflows, since a wrapped
    // product could look small enough.
    for (std::int32_t d = 1; d <= std::max(ndim, 2); ++d) {
      if (size(d) < 0)
        overflow = true;
      else if (__builtin_mul_overflow(total, size(d), &total))
        overflow = true;
    }
    // Places from `first` to the end, both counted: room 14 and first 11 leave 4. A first position
    // past the end gives 0, not a negative number in the message.
    const std::int64_t room = std::max<std::int64_t>(t.room - t.first + 1, 0);
    if (!overflow && total <= room) return true;
    std::string sizes;
    for (std::int32_t d = 1; d <= std::max(ndim, 1); ++d) sizes += (d > 1 ? "x" : "") + std::to_string(size(d));
    kx_output::kx_to_out_1('t', 0,
                           "\\\\n %% The data of size " + sizes + " do not fit the room for " + std::to_string(room) +
                               " values in memory.");
    doneok = false;
    return false;
  };

  // A vector from a file: only rdsz(1) values are read, so the further sizes must be 1. Row and
  // column order are the same here, so only "sso" is told apart. A vector typed at the terminal
  // takes the general path below, because that one prompts.
  if (actun != 0 && rddim == 1) {
    for (std::int32_t d = 2; d <= f.maxdim; ++d)
      if (rdsz(d) != 1) {
        if (f.show_rdsz2) kx_output::kx_to_out_1('t', 0, "RDSZ(2)=" + std::to_string(rdsz(2)));
        return text_values_wrong_call(f.rname, std::string(f.rdsz_message), errmes);
      }
    if (!fits()) return;
    if (opt == "sso")
      read_free(actun, t, t.first, rdsz(1), 1, doneok);
    else
      read_run(actun, t, t.first, rdsz(1), 1, doneok, errmes);
    return;
  }

  const bool col = opt == "col";
  if (col || opt == "row" || opt == "sso") {
    if (f.check_dims && rddim > 10)
      return text_values_wrong_call(
          f.rname, col ? "E-Not implemented for RDDIM>10 [1]" : "E-Not implemented for RDDIM>10 [2]", errmes);
  } else {
    return text_values_wrong_call(f.rname, std::string(f.bad_layout) + (f.bad_layout_named ? std::string(dftopt) : ""),
                                  errmes);
  }
  if (!fits()) return;

  const std::int64_t n1 = size(1), n2 = size(2);
  // The indices of dimensions 3 and up, dimension 3 fastest.
  std::vector<std::int64_t> idx(static_cast<std::size_t>(std::max(ndim, 2) + 1), 1);
  // Sizes 2, 2, 2 give 8 / 4 = 2 matrices. The max keeps the division defined when n1 or n2 is 0;
  // the next line then leaves the loop nothing to do.
  std::int64_t nmat = total / std::max<std::int64_t>(n1 * n2, 1);
  if (n1 * n2 == 0) nmat = 0;
  std::int64_t next = t.first;  // the column layout takes positions in order

  // Takes the first index and the count in each dimension: starts (1, 2) with sizes (2, 1) are
  // shown as (1-2, 2).
  const auto prompt = [&](std::vector<std::int32_t> starts, std::vector<std::int32_t> sizes) {
    rt::ftext<512> text;
    std::int32_t len = 0;
    if (f.check_dims) {
      kxcpsz2(std::max(rddim, 1), static_cast<std::int32_t>(starts.size()),
              rt::farray_view<std::int32_t, 1>(starts.data(), static_cast<std::int64_t>(starts.size())),
              rt::farray_view<std::int32_t, 1>(sizes.data(), static_cast<std::int64_t>(sizes.size())), text.ref(), len,
              errmes);
    } else {
      // kxcpsz takes seven starts and seven sizes whatever rddim is; the added dimensions get
      // index 1 and size 1.
      starts.resize(7, 1);
      sizes.resize(7, 1);
      kxcpsz(std::max(rddim, 1), starts[0], starts[1], starts[2], starts[3], starts[4], starts[5], starts[6], sizes[0],
             sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], sizes[6], text.ref(), len, errmes);
    }
    kx_output::kx_to_out_1(
        't', 0,
        "\\\\n Please input the " + std::string(text.view().substr(0, static_cast<std::size_t>(len))) + " entries.");
  };
  const auto index_list = [&](std::int64_t i1, std::int64_t i2) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(rddim, 1)), 1);
    v[0] = static_cast<std::int32_t>(i1);
    if (v.size() > 1) v[1] = static_cast<std::int32_t>(i2);
    for (std::size_t d = 3; d <= v.size(); ++d) v[d - 1] = static_cast<std::int32_t>(idx[d - 1]);
    return v;
  };

  for (std::int64_t m = 0; m < nmat; ++m) {
    // Steps the indices like an odometer: the first dimension still below its size goes up by one,
    // those before it return to 1. With sizes 2 and 2 for dimensions 3 and 4 the order is (1,1),
    // (2,1), (1,2), (2,2). Only the prompts use idx; positions come from `next` or `m`.
    if (m > 0) {
      for (std::size_t d = 3; d < idx.size(); ++d) {
        if (idx[d - 1] < size(static_cast<std::int32_t>(d))) {
          ++idx[d - 1];
          break;
        }
        idx[d - 1] = 1;
      }
    }
    if (col) {
      for (std::int64_t i2 = 1; i2 <= n2; ++i2) {
        if (actun == 0) {
          std::vector<std::int32_t> sizes(static_cast<std::size_t>(std::max(rddim, 1)), 1);
          sizes[0] = static_cast<std::int32_t>(n1);
          prompt(index_list(1, i2), sizes);
        }
        bool ok = true;
        // A column is contiguous because the first index runs fastest, so the jump is 1 and `next`
        // simply moves on by n1, across matrices too.
        read_run(actun, t, next, n1, 1, ok, errmes);
        next += n1;
        // A failed run ends the reading only for a file; at the terminal `ok` is not looked at.
        if (actun != 0 && !ok) {
          doneok = false;
          return;
        }
      }
    } else {
      for (std::int64_t i1 = 1; i1 <= n1; ++i1) {
        // A row's values lie n1 apart. With sizes 2 by 3 and first 1, row 2 starts at 2 and fills
        // places 2, 4 and 6; m * n1 * n2 skips the matrices already read.
        const std::int64_t st = t.first + (i1 - 1) + m * n1 * n2;
        bool ok = true;
        if (actun == 0) {
          std::vector<std::int32_t> sizes(static_cast<std::size_t>(std::max(rddim, 1)), 1);
          if (sizes.size() > 1) sizes[1] = static_cast<std::int32_t>(n2);
          prompt(index_list(i1, 1), sizes);
          read_run(actun, t, st, n2, n1, ok, errmes);
        } else if (opt == "sso") {
          read_free(actun, t, st, n2, n1, ok);
        } else {
          read_run(actun, t, st, n2, n1, ok, errmes);
        }
        if (actun != 0 && !ok) {
          doneok = false;
          return;
        }
      }
    }
  }
  doneok = true;
}

}  // namespace

void rdricvtx(std::int32_t actun, std::string_view dftopt, rt::farray_view<std::int32_t, 1> rdsz, std::int32_t rddim,
              bool readintosinglearray, std::int64_t sizesinglearray, rt::farray_view<float, 1> singlearray,
              bool readintodoublearray, std::int64_t sizedoublearray, rt::farray_view<double, 1> doublearray,
              bool readintointarray, std::int64_t sizeintarray, rt::farray_view<std::int32_t, 1> intarray,
              bool readintochararray, std::int64_t sizechararray, std::int32_t lenstringsinmemory,
              std::int32_t charstpos, std::int32_t lenstringstoread, bool& doneok, rt::text_ref errmes,
              rt::farray_view<char, 1> chararray) {
  constexpr std::string_view kRname = "RDRICVTX";
  kx_callinfo::scope ci(kRname);
  doneok = false;
  if (rdsz.size() < 15) return text_values_wrong_call(kRname, "E-Unexpected size of RDSZ", errmes);
  if (rddim >= 1) {
    bool zero = false;
    // A zero size means there are no values, which is success: neither the file nor the layout
    // word is looked at.
    for (std::int32_t d = 1; d <= std::min(rddim, 15); ++d) zero = zero || rdsz(d) == 0;
    if (zero) {
      doneok = true;
      return;
    }
  }
  Target t;
  t.single = readintosinglearray;
  t.dbl = readintodoublearray;
  t.integer = readintointarray;
  t.chars = readintochararray;
  t.dimsingle = sizesinglearray;
  t.dimdouble = sizedoublearray;
  t.dimint = sizeintarray;
  t.singlearray = singlearray;
  t.doublearray = doublearray;
  t.intarray = intarray;
  t.chararray = chararray;
  if (t.chars) {
    if (lenstringstoread > kMaxStringLength)
      return text_values_wrong_call(kRname, "E-MaxStringLength is too small", errmes);
    // read_free has no branch for strings and would treat them as integers, so this combination
    // must stop here.
    if (dftopt.substr(0, std::min<std::size_t>(3, dftopt.size())) == "sso")
      return text_values_wrong_call(kRname, "E-When reading strings, DFTOPT cannot be \"sso\"", errmes);
    // Whole strings that fit: 15 characters with strings 5 apart give 3. The smaller of the
    // declared size and the view's size counts, and a string length of 0 gives no room instead of
    // a division by zero.
    const std::int64_t chars = std::min<std::int64_t>(sizechararray, chararray.size());
    t.maxnumstrings = lenstringsinmemory > 0 ? chars / lenstringsinmemory : 0;
    t.lenstringsinmemory = lenstringsinmemory;
    t.charstpos = charstpos;
    t.lenstringstoread = lenstringstoread;
  }
  // The room of the target in use; the array input routines check the calls
  // themselves (exactly one target, declared sizes within the storage).
  t.room = t.single    ? std::min(sizesinglearray, singlearray.size())
           : t.dbl     ? std::min(sizedoublearray, doublearray.size())
           : t.integer ? std::min(sizeintarray, intarray.size())
                       : t.maxnumstrings;
  // 15 is the length of rdsz that is looked at; the limit of ten dimensions comes from check_dims.
  const Flavour f{
      kRname, 15, true, true, "E-Unexpected RDSZ(2..)", true, "E-Bad value of data format option DFTOPT on file: "};
  read_values(f, actun, dftopt, rdsz, rddim, t, doneok, errmes);
}

void r7rvtx(std::int32_t actun, std::string_view dftopt, rt::farray_view<std::int32_t, 1> rdsz, std::int32_t rddim,
            rt::farray_view<float, 1> work, std::int32_t dwork, std::int32_t workst, bool& doneok,
            rt::text_ref errmes) {
  constexpr std::string_view kRname = "R7RVTX";
  kx_callinfo::scope ci(kRname);
  doneok = false;
  if (rdsz.size() < 7) return text_values_wrong_call(kRname, "E-Unexpected size of RDSZ", errmes);
  if (rddim >= 1) {
    bool zero = false;
    for (std::int32_t d = 1; d <= std::min(rddim, 7); ++d) zero = zero || rdsz(d) == 0;
    if (zero) {
      doneok = true;
      return;
    }
  }
  Target t;
  t.single = true;
  // Sends the runs to kxinra. `single` is set as well because read_free looks only at the target
  // flags.
  t.four_byte_counts = true;
  t.dimsingle = dwork;
  t.singlearray = work;
  // A start below 1 is reported as data that do not fit.
  t.first = workst;
  t.room = std::min<std::int64_t>(dwork, work.size());
  const Flavour f{
      kRname, 7, false, false, "E-Unexpected RDSZ(2..7)", false, "E- Bad value of data format option DFTOPT on file"};
  read_values(f, actun, dftopt, rdsz, rddim, t, doneok, errmes);
}
