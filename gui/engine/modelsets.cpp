/*
 * Reads from a model's table file which sets each variable ranges over, and tells the user which
 * data files fix the sizes of those sets. ReadModelSets takes the model from simdet::model, builds
 * the sets first and then the variables, whose set numbers become zero-based indexes into the
 * sets. For a set whose elements come from a data header, it finds the file in the first-period
 * list held in dravol::state and counts the elements there. Components and VariableSizeSources
 * work on that result, a negative size standing for one that is not known.
 */
#include "gui/engine/modelsets.h"

#include <limits>
#include <utility>

#include "gui/data/harhelp.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simhelpers.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

// The readers' vectors count from 1 (element 0 unused): here they count
// from 0.
template <class T>
bool FromZero(std::vector<T>& Out, std::int64_t N) {
  // A vector of 3 values must arrive with 4 elements. Checking this also ensures that there is a
  // first element to erase.
  if (N < 0 || Out.size() != static_cast<std::size_t>(N) + 1) return false;
  Out.erase(Out.begin());
  return true;
}

// The reader's message is dropped, so callers learn only that the header gave no usable vector.
// Trimming lets the names be compared without their padding.
bool Texts(const std::string& File, const char* Head, std::vector<std::string>& Out) {
  std::int64_t n = 0, width = 0;
  std::string e;
  if (!harhelp::GetCharacterVectorHAFindSizes(File, Head, Out, n, width, e) || !FromZero(Out, n)) return false;
  for (std::string& s : Out) s = rtl::Trim(s);
  return true;
}

bool Ints(const std::string& File, const char* Head, std::vector<std::int32_t>& Out) {
  std::int64_t n = 0;
  std::string e;
  return harhelp::GetIntegerVectorHAFindSize(File, Head, Out, n, e) && FromZero(Out, n);
}

// The first-period data file of the logical file Logical, as the checks
// before a run find it; empty when the sim details name none.
std::string FirstPeriodFile(const std::string& Logical) {
  // An entry without a usable name is passed over, so a later entry with the same logical name can
  // still match; otherwise the first match wins.
  const simdet::TSimRecord& R = dravol::SimRec();
  for (const simdet::TFirstPeriodFile& item : dravol::state.FirstYearInputFilesListBox) {
    if (item.FileName.empty() || rtl::ExtractFileName(item.FileName) == "??") continue;
    if (!rtl::SameText(item.LogicalName, Logical)) continue;
    return kxsysutils::MakeFullPathName(R.SimDir, item.FileName);
  }
  return "";
}

}  // namespace

// The pointer leads into Variables, so it holds only while that vector is unchanged.
const TModelVariable* TModelSets::Variable(const std::string& Name) const {
  for (const TModelVariable& v : Variables)
    if (rtl::SameText(v.Name, Name)) return &v;
  return nullptr;
}

// The product of the set sizes: sizes 2 and 5 give 10, and a variable without sets gives 1. A size
// that is not known gives -1.
std::int64_t TModelSets::Components(const TModelVariable& V) const {
  std::int64_t n = 1;
  for (int s : V.Sets) {
    const std::int64_t size = Sets[static_cast<std::size_t>(s)].Size;
    if (size < 0) return -1;
    // A damaged table file may name sets whose product no count holds: no
    // component number reaches past the largest.
    if (size > 0 && n > std::numeric_limits<std::int64_t>::max() / size) return std::numeric_limits<std::int64_t>::max();
    n *= size;
  }
  return n;
}

