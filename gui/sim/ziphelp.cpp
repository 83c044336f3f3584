/*
 * Packs files into zip archives, extracts and lists them, and decides whether an archive has the
 * members needed to restore from it. Library callbacks and failure routines record their outcome
 * in the shared `archive` state, which the adding and extracting routines read before they answer
 * true. Nothing here clears those flags except ResetArchiveState, so a failure or a Cancel carries
 * over to later calls until it is called. File times travel as lines of a file-id list: extraction
 * reads that member first, unpacks the rest, then sets the times.
 */
#include "gui/sim/ziphelp.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "gui/data/harrecords.h"
#include "gui/sim/fileid.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/simlocal.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"
#include "platform/zip/entries.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

void ErrorOk(const std::string& Text) { workarea::KXMsgDlg(Text, wnd::mtError, wnd::Btn(wnd::mbOK), 0); }

// Both separators count, whatever the platform: "C:\data\bas.har" and "data/bas.har" both give
// "bas.har". A name that ends in a separator gives an empty string.
std::string LastComponent(const std::string& Name) {
  const std::size_t p = Name.find_last_of("/\\");
  return p == std::string::npos ? Name : Name.substr(p + 1);
}

// Adds to what Lines already holds. The file is read as binary, so the CR of a CR LF ending is
// still there and is taken off by hand; a last line without a line end counts too.
bool AppendLines(const std::string& FileName, std::vector<std::string>& Lines) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    Lines.push_back(l);
  }
  return true;
}

// The name field of a file-id line (the rest after four blanks).
std::string FileIdName(const std::string& Line) { return runeng::ExtractFileNameFromIDPlusName(Line); }

// The failure callback keeps its own copy of ZipName, so the options do not depend on the caller's
// string. The abort pointer leads to the shared flag, so setting WaitAbort anywhere reaches an
// extraction under way.
plat::zip::ExtractOptions UnzipperOptions(const std::string& ZipName) {
  plat::zip::ExtractOptions opt;
  opt.on_item_failure = [ZipName](const std::string& name, const std::string& message) {
    // A failure that comes without an entry name is reported under the name of the archive.
    UnzipItemFailure(name.empty() ? ZipName : name, ZipName, true, message);
  };
  opt.on_overwrite = [](const std::string& name, const std::string&) {
    if (UnzipperConfirmOverwrite(name)) return plat::zip::OverwriteAnswer::Yes;
    // UnzipperConfirmOverwrite answers false for both No and Cancel; only the flag tells whether
    // to skip this file or stop altogether.
    return archive.OverwriteCancelled ? plat::zip::OverwriteAnswer::Abort : plat::zip::OverwriteAnswer::No;
  };
  // Lets window messages be handled while a long extraction runs.
  opt.on_progress = [](std::uint64_t, std::uint64_t) { wnd::ProcessMessages(); };
  opt.abort = &archive.WaitAbort;
  return opt;
}

}  // namespace

// Replaces the whole record, so the remembered "to all" answer goes along with the failure and
// cancel flags. Call it before a new job, not between the steps of one, or an earlier failure is
// forgotten.
void ResetArchiveState() { archive = TArchiveState{}; }

// ---------------------------------------------------------------- events

void ZipItemFailure(const std::string& Name, TZipFailKind Kind, const std::string& LibraryMessage) {
  switch (Kind) {
    case TZipFailKind::FileOpen:
      ErrorOk("Error zipping file\r\n" + Name + kCrLf + "The file seems to be locked by another application." + kCrLf +
              "If so, free the file and try again.");
      // This kind shows the library's text in a second dialog, and only when there is one.
      if (!LibraryMessage.empty()) ErrorOk("Zip library message is\r\n" + LibraryMessage);
      break;
    case TZipFailKind::Other:
      ErrorOk("Error zipping file\r\n" + Name + kCrLf + "(Is this file locked by another application, or is disk full?)");
      break;
    case TZipFailKind::Library:
      ErrorOk("Error zipping file\r\n" + Name + kCrLf + "(Is this file locked by another application, or is disk full?)" +
              kCrLf + "[Zip library message is" + kCrLf + LibraryMessage);
      break;
  }
  // Set for each kind, after the user has closed the message.
  archive.ZipFailed = true;
}

