/*
 * Permutes the rows and columns of the left-hand side so that each element of a tear set gets its
 * own diagonal block and the remaining columns form a border on the right, then writes the result
 * to two files. Variables and equations are first sorted by the set of their last argument; from
 * that come the permutations and block pointers, against which the nonzeros are then checked. Only
 * after that check are the files opened and the triplets, copied from `ngmnz`, put in row order.
 * Later steps count on the earlier ones having held, since a failed step ends the run.
 */
#include "solver/steps/ngtearcve.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/lu/sparse_lu.h"
#include "solver/base/kxcnta.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/ngbas1.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/cnd_work_file.h"
#include "solver/print/lhs_texts.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
namespace t = nbngcom1;

constexpr char kNgtearcveName[] = "NGTearCVE";
// Length of the work list for the subset search. It both sizes `ssdecn` and is handed to `nbsmis`,
// so the two uses must stay equal.
constexpr i32 kSubsetStack = 60;

using step_common::num;
using step_common::say;
using step_common::stop_whole_message;

// A real in the shortest decimal form that reads back to the same value.
std::string real_text(float x) {
  std::array<char, 32> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x);
  return std::string(buf.data(), r.ptr);
}

std::string quoted(std::string_view s) { return "\"" + std::string(rt::trim(s)) + "\""; }

// One tear case: the tear set and how the border marks are made.
struct tear_case {
  std::string_view value;
  std::string_view tear_set;
};
// A case listed here without a branch of its own in step 2 would keep the border marks copied from
// `vchasios`.
constexpr std::array<tear_case, 1> kTearCases{{{"vosk61-reg", "REG"}}};

// The variables that the regional case always puts in the border.
constexpr std::array<std::string_view, 12> kRegionalBorder{
    "kb", "qcgds", "rore", "pcgds", "pm", "psave", "qsave", "pfactor", "EV", "vxwfob", "viwcif", "vxwreg"};

// Whether set `setno` is the tear set or declared (perhaps through a chain)
// a subset of it.
bool in_tear_set(i32 setno, i32 tearsetno, rt::farray<i32, 1>& ssdecn, rt::text_ref errmes) {
  bool answer = false;
  i32 level = 0;
  nbsmis(setno, tearsetno, true, t::mmnss, t::numss, t::ssltsn, t::ssbgsn, answer, level, kSubsetStack,
         kChainWalkStack, 0, ssdecn, errmes);
  return answer;
}

// Position (1-based) of element `name` within set `setno`, or 0.
i32 element_in_set(std::string_view name, i32 setno) {
  // The lookup gets a message of its own. Text starting with E counts as a failure and stops the
  // run, while a name that is merely absent gives 0.
  rt::errmes_t local;
  bool found = false;
  i32 pos = 0;
  gicfd(name, fvinc3::mmel, fvinc3::stel, t::stadd(setno), t::ssz(setno), found, pos, local.ref());
  if (local.view().starts_with('E'))
    stop_whole_message(kNgtearcveName, local.ref(), local.trimmed(), termination::user_err_id);
  // The lookup gives a position in the store of all elements. For a set starting at 11, a hit at
  // 13 becomes 13 - 11 + 1 = 3.
  return found ? pos - t::stadd(setno) + 1 : 0;
}

// Set number of the last argument of a variable or an equation.
i32 last_set_of_variable(i32 kvc) { return t::vcstn(t::vcstnp(kvc) + t::vcnind(kvc) - 1); }
// Needs at least one argument: with none, the index would fall on the entry before the equation's
// own list. The callers test `eqnind` first, as they do `vcnind` for variables.
i32 last_set_of_equation(i32 keq) { return t::eqstn(t::eqstnp(keq) + t::eqnind(keq) - 1); }

std::string last_set_line(i32 lastsetno, i32 tearsetno) {
  return "LastSetNo=" + num(lastsetno) + " " + quoted(t::stnam(lastsetno).view()) + ", TearSetNo=" + num(tearsetno) +
         " " + quoted(t::stnam(tearsetno).view());
}

// Free-format lines of the SBBD file; a failed write stops the run.
struct sbbd_writer {
  i32 unit;
  mutable rt::text_ref errmes;

