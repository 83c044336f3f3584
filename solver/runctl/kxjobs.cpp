#include "solver/runctl/kxjobs.h"

#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "solver/base/clock.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/kxbas1_variables.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string trimmed1(std::string_view s) {
  std::string t(rt::trim(s));
  if (t.empty()) t = " ";
  return t;
}

// Starts `argv` without a shell; the child's pid, or -1. Standard output
// and errors go to `outputfile` and the child starts in `workdir` when
// these are not empty.
pid_t spawn(const std::vector<std::string>& words, const std::string& workdir = {},
            const std::string& outputfile = {}) {
  if (words.empty()) return -1;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  bool ok = true;
  if (!outputfile.empty()) {
    ok = posix_spawn_file_actions_addopen(&actions, 1, outputfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW,
                                          0600) == 0 &&
         posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
  }
  if (ok && !workdir.empty()) ok = posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str()) == 0;
  pid_t pid = -1;
  if (ok && posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return ok ? pid : -1;
}

}  // namespace

std::vector<std::string> kxsplitcommand(std::string_view line) {
  std::vector<std::string> words;
  std::string cur;
  bool in_word = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(cur);
      cur.clear();
      in_word = false;
    } else {
      cur += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(cur);
  return words;
}

namespace kxjobs {

void kxsleep(std::int32_t waitmilliseconds) {
  double secs = std::round(static_cast<double>(waitmilliseconds) / 1000.0);  // halves away from zero
  std::int64_t whole = secs < 1.0 ? 1 : static_cast<std::int64_t>(secs);
  rt::clocks().sleep_ms(whole * 1000);
}

std::int32_t kxlaunchjob(std::string_view filename, std::string_view workdir, std::int32_t /*visibility*/,
                         std::int64_t& threadhandle, std::int64_t& processhandle) {
  return kxlaunchjob(kxsplitcommand(rt::trim(filename)), workdir, "", threadhandle, processhandle);
}

std::int32_t kxlaunchjob(const std::vector<std::string>& args, std::string_view workdir, std::string_view outputfile,
                         std::int64_t& threadhandle, std::int64_t& processhandle) {
  threadhandle = 0;
  processhandle = 0;
  pid_t pid = spawn(args, std::string(rt::trim(workdir)), std::string(rt::trim(outputfile)));
  if (pid <= 0) return -1;
  processhandle = pid;
  return 0;
}

std::int32_t kxisjobdone(std::int64_t /*threadhandle*/, std::int64_t processhandle, std::int32_t waitms,
                         std::int32_t& exitcode, rt::text_ref /*errmes*/) {
  exitcode = 0;
  if (processhandle <= 0) return -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int status = 0;
    pid_t r = waitpid(static_cast<pid_t>(processhandle), &status, WNOHANG);
    if (r < 0) return -1;
    if (r > 0) {
      exitcode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      return 1;
    }
    if (attempt == 0 && waitms > 0) rt::clocks().sleep_ms(waitms);
  }
  return 0;
}

void winexecwait(std::string_view, std::string_view, std::int32_t) {}

void kxgetprogrampathname(rt::text_ref thisprogrampathname, bool& fullnamefoundok, bool& relativenamefoundok) {
  fullnamefoundok = false;
  relativenamefoundok = false;
  thisprogrampathname.blank();
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  std::string s = p.string();
  if (s.empty() || s.size() > thisprogrampathname.size()) return;
  thisprogrampathname = std::string_view(s);
  fullnamefoundok = true;
}

void kxgetcurrentdirectory(rt::text_ref currentdirectoryname, bool& foundok) {
  currentdirectoryname.blank();
  foundok = false;
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  if (ec) return;
  std::string s = p.string();
  if (s.size() > currentdirectoryname.size()) return;
  currentdirectoryname = std::string_view(s);
  foundok = true;
}

void kxfileexists(std::string_view thisfile, bool& knowresult, bool& fileexists, rt::text_ref /*errmes*/) {
  knowresult = true;
  std::error_code ec;
  fs::file_status st = fs::status(trimmed1(thisfile), ec);
  fileexists = !ec && fs::exists(st) && !fs::is_directory(st);
}

void kxdirexists(std::string_view thisdir, bool& knowresult, bool& direxists, rt::text_ref /*errmes*/) {
  knowresult = true;
  std::error_code ec;
  direxists = fs::is_directory(trimmed1(thisdir), ec);
}

void kxgetenvwin32(std::string_view envtoget, rt::text_ref envvalue, std::int32_t& lenenvvalue, bool& foundok) {
  foundok = false;
  const char* v = std::getenv(trimmed1(envtoget).c_str());
  std::size_t n = v ? std::strlen(v) : 0;
  if (v && n == 0) {
    envvalue.blank();
    lenenvvalue = 1;
    foundok = true;
  } else if (v && n <= 513 && n <= envvalue.size()) {
    envvalue = std::string_view(v, n);
    lenenvvalue = static_cast<std::int32_t>(n);
    foundok = true;
  } else {
    envvalue = "?";
    lenenvvalue = 1;
  }
}

