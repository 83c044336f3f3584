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
  void Bools(std::initializer_list<bool> b) {
    std::string s;
    for (bool x : b) s += x ? 'T' : 'F';
    Line(s);
  }
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
};

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Reader {
 public:
  Reader(std::vector<std::string> lines, std::string name) : lines_(std::move(lines)), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  bool AtEnd() const { return pos_ >= lines_.size(); }
  std::string Line() {
    if (AtEnd()) throw ReadError("Unexpected end of file " + name_);
    return lines_[pos_++];
  }
  std::int32_t Int() {
    const std::string l = rtl::Trim(Line());
    std::size_t n = 0;
    if (!l.empty() && (l[0] == '-' || l[0] == '+')) n = 1;
    while (n < l.size() && std::isdigit(static_cast<unsigned char>(l[n]))) ++n;
    std::int32_t v = 0;
    if (!rtl::TryStrToInt(l.substr(0, n), v))
      throw ReadError("Invalid numeric input in file " + name_ + " at line " + std::to_string(pos_));
    return v;
  }
  void Bools(std::initializer_list<bool*> b) {
    const std::string l = Line();
    std::size_t i = 0;
    for (bool* x : b) {
      *x = i < l.size() && l[i] == 'T';
      ++i;
    }
  }

 private:
  std::vector<std::string> lines_;
  std::string name_;
  std::size_t pos_ = 0;
};

bool ReadAllLines(const std::string& FileName, std::vector<std::string>& Out, std::string& Err) {
  const int e = kxutil::ReadTextFileLines(FileName, Out);
  if (e == EISDIR)
    Err = "Unable to open file " + FileName + ": it is a folder";
  else if (e != 0)
    Err = "Unable to open file " + FileName + ": " + std::strerror(e);
  return e == 0;
}

void TooManyFiles(int n) {
  qmutil::InternalErrorMessage("Sorry, there are too many files in this model. This model has " + std::to_string(n) +
                                   " files" + "\r\n" + "but the maximum this program can handle is " + "50" + ".",
                               0);
}

std::string RightAlign8(const std::string& s) { return s.size() >= 8 ? s : std::string(8 - s.size(), ' ') + s; }

std::string FourCells(const std::array<std::string, 4>& c, bool First) {
  return c[0] + (First ? "!" : "|") + c[1] + (First ? "!" : "|") + c[2] + "|" + c[3] + "|";
}

bool Exists(const std::string& Dir, const std::string& Name) {
  return kxsysutils::FileExists(kxsysutils::ResolveNameCase(kxsysutils::MakeFullFileName(Dir, Name)));
}

// Whether older versions of the program would read the same closure and
// shocks table from the fixed-width table.
bool OldTableExpresses(const TSimRecord& R) {
  for (int c = 1; c <= 4; ++c)
    if (!R.CMFbits[0][c].empty()) return false;
  if (R.NumYear > 98) return false;
  for (int r = 1; r <= R.NumYear; ++r)
    for (int c = 1; c <= 4; ++c)
      if (R.CMFbits[r][c].size() > 8) return false;
  static const std::pair<int, const char*> own[] = {{1, "CMFSTARTB"}, {3, "CMFSTARTR"}, {4, "CMFSTARTP"}};
  for (const auto& [c, name] : own) {
    const std::string& cell = R.CMFbits[-1][c];
    const bool ownExists = Exists(R.SimDir, name);
    if (cell.empty() && (Exists(R.SimDir, "CMFSTART") || ownExists)) return false;
    if (!cell.empty() && cell != name && cell != "CMFSTART") return false;
    if (cell == "CMFSTART" && ownExists) return false;
    if (!R.CMFStartSuffixes[c].empty()) return false;
  }
  return true;
}

