#include "gui/sim/modelload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>

#include "gui/data/auxinfo.h"
#include "gui/data/hardata.h"
#include "gui/data/harhelp.h"
#include "gui/data/harrecords.h"
#include "gui/sim/cmfread.h"
#include "gui/state/programs.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simlocal.h"
#include "gui/state/dravol.h"
#include "gui/state/optiontable.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/process/process.h"
#include "platform/window/window.h"
#include <filesystem>
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

namespace {

void ModelMsg(const std::string& Text, wnd::TMsgDlgType Type, bool Help, int HelpCtx) {
  workarea::KXMsgDlg(Text, Type, Help ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btn(wnd::mbOK), HelpCtx);
}

bool ReadLines(const std::string& Name, std::vector<std::string>& Out) {
  return kxutil::ReadTextFileLines(Name, Out) == 0;
}

}  // namespace

// ---- Information files ------------------------------------------------------------------------

void ReadMinFile(const std::string& MinFile, std::vector<std::string>& List, TSimRecord& R) {
  List.clear();
  R.NumKESfiles = 0;
  std::vector<std::string> lines;
  if (!ReadLines(MinFile, lines)) return;
  // The two heading lines are skipped once, before the first entry.
  std::size_t i = 2;
  while (i < lines.size()) {
    const std::string line = lines[i++];
    if (line == "#NROFILE") return;
    dravol::TDataFileInfo d;
    if (!dravol::ExtractDataFileInfo(line, d)) return;  // a line that cannot be split ends the entries
    const std::string lname = rtl::LowerCase(d.LogicalName);
    const bool system = !d.LogicalName.empty() && d.LogicalName[0] == '(';
    const bool take = R.NumKESfiles < kMaxFiles;
    if (take) {
      if (lname != "(solution)" && lname != "(equations)") List.push_back(line);
      ++R.NumKESfiles;
      if (!R.KesFileDetails[R.NumKESfiles]) R.KesFileDetails[R.NumKESfiles] = std::make_unique<TKESFileRec>();
      SetKESfileDetails(*R.KesFileDetails[R.NumKESfiles], d.LogicalName, d.Type, d.InOut == "in", d.Updated);
    }
    std::string desc;
    if (system) {
      desc = lname == "(terminal)" ? "Data read from terminal" : "";
    } else {
      if (i >= lines.size()) return;
      desc = rtl::TrimRight(lines[i++].substr(0, 80));
    }
    if (take) R.KesFileDetails[R.NumKESfiles]->KesLabellingInfo = desc;
  }
}

bool ReadDinFile(const std::string& DinFile, TSimRecord& R, int HelpCtx) {
  R.NumUserFiles = 0;
  for (int k = 1; k <= R.NumKESfiles; ++k) {
    if (!R.KesFileDetails[k] || R.KesFileDetails[k]->IsSystem || R.NumUserFiles >= kMaxFiles) continue;
    ++R.NumUserFiles;
    R.UserFileDetails[R.NumUserFiles] = TUserFileRec{};
    GetDefaultUserFileRec(R.NumUserFiles, *R.KesFileDetails[k], R.UserFileDetails[R.NumUserFiles]);
  }
  if (!kxsysutils::FileExists(DinFile)) return true;
  std::vector<std::string> lines;
  if (!ReadLines(DinFile, lines)) return false;
  std::string err;
  int cur = 0;
  for (const std::string& raw : lines) {
    const std::string line = rtl::Trim(raw);
    const int L = static_cast<int>(line.size());
    int pos = (!line.empty() && line[0] == '!') ? L + 1 : 1;
    while (pos <= L && err.empty()) {
      std::string kw, val;
      int next = 0, next2 = 0;
      runeng::GetNextWord2(line, pos, kw, next);
      if (kw.empty()) break;
      const int kwCol = next - static_cast<int>(kw.size());
      if (kw == ";") {
        pos = next;
        continue;
      }
      runeng::GetNextWord2(line, next, val, next2);
      if (val.empty()) {
        err = "A line containing \"" + kw + "\" does not end with \";\"";
        break;
      }
      pos = next2;
      const std::string k = rtl::LowerCase(kw);
      if (kwCol == 1) {
        if (k != "file") {
          err = "Expected \"file\" at start of line but found \"" + kw + "\"";
          break;
        }
        cur = UserFileNumber(R, val);
        if (cur == 0) err = "Unknown logical file \"" + val + "\"";
      } else if (cur == 0 && (k == "key" || k == "role" || k == "lagof" || k == "usage")) {
        // A ";" may open a line, but these are about the file a "file"
        // keyword at the start of a line named first.
        err = "Expected \"file\" at start of line but found \"" + kw + "\"";
      } else if (k == "key") {
        if (val.empty() || val == ";")
          err = "Expect logical file name after \"key\"";
        else
          R.UserFileDetails[cur].KeyName = val.substr(0, 3);
      } else if (k == "role") {
        const std::string v = rtl::LowerCase(WithoutBlanks(val));
        if (v == "lagged-input")
          R.UserFileDetails[cur].KesFilePurpose = 2;
        else if (v == "constant-input")
          R.UserFileDetails[cur].KesFilePurpose = 3;
        else
          err = "Unexpected word \"" + val + "\" (after \"role\")";
      } else if (k == "lagof") {
        const int n = UserFileNumber(R, val);
        if (n == 0)
          err = "Unknown logical file \"" + val + "\" (after lagof)";
        else
          R.UserFileDetails[cur].LagFile = n;
      } else if (k == "usage") {
        const int n = UserFileNumber(R, val);
        if (n == 0) {
          err = "Unknown logical file \"" + val + "\" (after usage)";
        } else {
          R.UserFileDetails[cur].InputUsage[0] = n;
          int found = 0;
          while (found < 3) {
            std::string w;
            int nx = 0;
            runeng::GetNextWord2(line, pos, w, nx);
            std::int32_t v = 0;
            // A word that is not an integer ends the integers, as the end of the line does.
            if (w.empty() || !rtl::TryStrToInt(w, v)) break;
            R.UserFileDetails[cur].InputUsage[static_cast<std::size_t>(found + 1)] = v;
            ++found;
            pos = nx;
          }
          if (found < 3)
            err = "Expect logical file then 3 integers after \"usage\". Only found " + std::to_string(found);
        }
      } else {
        err = "Unexpected word \"" + kw + "\"";
      }
    }
    if (!err.empty()) break;
  }
  if (!err.empty()) {
    ModelMsg(err + " in DIN file" + "\r\n" + DinFile + "\r\n" + "Unable to process this DIN file.", wnd::mtError, true,
             HelpCtx);
    return false;
  }
  std::string v;
  if (ValidateUserFileDetails(R, v)) return true;
  ModelMsg("Problem with Model Information on DIN file\r\n" + DinFile + "\r\n\r\n" + v + "\r\n\r\n" +
               "Use menu item \"Edit Dynamic Info File\" under the File menu to fix the problem.",
           wnd::mtError, true, HelpCtx);
  return false;
}

