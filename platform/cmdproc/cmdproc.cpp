/*
 * Runs a small subset of the Windows batch language on a POSIX system. command_main checks the
 * arguments and hands the file to run_batch_file, whose runner reads all lines first and then
 * executes them one at a time, with goto moving the line counter. Folder, variables and error
 * level are kept in the runner, not in the process, and are given to each program it starts.
 * Anything outside the subset throws a refusal, which ends the batch file with a message naming
 * the line. A handler returns true to go on with the next line and false to end the file; the
 * error level is kept separately from that.
 */
#include "platform/cmdproc/cmdproc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/process/process.h"
#include "runtime/file_make.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace fs = std::filesystem;

namespace plat::cmdproc {
namespace {

// Changes ASCII letters only and does not depend on the locale, so the bytes of UTF-8 names pass
// through unchanged.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void skip_blanks(const std::string& s, std::size_t& i) {
  while (i < s.size() && is_blank(s[i])) ++i;
}

// Thrown by the parsing helpers and the handlers, and caught in one place, runner::run, which adds
// the file name and the line. Helpers therefore need no error return of their own.
struct refusal {
  std::string why;
};

// Commands of the system's own processor that this one does not run. They
// are refused by name rather than started as programs of the same name.
constexpr const char* kForeignCommands[] = {
    "assoc", "attrib", "break", "call",   "cls",   "color",    "date",   "dir",   "dpath", "endlocal",
    "for",   "ftype",  "md",    "mkdir",  "mklink", "move",    "path",   "pause", "popd",  "prompt",
    "pushd", "rd",     "ren",   "rename", "rmdir", "setlocal", "shift",  "start", "time",  "title",
    "type",  "ver",    "verify", "vol"};

// A whole number of the batch file ("exit 3", "if errorlevel 1"); one that
// does not fit the error level is refused rather than wrapped.
int read_number(const std::string& w, const char* what) {
  int v = 0;
  const char* b = w.data();
  const char* e = b + w.size();
  // from_chars skips no blanks and stops at the first character that does not fit: "12x" leaves
  // end before e, and 99999999999 reports a range error. Both are refused. A leading minus is
  // accepted, so "exit -1" works.
  auto [end, ec] = std::from_chars(b, e, v);
  if (w.empty() || ec != std::errc() || end != e) throw refusal{std::string(what) + " needs a number"};
  return v;
}

// Writes all bytes; 0 or the system's error number.
int write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // One call may take only part of the data, so the loop goes on from the first byte not yet
    // written.
    ssize_t w = ::write(fd, data.data() + done, data.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

// Closes and reports the first failure of a write or of the close itself.
int close_checked(int fd, int earlier) {
  // The descriptor is closed even after a failed write, but the earlier error wins, since it is
  // the cause.
  int c = ::close(fd) == 0 ? 0 : errno;
  return earlier != 0 ? earlier : c;
}

// Reads one word: up to a blank or a redirection character outside quotes;
// quotes are removed.
std::string read_word(const std::string& s, std::size_t& i) {
  // A quote may begin or end inside a word: a"b c"d is the single word ab cd. On return i stands
  // at the character that ended the word, so the caller sees a redirection sign that follows
  // without a blank.
  std::string w;
  bool q = false;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      q = !q;
      ++i;
      continue;
    }
    if (!q && (is_blank(c) || c == '<' || c == '>')) break;
    if (!q && (c == '|' || c == '&' || c == '^'))
      throw refusal{std::string("the character \"") + c + "\" is not understood"};
    w += c;
    ++i;
  }
  if (q) throw refusal{"a double quote is not closed"};
  return w;
}

enum class redir { none, in, out, append, err, err_append, err_to_out };

// An empty file name means that the stream is not redirected.
struct command_parts {
  std::vector<std::string> words;
  std::string in, out, err;
  bool out_append = false, err_append = false, err_to_out = false;
};

