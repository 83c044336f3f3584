/*
 * Turns the words left on the command line into settings, in two stages. `walk_options` only
 * decides: it splits the words, fills an `option_results` and queues messages, servant starts and
 * stops in the order they arose, without printing or touching shared state.
 * `read_command_line_options` then carries out that queue and copies the settings into the
 * library's modules. A refused option ends the walk, so its stop is the last action, after the
 * messages of the options before it. A servant start also points the run at the Command file in
 * the servant's folder.
 */
#include "model/program/main/command_line.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "solver/base/conversions.h"
#include "solver/base/dates.h"
#include "solver/base/unit_io.h"
#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/mslave.h"
#include "solver/sim/servants.h"
#include "solver/base/run_control.h"

namespace model_program {

namespace {

using detail::kProgram;

std::string lower(std::string_view s) {
  std::string r(s);
  // The cast matters: `std::tolower` is undefined for a negative `char`, which a letter outside
  // ASCII can be.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Strips blanks only, so tabs stay. Text that is empty or all blanks gives an empty string.
std::string trim(std::string_view s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// `value` is written only on success. Blank text is refused before `kxctip` sees it, and an error
// text from the conversion ends in the local `e` and is dropped, so callers must word their own
// message.
bool unsigned_int(std::string_view text, std::int32_t& value) {
  rt::errmes_t e;
  bool ok = false;
  std::int32_t v = 0;
  if (trim(text).empty()) return false;
  kxctip(text, ok, v, e.ref());
  if (ok) value = v;
  return ok;
}

}  // namespace

// Splits at the first '=', so a value may itself contain one. `-SI=3` gives the name "si", the
// text "3" and the value 3; `-meth=abc` keeps its text, with `value_ok` false and the value -1.
option_word make_option_word(std::string_view word) {
  option_word w;
  w.word = std::string(word);
  w.is_option = !word.empty() && word.front() == '-';
  const auto eq = word.find('=');
  if (eq != std::string_view::npos) {
    w.has_equals = true;
    // For a word that starts with '=', `eq` is 0 and `eq - 1` would wrap round to a huge length;
    // the test makes the name empty instead.
    w.name = lower(word.substr(1, eq >= 1 ? eq - 1 : 0));
    w.value_text = std::string(word.substr(eq + 1));
    std::int32_t v = 0;
    w.value_ok = unsigned_int(w.value_text, v);
    w.value = w.value_ok ? v : -1;
  } else {
    // A lone "-" or an empty word gets an empty name. The size test also keeps `substr(1)` from
    // throwing on an empty word.
    w.name = std::string(word.size() > 1 ? word.substr(1) : std::string_view());
    w.value = 0;
  }
  return w;
}

namespace {

// Takes one word at a time and writes into the `option_walk` it was given, which must outlive it.
// `r_` refers to the results inside that same object.
class walker {
 public:
  explicit walker(option_walk& out) : out_(out), r_(out.results) {}

  void say(std::string text) { out_.actions.push_back({option_action::kind::say, std::move(text)}); }
  void stop(std::string text) { out_.actions.push_back({option_action::kind::stop, std::move(text)}); }
  bool stopped() const {
    return !out_.actions.empty() && out_.actions.back().what == option_action::kind::stop;
  }

  // One option word; false when the walk stops.
  bool take(const option_word& w) {
    const std::string name = trim(w.name);
    // Command-file parameters: -p0= .. -p9=.
    if (name.size() == 2 && name[0] == 'p' && std::isdigit(static_cast<unsigned char>(name[1]))) {
      if (trim(w.value_text).empty()) {
        say("%% Expecting \"=\" when using command-line parameters, for example -p1=10.5.");
        stop("E-Expecting \"=\" when using command-line parameters");
        return false;
      }
      const int d = name[1] - '0';
      r_.cmfparam[d] = w.value_text;
      r_.cmfparamset[d] = true;
      // The 4 is the length of a prefix such as "-p1=": `-p1=10.5` has 8 characters, which leaves
      // 4 for "10.5".
      r_.lencmfparam[d] = static_cast<std::int32_t>(w.word.size()) - 4;
      return true;
    }
    // On a bad number the target and its flag stay as they were, a stop is queued and false ends
    // the walk.
    auto need_int = [&](std::string_view what, bool& set, std::int32_t& value) {
      if (!w.value_ok) {
        stop("E-" + std::string(what) + " string not a positive integer");
        return false;
      }
      set = true;
      value = w.value;
      return true;
    };
    // Longer text is cut to `n` characters without a message. Empty text is accepted and still
    // sets the flag.
    auto text_of = [&](bool& set, std::string& value, std::size_t n) {
      set = true;
      value = w.value_text.substr(0, std::min(n, w.value_text.size()));
      return true;
    };
    auto face = [&](bool& set, std::int32_t& value, std::string_view label) {
      set = true;
      value = w.value;
      say(" [Set " + std::string(label) + "=" + std::to_string(value) + " on command line]");
      return true;
    };
    if (name == "newcmf") {
      r_.newcmfset = true;
      r_.newcmfname = w.value_text;
      return true;
    }
    if (name == "si") return need_int("si", r_.numsubintset, r_.numsubint);
    if (name == "meth") return text_of(r_.solutionmethodset, r_.solutionmethod, 6);
    // Accepted so that it is not reported as unknown, but nothing is recorded.
    if (name == "shm") return true;
    // The assignment itself yields true, which sets the flag and tells the caller to go on; the
    // other one-line switches do the same.
    if (name == "nrp") return r_.norepivot = true;
    if (name == "aa") return r_.automaticaccuracyset = true;
    if (name == "ap") {
      rt::errmes_t e;
      bool ok = false;
      float v = 0.0F;
      kxchtr(w.value_text, ok, v, e.ref());
      // Unlike the integer options this one takes a real number, such as 87.5. Blank text is
      // refused even if the conversion accepts it.
      if (!ok || trim(w.value_text).empty()) {
        stop("E-ap string not a positive integer");
        return false;
      }
      r_.autaccpercentset = true;
      r_.autaccpercent = v;
      return true;
    }
    if (name == "af") return need_int("af", r_.autaccfiguresset, r_.autaccfigures);
    if (name == "ac") return text_of(r_.autacccriterionset, r_.autacccriterion, 10);
    if (name == "minvf") return face(r_.minvfaceset, r_.minvface, "MinVFaceInt");
    if (name == "mindf") return face(r_.mindfaceset, r_.mindface, "MinDFaceInt");
    if (name == "minoallvf") return face(r_.minoallvfaceset, r_.minoallvface, "MinOALLVFaceInt");
    if (name == "minoalldf") return face(r_.minoalldfaceset, r_.minoalldface, "MinOALLDFaceInt");
    if (name == "aaflsi") return need_int("aaflsi", r_.autaccfailsiset, r_.autaccfailsi);
    if (name == "aaflsia") return need_int("aaflsi", r_.autaccfailsiaset, r_.autaccfailsia);
    // Must come after the two exact names above, since it matches anything that starts with
    // "aaflsi" and always ends the walk.
    if (name.compare(0, 6, "aaflsi") == 0) {
      if (!w.value_ok) {
        stop("E-aaflsi string not a positive integer");
      } else {
        stop("E-Unexpected AAFLSI word:" + name);
      }
      return false;
    }
    if (name == "aafllast") return r_.autaccfaillastsiset = true;
    if (name == "csifludexsi") {
      // The number has to be accepted first, because the message below prints the stored value.
      if (!need_int("csifludexsi", r_.csifludexsiset, r_.csifludexsi)) return false;
      say(" [CSIFLUDEXSI set to " + std::to_string(r_.csifludexsi) + " (command line)]");
      return true;
    }
    if (name == "csiflud") {
      rt::errmes_t e;
      rt::farray<std::int32_t, 1> values(20);
      std::int32_t count = 0;
      bool ok = false;
      // For blank text the call is skipped, so `ok` stays false and the option is refused. The
      // integers 2 and 3 would set `csifludksint` to 2 and `csifludkmstsl` to 3.
      if (!trim(w.value_text).empty()) kxpli(w.value_text, 20, count, values, ok, e.ref());
      if (!ok || count != 2) {
        stop("E-Expect two integers after \"-csiflud=\"");
        return false;
      }
      r_.csifludset = true;
      r_.csifludksint = values(1);
      r_.csifludkmstsl = values(2);
      say(" [CSIFLUD set to KSINT=" + std::to_string(values(1)) + ", KMSTSL=" + std::to_string(values(2)) +
          " (command line)]");
      return true;
    }
    if (name == "tr") return r_.transpose = true;
    if (name == "m28") return r_.ma28 = true;
    if (name == "nosim") return r_.nosim = true;
    if (name == "nps") return r_.nopostsim = true;
    if (name == "udc") return r_.udcset = true;
    if (name == "steps") return text_of(r_.stepsset, r_.steps, 40);
    if (name == "msc") return text_of(r_.multistepcalcsset, r_.multistepcalcs, 6);
    if (name == "deb") {
      if (!w.value_ok) {
        stop("E-deb string not a positive integer");
        return false;
      }
      // The number is later used directly as an index into the debug array, so the range must be
      // checked here.
      if (w.value < 1 || w.value > 400) {
        stop("E-\"-deb=\" value out of range");
        return false;
      }
      r_.debug_options.push_back(w.value);
      say("[DEBG(" + std::to_string(w.value) + ") set (from command line)]");
      return true;
    }
    // If both words are given, the later one sets the number of servants.
    if (name == "serv1" || name == "serv2") {
      r_.ismasterset = true;
      r_.numberslavesset = name == "serv1" ? 1 : 2;
      return true;
    }
    if (name == "likeserv1") return r_.likeserv1 = true;
    if (name == "likeserv2") return r_.likeserv2 = true;
    if (name.compare(0, 7, "servant") == 0) {
      // The eighth character is the servant's number. A bare `-servant` has none, and the blank
      // used in its place fails the range test below.
      const char k = name.size() >= 8 ? name[7] : ' ';
      if (k < '1' || k > '3') {
        stop("E-Unexpected -servantx on command line");
        return false;
      }
      r_.servant = true;
      r_.servant_k = k - '0';
      // The action's text starts with the digit, and the folder is added after it:
      // `-servant2=work` gives "2work". It is queued before the test for '=', so a word without
      // one still marks the program as a servant before the stop is carried out.
      out_.actions.push_back({option_action::kind::servant_start, std::string(1, k)});
      if (!w.has_equals) {
        stop("E-Expect \"=\" after -servantx on command line");
        return false;
      }
      r_.servant_dir = w.value_text;
      out_.actions.back().text += w.value_text;
      return true;
    }
    stop("E-Unexpected option on command line: " + name);
    return false;
  }

 private:
  option_walk& out_;
  option_results& r_;
};

}  // namespace

option_walk walk_options(const std::vector<std::string>& words, bool cmf_on_command_line) {
  option_walk out;
  walker walk(out);
  // Without `-cmf` only a list that begins with a servant word is let through, as a servant gets
  // its Command file from its folder. An empty list passes too.
  if (!words.empty() && !cmf_on_command_line && lower(words.front()).compare(0, 8, "-servant") != 0) {
    walk.stop("E-Options on command line allowed only if also have \"-cmf\"");
    return out;
  }
  std::vector<option_word> records;
  records.reserve(words.size());
  for (const auto& w : words) records.push_back(make_option_word(w));
  for (const auto& w : records) {
    if (!w.is_option) continue;
    // After a stop the non-option words are not collected, so `non_options` is empty in that
    // result.
    if (!walk.take(w)) return out;
  }
  for (const auto& w : records)
    if (!w.is_option) out.non_options.push_back(w.word);
  const auto n = out.non_options.size();
  // A servant may be followed by two words, the first being "2>", which is how redirected error
  // output can show up among the words. Left-over words in other cases stop the run.
  const bool servant_ok = out.results.servant && (n == 0 || (n == 2 && trim(out.non_options[0]) == "2>"));
  if (n > 0 && !servant_ok) walk.stop("E-Found unknown options on command line");
  return out;
}

// Options 100 and 148 count only together with 47. If just one of the two is set, no notice is
// given.
std::string pivot_reuse_notice(bool deb47, bool deb100, bool deb148) {
  if (!deb47) return {};
  if (deb100 && deb148) return " ** DEBG(100,148) set so get Rel 9 reuse of pivots strategy. **";
  if (!deb100 && !deb148) return " ** [Now using Release 10 reuse of pivots strategy.] **";
  return {};
}

// Makes this program servant `k` working in `dir`: marks it as a servant, announces it through the
// running file, builds the full names of its other files and makes the Command file in that folder
// the one to be read.
void start_servant(std::int32_t k, std::string_view dir) {
  auto& ms = mslave::state;
  auto& errmes = kxmain1::errmes;
  ms.thisslavekmstsl = k;
  // Set before error handling is activated, so that a failure in the steps below already happens
  // in a program marked as a servant.
  ms.isslave = true;
  termination_types::activate_error_handling("IsSlave");
  ms.thisslaveworkdir = dir;
  // What a servant writes in its folder its master reads while it runs.
  rt::hand_over_folder(ms.thisslaveworkdir.trimmed());
  servants::servant_ends_with_master(k, dir);
  // Must run before the `in_dir` calls further down that read the short names kept in `ms`.
  mslave_methods::slaveshortnames(errmes.ref());
  auto in_dir = [&](std::string_view shortname, rt::text_ref full) {
    kxflfn(ms.thisslaveworkdir.trimmed(), rt::strip(shortname), full, errmes.ref());
  };
  // The full name has to be in place before `writeslaverunningfile` is called on the next line.
  in_dir("servant-running.ms0", ms.thisslaverunningfile.ref());
  mslave_methods::writeslaverunningfile(errmes.ref());
  rt::ftext<80> when;
  kxtdc(when.ref(), errmes.ref());
  kx_output::kx_to_out_1('t', 0, " [Servant Running file created " + std::string(rt::strip(when.view())) + ".]");
  in_dir("servant-set.ms0", ms.thisslavesetinfofile.ref());
  in_dir("servant-slc.ms0", ms.thisslaveslcinfofile.ref());
  in_dir("servant-topsol.ms0", ms.thisslavetopsolfile.ref());
  in_dir("servant-output", ms.thisslaveoutputfile.ref());
  in_dir("servant-job.ms0", ms.thisslavejobinfofile.ref());
  in_dir("servant-log.ms0", ms.thisslavelogfile.ref());
  in_dir("servant-cmf.cmf", ms.thisslavecmffile.ref());
  in_dir("servant-xs", ms.thisslavexsfile.ref());
  in_dir("servant-xt", ms.thisslavextfile.ref());
  in_dir(ms.slaveswkshortname.trimmed(), ms.thisslaveswkfile.ref());
  in_dir(ms.slavepwkshortname.trimmed(), ms.thisslavepwkfile.ref());
  in_dir(ms.slavesbtshortname.trimmed(), ms.thisslavesbtfile.ref());
  in_dir(ms.slavebcvshortname.trimmed(), ms.thisslavebcvfile.ref());
  in_dir(ms.slaveiwkshortname.trimmed(), ms.thisslaveiwkfile.ref());
  in_dir(ms.slaveensshortname.trimmed(), ms.thisslaveensfile.ref());
  in_dir(ms.slavepnsshortname.trimmed(), ms.thisslavepnsfile.ref());
  in_dir(ms.slavengmnzworkshortname.trimmed(), kxbas1_variables::state.ngmnzworkfile.ref());
  in_dir("servant-stop", ms.thisslave_slavestopfile.ref());
  in_dir("master-stop", ms.thisslave_masterstopfile.ref());
  in_dir("servant-finished.ms0", ms.thisslavefinishedfile.ref());
  in_dir("servant-running.ms0", ms.thisslaverunningfile.ref());
  // From here on the run behaves as if a Command file had been named on the command line, and
  // `cmdfil` names the one in the servant's folder.
  kxbas1_variables::state.cmfcml = true;
  kxbas1_variables::state.cmdfil = ms.thisslavecmffile.view();
  kxsrec(false, errmes.ref());
}

option_results read_command_line_options() {
  auto& kv = kxbas1_variables::state;
  std::vector<std::string> words;
  for (std::int32_t i = 1; i <= kv.pgnumotherwordscommandline; ++i) {
    const auto len = kv.lenpgotherwordscmdline(i);
    std::string w(kv.pgotherwordscommandline(i).view());
    // The stored length cuts off what follows the word in its fixed-size field. A negative length,
    // or one not shorter than the text, leaves the word whole; `trim` then removes outer blanks.
    if (len >= 0 && static_cast<std::size_t>(len) < w.size()) w.resize(static_cast<std::size_t>(len));
    words.push_back(trim(w));
  }
  const option_walk walk = walk_options(words, kv.cmfcml);
  // The non-option words go to the front of the left-over list.
  for (std::size_t i = 0; i < walk.non_options.size(); ++i) {
    const auto at = static_cast<std::int32_t>(i + 1);
    // Writing over the list while using the walk's result works because `words` and `non_options`
    // hold their own copies. If two non-option words are left of five, entries 1 and 2 are
    // replaced and the count becomes 2.
    kv.pgotherwordscommandline(at) = walk.non_options[i];
    kv.lenpgotherwordscmdline(at) = static_cast<std::int32_t>(walk.non_options[i].size());
  }
  kv.pgnumotherwordscommandline = static_cast<std::int32_t>(walk.non_options.size());

  const option_results& r = walk.results;
  // The queue is carried out in the order of the words, and before the settings further down are
  // copied to the modules.
  for (const auto& a : walk.actions) {
    switch (a.what) {
      case option_action::kind::say:
        kx_output::kx_to_out_1('t', 0, a.text);
        break;
      case option_action::kind::servant_start:
        // A text of one character is the digit alone, meaning no folder was given. The program is
        // then only marked as a servant, so that the stop that follows is handled as a servant's.
        if (a.text.size() > 1) {
          start_servant(a.text[0] - '0', std::string_view(a.text).substr(1));
        } else {
          mslave::state.thisslavekmstsl = a.text[0] - '0';
          mslave::state.isslave = true;
          termination_types::activate_error_handling("IsSlave");
        }
        break;
      case option_action::kind::stop:
        kxmain1::errmes = a.text;
        termination::error_stop(kProgram, kxmain1::errmes.view(), termination::kError);
        break;
    }
  }
  // Settings the library reads from its modules.
  if (r.newcmfset) {
    ngbas1::newcmfsetcommandline = true;
    ngbas1::newcmfnamecommandline = r.newcmfname;
  }
  for (int d = 0; d < 10; ++d) {
    // Parameters that were not given are skipped, so whatever the module already holds for them is
    // left alone.
    if (!r.cmfparamset[d]) continue;
    ngbas1::cmfparam[d] = r.cmfparam[d];
    ngbas1::cmfparamset[d] = true;
    ngbas1::lencmfparam[d] = r.lencmfparam[d];
  }
  // The comma joins both assignments into one statement, so the `if` covers the two of them; a
  // semicolon there would make the second unconditional.
  if (r.minvfaceset) ngbas1::minvfacesetcommandline = true, ngbas1::minvfaceintcommandline = r.minvface;
  if (r.mindfaceset) ngbas1::mindfacesetcommandline = true, ngbas1::mindfaceintcommandline = r.mindface;
  if (r.minoallvfaceset)
    ngbas1::minoallvfacesetcommandline = true, ngbas1::minoallvfaceintcommandline = r.minoallvface;
  if (r.minoalldfaceset)
    ngbas1::minoalldfacesetcommandline = true, ngbas1::minoalldfaceintcommandline = r.minoalldface;
  // Must come before the notice below, which reads options 47, 100 and 148 from this array. Naming
  // an option twice just sets it to 1 again.
  for (auto n : r.debug_options) ngdebg::debg(n) = 1;
  const std::string notice = pivot_reuse_notice(ngdebg::debg(47) != 0, ngdebg::debg(100) != 0, ngdebg::debg(148) != 0);
  if (!notice.empty()) kx_output::kx_to_out_1('t', 0, notice);
  // `r` refers into the local `walk`, so the results are returned as a copy.
  return r;
}

}  // namespace model_program
