// The last write to a new file and the record lengths of text data files.
#include "solver/model/datafiles/nglssw.h"

#include "solver/base/model_stops.h"

namespace {

// The last statement from `numig` down to `first` that is a write (not
// post-simulation) to a logical file of kind "new"; 0 when there is none.
// A statement's write number counts the writes from statement 1 on.
std::int32_t last_new_file_write(std::int32_t numig, std::int32_t first, rt::farray_view<rt::ftext<2>, 1> igtp,
                                 rt::farray_view<char, 1> igpostsim, rt::farray_view<std::int32_t, 1> wrfln,
                                 rt::farray_view<rt::ftext<3>, 1> fltyp) {
  std::int32_t writes = 0;
  for (std::int32_t ig = 1; ig <= numig; ++ig) {
    if (igtp(ig) == "wr") ++writes;
  }
  for (std::int32_t ig = numig; ig >= first; --ig) {
    if (igtp(ig) != "wr") continue;
    const std::int32_t wrno = writes--;
    if (igpostsim(ig) != 'n') continue;
    const std::int32_t flno = wrfln(wrno);
    if (flno == -1) continue;
    if (fltyp(flno) == "new") return ig;
  }
  return 0;
}

}  // namespace

void nglssw(std::int32_t /*mmnig*/, std::int32_t numig, rt::farray_view<rt::ftext<2>, 1> igtp,
            rt::farray_view<char, 1> igpostsim, std::int32_t numigo, std::int32_t /*mmnwr*/,
            rt::farray_view<std::int32_t, 1> wrfln, bool /*dowr*/, std::int32_t /*mmnfl*/,
            rt::farray_view<rt::ftext<3>, 1> fltyp, rt::farray_view<char, 1> /*flfm*/, bool isfnlv,
            rt::ftext<2>& shactp, std::int32_t& shacno, bool& noxssw, rt::text_ref /*errmes*/) {
  const std::int32_t all = last_new_file_write(numig, 1, igtp, igpostsim, wrfln, fltyp);
  if (all > 0) {
    shactp = "wr";
    shacno = all;
  } else {
    shactp = "1";
    shacno = 0;
  }
  const std::int32_t extra = last_new_file_write(numig, numigo + 1, igtp, igpostsim, wrfln, fltyp);
  if (extra > 0) {
    shactp = "wr";
    shacno = extra;
    noxssw = false;
    return;
  }
  noxssw = true;
  if (isfnlv) {
    shactp = "eu";
    shacno = numig + 1;
  }
}

void ngrlut(std::int32_t /*mmnrd*/, std::int32_t numrd, rt::farray_view<char, 1> rdtxor,
            rt::farray_view<std::int32_t, 1> rdfln, rt::farray_view<std::int32_t, 1> rddrls,
            std::int32_t /*mmnfl*/, std::int32_t numfl, rt::farray_view<std::int32_t, 1> flrls,
            rt::text_ref errmes) {
  for (std::int32_t rd = 1; rd <= numrd; ++rd) {
    if (rdtxor(rd) != 's') continue;
    const std::int32_t flno = rdfln(rd);
    if (flno < 1 || flno > numfl) {
      model_stops::stop("NGRLUT", errmes, "E-FLNO out of range", termination::kInternalError);
    }
    if (rddrls(rd) > flrls(flno)) flrls(flno) = rddrls(rd);
  }
  for (std::int32_t flno = 1; flno <= numfl; ++flno) {
    if (flrls(flno) > 0) flrls(flno) = 16 * flrls(flno) + 1;
  }
}
