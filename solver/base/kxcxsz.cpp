// Size, position, set-element and argument-set texts of arrays.
#include "solver/base/kxcxsz.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/model_stops.h"

namespace {

// Builds short texts that describe an array, a part of it or a list of argument sets in the
// caller's buffer, and reports the length written. The public functions open a call-info scope,
// and most then wrap scalars or an array as a getter counting from 1 and pass it to a template
// shared by their kind of text. kxcxsz goes through kxcxsz2, and kxagst does its own writing. A
// running position marks the end of the text so far. Faults go to model_stops::stop or to a
// checking helper.
std::string_view kxcxsz_shown_name(std::string_view name) {
  std::string_view t = rt::trim(name);
  return t.empty() ? std::string_view(" ") : t;
}

// The first character of a separator, a blank when there is none.
char sep_char(std::string_view sep) { return sep.empty() ? ' ' : sep.front(); }

// Writes a non-negative number at position `pos` (0-based) of `chr` through
// the digit writer, which stops the run when it does not fit.
void put_digits(std::int64_t value, rt::text_ref chr, std::size_t& pos, rt::text_ref errmes) {
  std::int32_t nd = 0;
  // A position at or past the end gives a rest of length 0. Without the test the unsigned
  // subtraction would wrap to a huge length.
  rt::text_ref rest(chr.data() + pos, pos < chr.size() ? chr.size() - pos : 0);
  kxpi8tc(value, false, rest, nd, errmes);
  // Moving on by the digit count that kxpi8tc reports lets callers chain numbers and separators
  // through the same `pos`.
  pos += static_cast<std::size_t>(nd);
}

// Size text over the extents get(1..n).
template <class Get>
void size_text(std::string_view rname, std::int32_t& acdim, std::int32_t n, Get get, rt::text_ref chr,
               std::int32_t& lchar, rt::text_ref errmes) {
  // Counts back from the last extent to drop trailing ones: 5, 1, 4, 1, 1, 1, 1 stops at i = 3, so
  // the inner 1 stays and the text is 5x1x4. If no extent qualifies, the count stays 0 and the
  // branch for 0 below writes the text.
  if (acdim < 0) {
    acdim = 0;
    for (std::int32_t i = n; i >= 1; --i) {
      const std::int64_t e = get(i);
      // An extent of 0 ends the search because it makes the array empty and has to show, as in
      // 2x0. Negative extents are passed over like 1.
      if (e == 0 || e > 1) {
        acdim = i;
        break;
      }
    }
  }
  chr.blank();
  if (acdim == 0) {
    chr = "1";
    acdim = 1;
    lchar = 1;
    return;
  }
  // A count beyond the extents given would read past them.
  if (acdim > n) {
    // The test comes after the counting step, whose result is at most n, so it is a count given by
    // the caller that can fail here.
    model_stops::stop(rname, errmes, "E-ACDIM is out of range", termination::prog_err_id);
    return;
  }
  const std::size_t L = chr.size();
  std::size_t pos = 0;
  for (std::int32_t i = 1; i <= acdim; ++i) {
    // At least one free character is needed before an extent is begun. With 12 and 34 in 3
    // characters, 12x fills the text and the run stops here; whether all the digits fit is left to
    // the digit writer.
    if (pos + 1 > L) {
      model_stops::stop(rname, errmes, "E-CHAR is not long enough (case 2)", termination::prog_err_id);
      return;
    }
    put_digits(get(i), chr, pos, errmes);
    if (i < acdim) {
      // The same extents in 2 characters stop here, since 12 leaves no place for the x. The last
      // extent needs no such place, so a text of exactly 5 characters holds 12x34.
      if (pos + 1 > L) {
        model_stops::stop(rname, errmes, "E-CHAR is not long enough (case 1)", termination::prog_err_id);
        return;
      }
      chr[pos++] = 'x';
    }
  }
  // The length is set once all extents are written; the refusals above leave `lchar` as the caller
  // had it.
  lchar = static_cast<std::int32_t>(pos);
}

// Position text over the starts s(1..acdim) and sizes n(1..acdim).
template <class S, class N>
void position_text(std::string_view rname, std::string_view bad_size, std::int32_t acdim, S s, N n, rt::text_ref chr,
                   std::int32_t& lchar, rt::text_ref errmes) {
  if (acdim <= 0) {
    model_stops::stop(rname, errmes, "E-Expected ACDIM at least 1", termination::prog_err_id);
    return;
  }
  const std::size_t L = chr.size();
  // The assignment also blanks the rest of the text, so whatever the caller held there does not
  // show after the closing parenthesis.
  chr = "(";
  std::size_t pos = 1;
  auto room = [&](std::size_t need) {
    // Lack of room ends the run with the user error id, while the refusals of a bad count or size
    // in this template use the program error id.
    if (pos + need > L) model_stops::stop(rname, errmes, "E-CHAR not long enough", termination::user_err_id);
  };
  // Numbers the varying indices among themselves, not by dimension: starts -1, 2, -5 give %1, 2,
  // %2.
  std::int64_t varying = 0;
  for (std::int32_t i = 1; i <= acdim; ++i) {
    const std::int64_t start = s(i);
    const std::int64_t size = n(i);
    // The start is tested before the size, so the size of a varying index is not looked at and may
    // be anything, even negative.
    if (start < 0) {
      room(1);
      chr[pos++] = '%';
      put_digits(++varying, chr, pos, errmes);
    } else if (size == 1) {
      put_digits(start, chr, pos, errmes);
    } else if (size == 0) {
      // An empty range is written as 0 whatever its start: start 7 with size 0 gives 0, not 7.
      put_digits(0, chr, pos, errmes);
    } else if (size >= 2) {
      put_digits(start, chr, pos, errmes);
      room(1);
      chr[pos++] = '-';
      // The last position is worked out in 64 bits: start 1 and size 3 give 1-3, and start
      // 3000000000 with size 2 ends at 3000000001.
      put_digits(start + size - 1, chr, pos, errmes);
    } else {
      model_stops::stop(rname, errmes, bad_size, termination::prog_err_id);
      return;
    }
    if (i < acdim) {
      // The comma and the blank are asked for together, so neither is written unless both fit.
      room(2);
      chr[pos++] = ',';
      chr[pos++] = ' ';
    } else {
      room(1);
      chr[pos++] = ')';
    }
  }
  lchar = static_cast<std::int32_t>(pos);
}

// Whether index i lies within the view.
template <class T>
bool within(const rt::farray_view<T, 1>& v, std::int64_t i) {
  // Uses the view's own lower bound instead of assuming 1. The upper limit is exclusive, so an
  // empty view holds no index.
  return i >= v.lbound(1) && i < v.lbound(1) + v.size();
}

// Set-element text over the set numbers stn(1..actdim) and element numbers
// eln(1..actdim). What does not fit is dropped and, once every index is
// written, the run stops. A set number outside the set tables, or an
// element whose name would lie outside the element names, stops the run
// before anything is read there.
template <class Stn, class Eln, class Elad>
void set_element_text(std::string_view rname, std::int32_t actdim, std::string_view sep, Stn stn, Eln eln,
                      rt::text_array_view stnm, rt::farray_view<char, 1> stelst, rt::farray_view<Elad, 1> elad,
                      rt::text_array_view stel, rt::text_ref sech, std::int32_t& lsech, rt::text_ref errmes) {
  sech.blank();
  // No indices give a blank text, yet the length is reported as 1, not 0.
  if (actdim == 0) {
    lsech = 1;
    return;
  }
  const std::size_t L = sech.size();
  std::size_t pos = 0;
  bool cut = false;
  // Copies as much of the piece as fits. `pos` cannot pass L, so L - pos does not wrap, and once a
  // piece is cut the text is full and later pieces add nothing. What remains is an unbroken
  // beginning of the whole text.
  auto put = [&](std::string_view piece) {
    const std::size_t n = std::min(piece.size(), L - pos);
    std::memcpy(sech.data() + pos, piece.data(), n);
    pos += n;
    if (n < piece.size()) cut = true;
  };
  put("(");
  std::int64_t varying = 0;
  for (std::int32_t i = 1; i <= actdim; ++i) {
    const std::int32_t setno = stn(i);
    const std::int64_t el = eln(i);
    // Each kind of index is checked against the table it is about to read: the set names for a
    // whole set, the known-names flags for a positive element. A negative element reads neither,
    // so its set number is not checked.
    if (el == 0 && (setno < 1 || setno > stnm.size())) {
      model_stops::stop(rname, errmes, "E-Set number out of range", termination::prog_err_id);
      return;
    }
    if (el > 0 && !within(stelst, setno)) {
      model_stops::stop(rname, errmes, "E-Set number out of range", termination::prog_err_id);
      return;
    }
    if (el == 0) {
      put(kxcxsz_shown_name(stnm(setno).view()));
    } else if (el < 0) {
      put("%");
      put(std::to_string(++varying));
    } else if (stelst(setno) == 'k') {
      // elad gives the place of the set's first name, so start 1 and element 2 read stel(2). A set
      // without an entry in elad yields 0, which the range test below refuses. Widening before the
      // addition keeps a large element number from overflowing 32 bits.
      const std::int64_t at = within(elad, setno) ? static_cast<std::int64_t>(elad(setno)) + el - 1 : 0;
      if (at < 1 || at > stel.size()) {
        model_stops::stop(rname, errmes, "E-Element name out of range", termination::prog_err_id);
        return;
      }
      const std::string_view name = stel(at).view();
      put("\"");
      // The name is cut to 40 characters first and trimmed afterwards.
      put(kxcxsz_shown_name(name.substr(0, std::min<std::size_t>(name.size(), 40))));
      put("\"");
    } else {
      put(std::to_string(el));
    }
    // The temporary string lives until the whole statement ends, so the view passed to `put` stays
    // valid during the copy.
    put(std::string_view(i < actdim ? std::string(1, sep_char(sep)) : std::string(")")));
  }
  // The length and the part that fits are in place before the stop for a cut text.
  lsech = static_cast<std::int32_t>(pos);
  if (cut) model_stops::stop(rname, errmes, "E-SECH too small", termination::prog_err_id);
}

// Refuses a count of indices beyond the arrays given.
bool count_fits(std::string_view rname, std::int32_t count, std::int32_t dim, rt::text_ref errmes) {
  // Tests the upper limit alone. A count of 0 or less passes and is dealt with by the template
  // called next, and callers must return when the answer is false.
  if (count <= dim) return true;
  model_stops::stop(rname, errmes, "E-ACDIM is out of range", termination::prog_err_id);
  return false;
}

}  // namespace

