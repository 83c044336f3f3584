// The subset test over the model's subset declarations, and the
// coefficient-or-variable look-up of the statement parsers.
#include "solver/model/nbsmis.h"

#include <algorithm>

#include "solver/base/checks.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcallbacks.h"

namespace {

using ivec = rt::farray_view<std::int32_t, 1>;

// The post-simulation flags column is made on first need, with every
// declaration of the table outside the post-simulation part.
void ensure_postsim_column(std::int32_t numss, rt::text_ref errmes) {
  if (nbngcom1::sspostsim.allocated()) return;
  const std::int32_t n = std::max(numss, nbngcom1::mmnss);
  if (!alloc_protocol::try_allocate(nbngcom1::sspostsim, n)) {
    errmes = "Allocation would exceed memory limit";
    termination::fatal_stop("NBSMNS", errmes.view(), termination::alloc_err_id, 5014);
  }
  nbngcom1::sspostsim.fill('n');
}

bool post_simulation(std::int32_t j) {
  return j <= nbngcom1::sspostsim.size() && nbngcom1::sspostsim(j) == 'y';
}

// Whether declaration j may extend the chain ssdecn(ssdcsk+1 .. ssdcsk+plen)
// whose current set is `c`: it must not lead back to the start set or to a
// set the chain has already left, so cycles cannot make the walk loop.
bool may_extend(std::int32_t j, std::int32_t c, std::int32_t setno, std::int32_t plen, bool ignorepostsimss,
                ivec ssltsn, ivec ssbgsn, std::int32_t ssdcsk, ivec ssdecn) {
  if (ssltsn(j) != c) return false;
  if (ignorepostsimss && post_simulation(j)) return false;
  const std::int32_t big = ssbgsn(j);
  if (big == 0 || big == setno) return false;
  for (std::int32_t k = 1; k <= plen; ++k) {
    if (ssltsn(ssdecn(ssdcsk + k)) == big) return false;
  }
  return true;
}

}  // namespace

void nbsmis(std::int32_t setno1, std::int32_t setno2, bool ignorepostsimss, std::int32_t mmnss, std::int32_t numss,
            ivec ssltsn, ivec ssbgsn, bool& answer, std::int32_t& level, std::int32_t dssdc, std::string_view dname,
            std::int32_t ssdcsk, ivec ssdecn, rt::text_ref errmes) {
  answer = false;
  if (setno1 == setno2) {
    answer = true;
    level = 0;
    return;
  }
  for (std::int32_t i = 1; i <= numss; ++i) {
    if (ignorepostsimss) {
      char flag[1];
      nbsssp(i, rt::text_ref(flag, 1), errmes);
      if (flag[0] == 'y') continue;
    }
    if (ssltsn(i) == setno1 && ssbgsn(i) == setno2) {
      // The stack must have room for the declaration found.
      incpar(ssdcsk + 1, dssdc, dname, errmes);
      answer = true;
      level = 1;
      ssdecn(ssdcsk + 1) = i;
      return;
    }
  }
  if (!rt::text_equal(dname, kChainWalkStack)) return;
  std::int32_t curlev = 0;
  for (;;) {
    bool found = false;
    nbsmns(setno1, curlev, ignorepostsimss, mmnss, numss, ssltsn, ssbgsn, dssdc, dname, ssdcsk, ssdecn, found,
           errmes);
    if (!found) {
      answer = false;
      return;
    }
    if (ssbgsn(ssdecn(ssdcsk + curlev)) == setno2) {
      answer = true;
      level = curlev;
      return;
    }
  }
}

void nbsmns(std::int32_t setno, std::int32_t& curlev, bool ignorepostsimss, std::int32_t, std::int32_t numss,
            ivec ssltsn, ivec ssbgsn, std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk, ivec ssdecn,
            bool& found, rt::text_ref errmes) {
  found = false;
  if (numss == 0) return;
  ensure_postsim_column(numss, errmes);
  if (curlev < 0) {
    model_stops::stop("NBSMNS", errmes, "E-CURLEV must not be negative", termination::user_err_id);
  }
  // Descend from the chain's last set.
  const std::int32_t c = curlev == 0 ? setno : ssbgsn(ssdecn(ssdcsk + curlev));
  for (std::int32_t j = 1; j <= numss; ++j) {
    if (may_extend(j, c, setno, curlev, ignorepostsimss, ssltsn, ssbgsn, ssdcsk, ssdecn)) {
      ++curlev;
      incpar(ssdcsk + curlev, dssdc, dname, errmes);
      ssdecn(ssdcsk + curlev) = j;
      found = true;
      return;
    }
  }
  // Otherwise sideways at the deepest level that has a next declaration.
  while (curlev > 0) {
    const std::int32_t d = ssdecn(ssdcsk + curlev);
    const std::int32_t from = ssltsn(d);
    for (std::int32_t j = d + 1; j <= numss; ++j) {
      if (may_extend(j, from, setno, curlev - 1, ignorepostsimss, ssltsn, ssbgsn, ssdcsk, ssdecn)) {
        ssdecn(ssdcsk + curlev) = j;
        found = true;
        return;
      }
    }
    --curlev;
  }
}

void nbsmcv(std::string_view name, bool& found, char& which, std::int32_t& pos, std::int32_t mmncs,
            std::int32_t numcs, rt::text_array_view csnam, std::int32_t mmnvc, std::int32_t numvc,
            rt::text_array_view vcnam, rt::text_ref postsimch, rt::text_ref errmes) {
  postsimch = "";
  found = false;
  pos = 0;
  gicfd(name, mmncs, csnam, 1, numcs, found, pos, errmes);
  if (found) {
    which = 'c';
    char flag[1];
    nbscsp(pos, rt::text_ref(flag, 1), errmes);
    postsimch = std::string_view(flag, 1);
    return;
  }
  gicfd(name, mmnvc, vcnam, 1, numvc, found, pos, errmes);
  if (found) {
    which = 'v';
    return;
  }
  which = ' ';
  pos = 0;
}
