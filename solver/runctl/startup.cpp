#include "solver/runctl/startup.h"

#include <omp.h>

#include <string>

#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/nd_random_number.h"
#include "solver/base/termination.h"
#include "solver/base/warning_count.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxcml.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/logs.h"
#include "solver/base/named_settings.h"
#include "solver/runctl/options_menu.h"
#include "solver/runctl/run_lock.h"
#include "solver/base/run_control.h"
#include "solver/runstate/thread_use.h"

namespace {
using kx_output::say;
}  // namespace

void echprv(std::string_view prognv, rt::text_ref errmes) {
  rt::ftext<80> release;
  relinf(release.ref(), errmes);
  say("\\\\n" + std::string(rt::trim(prognv)));
  say("  This program accesses some of the routines in the Kestran software release");
  say(std::string(release.trimmed()) + "\\\\n");
}

void kxeopsys(rt::text_ref /*errmes*/) {
  say(" Operating System is " + std::string(kxjobs::kxosversionwmic().trimmed()));
}

void kx_echo_omp_info(rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("kx_echo_omp_info");
  say(" BLAS library: OpenBlas");
  // The run starts on one thread; the size of each system decides later
  // (thread_use), and the log gives the count again when it changes.
  thread_use::start();
  // One thread of the team reads the count and says it; the others leave
  // the shared count alone.
  int threads = 0;
#pragma omp parallel default(none) shared(threads)
  {
    if (omp_get_thread_num() == 0) {
      threads = omp_get_max_threads();
      say(" OPENMP number of threads: " + std::to_string(threads));
    }
  }
  thread_use::reported(threads);
}

void kx_echo_svn_rev() { say(" Kestran source corresponds to revision 1156."); }

void kxstrt(std::string_view prognv, std::string_view noticetext, bool isnotice, bool ismenu, std::string_view prname,
            std::int32_t prveri, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXSTRT");
  errmes.blank();
  kxrun_unset();
  nd_random_number::seed_random();
  kxspvi(prveri);
  kxsapn(" ");
  {
    char ch = ' ';
    std::int32_t a = 0, b = 0, c = 0;
    kxstil("b", 'n', ch, a, b, c, errmes);
  }
  auto& v = kxbas1_variables::state;
  kxielaps(v.runstartyear, v.runstartdayno, v.runstartsecondsno, errmes);
  kxsprn(prname, errmes);
  kxsstp(false);
  termination::kxwrn("st", 0);
  {
    std::int32_t unit = 0;
    kxunit("begin", unit, errmes);
  }
  kxslog(false, 0, " ", errmes);
  kxsrec(true, errmes);
  kxsscc(false, errmes);
  kxsfpr(true, errmes);
  kxscmf(false, errmes);
  kxssti('n', 0, errmes);
  kxssif(false, 0, errmes);
  kxseha("on", errmes);
  kxsefo(true, errmes);
  kxseci(true, errmes);
  kxsrpt(false, 0, errmes);
  kxswer(false, errmes);
  kxstlf(true, errmes);
  kxsclf(true, true, errmes);
  {
    bool no = false;
    std::int32_t unit = -100;
    rt::ftext<512> blank;
    kxdfro("so", no, unit, blank.ref(), errmes);
    kxdfro("se", no, unit, blank.ref(), errmes);
  }
  kxscmp(errmes);
  // Duplicate Header Array headers: delete them, none met yet.
  kxrun.KXRCON.set_sub(16, 16, "d");
  kxrun.KXRCON.set_sub(18, 18, "n");
  kxtlog(prognv, errmes);
  kxpcml(prname, errmes);
  // Before the log or any other file of the run's name opens: a second run
  // of the same file in the same folder is refused here, untouched.
  run_lock::claim_command_line(errmes);

  if (ismenu || v.sticml || v.logcml || v.loncml) {
    bool jstcml = !ismenu;
    if (v.pgnuminfiles > 0 || v.pgnumoutfiles > 0 || v.pgnumotherwordscommandline > 0) jstcml = true;
    kxcbop(prognv, true, jstcml, errmes);
  }
  echprv(prognv, errmes);
  if (isnotice) say(" " + std::string(rt::trim(noticetext)) + " licensed copy; see the Kestran licence for terms of use.");
  kxpncd(errmes);
  {
    rt::ftext<6> cmpile;
    rt::ftext<30> version;
    kxccmp(cmpile.ref(), errmes);
    kxccver(version.ref(), errmes);
    std::string text = std::string(cmpile.view()) + std::string(version.view());
    if (text.size() > 50) text.resize(50);
    say(" Compiled with " + std::string(rt::trim(text)));
  }
  kx_echo_omp_info(errmes);
  kx_echo_svn_rev();
  kxeopsys(errmes);
  v.arithmeticproblemfatal = true;
  v.numberarithmeticproblemsfound = 0;
}
