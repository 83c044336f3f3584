// Saving a simulation's ingredients as a zip archive with the dialogs of the
// save commands: the description question, the archive's name, the
// extra-files questions, the archive written and test-unzipped against its
// sources, and the messages at the end.
#pragma once

#include <string>

namespace simdet {

// The default archive name (without folder and ".zip"): model name + "-" +
// the sim names concerned, "-noexe" for whole archives without programs,
// and for closure/shock archives the types ("-bp", "-b", "-p") and parts
// ("-cl", "-sh", "-clsh") endings.
std::string DefaultIngredientsZipName(bool ClosShOnly, const std::string& Types, const std::string& Parts);

// ClosShOnly false: the whole archive; true: the closure/shock archive of
// Types ("all", "base", "pol") and Parts ("clos-sh", "clos", "sh"). True
// with ZipName the archive's full name when it was made and checked.
bool SaveIngredientsAsZip2(bool ClosShOnly, bool AskReview, std::string Types, std::string Parts,
                           std::string& ZipName);
bool SaveIngredientsAsZip(bool ClosShOnly, bool AskReview, const std::string& Types, const std::string& Parts);

}  // namespace simdet
