/*
 * Reads the user's answers, from the terminal or a stored-input file, and checks them before
 * handing them on. Terminal reads in kxincs, and through it ansck and kxpaus, end in kxinc2, which
 * fetches a line, deals with control characters, echoes it and removes its comment. The integer
 * readers kxinnt, kxinim and kxbet build on kxinia. Recovery mode decides what a bad answer does:
 * with it the question is repeated, without it the run stops. Where the answers come from is
 * library state, and kxinc2 itself changes it when an incomplete stored-input file runs out.
 */
#include "solver/runctl/dialogue.h"

#include <iostream>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/runctl/text_input.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/ioerr.h"

namespace {

constexpr std::size_t mmline = 512;   // longest line read
constexpr std::int32_t mxtuse = 500;  // longest answer before its comment

using kx_output::say;

std::int32_t setting(std::string_view key) {
  std::int32_t v = 0;
  // Messages of the lookup stay in this local text and do not disturb the caller's errmes; the
  // value starts at 0.
  rt::errmes_t e;
  kxbnf1(key, v, e.ref());
  return v;
}

bool dialogue_recovery(rt::text_ref errmes) {
  bool isrec = false;
  kxrec(isrec, errmes);
  return isrec;
}

void stop(rt::text_ref errmes, std::string_view message, std::int32_t type) {
  // An empty message keeps whatever errmes already holds. The call may come back, so callers
  // return right after it.
  if (!message.empty()) errmes = message;
  termination::error_stop("KXINC2", errmes, type);
}

// Reads one line of the terminal; false at its end.
bool read_terminal(std::string& line, bool& error) {
  // A stream set in dialogue::state takes the place of standard input.
  std::istream& in = dialogue::state.terminal ? *dialogue::state.terminal : std::cin;
  error = false;
  // A last line without a newline still counts as read. Failure means the end of the input unless
  // the stream is bad, which is reported through error.
  if (!std::getline(in, line)) {
    error = in.bad();
    return false;
  }
  // Lines ending in CR LF would otherwise be refused below for holding a control character.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The question the input ran out on, the last line written before the read.
std::string what_was_read() {
  // Has to be fetched before anything else is written, since a new line of output takes the place
  // of the question.
  std::string q = kx_output::state.last_line;
  const std::size_t b = q.find_first_not_of(' ');
  q = b == std::string::npos ? "" : q.substr(b);
  // A raw string, so \\n here is the same text as "\\\\n" in the ordinary strings of this file.
  return q.empty() ? R"(\\n   (The input ended while the program was reading an answer.))"
                   : R"(\\n   (The input ended while the program was reading the answer to\\n     ")" + q + "\".)";
}

std::string source_name(char issti) { return issti == 'n' ? "terminal data (or input file)" : "Stored-input file"; }

}  // namespace

void kxcpmt(rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("kxcpmt");
  rt::ftext<20> os;
  rt::errmes_t e;
  kxwopsys(os.ref(), e.ref());
  if (os == "windows") say("\\\\n ");
}

void kxinc2(std::int32_t readun, rt::text_ref chstr, bool& doneok, rt::text_ref errmes) {
  bool textcut = false;
  // Drops the news that text was cut; callers who need it use the longer form.
  kxinc2(readun, chstr, doneok, errmes, textcut);
}

// True when `record`, its comment removed, holds non-blank text from column
// `from` + 1 on.
static bool kept_text_past(const std::string& record, std::size_t from) {
  // A record that is blank past the limit needs no search for a comment.
  if (rt::len_trim(record) <= from) return false;
  // kxisex gets a writable reference, so it works on a copy.
  std::string work = record;
  std::int32_t newlen = 0;
  rt::errmes_t e;
  kxisex(rt::text_ref(work), newlen, e.ref());
  const std::size_t kept = static_cast<std::size_t>(std::max<std::int32_t>(newlen, 0));
  // With a limit of 512 and a comment starting in column 500, nothing of value is lost and the
  // result is false. Real text in column 513 gives true.
  return kept > from && rt::len_trim(std::string_view(work).substr(0, kept)) > from;
}

