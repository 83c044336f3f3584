// The run environment that is not a run-control character: command line,
// program and folders, run clock, arithmetic-problem and Header Array writing
// settings, sparse LU tuning. A data module: the file layer, start-up and the
// stops read and write these fields directly. The unit table and the header
// information types join this module with the layers that own them.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace kxbas1_variables {

struct State {
  // Command line.
  rt::ftext<2048> kxcommandline;
  rt::ftext<512> cmdfil, stifil, logfil;
  bool cmfcml = false, sticml = false, logcml = false, loncml = false;
  rt::farray<rt::ftext<512>, 1> pgotherwordscommandline{20};
  rt::farray<std::int32_t, 1> lenpgotherwordscmdline{20};
  std::int32_t pgnumotherwordscommandline = 0;
  std::int32_t pgmaxotherwordscommandline = 0;
  rt::farray<rt::ftext<512>, 1> pginfiles{4};
  std::int32_t pgnuminfiles = 0;
  std::int32_t pgmaxallowedinfiles = 0;
  rt::farray<rt::ftext<512>, 1> pgoutfiles{3};
  std::int32_t pgnumoutfiles = 0;
  std::int32_t pgmaxallowedoutfiles = 0;

  // Program and folders.
  rt::ftext<512> programfullpathname;
  bool programfullpathnameknown = false;
  rt::ftext<512> currentdirectory;
  bool currentdirectoryknown = false;
  rt::ftext<512> envvaluekxdirasstring;
  bool envvaluekxdirknown = false;
  bool envkxdirdefined = false;
  rt::ftext<512> envvaluetempasstring;
  bool envvaluetempknown = false;

  // Run clock, set at start-up; a year of 0 means no start was recorded.
  std::int32_t runstartyear = 0;
  std::int32_t runstartdayno = 0;
  std::int32_t runstartsecondsno = 0;

  // Arithmetic problems.
  bool arithmeticproblemfatal = false;
  bool intarithproblem = false;
  std::int32_t numberarithmeticproblemsfound = 0;

  // Errors.
  bool kxinternalerroroccurred = false;
  rt::ftext<1024> iomsgstring;

  // Header Array writing.
  bool writesparseha = true;
  float sparsehamaxfraction = 0.4f;
  char writehav2char = 'n';
  char writehav3char = 'y';
  bool echosparseheaderreadswrites = false;
  rt::ftext<4> tfilpb;
  bool putcv_write_log_report = false;

  // Files of the main program.
  rt::ftext<2> programslfilewritetype, programeqfilewritetype, programenvfilewritetype;

  // Sparse LU tuning.
  rt::ftext<3> compressma48a{"no "};
  rt::ftext<8> increasemmnzratema48{"veryfast"};
  float totalcpuforcompressionsma48a = 0.0f;
  float totalcpuforreallocatesma48 = 0.0f;
  rt::ftext<512> ngmnzworkfile{"kxxxx.w5k"};
  bool inmultithreadmode = false;
  bool pgknowscputimes = false;

  // Other switches.
  bool echonbsmislevel = false;
  bool checkwithkxarrpos = true;
};

inline State state;

}  // namespace kxbas1_variables
