// A plain-text listing of a simulation record for people: the periods, the
// three sims, the user and system files with their roles, and per period the
// closure, shock, Command-file, input and output names of each sim.
#pragma once

#include <string>
#include <vector>

#include "gui/state/datafiles.h"
#include "gui/state/simrec.h"

namespace simdet {

// Writes the report of R to FileName (CR LF lines; replaced only when
// complete). ListFlag and FirstPeriodList go to the user-file name builder.
// False with Err when the file cannot be written or a user file has a
// purpose outside 0 to 3.
bool WriteSimReport(const TSimRecord& R, const std::string& FileName, bool ListFlag,
                    const TFirstPeriodFiles& FirstPeriodList, bool DoNotRerunBase, int FirstPolicyPeriod,
                    std::string& Err);

}  // namespace simdet
