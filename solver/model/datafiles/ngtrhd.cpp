// Header transfer (see ngtrhd.h).
#include "solver/model/datafiles/ngtrhd.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/har/close_new_files.h"
#include "solver/har/har_files.h"
#include "solver/har/header_positioning.h"
#include "solver/har/how_much_data.h"
#include "solver/model/datafiles/ngcfn.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/updated_data_files.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrun1.h"

namespace header_transfer {
namespace {

using namespace nbngcom1;
// Carries out one transfer statement, copying headers from an old Header Array file to a new file
// or to the updated version of the source. ngtrhd first decides whether this call is the one that
// acts, then puts the source on the shared read unit and the destination at its end. It copies
// either one named header or a filtered list of the source's headers. lfnord and lfnowr in ngrun1
// record which files are on the shared units, so they must match what is really open when the
// routine returns.
constexpr std::string_view kNgtrhdRoutine = "NGTRHD";

[[noreturn]] void ngtrhd_stop(rt::text_ref errmes, const std::string& message) {
  model_stops::stop(kNgtrhdRoutine, errmes, message, termination::prog_err_id);
}

// Header names compare over their 4 characters without regard to case.
std::string key(std::string_view h) {
  // Blanks after the name drop out as well, so "ab  " and "AB" give the same key. The cast to
  // unsigned char is needed because toupper is undefined for negative values.
  std::string k(rt::trim(h.substr(0, std::min<std::size_t>(h.size(), 4))));
  for (char& ch : k) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return k;
}
bool same(std::string_view a, std::string_view b) { return key(a) == key(b); }

void ngtrhd_show(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }

// Whether `h` of the source must not go with an "unread" transfer.
bool read_from_source(std::string_view h, std::int32_t src) {
  // Four tables can refer to a source header, and a match in one is enough. Both the file number
  // and the name must agree, so the same name read from another file does not count.
  for (std::int32_t r = 1; r <= numrd; ++r)
    if (rdfln(r) == src && same(rdhd(r).view(), h)) return true;
  for (std::int32_t f = 1; f <= numfm; ++f)
    if (fminitwrudv(f) != 'n' && fminitwrudvfileno(f) == src && same(fminitwrudvheader(f).view(), h)) return true;
  for (std::int32_t s = 1; s <= numst; ++s)
    if (stelfn(s) == src && same(stelhd(s).view(), h)) return true;
  for (std::int32_t s = 1; s <= numss; ++s)
    if (ssenfn(s) == src && same(ssenhd(s).view(), h)) return true;
  return false;
}

}  // namespace

void ngtrhd(std::string_view, std::int32_t igno, bool doud, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgtrhdRoutine);
  if (igtp(igno) != "tr") ngtrhd_stop(errmes, "E-Expect transfer here");
  const std::int32_t t = igtbn(igno);
  const std::string hd(trhd(t).view());
  const std::int32_t src = trfln1(t);
  const std::int32_t dst = trfln2(t);
  if (src < 1) ngtrhd_stop(errmes, "E-FLN1 problem");
  // A destination below 1 is valid only as the negative of the source and then means the source's
  // updated version: for source 3, -3 is accepted while 0 and -2 stop.
  if (dst < 1 && dst != -src) ngtrhd_stop(errmes, "E-FLN2 problem");
  const bool to_updated = dst < 1;

  // While cpdoap is set, transfers are held back unless cpskac is set too.
  const bool accurate_ok = !cplog1.cpdoap || cplog7.cpskac;
  // Acting on the first pass alone keeps later passes from copying the same headers again.
  // Transfers to an updated file follow the caller's doud, the others ngrun1::dowr.
  const bool act = ngrun1::fstpas && accurate_ok && (to_updated ? doud : ngrun1::dowr);
  if (!act) return;

  if (flfm(src) != 'h') ngtrhd_stop(errmes, "E-FLFM(FLN1) problem");
  if (fltyp(src) != "old") ngtrhd_stop(errmes, "E-FLTYP(FLN1) problem");
  if (!to_updated) {
    if (flfm(dst) != 'h') ngtrhd_stop(errmes, "E-FLFM(FLN2) problem");
    if (fltyp(dst) != "new") ngtrhd_stop(errmes, "E-FLTYP(FLN2) problem");
  }
  // These markers occupy the header field itself and are matched exactly, leading blank included.
  const bool unread = hd == " % r";
  const bool unwritten = hd == " % w";
  if (fvinc1::echo1) {
    const std::string s(rt::trim(fllnam(src).view()));
    const std::string q = "Transferring \"" + hd + "\" from file '" + s + "'";
    if (to_updated) {
      ngtrhd_show(unread ? "Transferring unread from file '" + s + "' to updated file" : q + " to updated file");
    } else {
      const std::string d(rt::trim(fllnam(dst).view()));
      if (unread) {
        ngtrhd_show("Transferring unread from file '" + s + "' to file '" + d + "'");
      } else if (unwritten) {
        ngtrhd_show("Transferring unwritten from file '" + s + "' to file '" + d + "'");
      } else {
        if (rt::trim(hd).empty()) ngtrhd_stop(errmes, "E-TRHEAD is blank");
        ngtrhd_show(q + " to file '" + d + "'");
      }
    }
  }

