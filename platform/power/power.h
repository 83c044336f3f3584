// Keeping the machine awake while long jobs run.
//
// The request is a logind "sleep:idle" inhibitor: while it is held neither
// sleep nor the idle action (screen blanking, suspend) interrupts the jobs.
// The system layer holds it by starting "systemd-inhibit" (found by its
// absolute path, started with an argument vector) with a child that only
// waits; ending that child's process group releases it. Where the program is
// missing nothing happens; that is noted once on standard error.
//
// Callers go through layer(); tests put a recording layer in its place.
#pragma once

#include <memory>
#include <string>

namespace plat::power {

class keep_awake_layer {
 public:
  virtual ~keep_awake_layer() = default;
  // Holds (true) or releases (false) the request. True when the request is
  // in the state asked for afterwards (also when nothing could be done).
  virtual bool apply(bool on) = 0;
};

// The layer in use: the system's unless a test set another.
keep_awake_layer& layer();
// Replaces the layer; nullptr restores the system's.
void set_layer(std::shared_ptr<keep_awake_layer> l);

// The system's layer, built on the inhibitor program at `inhibit_program`
// (absolute) with `wait_program` (absolute) as its waiting child.
std::shared_ptr<keep_awake_layer> make_inhibitor_layer(const std::string& inhibit_program,
                                                       const std::string& wait_program);

}  // namespace plat::power
