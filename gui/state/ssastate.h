// The state of a systematic sensitivity analysis (SSA) that the run engine
// and the simulation's file names read and write: whether one runs, its
// sims and their flags, its run folder and the files it varies. The
// analysis's routines are gui/ssa/ssa.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ssa {

inline constexpr int kMaxVaryingParamFiles = 100;

struct TVaryingLogicalName {
  std::string LogicalName;
};

struct State {
  bool SSARunning = false;          // an SSA runs: set when its big job starts
  std::int32_t NumSSASims = 0;      // number of SSA sims
  std::string SSARunFolder;         // folder of the SSA run being prepared
  bool SSARunInForce = false;       // names of the log, top, BOT, policy-shocks and job files lie in SSARunFolder
  std::string SSADoneFlags;         // one character a sim, "y" when done
  std::string SSAAllDoneFlags;      // the string that all "y" makes
  std::string SSAVaries;            // "parameters" or "shocks"
  std::string SSAQuadrature;        // "Stroud" or "Liu"
  std::int32_t NumSSARuns = 0;
  bool SSAAllDone = false;
  std::int32_t NumVaryingParamFiles = 0;
  std::array<TVaryingLogicalName, kMaxVaryingParamFiles> VaryingParamFiles{};
  std::int32_t NumResults = 0;      // components of all variables of the model's solutions
  std::string ProposedSSAName;      // the name the quadrature form proposes
};
inline State state;

// Folder of a name that lies in the SSA run folder while a run is in force.
inline std::string SSAOrSimDir(const std::string& SimDir) { return state.SSARunInForce ? state.SSARunFolder : SimDir; }

}  // namespace ssa
