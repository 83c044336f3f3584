// The WRITE and DISPLAY statements of the Command file.
#include "solver/cmf/write_display.h"

#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/cmf/argument_lists.h"
#include "solver/cmf/element_arguments.h"
#include "solver/cmf/extra_commons.h"
#include "solver/cmf/file_transfer.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/quantifiers.h"
#include "solver/cmf/statement_lookups.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/parser_state.h"
#include "solver/model/token_records.h"

namespace {

namespace t = nbngcom1;
constexpr std::int32_t kMaxTable = 200;
constexpr std::int32_t kListLength = 15;

void write_display_explain(std::string_view message) { kx_output::kx_to_out_1('b', nbunits::infun, message); }
std::string quoted_trimmed(std::string_view s) { return "\"" + std::string(rt::trim(s)) + "\""; }

bool same_text(std::string_view a, std::string_view b) {
  bool same = false;
  rt::errmes_t e;
  iccheq(rt::trim(a), rt::trim(b), same, e);
  return same;
}

}  // namespace

void nbsgsea(bool allowelements, std::int32_t, std::int32_t& numargfound, std::int32_t dimarrays,
             rt::farray_view<std::int32_t, 1> argsetnumbers, rt::text_array_view argelementnames, bool& syer,
             bool& eof, bool extras, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
             rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
             rt::farray_view<char, 1> cmch, std::int32_t cmchen, rt::text_ref errmes) {
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  eof = false;
  syer = false;
  numargfound = 0;
  for (std::int32_t k = 1; k <= dimarrays; ++k) {
    argsetnumbers(k) = -100;
    argelementnames(k).blank();
  }
  nbs_token tok;
  // A token that does not fit the list: a syntax error that ends it.
  auto refuse = [&](const char* message) {
    syer = true;
    nbs_syntax_error(s, tok.sttok, message, errmes);
  };
  for (int state = 61;;) {
    nbsnt2(false, tok, s, errmes);
    if (tok.type == 'e') return;
    const char* message = state == 61   ? R"x( Expecting "(" as start of list of sets and elements.)x"
                          : state == 62 ? " Expecting set or element name."
                                        : R"x( Expecting "," or ")".)x";
    if (tok.type == 'f') {
      eof = true;
      syer = true;
      nbs_syntax_error(s, nbsdec::state.rdcpos, message, errmes);
      return;
    }
    switch (state) {
      case 61:
        if (!nbs_is_op(tok, "(")) return refuse(message);
        state = 62;
        break;
      case 62:
        if (tok.type == 'n') {
          bool found = false;
          std::int32_t pos = 0;
          gicfd(tok.text(), t::mmnst, t::stnam, 1, t::numst, found, pos, errmes);
          if (!found) {
            nbs_semantic_error(s, tok.sttok, "Unknown set name.", errmes);
          } else {
            ++numargfound;
            if (numargfound <= dimarrays) argsetnumbers(numargfound) = pos;
          }
        } else if (tok.type == 'q' && allowelements) {
          ++numargfound;
          if (numargfound <= dimarrays) {
            argsetnumbers(numargfound) = 0;
            argelementnames(numargfound) = tok.text();
          }
        } else {
          return refuse(message);
        }
        if (numargfound > dimarrays) {
          nbs_semantic_error(s, tok.sttok, "At most " + std::to_string(dimarrays) + " arguments are allowed here.",
                             errmes);
          return;
        }
        state = 63;
        break;
      case 63:
        if (nbs_is_op(tok, ",")) {
          state = 62;
        } else if (nbs_is_op(tok, ")")) {
          return;
        } else {
          return refuse(message);
        }
        break;
      default:
        kx_output::kx_to_out_1('t', 0, "STATE=" + std::to_string(state));
        model_stops::stop("NBSGSEA", errmes, "E-Unexpected state [1]", termination::prog_err_id);
    }
  }
}

