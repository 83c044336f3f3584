// The stored-input files that drive the programs of a big job (one answer a
// line, comments after "!"): the sim's, the BOT job's ("env" with its
// environment Command file, "glimpex1", "morfex1", "glimpex2"), those of the
// post-processing programs ("st4" to "st8"), and the SEQ files that list a
// sim type's Solution files for the solution viewer.
//
// Like the Command files, each file is assembled whole and saved replacing
// its target; a name that holds a control character or a double quote would
// become a different answer and fails the file.
#pragma once

#include <string>

#include "gui/engine/makecmf.h"
#include "gui/state/simrec.h"

namespace runeng {

struct TPartRun;

// Every writer takes the part's record (TPartRun, gui/engine/jobparts.h):
// the simulation, the folders, the model and the switches it writes from,
// and its file's name, made from the record as the part's preparation
// makes it (PartFiles). The ranges of periods are WritePartInput's, from
// the record's big job.

// The sim's stored input, and for a BOT part of the BOT sim type the files
// of that part (the record's row; solpol's through WriteSt8File). A
// post-processing program missing from the record's program folder fails
// it with the message that says so. False with ErrMsg (ending
// "[WriteRunBat]") otherwise; a blank model name shows its message and
// leaves ErrMsg empty. A's NoBaseRerun, InSSA and SSARunFolder are the
// record's.
bool WriteRunBat(const TPartRun& Run, const TDataFileArgs& A, std::string& ErrMsg);

// Why the environment file of the record's BOT job (its period, the BOT sim
// type of its Base rerun) cannot be named in its Command file ("save
// environment file", a value of at most kCmfValueLimit characters): the
// name, its length and the Command file; empty when it can. The names are
// those WriteRunBat writes, from the record.
std::string EnvironmentFileNameProblem(const TPartRun& Run);

// The writers of the post-processing programs' files, for the record's job
// and sim type (st7 and st8: its period; st8 is the "solpol" part's, which
// WriteRunBat writes as the BOT part's files).
bool WriteSt4File(const TPartRun& Run, int First1, int Last1, int First2, int Last2, std::string& ErrMsg);
bool WriteSt5St6Files(const TPartRun& Run, bool AnyToDo, int First1, int Last1, bool ExtraAnyToDo, int First2,
                      int Last2, bool DoSpreon, std::string& ErrMsg);
bool WriteSt7File(const TPartRun& Run, std::string& ErrMsg);
bool WriteSt8File(const TPartRun& Run, std::string& ErrMsg);
// The lists of the record's sim type's Solution files over periods First
// to Last (and for the Policy those of its differences).
bool WriteSEQFiles(const TPartRun& Run, int First, int Last, std::string& ErrMsg);

}  // namespace runeng
