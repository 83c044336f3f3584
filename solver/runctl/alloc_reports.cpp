/*
 * Turns allocation status codes into messages for the user, and measures by trial how much memory
 * can still be had. The same status number means different things under different compilers, so
 * the reports first look up the code that kxccmp returns in a small table. They then print the
 * finding and leave an "E-" text in errmes for the caller. Only a deallocation status that matches
 * the table goes on to error_stop from a report. The object at the end registers both reports in
 * termination's call table.
 */
#include "solver/runctl/alloc_reports.h"

#include <cstdlib>
#include <string>

#include "solver/base/registered_calls.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/conversions.h"
#include "solver/base/termination.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

using kx_output::say;

struct CompilerStatus {
  std::string_view code;
  std::int32_t already_allocated;  // 0: none
  std::int32_t not_allocated;      // 0: none
  bool limit32;
};
constexpr CompilerStatus kTable[] = {
    {"IF32", 151, 153, true},   {"IF64", 151, 153, false}, {"LF95", 1001, 1003, true},
    {"LF90", 165, 166, false},  {"GF32", 5014, 1, true},   {"GF64", 5014, 1, false},
};

// A code that is not in the table gives zero statuses and no size limit, so callers fall back to
// the general messages.
CompilerStatus compiler(rt::text_ref errmes) {
  rt::ftext<6> code;
  kxccmp(code.ref(), errmes);
  for (const CompilerStatus& c : kTable)
    if (rt::text_equal(code.view(), c.code)) return c;
  return {"", 0, 0, false};
}

void iostat_lines(std::int32_t astat, rt::text_ref errmes) {
  say(" (IOSTAT value is " + std::to_string(astat) + ".)");
  (void)errmes;
  kxtios(astat);
}

}  // namespace

void kxaerr(std::int32_t astat, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXAERR");
  const CompilerStatus c = compiler(errmes);
  // The test against 0 keeps the entry for an unknown compiler from matching a status of 0.
  const bool matched = c.already_allocated != 0 && astat == c.already_allocated;
  say(matched ? "\\\\n %% Trying to allocate something already allocated."
              : "\\\\n %% Unable to allocate sufficient memory.");
  iostat_lines(astat, errmes);
  // A match under GF32 or GF64 leaves both causes open in errmes: status 5014 gives the combined
  // text, while 151 under IF64 gives the definite one.
  const bool gf = c.code == "GF32" || c.code == "GF64";
  if (matched && !gf) {
    errmes = "E-Trying to allocate something already allocated";
  } else if (matched) {
    errmes = "E-Insufficient memory, or, trying to allocate something already allocated";
  } else {
    errmes = "E-Insufficient memory";
  }
}

void kxderr(std::int32_t astat, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXDERR");
  const CompilerStatus c = compiler(errmes);
  const bool matched = c.not_allocated != 0 && astat == c.not_allocated;
  say(matched ? "\\\\n %% Trying to deallocate something not allocated." : "\\\\n %% Error deallocating memory.");
  iostat_lines(astat, errmes);
  if (matched) {
    errmes = "E-Trying to deallocate something not allocated";
    termination::error_stop("KXDERR", errmes, termination::kInternalError);
    return;
  }
  errmes = "E-Deallocation error";
}

void kxhmem(std::string_view text, float& rmbyte, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXHMEM");
  auto& s = alloc_reports::state;
  // Each hook falls back on its own, so a replacement for obtain needs a release that understands
  // its blocks.
  auto obtain = s.obtain ? s.obtain : [](std::size_t n) { return std::malloc(n); };
  auto release = s.release ? s.release : [](void* p) { std::free(p); };
  std::int32_t chprl_setting = 4;
  kxbnf1("chprl", chprl_setting, errmes);
  const std::int64_t chprl = chprl_setting;

  // One attempt: four equal arrays of size/4 reals, all or nothing.
  auto attempt = [&](std::int64_t size) {
    // Sizes count units of chprl bytes. With chprl 4, size 262144 asks for four blocks of 262144
    // bytes, 1 Mb together. The lower bound of 1 avoids a request for zero bytes, for which malloc
    // may return null.
    std::size_t bytes = static_cast<std::size_t>(std::max<std::int64_t>(1, size / 4 * chprl));
    void* got[4] = {nullptr, nullptr, nullptr, nullptr};
    bool ok = true;
    for (void*& p : got) {
      p = obtain(bytes);
      if (!p) {
        ok = false;
        break;
      }
    }
    // Blocks are given back after a failed attempt too, otherwise the next attempt would find less
    // memory.
    for (void* p : got)
      if (p) release(p);
    return ok;
  };

  constexpr std::int64_t kMax = 2147483647;
  // Largest size obtained and smallest size refused; 0 means not seen yet.
  std::int64_t maxsucc = 0, minfail = 0;
  std::int64_t size = 1048576 / chprl;
  // Starting from about 1 Mb, the size doubles until one attempt fails or halves until one
  // succeeds, which brackets the limit.
  for (;;) {
    if (attempt(size)) {
      maxsucc = size;
      if (minfail != 0) break;
      if (size == kMax) {
        // Equal ends tell the code below that there is nothing left to bisect.
        minfail = kMax;
        break;
      }
      size = size > (std::int64_t{1} << 30) - 1 ? kMax : size * 2;
      // With chprl 4 the sizes run from 2^18 to 2^29; the next double, 2^30, is over the bound and
      // becomes kMax.
      if (size > (std::int64_t{1} << 30) - 1) size = kMax;
    } else {
      minfail = size;
      if (maxsucc != 0) break;
      size /= 2;
      if (size == 0) break;  // not even a few bytes can be had
    }
  }
  if (maxsucc > minfail && minfail != 0) {
    errmes = "E-MAXSUCC,MINFAIL problem";
    termination::error_stop("KXHMEM", errmes, termination::kInternalError);
    return;
  }
  if (maxsucc != minfail) {
    // Bisects until the ends are at most 10 Mb apart. The lower end is reported, a size that was
    // really obtained.
    while (minfail - maxsucc > 10485760 / chprl) {
      std::int64_t mid = (maxsucc + minfail) / 2;
      if (attempt(mid)) {
        maxsucc = mid;
      } else {
        minfail = mid;
      }
    }
  }
  rmbyte = static_cast<float>(maxsucc) * static_cast<float>(chprl) / 1048576.0f;
  rt::ftext<9> shown;
  rtoch(rmbyte, 1, shown.ref(), errmes);
  say("\\\\n (Are approx " + std::string(rt::strip(shown.view())) + " Mb of allocatable memory available\\\\n " +
      std::string(rt::trim(text)) + ".)");
}

void kxtoobigtoa(std::int64_t totalsizebytes, std::string_view /*datatp1*/, bool& sizetoobig,
                 std::int64_t& maxsizeallowed, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTooBigToA");
  sizetoobig = false;
  maxsizeallowed = 0;
  const CompilerStatus c = compiler(errmes);
  if (c.limit32 && c.code != "LF90") {
    maxsizeallowed = 1800000000;
    // The limit itself is accepted: 1800000000 gives false, 1800000001 gives true.
    sizetoobig = totalsizebytes > 1800000000;
  }
}

namespace {
// The error stop reports failed allocations through this.
const termination::call_registration alloc_reports_calls([](termination::registered_calls& c) {
  c.memory_error = [](std::int32_t error_type, std::int32_t status, rt::text_ref report) {
    // Other error types produce no report here.
    if (error_type == termination::kAllocationError) kxaerr(status, report);
    else if (error_type == termination::kDeallocationError) kxderr(status, report);
  };
});
}  // namespace
