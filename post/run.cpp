#include "post/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>

#include "gui/data/hardata.h"
#include "gui/data/harrecords.h"
#include "platform/rtl/datetime.h"
#include "platform/system/system.h"
#include "runtime/file_make.h"
#include "runtime/file_set.h"
#include "runtime/lock_file.h"
#include "runtime/name_place.h"

namespace post {

namespace fs = std::filesystem;

void fail(const std::string& message) { throw input_error(message); }

void finish_sets_before_reading(const std::string& file) {
  if (const std::string left = rt::finish_sets_before_opening(file); !left.empty()) fail(left);
}

namespace {

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string errno_text() { return std::strerror(errno); }

// Writes all of `text` on `fd`; false on any failure.
bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// ---- command line ----------------------------------------------------------------------

command_line parse_command_line(const std::string& program, const std::vector<std::string>& args) {
  const std::string usage = "Usage: " + program + " -sti FILE -lon|-log|-los LOG|%sti";
  command_line c;
  if (args.size() != 4 || lower(args[0]) != "-sti") fail(usage);
  const std::string flag = lower(args[2]);
  if (flag != "-lon" && flag != "-log" && flag != "-los") fail(usage);
  c.sti = args[1];
  c.log_flag = flag;
  c.log = args[3] == "%sti" ? fs::path(c.sti).replace_extension(".log").string() : args[3];
  if (c.sti.empty() || c.log.empty()) fail(usage);
  return c;
}

// ---- stored input ----------------------------------------------------------------------

stored_input::stored_input(std::vector<std::string> lines, std::string file)
    : lines_(std::move(lines)), file_(std::move(file)) {}

stored_input stored_input::read(const std::string& file) {
  finish_sets_before_reading(file);
  std::ifstream f(file, std::ios::binary);
  if (!f) fail("Cannot open the stored-input file " + file);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(f, l)) {
    if (lines.size() >= kMaxStoredInputLines)
      fail("The stored-input file " + file + " has more than " + std::to_string(kMaxStoredInputLines) + " lines");
    if (l.size() > kMaxLineLength)
      fail("Line " + std::to_string(lines.size() + 1) + " of the stored-input file " + file + " is longer than " +
           std::to_string(kMaxLineLength) + " characters");
    if (const auto bang = l.find('!'); bang != std::string::npos) l.erase(bang);
    l = trim(l);
    if (l.size() >= 2 && l.front() == '"' && l.back() == '"') l = l.substr(1, l.size() - 2);
    lines.push_back(l);
  }
  if (f.bad()) fail("Cannot read the stored-input file " + file);
  return stored_input(std::move(lines), file);
}

void stored_input::bad(const std::string& message) const { fail(message + " (stored-input file " + file_ + ")"); }

std::string stored_input::next(const std::string& what) {
  if (at_end()) bad("The stored input ends where line " + std::to_string(pos_ + 1) + " should give " + what);
  return lines_[pos_++];
}

void stored_input::blank(const std::string& what) {
  const std::string l = next(what);
  if (!l.empty()) bad("Line " + std::to_string(pos_) + " should be blank (" + what + ") but is \"" + l + "\"");
}

namespace {

// The files the stored input named, each with its first line, for the
// messages of a file that cannot be read.
struct named_files {
  std::string sti;
  std::map<std::string, std::size_t> lines;
};
named_files& files_named() {
  static named_files n;
  return n;
}

}  // namespace

std::string stored_input::file(const std::string& what, const std::string& ext) {
  const std::string l = next(what);
  if (l.empty()) bad("Line " + std::to_string(pos_) + " should give " + what + " but is blank");
  const std::string name = ext.empty() ? l : with_extension(l, ext);
  named_files& n = files_named();
  if (n.sti != file_) n = {file_, {}};
  n.lines.emplace(name, pos_);
  return name;
}

std::string where_named(const std::string& file) {
  const named_files& n = files_named();
  const auto at = n.lines.find(file);
  if (at == n.lines.end()) return "";
  return "It is named on line " + std::to_string(at->second) + " of the stored-input file " + n.sti + ".";
}

std::int64_t stored_input::count(const std::string& what, std::int64_t max) {
  const std::string l = next(what);
  std::int64_t v = 0;
  const auto r = std::from_chars(l.data(), l.data() + l.size(), v);
  if (r.ec != std::errc() || r.ptr != l.data() + l.size() || v < 1 || v > max)
    bad("Line " + std::to_string(pos_) + " should give " + what + " (a whole number from 1 to " +
        std::to_string(max) + ") but is \"" + l + "\"");
  return v;
}

bool stored_input::options::has(const std::string& w) const {
  for (const auto& g : given)
    if (g.first == w) return true;
  return false;
}

std::string stored_input::options::value(const std::string& w) const {
  std::string v;
  for (const auto& g : given)
    if (g.first == w) v = g.second;
  return v;
}

stored_input::options stored_input::read_options(const std::set<std::string>& flags,
                                                 const std::set<std::string>& with_value) {
  options o;
  for (;;) {
    if (at_end()) bad("The stored input ends before the blank line that ends its options");
    const std::string l = lines_[pos_++];
    if (l.empty()) return o;
    const std::string w = lower(l);
    if (flags.count(w)) {
      o.given.emplace_back(w, "");
    } else if (with_value.count(w)) {
      o.given.emplace_back(w, next("the value of \"" + l + "\""));
      if (w == "rpt") report_ = o.given.back().second;
    } else {
      bad("Unknown stored-input line " + std::to_string(pos_) + ": \"" + l + "\"");
    }
  }
}

std::string stored_input::report_in_options() const {
  for (std::size_t i = 0; i + 1 < lines_.size() && !lines_[i].empty(); ++i)
    if (lower(lines_[i]) == "rpt") return lines_[i + 1];
  return "";
}

void stored_input::expect_end() {
  if (!at_end()) bad("Extra stored-input line " + std::to_string(pos_ + 1) + ": \"" + lines_[pos_] + "\"");
}

// ---- names and numbers -------------------------------------------------------------------

std::string with_extension(const std::string& name, const std::string& ext) {
  return fs::path(name).has_extension() ? name : name + ext;
}

std::string stem(const std::string& name) { return fs::path(name).stem().string(); }

std::string number_text(double v, int digits) {
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

// ---- outputs --------------------------------------------------------------------------------

namespace {

// The locks of the files this program writes (runtime/lock_file.h), held
// from before each is made to the program's end, as a model run holds
// those of its files: no two programs of the system write one file.
struct writer_locks {
  std::string program;
  std::vector<std::pair<int, std::string>> held;  // (descriptor, lock file)
  std::vector<std::string> passed_over;            // another user's leftovers, not yet in the log
  ~writer_locks() {
    for (const auto& [fd, lock] : held) {
      rt::release_lock_file(fd, lock.c_str());
      rt::done_in_flight(lock);
    }
  }
};
writer_locks& writers() {
  static writer_locks w;
  return w;
}

// Takes the lock of TARGET for this program, or fails naming the program
// that holds it.
void claim_writer(const std::string& target) {
  const rt::writer_lock_place l = rt::writer_lock_of(target);
  if (l.lock.empty()) return;
  struct stat sb {}, mine {};
  if (::stat(l.lock.c_str(), &sb) == 0)
    for (const auto& [fd, lock] : writers().held)
      if (::fstat(fd, &mine) == 0 && mine.st_dev == sb.st_dev && mine.st_ino == sb.st_ino) return;
  const rt::lock_attempt a = rt::claim_lock_file(
      l.lock, "process " + std::to_string(::getpid()) + ", program " + writers().program + ", writing " + l.file);
  switch (a.what) {
    case rt::lock_attempt::outcome::taken: {
      writers().held.emplace_back(a.fd, l.lock);
      const std::vector<std::string> left =
          rt::others_leftovers_passed_over(l.lock, a.fd, l.leaf, fs::path(l.file).parent_path().string());
      writers().passed_over.insert(writers().passed_over.end(), left.begin(), left.end());
      return;
    }
    case rt::lock_attempt::outcome::no_room:
      return;
    case rt::lock_attempt::outcome::held:
      fail("Another run is writing the file " + l.file + ": " +
           (a.holder.empty() ? std::string("a process that has not yet said which") : a.holder) +
           " (it holds the lock " + l.lock + ")");
    case rt::lock_attempt::outcome::unusable:
      fail("Cannot take the lock " + l.lock + " of the file " + l.file + ": " + a.why);
  }
}

}  // namespace

outputs::~outputs() { discard(); }

std::string outputs::stage(const std::string& target) {
  for (const auto& t : targets_)
    if (t == target) fail("The output " + target + " is named twice");
  claim_writer(target);
  const fs::path p(target);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  // What a program stopped there while it put its outputs in place goes
  // first, finished, as the model's outputs do.
  if (std::find(folders_.begin(), folders_.end(), dir.string()) == folders_.end()) {
    folders_.push_back(dir.string());
    if (const std::string left = rt::sets_left_unfinished(rt::finish_interrupted_sets(dir.string())); !left.empty())
      fail(left);
    bool takes_no_file = false;
    if (const std::string why = rt::outputs_cannot_be_placed_in(dir.string(), takes_no_file); !why.empty())
      fail("The outputs cannot be put in place in the folder " + dir.string() + ": a file made there cannot be given its name (" + why + ")");
  }
  std::string tmpl;
  const int fd = rt::make_temp_beside((dir / p.filename()).string(), tmpl);
  if (fd < 0) fail("Cannot create a file beside " + target + ": " + errno_text());
  // The output gets the mode a plain create gives it, not the private mode
  // of the temporary file it is written to: a team reads the results.
  (void)::fchmod(fd, plat::sys::plain_file_mode());
  ::close(fd);
  staged_.emplace_back(tmpl, target);
  targets_.push_back(target);
  return tmpl;
}

void outputs::text(const std::string& target, const std::string& content) {
  const std::string tmp = stage(target);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fail("Cannot open " + tmp + ": " + errno_text());
  const bool ok = write_all(fd, content) && ::fsync(fd) == 0;
  const std::string why = errno_text();
  if (::close(fd) != 0 || !ok) fail("Cannot write the output " + target + ": " + why);
}

std::string creation_date_text() { return rtl::DateTimeToStr(rtl::Now()); }

void outputs::har(const std::string& target, kxhar::THarData& data, const std::string& program) {
  const std::string tmp = stage(target);
  std::string lost, emes;
  if (!data.WriteHarFile(tmp, program, creation_date_text(), lost, emes))
    fail("Cannot write the output " + target + ": " + kxhar::WriteProblemInWords(emes));
}

void outputs::commit() {
  // One set (runtime/file_set.h): every output new, or on a failure every
  // one the earlier file, with the file that failed named.
  std::vector<rt::made_file> set;
  for (const auto& [tmp, target] : staged_) set.push_back({tmp, target});
  staged_.clear();
  std::string failed;
  if (const int e = rt::put_set_in_place(set, failed); e != 0) {
    errno = e;
    fail("Cannot put the output " + failed + " in place: " + errno_text());
  }
}

void outputs::discard() {
  for (const auto& s : staged_) rt::discard_temp(s.first);
  staged_.clear();
}

// ---- log --------------------------------------------------------------------------------

bool run_log::open(const std::string& file, bool echo) {
  file_ = file;
  echo_ = echo;
  fd_ = rt::make_file(file, O_WRONLY, 0644);
  return fd_ >= 0;
}

void run_log::line(const std::string& text) {
  if (echo_) std::cout << text << '\n' << std::flush;
  if (fd_ >= 0 && !write_all(fd_, text + "\n")) {
    // A log that cannot be written must not pass unnoticed: the run fails,
    // with the system's reason.
    const std::string why = errno_text();
    ::close(fd_);
    fd_ = -1;
    fail("Cannot write the log file " + file_ + ": " + why);
  }
}

run_log::~run_log() {
  if (fd_ >= 0) ::close(fd_);
}

// ---- the frame of a run -----------------------------------------------------------------

stored_input::options head_options(context& c, std::set<std::string> flags, std::set<std::string> with_value) {
  flags.insert("bat");
  with_value.insert("rpt");
  auto o = c.in.read_options(flags, with_value);
  c.report = o.value("rpt");
  return o;
}

namespace {

// The report's text: how the run ended (ERROR empty: well).
std::string report_text(const std::string& log, const std::string& error) {
  std::string text = "[Result]\nLog file = " + log + "\n";
  if (error.empty()) {
    text += "Status = ok\n";
  } else {
    std::string one_line = error;
    for (char& ch : one_line)
      if (ch == '\n' || ch == '\r') ch = ' ';
    text += "Status = error\nError = " + one_line + "\n";
  }
  return text;
}

// The report of a run that failed, whole, or none: an earlier report that
// cannot be replaced is taken away, so that no report says ok of a run that
// failed. "" or why it could not be written (its name and the system's
// reason).
std::string report_failure(const std::string& report, const std::string& log, const std::string& error) {
  try {
    outputs out;
    out.text(report, report_text(log, error));
    out.commit();
  } catch (const input_error& e) {
    (void)rt::remove_file(report);
    return e.what();
  }
  return "";
}

}  // namespace

int run_program(const std::string& program, int argc, char** argv, const std::function<void(context&)>& body) {
  std::vector<std::string> args(argv + 1, argv + argc);
  rt::size_limit_refuses_writes();
  writers().program = program;
  // A stop leaves none of the outputs half made beside their names.
  rt::remove_files_in_flight_on_stop_signals();
  // A set of outputs a stopped program was putting in place in this folder
  // is finished before anything here is read.
  if (const std::string left = rt::sets_left_unfinished(rt::finish_interrupted_sets(".")); !left.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), left.c_str());
    return 1;
  }
  command_line cmd;
  try {
    cmd = parse_command_line(program, args);
  } catch (const input_error& e) {
    std::cerr << program << ": " << e.what() << '\n';
    return kExitBadInput;
  }
  // The log is written under its name as the run goes: its writer's lock
  // first, as every output's.
  try {
    claim_writer(cmd.log);
  } catch (const input_error& e) {
    std::cerr << program << ": " << e.what() << '\n';
    return kExitBadInput;
  }
  run_log log;
  if (!log.open(cmd.log, cmd.log_flag == "-log")) {
    const std::string why = "cannot create the log file " + cmd.log + ": " + errno_text();
    std::cerr << program << ": " << why << '\n';
    try {
      if (const std::string report = stored_input::read(cmd.sti).report_in_options(); !report.empty())
        (void)report_failure(report, cmd.log, "C" + why.substr(1));
    } catch (const input_error&) {
    }
    return kExitBadInput;
  }
  // Another user's leftovers under the names written, each said once.
  auto say_passed_over = [&log] {
    std::vector<std::string>& left = writers().passed_over;
    for (; !left.empty(); left.erase(left.begin())) log.line(left.front());
  };
  outputs out;
  std::string report, error;
  int code = kExitOk;
  try {
    log.line(program + ": stored input " + cmd.sti);
    say_passed_over();
    stored_input in = stored_input::read(cmd.sti);
    context c{program, cmd, in, log, out, ""};
    try {
      body(c);
      report = c.report;
      if (report.empty()) fail("The stored input names no report file (\"rpt\")");
      // The report is one of the outputs: it says ok only beside them.
      out.text(report, report_text(cmd.log, ""));
      out.commit();
      say_passed_over();
      for (const auto& t : out.targets()) log.line("Wrote " + t);
    } catch (...) {
      report = c.report.empty() ? in.report() : c.report;
      throw;
    }
  } catch (const input_error& e) {
    error = e.what();
    code = kExitBadInput;
  } catch (const kxhar::TSetsLeftUnfinished& e) {
    // An input's folder holds a set a stopped run could not finish.
    error = e.what();
    code = kExitBadInput;
  } catch (const std::exception& e) {
    error = std::string("Internal error: ") + e.what();
    code = kExitDefect;
  }
  if (code != kExitOk) {
    out.discard();
    std::cerr << program << ": " << error << '\n';
  }
  // The report first, so that the log's last line says how the run ended,
  // its report included.
  if (const std::string why = report.empty() || code == kExitOk ? "" : report_failure(report, cmd.log, error);
      !why.empty())
    std::cerr << program << ": the report could not be written: " << why << '\n';
  try {
    say_passed_over();
    log.line(code != kExitOk ? "%% Error: " + error : program + " ended successfully");
  } catch (const input_error&) {
  }
  return code;
}

}  // namespace post
