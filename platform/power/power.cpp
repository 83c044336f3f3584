/*
 * Holds the keep-awake request by keeping a child process alive: apply(true) spawns the inhibitor
 * in a group of its own, apply(false) ends that group. A failed start still answers true, so jobs
 * do not depend on it. The layer in use is one process-wide pointer, filled on first use; no lock
 * guards it or a layer's state, so callers must order their calls.
 */
#include "platform/power/power.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/process/process.h"

namespace plat::power {
namespace {

class inhibitor_layer : public keep_awake_layer {
 public:
  inhibitor_layer(std::string inhibit, std::string wait) : inhibit_(std::move(inhibit)), wait_(std::move(wait)) {}
  // Dropping the last owner of a layer, for instance through set_layer, thus releases its request.
  ~inhibitor_layer() override { apply(false); }

  bool apply(bool on) override {
    if (!on) {
      if (handle_ != 0) {
        // The whole group is ended, so the waiting child goes too. The handle stays in the process
        // table afterwards and needs its own close.
        proc::terminate_group(handle_, 0);
        proc::close_handle(handle_);
        handle_ = 0;
      }
      return true;
    }
    // A timeout of 0 only looks. A repeated request keeps the running child; one that has ended is
    // replaced by a new start.
    if (handle_ != 0 && proc::wait(handle_, 0) == proc::wait_state::running) return true;
    if (handle_ != 0) {
      proc::close_handle(handle_);
      handle_ = 0;
    }
    if (access(inhibit_.c_str(), X_OK) != 0 || access(wait_.c_str(), X_OK) != 0) {
      note("keep-awake: " + inhibit_ + " is not available; the system may sleep while jobs run");
      return true;
    }
    proc::spawn_request r;
    r.program = inhibit_;
    r.args = {"--what=sleep:idle", "--who=Dravolin", "--why=Jobs are running", "--mode=block", wait_, "infinity"};
    // terminate_group signals the group numbered by the child's process id, which exists only if
    // the child leads one.
    r.new_process_group = true;
    // Its complaints (no system bus in a container, say) are not the run's:
    // the run's output holds only its own messages.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    r.stdout_fd = r.stderr_fd = quiet;
    proc::spawn_result s = proc::spawn(r);
    if (quiet >= 0) ::close(quiet);
    if (s.error != 0) {
      note("keep-awake: cannot start " + inhibit_ + ": " + s.message);
      return true;
    }
    handle_ = s.handle;
    return true;
  }

 private:
  void note(const std::string& text) {
    if (noted_) return;
    noted_ = true;
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  std::string inhibit_, wait_;
  proc::handle_t handle_ = 0;
  bool noted_ = false;
};

std::string first_existing(const std::vector<std::string>& names) {
  for (const auto& n : names)
    if (access(n.c_str(), X_OK) == 0) return n;
  // With none found, the first name serves for the later message; the list must not be empty.
  return names.front();
}

std::shared_ptr<keep_awake_layer>& current() {
  static std::shared_ptr<keep_awake_layer> l;
  return l;
}

}  // namespace

std::shared_ptr<keep_awake_layer> make_inhibitor_layer(const std::string& inhibit_program,
                                                       const std::string& wait_program) {
  return std::make_shared<inhibitor_layer>(inhibit_program, wait_program);
}

// The reference holds only until set_layer replaces the layer, so fetch it anew for each use.
keep_awake_layer& layer() {
  std::shared_ptr<keep_awake_layer>& l = current();
  if (!l)
    l = make_inhibitor_layer(first_existing({"/usr/bin/systemd-inhibit", "/bin/systemd-inhibit"}),
                             first_existing({"/usr/bin/sleep", "/bin/sleep"}));
  return *l;
}

void set_layer(std::shared_ptr<keep_awake_layer> l) { current() = std::move(l); }

}  // namespace plat::power
