/*
 * Turns a simulation record into CR LF text with one value a line, and back again. Writing builds
 * the whole text in memory before a file is touched; reading loads all lines, walks them once from
 * top to bottom and fills a scratch record that is copied over the caller's only on success. Apart
 * from the "#FILES" line the format has no tags, so the writer and the reader must agree line for
 * line: a line added to one shifts all that follows in the other. Faults come either as false with
 * an error text or as an exception, and one wrapper turns both into a message that names the line.
 */
#include "gui/sim/simrecfile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>

#include "gui/data/harrecords.h"
#include "gui/forms/qmutil.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simlocal.h"
#include "gui/support/caseresolve.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

namespace {

class Writer {
 public:
  void Line(const std::string& s) { out_ += s + kCrLf; }
  void Int(std::int64_t v) { Line(std::to_string(v)); }
  // One letter a flag with no separator, so {true, true, false} gives "TTF". Reader::Bools takes
  // the flags back by position, so both lists must keep the same order.
  void Bools(std::initializer_list<bool> b) {
    std::string s;
    for (bool x : b) s += x ? 'T' : 'F';
    Line(s);
  }
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
};

// Thrown by the reading helpers with only the fault in it; ReadGuarded catches it and adds the
// file, the line and what was expected there.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The file as a whole is of another kind: no line of it is at fault.
struct NotARecord : ReadError {
  using ReadError::ReadError;
};

// Where a reader stands in a file and what it looked for there: the line a
// hand-written file went wrong on, and what belongs on it.
std::string LineExpected(const std::string& FileName, std::size_t LineNo, const std::string& What) {
  return "File " + FileName + ", line " + std::to_string(LineNo) + ": expected " + What + ".";
}

// A cursor that moves only forward: pos_ is the next line to hand out, line_ the number of the
// last one asked for, and what_ the description that goes with it. A message made at any moment
// therefore speaks of the line just read.
class Reader {
 public:
  Reader(std::vector<std::string> lines, std::string name) : lines_(std::move(lines)), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  // The number of the line last read, from 1.
  std::int32_t LineNo() const { return static_cast<std::int32_t>(line_); }
  // The line last read (or looked for past the end) and what it should hold.
  std::string Where() const { return LineExpected(name_, line_, what_); }
  // What the next lines hold, for a fault found after they were read.
  void Expect(std::string What) { what_ = std::move(What); }
  std::string Line(std::string What) {
    what_ = std::move(What);
    line_ = pos_ + 1;
    if (pos_ >= lines_.size()) throw ReadError("Unexpected end of file");
    return lines_[pos_++];
  }
  // Takes a leading sign and the digits after it and ignores what follows, so " 12 files" reads as
  // 12. A line that starts with something else, as "x", leaves an empty string to convert and is
  // refused.
  std::int32_t Int(const std::string& What) {
    const std::string raw = Line(What + " (a whole number)");
    const std::string l = rtl::Trim(raw);
    std::size_t n = 0;
    if (!l.empty() && (l[0] == '-' || l[0] == '+')) n = 1;
    while (n < l.size() && std::isdigit(static_cast<unsigned char>(l[n]))) ++n;
    std::int32_t v = 0;
    // The message quotes the line untrimmed, so that it shows what the file really holds.
    if (!rtl::TryStrToInt(l.substr(0, n), v)) throw ReadError("Invalid numeric input \"" + raw + "\"");
    return v;
  }
  // A flag is true only for a capital "T"; another character or a line that is too short gives
  // false. "TFx" read into three flags gives true, false, false, and no content of the line is an
  // error.
  void Bools(const std::string& What, std::initializer_list<bool*> b) {
    const std::string l = Line(What);
    std::size_t i = 0;
    for (bool* x : b) {
      *x = i < l.size() && l[i] == 'T';
      ++i;
    }
  }

