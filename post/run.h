// What every post-processing program shares: its command line, its stored
// input (the answers it would otherwise read from a terminal), its log and
// report file, and outputs that appear under their names only when the whole
// run has succeeded.
//
//   <program> -sti FILE -lon|-log|-los LOG|%sti
//
// The run engine judges a run by the report's "Status" and by the output it
// waits for, so a failed run must leave neither a report saying "ok" nor a
// half-written output under the awaited name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kxhar {
class THarData;
}

namespace post {

// Exit codes: 1 for input the user must mend, 4 for a defect of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitDefect = 4;

// A run that cannot go on because of its input (files, stored input, data).
struct input_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string& message);

// Before a text file is read: the sets stopped runs left in its folder
// finished (rt::finish_sets_before_opening, as the Header Array reader
// does at its open); a record there that stays fails the run naming it.
void finish_sets_before_reading(const std::string& file);

// Bounds on what a stored input may hold.
inline constexpr std::size_t kMaxStoredInputLines = 100000;
inline constexpr std::size_t kMaxLineLength = 4096;

struct command_line {
  std::string sti;       // the stored-input file
  std::string log_flag;  // "-lon", "-log" or "-los"
  std::string log;       // the log file, "%sti" resolved
};
// Where the stored input read last named a file as an answer: "It is named
// on line N of the stored-input file F." (its first line that gives the
// name); empty for a file no answer gave.
std::string where_named(const std::string& file);

command_line parse_command_line(const std::string& program, const std::vector<std::string>& args);

// The answers of a stored-input file in order: text from "!" on dropped,
// blanks trimmed, enclosing double quotes removed; a blank line is "".
class stored_input {
 public:
  static stored_input read(const std::string& file);
  explicit stored_input(std::vector<std::string> lines, std::string file = "stored input");

  bool at_end() const { return pos_ >= lines_.size(); }
  // The next answer; a missing one ends the run naming what was expected.
  std::string next(const std::string& what);
  // The next answer, which must be blank.
  void blank(const std::string& what);
  // The next answer as a file name: "ext" is added to a name without one.
  std::string file(const std::string& what, const std::string& ext = "");
  // The next answer as a whole number from 1 to Max.
  std::int64_t count(const std::string& what, std::int64_t max);
  // Option words up to the blank line that ends them (consumed). Words of
  // `with_value` take the next line as their value. An unknown word ends the
  // run naming it. Repeated words keep the last value.
  struct options {
    std::vector<std::pair<std::string, std::string>> given;
    bool has(const std::string& w) const;
    std::string value(const std::string& w) const;
  };
  options read_options(const std::set<std::string>& flags, const std::set<std::string>& with_value);
  // Nothing may follow the last answer.
  void expect_end();
  std::size_t line_number() const { return pos_; }
  // The report file, as soon as an option "rpt" has named it.
  const std::string& report() const { return report_; }
  // The report file the options name, read without reading them: for a run
  // that fails before it reads its options.
  std::string report_in_options() const;
  const std::string& file_name() const { return file_; }

 private:
  [[noreturn]] void bad(const std::string& message) const;
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
  std::string file_;
  std::string report_;
};

// A name with the extension added when it has none.
std::string with_extension(const std::string& name, const std::string& ext);
// The name without folder and extension.
std::string stem(const std::string& name);
// C-locale text of a real with `digits` significant digits, shortest form.
std::string number_text(double v, int digits);

// The creation date a Header Array output carries (header XXCD, after
// "at "): the current date and time as text, as the orchestrator's own
// writers give it.
std::string creation_date_text();

// The outputs of one run. Each is written at once to a file of its own made
// exclusively beside its target; all are put in place as one set only by
// commit() (rt::put_set_in_place), so a run that fails leaves none of them
// and every earlier output as it was; a commit that fails names the output
// and the system's reason.
class outputs {
 public:
  outputs() = default;
  outputs(const outputs&) = delete;
  outputs& operator=(const outputs&) = delete;
  ~outputs();
  void text(const std::string& target, const std::string& content);
  void har(const std::string& target, kxhar::THarData& data, const std::string& program);
  void commit();
  void discard();
  const std::vector<std::string>& targets() const { return targets_; }

 private:
  std::string stage(const std::string& target);
  std::vector<std::pair<std::string, std::string>> staged_;  // (staging file, target)
  std::vector<std::string> targets_;
  std::vector<std::string> folders_;  // the folders whose stopped sets were finished
};

// The log of a run: every line is written at once (and, with "-log", shown
// on the terminal as well).
class run_log {
 public:
  run_log() = default;
  bool open(const std::string& file, bool echo);
  void line(const std::string& text);
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  bool echo_ = false;
  int fd_ = -1;

 public:
  ~run_log();
};

// One run of a program: `body` reads the stored input and writes the
// outputs; the frame writes the log and the report and gives the exit code.
struct context {
  std::string program;
  command_line cmd;
  stored_input& in;
  run_log& log;
  outputs& out;
  std::string report;  // the report file, once the stored input named it
  void say(const std::string& text) { log.line(text); }
};
int run_program(const std::string& program, int argc, char** argv, const std::function<void(context&)>& body);

// Reads the options that begin every stored input ("bat", "rpt" and its
// report file, and the program's own), and records the report file.
stored_input::options head_options(context& c, std::set<std::string> flags, std::set<std::string> with_value);

}  // namespace post
