// The model's variables and the sets they range over, as the model's
// auxiliary table file gives them, with the size of each set whose elements
// the model reads from a first-period data file of the sim details: what
// the checks before a run hold a results map to, and what a report of a
// component out of range names as the source of a variable's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runeng {

struct TModelSet {
  std::string Name;
  // Where its elements are read from: the logical file and its header;
  // empty when the model makes the set in another way (fixed elements, a
  // condition, a union), whose size is then not known before a run.
  std::string LogicalFile, Header;
  // The first-period data file of that logical file (a full name), the
  // sim-details file and line that named it (0 when none is known).
  std::string DataFile, NamedIn;
  int NamedOnLine = 0;
  // The number of its elements there; -1 when not known.
  std::int64_t Size = -1;
};

struct TModelVariable {
  std::string Name;
  std::vector<int> Sets;  // indices into TModelSets::Sets, one an argument
};

struct TModelSets {
  std::vector<TModelSet> Sets;
  std::vector<TModelVariable> Variables;
  // The variable of that name (case ignored), or null.
  const TModelVariable* Variable(const std::string& Name) const;
  // Its number of components; -1 when the size of one of its sets is not
  // known.
  std::int64_t Components(const TModelVariable& V) const;
};

// The current model's, read from its auxiliary table file and the
// first-period data files of the sim details. False (and nothing read)
// when the table file cannot be read as one of the model's.
bool ReadModelSets(TModelSets& Out);

// Lines saying which data files the variable Name's sets are read from,
// one a file ("The sets S1 (3 elements) and S5 (10 elements) of variable qes
// are read from the data file with logical name BASEDATA, F, named on line
// 70 of D."); empty when none of its sets is read from a data file.
std::vector<std::string> VariableSizeSources(const std::string& Name);

}  // namespace runeng
