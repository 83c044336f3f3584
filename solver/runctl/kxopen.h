// Opening files: sequential files by name, status and type (opsfpn, opflpn,
// opseq), direct-access files (opdpfn, opdir) and prompted opening (opsfl
// and its short forms).
//
//   std::int32_t un; bool ok; rt::errmes_t errmes;
//   kxuni2("new", un, "SOLFIL", errmes);
//   opflpn(un, "run1.sl4", "old", "header", ok, errmes);
//   if (!ok) ...  // the reasons have been written; the run goes on
//
// Statuses (three characters, any letter case): "old" existing, read-only;
// "new" and "nwk" new, replacing a file of that name; "wro" existing, read
// and write. Types of opsfpn: "header" (Header Array file, stream access),
// "formatted" (text), "unformatted" (binary records; an existing one is
// first looked at as a stream to recognise Header Array files), "print".
// A file opened here is registered for the end of the run until closed.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// COMMON /oseq/: the outcome of the last opseq call.
//   omess: 0 none, 1 not open as asked, 3 writing or deleting a new file
//   failed, 4 an existing file was not found, 5 the name is a folder, 22
//   another compiler's binary file.
struct oseq_block {
  std::int32_t omess = 0;
  std::int32_t openiostat = 0;
  bool openiostatset = false;
  bool inqerr = false;
};
inline oseq_block oseq;

// COMMON /kxcvnm/: set by every opsfpn call. `convch` 'y' when the file
// opened is a converted copy; `convnm` the name opened; `convor` the name
// asked for.
struct kxcvnm_block {
  char convch = 'n';
  rt::ftext<512> convnm;
  rt::ftext<512> convor;
};
inline kxcvnm_block kxcvnm;

// Opens `fname` (at most 512 characters, trailing blanks counted) on `unit`.
// `dsrecl` is the wanted line length of a text file (0 none); `acrecl` gets
// the one used. A failed open is explained on the terminal and returns
// `openok` false; bad arguments stop the run.
// `creation` false opens the file without looking for creation information
// (a Command file's first line is the user's).
void opsfpn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, rt::text_ref errmes, bool creation = true);
void opflpn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype, bool& openok,
            rt::text_ref errmes);
// Opens an existing Command file as opflpn does with "old" and "formatted".
// A Command file is text the user wrote: its first line is never taken for
// creation information, whatever it begins with, and the unit is left at
// the first line.
void opcmfl(std::int32_t unit, std::string_view fname, bool& openok, rt::text_ref errmes);
// The opening itself, with up to four tries (one-second waits between), the
// write test of a new file and the registration for the end of the run.
// `form`: "formatted", "unformatted" or "stream".
void opseq(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, rt::text_ref errmes);
// Reports of another compiler's run-time after a failed open: none here.
void opnofh(std::string_view fname, std::int32_t flen, std::int32_t iostat, rt::text_ref errmes);

// Direct-access files. Status "old" or "new" (an existing file is deleted
// first); form "formatted" (record length `numc` characters) or
// "unformatted" (`numc` + 4 * (`numi` + `numr`) bytes).
void opdpfn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            std::int32_t numc, std::int32_t numi, std::int32_t numr, bool& openok, rt::text_ref errmes);
void opdir(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           std::int32_t numc, std::int32_t numi, std::int32_t numr, bool& result, rt::text_ref errmes);

// Prompted opening: the name is `name` (`knownm`) or asked through the
// dialogue, optionally offering `defnm` and appending `suffix`; after a
// failed open the user may give another name (in recovery mode).
void opsfl(std::int32_t unit, bool knownm, std::string_view name, std::string_view status, std::string_view ftype,
           bool appsuf, std::string_view suffix, bool offdef, std::string_view defnm, std::int32_t dsrecl,
           std::int32_t& acrecl, rt::text_ref usnam, std::int32_t& lusnam, bool ftfail, bool& openok,
           rt::text_ref errmes, bool creation = true);
void opapps(std::int32_t unit, std::string_view status, std::string_view ftype, std::string_view suffix,
            rt::text_ref fname, bool& openok, rt::text_ref errmes);
void opfile(std::int32_t unit, std::string_view status, std::string_view ftype, rt::text_ref fname, bool& openok,
            rt::text_ref errmes);
// The Command file named through the dialogue (a stored-input file, the
// terminal): opened as opfile opens an existing text file, and, as opcmfl,
// never read for creation information.
void opcmfile(std::int32_t unit, rt::text_ref fname, bool& openok, rt::text_ref errmes);
void opflps(std::int32_t unit, std::string_view status, std::string_view ftype, std::string_view namexs,
            std::string_view suffix, rt::text_ref fname, bool& openok, rt::text_ref errmes);