void kxcxsz2(std::int32_t& acdim, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
             std::int32_t d6, std::int32_t d7, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCXSZ2";
  kx_callinfo::scope ci(kRname);
  // Tested ahead of size_text so that the message can name the routine that takes more extents.
  if (acdim > 7) {
    model_stops::stop(kRname, errmes, "E-Cannot handle ACDIM>7. Use KXCXSZ3 instead?", termination::prog_err_id);
    return;
  }
  // Collecting the scalars in an array lets the getter turn the template's index 1 to 7 into 0 to
  // 6.
  const std::array<std::int32_t, 7> d{d1, d2, d3, d4, d5, d6, d7};
  size_text(kRname, acdim, 7, [&](std::int32_t i) { return d[static_cast<std::size_t>(i - 1)]; }, chr, lchar,
            errmes);
}

void kxcxsz2i8(std::int32_t& acdim, std::span<const std::int64_t> dimarray, rt::text_ref chr, std::int32_t& lchar,
               rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCXSZ2I8";
  kx_callinfo::scope ci(kRname);
  // The span's length is the limit on `acdim`, so this form is not tied to seven extents.
  size_text(kRname, acdim, static_cast<std::int32_t>(dimarray.size()),
            [&](std::int32_t i) { return dimarray[static_cast<std::size_t>(i - 1)]; }, chr, lchar, errmes);
}

