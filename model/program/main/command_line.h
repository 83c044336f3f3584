// The model program's own command-line options: the words the library's
// command-line reader leaves over (everything but -cmf, -sti and the log
// options) are turned into option records, checked against the option
// table and kept as the option results that later stretches of the main
// program apply.
//
// The option walk is a pure function of the words: it gives the results and
// an ordered list of what the run does with them (lines to print, the
// servant start, a stop), so a test can read every case without a run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model_program {

// One left-over word of the command line.
struct option_word {
  bool is_option = false;   // begins with "-"
  std::string name;         // -name=value: name lower-cased; no "=": the word without "-", as typed
  bool has_equals = false;
  std::string value_text;   // after the first "="
  bool value_ok = false;    // value_text is an unsigned decimal 4-byte integer
  std::int32_t value = 0;   // that integer; -1 when it is not one, 0 without "="
  std::string word;         // the word as typed
};

option_word make_option_word(std::string_view word);

// What the options ask for. Every flag starts false and every value at 0 or
// blank; the stretches named in the comments read them.
struct option_results {
  // Run set-up (the method, steps and accuracy statements).
  bool numsubintset = false;
  std::int32_t numsubint = 0;
  bool solutionmethodset = false;
  std::string solutionmethod;  // first 6 characters
  bool automaticaccuracyset = false;
  bool autaccpercentset = false;
  float autaccpercent = 0.0F;
  bool autaccfiguresset = false;
  std::int32_t autaccfigures = 0;
  bool autacccriterionset = false;
  std::string autacccriterion;  // first 10 characters
  bool udcset = false;
  bool stepsset = false;
  std::string steps;  // first 40 characters
  bool multistepcalcsset = false;
  std::string multistepcalcs;  // first 6 characters
  bool nopostsim = false;      // -nps
  // Accuracy verdicts at the end of a subinterval.
  bool autaccfailsiset = false;
  std::int32_t autaccfailsi = 0;
  bool autaccfailsiaset = false;
  std::int32_t autaccfailsia = 0;
  bool autaccfaillastsiset = false;
  bool csifludexsiset = false;
  std::int32_t csifludexsi = 0;
  bool csifludset = false;
  std::int32_t csifludksint = 0, csifludkmstsl = 0;
  // Applied right after the Command file.
  bool norepivot = false;  // -nrp
  bool transpose = false;  // -tr
  bool ma28 = false;       // -m28
  bool nosim = false;      // -nosim
  // The servants statement and the solve.
  bool ismasterset = false;
  std::int32_t numberslavesset = 0;
  bool likeserv1 = false, likeserv2 = false;
  // Module settings made at once (Command-file parameters, the new Command
  // file, the least accuracy faces, debug options).
  bool newcmfset = false;
  std::string newcmfname;
  std::array<bool, 10> cmfparamset{};
  std::array<std::string, 10> cmfparam;
  std::array<std::int32_t, 10> lencmfparam{};
  bool minvfaceset = false, mindfaceset = false, minoallvfaceset = false, minoalldfaceset = false;
  std::int32_t minvface = 0, mindface = 0, minoallvface = 0, minoalldface = 0;
  std::vector<std::int32_t> debug_options;  // numbers set, in order
  // -servantK=DIR
  bool servant = false;
  std::int32_t servant_k = 0;
  std::string servant_dir;
};

// One thing the walk asks the run to do, in order.
struct option_action {
  enum class kind { say, servant_start, stop };
  kind what = kind::say;
  std::string text;  // line to print, or the stop text
};

struct option_walk {
  option_results results;
  std::vector<option_action> actions;  // ends with at most one stop
  std::vector<std::string> non_options;  // words without "-", in order
};

// Walks the left-over words as the main program does. `cmf_on_command_line`:
// "-cmf" was given. Words that are not options are counted after the walk: a
// servant accepts none or exactly "2>" and one more, any other run none.
option_walk walk_options(const std::vector<std::string>& words, bool cmf_on_command_line);

// The pivot-reuse notice of debug option 47 (empty: nothing printed).
std::string pivot_reuse_notice(bool deb47, bool deb100, bool deb148);

// Runs the walk's actions on the live run: prints, stores the module settings,
// starts a servant, stops ("NGPROG", 15500). `words` are taken from the
// library's command-line reader, whose left-over list is rewritten with the
// non-option words.
option_results read_command_line_options();

// The servant start for -servantK=DIR: identity, the running file and the
// servant's file names in DIR.
void start_servant(std::int32_t k, std::string_view dir);

}  // namespace model_program
