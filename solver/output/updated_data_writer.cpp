// The updated data files the next period of a recursive simulation reads.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/har/close_new_files.h"
#include "solver/har/creation_information.h"
#include "solver/har/classic_writes.h"
#include "solver/har/header_positioning.h"
#include "solver/model/datafiles/ngcfn.h"
#include "solver/model/datafiles/ngdorwd.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/print/aux_writers.h"
#include "solver/model/ngwhs.h"
#include "solver/print/updated_data_files.h"
#include "solver/model/value_writers.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/runstate/ngrun1.h"

namespace {

namespace t = nbngcom1;
constexpr std::string_view kUpdatedDataWriterRoutine = "NGWFUDF";
constexpr std::int32_t kUpdatedDataWriterArgs = 15;
constexpr std::int32_t kUpdatedDataWriterNameNotFormed = 5006;

[[noreturn]] void updated_data_writer_stop(rt::text_ref errmes, std::string_view message, std::int32_t code) {
  model_stops::stop(kUpdatedDataWriterRoutine, errmes, message, code);
}

std::string updated_data_writer_upper(std::string_view s) {
  std::string u(rt::trim(s));
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}
bool same_header(std::string_view a, std::string_view b) {
  return updated_data_writer_upper(a) == updated_data_writer_upper(b);
}

// Which file one pass writes.
struct file_pass {
  std::int32_t kfil = 0;
  bool terminal = false;  // the updated terminal data file
  bool initial = false;   // the updated formula(initial) file
  char form = 'h';
  bool for_updates = false;
};

// The afs entry of the pass's file, when the table has one.
void set_status(std::int32_t kfil, char status) {
  if (kfil >= 1 && kfil <= t::afs.extent(1) && t::afs.extent(2) >= 2) t::afs(kfil, 2) = status;
}

// The name to complete: the updated name, or under debug option 224 a copy
// of the Header Array file made by the run, the ".upd" file staying as the
// run left it.
std::string name_to_open(const file_pass& p, rt::text_ref errmes) {
  const std::string updated(rt::trim(t::afn(p.kfil, 2).view()));
  if (ngdebg::debg(224) == 0) return updated;
  rt::ftext<512> copy;
  kxchsf(updated, ".upd", ".upd2", copy.ref(), errmes);
  if (p.form != 'h') return updated;
  const std::string target(copy.trimmed());
  errmes.blank();
  kxcpfl(updated, target, errmes);
  if (!rt::trim(errmes.view()).empty()) {
    kx_output::kx_to_out_1('t', 0, " (Could not copy '" + updated + "' to '" + target + "'.)");
    updated_data_writer_stop(errmes, "E-Could not copy file", termination::user_err_id);
  }
  return target;
}

// Opens the pass's file on `un` and writes its creation information and
// history.
void open_output(const file_pass& p, std::int32_t un, std::string_view prognv, std::string_view suifil,
                 rt::text_ref errmes) {
  auto history = [&](std::string_view ftype) {
    ngwhs(un, ftype, prognv, fvinc5::nmstsl, fvinc5::mstsl, fvinc1::method.view(), errmes);
  };
  bool ok = false;
  if (p.initial) {
    opflpn(un, suifil, "new", "header", ok, errmes);
    if (!ok) updated_data_writer_stop(errmes, "E-SUIFIL not opened", termination::user_err_id);
    wrcref(un, prognv, "header", errmes);
    history("header");
  } else if (p.form == 'h') {
    const std::string name = name_to_open(p, errmes);
    opflpn(un, name, "wro", "header", ok, errmes);
    if (!ok) updated_data_writer_stop(errmes, "E-WRO header file not opened", termination::user_err_id);
    bool endok = false;
    endseq(un, "header", endok, errmes);
    if (!endok) updated_data_writer_stop(errmes, "E-ENDSEQ failed", termination::user_err_id);
    wrcref(un, prognv, "header", errmes);
    history("header");
  } else {
    const std::string name = name_to_open(p, errmes);
    std::int32_t acrecl = 0;
    opsfpn(un, name, "new", "formatted", t::flrls(p.kfil), acrecl, ok, errmes);
    if (!ok) updated_data_writer_stop(errmes, "E-New text file not opened", termination::user_err_id);
    if (acrecl > t::flrls(p.kfil)) t::flrls(p.kfil) = acrecl;
    wrcref(un, prognv, "print", errmes);
    history("text");
    if (p.terminal)
      kx_output::kx_to_out_1('f', un, R"(\\n ! This file contains updated values of data read from the terminal\\n)");
  }
  // The formula(initial) file has no slot in the file table.
  if (!p.initial) set_status(p.kfil, 'w');
}

// The header of a formula(initial) in the terminal and formula(initial)
// files: its coefficient number right-justified in four characters.
std::string number_header(std::int32_t csno, rt::text_ref errmes) {
  if (csno < 0 || csno > 9999) {
    errmes = "E-Internal write error";
    termination::fatal_stop(kUpdatedDataWriterRoutine, errmes.view(), termination::int_write_err_id,
                            kUpdatedDataWriterNameNotFormed);
  }
  return rt::fmt_i(csno, 4);
}

// Whether an earlier read of file `fl` has header `hd`.
bool earlier_read_with_header(std::int32_t rdn, std::int32_t fl, std::string_view hd) {
  for (std::int32_t r = 1; r < rdn; ++r)
    if (t::rdfln(r) == fl && same_header(t::rdhd(r).view(), hd)) return true;
  return false;
}

// The coefficients of the pass's file, statement by statement.
void write_coefficients(const file_pass& p, std::int32_t un, std::vector<char>& csdone, rt::text_ref errmes) {
  std::int32_t first_ref = 1;  // position in csrig of the statement's first coefficient
  for (std::int32_t ig = 1; ig <= t::numig; ++ig) {
    const std::int32_t refs_start = first_ref;
    first_ref += t::ncsrig(ig);
    if (t::igpostsim(ig) == 'y') continue;
    const bool read = t::igtp(ig) == "rd";
    const bool initial = t::igtp(ig) == "fm" && t::fminit(t::igtbn(ig)) == 'y';
    if (!read && !initial) continue;

    const std::int32_t no = t::igtbn(ig);
    std::int32_t csno = 0;
    bool mapping = false;
    if (read) {
      if (p.initial) continue;
      const std::int32_t fl1 = t::rdfln(no);
      if (p.terminal ? (fl1 != -1 || t::rdinit(no) != 'y') : fl1 != p.kfil) continue;
      csno = t::rdcsn(no);
      mapping = t::rdtp(no) == 'e';
    } else {
      // Formula(initial) values go to a logical file named for them or to
      // the formula(initial) file, never to the updated terminal data file.
      if (p.terminal) continue;
      if (p.initial ? t::fminitwrudv(no) != 'n'
                    : t::fminitwrudv(no) != 'y' || t::fminitwrudvfileno(no) != p.kfil)
        continue;
      if (t::ncsrig(ig) < 1) continue;
      csno = t::csrig(refs_start);
    }
    if (t::cssmch(csno) != 'y') continue;
    if (p.for_updates && csdone[static_cast<std::size_t>(csno - 1)] != 'n') continue;
    if (read && p.form == 'h' && earlier_read_with_header(no, t::rdfln(no), t::rdhd(no).view())) continue;

    std::string dest = "har", txoo = "row";
    char sep = ',';
    if (!p.initial && p.form != 'h') {
      dest = "txt";
      if (!p.terminal && read) {
        const char order = t::rdtxor(no);
        if (order == 'c') {
          txoo = "col";
        } else if (order == 'r') {
          txoo = "row";
        } else if (order == 's') {
          txoo = "sso";
        } else {
          updated_data_writer_stop(errmes, std::string("E-Unexpected RDTXOR: ") + order, termination::prog_err_id);
        }
      }
      if (t::flspsp(p.kfil) != ' ') sep = t::flspsp(p.kfil);
    }

    std::string header, lname;
    std::array<std::int32_t, kUpdatedDataWriterArgs> argsetno{}, argeltno{};
    const bool usearginfo = read;
    if (read) {
      header = std::string(t::rdhd(no).view());
      lname = std::string(t::rdlnm(no).view());
      fvinc5::getrwdseteltargno("rd", "cs", no,
                                rt::farray_view<std::int32_t, 1>(argsetno.data(), kUpdatedDataWriterArgs),
                                rt::farray_view<std::int32_t, 1>(argeltno.data(), kUpdatedDataWriterArgs), errmes);
    } else if (p.initial || p.terminal) {
      header = number_header(csno, errmes);
    } else {
      header = std::string(t::fminitwrudvheader(no).view());
      lname = std::string(t::fminitwrudvlongname(no).view());
    }
    if (rt::trim(lname).empty()) lname = std::string(t::cslb(csno).view().substr(0, 70));

    if (mapping) {
      ngwmap(p.kfil, header, 'c', csno, argsetno[0], argsetno, argsetno, argeltno, false, lname, un, ngrun1::neltx,
             ngrun1::wtmo.view(), t::numss, true, errmes);
    } else {
      std::vector<float> r(1);
      std::vector<double> d(1);
      std::vector<std::int32_t> i(1);
      ngwcvva("cs", csno, t::csiufm(csno) == 'y', dest, un, header, lname, true, txoo, std::string(1, sep), false, 1,
              r, 1, false, 1, d, 1, false, 1, i, 1, usearginfo, argsetno, argeltno, true, t::numss, errmes);
    }
    if (p.for_updates) csdone[static_cast<std::size_t>(csno - 1)] = 'y';
  }
}

// Copies header `hd` unchanged from the original version of the file.
void transfer(const file_pass& p, std::int32_t un, std::int32_t orun, std::string_view hd, rt::text_ref errmes) {
  bool ok = false;
  opflpn(orun, rt::trim(t::afn(p.kfil, 1).view()), "old", "header", ok, errmes);
  if (!ok) updated_data_writer_stop(errmes, "E-Did not open original file", termination::user_err_id);
  kxtrhd(rt::trim(hd), orun, un, errmes);
  clseq(orun, "keep", errmes);
}

// Writes the element names of set `s` under header `hd`, as a one-set write
// without a long name would.
void write_set_from_memory(std::int32_t un, std::int32_t s, std::string_view hd, rt::text_ref errmes) {
  std::string lname = "Set " + std::string(rt::trim(t::stnam(s).view())) + " " + std::string(t::stlb(s).view());
  lname.resize(std::min<std::size_t>(lname.size(), 70));
  ngwse('h', un, s, rt::trim(hd), rt::trim(lname), errmes);
}

// Writes the little set's element numbers in the big set of subset `ss`
// under header `hd`: one column, as the subset's read takes them.
void write_subset_from_memory(std::int32_t un, std::int32_t ss, std::string_view hd, rt::text_ref errmes) {
  const std::int32_t little = t::ssltsn(ss), big = t::ssbgsn(ss);
  const std::int32_t n = t::ssz(little);
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(std::max(n, 1)), 0);
  const std::int64_t skip = t::ssmpst(ss) - 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int64_t at = skip + i;
    if (at < 1 || at > fvinc6::ssmp.extent(1))
      updated_data_writer_stop(errmes, "E-Subset map not held", termination::prog_err_id);
    numbers[static_cast<std::size_t>(i - 1)] = static_cast<std::int32_t>(fvinc6::ssmp(at));
  }
  std::string lname = "Subset " + std::string(rt::trim(t::stnam(little).view())) + " of " +
                      std::string(rt::trim(t::stnam(big).view())) + ": its element numbers";
  lname.resize(std::min<std::size_t>(lname.size(), 70));
  putiv(un, rt::trim(hd), numbers, static_cast<std::int32_t>(numbers.size()), 1, n, 1, lname, errmes);
}

