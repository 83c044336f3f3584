/*
 * Helpers for a homogeneity check's output: they decide which variables a test scales or holds,
 * shape names, component texts and table lines, write headings to the log, and name and open the
 * report file. The text helpers return new strings and leave printing to say, so a caller can
 * collect table lines and print them later in another order. table_line and table_rule share one
 * column layout and have to be changed together.
 */
#include "solver/sim/homo_report.h"

#include <algorithm>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"

namespace homo_report {

namespace t = nbngcom1;

std::string rule(char c, std::int32_t n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), c); }

void say(std::string_view text) { kx_output::kx_to_out_1('t', 0, text); }

// A value variable is scaled in both tests; otherwise the real test ('r') scales quantities and
// any other test character scales prices. held is the counterpart, with the price and quantity
// roles swapped.
bool scaled(char test, char vpq) {
  if (vpq == ngbas1::vpqtypevalue) return true;
  return vpq == (test == 'r' ? ngbas1::vpqtypequantity : ngbas1::vpqtypeprice);
}

bool held(char test, char vpq) {
  if (vpq == ngbas1::vpqtypenone) return true;
  return vpq == (test == 'r' ? ngbas1::vpqtypeprice : ngbas1::vpqtypequantity);
}

// Keeps the first six and last four characters of a name longer than 12, so "ABCDEFGHIJKLMNO" with
// ".." becomes "ABCDEF..LMNO". Different long names can shorten to the same text.
std::string shortened(std::string_view name, std::string_view joiner) {
  const std::string_view n = rt::trim(name);
  if (n.size() <= 12) return std::string(n);
  return std::string(n.substr(0, 6)).append(joiner).append(n.substr(n.size() - 4));
}

// Pads to four digits, 7 giving "0007". A number that does not fit gives an empty string, which
// the caller has to test for.
std::string header_number(std::int32_t n) {
  if (n < 0 || n > 9999) return {};
  std::string s = std::to_string(n);
  return std::string(4 - s.size(), '0') + s;
}

void list_unspecified() {
  bool any = false;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    if ((t::vcstat(v) != 'c' && t::vcstat(v) != 'b') || t::vcvpqtype(v) != ngbas1::vpqtypeunspecified) continue;
    // The heading waits for the first hit, so a model with no such variable prints nothing.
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

std::pair<std::string, std::string> split_component(std::string_view text, std::int32_t len) {
  const std::string_view whole = text.substr(0, std::clamp<std::size_t>(static_cast<std::size_t>(std::max(len, 0)), 0,
                                                                        text.size()));
  const std::size_t p = whole.find('(');
  if (p == std::string_view::npos) return {std::string(whole), {}};
  // The last character is dropped as the closing bracket without being looked at: "p(north)" gives
  // "p" and "north". The other branch keeps the length from going below zero when the text ends at
  // the opening bracket.
  const std::size_t end = whole.size() > p + 1 ? whole.size() - 1 : p + 1;
  return {std::string(whole.substr(0, p)), std::string(whole.substr(p + 1, end - (p + 1)))};
}

namespace {
std::string padded(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, std::min(s.size(), w)));
  r.resize(w, ' ');
  return r;
}
// Unlike padded, this never cuts, so a long number widens its column and keeps its digits.
std::string right(std::string_view s, std::size_t w) {
  return s.size() >= w ? std::string(s) : std::string(w - s.size(), ' ') + std::string(s);
}
}  // namespace

std::string table_line(std::string_view name, std::string_view metric19, std::int32_t count, std::int32_t size,
                       std::string_view elements) {
  std::string size_text = std::to_string(size);
  if (size_text.size() < 10) size_text.resize(10, ' ');
  return "    " + padded(name, 15) + " | " + std::string(metric19) + "|" + right(std::to_string(count), 10) + "/" +
         size_text + "| " + std::string(rt::trim(elements));
}

std::string table_rule() { return "    " + rule('-', 16) + "|" + rule('-', 20) + "|" + rule('-', 21) + "|" + rule('-', 41); }

std::string solution_root(rt::text_ref errmes) {
  rt::ftext<32> suffix;
  std::int32_t lsuf = 0;
  kxsuf("sln", suffix, lsuf, errmes);
  rt::ftext<512> root;
  root = ngbas1::slnfil.view();
  kxomsf(root, suffix.trimmed(), errmes);
  return std::string(root.trimmed());
}

std::int32_t open_report(const std::string& name, std::string_view routine, rt::text_ref errmes) {
  std::int32_t unit = 0;
  kxuni2("new", unit, "outfil", errmes);
  // Starting from false makes an open that leaves the flag alone count as failed.
  bool ok = false;
  opflpn(unit, name, "new", "header", ok, errmes);
  if (!ok) {
    errmes = "E-Could not open output HA file";
    termination::error_stop(routine, errmes, termination::kError);
  }
  return unit;
}

}  // namespace homo_report
