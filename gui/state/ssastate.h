// The state of a systematic sensitivity analysis (SSA) that the run engine
// and the simulation's file names read and write: whether one runs, its
// sims and their flags, its run and work folders and the files it varies,
// with the functions of that state alone (the names of the varied files,
// the sim type its base runs) and the small text helpers of its files and
// headings. The analysis's routines are gui/ssa/ssa.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ssa {

inline constexpr int kMaxVaryingParamFiles = 100;

struct TVaryingLogicalName {
  std::string LogicalName;
  bool TextForm = false;  // a text file: its sims read the ".dat" form
};

struct State {
  // An SSA runs: set when its big job is set up, before any part starts.
  // A part takes it and SSARunFolder into its record (runeng::TPartRun),
  // whose sims' logs, top parts, BOT, policy-shocks and job files lie there.
  bool SSARunning = false;
  std::int32_t NumSSASims = 0;      // number of SSA sims
  std::string SSARunFolder;         // folder of the SSA run being prepared
  std::string SSAWorkDir;           // the analysis's work folder: its varied files, its sims' solutions, SEQ files
  std::string SSADoneFlags;         // one character a sim, "y" when done
  std::string SSAAllDoneFlags;      // the string that all "y" makes
  std::string SSAVaries;            // "parameters" or "shocks"
  std::string SSAQuadrature;        // "Stroud" or "Liu"
  std::int32_t NumSSARuns = 0;
  bool SSAAllDone = false;
  bool SSAConclusionDue = false;    // the big job ran the last sim: the main loop concludes the analysis
  std::int32_t NumVaryingParamFiles = 0;
  std::array<TVaryingLogicalName, kMaxVaryingParamFiles> VaryingParamFiles{};
  std::int32_t NumResults = 0;      // components of all variables of the model's solutions
  std::string ProposedSSAName;      // the name the quadrature form proposes
};
inline State state;

// The sim type whose results the analysis sets against the Policy's: the
// Base when the base is not rerun with the policy's closures, else the Rerun.
int SSABaseSimType();

// The file SSA sim N reads for a varying logical file: the harmonised form
// in the work folder, or its ".dat" text form.
std::string VaryingHAParamFileForSSARun(const std::string& Logical, std::int32_t N);
std::string VaryingParamFileForSSARun(const TVaryingLogicalName& File, std::int32_t N);

// Text centred, or set left or right, in Width characters; a longer text
// loses its middle, start or end to "..".
bool EllipsifyIfNecessary(const std::string& Text, char PositionChar, char EllipsisPos, int Width,
                          std::string& Output, std::string& ErrMsg);

// Lines to a file, each ended by CR LF, replacing what was there.
bool WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, std::string& ErrMsg);

}  // namespace ssa