// The element headers of the sets and subsets whose names were read from
// the file, each header once; a subset header that a read of the file also
// reads is already there. They are copied from the original version of the
// file. A run that started from an earlier run's Equations and SLC files
// does not open its original files (a missing one does not stop it); its
// sets and subsets come from the SLC file, which holds what the earlier run
// read under these headers, so there they are written from memory.
void write_element_headers(const file_pass& p, std::int32_t un, std::int32_t orun, rt::text_ref errmes) {
  const bool from_memory = ngrun1::usoebc;
  const auto set_from_file = [&](std::int32_t s) {
    return t::stelstorig(s) == 'r' && t::stelfn(s) == p.kfil && t::stpostsim(s) == 'n';
  };
  for (std::int32_t s = 1; s <= t::numst; ++s) {
    if (!set_from_file(s)) continue;
    bool before = false;
    for (std::int32_t e = 1; e < s && !before; ++e)
      before = set_from_file(e) && same_header(t::stelhd(e).view(), t::stelhd(s).view());
    if (before) continue;
    if (from_memory) {
      write_set_from_memory(un, s, t::stelhd(s).view(), errmes);
    } else {
      transfer(p, un, orun, t::stelhd(s).view(), errmes);
    }
  }
  const auto subset_from_file = [&](std::int32_t ss) {
    return t::sstp(ss) == 'n' && t::ssenfn(ss) == p.kfil && t::sspostsim(ss) == 'n';
  };
  for (std::int32_t ss = 1; ss <= t::numss; ++ss) {
    if (!subset_from_file(ss)) continue;
    bool skip = false;
    for (std::int32_t e = 1; e < ss && !skip; ++e)
      skip = subset_from_file(e) && same_header(t::ssenhd(e).view(), t::ssenhd(ss).view());
    for (std::int32_t r = 1; r <= t::numrd && !skip; ++r)
      skip = t::rdfln(r) == p.kfil && same_header(t::rdhd(r).view(), t::ssenhd(ss).view());
    if (skip) continue;
    if (from_memory) {
      write_subset_from_memory(un, ss, t::ssenhd(ss).view(), errmes);
    } else {
      transfer(p, un, orun, t::ssenhd(ss).view(), errmes);
    }
  }
}

}  // namespace

void ngwfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             rt::text_ref errmes) {
  kx_callinfo::scope ci(kUpdatedDataWriterRoutine);
  std::int32_t un = 0, orun = 0;
  kxunit("new", un, errmes);
  kxunit("new", orun, errmes);
  const std::int32_t numfl = t::numfl;
  const bool initial_pass = suvfi && suvfiaskedbyuser;
  const std::int32_t ntodo = numfl + (extuf ? 1 : 0) + (initial_pass ? 1 : 0);
  std::vector<char> csdone(static_cast<std::size_t>(std::max(t::mmncs, t::numcs)), 'n');

  for (std::int32_t kfil = 1; kfil <= ntodo; ++kfil) {
    file_pass p;
    p.kfil = kfil;
    p.terminal = extuf && kfil == numfl + 1;
    p.initial = initial_pass && kfil == ntodo;
    if (!p.terminal && !p.initial) {
      const std::string_view kind = rt::trim(t::fltyp(kfil).view());
      if ((kind != "old" && kind != "wuv") || !t::flsm(kfil) || t::fludst(kfil) != 'y') continue;
      p.for_updates = kind == "wuv";
    }
    if (!p.initial) ngcfn(t::mmnfl, t::afn, kfil, 2, errmes);
    p.form = p.initial ? 'h' : t::flfm(kfil);

    open_output(p, un, prognv, suifil, errmes);
    if (p.initial) p.for_updates = true;
    if (p.for_updates) std::fill(csdone.begin(), csdone.end(), 'n');
    write_coefficients(p, un, csdone, errmes);
    if (!p.terminal && !p.initial && p.form == 'h') write_element_headers(p, un, orun, errmes);

    if (p.form == 'h') {
      clnwhf(un, "keep", errmes);
    } else {
      clseq(un, "keep", errmes);
    }
    if (!p.initial) set_status(kfil, 'k');
  }
  kxunit("end", un, errmes);
  kxunit("end", orun, errmes);
}

void ngwuval(bool wtalls, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWUVAL");
  if (!wtalls) return;
  for (std::int32_t ig = 1; ig <= t::numig; ++ig)
    if (t::igtp(ig) == "wr" && t::wrfln(t::igtbn(ig)) == -1) ngdorwd(-ig, errmes);
}