// On every false return Out is empty, so no half-read model reaches the caller.
bool ReadModelSets(TModelSets& Out) {
  Out = {};
  const std::string& mf = simdet::model.ModelFileName;
  if (mf.empty()) return false;
  const std::string table =
      simdet::ModelCompanion(mf, simdet::IsFvsModel(mf) ? filekind::kFvsTables : filekind::kAuxTables);
  std::vector<std::string> names, sizing, elements, heads, files, vars;
  std::vector<std::int32_t> fileOf, argCount, argSets;
  if (!Texts(table, "VCNM", vars) || !Ints(table, "VNIN", argCount) || argCount.size() != vars.size()) return false;
  // A model without sets has no "STNM"; every variable is then a scalar.
  const bool sets = Texts(table, "STNM", names);
  // These vectors are parallel, one entry per set, and are indexed together below. The file names
  // are not, since the entries of fileOf point into them.
  if (sets && (!Texts(table, "STZS", sizing) || !Texts(table, "ELST", elements) || !Texts(table, "STEH", heads) ||
               !Ints(table, "STEF", fileOf) || !Texts(table, "FLLN", files) || sizing.size() != names.size() ||
               elements.size() != names.size() || heads.size() != names.size() || fileOf.size() != names.size()))
    return false;
  // The set numbers of all variables lie end to end in one vector. Counts of 2, 0 and 1 need at
  // least 3 entries: the first variable takes entries 0 and 1, the third takes entry 2.
  std::size_t totalArgs = 0;
  for (std::int32_t n : argCount) {
    if (n < 0) return false;
    totalArgs += static_cast<std::size_t>(n);
  }
  if (totalArgs > 0 && (!Ints(table, "VSTN", argSets) || argSets.size() < totalArgs)) return false;
  for (std::size_t k = 0; k < names.size(); ++k) {
    TModelSet s;
    s.Name = names[k];
    const std::int32_t f = fileOf[k];
    // Only a set of the elements read from a header of a file has a size
    // that the data alone give.
    if (rtl::SameText(sizing[k], "e") && rtl::SameText(elements[k], "r") && !heads[k].empty() && f >= 1 &&
        static_cast<std::size_t>(f) <= files.size()) {
      s.LogicalFile = files[static_cast<std::size_t>(f) - 1];
      s.Header = heads[k];
      s.DataFile = FirstPeriodFile(s.LogicalFile);
      const simdet::TInputFileOrigin origin = simdet::FirstYearInputFileOrigin(s.LogicalFile);
      if (origin.Line > 0) {
        s.NamedIn = origin.File;
        s.NamedOnLine = origin.Line;
      }
      std::vector<std::string> el;
      // If the file or header cannot be read, the size stays as it was and the set is still kept.
      if (!s.DataFile.empty() && kxsysutils::FileExists(s.DataFile) && Texts(s.DataFile, s.Header.c_str(), el))
        s.Size = static_cast<std::int64_t>(el.size());
    }
    Out.Sets.push_back(std::move(s));
  }
  // Runs on across the variables and is not reset for each one.
  std::size_t at = 0;
  for (std::size_t v = 0; v < vars.size(); ++v) {
    TModelVariable x;
    x.Name = vars[v];
    for (std::int32_t a = 0; a < argCount[v]; ++a, ++at) {
      const std::int32_t set = argSets[at];
      // Checked here because Components and VariableSizeSources index Sets without a check of
      // their own.
      if (set < 1 || static_cast<std::size_t>(set) > Out.Sets.size()) {
        Out = {};
        return false;
      }
      x.Sets.push_back(set - 1);
    }
    Out.Variables.push_back(std::move(x));
  }
  return true;
}

// Gives one sentence per data file, in the order the variable's sets first reach them; empty when
// the model cannot be read, the variable is unknown or none of its sets has a data file.
std::vector<std::string> VariableSizeSources(const std::string& Name) {
  TModelSets m;
  if (!ReadModelSets(m)) return {};
  const TModelVariable* v = m.Variable(Name);
  if (!v) return {};
  // Its sets read from data, each once, by the data file they come from.
  std::vector<std::pair<const TModelSet*, std::vector<const TModelSet*>>> byFile;
  for (int k : v->Sets) {
    const TModelSet& s = m.Sets[static_cast<std::size_t>(k)];
    if (s.LogicalFile.empty() || s.DataFile.empty()) continue;
    auto file = byFile.begin();
    while (file != byFile.end() && file->first->DataFile != s.DataFile) ++file;
    // The first set found for a file stands for the whole group: its logical name and naming line
    // go into the sentence.
    if (file == byFile.end()) file = byFile.insert(byFile.end(), {&s, {}});
    bool again = false;
    // Comparing addresses is enough, as both point into m.Sets; a variable over the same set twice
    // names it once.
    for (const TModelSet* t : file->second) again = again || t == &s;
    if (!again) file->second.push_back(&s);
  }
  std::vector<std::string> out;
  for (const auto& [file, sets] : byFile) {
    std::string names;
    for (std::size_t k = 0; k < sets.size(); ++k) {
      // Three sets are joined as "A, B and C", two as "A and B".
      names += std::string(k == 0 ? "" : k + 1 == sets.size() ? " and " : ", ") + sets[k]->Name;
      if (sets[k]->Size >= 0)
        names += " (" + std::to_string(sets[k]->Size) + (sets[k]->Size == 1 ? " element)" : " elements)");
    }
    std::string l = std::string(sets.size() == 1 ? "The set " : "The sets ") + names + " of variable " + v->Name +
                    (sets.size() == 1 ? " is" : " are") + " read from the data file with logical name " +
                    file->LogicalFile + ", " + file->DataFile;
    l += file->NamedOnLine > 0 ? ", named on line " + std::to_string(file->NamedOnLine) + " of " + file->NamedIn + "."
                               : ".";
    out.push_back(l);
  }
  return out;
}

}  // namespace runeng
