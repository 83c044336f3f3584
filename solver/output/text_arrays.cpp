// A coefficient written as a text data array: the how-much-data line, then
// one line a written element with the value and, after "!", the element's
// labels.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/kxcxsz.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/psimmod2.h"
#include "solver/print/aux_writers.h"
#include "solver/output/element_access.h"

namespace {

namespace t = nbngcom1;
// Arrays over the arguments have one place more than this where they are indexed from 1 and place
// 0 is left unused.
constexpr std::int32_t kTextArraysMaxArgs = 15;
constexpr std::int32_t kMaxLoops = 11;
constexpr std::size_t kTextArraysLine = 1024;
constexpr std::int64_t kStringRoom = 1024;

[[noreturn]] void text_arrays_stop(rt::text_ref errmes, const std::string& message) {
  model_stops::stop("NGWCTXA", errmes, message, termination::prog_err_id);
}

// Cuts trailing blanks only; leading blanks belong to the layout and stay.
std::string rtrim(std::string s) {
  s.resize(rt::len_trim(s));
  return s;
}

}  // namespace

void ngwctxa(std::int32_t csno, std::int32_t dimargarrays, std::span<const std::int32_t> thiswrarg,
             std::span<const std::int32_t> thiswrseteltisin, std::int32_t outunit, std::int32_t numsstouse,
             rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWCTXA");
  std::int32_t nind = t::csnind(csno);
  rt::farray<std::int32_t, 1> fullargsetno(kTextArraysMaxArgs);
  fullargsetno.fill(0);
  fvinc5::getfullargsetno("cs", csno, nind, fullargsetno, errmes);
  // The argument count is used for this check alone; the loops below go by nind and the sizes of
  // the spans.
  if (dimargarrays > kTextArraysMaxArgs) text_arrays_stop(errmes, "E-DimArgArrays too large");

  std::array<bool, kTextArraysMaxArgs + 1> isset{};
  std::array<std::int32_t, kTextArraysMaxArgs + 1> loopsize{}, smallsetnotouse{}, smallsetposno{};
  rt::farray<std::int32_t, 1> bigsetposno(kTextArraysMaxArgs);
  // Places past the last argument keep the value 1, so the unused loops run once and the fetch
  // routines get a full row of subscripts.
  bigsetposno.fill(1);
  loopsize.fill(1);
  const auto arg_of = [](std::span<const std::int32_t> s, std::int32_t k) {
    return static_cast<std::size_t>(k - 1) < s.size() ? s[static_cast<std::size_t>(k - 1)] : 0;
  };
  std::string extents;
  for (std::int32_t k = 1; k <= std::min(nind, kTextArraysMaxArgs); ++k) {
    const std::int32_t a = arg_of(thiswrarg, k);
    // A positive code is a set to run over; otherwise the negated code is a fixed position in the
    // set from thiswrseteltisin. Codes {5, -2} with sets {0, 2} give extents 2 and 1 when set 5
    // has two elements.
    if (a > 0) {
      isset[k] = true;
      smallsetnotouse[k] = a;
      loopsize[k] = t::ssz(a);
    } else {
      smallsetposno[k] = -a;
      smallsetnotouse[k] = arg_of(thiswrseteltisin, k);
    }
    extents += std::to_string(loopsize[k]) + "  ";
  }

  std::string name(rt::trim(t::csnam(csno).view()));
  if (name.empty()) name = " ";
  const char tp = t::cstp(csno);
  std::string hmd = extents;
  if (tp == 'r') {
    hmd += "real col_order coefficient " + name + " ;";
  } else if (tp == 'i') {
    hmd += "integer col_order coefficient " + name + " ;";
  } else if (tp == 's') {
    hmd += "strings length " + std::to_string(t::cschlen(csno)) + " col_order coefficient " + name + " ;";
  }
  // The marks in the raw strings come out as line breaks, so a blank line stands before the
  // how-much-data line and a line with one blank after it.
  kx_output::kx_to_out_1('u', outunit, R"(\\n )" + rtrim(hmd) + R"(\\n)");
  // Comes before the loops because counter has places for 11 arguments only. The how-much-data
  // line is already written when this stops.
  if (nind > kMaxLoops) text_arrays_stop(errmes, "E-Not implemented for more than 11 arguments");

  // A size of 0 must leave here: a counter starts at 1 and would never equal it, so the loop below
  // would not end.
  for (std::int32_t k = 1; k <= kMaxLoops; ++k) {
    if (loopsize[k] <= 0) return;  // nothing to write
  }
  // The loop counters, argument 1 varying fastest.
  std::array<std::int32_t, kMaxLoops + 1> counter{};
  counter.fill(1);
  rt::ftext<256> sech;
  std::vector<char> chbuf(static_cast<std::size_t>(kStringRoom));
  const rt::farray_view<char, 1> chview(chbuf.data(), kStringRoom);
  while (true) {
    for (std::int32_t k = 1; k <= nind; ++k) {
      // A fixed argument keeps the position set above; only arguments that range over a set follow
      // their counter.
      if (isset[k]) smallsetposno[k] = counter[k];
      std::int32_t big = 0;
      // Values and labels are looked up by position in the coefficient's own set, so the second
      // element of a subset c1, c3 of c1, c2, c3 becomes position 3.
      ngss2bs(smallsetposno[k], smallsetnotouse[k], fullargsetno(k), numsstouse, big, errmes);
      bigsetposno(k) = big;
    }
    std::int32_t lsech = 0;
    kxses3(nind, ",", kTextArraysMaxArgs, fullargsetno, bigsetposno, t::mmnst, t::stnam, t::stelst, t::stadd,
           fvinc3::mmel, fvinc3::stel, sech.ref(), lsech, errmes);
    const std::string labels(rt::trim(sech.view()));
    std::string line;
    if (tp == 's') {
      std::array<std::int32_t, 7> at{};
      for (std::int32_t k = 1; k <= 7; ++k) at[static_cast<std::size_t>(k - 1)] = bigsetposno(k);
      std::int64_t end = 0;
      // Blanked for each element, so a string cannot carry characters over from the one before it.
      std::fill(chbuf.begin(), chbuf.end(), ' ');
      psimmod2::get1vchcs(csno, at, kStringRoom, 1, chview, end, errmes);
      // The declared length is kept, trailing blanks included: "abc" in a string of 8 is written
      // with five blanks inside the quotes.
      const auto len = static_cast<std::size_t>(std::clamp<std::int32_t>(t::cschlen(csno), 0, kStringRoom));
      line = " \"" + std::string(chbuf.data(), len) + "\" !  " + labels;
    } else {
      bool isreal = false, isdouble = false;
      float r = 0;
      double d = 0;
      std::int32_t n = 0;
      ngget1vri(csno, "cs", std::span<const std::int32_t>(bigsetposno.data(), kTextArraysMaxArgs), isreal, isdouble, r,
                d, n, errmes);
      std::string value;
      // The widths fix where the labels begin: 2 blanks, 15 for the value, "!" and 4 blanks put
      // them in column 23; a width of 20 gives column 28.
      if (isreal) {
        value = rt::fmt_g(r, 15, 8, 2, 1);
      } else if (isdouble) {
        value = rt::fmt_g(d, 20, 11, 2, 1);
      } else {
        value = std::to_string(n);
        // Pads to 10 but never cuts, so an integer of 11 characters moves its labels one column
        // right.
        value.resize(std::max<std::size_t>(value.size(), 10), ' ');
      }
      line = "  " + value + "!    " + labels;
    }
    if (line.size() > kTextArraysLine) line.resize(kTextArraysLine);
    kx_output::kx_to_out_1('u', outunit, rtrim(line));

    // Steps the counters like an odometer: with sizes 3 and 2, (3,1) resets the first and goes to
    // (1,2). After (3,2) the carry runs past the last loop and the writing ends; a scalar ends
    // after one line.
    std::int32_t k = 1;
    while (k <= kMaxLoops && counter[k] == loopsize[k]) counter[k++] = 1;
    if (k > kMaxLoops) break;
    ++counter[k];
  }
}
