// Set mappings: values from element names (ngrmpe) and the range and onto
// checks of mappings computed by formulas (ngchmr).
#include "solver/model/sets/mapping_methods.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/how_much_data.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/print/hmd_line.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/ngrun1.h"

namespace {

namespace t = nbngcom1;

// The routine names go to kx_callinfo::scope and to the stops, so a stop names the entry point it
// happened under, even when a helper raises it.
constexpr std::string_view kRmpe = "NGRMPE";
constexpr std::string_view kChmr = "NGCHMR";
// Width of an element name here. Strings from a Header Array file are cut to it, while a text data
// file that declares longer strings is refused.
constexpr std::int32_t kNameLen = 12;
// Room for the chain of subsets from the set read up to the domain.
constexpr std::int32_t kChainRoom = 60;

using kx_output::say;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

[[noreturn]] void stop(std::string_view routine, rt::text_ref errmes, std::string_view message,
                       std::int32_t code) {
  model_stops::stop(routine, errmes, message, code);
}

// The header that keeps the names typed for read `rdno` ("(I4.4)").
std::string read_header(std::int32_t rdno) { return rt::format_int("I4.4", rdno).value_or("****"); }

// Element k of a set, counted from 1, is at stadd(setno) + k - 1 in the shared name store. With a
// set that starts at 6, element 3 is at 6 + 3 - 1 = 8.
std::string element_name(std::int32_t setno, std::int32_t k) {
  return trimmed(fvinc3::stel(t::stadd(setno) + k - 1).view());
}

// The mapping's values: one 4-byte integer per domain element.
rt::farray_view<std::int32_t, 1> mapping_values(std::int32_t csno, rt::text_ref errmes) {
  // ngctp hands back pointers for several kinds of data, and a mapping needs just the integer one.
  // The view refers to the coefficient's own storage: ngrmpe stores its results by writing through
  // it, so it must not outlive or predate that storage.
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
  return cvip.pivalues1;
}

// Where the names come from. header_array also covers names typed in the preliminary pass and now
// read back from the terminal-data file. terminal_kept differs from terminal in that the typed
// names are also saved for that later read.
enum class source { header_array, text_file, terminal, terminal_kept };

// The names to read, as the file or the terminal gives them.
struct Names {
  // Stays empty for text_file and terminal, whose names are looked up one by one as they are read.
  std::vector<rt::ftext<kNameLen>> kept;  // header array and kept terminal names
};

[[noreturn]] void count_error(std::string_view mapname, std::string_view header, std::int32_t nread,
                              std::int64_t found, rt::text_ref errmes) {
  // The \\n in these raw strings is a mark in the message text that starts a new output line; it
  // is not a C++ escape.
  say(R"(\\n %% Error reading elements for set mapping ')" + std::string(mapname) + "'.");
  say(R"(\\n  Expected )" + std::to_string(nread) + " strings at header '" + trimmed(header) + "' but found " +
      std::to_string(found));
  stop(kRmpe, errmes, "E-Unexpected number of strings", termination::user_err_id);
}

// Reads the `nread` names of a character header; strings longer than a name
// are cut to it.
void names_from_header(std::int32_t unit, std::string_view header, std::string_view mapname, std::int32_t nread,
                       Names& names, rt::text_ref errmes) {
  char found = ' ';
  std::int32_t ndim = 0, lenstrings = 0;
  std::int64_t dims[15] = {};
  std::int64_t total = 0;
  kxbas1_variables::tphabasicinfo info;
  // Asks for the type and size of the header first, so that a wrong type or count stops the run
  // before any buffer is sized or any string read.
  hahmdv3(unit, header, true, true, false, '?', found, ndim, dims, total, info, lenstrings, errmes);
  const std::string hd = trimmed(header);
  if (found == 'r' || found == 'd') {
    say(R"(\\n Expected character data, found real data)");
    say("  at header '" + hd + "'.");
    stop(kRmpe, errmes, "E-Expected character data, found real data", termination::user_err_id);
  }
  if (found == 'i') {
    say(R"(\\n Expected character data, found integer data)");
    say("  at header '" + hd + "'.");
    stop(kRmpe, errmes, "E-Expected character data, found integer data", termination::user_err_id);
  }
  // Real and integer headers are mistakes in the user's file. Any other letter is one this routine
  // does not know, so it stops as a program error instead.
  if (found != 'c') {
    say(R"(\\n Unexpected data type at header ')" + hd + "'.");
    stop(kRmpe, errmes, std::string("E-Unexpected data type: ") + found, termination::prog_err_id);
  }
  if (total != nread) count_error(mapname, header, nread, total, errmes);
  // A row must hold the longest string of the header and at least one full name. Strings of length
  // 15 give rows of 15 characters, strings of length 4 give rows of 12.
  const std::int32_t len = std::max(lenstrings, kNameLen);
  // At least one row is made even when nread is 0, so the view passed to getcvn has a row to refer
  // to.
  std::vector<char> buffer(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(nread, 1)), ' ');
  std::int32_t nsread = 0, chl = 0;
  rt::ftext<70> lname;
  getcvn(unit, header, rt::text_array_view(buffer.data(), static_cast<std::size_t>(len), std::max(nread, 1)),
         std::max(nread, 1), 1, nsread, chl, lname, errmes);
  names.kept.resize(static_cast<std::size_t>(nread));
  for (std::int32_t k = 0; k < nread; ++k) {
    // Row k starts at k * len, but no more than 12 characters are taken from it. With len 15,
    // "tertiarysectXYZ" becomes "tertiarysect".
    const std::string_view s(buffer.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(len),
                             static_cast<std::size_t>(std::min(chl, kNameLen)));
    names.kept[static_cast<std::size_t>(k)] = s;
  }
}

