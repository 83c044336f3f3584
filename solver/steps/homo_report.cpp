/*
 * Formats the terminal lines of the homogeneity checks, sorts VPQ types into moved and held ones,
 * and writes report headers. A report starts with `solution_root` or another source for its name,
 * then `open_report` gives the unit, `object_sets` describes the dimensions and `put_v3` passes
 * that description and the data to the header writer. Failures found here go through `stop`, which
 * does not return to its caller.
 */
#include "solver/steps/homo_report.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "solver/base/error_return.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/har/kxbas1_procedures.h"
#include "solver/har/putheaders.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/steps/kxreinf.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"

namespace homo_report {

namespace t = nbngcom1;

// A negative count gives an empty string; converted directly to an unsigned size it would become
// huge.
std::string rule(char c, std::int32_t n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), c); }

// The message goes into `errmes` first because `error_stop` takes its text from there. The final
// throw keeps the [[noreturn]] promise if that call comes back.
void stop(std::string_view routine, rt::text_ref errmes, std::string_view message, std::int32_t code) {
  hand_back(errmes, message);
  termination::error_stop(routine, errmes, code);
  throw std::logic_error("error_stop returned");  // only 17000 in recovery mode returns
}

void say(std::string_view text) { kx_output::kx_to_out_1('t', 0, text); }

// Together with `held` this splits the types: the real test moves "v" and "q" and holds "p" and
// "n". Type "u" is in neither group, so callers must deal with it separately.
bool scaled(char test, char vpq) {
  if (vpq == ngbas1::vpqtypevalue) return true;
  return vpq == (test == 'r' ? ngbas1::vpqtypequantity : ngbas1::vpqtypeprice);
}

bool held(char test, char vpq) {
  if (vpq == ngbas1::vpqtypenone) return true;
  return vpq == (test == 'r' ? ngbas1::vpqtypeprice : ngbas1::vpqtypequantity);
}

std::string shortened(std::string_view name, std::string_view joiner) {
  const std::string_view n = rt::trim(name);
  if (n.size() <= 12) return std::string(n);
  // With joiner "..", "EquationPrice1" becomes "Equati..ice1", 12 characters. Names that share
  // their first six and last four characters become identical.
  return std::string(n.substr(0, 6)).append(joiner).append(n.substr(n.size() - 4));
}

std::string header_number(std::int32_t n) {
  // The range test also protects the padding below: five digits would make the unsigned 4 - size
  // wrap round.
  if (n < 0 || n > 9999) return {};
  std::string s = std::to_string(n);
  return std::string(4 - s.size(), '0') + s;
}

// gcc 12 takes the inlined copies of the joined short strings below for
// writes past a string's end (false -Warray-bounds and -Wstringop-overflow):
// nothing is out of bounds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
void list_unspecified() {
  // Set at the first match, so the heading appears once and not at all for an empty list.
  bool any = false;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    if ((t::vcstat(v) != 'c' && t::vcstat(v) != 'b') || t::vcvpqtype(v) != ngbas1::vpqtypeunspecified) continue;
    if (!any) {
      say("");
      say(rule('-', 30) + " Variables with unspecified VPQ Type " + rule('-', 30) + "\\\\n");
    }
    any = true;
    say("    " + std::string(t::vcnam(v).trimmed()));
  }
  if (any) say("");
}

void say_no_orig_level_heading() {
  say(rule('-', 27) + " VARIABLE(CHANGE) without ORIG_LEVEL value " + rule('-', 27) + "\\\\n");
}
#pragma GCC diagnostic pop

std::pair<std::string, std::string> split_component(std::string_view text, std::int32_t len) {
  // A negative `len` counts as 0 and one beyond the text is cut to its size.
  const std::string_view whole = text.substr(0, std::clamp<std::size_t>(static_cast<std::size_t>(std::max(len, 0)), 0,
                                                                        text.size()));
  const std::size_t p = whole.find('(');
  if (p == std::string_view::npos) return {std::string(whole), {}};
  // The last character is dropped as the closing parenthesis: "x(a,b)" has p = 1 and end = 5,
  // giving "x" and "a,b". For a text ending in "(" the end is moved to p + 1, which leaves an
  // empty element part.
  const std::size_t end = whole.size() > p + 1 ? whole.size() - 1 : p + 1;
  return {std::string(whole.substr(0, p)), std::string(whole.substr(p + 1, end - (p + 1)))};
}

namespace {
std::string padded(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, std::min(s.size(), w)));
  r.resize(w, ' ');
  return r;
}
// Unlike `padded`, this never cuts: a number wider than its column pushes the rest of the line to
// the right.
std::string right(std::string_view s, std::size_t w) {
  return s.size() >= w ? std::string(s) : std::string(w - s.size(), ' ') + std::string(s);
}
}  // namespace