void WriteRecord(const TSimRecord& R, Writer& w) {
  w.Line(std::to_string(R.NumYear) + " " + std::to_string(R.StartYear));
  for (int t = 1; t <= 3; ++t) w.Line(R.SimName[t]);
  w.Int(R.NumKESfiles);
  for (int i = 1; i <= R.NumKESfiles; ++i) {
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
      for (int i = 0; i < R.NumYear - 2; ++i) w.Line(contact);
    }
  }
  w.Line("#FILES");
  w.Line("9");
  w.Line("4");
  for (int r = -1; r <= R.NumYear; ++r)
    for (int c = 1; c <= 4; ++c) w.Line(r == -1 ? R.CMFbitsFileName[r][c] : R.CMFbits[r][c]);
  w.Bools({R.PerformSim[1], R.PerformSim[2], R.PerformSim[3]});
}

// Why the first line holds no counts: a file written as other text than the
// plain text the writer makes says so, rather than that a number is bad.
std::string FirstLineFault(const std::string& Line, const std::string& FileName) {
  auto starts = [&](const char* b) { return Line.rfind(b, 0) == 0; };
  if (starts("\xEF\xBB\xBF"))
    return "File " + FileName + " begins with a byte-order mark: a simulation record is plain text without one";
  if (starts("\xFF\xFE") || starts("\xFE\xFF") || (Line.size() >= 2 && Line[0] != '\0' && Line[1] == '\0') ||
      (Line.size() >= 2 && Line[0] == '\0' && Line[1] != '\0' && Line.find('\0', 2) == 2))
    return "File " + FileName + " is UTF-16 text: a simulation record is plain text";
  if (Line.find('\0') != std::string::npos)
    return "File " + FileName + " holds a NUL byte in its first line: it is not a simulation record";
  return "Invalid numeric input in the first line of file " + FileName;
}

// Reads the file into R; false with ErrorText (empty after the too-many-files message).
bool ReadRecord(TSimRecord& R, Reader& rd, bool DoNotRerun, std::string& ErrorText) {
  {
    const std::string first = rd.Line();
    std::istringstream head(first);
    long long n = 0, s = 0;
    if (!(head >> n >> s)) throw ReadError(FirstLineFault(first, rd.Name()));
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
    R.SimName[t] = rd.Line();
    ErrorText = SimNameRefusal(R.SimName[t]);
    if (!ErrorText.empty()) return false;
  }
  R.NumKESfiles = rd.Int();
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
    if (!R.KesFileDetails[i]) R.KesFileDetails[i] = std::make_unique<TKESFileRec>();
    TKESFileRec& k = *R.KesFileDetails[i];
    k.KESLogName = rd.Line();
    rd.Bools({&k.IsInput, &k.IsUpdated, &k.IsSystem});
    k.KesFileType = rd.Line();
    k.KesLabellingInfo = rd.Line();
  }
  R.NumUserFiles = rd.Int();
  if (R.NumUserFiles < 0 || R.NumUserFiles > kMaxFiles) {
    ErrorText = "Number of user files " + std::to_string(R.NumUserFiles) + " is outside 0 to 50";
    return false;
  }
  for (int i = 1; i <= R.NumUserFiles; ++i) {
    TUserFileRec& u = R.UserFileDetails[i];
    u.LogicalName = rd.Line();
    u.FilTyp = rd.Line();
    u.KeyName = rd.Line();
    rd.Bools({&u.IsInput, &u.IsUpdated});
    u.LabellingInfo = rd.Line();
    u.KesFilePurpose = rd.Int();
    u.LagFile = rd.Int();
    for (int j = 0; j < 4; ++j) u.InputUsage[static_cast<std::size_t>(j)] = rd.Int();
    // Numbers of other files index the record later: they must name a user file.
    if (u.LagFile < 0 || u.LagFile > R.NumUserFiles || u.InputUsage[0] < 1 || u.InputUsage[0] > R.NumUserFiles ||
        u.KesFilePurpose < 0 || u.KesFilePurpose > 3) {
      ErrorText = "Details of user file " + std::to_string(i) + " are outside their bounds";
      return false;
    }
    for (int j = 1; j <= 3; ++j)
      if (u.InputUsage[static_cast<std::size_t>(j)] < 1 || u.InputUsage[static_cast<std::size_t>(j)] > 3) {
        ErrorText = "Details of user file " + std::to_string(i) + " are outside their bounds";
        return false;
      }
  }
  std::string first = rd.Line();
  if (first.size() > 36) first.resize(36);
  std::string padded = first + std::string(36 - first.size(), ' ');
  auto at = [&](int col) { return padded[static_cast<std::size_t>(col - 1)]; };
  bool filesSection = false;
  if (padded.rfind("#FILES", 0) == 0) {
    filesSection = true;
  } else if (at(9) == '|' && at(18) == '|' && at(27) == '|') {
    // The old form: the first line is period row 1.
    for (int r = 1; r <= R.NumYear; ++r) {
      std::string l = r == 1 ? first : rd.Line();
      l += std::string(36, ' ');
      for (int c = 1; c <= 4; ++c) R.CMFbits[r][c] = WithoutBlanks(l.substr(static_cast<std::size_t>((c - 1) * 9), 8));
    }
    for (int c = 1; c <= 4; ++c) R.CMFbits[0][c].clear();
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
    UpdateCMFBitsFileNames(R);
  } else if (at(9) == '!' && at(18) == '!' && (at(27) == '|' || at(26) == '|')) {
    for (int i = 0; i < R.NumYear - 1; ++i) (void)rd.Line();
    const std::string l = rd.Line();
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
    const int l1 = rd.Int(), l2 = rd.Int();
    if (l1 < 0 || l2 < 0 || l1 > 1000 || l2 > 1000) {
      ErrorText = "Unexpected lengths of CMF start file names: " + std::to_string(l1) + " " + std::to_string(l2);
      return false;
    }
    for (int r = -1; r <= R.NumYear; ++r)
      for (int c = 1; c <= 4; ++c) {
        const std::string l = rd.Line();
        if (r == -1) {
          R.CMFbitsFileName[-1][c] = l;
          if (c == 2 || (c == 3 && DoNotRerun)) {
            R.CMFbits[-1][c] = "N/A";
          } else {
            R.CMFbits[-1][c] = l.substr(0, static_cast<std::size_t>(l1));
            R.CMFStartSuffixes[c] = l.size() > static_cast<std::size_t>(l1)
                                        ? l.substr(static_cast<std::size_t>(l1), static_cast<std::size_t>(l2))
                                        : "";
          }
        } else {
          R.CMFbits[r][c] = r == 0 && l == "?" ? "" : l;
          R.CMFbitsFileName[r][c] = R.CMFbits[r][c] + ColumnSuffix(c);
        }
      }
  }
  rd.Bools({&R.PerformSim[1], &R.PerformSim[2], &R.PerformSim[3]});
  return true;
}

}  // namespace

