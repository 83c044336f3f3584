#include "solver/closure/text_vector.h"

#include "solver/base/checks.h"
#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/text_array.h"
#include "solver/output/hmd_line.h"
#include "solver/output/text_values.h"

void read_text_vector(std::int32_t unit, std::span<float> vect, std::string_view dvname, std::int64_t& nvalues,
                      bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("RDTXVEC");
  doneok = false;
  nvalues = 0;
  rt::farray<std::int32_t, 1> dimsz(15), arg(15);
  rt::farray<rt::ftext<12>, 1> arge(15);
  rt::farray<rt::ftext<12>, 1> dsstnm(1);
  std::int32_t numdim = 0, lengthstrings = 0;
  char dattp = 'r';
  rt::ftext<3> dftopt;
  rt::ftext<4> header;
  rt::ftext<70> lname;
  rt::ftext<12> csname;
  bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
  txhmdf(unit, dimsz, numdim, true, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname, false,
         cffnd, 1, 0, dsstnm, csname, arg, arge, errmes);
  if (imeof || !isok) return;
  // A vector is read whole: up to seven sizes, the others 1.
  if (numdim > 7) return;
  rt::farray<std::int32_t, 1> rdsz(7);
  nvalues = 1;
  for (std::int32_t k = 1; k <= 7; ++k) {
    rdsz(k) = k <= numdim ? dimsz(k) : 1;
    nvalues *= rdsz(k);
  }
  if (nvalues > static_cast<std::int64_t>(vect.size())) {
    incpar(static_cast<std::int32_t>(nvalues > INT32_MAX ? INT32_MAX : nvalues), static_cast<std::int32_t>(vect.size()),
           dvname, errmes);
    return;
  }
  rt::farray_view<float, 1> work(vect.data(), static_cast<std::int64_t>(vect.size()));
  r7rvtx(unit, dftopt.view(), rdsz, numdim, work, static_cast<std::int32_t>(vect.size()), 1, doneok, errmes);
}
