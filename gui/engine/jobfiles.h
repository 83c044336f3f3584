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

// The sim's stored input, and for a BOT part of the BOT sim type the files
// of that part. False with ErrMsg (ending "[WriteRunBat]") otherwise; a
// blank model name shows its message and leaves ErrMsg empty.
bool WriteRunBat(const simdet::TSimRecord& R, const std::string& ModelFile, const std::string& TempFolder,
                 int SimType, const std::string& JobName, const std::string& JobPart, bool SolFileShocks, int YearNo,
                 const TDataFileArgs& A, std::string& ErrMsg);

// Why the environment file of the BOT job of period YearNo cannot be named
// in its Command file ("save environment file", a value of at most
// kCmfValueLimit characters): the name, its length and the Command file;
// empty when it can. The name is that of WriteRunBat, in TempFolder.
std::string EnvironmentFileNameProblem(const simdet::TSimRecord& R, const std::string& TempFolder, int YearNo,
                                       bool NoBaseRerun);

// The writers of the post-processing programs' files. They read the loaded
// simulation, the temporary folder, the first policy period, the menu items
// and the results map file of the main window.
bool WriteSt4File(const std::string& JobName, int SimType, int First1, int Last1, int First2, int Last2,
                  std::string& ErrMsg);
bool WriteSt5St6Files(const std::string& JobName, int SimType, bool AnyToDo, int First1, int Last1,
                      bool ExtraAnyToDo, int First2, int Last2, bool DoSpreon, std::string& ErrMsg);
bool WriteSt7File(int SimType, int YearNo, std::string& ErrMsg);
// FileName is the stored input the "solpol" part names (PartFiles).
bool WriteSt8File(int YearNo, const std::string& FileName, const std::string& OutputName, std::string& ErrMsg);
bool WriteSEQFiles(int SimType, int First, int Last, std::string& ErrMsg);

}  // namespace runeng
