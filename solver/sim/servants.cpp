// Master and servants: starting, stopping, waiting and taking results back.
#include "solver/sim/servants.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include <cstring>

#include "solver/base/clock.h"
#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/run_control.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/sim/servant_file_checks.h"

namespace fs = std::filesystem;

namespace {

void out(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

std::size_t index_of(std::string_view routine, std::int32_t k, rt::text_ref errmes) {
  if (k < 1 || k > 3) model_stops::stop(routine, errmes, "E-Unexpected KMSTSL", termination::kInternalError);
  return static_cast<std::size_t>(k - 1);
}

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// Whether P is a child of this process not yet reaped: only such an id is
// ever signalled (an id reaped elsewhere may have been given anew).
bool our_child(pid_t p) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(p), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// The servant's file FROM made the master's file TO as the master's own
// writes make theirs: beside its name and held with the run's outputs, so
// that a stop or an error end takes it away with them and the end of a
// finished run removes it with the master's own updated-value files. The
// system's reason of the first step that failed, empty when none did.
std::string copy_as_masters(const std::string& from, const std::string& to) {
  const int in = ::open(rt::file_now(from).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return kxjobs::system_reason(errno);
  struct stat sb {};
  if (::fstat(in, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    const int e = errno;
    ::close(in);
    return kxjobs::system_reason(S_ISREG(sb.st_mode) ? e : EINVAL);
  }
  rt::errmes_t e;
  std::int32_t unit = 0;
  kxuni2("new", unit, "SLVUCX", e);
  rt::open_spec spec;
  spec.name = to;
  spec.status = rt::open_status::replace;
  spec.access = rt::access_mode::stream;
  spec.form = rt::form_kind::unformatted;
  spec.action = rt::action_kind::write;
  spec.beside = true;
  rt::io_status st = rt::open_unit(unit, spec);
  std::string why = st.ok() ? std::string() : st.message;
  std::vector<std::byte> buf(std::size_t{1} << 16);
  while (why.empty()) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = kxjobs::system_reason(errno);
    if (n <= 0) break;
    if (st = rt::stream_write(unit, std::span<const std::byte>(buf.data(), static_cast<std::size_t>(n))); !st.ok())
      why = st.message;
  }
  ::close(in);
  st = rt::close_unit(unit, why.empty() ? rt::close_status::keep : rt::close_status::discard);
  if (why.empty() && !st.ok()) why = st.message;
  kxunit("end", unit, e);
  return why;
}

constexpr std::size_t kLeafName = 256;

// One servant of this master, its one record, owned from its folder's
// making to the folder's removal: its folder (the slot of the run's record
// of the folders it made, own_folders, that holds it), the folder's lock
// while the master fills it, its process until it is reaped (its id kept
// only in mslave_methods::state.slaveprocesshandle, where the start puts
// it), how it ended and when, and, after a failure the master reports, the
// two files the report names (they stay). Every way out (a stop signal,
// the master's own error stop, a failed start of a later servant, the
// normal end) goes through its one `stop`. Never copied or moved: a
// signal's handler reads the record where it is, and a copy would be a
// second servant of the same process.
struct owned_servant {
  const std::size_t index;  // 0..2 for servants 1..3
  std::atomic<int> folder{-1};  // in own_folders.made
  std::atomic<int> lock{-1};
  std::atomic<bool> keep_report{false};
  char log[kLeafName] = {};
  char output[kLeafName] = {};
  // How it ended, once reaped: its exit code (-1 while running, never
  // started or reaped elsewhere; 128 + the signal when a signal ended it),
  // and the clock counts of its start and of its reaping. Only the master's
  // own thread reads them.
  std::int32_t exitcode = -1;
  bool reaped = false;
  bool signalled = false;
  std::int64_t started_count = 0;
  std::int64_t ended_count = 0;

  explicit owned_servant(std::size_t i) : index(i) {}
  owned_servant(const owned_servant&) = delete;
  owned_servant& operator=(const owned_servant&) = delete;
  owned_servant(owned_servant&&) = delete;
  owned_servant& operator=(owned_servant&&) = delete;

  std::atomic<std::int64_t>& process() const { return mslave_methods::state.slaveprocesshandle[index]; }

  // A start's fresh record of how it ends.
  void started() {
    exitcode = -1;
    reaped = signalled = false;
    started_count = rt::clocks().count();
  }
  // Reaped: the exit status STATUS (or, with `known` false, an end the
  // master did not see).
  void ended(bool known, int status) {
    reaped = true;
    exitcode = -1;
    if (known && WIFEXITED(status)) {
      exitcode = WEXITSTATUS(status);
    } else if (known) {
      exitcode = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      signalled = true;
    }
    ended_count = rt::clocks().count();
  }

  // Asks the servant to end, without waiting: with `stop` after it, the
  // servants of a master end side by side.
  void ask_to_end() const {
    if (const auto p = static_cast<pid_t>(process().load()); p > 0 && our_child(p)) ::kill(p, SIGTERM);
  }

  // Ends the servant (SIGTERM, about three seconds, SIGKILL) and reaps
  // it, lets its folder's lock go, and, with `take_folder`, removes its
  // folder's regular files and the folder (own_folders.empty, the one way
  // a folder of the run's goes). Safe in a signal handler.
  void stop(bool take_folder) {
    if (const auto p = static_cast<pid_t>(process().exchange(0)); p > 0 && our_child(p)) {
      ::kill(p, SIGTERM);
      int st = 0;
      bool gone = false;
      for (int look = 0; look < 150 && !gone; ++look) {
        gone = kxjobs::reap_started(p, st) != 0;
        const timespec step{0, 20000000};
        if (!gone) ::nanosleep(&step, nullptr);
      }
      if (!gone) {
        ::kill(p, SIGKILL);
        while (kxjobs::reap_started(p, st) == 0) {
          const timespec step{0, 5000000};
          ::nanosleep(&step, nullptr);
        }
      }
    }
    if (const int fd = lock.exchange(-1); fd >= 0) ::close(fd);
    const int slot = folder.load();
    if (!take_folder || slot < 0) return;
    const char* keep[3] = {nullptr, nullptr, nullptr};
    const bool report = keep_report.load();
    if (report) keep[0] = log, keep[1] = output;
    own_folders.empty(slot, !report, keep);
    folder.store(-1);
  }

  // The record of a run not yet begun (tests' fresh start): nothing
  // started, no folder, no lock held.
  void forget() {
    if (const int fd = lock.exchange(-1); fd >= 0) ::close(fd);
    folder.store(-1);
    keep_report.store(false);
    log[0] = output[0] = '\0';
    exitcode = -1;
    reaped = signalled = false;
    started_count = ended_count = 0;
  }
};
static_assert(!std::is_copy_constructible_v<owned_servant> && !std::is_move_constructible_v<owned_servant> &&
              !std::is_copy_assignable_v<owned_servant> && !std::is_move_assignable_v<owned_servant>);
owned_servant owned[3] = {owned_servant{0}, owned_servant{1}, owned_servant{2}};

// What a servant left in its master-stop file: nothing (no file), the word
// "outrange", or the message it stopped with. A file still being written
// (no line end yet) counts as nothing unless the servant has ended.
struct stop_note {
  bool present = false;
  std::string text;
  bool outrange() const { return present && text == "outrange"; }
};
stop_note read_stop_note(std::size_t i, bool ended) {
  stop_note n;
  const std::string name = trimmed(mslave::state.masterstopfile[i].view());
  std::error_code ec;
  if (fs::symlink_status(name, ec).type() != fs::file_type::regular) return n;
  std::ifstream in(name, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!ended && all.find('\n') == std::string::npos) return n;
  const std::size_t end = all.find('\n');
  std::string line = all.substr(0, end == std::string::npos ? all.size() : end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  n.present = true;
  n.text = trimmed(line);
  return n;
}

bool finished_file_exists(std::size_t i) {
  std::error_code ec;
  return fs::symlink_status(trimmed(mslave::state.slavefinishedfile[i].view()), ec).type() == fs::file_type::regular;
}

void keep_failure_report(std::size_t i);

// Reaps servant i when it has ended; true once it is reaped. A process that
// is no longer this program's child (reaped elsewhere) counts as ended with
// an unknown exit code.
bool poll_servant(std::size_t i) {
  owned_servant& s = owned[i];
  if (s.reaped) return true;
  auto& process = s.process();
  const std::int64_t pid = process.load();
  if (pid <= 0) {
    s.ended(false, 0);
    return true;
  }
  int status = 0;
  const std::int64_t r = kxjobs::reap_started(pid, status);
  if (r == 0) return false;
  s.ended(r > 0, status);
  process.store(0);
  return true;
}

// The servants started and not yet waited for, among solutions 1 .. nmstsl.
std::vector<std::size_t> started(std::int32_t nmstsl) {
  std::vector<std::size_t> v;
  for (std::size_t i = 0; i < 3; ++i)
    if (static_cast<std::int32_t>(i) < nmstsl && mslave::state.doingkmstslbyslave[i]) v.push_back(i);
  return v;
}

// Sleeps between looks until every servant in `which` is reaped.
void wait_for(const std::vector<std::size_t>& which) {
  for (;;) {
    bool all = true;
    for (std::size_t i : which) all = poll_servant(i) && all;
    if (all) return;
    rt::clocks().sleep_ms(servants::wait_poll_ms);
  }
}

void write_stop_file(std::size_t i, rt::text_ref errmes);

// The servant's reason whole: the last run of "%%" lines (warnings aside)
// its output, else its log, holds, the file and why on lines of their own,
// which its one-line MESSAGE cuts at the message's length. The stop's own
// lines are left out: the message again, wrapped as "%%" lines (they may
// also come before the reason, written unbuffered). Only the end of the
// file is read; a servant that wrote none gives none.
std::vector<std::string> servant_reason(std::size_t i, std::string_view message) {
  constexpr std::streamoff kTail = 64 * 1024;
  const auto squeezed = [](std::string_view text) {
    std::string s;
    for (char c : text)
      if (c != ' ') s += c;
    return s;
  };
  std::string_view said = message;
  if (said.starts_with("E-")) said.remove_prefix(2);
  const std::string stop = squeezed(said);
  // The message's own lines: what follows their "%%" is the message.
  const auto is_stop = [&](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l;
    text = squeezed(std::string_view(text).substr(2));
    return !stop.empty() && text.starts_with(stop);
  };
  for (const auto* names : {&mslave::state.slavestandarderrorfile, &mslave::state.slavelogfile}) {
    const std::string name = trimmed((*names)[i].view());
    std::error_code ec;
    if (name.empty() || fs::symlink_status(name, ec).type() != fs::file_type::regular) continue;
    std::ifstream in(name, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(size > kTail ? size - kTail : 0);
    // Runs of lines, each split at its "%%" lines.
    std::vector<std::vector<std::string>> run, last;
    const auto end_run = [&] {
      while (!run.empty() && is_stop(run.back())) run.pop_back();
      if (!run.empty()) last = run;
      run.clear();
    };
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t first = line.find_first_not_of(' ');
      const std::string t = first == std::string::npos ? std::string() : trimmed(std::string_view(line).substr(first));
      if (t.starts_with("%%") && !t.starts_with("%%W")) {
        run.push_back({t});
      } else if (!run.empty() && !t.empty() && !t.starts_with("(")) {
        run.back().push_back(t);
      } else if (!run.empty()) {
        end_run();
      }
    }
    end_run();
    std::vector<std::string> lines;
    for (const auto& block : last) lines.insert(lines.end(), block.begin(), block.end());
    if (!lines.empty()) return lines;
  }
  return {};
}

// A servant failed: the others are told to stop, every servant is waited
// for, and the master stops naming the servant's folder and log, with the
// servant's own message when it left one and its reason whole, in the
// master's log and report.
[[noreturn]] void servant_failed(std::string_view routine, std::size_t failed, const std::string& why,
                                 const std::string& message, rt::text_ref errmes) {
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < 3; ++i)
    if (mslave::state.doingkmstslbyslave[i]) all.push_back(i);
  rt::errmes_t local;
  for (std::size_t i : all)
    if (i != failed && !poll_servant(i)) write_stop_file(i, local.ref());
  wait_for(all);
  for (std::size_t i : all) mslave::state.doingkmstslbyslave[i] = false;
  keep_failure_report(failed);
  const auto& ms = mslave::state;
  out("\n %% The servant doing multi-step calculation " + std::to_string(failed + 1) + " " + why);
  if (!message.empty()) {
    out("    " + message);
    const std::vector<std::string> reason = servant_reason(failed, message);
    std::string whole;
    for (const std::string& l : reason) {
      out("    " + l);
      std::string_view said = l;
      if (said.starts_with("%%")) said.remove_prefix(2);
      while (said.starts_with(' ')) said.remove_prefix(1);
      whole += (whole.empty() ? "" : " ") + std::string(said);
    }
    bool isrpt = false;
    std::int32_t rptun = 0;
    rt::errmes_t rerr;
    kxrpt(isrpt, rptun, rerr.ref());
    rt::unit_info info;
    if (!whole.empty() && isrpt && rptun > 0 && rt::inquire_unit(rptun, info).ok() && info.opened)
      kx_output::kx_to_out_1('f', rptun, "Servant reason = " + whole);
  }
  out(" %% Its folder is '" + trimmed(ms.slaveworkdir[failed].view()) + "',");
  out("    its log '" + trimmed(ms.slavelogfile[failed].view()) + "'");
  out("    and its output '" + trimmed(ms.slavestandarderrorfile[failed].view()) + "'.");
  // A servant whose folder filled cannot say so there (its log and
  // output are in that folder): the master says it for it.
  struct statvfs fsst {};
  if (::statvfs(trimmed(ms.slaveworkdir[failed].view()).c_str(), &fsst) == 0 && fsst.f_bavail == 0)
    out("    Its folder's file system is full: " + std::string(std::strerror(ENOSPC)) + ".");
  const std::string text = message.starts_with("E") ? message
                                                     : "E-Servant doing multi-step calculation " +
                                                           std::to_string(failed + 1) + " failed";
  model_stops::stop(routine, errmes, text, termination::kError);
}

// Judges servant i from its files and, once it has ended, its exit code.
// Out of range: the master skips the update and redoes the subinterval.
void judge_servant(std::string_view routine, std::size_t i, bool ended, bool& mastermuststop, rt::text_ref stopreason,
                   rt::text_ref masterjumpsto, bool& contsi, bool& rtsiok, rt::text_ref errmes) {
  const stop_note note = read_stop_note(i, ended);
  if (note.outrange()) {
    mastermuststop = true;
    stopreason = "outrange";
    masterjumpsto = "8260";
    contsi = false;
    rtsiok = false;
    return;
  }
  if (note.present) servant_failed(routine, i, "stopped with an error:", note.text, errmes);
  if (!ended) return;
  const owned_servant& s = owned[i];
  if (s.signalled)
    servant_failed(routine, i, "was ended by signal " + std::to_string(s.exitcode - 128) + ".", "", errmes);
  if (s.exitcode > 0)
    servant_failed(routine, i, "ended with exit code " + std::to_string(s.exitcode) + ".", "", errmes);
  if (!finished_file_exists(i)) servant_failed(routine, i, "ended without finishing.", "", errmes);
}

void write_stop_file(std::size_t i, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCSSF";
  const std::string name = trimmed(mslave::state.slavestopfile[i].view());
  std::error_code ec;
  if (fs::symlink_status(name, ec).type() == fs::file_type::regular) return;  // told already
  std::int32_t un = 0;
  kxuni2("new", un, "SLVSTP", errmes);
  bool ok = false;
  opflpn(un, name, "new", "formatted", ok, errmes);
  if (!ok) model_stops::stop(kRname, errmes, "E-Could not open Servant Stop file", termination::kError);
  if (rt::io_status st = rt::write_line(un, "Stop"); !st.ok()) {
    termination::error_stop(kRname, errmes.view(), termination::kWriteError, st.code, un);
    return;
  }
  clseq(un, "keep", errmes);
  kxunit("end", un, errmes);
}

double seconds_between(std::int64_t from, std::int64_t to) {
  const std::int64_t rate = rt::clocks().count_rate();
  return rate > 0 ? static_cast<double>(to - from) / static_cast<double>(rate) : 0.0;
}

// What a stop finds: this master's servants, or this servant's own folder
// and its master. Fixed slots, since a signal's handler may not allocate
// or take a lock.
constexpr std::size_t kFolderName = 4096;
struct folder_slot {
  std::atomic<bool> set{false};
  char name[kFolderName] = {};
};

void keep_name(folder_slot& slot, const std::string& name) {
  if (name.empty() || name.size() >= kFolderName) return;
  slot.set.store(false);
  std::memcpy(slot.name, name.c_str(), name.size() + 1);
  slot.set.store(true);
}

folder_slot servant_folder;
std::atomic<pid_t> servant_master{0};

// Every servant of this master ended at once, then each reaped (and with
// `take_folders` its folder taken). Safe in a signal handler.
void end_every_servant(bool take_folders) {
  for (const auto& servant : owned) servant.ask_to_end();
  for (auto& servant : owned) servant.stop(take_folders);
}

// The leaf of a file's name, for the names a failed servant's folder keeps.
void keep_leaf(char (&to)[kLeafName], std::string_view file) {
  const std::string name = trimmed(file);
  const std::string leaf = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  if (leaf.empty() || leaf.size() >= kLeafName) return;
  std::memcpy(to, leaf.c_str(), leaf.size() + 1);
}

// A failed servant's log and standard-error file, which the master's
// report names, stay when its folder is emptied.
void keep_failure_report(std::size_t i) {
  keep_leaf(owned[i].log, mslave::state.slavelogfile[i].view());
  keep_leaf(owned[i].output, mslave::state.slavestandarderrorfile[i].view());
  owned[i].keep_report.store(true);
}

// The stop of a run (SIGTERM, SIGINT, SIGHUP), before the files in flight
// go. A master ends its servants (all at once, each reaped) and takes
// their folders; a servant whose master is gone (ended by SIGKILL, say:
// the system then sends this servant SIGTERM) removes its own folder's
// files, which no master will. A servant whose master lives leaves its
// folder to the master, whose stop takes it, or whose failure report names
// its log.
void on_stop(int) {
  const int saved = errno;
  kxjobs::end_started_programs();
  end_every_servant(true);
  const pid_t master = servant_master.load();
  if (master > 0 && servant_folder.set.load() && ::getppid() != master) rt::empty_folder_of_files(servant_folder.name);
  errno = saved;
}

void stop_signals_end_servants() {
  static const bool registered = [] {
    rt::stop_signals_call_first(on_stop);
    return true;
  }();
  (void)registered;
}

// The lock of a folder whose servant of this run still runs is that
// servant's, and so are its files: a second start of the same servant is
// this program's fault, refused at once with that reason (not waited for
// as another run's), before anything of the folder is touched.
void refuse_while_running(std::string_view routine, std::size_t i, const std::string& dir, rt::text_ref errmes) {
  if (const auto p = static_cast<pid_t>(owned[i].process().load()); p <= 0 || !our_child(p)) return;
  out(" %% Servant " + std::to_string(i + 1) + " of this run is still at work in the folder '" + dir + "'.");
  model_stops::stop(routine, errmes, "E-Servant " + std::to_string(i + 1) + " of this run is still at work",
                    termination::kInternalError);
}

// Folder DIR opened and locked for a servant (flock on the folder itself):
// the descriptor, or -1 when the system does not lock folders there (the
// guard is then missing, the run goes on). A lock held elsewhere (a servant
// of an earlier run still at work in the folder) is waited for up to
// servants::earlier_servant_wait_ms, then the run stops naming the folder.
int lock_folder(std::string_view routine, std::size_t i, const std::string& dir, rt::text_ref errmes) {
  refuse_while_running(routine, i, dir, errmes);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  const std::int64_t from = rt::clocks().count();
  bool said = false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return -1;
    }
    if (seconds_between(from, rt::clocks().count()) * 1000.0 >= static_cast<double>(servants::earlier_servant_wait_ms)) {
      ::close(fd);
      out(" %% A servant of another run is still at work in the folder '" + dir + "'.");
      out("    (Two runs of the same Command file in one folder at once?)");
      // The folder as the run names it, whole: the line above names it
      // when the message cannot hold it.
      const std::string whole = "E-Servant folder in use by another run: " + dir;
      model_stops::stop(routine, errmes, whole.size() <= errmes.size() ? whole : "E-Servant folder in use by another run",
                        termination::kError);
    }
    if (!said) out(" [Waiting for a servant of an earlier run in folder '" + dir + "' to end.]");
    said = true;
    rt::clocks().sleep_ms(servants::wait_poll_ms < 50 ? servants::wait_poll_ms : 50);
  }
}

}  // namespace

