/*
 * Keeps a run's settings in two shared blocks, as single characters in one string and as integers
 * in numbered slots, and converts between them and the flags, letters and names callers use.
 * Setters write a character and, where the setting has a unit number, its slot; queries decode the
 * character and check it first. The checking queries differ in what a bad character leads to:
 * always_stop leaves it in place, while reset_to_n and kxrec repair it to "n" before reporting.
 * kxrun_unset must come first and kxrun_defaults second, since the defaults leave some positions
 * and most slots as they were.
 */
#include "solver/base/run_control.h"

#include <array>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"

namespace {

// Converts the 1-based positions used throughout to the string's 0-based index, so position 12 is
// KXRCON[11]; p must be at least 1. It returns a reference, which lets the same call read and
// store.
char& pos(std::size_t p) { return kxrun.KXRCON[p - 1]; }
std::int32_t& slot(std::int64_t k) { return kxruni.kxrcni(k); }

struct run_control_compiler {
  std::string_view code;
  std::string_view name;
};
constexpr std::array<run_control_compiler, 10> kCompilers = {{{"L9", "LF90"},
                                                  {"L5", "LF95"},
                                                  {"I3", "IF32"},
                                                  {"I6", "IF64"},
                                                  {"4I", "IF64IT"},
                                                  {"??", "??"},
                                                  {"GU", "GFUnix"},
                                                  {"G3", "GF32"},
                                                  {"G6", "GF64"},
                                                  {"UN", "Unix"}}};

// A query whose value is not one of the allowed ones stops the run (unless
// an error-handling tag lets it go on: then the caller returns).
void always_stop(std::string_view caller, rt::text_ref errmes, std::string_view msg, std::int32_t type = 15300) {
  // The message goes into the caller's field before the stop, so the caller still holds it if
  // control comes back.
  errmes = msg;
  termination::error_stop(caller, errmes.view(), type);
}

// A query that puts "n" back: silent while an error is being handled,
// otherwise it stops the run.
void reset_to_n(std::size_t p, std::string_view caller, rt::text_ref errmes, std::string_view msg) {
  // The repair comes before the test for a pending error, so the silent path also leaves a valid
  // character and the next query of this position succeeds.
  pos(p) = 'n';
  // Returning here also keeps the text of the earlier error, which the assignment below would
  // overwrite.
  if (errmes.starts_with('E')) return;
  errmes = msg;
  termination::error_stop(caller, errmes.view(), 15300);
}

void yes_no(std::size_t p, bool v) { pos(p) = v ? 'y' : 'n'; }

// The flag at a position of the string, when it is "y" or "n".
bool read_yes_no(std::size_t p, bool& v) {
  const char c = pos(p);
  // On a bad character v is left untouched, so a caller that may carry on has to give it a value
  // itself. Capital "Y" is refused too; position 12, which uses it, has its own decoding.
  if (c != 'y' && c != 'n') return false;
  v = c == 'y';
  return true;
}

}  // namespace

// The file names in kxdfro_names are not cleared here. They do no harm, because kxdfro hands a
// name out only while position 20 or 22 holds "y".
void kxrun_unset() {
  kxrun = kxrun_block{};
  kxruni = kxruni_block{};
  kxstil_state = kxstil_block{};
}

// Positions 4, 6, 14, 24, 26, 29 and 30 and those after 38 are not written, nor are slots other
// than 6 and 7. After kxrun_unset they therefore still hold "?" and -1, which kxpvi relies on for
// slot 15.
void kxrun_defaults(std::string_view prname) {
  rt::errmes_t errmes;
  pos(1) = 'r';
  pos(2) = ' ';
  pos(3) = 'n';
  pos(5) = 'f';
  pos(7) = 'n';
  pos(8) = 'n';
  pos(9) = 'n';
  pos(10) = 'y';
  pos(11) = 'n';
  // The capital turns on both conversion and its echo; a small "y" would convert without echo.
  pos(12) = 'Y';
  pos(13) = 'y';
  pos(15) = 'y';
  pos(16) = 'd';
  pos(17) = 'y';
  pos(18) = 'n';
  pos(19) = 'n';
  pos(20) = 'n';
  pos(21) = 'n';
  pos(22) = 'n';
  pos(23) = 'n';
  pos(25) = 'n';
  // -1000 means that no file is to be deleted, as distinct from the -1 of a slot never set.
  slot(6) = -1000;
  slot(7) = -1000;
  kxscmp(errmes);
  kxsprn(prname, errmes);
}

