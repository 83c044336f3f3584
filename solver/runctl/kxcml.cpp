#include "solver/runctl/kxcml.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/process_exit.h"
#include "solver/base/kx_output.h"
#include "solver/base/program_args.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/runctl/kxsuf.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using kx_output::say;

[[noreturn]] void fail(rt::text_ref errmes, const std::string& message, std::int32_t type = termination::kError) {
  hand_back(errmes, message);
  termination::error_stop("KXPCML", errmes, type);
  // In the solver's error-handling modes the stop returns; the command line
  // cannot be half-parsed, so the run ends here all the same.
  rt::end_process(rt::kExitError);
}

std::string lower(std::string_view s) {
  std::string t(s);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t;
}

std::string without_quotes(std::string_view s) {
  std::string t(s);
  rt::errmes_t e;
  rt::text_ref r(t);
  kxomq(r, e.ref());
  return std::string(rt::trim(t));
}

}  // namespace

void kxcml(rt::text_ref cmdlin, rt::text_ref /*errmes*/) {
  cmdlin.blank();
  std::string line = " ";
  for (const std::string& full : rt::program_args.args) {
    std::string arg = full.substr(0, std::min<std::size_t>(full.size(), 512));
    std::size_t len = rt::len_trim1(arg);
    arg.resize(len, ' ');
    if (arg.compare(0, 7, "--trace") == 0) continue;  // read by the call-info layer
    if (arg.find(' ') != std::string::npos) {
      line += " \"" + arg + "\"";
    } else {
      line += " " + arg;
    }
  }
  cmdlin = line;
}

