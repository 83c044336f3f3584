// Restoring an ingredients archive with its dialogs: the archive and the
// folder chosen (with a suggestion beside the archive), the questions, the
// restore itself (RestoreIngredientsInto), and loading the restored sim
// details, or only their closure/shock parts, afterwards.
#pragma once

#include <string>

namespace simdet {

// True when the folder does not exist or holds no closure or shock file
// (".CLS", ".BSH", ".PSH", ignoring case).
bool DirectoryHasNoDravolinFiles(const std::string& Folder);

// The suggested target for ZipName: its own folder when it lies outside the
// archive folders and holds no closure or shock files (or a scenario is
// being copied); else a new folder named after the archive beside its
// folder (beside the program's folder for the closure/shock archive
// folder), with "-v" + N when taken. Refused (empty, with Refusal set)
// when ZipName was given and its folder already holds such files.
std::string RestoreSuggestion(const std::string& ZipName, bool ZipNameGiven, bool ClShOnly, std::string& Refusal);

// The whole restore (DoModel, DoData and DoCMF on) or the closure/shock-only
// restore (only DoCMF). ZipName empty: the user chooses the archive,
// starting in the folder of the last restore of the mode (FromArchiveFolder)
// or of the closure/shock archives.
bool RestoreIngredientsFromZip(const std::string& ZipName, bool DoModel, bool DoData, bool DoCMF,
                               bool FromArchiveFolder);

// The warning of sim details that asked for rational expectations.
void WarnWasTolmekRE();

}  // namespace simdet