  void line(const std::string& s) const {
    const auto st = rt::write_line(unit, s);
    if (st.ok()) return;
    errmes = "E-Write error on the SBBD file";
    termination::error_stop(kNgtearcveName, errmes.view(), termination::write_err_id, st.code, unit);
    stop_whole_message(kNgtearcveName, errmes, errmes.view(), termination::user_err_id);
  }
  void blank() const { line(" "); }
  template <class T, class F>
  void values(const std::vector<T>& v, std::size_t from, std::size_t count, F text) const {
    // All values go on one line, each after a space. A count of 0 still writes a line, so the
    // number of lines in the file stays the same.
    std::string s;
    for (std::size_t k = from; k < from + count; ++k) {
      s += ' ';
      s += text(v[k]);
    }
    line(s);
  }
  void ints(const std::vector<i32>& v, std::size_t from, std::size_t count) const {
    values(v, from, count, [](i32 x) { return num(x); });
  }
  void reals(const std::vector<float>& v, std::size_t from, std::size_t count) const {
    values(v, from, count, real_text);
  }
};

}  // namespace

// Turns a column number of the left-hand side into a variable and component text. It walks the
// condensed variables in order, adding up `endcmp` until the column falls inside one. Take two
// variables with 3 of 3 and 2 of 4 components in the matrix: column 5 lies past the first 3, so it
// is entry 5 - 3 = 2 of the second variable's part of `endlst`, which gives the component number.
void nglhscoldesc(i32 lhscolnumber, rt::text_ref coldesc, i32& lencoldesc, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGLHSColDesc");
  i32 lhscolpassed = 0, endlistskip = 0, varnumber = 0, compnumber = 0, kcvc = 0;
  for (i32 kvc = 1; kvc <= t::numvc; ++kvc) {
    if (t::vcstat(kvc) != 'c') continue;
    ++kcvc;
    const i32 here = fvinc1::endcmp(kcvc);
    if (lhscolpassed + here >= lhscolnumber) {
      varnumber = kvc;
      compnumber = here == fvinc1::cvcncp(kcvc) ? lhscolnumber - lhscolpassed
                                                 : fvinc5::endlst(endlistskip + lhscolnumber - lhscolpassed);
      break;
    }
    lhscolpassed += here;
    // `endlst` is used only for variables with some components left out, so the others must not
    // move the offset into it.
    if (here < fvinc1::cvcncp(kcvc)) endlistskip += here;
  }
  if (varnumber == 0 || lhscolnumber < 1) {
    // Not a column of the left-hand side.
    coldesc = "column " + num(lhscolnumber);
    lencoldesc = static_cast<i32>(std::min<std::size_t>(rt::trim(coldesc.view()).size(), coldesc.view().size()));
    return;
  }
  kxcta2(varnumber, compnumber, t::mmnvc, t::numvc, t::vcnam, t::vcnind, t::dvcstn, t::vcstn, t::mmnst, t::stelst,
         t::ssz, t::stadd, fvinc3::mmel, fvinc3::stel, ",", true, coldesc, lencoldesc, errmes);
}