void UnzipItemFailure(const std::string& Name, const std::string& ArchiveName, bool LibraryError,
                      const std::string& LibraryMessage) {
  // Suppression skips the flag as well as the message, so UnzipFailed tells nothing about failures
  // met in that state.
  if (archive.SuppressUnzipErrors) return;
  std::string m = "Error unzipping file\r\n" + Name + kCrLf + "from zip file" + kCrLf + ArchiveName;
  if (LibraryError && !LibraryMessage.empty())
    m += std::string(kCrLf) + "Zip library message is:" + kCrLf + LibraryMessage;
  else
    m += std::string(kCrLf) + "Is the disk full?";
  ErrorOk(m);
  archive.UnzipFailed = true;
}

bool UnzipperConfirmOverwrite(const std::string& Name) {
  // Earlier answers are looked up before asking: a "to all" choice settles the remaining files,
  // and after a Cancel no further question is put.
  if (archive.OverwriteAnswer == wnd::mrYesToAll) return true;
  if (archive.OverwriteAnswer == wnd::mrNoToAll) return false;
  if (archive.OverwriteCancelled) return false;
  const int a = workarea::KXMsgDlg("Overwrite " + Name + "?", wnd::mtConfirmation,
                                   wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbCancel, wnd::mbNoToAll, wnd::mbYesToAll,
                                             wnd::mbHelp),
                                   0);
  if (a == wnd::mrCancel) {
    archive.OverwriteCancelled = true;
    // The library and the adding and extracting routines watch WaitAbort, not OverwriteCancelled,
    // so Cancel has to set both.
    archive.WaitAbort = true;
    return false;
  }
  // Plain Yes and No hold for this one file and are not remembered.
  if (a == wnd::mrNoToAll || a == wnd::mrYesToAll) archive.OverwriteAnswer = a;
  return a == wnd::mrYes || a == wnd::mrYesToAll;
}

// ---------------------------------------------------------------- file-id list

