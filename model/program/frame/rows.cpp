// The submatrix rows: the hand-over of each row, the count store, the
// stop of a row that does not fit the entry list.
#include "model/program/frame/rows.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/model/nonzero_counts.h"

namespace frame {

namespace {
char smnd_flag(std::int32_t vcno) {
  const auto& smnd = nbngcom1::smnd;
  if (vcno < 1 || vcno > smnd.size()) return 'y';
  return smnd(vcno);
}
// The left-hand-side layout a submatrix routine reads: the rows before its
// equation, the columns before its variable and their number, and, when
// the shock side is split off, each column's mark and place on the left
// (and for a shocked column the shock and the cumulative column). The main
// program sets all of it up before any submatrix is built; anything left
// out is named before a row is touched.
void check_layout(const identity& id, const submatrix_counts& at, bool strhs) {
  namespace t = nbngcom1;
  const std::int32_t eq = id.actno1, vc = id.actno2;
  const auto need = [](bool there, const std::string& what) {
    if (!there) missing_state(what, "E-Not set up for the submatrix: " + what);
  };
  need(eq >= 1 && eq <= t::rowbf.size(), "array rowbf entry " + std::to_string(eq));
  need(vc >= 1 && vc <= t::colbf.size(), "array colbf entry " + std::to_string(vc));
  const bool marks = fvinc1::fmrhsc || strhs;
  if (at.style != row_style::merging && !marks) return;
  need(vc <= t::ncp.size(), "array ncp entry " + std::to_string(vc));
  if (!marks) return;
  const std::int64_t last = static_cast<std::int64_t>(t::colbf(vc)) + std::max(t::ncp(vc), 0);
  need(last <= fvinc5::shenv.extent(1), "array shenv entry " + std::to_string(last));
  if (!fvinc1::fmrhsc) return;
  need(last <= fvinc5::lhsmap.size(), "array lhsmap entry " + std::to_string(last));
  bool shocked = false;
  for (std::int64_t c = t::colbf(vc) + 1; c <= last; ++c) shocked = shocked || fvinc5::shenv(c, 1) == 's';
  if (!shocked) return;
  need(last <= fvinc5::xshock.size(), "array xshock entry " + std::to_string(last));
  need(t::rowbf(eq) < fvinc5::cumcol.extent(1) && fvinc5::nsubto < fvinc5::cumcol.extent(2),
       "array cumcol row " + std::to_string(t::rowbf(eq) + 1) + " column " + std::to_string(fvinc5::nsubto + 1));
}

}  // namespace

void row_overflow(const identity& id, std::int32_t row, std::int32_t what, std::int32_t mco, bool column) {
  // A program defect: the main program sized the entry list too small for
  // this submatrix. Nothing has been written past the list.
  std::string msg = column ? "E-Column " + std::to_string(what) + " beyond MCO (" + std::to_string(mco) + ")"
                           : "E-Row " + std::to_string(row) + " has more than MCO (" + std::to_string(mco) +
                                 ") entries";
  msg += " in ";
  msg += id.action.view();
  msg += id.place.view();
  termination::error_stop(id.callinfo.view(), msg, termination::prog_err_id);
  rt::end_process(rt::kExitInternal);
}

row_builder::row_builder(const identity& id, submatrix_context& ctx, eval& ev)
    : id_(id),
      ctx_(ctx),
      ev_(ev),
      mco_(std::min<std::int32_t>(fvinc5b::mco,
                                  static_cast<std::int32_t>(std::min({fvinc5b::ent.size(), fvinc5b::icn.size(),
                                                                      fvinc5b::adr.size(), fvinc5b::lrw.size()})))),
      rowbf_(nbngcom1::rowbf(id.actno1)),
      colbf_(nbngcom1::colbf(id.actno2)),
      kzc_(fvinc1::kzc),
      fmrhsc_(fvinc1::fmrhsc),
      ent_(fvinc5b::ent.data()),
      icn_(fvinc5b::icn.data()),
      adr_(fvinc5b::adr.data()),
      lrw_(fvinc5b::lrw.data()),
      shenv_(fvinc5::shenv) {}

void row_builder::tell_row() const {
  seam::current->row(id_, row_, std::span<const float>(ent_, static_cast<std::size_t>(nz_)),
                     std::span<const std::int32_t>(icn_, static_cast<std::size_t>(nz_)));
}

bool submatrix_gate(const identity& id, const submatrix_context& ctx) {
  if (smnd_flag(id.actno2) == 'n') {
    skipped(id, 'd');
    return false;
  }
  if (!ctx.doeq) {
    skipped(id, 'e');
    return false;
  }
  return true;
}

void submatrix_begin(const identity& id, const submatrix_counts& at, const submatrix_context& ctx) {
  check_layout(id, at, ctx.strhs);
  if (fvinc1::echo1) {
    std::string line = "    Submatrix for variable '";
    line += id.object.view();
    line += "'";
    kx_output::kx_to_out_1('t', 0, line);
  }
  if (at.style == row_style::merging) {
    const std::int32_t ncp = nbngcom1::ncp(id.actno2);
    const auto lrw_size = static_cast<std::int32_t>(std::min<std::int64_t>(fvinc5b::lrw.size(), fvinc5b::mco));
    if (ncp > lrw_size) row_overflow(id, 0, ncp, lrw_size, true);
    std::fill_n(fvinc5b::lrw.data(), std::max(ncp, 0), 0);
  }
}

void submatrix_end(const identity& id, const submatrix_counts& at, eval& ev) {
  const float count = static_cast<float>(fvinc1::fmrhsc ? ev.smnz + ev.rhsnz : ev.smnz);
  nbngcom1::ceqrinfo(at.ceqno, at.cvcno) = count;
  if (seam::current != nullptr) seam::current->count(id, at.ceqno, at.cvcno, count);
}

}  // namespace frame
