// Records of Header Array files as the orchestrator reads and writes them.
//
// A Header Array file is a sequence of variable-length binary records in one
// of two framings: 4-byte length markers before and after each payload (the
// "New Fujitsu" framing, flag Fuji true) or the older variable-length markers
// of the Lahey compilers behind a leading 0xFD byte (Fuji false). This layer
// tells the framing of a file, reads one record at a time into one shared
// record buffer, finds header-name records (payload of 4 bytes) and writes
// records. On top of it sit the description records, string records and the
// fixed-width text fields.
//
// Every routine returns true on success; on failure false and an error text
// to which it appends its own name in brackets, so a message shows the call
// path. Data read from a file is decoded only through ptrarith::TBufCursor,
// so a record that claims more than it holds is refused, never read past.
//
// Writes go through THarStream, which checks every write, the flush and the
// close (and syncs the file), so a full disk fails the write it belongs to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gui/data/kxdyndim.h"
#include "gui/data/ptrarith.h"

namespace kxhar {

// Largest record payload accepted.
inline constexpr std::int64_t MaxHarBuf = 88000000;
inline constexpr int LenIntsArr = 15;
// Integers of a record, 1-based (entry 0 unused).
using TIntsArr = std::array<std::int32_t, LenIntsArr + 1>;
using TInt64Arr = std::array<std::int64_t, LenIntsArr + 1>;

// A folder where a run stopped while it put its outputs in place left a
// record that cannot be finished: nothing there is read, and the program
// stops with what rt::sets_left_unfinished says of it.
struct TSetsLeftUnfinished : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whether OpenRead first finishes the sets that stopped runs left in the
// folder of the file it opens (rt::finish_sets_before_opening, once per
// folder and process), throwing TSetsLeftUnfinished where one stays. On
// unless the program turns it off.
void FinishSetsBeforeReading(bool On);

// A binary file opened for reading or created for writing, with its own
// buffer; every system call is checked.
class THarStream {
 public:
  THarStream() = default;
  THarStream(const THarStream&) = delete;
  THarStream& operator=(const THarStream&) = delete;
  ~THarStream();

  // On failure SysMsg holds the system's text. A set left unfinished in
  // the file's folder throws (FinishSetsBeforeReading).
  bool OpenRead(const std::string& Name, std::string& SysMsg);
  // Creates a new file that must not exist yet (exclusive, no link followed).
  bool CreateNew(const std::string& Name, std::string& SysMsg);
  // A new file beside TARGET that will replace it (rt::make_output_beside:
  // in flight, under the name a sweep knows for a stopped run's); Name()
  // is the temporary's.
  bool CreateBesideOf(const std::string& Target, std::string& SysMsg);
  bool IsOpen() const { return fd_ >= 0; }
  bool Writing() const { return writing_; }
  const std::string& Name() const { return name_; }

  // Reads up to N bytes; the count read, -1 on a read error.
  std::int64_t Read(void* Buf, std::int64_t N);
  // Moves K bytes on from the current position (reading only).
  bool Advance(std::int64_t K);
  // Bytes from the read position to the end of the file; -1 when the
  // system cannot tell.
  std::int64_t BytesLeft() const;
  // Writes all N bytes or fails (errno kept in LastErrno).
  bool Write(const void* Buf, std::int64_t N);
  // Flushes, syncs and closes a written file; false when any step failed.
  bool Close(std::string& SysMsg);
  // Closes without reporting (after a failure).
  void Abandon();
  int LastErrno() const { return errno_; }

 private:
  bool flush();
  // FD (or -1 with errno) taken as this stream's new file NAME.
  bool opened_for_writing(int Fd, const std::string& Name, std::string& SysMsg);
  int fd_ = -1;
  bool writing_ = false;
  int errno_ = 0;
  std::string name_;
  // Bytes left as they come: the buffer is filled before it is read, and a
  // zeroed megabyte for every opened file costs more than a short file's read.
  template <class T>
  struct uninitialised : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
      using other = uninitialised<U>;
    };
    uninitialised() = default;
    template <class U>
    uninitialised(const uninitialised<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
  };
  std::vector<std::uint8_t, uninitialised<std::uint8_t>> buf_;
  std::size_t head_ = 0, tail_ = 0;  // reading: unread bytes are buf_[head_, tail_)
};

