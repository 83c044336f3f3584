/*
 * Moves text between strings, files, streams and string lists, and adds small date, variant,
 * memory, file-information and registry helpers. Loading is layered: the list loaders call the
 * string loaders, these call load_from_stream, and each public layer turns runtime exceptions into
 * a failed TResult. Saving picks between creating, appending and replacing through a temporary
 * file, and the text goes out through write_range. Where the caller gives no encoding, loading
 * detects one while the other functions take UTF8ANSIEncoding. Character positions for writing are
 * 1-based, stream positions for loading 0-based.
 */
#include "gui/support/commonfunc_load.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "gui/support/commonfunc_wrappers.h"
#include "gui/support/kxsysutils_encoding.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "runtime/clock.h"
#include "runtime/regular_file.h"
#include "runtime/file_make.h"

namespace commonfunc {

namespace {

// Characters (code points) of UTF-8 text as byte ranges.
std::vector<std::size_t> char_starts(const std::string& s) {
  std::vector<std::size_t> st;
  // Continuation bytes have the form 10xxxxxx and are skipped: "aé" is 61 C3 A9 and gives the
  // starts 0 and 1.
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) st.push_back(i);
  return st;
}

bool file_exists(const std::string& name) {
  std::error_code ec;
  // The error_code form does not throw on a file system error: a path that cannot be examined
  // counts as absent, and so does a folder.
  return std::filesystem::is_regular_file(name, ec);
}

// The length of a valid UTF-8 sequence at the start of b, or 0.
std::size_t utf8_seq_len(const std::uint8_t* b, std::size_t n) {
  if (n == 0) return 0;
  // C0, C1 and everything above F4 cannot begin a valid sequence. IsValidUtf8 then judges the
  // continuation bytes.
  std::size_t len = b[0] < 0x80 ? 1 : (b[0] >= 0xC2 && b[0] <= 0xDF) ? 2 : (b[0] >= 0xE0 && b[0] <= 0xEF) ? 3
                  : (b[0] >= 0xF0 && b[0] <= 0xF4) ? 4 : 0;
  if (len == 0 || len > n) return 0;
  std::string_view v(reinterpret_cast<const char*>(b), len);
  return rtl::IsValidUtf8(v) ? len : 0;
}

}  // namespace

