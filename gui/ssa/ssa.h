// The systematic sensitivity analysis (SSA): the emptying of its state (the
// state itself, which the run engine and the simulation's file names read
// and write, is gui/state/ssastate.h), the routines the engine calls during
// an analysis, and the small text helper of its reports.
#pragma once

#include <string>

#include "gui/state/ssastate.h"

namespace ssa {

// Empties the analysis: its state (ssastate.h), the analysis record and its report.
void ResetState();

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