// Process-wide state of the record layer: the shared record buffer (grown to
// the largest record met, never shrunk per record), and a test seam that makes
// writes fail after a number of bytes, as a full disk does.
struct THarRecState {
  std::vector<std::uint8_t> buf;
  std::int64_t last_len = 0;
  std::int64_t write_budget = -1;  // bytes writable before "disk full"; -1 no limit
  void Reset() {
    buf.clear();
    buf.shrink_to_fit();
    last_len = 0;
    write_budget = -1;
  }
};
inline THarRecState harrec_state;

// The shared record buffer holding at least N bytes.
std::uint8_t* RecBuf(std::int64_t N);

// A new file beside Target (same folder, a hidden name), created exclusively
// and begun in the framing Fuji; its name, or "" when none could be made.
// Writers fill it, close it and rename it over the target, so a failed write
// never touches the target.
std::string CreateBeside(const std::string& Target, bool Fuji, THarStream& F, std::string& Emes);
// Closes F and renames Temp over Target; on failure removes Temp.
bool CommitBeside(THarStream& F, const std::string& Temp, const std::string& Target, std::string& Emes);
// Writes Content as the whole of Target the same way.
bool WriteFileReplacing(const std::string& Target, const std::string& Content, std::string& Emes);
// Creates Target exclusively (it must not exist) and writes Content.
bool WriteNewFile(const std::string& Target, const std::string& Content, std::string& Emes);

// ---- framing ----------------------------------------------------------------
bool FileRead(THarStream& F, void* Buf, std::int64_t Count, std::string& Emes);
bool FileRead2(THarStream& F, void* Buf, std::int64_t Count, bool& AtEOF, std::string& Emes);
bool IsWhichLaheyFile(const std::string& Name, bool& Fuji, std::string& Emes);
bool OpenLaheyFile(THarStream& F, const std::string& Name, bool& Fuji, std::string& Emes);
bool CreateLaheyFile(THarStream& F, const std::string& Name, bool Fuji, std::string& Emes);
bool GetRecLenA(THarStream& F, std::int64_t& L, std::int64_t& T, bool& AtEOF, std::string& Emes);
bool FujiGetRecLenA(THarStream& F, std::int64_t& L, bool& AtEOF, std::string& Emes);
void MkRecLenBytes(std::int64_t Len, std::array<std::uint8_t, 4>& Bytes, int& N);
int LengthEndRec(std::int64_t T);
bool ChkRecLen(THarStream& F, std::int64_t T, std::string& Emes);
bool FujiChkRecLen(THarStream& F, std::int64_t L, std::string& Emes);
// Reads one whole record into the shared buffer (RecBuf); L its payload length.
bool GetLaheyRecA(THarStream& F, std::int64_t& L, bool Fuji, bool& AtEOF, std::string& Emes);
bool GetLaheyRec(THarStream& F, std::int64_t& L, bool Fuji, std::string& Emes);
bool WriteLaheyRec(THarStream& F, const void* Buf, std::int64_t L, bool Fuji, std::string& Emes);
bool WriteRecBuf(THarStream& F, const void* Struc, std::int64_t S, const void* Elms, std::int64_t N,
                 std::int64_t E, bool Fuji, std::string& Emes);
bool SkipHead(THarStream& F, std::array<char, 4>& Head, bool& Found, bool Fuji, std::string& Emes);
bool GetHead(THarStream& F, std::string& Name, bool& Found, bool Fuji, std::string& Emes);