bool CheckModelFileDetailsAreOk() {
  std::string v;
  if (ValidateUserFileDetails(dravol::SimRec(), v)) return true;
  UpdateDINStatus(true);
  if (model.MinDinInfo.IsDinFile)
    ModelMsg("Problem with Model Information on DIN file\r\n" + model.MinDinInfo.DinFileName + "\r\n\r\n" + v +
                 "\r\n\r\n" + "Use menu item \"Edit Dynamic Info File\" under the File menu to fix the problem.",
             wnd::mtError, true, 7082);
  else
    ModelMsg("Problem with information on \"Other files\" page.\r\n\r\n" + v + "\r\n\r\n" +
                 "You may need to use a Dynamic Info File to fix this problem.\r\n" +
                 "See menu item \"Edit Dynamic Info File\" under the File menu.",
             wnd::mtError, true, 7082);
  return false;
}

// ---- Loading a model --------------------------------------------------------------------------

void ClearModel() {
  model.ModelFileName.clear();
  dravol::state.ModelLabel = "(None selected)";
}

bool IsPlaceholderDIN(const std::string& File) {
  // The placeholder is one short line; anything longer was written by someone else.
  std::ifstream in(File, std::ios::binary);
  if (!in) return false;
  std::string text(256, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (in.gcount() == 256) return false;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.rfind(kPlaceholderDINStart, 0) == 0 && text.find_first_of("\r\n") == std::string::npos;
}

void UpdateDINStatus(bool NoDummy) {
  if (model.ModelFileName.empty()) return;
  TMinDinInfo& mi = model.MinDinInfo;
  mi.DinFileName = ModelCompanion(model.ModelFileName, ".DIN");
  const bool exists = kxsysutils::FileExists(mi.DinFileName);
  // The program's own placeholder stands for the absence it replaces: a run
  // recorded without a DIN file stays good when the window writes one.
  mi.IsDinFile = exists && !IsPlaceholderDIN(mi.DinFileName);
  if (!exists && !dravol::state.BatchMode && !NoDummy) {
    std::string e;
    (void)kxhar::WriteNewFile(mi.DinFileName, kPlaceholderDINStart + rtl::DateToStr(rtl::Date()) + "\r\n", e);
  }
  mi.DinFileId = mi.IsDinFile ? kxutil::GetFileId(mi.DinFileName) : 0;
}

std::string DamagedModelTableText(const std::string& Model, const std::string& Table, const std::string& Routine,
                                  const std::string& Why) {
  return "The Auxiliary file\r\n   " + Table + "\r\nof the Model " + Model + "\r\nis damaged: routine " + Routine +
         " cannot read it.\r\n" + Why + "\r\nPlease make the Model again, or choose another Model.";
}

std::string DamagedModelFileText(const std::string& Model, const std::string& File, const std::string& What) {
  return "The Auxiliary file\r\n   " + File + "\r\nof the Model " + Model + "\r\nis damaged: " + What +
         ".\r\nPlease make the Model again, or choose another Model.";
}

namespace {

// The bytes of a statement file's record that its checks read at most.
constexpr std::uint32_t kAxsBytesHeld = 1024;

// The statement file is a run of records, each its length, its bytes and its
// length again, the first the name of its version record: a copy that failed
// is empty or stops inside a record, and the model would blame its version.
// A file that does not begin so is left to the model, which names it. The
// records' first bytes (at most kAxsBytesHeld) go to Records.

std::string StatementFileDamage(const std::string& File, std::vector<std::string>& Records) {
  Records.clear();
  std::ifstream in(File, std::ios::binary);
  if (!in) return "";
  in.seekg(0, std::ios::end);
  const std::int64_t size = in.tellg();
  in.seekg(0);
  if (size == 0) return "it is empty";
  std::int64_t at = 0;
  for (int n = 1; at < size; ++n) {
    std::uint32_t lead = 0, trail = 0;
    if (n == 1) {
      // A file shorter than the version record's name that begins as it
      // does was cut inside it. The name in its place with another length
      // than its 4 bytes before it is damage of that record, which the
      // model would meet only once the run had begun.
      const std::string start("\4\0\0\0XSVN", 8);
      std::string first(8, '\0');
      in.read(first.data(), 8);
      first.resize(static_cast<std::size_t>(in.gcount()));
      if (first.size() == 8 && first.compare(4, 4, start, 4, 4) == 0 && first.compare(0, 4, start, 0, 4) != 0) {
        std::int32_t length = 0;
        std::memcpy(&length, first.data(), 4);
        return "its record 1 has the length " + std::to_string(length) +
               ", where the Model reads the 4 bytes of the name XSVN of its version record";
      }
      if (first != start.substr(0, first.size())) return "";
      if (first.size() < start.size()) return "it stops inside its record 1";
      in.clear();
      in.seekg(0);
    }
    if (size - at < 8 || !in.read(reinterpret_cast<char*>(&lead), 4) || lead > static_cast<std::uint64_t>(size - at - 8))
      return "it stops inside its record " + std::to_string(n);
    // What the checks read of a record lies in its first bytes (the longest
    // data record of a group is 516 bytes): a long statement record is not
    // held whole.
    std::string bytes(std::min<std::uint32_t>(lead, kAxsBytesHeld), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    in.seekg(at + 4 + lead);
    if (!in.read(reinterpret_cast<char*>(&trail), 4) || trail != lead)
      return "its record " + std::to_string(n) + " does not end as it begins";
    Records.push_back(std::move(bytes));
    at += 8 + lead;
  }
  return "";
}

// The counts of the statement file's groups the Model reads in order: the
// version record, then the groups BENF, FVEN and BPNF, each its name's
// record and its data records (a 4-byte field, then 4-byte values, or text).
struct TAxsCount {
  const char* Name;
  const char* Group;
  int Record;  // of the group, from 1
  int Value;   // of the record, from 1
};

constexpr TAxsCount kAxsCounts[] = {
    {"NUMCVC", "BENF", 1, 1}, {"XCVCSN", "BENF", 1, 2},       {"NUMBVC", "BENF", 1, 3},
    {"XBVCSN", "BENF", 1, 4}, {"NUMIG", "BENF", 2, 1},        {"TCSRIG", "BENF", 2, 2},
    {"TCSMVC", "BENF", 2, 3}, {"NUMIN", "BENF", 3, 1},        {"NUMFM", "BENF", 4, 1},
    {"TOPEQOCCINFO", "BENF", 5, 1}, {"TOPVCOCCINFO", "BENF", 5, 2},
    {"MXFVRS", "FVEN", 1, 1}, {"MXFVIS", "FVEN", 1, 2},       {"MXFVLG", "FVEN", 1, 3},
    {"MXFVOP", "FVEN", 1, 4}, {"MXFVIN", "FVEN", 1, 5},       {"MXFVRC", "FVEN", 1, 6},
    {"MXFVIC", "FVEN", 1, 7}, {"MXFVNS", "FVEN", 1, 8},       {"MXFVSTR", "FVEN", 1, 9},
    {"NUMCS", "BPNF", 2, 1},  {"NUMVC", "BPNF", 2, 2},        {"NUMEQ", "BPNF", 2, 3},
    {"NUMFL", "BPNF", 2, 4},  {"NUMST", "BPNF", 2, 5},        {"NUMSS", "BPNF", 2, 6},
    {"NUMRD", "BPNF", 2, 7},  {"NUMWR", "BPNF", 2, 8},        {"NUMDS", "BPNF", 2, 9},
    {"NVCSTN", "BPNF", 2, 10}, {"NEQSTN", "BPNF", 2, 11},     {"NCSSTN", "BPNF", 2, 12},
    {"NUMAS", "BPNF", 2, 13}, {"NUMTR", "BPNF", 2, 14},       {"NUMCP", "BPNF", 2, 15},
    {"NEQPG", "BPNF", 3, 1},  {"NDSPG", "BPNF", 3, 2},        {"NWRPG", "BPNF", 3, 3},
    {"TNUMCE", "BPNF", 3, 4}, {"NEQSTP", "BPNF", 3, 5},
};

// The bytes each data record of a group must hold.
struct TAxsGroup {
  const char* Name;
  std::vector<std::size_t> Bytes;
};

const std::vector<TAxsGroup>& AxsGroups() {
  static const std::vector<TAxsGroup> groups = {{"XSVN", {8}},
                                                {"BENF", {20, 16, 8, 8, 12}},
                                                {"FVEN", {40}},
                                                {"BPNF", {72, 64, 24, 516, 44}}};
  return groups;
}

// What the statement file's records hold, read as the Model reads them.
struct TAxsLayout {
  std::map<std::string, std::int32_t> Counts;
  std::size_t Statements = 0;  // the records between BCBC and BEQS
};

std::int32_t AxsValue(const std::string& Record, int Value) {
  std::int32_t v = 0;
  std::memcpy(&v, Record.data() + 4 * Value, 4);
  return v;
}

// The index among the statement file's records of the name record of
// group Group, whose data records follow it.
std::size_t FirstRecordOf(const std::string& Group) {
  std::size_t at = 0;
  for (const TAxsGroup& g : AxsGroups()) {
    if (Group == g.Name) break;
    at += 1 + g.Bytes.size();
  }
  return at;
}

// The flags of record 1 of BPNF that the Model program reads as logicals
// (any value but 0 is true) and that a Model program running a simulation
// holds as given here: its equations computed (PGDOEQ), in full memory
// (SKPSMD, PCSHM; not PGDOST, LOWMEM, NDEWK, UCSHM), simulating (PGDSIM),
// with no data from the terminal to update (EXTUF; a job gives none). The
// program stops on another value only in the job's first part, with a
// message about its own flags or blaming the table file.
struct TAxsFlag {
  const char* Name;
  int Value;  // of the record, from 1
  bool Holds;
};

constexpr TAxsFlag kAxsFlags[] = {
    {"PGDOEQ", 2, true},  {"SKPSMD", 4, true}, {"PGDSIM", 5, true}, {"PGDOST", 6, false}, {"LOWMEM", 7, false},
    {"NDEWK", 9, false},  {"EXTUF", 10, false}, {"UCSHM", 13, false}, {"PCSHM", 14, true},
};

std::string StatementFlagDamage(const std::string& Record) {
  for (const TAxsFlag& f : kAxsFlags) {
    const std::int32_t v = AxsValue(Record, f.Value);
    if ((v != 0) == f.Holds) continue;
    return "the flag " + std::string(f.Name) + " in record 1 of BPNF is " + std::to_string(v) +
           ", which the Model reads as " + (v != 0 ? "true" : "false") +
           "; a Model program that runs a simulation holds it " + (f.Holds ? "true" : "false");
  }
  return "";
}

// The groups of the statement file in the order the Model reads them:
// each group's name, then its data records; then "BCBC", the statement
// records, one for each of the statements record 2 of BENF counts
// (NUMIG), and the names of the phases "BEQS", "BBSL" and "BUPD", each
// followed by the records of its phase. A file cut at the end of a record
// lacks what follows; the answer names the record it ends after.
std::string StatementFileLayoutDamage(const std::vector<std::string>& R, TAxsLayout& Layout) {
  const auto ends = [&](std::size_t k, const std::string& what) {
    return "it ends after its record " + std::to_string(k) + ", where the Model reads " + what +
           " (the file may have been cut short)";
  };
  const auto isName = [&](std::size_t k, const char* name) { return k < R.size() && R[k] == name; };
  // The layout is that of the statement files of version 62; a file of
  // another version is the model's to refuse ("Incompatible Auxiliary
  // files"), which names the versions.
  constexpr std::int32_t kLayoutVersion = 62;
  if (R.size() >= 2 && R[1].size() >= 8 && AxsValue(R[1], 1) != kLayoutVersion) return "";
  std::size_t k = 0;
  for (const TAxsGroup& g : AxsGroups()) {
    if (k >= R.size()) return ends(k, std::string("group ") + g.Name);
    if (!isName(k, g.Name))
      return "its record " + std::to_string(k + 1) + " is not the name of group " + g.Name +
             ", which the Model reads there";
    ++k;
    for (std::size_t d = 0; d < g.Bytes.size(); ++d, ++k) {
      const std::string rec = "record " + std::to_string(d + 1) + " of group " + g.Name;
      if (k >= R.size()) return ends(k, rec);
      if (R[k].size() < g.Bytes[d])
        return "its record " + std::to_string(k + 1) + " (" + rec + ") holds " + std::to_string(R[k].size()) +
               " bytes where the Model reads " + std::to_string(g.Bytes[d]);
    }
  }
  // The counts, each a 4-byte value: none may be negative.
  for (const TAxsCount& c : kAxsCounts) {
    const std::int32_t v = AxsValue(R[FirstRecordOf(c.Group) + static_cast<std::size_t>(c.Record)], c.Value);
    if (v < 0)
      return "the count " + std::string(c.Name) + " in record " + std::to_string(c.Record) + " of " + c.Group +
             " is " + std::to_string(v);
    Layout.Counts[c.Name] = v;
  }
  if (const std::string why = StatementFlagDamage(R[1 + FirstRecordOf("BPNF")]); !why.empty()) return why;
  if (k >= R.size()) return ends(k, "group BCBC");
  if (!isName(k, "BCBC"))
    return "its record " + std::to_string(k + 1) + " is not the name of group BCBC, which the Model reads there";
  ++k;
  const std::size_t first = k;
  while (k < R.size() && R[k] != "BEQS") ++k;
  Layout.Statements = k - first;
  const std::int32_t numig = Layout.Counts["NUMIG"];
  if (Layout.Statements != static_cast<std::size_t>(numig)) {
    if (k >= R.size() && Layout.Statements < static_cast<std::size_t>(numig))
      return ends(k, "statement record " + std::to_string(Layout.Statements + 1) + " of the " +
                         std::to_string(numig) + " that the count NUMIG in record 2 of BENF gives");
    return "group BCBC holds " + std::to_string(Layout.Statements) + " statement records, but the count NUMIG in " +
           "record 2 of BENF is " + std::to_string(numig);
  }
  const char* before = "BCBC";
  for (const char* phase : {"BEQS", "BBSL", "BUPD"}) {
    while (k < R.size() && R[k] != phase) ++k;
    if (k >= R.size()) return ends(R.size(), std::string("group ") + phase + ", after group " + before);
    before = phase;
  }
  return "";
}

// The counts of the statement file that size a table of the table file:
// the header holds one entry for each (FLUS one more). A translator writes
// both files together, so a header that holds another number of entries
// than the count says has lost or changed one of them.
struct TAxsTable {
  const char* Count;
  const char* Header;
  int Extra;
};

constexpr TAxsTable kAxsTables[] = {
    {"NUMIG", "IGTP", 0},  {"TCSRIG", "CSRI", 0},       {"NUMIN", "INNM", 0},        {"NUMFM", "FSLM", 0},
    {"NUMCS", "CSNM", 0},  {"NCSSTN", "CSTN", 0},       {"NUMFL", "FLUS", 1},        {"NUMST", "STNM", 0},
    {"NUMSS", "SSLS", 0},  {"NUMRD", "RDFN", 0},        {"NUMWR", "WRFN", 0},        {"NUMDS", "DSLB", 0},
    {"NUMTR", "TRF1", 0},  {"NUMVC", "VCNM", 0},        {"NVCSTN", "VSTN", 0},       {"TCSMVC", "CSMV", 0},
    {"NUMCVC", "CVTP", 0}, {"NUMBVC", "BVTP", 0},       {"NUMEQ", "EQNM", 0},        {"NEQSTN", "ESTN", 0},
    {"TOPEQOCCINFO", "EOIN", 0}, {"TOPVCOCCINFO", "VOIN", 0}, {"NUMCP", "CPCH", 0},
};

std::string CountOfTableDamage(const TAxsLayout& Layout, const std::string& Table) {
  if (Layout.Counts.empty()) return "";  // a layout not read here
  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  if (!kxhar::GetFileDetails(Table, hd, false, kxhar::hfbhError, e) || !hd) return "";
  for (const TAxsTable& t : kAxsTables) {
    const std::int32_t n = hd->FindHedNo(t.Header);
    const kxhar::TKXHeader* h = n > 0 ? hd->GetHeadItem(n) : nullptr;
    if (!h) continue;
    const std::int64_t entries = h->OrgHeadType == "1C" ? h->OrigDims[7] : h->OrigDims[6] * h->OrigDims[7];
    const auto c = Layout.Counts.find(t.Count);
    if (c == Layout.Counts.end()) continue;
    const std::int64_t need = static_cast<std::int64_t>(c->second) + t.Extra;
    if (entries == need) continue;
    const TAxsCount* at = std::find_if(std::begin(kAxsCounts), std::end(kAxsCounts),
                                       [&](const TAxsCount& x) { return x.Name == c->first; });
    return "the count " + c->first + " in record " + std::to_string(at->Record) + " of " + at->Group + " is " +
           std::to_string(c->second) + ", but header " + t.Header + " of the table file " + Table + " holds " +
           std::to_string(entries) + " entries" + (t.Extra ? " (one more than the count)" : "") +
           " where the Model reads " + std::to_string(need);
  }
  // The argument lists of the condensed variables (VCST "c") and of those
  // of the full solution (also "b") fill arrays the counts XCVCSN and
  // XBVCSN size: each must hold the arguments (VNIN) of its variables.
  std::unique_ptr<kxhar::THarData> two = std::make_unique<kxhar::THarData>();
  std::int32_t found = 0;
  bool all = false;
  if (!kxhar::ReadListofHeadersFromHarFile(Table, {"VCST", "VNIN"}, found, all, two.get(), e) || !all) return "";
  const kxhar::TKXHeader* vcst = two->GetHeadItem(two->FindHedNo("VCST"));
  const kxhar::TKXHeader* vnin = two->GetHeadItem(two->FindHedNo("VNIN"));
  if (!vcst || !vnin || vcst->StringMat.Root.IsEmpty()) return "";
  std::int64_t condensed = 0, full = 0;
  kxhar::TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  const std::int64_t n = std::min({vcst->OrigDims[7], vcst->StringMat.DimLen[7], vnin->OrigDims[6]});
  for (std::int64_t v = 1; v <= n; ++v) {
    ix[7] = v;
    const std::string st = vcst->StringMat.GetValueNx(ix);
    const std::int64_t args = std::max(vnin->GetIntArrElm(v, 1), 0);
    if (!st.empty() && st[0] == 'c') condensed += args;
    if (!st.empty() && (st[0] == 'c' || st[0] == 'b')) full += args;
  }
  for (const auto& [count, need, which] : {std::tuple{"XCVCSN", condensed, "condensed"},
                                           std::tuple{"XBVCSN", full, "condensed and backsolved"}}) {
    const std::int32_t v = Layout.Counts.at(count);
    if (v >= need) continue;
    return "the count " + std::string(count) + " in record 1 of BENF is " + std::to_string(v) + ", but the " + which +
           " variables of the table file " + Table + " (headers VCST and VNIN) have " + std::to_string(need) +
           " arguments";
  }
  return "";
}

// The model reads its variables, and its equations, as one run of headers
// each, and every table file ends with the components, read last: a file
// that holds the first header of a run and not the rest, or the logical
// files (every model's) and not the components, was cut short or lost
// headers. The answer names the first header missing, in the order the
// model reads them, and the one it would follow.
std::string MissingTableHeader(const std::vector<std::string>& Heads) {
  static const std::vector<std::string> variables = {"VCNM", "VCST", "VNIN", "VSTN", "VCPG", "VCLB",
                                                     "NCSV", "CSMV", "VCLV", "VCLC", "VCVT", "VCBE",
                                                     "VCTP", "VCHO", "CVTP", "BVTP"},
                                          equations = {"EQNM", "EQLB", "EQST", "ENIN", "ESTN",
                                                       "EQPG", "ENSB", "EOIN", "VOIN", "VOSI"},
                                          components = {"CPIN", "CPCH"};
  auto holds = [&](const std::string& h) {
    return std::any_of(Heads.begin(), Heads.end(), [&](const std::string& x) { return rtl::TrimRight(x) == h; });
  };
  const bool some = holds("FLUS") || holds(variables.front()) || holds(equations.front());
  for (const auto* run : {&variables, &equations, &components}) {
    if (run == &components ? !some : !holds(run->front())) continue;
    for (std::size_t k = 0; k < run->size(); ++k) {
      if (holds((*run)[k])) continue;
      if (k == 0)
        return "it ends with header " + rtl::TrimRight(Heads.back()) + " and has no header " + (*run)[k] +
               ", which the Model reads last (the file may have been cut short)";
      return "it has no header " + (*run)[k] + ", which the Model reads after header " + (*run)[k - 1] +
             " (the file may have been cut short)";
    }
  }
  return "";
}

}  // namespace

std::string ModelTableDamage(const std::string& Model) {
  if (IsFvsModel(Model)) return "";
  const std::string axs = ModelCompanion(Model, filekind::kAuxStatements);
  std::vector<std::string> records;
  if (const std::string why = StatementFileDamage(axs, records); !why.empty())
    return DamagedModelFileText(Model, axs, why);
  TAxsLayout layout;
  if (!records.empty())
    if (const std::string why = StatementFileLayoutDamage(records, layout); !why.empty())
      return DamagedModelFileText(Model, axs, why);
  const std::string aux = ModelCompanion(Model, filekind::kAuxTables);
  // A table file that does not open as one leaves the list to the .MIN file.
  kxhar::THarStream f;
  bool fuji = false;
  std::string e;
  if (!kxhar::OpenHarFile(f, aux, fuji, e)) return "";
  std::vector<std::string> lines, names, kinds, labels;
  if (!auxinfo::ReadFileInfoFromAXTFVTFile(aux, lines, names, kinds, labels, e))
    return DamagedModelTableText(Model, aux, "ReadFileInfoFromAXTFVTFile", e);
  std::int32_t kxver = 0, prver = 0;
  if (!auxinfo::GetKXverPrverFromHAFile(aux, kxver, prver, e))
    return DamagedModelTableText(Model, aux, "GetKXverPrverFromHAFile", e);
  std::vector<std::string> heads;
  if (!kxhar::ListHeads(aux, heads, e)) return DamagedModelTableText(Model, aux, "ListHeads", e);
  if (const std::string missing = MissingTableHeader(heads); !missing.empty())
    return DamagedModelFileText(Model, aux, missing);
  // Both files read: the statement file's counts against the tables they size.
  if (!records.empty())
    if (const std::string why = CountOfTableDamage(layout, aux); !why.empty())
      return DamagedModelFileText(Model, axs, why);
  return "";
}

namespace {

// A table file of the model that opens but cannot be read is the user's
// file, damaged: it is said once, naming the file and what is wrong, and
// the model is let go, so that no later check says it again.
void DamagedModelTable(const std::string& Model, const std::string& Table, const std::string& Routine,
                       const std::string& Why) {
  ModelMsg(DamagedModelTableText(Model, Table, Routine, Why), wnd::mtError, false, 0);
  ClearModel();
}

struct BusyGuard {
  BusyGuard() { model.ModelCheckBusy = true; }
  ~BusyGuard() { model.ModelCheckBusy = false; }
};

}  // namespace

void ProcessModel(bool CheckRelease, bool NoDummyDIN) {
  if (model.ModelCheckBusy) return;
  TSimRecord& R = dravol::SimRec();
  dravol::State& s = dravol::state;
  {
    BusyGuard busy;
    if (CheckRelease) kxutil::InitialiseProgVersionInfo(model.ModelProgVersionInfo);
    const std::string mf = model.ModelFileName;
    if (mf.empty()) return;
    if (!kxsysutils::FileExists(mf)) {
      ModelMsg("Model File\r\n  " + mf + "\r\n" + "does not exist.", wnd::mtError, true, 7006);
      ClearModel();
      return;
    }
    const bool fvs = IsFvsModel(mf);
    model.SimProgramName = dravol::SimulationExeFullName();
    const std::string aux = ModelCompanion(mf, fvs ? filekind::kFvsTables : filekind::kAuxTables);
    const bool needMin = dravol::NeedMinFileThisModel();
    model.MinDinInfo.MinFileName = ModelCompanion(mf, ".MIN");
    const bool haveMin = kxsysutils::FileExists(model.MinDinInfo.MinFileName);
    if (needMin && !haveMin) {
      ModelMsg("Model Info file " + model.MinDinInfo.MinFileName + " does not exist.", wnd::mtInformation, true, 5432);
      ClearModel();
      return;
    }
    model.MinDinInfo.MinFileId = haveMin ? kxutil::GetFileId(model.MinDinInfo.MinFileName) : 0;
    UpdateDINStatus(NoDummyDIN);
    model.ModelDir = rtl::ExtractFileDir(mf);
    model.ModelName = rtl::ExtractFileName(ModelStem(mf));
    s.ModelLabel = "Model (click for details): " + mf;
    if (needMin) {
      bool same = false;
      if (!MinAxtCompatible(model.MinDinInfo.MinFileName, aux, false, 7049, same) || !same) return;
    }
    s.NotWinconsoleExeCaption = "This is not a &winconsole EXE";
    if (needMin) {
      ReadMinFile(model.MinDinInfo.MinFileName, model.ModelFilesList, R);
    } else {
      std::vector<std::string> names, kinds, labels;
      std::string e;
      if (!auxinfo::ReadFileInfoFromAXTFVTFile(aux, model.ModelFilesList, names, kinds, labels, e)) {
        DamagedModelTable(mf, aux, "ReadFileInfoFromAXTFVTFile", e);
        return;
      }
      R.NumKESfiles = 0;
      for (std::size_t i = 0; i < model.ModelFilesList.size() && R.NumKESfiles < kMaxFiles; ++i) {
        dravol::TDataFileInfo d;
        if (!dravol::ExtractDataFileInfo(model.ModelFilesList[i], d)) continue;
        ++R.NumKESfiles;
        if (!R.KesFileDetails[R.NumKESfiles]) R.KesFileDetails[R.NumKESfiles] = std::make_unique<TKESFileRec>();
        TKESFileRec& k = *R.KesFileDetails[R.NumKESfiles];
        SetKESfileDetails(k, d.LogicalName, d.Type, d.InOut == "in", d.Updated);
        k.KesLabellingInfo = i < labels.size() ? rtl::TrimRight(labels[i].substr(0, 80)) : "";
      }
    }
    (void)ReadDinFile(model.MinDinInfo.DinFileName, R, 7082);
    std::int32_t kxver = 0, prver = 0;
    if (needMin) {
      (void)kxutil::GetKxverPrverFromMinFile(model.MinDinInfo.MinFileName, kxver, prver);
    } else {
      std::string e;
      if (!auxinfo::GetKXverPrverFromHAFile(aux, kxver, prver, e)) {
        DamagedModelTable(mf, aux, "GetKXverPrverFromHAFile", e);
        return;
      }
    }
    if (kxver > 0) {
      model.ModelProgVersionInfo.KXVerKnown = true;
      model.ModelProgVersionInfo.KXVer = kxver;
    }
    if (prver > 0) {
      model.ModelProgVersionInfo.PRVerKnown = true;
      model.ModelProgVersionInfo.PRVer = prver;
    }
    const TFirstPeriodFiles saved = s.FirstYearInputFilesListBox;
    dravol::RegenerateInputFilesListBoxFrom(saved, s.FirstYearInputFilesListBox, model.ModelFilesList, R);
    (void)CheckModelFileDetailsAreOk();
    dravol::Form().SetMainFormCaption(false);
  }
  if (CheckRelease) (void)CheckModelRelease();
}

bool AnotherCheckShortNamesFirstYearInputFiles(const TFirstPeriodFiles& List, bool Silent) {
  std::vector<std::string> files;
  for (const TFirstPeriodFile& l : List) files.push_back(l.FileName);
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      const std::string a = files[i], b = files[j];
      if (rtl::LowerCase(WithoutBlanks(a)) == rtl::LowerCase(WithoutBlanks(b))) continue;
      if (rtl::ExtractFileName(a) != rtl::ExtractFileName(b)) continue;
      if (!Silent)
        ModelMsg(
            "There is a problem in the Data part of the Model/Data page.\r\n"
            "Two of the first-period input files, namely:\r\n    " +
                a + "\r\n    " + b + "\r\n" + "are in different folders, but have the same name:\r\n    " +
                rtl::ExtractFileName(a) + "\r\n" + "Dravolin does not allow this:\r\n" +
                "    you must fix the problem before you can run a simulation.",
            wnd::mtError, true, 7154);
      return false;
    }
  return true;
}

bool AreInputDataFilesSelected(bool Silent) {
  dravol::State& s = dravol::state;
  bool result = true, noToAll = false;
  for (std::size_t i = 0; i < s.FirstYearInputFilesListBox.size(); ++i) {
    TFirstPeriodFile& line = s.FirstYearInputFilesListBox[i];
    const std::string f = line.FileName;
    if (f == "??") {
      result = false;
      continue;
    }
    if (kxsysutils::FileExists(f)) continue;
    line.FileName = "??";
    if (Silent || noToAll) {
      result = false;
      continue;
    }
    const int r = workarea::KXMsgDlg("Message about the Data part of Model/Data page.\r\nThe file " + f +
                                         "\r\n (associated with logical file " + WithoutBlanks(line.LogicalName) +
                                         ") no longer exists.\r\nDo you wish to specify this file again?",
                                     wnd::mtInformation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbNoToAll), 0);
    if (r == wnd::mrYes) {
      if (!dravol::Form().FirstYearInputFilesListBoxChange(static_cast<int>(i))) result = false;
    } else {
      result = false;
      if (r == wnd::mrNoToAll) noToAll = true;
    }
  }
  if (!AnotherCheckShortNamesFirstYearInputFiles(s.FirstYearInputFilesListBox, Silent)) result = false;
  s.SaveDataFilesButton = result;
  return result;
}

