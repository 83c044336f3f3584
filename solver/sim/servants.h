// Master and servants of a simulation: the master hands some of the
// multi-step solutions of a subinterval to copies of this program (its
// servants), each started in a work folder of its own, and the two sides
// meet only through files in that folder.
//
// Master side:
//   ngstsl(k, debug179, errmes)    start servant k (its folder already filled)
//   ngmsse(...)                    look at the servants' stop files, no waiting
//   ngmwsf(...)                    wait until every started servant has ended
//   ngcssf(k, errmes)              tell servant k to stop as soon as it can
//   ngrslo(k, ksint, numcp, ...)   take servant k's results back
// Servant side:
//   ngslst(slavemuststop, errmes)  has the master told this servant to stop?
//   ngrssl(errmes)                 the master's set tables (servant set file)
//   ngrjsl(...)                    the job file (solver/sim/ngrjsl.h)
//
// Files of servant k, all in mslave::state.slaveworkdir[k-1] (names from
// mslave_methods::masterslavefilenames):
//   master-stop            written by the servant (ngcmsf): "outrange" when
//                          its updated values left their range, else the
//                          error message it stopped with
//   servant-stop           written by the master (ngcssf): stop now
//   servant-finished.ms0   written by the servant at its very end
//   servant-stderror.ms0   the servant's standard output and errors
//   servant-log.ms0        the servant's log
//
// A servant that stopped on an error, that ended without its finished file,
// with a nonzero exit code or by a signal stops the master: the master tells
// the other servants to stop, waits for them (every child is reaped), names
// the servant's folder and log and stops with the servant's message (or
// "E-Servant ... failed") as a user error (15500). "outrange" is not an
// error: the master is asked to skip the update ("8260") with contsi and
// rtsiok cleared, so that the subinterval is redone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace servants {

// The program a servant runs. Empty: this program's own file (the normal
// case); tests point it at a small stand-in.
inline std::string servant_program;

// Milliseconds between two looks at the servants while the master waits.
inline std::int64_t wait_poll_ms = 200;

// How long a master waits for a servant of an earlier run still at work in
// a servant folder (its master gone, it is ending) before it stops.
inline std::int64_t earlier_servant_wait_ms = 10000;

// Each servant of this master has one record (servants.cpp), never copied
// or moved, from its folder's making to the folder's removal: its folder's
// slot in the run's record of its folders (own_folders), the folder's lock
// while the master fills it, its process (its id only in
// mslave_methods::state.slaveprocesshandle), how and when it ended, and
// the names a failure report keeps.
//
// Servant k's exit code once reaped (-1 while running, never started or
// reaped elsewhere; 128 + the signal when a signal ended it).
std::int32_t exit_code(std::int32_t k);
// Every servant's record as before a run (tests' fresh start); no servant
// may be running.
void forget_servants();

// Makes servant k's work folder (mslave::state.slaveworkdir) as a folder of
// this run's own: mode 0700, never through a link; an existing one must be
// a real folder of this user closed to others. Only such a folder is ever
// emptied (kxdfld). Stops the run (15500) naming the folder otherwise.
// From then on a stop signal of the run (SIGTERM, SIGINT, SIGHUP) ends its
// servants first (SIGTERM, about three seconds, SIGKILL) and removes the
// files of their folders and the folders. A folder that a servant of an
// earlier run still holds (its lock, below) is waited for first.
void make_work_folder(std::int32_t k, rt::text_ref errmes);

// A servant holds its folder's lock (flock on the folder) from before its
// start to its end, however it ends. Waits up to earlier_servant_wait_ms
// for servant k's folder to be free, then stops the run (15500, "E-Servant
// folder in use by another run: <folder>"): a master never works in a
// folder beside a servant of another run.
void wait_until_folder_free(std::int32_t k, rt::text_ref errmes);