void kxcxsz3(std::int32_t& acdim, std::int32_t dimsizearray, rt::farray_view<std::int32_t, 1> sizearray,
             rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCXSZ3";
  kx_callinfo::scope ci(kRname);
  // The smaller of the stated dimension and the view's real size is the limit, so neither can be
  // exceeded. The comparison is in 64 bits, and the result is no larger than `dimsizearray`, so
  // the cast loses nothing.
  const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(dimsizearray, sizearray.size()));
  size_text(kRname, acdim, n, [&](std::int32_t i) { return sizearray(i); }, chr, lchar, errmes);
}

void kxcxsz(std::int32_t acdim, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
            std::int32_t d6, std::int32_t d7, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCXSZ";
  kx_callinfo::scope ci(kRname);
  if (acdim > 7) {
    model_stops::stop(kRname, errmes, "E-Cannot handle ACDIM>7. Use KXCXSZ3 instead?", termination::prog_err_id);
    return;
  }
  // A negative count means "work it out" to kxcxsz2, which hands the result back by reference.
  // Here `acdim` is passed by value, so such a request is refused.
  if (acdim < 0) {
    model_stops::stop(kRname, errmes, "E-ACDIM is out of range", termination::prog_err_id);
    return;
  }
  std::array<std::int32_t, 7> d{d1, d2, d3, d4, d5, d6, d7};
  for (std::size_t i = static_cast<std::size_t>(acdim); i < d.size(); ++i) d[i] = 1;
  // kxcxsz2 may change its count argument, so it gets a copy that can be compared with the
  // caller's value afterwards.
  std::int32_t local_acdim = acdim;
  kxcxsz2(local_acdim, d[0], d[1], d[2], d[3], d[4], d[5], d[6], chr, lchar, errmes);
  // A count of 0 coming back as 1 is the one difference expected, since a scalar is written as 1.
  // For any other, both values are printed before the run stops.
  if (local_acdim != acdim && !(acdim == 0 && local_acdim == 1)) {
    kx_output::kx_to_out_5('t', 0, "ACDIM=", m_str::str_from_int(acdim), " but LocalAcdim=",
                           m_str::str_from_int(local_acdim), ". Expect these equal.");
    model_stops::stop(kRname, errmes, "E-LocalAcdim problem", termination::prog_err_id);
  }
}

