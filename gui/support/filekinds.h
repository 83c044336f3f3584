// The suffixes of the files the system reads and writes, one name for each
// kind. A suffix is written in lower case, as the programs make it; the
// upper-case defaults of the closure and shock files a user names are not
// among them.
#pragma once

namespace filekind {

// The simulation details: options, the simulation record and its
// description.
inline constexpr char kSimDetails[] = ".ds1";
inline constexpr char kSimRecord[] = ".ds2";
inline constexpr char kSimDescription[] = ".ds0";

// A program's run: its Command file, the answers it reads from a file, its
// log, its report and the batch file that runs it.
inline constexpr char kCommandFile[] = ".cmf";
inline constexpr char kStoredInput[] = ".sti";
inline constexpr char kLog[] = ".log";
inline constexpr char kReport[] = ".rpt";
inline constexpr char kBatch[] = ".bat";

// A simulation's results: the Solution file and the files beside it (the
// SLC and UDC files the solver writes, the results form and the
// information form made from it), the RSL file a BOT job writes for
// shocks read from SOL files, a saved environment, a sequence file and a
// BOT job's output.
inline constexpr char kSolution[] = ".sl4";
inline constexpr char kSolutionCoefficients[] = ".slc";
inline constexpr char kUdc[] = ".udc";
inline constexpr char kResultsForm[] = ".sol";
inline constexpr char kInformationForm[] = ".sli";
inline constexpr char kRsl[] = ".rsl";
inline constexpr char kEnvironment[] = ".en4";
inline constexpr char kSequence[] = ".seq";
inline constexpr char kBotOutput[] = ".bot";

// Data and archives.
inline constexpr char kHeaderArray[] = ".har";
inline constexpr char kZip[] = ".zip";

// A model's companions: its information file, its auxiliary statement and
// table files (a FALVOR model's own pair) and its sensitivity information.
inline constexpr char kModelInfo[] = ".min";
inline constexpr char kAuxStatements[] = ".axs";
inline constexpr char kAuxTables[] = ".axt";
inline constexpr char kFvsStatements[] = ".fvs";
inline constexpr char kFvsTables[] = ".fvt";
inline constexpr char kSensitivityInfo[] = ".sin";

}  // namespace filekind