// The master takes servant k's folder's lock (waiting as above) and holds
// it while it empties and fills the folder; ngstsl hands it to the
// servant, which holds it from then on.
void hold_folder(std::int32_t k, rt::text_ref errmes);

// Every way a master ends but a stop signal (its normal end, its own error
// stop, a failed start of a later servant, a failed copy) ends here: each
// servant still running is ended (SIGTERM, about three seconds, SIGKILL)
// and reaped, and, unless `keep_folders`, each servant folder's regular
// files go with the folder. A servant whose failure the master reported
// keeps its log and standard-error file, which the report names. A stop
// signal does the same in its handler.
void end_servants(bool keep_folders);

// Servant side, at its start: a servant that its master started (the
// system sends it SIGTERM when the master ends) in a folder of the master's
// making ("...-ms<k>", this user's, closed to others) removes its folder's
// files when a stop signal finds its master gone. Otherwise nothing.
void servant_ends_with_master(std::int32_t k, std::string_view dir);
}  // namespace servants

// Starts servant k (1..3): this program with the one word "-servant<k>=<folder>"
// (the folder's full name), in that folder, its standard output and errors
// to servant-stderror.ms0 there. No shell is involved. The process id goes
// to mslave_methods::state.slaveprocesshandle[k-1] alone (the servant's
// owner reaps and ends it, not kxjobs' table). A program that cannot be
// started stops the run (15500, "E-Could not start servant"). `debug179`
// nonzero prints the program and its word.
void ngstsl(std::int32_t k, std::int32_t debug179, rt::text_ref errmes);

// The master reads the stop files of its started servants (those of
// multi-step solutions 1 .. nmstsl marked in mslave::state.doingkmstslbyslave)
// without waiting. A servant out of range: mastermuststop true, stopreason
// "outrange", masterjumpsto "8260", contsi and rtsiok false. A servant that
// stopped on an error (or ended without finishing): the master stops (see
// above). Otherwise nothing changes. `stopreason` is 70 characters and
// `masterjumpsto` 10.
void ngmsse(std::int32_t nmstsl, bool autac0, bool& mastermuststop, rt::text_ref stopreason,
            rt::text_ref masterjumpsto, bool& contsi, bool& rtsiok, rt::text_ref errmes);

// The master waits (sleeping between looks, through rt::clocks) until every
// started servant has ended and has been reaped, then answers as ngmsse.
// With `repmastservelapsed` it reports how long it waited for each servant.
// Afterwards no servant counts as started (doingkmstslbyslave cleared).
void ngmwsf(std::int32_t nmstsl, bool autac0, bool repmastservelapsed, bool& mastermuststop,
            rt::text_ref stopreason, rt::text_ref masterjumpsto, bool& contsi, bool& rtsiok, rt::text_ref errmes);

// Servant: true when the master has written this servant's stop file.
void ngslst(bool& slavemuststop, rt::text_ref errmes);

// Master: writes the stop file of the servant computing multi-step solution
// `thiskmstsl` (1..3).
void ngcssf(std::int32_t thiskmstsl, rt::text_ref errmes);

// Servant: reads the servant set file into the set tables (set sizes and
// element positions, the element names, the subset maps, the read codes).
// Stops with "E-Unable to open Slave Set file" when it cannot be opened;
// counts that do not fit the tables stop naming the file (15500).
void ngrssl(rt::text_ref errmes);

// Master: servant k's output file into plane k of fvinc5::mstsol (rows
// 1..tbcol, columns 1..nsubto+1, checked), the largest residual ratios raised
// to the servant's when larger, then the servant's updated-value work file
// of solution k and subinterval `ksint` copied over the master's own and the
// copy checked. `numcp` is the model's number of complementarities.
// Stops with "E-Unable to open Slave Output file" when the file cannot be
// opened; a failed copy stops naming both files (15500).
void ngrslo(std::int32_t k, std::int32_t ksint, std::int32_t numcp, rt::text_ref errmes);
