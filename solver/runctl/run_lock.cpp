#include "solver/runctl/run_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "runtime/file_make.h"
#include "runtime/file_set.h"
#include "runtime/lock_file.h"
#include "runtime/name_place.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/termination.h"

namespace run_lock {

namespace {

constexpr char kRname[] = "KXRLCK";

void out(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }

// The whole message when the error text can hold it, else SHORT: the lines
// above it name what it leaves out.
[[noreturn]] void refuse(const std::string& whole, const std::string& short_form, rt::text_ref errmes) {
  errmes = whole.size() <= errmes.size() ? whole : short_form;
  termination::fatal_stop(kRname, errmes.view(), termination::kError);
}

// A run started as another's servant ("-servant<k>=<folder>"), in a folder
// its master made and locks for it.
bool is_servant() {
  auto& v = kxbas1_variables::state;
  for (std::int32_t i = 1; i <= v.pgnumotherwordscommandline && i <= v.pgmaxotherwordscommandline; ++i) {
    std::string w(rt::trim(v.pgotherwordscommandline(i).view()));
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (w.rfind("-servant", 0) == 0) return true;
  }
  return false;
}

// The lock this run holds on the file PATH names, if any.
held* mine(const std::string& path) {
  struct stat sb {};
  if (::stat(path.c_str(), &sb) != 0) return nullptr;
  for (held& h : state.locks)
    if (h.dev == sb.st_dev && h.ino == sb.st_ino && h.owner == ::getpid()) return &h;
  return nullptr;
}

// Takes the lock PATH for this run with HOLDER as its words, the stop held
// back from its making to its being in flight (a stop in between would
// leave the file behind).
rt::lock_attempt take(const std::string& path, const std::string& holder, bool output) {
  // A stop signal removes the file with the files in flight; the system
  // lets the lock go.
  rt::lock_attempt a = rt::claim_lock_file(path, holder);
  if (a.what != rt::lock_attempt::outcome::taken) return a;
  struct stat got {};
  (void)::fstat(a.fd, &got);
  state.locks.push_back({got.st_dev, got.st_ino, a.fd, path, holder, ::getpid(), output});
  return a;
}

// Lets the lock H go, its file removed first, and the empty file of its
// temporary name with it when that is still there as it was made.
void let_go(held& h) {
  if (!h.made.empty()) {
    struct stat sb {};
    if (::lstat(h.made.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_dev == h.made_dev &&
        sb.st_ino == h.made_ino && sb.st_size == 0)
      (void)::unlink(h.made.c_str());
    rt::done_in_flight(h.made);
  }
  rt::release_lock_file(h.fd, h.path.c_str());
  rt::done_in_flight(h.path);
}

// What an output's lock says of this run: the words of the lock of its
// name when it holds one, else its process and Command file.
std::string this_run() {
  for (const held& h : state.locks)
    if (!h.output && h.owner == ::getpid()) return h.holder;
  std::string who = "process " + std::to_string(::getpid());
  const std::string cmf(rt::trim(kxbas1_variables::state.cmdfil.view()));
  std::error_code ec;
  if (!cmf.empty()) who += ", Command file " + std::filesystem::absolute(cmf, ec).lexically_normal().string();
  return who;
}

// A folder where the run's outputs could be made but never take their
// names (a file system that refuses every rename) stops the run before its
// work, naming the folder and the system's reason: the end would fail
// after the whole solve. Each folder is looked at once.
void refuse_folder_that_takes_no_output(const std::string& folder, rt::text_ref errmes) {
  static std::vector<std::pair<dev_t, ino_t>> seen;
  struct stat sb {};
  if (::stat(folder.c_str(), &sb) != 0) return;
  for (const auto& [dev, ino] : seen)
    if (dev == sb.st_dev && ino == sb.st_ino) return;
  seen.emplace_back(sb.st_dev, sb.st_ino);
  bool takes_no_file = false;
  const std::string why = rt::outputs_cannot_be_placed_in(folder, takes_no_file);
  if (why.empty()) return;
  std::error_code ec;
  const std::string named = std::filesystem::absolute(folder, ec).lexically_normal().string();
  const std::string whole = ec ? folder : named.size() > 1 && named.back() == '/' ? named.substr(0, named.size() - 1) : named;
  out(" %% The run's outputs cannot be put in place in the folder '" + whole + "': a file made there");
  out("    cannot be given its name (" + why + ").");
  out("    Write the outputs to a folder of another file system, or run in one.");
  refuse("E-Outputs cannot be put in place in the folder " + whole + ": " + why,
         "E-Outputs cannot be put in place in this folder", errmes);
}

std::string folder_of(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string(".") : file.substr(0, slash == 0 ? 1 : slash);
}

// Another user's leftovers under a name this run writes are theirs to
// remove: the run passes over them and names each once, so that whoever
// finds them knows whose they are.
void name_others_leftovers(const std::string& lock, const std::string& leaf, int fd, const std::string& shown) {
  for (const std::string& l : rt::others_leftovers_passed_over(lock, fd, leaf, shown)) {
    const std::size_t cut = l.rfind("', ") + 2;
    out("  (" + l.substr(0, cut));
    out("   " + l.substr(cut + 1) + ")");
  }
}

}  // namespace

State::~State() { release_all(); }

void claim(std::string_view file, std::string_view kind, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRname);
  namespace fs = std::filesystem;
  const std::string given(rt::trim(file));
  if (given.empty()) return;
  std::error_code ec;
  const fs::path whole = fs::absolute(given, ec);
  if (ec) return;
  const fs::path folder = whole.parent_path();
  const std::string name = whole.stem().string();
  const std::string path = (folder / ("." + name + ".lock")).string();
  // A name this run holds already (its stored input and Command file of one
  // name, or one folder reached by two paths): a second lock of the same
  // file would be refused by the first.
  const std::string mine_words = std::string(kind) + " " + whole.lexically_normal().string();
  if (held* h = mine(path)) {
    // Its Command file named beside the stored input that named it.
    if (h->holder.find(mine_words) == std::string::npos) {
      h->holder += ", " + mine_words;
      (void)rt::write_lock_holder(h->fd, h->holder);
    }
    return;
  }
  const rt::lock_attempt a = take(path, "process " + std::to_string(::getpid()) + ", " + mine_words, false);
  switch (a.what) {
    case rt::lock_attempt::outcome::taken:
      name_others_leftovers(path, {}, a.fd, folder.string());
      refuse_folder_that_takes_no_output(folder.string(), errmes);
      return;
    case rt::lock_attempt::outcome::no_room:
      return;
    case rt::lock_attempt::outcome::held:
      out(" %% Another run of '" + name + "' is at work in the folder '" + folder.string() + "':");
      out("    " + (a.holder.empty() ? std::string("a process that has not yet said which") : a.holder) +
          " (it holds the lock '" + path + "').");
      out("    Two runs of one name in one folder would write the same files: wait for it");
      out("    to end, or give this run a Command file of another name or another folder.");
      refuse("E-Another run of " + name + " is at work in this folder", "E-Another run of this name is at work here",
             errmes);
    case rt::lock_attempt::outcome::unusable:
      out(" %% Cannot take the lock '" + path + "' of the runs of '" + name + "': " + a.why + ".");
      out("    (Without it another run of the name could be at work here unseen.)");
      refuse("E-Cannot take the lock of the runs of " + name, "E-Cannot take the lock of the runs of this name",
             errmes);
  }
}

void claim_command_line(rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  // A servant's folder is its master's making and is locked for it.
  if (is_servant()) return;
  if (v.cmfcml) claim(v.cmdfil.view(), "Command file", errmes);
  else if (v.sticml) claim(v.stifil.view(), "stored-input file", errmes);
}

namespace {

using output_lock = rt::writer_lock_place;

output_lock output_lock_of(std::string_view name) {
  if (is_servant()) return {};
  return rt::writer_lock_of(std::string(rt::trim(name)));
}

// Takes the lock L for this run, unless it holds it already.
rt::lock_attempt take_output(const output_lock& l) {
  rt::lock_attempt a;
  a.what = rt::lock_attempt::outcome::taken;
  if (l.lock.empty() || mine(l.lock) != nullptr) return a;
  // The locks of files this run wrote in a folder since removed (a test's
  // runs, one after another in one process) hold nothing any more: looked
  // for now and then, not at every claim.
  if (state.locks.size() % 64 == 63) std::erase_if(state.locks, [](const held& h) {
    struct stat now {};
    if (h.owner != ::getpid() || !h.output || (::stat(h.path.c_str(), &now) == 0 && now.st_dev == h.dev &&
                                                now.st_ino == h.ino))
      return false;
    ::close(h.fd);
    rt::done_in_flight(h.path);
    if (!h.made.empty()) rt::done_in_flight(h.made);
    return true;
  });
  return take(l.lock, this_run() + ", writing " + l.file, true);
}

}  // namespace

void claim_output(std::string_view name, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRname);
  const output_lock l = output_lock_of(name);
  const rt::lock_attempt a = take_output(l);
  switch (a.what) {
    case rt::lock_attempt::outcome::taken:
      if (l.lock.empty()) return;
      if (a.fd >= 0) name_others_leftovers(l.lock, l.leaf, a.fd, folder_of(l.file));
      refuse_folder_that_takes_no_output(folder_of(l.lock), errmes);
      return;
    case rt::lock_attempt::outcome::no_room:
      return;
    case rt::lock_attempt::outcome::held:
      out(" %% Another run is writing the file '" + l.file + "':");
      out("    " + (a.holder.empty() ? std::string("a process that has not yet said which") : a.holder) +
          " (it holds the lock '" + l.lock + "').");
      out("    Two runs writing one file would leave it the one's or the other's: wait for");
      out("    the other to end, or give this run's file another name.");
      refuse("E-Another run is writing " + l.leaf, "E-Another run is writing this file", errmes);
    case rt::lock_attempt::outcome::unusable:
      out(" %% Cannot take the lock '" + l.lock + "' of the file '" + l.file + "': " + a.why + ".");
      out("    (Without it another run could be writing the file unseen.)");
      refuse("E-Cannot take the lock of the file " + l.leaf, "E-Cannot take the lock of this file", errmes);
  }
}

bool claim_temporary_name(std::string_view name) {
  const std::string given(rt::trim(name));
  struct stat sb {};
  if (::lstat(given.c_str(), &sb) != 0) return true;
  const rt::stops_held stops;
  const output_lock l = output_lock_of(given);
  if (take_output(l).what == rt::lock_attempt::outcome::held) return false;
  if (held* h = l.lock.empty() ? nullptr : mine(l.lock)) {
    h->made = given;
    h->made_dev = sb.st_dev;
    h->made_ino = sb.st_ino;
    rt::note_in_flight(given);
  }
  return true;
}

void let_output_go(std::string_view name) {
  const output_lock l = output_lock_of(name);
  if (l.lock.empty()) return;
  held* h = mine(l.lock);
  if (h == nullptr || !h->output) return;
  let_go(*h);
  state.locks.erase(state.locks.begin() + (h - state.locks.data()));
}

void release_all() {
  for (held& h : state.locks)
    if (h.owner == ::getpid()) let_go(h);
  state.locks.clear();
}

}  // namespace run_lock