void kxpcml(std::string_view prname, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXPCML");
  auto& v = kxbas1_variables::state;
  v.sticml = v.logcml = v.loncml = v.cmfcml = false;
  v.stifil.blank();
  v.logfil.blank();
  v.cmdfil.blank();

  rt::ftext<1024> cmdlin;
  kxcml(cmdlin.ref(), errmes);
  v.kxcommandline = cmdlin.view();
  const std::string line(cmdlin.view());
  if (rt::trim(line).empty()) {
    kxssil(false, errmes);
    return;
  }

  bool silent = false;
  std::int32_t pos = 1;
  auto next_word = [&](std::int32_t from, std::int32_t& ts, std::int32_t& te) {
    bool found = false;
    kxgnw3(line, from, false, " ", true, found, ts, te, errmes);
    return found;
  };

  for (;;) {
    std::int32_t ts = 0, te = 0;
    if (!next_word(pos, ts, te)) break;
    std::string given = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
    const std::string as_on_line = given;
    std::string low = lower(given);
    pos = te + 1;

    // A quoted value inside a key word: -log="my run.log".
    std::size_t eq = low.find("=\"");
    if (!low.empty() && low[0] == '-' && eq != std::string::npos) {
      std::size_t q1 = eq + 1;
      std::size_t q2 = given.find('"', q1 + 1);
      if (q2 == std::string::npos) {
        std::size_t in_line = line.find('"', static_cast<std::size_t>(te));
        if (in_line == std::string::npos) {
          say("\\\\n %% Processing command line. Did not find matching \" after " + as_on_line + ".");
          fail(errmes, "E-Did not find matching \" after " + as_on_line);
        }
        given = line.substr(static_cast<std::size_t>(ts - 1), in_line - static_cast<std::size_t>(ts - 1) + 1);
        q2 = given.size() - 1;
        pos = static_cast<std::int32_t>(in_line) + 2;
      }
      given = given.substr(0, q1) + given.substr(q1 + 1, q2 - q1 - 1) + given.substr(q2 + 1);
      low = lower(given);
    }

    const std::string key = low.size() > 1 && low[0] == '-' ? low.substr(1) : std::string();
    const bool file_key = key == "sti" || key == "cmf" || key == "log" || key == "lon" || key == "los";
    const bool in_key = key.rfind("in=", 0) == 0;
    const bool out_key = key.rfind("out=", 0) == 0;

    if (in_key || out_key) {
      std::string name = without_quotes(key.substr(in_key ? 3 : 4));
      auto& count = in_key ? v.pgnuminfiles : v.pgnumoutfiles;
      const std::int32_t limit = in_key ? v.pgmaxallowedinfiles : v.pgmaxallowedoutfiles;
      ++count;
      if (count <= limit) {
        if (in_key) v.pginfiles(count) = name; else v.pgoutfiles(count) = name;
        continue;
      }
      say(" %% Found " + as_on_line + " on the Command line");
      const char* which = in_key ? "-in" : "-out";
      if (limit > 0) fail(errmes, std::string("E-Too many ") + which + "=<filename> on the Command line");
      fail(errmes, std::string("E-No ") + which + "=<filename> allowed on the Command line here");
    }

    if (file_key) {
      std::int32_t ns = 0, ne = 0;
      if (!next_word(pos, ns, ne)) {
        say("\\\\n %% Expected a file name to follow '" + low + "' on the command line.");
        fail(errmes, "E-File name missing on command line");
      }
      pos = ne + 1;
      std::string name =
          without_quotes(std::string_view(line).substr(static_cast<std::size_t>(ns - 1), static_cast<std::size_t>(ne - ns + 1)));
      auto repeated = [&] {
        say("\\\\n %% \"-" + key + "\" appears twice on the command line.");
        fail(errmes, "E-Repeated key on command line");
      };
      if (key == "sti" || key == "cmf") {
        const bool is_sti = key == "sti";
        if (is_sti ? v.sticml : v.cmfcml) repeated();
        if (is_sti ? v.cmfcml : v.sticml) {
          say("\\\\n %% Both \"-sti\" and \"-cmf\" appear on the command line.");
          fail(errmes, "E-sti and cmf both on command line");
        }
        if (!is_sti) {
          if (!(rt::text_equal(prname, "FALVOR") || rt::text_equal(prname, "ZAMBOR") ||
                rt::text_equal(prname, "NGPROG"))) {
            say("\\\\n %% \"-cmf\" cannot appear on the command line with this program.");
            fail(errmes, "E-\"-cmf\" not allowed here on command line");
          }
        }
        kxsrec(false, errmes);
        if (is_sti) {
          v.sticml = true;
          v.stifil = name;
        } else {
          v.cmfcml = true;
          v.cmdfil = name;
        }
        continue;
      }
      // -log, -lon, -los
      if (key == "log") {
        if (v.logcml) repeated();
        if (v.loncml) {
          say("\\\\n %% Both \"-log\" and \"-lon\" appear on the command line.");
          fail(errmes, "E-log and lon both on command line");
        }
        v.logcml = true;
      } else {
        if (v.logcml) {
          say("\\\\n %% Both \"-log\" and \"-lon\" appear on the command line.");
          fail(errmes, "E-log and lon both on command line");
        }
        if (v.loncml) repeated();
        v.loncml = true;
        if (key == "los") silent = true;
      }
      // Placeholders: the log named after the Stored-input or Command file.
      const std::string head = lower(std::string_view(name).substr(0, std::min<std::size_t>(4, name.size())));
      std::string logname = name;
      if (head == "%sti" || head == "#sti" || head == "%cmf" || head == "#cmf") {
        const bool sti = head[1] == 's';
        if (!(sti ? v.sticml : v.cmfcml)) {
          say(std::string("\\\\n %% \"-log ") + std::string(rt::trim(name)) + "\" can only appear after \"-" +
              (sti ? "sti" : "cmf") + "\" part of the command line.");
          fail(errmes, sti ? "E-Need \"-sti\" first" : "E-Need \"-cmf\" first");
        }
        const std::string suffix = head[0] == '%' ? std::string(".log") : name.substr(4);
        rt::ftext<512> changed;
        kxcfe(sti ? v.stifil.view() : v.cmdfil.view(), suffix, changed.ref(), errmes);
        logname = std::string(changed.trimmed());
      }
      v.logfil = logname;
      continue;
    }

    // A word for the main program.
    std::string word = given;
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
    ++v.pgnumotherwordscommandline;
    if (v.pgnumotherwordscommandline <= v.pgmaxotherwordscommandline) {
      v.pgotherwordscommandline(v.pgnumotherwordscommandline) = word;
      v.lenpgotherwordscmdline(v.pgnumotherwordscommandline) = static_cast<std::int32_t>(word.size());
      continue;
    }
    if (v.pgmaxotherwordscommandline > 0) {
      say(" %% Found " + std::string(rt::trim(word)) + " on the Command line");
      fail(errmes, "E-Too many extra words on the Command line");
    }
    say(" %% Found unexpected word " + std::string(rt::trim(word)) + " on the Command line.");
    fail(errmes, "E-No extra words allowed on the Command line");
  }

  if (silent) {
    char logch = ' ';
    std::int32_t logun = 0;
    kxlog(logch, logun, errmes);
    if (logch != 'b') fail(errmes, "E-Unexpected TLOGCH", termination::kInternalError);
    kxslog(true, logun, "l", errmes);
  }
  kxssil(silent, errmes);
}