// First and Count are in UTF-16 units, but the result is the number of bytes written. With 5
// units, First 4 and Count 10 write units 4 and 5.
std::int64_t WriteToStream(const std::string& S, rtl::TStream* Stream, rtl::TEncoding* AEncoding,
                           std::int64_t First, std::int64_t Count) {
  if (!Stream || Count == 0 || S.empty()) return 0;
  if (First < 1) First = 1;
  std::u16string u = rtl::Utf8ToUtf16(S);
  auto n = static_cast<std::int64_t>(u.size());
  if (First > n) return 0;
  if (Count < 0 || Count > n - First + 1) Count = n - First + 1;
  if (!AEncoding) AEncoding = kxsysutils::UTF8ANSIEncoding();
  std::u16string part = u.substr(static_cast<std::size_t>(First - 1), static_cast<std::size_t>(Count));
  rtl::TBytes bytes = AEncoding->GetBytes(rtl::Utf16ToUtf8(part));
  // A range may cut a surrogate pair in two, and UTF-8 cannot carry half a pair, so UTF-16LE is
  // written straight from the units.
  if (AEncoding->CodePage() == rtl::CP_UTF16LE) {
    // The code units as held, lone surrogate halves included.
    bytes.clear();
    for (char16_t c : part) {
      bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  }
  return Stream->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Without an encoding nothing is converted: First and Count are bytes of S and may cut a UTF-8
// character.
std::int64_t WriteToStream(const std::string& S, rtl::TStream* Stream, std::int64_t First, std::int64_t Count) {
  if (!Stream || Count == 0 || S.empty()) return 0;
  if (First < 1) First = 1;
  auto n = static_cast<std::int64_t>(S.size());
  if (First > n) return 0;
  if (Count < 0 || Count > n - First + 1) Count = n - First + 1;
  return Stream->Write(S.data() + First - 1, Count);
}

// Returns 0 at the end of the stream, on a cut-off UTF-16 unit and for a real zero character
// alike, so callers must test the position themselves, as the JSON scanners do.
char32_t ReadCharFromStream(rtl::TStream* Stream, rtl::TEncoding* AEncoding) {
  if (!Stream || Stream->Position() == Stream->Size()) return 0;
  if (!AEncoding) AEncoding = kxsysutils::UTF8ANSIEncoding();
  int cp = AEncoding->CodePage();
  // UTF-16 comes back one unit at a time, so a character beyond U+FFFF takes two calls and the
  // caller has to join the halves.
  if (cp == rtl::CP_UTF16LE || cp == rtl::CP_UTF16BE) {
    std::uint8_t b[2] = {0, 0};
    std::int64_t got = Stream->Read(b, 2);
    if (got < 2) return 0;
    return cp == rtl::CP_UTF16LE ? static_cast<char32_t>(b[0] | (b[1] << 8))
                                 : static_cast<char32_t>((b[0] << 8) | b[1]);
  }
  std::size_t n = AEncoding->IsSingleByte() ? 1 : static_cast<std::size_t>(AEncoding->GetMaxByteCount());
  std::uint8_t buf[8] = {};
  std::int64_t got = Stream->Read(buf, static_cast<std::int64_t>(std::min<std::size_t>(n, 8)));
  if (got <= 0) return 0;
  std::size_t used = 1;
  std::string text;
  if (cp == rtl::CP_UTF8) {
    std::size_t len = utf8_seq_len(buf, static_cast<std::size_t>(got));
    // A malformed sequence uses up one byte, so a reading loop always moves on.
    used = len ? len : 1;
  }
  text = AEncoding->GetString(buf, used);
  // Gives back the bytes read ahead: with 4 read and a character of 2, the stream moves by -2.
  Stream->Seek(static_cast<std::int64_t>(used) - got, rtl::TSeekOrigin::soCurrent);
  std::u16string u = rtl::Utf8ToUtf16(text);
  if (u.empty()) return 0;
  // Joins a pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  if (u.size() >= 2 && u[0] >= 0xD800 && u[0] <= 0xDBFF)
    return 0x10000 + ((static_cast<char32_t>(u[0]) - 0xD800) << 10) + (u[1] - 0xDC00);
  return u[0];
}

namespace {

// Writes characters First..First+Count-1 of S (1-based; Count < 0: to the
// end) through a writer on the stream.
void write_range(rtl::TStream& stream, rtl::TEncoding* encoding, const std::string& S, std::int64_t First,
                 std::int64_t Count) {
  IStreamWriterPtr w = GetNewStreamWriter(&stream, encoding, false);
  // The whole text needs no character index, so it is written without building one.
  if (First <= 1 && Count < 0) {
    w->SW().Write(S);
    return;
  }
  std::vector<std::size_t> st = char_starts(S);
  auto n = static_cast<std::int64_t>(st.size());
  if (First < 1) First = 1;
  if (First > n) return;
  if (Count < 0 || Count > n - First + 1) Count = n - First + 1;
  std::size_t from = st[static_cast<std::size_t>(First - 1)];
  // The range ends where the next character starts, or at the end of S. In "aéb" the starts are 0,
  // 1 and 3; First 2 with Count 1 gives from 1, to 3, the two bytes of é.
  std::size_t to = First - 1 + Count < n ? st[static_cast<std::size_t>(First - 1 + Count)] : S.size();
  w->SW().Write(std::string_view(S).substr(from, to - from));
}

// Replaces an existing file without a moment in which it is lost: the new
// text goes to a fresh file beside it (created exclusively), which then takes
// the old one's place in one rename. A failed write leaves the old file.
TResult<> replace_file(const std::string& name, const std::string& S, rtl::TEncoding* encoding, std::int64_t First,
                       std::int64_t Count) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  std::string tmpl;
  // The temporary file lies beside the target because a rename works only within one file system.
  int fd = rt::make_temp_beside(name, tmpl);
  if (fd < 0) return r.SetResult(false, 1, "Cannot overwrite file.");
  // The old file's mode, or that of a plain create for a new one.
  struct stat st;
  (void)::fchmod(fd, ::stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : plat::sys::plain_file_mode());
  ::close(fd);
  try {
    {
      std::shared_ptr<IFileStream> fs =
          GetNewFileStream(tmpl, static_cast<std::uint16_t>(rtl::fmOpenReadWrite | rtl::fmShareDenyWrite), 0);
      write_range(fs->F(), encoding, S, First, Count);
      // On the disk, and every byte written, before it replaces the old file.
      auto& file = dynamic_cast<rtl::TFileStream&>(fs->F());
      // The order matters: the flush hands buffered bytes to the system, fsync puts them on the
      // disk, and the explicit close lets an error surface while the old file is still in place.
      file.FlushBuffer();
      if (::fsync(file.Handle()) != 0) throw rtl::EWriteError("Cannot overwrite file.");
      file.Close();
    }
    if (rt::commit_temp(tmpl, name) != 0) {
      rt::discard_temp(tmpl);
      return r.SetResult(false, 1, "Cannot overwrite file.");
    }
    // The rename is an entry in the folder, so the folder needs a sync of its own to make it last.
    plat::sys::sync_folder_of(name);
  } catch (const rtl::Exception& e) {
    rt::discard_temp(tmpl);
    return r.SetResult(false, 1, e.Message);
  }
  r.OK = true;
  return r;
}

}  // namespace

// For an existing file, Mode 0 refuses with code 2, 1 replaces it and any other value appends. A
// missing file is created in every mode. Other failures give code 1.
TResult<> SaveStringToFile(const std::string& FileName, const std::string& S, int Mode, rtl::TEncoding* AEncoding,
                           std::int64_t First, std::int64_t Count) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  std::string name = rtl::Trim(FileName);
  if (name.empty()) return r.SetResult(false, 1, "Empty file name");
  if (!AEncoding) AEncoding = kxsysutils::UTF8ANSIEncoding();
  try {
    bool exists = file_exists(name);
    if (exists && Mode == 0) return r.SetResult(false, 2, "File exists");
    if (exists && Mode == 1) return replace_file(name, S, AEncoding, First, Count);
    std::shared_ptr<IFileStream> fs =
        exists ? GetNewFileStream(name, static_cast<std::uint16_t>(rtl::fmOpenReadWrite | rtl::fmShareDenyWrite), 0)
               : GetNewFileStream(name, static_cast<std::uint16_t>(rtl::fmCreate | rtl::fmShareDenyWrite), 0);
    // Reached only when appending, since modes 0 and 1 have returned by now for an existing file.
    if (exists) fs->F().Seek(0, rtl::TSeekOrigin::soEnd);
    write_range(fs->F(), AEncoding, S, First, Count);
    fs->F().Close();  // a failed close is a failed save
    fs.reset();
    r.OK = true;
  } catch (const rtl::Exception& e) {
    r.SetResult(false, 1, e.Message);
  }
  return r;
}