// A record split after its blank head: the structure of S bytes and N
// elements of E bytes, both as bounded cursors into the shared buffer.
struct TRecView {
  std::uint8_t* struc = nullptr;
  std::int64_t S = 0;
  std::uint8_t* elms = nullptr;
  std::int64_t N = 0;
  std::int64_t E = 0;
  ptrarith::TBufCursor Struc() const { return {struc, static_cast<std::size_t>(S)}; }
  ptrarith::TBufCursor Elms() const { return {elms, static_cast<std::size_t>(N * E)}; }
};
bool GetRecBuf(THarStream& F, TRecView& R, std::int64_t S, std::int64_t E, bool Fuji, std::string& Emes);
// A record whose structure is K integers, copied to Ints[1..K].
bool GetRecBufInts(THarStream& F, TIntsArr& Ints, int K, TRecView& R, bool Fuji, std::string& Emes);

// ---- text fields ----------------------------------------------------------
void NoTrail(std::string& s);
void NoTrail7(std::string& s);
// Field bytes to text, byte for byte (the code page is UTF-8).
std::string MkString(ptrarith::TBufCursor& C, std::int64_t N);
std::string MkStringX(ptrarith::TBufCursor& C, std::int64_t N);
// Text to a field of N bytes: blank-padded or cut, byte for byte.
void MkCharArr(const std::string& s, std::uint8_t* Field, std::int64_t N);
void WrBufStr(const std::string& s, std::vector<std::uint8_t>& Out, std::int64_t N);
bool TestLimit(std::int64_t Value, std::int64_t Limit, const std::string& Name, std::string& Emes);

// ---- description and string records ----------------------------------------
struct THAExtraInfo {
  std::int32_t LenHeader = 0, LenLongName = 0, MaxLenSetName = 0, MaxLenSetEltName = 0, LenCoeffName = 0,
               NumBytesOneValue = 0, NumberExtraRecords = 0;
  bool KnowNumSetAndElt = false;
  std::int32_t NumSetHere = 0, NumSetEltHereI4 = 0;
  std::int64_t NumSetEltHereI8 = 0;
  std::int32_t StringLength = 0;
  void Clear() { *this = THAExtraInfo{}; }
};
void InitHAExtraInfo(THAExtraInfo& X);

struct THAV3Info {
  std::string V3Header, V3LongName, V3DType, V3StoreMethod;
  std::int32_t V3NumDims = 0;
  TIntsArr V3SizeArrayI4{};
  TInt64Arr V3SizeArrayI8{};
  void Clear() { *this = THAV3Info{}; }
};

bool DataTPIsInt(const std::string& t);
bool DataTPIsChar(const std::string& t);
bool DataTPIsRealSingle(const std::string& t);
bool DataTPIsRealDouble(const std::string& t);
bool DataTPHasSetEltInfo(const std::string& t);
bool DataTPIsV3(const std::string& t);

// 0 success, 1 error, 2 type refused ("02", "V3", "V4").
int GetDesc(THarStream& F, std::string& Typ, std::string& Storage, std::string& LongName, TIntsArr& Ints,
            int& NInts, bool Fuji, THAV3Info& V3, THAExtraInfo& X, std::string& Emes);
bool GetIntsExpected(const std::string& Typ, const std::string& Storage, int& K, std::string& Emes);
bool WriteDesc(THarStream& F, const std::string& Typ, const std::string& Storage, const std::string& LongName,
               const std::int32_t* Ints, int K, bool Fuji, std::string& Emes);
bool ReadHAV3Info(THarStream& F, bool Fuji, THAV3Info& V3, THAExtraInfo& X, std::string& Emes);
bool CouldBeV1Header(const THAV3Info& V3, const THAExtraInfo& X, std::string& V1Type, std::string& Emes);
// Reads NStrings strings of StrLen bytes into V[1..NStrings]; V must be empty.
bool GetHarStrings(THarStream& F, kxdyndim::TKXDim1<std::string>& V, std::int64_t NStrings, std::int64_t StrLen,
                   bool IsV3, bool Fuji, std::string& Emes);

}  // namespace kxhar
