/*
 * Puts streams, text readers and writers, a string builder, a file-dialog filter and the SSE
 * exception mask behind shared interface pointers, so that releasing the last pointer frees the
 * object or restores the mask. The factory functions build the underlying rtl object, settle a nil
 * encoding first where one is needed, and hand the raw pointer to a holder whose destructor
 * deletes it. Callers reach the wrapped object through accessors that return references, which are
 * valid just as long as the holder lives. TStringReaderStream stands apart: it serves a string's
 * UTF-16 code units as a stream of bytes.
 */
#include "gui/support/commonfunc_wrappers.h"

#include <xmmintrin.h>

#include <cstring>

#include "gui/support/kxsysutils_encoding.h"
#include "platform/rtl/sysutils.h"

namespace commonfunc {

namespace {

class TStringBuilderImp final : public IStringBuilder {
 public:
  rtl::TStringBuilder& SB() override { return FSB; }

 private:
  rtl::TStringBuilder FSB;
};

// The Add methods return the object itself so that calls can be chained. shared_from_this needs an
// object already owned by a shared_ptr, so create it with make_shared, as GetFileFilter does.
class TFileFilterImp final : public IFileFilter, public std::enable_shared_from_this<TFileFilterImp> {
 public:
  IFileFilterPtr Add(const std::string& ADesc, const std::string& AMask) override {
    if (!AMask.empty()) {
      std::size_t i = 0;
      for (;;) {
        std::size_t k = AMask.find(';', i);
        // Stores one entry per mask under the same description: "*.a;*.b" gives two. For the last
        // piece k is npos, which makes substr run to the end. Empty pieces are stored too, and
        // Filter passes over them.
        FFlt.push_back(general::TNameVal::New(ADesc, AMask.substr(i, k == std::string::npos ? k : k - i)));
        if (k == std::string::npos) break;
        i = k + 1;
      }
    }
    return shared_from_this();
  }
  IFileFilterPtr Add(const std::string& AMask) override { return Add(std::string(), AMask); }
  IFileFilterPtr Add(const IFileFilterPtr& AFilter) override {
    if (AFilter)
      for (const auto& p : AFilter->Items()) Add(p.Name, p.Value);
    // Items returned a copy, so adding a filter to itself does not change the list being walked.
    return shared_from_this();
  }
  IFileFilterPtr AddAllFiles() override { return Add("All Files", "*.*"); }

  // Merges neighbouring entries into groups of the form "description (masks)|masks", joined by
  // "|". "Text" with "*.txt;*.log" followed by "All Files" with "*.*" gives "Text
  // (*.txt;*.log)|*.txt;*.log|All Files (*.*)|*.*".
  std::string Filter() const override {
    std::string result, cur_desc, cur_masks;
    auto emit = [&] {
      // A group without a description or without masks is left out of the result.
      if (cur_desc.empty() || cur_masks.empty()) return;
      if (!result.empty()) result += "|";
      result += cur_desc + " (" + cur_masks + ")|" + cur_masks;
    };
    bool first = true;
    for (const auto& p : FFlt) {
      // "|" separates the fields of the result, so one inside a description or mask would shift
      // the fields after it.
      std::string d = rtl::StringReplace(p.Name, "|", " ", rtl::rfReplaceAll);
      std::string m = rtl::StringReplace(p.Value, "|", " ", rtl::rfReplaceAll);
      if (first) cur_desc = d;
      // An entry with an empty description, as added by Add(AMask), joins the group before it.
      // Descriptions are compared with the current group alone, so equal ones that are not
      // neighbours form separate groups.
      bool new_group = !first && !d.empty() && !rtl::SameText(d, cur_desc);
      if (!new_group) {
        if (!m.empty()) {
          if (!cur_masks.empty()) cur_masks += ";";
          cur_masks += m;
        }
      } else {
        emit();
        cur_desc = d;
        cur_masks = m;
      }
      first = false;
    }
    // The loop emits a group when the next one begins, so the last group needs this call.
    emit();
    return result;
  }
  std::vector<general::TNameVal> Items() const override { return FFlt; }