bool IsModel(const std::string& FileName) {
  if (!FileName.empty() && kxsysutils::FileExists(FileName)) return true;
  ModelMsg("Please select a model first.", wnd::mtInformation, false, 0);
  return false;
}

std::int32_t SafeStrToInt(const std::string& Text, std::int32_t Default) {
  const std::string t = rtl::Trim(WithoutBlanks(Text));
  std::int32_t v = 0;
  return !t.empty() && rtl::TryStrToInt(t, v) ? v : Default;
}

void SetSimArrayValues(TSimYearArray& A, std::int32_t Value) { A.fill(Value); }

void SetSimArraysNothingToDo(const TSimRecord& R, TSimYearArray& SimStart, TSimYearArray& SimEnd,
                             TSimYearArray& SSStart, TSimYearArray& SSEnd) {
  SetSimArrayValues(SimStart, R.NumYear + 2);
  SetSimArrayValues(SSStart, R.NumYear + 2);
  SetSimArrayValues(SimEnd, 0);
  SetSimArrayValues(SSEnd, 0);
}

namespace {

// The name of the file found, with the folder the cell holds, if any.
std::string CommonFile(const TSimRecord& R, int Col) {
  const std::string& cell = R.CMFbits[0][Col];
  if (cell.empty() || cell == "?") return "";
  const std::string written = CellFileName(R, 0, Col);
  const std::string full = CMFBitFullFileName(R, written);
  return kxsysutils::FileExists(full) ? rtl::ExtractFilePath(written) + rtl::ExtractFileName(full) : "";
}

}  // namespace

