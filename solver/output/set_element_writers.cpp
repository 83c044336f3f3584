// The writers of set elements: one set to a Header Array, text or GAMS file
// (ngwse, ngwseg) and every set with known elements to a Header Array file
// (ngwase).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/har/classic_writes.h"
#include "solver/model/fvinc3.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/aux_writers.h"
#include "solver/print/text_headings.h"

namespace {

namespace t = nbngcom1;
constexpr std::int32_t kSetElementWritersNameLength = 12;
// The status handed to the internal-write stop when a number does not fit
// the four digits of a header name.
constexpr std::int32_t kSetElementWritersNameNotFormed = 5006;

[[noreturn]] void set_element_writers_stop(std::string_view routine, rt::text_ref errmes, const std::string& message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

void require_known(std::string_view routine, std::int32_t setno, rt::text_ref errmes) {
  if (t::stelst(setno) != 'k')
    set_element_writers_stop(routine, errmes, std::string("E-Unexpected STELST ") + t::stelst(setno));
}

// The first element name of a set in the name store (an empty set may have
// no place of its own there).
std::int32_t first_name(std::int32_t setno) { return t::ssz(setno) > 0 ? t::stadd(setno) : std::max(t::stadd(setno), 1); }

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// True when `name` is the designated header of a set other than `setno`,
// case ignored.
bool designated_elsewhere(std::string_view name, std::int32_t setno) {
  const std::string u = upper(name);
  for (std::int32_t s = 1; s <= t::numst; ++s) {
    if (s != setno && upper(rt::trim(t::stelhd(s).view())) == u) return true;
  }
  return false;
}

// `n` as a four-digit header name; a number that does not fit stops the run
// as a failed internal write.
std::string four_digits(std::int64_t n, rt::text_ref errmes) {
  if (n < 0 || n > 9999) {
    errmes = "E-Internal write error";
    termination::fatal_stop("NGWASE", errmes.view(), termination::int_write_err_id, kSetElementWritersNameNotFormed);
  }
  return rt::fmt_i(n, 4, 4);
}

// The header a set is written under by ngwase.
std::string set_header(std::int32_t setno, rt::text_ref errmes) {
  std::string name(rt::trim(t::stelhd(setno).view()));
  if (name.empty()) name = four_digits(setno, errmes);
  for (std::int64_t k = 1; designated_elsewhere(name, setno); ++k) {
    name = four_digits(setno + k * std::int64_t{t::numst}, errmes);
  }
  return name;
}

}  // namespace

void ngwse(char form, std::int32_t unit, std::int32_t setno, std::string_view header, std::string_view lname,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWSE");
  require_known("NGWSE", setno, errmes);
  switch (form) {
    case 'h':
      putcv(unit, header, fvinc3::stel, fvinc3::mmel, first_name(setno), t::ssz(setno), kSetElementWritersNameLength,
            lname, errmes);
      break;
    case 't':
      txwcar(unit, fvinc3::stel, fvinc3::mmel, first_name(setno), t::ssz(setno), kSetElementWritersNameLength, false,
             header, lname, errmes);
      break;
    case 'g': ngwseg(unit, setno, errmes); break;
    default: set_element_writers_stop("NGWSE", errmes, std::string("E-Unexpected FLFORM: ") + form);
  }
}

void ngwseg(std::int32_t unit, std::int32_t setno, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWSEG");
  require_known("NGWSEG", setno, errmes);
  std::string name(rt::trim(t::stnam(setno).view()));
  if (name.empty()) name = " ";
  kx_output::kx_to_out_1('u', unit, R"(\\n)" + ("SET " + name + " /") + R"(\\n)");
  const std::int32_t first = t::stadd(setno);
  for (std::int32_t i = 0; i < t::ssz(setno); ++i) {
    kx_output::kx_to_out_1('u', unit, rt::trim(fvinc3::stel(first + i).view()));
  }
  kx_output::kx_to_out_1('u', unit, R"(\\n/;)");
}

void ngwase(char form, std::int32_t unit, bool first_pass_si1, bool postsimpass3, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWASE");
  if (!first_pass_si1 && !postsimpass3)
    set_element_writers_stop("NGWASE", errmes, "E-Expect FSTPAS or PostsimPass3 to be true here");
  kx_output::kx_to_out_1('t', 0, R"(\\n (Writing all sets with known elements.))");
  if (form != 'h') set_element_writers_stop("NGWASE", errmes, "E-Unexpected FLFORM");
  for (std::int32_t s = 1; s <= t::numst; ++s) {
    const bool in_pass = (first_pass_si1 && t::stpostsim(s) == 'n') || (postsimpass3 && t::stpostsim(s) == 'y');
    if (t::stelst(s) != 'k' || !in_pass) continue;
    const std::string header = set_header(s, errmes);
    std::string lname = "Set " + std::string(t::stnam(s).view()) + " " + std::string(t::stlb(s).view());
    lname.resize(std::min<std::size_t>(lname.size(), 70));
    kx_output::kx_to_out_1('t', 0, " (Set '" + std::string(rt::trim(t::stnam(s).view())) + "')");
    putcv(unit, header, fvinc3::stel, fvinc3::mmel, first_name(s), t::ssz(s), kSetElementWritersNameLength,
          rt::trim(lname), errmes);
  }
}
