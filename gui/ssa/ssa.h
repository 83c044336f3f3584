// The state of a systematic sensitivity analysis (SSA) that the run engine
// and the simulation's file names read and write, the routines the engine
// calls during an analysis, and the small text helper of its reports.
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
// Empties the analysis: this state, the analysis record and its report.
void ResetState();

// Folder of a name that lies in the SSA run folder while a run is in force.
std::string SSAOrSimDir(const std::string& SimDir);

bool EllipsifyIfNecessary(const std::string& Text, char PositionChar, char EllipsisPos, int Width,
                          std::string& Output, std::string& ErrMsg);

// What the run engine calls during an analysis.
bool ConcludeSSA(std::string& ErrMsg);
// The box that ends an analysis: which results to open (1 cumulative
// differences, 2 the Policy's, 3 BName's year on year, 4 none).
int AskWhichSSAResults(int NumSims, const std::string& BName);
std::string OutputSolutionFileNameForSSARun(int SimType, int Period, int SSASimNo);
std::string VaryingParamFileForSSARun(const std::string& LogicalName, int SSASimNo);
bool WriteTempDirSSASEQFiles(int SSASimNo, std::string& ErrMsg);

}  // namespace ssa