bool SimNameIsSafe(const std::string& Name) {
  for (char c : Name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) && c != '_')
      return false;
  return true;
}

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
  InitialiseSimRec(*scratch);
  CopySimRecord(R, *scratch);
  Reader rd(std::move(lines), FileName);
  try {
    if (!ReadRecord(*scratch, rd, DoNotRerunBaseWithPolClosures, ErrorText)) return false;
  } catch (const ReadError& e) {
    ErrorText = e.what();
    return false;
  }
  CopySimRecord(*scratch, R);
  return true;
}

bool ReadYearsAndSimNames(const std::string& FileName, int& NumYear, int& StartYear,
                          TRange<std::string, 1, 3>& SimNames, std::string& ErrorText) {
  ErrorText.clear();
  std::vector<std::string> lines;
  if (!ReadAllLines(FileName, lines, ErrorText)) return false;
  if (lines.size() < 4) {
    ErrorText = "Unexpected end of file " + FileName;
    return false;
  }
  std::istringstream head(lines[0]);
  if (!(head >> NumYear >> StartYear)) {
    ErrorText = FirstLineFault(lines[0], FileName);
    return false;
  }
  for (int t = 1; t <= 3; ++t) {
    // The names make file names: they pass the check the full reader makes.
    ErrorText = SimNameRefusal(lines[static_cast<std::size_t>(t)]);
    if (!ErrorText.empty()) return false;
    SimNames[t] = lines[static_cast<std::size_t>(t)];
  }
  return true;
}

}  // namespace simdet