// The end of a text data file, or a failed read of it, while names are
// expected.
[[noreturn]] void text_read_stop(std::int32_t unit, std::int32_t code, std::int32_t iostat, rt::text_ref errmes) {
  // End of file is reported without an I/O status; other failures pass theirs on.
  if (code == termination::end_in_read_err_id) {
    termination::error_stop(kRmpe, errmes.view(), code, std::nullopt, unit);
  } else {
    termination::error_stop(kRmpe, errmes.view(), code, iostat, unit);
  }
  // A [[noreturn]] function must not come back to its caller, so the process is ended here should
  // error_stop return.
  rt::end_process(rt::kExitError);
}

// The how-much-data line of the names on a text data file: `nread`
// strings of at most 12 characters.
void text_names_header(std::int32_t unit, std::string_view mapname, std::int32_t nread, rt::text_ref dftopt,
                       rt::text_ref errmes) {
  // txhmdf fills many results, but the checks below use just imeof, isok, the first dimension and
  // the string length; the names themselves are left on the file for text_name.
  rt::farray<std::int32_t, 1> dimsz(15), arg(15);
  rt::farray<rt::ftext<kNameLen>, 1> arge(15), setnames(1);
  std::int32_t numdim = 0, lengthstrings = 0;
  char dattp = 'c';
  bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
  rt::ftext<4> header;
  rt::ftext<70> lname;
  rt::ftext<kNameLen> csname;
  txhmdf(unit, dimsz, numdim, true, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname, false,
         cffnd, 1, 1, setnames, csname, arg, arge, errmes);
  // End of file is tested before the general failure so that it gets its own message.
  if (imeof) text_read_stop(unit, termination::end_in_read_err_id, rt::iostat::end_of_file, errmes);
  if (!isok) text_read_stop(unit, termination::read_err_id, -1, errmes);
  // A text data file has no header name, so the message shows an empty one: "at header ''".
  if (dimsz(1) != nread) count_error(mapname, "", nread, dimsz(1), errmes);
  // It is the declared length that counts: a file that declares length 15 is refused even if its
  // names are short.
  if (lengthstrings > kNameLen) {
    say(R"(\\n %% Error reading elements for set mapping ')" + std::string(mapname) + "'.");
    say(R"(\\n Found strings of length )" + std::to_string(lengthstrings) +
        " but expect strings of length 12 or less.");
    stop(kRmpe, errmes, "E-Unexpected length of strings", termination::user_err_id);
  }
}