  // The source on the read unit.
  if (ngrun1::lfnord != src) {
    // Reached only when another file is on the read unit; a run of transfers from one source uses
    // the open file again.
    ngcfn(mmnfl, afn, src, ngrun1::rdfsno, errmes);
    ngcofl(afn(src, ngrun1::rdfsno).view(), ngrun1::rdun, ngrun1::lfnord, 'h', "r", "h", src, ngrun1::rdfsno, mmnfl,
           afs, 0, errmes);
  }
  const std::int32_t inun = ngrun1::rdun;

  // The destination, positioned at its end.
  std::int32_t outun = 0;
  if (to_updated) {
    kxunit("new", outun, errmes);
    bool ok = false;
    opflpn(outun, rt::trim(afn(src, 2).view()), "wro", "header", ok, errmes);
    // Starting from ok lets a failed open skip endseq and end in the same stop as a failed
    // positioning.
    bool endok = ok;
    if (ok) endseq(outun, "header", endok, errmes);
    // Writing after a failed positioning would overwrite the file's headers:
    // stop before anything is written.
    if (!endok) {
      ngtrhd_show(std::string(rt::trim(afn(src, 2).view())));
      model_stops::stop(kNgtrhdRoutine, errmes, "E-ENDSEQ failed", termination::kError);
    }
  } else {
    if (ngrun1::lfnowr != dst) {
      ngcfn(mmnfl, afn, dst, ngrun1::wrfsno, errmes);
      ngcofl(afn(dst, ngrun1::wrfsno).view(), ngrun1::wrun, ngrun1::lfnowr, ngrun1::lffowr, "w", "h", dst,
             ngrun1::wrfsno, mmnfl, afs, 0, errmes);
      // Set only after ngcofl, which is given the format recorded for the file that was on the
      // unit before.
      ngrun1::lffowr = flfm(dst);
    }
    outun = ngrun1::wrun;
  }

  // flntru counts the headers copied to the updated version of a source; transfers to new files
  // leave it alone.
  const auto copy = [&](std::string_view h) {
    kxtrhd(h, inun, outun, errmes);
    if (to_updated) flntru(src) += 1;
  };

  if (!unread && !unwritten) {
    // The file is searched only when trifheaderexists is 'y', and a missing header is then no
    // error. Otherwise kxtrhd is called without looking first.
    if (trifheaderexists(t) != 'y' || har_files::file_has_header(inun, hd)) {
      copy(hd);
    } else if (fvinc1::echo1) {
      ngtrhd_show("[Header \"" + hd + "\" does not exist. Nothing to transfer.]");
    }
  } else {
    std::int32_t nhead = 0;
    rt::ftext<40> none;
    // The first call, with room for no names, only finds the count; the second fills a list of
    // that size.
    lsthd2(inun, true, true, 0, "headers", rt::text_array_view(none.data(), 40, 1), nhead, errmes);
    // At least one element is kept because heads[0] is addressed below even when the source has no
    // headers.
    std::vector<rt::ftext<40>> heads(static_cast<std::size_t>(std::max(nhead, 1)));
    lsthd2(inun, false, true, nhead, "headers", rt::text_array_view(heads[0].data(), 40, nhead), nhead, errmes);
    for (std::int32_t i = 0; i < nhead; ++i) {
      const std::string h = key(heads[static_cast<std::size_t>(i)].view());
      // The key is in capitals, so names starting with "xx" in small letters are left out too.
      if (h.rfind("XX", 0) == 0) continue;
      if (unread && read_from_source(h, src)) continue;
      bool skip = false;
      // A header that a write statement puts on the same destination is left to that statement.
      if (!to_updated)
        for (std::int32_t w = 1; w <= numwr && !skip; ++w) skip = wrfln(w) == dst && same(wrhd(w).view(), h);
      // A header named by another transfer between the same two files is left to that one. If
      // transfer 1 takes the unread headers and transfer 2 names "ABCD", transfer 1 passes over
      // "ABCD", which would otherwise be copied twice. Testing o != t keeps a transfer from
      // matching itself.
      for (std::int32_t o = 1; o <= numtr && !skip; ++o)
        skip = o != t && trfln1(o) == src && trfln2(o) == dst && same(trhd(o).view(), h);
      if (!skip) copy(h);
    }
  }

  if (to_updated) {
    clnwhf(outun, "keep", errmes);
    kxunit("end", outun, errmes);
  } else {
    clnwhf(outun, "keep", errmes);
    // The close has emptied the write unit, so the record of its file is cleared before ngcofl
    // opens the destination again for later writes. A stale number would claim a file that is no
    // longer open.
    ngrun1::lfnowr = 0;
    ngcofl(afn(dst, ngrun1::wrfsno).view(), ngrun1::wrun, ngrun1::lfnowr, ngrun1::lffowr, "w", "h", dst,
           ngrun1::wrfsno, mmnfl, afs, 0, errmes);
  }
}

}  // namespace header_transfer
