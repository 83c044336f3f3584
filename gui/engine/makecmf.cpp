// The Command file writer.
#include "gui/engine/makecmf.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "gui/data/harhelp.h"
#include "gui/data/harrecords.h"
#include "gui/sim/cmfread.h"
#include "gui/engine/enginelocal.h"
#include "gui/engine/jobmodel.h"
#include "gui/sim/solmdlg.h"
#include "gui/sim/solvername.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/state/ssastate.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/textfile.h"
#include "runtime/regular_file.h"

namespace runeng {

namespace {

// The order is tied to the values 0 to 3 of KesFilePurpose, which AddInputOutputDataFilesToCMFFile
// uses as the index and also tests by number. A purpose outside that range gets an empty usage
// word.
const char* const kUsageWords[] = {"output", "updated input", "lagged input", "constant input"};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The words of a Command-file line (blanks and tabs separate; "=", ";",
// "(", ")", "," are words of their own; a quoted text is one word), each
// with its 0-based start.
struct TWord {
  std::string Text;
  std::size_t Start;
};
// Positions passed to GetNextWord2 count from 1, while Start counts from 0 so that it can go
// straight to std::string::insert. The scan ends at the first empty word, so no TWord in the
// result has an empty Text; IsCommentLine relies on this when it reads f[0].
std::vector<TWord> Words(const std::string& Line) {
  std::vector<TWord> r;
  int pos = 1;
  for (;;) {
    std::string w;
    int next = 0;
    GetNextWord2(Line, pos, w, next);
    if (w.empty()) break;
    // next stands just past the word and counts from 1, so both the word's length and one more
    // come off. A ";" with next = 10 gives 10 - 1 - 1 = 8, the ninth character of the line.
    r.push_back({w, static_cast<std::size_t>(next - static_cast<int>(w.size()) - 1)});
    // A position that does not move forward would give the same word again without end.
    if (next <= pos) break;
    pos = next;
  }
  return r;
}

// A line without words counts as a comment. A first word that begins with "!!" does not, because a
// doubled "!" stands for the character itself, as CmfLineTooLong also counts it.
bool IsCommentLine(const std::vector<TWord>& W) {
  if (W.empty()) return true;
  const std::string& f = W[0].Text;
  return f[0] == '!' && (f.size() == 1 || f[1] != '!');
}

bool HasSemicolon(const std::vector<TWord>& W) {
  return std::any_of(W.begin(), W.end(), [](const TWord& w) { return w.Text == ";"; });
}

// Opens a source file of the Command file for reading.
bool OpenSource(rtl::TextFile& In, const std::string& Name, std::string& ErrMsg,
                std::int64_t Bound = rt::kCommandPartBytes) {
  // A pipe would be waited on for ever, a device read without end.
  if (const std::string kind = rt::not_a_file_kind(Name); !kind.empty()) {
    ErrMsg = "File " + Name + " is " + kind + ", not a regular file";
    return false;
  }
  // The size is tested before the file is opened, so a file over Bound is refused as a whole and
  // none of its lines reach the Command file.
  if (const std::string large = rt::too_large(Name, Bound); !large.empty()) {
    ErrMsg = "File " + Name + " is " + large;
    return false;
  }
  std::string msg;
  if (!txtfile::TxtOpen(In, Name, msg)) {
    ErrMsg = msg;
    return false;
  }
  return true;
}

// Reads the next line; false at the end. A read failure sets Failed.
bool NextLine(rtl::TextFile& In, std::string& Line, bool& Failed) {
  // Reading the I/O result also resets it. Without this call an error left by an earlier operation
  // would be taken for a failure of this read.
  rtl::IOResult();
  // Eof can itself fail, and that looks like the end of the file. The result is therefore read
  // once more: zero means a true end, anything else sets Failed. Callers must test Failed after
  // their loop, since false alone does not tell the two apart.
  if (rtl::Eof(In)) return rtl::IOResult() == 0 ? false : (Failed = true, false);
  const bool got = rtl::ReadLn(In, Line);
  if (rtl::IOResult() != 0) {
    Failed = true;
    return false;
  }
  return got;
}

// A derived name (a table cell + suffix) as it is found in its folder; a
// cell may hold a folder (from Dir) or a full path.
std::string Resolved(const std::string& Dir, const std::string& Name) {
  return kxsysutils::ResolveNameCase(kxsysutils::MakeFullPathName(Dir, Name));
}

// The name a Begin and End comment give a copied-in file: the name found,
// with the folder its cell holds.
std::string ShownName(const std::string& Name, const std::string& Full) {
  // With the cell "shk\Y1.shf" and the file found as "C:\sim\shk\y1.shf", the folder "shk\" comes
  // from the first and "y1.shf" from the second, giving "shk\y1.shf".
  return rtl::ExtractFilePath(Name) + rtl::ExtractFileName(Full);
}

// One copied-in file between its Begin and End comments.
bool CopyBlock(TTextOut& F, const std::string& Title, const std::string& BeginName, const std::string& EndName,
               const std::function<bool()>& Body) {
  // Body must append to this same F and set the error text itself. When it fails, the Begin
  // comment and whatever it had added stay in F without an End comment, so the caller has to give
  // up the whole text.
  F.Line(" ");
  F.Line("! Begin " + Title + " file " + Quoted(BeginName));
  if (!Body()) return false;
  F.Line("! End " + Title + " file " + Quoted(EndName));
  F.Line(" ");
  return true;
}

}  // namespace

// ---- Writing files ----------------------------------------------------------------------

bool SaveTextOut(const TTextOut& T, const std::string& FileName, std::string& ErrMsg) {
  std::string reason;
  if (kxhar::WriteFileReplacing(FileName, T.Text, reason)) return true;
  ErrMsg = "Cannot create file " + FileName + ": " + reason + "[TxtCreate]";
  return false;
}

// Lines go into T as they are read, so after a read error T still holds those that came before it.
// The false result tells the caller not to use the text. ErrMsg is changed only on failure.
bool AppendFileLines(TTextOut& T, const std::string& FileName, bool ControlToBlank, std::string& ErrMsg,
                     std::int64_t Bound) {
  rtl::TextFile in;
  if (!OpenSource(in, FileName, ErrMsg, Bound)) return false;
  std::string line;
  bool failed = false;
  while (NextLine(in, line, failed)) T.Line(ControlToBlank ? txtfile::ControlCharsToSpace(line) : line);
  txtfile::TxtCloseSilent(in);
  if (failed) ErrMsg = "read error from file " + FileName;
  return !failed;
}

// Gives the form in which a name can stand in a statement, with quotes where it needs them, or
// refuses it with ErrMsg set. The loop takes each byte as unsigned: as a signed char, a byte of
// 128 or more would be negative, pass the test for less than 32 and cause accented names to be
// refused.
bool CmfFileName(const std::string& Name, std::string& Out, std::string& ErrMsg) {
  // The solver's reader takes "!" as the start of a comment even inside
  // quotes, so such a name cannot be written either.
  for (unsigned char c : Name)
    if (c == '"' || c == '!' || c < 32 || c == 127) {
      ErrMsg = "The file name " + Name + " holds a character that cannot be written into a job file";
      return false;
    }
  Out = kxutil::KXAddQuotes(Name);
  // Name holds no quote of its own at this point, so a leading one was put there by KXAddQuotes
  // and a second pair must not be added.
  if (Out.size() >= 2 && Out.front() == '"') return true;
  // These characters could end or split the statement if they stood bare, so a name such as
  // a=b.har is written as "a=b.har" in quotes.
  if (Out.find_first_of(";=#") != std::string::npos) Out = Quoted(Out);
  return true;
}

// Returns the number, from 1, of the first line over kCmfLineLimit, with its length in Length, or
// 0 if there is none. Only lines that start at an offset from From up to but not including To are
// measured. A line of exactly the limit passes.
int CmfLineTooLong(const TTextOut& T, std::size_t& Length, std::size_t From, std::size_t To) {
  Length = 0;
  int number = 0;
  for (std::size_t from = 0; from < T.Text.size() && from < To;) {
    std::size_t end = T.Text.find('\n', from);
    if (end == std::string::npos) end = T.Text.size();
    std::string_view line(T.Text.data() + from, end - from);
    // A carriage return belongs to the line ending and must not count towards the length.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    // Lines before From are counted but not measured, so the number returned is the line's place
    // in the whole text and not in the range.
    if (from < From) {
      from = end + 1;
      continue;
    }
    // The part before the comment, as the model finds it.
    std::size_t n = 0;
    // A single "!" starts the comment and ends the count. A doubled one counts as one character: i
    // moves by two and n by one. For "ab!!c!d" the count is 4, for a, b, one "!" and c.
    for (std::size_t i = 0; i < line.size(); ++i, ++n) {
      if (line[i] != '!') continue;
      if (i + 1 < line.size() && line[i + 1] == '!') {
        ++i;
        continue;
      }
      break;
    }
    if (n > kCmfLineLimit) {
      Length = n;
      return number;
    }
    from = end + 1;
  }
  return 0;
}

// ---- The CMFSTART file -------------------------------------------------------------------

bool ConvertStartWith(TTextOut& F, const std::string& SourceName, bool ControlToBlank, bool ManagedMMNZ,
                      std::string& ErrMsg) {
  rtl::TextFile in;
  if (!OpenSource(in, SourceName, ErrMsg)) {
    ErrMsg += " [ConvertStartWith]";
    return false;
  }
  bool inStatement = false, failed = false;
  std::string line;
  while (NextLine(in, line, failed)) {
    if (ControlToBlank) line = txtfile::ControlCharsToSpace(line);
    // When MMNZ is not managed for this run, the user's "start with" lines must stay in force, so
    // the lines are copied without looking at their words.
    if (!ManagedMMNZ) {
      F.Line(line);
      continue;
    }
    const std::vector<TWord> w = Words(line);
    if (IsCommentLine(w)) {
      F.Line(line);
      inStatement = false;
      continue;
    }
    const bool semi = HasSemicolon(w);
    if (!inStatement) {
      std::string first, second;
      std::int64_t next = 0, next2 = 0;
      kxutil::GetNextWord(line, 1, first, next);
      kxutil::GetNextWord(line, next, second, next2);
      // Only the opening words of a statement are compared, without regard to case; the name after
      // "with" is not tested. Text that reads "start with" on a continuation line is not touched,
      // because this branch runs only outside a statement.
      const bool startWith = rtl::SameText(w[0].Text, "start") && rtl::SameText(second, "with");
      // The prefix turns a single line into a comment, so it is used only when the statement also
      // ends on that line. "start with MMNZ = 500 ;" becomes "!(Dravolin - managing MMNZ) start
      // with MMNZ = 500 ;".
      F.Line(startWith && semi ? "!(Dravolin - managing MMNZ) " + line : line);
      inStatement = !semi;
    } else {
      F.Line(line);
      if (semi) inStatement = false;
    }
  }
  txtfile::TxtCloseSilent(in);
  if (failed) {
    ErrMsg = "read error from file " + SourceName + " [ConvertStartWith]";
    return false;
  }
  return true;
}

// ---- Shock files with period placeholders ------------------------------------------------

bool AppendShocks(TTextOut& F, const std::string& SourceName, const simdet::TSimRecord& R, int YearNo,
                  bool ControlToBlank, std::string& ErrMsg) {
  // The second word of a statement may be a placeholder for a period. It is cut out of the line,
  // and a slice clause naming the element for that period goes in before the ";" that ends the
  // statement. With YearNo 1, <year+1> gives offset 1 and prefix "Y"; if period 2 is described as
  // 2002, the clause is slice "Y2002".
  rtl::TextFile in;
  if (!OpenSource(in, SourceName, ErrMsg)) {
    ErrMsg += " [AppendShocks]";
    return false;
  }
  // Every failure inside the loop must leave through here, so that the source file is closed
  // before the return.
  auto fail = [&](const std::string& msg) {
    txtfile::TxtCloseSilent(in);
    ErrMsg = msg + " [AppendShocks]";
    return false;
  };
  // These four arrays share one index. The tags have no closing ">" because an offset or a "=" may
  // follow. <period has no unit of its own, so the unit check below stops after the first three
  // and the tag works with any TimeUnit.
  static const char* const kTags[] = {"<year", "<quarter", "<month", "<period"};
  static const char* const kUnits[] = {"year", "quarter", "month", ""};
  static const char* const kUnitFail[] = {"<year> only allowed for annual models",
                                          "<quarter> only allowed for quarterly models",
                                          "<month> only allowed for monthly models", ""};
  static const char* const kPlainPrefix[] = {"Y", "Q", "M", "P"};
  bool inStatement = false, sliceWanted = false, failed = false;
  std::string prefix, line;
  int offset = 0;
  std::int64_t lineNo = 0;
  while (NextLine(in, line, failed)) {
    ++lineNo;
    // A comment line leaves the statement state alone, so a comment between the lines of one
    // statement neither ends it nor loses the slice still to be written.
    if (IsCommentLine(Words(line))) {
      F.Line(line);
      continue;
    }
    if (ControlToBlank) line = txtfile::ControlCharsToSpace(line);
    // These values are reset only where a statement begins. They must last over its continuation
    // lines, since the ";" that takes the slice may come several lines after the placeholder.
    if (!inStatement) {
      sliceWanted = false;
      offset = 0;
      prefix.clear();
      std::string first, W;
      std::int64_t next1 = 0, next2 = 0;
      kxutil::GetNextWord(line, 1, first, next1);
      kxutil::GetNextWord(line, next1, W, next2);
      // The shortest placeholder, <year>, has six characters.
      if (W.size() > 5 && W.back() == '>') {
        std::string S = rtl::LowerCase(W);
        for (int t = 0; t < 4; ++t) {
          const std::string tag = kTags[t];
          if (S.compare(0, tag.size(), tag) != 0) continue;
          const std::string rest = S.substr(tag.size());
          if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
            const std::string N = rest.substr(1);
            if (!N.empty() && N.back() == '>') {
              const std::size_t eq = N.find('=');
              const std::string D = eq == std::string::npos ? N.substr(0, N.size() - 1) : N.substr(0, eq);
              std::int32_t d = 0;
              // TryStrToInt also refuses digits too large for 32 bits. In that case, or when the
              // text is not all digits, S keeps its sign, matches neither form below, and the word
              // stays in the line.
              if (harhelp::AllDigits(D) && rtl::TryStrToInt(D, d)) {
                offset = rest[0] == '+' ? d : -d;
                // With the offset taken out, the two forms below need no knowledge of it:
                // <year+1=B> becomes <year=b> and <year-2> becomes <year>.
                S = tag + (eq == std::string::npos ? std::string(">") : N.substr(eq));
              }
            }
          }
          break;
        }
        for (int t = 0; t < 3; ++t)
          if (S.compare(0, std::string(kTags[t]).size(), kTags[t]) == 0 && R.TimeUnit != kUnits[t])
            return fail(kUnitFail[t]);
        for (int t = 0; t < 4; ++t) {
          const std::string tag = kTags[t];
          if (S.compare(0, tag.size() + 1, tag + "=") == 0) {
            // The prefix as the user wrote it: elements are named in the
            // case of the set's file ("B2034", not "b2034").
            const std::size_t eq = W.find('=');
            // W still holds the offset, so the prefix is cut from behind its "=" up to the closing
            // ">". For <year+1=B>, of size 10 with eq at 7, that is one character from position 8:
            // "B". An empty prefix asks for no slice, and the placeholder stays.
            prefix = W.substr(eq + 1, W.size() - eq - 2);
            sliceWanted = !prefix.empty();
            break;
          }
          if (S == tag + ">") {
            prefix = kPlainPrefix[t];
            sliceWanted = true;
            break;
          }
        }
        if (sliceWanted) {
          // An offset may be as large as the file's digits allow.
          const std::int64_t target = static_cast<std::int64_t>(YearNo) + offset;
          if (target < -1 || target > simdet::kMaxYear)
            return fail("File " + SourceName + ", line " + std::to_string(lineNo) + ": placeholder " + W +
                        " refers to period " + std::to_string(target) + ", outside the periods of the simulation");
          line = line.substr(0, static_cast<std::size_t>(next1 - 1)) + " " +
                 line.substr(static_cast<std::size_t>(next2 - 1));
        }
      }
    }
    // The words are taken again here because cutting out the placeholder has moved the ";", and
    // the insert needs its place in the changed line.
    const std::vector<TWord> w = Words(line);
    auto semi = std::find_if(w.begin(), w.end(), [](const TWord& x) { return x.Text == ";"; });
    if (semi != w.end()) {
      if (sliceWanted)
        line.insert(semi->Start, " slice " + Quoted(prefix + R.StringDescForPeriod[YearNo + offset]) + " ");
      inStatement = false;
    } else {
      inStatement = true;
    }
    F.Line(line);
  }
  txtfile::TxtCloseSilent(in);
  if (failed) {
    ErrMsg = "read error from file " + SourceName + " [AppendShocks]";
    return false;
  }
  return true;
}

// ---- Closures and shocks ------------------------------------------------------------------

bool AddClosureShocksToCMF(const simdet::TSimRecord& R, int YearNo, int SimType, bool WithShocks,
                           bool WithPolicyShocks, TTextOut& F, std::string& ErrMsg) {
  // The tag is added behind the text already in ErrMsg, so a failure shows its path outwards, as
  // in "[AppendShocks][AddClosureShocksToCMF][MakeCMF]".
  auto failed = [&] {
    ErrMsg += "[AddClosureShocksToCMF]";
    return false;
  };
  const std::string& dir = R.SimDir;
  const std::string common = simdet::CommonClosureFileName(R, SimType);
  if (!common.empty() && !CopyBlock(F, "Common Closure", common, common, [&] {
        return AppendFileLines(F, Resolved(dir, common), true, ErrMsg, rt::kCommandPartBytes);
      }))
    return failed();
  // Period 0 gets the common closure only.
  if (YearNo > 0) {
    const std::string cls = simdet::ClosureFile(R, YearNo, SimType);
    if (!cls.empty()) {
      const std::string full = Resolved(dir, cls);
      const std::string shortName = ShownName(cls, full);
      if (!CopyBlock(F, "Period-specific Closure", shortName, shortName,
                     [&] { return AppendFileLines(F, full, true, ErrMsg, rt::kCommandPartBytes); }))
        return failed();
    }
  }
  if (!WithShocks) return true;
  if (SimType == 3 && WithPolicyShocks) {
    const std::string P = simdet::ExtraShockFile(R, YearNo, true);
    const std::string Q = simdet::CommonShocksFileName(R, SimType);
    // The common policy shocks depend on this test too: without an extra shock file for the
    // period, neither file is copied.
    if (!P.empty()) {
      F.Line("!");
      F.Line("! The (Extra) Policy Shocks");
      F.Line("! -------------------------");
      F.Line("!");
      if (!Q.empty() && !CopyBlock(F, "Common Policy Shocks", Q, Q, [&] {
            return AppendShocks(F, Resolved(dir, Q), R, YearNo, true, ErrMsg);
          }))
        return failed();
      // If both names are the same file, the block above has already copied it; a second copy
      // would give its shock statements twice.
      if (!rtl::SameText(P, Q)) {
        const std::string full = Resolved(dir, P);
        const std::string shortName = ShownName(P, full);
        if (!CopyBlock(F, "Period-specific Policy Shocks", shortName, shortName,
                       [&] { return AppendShocks(F, full, R, YearNo, true, ErrMsg); }))
          return failed();
      }
    }
  }
  if (WithPolicyShocks || SimType != 3) {
    F.Line("!");
    F.Line("! The Base Case Shocks");
    F.Line("! --------------------");
    F.Line("!");
  }
  // Only SimType 1 copies shock files under this heading. The other types that reach it get the
  // heading alone.
  if (SimType == 1) {
    const std::string cs = simdet::CommonShocksFileName(R, 1);
    if (!cs.empty() && !CopyBlock(F, "Common Shocks", cs, cs, [&] {
          return AppendShocks(F, Resolved(dir, cs), R, YearNo, true, ErrMsg);
        }))
      return failed();
    const std::string sh = simdet::ShockFile(R, YearNo, 1);
    if (!sh.empty()) {
      const std::string full = Resolved(dir, sh);
      const std::string shortName = ShownName(sh, full);
      if (!CopyBlock(F, "Period-Specific Shocks", shortName, shortName,
                     [&] { return AppendShocks(F, full, R, YearNo, true, ErrMsg); }))
        return failed();
    }
  }
  return true;
}

// ---- Data-file lines ----------------------------------------------------------------------

bool AddInputOutputDataFilesToCMFFile(TTextOut& F, const simdet::TSimRecord& R, int YearNo, int SimType,
                                      const TDataFileArgs& A, std::string& ErrMsg) {
  const bool inSSA = A.InSSA;
  // True only for the first period solved in an iteration: period 1 for SimType 1, PolStartYearNo
  // for the others. There ROREXT and ITER take the start files in the first iteration and, in
  // later ones, the updated files of the last period, R.NumYear, which carries results from one
  // iteration to the next.
  const bool atStart = A.DoTolmekRE && ((SimType == 1 && YearNo == 1) || (SimType != 1 && YearNo == A.PolStartYearNo));
  for (int i = 1; i <= R.NumUserFiles; ++i) {
    const simdet::TUserFileRec& u = R.UserFileDetails[i];
    std::string file;
    if (atStart && u.LogicalName == "ROREXT") {
      file = A.FirstREIteration ? A.REStartFileNames.ROREXT
                                : simdet::GetUpdatedFileName(R, R.NumYear, SimType, i, A.NoBaseRerun);
    } else if (atStart && u.LogicalName == "ITER") {
      file = A.FirstREIteration ? A.REStartFileNames.ITER
                                : simdet::GetUpdatedFileName(R, R.NumYear, SimType, i, A.NoBaseRerun);
    } else if (atStart && u.LogicalName == "EXTRA" && (SimType == 1 || A.PolStartYearNo == 1)) {
      // EXTRA takes its start file in each iteration, not just the first. When the policy run
      // starts after period 1, this branch is passed over and GetUserFileName chooses the file.
      file = A.REStartFileNames.EXTRA;
    } else {
      file = simdet::GetUserFileName(R, YearNo, SimType, i, A.UseFirstPeriodList, A.FirstPeriodFilesList, A.NoBaseRerun,
                                     A.PolStartYearNo);
    }
    const int purpose = u.KesFilePurpose;
    const std::string usage = purpose >= 0 && purpose <= 3 ? kUsageWords[purpose] : "";
    std::vector<std::string> names;
    if (purpose == 0) {
      names.push_back(inSSA ? file : Join(R.SimDir, file));
    } else if (inSSA) {
      // A varying file replaces a constant input in any period, but an updated input only in
      // period 1 and a lagged input only in period 2. In other periods the usual file is named.
      const bool periodFits = purpose == 3 || (purpose == 1 && YearNo == 1) || (purpose == 2 && YearNo == 2);
      for (int v = 0; v < std::min(ssa::state.NumVaryingParamFiles, ssa::kMaxVaryingParamFiles); ++v)
        if (periodFits && kxutil::FlexEqualStrings(ssa::state.VaryingParamFiles[static_cast<std::size_t>(v)].LogicalName,
                                                  u.LogicalName))
          names.push_back(ssa::VaryingParamFileForSSARun(
              {u.LogicalName, ssa::state.VaryingParamFiles[static_cast<std::size_t>(v)].TextForm}, A.SSASimNo));
      // An SSA input that does not vary is named without its folder.
      if (names.empty()) names.push_back(rtl::ExtractFileName(file));
    } else {
      // A slot folder above the first goes with the job: the Command file
      // left in the working folder names the working folder's inputs, so
      // that it runs again by hand (the inputs are complete there before
      // the part starts, and no part writes another's).
      names.push_back(A.SlotAboveOne ? kxsysutils::MakeFullPathName(R.SimDir, file) : file);
    }
    // A logical file can have several names here, since each matching varying file adds one, and
    // each name gets its own line.
    for (const std::string& g : names) {
      std::string q;
      if (!CmfFileName(g, q, ErrMsg)) return false;
      F.Line(simdet::CreateOutputFileInfo(u.LogicalName, q, usage));
    }
  }
  return true;
}

// ---- The whole file -----------------------------------------------------------------------

std::string CMFNameOfSim(const simdet::TSimRecord& R, int YearNo, int SimType, bool NoBaseRerun, bool InSSA,
                         const std::string& SSARunFolder) {
  std::string c = InSSA ? rtl::ChangeFileExt(simdet::GetSolutionFileNameInSpecDir(R, YearNo, SimType, SSARunFolder),
                                             filekind::kCommandFile)
                        : simdet::GetSimCMFFileName(R, YearNo, SimType, NoBaseRerun);
  // The later extension replaces whichever one the name had, so a base run and the other types
  // differ here even if the rest of their names is equal.
  if (SimType != 1) c = rtl::ChangeFileExt(c, ".TOP");
  return c;
}

// Puts the text together in the order of the statements and then either saves it as C or, when
// Composed is given, leaves it in Composed->Text and touches no file. That text is added to and
// not cleared, so it should come in empty; otherwise the line numbers in the messages count the
// older lines too.
bool MakeCMF(const simdet::TSimRecord& R, const std::string& ModelFile, int YearNo, int SimType,
             bool WithPolicyShocks, const TDataFileArgs& A, int ReleaseNumber, const kestypes::TSLMethod& SLMethod,
             const kestypes::TAutoAccMethod& AutoAccMethod, bool WriteUDC, std::string& ErrMsg,
             TCmfComposed* Composed) {
  const bool inSSA = A.InSSA;
  const std::string C = CMFNameOfSim(R, YearNo, SimType, A.NoBaseRerun, A.InSSA, A.SSARunFolder);
  ErrMsg.clear();
  TTextOut own;
  TTextOut& F = Composed ? Composed->Text : own;
  auto failed = [&] {
    // A Command file from an earlier run may have the same name. Deleting it keeps a failed call
    // from leaving old statements that could be run as if they were new.
    if (!Composed) kxutil::DeleteFile(C);
    ErrMsg += "[MakeCMF]";
    return false;
  };
  auto name = [&](const std::string& n, std::string& out) { return CmfFileName(n, out, ErrMsg); };
  // A statement of one value: the model takes a name of kCmfValueLimit
  // characters there, and would cut a longer one and write elsewhere.
  auto value = [&](const std::string& n, std::string& out) {
    if (!name(n, out)) return false;
    // The length is taken after quoting, so added quotes count: a name one character below the
    // limit is refused if it needs them.
    if (out.size() <= kCmfValueLimit) return true;
    ErrMsg = "The file name " + n + " is " + std::to_string(out.size()) + " characters long, more than the " +
             std::to_string(kCmfValueLimit) + " the model takes for it in the Command file " + C + ".";
    // OverLimit is set only for a name or line that is too long, which lets the caller tell this
    // from other failures.
    if (Composed) Composed->OverLimit = true;
    return false;
  };

  // Where the user's own lines stand (the CMFSTART file, the closure and
  // shocks files).
  std::size_t userFrom[2] = {0, 0}, userTo[2] = {0, 0};
  F.Line("! This Command file");
  F.Line("! " + C);
  // The version number holds two decimals, and a last part below 10 needs its zero: 405 is shown
  // as 4.05.
  F.Line("! was written by Dravolin (Version " + std::to_string(simdet::kDravolVersion / 100) + "." +
         std::string(simdet::kDravolVersion % 100 < 10 ? "0" : "") + std::to_string(simdet::kDravolVersion % 100) +
         " built 18/Feb/2020)");
  // The same flag is passed to ConvertStartWith, which comments out the user's own "start with"
  // lines, so the values written here are not set again further down.
  if (R.ChangedMMNZ[YearNo][SimType]) {
    F.Line(" ");
    F.Line("! New MMNZ etc values written by Dravolin");
    F.Line("!  as part of its role in Managing MMNZ - see Help for \"Manage MMNZ\"");
    F.Line("!  under the Run Preferences menu.");
    F.Line("! [As part of this, any \"start with mmnz\" statements you supplied");
    F.Line("!   will be commented out with the comment \"(Dravolin - managing MMNZ)\".]");
    F.Line("Start with MMNZ = " + std::to_string(R.StartWithMMNZ[YearNo][SimType]) + " ;");
    F.Line("Start with MMNZ1 = " + std::to_string(R.StartWithMMNZ1[YearNo][SimType]) + " ;");
    F.Line("Start with MMNZ2 = " + std::to_string(R.StartWithMMNZ2[YearNo][SimType]) + " ;");
    F.Line("! End of New MMNZ etc values");
  }
  const std::string start = simdet::CMFStartFile(R, SimType);
  if (!start.empty()) {
    const std::string shortName = rtl::ExtractFileName(start);
    F.Line(" ");
    F.Line("! Begin CMFSTART file " + Quoted(shortName));
    // The offset is taken after the Begin comment, and its partner before the End comment, so that
    // both comments count as the job's own lines in the length check.
    userFrom[0] = F.Text.size();
    if (!ConvertStartWith(F, start, true, R.ChangedMMNZ[YearNo][SimType], ErrMsg)) return failed();
    userTo[0] = F.Text.size();
    F.Line("! End CMFSTART file " + Quoted(shortName));
    F.Line(" ");
  }
  const std::string model = rtl::ChangeFileExt(ModelFile, "");
  std::string q;
  if (!value(inSSA ? Join(A.SSARunFolder, rtl::ExtractFileName(model)) : model, q)) return failed();
  F.Line("auxiliary files = " + q + ";");
  if (SimType != 1 && ReleaseNumber >= 78200) F.Line("auto_shocks = no ;");
  // The solution file takes the name of the Command file without its extension, so the two stand
  // side by side with the same stem.
  if (!value(rtl::ChangeFileExt(C, ""), q)) return failed();
  F.Line("Solution file = " + q + " ;");
  if (WriteUDC) F.Line("UDC file = yes ;");
  for (const std::string& l : solmdlg::SolMethodCmfLines(SLMethod, AutoAccMethod)) F.Line(l);

  // The description is one statement over several lines, ended by the ";" after the working
  // folder. Lines added between must hold no ";" of their own, or the rest would be read as a new
  // statement.
  F.Line("verbal description = ");
  F.Line("Simulation for " + R.StringDescForPeriod[YearNo] + " (" + YearOrPeriodString() + " number " +
         std::to_string(YearNo) + ")" + " of the " + simdet::SimTypeName(SimType));
  if (NoRerun())
    F.Line("Sim names are " + R.SimName[1] + "(Base) and " + R.SimName[3] + "(Policy)" + ".  Working Directory is:");
  else
    F.Line("Sim names are " + R.SimName[1] + "(Base), " + R.SimName[2] + "(Rerun) and " + R.SimName[3] + "(Policy)" +
           ".  Working Directory is:");
  std::string centred;
  if (!ssa::EllipsifyIfNecessary(R.SimDir, 'c', 'c', 77, centred, ErrMsg)) return failed();
  F.Line(centred + " ;");

  if (!AddInputOutputDataFilesToCMFFile(F, R, YearNo, SimType, A, ErrMsg)) return failed();
  for (int i = 1; i <= R.NumUserFiles; ++i) {
    const simdet::TUserFileRec& u = R.UserFileDetails[i];
    // Only a file that is both read and updated gets an "updated file" line.
    if (!u.IsInput || !u.IsUpdated) continue;
    std::string U = simdet::GetUpdatedFileName(R, YearNo, SimType, i, A.NoBaseRerun);
    if (!inSSA) U = Join(R.SimDir, U);
    if (!name(U, q)) return failed();
    F.Line("updated file " + u.LogicalName + " = " + q + ";");
  }
  F.Line("intermediate extra data = " + simdet::LongFilePattern(R, YearNo, SimType, A.NoBaseRerun) + " ;");
  userFrom[1] = F.Text.size();
  if (!AddClosureShocksToCMF(R, YearNo, SimType, true, WithPolicyShocks, F, ErrMsg)) return failed();
  userTo[1] = F.Text.size();
  // The job's own lines: a line of the user's files that is too long is
  // named by the model's report of the run, with its file and line.
  std::size_t length = 0;
  // Three ranges are measured: before the CMFSTART lines, between them and the closures, and after
  // the shocks. Without a CMFSTART file the first pair of offsets stays 0, so the first range is
  // empty and the second starts at the top of the text.
  int n = CmfLineTooLong(F, length, 0, userFrom[0]);
  if (n == 0) n = CmfLineTooLong(F, length, userTo[0], userFrom[1]);
  if (n == 0) n = CmfLineTooLong(F, length, userTo[1]);
  if (n > 0) {
    ErrMsg = "Line " + std::to_string(n) + " of the Command file " + C + " would be " + std::to_string(length) +
             " characters long before its comment, more than the " + std::to_string(kCmfLineLimit) +
             " the model reads in a line.";
    if (Composed) Composed->OverLimit = true;
    return failed();
  }
  if (Composed) return true;
  if (!SaveTextOut(F, C, ErrMsg)) return failed();
  return true;
}

}  // namespace runeng