// The next name of a text data file: one record, cut to a name.
void text_name(std::int32_t unit, rt::text_ref name, rt::text_ref errmes) {
  std::string record;
  const rt::io_status st = rt::read_line(unit, record);
  // End of file is tested first because !ok() alone would not tell it from a failed read.
  if (st.end_of_file()) text_read_stop(unit, termination::end_in_read_err_id, st.code, errmes);
  if (!st.ok()) text_read_stop(unit, termination::read_err_id, st.code, errmes);
  // A file written with CRLF line ends reads as with LF.
  if (!record.empty() && record.back() == '\r') record.pop_back();
  name = record;
}

}  // namespace

// Works in a fixed order: check the coefficient, choose the source, check the count, find the
// subset chain, get the storage, then look up and store name by name. A name that is not found
// stops the run when its turn comes, so the values of the names before it have already been
// stored.
void ngrmpe(std::int32_t igno, std::int32_t& actun, rt::farray_view<std::int32_t, 1> fullargsetno,
            rt::farray_view<std::int32_t, 1> argsetno, rt::farray_view<std::int32_t, 1> argeltno,
            std::int32_t numsstouse, bool ignorepostsimss, rt::text_ref dftopt, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRmpe);
  dftopt = "";
  // The statement number leads to a read number, and that to the coefficient. File and header are
  // kept by read number, which also names the header on the terminal-data file.
  const std::int32_t rdno = t::igtbn(igno);
  const std::int32_t csno = t::rdcsn(rdno);
  if (t::csmpdm(csno) < 1 || t::cstp(csno) != 'i') {
    stop(kRmpe, errmes, "E-Expect set mapping here", termination::prog_err_id);
  }
  const std::int32_t argset1 = argsetno(1), fullset1 = fullargsetno(1), eltno = argeltno(1);
  // A read of one element expects one name whatever the size of the argument set.
  const std::int32_t nread = eltno != 0 ? 1 : t::ssz(argset1);
  const std::int32_t dom = t::csmpdm(csno), cod = t::csmpcd(csno);
  const std::int32_t codsize = t::ssz(cod);
  const std::string mapname = trimmed(t::csnam(csno).view());
  const std::string domname = trimmed(t::stnam(dom).view()), codname = trimmed(t::stnam(cod).view());
  const std::string argname = trimmed(t::stnam(argset1).view());
  const std::int32_t fln = t::rdfln(rdno);
  std::string header(t::rdhd(rdno).view());

  rt::ftext<80> display;
  std::string eltname;
  // The element's name is taken from the full domain, as eltno is a position there. The three
  // forms look like MAPI("util"), MAPI(SUB2) and MAPI.
  if (eltno >= 1) {
    eltname = element_name(fullset1, eltno);
    display = mapname + "(\"" + eltname + "\")";
  } else if (argset1 != fullset1) {
    display = mapname + "(" + argname + ")";
  } else {
    display = mapname;
  }
  say(R"(\\n Reading the values of set mapping ')" + trimmed(display.view()) + "'");

  source from = source::header_array;
  // A file number of -1 marks a read from the terminal. It is tested before the header, so any
  // header text of such a read is ignored.
  if (fln == -1) {
    if (ngrun1::fstpas) {
      // The names typed in the preliminary pass are on the terminal-data file.
      header = read_header(rdno);
      // actun is changed for the caller too: after the call it is the terminal-data file's unit.
      actun = fvinc1::rdtun;
      kxrew(actun, errmes);
    } else {
      // Outside the preliminary and first passes the names are asked for, used and not saved.
      from = fvinc1::prelim ? source::terminal_kept : source::terminal;
    }
  } else if (rt::trim(header).empty()) {
    from = source::text_file;
  }

  Names names;
  if (from == source::terminal || from == source::terminal_kept) {
    say(R"(\\n Reading the set mapping ')" + mapname + "' which maps");
    say("  the set '" + domname + "' into the set '" + codname + "'.");
    if (eltno >= 1) {
      say("Just reading where the mapping maps the element \"" + eltname + "\".");
    } else if (argset1 != fullset1) {
      say(R"(Just reading where the mapping maps the elements of \\n the subset )" + argname + ".");
    }
    say(R"(\\n Expecting )" + std::to_string(nread) + R"( character strings, all elements of\\n  the set ')" +
        codname + "'. Please input them one per line.");
    // Sized here because the loop below stores each typed name by index.
    if (from == source::terminal_kept) names.kept.resize(static_cast<std::size_t>(nread));
  } else if (from == source::header_array) {
    names_from_header(actun, header, mapname, nread, names, errmes);
  } else {
    // Reads just the how-much-data line; the names follow one at a time in the loop below.
    text_names_header(actun, mapname, nread, dftopt, errmes);
  }

  // The chain of subsets from the set read up to the domain.
  rt::farray<std::int32_t, 1> chain(kChainRoom);
  std::int32_t level = 0;
  // When the whole domain or a single element is read, level stays 0 and no translation of
  // positions is needed.
  if (eltno == 0 && argset1 != fullset1) {
    bool answer = false;
    nbsmis(argset1, fullset1, ignorepostsimss, t::mmnss, numsstouse, t::ssltsn, t::ssbgsn, answer, level,
           kChainRoom, "DSSDECN local to NGRMPE", 0, chain, errmes);
    if (!answer) {
      say("ArgSetNo(1)=" + std::to_string(argset1) + ", FullArgSetNo(1)=" + std::to_string(fullset1));
      stop(kRmpe, errmes, "E-Not a subset", termination::prog_err_id);
    }
  }

  // The view is fetched after ngal1c so that it refers to the storage as that call leaves it.
  ngal1c(csno, errmes);
  const rt::farray_view<std::int32_t, 1> values = mapping_values(csno, errmes);

  const rt::text_array_view store = fvinc3::stel;
  for (std::int32_t k = 1; k <= nread; ++k) {
    rt::ftext<kNameLen> name;
    if (from == source::header_array) {
      name = names.kept[static_cast<std::size_t>(k - 1)];
    } else if (from == source::text_file) {
      text_name(actun, name, errmes);
    } else {
      kxincs(name, errmes);
      // Kept as typed, before the lookup; the names are written out once all of them have been
      // found.
      if (from == source::terminal_kept) names.kept[static_cast<std::size_t>(k - 1)] = name;
    }
    bool found = false;
    std::int32_t pos = 0;
    gicfd(name.trimmed(), fvinc3::mmel, store, t::stadd(cod), codsize, found, pos, errmes);
    if (!found) {
      say(R"(\\n %% The element ')" + trimmed(name.view()) + R"(' is not in the codomain of\\n     the set mapping ')" +
          mapname + "'.");
      stop(kRmpe, errmes, "E-Element not in codomain", termination::user_err_id);
    }
    // gicfd gives a position in the shared name store, while a mapping holds a position in the
    // codomain. If the codomain starts at 6 and the name is found at 7, the value is 7 - 6 + 1 =
    // 2.
    const std::int32_t value = pos - t::stadd(cod) + 1;
    std::int64_t p = 0;
    if (level == 0) {
      p = eltno >= 1 ? eltno : k;
    } else if (t::sttp(argset1) == 'n') {
      p = k;
      for (std::int32_t l = 1; l <= level; ++l) p = fvinc6::ssmp(t::ssmpst(chain(l)) + p - 1);
    } else if (t::sttp(argset1) == 'i') {
      p = k;
      for (std::int32_t l = 1; l <= level; ++l) p += t::ssios(chain(l));
    } else {
      stop(kRmpe, errmes, std::string("E-Unexpected SSTP: ") + t::sttp(argset1), termination::prog_err_id);
    }
    // p is now a position in the whole domain, so entries outside the subset or element read are
    // left alone.
    values(p) = value;
  }

  // Reached after every name has been found in the codomain, so a mistyped name stops the run
  // before anything is written.
  if (from == source::terminal_kept) {
    // Must be the same header that the first pass builds from rdno, or the names would not be
    // found again.
    const std::string hd = read_header(rdno);
    rt::ftext<70> lname("Strings for NGRMPE: Read number " + hd + " from terminal");
    std::vector<char> buffer(static_cast<std::size_t>(kNameLen) * static_cast<std::size_t>(std::max(nread, 1)), ' ');
    for (std::int32_t k = 0; k < nread; ++k) {
      const auto& n = names.kept[static_cast<std::size_t>(k)];
      // Copies the full width of 12 characters, trailing blanks included, so the rows lie end to
      // end as putcv is told.
      std::copy(n.data(), n.data() + kNameLen, buffer.data() + static_cast<std::size_t>(k) * kNameLen);
    }
    putcv(fvinc1::rdtun, hd, rt::text_array_view(buffer.data(), kNameLen, std::max(nread, 1)), std::max(nread, 1),
          1, nread, kNameLen, lname.view(), errmes);
  }
}