void mem_stat(t_memorystatus& mem) {
  mem = t_memorystatus{};
  mem.dwlength = sizeof(t_memorystatus);
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return;
  std::uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  mem.dwtotalphys = si.totalram * unit;
  mem.dwavailphys = si.freeram * unit;
  mem.dwtotalpagefile = si.totalswap * unit;
  mem.dwavailpagefile = si.freeswap * unit;
  mem.dwtotalvirtual = mem.dwtotalphys + mem.dwtotalpagefile;
  mem.dwavailvirtual = mem.dwavailphys + mem.dwavailpagefile;
  if (mem.dwtotalphys > 0)
    mem.dwmemoryload = static_cast<std::uint32_t>(100 - (mem.dwavailphys * 100) / mem.dwtotalphys);
}

void kxgetphysicalram(std::int64_t& physicalramreported) {
  t_memorystatus m;
  mem_stat(m);
  physicalramreported = static_cast<std::int64_t>(m.dwtotalphys);
}

std::int32_t getnumlogicalproc() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<std::int32_t>(n) : 1;
}

rt::ftext<128> kxosversionwmic() {
  std::string name;
  std::ifstream in(os_release_file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    name = line.substr(12);
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
      name = name.substr(1, name.size() - 2);
    break;
  }
  struct utsname u {};
  std::string kernel;
  if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
  if (name.empty() && kernel.empty()) return rt::ftext<128>("Unknwon/ Error retrieving info");
  if (name.empty()) return rt::ftext<128>(kernel);
  if (kernel.empty()) return rt::ftext<128>(name);
  return rt::ftext<128>(name + " (" + kernel + ")");
}

void ic_filename(std::string_view) {}

}  // namespace kxjobs

std::int32_t kxsyst(std::string_view thissystemcommand, rt::text_ref /*errmes*/) {
  pid_t pid = spawn(kxsplitcommand(rt::trim(thissystemcommand)));
  if (pid <= 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void kxcpfl(std::string_view infile, std::string_view outfile, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCPFL");
  std::error_code ec;
  fs::copy_file(fs::path(std::string(rt::trim(infile))), fs::path(std::string(rt::trim(outfile))),
                fs::copy_options::overwrite_existing, ec);
  if (ec && rt::trim(errmes).empty()) errmes = "E-Could not copy file";
}

void kxmkdir(std::string_view directoryname, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXMKDIR");
  std::error_code ec;
  fs::path dir(std::string(rt::trim(directoryname)));
  fs::create_directories(dir, ec);
  if ((ec || !fs::is_directory(dir)) && rt::trim(errmes).empty()) errmes = "E-Could not make folder";
}

void kxgetenv(std::string_view envtoget, rt::text_ref env, std::int32_t& lenv, rt::text_ref errmes) {
  constexpr std::size_t kBuffer = 5120;
  env.blank();
  lenv = -1;
  const char* v = std::getenv(std::string(rt::trim(envtoget)).c_str());
  if (!v) return;
  std::string value(v);
  if (value.size() > kBuffer) value.resize(kBuffer);
  value.resize(rt::len_trim(value));
  if (value.empty()) return;
  if (env.size() > kBuffer && value.size() + 2 > kBuffer) {
    errmes = "E-ENV2 too short";
    termination::error_stop("KXGETENV", errmes, termination::kInternalError);
    return;
  }
  std::size_t room = env.size() >= 2 ? env.size() - 2 : 0;
  if (value.size() > room) value.resize(room);
  env = std::string_view(value);
  lenv = static_cast<std::int32_t>(value.size());
}

void getkxdir(rt::text_ref env, std::int32_t& lenv, rt::text_ref errmes) {
  kx_callinfo::scope ci("GETKXDIR");
  auto& v = kxbas1_variables::state;
  if (env.size() < 512) {
    errmes = "E-ENV too short";
    termination::error_stop("GETKXDIR", errmes, termination::kInternalError);
    return;
  }
  if (!v.envvaluekxdirknown) {
    rt::ftext<512> value;
    std::int32_t len = 0;
    kxgetenv("KXDIR", value.ref(), len, errmes);
    v.envkxdirdefined = len > 0;
    // Without KXDIR there is no install folder on this system: the empty value.
    v.envvaluekxdirasstring = len > 0 ? value.view() : std::string_view{};
    v.envvaluekxdirknown = true;
  }
  env = v.envvaluekxdirasstring.view();
  lenv = static_cast<std::int32_t>(rt::len_trim1(v.envvaluekxdirasstring.view()));
}

std::int32_t kxthreadnum() { return 0; }