std::string CommonClosureFileName(const TSimRecord& R, int SimType) {
  return SimType == 1 ? CommonFile(R, 1) : CommonFile(R, 3);
}

std::string CommonShocksFileName(const TSimRecord& R, int SimType) {
  if (SimType == 1) return CommonFile(R, 2);
  if (SimType == 3) return CommonFile(R, 4);
  return "";
}

std::string CMFStartFile(const TSimRecord& R, int SimType) {
  static const int col[] = {1, 3, 4};
  if (SimType < 1 || SimType > 3) throw std::out_of_range("Range check error: sim type " + std::to_string(SimType));
  const int c = col[SimType - 1];
  const std::string& cell = R.CMFbits[-1][c];
  if (cell.empty() || cell == "N/A") return "";
  return kxsysutils::ResolveNameCase(kxsysutils::MakeFullFileName(R.SimDir, R.CMFbitsFileName[-1][c]));
}

std::string GetOldCMFStartFileName(const std::string& Dir, int SimType) {
  std::string n = "CMFSTART";
  if (SimType > 0) n += SimTypeLetter(SimType);
  return kxsysutils::MakeFullFileName(Dir, n);
}

std::string OldCMFStartFile(const std::string& Dir, int SimType, bool LookForTyped, bool AcceptPlain) {
  if (LookForTyped) {
    const std::string f = kxsysutils::ResolveNameCase(GetOldCMFStartFileName(Dir, SimType));
    if (kxsysutils::FileExists(f)) return f;
  }
  if (AcceptPlain) {
    const std::string f = kxsysutils::ResolveNameCase(kxsysutils::MakeFullFileName(Dir, "CMFSTART"));
    if (kxsysutils::FileExists(f)) return f;
  }
  return "";
}

