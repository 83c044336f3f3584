// A file name as the model program takes it from a statement of its
// Command file. The pre-run checks and the copies into slot folders look
// for the file the program will open, so they take every name by this one
// rule: what the program accepts, they accept.
#pragma once

#include <string>

namespace runeng {

// The name a statement's word gives (a shock statement's "file" or "select
// from file", a closure's "file", the actual name of a "file" or "xfile"
// statement): a word that is one double-quoted name of at least one
// character, with only blanks after its closing quote, loses the quotes;
// trailing blanks go; the case stays (file names are case-sensitive).
std::string SolverFileName(const std::string& Word);

// The same made absolute against RunDir, the folder the program runs in
// (the sim folder): a relative name is taken from there.
std::string SolverFullFileName(const std::string& RunDir, const std::string& Word);

// True when the name holds "<cmf>" (any case): the program puts the root
// of the Command file it runs there, which is known only for one job.
bool NamesCommandFileRoot(const std::string& Word);

}  // namespace runeng