void kxcpsz(std::int32_t acdim, std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4, std::int32_t s5,
            std::int32_t s6, std::int32_t s7, std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4,
            std::int32_t n5, std::int32_t n6, std::int32_t n7, rt::text_ref chr, std::int32_t& lchar,
            rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCPSZ";
  kx_callinfo::scope ci(kRname);
  if (acdim > 7) {
    model_stops::stop(kRname, errmes, "E-Cannot handle ACDIM>7. Use KXCPSZ2 instead?", termination::prog_err_id);
    return;
  }
  const std::array<std::int32_t, 7> s{s1, s2, s3, s4, s5, s6, s7};
  const std::array<std::int32_t, 7> n{n1, n2, n3, n4, n5, n6, n7};
  position_text(
      kRname, "E-Unexpected N value", acdim, [&](std::int32_t i) { return s[static_cast<std::size_t>(i - 1)]; },
      [&](std::int32_t i) { return n[static_cast<std::size_t>(i - 1)]; }, chr, lchar, errmes);
}

void kxcpsz2(std::int32_t acdim, std::int32_t dimarrays, rt::farray_view<std::int32_t, 1> startposarray,
             rt::farray_view<std::int32_t, 1> sizearray, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCPSZ2";
  kx_callinfo::scope ci(kRname);
  // Checks the count against the stated dimension before the getters read the arrays; a count
  // below 1 is refused later by position_text.
  if (!count_fits(kRname, acdim, dimarrays, errmes)) return;
  position_text(
      kRname, "E-Unexpected SizeArray value", acdim, [&](std::int32_t i) { return startposarray(i); },
      [&](std::int32_t i) { return sizearray(i); }, chr, lchar, errmes);
}

void kxcpsz3(std::int32_t acdim, std::int32_t dimarrays, rt::farray_view<std::int64_t, 1> startposarray,
             rt::farray_view<std::int64_t, 1> sizearray, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXCPSZ3";
  kx_callinfo::scope ci(kRname);
  if (!count_fits(kRname, acdim, dimarrays, errmes)) return;
  position_text(
      kRname, "E-Unexpected SizeArray value", acdim, [&](std::int32_t i) { return startposarray(i); },
      [&](std::int32_t i) { return sizearray(i); }, chr, lchar, errmes);
}

void kxses3(std::int32_t actdim, std::string_view sep, std::int32_t dimstnelnarrays,
            rt::farray_view<std::int32_t, 1> stnarray, rt::farray_view<std::int32_t, 1> elnarray,
            std::int32_t /*mmnst*/, rt::text_array_view stnm, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t /*mmel*/, rt::text_array_view stel, rt::text_ref sech,
            std::int32_t& lsech, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXSES3";
  kx_callinfo::scope ci(kRname);
  if (!count_fits(kRname, actdim, dimstnelnarrays, errmes)) return;
  set_element_text(
      kRname, actdim, sep, [&](std::int32_t i) { return stnarray(i); }, [&](std::int32_t i) { return elnarray(i); },
      stnm, stelst, elad, stel, sech, lsech, errmes);
}

