#include "solver/model/value_writers.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/har/putheaders.h"
#include "solver/model/datafiles/nghwct.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc4.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/base/ngdebg.h"
#include "solver/model/updated_copies.h"
#include "solver/print/array_text_io.h"
#include "solver/model/display_file.h"
#include "solver/base/named_settings.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

namespace t = nbngcom1;
constexpr std::int32_t kValueWritersMaxArgs = 15;
constexpr std::int32_t kValueWritersMaxChain = 60;

[[noreturn]] void value_writers_stop(std::string_view routine, rt::text_ref errmes, const std::string& message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

bool condensed(std::int32_t vcno) {
  const char st = t::vcstat(vcno);
  return st == 'B' || st == 'b' || st == 'c';
}

std::int32_t entry(std::span<const std::int32_t> v, std::int32_t k) {
  return static_cast<std::size_t>(k) <= v.size() ? v[static_cast<std::size_t>(k - 1)] : 0;
}

// The line before the refusal of a variable that is not in the condensed model.
void say_subbed_out(std::int32_t vcno) {
  kx_output::kx_to_out_1('t', 0, " Variable " + std::string(t::vcnam(vcno).trimmed()) + " number " +
                                     std::to_string(vcno) +
                                     R"( has been subbed out or omitted\\n    so cannot write its values.)");
}

// The name of element `elt` of set `set` in the element-name store.
std::string_view value_writers_element_name(std::int32_t set, std::int64_t elt) {
  return fvinc3::stel(static_cast<std::int64_t>(t::stadd(set)) + elt - 1).trimmed();
}

// The default long name of a variable: its name, " #", its label and "#"
// right after the label's last character, within 1024 characters.
std::string variable_long_name(std::int32_t vcno) {
  std::string s = std::string(t::vcnam(vcno).trimmed()) + " #" + std::string(t::vclb(vcno).trimmed()) + "#";
  if (s.size() > 1024) s.resize(1024);
  return s;
}

// The subset chains worked out for one write, over the model's subset maps.
subset_chains chains_of(std::array<std::int32_t, kValueWritersMaxArgs>& nssmap,
                        std::array<std::int64_t, kValueWritersMaxChain>& ssmpsk) {
  return subset_chains{.nssmap = rt::farray_view<std::int32_t, 1>(nssmap.data(), kValueWritersMaxArgs),
                       .mxmpsk = kValueWritersMaxChain,
                       .ssmpsk = rt::farray_view<std::int64_t, 1>(ssmpsk.data(), kValueWritersMaxChain),
                       .dssmp = fvinc6::ssmp.size(),
                       .ssmp = fvinc6::ssmp,
                       .mmnss = static_cast<std::int32_t>(t::ssios.size()),
                       .ssios = t::ssios};
}

// The model's set and element tables as the text and display back ends read
// them (element addresses set up by the caller).
layout_sets model_sets() {
  return layout_sets{.mmnst = t::mmnst,
                     .stnm = rt::text_array_view(t::stnam),
                     .stelst = t::stelst,
                     .elad = t::eladi8,
                     .mmel = fvinc3::mmel,
                     .lenstringsinstel = 12,
                     .stel = rt::text_array_view(fvinc3::stel)};
}

// The text back end: the "how much data" heading when asked, then the part
// of the array chosen, through the subset chains, on `unit` (0: terminal).
void write_text(std::string_view kind, std::int32_t csvcno, char source, std::int32_t chlen, std::int32_t nind,
                std::int32_t unit, bool heading, rt::ftext<3>& layout, std::string_view datsep,
                const std::string& lname, const rt::ftext<40>& header,
                std::array<std::int64_t, kValueWritersMaxArgs>& dims,
                std::array<std::int64_t, kValueWritersMaxArgs>& start,
                std::array<std::int64_t, kValueWritersMaxArgs>& count,
                const std::array<std::int32_t, kValueWritersMaxArgs>& localset,
                const std::array<std::int32_t, kValueWritersMaxArgs>& localelt, const rt::farray<std::int32_t, 1>& full,
                std::array<std::int32_t, kValueWritersMaxArgs>& nssmap,
                std::array<std::int64_t, kValueWritersMaxChain>& ssmpsk, const flat_values& values,
                const ngbas1::tpcscpointers& cscp, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGWCVVA";
  std::int32_t mxrecl = 0;
  kxbnf1("mxrecl", mxrecl, errmes);
  const std::string name(kind == "cs" ? t::csnam(csvcno).trimmed() : t::vcnam(csvcno).trimmed());
  // The set shown is the argument's own set where one element is chosen.
  rt::farray<std::int32_t, 1> setno(kValueWritersMaxArgs), eltno4(kValueWritersMaxArgs), num(kValueWritersMaxArgs);
  rt::farray<std::int64_t, 1> eltno(kValueWritersMaxArgs);
  setno.fill(0), eltno4.fill(0), eltno.fill(0), num.fill(1);
  for (std::int32_t k = 1; k <= nind; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    setno(k) = localelt[i] > 0 ? full(k) : localset[i];
    eltno4(k) = eltno(k) = localelt[i];
    num(k) = static_cast<std::int32_t>(count[i]);
  }
  const std::string_view lay = layout.trimmed();
  if (heading) {
    const std::string_view sep = (lay == "sso" || lay == "sse") && rt::trim(datsep) == "," ? ":" : ",";
    const char type = source == 'c' ? 's' : source == 'i' ? 'i' : 'r';
    nghwct2(unit, name, type, nind, num, sep, "", setno, eltno4, t::mmnst, rt::text_array_view(t::stnam), t::stelst,
            t::stadd, fvinc3::mmel, rt::text_array_view(fvinc3::stel), errmes);
  }
  const subset_chains chains = chains_of(nssmap, ssmpsk);
  const layout_source arr = source == 'r'   ? layout_source::of(values.single)
                            : source == 'd' ? layout_source::of(values.dbl)
                            : source == 'i' ? layout_source::of(values.ints)
                                            : layout_source::of(cscp.pcvalues1, chlen);
  const layout_sets sets = model_sets();
  bool doneok = false;
  rwrictxss(
      "w", unit, true, false, std::max(nind, 1), rt::farray_view<std::int64_t, 1>(dims.data(), kValueWritersMaxArgs),
      rt::farray_view<std::int64_t, 1>(start.data(), kValueWritersMaxArgs), arr,
      rt::farray_view<std::int64_t, 1>(count.data(), kValueWritersMaxArgs), layout.ref(), datsep, false, mxrecl, chains,
      ngrun1::neltx, true, name, setno, eltno, sets, fvinc1::echo1, doneok, true, header.view(), lname, errmes);
  if (!doneok) value_writers_stop(routine, errmes, "E-Stop because of RWRICTXSS error");
}

// The display back end: the part of the array chosen, through the subset
// chains, as one display on the Display file of `unit`, with the file's
// page layout and the page and line carried from the display before.
void write_display(std::string_view kind, std::int32_t csvcno, char source, std::int32_t nind, std::int32_t unit,
                   std::array<std::int64_t, kValueWritersMaxArgs>& dims,
                   std::array<std::int64_t, kValueWritersMaxArgs>& start,
                   std::array<std::int64_t, kValueWritersMaxArgs>& count,
                   const std::array<std::int32_t, kValueWritersMaxArgs>& localset,
                   const std::array<std::int32_t, kValueWritersMaxArgs>& localelt,
                   const rt::farray<std::int32_t, 1>& full, std::array<std::int32_t, kValueWritersMaxArgs>& nssmap,
                   std::array<std::int64_t, kValueWritersMaxChain>& ssmpsk, const flat_values& values,
                   rt::text_ref errmes) {
  // The set shown is the argument's own set where one element is chosen.
  std::array<std::int32_t, kValueWritersMaxArgs> bigset{}, smallset{};
  std::array<std::int64_t, kValueWritersMaxArgs> eltno{};
  for (std::int32_t k = 1; k <= nind; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    bigset[i] = full(k);
    smallset[i] = localelt[i] > 0 ? full(k) : localset[i];
    eltno[i] = localelt[i];
  }
  rt::ftext<40> name;
  name = kind == "cs" ? t::csnam(csvcno).view() : t::vcnam(csvcno).view();
  rt::farray<rt::ftext<80>, 1> label(1);  // the display label is blank
  display_request rq;
  rq.caller = "ng";
  rq.dspun = unit;
  rq.cname = name.view();
  rq.cdim = nind;
  rq.dimarray = rt::farray_view<std::int64_t, 1>(dims.data(), kValueWritersMaxArgs);
  rq.stposarray = rt::farray_view<std::int64_t, 1>(start.data(), kValueWritersMaxArgs);
  rq.counts = rt::farray_view<std::int64_t, 1>(count.data(), kValueWritersMaxArgs);
  rq.source = source == 'r'   ? layout_source::of(values.single)
              : source == 'd' ? layout_source::of(values.dbl)
                              : layout_source::of(values.ints);
  rq.bigsetnoarray = rt::farray_view<std::int32_t, 1>(bigset.data(), kValueWritersMaxArgs);
  rq.smallsetnoarray = rt::farray_view<std::int32_t, 1>(smallset.data(), kValueWritersMaxArgs);
  rq.eltnoarray = rt::farray_view<std::int64_t, 1>(eltno.data(), kValueWritersMaxArgs);
  rq.sets = model_sets();
  rq.nlabel = 1;
  rq.label = rt::text_array_view(label);
  ngdspss(rq, chains_of(nssmap, ssmpsk), ngdspi, ngdspl, errmes);
}

}  // namespace