std::string GetTimeUnitFromIni(const std::string& IniFile, const std::string& Section) {
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxutil::openmemini(IniFile, ini)) return opt::kTimeUnit.Words;
  return KnownTimeUnit(ReadTextIn(*ini, Section, opt::kTimeUnit));
}

// ---- Creation stamps and the release check ----------------------------------------------------

void RTrim(std::string& S) {
  while (!S.empty() && S.back() == ' ') S.pop_back();
}

bool GetTimeDateStamp(const std::string& Kind, const std::string& FileName, const std::string& Key, bool& Found,
                      std::string& Stamp, std::string& ErrMsg) {
  Stamp = "?";
  Found = false;
  ErrMsg.clear();
  bool ok = true;
  if (Kind == "header" || Kind == "binary") {
    kxhar::THarStream f;
    bool fuji = false;
    if (!kxhar::OpenHarFile(f, FileName, fuji, ErrMsg)) {
      ok = false;
    } else {
      harhelp::THarVector v;
      std::int64_t n = 0, len = 0;
      std::string e;
      if (harhelp::GetHarVectorMaybeAllocate(FileName, nullptr, Key, true, false, false, harhelp::vkStrings, v, n,
                                             len, e) &&
          n == 1 && len == 40 && v.Strings.size() >= 2) {
        Stamp = v.Strings[1];
        Found = true;
      }
    }
  } else if (Kind == "text") {
    std::vector<std::string> lines;
    if (!ReadLines(FileName, lines)) {
      ErrMsg = "Unable to open file " + FileName;
      ok = false;
    } else {
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == Key) {
          if (i + 1 < lines.size()) {
            Stamp = lines[i + 1];
            Found = true;
          }
          break;
        }
    }
  } else {
    ErrMsg = "Unexpected file type";
    ok = false;
  }
  RTrim(Stamp);
  if (!ok) ErrMsg += "[GetTimeDateStamp]";
  return ok;
}