// Splits a program line (or the tail of an echo line) into words and
// redirections.
command_parts split_line(const std::string& s, std::size_t i) {
  command_parts p;
  while (true) {
    skip_blanks(s, i);
    if (i >= s.size()) break;
    redir r = redir::none;
    if (s[i] == '<') {
      r = redir::in;
      ++i;
    } else if (s[i] == '>') {
      r = (i + 1 < s.size() && s[i + 1] == '>') ? redir::append : redir::out;
      i += r == redir::append ? 2 : 1;
    } else if (s[i] == '2' && i + 1 < s.size() && s[i + 1] == '>') {
      // The 2 is a stream number only at the start of a token: "prog 2>log" redirects the errors
      // of prog, while "prog2>log" starts prog2 and redirects its output.
      if (s.compare(i, 4, "2>&1") == 0) {
        // Only noted here and carried out after the output file is open, so "2>&1 >log" and ">log
        // 2>&1" have the same effect.
        p.err_to_out = true;
        i += 4;
        continue;
      }
      r = (i + 2 < s.size() && s[i + 2] == '>') ? redir::err_append : redir::err;
      i += r == redir::err_append ? 3 : 2;
    }
    if (r == redir::none) {
      // A quoted empty word "" is kept as an empty argument; blanks alone never get here.
      p.words.push_back(read_word(s, i));
      continue;
    }
    skip_blanks(s, i);
    std::string target = read_word(s, i);
    if (target.empty()) throw refusal{"a redirection names no file"};
    // The last redirection of a stream replaces an earlier one, and the earlier file is not even
    // created.
    switch (r) {
      case redir::in: p.in = target; break;
      case redir::out: p.out = target, p.out_append = false; break;
      case redir::append: p.out = target, p.out_append = true; break;
      case redir::err: p.err = target, p.err_append = false; break;
      case redir::err_append: p.err = target, p.err_append = true; break;
      default: break;
    }
  }
  return p;
}