void kxinc2(std::int32_t readun, rt::text_ref chstr, bool& doneok, rt::text_ref errmes, bool& textcut) {
  kx_callinfo::scope ci("KXINC2");
  // Set to true only just before the normal return, so a way out after an error leaves it false.
  doneok = false;
  textcut = false;
  const char tab = static_cast<char>(setting("tab"));
  const char ctrlz = static_cast<char>(setting("ctrlz"));
  const bool isrec = dialogue_recovery(errmes);

  for (;;) {  // one read
    if (readun == 0) kxcpmt(errmes);
    std::string line;
    char issti = 'n';
    std::int32_t stiun = 0;

    if (readun != 0) {
      // The setting can shorten the read length but not raise it above mmline.
      const std::size_t readlen = std::min<std::size_t>(mmline, static_cast<std::size_t>(setting("max read length")));
      rt::io_status st = rt::read_line(readun, line);
      // The end of the file counts as a failure too. In recovery mode the caller sees just doneok
      // false.
      if (!st.ok()) {
        say("\\\\n Error reading from file.");
        if (isrec) return;
        stop(errmes, "", termination::kUnexpectedInput);
        return;
      }
      if (line.size() > readlen) {
        // What lies past the read length is not read; the caller hears of
        // any text of the record that it would otherwise never see.
        textcut = kept_text_past(line, readlen);
        line.resize(readlen);
      }
    } else {
      for (;;) {
        // Asked again in every pass, because the source can change from 'a' to 'n' within this
        // loop.
        kxsti(issti, stiun, errmes);
        char ch = ' ';
        std::int32_t l = 0, c = 0, cur = 0;
        // Comes before the read; the line number used in the messages below is taken from kxstil
        // afterwards.
        kxstil("i", issti, ch, l, c, cur, errmes);
        bool got = false, error = false;
        if (issti == 'n') {
          got = read_terminal(line, error);
        } else {
          rt::io_status st = rt::read_line(stiun, line);
          got = st.ok();
          // For a stored-input file the end is not an error; it is handled further down.
          error = !got && !st.end_of_file();
        }
        if (error) {
          say("\\\\n Error reading your input.");
          if (!isrec) {
            stop(errmes, "", termination::kUnexpectedInput);
            return;
          }
          say("\\\\n Please input it again.");
          continue;
        }
        if (got) break;
        // End of the input: what was being read is said first.
        if (issti == 'n' || issti == 'u') say(what_was_read());
        if (issti == 'n') {
          say("\\\\n  **STOP since end of file reached during\\\\n    a read statement from default input unit *.");
          stop(errmes, "E--END OF FILE DURING READ", termination::kError);
          return;
        }
        if (issti == 'u') {
          errmes = "E--END OF FILE DURING READ";
          // A file that runs out has its own kind of stop and passes its unit, unlike the end of
          // the terminal input above.
          termination::error_stop("KXINC2", errmes, termination::kEndOfFile, std::nullopt, stiun);
          return;
        }
        if (issti != 'a') {
          stop(errmes, "E-Unexpected ISSTI", termination::kInternalError);
          return;
        }
        // The incomplete stored-input file has run out: the terminal takes
        // over and its answers are appended to the same file.
        kxssti('n', 0, errmes);
        kxssif(true, stiun, errmes);
        char logch = 'n';
        std::int32_t logun = 0;
        kxlog(logch, logun, errmes);
        // The log is set to both outputs, as the user now has to see the prompts on the terminal.
        if (logch != 'n') kxslog(true, logun, "b", errmes);
        bool endok = false;
        // The unit has been read to its end; this call comes before any answer is written to it.
        endseq(stiun, "formatted", endok, errmes);
        if (!endok) errmes = "E-ENDSEQ failed";
        kxiefn(0, stiun, "Finished reading incomplete Stored-input file", errmes);
        say("\\\\n  Please respond to the previous prompt and to all that follow.\\\\n  Your answers will be added to "
            "this Stored-input file.");
        kxcpmt(errmes);
      }
      // The cut is not reported through textcut: an unbroken answer that fills all 512 columns is
      // over mxtuse and is refused below.
      if (line.size() > mmline) line.resize(mmline);
      std::size_t len = rt::len_trim1(line);
      // A bare Enter gives an empty line, which is padded to one blank and so can serve as an
      // answer.
      line.resize(std::max(line.size(), len), ' ');

      // A Control-Z may only be followed by blank lines.
      char remembered = ' ';
      std::int32_t rline = 0, rpos = 0, cur = 0;
      // Returns the character remembered from an earlier line with its line and position, and the
      // current line number in cur.
      kxstil("?", issti, remembered, rline, rpos, cur, errmes);
      const std::string bracket =
          "[Having such a character before the end of the file will  confuse some compilers and editors.]\\\\n";
      if (remembered == ctrlz && !rt::trim(line).empty()) {
        say("\\\\n %% Found a Control-Z character in the " + source_name(issti) + "\\\\n   at character position " +
            std::to_string(rpos) + " in line " + std::to_string(rline) +
            ".\\\\n   Please remove this character and try again.\\\\n");
        say(bracket);
        stop(errmes, "E-Control character in Stored-input file/terminal input", termination::kError);
        return;
      }

      // Control characters: tabs become blanks; a final Control-Z is
      // remembered; anything else is refused.
      std::size_t first = std::string::npos;
      for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        // Tabs are replaced as the scan goes, so they do not count as the first bad character.
        if (line[i] == tab) {
          line[i] = ' ';
        } else if (c < 32 || c == 127) {
          if (first == std::string::npos) first = i;
        }
      }
      if (first != std::string::npos) {
        const char bad = line[first];
        const std::int32_t position = static_cast<std::int32_t>(first) + 1;
        // True when only blanks follow. In "y", Control-Z and two blanks, first is 1 and the
        // trimmed length is 2.
        const bool last_nonblank = first + 1 == rt::len_trim(line);
        // The messages show this copy, so the control characters themselves do not reach the
        // terminal or the log.
        std::string cleaned = line;
        for (char& c : cleaned)
          if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
        if (bad == ctrlz && last_nonblank) {
          char z = ctrlz;
          std::int32_t ln = cur, pos = position, dummy = 0;
          // Stored with its line and position, so the next pass can refuse text that follows it.
          kxstil("s", issti, z, ln, pos, dummy, errmes);
        } else if (bad == ctrlz) {
          say("\\\\n %% Found a Control-Z character in the " + source_name(issti) + "\\\\n   at character position " +
              std::to_string(position) + " in line " + std::to_string(cur) + " \\\\n" + std::string(rt::trim(cleaned)) +
              "\\\\n   Please remove this character and try again.\\\\n");
          say(bracket);
          stop(errmes, "E-Control character in Stored-input file/terminal input", termination::kError);
          return;
        } else {
          say("\\\\n %% Found a Control Character in the " + source_name(issti) + "\\\\n   at character position " +
              std::to_string(position) + " in line " + std::to_string(cur) + "\\\\n" + std::string(rt::trim(cleaned)) +
              "\\\\n   Please remove this character and try again.\\\\n");
          // The character was blanked in the line shown, so its code is the only way to identify
          // it.
          say("   [The offending character has ICHAR value " + std::to_string(static_cast<unsigned char>(bad)) +
              ".]\\\\n");
          stop(errmes, "E-Control character in Stored-input file/terminal input", termination::kError);
          return;
        }
        line = cleaned;
      }

      // Echo to terminal and log, and to the stored-inputs file.
      const std::string shown(rt::trim(line));
      say(shown);
      bool sif = false;
      std::int32_t sifun = 0;
      kxsif(sif, sifun, errmes);
      if (sif) kx_output::kx_to_out_1('f', sifun, shown);
    }

    std::size_t len = rt::len_trim1(line);
    std::string work = line.substr(0, std::min(len, line.size()));
    work.resize(len, ' ');
    std::int32_t newlen = 0;
    rt::text_ref wref(work);
    kxisex(wref, newlen, errmes);
    if (newlen <= 0) continue;  // a comment line: read the next one
    // Applies to answers only; a record of a file may use the whole read length.
    if (readun == 0 && newlen > mxtuse) {
      say("\\\\n %% Problem reading input from terminal (or STI file).\\\\n  Maximum number of characters accepted is " +
          std::to_string(mxtuse) + " but\\\\n   input line has at least " + std::to_string(newlen) +
          " non-comment characters.\\\\n");
      stop(errmes, "E-Terminal input too long", termination::kError);
      return;
    }
    const std::string_view kept = std::string_view(work).substr(0, static_cast<std::size_t>(newlen));
    // Tells a caller with a short text that the answer did not fit. Answering "yes" to ansck,
    // which has room for one character, yields 'y' and sets this. Trailing blanks do not count.
    if (rt::len_trim(kept) > chstr.size()) textcut = true;
    chstr = kept;
    doneok = true;
    return;
  }
}