bool CheckTimeDateBinaryTextFiles(const std::string& TextFile, const std::string& BinaryFile,
                                  const std::string& TextKey, const std::string& HeaderName, bool& Same,
                                  std::string& ErrMsg) {
  Same = false;
  bool f1 = false, f2 = false;
  std::string s1, s2;
  if (!GetTimeDateStamp("text", TextFile, TextKey, f1, s1, ErrMsg)) return false;
  if (!GetTimeDateStamp("binary", BinaryFile, HeaderName, f2, s2, ErrMsg)) return false;
  Same = f1 && f2 && s1 == s2;
  return true;
}

bool MinAxtCompatible(const std::string& MinFile, const std::string& AxtFile, bool Silent, int HelpCtx, bool& Same) {
  std::string e;
  if (!CheckTimeDateBinaryTextFiles(MinFile, AxtFile, "#TMDATE", "DTXT", Same, e)) return false;
  if (!Same && !Silent)
    ModelMsg("Model Information File " + rtl::UpperCase(MinFile) +
                 " was not created at the same time as the Auxiliary Table File " + rtl::UpperCase(AxtFile),
             wnd::mtError, false, HelpCtx);
  return true;
}

kxgenfunc::TResult<> ProcessReleaseCheck(const std::string& WorkDir, const std::string& Program,
                                         const std::string& JobName) {
  kxgenfunc::TResult<> r;
  std::string sti, e;
  if (!qmutil::WriteReleaseJobSti(WorkDir, JobName, sti, e)) {
    r.SetResult(false, 1, e, rtl::Variant());
    return r;
  }
  const std::string rpt = kxsysutils::MakeFullFileName(WorkDir, JobName + filekind::kReport);
  std::error_code ec;
  std::filesystem::remove(rpt, ec);
  if (std::filesystem::exists(std::filesystem::symlink_status(rpt))) {
    r.SetResult(false, 2, "Unable to delete file " + rpt, rtl::Variant());
    return r;
  }
  plat::proc::spawn_request req;
  req.program = Program;
  req.args = qmutil::GetReleaseJobCmdArgs(WorkDir, JobName);
  req.working_dir = WorkDir;
  // The solver's terminal output is not ours to show: it goes to its log.
  const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  req.stdin_fd = devnull;
  req.stdout_fd = devnull;
  req.stderr_fd = devnull;
  const plat::proc::spawn_result sr = plat::proc::spawn(req);
  if (devnull >= 0) ::close(devnull);
  if (sr.error != 0) {
    r.SetResult(false, sr.error, sr.message, rtl::Variant());
    return r;
  }
  // No time limit: the window stays responsive and its Cancel ends the check.
  bool finished = false;
  while (true) {
    const plat::proc::wait_state w = plat::proc::wait(sr.handle, 100);
    if (w == plat::proc::wait_state::ended) {
      finished = true;
      break;
    }
    wnd::ProcessMessages();
    if (waitform::WaitForm()->AbortWait) break;
  }
  if (!finished) (void)plat::proc::terminate(sr.handle, 1);
  plat::proc::close_handle(sr.handle);
  if (!finished) {
    r.SetResult(false, 3, "Release check unsuccessful", rtl::Variant());
    return r;
  }
  r.SetResult(true, 0, "", rtl::Variant());
  return r;
}