 private:
  std::vector<general::TNameVal> FFlt;
};

class TStreamWriterImp final : public IStreamWriter {
 public:
  // Takes ownership of w, which must come from new.
  explicit TStreamWriterImp(rtl::TStreamWriter* w) : FSW(w) {}
  ~TStreamWriterImp() override { delete FSW; }
  rtl::TStreamWriter& SW() override { return *FSW; }

 private:
  rtl::TStreamWriter* FSW;
};

class TStreamReaderImp final : public IStreamReader {
 public:
  explicit TStreamReaderImp(rtl::TStreamReader* r) : FSR(r) {}
  ~TStreamReaderImp() override { delete FSR; }
  rtl::TStreamReader& SR() override { return *FSR; }

 private:
  rtl::TStreamReader* FSR;
};

constexpr unsigned kMaskShift = 7;  // the mask bits of the SSE control register
// 0x3F shifted by 7 is 0x1F80, bits 7 to 12. The matching sticky exception flags are bits 0 to 5.
constexpr unsigned kMaskBits = 0x3Fu << kMaskShift;

// Installs a mask for its lifetime. The control register belongs to the thread, so the object must
// be destroyed on the thread that created it, and nested objects in reverse order, or an outdated
// mask comes back.
class TMathExceptImp final : public IMathExcept {
 public:
  explicit TMathExceptImp(TArithmeticExceptionMask m) {
    unsigned csr = _mm_getcsr();
    FOrgExceptMask = static_cast<TArithmeticExceptionMask>((csr & kMaskBits) >> kMaskShift);
    _mm_setcsr((csr & ~kMaskBits) | ((static_cast<unsigned>(m) & 0x3Fu) << kMaskShift));
  }
  ~TMathExceptImp() override {
    // The flags stay set until cleared, so exceptions that occurred under the temporary mask would
    // otherwise still show afterwards.
    unsigned csr = _mm_getcsr() & ~0x3Fu;  // forget the flags raised meanwhile
    _mm_setcsr((csr & ~kMaskBits) | ((static_cast<unsigned>(FOrgExceptMask) & 0x3Fu) << kMaskShift));
  }
  TArithmeticExceptionMask GetRestoreMask() const override { return FOrgExceptMask; }
  // Changes what the destructor installs; the mask in force now stays.
  void SetRestoreMask(TArithmeticExceptionMask AExceptMask) override { FOrgExceptMask = AExceptMask; }

