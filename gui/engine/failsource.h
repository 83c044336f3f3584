// What a failed model run was about, in the user's terms. The Command file
// of a run copies in the user's closure, shock and CMFSTART files between
// "! Begin ... file" and "! End ... file" comments, so the model's messages
// count the statements of that file; these read the run's log and its
// Command file and say which of the user's files, and which line, the
// failing statement came from.
#pragma once

#include <string>
#include <vector>

namespace runeng {

// The model's own report of why the run stopped, from its log: the lines
// from the last "%%" line before "(ERROR RETURN FROM ROUTINE" (or, with no
// such line, the last lines the model wrote after its progress lines), at
// most MostLines of them, trimmed, blank lines left out, up to the model's
// echo of the rest of its Command file (a line of that file); with
// UpToReferences, the lines up to a reference to the manual. Only the
// model's own lines count: a log line that reads as a line of the Command
// file is the model's echo of it (the user's comments among them).
std::vector<std::string> ModelFailureReason(const std::vector<std::string>& LogLines, int MostLines,
                                            bool UpToReferences);

// Where the failing statement of a run came from: "line L of FILE (the
// KIND file): STATEMENT", for a statement the model's report numbers or one
// that holds the names the model's reason quotes; for a line the model
// finds too long, that line; for a closure the model finds invalid as a
// whole, the closure files it was made of. A stretch copied in from a file
// ends after as many lines as that file has (a user's comment like an End
// comment ends nothing); one whose file changed since the run is named by
// its lines of the Command file. Empty when the log names no Command file,
// the file is gone, a reported number is no statement's, or nothing points
// at a statement.
std::vector<std::string> FailedStatementSource(const std::vector<std::string>& LogLines);

// For the report of a failed run: "The model says: " and its reason (for
// Program, the one that wrote the log, other than the model: "The program
// NAME says: "), then where the failing statement came from; empty when the
// log cannot be read or says nothing of the kind.
std::vector<std::string> FailureExplanation(const std::string& LogFile, const std::string& Program = "");
// The words that begin that report: "The model says: " for the model's
// program (and for Program empty), else "The program NAME says: ".
std::string ProgramSays(const std::string& Program);
// Of what a program wrote on its terminal, the last line that gives the
// system's reason a write failed (its disk full, a quota, the size limit of
// files, a file system read-only, an input-output error), trimmed; empty
// when none does.
std::string WriteFailureSaid(const std::string& Terminal);
// The last line of what a program wrote on its terminal that reports an
// error ("%% ..."), trimmed; empty when there is none. The model's last
// words after its log is closed (an output it could not put in place) are
// said there alone.
std::string LastErrorSaid(const std::string& Terminal);

}  // namespace runeng
