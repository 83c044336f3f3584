#include "solver/lu/step_driver.h"

#include <cstdint>
#include <limits>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"

namespace {

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();

void not_built_yet(std::string_view name, rt::text_ref errmes) {
  errmes = "E-" + std::string(name) + " not built yet";
  termination::error_stop(name, errmes.view(), termination::prog_err_id);
}

void stop(std::string_view rname, rt::text_ref errmes, std::string_view mess, std::int32_t code) {
  errmes = mess;
  termination::error_stop(rname, errmes.view(), code);
}

// The capacity report the parameter check prints, without its stop: the row
// and the column capacity are both reported before the run stops once.
bool parameter_fits(std::int32_t testva, std::int32_t parval, std::string_view parnam) {
  if (parval >= testva) return true;
  kx_output::kx_to_out_7('t', 0, R"(\\n (Parameter problem with ')", parnam, R"('.)\\n (Current value is )",
                         m_str::str_from_int(parval), " but should be at least ", m_str::str_from_int(testva),
                         R"(.)\\n)");
  return false;
}

}  // namespace

void ngobsz(std::int32_t /*mmnob*/, std::int32_t numob, rt::farray_view<std::int32_t, 1> obnind, std::int32_t dobstn,
            rt::farray_view<std::int32_t, 1> obstn, rt::farray_view<char, 1> obinch, std::int32_t /*mmnst*/,
            rt::farray_view<std::int32_t, 1> stsz, rt::farray_view<std::int32_t, 1> obsz, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGOBSZ";
  kx_callinfo::scope ci(kRname);
  std::int64_t pos = 0;  // running position in obstn
  for (std::int32_t i = 1; i <= numob; ++i) {
    const std::int32_t n = obnind(i);
    if (n < 0 || pos + n > dobstn) stop(kRname, errmes, "E-OBNIND/DOBSTN problem", termination::prog_err_id);
    if (obinch(i) == 'y') {
      // Counted in 8 bytes: a product past the largest 4-byte integer would
      // wrap silently and number the columns wrongly.
      std::int64_t size = 1;
      for (std::int32_t k = 1; k <= n; ++k) {
        size *= stsz(obstn(pos + k));
        if (size > kMaxInt) {
          stop(kRname, errmes, "E-More than 2147483647 components in one object", termination::user_err_id);
        }
      }
      obsz(i) = static_cast<std::int32_t>(size);
    } else if (obinch(i) == 'n') {
      obsz(i) = 0;
    } else {
      stop(kRname, errmes, "E-Unexpected OBINCH", termination::prog_err_id);
    }
    pos += n;
  }
}

void ngrcbf(std::int32_t numvc, rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat,
            std::int32_t numeq, rt::farray_view<std::int32_t, 1> neq, rt::farray_view<char, 1> eqstat,
            rt::farray_view<std::int32_t, 1> colbf, rt::farray_view<std::int32_t, 1> rowbf, std::int32_t& totcol,
            std::int32_t& totrow, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGRCBF";
  kx_callinfo::scope ci(kRname);
  // Offsets of the objects whose status is "c"; the total is what follows
  // the last object. Counted in 8 bytes so that an overflow stops.
  auto offsets = [&](std::int32_t numob, rt::farray_view<std::int32_t, 1> size, rt::farray_view<char, 1> stat,
                     rt::farray_view<std::int32_t, 1> bf, std::string_view what) {
    std::int64_t before = 0;
    for (std::int32_t i = 1; i <= numob; ++i) {
      bf(i) = static_cast<std::int32_t>(before);
      if (stat(i) == 'c') before += size(i);
      if (before > kMaxInt) {
        stop(kRname, errmes, "E-More than 2147483647 " + std::string(what) + " in condensed system",
             termination::user_err_id);
      }
    }
    return static_cast<std::int32_t>(before);
  };
  totcol = offsets(numvc, ncp, vcstat, colbf, "columns");
  totrow = offsets(numeq, neq, eqstat, rowbf, "rows");
  // A system without columns or rows cannot be solved, however many
  // variables or equation blocks the model has.
  if (totcol == 0) stop(kRname, errmes, "E-No vectors in condensed system", termination::prog_err_id);
  if (totrow == 0) stop(kRname, errmes, "E-No equations in condensed system", termination::prog_err_id);
}

