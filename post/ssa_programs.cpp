/*
 * Holds two programs that take their stored input from the context, change Header Array data in
 * memory and write it through the context's output. stashon makes, for each varying file and each
 * simulation of a sensitivity analysis, a copy of the original data with the values of that
 * simulation put in, guided by what read_info finds in "ssainfo.txt" and by the lines of
 * "sensanal.dat". ripsel puts the results of an SLZ file in place of a solution's own and writes
 * the outcome under another name. Both read whole files with read_har and end the run at the first
 * thing that does not agree.
 */
#include "post/ssa_programs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "gui/data/damaged_file.h"
#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/varyfiles.h"
#include "gui/support/txtfile.h"
#include "post/forms.h"
#include "post/solution.h"

namespace post {

namespace {

namespace fs = std::filesystem;

// Opened in binary, the file keeps its line ends, so a "\r" is cut by hand and files with either
// kind of line end give the same lines.
std::vector<std::string> text_lines(const std::string& file, std::size_t max) {
  finish_sets_before_reading(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("Cannot open " + file);
  std::vector<std::string> out;
  std::string l;
  while (std::getline(in, l)) {
    // Tested with a further line in hand, so a file of exactly `max` lines passes.
    if (out.size() >= max) fail(file + " has more than " + std::to_string(max) + " lines");
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  // The loop stops at the end of the file and at a read error alike; this tells the two apart, so
  // that a file cut short by an error is not taken as complete.
  if (in.bad()) fail("Cannot read " + file);
  return out;
}

std::int64_t whole(const std::string& text, const std::string& what, std::int64_t min, std::int64_t max) {
  const std::string t = ssa::TrimmedBoth(text);
  std::int64_t v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The number must use up the whole text, so "12x" and an empty line are refused, as is a number
  // too large for 64 bits. The pointer test is needed because from_chars stops quietly at the
  // first character that does not fit.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < min || v > max)
    fail(what + " should be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
         t + "\"");
  return v;
}

// What "ssainfo.txt" says.
struct ssa_info {
  std::string rule;  // "s" Stroud, "l" Liu
  std::int32_t dim = 0, sims = 0;
  // Place 0 is a filler, so that a quantity's number is its index.
  std::vector<char> kinds, dists;  // 1..dim
  std::vector<double> amounts;     // 1..dim
  struct file {
    std::string logical, type, original;
  };
  std::vector<file> files;
  // Filled only for rule "l"; it stays empty for "s".
  std::vector<std::vector<bool>> liu;
};

ssa_info read_info(const std::string& file) {
  const auto l = text_lines(file, 1000000);
  // The place of the next line. The file has no keywords, only an order, so the calls of `next`
  // below must stay in the order of the lines.
  std::size_t at = 0;
  auto next = [&](const std::string& what) -> std::string {
    if (at >= l.size()) fail(file + " ends where it should give " + what);
    return l[at++];
  };
  ssa_info s;
  s.rule = ssa::TrimmedBoth(next("the quadrature"));
  if (s.rule != "s" && s.rule != "l") fail(file + ": unknown quadrature \"" + s.rule + "\"");
  s.dim = static_cast<std::int32_t>(whole(next("the number of quantities"), file + ": the number of quantities", 1,
                                          ssa::kMaxDimSensAnal));
  s.sims = static_cast<std::int32_t>(whole(next("the number of SSA sims"), file + ": the number of SSA sims", 1, 100000));
  s.kinds.assign(static_cast<std::size_t>(s.dim) + 1, ' ');
  s.dists.assign(static_cast<std::size_t>(s.dim) + 1, ' ');
  s.amounts.assign(static_cast<std::size_t>(s.dim) + 1, 0.0);
  for (std::int32_t i = 1; i <= s.dim; ++i) {
    const auto w = ssa::SplitSSAWords(next("quantity " + std::to_string(i)));
    double a = 0;
    if (w.size() != 3 || w[0].size() != 1 || w[1].size() != 1 ||
        std::from_chars(w[2].data(), w[2].data() + w[2].size(), a).ec != std::errc())
      fail(file + ": the line of quantity " + std::to_string(i) + " is not a kind, a distribution and an amount");
    s.kinds[static_cast<std::size_t>(i)] = w[0][0];
    s.dists[static_cast<std::size_t>(i)] = w[1][0];
    s.amounts[static_cast<std::size_t>(i)] = a;
  }
  const auto nf = whole(next("the number of varying files"), file + ": the number of varying files", 0, 10000);
  for (std::int64_t f = 0; f < nf; ++f) {
    ssa_info::file x;
    x.logical = ssa::TrimmedBoth(next("a varying file's logical name"));
    x.type = ssa::TrimmedBoth(next("a varying file's type"));
    x.original = ssa::TrimmedBoth(next("a varying file's original"));
    s.files.push_back(x);
  }
  // The value is dropped but the line must be stepped over, or the Liu design would be read from
  // the wrong place.
  next("the caller's number");
  if (s.rule == "l") {
    const auto w = ssa::SplitSSAWords(next("the Liu design"));
    if (w.size() != 3) fail(file + ": the Liu design line should hold rows, columns and levels");
    const auto levels = static_cast<std::int32_t>(whole(w[2], file + ": the Liu levels", 1, 30));
    // The design is worked out afresh from the number of quantities. The levels and simulations in
    // the file must agree with it, because the matrix is generated from these and not read.
    std::int32_t want_levels = 0, rows = 0, cols = 0;
    const std::int32_t solves = ssa::QNLiuSolves(s.dim, want_levels, rows, cols);
    if (levels != want_levels)
      fail(file + ": the Liu design has " + std::to_string(levels) + " levels, but the design over " +
           std::to_string(s.dim) + " quantities has " + std::to_string(want_levels));
    if (s.sims != solves)
      fail(file + ": the number of SSA sims is " + std::to_string(s.sims) + ", but the Liu design over " +
           std::to_string(s.dim) + " quantities makes " + std::to_string(solves));
    ssa::GenerateLiuMatrix(s.liu, s.dim, levels);
  } else if (s.sims != 2 * s.dim) {
    // The Stroud rule takes two points per quantity, so 4 quantities need exactly 8 simulations.
    fail(file + ": the number of SSA sims is " + std::to_string(s.sims) + ", but the Stroud rule over " +
         std::to_string(s.dim) + " quantities makes " + std::to_string(2 * s.dim));
  }
  return s;
}

// The real header of a data file at the element numbers of a varying element.
kxhar::TKXHeader& element_header(kxhar::THarData& hd, const std::string& head, const std::string& file) {
  // The header returned belongs to hd and lives no longer than it; values put through the
  // reference change the data that stashon writes.
  const std::int32_t n = hd.FindHedNo(head);
  kxhar::TKXHeader* h = n > 0 ? hd.GetHeadItem(n) : nullptr;
  if (!h || !h->IsRealHeader()) fail("The file " + file + " has no real header \"" + head + "\"");
  return *h;
}

}  // namespace

void stashon(context& c) {
  head_options(c, {"-whs"}, {});
  const std::string work = c.in.file("the work folder");
  c.in.expect_end();
  const ssa_info info = read_info((fs::path(work) / "ssainfo.txt").string());
  const auto lines = text_lines((fs::path(work) / "sensanal.dat").string(), 1000000);
  c.say(std::to_string(info.files.size()) + " varying files, " + std::to_string(info.sims) + " SSA sims");
  for (const auto& f : info.files) {
    const std::string orig = (fs::path(work) / (f.logical + "-orig-forstashon.har")).string();
    for (std::int32_t n = 1; n <= info.sims; ++n) {
      // Read anew for each point because the loop below changes the data in memory; otherwise the
      // changes of one point would carry over into the next.
      auto hd = read_har(orig, "original data file");
      for (std::size_t i = 0; i < lines.size(); ++i) {
        ssa::TParamLineFields p;
        // Lines that do not parse as a parameter line, and those of another logical file, are
        // passed over without a message. Every line is gone through again for each file and point.
        if (!ssa::ProcessOneParamLine(lines[i], p) || !kxutil::FlexEqualStrings(p.LogicalFile, f.logical)) continue;
        const std::string where = "line " + std::to_string(i + 1) + " of sensanal.dat";
        if (p.Quantity < 1 || p.Quantity > info.dim) fail(where + " names no quantity of ssainfo.txt");
        std::string name;
        int m = 0;
        // Element numbers sit in places 1 to m, matching the dimensions in layout::len; place 0 is
        // not used.
        std::array<std::int64_t, 8> pos{};
        if (!ssa::FindNameAndArgsFromLineOfSensAnalFile(lines[i], name, m, pos))
          fail(where + " gives no coefficient and element numbers");
        double x = 0;
        if (!ssa::CalculateSSAValue(n, info.dim, info.amounts, p.Quantity, info.sims, info.rule, info.liu, info.dists, x))
          fail("No value of quantity " + std::to_string(p.Quantity) + " at point " + std::to_string(n));
        kxhar::TKXHeader& h = element_header(*hd, ssa::TrimmedBoth(p.Header), orig);
        const layout l = layout_of(h);
        // The number of arguments must be the header's number of dimensions before the loop below
        // compares them place by place.
        if (m != l.nd) fail(where + ": " + name + " has " + std::to_string(m) + " arguments, header \"" + h.Header +
                             "\" " + std::to_string(l.nd) + " dimensions");
        for (int d = 1; d <= m; ++d)
          if (pos[static_cast<std::size_t>(d)] > l.len[static_cast<std::size_t>(d)])
            fail(where + ": element " + std::to_string(pos[static_cast<std::size_t>(d)]) + " lies outside header \"" +
                 h.Header + "\"");
        const auto ix = index_of(l, pos);
        // Read from the data as changed so far, so when two lines name the same element the second
        // works on the result of the first.
        const double o = get(h, ix);
        // Kind "P" takes x as a percentage, "F" as an exponent, and any other kind adds it. From
        // 200, "P" with x = 10 gives 220, "F" with x = 0.1 gives about 221.03, and adding 10 gives
        // 210.
        double v = p.Kind == "P" ? o * (x / 100 + 1) : p.Kind == "F" ? o * std::exp(x) : o + x;
        // A large exponent or product can overflow to infinity, which would otherwise go into the
        // data file as a value.
        if (!std::isfinite(v)) fail(where + ": the SSA value of " + name + " is not finite");
        put(h, ix, v);
      }
      // Written for each file and point, even when no line changed anything, so the numbers run
      // from 1 to `sims` without gaps.
      c.out.har((fs::path(work) / (f.logical + "-forssa-" + std::to_string(n) + ".har")).string(), *hd, c.program);
    }
  }
}

void ripsel(context& c) {
  head_options(c, {"zsh"}, {});
  const std::int64_t n = c.in.count("the number of solution files to make", 100000);
  // The fixed answers are checked and not just skipped, so input that is out of step stops here
  // instead of being read as file names.
  if (c.in.next("the kind of data (\"RE\")") != "RE") fail("The stored input should say \"RE\"");
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string own = c.in.file("the simulation's own Solution file", ".sl4");
    const std::string target = c.in.file("the Solution file to make", ".sl4");
    if (c.in.next("what to keep (\"a\")") != "a") fail("The stored input should say \"a\" (keep all results)");
    const std::string slz = c.in.file("the SLZ file");
    if (c.in.next("whether to do shocks (\"y\")") != "y") fail("The stored input should say \"y\" (do shocks)");
    std::vector<std::string> desc;
    for (;;) {
      const std::string l = c.in.next("a line of the description or \"**end\"");
      if (l == "**end") break;
      // Tested before the line is added: 500 lines pass and the 501st ends the run. The "**end"
      // line itself is not kept.
      if (desc.size() >= 500) fail("The description of " + target + " has more than 500 lines");
      desc.push_back(l.empty() ? " " : l);
    }
    auto sol = read_har(own, "Solution file");
    auto res = read_har(slz, "SLZ file");
    // The results of the SLZ file take the place of the solution's own.
    auto take = [&](const std::string& head, bool real) {
      const std::int32_t k = res->FindHedNo(head);
      const kxhar::TKXHeader* h = k > 0 ? res->GetHeadItem(k) : nullptr;
      if (!h || (real ? !h->IsRealHeader() : !h->IsIntegerHeader()))
        fail("The SLZ file " + slz + " has no " + (real ? "real" : "integer") + " header \"" + head + "\"");
      // A copy of its own, which can be moved into the solution while the SLZ data keeps its
      // header.
      kxhar::PKXHeader copy;
      std::string emes;
      if (!h->CloneHeader(copy, emes) || !copy) throw std::runtime_error(emes);
      return copy;
    };
    auto cums = take("CUMS", true), shoc = take("SHOC", true), shck = take("SHCK", false), shcl = take("SHCL", false);
    const std::int32_t oc = sol->FindHedNo("CUMS");
    if (oc <= 0) fail(kxdamaged::NoHeader("Solution file", own, "CUMS"));
    // The product of the dimension lengths, so a header of 3 by 4 gives 12. Comparing totals lets
    // two headers of different shape agree.
    auto count = [](const kxhar::TKXHeader& h) {
      const layout l = layout_of(h);
      std::int64_t n = 1;
      for (int k = 1; k <= l.nd; ++k) n *= l.len[static_cast<std::size_t>(k)];
      return n;
    };
    // Only the values of "CUMS" are replaced. The solution's own lists saying which components are
    // retained stay as they are, so the new values must match the old in number.
    if (count(*sol->GetHeadItem(oc)) != count(*cums))
      fail("The SLZ file " + slz + " holds " + std::to_string(count(*cums)) + " cumulative results, " + own + " " +
           std::to_string(count(*sol->GetHeadItem(oc))));
    // The shocked components' first places in SHOC, per variable: each
    // variable's count lies within its components (VNCP of the solution)
    // and the counts add up to the shocks SHOC holds.
    const std::int64_t nv = shck->OrigDims[6];
    const std::int32_t ov = sol->FindHedNo("VNCP");
    const kxhar::TKXHeader* vncp = ov > 0 ? sol->GetHeadItem(ov) : nullptr;
    if (!vncp || !vncp->IsIntegerHeader()) fail("The Solution file " + own + " has no integer header \"VNCP\"");
    auto shck_damaged = [&](const std::string& why) {
      fail(kxdamaged::AtHeader("SLZ file", slz, "SHCK", why));
    };
    // Checked before the loop, which reads both headers at the same v up to nv.
    if (vncp->OrigDims[6] != nv)
      shck_damaged("it holds " + std::to_string(nv) + " counts where " + own + " has " +
                   std::to_string(vncp->OrigDims[6]) + " variables");
    kxhar::PKXHeader pshk;
    std::string emes;
    if (!kxhar::Create2I(pshk, "PSHK", "Start pos of shocks for vars [header VARS] in shocks [header SHOC]", nv, 1, emes))
      throw std::runtime_error(emes);
    // The next free place in "SHOC", from 1. Counts of 2, 0, 3 give the starts 1, 0, 3 and leave p
    // at 6, so "SHOC" must hold 5 shocks. A variable without shocks gets 0.
    std::int64_t p = 1;
    for (std::int64_t v = 1; v <= nv; ++v) {
      const std::int32_t k = shck->GetIntArrElm(v, 1);
      const std::int32_t ncomp = vncp->GetIntArrElm(v, 1);
      if (k < 0 || k > std::max(ncomp, 0))
        shck_damaged("variable " + std::to_string(v) + " has " + std::to_string(k) + " shocked components of its " +
                     std::to_string(ncomp));
      // The limit keeps the 32-bit entry valid; p itself runs on in 64 bits, so the test of the
      // total below still sees the true sum.
      pshk->SetIntArrElm(v, 1, k > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(p, std::numeric_limits<std::int32_t>::max())) : 0);
      p += k;
    }
    if (p - 1 != count(*shoc))
      shck_damaged("the counts add up to " + std::to_string(p - 1) + " shocked components, but \"SHOC\" holds " +
                   std::to_string(count(*shoc)) + " shocks");
    kxhar::PKXHeader vdsc;
    if (!kxhar::Create1C(vdsc, "VDSC", "Verbal description of this simulation", desc, 80, emes))
      throw std::runtime_error(emes);
    for (auto* h : {&cums, &shoc, &shck, &shcl, &pshk, &vdsc}) {
      // Copied before the header is moved into the solution. After its turn *h no longer holds the
      // header, so the six must not be used below this loop.
      const std::string name = (*h)->Header;
      const std::int32_t k = sol->FindHedNo(name);
      if (k > 0) {
        // The solution's own long names stay.
        if (name != "PSHK" && name != "VDSC") (*h)->Name = sol->GetHeadItem(k)->Name;
        sol->SetHeadItem(k, std::move(*h));
      } else {
        // A solution lacking one of these headers gets it added. This cannot happen for "CUMS",
        // whose presence was required above.
        sol->AddItem(std::move(*h));
      }
    }
    c.out.har(target, *sol, c.program);
  }
  // Comes after the last round because the length of the input depends on the number of files and
  // on their descriptions.
  c.in.expect_end();
}

}  // namespace post
