// The check on read of the set and element information that a Header Array
// header carries against what the model expects for the coefficient read.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/warning_count.h"
#include "solver/base/words.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/aux_writers.h"

namespace {

namespace t = nbngcom1;
constexpr std::string_view kSetElementCheckRoutine = "NGCSE ";
constexpr std::int32_t kSetElementCheckArgs = 7;

// Compares names without regard to case or outer blanks, so "Food " equals "FOOD". The sizes are
// tested first because std::equal reads as many characters of b as a has, and the cast to unsigned
// char is needed because std::tolower is undefined for negative values.
bool same_names(std::string_view a, std::string_view b) {
  a = rt::trim(a), b = rt::trim(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string set_element_check_trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// One argument of a list: its set's name (12 characters used), element
// status and number, and the position of its first name in the names list.
struct argument {
  std::string set;
  // Element names are compared only for 'k' (the whole list, one by one) and 'e' (a single
  // element). The default 'u' matches neither, so such an argument is checked by its set name
  // alone.
  char status = 'u';
  std::int32_t element = 0;
  std::int64_t first = 0;
};

// What the header holds, converted to argument lists.
struct on_file {
  // While this is false, both passes return at once and nothing is compared.
  bool dimknown = false;
  // The number as converted, before the limit on arguments or the inexact reduction is applied, so
  // it can differ from args.size().
  std::int32_t nind = 0;
  std::string name;
  bool setknown = false;
  std::vector<argument> args;
  std::vector<std::string> names;  // element names, 1-based by position - 1

  // Name k of the list, or nothing when the list does not reach that far.
  const std::string* name_at(std::int64_t k) const {
    return k >= 1 && k <= static_cast<std::int64_t>(names.size()) ? &names[static_cast<std::size_t>(k - 1)] : nullptr;
  }
};

struct expected {
  std::int32_t set = 0;
  // Zero means the argument ranges over the whole set; a positive value is the element's position
  // within the set, counted from 1.
  std::int32_t element = 0;
};

// Element names of all sets lie in one list, and stadd gives where a set begins. With a start of
// 11, element 3 is entry 11 + 3 - 1 = 13. Callers first make sure that the set's status is 'k'.
std::string model_element(std::int32_t set, std::int64_t k) {
  return set_element_check_trimmed(fvinc3::stel(static_cast<std::int64_t>(t::stadd(set)) + k - 1).view());
}

class checker {
 public:
  // Reads one setting per character: sets, elements, coefficient, then 'y' for an exact check.
  // Missing characters count as 'n', so "fw" stops on set mismatches, warns on element mismatches,
  // ignores the coefficient and is inexact.
  checker(std::string_view chstel, std::string_view header, rt::text_ref errmes, bool& ok)
      : header_(set_element_check_trimmed(header)), errmes_(errmes), ok_(ok) {
    const std::string s(chstel);
    sets_ = s.size() > 0 ? s[0] : 'n';
    elts_ = s.size() > 1 ? s[1] : 'n';
    coef_ = s.size() > 2 ? s[2] : 'n';
    exact_ = s.size() > 3 && s[3] == 'y';
    // The number of arguments is compared only in an exact check, with the severity chosen for
    // sets. An inexact check drops arguments on both sides, so the raw number on file would no
    // longer be comparable.
    count_ = exact_ ? sets_ : 'n';
  }

  char sets() const { return sets_; }
  bool exact() const { return exact_; }

  // The detailed report of a mismatch under "f"; the stop returns only while
  // an error-handling tag hands the message back.
  void fatal(const std::string& kind) {
    // Set before the stop, since ok_ refers to the caller's flag and the stop may return.
    ok_ = false;
    kx_output::kx_to_out_1('t', 0, "(" + kind + " information mismatch reading from header '" + header_ + "')");
    kx_output::kx_to_out_1('t', 0, " You can turn off check-on-read.");
    kxmanref::manreftt("kxd3.4.4", "[See section 4.4 of KXD-3.]", errmes_);
    // Assigned after manreftt, which is handed the same text, so that error_stop receives this
    // message.
    errmes_ = "E:Check-on-read fatal error";
    termination::error_stop(kSetElementCheckRoutine, errmes_.view(), termination::kError);
  }

  // Clears the caller's flag just as a fatal mismatch does, but the run goes on; a false flag
  // alone does not tell the two apart.
  void warning(const std::string& kind) {
    ok_ = false;
    kx_output::kx_to_out_1('t', 0, "(%%WARNING. " + kind + " info mismatch reading from header '" + header_ + "')");
    kxmanref::manreftt("kxd3.4.4", "[See section 4.4 of KXD-3.]", errmes_);
    errmes_ = "W-Check-on-read warning";
    termination::kxwrn("in", 1);
  }

  // One pass: pass 1 reports the first mismatch under "f" in detail and
  // stops; pass 2 warns of the first under "w". True when pass 2 warned.
  bool pass(std::int32_t p, const on_file& f, const std::vector<expected>& ex, const std::string& exname,
            bool unexpected_set) {
    if (!f.dimknown) return false;
    // Ties each setting to one pass: 'f' is active in pass 1 and 'w' in pass 2. With sets 'w' and
    // elements 'f', the element mismatch is therefore reported first, although sets are tested
    // earlier in the code.
    const auto active = [&](char setting) { return p == 1 ? setting == 'f' : setting == 'w'; };
    const auto exnind = static_cast<std::int32_t>(ex.size());
    // Number of arguments.
    if (count_ != 'n' && f.setknown && f.nind != exnind && active(count_)) {
      if (p == 2) return warn("Number of arguments");
      say(R"(\\n%% Number of arguments on file is )" + std::to_string(f.nind) + ", expected " +
          std::to_string(exnind) + ".");
      fatal("Number of arguments");
          // Reached when the stop hands control back. Returning true keeps the caller from running
          // pass 2, whose warning would overwrite the fatal message.
          return true;
    }
    // Sets and elements.
    if (f.setknown && (sets_ != 'n' || elts_ != 'n')) {
      if (p == 2 && unexpected_set) return warn("Set");
      // A set on one side against an element on the other concerns both settings, so either one
      // can trigger the report, and the stricter wins: sets 'f' with elements 'w' is fatal in pass
      // 1.
      const bool either = p == 1 ? (sets_ == 'f' || elts_ == 'f') : (sets_ == 'w' || elts_ == 'w');
      for (std::int32_t i = 1; i <= exnind; ++i) {
        const expected& e = ex[static_cast<std::size_t>(i - 1)];
        const std::string mset = set_element_check_trimmed(t::stnam(e.set).view());
        const argument* a = i <= static_cast<std::int32_t>(f.args.size()) ? &f.args[static_cast<std::size_t>(i - 1)]
                                                                           : nullptr;
        // A model argument the file does not have differs in its set.
        const std::string fset = a != nullptr ? a->set : std::string();
        const bool setsagree = a != nullptr && same_names(fset, mset);
        if (!setsagree && sets_ != 'n' && active(sets_)) {
          if (p == 2) return warn("Set");
          say(R"(\\n%% Set at argument )" + std::to_string(i) + " on file is '" + fset + "' but expected '" + mset +
              "'.");
          fatal("Set");
          return true;
        }
        // A missing argument whose set mismatch is not reported in this pass leaves nothing more
        // to compare.
        if (a == nullptr) continue;
        const bool modelknown = t::stelst(e.set) == 'k';
        // The model wants one element where the file has a whole set. This arises only in an exact
        // check, as the inexact one has already removed single elements from both sides.
        if (e.element > 0 && a->element == 0 && exact_ && modelknown && either) {
          if (p == 2) return warn("Set/Element");
          say(R"(\\n%% Found set ')" + fset + "' at argument " + std::to_string(i) + R"( on file but\\n  expected element ')" +
              model_element(e.set, e.element) + "'.");
          fatal("Set/Element");
          return true;
        }
        // Elements are compared by name and not by number, so the same element may sit at
        // different positions in the two sets. The set names must agree first.
        if (e.element > 0 && a->element > 0 && setsagree && modelknown && a->status == 'e' && elts_ != 'n' &&
            active(elts_)) {
          const std::string* fe = f.name_at(a->first);
          const std::string me = model_element(e.set, e.element);
          // A name that the file's list does not reach counts as a mismatch and is shown as empty.
          if (fe == nullptr || !same_names(*fe, me)) {
            if (p == 2) return warn("Element");
            say(R"(\\n%% Element at argument )" + std::to_string(i) + " on file is '" + (fe ? *fe : "") +
                R"(' but\\n  expected ')" + me + "'.");
            fatal("Element");
          return true;
          }
        }
        // The reverse case, an element on file where the model wants the whole set. The model's
        // element names are not needed here, only the file's, hence the test on the file's status
        // alone.
        if (e.element == 0 && a->element > 0 && exact_ && a->status == 'e' && either) {
          if (p == 2) return warn("Set/Element");
          const std::string* fe = f.name_at(a->first);
          say(R"(\\n%% Found element ')" + (fe ? *fe : "") + "' at argument " + std::to_string(i) +
              R"( on file but\\n  expected set ')" + mset + "'.");
          fatal("Set/Element");
          return true;
        }
      }
      // Element lists.
      if (elts_ != 'n' && active(elts_)) {
        for (std::int32_t i = 1; i <= std::min<std::int32_t>(exnind, static_cast<std::int32_t>(f.args.size())); ++i) {
          const expected& e = ex[static_cast<std::size_t>(i - 1)];
          const argument& a = f.args[static_cast<std::size_t>(i - 1)];
          const std::string mset = set_element_check_trimmed(t::stnam(e.set).view());
          // Lists are compared only where the set names agree and both sides know their element
          // names.
          if (!same_names(a.set, mset) || t::stelst(e.set) != 'k' || a.status != 'k') continue;
          for (std::int64_t k = 1; k <= t::ssz(e.set); ++k) {
            // An argument's names are consecutive from a.first: with first 6, element 3 is name 8.
            // Order matters, so the same names in another order are a mismatch.
            const std::string* fe = f.name_at(a.first + k - 1);
            const std::string me = model_element(e.set, k);
            if (fe != nullptr && same_names(*fe, me)) continue;
            if (p == 2) return warn("Element");
            say(R"(\\n%% Element number )" + std::to_string(k) + " in set at argument " + std::to_string(i) +
                R"( on file\\n  is ')" + (fe ? *fe : "") + "' but expected '" + me + "'.");
            say("(Set is '" + mset + "'.)");
            fatal("Element");
          return true;
          }
        }
      }
    }
    // Coefficient.
    if (coef_ != 'n' && active(coef_) && !same_names(f.name, exname)) {
      if (p == 2) return warn("Coefficient");
      say(R"(\\n%% Coefficient name on file is ')" + f.name + "' but expected '" + exname + "'.");
      fatal("Coefficient");
          return true;
    }
    return false;
  }

 private:
  static void say(const std::string& s) { kx_output::kx_to_out_1('t', 0, s); }
  bool warn(const std::string& kind) {
    warning(kind);
    return true;
  }

  std::string header_;
  rt::text_ref errmes_;
  bool& ok_;
  char sets_ = 'n', elts_ = 'n', coef_ = 'n', count_ = 'n';
  bool exact_ = false;
};

}  // namespace

// Checks one coefficient read in stages: build the model's argument list, convert the header to
// the same form, reduce both lists if the check is inexact, then run the fatal pass before the
// warning pass. The flag ok ends false after any reported mismatch, whether fatal or a warning.
void ngcse(std::string_view chstel, std::string_view header, std::int32_t csno,
           std::span<const std::int32_t> rdargsetno, std::span<const std::int32_t> rdargeltno,
           std::span<const std::int64_t> rssz, const kxbas1_variables::tphasetandeltinfo& readhasetandeltinfo,
           const kxbas1_variables::tphabasicinfo& thishabasicinfo, bool& ok, rt::text_ref errmes) {
  kx_callinfo::scope ci(kSetElementCheckRoutine);
  ok = true;
  checker c(chstel, header, errmes, ok);
  if (csno < 1 || csno > t::numcs) {
    errmes = "E - csno out of range";
    termination::error_stop(kSetElementCheckRoutine, errmes.view(), termination::kInternalError);
    return;
  }

  // What the model expects.
  const std::int32_t exnind = std::min(t::csnind(csno), kSetElementCheckArgs);
  std::vector<expected> ex;
  for (std::int32_t i = 1; i <= exnind; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    // A set number missing from the span becomes 0 and is rejected just below, before it can index
    // the set tables; a missing element number becomes 0, which stands for the whole set.
    ex.push_back({k < rdargsetno.size() ? rdargsetno[k] : 0, k < rdargeltno.size() ? rdargeltno[k] : 0});
    if (ex.back().set < 1 || ex.back().set > t::numst) {
      errmes = "E-Unexpected set number " + std::to_string(ex.back().set);
      termination::error_stop(kSetElementCheckRoutine, errmes.view(), termination::kInternalError);
      return;
    }
  }
  const std::string exname = set_element_check_trimmed(t::csnam(csno).view());

  // What the file holds, as argument lists.
  on_file f;
  {
    // A negative count is treated as zero. The arrays still get one entry, but the copying loop
    // below runs to nnames and so leaves that filler out.
    const auto nnames = static_cast<std::int32_t>(std::max<std::int64_t>(readhasetandeltinfo.numstringsinstel, 0));
    rt::farray<rt::ftext<40>, 1> setnames(kSetElementCheckArgs), status(kSetElementCheckArgs),
        names(std::max(nnames, 1)), eltnames(kSetElementCheckArgs);
    rt::farray<std::int32_t, 1> stno(kSetElementCheckArgs), elno(kSetElementCheckArgs), elad(kSetElementCheckArgs);
    rt::ftext<40> csname;
    std::int32_t acdim = 0;
    convhaseteltinfotooldbits(thishabasicinfo, readhasetandeltinfo, kSetElementCheckArgs, f.dimknown, acdim,
                              csname.ref(), f.setknown, setnames, stno, status, elno, elad, true, std::max(nnames, 1),
                              "MMEL", names, eltnames, errmes);
    f.nind = acdim;
    f.name = set_element_check_trimmed(csname.view());
    // The arrays hold kSetElementCheckArgs entries, so a larger dimension is cut here while f.nind
    // keeps the full number.
    for (std::int32_t i = 1; i <= std::clamp(acdim, 0, kSetElementCheckArgs); ++i) {
      const std::string_view st = status(i).view();
      f.args.push_back({std::string(rt::trim(setnames(i).view().substr(0, 12))), st.empty() ? 'u' : st[0], elno(i),
                        elad(i)});
    }
    for (std::int32_t k = 1; k <= nnames; ++k) f.names.push_back(set_element_check_trimmed(names(k).view()));
  }

  // The inexact check leaves out single elements and sets of one element on
  // both sides, and finds the file's sets among the model's.
  bool unexpected_set = false;
  if (!c.exact()) {
    std::vector<expected> reduced;
    for (const expected& e : ex) {
      // If the model's arguments are a set of 5, a single element and a set of 1, only the first
      // stays. The file's list is cut by the same rule, so the remaining arguments pair up by
      // position.
      if (e.element == 0 && t::ssz(e.set) > 1) reduced.push_back(e);
    }
    ex = std::move(reduced);
    std::vector<argument> kept;
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(f.args.size()); ++i) {
      const argument& a = f.args[static_cast<std::size_t>(i - 1)];
      if (a.element != 0) continue;
      // The full name is taken from the header information because the one in args is cut to 12
      // characters.
      const std::string full(rt::trim(readhasetandeltinfo.setnames(i).view()));
      const auto k = static_cast<std::size_t>(i - 1);
      // The size comes from what was read, not from the model. i is still the original argument
      // position here, which is what rssz and setnames are indexed by.
      if (k < rssz.size() && rssz[k] > 1) kept.push_back(a);
      if (!f.setknown || c.sets() == 'n') continue;
      bool found = false;
      std::int32_t pos = 0;
      gicfd(full, t::mmnst, rt::text_array_view(t::stnam), 1, t::numst, found, pos, errmes);
      if (found) continue;
      if (c.sets() == 'f') {
        ok = false;
        kx_output::kx_to_out_1('t', 0, R"(\\n %% Unexpected set ")" + full +
                                           R"(" on the file.\\n   Unexpected since this set is not in the NRO file.)");
        c.fatal("Set");
        return;
      }
      // Only noted for now, so that pass 1 can still report a fatal mismatch before this becomes a
      // warning in pass 2.
      if (c.sets() == 'w') unexpected_set = true;
    }
    // Replaced only after the loop, which still reads f.args by original position.
    f.args = std::move(kept);
  }

  if (c.pass(1, f, ex, exname, unexpected_set)) return;
  c.pass(2, f, ex, exname, unexpected_set);
}