void ngchmr(bool dothis, std::int32_t csno, rt::text_ref errmes) {
  kx_callinfo::scope ci(kChmr);
  if (!dothis) return;
  // Tested after dothis, so a call that is switched off does not mark the mapping as checked. The
  // key is recorded before the checks run, which does no harm because a failed check stops the
  // run.
  if (mapping_methods::checked_before(mapping_methods::mapping_key(csno))) return;

  const rt::farray_view<std::int32_t, 1> values = mapping_values(csno, errmes);
  const std::int32_t dom = t::csmpdm(csno), cod = t::csmpcd(csno);
  const std::int32_t domsize = t::ssz(dom), codsize = t::ssz(cod);
  const std::string mapname = trimmed(t::csnam(csno).view());
  const std::string domname = trimmed(t::stnam(dom).view()), codname = trimmed(t::stnam(cod).view());
  // 'o' asks for the onto check and '?' for none; another letter stops the run, though not until
  // the range check has passed.
  const char ontoch = t::csmptp(csno).view()[0];

  bool outofrange = false;
  for (std::int32_t i = 1; i <= domsize; ++i) {
    const std::int32_t v = values(i);
    if (v >= 1 && v <= codsize) continue;
    outofrange = true;
    say(R"(\\n %% The value )" + std::to_string(v) + " in position " + std::to_string(i) + " of set mapping '" +
        mapname + R"('\\n     is out of range.)");
    say(" (This value should be between 1 and " + std::to_string(codsize) + ".)");
  }
  // Must come before the onto check, which uses the values as indexes into reached.
  if (outofrange) stop(kChmr, errmes, "E-Set mapping goes out of range", termination::user_err_id);

  if (ontoch == 'o') {
    // Every value is in range by now: mark the codomain elements reached.
    std::vector<bool> reached(static_cast<std::size_t>(codsize) + 1, false);
    for (std::int32_t i = 1; i <= domsize; ++i) reached[static_cast<std::size_t>(values(i))] = true;
    bool missing = false;
    for (std::int32_t kcod = 1; kcod <= codsize; ++kcod) {
      if (reached[static_cast<std::size_t>(kcod)]) continue;
      // One blank line goes ahead of the first message, not ahead of each.
      if (!missing) say(" ");
      missing = true;
      // An element can be named only when the set's element names are known, marked 'k'; otherwise
      // its number is given.
      if (t::stelst(cod) == 'k') {
        say(" %% Set mapping \"" + mapname + "\" is not onto since nothing from");
        say("  set \"" + domname + "\" maps onto element \"" + element_name(cod, kcod) + "\" of set \"" + codname +
            "\".");
      } else {
        say(" %% Set mapping \"" + mapname + R"(" is not onto since nothing from\\n  set ")" + domname +
            "\" maps onto element number " + std::to_string(kcod) + " of set \"" + codname + "\".");
      }
    }
    if (missing) {
      // The name is padded to 12 characters in the stop text, so MAPI is followed by eight blanks
      // and then " is not onto".
      stop(kChmr, errmes, "E-Mapping " + std::string(rt::ftext<12>(mapname).view()) + " is not onto",
           termination::user_err_id);
    }
  } else if (ontoch != '?') {
    stop(kChmr, errmes, std::string("E-Unexpected ONTOCH: ") + ontoch, termination::prog_err_id);
  }
}