 private:
  TArithmeticExceptionMask FOrgExceptMask;
};

}  // namespace

IStringBuilderPtr GetNewStringBuilder() { return std::make_shared<TStringBuilderImp>(); }

IFileFilterPtr GetFileFilter(const std::string& ADesc, const std::string& AMask) {
  auto f = std::make_shared<TFileFilterImp>();
  // With an empty ADesc the filter starts empty and AMask is not used.
  if (!ADesc.empty()) f->Add(ADesc, AMask);
  return f;
}

TStreamImp::~TStreamImp() {
  // FS is cleared first so that the member does not point to a stream whose destructor is running.
  rtl::TStream* s = FS;
  FS = nullptr;
  delete s;
}

rtl::TFileStream& TStreamImp::F() {
  auto* f = dynamic_cast<rtl::TFileStream*>(FS);
  // The pointer form of dynamic_cast gives null both for a stream of another class and for a null
  // FS, so both end in this exception.
  if (!f) throw rtl::EInvalidCast("Invalid class typecast");
  return *f;
}

rtl::TBufferedFileStream& TStreamImp::BS() {
  auto* f = dynamic_cast<rtl::TBufferedFileStream*>(FS);
  if (!f) throw rtl::EInvalidCast("Invalid class typecast");
  return *f;
}

std::shared_ptr<IFileStream> GetNewFileStream(const std::string& AFileName, std::uint16_t AMode,
                                              std::uint32_t ARights) {
  return std::make_shared<TStreamImp>(new rtl::TFileStream(AFileName, AMode, ARights));
}

std::shared_ptr<IBufFileStream> GetNewBufFileStream(const std::string& AFileName, std::uint16_t AMode,
                                                    std::uint32_t ARights, std::size_t ABufferSize) {
  return std::make_shared<TStreamImp>(new rtl::TBufferedFileStream(AFileName, AMode, ARights, ABufferSize));
}

// The holder deletes AStream, so the caller must pass a stream made with new and must not delete
// it.
std::shared_ptr<IStream> GetNewStreamHolder(rtl::TStream* AStream) { return std::make_shared<TStreamImp>(AStream); }

IStreamWriterPtr GetNewStreamWriter(rtl::TStream* AStream, rtl::TEncoding* AEncoding, bool AOwnsStream) {
  if (!AEncoding) AEncoding = kxsysutils::UTF8ANSIEncoding();
  auto* w = new rtl::TStreamWriter(AStream, AEncoding, 4096, AOwnsStream, true);
  // Text reaches the stream with each write, so the stream can be used while the writer is still
  // alive.
  w->AutoFlush = true;
  // Lines end in CR LF on every platform.
  w->NewLine = "\r\n";
  return std::make_shared<TStreamWriterImp>(w);
}

IStreamReaderPtr GetNewStreamReader(rtl::TStream* AStream, rtl::TEncoding* AEncoding, bool AOwnsStream) {
  // Detection has to come before the reader is built, because the encoding found is passed to its
  // constructor.
  if (!AEncoding) kxsysutils::FindStreamEncoding(AStream, AEncoding, kxsysutils::UTF8ANSIEncoding());
  return std::make_shared<TStreamReaderImp>(new rtl::TStreamReader(AStream, AEncoding, false, 4096, AOwnsStream));
}

IMathExceptPtr SetMathExceptMask(TArithmeticExceptionMask ANewExceptMask) {
  return std::make_shared<TMathExceptImp>(ANewExceptMask);
}

TArithmeticExceptionMask GetExceptionMask() {
  return static_cast<TArithmeticExceptionMask>((_mm_getcsr() & kMaskBits) >> kMaskShift);
}

TStringReaderStream::TStringReaderStream(const std::string& AString) : FString(rtl::Utf8ToUtf16(AString)) {}

std::int64_t TStringReaderStream::Read(void* buffer, std::int64_t count) {
  std::int64_t L = Size();
  if (FPosition < 0 || count < 0 || L - FPosition < 1) return 0;
  // Limits the read to the bytes left: three code units are 6 bytes, so at position 4 a request
  // for 10 returns 2.
  std::int64_t n = FPosition + count < L ? count : L - FPosition;
  // The code units in little-endian order, whatever the host.
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::int64_t k = 0; k < n; ++k) {
    std::int64_t b = FPosition + k;
    // Positions count bytes, two per code unit, so a read may start inside a unit: byte 3 is the
    // high byte of unit 1.
    char16_t u = FString[static_cast<std::size_t>(b / 2)];
    out[k] = static_cast<std::uint8_t>(b % 2 == 0 ? (u & 0xFF) : (u >> 8));
  }
  FPosition += n;
  return n;
}

// The position is not clamped; Read returns 0 for one that is negative or past the end. From the
// end, an offset of -2 points to the last code unit.
std::int64_t TStringReaderStream::Seek(std::int64_t offset, rtl::TSeekOrigin origin) {
  switch (origin) {
    case rtl::TSeekOrigin::soBeginning: FPosition = offset; break;
    case rtl::TSeekOrigin::soCurrent: FPosition += offset; break;
    case rtl::TSeekOrigin::soEnd: FPosition = Size() + offset; break;
  }
  return FPosition;
}

}  // namespace commonfunc