bool AddOneFileToZip2(plat::zip::Writer& Zipper, const std::string& BaseFolder, const std::string& FileName,
                      const std::string& Mode) {
  // Mode matters only when no regular file is found at the path; a folder counts as not found too.
  // "i" then passes the file over as a success, "E" tells the user and fails, and another value is
  // reported as an invalid call.
  const std::string full = kxsysutils::MakeFullPathName(BaseFolder, FileName);
  std::error_code ec;
  if (!fs::is_regular_file(full, ec)) {
    if (Mode == "i") return true;
    if (Mode == "E")
      workarea::KXMsgDlg("File " + full + " does not exist.", wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    else
      workarea::KXMsgDlg("Invalid call to AddOneFileToZip2", wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  std::string err;
  if (Zipper.AddFile(full, plat::zip::StoredName(full, "", false), plat::zip::Method::Deflated, err)) return true;
  const std::string processing = "Processing " + full + "\r\n";
  // The causes are told apart by the first words of the writer's error text. If that wording
  // changes, the error drops to the general message at the end.
  if (err.rfind("duplicate name", 0) == 0)
    qmutil::InternalProgError(processing + "Routine \"AddOneFileToZip2\" (exception EAbDuplicateName)");
  else if (err.rfind("cannot find file", 0) == 0)
    qmutil::InternalProgError(processing + "Routine \"AddOneFileToZip2\" (exception EAbFileNotFound)");
  else if (err.rfind("cannot open file", 0) == 0)
    qmutil::InternalProgError(processing + "Routine \"AddOneFileToZip2\" (exception EFOpenError)");
  else
    workarea::KXMsgDlg("Error zipping file\r\n" + full + "\r\n(Is this file locked by another application, or is disk full?)",
                       wnd::mtError, wnd::Btn(wnd::mbOK), 0);
  return false;
}

bool AddOneFileToZip(plat::zip::Writer& Zipper, const std::string& BaseFolder, const std::string& FileName) {
  return AddOneFileToZip2(Zipper, BaseFolder, FileName, "E");
}

bool Add1ToZip(const std::string& FileName, plat::zip::Writer& Zipper, const std::string& BaseFolder,
               bool& FailedFlag) {
  // The adding comes first and the flags are read after it, so a Cancel or failure that arises
  // meanwhile still makes the answer false. A flag that was already set does not prevent the
  // attempt.
  return AddOneFileToZip(Zipper, BaseFolder, FileName) && !FailedFlag && !archive.WaitAbort;
}

bool IfAdd1ToZip(bool Condition, const std::string& FileName, plat::zip::Writer& Zipper,
                 const std::string& BaseFolder, bool& FailedFlag) {
  // A file that is not wanted counts as success, and neither the archive nor the flags are looked
  // at, so a chain of calls joined by && goes on past it.
  return !Condition || Add1ToZip(FileName, Zipper, BaseFolder, FailedFlag);
}

bool Add1ToListZip(const std::string& FileName, plat::zip::Writer& Zipper, const std::string& BaseFolder,
                   std::vector<std::string>* List, bool& FailedFlag) {
  // The name is noted before the attempt, so the list also holds files that could not be added.
  if (List) List->push_back(FileName);
  return Add1ToZip(FileName, Zipper, BaseFolder, FailedFlag);
}

bool AddToZipTimeDet(const std::string& FileName, plat::zip::Writer& Zipper, const std::string& BaseFolder,
                     bool& FailedFlag, std::vector<std::string>* NameList, std::vector<std::string>* IdList) {
  // When both lists are passed, each call adds one element to both, which keeps equal indexes on
  // the same file.
  if (IdList) IdList->push_back(runeng::FileIdOnIni(FileName));
  return Add1ToListZip(FileName, Zipper, BaseFolder, NameList, FailedFlag);
}

std::vector<std::string> FileIdList(const std::vector<std::string>& Files) {
  std::vector<std::string> lines;
  for (const std::string& f : Files) lines.push_back(runeng::FileIdOnIni(f));
  // unique drops only neighbours, so the sort must come first and ignore case in the same way.
  // Being stable, it lets the first given spelling survive: "B", "a", "b" becomes "a", "B".
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
  lines.erase(std::unique(lines.begin(), lines.end(),
                          [](const std::string& a, const std::string& b) { return rtl::SameText(a, b); }),
              lines.end());
  return lines;
}

bool WriteFileIdList(const std::vector<std::string>& Files, const std::string& FileName, std::string& Err) {
  std::string text;
  // Each line gets its line end, the last one included; without files the text is empty and an
  // empty list is written.
  for (const std::string& l : FileIdList(Files)) text += l + kCrLf;
  return kxhar::WriteFileReplacing(FileName, text, Err);
}

// Compares the last part of the names only, ignoring case, because the list and the archive may
// give different folders: entry "sub/Bas.HAR" finds a line whose name is "C:\data\bas.har". The
// first match wins; -1 means there is none.
int FindTimeLine(const std::vector<std::string>& Lines, const std::string& StoredName) {
  const std::string item = rtl::LowerCase(LastComponent(StoredName));
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (rtl::LowerCase(LastComponent(FileIdName(Lines[i]))) == item) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- extracting

bool ExtractAllFilesInZip2(const std::string& ZipName, const std::string& BaseDir, bool WithTimes) {
  // Needs TempFolder when WithTimes is set. An archive that cannot be listed gives false without a
  // message, and an empty one gives true at once, whatever the flags say.
  std::vector<plat::zip::EntryInfo> entries;
  std::string err;
  if (!plat::zip::ListEntries(ZipName, entries, err)) return false;
  if (entries.empty()) return true;
  std::vector<std::string> times;
  bool have_times = false;
  if (WithTimes) {
    for (const auto& e : entries) {
      // Only the entry's name is put in lower case, so the constant must be lower case itself.
      if (rtl::LowerCase(e.name) != kFileIdListName) continue;
      const std::string tmp = dravol::state.TempFolder;
      const std::string list = (fs::path(tmp) / kFileIdListName).string();
      std::error_code ec;
      // A list left from an earlier archive must not be read as this one's.
      fs::remove(list, ec);
      if (!ExtractOneEntry(ZipName, e.name, tmp)) return false;
      if (archive.UnzipFailed || archive.WaitAbort) return false;
      std::vector<std::string> lines;
      if (AppendLines(list, lines)) {
        // Brings the lines into the order FileIdList gives, without repeats, even if the stored
        // list was made differently.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
        lines.erase(std::unique(lines.begin(), lines.end(),
                                [](const std::string& a, const std::string& b) { return rtl::SameText(a, b); }),
                    lines.end());
        times = std::move(lines);
        have_times = true;
      }
      fs::remove(list, ec);
      // Only the first entry of that name is used.
      break;
    }
  }
  plat::zip::ExtractOptions opt = UnzipperOptions(ZipName);
  // The list is kept out of BaseDir even when the times are not wanted.
  opt.select = [](const plat::zip::EntryInfo& e) { return rtl::LowerCase(e.name) != kFileIdListName; };
  const plat::zip::ExtractResult r = plat::zip::ExtractEntries(ZipName, BaseDir, opt);
  wnd::ProcessMessages();
  if (have_times) {
    // Runs after a partial failure too, so files that did get written still receive their times.
    // written and written_names go together by index: the path on disk and the name in the
    // archive.
    for (std::size_t i = 0; i < r.written.size(); ++i) {
      const int k = FindTimeLine(times, r.written_names[i]);
      if (k < 0) continue;
      std::string ts, ss;
      runeng::TFileTime t;
      runeng::TFileSize32 sz;
      runeng::ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(times[static_cast<std::size_t>(k)], ts, ss, t, sz);
      runeng::ZTSetFileTimeForAFile(r.written[i], t);  // a time that cannot be set is passed over
    }
  }
  // A failure tied to no entry, such as one of the archive as a whole, has not been shown yet. The
  // conditions keep a reported failure or the user's own Cancel from raising another message.
  if (!r.ok && !r.item_failed && !r.aborted && !archive.UnzipFailed) UnzipItemFailure(ZipName, ZipName, true, r.error);
  // The flags may come from an earlier call, so one failure makes the following extractions answer
  // false as well, until the state is reset.
  return r.ok && !archive.UnzipFailed && !archive.WaitAbort;
}

bool ExtractAllFilesInZip(const std::string& ZipName, const std::string& BaseDir) {
  return ExtractAllFilesInZip2(ZipName, BaseDir, false);
}

// The name must match exactly, case included, and the entry goes to BaseDir without an overwrite
// question.
bool ExtractOneEntry(const std::string& ZipName, const std::string& EntryName, const std::string& BaseDir) {
  std::vector<plat::zip::EntryInfo> entries;
  std::string err;
  if (!plat::zip::ListEntries(ZipName, entries, err)) return false;
  const std::string rel = plat::zip::SafeRelativePath(EntryName);
  plat::zip::ExtractOptions opt = UnzipperOptions(ZipName);
  opt.on_overwrite = nullptr;
  opt.select = [&](const plat::zip::EntryInfo& e) { return e.name == EntryName; };
  const bool present = std::any_of(entries.begin(), entries.end(),
                                   [&](const plat::zip::EntryInfo& e) { return e.name == EntryName; });
  // An absent entry is refused here, so the answer never rests on an extraction that selected
  // nothing. A name that leaves no relative path is refused as well.
  if (!present || rel.empty()) return false;
  const plat::zip::ExtractResult r = plat::zip::ExtractEntries(ZipName, BaseDir, opt);
  return r.ok;
}

bool WhichFilesInZip(const std::string& ZipName, std::vector<std::string>& List) {
  // Cleared before the archive is read, so a failure leaves the list empty.
  List.clear();
  std::vector<plat::zip::EntryInfo> entries;
  std::string err;
  if (!plat::zip::ListEntries(ZipName, entries, err)) return false;
  for (const auto& e : entries) List.push_back(e.name);
  return true;
}

bool ListFilesInZipFile(const std::string& ZipName, std::vector<std::string>& List) {
  // A separate list is needed because WhichFilesInZip clears the one it is given. Names are added
  // to what List already holds, and a failure leaves it as it was.
  std::vector<std::string> names;
  if (!WhichFilesInZip(ZipName, names)) return false;
  for (const std::string& n : names) List.push_back(rtl::UpperCase(n));
  return true;
}

std::vector<std::string> ListZipItems(const std::string& ZipFileName) {
  std::vector<std::string> lines;
  std::vector<plat::zip::EntryInfo> entries;
  std::string err;
  if (!plat::zip::ListEntries(ZipFileName, entries, err)) {
    lines.push_back(ZipFileName + " is not a valid archive.");
    return lines;
  }
  for (const auto& e : entries) {
    // The high half is the DOS date, the low half the time, with seconds stored in twos.
    // 0x2A2253CA splits into 0x2A22, which is year 21 + 1980, month 1, day 2, and 0x53CA, which is
    // 10:30 and 10 * 2 seconds: 2 January 2001, 10:30:20.
    const std::uint32_t date = e.dos_date_time >> 16, time = e.dos_date_time & 0xffff;
    rtl::TDateTime dt = 0;
    rtl::TDateTime d = 0, t = 0;
    // Both parts must be valid; a month of 0, for example, leaves dt at zero and the entry is
    // still listed.
    if (rtl::TryEncodeDate(static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
                           static_cast<int>(date & 31), d) &&
        rtl::TryEncodeTime(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 63),
                           static_cast<int>((time & 31) * 2), 0, t))
      dt = d + t;
    lines.push_back(rtl::UpperCase(e.name) + "    " + rtl::DateTimeToStr(dt) + " Size " + std::to_string(e.size));
  }
  return lines;
}

bool ZipAllFilesOneDirAndSubdirs(const std::string& BaseDir, const std::string& SubDir, const std::string& ZipName) {
  std::error_code ec;
  const fs::path root = fs::path(BaseDir) / SubDir;
  std::vector<fs::path> files;
  // A folder that does not exist simply gives no files, and the archive is then made without
  // entries. Links to files are left out, and the iterator does not follow links to folders.
  if (fs::is_directory(root, ec))
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path());
  // Directory order is not fixed; sorting makes the order of the entries repeatable.
  std::sort(files.begin(), files.end());
  plat::zip::Writer w;
  std::string err;
  bool ok = w.Open(ZipName, err);
  for (const fs::path& p : files) {
    if (!ok) break;
    ok = w.AddFile(p.string(), plat::zip::StoredName(p.string(), BaseDir, true), plat::zip::Method::Deflated, err);
  }
  // Committed only when each file went in. After a failure at any step the writer is told to
  // discard its work before the user is informed.
  if (ok) ok = w.Commit(err);
  if (!ok) {
    w.Discard();
    workarea::KXMsgDlg("There was an error creating the ZIP file" + std::string(kCrLf) + ZipName,
                       wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
  }
  return ok;
}

// ---------------------------------------------------------------- ingredients archives

void WhichCLSHMarkerFiles(const std::vector<std::string>& Names, int& Count, std::string& Description) {
  // The word tables run parallel to the name tables, so an index must mean the same in both.
  // "base-clos.bpcsxxx" alone gives a count of 1 and "base closure files"; with "pol-sh.bpcsxxx"
  // beside it the count is 2 and the description is empty.
  static const char* const kTypes[] = {"all", "base", "pol"};
  static const char* const kParts[] = {"clos-sh", "clos", "sh"};
  static const char* const kTypeWords[] = {"base and policy", "base", "policy"};
  static const char* const kPartWords[] = {" closure and shocks", " closure", " shocks"};
  Count = 0;
  Description.clear();
  for (int t = 0; t < 3; ++t)
    for (int p = 0; p < 3; ++p) {
      const std::string marker = std::string(kTypes[t]) + "-" + kParts[p] + ".bpcsxxx";
      // The markers are compared exactly, so the case of the names matters here.
      if (std::find(Names.begin(), Names.end(), marker) == Names.end()) continue;
      ++Count;
      Description = std::string(kTypeWords[t]) + kPartWords[p] + " files";
    }
  if (Count != 1) Description.clear();
}

std::string IngredientsRefusalReason(bool Listed, const std::vector<std::string>& Names, bool DoData, bool DoCMF) {
  // The checks run in a fixed order and the first one that fails gives the reason; an empty answer
  // means the archive is accepted. The two inner archives are required only when their contents
  // are asked for.
  if (!Listed) return "Cannot list files contained in the zip file";
  auto has = [&](const char* n) {
    return std::any_of(Names.begin(), Names.end(), [&](const std::string& x) { return kxutil::FlexEqualStrings(x, n); });
  };
  if (!has("APP.DS1")) return "File APP.DS1 is not present in this zip file";
  if (!has("APP.DS2")) return "File APP.DS2 is not present in this zip file";
  if (DoData && !has("DATA.ZIP")) return "File DATA.ZIP is not present in this zip file";
  if (DoCMF && !has("CMFBITS.ZIP")) return "File CMFBITS.ZIP is not present in this zip file";
  return "";
}

std::string IngredientsRefusalMessage(const std::string& ZipName, const std::string& Reason) {
  // The full stop after Reason is added here, so the reasons are written without one.
  return "Sorry, unable to extract files from " + ZipName + kCrLf + Reason + "." + kCrLf +
         "This menu item can only be used to restore from a Zip Archive made by " + "Dravolin" + kCrLf +
         "(not from a zip file you have made outside " + "Dravolin" + ")." + kCrLf + "[Maybe " + ZipName +
         " is not a valid ZIP Archive.]";
}

}  // namespace simdet
