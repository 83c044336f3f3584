/*
 * Derives companion file names from a model's file name and tells statement-file models from
 * program models by extension, ignoring case.
 */
#include "gui/state/modelrec.h"

#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

std::string ModelStem(const std::string& ModelFile) {
  const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(ModelFile));
  // Other extensions stay, so "m.v2" with ".axs" becomes "m.v2.axs".
  return ext == ".exe" || ext == filekind::kFvsStatements ? rtl::ChangeFileExt(ModelFile, "") : ModelFile;
}

std::string ModelCompanion(const std::string& ModelFile, const std::string& Ext) {
  // Without this, no model would yield a bare extension as a file name.
  if (ModelFile.empty()) return "";
  return kxsysutils::ResolveNameCase(ModelStem(ModelFile) + Ext);
}

bool IsFvsModel(const std::string& ModelFile) {
  return rtl::LowerCase(rtl::ExtractFileExt(ModelFile)) == filekind::kFvsStatements;
}

}  // namespace simdet