bool IsKXVerOkLongFileNames(const kestypes::TKXVersionInfo& V) {
  if (!V.KXVerKnown) return true;
  const bool f77 = V.CompilerKnown && rtl::LowerCase(V.CompilerName) == "f77l3";
  if (V.KXVer >= 70000 && V.CompilerKnown && !f77) return true;
  const bool fvs = IsFvsModel(model.ModelFileName);
  ModelMsg("Sorry, you cannot use this version of Dravolin with the Model\r\n   " + model.ModelFileName + "\r\n" +
               (fvs ? "The Falvor you are using" : "This program") +
               (f77 ? " was made with F77L3." : " was not made with Kestran Release 7.0 or later.") + "\r\n" +
               "Either switch to a program made with Release 7.0 or later of Kestran," + "\r\n" +
               " and not made with the Fortran 77 compiler F77L3," + "\r\n" + "or else use " +
               "version 3.69 (March 2019)" + " or earlier of " + "Dravolin" + "." + "\r\n" +
               "Click on the \"Help\" button for more details." + "\r\n" +
               "[If you think the above information is incorrect, please load this model" + "\r\n" +
               " again, using the \"Change Model\" button on the Model/Data page." + "\r\n" +
               " That will update information about this program.]",
           wnd::mtError, true, 7006);
  ClearModel();
  ChangeToPage(1);
  ModelMsg("The Model shown on the Model/Data page has been cleared.\r\nPlease select a new model.", wnd::mtInformation,
           true, 7006);
  return false;
}

