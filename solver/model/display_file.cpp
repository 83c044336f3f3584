#include "solver/model/display_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/har/data_type_codes.h"
#include "solver/base/kxcxsz.h"
#include "solver/model/kxiwk.h"
#include "solver/model/kxrwk.h"
#include "solver/base/model_stops.h"
#include "solver/print/wrparl.h"
#include "solver/print/wrrimt.h"
#include "solver/base/named_settings.h"

namespace {

constexpr std::int32_t kArgs = 15;
constexpr std::size_t kDisplayFileLine = 200;
using line_t = rt::ftext<kDisplayFileLine>;

[[noreturn]] void display_file_stop(std::string_view routine, rt::text_ref errmes, std::string_view message,
                                    std::int32_t code) {
  model_stops::stop(routine, errmes, message, code);
}

std::string display_file_trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// The heading and footer lines of one display, kept in the order written.
struct page_lines {
  std::vector<line_t> lines;
  void add(std::string_view s) { lines.emplace_back(s.substr(0, std::min(s.size(), kDisplayFileLine))); }
  std::int32_t count() const { return static_cast<std::int32_t>(lines.size()); }
  rt::text_array_view view() {
    // An empty list still needs a place for the printer's own lines.
    return rt::text_array_view(lines.empty() ? nullptr : lines.front().data(), kDisplayFileLine,
                               static_cast<std::int64_t>(lines.size()));
  }
};

// "(REG,COM)" or "(REG,\"food\")": the sets, or chosen elements, of the
// arguments; nothing for an object without arguments.
std::string set_text(const display_request& rq, rt::farray_view<std::int32_t, 1> stn,
                     rt::farray_view<std::int64_t, 1> eln, rt::text_ref errmes) {
  if (rq.cdim < 1) return {};
  rt::ftext<1024> sech;
  std::int32_t lsech = 0;
  const layout_sets& s = rq.sets;
  kxses3i8(rq.cdim, ",", kArgs, stn, eln, s.mmnst, s.stnm, s.stelst, s.elad, s.mmel, s.stel, sech.ref(), lsech,
           errmes);
  return std::string(sech.view().substr(0, static_cast<std::size_t>(std::max(lsech, 0))));
}

// Writes lines from..to of `lines` with the page number for "%1".
void write_lines(std::int32_t unit, page_lines& lines, std::int32_t page, std::int32_t width,
                 rt::text_ref errmes) {
  if (lines.count() == 0) return;
  rt::farray<rt::ftext<kDisplayFileLine>, 1> pars(1);
  pars(1) = std::to_string(page);
  std::int32_t lenpar[1] = {static_cast<std::int32_t>(std::to_string(page).size())};
  wrparl(unit, lines.count(), lines.view(), 1, lines.count(), rt::farray_view<rt::ftext<kDisplayFileLine>, 1>(pars), 1,
         rt::farray_view<std::int32_t, 1>(lenpar, 1), width, errmes);
}

// Lines a message of the output layer takes: one, plus one per line break.
std::int32_t lines_in(std::string_view message) {
  std::int32_t n = 1;
  for (std::size_t p = message.find(R"(\\n)"); p != std::string_view::npos; p = message.find(R"(\\n)", p + 3)) ++n;
  return n;
}

// The display of an array with an empty set: the headings and one message.
void write_empty(const display_request& rq, ngdspi_block& dspi, const ngdspl_block& dspl, page_lines& phead,
                 page_lines& pfoot, page_lines& mxhead, rt::text_ref errmes) {
  static constexpr std::string_view kNoData = R"(\\n\\n  (There is no data to show since one of the sets is empty.)\\n\\n)";
  static constexpr std::string_view kGap = R"(\\n\\n\\n )";
  if (dspl.dspanp) {
    std::int32_t ff = 12;
    kxbnf1("ff", ff, errmes);
    kx_output::kx_to_out_1('f', rq.dspun, std::string(1, static_cast<char>(ff)));
    std::int32_t line = 0;
    write_lines(rq.dspun, phead, 1, dspi.dsppw, errmes);
    line += phead.count();
    kx_output::kx_to_out_1('f', rq.dspun, kNoData);
    line += lines_in(kNoData);
    for (; line < dspi.dsppl - 8; ++line) kx_output::kx_to_out_1('f', rq.dspun, "");
    write_lines(rq.dspun, pfoot, 1, dspi.dsppw, errmes);
    return;
  }
  kx_output::kx_to_out_1('f', rq.dspun, kGap);
  write_lines(rq.dspun, mxhead, dspi.dspcpn, dspi.dsppw, errmes);
  kx_output::kx_to_out_1('f', rq.dspun, kNoData);
  dspi.dspcln += lines_in(kGap) + mxhead.count() + lines_in(kNoData);
}

}  // namespace

