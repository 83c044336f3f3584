// Master and servant files. A run may hand the multi-step solutions of a
// subinterval to up to three copies of itself (servants), each in a work
// folder of its own; master and servants find each other's files only by
// name. This module fixes those names and gives the small tests and actions
// on them (running, finished, the servant's "Running" file, deleting a
// servant's folder).
//
// Work folder of servant k: the Solution file's short name without ".sl4",
// "-ms" and k, blanks replaced by "@" (run1.sl4 -> run1-ms1 .. run1-ms3),
// relative to the current folder.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace mslave {

using name_t = rt::ftext<512>;
using per_servant = std::array<name_t, 3>;  // index 0..2 for servants 1..3

struct State {
  per_servant slaveworkdir, slavecmffile, slavesetinfofile, slaveslcinfofile, slavetopsolfile, slaveoutputfile,
      slavejobinfofile, slavelogfile, slavexsfile, slavextfile, slaveswkfile, slavepwkfile, slavesbtfile,
      slavebcvfile, slaveiwkfile, slavepnsfile, slaveensfile, slavestopfile, masterstopfile, slavefinishedfile,
      slaverunningfile, slavestandarderrorfile;
  name_t slaveswkshortname, slavepwkshortname, slavesbtshortname, slavebcvshortname, slaveiwkshortname,
      slavepnsshortname, slaveensshortname;
  name_t slavengmnzworkshortname{"kxxxx.w5k"};
  name_t thisslaveworkdir, thisslavelogfile, thisslavesetinfofile, thisslaveslcinfofile, thisslavetopsolfile,
      thisslavejobinfofile, thisslaveoutputfile, thisslaveswkfile, thisslavepwkfile, thisslavesbtfile,
      thisslavebcvfile, thisslaveiwkfile, thisslaveensfile, thisslavepnsfile, thisslave_masterstopfile,
      thisslave_slavestopfile, thisslaverunningfile, thisslavefinishedfile, thisslavecmffile, thisslavexsfile,
      thisslavextfile;
  bool masteruseskxisjobdone = true;
  bool createslavestandarderrorfile = true;
  // Master/servant state of the main program and the multi-step driver.
  bool ismaster = false, isslave = false;
  std::int32_t thisslavekmstsl = 0;  // which multi-step solution this servant does
  std::int32_t thisslaveksint = 0;   // the subinterval this servant does
  std::int32_t thisslaveksinta = 0;  // the master's subinterval this servant works on
  std::int32_t numberslaves = 0, maxnumberslaves = 3;
  name_t mastercmffile;
  // Which of the multi-step solutions 1 to 3 a servant computed (the master
  // deletes those servants' work files at the end of the run).
  std::array<bool, 3> dokmstslbyslave{};
  // Servant k has been started and not yet waited for.
  std::array<bool, 3> doingkmstslbyslave{};
  // k for each multi-step solution k a servant computes, else 0.
  std::array<std::int32_t, 3> slavekmstsl{};
};
inline State state;

}  // namespace mslave

namespace mslave_methods {

// Process handles of the started servants. `slaveprocesshandle` is the
// one record of a servant's process id: the start puts it there while
// every signal is held, the one reap (or the servant's stop, which a stop
// signal's handler may run) takes it out, so it is read and cleared by
// exchange. Thread handles stay 0 on this system.
struct State {
  std::array<std::atomic<std::int64_t>, 3> slaveprocesshandle{};
  std::array<std::int64_t, 3> slavethreadhandle{};
  // Back to no servant started (tests that run one master after another).
  void clear() {
    for (auto& p : slaveprocesshandle) p.store(0);
    slavethreadhandle = {};
  }
};
inline State state;

void masterslavefilenames(std::string_view caller, std::string_view solutionfilename, rt::text_ref errmes);
void slaveshortnames(rt::text_ref errmes);
void slavefilenames(std::int32_t thiskmstsl);
void writeslaverunningfile(rt::text_ref errmes);
void isslavejobrunning(std::int32_t thiskmstsl, bool& jobisrunning, rt::text_ref errmes);
void kxisslavejobfinished(std::int32_t thiskmstsl, bool& jobisfinished, rt::text_ref errmes);
// Deletes servant k's work folder and the files in it; never reports.
void masterdeleteslaveworkfiles(std::int32_t thiskmstsl, rt::text_ref errmes);
// The result file of servant `kmstsl` for subinterval `ksint`:
// servant-cmf-<ksint>-<kmstsl>.uc5/.uc6/.uc7 (solution 4: servant-cmf-<ksint>.uc8)
// in the servant's folder. The whole subinterval number is written.
void getservantucxfilename(std::int32_t kmstsl, std::int32_t ksint, rt::text_ref filename, rt::text_ref errmes);

}  // namespace mslave_methods
