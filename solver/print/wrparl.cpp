/*
 * Expands text lines one at a time into fixed-width character buffers, filling in parameters and
 * aligning groups, and sends each result to an output unit. scan walks the input and plain copies
 * text, while a group is scanned recursively into the buffer one level deeper before place copies
 * it into its parent. A level's wpos and rlim bound what may still be written: plain text and
 * left-justified groups advance wpos, right-justified groups lower rlim, and centred groups change
 * neither.
 */
#include "solver/print/wrparl.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"

namespace {

constexpr int maxlev = 4;
constexpr std::size_t buflen = 200;

struct Level {
  std::array<char, buflen> buf;
  std::size_t wpos = 0;  // last column written
  std::size_t rlim = 0;  // last column that may be written
  char letter = ' ';     // the group being formatted one level deeper
  void reset(std::size_t linlen) {
    buf.fill(' ');
    wpos = 0;
    rlim = linlen;
    letter = ' ';
  }
  // Searches for the last non-blank character instead of using wpos, because centred and
  // right-justified groups write beyond wpos without moving it.
  std::size_t used() const { return rt::len_trim(std::string_view(buf.data(), buf.size())); }
};

class LineBuilder {
 public:
  LineBuilder(std::string_view in, rt::text_array_view pars, std::int32_t numpar,
              rt::farray_view<std::int32_t, 1> lenpar, std::size_t linlen, rt::text_ref errmes)
      : in_(in), pars_(pars), numpar_(numpar), lenpar_(lenpar), linlen_(linlen), errmes_(errmes) {}

  std::string build() {
    lv_[1].reset(linlen_);
    scan(1, 0, in_.size());
    const Level& top = lv_[1];
    const std::size_t t = top.used();
    // The last column of the width stays unwritten: 140 characters at width 132 give 131, and
    // width 1 gives an empty line.
    const std::size_t keep = std::min(std::max<std::size_t>(t, 1), linlen_ > 0 ? linlen_ - 1 : 0);
    std::string_view out(top.buf.data(), keep);
    return std::string(out.substr(0, rt::len_trim(out)));
  }

 private:
  // Copies plain text into the level's buffer after its write position;
  // what would pass the right limit is dropped.
  void plain(int lev, std::string_view text, bool at_line_end) {
    Level& L = lv_[lev];
    // Trailing blanks are cut only on the line itself. In a group they count for the layout:
    // "Title " centred in 21 columns starts after (21 - 6) / 2 = 7 blanks, "Title" after 8.
    if (lev == 1 && at_line_end) text = text.substr(0, rt::len_trim1(text));
    for (char c : text) {
      if (L.wpos >= L.rlim) return;
      L.buf[L.wpos++] = c;
    }
  }

  // Scans in_[from, to) (0-based, half-open) into level `lev`.
  void scan(int lev, std::size_t from, std::size_t to) {
    Level& L = lv_[lev];
    std::size_t pos = from;
    const std::string_view whole = in_.substr(0, to);
    while (pos < to && L.wpos < L.rlim) {
      const std::string_view rest = whole.substr(pos);
      std::size_t p = std::string_view::npos;
      char letter = ' ';
      // An "%L(" further on beats a "%C(" that comes sooner, and text before the code taken is not
      // expanded: "%1 %L(x%L)" gives "%1 x".
      for (char x : {'L', 'C', 'R'}) {
        const std::size_t at = rest.find(std::string{'%', x, '('});
        if (at != std::string_view::npos) {
          p = pos + at;
          letter = x;
          break;
        }
      }
      if (letter != ' ') {
        if (lev == maxlev) {
          plain(lev, whole.substr(pos, p + 3 - pos), false);
          pos = p + 3;
          continue;
        }
        if (to - p - 1 < 5) {
          plain(lev, rest, true);
          return;
        }
        const std::size_t q = whole.find(std::string{'%', letter, ')'}, p + 3);
        if (q == std::string_view::npos) {
          plain(lev, whole.substr(pos, p + 3 - pos), false);
          pos = p + 3;
          continue;
        }
        plain(lev, whole.substr(pos, p - pos), false);
        pos = q + 3;
        if (q == p + 3) continue;  // an empty group
        // The letter is kept per level, so groups scanned deeper cannot change what place reads
        // afterwards. Successive groups reuse the deeper buffer, hence the reset.
        L.letter = letter;
        lv_[lev + 1].reset(linlen_);
        scan(lev + 1, p + 3, q);
        place(lev);
        continue;
      }
      const std::size_t pc = rest.find('%');
      if (pc == std::string_view::npos) {
        plain(lev, rest, true);
        return;
      }
      p = pos + pc;
      if (p + 1 == to) {
        plain(lev, rest, true);
        return;
      }
      if (whole[p + 1] == ' ') {
        plain(lev, whole.substr(pos, p + 2 - pos), false);
        pos = p + 2;
        continue;
      }
      std::size_t b = whole.find(' ', p + 1);
      if (b == std::string_view::npos) b = to;
      const std::string_view digits = whole.substr(p + 1, b - p - 1);
      std::int32_t n = 0;
      // digits is not empty here, since a final '%' and "% " were handled above. from_chars
      // accepts no plus sign, so it is skipped by hand.
      const char* first = digits.data() + (digits[0] == '+' ? 1 : 0);
      const auto res = std::from_chars(first, digits.data() + digits.size(), n);
      if (res.ec != std::errc{} || res.ptr != digits.data() + digits.size() || n < 1 || n > numpar_) {
        plain(lev, whole.substr(pos, p + 1 - pos), false);
        pos = p + 1;
        continue;
      }
      plain(lev, whole.substr(pos, p - pos), false);
      // Capped at the element length so that substr stays within the text; a length of 0 or less
      // writes nothing.
      const std::int32_t len = std::min<std::int64_t>(lenpar_(n), static_cast<std::int64_t>(pars_.elem_len()));
      if (len > 0) plain(lev, pars_(n).view().substr(0, static_cast<std::size_t>(len)), false);
      pos = b;
    }
  }