void ngdsp(const display_request& rq, ngdspi_block& dspi, const ngdspl_block& dspl, rt::text_ref errmes) {
  static constexpr std::string_view kRoutine = "NGDSP";
  kx_callinfo::scope ci(kRoutine);
  if (dspi.dsppw < 70 || dspi.dsppw > 200 || dspi.dsppl < 20)
    display_file_stop(kRoutine, errmes, "E-DSPWID or DSPLPG not as expected", termination::prog_err_id);
  dspi.dspdec = std::clamp(dspi.dspdec, 0, 10);
  const layout_source& src = rq.source;
  const char* dtype = src.usesinglearray ? "rl" : src.usedoublearray ? "dl" : src.useintarray ? "il" : nullptr;
  if (dtype == nullptr) display_file_stop(kRoutine, errmes, "E-Should not get here", termination::prog_err_id);
  if (rq.caller != "ng" && rq.caller != "px")
    display_file_stop(kRoutine, errmes, "E-Unexpected CALLER", termination::prog_err_id);

  bool whole = true;
  for (std::int32_t i = 1; i <= rq.cdim; ++i) {
    if (rq.stposarray(i) != 1 || rq.eltnoarray(i) != 0 || rq.counts(i) < rq.dimarray(i) ||
        rq.smallsetnoarray(i) != rq.bigsetnoarray(i))
      whole = false;
  }

  std::array<std::int64_t, kArgs> none{};
  const rt::farray_view<std::int64_t, 1> no_elements(none.data(), kArgs);
  const std::string name = display_file_trimmed(rq.cname);
  const std::string whole_text = set_text(rq, rq.bigsetnoarray, no_elements, errmes);

  rt::ftext<512> size;
  std::int32_t lsize = 0;
  std::int32_t acdim = rq.cdim;
  std::array<std::int64_t, kArgs> counts{};
  for (std::int32_t i = 1; i <= kArgs; ++i) counts[static_cast<std::size_t>(i - 1)] = rq.counts(i);
  kxcxsz2i8(acdim, counts, size.ref(), lsize, errmes);
  const std::string size_text = rq.cdim < 1 ? "1" : std::string(size.view().substr(0, static_cast<std::size_t>(lsize)));
  rt::ftext<40> type;
  std::int32_t ltype = 0;
  descdatatype(dtype, type.ref(), ltype);
  const std::string type_text(type.view().substr(0, static_cast<std::size_t>(std::max(ltype, 0))));

  std::string title, description;
  if (whole) {
    title = std::string(dspl.dspanp ? "Page %1 of " : "") + "Display of (all of) '" + name + whole_text + "'.";
    description = " This coefficient is of size " + size_text + "." + " " + type_text + " data.";
  } else {
    const std::string part_text = set_text(rq, rq.smallsetnoarray, rq.eltnoarray, errmes);
    title = std::string(dspl.dspanp ? "Page %1 of " : "") + "Display of the " + name + part_text + " part of";
    description = " '" + name + whole_text + "'." + " This part is of size " + size_text + "." + " " + type_text +
                  " data.";
  }
  const std::string rule(static_cast<std::size_t>(dspi.dsppw - 4), '-');

  page_lines phead, pfoot, mxhead;
  std::vector<std::string> labels;
  for (std::int32_t i = 1; i <= rq.nlabel; ++i)
    if (rt::len_trim(rq.label(i).view()) > 0) labels.emplace_back(rq.label(i).view());
  if (dspl.dspanp) {
    phead.add(title);
    phead.add(description);
    for (const std::string& l : labels) phead.add(l);
    phead.add(rule);
    pfoot.add(rule);
    pfoot.add(title);
  } else {
    phead.add(rq.caller == "ng" ? "Page %1 of this Display file" : "Page %1 of this Peerox output");
    phead.add(rule);
    mxhead.add(std::string(kDisplayFileLine, '+'));
    mxhead.add(title);
    mxhead.add(description);
    for (const std::string& l : labels) mxhead.add(l);
    mxhead.add(rule);
    mxhead.add("");
  }

  bool empty = false;
  for (std::int32_t i = 1; i <= rq.cdim; ++i)
    if (rq.counts(i) == 0) empty = true;
  if (empty) {
    write_empty(rq, dspi, dspl, phead, pfoot, mxhead, errmes);
    return;
  }

  // The printer adds two lines of its own to the matrix headings.
  const std::int32_t nmxhead = mxhead.count();
  mxhead.lines.resize(mxhead.lines.size() + 2);
  page_texts texts;
  texts.nphead = phead.count();
  texts.phead = phead.view();
  texts.npfoot = pfoot.count();
  texts.pfoot = pfoot.count() > 0 ? pfoot.view() : rt::text_array_view(nullptr, kDisplayFileLine, 0);
  texts.nmxhead = nmxhead;
  texts.mxhead = mxhead.view();
  texts.nemxhst = nmxhead;

  std::array<std::int32_t, 6> pgefmt{dspi.dsppl, dspi.dsppw, 0, 3, 0, 9};
  if (!dspl.dspanp) pgefmt = {dspi.dsppl, dspi.dsppw, dspi.dspcpn, 0, dspi.dspcln, 9};
  std::array<std::int32_t, 4> cntfmt{1, 1, 1, 1};
  std::array<std::int32_t, 5> valfmt{9, dspi.dspdec, 1, dspl.dspoim ? 0 : 1, 1};
  std::array<std::int32_t, 1> outfmt{1};
  rt::ftext<70> result;
  bool intflg = false;
  char intres = 'c';
  wrrimt(rq.cdim, rq.dimarray, rq.stposarray, src, rq.counts, rt::farray_view<std::int32_t, 1>(outfmt.data(), 1),
         rt::farray_view<std::int32_t, 1>(pgefmt.data(), 6), rt::farray_view<std::int32_t, 1>(cntfmt.data(), 4),
         rt::farray_view<std::int32_t, 1>(valfmt.data(), 5), texts, rq.dspun, result.ref(), intflg, intres, true,
         true, rq.cname, rq.smallsetnoarray, rq.eltnoarray, rq.sets, dspl.d1drow, errmes);
  if (rt::len_trim(result.view()) > 0) {
    result[0] = 'E';
    display_file_stop(kRoutine, errmes, result.view(), termination::kError);
  }
  if (!dspl.dspanp) {
    dspi.dspcpn = pgefmt[2];
    dspi.dspcln = pgefmt[4];
  }
}