void ngtearcve(rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgtearcveName);
  const i32 totrow = fvinc1::totrow;
  const i32 eqnz = ngmnz::eqnz;
  const i32 numvc = t::numvc;

  // 1. The tear case.
  rt::ftext<512> tearcase;
  {
    bool found = false;
    i32 ival = 0;
    float rval = 0.0f;
    cmpsc("tear-case =", "c", 3, found, tearcase.ref(), ival, rval, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst,
          kxcm::cmen, kxcm::ncm, errmes);
    if (!found)
      stop_whole_message(kNgtearcveName, errmes, R"(E-Expect "tear-case = <TearCase> ;" in Command file)",
                         termination::user_err_id);
  }
  // All four are used from 1, with slot 0 spare. The plain ones map old to new positions, the
  // inverse ones new to old. 0 means not yet assigned, which is how steps 5 and 7 notice a
  // position taken twice.
  std::vector<i32> cvcperm(static_cast<std::size_t>(totrow) + 1, 0), cvcinverseperm(cvcperm.size(), 0);
  std::vector<i32> ceqperm(cvcperm.size(), 0), ceqinverseperm(cvcperm.size(), 0);
  std::vector<char> localvchasios(static_cast<std::size_t>(numvc) + 1, 'n');
  for (i32 kvc = 1; kvc <= numvc; ++kvc) localvchasios[kvc] = t::vchasios(kvc);
  const tear_case* tc = nullptr;
  for (const auto& c : kTearCases) {
    if (rt::trim(tearcase.view()) == c.value) tc = &c;
  }
  // `tc` is dereferenced from here on, so this stop must not return.
  if (tc == nullptr)
    stop_whole_message(kNgtearcveName, errmes, "E-Unexpected Tear-Case: " + std::string(tearcase.view()),
                       termination::user_err_id);

  // 2. The tear set, and the border marks of the case.
  i32 tearsetno = 0;
  {
    rt::errmes_t local;
    bool found = false;
    gicfd(tc->tear_set, t::mmnst, t::stnam, 1, t::numst, found, tearsetno, local.ref());
    if (local.view().starts_with('E'))
      stop_whole_message(kNgtearcveName, errmes, local.trimmed(), termination::user_err_id);
    if (!found) stop_whole_message(kNgtearcveName, errmes, "E-TearSetNo not found", termination::prog_err_id);
  }
  if (tc->value == "vosk61-reg") {
    std::fill(localvchasios.begin(), localvchasios.end(), 'n');
    rt::errmes_t local;
    bool found = false;
    i32 qxs = 0;
    gicfd("qxs", t::mmnvc, t::vcnam, 1, numvc, found, qxs, local.ref());
    if (local.view().starts_with('E'))
      stop_whole_message(kNgtearcveName, errmes, local.trimmed(), termination::user_err_id);
    if (!found) qxs = 0;
    // `qim` and `pim` get their mark only when `qxs` is backsolved; a model without `qxs` is not
    // an error.
    const bool qxs_backsolved = qxs > 0 && t::vcstat(qxs) == 'b';
    for (i32 kvc = 1; kvc <= numvc; ++kvc) {
      if (t::vcstat(kvc) != 'c') continue;
      const i32 n = t::vcnind(kvc);
      // With the tear set as both of the last two arguments, a component refers to two of its
      // elements at once and fits no single block. The sets must be the tear set itself here; a
      // subset does not match.
      if (n >= 2 && t::vcstn(t::vcstnp(kvc) + n - 1) == tearsetno && t::vcstn(t::vcstnp(kvc) + n - 2) == tearsetno) {
        localvchasios[kvc] = 'y';
      }
      const std::string_view name = rt::trim(t::vcnam(kvc).view());
      if (std::find(kRegionalBorder.begin(), kRegionalBorder.end(), name) != kRegionalBorder.end()) {
        localvchasios[kvc] = 'y';
      }
      if (qxs_backsolved && (name == "qim" || name == "pim")) localvchasios[kvc] = 'y';
    }
  }
  const i32 ntear = t::ssz(tearsetno);
  std::vector<i32> numcolteargroup(static_cast<std::size_t>(ntear) + 1, 0), numeqteargroup(numcolteargroup);
  std::vector<i32> colpointer(static_cast<std::size_t>(ntear) + 2, 0), eqpointer(colpointer);
  // `colpointer[kk]` is the first new column of block `kk`, and slot `ntear + 1` marks where the
  // blocks end. Blocks of 3 and 2 columns give 1, 4, 6, so the border starts at 6.
  colpointer[1] = eqpointer[1] = 1;
  rt::farray<i32, 1> ssdecn(kSubsetStack);

  // 3. Variables: in the diagonal blocks ('I') or in the border ('i').
  const i32 numcvc = fvinc1::numcvc;
  std::vector<char> ivctype(static_cast<std::size_t>(numcvc) + 1, 'I');
  std::vector<i32> cvctearsetno(static_cast<std::size_t>(numcvc) + 1, 0);
  {
    i32 kcvc = 0;
    for (i32 kvc = 1; kvc <= numvc; ++kvc) {
      if (t::vcstat(kvc) != 'c') continue;
      ++kcvc;
      ivctype[kcvc] = localvchasios[kvc] == 'y' ? 'i' : 'I';
      if (t::vcnind(kvc) == 0) {
        ivctype[kcvc] = 'i';
        continue;
      }
      const i32 lastsetno = last_set_of_variable(kvc);
      if (in_tear_set(lastsetno, tearsetno, ssdecn, errmes)) {
        cvctearsetno[kcvc] = lastsetno;
        continue;
      }
      ivctype[kcvc] = 'i';
      // An unmarked variable outside the tear set simply joins the border. A marked one that has
      // arguments must still end in the tear set or a subset of it, otherwise the run stops.
      if (localvchasios[kvc] == 'y') {
        say(last_set_line(lastsetno, tearsetno));
        say("Variable is " + quoted(t::vcnam(kvc).view()));
        stop_whole_message(kNgtearcveName, errmes, "E-Last set argument not subset of TearSet [cvc]",
                           termination::prog_err_id);
      }
    }
  }

  // 4. Equations: by the set of their last argument, else into the last block.
  const i32 numceq = t::numceq;
  std::vector<i32> ceqtearsetno(static_cast<std::size_t>(numceq) + 1, 0);
  std::vector<i32> ceqkeq(static_cast<std::size_t>(numceq) + 1, 0);
  bool warned = false;
  {
    i32 kceq = 0;
    // The bound on `kceq` keeps the writes inside the arrays. `ceqkeq` records the equation number
    // of each condensed equation, because step 7 goes by condensed number.
    for (i32 keq = 1; keq <= t::numeq && kceq < numceq; ++keq) {
      if (t::eqstat(keq) != 'c') continue;
      ++kceq;
      ceqkeq[kceq] = keq;
      if (t::eqnind(keq) == 0) {
        // `ceqtearsetno` stays 0, which step 7 takes to mean the last block. An equation without
        // arguments is reported but does not set `warned`.
        say("Prob finding tear set for eq block " + quoted(t::eqnam(keq).view()));
        continue;
      }
      const i32 lastsetno = last_set_of_equation(keq);
      if (in_tear_set(lastsetno, tearsetno, ssdecn, errmes)) {
        ceqtearsetno[kceq] = lastsetno;
        continue;
      }
      say(last_set_line(lastsetno, tearsetno));
      say("Tear set not last in Eq block is " + quoted(t::eqnam(keq).view()));
      warned = true;
    }
  }

  // 5. Columns of the diagonal blocks.
  i32 newcolpos = 0;
  // With the elements in the outer loop and the variables in the inner one, each block gets an
  // unbroken run of new columns, its variables in their old order.
  for (i32 kk = 1; kk <= ntear; ++kk) {
    const std::string_view element = fvinc3::stel(t::stadd(tearsetno) + kk - 1).view();
    numcolteargroup[kk] = 0;
    i32 numcolskip = 0;
    for (i32 kcvc = 1; kcvc <= numcvc; ++kcvc) {
      const i32 ncp = fvinc1::cvcncp(kcvc);
      i32 eltno = 0, nper = 0;
      if (ivctype[kcvc] == 'I') {
        const i32 s = cvctearsetno[kcvc];
        // The variable's last set may be a subset, so the position is looked up in that set and
        // can differ from `kk`. An element absent from it gives 0 and adds no columns.
        eltno = element_in_set(element, s);
        if (eltno > 0 && t::ssz(s) > 0) nper = ncp / t::ssz(s);
      }
      // The last argument varies slowest, so the components of one element lie together. A
      // variable over sets of 3 and 4 elements has 12 components; `nper` is 12 / 4 = 3 and element
      // 2 takes components 4 to 6.
      for (i32 k = (eltno - 1) * nper + 1; nper >= 1 && k <= eltno * nper; ++k) {
        const i32 thiscolno = numcolskip + k;
        const i32 lhscol = fvinc5::lhsmap(thiscolno);
        if (lhscol < 1) continue;
        ++numcolteargroup[kk];
        ++newcolpos;
        // The range test comes first so that `cvcperm` is not read past its end.
        const bool taken = lhscol > totrow || cvcperm[lhscol] != 0;
        if (taken || newcolpos > totrow || cvcinverseperm[newcolpos] != 0) {
          say("lhsmap(ThisColNo)=" + num(lhscol) + ", NewColPos=" + num(newcolpos));
          say("CVCPerm(lhsmap(ThisColNo))=" + num(lhscol <= totrow ? cvcperm[lhscol] : 0));
          stop_whole_message(kNgtearcveName, errmes, "CVCPerm is not a permutation", termination::prog_err_id);
        }
        cvcperm[lhscol] = newcolpos;
        cvcinverseperm[newcolpos] = lhscol;
      }
      // Border variables count here too, since `lhsmap` is indexed over the components of all
      // condensed variables.
      numcolskip += ncp;
    }
    colpointer[kk + 1] = colpointer[kk] + numcolteargroup[kk];
  }

  // 6. Border columns.
  {
    i32 numcolskip = 0;
    for (i32 kcvc = 1; kcvc <= numcvc; ++kcvc) {
      const i32 ncp = fvinc1::cvcncp(kcvc);
      if (ivctype[kcvc] == 'i') {
        for (i32 k = 1; k <= ncp; ++k) {
          const i32 lhscol = fvinc5::lhsmap(numcolskip + k);
          if (lhscol < 1) continue;
          ++newcolpos;
          // A column or position out of range is left for the total check
          // below rather than written past the arrays.
          if (lhscol <= totrow && newcolpos <= totrow) {
            cvcperm[lhscol] = newcolpos;
            cvcinverseperm[newcolpos] = lhscol;
          }
        }
      }
      numcolskip += ncp;
    }
    say("Number of cols in RH border is " + num(totrow - colpointer[ntear + 1] + 1));
    if (numcolskip != fvinc1::totcol || newcolpos != totrow) {
      say("NumColSkip=" + num(numcolskip) + ", NewColPos=" + num(newcolpos));
      say("TOTCOL=" + num(fvinc1::totcol) + ", TOTROW=" + num(totrow));
      stop_whole_message(kNgtearcveName, errmes, "E-NumColSkip/newColPos problem [2]", termination::prog_err_id);
    }
  }

  // 7. Rows.
  {
    i32 newrowpos = 0, numrowskip = 0;
    for (i32 kk = 1; kk <= ntear; ++kk) {
      const std::string_view element = fvinc3::stel(t::stadd(tearsetno) + kk - 1).view();
      numeqteargroup[kk] = 0;
      numrowskip = 0;
      for (i32 kceq = 1; kceq <= numceq; ++kceq) {
        const i32 keq = ceqkeq[kceq];
        const i32 nrows = keq > 0 ? t::neq(keq) : 0;
        i32 first = 1, last = 0;
        // An equation with no tear set recorded puts all of its rows into the last block; for
        // earlier elements the range 1 to 0 is empty and skips it.
        if (ceqtearsetno[kceq] == 0) {
          if (kk == ntear) last = nrows;
        } else {
          const i32 s = ceqtearsetno[kceq];
          const i32 eltno = element_in_set(element, s);
          // The same split as for columns: 12 rows over a last set of 4 give 3 per element. Rows
          // need no counterpart of `lhsmap`, as the counted position is itself the matrix row.
          const i32 nper = eltno > 0 && t::ssz(s) > 0 ? nrows / t::ssz(s) : 0;
          if (nper >= 1) first = (eltno - 1) * nper + 1, last = eltno * nper;
        }
        for (i32 eqno = first; eqno <= last; ++eqno) {
          const i32 thisrowno = numrowskip + eqno;
          ++numeqteargroup[kk];
          ++newrowpos;
          const bool taken = thisrowno > totrow || ceqperm[thisrowno] != 0;
          if (taken || newrowpos > totrow || ceqinverseperm[newrowpos] != 0) {
            say("ThisRowNo=" + num(thisrowno) + ", NewRowPos=" + num(newrowpos));
            say("EqNo=" + num(eqno) + ", NumRowSkip=" + num(numrowskip));
            say("CEQPerm(ThisRowNo)=" + num(thisrowno <= totrow ? ceqperm[thisrowno] : 0));
            stop_whole_message(kNgtearcveName, errmes, "E-CEQPerm is not a permutation", termination::prog_err_id);
          }
          ceqperm[thisrowno] = newrowpos;
          ceqinverseperm[newrowpos] = thisrowno;
        }
        numrowskip += nrows;
      }
      eqpointer[kk + 1] = eqpointer[kk] + numeqteargroup[kk];
    }
    if (numrowskip != totrow || newrowpos != totrow) {
      say("NumRowSkip=" + num(numrowskip) + ", NewRowPos=" + num(newrowpos));
      say("TOTROW=" + num(totrow));
      stop_whole_message(kNgtearcveName, errmes, "E-NumRowSkip/NewRowPos problem", termination::prog_err_id);
    }
  }

  // 8. Report.
  say(R"(\\n Sizes of )" + num(ntear) + " diagonal blocks are as follows: ===========");
  // Blocks need not be square. Their rows add up to `totrow`, but their columns only to `totrow`
  // less the border, for example 4 by 3 and 4 by 2 with a border of 3.
  for (i32 kk = 1; kk <= ntear; ++kk) say("  " + num(numeqteargroup[kk]) + " by " + num(numcolteargroup[kk]));
  say(" End of diagonal block sizes ==============");
  say("LHS Matrix is of size " + num(totrow) + " by " + num(totrow) + ".");
  say("Last column number in diag blocks is " + num(colpointer[ntear + 1] - 1) + ".");
  say("NETCUT (number of cols in RH border) is " + num(totrow - colpointer[ntear + 1] + 1));

  // 9. Every nonzero in its row's block or in the border.
  const std::size_t nz = static_cast<std::size_t>(std::max(eqnz, 0));
  std::vector<float> eqcoefcopy(nz + 1, 0.0f);
  std::vector<i32> eqrowcopy(nz + 1, 0), eqcolcopy(nz + 1, 0);
  bool issbbd = true;
  for (i32 k = 1; k <= eqnz; ++k) {
    const i32 row = ngmnz::eqrow(k), col = ngmnz::eqcol(k);
    eqcoefcopy[k] = ngmnz::eqcoef(k);
    // A column beyond the left-hand side (never there in the mode this runs
    // in) is put in the border; a row outside it breaks the form.
    eqrowcopy[k] = row >= 1 && row <= totrow ? ceqperm[row] : 0;
    eqcolcopy[k] = col >= 1 && col <= totrow ? cvcperm[col] : col;
    // The block is the first one whose successor starts beyond the position. With column pointers
    // 1, 4, 6, column 5 is in block 2, while column 7 runs on to 3, one more than the 2 blocks,
    // and so counts as border.
    i32 eqblock = 1;
    while (eqblock <= ntear && !(eqrowcopy[k] < eqpointer[eqblock + 1])) ++eqblock;
    i32 colblock = 1;
    while (colblock <= ntear && !(eqcolcopy[k] < colpointer[colblock + 1])) ++colblock;
    // A border column may have entries in the rows of any block; another column must keep to the
    // rows of its own.
    if (colblock > ntear || (colblock == eqblock && eqrowcopy[k] >= 1)) continue;
    rt::ftext<64> rowtext, coltext;
    i32 lrow = 0, lcol = 0;
    kxeqn0(row, true, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true, fvinc3::mmel, fvinc3::stel, true,
           t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn, rowtext.ref(), lrow,
           errmes);
    nglhscoldesc(col, coltext.ref(), lcol, errmes);
    say("Entry " + std::string(rowtext.view().substr(0, std::clamp(lrow, 0, 64))) + " " +
        std::string(coltext.view().substr(0, std::clamp(lcol, 0, 64))) + " has EqBlock " + num(eqblock) +
        ", ColBlock " + num(colblock));
    say("EqRowCopy=" + num(eqrowcopy[k]) + ", EqColCopy=" + num(eqcolcopy[k]));
    // Noted rather than stopped at once, so that all offending entries are listed before the run
    // ends.
    issbbd = false;
  }
  if (!issbbd) stop_whole_message(kNgtearcveName, errmes, "E-Not SBBD form", termination::prog_err_id);

  // 10. The LHS file, named after the Solution file.
  rt::ftext<512> stem = ngbas1::slnfil;
  {
    rt::ftext<20> suffix;
    i32 lsuf = 0;
    kxsuf("sln", suffix.ref(), lsuf, errmes);
    kxomsf(stem.ref(), suffix.view().substr(0, std::clamp(lsuf, 0, 20)), errmes);
  }
  const std::string base(rt::trim(stem.view()));
  i32 lhsun = 0;
  kxuni2("new", lhsun, "LHS", errmes);
  {
    bool ok = false;
    opflpn(lhsun, base + ".LHS", "new", "header", ok, errmes);
    if (!ok) stop_whole_message(kNgtearcveName, errmes, "E-Unable to open LHS file", termination::kError);
  }
  const i32 nzdim = static_cast<i32>(nz) + 1;
  // These leave out the spare slot 0, so the first value written is element 1.
  auto ivec = [](std::vector<i32>& v) { return std::span<i32>(v.data() + 1, v.size() - 1); };
  auto rvec = [](std::vector<float>& v) { return std::span<float>(v.data() + 1, v.size() - 1); };
  // The copies have to be written now, because `mc20a` reorders them in place. Here they carry the
  // new row and column numbers but still stand in the original entry order.
  putiv(lhsun, "RWCO", ivec(eqrowcopy), nzdim - 1, 1, eqnz, 1, "EQRowCopy before MC20A", errmes);
  putiv(lhsun, "CLCO", ivec(eqcolcopy), nzdim - 1, 1, eqnz, 1, "EQColCopy before MC20A", errmes);
  putrv(lhsun, "CFCO", rvec(eqcoefcopy), nzdim - 1, 1, eqnz, 1, "EQCoefCopy before MC20A", errmes);

  // 11. The copies in row order.
  std::vector<i32> rowptr(static_cast<std::size_t>(totrow) + 2, 0);
  if (totrow > 0 && eqnz > 0) {
    // The routine groups entries by its last index array and fills the start pointers. Passing the
    // rows there, where columns would normally go, is what gives row order.
    mc20a(totrow, eqnz, eqcoefcopy.data() + 1, eqcolcopy.data() + 1, rowptr.data() + 1, eqrowcopy.data() + 1, 0);
  } else {
    std::fill(rowptr.begin(), rowptr.end(), 1);
  }
  // Closes the last row. Pointers 1, 3, 4 with 5 entries get 6 as the fourth value, so row 3 runs
  // from 4 to 5.
  rowptr[static_cast<std::size_t>(totrow) + 1] = eqnz + 1;
  for (i32 i = 1; i <= totrow; ++i) {
    for (i32 p = rowptr[i]; p < rowptr[i + 1]; ++p) eqrowcopy[p] = i;
  }

  // 12. The SBBD file.
  i32 sbbdun = 0;
  kxuni2("new", sbbdun, "SBBD", errmes);
  {
    bool ok = false;
    opflpn(sbbdun, base + ".SBBD", "new", "formatted", ok, errmes);
    if (!ok) stop_whole_message(kNgtearcveName, errmes, "E-Unable to open SBBD file", termination::kError);
  }
  const sbbd_writer w{sbbdun, errmes};
  // The sizes come first because the lists after them carry no lengths of their own: `ntear` block
  // row counts, `totrow + 1` row pointers, `eqnz` columns, `eqnz` coefficients, then `totrow`
  // values each for the right-hand side and the two column permutations. Changing the order
  // changes the file format.
  w.line(" " + num(totrow) + " " + num(ntear) + " " + num(eqnz));
  w.ints(numeqteargroup, 1, static_cast<std::size_t>(ntear));
  w.blank();
  w.ints(rowptr, 1, static_cast<std::size_t>(totrow) + 1);
  w.blank();
  w.ints(eqcolcopy, 1, nz);
  w.blank();
  w.reals(eqcoefcopy, 1, nz);
  std::vector<float> rhs(static_cast<std::size_t>(totrow) + 1, 0.0f), permutedrhs(rhs);
  for (i32 i = 1; i <= totrow; ++i) rhs[i] = fvinc5::cumcol(i, 1);
  putrv(lhsun, "RHSO", rvec(rhs), totrow, 1, totrow, 1, "Original RHS", errmes);
  // The right-hand side moves with its rows and changes sign: with `ceqperm[2]` at 5 and `rhs[2]`
  // at 3, `permutedrhs[5]` is -3. The RHSO record keeps the original order and sign.
  for (i32 i = 1; i <= totrow; ++i) permutedrhs[ceqperm[i]] = -rhs[i];
  w.blank();
  w.reals(permutedrhs, 1, static_cast<std::size_t>(totrow));
  w.blank();
  w.ints(cvcperm, 1, static_cast<std::size_t>(totrow));
  w.blank();
  w.ints(cvcinverseperm, 1, static_cast<std::size_t>(totrow));
  putrv(lhsun, "RHSP", rvec(permutedrhs), totrow, 1, totrow, 1, "Permuted RHS", errmes);
  putiv(lhsun, "CVCP", ivec(cvcperm), totrow, 1, totrow, 1, "CVCPerm", errmes);
  putiv(lhsun, "CVIP", ivec(cvcinverseperm), totrow, 1, totrow, 1, "CVCInversePerm", errmes);

  // 13. The condensation counts of the condensed variables.
  {
    const i32 numbvc = fvinc1::numbvc;
    rt::farray<i32, 1> cndcmp(std::max(numbvc, 1)), cndlst(std::max(fvinc5::mmlist, 1));
    read_cnd_list(kNgtearcveName, "CMND", "MMLIST", termination::user_err_id, numbvc, fvinc1::bvcncp, cndcmp, cndlst,
                  errmes);
    w.line(" " + num(numcvc) + "      NUMCVC");
    for (i32 kcvc = 1; kcvc <= numcvc; ++kcvc) w.line(std::string(fvinc1::cvcnam(kcvc).view().substr(0, 15)));
    i32 kbvc = 0, kcvc = 0;
    std::vector<i32> counts(static_cast<std::size_t>(numcvc) + 1, 0);
    // `cndcmp` is indexed over backsolved and condensed variables together, the output over
    // condensed ones alone. Statuses b, c, c pair condensed variables 1 and 2 with `cndcmp(2)` and
    // `cndcmp(3)`.
    for (i32 kvc = 1; kvc <= numvc; ++kvc) {
      const char s = t::vcstat(kvc);
      if (s != 'b' && s != 'c') continue;
      ++kbvc;
      if (s != 'c') continue;
      ++kcvc;
      if (kcvc <= numcvc && kbvc <= numbvc) counts[kcvc] = cndcmp(kbvc);
    }
    if (kcvc != numcvc || kbvc != numbvc)
      stop_whole_message(kNgtearcveName, errmes, "E-KCVC/KBVC problem", termination::prog_err_id);
    w.blank();
    w.ints(counts, 1, static_cast<std::size_t>(numcvc));
  }
  clseq(sbbdun, "keep", errmes);
  kxunit("end", sbbdun, errmes);

  // 14. The matrix as it was and in row order.
  putiv(lhsun, "EQRW", std::span<i32>(ngmnz::eqrow.data(), nz), static_cast<i32>(nz), 1, eqnz, 1, "EQRow", errmes);
  putiv(lhsun, "EQCL", std::span<i32>(ngmnz::eqcol.data(), nz), static_cast<i32>(nz), 1, eqnz, 1, "EQCol", errmes);
  putrv(lhsun, "EQCF", std::span<float>(ngmnz::eqcoef.data(), nz), static_cast<i32>(nz), 1, eqnz, 1, "EQCoef",
        errmes);
  putiv(lhsun, "RWPT", ivec(rowptr), totrow + 1, 1, totrow + 1, 1, "ROWPTR", errmes);
  // The same arrays as in the CLCO and CFCO records, but now sorted by row, to be read with the
  // pointers in RWPT.
  putiv(lhsun, "CLCP", ivec(eqcolcopy), nzdim - 1, 1, eqnz, 1, "EQColCopy", errmes);
  putrv(lhsun, "CFCP", rvec(eqcoefcopy), nzdim - 1, 1, eqnz, 1, "EQCoefCopy", errmes);
  clnwhf(lhsun, "keep", errmes);
  kxunit("end", lhsun, errmes);
  // Set last, because `errmes` is handed to many calls after step 4 and an earlier text could be
  // overwritten. The files are complete by now; the warning does not stop the run.
  if (warned) errmes = "W-Last set argument not subset of TearSet [ceq]";
}