std::string table_line(std::string_view name, std::string_view metric19, std::int32_t count, std::int32_t size,
                       std::string_view elements) {
  std::string size_text = std::to_string(size);
  // Resized only when shorter, so that no digit of a long number is lost.
  if (size_text.size() < 10) size_text.resize(10, ' ');
  return "    " + padded(name, 15) + " | " + std::string(metric19) + "|" + right(std::to_string(count), 10) + "/" +
         size_text + "| " + std::string(rt::trim(elements));
}

// The widths follow `table_line`: 15 + 1 for the name, 1 + 19 for the metric and 10 + 1 + 10 for
// count and size.
std::string table_rule() { return "    " + rule('-', 16) + "|" + rule('-', 20) + "|" + rule('-', 21) + "|" + rule('-', 41); }

std::string solution_root(rt::text_ref errmes) {
  rt::ftext<32> suffix;
  std::int32_t lsuf = 0;
  kxsuf("sln", suffix, lsuf, errmes);
  rt::ftext<512> root;
  root = ngbas1::slnfil.view();
  // Works on the local copy, so the stored Solution file name keeps its suffix.
  kxomsf(root, suffix.trimmed(), errmes);
  return std::string(root.trimmed());
}

std::int32_t open_report(const std::string& name, std::string_view routine, rt::text_ref errmes) {
  std::int32_t unit = 0;
  kxuni2("new", unit, "outfil", errmes);
  bool ok = false;
  opflpn(unit, name, "new", "header", ok, errmes);
  if (!ok) stop(routine, errmes, "E-Could not open output HA file", termination::kError);
  return unit;
}

header_sets object_sets(std::int32_t nind, std::int32_t start, std::int32_t dpool, rt::farray_view<std::int32_t, 1> pool,
                        std::int32_t details_size, std::int32_t details_address, rt::text_ref errmes) {
  header_sets s;
  kxreinf(nind, start, dpool, pool, t::mmnst, t::ssz, t::stnam, rt::text_array_view(t::stelst.data(), 1, t::stelst.size()),
          t::stadd, 15, s.sizes, s.setnames, s.setno, s.status, s.elad, s.elno, errmes);
  // "Details" takes the place after the argument sets, so `nind` may be at most 14 for arrays of
  // 15. Two arguments give three dimensions.
  s.ndim = nind + 1;
  s.sizes(s.ndim) = details_size;
  s.setnames(s.ndim) = "Details";
  s.status(s.ndim) = "k";
  s.elno(s.ndim) = 0;
  s.elad(s.ndim) = details_address;
  return s;
}

void put_v3(std::int32_t unit, std::string_view header, const header_sets& sets, const std::string& names,
            std::span<float> data, std::string_view csname, std::string_view lname, bool report, rt::text_ref errmes) {
  kxbas1_variables::tphasetandeltinfo info;
  kxbas1_procedures::inithasetandeltinfo(info, errmes);
  info.coeffdimknown = true;
  info.coeffdim = sets.ndim;
  info.csname = csname;
  info.setinfoknown = true;
  std::int32_t nk = 0;
  // All 15 entries are copied, but only those within `ndim` count as dimensions with known
  // elements.
  for (std::int32_t k = 1; k <= 15; ++k) {
    info.setnames(k) = sets.setnames(k).view();
    info.argstatus(k) = sets.status(k).view()[0];
    info.argelno(k) = sets.elno(k);
    info.argelad(k) = sets.elad(k);
    info.argeltnames(k).blank();
    if (k <= sets.ndim && info.argstatus(k) == 'k') ++nk;
  }
  info.numsetargwitheltshere = nk;
  info.numargwhichareelements = 0;
  info.stel = names;
  // Names are packed in slots of 12 characters without separators: 36 characters are 3 names. A
  // length that is no multiple of 12 would lose its tail in this count.
  info.numstringsinstel = static_cast<std::int64_t>(names.size() / 12);
  info.lenstringsinstel = 12;
  info.totalsizestel = static_cast<std::int64_t>(names.size());
  kxbas1_procedures::workoutcoeffplusargsasstring(info, info.coeffplusargsasstring.ref(), errmes);

  // Unused dimensions stay at 1 and leave the product of the sizes unchanged. With all starts at 1
  // and `dims` also passed as the amount to write, the whole array goes out in one piece.
  std::vector<std::int64_t> dims(15, 1), start(15, 1);
  for (std::int32_t k = 1; k <= sets.ndim; ++k) dims[static_cast<std::size_t>(k - 1)] = sets.sizes(k);
  putheaders::putv3haess_args a;
  a.unit = unit;
  a.header = header;
  a.numdims = sets.ndim;
  a.dimarray = dims;
  a.writefromsingle = true;
  a.sizesinglearray = static_cast<std::int64_t>(data.size());
  a.singlearr = data;
  a.stposarray = start;
  a.hmtowritearray = dims;
  a.writse = true;
  a.hsei = &info;
  a.lname = lname;
  a.report = report;
  putv3haenossnc(a, errmes);
}

}  // namespace homo_report
