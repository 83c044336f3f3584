// The check of the extra statements of the Command file.
#include "solver/cmf/extra_driver.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmf/extra_commons.h"
#include "solver/cmf/extra_room.h"
#include "solver/cmf/nbsss.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_runners.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/parser_state.h"
#include "solver/model/table.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace {

namespace t = nbngcom1;

// Index names the extra statements may bring in, at least.
constexpr std::int32_t kIndexNames = 100;

// Puts a work file's name together and opens it as new. With a known Command-file root the name is
// root plus suffix, so root "run" and code "exs" give "run.exs"; otherwise kxtmpn supplies a
// temporary name built with the suffix. A failed open ends the run with the caller's `failure`
// text, so a caller may treat the unit as open once this returns.
void open_work_file(std::string_view code, std::int32_t unit, std::string_view form, std::string_view failure,
                    rt::text_ref errmes) {
  rt::ftext<20> suffix;
  std::int32_t lsuf = 0;
  kxsuf(code, suffix, lsuf, errmes);
  // kxsuf fills a fixed 20-character field, so the suffix is cut to its reported length `lsuf`;
  // blank padding would otherwise end up inside the file name. The root below is cut to `lroot`
  // for the same reason.
  const std::string sfx(suffix.view().substr(0, static_cast<std::size_t>(lsuf)));
  rt::ftext<512> name;
  rt::ftext<512> root;
  bool known = false;
  std::int32_t lroot = 0;
  ngcmrt(root, known, lroot, errmes);
  if (known) {
    name = std::string(root.view().substr(0, static_cast<std::size_t>(lroot))) + sfx;
  } else {
    kxtmpn(sfx, name, errmes);
  }
  bool ok = false;
  opflpn(unit, name.trimmed(), "new", form, ok, errmes);
  if (!ok) model_stops::stop("NGPEBG", errmes, failure, termination::user_err_id);
}

}  // namespace

// The unit for EXS is chosen here and handed back through `exsun`, while the caller must already
// have chosen `infun`. Each open flag is raised after its own open has returned, so a stop in the
// second open leaves `exsop` true and `infop` unchanged.
void ngpebg(std::int32_t& exsun, bool& exsop, std::int32_t infun, bool& infop, rt::text_ref errmes) {
  kxsefo(false, errmes);
  kxuni2("new", exsun, "EXSUN ", errmes);
  open_work_file("exs", exsun, "unformatted", "E-Unable to open EXS file", errmes);
  exsop = true;
  open_work_file("inx", infun, "formatted", "E-Unable to open INF file", errmes);
  infop = true;
  kxsefo(true, errmes);
  // ngpend decides from `semok` whether the run goes on, so it has to start true before the first
  // statement is parsed.
  nbpflags::state.semchk = true;
  nbpflags::state.semok = true;
}

// The INF file goes before the error decision, so both outcomes leave no such file behind. The
// unit number is passed by value; the shared copy in nbunits has to be cleared separately.
void ngpend(std::int32_t exsun, bool exsuse, std::int32_t infun, bool& infop, rt::text_ref errmes) {
  clseq(infun, "delete", errmes);
  infop = false;
  // The stop writes its banners to the INF unit while it is named here, and
  // a later file may take the number.
  nbunits::infun = 0;
  // `semok` is looked at once, after the last statement, which is why several bad statements lead
  // to a single stop.
  if (!nbpflags::state.semok) {
    kx_output::kx_to_out_1(
        't', 0, R"(\\n %% Stopping because errors have been found in\\n  the "extra" Nimro-like statements on the Command file.)");
    model_stops::stop("NGPEND", errmes, R"(E-Errors found in "extra" statements on Command file)",
                      termination::user_err_id);
  }
  // The "dn" record comes after the error test, so a failed check leaves EXS without an end
  // record. The rewind lets the next reader start at the first statement. With `exsuse` false the
  // file is neither written to nor rewound.
  if (exsuse) {
    nbs_write_exs(exsun, "dn", 0, errmes);
    kxrew(exsun, errmes);
  }
}

// Reads four tokens in a fixed order, one for each value of `state`, and returns at the first that
// does not fit. The section flag changes only when the whole statement is right, so a bad xpostsim
// leaves later statements in the section that was already in force.
void nbsps(bool& eof, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
           std::int32_t cmdnum, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras,
           rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  eof = false;
  // Indexed by `state`, which runs from 1 to 4; the empty first entry keeps the two in step.
  static constexpr const char* kMessages[] = {"", " Expected '('.", R"( Expected "BEGIN" or "END".)", " Expected ')'.",
                                              " Expected ';'."};
  char section = ' ';
  nbs_token tok;
  for (int state = 1; state <= 4; ++state) {
    nbsnt2(false, tok, s, errmes);
    bool fits = false;
    switch (state) {
      case 1:
        fits = nbs_is_op(tok, "(");
        break;
      case 2:
        fits = nbs_is_word(tok.text(), tok.type, "BEGIN") || nbs_is_word(tok.text(), tok.type, "END");
        // The choice is held in a local variable until ")" and ";" have also been read.
        if (fits) section = nbs_is_word(tok.text(), tok.type, "BEGIN") ? 'y' : 'n';
        break;
      case 3:
        fits = nbs_is_op(tok, ")");
        break;
      default:
        fits = nbs_is_op(tok, ";");
    }
    if (fits) continue;
    // A token of type 'e' gets just the explanation line here, without a call of nbs_syntax_error.
    if (tok.type == 'e') {
      kx_output::kx_to_out_1('b', nbunits::infun, kMessages[state]);
    } else {
      if (tok.type == 'f') eof = true;
      // At type 'f' the scanner's own position is reported, otherwise the start of the offending
      // token. In "xpostsim begin ;" the missing "(" is thus reported at character 10, where
      // "begin" starts.
      nbs_syntax_error(s, tok.type == 'f' ? nbsdec::state.rdcpos : tok.sttok, kMessages[state], errmes);
    }
    return;
  }
  nbsdec::state.dfpostsim = section;
}