namespace {

void SaveVersions(const std::string& IniFile, const kestypes::TKXVersionInfo& V) {
  if (!kxsysutils::FileExists(IniFile)) return;
  kxinifiles::CloseMemIniCache();
  auto ex = std::make_unique<kxinifiles::TMemIniFileEx>(IniFile);
  if (!ex->LoadResult().OK) return;
  kxinifiles::TMemIniFileEx* raw = ex.get();
  kxinifiles::TMemIniFileImp ini(std::move(ex));
  kxutil::WriteProgVersionInfoToIni(ini, V);
  const kxgenfunc::TResult<> r = kxinifiles::UpdateMemIniFile(raw, false);
  if (!r.OK) ModelMsg(r.Msg, wnd::mtError, false, 0);
}

}  // namespace

bool CheckModelRelease() {
  if (model.ReleaseCheckRunning) return false;
  struct Running {
    Running() { model.ReleaseCheckRunning = true; }
    ~Running() { model.ReleaseCheckRunning = false; }
  } running;
  const std::string program = dravol::SimulationExeFullName();
  kxutil::InitialiseProgVersionInfo(model.ModelProgVersionInfo);
  if (dravol::TryingToRun64BitExeUnderWin32(program)) return false;
  if (program.empty()) return false;
  const std::string tmp = dravol::state.TempFolder;
  waitform::TWaitForm* wf = waitform::WaitForm();
  wf->AbortWait = false;
  waitform::WaitCaption("Checking Release of model program");
  if (!wnd::BatchMode()) wf->Show();
  waitform::WaitFormShowing = true;
  const kxgenfunc::TResult<> r = ProcessReleaseCheck(tmp, program, "chkmodel");
  waitform::WaitFormShowing = false;
  waitform::CloseAndFreeWaitForm();
  if (!r.OK) {
    ModelMsg("Failed to check model version !\r\n" + r.Msg, wnd::mtError, false, 0);
    return false;
  }
  const std::string rpt = kxsysutils::MakeFullFileName(tmp, "chkmodel.rpt");
  kestypes::TKXVersionInfo& V = model.ModelProgVersionInfo;
  if (kxsysutils::FileExists(rpt)) {
    kxutil::ReadProgVersionInfoFromRPTFile(rpt, "Result", V);
    bool found = false;
    std::string error;
    kxutil::GetErrorValueFromRPTFile(rpt, found, error);
    std::shared_ptr<kxinifiles::IMemIniFile> ini;
    const bool isError = kxutil::openmemini(rpt, ini) && rtl::LowerCase(ini->ReadString("Result", "Status", "")) == "error";
    if (isError && found && error == "E-AX date problem")
      ModelMsg(
          "Sorry. Your Model Auxiliary files were created at different times.\r\nYou should not try to carry out "
          "simulations until you\r\n you recreate these Auxiliary files.",
          wnd::mtError, true, 5432);
    else if (isError && found && error == "E-PG date problem")
      ModelMsg(
          "Sorry. Your Nimro-generated program was created at\r\n a different time from your AXS and AXT files.\r\nYou "
          "should not try to carry out simulations until you\r\n you rebuild the EXE and AXS,AXT files.",
          wnd::mtError, true, 5432);
  } else {
    dravol::IfNoReportFile(program, rpt);
  }
  if (V.KXVerKnown && V.PRVerKnown && V.CompilerKnown) {
    SaveVersions(kxsysutils::MakeFullFileName(dravol::SimRec().SimDir, "app.ds1"), V);
    SaveVersions(kxsysutils::MakeFullFileName(dravol::state.OptionsFolder, "Dravolin.ini"), V);
  }
  return IsKXVerOkLongFileNames(V);
}

}  // namespace simdet