class runner {
 public:
  // The environment is copied, split at the first "=" of each entry. A "set" in the batch file
  // changes this copy only, never the calling process.
  runner(const std::string& folder, std::ostream& out, std::ostream& err) : cwd_(folder), out_(out), err_(err) {
    if (cwd_.empty()) cwd_ = fs::current_path().string();
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      std::size_t eq = kv.find('=');
      if (eq != std::string::npos) env_[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
  }

  batch_result run(const std::string& path) {
    batch_result res;
    std::ifstream f(resolve(path), std::ios::binary);
    if (!f) {
      res.refused = true;
      res.message = "kxcmd: cannot read the batch file \"" + path + "\"";
      res.error_level = kRefused;
      return res;
    }
    // All lines are held before the first one runs: goto can then search forwards and backwards,
    // and a batch file that changes itself has no effect on this run.
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(f, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    std::size_t pc = 0;
    while (pc < lines.size()) {
      // pc already points to the next line while this one runs; here keeps the number for the
      // message of a refusal.
      std::size_t here = pc++;
      try {
        std::string jump;
        if (!execute(lines[here], jump)) break;  // exit
        if (!jump.empty()) {
          // Tested before the labels are searched, so "goto eof" ends the file even if it has a
          // label of that name.
          if (lower(jump) == ":eof" || lower(jump) == "eof") break;
          std::size_t target = find_label(lines, jump);
          if (target == lines.size())
            throw refusal{"the label \"" + jump + "\" is not in the file"};
          pc = target + 1;
        }
      } catch (const refusal& r) {
        res.refused = true;
        res.message = "kxcmd: " + path + " line " + std::to_string(here + 1) + ": " + r.why + ": " + lines[here];
        // Replaces whatever level earlier lines had set. What those lines did to files stays done.
        res.error_level = kRefused;
        return res;
      }
    }
    res.error_level = level_;
    return res;
  }

 private:
  // Relative names follow the batch file's own "cd", which does not change the folder of this
  // process. Each name that goes to a system call has to pass through here first.
  std::string resolve(const std::string& name) const {
    if (!name.empty() && name[0] == '/') return name;
    return (fs::path(cwd_) / name).string();
  }

  static std::size_t find_label(const std::vector<std::string>& lines, const std::string& label) {
    // Case does not count and trailing blanks are dropped, so "goto DONE" finds ":done  ". The
    // search starts at the top of the file, so the first of two equal labels is taken;
    // lines.size() means that there is none.
    std::string want = lower(label[0] == ':' ? label.substr(1) : label);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      std::size_t i = 0;
      skip_blanks(lines[k], i);
      if (i < lines[k].size() && lines[k][i] == ':') {
        std::string l = lines[k].substr(i + 1);
        while (!l.empty() && is_blank(l.back())) l.pop_back();
        if (lower(l) == want) return k;
      }
    }
    return lines.size();
  }

  // Runs one line; false ends the batch file. A jump is handed back in `jump`.
  bool execute(const std::string& raw, std::string& jump) {
    std::size_t i = 0;
    skip_blanks(raw, i);
    // The sign only suppresses the echo of the command line, and lines are not echoed here.
    if (i < raw.size() && raw[i] == '@') ++i;
    skip_blanks(raw, i);
    if (i >= raw.size() || raw[i] == ':') return true;
    // A program line is read again from this point, because read_keyword stops at a quote. For "my
    // tool" in quotes the keyword is empty, matches no command and falls through to run_program,
    // which reads the quoted name whole.
    std::size_t start = i;
    std::string first = lower(read_keyword(raw, i));
    if (first == "rem") return true;
    if (first == "echo" || first == "echo.") return echo(raw, i);
    if (first == "chcp") {
      // The number is checked and then ignored: output bytes are passed on as they are.
      command_parts p = split_line(raw, i);
      if (p.words.size() != 1 || p.words[0].find_first_not_of("0123456789") != std::string::npos)
        throw refusal{"chcp needs one code-page number"};
      return true;
    }
    if (first == "cd" || first == "chdir") return change_folder(raw, i);
    if (first == "set") return set_variable(raw, i);
    if (first == "del" || first == "erase") return delete_files(raw, i);
    if (first == "copy") return copy_files(raw, i);
    if (first == "goto") {
      command_parts p = split_line(raw, i);
      if (p.words.size() != 1) throw refusal{"goto needs one label"};
      jump = p.words[0];
      return true;
    }
    if (first == "if") return if_line(raw, i, jump);
    if (first == "exit") {
      command_parts p = split_line(raw, i);
      std::size_t k = 0;
      if (k < p.words.size() && lower(p.words[k]) == "/b") ++k;
      // Without a number the level of the last command is kept and becomes the result of the file.
      if (k < p.words.size()) level_ = read_number(p.words[k], "exit");
      return false;
    }
    if (first.size() == 2 && first[1] == ':')
      throw refusal{"drive letters have no meaning on this system"};
    return run_program(raw, start);
  }

  // The first word of a line, without reading quotes as a program name does.
  static std::string read_keyword(const std::string& s, std::size_t& i) {
    // Stopping at a redirection sign lets "echo>log" be recognised as echo.
    std::size_t j = i;
    while (j < s.size() && !is_blank(s[j]) && s[j] != '"' && s[j] != '<' && s[j] != '>') ++j;
    std::string w = s.substr(i, j - i);
    i = j;
    return w;
  }

  bool echo(const std::string& raw, std::size_t i) {
    // Only the one blank after the command is dropped, so further indentation belongs to the text:
    // "echo   a" with three blanks prints two of them.
    std::size_t text_start = i < raw.size() && is_blank(raw[i]) ? i + 1 : i;
    // The text runs up to the first redirection outside quotes.
    bool q = false;
    std::size_t k = text_start;
    for (; k < raw.size(); ++k) {
      char c = raw[k];
      if (c == '"') q = !q;
      if (!q && c == '>') break;
      if (!q && (c == '|' || c == '&' || c == '^' || c == '<'))
        throw refusal{std::string("the character \"") + c + "\" is not understood"};
    }
    std::string text = raw.substr(text_start, k - text_start);
    while (!text.empty() && is_blank(text.back())) text.pop_back();
    // Only the part from the redirection on is split, so quotes in the text itself are kept. A
    // word left over after the file name is refused rather than lost.
    command_parts p = split_line(raw, k);
    if (!p.words.empty() || !p.in.empty() || !p.err.empty()) throw refusal{"echo takes one output redirection only"};
    std::string lt = lower(text);
    // These two switch the echo of command lines and print nothing. With a redirection the word is
    // ordinary text and is written to the file.
    if (p.out.empty() && (lt == "off" || lt == "on")) return true;
    if (p.out.empty()) return say(text);
    return write_line(p.out, p.out_append, text);
  }

  // One line into a file ("> name" or ">> name"), every step checked.
  bool write_line(const std::string& name, bool append, const std::string& text) {
    const std::string file = resolve(name);
    int fd = append ? rt::append_file(file, 0644) : rt::make_file(file, O_WRONLY, 0644);
    if (fd < 0) return write_failed(name, errno);
    // The write is an argument of the close, so it is complete before the descriptor is closed,
    // and an error that the system reports only on closing still counts.
    int e = close_checked(fd, write_all(fd, text + '\n'));
    return e == 0 ? true : write_failed(name, e);
  }

  // A failed write ends the batch file with error level 1: the lines after
  // it (a "del" of the log just appended) must not run on lost data.
  bool write_failed(const std::string& name, int error) {
    err_ << "kxcmd: cannot write " << name << ": " << std::strerror(error) << '\n';
    level_ = 1;
    return false;
  }

  // Text for the console; a console that cannot be written ends the batch.
  bool say(const std::string& text) {
    // Flushed at once, so the line stands before the output of a program started next and a failed
    // write is noticed at this line.
    out_ << text << '\n' << std::flush;
    if (out_) return true;
    // Clears the failed state, since the stream belongs to the caller and is still used after the
    // batch has ended.
    out_.clear();
    return write_failed("the standard output", errno != 0 ? errno : EIO);
  }

  bool change_folder(const std::string& raw, std::size_t i) {
    command_parts p = split_line(raw, i);
    std::size_t k = 0;
    if (k < p.words.size() && lower(p.words[k]) == "/d") ++k;
    if (p.words.size() != k + 1 || !p.out.empty() || !p.in.empty()) throw refusal{"cd needs one folder"};
    std::string target = resolve(p.words[k]);
    std::error_code ec;
    // A missing folder is an ordinary failure, not a refusal: the level becomes 1, the folder
    // stays as it was and the batch goes on, where "if errorlevel 1" can react.
    if (!fs::is_directory(target, ec)) {
      err_ << "kxcmd: the folder \"" << p.words[k] << "\" does not exist\n";
      level_ = 1;
      return true;
    }
    cwd_ = fs::canonical(target, ec).string();
    return true;
  }

  bool set_variable(const std::string& raw, std::size_t i) {
    skip_blanks(raw, i);
    // The rest of the line is taken as it stands: quotes and trailing blanks become part of the
    // value, and since the first "=" separates, the value may hold further ones.
    std::string rest = raw.substr(i);
    std::size_t eq = rest.find('=');
    if (eq == std::string::npos || eq == 0) throw refusal{"set needs name=value"};
    for (char c : rest)
      if (c == '|' || c == '&' || c == '^' || c == '<' || c == '>') throw refusal{"set takes a plain value"};
    std::string name = rest.substr(0, eq), val = rest.substr(eq + 1);
    if (name.find_first_of(" \t\"") != std::string::npos) throw refusal{"set needs name=value"};
    // As with the system's processor, "set NAME=" removes the variable, so a program started later
    // does not see it at all.
    if (val.empty()) env_.erase(name);
    else env_[name] = val;
    return true;
  }

  bool delete_files(const std::string& raw, std::size_t i) {
    command_parts p = split_line(raw, i);
    if (!p.out.empty() || !p.in.empty() || !p.err.empty()) throw refusal{"del takes no redirection"};
    int files = 0;
    for (const std::string& w : p.words) {
      std::string lw = lower(w);
      if (lw == "/q" || lw == "/f") continue;
      if (w.find_first_of("*?") != std::string::npos) throw refusal{"del takes no wildcards"};
      // Counts the names given, not the files removed, so a missing file is reported but does not
      // lead to the refusal below.
      ++files;
      std::string path = resolve(w);
      struct stat sb {};
      // lstat looks at a link itself and not at its target, which matches unlink: the link goes
      // and the target stays.
      if (lstat(path.c_str(), &sb) != 0) {
        err_ << "Could Not Find " << path << '\n';
        continue;
      }
      // Names are handled one after the other, so files listed before a refused one are already
      // gone.
      if (!S_ISREG(sb.st_mode) && !S_ISLNK(sb.st_mode)) throw refusal{"del removes plain files only"};
      if (unlink(path.c_str()) != 0) err_ << "kxcmd: cannot delete " << path << '\n';
    }
    if (files == 0) throw refusal{"del needs a file"};
    return true;
  }

  bool copy_files(const std::string& raw, std::size_t i) {
    command_parts p = split_line(raw, i);
    if (!p.in.empty() || !p.err.empty()) throw refusal{"copy takes no input redirection"};
    std::vector<std::string> names;
    for (const std::string& w : p.words) {
      std::string lw = lower(w);
      if (lw == "/y" || lw == "/b") continue;
      names.push_back(w);
    }
    // "copy a+b" holds the plus inside one word (or between quoted names).
    std::vector<std::string> joined;
    // Puts the pieces of a spaced form together again: the words a, + and b grow from a to a+ and
    // then to a+b. Names without a plus beside them stay separate.
    for (const std::string& n : names) {
      if (!joined.empty() && (joined.back().ends_with("+") || n.starts_with("+")))
        joined.back() += n;
      else
        joined.push_back(n);
    }
    // The count line goes to the console or to the redirection's file.
    auto report = [&](const std::string& s) { return p.out.empty() ? say(s) : write_line(p.out, p.out_append, s); };
    std::size_t plus = joined.empty() ? std::string::npos : joined[0].find('+');
    if (joined.size() == 1 && plus != std::string::npos && plus > 0 && plus + 1 < joined[0].size()) {
      std::string a = resolve(joined[0].substr(0, plus)), b = resolve(joined[0].substr(plus + 1));
      if (joined[0].find('+', plus + 1) != std::string::npos) throw refusal{"copy appends one file only"};
      // The source is opened first, so a missing source does not leave a new, empty destination
      // behind.
      int src = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat sb {};
      // A folder can be opened for reading, so it has to be excluded by its type.
      if (src < 0 || ::fstat(src, &sb) != 0 || S_ISDIR(sb.st_mode)) {
        if (src >= 0) ::close(src);
        level_ = 1;
        return report("The system cannot find the file specified.");
      }
      int dst = rt::append_file(a, 0644);
      if (dst < 0) {
        // Saved before close, which may change errno.
        int e = errno;
        ::close(src);
        return write_failed(joined[0].substr(0, plus), e);
      }
      struct stat db {};
      // Device and inode identify the file itself, so two different names or a link for the same
      // file are recognised too.
      if (::fstat(dst, &db) == 0 && db.st_dev == sb.st_dev && db.st_ino == sb.st_ino) {
        // Appending a file to itself would read what it writes without end.
        ::close(src);
        ::close(dst);
        level_ = 1;
        return report("The file cannot be copied onto itself.");
      }
      int e = append_all(src, dst);
      ::close(src);
      e = close_checked(dst, e);
      if (e != 0) return write_failed(joined[0].substr(0, plus), e);
      return report("        1 file(s) copied.");
    }
    if (joined.size() == 2 && joined[0].find('+') == std::string::npos && joined[1].find('+') == std::string::npos) {
      std::error_code ec;
      std::string from = resolve(joined[0]);
      if (!fs::is_regular_file(from, ec)) {
        // A missing source sets level 1 and the batch goes on, while a failed write ends it
        // through write_failed.
        level_ = 1;
        return report("The system cannot find the file specified.");
      }
      fs::copy_file(from, resolve(joined[1]), fs::copy_options::overwrite_existing, ec);
      if (ec) return write_failed(joined[1], ec.value());
      return report("        1 file(s) copied.");
    }
    throw refusal{"copy needs \"a+b\" or \"a b\""};
  }

  // Appends what is left to read of `src` to `dst`; 0 or the system's error
  // number of the first failed read or write.
  static int append_all(int src, int dst) {
    std::string buf(65536, '\0');
    for (;;) {
      ssize_t n = ::read(src, buf.data(), buf.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // End of input is the only way out with success; both kinds of failure return their error
      // number.
      if (n == 0) return 0;
      if (int e = write_all(dst, buf.substr(0, static_cast<std::size_t>(n)))) return e;
    }
  }

  bool if_line(const std::string& raw, std::size_t i, std::string& jump) {
    skip_blanks(raw, i);
    std::string w = lower(read_keyword(raw, i));
    bool negate = false;
    if (w == "not") {
      negate = true;
      skip_blanks(raw, i);
      w = lower(read_keyword(raw, i));
    }
    bool cond = false;
    skip_blanks(raw, i);
    if (w == "exist") {
      // Read as a word and not as a keyword, so a quoted name may contain blanks.
      std::string name = read_word(raw, i);
      if (name.empty()) throw refusal{"if exist needs a file"};
      if (name.find_first_of("*?") != std::string::npos) throw refusal{"if exist takes no wildcards"};
      std::error_code ec;
      cond = fs::exists(resolve(name), ec);
    } else if (w == "errorlevel") {
      std::string n = read_word(raw, i);
      if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos)
        throw refusal{"if errorlevel needs a number"};
      // As in the system's processor the test means "at least": level 2 also satisfies "if
      // errorlevel 1", so a batch file tests the highest level first.
      cond = level_ >= read_number(n, "if errorlevel");
    } else {
      throw refusal{"only \"if exist\" and \"if errorlevel\" are understood"};
    }
    skip_blanks(raw, i);
    if (i >= raw.size()) throw refusal{"if needs a command"};
    // The rest goes back through execute, so it may be any command, even another "if", and a goto
    // in it hands its label out through the same jump. When the condition does not hold, the rest
    // is not parsed and an unknown command in it is not refused.
    if (cond != negate) return execute(raw.substr(i), jump);
    return true;
  }

  // A redirection's output file is made or appended to as every output is
  // (file_make.h): never through a link left under its name.
  int open_for(const std::string& name, int flags, bool& ok) {
    const std::string file = resolve(name);
    // Reading uses a plain open. For output the append flag decides between the two helpers, and
    // make_file receives only the access mode, since creating and emptying are its own task.
    int fd = !(flags & O_CREAT)   ? open(file.c_str(), flags | O_CLOEXEC)
             : (flags & O_APPEND) ? rt::append_file(file, 0644)
                                  : rt::make_file(file, flags & O_ACCMODE, 0644);
    if (fd < 0) {
      err_ << "kxcmd: cannot open " << name << '\n';
      ok = false;
    }
    return fd;
  }

  bool run_program(const std::string& raw, std::size_t start) {
    command_parts p = split_line(raw, start);
    if (p.words.empty() || p.words[0].empty()) throw refusal{"no program named"};
    // Only the exact bare word is compared, so a program of such a name can still be started with
    // a path, as in ./type.
    for (const char* c : kForeignCommands)
      if (lower(p.words[0]) == c) throw refusal{"the command \"" + p.words[0] + "\" is not understood"};
    std::string prog = p.words[0];
    if (prog.find('/') == std::string::npos) {
      // A bare name is looked for along PATH only: a program planted in the
      // job's folder under the name of a tool never runs in its place.
      auto path = env_.find("PATH");
      // PATH comes from the runner's variables, so an earlier "set PATH=..." in the batch file
      // decides where programs are found.
      prog = path == env_.end() ? std::string() : plat::proc::find_in_path(prog, path->second);
      if (prog.empty()) return not_started(p.words[0], std::strerror(ENOENT));
    } else {
      prog = resolve(prog);
    }
    bool ok = true;
    int in = -1, out = -1, err = -1;
    // After the first failure no further file is opened, so a missing input file does not empty or
    // create the output file.
    if (!p.in.empty()) in = open_for(p.in, O_RDONLY, ok);
    if (ok && !p.out.empty()) out = open_for(p.out, O_WRONLY | O_CREAT | (p.out_append ? O_APPEND : O_TRUNC), ok);
    if (ok && !p.err.empty()) err = open_for(p.err, O_WRONLY | O_CREAT | (p.err_append ? O_APPEND : O_TRUNC), ok);
    // A duplicate, because the descriptors are closed one by one at the end. Without an output
    // file the errors go to descriptor 1, the standard output of this process.
    if (ok && p.err_to_out) err = out >= 0 ? dup(out) : dup(1);
    if (ok) {
      plat::proc::spawn_request r;
      r.program = prog;
      r.args.assign(p.words.begin() + 1, p.words.end());
      r.working_dir = cwd_;
      r.stdin_fd = in;
      r.stdout_fd = out;
      r.stderr_fd = err;
      for (const auto& [k, v] : env_) r.environment.push_back(k + "=" + v);
      plat::proc::spawn_result s = plat::proc::spawn(r);
      if (s.error != 0) {
        not_started(p.words[0], s.message);
      } else {
        // Waits in slices of 1000 until the program has ended; there is no limit on its running
        // time.
        while (plat::proc::wait(s.handle, 1000) == plat::proc::wait_state::running) {}
        std::uint32_t code = 0;
        // A program that leaves no readable exit code counts as failed.
        level_ = plat::proc::exit_code(s.handle, code) ? static_cast<int>(code) : 1;
        plat::proc::close_handle(s.handle);
      }
    } else {
      level_ = 1;
    }
    // Reached whether or not the program started, so the runner keeps no redirection file open
    // after the line.
    for (int fd : {in, out, err})
      if (fd >= 0) close(fd);
    return true;
  }

  // As the system's processor does, a program that cannot be started sets
  // the error level 9009 and the batch file goes on.
  bool not_started(const std::string& name, const std::string& why) {
    err_ << "'" << name << "' is not recognized as a program that can be started: " << why << '\n';
    level_ = kNotFound;
    return true;
  }

  std::string cwd_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, std::string> env_;
  // Set by programs, "exit" and failures. A built-in command that succeeds leaves it alone, so the
  // level of a program can still be tested after an "echo" or "del".
  int level_ = 0;
};

}  // namespace