void kxincs(rt::text_ref chstr, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINCS");
  bool doneok = false;
  kxinc2(0, chstr, doneok, errmes);
  // Reached when an error stop in kxinc2 has come back without an answer.
  if (!doneok) {
    errmes = "E-DONEOK problem";
    termination::error_stop("KXINCS", errmes, termination::kInternalError);
  }
}

void kxpaus(rt::text_ref ans, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXPAUS");
  kxincs(ans, errmes);
}

void ansck(char& choice, std::string_view chlist, rt::text_ref errmes) {
  for (;;) {
    rt::ftext<1> answer;
    kxincs(answer.ref(), errmes);
    choice = answer[0];
    // The answer is tried as typed before its case is swapped, so a list holding both cases can
    // tell them apart. With the list "bl ", the answer L fails first and is then returned as 'l'.
    if (chlist.find(choice) != std::string_view::npos) return;
    rt::ftext<1> swapped;
    chcs1(answer.view(), swapped.ref(), errmes);
    if (chlist.find(swapped[0]) != std::string_view::npos) {
      choice = swapped[0];
      return;
    }
    say(" Your choice '" + std::string(rt::trim(answer.view())) + "' is not one of those expected.");
    // A longer list is not written out; the user only learns that the answer was refused.
    if (chlist.size() <= 20) {
      say(" Your choice must be one of the following:");
      std::string all;
      for (char c : chlist) all += std::string("  ") + c;
      say(std::string(rt::trim(all)));
    }
    if (!dialogue_recovery(errmes)) {
      // If the stop comes back, choice still holds the refused character, so callers cannot assume
      // it is in the list.
      errmes = "E-Unexpected choice in batch";
      termination::error_stop("ANSCK", errmes, termination::kError);
      return;
    }
    say("Please enter your choice again.");
  }
}