void ngdspss(const display_request& rq, const subset_chains& chains, ngdspi_block& dspi, const ngdspl_block& dspl,
             rt::text_ref errmes) {
  static constexpr std::string_view kRoutine = "NGDSPSS";
  kx_callinfo::scope ci(kRoutine);
  bool chained = false;
  for (std::int32_t i = 1; i <= kArgs; ++i)
    if (chains.nssmap(i) != 0) chained = true;
  if (!chained) return ngdsp(rq, dspi, dspl, errmes);

  const layout_source& src = rq.source;
  if (!src.usesinglearray && !src.usedoublearray && !src.useintarray)
    display_file_stop(kRoutine, errmes, "E-Should not get here", termination::prog_err_id);
  std::int64_t n = 1;
  std::int32_t bignumdims = 1;
  for (std::int32_t i = 1; i <= kArgs; ++i) {
    n *= rq.counts(i);
    if (rq.dimarray(i) > 1 || rq.counts(i) > 1 || rq.stposarray(i) > 1 || chains.nssmap(i) != 0) bignumdims = i;
  }
  n = std::max<std::int64_t>(n, 1);

  packed_vectors small;
  display_request packed = rq;
  std::array<std::int64_t, kArgs> ones{};
  ones.fill(1);
  packed.dimarray = rq.counts;
  packed.stposarray = rt::farray_view<std::int64_t, 1>(ones.data(), kArgs);
  packed.source = layout_source{};
  if (src.useintarray) {
    if (n > 0x7fffffff)
      display_file_stop(kRoutine, errmes, "E-Display too large for the work array", termination::prog_err_id);
    kxiwk::kxaiw(static_cast<std::int32_t>(n), errmes);
    small.dsivect = n;
    small.sivect = rt::farray_view<std::int32_t, 1>(kxiwk::iwork.data(), n);
    packed.source.useintarray = true;
    packed.source.sizeintarray = n;
    packed.source.intarray = small.sivect;
  } else {
    kxrwk::kxarwi8(n, errmes);
    small.dsvect = n;
    small.svect = rt::farray_view<float, 1>(kxrwk::rwork.data(), n);
    packed.source.usesinglearray = true;
    packed.source.sizesinglearray = n;
    packed.source.singlearray = small.svect;
  }
  ngtricss("f", bignumdims, small, rq.counts, src, rq.dimarray, rq.stposarray, chains, errmes);
  ngdsp(packed, dspi, dspl, errmes);
  if (src.useintarray)
    kxiwk::kxdiw(errmes);
  else
    kxrwk::kxdrw(errmes);
}
