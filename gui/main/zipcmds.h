// The restore commands of the Zip menu as batch runs use them: "-loadzip"
// restores a whole ingredients archive into the folder asked for and loads
// its sim details; "-loadclshzip" restores the closure and shock files of an
// archive and takes the closure/shocks table's entries of the columns asked
// for ("c" + column digits; all columns otherwise). Each ends the run.
#pragma once

#include <string>

namespace dravol {

// The columns a parts word asks for ("c24" gives columns 2 and 4; "sim-det"
// and "" give all four); false for a word that is neither.
bool ClShPartsColumns(const std::string& Parts, bool (&Columns)[5]);

// The batch restores (state.ZipFileToLoad into state.WorkDirToUseWhenLoadZip).
void RestoreIngredientsFromZipInBatch();
void RestoreClosureShocksFromZipInBatch();

}  // namespace dravol