void kxdfnm(bool& tryag, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXDFNM");
  tryag = false;
  // Without recovery no question is asked, and tryag stays false should the stop come back.
  if (!dialogue_recovery(errmes)) {
    termination::error_stop("KXDFNM", errmes, termination::kUnexpectedInput);
    return;
  }
  say("\\\\n Do you wish to enter a different file name?    [Y/n]");
  char answer = ' ';
  // A blank is allowed and means yes, the default.
  ansck(answer, " yn", errmes);
  if (answer == 'n' || answer == 'N') {
    say("  (Not attempting again to open the file.)");
    tryag = false;
  } else {
    tryag = true;
  }
}

void kxinia(std::int32_t dim, rt::farray_view<std::int32_t, 1> arr, std::int32_t st, std::int32_t number,
            std::int32_t jump, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINIA");
  // The array reader of the text data layer: free-form integers over as many
  // answers as needed; a mistyped one is shown, and asked for again in
  // recovery mode.
  bool doneok = false;
  kxini2(0, "kx", dim, arr, st, number, jump, doneok, errmes);
  if (!doneok) {
    errmes = "E-DONEOK problem";
    termination::error_stop("KXINIA", errmes, termination::kInternalError);
  }
}

void kxinnt(std::int32_t& value, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINNT");
  // A view of one element laid over the caller's variable, so the array reader stores the number
  // directly in it.
  rt::farray_view<std::int32_t, 1> one(&value, 1);
  kxinia(1, one, 1, 1, 1, errmes);
}

void kxinim(std::int32_t& value, std::int32_t minval, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXINIM");
  for (;;) {
    kxinnt(value, errmes);
    // The bound itself is accepted. If the stop below comes back, value holds the number that was
    // too small.
    if (value >= minval) return;
    say("\\\\n Your response must be greater than or equal to " + std::to_string(minval) + ".");
    if (!dialogue_recovery(errmes)) {
      termination::error_stop("KXINIM", errmes, termination::kUnexpectedInput);
      return;
    }
    say(" Please enter your response again.");
  }
}

void kxbet(std::int32_t low, std::int32_t high, std::int32_t& value, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXBET ");
  // Checked before asking: if low were above high no answer could pass, and in recovery mode the
  // loop would not end.
  tstlei(low, high, "E 1 110", errmes);
  if (errmes.starts_with('E')) {
    termination::error_stop("KXBET", errmes, termination::user_err_id);
    return;
  }
  for (;;) {
    kxinnt(value, errmes);
    // Both ends belong to the range: for 0 to 40, the answers 0 and 40 pass while -1 and 41 are
    // refused, each with its own message.
    if (value >= low && value <= high) return;
    if (value < low) {
      say("\\\\n Your input " + std::to_string(value) + " is lower than expected.\\\\n  It must be at least " +
          std::to_string(low) + ".");
    } else {
      say("\\\\n Your input " + std::to_string(value) + " is larger than expected.\\\\n  It must not be more than " +
          std::to_string(high) + ".");
    }
    if (!dialogue_recovery(errmes)) {
      errmes = "E-INVALID INPUT IN NON-RECOVERY MODE";
      termination::error_stop("KXBET", errmes, termination::kError);
      return;
    }
    say("\\\\n Please input the integer again.\\\\n  (It must be between " + std::to_string(low) + " and " +
        std::to_string(high) + ".)");
  }
}