// ---- Position 1 -------------------------------------------------------------

void kxrec(bool& isrec, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXREC";
  kx_callinfo::scope ci(kRn);
  const char c = pos(1);
  if (c == 'r' || c == 'n') {
    isrec = c == 'r';
    return;
  }
  // Repaired before any reporting, so a second call finds "n" and returns normally.
  pos(1) = 'n';
  isrec = false;
  if (errmes.starts_with('E')) return;
  errmes = "E-UNEXPECTED VALUE OF KXRCON(1:1)";
  peretm(kRn, errmes.view());
}

void kxsrec(bool isrec, rt::text_ref) {
  static constexpr char kRn[] = "KXSREC";
  kx_callinfo::scope ci(kRn);
  pos(1) = isrec ? 'r' : 'n';
}

// Only the first character is kept. The empty case is tested first because indexing an empty view
// is undefined.
void kxsapn(std::string_view abbrev) { pos(2) = abbrev.empty() ? ' ' : abbrev[0]; }

void kxsscc(bool iscon, rt::text_ref) {
  static constexpr char kRn[] = "KXSSCC";
  kx_callinfo::scope ci(kRn);
  pos(3) = iscon ? 'c' : 'n';
}

// ---- Positions 5, 7, 15, 17: queries that always stop on a bad value ---------

void kxfprt(bool& fullp, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXFPRT";
  kx_callinfo::scope ci(kRn);
  const char c = pos(5);
  // This position uses "f" and "b" rather than "y" and "n", so read_yes_no cannot decode it.
  if (c == 'f' || c == 'b') {
    fullp = c == 'f';
    return;
  }
  // Type 15500 replaces the default 15300, which makes this an ordinary error and not an internal
  // one.
  always_stop(kRn, errmes, "E-UNEXPECTED VALUE OF KXRCON(5:5)", 15500);
}

void kxsfpr(bool isfpr, rt::text_ref) {
  static constexpr char kRn[] = "KXSFPR";
  kx_callinfo::scope ci(kRn);
  pos(5) = isfpr ? 'f' : 'b';
}

void kxcmdf(bool& iscmdf, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXCMDF";
  kx_callinfo::scope ci(kRn);
  if (read_yes_no(7, iscmdf)) {
    return;
  }
  // If the stop lets control return, iscmdf still has whatever value the caller gave it and
  // position 7 keeps its bad character.
  always_stop(kRn, errmes, "E-UNEXPECTED VALUE OF KXRCON(7:7)");
}

void kxscmf(bool iscmdf, rt::text_ref) {
  static constexpr char kRn[] = "KXSCMF";
  kx_callinfo::scope ci(kRn);
  yes_no(7, iscmdf);
}

void kxefo(bool& efo, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXEFO";
  kx_callinfo::scope ci(kRn);
  if (read_yes_no(15, efo)) {
    return;
  }
  always_stop(kRn, errmes, "E-UNEXPECTED VALUE OF KXRCON(15:15)");
}

void kxsefo(bool efo, rt::text_ref) {
  static constexpr char kRn[] = "KXSEFO";
  kx_callinfo::scope ci(kRn);
  yes_no(15, efo);
}

void kxeci(bool& eci, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXECI";
  kx_callinfo::scope ci(kRn);
  if (read_yes_no(17, eci)) {
    return;
  }
  always_stop(kRn, errmes, "E-UNEXPECTED VALUE OF KXRCON(17:17)");
}

void kxseci(bool eci, rt::text_ref) {
  static constexpr char kRn[] = "KXSECI";
  kx_callinfo::scope ci(kRn);
  yes_no(17, eci);
}

void kxeha(rt::text_ref eha, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXEHA";
  kx_callinfo::scope ci(kRn);
  // Five characters hold "local" exactly, and the shorter answers are blank-padded to fit, as in
  // "on   ".
  if (eha.size() != 5) return always_stop(kRn, errmes, "E-LLEHA problem");
  switch (pos(13)) {
    case 'y':
      eha = "on";
      return;
    case 'n':
      eha = "off";
      return;
    case 'l':
      eha = "local";
      return;
    default:
      always_stop(kRn, errmes, "E-UNEXPECTED VALUE OF KXRCON(13:13)");
  }
}