namespace servants {

void wait_until_folder_free(std::int32_t k, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPROG";
  const std::size_t i = index_of(kRname, k, errmes);
  const int fd = lock_folder(kRname, i, trimmed(mslave::state.slaveworkdir[i].view()), errmes);
  if (fd >= 0) ::close(fd);
}

void hold_folder(std::int32_t k, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPROG";
  const std::size_t i = index_of(kRname, k, errmes);
  const int fd = lock_folder(kRname, i, trimmed(mslave::state.slaveworkdir[i].view()), errmes);
  if (const int old = owned[i].lock.exchange(fd); old >= 0) ::close(old);
}

std::int32_t exit_code(std::int32_t k) { return k >= 1 && k <= 3 ? owned[k - 1].exitcode : -1; }

void forget_servants() {
  for (auto& servant : owned) servant.forget();
}

void end_servants(bool keep_folders) {
  bool running[3];
  for (std::size_t i = 0; i < 3; ++i) running[i] = owned[i].process().load() > 0;
  end_every_servant(!keep_folders);
  for (std::size_t i = 0; i < 3; ++i) {
    if (!running[i]) continue;
    owned[i].reaped = true;
    owned[i].ended_count = rt::clocks().count();
    mslave::state.doingkmstslbyslave[i] = false;
  }
}

void servant_ends_with_master(std::int32_t k, std::string_view dir) {
  // Only a servant its master started (it asked for SIGTERM at its
  // master's end) in a folder of the master's making (this user's, closed
  // to others, named "...-ms<k>") ever empties its folder by itself: a
  // servant started by hand on a folder of the user's leaves it alone.
  int asked = 0;
  if (::prctl(PR_GET_PDEATHSIG, &asked) != 0 || asked != SIGTERM) return;
  const std::string folder = trimmed(dir);
  const std::string ending = "-ms" + std::to_string(k);
  struct stat st {};
  if (folder.size() <= ending.size() || folder.compare(folder.size() - ending.size(), ending.size(), ending) != 0 ||
      ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return;
  keep_name(servant_folder, folder);
  servant_master.store(::getppid());
  stop_signals_end_servants();
}


void make_work_folder(std::int32_t k, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPROG";
  const std::size_t i = index_of(kRname, k, errmes);
  const std::string dir = trimmed(mslave::state.slaveworkdir[i].view());
  rt::errmes_t local;
  kxmkownfolder(dir, local.ref());
  if (local.view().starts_with("E")) {
    out(" %% Could not make the servant folder '" + dir + "'.");
    if (local.trimmed() == kOwnFoldersFull)
      out("    (This run has made as many folders as its record of them holds: " +
          std::to_string(own_folders.made.size()) + ".)");
    else
      out("    (It must be a folder of yours, not a link, and closed to others.)");
    model_stops::stop(kRname, errmes, "E-Could not make servant folder " + dir, termination::kError);
  }
  // A stop of the run from now on ends its servants and takes their files.
  owned[i].folder.store(own_folder_slot(dir));
  owned[i].keep_report.store(false);
  stop_signals_end_servants();
  wait_until_folder_free(k, errmes);
}

}  // namespace servants

void ngstsl(std::int32_t k, std::int32_t debug179, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSTSL";
  kx_callinfo::scope ci(kRname);
  const std::size_t i = index_of(kRname, k, errmes);
  const auto& ms = mslave::state;
  const std::string dir = trimmed(ms.slaveworkdir[i].view());
  std::error_code ec;
  struct stat st {};
  const fs::path folder = fs::canonical(dir, ec);
  if (ec || ::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    model_stops::stop(kRname, errmes, "E-Servant folder missing: " + dir, termination::kError);
  refuse_while_running(kRname, i, dir, errmes);

  std::string program = servants::servant_program;
  if (program.empty()) {
    rt::ftext<512> self;
    bool full = false, relative = false;
    kxjobs::kxgetprogrampathname(self.ref(), full, relative);
    if (!full) model_stops::stop(kRname, errmes, "E-Could not find this program's file", termination::kError);
    program = trimmed(self.view());
  }
  // A left-over marker would be taken for this servant's; the error file
  // is made anew, never through what was left under its name.
  for (const auto* names : {&ms.slavefinishedfile, &ms.masterstopfile, &ms.slavestopfile, &ms.slaverunningfile,
                            &ms.slavestandarderrorfile})
    fs::remove(trimmed((*names)[i].view()), ec);

  const std::vector<std::string> args{program, "-servant" + std::to_string(k) + "=" + folder.string()};
  if (debug179 != 0) out(" [Starting servant: " + args[0] + " " + args[1] + "]");
  owned[i].started();
  std::int64_t thread = 0, process = 0;
  // The servant holds the folder's lock from before its start to its very
  // end, however it ends: a later run waits for it (lock_folder).
  // The master holds the lock while it fills the folder (hold_folder);
  // taken here when it does not.
  int lock = owned[i].lock.exchange(-1);
  if (lock < 0) lock = lock_folder(kRname, i, dir, errmes);
  int why = 0;
  const std::int32_t launched = kxjobs::kxlaunchjob(args, folder.string(), trimmed(ms.slavestandarderrorfile[i].view()),
                                                    thread, process, lock, &why, &owned[i].process());
  if (lock >= 0) ::close(lock);
  if (launched != 0) {
    out(" %% Could not start servant " + std::to_string(k) + ": '" + program + "'");
    out("    in folder '" + folder.string() + "': " + kxjobs::system_reason(why) + ".");
    model_stops::stop(kRname, errmes, "E-Could not start servant " + std::to_string(k), termination::kError);
  }
  mslave_methods::state.slavethreadhandle[i] = thread;
  mslave::state.doingkmstslbyslave[i] = true;
}

void ngmsse(std::int32_t nmstsl, bool /*autac0*/, bool& mastermuststop, rt::text_ref stopreason,
            rt::text_ref masterjumpsto, bool& contsi, bool& rtsiok, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGMSSE";
  kx_callinfo::scope ci(kRname);
  for (std::size_t i : started(nmstsl)) {
    const bool ended = poll_servant(i);
    judge_servant(kRname, i, ended, mastermuststop, stopreason, masterjumpsto, contsi, rtsiok, errmes);
  }
}

void ngmwsf(std::int32_t nmstsl, bool /*autac0*/, bool repmastservelapsed, bool& mastermuststop,
            rt::text_ref stopreason, rt::text_ref masterjumpsto, bool& contsi, bool& rtsiok, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGMWSF";
  kx_callinfo::scope ci(kRname);
  const std::vector<std::size_t> which = started(nmstsl);
  if (which.empty()) return;
  const std::int64_t from = rt::clocks().count();
  // Waiting, with an eye on failures: one servant's error stops the others
  // at once rather than after they have done their whole work.
  for (;;) {
    bool all = true;
    for (std::size_t i : which) {
      const bool ended = poll_servant(i);
      judge_servant(kRname, i, ended, mastermuststop, stopreason, masterjumpsto, contsi, rtsiok, errmes);
      all = all && ended;
    }
    if (all) break;
    rt::clocks().sleep_ms(servants::wait_poll_ms);
  }
  for (std::size_t i : which) mslave::state.doingkmstslbyslave[i] = false;
  if (repmastservelapsed) {
    for (std::size_t i : which)
      out(" [Elapsed time for servant doing multi-step calculation " + std::to_string(i + 1) + " is " +
          std::to_string(std::lround(seconds_between(owned[i].started_count, owned[i].ended_count))) +
          " seconds.]");
    out(" [Master waited " + std::to_string(std::lround(seconds_between(from, rt::clocks().count()))) +
        " seconds for its servants.]");
  }
}

void ngslst(bool& slavemuststop, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGSLST");
  slavemuststop = false;
  kxflexst(mslave::state.thisslave_slavestopfile.trimmed(), slavemuststop, errmes);
}

void ngcssf(std::int32_t thiskmstsl, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCSSF";
  kx_callinfo::scope ci(kRname);
  write_stop_file(index_of(kRname, thiskmstsl, errmes), errmes);
}

void ngrssl(rt::text_ref errmes) {
  static constexpr char kRname[] = "NGRSSL";
  static constexpr std::string_view kWhat = "Slave Set file";
  kx_callinfo::scope ci(kRname);
  namespace t = nbngcom1;
  const std::string name = trimmed(mslave::state.thisslavesetinfofile.view());
  std::int32_t unit = 0;
  kxuni2("new", unit, "SLVSET", errmes);
  bool ok = false;
  opflpn(unit, name, "old", "header", ok, errmes);
  if (!ok) model_stops::stop(kRname, errmes, "E-Unable to open Slave Set file", termination::kError);
  auto damaged = [&](const std::string& problem) {
    servant_file_checks::damaged(kRname, kWhat, name, problem, errmes);
  };
  auto expect = [&](std::string_view header, std::int64_t n) {
    servant_file_checks::expect_count(kRname, kWhat, name, unit, header, n, errmes);
  };
  auto ints = [&](std::string_view header, std::int32_t n) {
    expect(header, n);
    std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n > 0) {
      std::int32_t nr = 0, nc = 0;
      rt::ftext<80> lname;
      getivn(unit, header, v, n, 1, nr, nc, lname.ref(), errmes);
    }
    return v;
  };
  rt::ftext<80> lname;
  const std::int32_t numst = t::numst, numss = t::numss, numrd = t::numrd;
  if (numst > 0 && (t::ssz.size() < numst || t::stadd.size() < numst))
    model_stops::stop(kRname, errmes, "E-Set tables too small", termination::kInternalError);
  if (numss > 0 && (t::ssios.size() < numss || t::ssmpst.size() < numss + 1))
    model_stops::stop(kRname, errmes, "E-Subset tables too small", termination::kInternalError);
  if (numrd > 0 && t::rdtxor.size() < numrd)
    model_stops::stop(kRname, errmes, "E-Read table too small", termination::kInternalError);

  // Element names: as many as the file holds, the store grown to take them.
  const auto steldims = servant_file_checks::dims_of(kRname, kWhat, name, unit, "STEL", errmes);
  const std::int64_t nstel = servant_file_checks::count_of(steldims);
  if (nstel > std::numeric_limits<std::int32_t>::max()) damaged("header \"STEL\" holds too many names");
  const auto ssz = ints("SSZ ", numst);
  const auto elad = ints("ELAD", numst);
  for (std::int32_t s = 0; s < numst; ++s) {
    const auto su = static_cast<std::size_t>(s);
    if (ssz[su] < -1) damaged("header \"SSZ \" holds a set size of " + std::to_string(ssz[su]));
    // A set without element names (position 0) has nothing in "STEL".
    if (elad[su] < 0 || (ssz[su] > 0 && elad[su] > 0 && std::int64_t{elad[su]} + ssz[su] - 1 > nstel))
      damaged("headers \"ELAD\" and \"SSZ \" place set " + std::to_string(s + 1) + " outside \"STEL\"");
  }
  const auto n = static_cast<std::int32_t>(nstel);
  if (n > fvinc3::mmel) fvinc3::allel(fvinc3::stel.allocated() ? "d" : "p", n, errmes);
  if (n > 0) getcvc(unit, "STEL", fvinc3::stel, fvinc3::mmel, 1, 0, 12, lname.ref(), errmes);
  fvinc1::tpstel = n;
  for (std::int32_t s = 1; s <= numst; ++s) {
    t::ssz(s) = ssz[static_cast<std::size_t>(s - 1)];
    t::stadd(s) = elad[static_cast<std::size_t>(s - 1)];
  }

  // Subset maps, widened back to 8 bytes.
  const std::int64_t nmap = servant_file_checks::count_of(
      servant_file_checks::dims_of(kRname, kWhat, name, unit, "SSMP", errmes));
  if (nmap > std::numeric_limits<std::int32_t>::max()) damaged("header \"SSMP\" holds too many entries");
  const auto map = ints("SSMP", static_cast<std::int32_t>(nmap));
  const auto ssio = ints("SSIO", numss);
  const auto ssms = ints("SSMS", numss + 1);
  for (std::int32_t s = 0; s <= numss; ++s) {
    const std::int32_t at = ssms[static_cast<std::size_t>(s)];
    if (at < 1 || at > nmap + 1 || (s > 0 && at < ssms[static_cast<std::size_t>(s - 1)]))
      damaged("header \"SSMS\" places a subset map outside \"SSMP\"");
  }
  fvinc6::allssm(fvinc6::ssmp.allocated() ? "d" : "p", std::max<std::int64_t>(nmap, 1), errmes);
  for (std::int64_t e = 1; e <= nmap; ++e) fvinc6::ssmp(e) = map[static_cast<std::size_t>(e - 1)];
  fvinc6::nssmp = nmap;
  for (std::int32_t s = 1; s <= numss; ++s) t::ssios(s) = ssio[static_cast<std::size_t>(s - 1)];
  for (std::int32_t s = 1; s <= numss + 1; ++s) t::ssmpst(s) = ssms[static_cast<std::size_t>(s - 1)];

  // The one-character code of each read statement.
  expect("RDTX", numrd);
  if (numrd > 0) {
    std::vector<char> codes(static_cast<std::size_t>(numrd), ' ');
    std::int32_t ns = 0, chl = 0;
    getcvn(unit, "RDTX", rt::text_array_view(codes.data(), 1, static_cast<std::size_t>(numrd)), numrd, 1, ns, chl,
           lname.ref(), errmes);
    for (std::int32_t r = 1; r <= numrd; ++r) t::rdtxor(r) = codes[static_cast<std::size_t>(r - 1)];
  }
  clseq(unit, "keep", errmes);
  kxunit("end", unit, errmes);
}

void ngrslo(std::int32_t k, std::int32_t ksint, std::int32_t /*numcp*/, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGRSLO";
  static constexpr std::string_view kWhat = "Slave Output file";
  kx_callinfo::scope ci(kRname);
  const std::size_t i = index_of(kRname, k, errmes);
  const std::string name = trimmed(mslave::state.slaveoutputfile[i].view());
  namespace f5 = fvinc5;
  const std::int32_t nrow = f5::tbcol, ncol = f5::nsubto + 1;
  auto& mstsol = f5::mstsol;
  if (nrow > 0 && (!mstsol.allocated() || mstsol.extent(1) < nrow || mstsol.extent(2) < ncol || mstsol.extent(3) < k))
    model_stops::stop(kRname, errmes, "E-MSTSOL not in memory for the servant's results", termination::kInternalError);

  // A servant that ended as if it had finished but left no output (its
  // folder full, say) failed: named as any failed servant is, its log and
  // standard-error file kept, where it says why, if it could. Any other
  // stop while its output is read keeps them too.
  keep_failure_report(i);
  std::error_code ec;
  if (fs::symlink_status(name, ec).type() == fs::file_type::not_found)
    servant_failed(kRname, i, "left no output file '" + name + "'.", "", errmes);
  std::int32_t unit = 0;
  kxuni2("new", unit, "SLVOUT", errmes);
  bool ok = false;
  opflpn(unit, name, "old", "header", ok, errmes);
  if (!ok) model_stops::stop(kRname, errmes, "E-Unable to open Slave Output file", termination::kError);
  const auto dims = servant_file_checks::dims_of(kRname, kWhat, name, unit, "MSTS", errmes);
  const std::int32_t onrow = dims[0], oncol = dims.size() > 1 ? dims[1] : 1;
  if (onrow != nrow || oncol != ncol || servant_file_checks::count_of(dims) != std::int64_t{nrow} * ncol)
    servant_file_checks::damaged(kRname, kWhat, name,
                                 "header \"MSTS\" holds " + std::to_string(onrow) + " x " + std::to_string(oncol) +
                                     " results, expected " + std::to_string(nrow) + " x " + std::to_string(ncol),
                                 errmes);
  rt::ftext<80> lname;
  std::int32_t nr = 0, nc = 0;
  if (nrow > 0) {
    std::vector<float> work(static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol));
    getrvn(unit, "MSTS", work, static_cast<std::int32_t>(work.size()), 1, nr, nc, lname.ref(), errmes);
    for (std::int32_t s = 1; s <= ncol; ++s)
      for (std::int32_t r = 1; r <= nrow; ++r)
        mstsol(r, s, k) = work[static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(nrow) +
                               static_cast<std::size_t>(r - 1)];
  }
  servant_file_checks::expect_count(kRname, kWhat, name, unit, "MXRR", 3, errmes);
  std::vector<float> mxrr(3, 0.0F);
  getrvn(unit, "MXRR", mxrr, 3, 1, nr, nc, lname.ref(), errmes);
  for (auto [mine, theirs] : {std::pair{&ngbas1::maxresidrat1wholesim, mxrr[0]},
                              std::pair{&ngbas1::maxresidrat2wholesim, mxrr[1]},
                              std::pair{&ngbas1::maxresidrat3wholesim, mxrr[2]}})
    if (theirs > *mine) *mine = theirs;
  clseq(unit, "keep", errmes);
  kxunit("end", unit, errmes);

  // The servant's updated values of this solution become the master's, as
  // if the master had computed them; a copy that is missing or differs
  // would extrapolate from stale values.
  // Its output read whole: a failure from here on is the master's own.
  owned[i].keep_report.store(false);
  rt::ftext<512> from, to;
  mslave_methods::getservantucxfilename(k, ksint, from.ref(), errmes);
  ngbas1::getucxfilename(k, ksint, to.ref());
  // The copy checks every read, write and close: a copy that reports no
  // failure holds the servant's bytes, and is not read again.
  if (const std::string why = copy_as_masters(trimmed(from.view()), trimmed(to.view())); !why.empty()) {
    out(" %% Could not copy the servant's updated-value file '" + trimmed(from.view()) + "'");
    out("    to '" + trimmed(to.view()) + "': " + why + ".");
    model_stops::stop(kRname, errmes, "E-Could not copy file " + trimmed(from.view()), termination::kError);
  }
}
