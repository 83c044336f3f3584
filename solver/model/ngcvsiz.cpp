// Sizes of the arrays of coefficients and variables.
#include "solver/model/ngcvsiz.h"

#include <algorithm>
#include <array>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc5.h"
#include "solver/model/model_size.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/alloc_reports.h"
#include "solver/base/named_settings.h"

namespace {

namespace t = nbngcom1;

// One object's arguments as the size routines see them: the extents of all
// its argument sets (up to 15; the pointer rank folds those past 7, the count
// does not), its string length and its description for
// the too-large message.
struct object_shape {
  bool coefficient = true;
  std::int32_t nind = 0;
  std::array<std::int64_t, 15> extents{};
  std::int64_t chlen = 1;  // characters of one element of a string coefficient
};

// Validates the kind and number as every size routine does, and collects
// the extents; a negative set size stops.
object_shape shape_of(std::string_view routine, std::string_view csvctp, std::int32_t csvcno, rt::text_ref errmes) {
  const std::string_view kind = rt::trim(csvctp);
  object_shape s;
  std::int32_t start = 0;
  const rt::farray<std::int32_t, 1>* pool = nullptr;
  if (kind == "cs") {
    if (csvcno < 1 || csvcno > t::numcs) model_stops::stop(routine, errmes, "E - csno out of range", termination::prog_err_id);
    s.nind = t::csnind(csvcno), start = t::csstnp(csvcno), pool = &t::csstn;
    if (t::cstp(csvcno) == 's') s.chlen = t::cschlen(csvcno);
  } else if (kind == "vc") {
    if (csvcno < 1 || csvcno > t::numvc) model_stops::stop(routine, errmes, "E - vcno out of range", termination::prog_err_id);
    s.coefficient = false;
    s.nind = t::vcnind(csvcno), start = t::vcstnp(csvcno), pool = &t::vcstn;
  } else {
    model_stops::stop(routine, errmes, "E-bad csvctp (cs/vc)", termination::prog_err_id);
  }
  s.nind = std::clamp(s.nind, 0, 15);
  for (std::int32_t k = 1; k <= s.nind; ++k) {
    const std::int32_t n = t::ssz((*pool)(start + k - 1));
    if (n < 0) model_stops::stop(routine, errmes, "E-Set size should not be negative", termination::prog_err_id);
    s.extents[static_cast<std::size_t>(k - 1)] = n;
  }
  return s;
}

// "Coefficient " + name or "Variable " + name, as the too-large message
// names the array.
std::string description_of(bool coefficient, std::int32_t no) {
  return coefficient ? "Coefficient " + t::csnam(no).str() : "Variable " + t::vcnam(no).str();
}

// The report of an array the build cannot hold, then the stop.
[[noreturn]] void too_large(std::string_view description, std::int32_t maxint, rt::text_ref errmes) {
  kx_output::kx_to_out_1('t', 0,
                         R"(\\n %% It seems that the array for )" + std::string(rt::trim(description)) +
                             R"( has size\\n   larger than )" + std::to_string(maxint) +
                             ". At present Kestran does not allow such arrays.");
  kxmanref::manreftt("kxd9.4.1.1", "[See section 4.1.1 of KXD-9.]", errmes);
  model_stops::stop("NGTARSZ", errmes, "E-One array too large", termination::user_err_id);
}

}  // namespace

void ngcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, rt::text_ref errmes) {
  const object_shape s = shape_of("NGCVSIZI8", csvctp, csvcno, errmes);
  size = 1;
  for (std::int32_t k = 0; k < s.nind; ++k) size *= s.extents[static_cast<std::size_t>(k)];
  size *= s.chlen;
}

void ngcvsiz(std::string_view csvctp, std::int32_t csvcno, std::int32_t& size, rt::text_ref errmes) {
  const object_shape s = shape_of("NGCVSIZ", csvctp, csvcno, errmes);
  std::int64_t product = 1;
  for (std::int32_t k = 0; k < s.nind; ++k) product *= s.extents[static_cast<std::size_t>(k)];
  const bool checked = s.coefficient || t::vcstat(csvcno) == 'c' || t::vcstat(csvcno) == 'b' || t::vcstat(csvcno) == 'B';
  // An unchecked object still has to fit the 4-byte result: the product is
  // worked in 8 bytes and one that does not fit gets the same report.
  if (checked || product > INT32_MAX) {
    std::int32_t total = 0;
    ngtarsz(s.nind, s.extents.data(), description_of(s.coefficient, csvcno), total, errmes);
    if (total != product) model_stops::stop("NGCVSIZ", errmes, "E-SIZE1 problem", termination::prog_err_id);
  }
  if (s.coefficient && t::cstp(csvcno) == 's') {
    // The characters of a string coefficient must fit as well.
    const std::array<std::int64_t, 2> chars{product, s.chlen};
    std::int32_t total = 0;
    ngtarsz(2, chars.data(), description_of(true, csvcno), total, errmes);
    product = total;
  }
  size = static_cast<std::int32_t>(product);
}

