// Path names and temporary names.
//
//   rt::ftext<512> full; rt::errmes_t errmes;
//   kxflpn("/work/sim", "../data/x.har", full, errmes);  // "/work/data/x.har"
//   kxtmpn(".log", name, errmes);                         // "kxxx1.log", created empty
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// The full path name of `relativename` taken from the folder `directoryname`:
// "./" and "../" steps are resolved, an absolute name ("/...") is taken as
// it stands. A name beginning with another "." or a "../" that climbs above
// the folder given stops the run (15300); a result longer than 512
// characters (or than `fullname` when that is longer) stops it (15500).
void kxflpn(std::string_view directoryname, std::string_view relativename, rt::text_ref fullname,
            rt::text_ref errmes);
// The same under another routine name.
void kxflfn(std::string_view directoryname, std::string_view shortfilename, rt::text_ref fullfilename,
            rt::text_ref errmes);
// Whether a file (not a folder) of that name exists.
void kxflexst(std::string_view filename, bool& fileexists, rt::text_ref errmes);
// A temporary name "kxxx1" .. "kxx99" followed by `suffix` in the current
// folder, other than `nothis` (compared without regard to case, and only when
// of the same declared length as `fname`). The file is created empty and
// exclusively, so that the name is this run's; when all 99 are taken (or a
// creation fails for another reason) the name "kxxxx" + suffix is returned.
void kxtmn2(std::string_view suffix, std::string_view nothis, rt::text_ref fname, rt::text_ref errmes);
// Why the last `kxtmn2` could create no file: 0 when it created one or only
// found names taken, else the error of the creation that failed where no
// other name can do better (the folder refuses new files: no right to
// write, a read-only file system, a folder that is gone).
int kxtmn2_refusal();
void kxtmpn(std::string_view suffix, rt::text_ref fname, rt::text_ref errmes);
// Records the current folder and the running program's full path (once, at
// start-up) and writes them.
void kxpncd(rt::text_ref errmes);
// Length of `name` without trailing blanks, at least 1.
std::int32_t nlfnam(std::string_view name, std::int32_t maxlen, rt::text_ref errmes);