 private:
  std::vector<std::string> lines_;
  std::string name_;
  std::size_t pos_ = 0, line_ = 0;
  std::string what_;
};

// Gives back the error number of the text reader as a message. The too-large case is asked first
// because its text differs, a folder is described without the "not a regular file" ending, and the
// system's own error text serves when no kind was reported.
bool ReadAllLines(const std::string& FileName, std::vector<std::string>& Out, std::string& Err) {
  std::string kind;
  const int e = kxutil::ReadTextFileLines(FileName, Out, &kind);
  if (e == EFBIG)
    Err = "Unable to read file " + FileName + ": it is " + kind;
  else if (!kind.empty() && e != 0)
    Err = "Unable to open file " + FileName + ": it is " + kind + (e == EISDIR ? "" : ", not a regular file");
  else if (e != 0)
    Err = "Unable to open file " + FileName + ": " + std::strerror(e);
  return e == 0;
}

void TooManyFiles(int n) {
  qmutil::InternalErrorMessage("Sorry, there are too many files in this model. This model has " + std::to_string(n) +
                                   " files" + "\r\n" + "but the maximum this program can handle is " + "50" + ".",
                               0);
}

// A longer string comes back uncut and would push the later cells out of their columns; the table
// is therefore written this way only after OldTableExpresses has found no period cell longer than
// 8.
std::string RightAlign8(const std::string& s) { return s.size() >= 8 ? s : std::string(8 - s.size(), ' ') + s; }

// With cells of 8 characters the line is 36 long and the separators stand at columns 9, 18, 27 and
// 36. The first line has "!" at 9 and 18, by which ReadRecord tells a file with a "#FILES" section
// from the old form.
std::string FourCells(const std::array<std::string, 4>& c, bool First) {
  return c[0] + (First ? "!" : "|") + c[1] + (First ? "!" : "|") + c[2] + "|" + c[3] + "|";
}

bool Exists(const std::string& Dir, const std::string& Name) {
  return kxsysutils::FileExists(kxsysutils::ResolveNameCase(kxsysutils::MakeFullFileName(Dir, Name)));
}

// Whether older versions of the program would read the same closure and
// shocks table from the fixed-width table.
bool OldTableExpresses(const TSimRecord& R) {
  // The fixed-width table has rows for periods only, so an entry in the common row (row 0) has no
  // place in it.
  for (int c = 1; c <= 4; ++c)
    if (!R.CMFbits[0][c].empty()) return false;
  if (R.NumYear > 98) return false;
  for (int r = 1; r <= R.NumYear; ++r)
    for (int c = 1; c <= 4; ++c)
      if (R.CMFbits[r][c].size() > 8) return false;
  // The columns that have a start file, each with the file name of its own. Column 2 has none and
  // is not looked at.
  static const std::pair<int, const char*> own[] = {{1, "CMFSTARTB"}, {3, "CMFSTARTR"}, {4, "CMFSTARTP"}};
  for (const auto& [c, name] : own) {
    const std::string& cell = R.CMFbits[-1][c];
    const bool ownExists = Exists(R.SimDir, name);
    // The old table does not store start files: its reader takes them from the folder. An empty
    // cell is therefore only expressed when the folder holds no file that would be picked up, and
    // the answer can change with the folder's contents.
    if (cell.empty() && (Exists(R.SimDir, "CMFSTART") || ownExists)) return false;
    if (!cell.empty() && cell != name && cell != "CMFSTART") return false;
    // With both files in the folder the column's own file is preferred to the general one, so a
    // record that names "CMFSTART" would come back with the other.
    if (cell == "CMFSTART" && ownExists) return false;
    if (!R.CMFStartSuffixes[c].empty()) return false;
  }
  return true;
}

// The order is the format: 4 head lines, a count and 4 lines a model file, a count and 11 lines a
// user file, one line a period, "#FILES" with two lengths, 4 cells for each row and the flags.
// ReadRecord follows the same order.
void WriteRecord(const TSimRecord& R, Writer& w) {
  w.Line(std::to_string(R.NumYear) + " " + std::to_string(R.StartYear));
  for (int t = 1; t <= 3; ++t) w.Line(R.SimName[t]);
  w.Int(R.NumKESfiles);
  for (int i = 1; i <= R.NumKESfiles; ++i) {
    // An empty slot is written as a default entry, so that the count above still matches the
    // number of lines. The two arms make a temporary copy, which the reference keeps alive for
    // this pass of the loop.
    const TKESFileRec& k = R.KesFileDetails[i] ? *R.KesFileDetails[i] : TKESFileRec{};
    w.Line(k.KESLogName);
    w.Bools({k.IsInput, k.IsUpdated, k.IsSystem});
    w.Line(k.KesFileType);
    w.Line(k.KesLabellingInfo);
  }
  w.Int(R.NumUserFiles);
  for (int i = 1; i <= R.NumUserFiles; ++i) {
    const TUserFileRec& u = R.UserFileDetails[i];
    w.Line(u.LogicalName);
    w.Line(u.FilTyp);
    w.Line(u.KeyName);
    w.Bools({u.IsInput, u.IsUpdated});
    w.Line(u.LabellingInfo);
    w.Int(u.KesFilePurpose);
    w.Int(u.LagFile);
    for (int j = 0; j < 4; ++j) w.Int(u.InputUsage[static_cast<std::size_t>(j)]);
  }
  // Either branch writes exactly NumYear lines, and the reader counts on that to find "#FILES".
  // The cells are written again in full below, so a cell of 9 characters is not lost when only
  // notices stand here.
  if (OldTableExpresses(R)) {
    for (int r = 1; r <= R.NumYear; ++r)
      w.Line(FourCells({RightAlign8(R.CMFbits[r][1]), RightAlign8(R.CMFbits[r][2]), RightAlign8(R.CMFbits[r][3]),
                        RightAlign8(R.CMFbits[r][4])},
                       r == 1));
  } else {
    const std::string fam = kProductFamilyCell;
    const std::string contact = FourCells({"Contact_", fam, "Contact_", fam}, false);
    if (R.NumYear == 1) {
      w.Line(FourCells({"Update__", "Software", "Contact_", fam}, true));
    } else if (R.NumYear == 2) {
      w.Line("This____!Requires!Newer___|Software|");
      w.Line(contact);
    } else {
      w.Line("This____!sim_____!requires|newer___|");
      w.Line("version_|of______|this____|software|");
      // The two fixed lines above count towards the total: 4 periods give 2 of them and 2 contact
      // lines.
      for (int i = 0; i < R.NumYear - 2; ++i) w.Line(contact);
    }
  }
  w.Line("#FILES");
  // The lengths at which the reader splits a start file's name: "CMFSTARTP.cmf" is a stem of 9
  // characters and a suffix of 4.
  w.Line("9");
  w.Line("4");
  // Row -1 holds full file names, while the other rows hold stems to which the reader adds the
  // column's suffix. With 4 periods this makes 6 rows of 4 cells, 24 lines.
  for (int r = -1; r <= R.NumYear; ++r)
    for (int c = 1; c <= 4; ++c) w.Line(r == -1 ? R.CMFbitsFileName[r][c] : CellStemAsWritten(R, r, c));
  w.Bools({R.PerformSim[1], R.PerformSim[2], R.PerformSim[3]});
}

// A file written as other text than the plain text the writer makes says
// so, rather than that a number is bad; empty for plain text.
std::string FileKindFault(const std::string& Line, const std::string& FileName) {
  auto starts = [&](const char* b) { return Line.rfind(b, 0) == 0; };
  if (starts("\xEF\xBB\xBF"))
    return "File " + FileName + " begins with a byte-order mark: a simulation record is plain text without one";
  // Besides the two byte-order marks this knows UTF-16 without one by where the NUL bytes fall:
  // second byte for little-endian text ("4", NUL), first and third for big-endian (NUL, "4", NUL).
  // It must come before the general NUL test below, which would otherwise claim these files too.
  if (starts("\xFF\xFE") || starts("\xFE\xFF") || (Line.size() >= 2 && Line[0] != '\0' && Line[1] == '\0') ||
      (Line.size() >= 2 && Line[0] == '\0' && Line[1] != '\0' && Line.find('\0', 2) == 2))
    return "File " + FileName + " is UTF-16 text: a simulation record is plain text";
  if (Line.find('\0') != std::string::npos)
    return "File " + FileName + " holds a NUL byte in its first line: it is not a simulation record";
  return "";
}

const char* const kHeadExpected = "the number of periods and the first period's year, as \"3 2021\"";

std::string SimNameExpected(int SimType) {
  static const char* const kind[] = {"", "Base", "Rerun", "Policy"};
  return std::string("the ") + kind[SimType] + "'s sim name (letters, digits and \"_\")";
}

// Line 1: the number of periods and the first period's year.
void ReadHead(Reader& rd, long long& NumYear, long long& StartYear) {
  // Text after the second number is ignored. The kind of the file is looked into only when the
  // numbers fail to parse: in UTF-16 the "4" of "4 1998" is still read, but the NUL after it stops
  // the second number.
  const std::string first = rd.Line(kHeadExpected);
  std::istringstream head(first);
  if (head >> NumYear >> StartYear) return;
  const std::string kind = FileKindFault(first, rd.Name());
  if (!kind.empty()) throw NotARecord(kind);
  throw ReadError("Invalid numeric input \"" + first + "\"");
}

// Runs Read, which reads with rd and returns false with ErrorText for a
// fault of the line it stands on; a fault of a line names the line and what
// belongs there.
template <class Body>
bool ReadGuarded(Reader& rd, std::string& ErrorText, Body Read) {
  // Three ways to fail meet here: false with a text, a fault of the whole file, and a fault of a
  // line.
  try {
    if (Read()) return true;
    // An empty text stays empty, since it means that the user has already seen a message box.
    if (!ErrorText.empty()) ErrorText += "\r\n" + rd.Where();
  } catch (const NotARecord& e) {
    // This handler has to stand before the one for ReadError, its base class, which would
    // otherwise catch it and add a line number that says nothing about a file of the wrong kind.
    ErrorText = e.what();
  } catch (const ReadError& e) {
    ErrorText = std::string(e.what()) + "\r\n" + rd.Where();
  }
  return false;
}

// The notice lines that stand for the table older versions read, one a
// period, as the writer makes them.
std::string NoticeLinesExpected(int NumYear) {
  // Must stay the same text as the first notice line in WriteRecord. It only serves the message:
  // the reader accepts other wording as long as the separators stand in their columns.
  const std::string first = NumYear == 1   ? FourCells({"Update__", "Software", "Contact_", kProductFamilyCell}, true)
                            : NumYear == 2 ? "This____!Requires!Newer___|Software|"
                                           : "This____!sim_____!requires|newer___|";
  return "\"#FILES\" or the first of " + std::to_string(NumYear) + " notice lines (one a period), \"" + first + "\"";
}

// Reads the file into R; false with ErrorText (empty after the too-many-files
// message). A fault found on a line leaves the reader on that line.
bool ReadRecord(TSimRecord& R, Reader& rd, bool DoNotRerun, std::string& ErrorText) {
  {
    // Read in 64 bits so that the range checks see the number as written; only after them is it
    // narrowed to 32 bits. NumYear bounds the loops and row numbers below, so it must be checked
    // before any of them.
    long long n = 0, s = 0;
    ReadHead(rd, n, s);
    if (n < 1 || n > kMaxYear) {
      ErrorText = "Number of periods " + std::to_string(n) + " is outside 1 to 999";
      return false;
    }
    if (s < -100000 || s > 100000) {
      ErrorText = "Start year " + std::to_string(s) + " is not a year";
      return false;
    }
    R.NumYear = static_cast<std::int32_t>(n);
    R.StartYear = static_cast<std::int32_t>(s);
  }
  R.StartDataYear = R.StartYear - 1;
  for (int t = 1; t <= 3; ++t) {
    R.SimName[t] = rd.Line(SimNameExpected(t));
    // A name that passes sets the text back to empty. Checking right after each read leaves the
    // reader on the refused name's line.
    ErrorText = SimNameRefusal(R.SimName[t]);
    if (!ErrorText.empty()) return false;
  }
  R.NumKESfiles = rd.Int("the number of the model's logical files");
  if (R.NumKESfiles > kMaxFiles) {
    TooManyFiles(R.NumKESfiles);
    ErrorText.clear();
    return false;
  }
  if (R.NumKESfiles < 0) {
    ErrorText = "Number of model files " + std::to_string(R.NumKESfiles) + " is below 0";
    return false;
  }
  for (int i = 1; i <= R.NumKESfiles; ++i) {
    // The scratch record may come with a slot filled or empty; a filled one is reused, as each of
    // its fields shown here is overwritten.
    if (!R.KesFileDetails[i]) R.KesFileDetails[i] = std::make_unique<TKESFileRec>();
    TKESFileRec& k = *R.KesFileDetails[i];
    const std::string of = " of model file " + std::to_string(i) + " of " + std::to_string(R.NumKESfiles);
    k.KESLogName = rd.Line("the logical name" + of);
    rd.Bools("its flags input, updated, system, as \"TTF\"", {&k.IsInput, &k.IsUpdated, &k.IsSystem});
    k.KesFileType = rd.Line("the file type" + of + ", as \"har\"");
    k.KesLabellingInfo = rd.Line("the label" + of);
  }
  R.NumUserFiles = rd.Int("the number of user files (the model's logical files again, " +
                          std::to_string(R.NumKESfiles) + " of them, after their " +
                          std::to_string(4 * R.NumKESfiles) + " lines)");
  // Checked before the loop, because the count runs straight into the index of UserFileDetails.
  if (R.NumUserFiles < 0 || R.NumUserFiles > kMaxFiles) {
    ErrorText = "Number of user files " + std::to_string(R.NumUserFiles) + " is outside 0 to 50";
    return false;
  }
  for (int i = 1; i <= R.NumUserFiles; ++i) {
    TUserFileRec& u = R.UserFileDetails[i];
    const std::string of = " of user file " + std::to_string(i) + " of " + std::to_string(R.NumUserFiles);
    u.LogicalName = rd.Line("the logical name" + of);
    u.FilTyp = rd.Line("the file type" + of + ", as \"HAR\"");
    u.KeyName = rd.Line("the key" + of + " (the stem its updated files begin with)");
    rd.Bools("its flags input, updated, as \"TT\"", {&u.IsInput, &u.IsUpdated});
    u.LabellingInfo = rd.Line("the label" + of);
    u.KesFilePurpose = rd.Int("the purpose" + of + ": 0 output, 1 updated input, 2 lagged input, 3 constant input");
    u.LagFile = rd.Int("the number of the file" + of + " lags, 0 for none");
    u.InputUsage[0] = rd.Int("the number" + of + " itself");
    for (int j = 1; j <= 3; ++j)
      u.InputUsage[static_cast<std::size_t>(j)] = rd.Int("the input usage " + std::to_string(j) + of + ": " +
                                                         std::to_string(j));
    // Numbers of other files index the record later: they must name a user file.
    rd.Expect("the last 4 of the 11 lines" + of + ": its own number 1 to " + std::to_string(R.NumUserFiles) +
              " and the input usages 1, 2 and 3");
    // LagFile may be 0 for none, but the file's own number may not. Both are held against the
    // count and not against i, so a file may lag one that comes later: with 11 user files 11
    // passes and 12 is refused.
    bool bad = u.LagFile < 0 || u.LagFile > R.NumUserFiles || u.InputUsage[0] < 1 ||
               u.InputUsage[0] > R.NumUserFiles || u.KesFilePurpose < 0 || u.KesFilePurpose > 3;
    for (int j = 1; j <= 3; ++j)
      bad = bad || u.InputUsage[static_cast<std::size_t>(j)] < 1 || u.InputUsage[static_cast<std::size_t>(j)] > 3;
    if (bad) {
      ErrorText = "Details of user file " + std::to_string(i) + " are outside their bounds";
      return false;
    }
  }
  // The shape of this one line decides the form of all the rest: "#FILES" itself, "|" in the
  // separator columns for the old table, or "!" at 9 and 18 for lines to be skipped up to
  // "#FILES".
  std::string first = rd.Line(NoticeLinesExpected(R.NumYear));
  // Cut or filled to 36 characters so that a column can be asked for on a line of any length:
  // "garbage" gets 29 blanks and simply matches none of the forms.
  if (first.size() > 36) first.resize(36);
  std::string padded = first + std::string(36 - first.size(), ' ');
  auto at = [&](int col) { return padded[static_cast<std::size_t>(col - 1)]; };
  bool filesSection = false;
  R.CMFbitsRecordFile = rd.Name();
  // Clears the line numbers left from an earlier file. The old form sets none for the start-file
  // and common rows.
  R.CMFbitsLineNo.fill(TRange<std::int32_t, 1, 4>{});
  if (padded.rfind("#FILES", 0) == 0) {
    filesSection = true;
  } else if (at(9) == '|' && at(18) == '|' && at(27) == '|') {
    // The old form: the first line is period row 1.
    for (int r = 1; r <= R.NumYear; ++r) {
      std::string l = r == 1 ? first : rd.Line("the closure and shocks cells of period " + std::to_string(r));
      // The blanks let a short line be cut up as well; substr would throw for a cell that begins
      // past the end.
      l += std::string(36, ' ');
      for (int c = 1; c <= 4; ++c) {
        // Cell c begins at offset (c - 1) * 9, that is 0, 9, 18 and 27, and is 8 wide; the
        // separator after it is left out.
        R.CMFbits[r][c] = R.CMFbitsAsWritten[r][c] = WithoutBlanks(l.substr(static_cast<std::size_t>((c - 1) * 9), 8));
        R.CMFbitsLineNo[r][c] = rd.LineNo();
      }
    }
    for (int c = 1; c <= 4; ++c) R.CMFbits[0][c].clear();
    // Maps Base, Rerun and Policy to their closure or start-file columns. The old form has no line
    // for start files, so they are looked up in the record's folder and split into stem and
    // suffix.
    static const int cols[] = {1, 3, 4};
    for (int t = 1; t <= 3; ++t) {
      const int c = cols[t - 1];
      const std::string f = OldCMFStartFile(R.SimDir, t, true, true);
      if (!f.empty()) {
        R.CMFbits[-1][c] = rtl::ChangeFileExt(rtl::ExtractFileName(f), "");
        R.CMFStartSuffixes[c] = rtl::ExtractFileExt(f);
      } else {
        R.CMFbits[-1][c].clear();
        R.CMFStartSuffixes[c].clear();
      }
    }
    // Comes last because the file names follow from the cells and start files set above.
    UpdateCMFBitsFileNames(R);
  } else if (at(9) == '!' && at(18) == '!' && (at(27) == '|' || at(26) == '|')) {
    // The first notice line is already read, so NumYear - 1 are left: 3 for a record of 4 periods.
    // Their text is not compared with anything.
    for (int i = 0; i < R.NumYear - 1; ++i) {
      const std::string l =
          rd.Line("notice line " + std::to_string(i + 2) + " of " + std::to_string(R.NumYear) + " (one a period)");
      // "#FILES" too soon: the line it is on is named, not the line where
      // the count of notice lines ran out.
      if (l.rfind("#FILES", 0) == 0) {
        ErrorText = "Unexpected FirstLine for NewNewStyle : " + l + "\r\n\"#FILES\" came after " +
                    std::to_string(i + 1) + " notice line" + (i ? "s" : "") + ": a record has one a period (" +
                    std::to_string(R.NumYear) + " here) or none";
        return false;
      }
    }
    const std::string l = rd.Line("\"#FILES\" after the " + std::to_string(R.NumYear) +
                                  " notice lines (one a period; the first line gives " + std::to_string(R.NumYear) +
                                  " periods)");
    if (l.rfind("#FILES", 0) != 0) {
      ErrorText = "Unexpected FirstLine for NewNewStyle : " + l;
      return false;
    }
    filesSection = true;
  } else {
    ErrorText = "Unexpected FirstLine: " + first;
    return false;
  }
  if (filesSection) {
    // The declarators are evaluated from left to right, so the stem's length is read before the
    // suffix's, as written.
    const int l1 = rd.Int("the length of a CMF start file's stem, 9"), l2 = rd.Int("the length of its suffix, 4");
    // A negative length would become a huge one when cast to size_t below.
    if (l1 < 0 || l2 < 0 || l1 > 1000 || l2 > 1000) {
      ErrorText = "Unexpected lengths of CMF start file names: " + std::to_string(l1) + " " + std::to_string(l2);
      return false;
    }
    static const char* const column[] = {"", "Base closure", "Base shocks", "Policy closure", "Policy shocks"};
    // Rows and cells run as in the writer's loop. The line number is kept for each cell, so that a
    // later message can point to it.
    for (int r = -1; r <= R.NumYear; ++r)
      for (int c = 1; c <= 4; ++c) {
        const std::string row = r == -1  ? "the CMFSTART row (the Base's, \"N/A\", the Rerun's, the Policy's file)"
                                : r == 0 ? "the common row"
                                         : "the row of period " + std::to_string(r);
        const std::string l = rd.Line("cell " + std::to_string(c) + " (" + column[c] + ") of " + row +
                                      "; rows CMFSTART, common, then periods 1 to " + std::to_string(R.NumYear) +
                                      ", 4 lines each");
        R.CMFbitsLineNo[r][c] = rd.LineNo();
        if (r == -1) {
          R.CMFbitsFileName[-1][c] = l;
          // The line is read even where its content is not used, so that the following cells stay
          // in step.
          if (c == 2 || (c == 3 && DoNotRerun)) {
            R.CMFbits[-1][c] = "N/A";
          } else {
            R.CMFbits[-1][c] = l.substr(0, static_cast<std::size_t>(l1));
            // Guards the second substr, which throws when it starts past the end: a name of 6
            // characters with a stem length of 9 has no suffix.
            R.CMFStartSuffixes[c] = l.size() > static_cast<std::size_t>(l1)
                                        ? l.substr(static_cast<std::size_t>(l1), static_cast<std::size_t>(l2))
                                        : "";
          }
        } else {
          // In the common row a lone "?" means no entry; in a period's row it is kept as it
          // stands.
          R.CMFbits[r][c] = r == 0 && l == "?" ? "" : l;
          R.CMFbitsAsWritten[r][c] = R.CMFbits[r][c];
          R.CMFbitsFileName[r][c] = R.CMFbits[r][c] + ColumnSuffix(c);
        }
      }
  }
  // Reading ends with this line; lines after it are not looked at.
  rd.Bools("the last line: which of Base, Rerun, Policy are performed, as \"TTT\"",
           {&R.PerformSim[1], &R.PerformSim[2], &R.PerformSim[3]});
  return true;
}

}  // namespace