void nbsrwd(std::string_view igtype, bool& eof, nbsrwd_results& r, std::int32_t& tbn, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras,
            rt::text_ref errmes) {
  if (igtype != "wr" && igtype != "ds") {
    model_stops::stop("NBSRWD", errmes, "Unexpected statement type", termination::prog_err_id);
  }
  const nbs_store s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras};
  const bool write = igtype == "wr";
  const std::string action = write ? " write" : " display";
  auto& st = nbsdec::state;
  r = nbsrwd_results{};
  eof = false;
  tbn = 0;
  const bool echinf = true;
  for (std::int32_t k = 1; k <= 7; ++k) nbsrwd1.seteltisin(k) = 0;
  char wrmapc = 'i';
  char psimtp = st.dfpostsim;
  st.currentpostsim = st.dfpostsim;
  bool qlrec = false, wrtpsp = false, psimsp = false, tablespec = false, shortspec = false, longspec = false,
       nofirstspec = false, infrec = false;
  std::int32_t nquant = 0, csno = 0;
  char which = 'c';
  std::vector<std::int32_t> cvtable;
  rt::farray<std::int32_t, 1> firstargsets(kListLength);
  rt::farray<rt::ftext<64>, 1> firstelts(kListLength);
  std::int32_t firstnind = 0;
  bool firstelements = false;

  // The statement's active indices and token records.
  rt::farray<rt::ftext<12>, 1> inisk(7);
  rt::farray<std::int32_t, 1> innisk(7), stnisk(7);
  std::int32_t tpinsk = 0;
  constexpr std::int32_t kRecords = 1000;
  rt::farray<rt::ftext<4>, 1> rec(kRecords);
  std::int32_t tprec = 0;
  auto record = [&](std::string_view kind, std::int32_t number, std::string_view text) {
    if (!nbpflags::state.semok) return;
    std::int32_t nrec = 0;
    nbttk1(nbunits::recun, kRecords, "MMREC", rec, tprec + 1, kind, number, text.empty() ? " " : text, nrec, errmes);
    tprec += nrec;
  };
  record("op", 0, write ? "WRITE" : "DISPLAY");

  nbs_token tok;
  auto semantic = [&](std::string_view message) { nbs_semantic_error(s, tok.sttok, message, errmes); };
  auto syntax = [&](std::string_view message) {
    if (tok.type == 'e') {
      write_display_explain(message);
    } else {
      nbs_syntax_error(s, tok.sttok, message, errmes);
    }
  };
  auto peek = [&] { return nbs_peek(echinf, s, errmes); };
  auto set_name = [](std::int32_t k) { return std::string(t::stnam(k).trimmed()); };
  auto is_cv = [&] { return csno > 0; };
  // A bracketed list of sets and elements that begins at `next`; false when
  // the statement ends there (at its end or at a syntax error).
  auto set_list = [&](const nbs_token& next, std::int32_t& found, rt::farray_view<std::int32_t, 1> sets,
                      rt::text_array_view names) {
    bool syer = false, leof = false;
    nbsgsea(true, next.sttok, found, kListLength, sets, names, syer, leof, extras, mmcm, cmst, cmen, cmdnum, mmcmch,
            cmch, cmchen, errmes);
    if (leof) eof = true;
    return !syer && !leof;
  };

  // Destination state.
  std::int32_t subst = 1, fileno = 0;
  rt::ftext<4> header;
  bool pending = false;  // the current token is still to be treated

  for (int state = 1;;) {
    if (state != 1) {
      if (!pending) nbsnt2(echinf, tok, s, errmes);
      pending = false;
      if (tok.type == 'e') return;
      if (tok.type == 'f') {
        eof = true;
        const std::string message =
            state == 30   ? " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."
            : state == 31 ? " Expecting ')' to end WRITE qualifier SET."
            : state == 7  ? (write ? " Expected information, ';' or 'LONGNAME'." : " Expected information or ';'.")
                          : " End of file reached while still processing statement.";
        nbs_syntax_error(s, st.rdcpos, message, errmes);
        return;
      }
    }
    switch (state) {
      case 1: {
        // Quantifiers.
        for (;;) {
          bool syer = false, answer = false;
          nbssrp(errmes);
          nbsiq(3, syer, answer, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
          nbsrrp(errmes);
          if (syer) {
            write_display_explain(" Looking for a quantifier or a coefficient name.");
            return;
          }
          if (!answer) break;
          bool qeof = false, qsyer = false, iscond = false;
          rt::ftext<12> index, set;
          std::int32_t lindex = 0, indno = 0, lset = 0, setno = 0;
          nbsgq(igtype, qeof, qsyer, false, index, lindex, indno, set, lset, setno, iscond, echinf, t::mmnst, t::numst,
                t::stnam, kRecords, tprec, rec, fvinc5::mmnin, fvinc5::numin, fvinc5::innam, 7, tpinsk, innisk,
                stnisk, inisk, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
          if (qeof) eof = true;
          if (qeof || qsyer) return;
          ++nquant;
        }
        nbsnt2(echinf, tok, s, errmes);
        if (nbs_is_op(tok, "(") && !qlrec) {
          state = write ? 30 : 41;
          break;
        }
        if (tok.type != 'n') {
          syntax(" Looking for a quantifier or a coefficient name.");
          return;
        }
        // The object.
        const nbs_token object = tok;
        bool variable = false;
        csno = 0;
        if (r.wrtype == 'c') {
          bool found = false;
          std::int32_t pos = 0;
          rt::ftext<1> ps;
          nbsmcv(tok.text(), found, which, pos, t::mmncs, t::numcs, t::csnam, t::mmnvc, t::numvc, t::vcnam, ps,
                 errmes);
          if (!found) {
            semantic(" Unknown coefficient.");
          } else if (which == 'v') {
            if (psimtp != 'y') {
              semantic(" Can only write/display a Variable in a post-sim statement.");
            } else {
              csno = pos;
              variable = true;
              if (write) r.xwrvar = true;
            }
          } else if (t::cspostsim(pos) == 'y' && st.currentpostsim == 'n') {
            semantic(" This coefficient \"" + std::string(t::csnam(pos).trimmed()) +
                     "\" is a Postsim one, so is  only allowed in Postsim statements.");
          } else {
            csno = pos;
            if (write && wrmapc == 'c') {
              if (t::csmpdm(pos) <= 0 || t::csmpcd(pos) <= 0) {
                semantic(" Only set mappings can be read/written BY_ELEMENTS.");
              } else if (t::stelst(t::csmpcd(pos)) == 'u') {
                semantic(" Elements of codomain set " + quoted_trimmed(t::stnam(t::csmpcd(pos)).view()) +
                         R"( are not known.\\n  Hence cannot read/write values of mapping BY_ELEMENTS.)");
              }
            }
          }
        } else if (r.wrtype == 's') {
          bool found = false;
          std::int32_t pos = 0;
          gicfd(tok.text(), t::mmnst, t::stnam, 1, t::numst, found, pos, errmes);
          if (!found) {
            semantic(" Unknown set.");
          } else if (t::stelst(pos) == 'u') {
            csno = -pos;
            semantic(" The elements of this set have not been specified.");
          } else if (t::stpostsim(pos) == 'y' && st.currentpostsim == 'n') {
            semantic(" This set \"" + set_name(pos) + "\" is a Postsim one, so is  only allowed in Postsim statements.");
          } else {
            csno = -pos;
          }
        } else {
          model_stops::stop("NBSRWD", errmes, "E-Unexpected WRTYPE", termination::prog_err_id);
        }
        if (write) {
          r.xwrcsn = csno;
        } else {
          r.xdscsn = variable ? -csno : csno;
        }
        if (csno != 0) record(csno < 0 ? "st" : variable ? "vv" : "rv", csno < 0 ? -csno : csno, " ");
        if (csno > 0 && !variable) {
          const std::string name(t::csnam(csno).trimmed());
          const char as = t::csas(csno);
          if (as == 'n') {
            semantic(" Coefficient '" + name + R"(' cannot be written or displayed in an "extra"\\n )" +
                     " statement since no values have been assigned to it.");
          } else {
            if (as == 's') {
              write_display_explain(R"(\\n %%WARNING.Only some values have been assigned to coefficient\\n ')" + name +
                      R"(' which is being written or displayed in an "extra" statement.\\n)");
              termination::kxwrn("in", 1);
            }
            if (t::csow(csno)) {
              semantic(" Coefficient '" + name + R"(' cannot be written or displayed in an "extra"\\n )" +
                       " statement since it is not in memory.");
            }
          }
        }
        const char cvkind = variable ? 'v' : 'c';
        rt::farray<std::int32_t, 1> own(kListLength);
        std::int32_t nind = 0;
        if (is_cv()) fvinc5::getfullargsetno(variable ? "vc" : "cs", csno, nind, own, errmes);
        // The object's arguments in the usual form; false when the statement
        // ends there (at its end or at a syntax error).
        auto arguments = [&](std::int32_t& narg, rt::farray_view<std::int32_t, 1> ieint,
                             rt::farray_view<char, 1> isinel) {
          bool aeof = false, asyer = false;
          char astp = 's';
          nbsga(igtype, is_cv() ? csno : 0, cvkind, true, true, aeof, asyer, narg, ieint, isinel, astp, echinf,
                kRecords, tprec, rec, 7, tpinsk, innisk, stnisk, inisk, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen,
                extras, errmes);
          if (aeof) eof = true;
          return !aeof && !asyer;
        };

        if (write && tablespec) {
          if (nquant > 0) {
            nbs_syntax_error(s, object.sttok, " Quantifiers not allowed in WRITE(TABLE) statement.", errmes);
            return;
          }
          incpar(static_cast<std::int32_t>(cvtable.size()) + 1, kMaxTable, "MaxNumCVTable declared in NBSRWD",
                 errmes);
          cvtable.push_back(variable ? -csno : csno);
          const bool first = cvtable.size() == 1;
          const nbs_token next = peek();
          if (first) {
            firstnind = nind;
            for (std::int32_t k = 1; k <= kListLength; ++k) firstargsets(k) = own(k);
            if (nbs_is_op(next, "(")) {
              std::int32_t found = 0;
              if (!set_list(next, found, firstargsets, firstelts)) return;
              firstelements = true;
            } else {
              std::int32_t narg = 0;
              rt::farray<std::int32_t, 1> ieint(7);
              rt::farray<char, 1> isinel(7);
              if (!arguments(narg, ieint, isinel)) return;
            }
          } else {
            if (nbs_is_op(next, "(")) {
              tok = next;
              semantic(" Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names.");
            } else if (is_cv() && cvtable.front() != 0) {
              if (nind != firstnind) {
                semantic(" This Coeff/Var has " + std::to_string(nind) +
                         R"( arguments but the first Coeff/Var\\n  in this Write(TABLE) statement has a different number )" +
                         std::to_string(firstnind) + R"(.\\n These two numbers are meant to be the same.)");
              } else {
                for (std::int32_t j = 1; j <= nind; ++j) {
                  if (firstelements && firstargsets(j) == 0) {
                    std::int32_t eltno = 0, elstno = 0;
                    nbscen(firstelts(j).trimmed(), own(j), eltno, elstno, st.currentpostsim, nbunits::infun, st.rdlno,
                           object.sttok, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, extras, errmes);
                  } else if (firstargsets(j) > 0 && own(j) > 0) {
                    rt::farray<std::int32_t, 1> ssdecn(200);
                    bool answer = false;
                    std::int32_t level = 0;
                    nbsmis(firstargsets(j), own(j), st.currentpostsim == 'n', t::mmnss, t::numss, t::ssltsn,
                           t::ssbgsn, answer, level, 200, "DSSDEC declared locally in NBSRWD", 0, ssdecn, errmes);
                    if (!answer) {
                      semantic(" Argument number " + std::to_string(j) + " of the first Coeff/Var " +
                               quoted_trimmed(t::stnam(firstargsets(j)).view()) + R"( is not a\\n )" +
                               " subset of the corresponding argument " + quoted_trimmed(t::stnam(own(j)).view()) +
                               " of this Coeff/Var.");
                    }
                  }
                }
              }
            }
          }
          if (nbs_is_op(peek(), ":")) {
            nbsnt2(echinf, tok, s, errmes);
            state = 1;
            break;
          }
        } else if (r.wrtype == 's') {
          if (nquant > 0) nbs_syntax_error(s, object.sttok, " No quantifiers are allowed when writing a set.", errmes);
          const nbs_token next = peek();
          if (nbs_is_op(next, "(")) {
            std::int32_t found = 0;
            rt::farray<std::int32_t, 1> sets(kListLength);
            rt::farray<rt::ftext<64>, 1> names(kListLength);
            if (!set_list(next, found, sets, names)) return;
          }
        } else {
          // A coefficient or variable (or an unknown object) and its arguments.
          const nbs_token next = peek();
          std::int32_t narg = 0;
          rt::farray<std::int32_t, 1> ieint(7);
          rt::farray<char, 1> isinel(7);
          if (nquant == 0 && nbs_is_op(next, "(")) {
            rt::farray<std::int32_t, 1> sets(kListLength);
            rt::farray<rt::ftext<64>, 1> names(kListLength);
            if (!set_list(next, narg, sets, names)) return;
            if (nbpflags::state.semok && is_cv()) {
              if (narg <= 0) {
                model_stops::stop("NBSRWD", errmes, "E-Expect NARG>0 for alternative form", termination::prog_err_id);
              }
              // Element names of the alternative form are not numbered here.
              for (std::int32_t k = 1; k <= std::min(narg, 7); ++k) r.xrdarg[k - 1] = std::max(sets(k), 0);
            }
          } else {
            if (!arguments(narg, ieint, isinel)) return;
            if (nbpflags::state.semok && is_cv()) {
              if (narg == 0) {
                for (std::int32_t k = 1; k <= std::min(nind, 7); ++k) r.xrdarg[k - 1] = own(k);
              }
              for (std::int32_t k = 1; k <= std::min(narg, 7); ++k) {
                if (isinel(k) == 'i') {
                  std::int32_t set = 0;
                  for (std::int32_t e = 1; e <= tpinsk; ++e) {
                    if (innisk(e) == ieint(k)) set = stnisk(e);
                  }
                  r.xrdarg[k - 1] = set;
                } else if (isinel(k) == 'e') {
                  r.xrdarg[k - 1] = -ieint(k);
                } else {
                  model_stops::stop("NBSRWD", errmes, "E-Unexpected ISINEL value", termination::prog_err_id);
                }
              }
            }
          }
        }
        if (st.kxok && is_cv() && nind > 7) {
          // The action word begins with a blank: two blanks follow "Cannot".
          semantic(" Cannot " + action + " " + (variable ? "Variables" : "Coefficients") +
                   " with more than 7 arguments.");
        }
        if (nbpflags::state.semok && nquant > 0 && tpinsk != nquant) {
          model_stops::stop("NBSRWD", errmes, "E-Unexpected value of TPINSK", termination::prog_err_id);
        }
        state = write ? 2 : 7;
        subst = 1;
        break;
      }
      case 30: {
        if (tok.type != 'n') {
          syntax(" Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.");
          return;
        }
        auto is = [&](std::string_view w) { return nbs_is_word(tok.text(), tok.type, w); };
        if (is("SET") || is("ALLSETS") || is("BY_ELEMENTS")) {
          if (wrtpsp) {
            semantic(" WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified.");
          } else {
            wrtpsp = true;
            if (is("SET")) r.wrtype = 's';
            if (is("ALLSETS")) r.wrtype = 'S';
            if (is("BY_ELEMENTS")) wrmapc = 'c';
          }
        } else if (is("POSTSIM")) {
          if (psimsp) {
            semantic(R"(Qualifier "PostSim" has already been specified.)");
          } else {
            psimsp = true;
            psimtp = 'y';
            st.currentpostsim = 'y';
          }
        } else if (is("TABLE")) {
          if (tablespec) {
            semantic(R"(Qualifier "TABLE" has already been specified.)");
          } else {
            tablespec = true;
            cvtable.clear();
          }
        } else if (is("SHORTSETELT") || is("LONGSETELT") || is("NOFIRSTCOL")) {
          bool& mine = is("SHORTSETELT") ? shortspec : is("LONGSETELT") ? longspec : nofirstspec;
          const bool other = (shortspec && &mine != &shortspec) || (longspec && &mine != &longspec) ||
                             (nofirstspec && &mine != &nofirstspec);
          mine = true;
          if (other) semantic(R"(At most one of "ShortSetElt", "LongSetElt", "NoFirstCol" is allowed .)");
        } else {
          syntax(" Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.");
          return;
        }
        state = 31;
        break;
      }
      case 31:
        if (nbs_is_op(tok, ",")) {
          state = 30;
        } else if (nbs_is_op(tok, ")")) {
          qlrec = true;
          if (r.wrtype == 'S') {
            csno = -1;
            state = 2;
            subst = 1;
          } else {
            state = 1;
          }
        } else {
          syntax(" Expecting ')' to end WRITE qualifier SET.");
          return;
        }
        break;
      case 41:
        if (!nbs_is_word(tok.text(), tok.type, "POSTSIM")) {
          syntax(" Expecting the DISPLAY qualifier POSTSIM.");
          return;
        }
        psimtp = 'y';
        st.currentpostsim = 'y';
        state = 42;
        break;
      case 42:
        if (!nbs_is_op(tok, ")")) {
          syntax(" Expecting ')' to end a DISPLAY qualifier.");
          return;
        }
        qlrec = true;
        state = 1;
        break;
      case 2: {
        const bool allsets = r.wrtype == 'S';
        char loctp = allsets ? 'S' : 'w';
        bool done = false, syer = false, used = true;
        nbsloc(loctp, subst, tok.text(), tok.type, tok.sttok, allsets, fileno, header, r.xwrln, done, syer, used,
               t::mmnfl, t::numfl, t::fllnam, t::fltyp, t::flfm, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, extras,
               errmes);
        if (syer) return;
        if (!done) break;
        r.xwrfln = fileno;
        r.xwrhd = allsets ? "xXaS" : header.view();
        if (fileno > 0) {
          record("fn", 0, t::fllnam(fileno).trimmed());
          if (!rt::trim(header.view()).empty()) record("hd", 0, header.trimmed());
          if (!rt::trim(r.xwrln.view()).empty()) record("lg", 0, r.xwrln.trimmed());
        }
        const char form = fileno > 0 ? t::flfm(fileno) : ' ';
        if (form == 'h' && nbpflags::state.semok) {
          for (std::int32_t i = 1; i <= t::numwr; ++i) {
            if (t::wrfln(i) != fileno) continue;
            if (allsets) {
              semantic(R"( Cannot WRITE(ALLSETS) to this file since is\\n  an earlier write to this same file.)");
            } else if (t::wrhd(i).view() == "xXaS") {
              semantic(R"( Cannot write again to this file since is an.\\n  an earlier WRITE(ALLSETS) to this file.)");
            }
          }
        }
        if (tablespec) {
          if (fileno == -1) {
            semantic(" Write(TABLE) to terminal is not allowed.");
          } else if (fileno > 0 && (form != 't' || rt::trim(t::fltyp(fileno).view()) != "new" ||
                                    (rt::trim(t::fltoo(fileno).view()) != "sse" &&
                                     rt::trim(t::fltoo(fileno).view()) != "sso"))) {
            semantic(" Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order.");
          }
        }
        if (form == 'g') {
          if (nquant > 0) semantic(" No ALL quantifiers are allowed in WRITEs to a GAMS file.");
          if (st.dfpostsim == 'y') semantic(" Writes to a GAMS file are not allowed in the Postsim of a NRO file.");
          if (is_cv() && !r.xwrvar) {
            rt::farray<std::int32_t, 1> own(kListLength);
            std::int32_t nind = 0;
            fvinc5::getfullargsetno("cs", csno, nind, own, errmes);
            for (std::int32_t k = 1; k <= nind; ++k) {
              if (own(k) > 0 && t::stelst(own(k)) == 'u') {
                semantic(" Elements have not been specified for the set '" + set_name(own(k)) +
                         R"(' over\\n )" + " which one of the arguments of the coefficient '" +
                         std::string(t::csnam(csno).trimmed()) + "' range.");
              }
            }
          }
        }
        if (form == 'h' && !allsets && nbpflags::state.semok && !rt::trim(header.view()).empty()) {
          bool notok = false;
          nbswtr(fileno, header.view(), 'w', t::mmnwr, t::numwr, t::wrfln, t::wrhd, t::mmntr, t::numtr, t::trfln1,
                 t::trfln2, t::trhd, t::mmnrd, t::numrd, t::rdfln, t::rdhd, t::mmnfl, t::fllnam, tok.sttok, mmcm, cmst,
                 cmen, cmdnum, mmcmch, cmch, cmchen, extras, notok, errmes);
          for (std::int32_t i = 1; i <= t::numwr; ++i) {
            if (t::wrfln(i) == fileno && same_text(t::wrhd(i).view(), header.view())) {
              semantic(" Header '" + std::string(header.trimmed()) + R"(' has already been used on the WRITE file with\\n  logical name ')" +
                       std::string(t::fllnam(fileno).trimmed()) + "'.");
              break;
            }
          }
        }
        state = 7;
        pending = !used;
        break;
      }
      case 7:
        if (tok.type == 'i') {
          if (infrec) {
            nbs_syntax_error(s, tok.sttok, " More than one lot of information given.  All but the first are ignored.",
                             errmes);
          } else {
            infrec = true;
            if (write) {
              r.xwrlb = tok.text();
            } else {
              r.xdslb = tok.text();
            }
          }
          break;
        }
        if (!nbs_is_op(tok, ";")) {
          syntax(!write ? " Expected information or ';'."
                 : r.wrtype == 'S'
                     ? R"( Expected labelling information or ';'.\\n (Neither header nor long name allowed here.))"
                     : " Expected information, ';' or 'LONGNAME'.");
          return;
        }
        record("op", 0, ";");
        if (write) {
          r.xwrvltp = r.wrtype;
          if (r.xwrvar) r.xwrvltp = 'v';
          if (tablespec) r.xwrvltp = 'T';
          const bool mapping = is_cv() && !r.xwrvar && t::csmpdm(csno) > 0 && t::csmpcd(csno) > 0;
          r.xwrmaptp = nbpflags::state.semok && mapping ? wrmapc : ' ';
          t::numwr = t::numwr + 1;
          tbn = t::numwr;
          if (tablespec) {
            t::wrtabletype(tbn) = nofirstspec ? 'N' : longspec ? 'L' : 'S';
            r.xwrcsn = cvtable.empty() ? 0 : std::abs(cvtable.front());
            r.xwrvar = !cvtable.empty() && cvtable.front() < 0;
            const auto n = static_cast<std::int32_t>(cvtable.size());
            incpar(t::totcvwritetable + n, t::dimcvwritetable, "DimCVWriteTable", errmes);
            t::numcvwritetable(tbn) = n;
            for (std::int32_t v : cvtable) t::cvwritetable(++t::totcvwritetable) = v;
          } else {
            t::wrtabletype(tbn) = 'n';
            t::numcvwritetable(tbn) = 0;
            if (shortspec || longspec || nofirstspec) {
              semantic(R"x("ShortSetElt", "LongSetElt" and "NoFirstCol" only allowed\\n  if qualifier "TABLE" also specified.)x");
            }
          }
        } else {
          t::numds = t::numds + 1;
          tbn = t::numds;
        }
        if (psimtp == 'y') r.xigpsim = 'y';
        return;
      default:
        model_stops::stop("NBSRWD", errmes, "E-Unexpected state", termination::prog_err_id);
    }
  }
}
