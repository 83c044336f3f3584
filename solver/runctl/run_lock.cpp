#include "solver/runctl/run_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "runtime/file_make.h"
#include "runtime/lock_file.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/termination.h"
#include "solver/runctl/mslave.h"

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
  const std::string mine = std::string(kind) + " " + whole.lexically_normal().string();
  struct stat sb {};
  if (::stat(path.c_str(), &sb) == 0)
    for (held& h : state.locks)
      if (h.dev == sb.st_dev && h.ino == sb.st_ino) {
        // Its Command file named beside the stored input that named it.
        if (h.holder.find(mine) == std::string::npos) {
          h.holder += ", " + mine;
          (void)rt::write_lock_holder(h.fd, h.holder);
        }
        return;
      }
  // Made and put in flight with the stop held back: a stop in between would
  // leave the file behind.
  const rt::stops_held stops;
  const rt::lock_attempt a = rt::take_lock_file(path);
  switch (a.what) {
    case rt::lock_attempt::outcome::taken: {
      struct stat got {};
      (void)::fstat(a.fd, &got);
      // A stop signal removes the file with the files in flight; the
      // system lets the lock go.
      rt::note_in_flight(path);
      const std::string holder = "process " + std::to_string(::getpid()) + ", " + mine;
      (void)rt::write_lock_holder(a.fd, holder);
      state.locks.push_back({got.st_dev, got.st_ino, a.fd, path, holder, ::getpid()});
      return;
    }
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
  for (std::int32_t i = 1; i <= v.pgnumotherwordscommandline && i <= v.pgmaxotherwordscommandline; ++i) {
    std::string w(rt::trim(v.pgotherwordscommandline(i).view()));
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (w.rfind("-servant", 0) == 0) return;
  }
  if (mslave::state.isslave) return;
  if (v.cmfcml) claim(v.cmdfil.view(), "Command file", errmes);
  else if (v.sticml) claim(v.stifil.view(), "stored-input file", errmes);
}

void release_all() {
  for (held& h : state.locks) {
    if (h.owner != ::getpid()) continue;
    rt::release_lock_file(h.fd, h.path.c_str());
    rt::done_in_flight(h.path);
  }
  state.locks.clear();
}

}  // namespace run_lock