void kxseha(std::string_view eha, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXSEHA";
  kx_callinfo::scope ci(kRn);
  // The length is checked before trimming, so trailing blanks count: "on" with three blanks
  // passes, with four it is refused.
  if (eha.size() > 5) return always_stop(kRn, errmes, "E-LEN(EHA) problem");
  std::string_view v = rt::trim(eha);
  // The comparison is case-sensitive, so "ON" is refused. A refused word leaves position 13 as it
  // was.
  if (v == "on") pos(13) = 'y';
  else if (v == "off") pos(13) = 'n';
  else if (v == "local") pos(13) = 'l';
  else always_stop(kRn, errmes, "E-Unexpected EHA");
}

// ---- Positions 8-12, 19, 23: queries that put "n" back ------------------------

void kxsil(bool& issil, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXSIL";
  kx_callinfo::scope ci(kRn);
  const char c = pos(8);
  if (c == 's' || c == 'n') {
    issil = c == 's';
    return;
  }
  // Set before reset_to_n, which returns silently while an error is pending; the caller then gets
  // the same answer as the repaired position.
  issil = false;
  reset_to_n(8, kRn, errmes, "E-Unexpected Report info in KXRCON(8:8)");
}

void kxssil(bool issil, rt::text_ref) {
  static constexpr char kRn[] = "KXSSIL";
  kx_callinfo::scope ci(kRn);
  pos(8) = issil ? 's' : 'n';
}

void kxsti(char& issti, std::int32_t& stiun, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXSTI";
  kx_callinfo::scope ci(kRn);
  const char c = pos(9);
  if (c == 'n' || c == 'u' || c == 'a') {
    issti = c;
    // With "n" there is no unit, and stiun keeps the caller's value.
    if (c != 'n') stiun = slot(1);
    return;
  }
  issti = 'n';
  reset_to_n(9, kRn, errmes, "E-Unexpected STI info in KXRCON(9:9)");
}

void kxssti(char issti, std::int32_t stiun, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXSSTI";
  kx_callinfo::scope ci(kRn);
  pos(9) = issti;
  // Only "a" and "u" carry a unit. Storing "n" leaves the old number in slot 1, where kxsti does
  // not read it.
  if (issti == 'a' || issti == 'u') {
    slot(1) = stiun;
  } else if (issti != 'n') {
    always_stop(kRn, errmes, "E-Unexpected ISSTI");
  }
}

void kxtlf(bool& testlf, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXTLF";
  kx_callinfo::scope ci(kRn);
  if (read_yes_no(10, testlf)) {
    return;
  }
  testlf = false;
  reset_to_n(10, kRn, errmes, "E-Unexpected Report info in KXRCON(10:10)");
}

void kxstlf(bool testlf, rt::text_ref) {
  static constexpr char kRn[] = "KXSTLF";
  kx_callinfo::scope ci(kRn);
  yes_no(10, testlf);
}

void kxsif(bool& sif, std::int32_t& sifun, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXSIF";
  kx_callinfo::scope ci(kRn);
  if (read_yes_no(11, sif)) {
    // The slot is read only when the flag is on, matching kxssif, which writes it only then.
    if (sif) sifun = slot(2);
    return;
  }
  sif = false;
  reset_to_n(11, kRn, errmes, "E-Unexpected SIF info in KXRCON(11:11)");
}

void kxssif(bool sif, std::int32_t sifun, rt::text_ref) {
  static constexpr char kRn[] = "KXSSIF";
  kx_callinfo::scope ci(kRn);
  yes_no(11, sif);
  if (sif) slot(2) = sifun;
}

void kxclf(bool& convlf, bool& echcon, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXCLF";
  kx_callinfo::scope ci(kRn);
  const char c = pos(12);
  // One letter carries two flags: "n" gives false and false, "y" gives true and false, "Y" gives
  // true and true.
  if (c == 'y' || c == 'Y' || c == 'n') {
    convlf = c != 'n';
    echcon = c == 'Y';
    return;
  }
  convlf = false;
  echcon = false;
  reset_to_n(12, kRn, errmes, "E-Unexpected Report info in KXRCON(12:12)");
}