batch_result run_batch_file(const std::string& path, const std::string& start_folder, std::ostream& out,
                            std::ostream& err) {
  runner r(start_folder, out, err);
  batch_result res = r.run(path);
  // The message is also left in the result, for a caller that wants to report it in its own way.
  if (res.refused) err << res.message << '\n';
  return res;
}

int command_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::size_t k = 0;
  // The size is accepted and ignored, since the copied environment grows as needed.
  if (k < args.size() && lower(args[k]).rfind("/e:", 0) == 0) ++k;
  if (k + 2 != args.size() || lower(args[k]) != "/c") {
    err << "kxcmd: only \"[/e:<size>] /c <batch file>\" is understood\n";
    return kRefused;
  }
  const std::string& file = args[k + 1];
  if (lower(fs::path(file).extension().string()) != ".bat") {
    err << "kxcmd: \"" << file << "\" is not a batch file (.bat)\n";
    return kRefused;
  }
  batch_result r = run_batch_file(file, "", out, err);
  // A process can pass on only the low eight bits. 9009 becomes 49 and -1 becomes 255; 256 would
  // turn into 0 and look like success, so such a level is returned as 1.
  return r.error_level & 0xff ? r.error_level & 0xff : (r.error_level != 0 ? 1 : 0);
}

}  // namespace plat::cmdproc