void nghasecv(std::string_view csvctp, std::int32_t csvcno, bool usearginfo, std::span<const std::int32_t> argsetno,
              std::span<const std::int32_t> argeltno, kxbas1_variables::tphasetandeltinfo& h, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGHASECV");
  constexpr std::string_view routine = "NGHASECV";
  h.stel.reset();
  kxbas1_procedures::inithasetandeltinfo(h, errmes);
  h.coeffdimknown = true;
  h.setinfoknown = true;
  const std::string_view kind = rt::trim(csvctp);
  std::string name;
  if (kind == "cs") {
    if (csvcno < 1 || csvcno > t::numcs) value_writers_stop(routine, errmes, "E - csno out of range");
    name = t::csnam(csvcno).trimmed();
  } else if (kind == "vc") {
    if (csvcno < 1 || csvcno > t::numvc) value_writers_stop(routine, errmes, "E - vcno out of range");
    if (!condensed(csvcno)) {
      say_subbed_out(csvcno);
      value_writers_stop(routine, errmes, "E-Variable not in condensed model");
    }
    name = t::vcnam(csvcno).trimmed();
  } else {
    value_writers_stop(routine, errmes, "E-bad csvctp (cs/vc): " + std::string(csvctp));
  }
  std::int32_t nind = 0;
  rt::farray<std::int32_t, 1> full(kValueWritersMaxArgs);
  fvinc5::getfullargsetno(kind, csvcno, nind, full, errmes);
  h.coeffdim = nind;
  h.csname = name;

  std::array<std::int32_t, kValueWritersMaxArgs> set{};
  std::int64_t nnames = 0;
  std::int32_t longest = 0, ne = 0, nk = 0;
  for (std::int32_t k = 1; k <= kValueWritersMaxArgs; ++k) {
    h.argstatus(k) = 'u';
    h.argelad(k) = 0;
    h.argelno(k) = 0;
    if (k > nind) continue;
    const std::int32_t s = usearginfo ? entry(argsetno, k) : full(k);
    set[static_cast<std::size_t>(k - 1)] = s;
    h.setnames(k) = t::stnam(s).view();
    if (t::stelst(s) != 'k') continue;
    if (usearginfo && entry(argeltno, k) >= 1) {
      h.argstatus(k) = 'e';
      ++ne;
      ++nnames;
      longest = std::max<std::int32_t>(
          longest, static_cast<std::int32_t>(value_writers_element_name(s, entry(argeltno, k)).size()));
    } else {
      h.argstatus(k) = 'k';
      ++nk;
      nnames += std::max(t::ssz(s), 0);
      for (std::int32_t e = 1; e <= t::ssz(s); ++e)
        longest = std::max<std::int32_t>(longest, static_cast<std::int32_t>(value_writers_element_name(s, e).size()));
    }
  }
  h.numstringsinstel = nnames;
  h.lenstringsinstel = std::max(longest, 1);
  h.totalsizestel = nnames > 0 ? nnames * h.lenstringsinstel : 1;
  h.stel.emplace(static_cast<std::size_t>(h.totalsizestel), ' ');
  std::int64_t at = 0;  // names placed so far
  std::int32_t ie = 0;
  const auto put = [&](std::string_view nm) {
    h.stel->replace(static_cast<std::size_t>(at * h.lenstringsinstel), nm.size(), nm);
    ++at;
  };
  for (std::int32_t k = 1; k <= nind; ++k) {
    const std::int32_t s = set[static_cast<std::size_t>(k - 1)];
    if (h.argstatus(k) == 'e') {
      const std::int32_t elt = entry(argeltno, k);
      h.argelad(k) = at + 1;
      h.argelno(k) = elt;
      h.argeltnames(++ie) = value_writers_element_name(s, elt);
      put(value_writers_element_name(s, elt));
    } else if (h.argstatus(k) == 'k') {
      h.argelad(k) = at + 1;
      for (std::int32_t e = 1; e <= t::ssz(s); ++e) put(value_writers_element_name(s, e));
    }
  }
  h.numsetargwitheltshere = nk;
  h.numargwhichareelements = ne;
  bool allknown = true;
  for (std::int32_t k = 1; k <= nind; ++k) allknown = allknown && h.argstatus(k) != 'u';
  if (allknown && ne + nk != nind) {
    kx_output::kx_to_out_4('t', 0, "NumArgWhichAreElements=", m_str::str_from_int(ne), ", NumSetArgWithEltsHere=",
                           m_str::str_from_int(nk));
    value_writers_stop(routine, errmes, "E-NumArgElt/NumSetWithElt problem");
  }
  kxbas1_procedures::workoutcoeffplusargsasstring(h, h.coeffplusargsasstring.ref(), errmes);
}