// Takes element numbers and name starts in 64 bits, while set numbers and the index count stay in
// 32. The template is generic in these types, so both array forms give the same text for the same
// values.
void kxses3i8(std::int32_t actdim, std::string_view sep, std::int32_t dimstnelnarrays,
              rt::farray_view<std::int32_t, 1> stnarray, rt::farray_view<std::int64_t, 1> elnarray,
              std::int32_t /*mmnst*/, rt::text_array_view stnm, rt::farray_view<char, 1> stelst,
              rt::farray_view<std::int64_t, 1> elad, std::int64_t /*mmel*/, rt::text_array_view stel,
              rt::text_ref sech, std::int32_t& lsech, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXSES3I8";
  kx_callinfo::scope ci(kRname);
  if (!count_fits(kRname, actdim, dimstnelnarrays, errmes)) return;
  set_element_text(
      kRname, actdim, sep, [&](std::int32_t i) { return stnarray(i); }, [&](std::int32_t i) { return elnarray(i); },
      stnm, stelst, elad, stel, sech, lsech, errmes);
}

void kxses2(std::int32_t actdim, std::string_view sep, std::int32_t stn1, std::int32_t stn2, std::int32_t stn3,
            std::int32_t stn4, std::int32_t stn5, std::int32_t stn6, std::int32_t stn7, std::int32_t eln1,
            std::int32_t eln2, std::int32_t eln3, std::int32_t eln4, std::int32_t eln5, std::int32_t eln6,
            std::int32_t eln7, std::int32_t /*mmnst*/, rt::text_array_view stnm, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t /*mmel*/, rt::text_array_view stel, rt::text_ref sech,
            std::int32_t& lsech, rt::text_ref errmes) {
  constexpr std::string_view kRname = "KXSES2";
  kx_callinfo::scope ci(kRname);
  if (actdim > 7) {
    model_stops::stop(kRname, errmes, "E-Cannot handle ACTDIM>7. Use KXSES3 instead?", termination::prog_err_id);
    return;
  }
  const std::array<std::int32_t, 7> stn{stn1, stn2, stn3, stn4, stn5, stn6, stn7};
  const std::array<std::int32_t, 7> eln{eln1, eln2, eln3, eln4, eln5, eln6, eln7};
  // A negative count is taken as 0 and so gives the blank text of length 1.
  set_element_text(
      kRname, std::max(actdim, 0), sep, [&](std::int32_t i) { return stn[static_cast<std::size_t>(i - 1)]; },
      [&](std::int32_t i) { return eln[static_cast<std::size_t>(i - 1)]; }, stnm, stelst,
      elad, stel, sech, lsech, errmes);
}

void kxagst(std::int32_t narg, std::int32_t /*dim*/, rt::farray_view<std::int32_t, 1> agsetn, std::int32_t start,
            std::int32_t /*mmnst*/, rt::text_array_view stnam, std::string_view sep, rt::text_ref chr,
            std::int32_t& lchar, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXAGST");
  // Set before the early return, so a call without sets reports 0 and leaves the text untouched.
  lchar = 0;
  if (narg <= 0) return;
  const auto L = static_cast<std::int32_t>(chr.size());
  // The parenthesis is counted even when the text has no room for it; the room test for the first
  // name then fails, because it asks for at least 3 characters.
  if (L >= 1) chr[0] = '(';
  lchar = 1;
  for (std::int32_t i = 1; i <= narg; ++i) {
    const std::string_view name = kxcxsz_shown_name(stnam(agsetn(start + i - 1)).view());
    const auto lname = static_cast<std::int32_t>(name.size());
    // Room for the name and the separator or ")" after it.
    tstlei(lchar + lname + 1, L, "E 3 110", errmes);
    // Relies on the room test just above, which covers this copy and the one character after it.
    // For (REG,COM) the second name starts at 5 and needs 5 + 3 + 1 = 9 characters.
    std::memcpy(chr.data() + lchar, name.data(), name.size());
    lchar += lname;
    chr[static_cast<std::size_t>(lchar)] = i < narg ? sep_char(sep) : ')';
    ++lchar;
  }
}
