#include "solver/output/statement_scan.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/model/ngbas1.h"

namespace {

bool statement_scan_same_word(std::string_view a, std::string_view b, rt::text_ref errmes) {
  bool same = false;
  icceq2(a, b, same, errmes);
  return same;
}

// The stored statements as the scan sees them. Every statement the scan
// takes is remembered, so that exactly those are given back.
class statement_store {
 public:
  statement_store(std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen,
                  std::int32_t ncm, rt::text_ref errmes)
      : mmcmch_(mmcmch), cmch_(cmch), mmcm_(mmcm), cmst_(cmst), cmen_(cmen), ncm_(ncm), errmes_(errmes) {}

  // Takes the first untaken statement beginning with `keyword`; 0 when none.
  std::int32_t take(std::string_view keyword) {
    std::int32_t k = 0;
    cmgnck(keyword, k, mmcmch_, cmch_, mmcm_, cmst_, cmen_, ncm_, errmes_);
    if (k > 0) taken_.push_back(k);
    return k;
  }
  // The first of `keywords`, in that order, that some untaken statement
  // begins with; the statement is given back at once.
  bool any(std::initializer_list<std::string_view> keywords) {
    for (auto kw : keywords) {
      if (take(kw) > 0) {
        give_back();
        return true;
      }
    }
    return false;
  }
  // Gives back every statement this scan has taken.
  void give_back() {
    for (std::int32_t k : taken_) cmst_(k) = std::abs(cmst_(k));
    taken_.clear();
  }

  std::string_view text(std::int32_t k) const { return cm_statement_text(k, cmch_, cmst_, cmen_); }
  // The next word from `pos` of statement `k`, with `pos` moved past it;
  // empty when only blanks are left.
  std::string word(std::int32_t k, std::int32_t& pos) {
    const std::string_view s = text(k);
    const std::size_t from = static_cast<std::size_t>(pos > 0 ? pos - 1 : 0);
    if (from >= s.size() || s.find_first_not_of(' ', from) == std::string::npos) return {};
    rt::ftext<128> w;
    std::int32_t nextp = 0;
    cmgnwc(w.ref(), k, pos, nextp, 0, mmcmch_, cmch_, mmcm_, cmst_, cmen_, errmes_);
    pos = nextp;
    return std::string(w.trimmed());
  }

 private:
  std::int32_t mmcmch_;
  cm_chars cmch_;
  std::int32_t mmcm_;
  cm_ints cmst_, cmen_;
  std::int32_t ncm_;
  rt::text_ref errmes_;
  std::vector<std::int32_t> taken_;
};

// Whether a "%" from the fifth character on follows the letters "rate"
// (in any case), as in a shock given as a rate.
bool has_rate_percent(std::string_view s, rt::text_ref errmes) {
  for (std::size_t p = 4; p < s.size(); ++p)
    if (s[p] == '%' && statement_scan_same_word(s.substr(p - 4, 4), "rate", errmes)) return true;
  return false;
}

// Whether the value part of shock statement `k` (the first word after its
// first "=") is "coefficient", or "select" with "coefficient" two words on.
bool shock_from_coefficient(statement_store& store, std::int32_t k, rt::text_ref errmes) {
  std::int32_t pos = 1;
  for (;;) {
    const std::string w = store.word(k, pos);
    if (w.empty() || w == ";") return false;
    if (w != "=") continue;
    const std::string value = store.word(k, pos);
    if (statement_scan_same_word(value, "coefficient", errmes)) return true;
    if (!statement_scan_same_word(value, "select", errmes)) return false;
    const std::string next = store.word(k, pos);
    if (next.empty() || next == ";") return false;
    return statement_scan_same_word(store.word(k, pos), "coefficient", errmes);
  }
}

}  // namespace

void ngclos(bool& doclos, bool& doshck, bool& isfnlv, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm,
            cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCLOS");
  statement_store store(mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  isfnlv = false;
  [&] {
    if (!store.any({"exogenous", "endogenous", "modify", "rest", "swap", "use", "take"})) {
      // Without a closure statement the shock statements are not looked at.
      doclos = false;
      doshck = false;
      return;
    }
    doclos = true;
    if (store.any({"final_level", "tfinal_level", "change", "achange", "tchange", "percent_change",
                   "apercent_change", "tpercent_change"})) {
      isfnlv = true;
      doshck = true;
      return;
    }
    // Shocks given as rates: "shock" statements only.
    while (!isfnlv) {
      const std::int32_t k = store.take("shock");
      if (k == 0) break;
      if (has_rate_percent(store.text(k), errmes)) isfnlv = true;
    }
    store.give_back();

    if (!store.any({"shock", "ashock", "tshock"})) {
      doshck = false;
      return;
    }
    doshck = true;
    for (std::string_view kw : {"shock", "ashock", "tshock"}) {
      while (!isfnlv) {
        const std::int32_t k = store.take(kw);
        if (k == 0) break;
        if (shock_from_coefficient(store, k, errmes)) isfnlv = true;
      }
    }
    store.give_back();
  }();
  if (ngbas1::autohomosimtodo != ' ') {
    doclos = true;
    doshck = true;
    isfnlv = true;
  }
}

void ngcsbt(bool iscmdf, bool pgdsim, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst,
            cm_ints cmen, std::int32_t ncm, std::int32_t& nsubto, std::int32_t mmdebg,
            rt::farray_view<std::int32_t, 1> debg, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCSBT");
  nsubto = 0;
  if (iscmdf && pgdsim) {
    for (std::int32_t i = 1; i <= ncm; ++i) {
      if (cmst(i) < 0) continue;  // already taken by another reader
      rt::ftext<128> first;
      std::int32_t nextp = 0;
      cmgnwc(first.ref(), i, 1, nextp, 0, mmcmch, cmch, mmcm, cmst, cmen, errmes);
      if (statement_scan_same_word(first.view(), "subtotal", errmes)) ++nsubto;
    }
  }
  if (mmdebg >= 81 && debg(81) != 0) kx_output::kx_to_out_1('t', 0, " NSUBTO=" + std::to_string(nsubto));
}
