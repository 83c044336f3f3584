// The folders of the job slots and the copies that fill them: slot 1 works
// in the working folder; slots 2 and 3 in private folders "simdir2" and
// "simdir3" under the program's temporary folder, which get copies of
// everything a sim reads from its current folder.
#pragma once

#include <string>

namespace runeng {

// Slot 1: the working folder; slots 2 and 3: the temporary folder +
// "simdir2" / "simdir3"; the others none.
void SetDosJobsWorkDir();
// Makes and fills the folders of the slots in use above 1 before a big job.
bool CopyMostSimFilesToWorkDir();
// Copies one kind of files ("model", "data inputs", "updated inputs",
// "cmfbits", "cmfstart" or "all") of a sim type and period range into a
// folder. False at the first failure, with its text in Why when given.
// A file a statement names with ".." is copied where the model in the
// folder finds it: below that folder, or above it inside the slot's own
// folder in the temporary folder (an analysis's simulations run as many
// folders below theirs as FoldersNamesClimb says); a name that climbs out
// of the slot's folders gets a copy in the folder itself.
bool CopySimFilesToDir(const std::string& Kind, int SimType, int First, int Last, const std::string& DestDir,
                       bool MustExist, std::string* Why = nullptr);
// How many folders above the working folder the names of the sims'
// closure, shock and CMFSTART statements go with "..", at most.
int FoldersNamesClimb();

}  // namespace runeng