void parse_subsets(std::int32_t nind, std::span<std::int32_t> nssmap, std::span<std::int64_t> ssmpsk,
                   std::span<std::int32_t> ssdecn, bool ignorepostsimss, std::int32_t localnumsstouse,
                   std::span<const std::int32_t> localargeltno, std::span<const std::int32_t> localargsetno,
                   std::span<const std::int32_t> fullargsetno, rt::text_ref errmes) {
  kx_callinfo::scope ci("parse_subsets");
  std::fill(nssmap.begin(), nssmap.end(), 0);
  rt::farray_view<std::int32_t, 1> chain(ssdecn.data(), static_cast<std::int64_t>(ssdecn.size()));
  std::int32_t total = 0;
  for (std::int32_t i = 1; i <= nind; ++i) {
    const std::int32_t local = entry(localargsetno, i), fullset = entry(fullargsetno, i);
    if (entry(localargeltno, i) > 0 || local == fullset) continue;
    bool answer = false;
    std::int32_t level = 0;
    nbsmis(local, fullset, ignorepostsimss, t::mmnss, std::min(localnumsstouse, t::numss), t::ssltsn, t::ssbgsn,
           answer, level, static_cast<std::int32_t>(ssdecn.size()), "SSDECN", total, chain, errmes);
    if (!answer) {
      kx_output::kx_to_out_4('t', 0, "LocalArgSetNo(" + std::to_string(i) + ")=", m_str::str_from_int(local),
                             ", FullArgSetNo(" + std::to_string(i) + ")=", m_str::str_from_int(fullset));
      value_writers_stop("parse_subsets", errmes, "E-Not a subset");
    }
    nssmap[static_cast<std::size_t>(i - 1)] = t::sttp(local) == 'n' ? level : -level;
    total += level;
  }
  std::int32_t m = 0;
  for (std::int32_t i = 1; i <= nind; ++i) {
    const std::int32_t n = nssmap[static_cast<std::size_t>(i - 1)];
    for (std::int32_t j = 0; j < std::abs(n); ++j, ++m) {
      const std::int32_t ss = ssdecn[static_cast<std::size_t>(m)];
      ssmpsk[static_cast<std::size_t>(m)] = n > 0 ? t::ssmpst(ss) - 1 : ss;
    }
  }
}