void ngpreq(std::int32_t numvc, rt::farray_view<std::int32_t, 1> vcnind, rt::farray_view<char, 1> vcpgch,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, std::int32_t numeq, rt::farray_view<std::int32_t, 1> eqnind,
            rt::farray_view<char, 1> eqpgch, rt::farray_view<std::int32_t, 1> neq, rt::farray_view<char, 1> eqstat,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, std::int32_t mmnst,
            rt::farray_view<std::int32_t, 1> ssz, std::int32_t mmncol, std::int32_t mmnrow,
            rt::farray_view<std::int32_t, 1> colbf, std::int32_t& totcol, rt::farray_view<std::int32_t, 1> rowbf,
            std::int32_t& totrow, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPREQ";
  kx_callinfo::scope ci(kRname);
  ngobsz(numvc, numvc, vcnind, dvcstn, vcstn, vcpgch, mmnst, ssz, ncp, errmes);
  ngobsz(numeq, numeq, eqnind, deqstn, eqstn, eqpgch, mmnst, ssz, neq, errmes);
  ngrcbf(numvc, ncp, vcstat, numeq, neq, eqstat, colbf, rowbf, totcol, totrow, errmes);
  const bool rows_fit = parameter_fits(totrow, mmnrow, "MMNROW");
  const bool cols_fit = parameter_fits(totcol, mmncol, "MMNCOL");
  if (!rows_fit || !cols_fit) {
    kx_output::kx_to_out_1('t', 0,
                           R"(\\n %% At least one of the parameters MMNROW,MMNCOL has a value which is too small.)");
    stop(kRname, errmes, "E-At least one of MMNROW,MMNCOL is too small", termination::user_err_id);
  }
}

void ngoreq(std::int32_t /*eqsun*/, std::int32_t /*numvc*/, rt::text_array_view /*vcnam*/,
            rt::farray_view<std::int32_t, 1> /*ncp*/, std::int32_t /*numcvc*/, rt::text_array_view /*cvcnam*/,
            rt::farray_view<std::int32_t, 1> /*cvcncp*/, std::int32_t /*mmnst*/, std::int32_t /*numst*/,
            rt::farray_view<std::int32_t, 1> /*ssz*/, rt::farray_view<char, 1> /*stelst*/,
            rt::farray_view<std::int32_t, 1> /*elad*/, std::int32_t /*mmel*/, rt::text_array_view /*stel*/,
            std::int32_t /*mmneq*/, std::int32_t /*numeq*/, rt::text_array_view /*eqnam*/,
            rt::farray_view<std::int32_t, 1> /*eqnind*/, rt::farray_view<char, 1> /*eqstat*/, std::int32_t /*deqstn*/,
            rt::farray_view<std::int32_t, 1> /*eqstn*/, std::int32_t /*totrow*/, std::int32_t /*totcol*/,
            std::int32_t /*eqnz*/, std::int32_t /*mmnz*/, rt::farray_view<float, 1> /*eqcoef*/,
            rt::farray_view<std::int32_t, 1> /*eqrow*/, rt::farray_view<std::int32_t, 1> /*eqcol*/, bool /*svef*/,
            std::string_view /*prognv*/, std::int32_t /*dim1*/, rt::farray_view<std::int32_t, 1> /*rowptr*/,
            std::int32_t /*dim2*/, rt::farray_view<std::int32_t, 1> /*colptr*/, std::string_view /*model*/,
            std::int32_t /*vers*/, std::string_view /*modid*/, std::int32_t /*mmi*/, std::int32_t /*mmr*/,
            std::int32_t /*mmc*/, bool& /*keepeqsfile*/, rt::text_ref errmes) {
  not_built_yet("NGOREQ", errmes);
}

void ngeqb(std::string_view /*caller*/, char /*newtan*/, std::int32_t& /*newtcn*/, bool /*use48*/,
           std::string_view /*ssl*/, std::int32_t /*kstepa*/, std::int32_t /*npassa*/, std::int32_t /*ksinta*/,
           bool /*autacc*/, double /*sidone*/, double /*silen*/, bool& /*scaleq*/, bool /*rustp1*/, bool /*rhonew*/,
           std::int32_t& /*strhnz*/, bool /*svef*/, bool /*usenwt*/, bool /*pgdocp*/, bool /*cpdoac*/, bool /*cpalsc*/,
           bool /*ludecomposetranspose*/, bool /*extras*/, std::int32_t& /*lhsnz1*/, float& /*prevas*/,
           std::string_view /*keepaddingrupivcmffile*/, std::string_view /*modifypivotinfocmffile*/, bool /*likeserv1*/,
           bool /*likeserv2*/, std::string_view /*prognv*/, rt::text_ref errmes) {
  not_built_yet("NGEQB", errmes);
}