void kxsclf(bool convlf, bool echcon, rt::text_ref) {
  static constexpr char kRn[] = "KXSCLF";
  kx_callinfo::scope ci(kRn);
  // Echo without conversion has no letter of its own: (false, true) stores "n" and reads back as
  // false for both.
  pos(12) = !convlf ? 'n' : echcon ? 'Y' : 'y';
}

void kxlog(char& logch, std::int32_t& logun, rt::text_ref errmes) {
  const char c = pos(19);
  if (c == 'n' || c == 'l' || c == 'b') {
    logch = c;
    // With "n" logun is not written, so callers must look at logch before using the unit.
    if (c != 'n') logun = slot(3);
    return;
  }
  logch = 'n';
  reset_to_n(19, "KXLOG", errmes, "E-Unexpected LOG info in KXRCON(19:19)");
}

void kxslog(bool islog, std::int32_t logun, std::string_view outch, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXSLOG";
  kx_callinfo::scope ci(kRn);
  // Switching the log off ignores outch and leaves the old unit in slot 3.
  if (!islog) {
    pos(19) = 'n';
    return;
  }
  // The unit is stored before the mode is checked, so a refused outch leaves the new unit beside
  // the old mode.
  slot(3) = logun;
  std::string_view m = rt::trim(outch);
  if (m == "l" || m == "b") pos(19) = m[0];
  else always_stop(kRn, errmes, "E-Unexpected OUTCH");
}

void kxrpt(bool& isrpt, std::int32_t& rptun, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXRPT";
  kx_callinfo::scope ci(kRn);
  if (read_yes_no(23, isrpt)) {
    if (isrpt) rptun = slot(5);
    return;
  }
  isrpt = false;
  reset_to_n(23, kRn, errmes, "E-Unexpected Report info in KXRCON(23:23)");
}

void kxsrpt(bool isrpt, std::int32_t rptun, rt::text_ref) {
  static constexpr char kRn[] = "KXSRPT";
  kx_callinfo::scope ci(kRn);
  yes_no(23, isrpt);
  if (isrpt) slot(5) = rptun;
}

// ---- Positions 21, 25 -----------------------------------------------------------

void kxistp(bool& isstop) {
  static constexpr char kRn[] = "KXISTP";
  kx_callinfo::scope ci(kRn);
  // Anything but "y" counts as no stop, the unset "?" included, so this query works even before
  // the defaults are set.
  isstop = pos(21) == 'y';
}

void kxsstp(bool isstop) {
  static constexpr char kRn[] = "KXSSTP";
  kx_callinfo::scope ci(kRn);
  yes_no(21, isstop);
}

void kxswer(bool iswerr, rt::text_ref) {
  static constexpr char kRn[] = "KXSWER";
  kx_callinfo::scope ci(kRn);
  yes_no(25, iswerr);
}

// ---- Compiler and program ---------------------------------------------------------

void kxccmp(rt::text_ref cmpile, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXCCMP";
  kx_callinfo::scope ci(kRn);
  // Six characters are needed for the longest names, such as "IF64IT". While an error is already
  // pending the check is waived and the lookup goes on with the short field.
  if (cmpile.size() < 6 && !errmes.starts_with('E')) return always_stop(kRn, errmes, "E-CMPILE not long enough");
  std::string_view code = kxrun.KXRCON.sub(27, 28);
  for (const run_control_compiler& c : kCompilers) {
    if (c.code == code) {
      rt::ftext<6> name(c.name);
      cmpile = name.view();
      return;
    }
  }
  always_stop(kRn, errmes, std::string("E-Unknown compiler:").append(code));
}

void kxscmp(rt::text_ref errmes) {
  rt::ftext<6> name(kBuildCompilerName);
  for (const run_control_compiler& c : kCompilers) {
    // The name is blank-padded to six characters here and the table's is not, so the comparison
    // has to disregard trailing blanks. The build's "GF64" finds code "G6".
    if (rt::text_equal(c.name, name.view())) {
      kxrun.KXRCON.set_sub(27, 28, c.code);
      return;
    }
  }
  always_stop("KXSCMP", errmes, std::string("E-Unknown compiler:").append(name.view()));
}

void kxccver(rt::text_ref compilerversionstring, rt::text_ref) { compilerversionstring = kBuildCompilerVersion; }

void kxprn(rt::text_ref prname) { prname = kxrun.KXRCON.sub(31, 38); }