void ngwcvva(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             std::int32_t thiswrun, std::string_view headin, std::string_view speclname,
             bool writetextarrayheading, std::string_view txoo, std::string_view datsep, bool writereal,
             std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, bool usearginfo,
             std::span<const std::int32_t> argsetno, std::span<const std::int32_t> argeltno, bool ignorepostsimss,
             std::int32_t numsstouse, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWCVVA");
  constexpr std::string_view routine = "NGWCVVA";

  // Destination.
  rt::ftext<10> to;
  to = rt::trim(writeto);
  const bool gaps = to == "arr-gaps", nogaps = to == "arr-nogaps", copy = gaps || nogaps;
  if ((copytooutarraydbl || copytooutintarray) && !copy) {
    value_writers_stop(routine, errmes, "E-Unexpected LocalWriteTo for copying to DBL: " + std::string(to.view()));
  }
  const bool copysingle = copy && !copytooutarraydbl && !copytooutintarray;
  if (nogaps && !usearginfo) value_writers_stop(routine, errmes, "E-Expect UseArgInfo true in arr-nogaps case");
  rt::ftext<3> layout;
  layout = txoo;
  std::int32_t unit = thiswrun;
  if (to == "ter") {
    unit = 0;
  } else if (!copy && to != "har" && to != "han" && to != "txt" && to != "dsp") {
    value_writers_stop(routine, errmes, "E-Invalid WriteTo value:" + std::string(writeto));
  }
  rt::ftext<40> header;
  if (to == "har" || to == "han") header = headin;

  // The object and its values.
  const std::string_view kind = rt::trim(csvctp);
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  char source = 'r';  // 'r' single, 'd' double, 'i' integer, 'c' strings
  std::int32_t chlen = 0;
  if (kind == "cs") {
    if (csvcno < 1 || csvcno > t::numcs) value_writers_stop(routine, errmes, "E - csno out of range");
    if (writeupdatedvalues) {
      if (t::cspostsim(csvcno) != 'n') value_writers_stop(routine, errmes, "E-Write for updated postsim /= n");
      if (t::csiufm(csvcno) != 'y') value_writers_stop(routine, errmes, "E-Write for updated without formula");
      if (t::cstp(csvcno) != 'r') value_writers_stop(routine, errmes, "E-Write for updated not real");
    }
    const char tp = t::cstp(csvcno);
    source = tp == 'i' ? 'i' : tp == 's' ? 'c' : ngbas1::usedoublec ? 'd' : 'r';
    if ((copysingle || copytooutarraydbl) && tp != 'r' && !(tp == 'i' && writereal)) {
      value_writers_stop(routine, errmes, "E-Cannot copy to out array in integer case here");
    }
    if (writeupdatedvalues && !psimmod1::postsimpass2 && !psimmod1::postsimpass3) {
      if (tp != 'r') value_writers_stop(routine, errmes, "E-Expect CSTP real here");
      ngutp4(csvcno, cvrp, cvdp, cvip, cscp, errmes);
      source = ngbas1::usedoubleu ? 'd' : 'r';
    } else {
      ngctp(csvcno, cvrp, cvdp, cvip, cscp, errmes);
    }
    if (tp == 's') chlen = t::cschlen(csvcno);
    // A string coefficient is displayed as a text array in rows.
    if (to == "dsp" && tp == 's') to = "txt", layout = "row";
  } else if (kind == "vc") {
    if (writeupdatedvalues) value_writers_stop(routine, errmes, "E-Impossible write for variable and update");
    if (csvcno < 1 || csvcno > t::numvc) value_writers_stop(routine, errmes, "E - vcno out of range");
    if (!condensed(csvcno)) {
      say_subbed_out(csvcno);
      value_writers_stop(routine, errmes, "E-Cannot write subbed out variable");
    }
    source = ngbas1::usedoublev ? 'd' : 'r';
    ngvtp(csvcno, cvrp, cvdp, cvip, cscp, errmes);
  } else {
    value_writers_stop(routine, errmes, "E - bad csvctp (cs/vc)");
  }
  const bool text = to == "txt" || to == "ter", display = to == "dsp";
  const flat_values values = flatten_values(kind, csvcno, cvrp, cvdp, cvip, errmes);
  const std::int32_t pointerdim = values.pointerdim;
  if (pointerdim > 9) {
    if (text) value_writers_stop(routine, errmes, "E-Not implemented for NIND>10 [text write]");
    if (display) value_writers_stop(routine, errmes, "E-Not implemented for PointerDim>9");
    kx_output::kx_to_out_1('t', 0, "NIND=" + std::to_string(pointerdim));
    value_writers_stop(routine, errmes, "E-This NIND (V3) not implemented yet");
  }

  // Long name (a header's only).
  std::string lname;
  const std::string_view given = rt::trim(speclname);
  if (!copy && given.empty()) {
    lname = kind == "cs" ? std::string(t::csnam(csvcno).view()) : variable_long_name(csvcno);
  } else if (!copy && given != "%none%") {
    lname = std::string(speclname.substr(0, std::min<std::size_t>(speclname.size(), 1024)));
  }
  // The header's sets and elements follow debug option 233 ("han" leaves
  // them off); the run's choice of element labels on text files is not
  // touched.
  const bool writse = (to == "har") && ngdebg::debg(233) == 0;

  // The part written, argument by argument.
  std::int32_t nind = 0;
  rt::farray<std::int32_t, 1> full(kValueWritersMaxArgs);
  fvinc5::getfullargsetno(kind, csvcno, nind, full, errmes);
  std::array<std::int32_t, kValueWritersMaxArgs> localset{}, localelt{};
  std::int32_t localnumss = t::numss;
  for (std::int32_t k = 1; k <= nind; ++k) {
    if (usearginfo) {
      const std::int32_t s = entry(argsetno, k), e = entry(argeltno, k);
      if (e != 0 && (s < 1 || e < 0)) value_writers_stop(routine, errmes, "E-Invalid input ArgSet/EltNo information");
      if (e == 0 && s < 1) value_writers_stop(routine, errmes, "E-Invalid input ArgSetNo information");
      localset[static_cast<std::size_t>(k - 1)] = s;
      localelt[static_cast<std::size_t>(k - 1)] = e;
    } else {
      localset[static_cast<std::size_t>(k - 1)] = full(k);
    }
  }
  if (usearginfo) localnumss = numsstouse;
  std::array<std::int32_t, kValueWritersMaxArgs> nssmap{};
  std::array<std::int64_t, kValueWritersMaxChain> ssmpsk{};
  std::array<std::int32_t, kValueWritersMaxChain> ssdecn{};
  std::span<const std::int32_t> fullspan(full.data(), kValueWritersMaxArgs);
  parse_subsets(nind, nssmap, ssmpsk, ssdecn, ignorepostsimss, localnumss, localelt, localset, fullspan, errmes);
  std::array<std::int64_t, kValueWritersMaxArgs> dims{}, start{}, count{}, outdims{};
  dims.fill(1), start.fill(1), count.fill(1), outdims.fill(1);
  std::int64_t total = 1;
  for (std::int32_t k = 1; k <= nind; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const std::int32_t size = std::max(t::ssz(full(k)), 1);
    dims[i] = size;
    total *= size;
    if (localelt[i] > 0) {
      start[i] = localelt[i];
    } else {
      count[i] = t::ssz(localset[i]);
    }
    if (!nogaps) outdims[i] = size;
  }
  kxbas1_variables::tphasetandeltinfo hsei;
  // Without argument information the sets are the full ones, no element chosen.
  if (writse) nghasecv(kind, csvcno, true, localset, localelt, hsei, errmes);

  // The values as one flat array, and the back end.
  const auto& single = values.single;
  const auto& dbl = values.dbl;
  const auto& ints = values.ints;
  t::setupeladi8(errmes);
  if (text) {
    write_text(kind, csvcno, source, chlen, nind, unit, writetextarrayheading, layout, datsep, lname, header, dims,
               start, count, localset, localelt, full, nssmap, ssmpsk, values, cscp, errmes);
    t::dealleladi8();
    return;
  }
  if (display) {
    write_display(kind, csvcno, source, nind, unit, dims, start, count, localset, localelt, full, nssmap, ssmpsk,
                  values, errmes);
    t::dealleladi8();
    return;
  }
  putheaders::putv3haess_args a;
  a.unit = thiswrun;
  a.header = header.trimmed();
  a.copytooutarray = copysingle;
  a.dimoutarray = dimoutarray;
  a.outarray = outarray;
  a.outarraystartpos = outarraystartpos;
  a.copytooutarraydbl = copytooutarraydbl;
  a.dimoutarraydbl = dimoutarraydbl;
  a.outarraydbl = outarraydbl;
  a.outarraystartposdbl = outarraydblstartpos;
  a.copytooutintarray = copytooutintarray;
  a.dimoutintarray = dimoutintarray;
  a.outintarray = outintarray;
  a.outintarraystartpos = outintarraystartpos;
  a.copystyle = nogaps ? "nogaps" : "gaps";
  a.outarraydims = outdims;
  a.numdims = std::max(nind, 1);
  a.dimarray = dims;
  std::vector<float> asreal;
  switch (source) {
    case 'r':
      a.writefromsingle = true, a.sizesinglearray = total;
      a.singlearr = {single.data(), static_cast<std::size_t>(single.size())};
      break;
    case 'd':
      a.writefromdouble = true, a.sizedoublearray = total;
      a.doublearr = {dbl.data(), static_cast<std::size_t>(dbl.size())};
      break;
    case 'i':
      if (writereal && !copy) {
        // An integer coefficient asked for as reals goes on a real header
        // (copies convert on their own).
        asreal.assign(ints.begin(), ints.end());
        a.writefromsingle = true, a.sizesinglearray = total;
        a.singlearr = {asreal.data(), asreal.size()};
      } else {
        a.writefromint = true, a.sizeintarray = total;
        a.intarr = {ints.data(), static_cast<std::size_t>(ints.size())};
      }
      break;
    default:
      a.writefromchar = true, a.sizechararray = total * chlen;
      a.lenstringsinmemory = a.lenstringstowrite = chlen;
      a.chararr = {cscp.pcvalues1.data(), static_cast<std::size_t>(cscp.pcvalues1.size())};
  }
  a.stposarray = start;
  a.hmtowritearray = count;
  a.nssmap = nssmap;
  a.ssdecn = ssdecn;
  a.ssmp = {fvinc6::ssmp.data(), static_cast<std::size_t>(fvinc6::ssmp.size())};
  a.ssmpst = {t::ssmpst.data(), static_cast<std::size_t>(t::ssmpst.size())};
  a.ssios = {t::ssios.data(), static_cast<std::size_t>(t::ssios.size())};
  a.writse = writse;
  a.hsei = writse ? &hsei : nullptr;
  a.lname = lname;
  a.report = fvinc1::echo1;
  putheaders::putv3haess(a, errmes);
  t::dealleladi8();
}

void ngwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWCUVV");
  constexpr std::string_view routine = "NGWCUVV";
  const std::string_view to = rt::trim(writeto);
  if (to != "dsp" && to != "har" && to != "han" && to != "ter" && to != "txt") {
    model_stops::stop(routine, errmes, "E-Invalid WriteTo value for NGWCUVV: " + std::string(writeto),
                      termination::prog_err_id);
  }
  const std::string_view kind = rt::trim(csvctp);
  if (kind != "cs" && kind != "vc" && kind != "uc") {
    model_stops::stop(routine, errmes, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id);
  }
  float r[1] = {0};
  double d[1] = {0};
  std::int32_t i[1] = {0};
  ngwcvva(kind == "uc" ? "cs" : kind, csvcno, kind == "uc", to, wrun, headin, speclname, writetextarrayheading, "row",
          ",", writereal, 1, r, 1, false, 1, d, 1, false, 1, i, 1, false, {}, {}, false, nbngcom1::numss, errmes);
}

void ngccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCCUVV");
  const std::string_view to = rt::trim(writeto);
  if (to != "arr-gaps" && to != "arr-nogaps") {
    model_stops::stop("NGCCUVV", errmes, "E-Unexpected WriteTo: " + std::string(writeto), termination::prog_err_id);
  }
  // The object's own argument sets, no element chosen.
  std::int32_t nind = 0;
  rt::farray<std::int32_t, 1> fullargsetno(15);
  fvinc5::getfullargsetno(csvctp, csvcno, nind, fullargsetno, errmes);
  const std::array<std::int32_t, 15> argeltno{};
  ngwcvva(csvctp, csvcno, writeupdatedvalues, to, 0, "", "", false, "", "", writereal, dimoutarray, outarray,
          outarraystartpos, copytooutarraydbl, dimoutarraydbl, outarraydbl, outarraydblstartpos, copytooutintarray,
          dimoutintarray, outintarray, outintarraystartpos, true,
          {fullargsetno.data(), static_cast<std::size_t>(fullargsetno.size())}, argeltno, false, 0, errmes);
}