namespace {

TResult<> load_from_stream(rtl::TStream* Stream, rtl::TEncoding* AEncoding, std::int64_t Position,
                           std::int64_t MaxChars) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  if (!Stream) return r.SetResult(false, 1, "Empty stream");
  // Remembered now, because FindStreamEncoding fills in AEncoding and the handler below must know
  // whether the choice was the caller's.
  bool detected = AEncoding == nullptr;
  try {
    if (!AEncoding) kxsysutils::FindStreamEncoding(Stream, AEncoding, kxsysutils::UTF8ANSIEncoding());
    // Detection may have moved the stream, and a second pass has to start from the same place.
    Stream->SetPosition(Position);
    std::int64_t avail = Stream->Size() - Position;
    // The bytes left serve as the upper limit of characters: size 100 and Position 40 allow at
    // most 60. A Position beyond the end gives 0.
    std::int64_t n = std::max<std::int64_t>(0, std::min(MaxChars, avail));
    IStreamReaderPtr reader = GetNewStreamReader(Stream, AEncoding, false);
    std::string text = reader->SR().ReadChars(static_cast<std::size_t>(n));
    for (char& c : text)
      if (c == '\0') c = ' ';
    r.Msg = text;
    r.Data = rtl::Variant(text);
    r.OK = true;
  } catch (const rtl::EEncodingError&) {
    // A wrong guess is tried once more as ANSI. That call gets a non-null encoding, so detected is
    // false there and a second failure is passed on. An encoding the caller named is never
    // replaced.
    if (detected && AEncoding != rtl::TEncoding::ANSI())
      return load_from_stream(Stream, rtl::TEncoding::ANSI(), Position, MaxChars);
    throw;
  }
  return r;
}

}  // namespace