void kxsprn(std::string_view prname, rt::text_ref errmes) {
  // Cutting or padding to eight characters makes the store cover positions 31-38 completely, so no
  // letters of a longer earlier name survive.
  rt::ftext<8> name(prname);
  nbtrcs(name, "UPPER", errmes);
  kxrun.KXRCON.set_sub(31, 38, name.view());
}

void kxpvi(std::int32_t& prveri, rt::text_ref) {
  static constexpr char kRn[] = "KXPVI";
  kx_callinfo::scope ci(kRn);
  // A negative slot, such as the initial -1, reads as version 1; a stored 0 is returned as 0.
  prveri = slot(15) < 0 ? 1 : slot(15);
}

void kxspvi(std::int32_t prveri) {
  static constexpr char kRn[] = "KXSPVI";
  kx_callinfo::scope ci(kRn);
  slot(15) = prveri;
}

// ---- Stored-input error positions --------------------------------------------------

void kxstil(std::string_view action, char issti, char& errch, std::int32_t& errlno, std::int32_t& errcno,
            std::int32_t& curlno, rt::text_ref errmes) {
  static constexpr char kRn[] = "KXSTIL";
  kx_callinfo::scope ci(kRn);
  // Only "n" selects the first set. Every other letter selects the second, so "u" and "a" share
  // one record.
  kxstil_set& s = kxstil_state.sets[issti == 'n' ? 0 : 1];
  std::string_view a = rt::trim(action);
  if (a == "b") {
    // Clears both sets, whichever one issti selected.
    kxstil_state = kxstil_block{};
  } else if (a == "s") {
    // Saving an error position does not touch the line count, which only "i" advances and "b"
    // clears.
    s.errch = errch;
    s.errlno = errlno;
    s.errcno = errcno;
  } else if (a == "i") {
    // Incremented before it is returned, so the first line after a clear is number 1.
    curlno = ++s.curlno;
  } else if (a == "?") {
    errch = s.errch;
    errlno = s.errlno;
    errcno = s.errcno;
    curlno = s.curlno;
  } else if (a == "L") {
    curlno = s.curlno;
  } else {
    always_stop(kRn, errmes, std::string("E-Unexpected ACTION=").append(action));
  }
}

void kxdfro(std::string_view action, bool& dfro, std::int32_t& dfroun, rt::text_ref drofil, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXDFRO";
  kx_callinfo::scope ci(kRname);
  bool isfatl = errmes.starts_with('E');
  // The parameters pos and slot hide the helper functions of the same names, which is why the
  // blocks are indexed directly in both lambdas.
  auto set = [&](std::size_t pos, std::int32_t slot, rt::ftext<512>& name) {
    // For the set actions dfro is an input: false withdraws the record, wiping its unit and name
    // along with the flag.
    if (dfro) {
      kxrun.KXRCON[pos - 1] = 'y';
      kxruni.kxrcni(slot) = dfroun;
      name = drofil.view().substr(0, std::min<std::size_t>(512, drofil.size()));
    } else {
      kxrun.KXRCON[pos - 1] = 'n';
      kxruni.kxrcni(slot) = -1000;
      name.blank();
    }
  };
  auto get = [&](std::size_t pos, std::int32_t slot, const rt::ftext<512>& name) {
    dfro = kxrun.KXRCON[pos - 1] == 'y';
    // Without a record the empty view blanks the caller's field, so a stale name is never
    // returned.
    drofil = dfro ? name.view() : std::string_view();
    dfroun = kxruni.kxrcni(slot);
  };
  // Each record joins a position, a slot and a name: 20, 6 and drofil_ok for a run without error,
  // 22, 7 and drofil_err for one with. The set and get calls must use the same three.
  if (rt::text_equal(action, "so")) set(20, 6, kxdfro_names.drofil_ok);
  else if (rt::text_equal(action, "se")) set(22, 7, kxdfro_names.drofil_err);
  else if (rt::text_equal(action, "?o")) get(20, 6, kxdfro_names.drofil_ok);
  else if (rt::text_equal(action, "?e")) get(22, 7, kxdfro_names.drofil_err);
  else if (!isfatl) {
    errmes = std::string("E-Unexpected ACTION ") + std::string(action);
    termination::error_stop(kRname, errmes, termination::prog_err_id);
  }
}
