// Warnings from logs: the solver marks every warning in its log with
// "%%WARN". ListAllLogWarnings copies each warning paragraph of every log of
// the loaded simulation, with its log name and line number, into
// "LogWarnings.txt" in the working directory and offers to open it.
#pragma once

#include <string>
#include <vector>

namespace dravol {

// The name of the summary file in the working directory.
inline constexpr const char* kLogWarningsFile = "LogWarnings.txt";

// Appends the warning paragraphs of the log LogName (a bare name in the
// working directory Dir) to Output; returns their number (0 when the log
// does not exist).
int GetWarningsFromLog(const std::string& Dir, const std::string& LogName, std::vector<std::string>& Output);

// The bare names of the logs of every period of Base, Rerun and Policy,
// sorted and without duplicates (case ignored); empty when the first policy
// period cannot be set.
std::vector<std::string> ListAllLogNames();

// The whole command (the Results page's "&Warnings" button, and the end of a
// whole job).
void ListAllLogWarnings();

}  // namespace dravol