  // Places the finished group of level lev + 1 into level lev by its letter.
  void place(int lev) {
    Level& L = lv_[lev];
    const Level& G = lv_[lev + 1];
    const std::size_t n = G.wpos;
    switch (L.letter) {
      case 'L': {
        const std::size_t end = std::min(L.wpos + n, L.rlim);
        for (std::size_t c = L.wpos; c < end; ++c) L.buf[c] = G.buf[c - L.wpos];
        L.wpos = std::max(L.wpos, end);
        break;
      }
      case 'C': {
        // Centred in the full width, wherever wpos stands. Since wpos does not move, later text
        // can overwrite the group.
        const std::size_t c0 = linlen_ > n ? (linlen_ - n) / 2 : 0;
        for (std::size_t c = 0; c < n && c0 + c < buflen; ++c) L.buf[c0 + c] = G.buf[c];
        break;
      }
      case 'R': {
        // On the line itself the group ends where the written line does.
        const std::size_t r = lev == 1 ? std::min(L.rlim, linlen_ - 1) : L.rlim;
        // Columns count from 1 here. For "ab%R(xyz%R)" at width 10, r = 9 and s = max(3, 10 - 3) =
        // 7, so xyz fills columns 7 to 9 and rlim drops to 6. A group that is too long starts
        // right after the written text and loses its end.
        const std::size_t s = std::max(L.wpos + 1, r + 1 > n ? r + 1 - n : 1);
        for (std::size_t c = s; c <= r; ++c) L.buf[c - 1] = c - s < n ? G.buf[c - s] : ' ';
        L.rlim = std::min(L.rlim, s - 1);
        break;
      }
      default:
        errmes_ = "E - Invalid format at nested level";
        termination::error_stop("WRPARL", errmes_, termination::kInternalError);
    }
  }

  std::string_view in_;
  rt::text_array_view pars_;
  std::int32_t numpar_;
  rt::farray_view<std::int32_t, 1> lenpar_;
  std::size_t linlen_;
  rt::text_ref errmes_;
  std::array<Level, maxlev + 1> lv_{};
};

}  // namespace

void wrparl(std::int32_t luout, std::int32_t /*dparl*/, rt::text_array_view parlin, std::int32_t stlin,
            std::int32_t numlin, rt::text_array_view pars, std::int32_t numpar,
            rt::farray_view<std::int32_t, 1> lenpar, std::int32_t linlen, rt::text_ref errmes) {
  // The upper bound equals buflen, which keeps every write through wpos and rlim inside the
  // buffer.
  const std::size_t width = static_cast<std::size_t>(std::clamp<std::int32_t>(linlen, 1, 200));
  for (std::int32_t i = stlin; i <= numlin; ++i) {
    LineBuilder b(parlin(i).view(), pars, numpar, lenpar, width, errmes);
    kx_output::kx_to_out_1('u', luout, b.build());
  }
}
