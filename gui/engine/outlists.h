// The names of the outputs that the jobs of a big job make, without their
// folders, added to a list the caller chooses (usually one that ignores
// duplicates and case), by sim type, period and kind of output; and whether
// a sim writes a UDC file.
#pragma once

#include "gui/engine/jobmodel.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"
#include "platform/rtl/classes.h"

namespace runeng {

bool AddNonSSOutputsOneYearToList(int SimType, int YearNo, const simdet::TOutputTypes& Kinds, bool InBigJob,
                                  rtl::TStringList& List);
bool AddNonSSOutputsRelevantYearsToList(const TSimYearArray& First, const TSimYearArray& Last,
                                        const simdet::TOutputTypes& Kinds, bool InBigJob, rtl::TStringList& List);
void AddSSOutputFilesToList(const TSimTypeBoolArray& Wanted, const TSimYearArray& First, const TSimYearArray& Last,
                            bool Totvex, bool Spreon, bool Cumsol, bool Devsol, rtl::TStringList& List);
void AddSEQFilesToList(bool Wanted, const TSimTypeBoolArray& Types, rtl::TStringList& List);
// The sims of the Rerun (of the Base when it is not rerun) write a UDC file
// from release 8 of the model program on: at the last period, or in a big
// job at the type's last sim of the job.
bool SimCreatesUDCFile(int YearNo, int SimType, bool InBigJob, const kestypes::TKXVersionInfo& V);

}  // namespace runeng