// Walks the commands in order, gives each extra statement a row in the statement table and passes
// it to the parser for its kind. Parsing goes on after an error; ngpend then stops the run or
// closes off EXS. The flags of the sets and subsets are checked after that, and the model's index
// names are put back last.
void ngpeac(std::int32_t& exsun, bool& exsop, bool& exsuse, bool allexs, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, bool extras, std::int32_t el2un, rt::text_ref errmes) {
  // Only the Command-file store is read here.
  if (!extras) model_stops::stop("NGPEAC", errmes, "E-Expect EXTRAS true", termination::prog_err_id);
  kx_output::kx_to_out_1('t', 0, R"(\\n [Starting to check "extra" statements on the Command file.]\\n)");
  std::int32_t infun = 0;
  kxuni2("new", infun, "INFUN ", errmes);
  // The shared unit must be set before any parsing, because nbsps sends messages to it.
  nbunits::infun = infun;
  fvl1.falvor = true;
  fvl1.ngprog = false;
  auto& st = nbsdec::state;
  // Statements ahead of the first xpostsim (begin) belong to the ordinary section.
  st.dfpostsim = 'n';
  nbunits::eltun = el2un;
  nbunits::recun = 0;
  // The statements' own index names are kept in the model's index table
  // while they are parsed; the model's names come back afterwards, for the
  // statement texts of the error reports.
  const rt::farray<rt::ftext<12>, 1> model_innam = fvinc5::innam;
  const std::int32_t model_numin = fvinc5::numin, model_mmnin = fvinc5::mmnin;
  // An index table with fewer than 100 places is replaced by one of 100; a larger one is reused as
  // it is. A model with two names, for example, has its table of 2 replaced during the parsing and
  // restored at the end.
  if (!fvinc5::innam.allocated() || fvinc5::mmnin < kIndexNames) {
    fvinc5::innam = rt::farray<rt::ftext<12>, 1>();
    fvinc5::allin(std::max(fvinc5::mmnin, kIndexNames), errmes);
  }
  // The count starts from zero, so the model's names do not count as declared in the extra
  // statements.
  fvinc5::numin = 0;
  nbpflags::state.semchk = true;
  nbpflags::state.semok = true;
  st.rqszub = false;
  st.currentpostsim = 'n';
  bool infop = false;
  ngpebg(exsun, exsop, infun, infop, errmes);

  for (std::int32_t cmdnum = 1; cmdnum <= ncm; ++cmdnum) {
    // A negative start marks a command that has been taken already; it is passed over before its
    // keyword is read.
    if (cmst(cmdnum) < 0) continue;
    rt::ftext<512> word;
    std::int32_t nextp = 0;
    cmgnwc(word, cmdnum, 1, nextp, 0, mmcmch, cmch, mmcm, cmst, cmen, errmes);
    const std::string_view w = word.trimmed();
    if (w != "xfile" && w != "xset" && w != "xsubset" && w != "xwrite" && w != "xdisplay" && w != "xtransfer" &&
        w != "xpostsim") {
      continue;
    }
    // The permission is tested after the keyword has matched, so a Command file without extra
    // statements passes even when they are not allowed.
    if (!allexs) {
      kx_output::kx_to_out_1(
          't', 0,
          R"(\\n Cannot have "extra" statements here.\\n (These can only be allowed if you rerun Nimro\\n  without selecting option NXS at the Code stage.))");
      model_stops::stop("NGPEAC", errmes, "E-Extra statements not allowed", termination::user_err_id);
    }
    const std::int32_t cmchen = cmen(cmdnum);
    // Scanning starts just past the keyword: a statement starting at 1 with "xset" gives 1 + 4 =
    // 5.
    st.rdcpos = std::abs(cmst(cmdnum)) + std::max<std::int32_t>(static_cast<std::int32_t>(w.size()), 1);
    const std::int32_t numss0 = t::numss;
    nssbfi.nssbefig = numss0;
    // The counted room of the statement table leaves out what the statements
    // add; it grows instead.
    nbs_room_for_statements(t::numig + 1, errmes);
    t::numig = t::numig + 1;
    table::nbnewig(t::numig);
    // The row number is kept because a parser can add further rows, after which `numig` no longer
    // names this statement's first row.
    const std::int32_t ig = t::numig;
    st.kxok = true;
    bool eof = false;
    if (w == "xfile") {
      t::igtp(ig) = "fl";
      t::igpostsim(ig) = st.dfpostsim;
      incpar(t::numfl + 1, t::mmnfl, "MMNFL", errmes);
      ngpefl(mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
      // A row without coefficient references needs a count of 0, since the place of a later row's
      // references in `csrig` is found by adding up the counts before it.
      t::ncsrig(ig) = 0;
    } else if (w == "xset") {
      t::igtp(ig) = "st";
      nbs_room_for_sets(t::numst + 1, errmes);
      // Subset rows that an xset brings with it start right after its own row, and `oldnumig`
      // moves along them in step with `j`.
      std::int32_t oldnumig = ig + 1;
      ngpest(exsun, exsuse, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
      if (t::numst > 0) t::stpostsim(t::numst) = st.dfpostsim;
      if (t::numss > numss0) {
        // The subsets ngpest declared get their flag in a pass of their own, before the first
        // nbaddss call. Those that nbaddss appends are flagged in the second loop, when it reaches
        // them.
        for (std::int32_t j = numss0 + 1; j <= t::numss; ++j) t::sspostsim(j) = st.dfpostsim;
        // The bound is read afresh on each pass because nbaddss may append subsets. With 2 subsets
        // before "big = com union ind", ngpest adds 3 and 4; nbaddss then adds 5, for sub in big,
        // and the loop goes on to handle 5 as well.
        for (std::int32_t j = numss0 + 1; j <= t::numss; ++j) {
          std::int32_t newss = 0;
          nbaddss(j, st.dfpostsim == 'n', newss, errmes);
          t::sspostsim(j) = st.dfpostsim;
          if (oldnumig <= t::numig) t::ncsrig(oldnumig) = 0;
          nbs_write_exs(exsun, "ss", oldnumig, errmes);
          ++oldnumig;
        }
      }
    } else if (w == "xsubset") {
      t::igtp(ig) = "ss";
      t::igpostsim(ig) = st.dfpostsim;
      nbs_room_for_subsets(t::numss + 1, errmes);
      t::ncsrig(ig) = 0;
      ngpess(exsun, exsuse, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
    } else if (w == "xwrite" || w == "xdisplay") {
      const std::string_view kind = w == "xwrite" ? "wr" : "ds";
      // Row `ig` is not touched after this parse. An element argument can put a set row and a
      // subset row in front, so the rows become st, ss, wr and the write itself ends up at `ig` +
      // 2.
      t::igtp(ig) = kind;
      rt::farray<rt::ftext<12>, 1> name(1);
      ngpe3t("fv", kind, exsun, 1, name, exsuse, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
    } else if (w == "xtransfer") {
      t::igtp(ig) = "tr";
      t::igpostsim(ig) = st.dfpostsim;
      ngpetr(exsun, exsuse, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
      t::ncsrig(ig) = 0;
    } else {
      t::igtp(ig) = "ps";
      t::igpostsim(ig) = st.dfpostsim;
      nbsps(eof, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
      t::ncsrig(ig) = 0;
    }
  }

  ngpend(exsun, exsuse, infun, infop, errmes);
  bool bad = false;
  // Reached only when no statement had an error. All bad flags of sets and subsets are listed
  // before the one stop below, which is a program error, not a user error.
  for (std::int32_t s = 1; s <= t::numst; ++s) {
    const char f = t::stpostsim(s);
    if (f == 'y' || f == 'n') continue;
    bad = true;
    kx_output::kx_to_out_1('t', 0,
                           R"( \\n %% STPOSTSIM()" + std::to_string(s) + ")=\"" + std::string(1, f) +
                               "\" - bad value - STNAM here is \"" + std::string(t::stnam(s).trimmed()) + "\"");
  }
  for (std::int32_t s = 1; s <= t::numss; ++s) {
    const char f = t::sspostsim(s);
    if (f == 'y' || f == 'n') continue;
    bad = true;
    kx_output::kx_to_out_1('t', 0, R"( \\n %% SSPOSTSIM()" + std::to_string(s) + ")=\"" + std::string(1, f) +
                                       "\" - bad value");
    kx_output::kx_to_out_1('t', 0,
                           " STNAM(LITSN)=\"" + std::string(t::stnam(t::ssltsn(s)).trimmed()) + "\" and STNAM(BIGSN)=\"" +
                               std::string(t::stnam(t::ssbgsn(s)).trimmed()) + "\" here");
  }
  if (bad) model_stops::stop("NGPEAC", errmes, "E-Bad ST/SSPOSTSIM - see earlier messages", termination::prog_err_id);
  // A model that had no index table keeps the one made above, with the names the statements
  // brought in.
  if (model_innam.allocated()) {
    fvinc5::innam = model_innam;
    fvinc5::mmnin = model_mmnin;
    fvinc5::numin = model_numin;
  }
  kx_output::kx_to_out_1('t', 0, R"(\\n [Finished checking "extra" statements on the Command file.]\\n)");
}