TResult<> LoadStringFromStream(rtl::TStream* Stream, rtl::TEncoding* AEncoding, std::int64_t Position,
                               std::int64_t MaxChars) {
  try {
    return load_from_stream(Stream, AEncoding, Position, MaxChars);
  } catch (const rtl::Exception& e) {
    TResult<> r;
    return r.SetResult(false, 1, e.Message);
  }
}

TResult<> LoadStringFromFile(const std::string& FileName, rtl::TEncoding* AEncoding, std::int64_t Position,
                             std::int64_t MaxChars) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  std::string name = rtl::Trim(FileName);
  if (name.empty()) return r.SetResult(false, 1, "Empty file name");
  if (!file_exists(name)) return r.SetResult(false, 2, "File not found");
  std::string last_error = "Cannot open file " + name;
  // Up to six tries, with waits of 200, 400, 600, 800 and 1000 ms between them, 3 seconds in all,
  // for a file that another process holds for a moment.
  for (int k = 0; k < 6; ++k) {
    if (k > 0) rt::clocks().sleep_ms(200 * k);
    try {
      std::shared_ptr<IBufFileStream> s =
          GetNewBufFileStream(name, static_cast<std::uint16_t>(rtl::fmOpenRead | rtl::fmShareDenyWrite), 0, 32768);
      // A text read whole is one of a person's files: one far larger than
      // any of them is not read.
      const std::int64_t size = s->BS().Size();
      // The smaller of the two counts, so a low MaxChars still lets the head of a very large file
      // be read.
      if (std::min(MaxChars, size - Position) > rt::kJobInputBytes)
        return r.SetResult(false, EFBIG, "File " + name + " is " + rt::over_bound(size, rt::kJobInputBytes));
      // This reports its own failures in the result instead of raising, so text that cannot be
      // decoded is not retried; only errors in opening or sizing the file are.
      return LoadStringFromStream(&s->BS(), AEncoding, Position, MaxChars);
    } catch (const rtl::Exception& e) {
      last_error = e.Message;
      // A file that has vanished in the meantime will not open later, so waiting ends at once.
      if (!file_exists(name)) return r.SetResult(false, 1, e.Message);
    }
  }
  return r.SetResult(false, 1, last_error);
}

namespace {

// A text to be held as a list of lines with more of them than a list may
// hold: R then fails naming it (What: "File NAME").
bool TooManyLines(TResult<>& R, const std::string& What) {
  const std::string many = rt::too_many_lines(R.Msg);
  // An empty answer means the number of lines is within the limit, and R keeps its text.
  if (many.empty()) return false;
  R.SetResult(false, EFBIG, What + " is " + many);
  return true;
}

}  // namespace

TResult<> LoadStringsFromStream(rtl::TStrings* List, rtl::TStream* Stream, rtl::TEncoding* AEncoding,
                                std::int64_t Position, std::int64_t MaxChars) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  if (!Stream) return r.SetResult(false, 1, "Stream not specified");
  if (!List) return r.SetResult(false, 2, "Strings not specified");
  try {
    r = LoadStringFromStream(Stream, AEncoding, Position, MaxChars);
    // The list is touched only after a successful load within the limit, so a failure up to here
    // leaves its old lines. On success the result still carries the whole text.
    if (r.OK && !TooManyLines(r, "The text")) List->SetTextStr(r.Msg);
  } catch (const rtl::Exception& e) {
    r.SetResult(false, 1, e.Message);
  }
  return r;
}