// The bound of 128 keeps out letters that isalnum may accept in some locales, and the cast is
// needed because isalnum is undefined for negative values. An empty name passes.
bool SimNameIsSafe(const std::string& Name) {
  for (char c : Name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) && c != '_')
      return false;
  return true;
}

// Both kinds of slash are refused on every platform. Without the cast, bytes from 128 up could be
// negative and be taken for control characters; as it is they pass, and so does an empty name.
bool ModelNameIsSafe(const std::string& Name) {
  if (Name == "." || Name == "..") return false;
  for (char c : Name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

std::string SimNameRefusal(const std::string& Name) {
  return SimNameIsSafe(Name) ? "" : "Sim name \"" + Name + "\" may hold only letters, digits and \"_\"";
}

std::string ModelNameRefusal(const std::string& Name) {
  return ModelNameIsSafe(Name) ? "" : "Model name \"" + Name + "\" must be a file name without a folder";
}

bool ReadWriteSimRecordToFile(TSimRecord& R, bool Read, const std::string& FileName, bool DoNotRerunBaseWithPolClosures,
                              std::string& ErrorText) {
  ErrorText.clear();
  if (!Read) {
    // WriteRecord uses both counts as loop bounds over the detail arrays, so they are checked
    // before it runs and before any text exists.
    if (R.NumKESfiles > kMaxFiles) {
      TooManyFiles(R.NumKESfiles);
      return false;
    }
    if (R.NumUserFiles > kMaxFiles) {
      ErrorText = "Number of user files " + std::to_string(R.NumUserFiles) + " is outside 0 to 50";
      return false;
    }
    Writer w;
    WriteRecord(R, w);
    return kxhar::WriteFileReplacing(FileName, w.Text(), ErrorText);
  }
  std::vector<std::string> lines;
  if (!ReadAllLines(FileName, lines, ErrorText)) return false;
  // The file is read into a copy; the record changes only when all of it was sound.
  auto scratch = std::make_unique<TSimRecord>();
  // The copy starts from the caller's record and not from defaults, because the file does not hold
  // everything: SimDir, which the old form needs to find start files, comes from there.
  InitialiseSimRec(*scratch);
  CopySimRecord(R, *scratch);
  Reader rd(std::move(lines), FileName);
  if (!ReadGuarded(rd, ErrorText, [&] { return ReadRecord(*scratch, rd, DoNotRerunBaseWithPolClosures, ErrorText); }))
    return false;
  CopySimRecord(*scratch, R);
  return true;
}

bool ReadYearsAndSimNames(const std::string& FileName, int& NumYear, int& StartYear,
                          TRange<std::string, 1, 3>& SimNames, std::string& ErrorText) {
  ErrorText.clear();
  std::vector<std::string> lines;
  if (!ReadAllLines(FileName, lines, ErrorText)) return false;
  Reader rd(std::move(lines), FileName);
  return ReadGuarded(rd, ErrorText, [&] {
    long long n = 0, s = 0;
    ReadHead(rd, n, s);
    NumYear = static_cast<int>(n);
    StartYear = static_cast<int>(s);
    for (int t = 1; t <= 3; ++t) {
      // The names make file names: they pass the check the full reader makes.
      const std::string name = rd.Line(SimNameExpected(t));
      ErrorText = SimNameRefusal(name);
      if (!ErrorText.empty()) return false;
      SimNames[t] = name;
    }
    return true;
  });
}

}  // namespace simdet