void ngcvsizbytes(std::string_view csvctp, std::int32_t csvcno, std::int64_t& bytes, rt::text_ref errmes) {
  std::int64_t count = 0;
  ngcvsizi8(csvctp, csvcno, count, errmes);
  std::int64_t unit = 4;
  if (rt::trim(csvctp) == "cs") {
    const char tp = t::cstp(csvcno);
    if (tp == 'r' && ngbas1::usedoublec) unit = 8;
    if (tp == 's') unit = 1;
  }
  bytes = count * unit;
}

std::int64_t ngcssizebytes(std::int32_t csno) {
  switch (t::cstp(csno)) {
    case 'r': return t::cssize(csno) * (ngbas1::usedoublec ? 8 : 4);
    case 'i': return t::cssize(csno) * 4;
    case 's': return t::cssize(csno);
    default: return 0;
  }
}

void ngtarsz(std::int32_t ndim, const std::int64_t* dimsizes, std::string_view description, std::int32_t& totalsize,
             rt::text_ref errmes) {
  const std::int32_t maxint = model_size_maxint("NGTARSZ", errmes);
  // The limit as the checks have always formed it: max int times 1.01 in
  // single precision (2,168,958,464).
  const double limit = static_cast<double>(static_cast<float>(maxint) * 1.01f);
  std::int32_t product = 1;
  double dproduct = 1;
  bool toobig = false;
  for (std::int32_t k = 0; k < ndim; ++k) {
    // The 4-byte product as it wraps; a negative one means the array is too
    // large even where the double product is not past the limit.
    product = static_cast<std::int32_t>(static_cast<std::uint32_t>(product) * static_cast<std::uint32_t>(dimsizes[k]));
    dproduct *= static_cast<double>(dimsizes[k]);
    if (product < 0) toobig = true;
  }
  if (dproduct > limit) toobig = true;
  if (!toobig) {
    totalsize = product;
    return;
  }
  totalsize = 0;
  too_large(description, maxint, errmes);
}

void ngtarsz2(std::string_view csvctp, std::int32_t csvcno, rt::text_ref errmes) {
  const object_shape s = shape_of("NGTARSZ2", csvctp, csvcno, errmes);
  if (s.coefficient) {
    const char tp = t::cstp(csvcno);
    if (tp != 'r' && tp != 'i' && tp != 's') {
      model_stops::stop("NGTARSZ2", errmes, "E-Unexpected CSTP: " + std::string(1, tp), termination::prog_err_id);
    }
  }
  std::int64_t bytes = 0;
  ngcvsizbytes(csvctp, csvcno, bytes, errmes);
  bool toobig = false;
  std::int64_t most = 0;
  kxtoobigtoa(bytes, "", toobig, most, errmes);
  if (toobig) too_large(description_of(s.coefficient, csvcno), model_size_maxint("NGTARSZ2", errmes), errmes);
}

void ngptrdim(std::string_view csvctp, std::int32_t csvcno, std::int32_t& pointerdim, rt::text_ref errmes) {
  std::string_view kind = rt::trim(csvctp);
  if (kind == "uc") kind = "cs";
  std::int32_t nind = 0;
  rt::farray<std::int32_t, 1> sets(15);
  fvinc5::getfullargsetno(kind, csvcno, nind, sets, errmes);
  if (kind == "cs" && t::cstp(csvcno) == 's') {
    pointerdim = 1;
    return;
  }
  pointerdim = std::max(nind, 1);
  if (nind > 7 && t::maxdimptrngprog == 7) pointerdim = 7;
}

std::int64_t ngcsmr(std::int32_t csno, rt::text_ref errmes) {
  std::int32_t mmrdr = 0;
  kxbnf1("mmrdr", mmrdr, errmes);
  std::int64_t size = 0;
  ngcvsizi8("cs", csno, size, errmes);
  return (size - 1) / (mmrdr - 20) + 2;
}