TResult<> LoadStringsFromFile(rtl::TStrings* List, const std::string& FileName, rtl::TEncoding* AEncoding,
                              std::int64_t Position, std::int64_t MaxChars) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  // The code for a missing list is 1 here but 2 in LoadStringsFromStream; here 2 means that the
  // file was not found.
  if (!List) return r.SetResult(false, 1, "Strings not specified");
  try {
    r = LoadStringFromFile(FileName, AEncoding, Position, MaxChars);
    if (r.OK && !TooManyLines(r, "File " + rtl::Trim(FileName))) List->SetTextStr(r.Msg);
  } catch (const rtl::Exception& e) {
    r.SetResult(false, 1, e.Message);
  }
  return r;
}

// Format has one letter per number, not per digit, and any run of other characters separates
// numbers. "05.03.2024 14:30" with "dmyhn" gives day 5, month 3, year 2024, hour 14 and minute 30.
// Fields without a number stay 0.
rtl::TDateTime FmtStrToDateTimeDef(const std::string& S, const std::string& Format, rtl::TDateTime Default) {
  if (Format.empty()) return Default;
  int fields[7] = {0, 0, 0, 0, 0, 0, 0};  // y m d h n s z
  std::size_t letter = 0;
  std::string word;
  auto end_word = [&]() -> bool {
    // Several separators in a row leave the word empty, which is no error and uses up no letter.
    if (word.empty()) return true;
    std::int64_t v;
    if (!rtl::TryStrToInt64(word, v) || v < 0 || v > 65535) return false;
    // More numbers than letters: the whole text is refused.
    if (letter >= Format.size()) return false;
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(Format[letter])));
    const char* letters = "ymdhnsz";
    const char* p = std::strchr(letters, l);
    // strchr also finds the terminating zero, which would give index 7, one past the end of
    // fields.
    if (!p || l == '\0') return false;
    fields[p - letters] = static_cast<int>(v);
    ++letter;
    word.clear();
    return true;
  };
  // Decimal digits of other scripts join a word too (and then fail to read
  // as an integer, so the default comes back).
  static constexpr char32_t kDigitZeros[] = {
      0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
      0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90,
      0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};
  auto is_digit = [](char32_t c) {
    if (c >= '0' && c <= '9') return true;
    for (char32_t z : kDigitZeros)
      if (c >= z && c < z + 10) return true;
    return false;
  };
  std::u16string u = rtl::Utf8ToUtf16(S);
  for (std::size_t i = 0; i < u.size(); ++i) {
    char32_t c = u[i];
    if (is_digit(c)) {
      word += rtl::Utf16ToUtf8(std::u16string(1, u[i]));
    } else if (!end_word()) {
      return Default;
    }
  }
  // A number at the very end has no separator after it and is stored here.
  if (!end_word()) return Default;
  rtl::TDateTime date = 0, time = 0;
  // Without any date field the date stays 0, so "12:30" with "hn" gives the time alone, about
  // 0.5208.
  if (fields[0] || fields[1] || fields[2]) {
    if (!rtl::TryEncodeDate(fields[0], fields[1], fields[2], date)) return Default;
  }
  if (!rtl::TryEncodeTime(fields[3], fields[4], fields[5], fields[6], time)) return Default;
  // Before day 0 the fraction still counts forward within the day but is written away from zero:
  // day -1 at 06:00 is -1.25.
  return date >= 0 ? date + time : date - time;
}

// Puts the two variables in ascending order in place and returns the smaller.
std::int32_t MinMax(std::int32_t& A, std::int32_t& B) {
  if (B < A) std::swap(A, B);
  return A;
}

// The bounds may come in either order and both belong to the range: 3 lies within 5 and 1.
bool InRange(double Value, double Bound1, double Bound2) {
  double lo = std::min(Bound1, Bound2), hi = std::max(Bound1, Bound2);
  return Value >= lo && Value <= hi;
}

