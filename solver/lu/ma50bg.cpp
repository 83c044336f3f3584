// The changed copy of the one-block factorisation: when the factor storage
// runs short it saves its working state and asks its caller for more
// (INFO(1) = 11), then resumes at the column where it stopped once the
// storage has grown; it also checks the size of the full part, stops on
// states that cannot occur, and writes traces selected by debug switches.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "solver/base/m_str.h"
#include "solver/base/numfmt.h"
#include "solver/base/one_based.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma50_internal.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/manref/kxmanref.h"
#include "solver/runctl/arith_problems.h"
#include "solver/base/kxbas1_variables.h"

using i32 = std::int32_t;
using i64 = std::int64_t;

namespace {

std::string num(i64 v) { return rt::fmt_i(v, 0); }
std::string real_text(float v) { return m_str::s2c(m_str::str_from_re(v)); }

// The integer working scalars kept in HoldInt50B(2) and HoldInt50B(4:32);
// the drop flag goes to HoldInt50B(3) and U to HoldReal50B(1).
constexpr i32 Ma50bWork::* kSaved[] = {
    &Ma50bWork::LP,  &Ma50bWork::MP,  &Ma50bWork::JLAST, &Ma50bWork::MORD, &Ma50bWork::IF1, &Ma50bWork::IF2,
    &Ma50bWork::NF,  &Ma50bWork::MF,  &Ma50bWork::NEU,   &Ma50bWork::IL2,  &Ma50bWork::K,   &Ma50bWork::J,
    &Ma50bWork::IA1, &Ma50bWork::IA2, &Ma50bWork::IU1,   &Ma50bWork::IL1};
// Paired with kSaved by index, so LP goes to slot 2 and MP to slot 4. Slot 3 is left out because
// save() puts DROP there. An added scalar needs an entry in both arrays, at a slot clear of 1, 3,
// 33 and 34.
constexpr int kSlot[] = {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
static_assert(std::size(kSaved) == std::size(kSlot));

// Callbacks through which the factorisation reports, checks sizes and asks for storage. The object
// lives for one call of ma50bg; what must outlast the call goes into the caller's arrays behind
// hold and holdr.
struct Ma50bgHooks final : Ma50bHooks {
  i32 mmdebg;
  rt::one_based<const i32> debg;
  rt::one_based<i32> hold;
  rt::one_based<float> holdr;
  rt::text_ref errmes;

  Ma50bgHooks(i32 mm, const i32* d, i32* h, float* hr, rt::text_ref e)
      : mmdebg(mm), debg(d), hold(h), holdr(hr), errmes(e) {}

  // The range test comes first, so a switch number beyond MMDEBG counts as off and DEBG is not
  // read there.
  bool on(i32 k) const { return k >= 1 && k <= mmdebg && debg[k] != 0; }

  [[noreturn]] void stop(const std::string& text, i32 code) {
    errmes = text;
    lu_error_stop("MA50BG", std::string(errmes.view()), code);
  }

  void column_trace(Ma50bWork& w) override {
    if (on(20) && w.K % 50 == 0) lu_terminal("MA50BG. When K=" + num(w.K) + ", INFO(4)=" + num(w.INFO[4]));
  }

  // The product itself is discarded; only the overflow flag read on the next line matters.
  void check_full_size(Ma50bWork& w, int position) override {
    (void)kxintop('*', w.MF, w.NF);
    if (!kxbas1_variables::state.intarithproblem) return;
    lu_terminal(" Integer overflow calculating MF*NF since\\\\n    MF=" + num(w.MF) + ", NF=" + num(w.NF) + " (in pos " +
                num(position) + ").");
    lu_terminal(" This occurs because wanted to swith to full matrix processing\\\\n  for a submatrix with " +
                num(w.MF) + " rows in a diagonal block with " + num(w.M) + " rows.");
    lu_terminal(
        " At present, this software cannot handle such a large full\\\\n  submatrix since it would have more than "
        "2^31 entries\\\\n   so must stop with an error.");
    stop("E-Integer overflow calculating MF*NF, pos " + num(position), 15500);
  }

  void full_column(Ma50bWork& w, const char* tail, const char* message) {
    // The sum is taken in 64 bits so that it cannot wrap. With LFACT = 100 and IF2 = 90, a column
    // of MF = 10 just fits and 11 stops the run: a full column that does not fit is an error here,
    // not a request for storage.
    if (static_cast<i64>(w.IF2) + w.MF <= w.LFACT) return;
    lu_terminal("\\\\n %% IF2=" + num(w.IF2) + ", MF=" + num(w.MF) + " so LFACT=" +
                real_text(static_cast<float>(w.LFACT)) + " is too small." + tail);
    stop(message, 15300);
  }
  void check_full_column(Ma50bWork& w) override { full_column(w, "", "E-LFACT too small. Full column case"); }
  void check_full_column_job2(Ma50bWork& w) override {
    full_column(w, " [JOB=2]", "E-LFACT too small. Full column case [JOB=2]");
  }

  void pivot_chosen(Ma50bWork& w, i32 row) override {
    if (on(27) && row != w.K) {
      lu_terminal(" [MA50BG. Recommended pivot number " + num(w.K) + " changed to be in row " + num(row) + ".]");
    }
  }

  Ma50bOutcome shortage(Ma50bWork& w) override {
    // With switch 109 on, nothing is saved and no request is made.
    if (on(109)) return Ma50bOutcome::counting;
    // The gap between IU1 and IL1 must reach M. With IU1 = 90, IL1 = 95, M = 20 and LFACT = 200,
    // add is 15 and need is 215; shifting IL1 to 110 then gives a gap of exactly 20.
    const i64 add = static_cast<i64>(w.IU1) + w.M - w.IL1;
    const i64 need = static_cast<i64>(w.LFACT) + add;
    // LFACT and the hold slot are 32-bit, so a larger need could not be passed on.
    if (need < 1 || need > std::numeric_limits<i32>::max()) {
      lu_terminal(
          "\\\\n It seems that there has been integer overflow when \\\\n  calculating minimum size of MMNZ for LU "
          "decomposition.");
      lu_terminal(" Sorry, that means that you cannot access enough memory\\\\n  to complete the LU decomposition.");
      kxmanref::manreftt("kxd9.4.1.1", "[See section 4.1.1 of KXD-9.]", errmes);
      lu_terminal(" [Current value of LFACT is " + num(w.LFACT) + ". Now need to add " + num(add) + " to it.]");
      stop("E-MinMMNZ too large", 15500);
    }
    save(w);
    // Marks a pending request, which makes the next call of ma50bg resume. Slot 33 tells the
    // caller the size needed, and slot 34 keeps the old LFACT, from which resume() works out the
    // shift.
    hold[1] = 1;
    hold[33] = static_cast<i32>(need);
    hold[34] = w.LFACT;
    w.INFO[1] = 11;
    return Ma50bOutcome::request;
  }

  // Only scalars are kept. The caller must bring back the contents of FACT and IRNF at their old
  // positions in the larger arrays.
  void save(const Ma50bWork& w) {
    for (std::size_t s = 0; s < std::size(kSaved); ++s) hold[kSlot[s]] = w.*kSaved[s];
    hold[3] = w.DROP ? 1 : 0;
    holdr[1] = w.U;
  }
  void restore(Ma50bWork& w) const {
    for (std::size_t s = 0; s < std::size(kSaved); ++s) w.*kSaved[s] = hold[kSlot[s]];
    w.DROP = hold[3] == 1;
    w.U = holdr[1];
  }
};

// Moves everything above the gap of column K's lists up by the storage
// added, then goes on with the column's load.
void resume(Ma50bWork& w, Ma50bgHooks& h) {
  const i32 previous = h.hold[34];
  const i64 extra64 = static_cast<i64>(w.LFACT) - previous;
  h.hold[1] = 0;
  if (extra64 < 1) {
    lu_terminal("\\\\n [MA50BG. LFACT=" + num(w.LFACT) + ", PreviousLFACT=" + num(previous) + ".]");
    h.stop("E-Expect LFACTExtra > 0", 15300);
  }
  const i32 extra = static_cast<i32>(extra64);
  if (w.IF1 <= w.IF2) {
    // Source and target may overlap with the target higher, so the copy runs from the top down.
    std::copy_backward(&w.FACT[w.IF1], &w.FACT[w.IF2] + 1, &w.FACT[w.IF2 + extra] + 1);
  }
  if (w.K > w.NP) {
    // With previous = 100, MF = 6 and NF = 4, entries 91 to 100 move up.
    const i32 first = std::max(1, previous - w.MF - w.NF + 1);
    std::copy_backward(&w.IRNF[first], &w.IRNF[previous] + 1, &w.IRNF[previous + extra] + 1);
  }
  // Shifted only after the copies, which need the old positions.
  w.IL1 += extra;
  w.IL2 += extra;
  w.IF1 += extra;
  w.IF2 += extra;
  // Catches a caller that enlarged the storage by less than was asked for.
  if (w.IL1 - w.IU1 < w.M) h.stop("E-Reallocation does not solve problem", 15300);
  w.column_loop(true);
}

}  // namespace

// ma50bg: ma50b with storage requests and resumption (see the file comment).
void ma50bg(i32 M, i32 N, i32 NE, i32 JOB, const float* AA, const i32* IRNA, const i32* IPTRA, const float* CNTL,
            const i32* ICNTL, i32* IP, const i32* IQ, i32 NP, i32 LFACT, float* FACT, i32* IRNF, i32* IPTRL,
            i32* IPTRU, float* W, i32* IW, i32* INFO, float& RINFO, i32 MMDEBG, const i32* DEBG, i32* HoldInt50B,
            float* HoldReal50B, rt::text_ref ERRMES) {
  Ma50bWork w(M, N, NE, JOB, AA, IRNA, IPTRA, CNTL, ICNTL, IP, IQ, NP, LFACT, FACT, IRNF, IPTRL, IPTRU, W, IW,
              INFO, RINFO);
  Ma50bgHooks h(MMDEBG, DEBG, HoldInt50B, HoldReal50B, ERRMES);
  w.hooks = &h;
  w.changed = true;
  // The caller must set HoldInt50B(1) to 0 before a fresh factorisation and leave it alone between
  // a request and the resuming call.
  if (h.hold[1] == 1) {
    w.INFO[1] = 0;
    // Checked before restore(), which would take any value other than 1 as false.
    if (h.hold[3] != 0 && h.hold[3] != 1) h.stop("E-Unexpected HoldInt50B(3) value", 15300);
    h.restore(w);
    resume(w, h);
    return;
  }
  if (h.hold[1] != 0) h.stop("E-Unexpected value of HoldInt50B(1)", 15300);
  w.run();
}