bool VarHasValue(const rtl::Variant& V) { return !V.IsClear(); }
bool VarIsObject(const rtl::Variant&) { return false; }

rtl::Variant IsNull(const rtl::Variant& V, const rtl::Variant& Replacement) { return IsNull(V, Replacement, Replacement); }

// Null and empty are two different states of a variant, each with its own replacement; the shorter
// overload uses one value for both.
rtl::Variant IsNull(const rtl::Variant& V, const rtl::Variant& IfNull, const rtl::Variant& IfEmpty) {
  if (V.IsNull()) return IfNull;
  if (V.IsEmpty()) return IfEmpty;
  return V;
}

std::int64_t VarToIntDef(const rtl::Variant& V, std::int64_t Default) {
  // The value goes through its text form, so the string 12 gives 12 and text that is no integer
  // gives Default.
  return rtl::StrToInt64Def(rtl::VarToStr(V), Default);
}

// Count is in elements, so 3 writes 12 bytes, and the caller must provide that room. Copying with
// memcpy lets Address be unaligned.
void FillDWord(void* Address, std::size_t Count, std::uint32_t Value) {
  if (!Address) return;
  auto* p = static_cast<std::uint8_t*>(Address);
  for (std::size_t i = 0; i < Count; ++i) std::memcpy(p + i * 4, &Value, 4);
}

void FillNativeInt(void* Address, std::size_t Count, std::int64_t Value) {
  if (!Address) return;
  auto* p = static_cast<std::uint8_t*>(Address);
  for (std::size_t i = 0; i < Count; ++i) std::memcpy(p + i * 8, &Value, 8);
}

void FreeObject(rtl::TObject* Obj) { delete Obj; }

// Describes the named file or the first match of a pattern with * or ? in the last part of the
// path. If nothing is found, the record comes back in its default state.
TSearchRec GetFileInfo(const std::string& FileName) {
  TSearchRec rec;
  namespace fs = std::filesystem;
  std::string dir = rtl::ExtractFileDir(FileName);
  std::string pattern = rtl::ExtractFileName(FileName);
  if (pattern.empty()) return rec;
  std::error_code ec;
  fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
  auto fill = [&](const fs::path& p) {
    struct stat st;
    // lstat describes a symbolic link itself, not its target.
    if (::lstat(p.c_str(), &st) != 0) return false;
    rec.Name = p.filename().string();
    rec.Size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    // 0x10 marks a folder and 0x01 an entry this process may not write to.
    rec.Attr = (S_ISDIR(st.st_mode) ? 0x10 : 0) | (::access(p.c_str(), W_OK) != 0 ? 0x01 : 0);
    rec.Time = rtl::UnixToDateTime(st.st_mtime);
    rec.FindHandle = 0;
    return true;
  };
  if (pattern.find_first_of("*?") == std::string::npos) {
    fill(folder / pattern);
    return rec;
  }
  // With the error_code forms an unreadable folder ends the loop instead of throwing. The order of
  // entries is unspecified, so which of several matches comes first is not fixed.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    // FNM_PERIOD keeps * from matching names with a leading dot. An entry that disappears before
    // lstat makes fill fail, and the search goes on.
    if (::fnmatch(pattern.c_str(), n.c_str(), FNM_PERIOD) == 0 && fill(it->path())) return rec;
  }
  return rec;
}

bool RegValueExists(winext::HKEY RootKey, const std::string& KeyPath, const std::string& ValueName,
                    int AccessIndex, int View) {
  return winext::SysRegValueExists(RootKey, KeyPath, ValueName, AccessIndex, View);
}

bool GetRegBoolVal(winext::HKEY RootKey, const std::string& KeyPath, const std::string& ValueName, bool Default,
                   int AccessIndex, int View) {
  return winext::SysRegGetBoolVal(RootKey, KeyPath, ValueName, Default, AccessIndex, View);
}

}  // namespace commonfunc
