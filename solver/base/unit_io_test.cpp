#include "solver/base/unit_io.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class UnitIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("unit_io_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    rt::set_io_fault_hook(nullptr);
    rt::close_all_units();
    fs::remove_all(dir_);
  }
  std::string path(const std::string& leaf) const { return (dir_ / leaf).string(); }
  static std::string bytes_of(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void put_file(const std::string& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
  }
  static rt::open_spec spec(const std::string& name, rt::open_status st, rt::access_mode acc, rt::form_kind form,
                            std::int64_t recl = 0) {
    rt::open_spec s;
    s.name = name;
    s.status = st;
    s.access = acc;
    s.form = form;
    s.recl = recl;
    return s;
  }
  static std::span<std::byte> out(std::string& s) { return std::as_writable_bytes(std::span<char>(s.data(), s.size())); }

  fs::path dir_;
};

using rt::access_mode;
using rt::form_kind;
using rt::open_status;
namespace ios = rt::iostat;

TEST_F(UnitIo, FormattedLinesRoundTripWithEndOfFileAndPastEnd) {
  std::string p = path("a.txt");
  ASSERT_TRUE(rt::open_unit(51, spec(p, open_status::new_file, access_mode::sequential, form_kind::formatted)).ok());
  ASSERT_TRUE(rt::write_line(51, "first").ok());
  ASSERT_TRUE(rt::write_line(51, "sec", false).ok());
  ASSERT_TRUE(rt::write_line(51, "ond").ok());
  ASSERT_TRUE(rt::write_line(51, "").ok());
  ASSERT_TRUE(rt::rewind_unit(51).ok());
  std::string line;
  ASSERT_TRUE(rt::read_line(51, line).ok());
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(rt::read_line(51, line).ok());
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(rt::read_line(51, line).ok());
  EXPECT_EQ(line, "");
  auto st = rt::read_line(51, line);
  EXPECT_EQ(st.code, ios::end_of_file);
  EXPECT_EQ(st.message, "end-of-file condition occurred");
  st = rt::read_line(51, line);
  EXPECT_EQ(st.code, ios::past_end_of_file);
  EXPECT_EQ(st.message, "Tried to read past end-of-file record");
  ASSERT_TRUE(rt::close_unit(51).ok());
  EXPECT_EQ(bytes_of(p), "first\nsecond\n\n");
}

TEST_F(UnitIo, FormattedReadDropsCarriageReturnAndTakesUnterminatedLastLine) {
  std::string p = path("crlf.txt");
  put_file(p, "one\r\ntwo");
  rt::open_spec s = spec(p, open_status::old, access_mode::sequential, form_kind::formatted);
  s.action = rt::action_kind::read;
  ASSERT_TRUE(rt::open_unit(52, s).ok());
  std::string line;
  ASSERT_TRUE(rt::read_line(52, line).ok());
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(rt::read_line(52, line).ok());
  EXPECT_EQ(line, "two");
  EXPECT_TRUE(rt::read_line(52, line).end_of_file());
  EXPECT_EQ(rt::write_line(52, "x").code, ios::not_allowed);  // opened for reading only
}

// A text saved with a UTF-8 byte-order mark reads as if it had none, also
// after a rewind; the same bytes anywhere else are text.
TEST_F(UnitIo, FormattedReadSkipsAByteOrderMarkAtTheStartOnly) {
  const std::string bom = "\xEF\xBB\xBF";
  std::string p = path("bom.txt");
  put_file(p, bom + "method = euler ;\r\n" + bom + "x\n");
  rt::open_spec s = spec(p, open_status::old, access_mode::sequential, form_kind::formatted);
  s.action = rt::action_kind::read;
  ASSERT_TRUE(rt::open_unit(52, s).ok());
  std::string line;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(rt::read_line(52, line).ok());
    EXPECT_EQ(line, "method = euler ;");
    ASSERT_TRUE(rt::read_line(52, line).ok());
    EXPECT_EQ(line, bom + "x");
    ASSERT_TRUE(rt::rewind_unit(52).ok());
  }
  // A file holding only the mark is one empty line.
  std::string q = path("only.txt");
  put_file(q, bom);
  s.name = q;
  ASSERT_TRUE(rt::open_unit(53, s).ok());
  ASSERT_TRUE(rt::read_line(53, line).ok());
  EXPECT_EQ(line, "");
  EXPECT_TRUE(rt::read_line(53, line).end_of_file());
}

TEST_F(UnitIo, SequentialWriteCutsTheFileAfterTheRecordWritten) {
  std::string p = path("cut.txt");
  ASSERT_TRUE(rt::open_unit(53, spec(p, open_status::replace, access_mode::sequential, form_kind::formatted)).ok());
  for (const char* l : {"one", "two", "three"}) ASSERT_TRUE(rt::write_line(53, l).ok());
  ASSERT_TRUE(rt::rewind_unit(53).ok());
  std::string line;
  ASSERT_TRUE(rt::read_line(53, line).ok());
  ASSERT_TRUE(rt::write_line(53, "TWO").ok());
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(53, info).ok());
  EXPECT_EQ(info.size, 8);
  EXPECT_EQ(info.position, 9);
  ASSERT_TRUE(rt::close_unit(53).ok());
  EXPECT_EQ(bytes_of(p), "one\nTWO\n");
}

TEST_F(UnitIo, FormattedRecordLengthLimitsLines) {
  std::string p = path("recl.txt");
  ASSERT_TRUE(rt::open_unit(54, spec(p, open_status::replace, access_mode::sequential, form_kind::formatted, 5)).ok());
  EXPECT_TRUE(rt::write_line(54, "12345").ok());
  EXPECT_TRUE(rt::write_line(54, "123", false).ok());
  EXPECT_EQ(rt::write_line(54, "456").code, ios::record_too_long);
  EXPECT_TRUE(rt::write_line(54, "45").ok());
  ASSERT_TRUE(rt::close_unit(54).ok());
  EXPECT_EQ(bytes_of(p), "12345\n12345\n");
}

TEST_F(UnitIo, UnformattedRecordsAreFramedByLittleEndianLengths) {
  std::string p = path("u.bin");
  ASSERT_TRUE(rt::open_unit(55, spec(p, open_status::new_file, access_mode::sequential, form_kind::unformatted)).ok());
  std::int32_t v = 0x01020304;
  ASSERT_TRUE(rt::write_record(55, {rt::as_record_bytes(v), rt::as_record_bytes(std::string_view("ab"))}).ok());
  ASSERT_TRUE(rt::write_record(55, std::span<const std::byte>{}).ok());
  ASSERT_TRUE(rt::close_unit(55).ok());
  EXPECT_EQ(bytes_of(p), std::string("\x06\0\0\0\x04\x03\x02\x01" "ab\x06\0\0\0" "\0\0\0\0\0\0\0\0", 22));

  ASSERT_TRUE(rt::open_unit(55, spec(p, open_status::old, access_mode::sequential, form_kind::unformatted)).ok());
  std::vector<std::byte> rec;
  ASSERT_TRUE(rt::read_record(55, rec).ok());
  ASSERT_EQ(rec.size(), 6u);
  EXPECT_EQ(static_cast<char>(rec[4]), 'a');
  ASSERT_TRUE(rt::read_record(55, rec).ok());
  EXPECT_TRUE(rec.empty());
  EXPECT_TRUE(rt::read_record(55, rec).end_of_file());
  EXPECT_EQ(rt::skip_record(55).code, ios::past_end_of_file);

  // A partial read takes the first bytes and moves past the whole record;
  // asking for more than the record holds is an error.
  ASSERT_TRUE(rt::rewind_unit(55).ok());
  std::string four(4, ' ');
  std::int64_t len = 0;
  ASSERT_TRUE(rt::read_record(55, out(four), &len).ok());
  EXPECT_EQ(len, 6);
  EXPECT_EQ(four, "\x04\x03\x02\x01");
  std::string one(1, ' ');
  auto st = rt::read_record(55, out(one));
  EXPECT_EQ(st.code, ios::read_past_record);
  EXPECT_EQ(st.message, "Attempted to read more data than exists in a record");
  EXPECT_TRUE(rt::skip_record(55).end_of_file());
}

TEST_F(UnitIo, ManyRecordsAtATimeAreTheRecordsOneAtATime) {
  // More records than one block holds, written at once and one by one:
  // the same bytes; read back at once, in pieces that end inside a block.
  constexpr std::size_t kSize = 12, kRecords = 12000;
  std::vector<std::byte> data(kSize * kRecords);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::byte>((i * 7 + i / 13) & 0xff);
  const std::string many = path("many.bin"), single = path("single.bin");
  ASSERT_TRUE(rt::open_unit(56, spec(many, open_status::new_file, access_mode::sequential, form_kind::unformatted)).ok());
  ASSERT_TRUE(rt::write_records(56, std::span<const std::byte>(data).first(kSize * 5000), kSize).ok());
  ASSERT_TRUE(rt::write_records(56, std::span<const std::byte>(data).subspan(kSize * 5000), kSize).ok());
  ASSERT_TRUE(rt::close_unit(56).ok());
  ASSERT_TRUE(rt::open_unit(57, spec(single, open_status::new_file, access_mode::sequential, form_kind::unformatted)).ok());
  for (std::size_t k = 0; k < kRecords; ++k)
    ASSERT_TRUE(rt::write_record(57, std::span<const std::byte>(data).subspan(k * kSize, kSize)).ok());
  ASSERT_TRUE(rt::close_unit(57).ok());
  EXPECT_EQ(bytes_of(many), bytes_of(single));
  EXPECT_EQ(rt::write_records(56, std::span<const std::byte>(data).first(5), kSize).code, ios::bad_specifier);

  ASSERT_TRUE(rt::open_unit(56, spec(many, open_status::old, access_mode::sequential, form_kind::unformatted)).ok());
  std::vector<std::byte> back(data.size());
  std::int64_t count = 0;
  ASSERT_TRUE(rt::read_records(56, std::span<std::byte>(back).first(kSize * 7777), kSize, count).ok());
  EXPECT_EQ(count, 7777);
  ASSERT_TRUE(rt::read_records(56, std::span<std::byte>(back).subspan(kSize * 7777), kSize, count).ok());
  EXPECT_EQ(count, static_cast<std::int64_t>(kRecords - 7777));
  EXPECT_EQ(back, data);
  // Past the last record: end of file, with the records before it read.
  ASSERT_TRUE(rt::rewind_unit(56).ok());
  std::vector<std::byte> more(kSize * (kRecords + 3));
  EXPECT_TRUE(rt::read_records(56, more, kSize, count).end_of_file());
  EXPECT_EQ(count, static_cast<std::int64_t>(kRecords));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), more.begin()));
  ASSERT_TRUE(rt::close_unit(56).ok());

  // A record of another length among them stops the read there: a shorter
  // one as a read of the longer length would, a longer one as damaged.
  for (const std::size_t odd : {std::size_t{8}, std::size_t{20}}) {
    const std::string mixed = path("mixed.bin");
    ASSERT_TRUE(rt::open_unit(58, spec(mixed, open_status::replace, access_mode::sequential, form_kind::unformatted)).ok());
    ASSERT_TRUE(rt::write_records(58, std::span<const std::byte>(data).first(kSize * 3), kSize).ok());
    ASSERT_TRUE(rt::write_record(58, std::span<const std::byte>(data).first(odd)).ok());
    ASSERT_TRUE(rt::write_records(58, std::span<const std::byte>(data).first(kSize * 2), kSize).ok());
    ASSERT_TRUE(rt::rewind_unit(58).ok());
    std::vector<std::byte> got(kSize * 6);
    const rt::io_status st = rt::read_records(58, got, kSize, count);
    EXPECT_EQ(st.code, odd < kSize ? ios::read_past_record : ios::corrupt_record) << odd;
    EXPECT_EQ(count, 3) << odd;
    ASSERT_TRUE(rt::close_unit(58).ok());
  }
}

TEST_F(UnitIo, FormOfTheTransferMustMatchTheConnection) {
  std::string p = path("f.txt");
  ASSERT_TRUE(rt::open_unit(56, spec(p, open_status::replace, access_mode::sequential, form_kind::formatted)).ok());
  std::vector<std::byte> rec;
  auto st = rt::read_record(56, rec);
  EXPECT_EQ(st.code, ios::wrong_form);
  EXPECT_EQ(st.message, "Tried formatted or unf read from opposite file type");
  std::string line;
  EXPECT_EQ(rt::stream_read(56, out(line)).code, ios::wrong_form);
  ASSERT_TRUE(rt::open_unit(57, spec(path("s.bin"), open_status::replace, access_mode::stream, form_kind::unformatted)).ok());
  EXPECT_EQ(rt::read_line(57, line).code, ios::wrong_form);
  EXPECT_EQ(rt::read_record(57, rec).code, ios::not_allowed);
}

TEST_F(UnitIo, DamagedRecordLengthsAreRefusedBeforeAnyAllocation) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"length beyond the file", std::string("\xf0\xff\xff\x7f" "abcd\0\0\0\0", 12)},
      {"negative length", std::string("\xff\xff\xff\xff" "abcd", 8)},
      {"trailing length differs", std::string("\x02\0\0\0" "ab\x03\0\0\0", 10)},
      {"file ends inside the header", std::string("\x02\0", 2)},
      {"file ends inside the record", std::string("\x08\0\0\0" "abcd", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = path("bad.bin");
    put_file(p, c.bytes);
    ASSERT_TRUE(rt::open_unit(58, spec(p, open_status::old, access_mode::sequential, form_kind::unformatted)).ok());
    std::vector<std::byte> rec;
    auto st = rt::read_record(58, rec);
    EXPECT_EQ(st.code, ios::corrupt_record);
    EXPECT_NE(st.message.find(p), std::string::npos) << st.message;
    EXPECT_LE(rec.size(), 8u);
    ASSERT_TRUE(rt::close_unit(58).ok());
  }
}

TEST_F(UnitIo, BackspaceStepsBackOneRecord) {
  std::string pu = path("b.bin");
  ASSERT_TRUE(rt::open_unit(59, spec(pu, open_status::replace, access_mode::sequential, form_kind::unformatted)).ok());
  for (std::string_view r : {"r1", "rec2", "r3"}) ASSERT_TRUE(rt::write_record(59, rt::as_record_bytes(r)).ok());
  ASSERT_TRUE(rt::backspace_unit(59).ok());
  std::vector<std::byte> rec;
  ASSERT_TRUE(rt::read_record(59, rec).ok());
  EXPECT_EQ(rec.size(), 2u);
  EXPECT_TRUE(rt::read_record(59, rec).end_of_file());
  ASSERT_TRUE(rt::backspace_unit(59).ok());  // back over the end-of-file mark only
  ASSERT_TRUE(rt::backspace_unit(59).ok());
  ASSERT_TRUE(rt::backspace_unit(59).ok());
  ASSERT_TRUE(rt::read_record(59, rec).ok());
  EXPECT_EQ(rec.size(), 4u);
  ASSERT_TRUE(rt::rewind_unit(59).ok());
  ASSERT_TRUE(rt::backspace_unit(59).ok());  // at the start: nothing to do
  ASSERT_TRUE(rt::read_record(59, rec).ok());
  EXPECT_EQ(rec.size(), 2u);

  std::string pf = path("b.txt");
  std::string long_line(5000, 'x');
  ASSERT_TRUE(rt::open_unit(60, spec(pf, open_status::replace, access_mode::sequential, form_kind::formatted)).ok());
  for (std::string_view l : {std::string_view("a"), std::string_view(""), std::string_view(long_line)})
    ASSERT_TRUE(rt::write_line(60, l).ok());
  std::string line;
  for (std::string_view want : {std::string_view(long_line), std::string_view(""), std::string_view("a")}) {
    ASSERT_TRUE(rt::backspace_unit(60).ok());
    ASSERT_TRUE(rt::read_line(60, line).ok());
    EXPECT_EQ(line, want);
    ASSERT_TRUE(rt::backspace_unit(60).ok());
  }
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(60, info).ok());
  EXPECT_EQ(info.position, 1);
}

TEST_F(UnitIo, StreamAccessReadsAndWritesAtBytePositions) {
  std::string p = path("s.bin");
  ASSERT_TRUE(rt::open_unit(61, spec(p, open_status::replace, access_mode::stream, form_kind::unformatted)).ok());
  ASSERT_TRUE(rt::stream_write(61, rt::as_record_bytes(std::string_view("abcdef"))).ok());
  ASSERT_TRUE(rt::stream_write(61, rt::as_record_bytes(std::string_view("XY")), 3).ok());
  std::string two(2, ' ');
  ASSERT_TRUE(rt::stream_read(61, out(two), 5).ok());
  EXPECT_EQ(two, "ef");
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(61, info).ok());
  EXPECT_EQ(info.access, "STREAM");
  EXPECT_EQ(info.form, "UNFORMATTED");
  EXPECT_EQ(info.size, 6);
  EXPECT_EQ(info.position, 7);
  std::string four(4, ' ');
  EXPECT_TRUE(rt::stream_read(61, out(four), 4).end_of_file());
  ASSERT_TRUE(rt::stream_read(61, out(two), 1).ok());
  EXPECT_EQ(two, "ab");
  EXPECT_EQ(rt::backspace_unit(61).code, ios::not_allowed);
  ASSERT_TRUE(rt::close_unit(61).ok());
  EXPECT_EQ(bytes_of(p), "abXYef");
}

// Unbuffered reads pass the stdio buffer in both directions: they see bytes
// still waiting in it, never serve bytes overwritten since the last one, and
// leave the unit where a buffered read would, so the two can be mixed.
TEST_F(UnitIo, UnbufferedStreamReadsAgreeWithBufferedOnes) {
  std::string p = path("d.bin");
  ASSERT_TRUE(rt::open_unit(62, spec(p, open_status::replace, access_mode::stream, form_kind::unformatted)).ok());
  std::string text(200, ' ');
  for (std::size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>('a' + k % 26);
  ASSERT_TRUE(rt::stream_write(62, rt::as_record_bytes(std::string_view(text))).ok());  // still buffered
  std::string three(3, ' ');
  ASSERT_TRUE(rt::stream_read_direct(62, out(three), 27).ok());
  EXPECT_EQ(three, "abc");
  std::int64_t position = 0, size = 0;
  ASSERT_TRUE(rt::inquire_position(62, position, size).ok());
  EXPECT_EQ(position, 30);
  EXPECT_EQ(size, 200);
  ASSERT_TRUE(rt::stream_read(62, out(three)).ok());  // buffered, goes on from there
  EXPECT_EQ(three, "def");
  ASSERT_TRUE(rt::stream_read_direct(62, out(three)).ok());
  EXPECT_EQ(three, "ghi");
  // Overwrite bytes the last unbuffered read took ahead, then read them again.
  ASSERT_TRUE(rt::stream_write(62, rt::as_record_bytes(std::string_view("XYZ")), 37).ok());
  ASSERT_TRUE(rt::stream_read_direct(62, out(three), 36).ok());
  EXPECT_EQ(three, "jXY");
  std::string big(150, ' ');  // longer than the look-ahead: read straight into place
  ASSERT_TRUE(rt::stream_read_direct(62, out(big), 51).ok());
  EXPECT_EQ(big, text.substr(50));
  ASSERT_TRUE(rt::stream_read(62, out(three), 1).ok());
  EXPECT_EQ(three, "abc");
  // Past the end: nothing read, the unit at the end, as with stream_read.
  EXPECT_TRUE(rt::stream_read_direct(62, out(three), 199).end_of_file());
  ASSERT_TRUE(rt::inquire_position(62, position, size).ok());
  EXPECT_EQ(position, 201);
  EXPECT_EQ(rt::stream_read_direct(62, out(three), -1).code, ios::bad_specifier);
  ASSERT_TRUE(rt::close_unit(62).ok());
  EXPECT_EQ(rt::stream_read_direct(62, out(three), 1).code, ios::not_connected);
  ASSERT_TRUE(rt::inquire_position(62, position, size).ok());
  EXPECT_EQ(position, 0);
  EXPECT_EQ(size, 0);
}

TEST_F(UnitIo, DirectAccessRecordsArePaddedToTheRecordLength) {
  std::string p = path("d.bin");
  ASSERT_TRUE(rt::open_unit(62, spec(p, open_status::replace, access_mode::direct, form_kind::unformatted, 4)).ok());
  ASSERT_TRUE(rt::direct_write(62, 2, rt::as_record_bytes(std::string_view("ab"))).ok());
  ASSERT_TRUE(rt::direct_write(62, 1, rt::as_record_bytes(std::string_view("wxyz"))).ok());
  EXPECT_EQ(rt::direct_write(62, 3, rt::as_record_bytes(std::string_view("12345"))).code, ios::record_too_long);
  EXPECT_EQ(rt::direct_write(62, 0, rt::as_record_bytes(std::string_view("1"))).code, ios::bad_record_number);
  std::string three(3, ' ');
  ASSERT_TRUE(rt::direct_read(62, 1, out(three)).ok());
  EXPECT_EQ(three, "wxy");
  EXPECT_TRUE(rt::direct_read(62, 3, out(three)).end_of_file());
  std::string five(5, ' ');
  EXPECT_EQ(rt::direct_read(62, 1, out(five)).code, ios::read_past_record);
  EXPECT_EQ(rt::rewind_unit(62).code, ios::not_allowed);
  ASSERT_TRUE(rt::close_unit(62).ok());
  EXPECT_EQ(bytes_of(p), std::string("wxyzab\0\0", 8));

  ASSERT_TRUE(rt::open_unit(62, spec(p, open_status::replace, access_mode::direct, form_kind::formatted, 3)).ok());
  ASSERT_TRUE(rt::direct_write(62, 1, rt::as_record_bytes(std::string_view("a"))).ok());
  ASSERT_TRUE(rt::close_unit(62).ok());
  EXPECT_EQ(bytes_of(p), "a  ");
  EXPECT_EQ(rt::open_unit(62, spec(p, open_status::old, access_mode::direct, form_kind::formatted, 0)).code,
            ios::bad_specifier);
}

TEST_F(UnitIo, OpenStatusesAndConnections) {
  std::string p = path("o.txt");
  auto st = rt::open_unit(63, spec(p, open_status::old, access_mode::sequential, form_kind::formatted));
  EXPECT_EQ(st.code, ios::file_not_found);
  EXPECT_NE(st.message.find(p), std::string::npos);
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(63, info).ok());
  EXPECT_FALSE(info.opened);
  EXPECT_EQ(info.access, "UNDEFINED");

  put_file(p, "old content\n");
  EXPECT_EQ(rt::open_unit(63, spec(p, open_status::new_file, access_mode::sequential, form_kind::formatted)).code,
            ios::file_exists);
  ASSERT_TRUE(rt::open_unit(63, spec(p + "   ", open_status::old, access_mode::sequential, form_kind::formatted)).ok());
  ASSERT_TRUE(rt::inquire_unit(63, info).ok());
  EXPECT_TRUE(info.opened);
  EXPECT_EQ(info.name, p);
  EXPECT_EQ(info.access, "SEQUENTIAL");
  EXPECT_EQ(info.size, 12);

  // One file, one unit.
  EXPECT_EQ(rt::open_unit(64, spec(p, open_status::old, access_mode::sequential, form_kind::formatted)).code,
            ios::already_connected);
  rt::file_info fi;
  ASSERT_TRUE(rt::inquire_file(p, fi).ok());
  EXPECT_TRUE(fi.exists);
  EXPECT_TRUE(fi.opened);
  EXPECT_EQ(fi.unit, 63);

  // Reopening a connected unit closes its old file first; replace empties.
  ASSERT_TRUE(rt::open_unit(63, spec(p, open_status::replace, access_mode::sequential, form_kind::formatted)).ok());
  ASSERT_TRUE(rt::close_unit(63, rt::close_status::keep).ok());
  EXPECT_EQ(bytes_of(p), "");
  ASSERT_TRUE(rt::inquire_file(p, fi).ok());
  EXPECT_TRUE(fi.exists);
  EXPECT_FALSE(fi.opened);
  EXPECT_EQ(fi.unit, -1);

  ASSERT_TRUE(rt::open_unit(63, spec(p, open_status::old, access_mode::sequential, form_kind::formatted)).ok());
  ASSERT_TRUE(rt::close_unit(63, rt::close_status::remove).ok());
  EXPECT_FALSE(fs::exists(p));
  EXPECT_TRUE(rt::close_unit(63).ok());  // nothing connected: nothing to do

  EXPECT_EQ(rt::open_unit(63, spec(dir_.string(), open_status::old, access_mode::sequential, form_kind::formatted)).code,
            ios::cannot_open);
  ASSERT_TRUE(rt::inquire_file(dir_.string(), fi).ok());
  EXPECT_FALSE(fi.exists);  // a folder is not a file
  EXPECT_EQ(rt::open_unit(63, spec("   ", open_status::unknown, access_mode::sequential, form_kind::formatted)).code,
            ios::bad_specifier);
  std::string line;
  EXPECT_EQ(rt::read_line(63, line).code, ios::not_connected);
}

// A file opened "replace" under a name that is a link (to a file outside,
// or dangling, or a hard link that shares the file's bytes) or a pipe
// becomes a regular file of its own: what the link named keeps its bytes,
// and a pipe is not waited on. "new" over a link is
// an existing file.
TEST_F(UnitIo, ReplaceNeverWritesThroughALinkOrIntoAPipe) {
  const std::string outside = path("outside.txt");
  put_file(outside, "keep me\n");
  int held = -1;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
  };
  const Case cases[] = {
      {"link to a file", [&](const std::string& n) { fs::create_symlink(outside, n); }},
      {"dangling link", [&](const std::string& n) { fs::create_symlink(path("nowhere.txt"), n); }},
      {"hard link", [&](const std::string& n) { fs::create_hard_link(outside, n); }},
      {"pipe",
       [&](const std::string& n) {
         ASSERT_EQ(::mkfifo(n.c_str(), 0600), 0);
         // Both ends held open here, so that an open that took the pipe
         // would fail the test rather than wait.
         held = ::open(n.c_str(), O_RDWR | O_NONBLOCK);
       }},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = path("new" + std::to_string(++k) + ".txt");
    c.plant(p);
    ASSERT_TRUE(rt::open_unit(70, spec(p, open_status::replace, access_mode::sequential, form_kind::formatted)).ok());
    ASSERT_TRUE(rt::write_line(70, "OPSEQ ").ok());
    ASSERT_TRUE(rt::close_unit(70, rt::close_status::keep).ok());
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(p)));
    EXPECT_EQ(bytes_of(p), "OPSEQ \n");
    EXPECT_FALSE(fs::exists(path("nowhere.txt")));
  }
  EXPECT_EQ(bytes_of(outside), "keep me\n");
  const std::string link = path("link.txt");
  fs::create_symlink(outside, link);
  EXPECT_EQ(rt::open_unit(70, spec(link, open_status::new_file, access_mode::sequential, form_kind::formatted)).code,
            ios::file_exists);
  EXPECT_EQ(bytes_of(outside), "keep me\n");
  if (held >= 0) ::close(held);
}

// An output made beside its name: until a keep close the name holds what it
// held (nothing, a file, a link of either kind), while an inquiry by the
// name finds the file being made; keep renames it over the name as a file
// of its own with a new file's mode, remove leaves nothing under the name,
// discard (a write probe) leaves the name as it was. Nothing else is left.
TEST_F(UnitIo, AnOutputMadeBesideItsNameTakesItOnlyWhenKept) {
  const std::string outside = path("outside.txt");
  put_file(outside, "keep me\n");
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct Case {
    const char* held;
    rt::close_status close;
  };
  const Case cases[] = {{"nothing", rt::close_status::keep},   {"file", rt::close_status::keep},
                        {"link", rt::close_status::keep},      {"hard link", rt::close_status::keep},
                        {"file", rt::close_status::remove},    {"link", rt::close_status::remove},
                        {"nothing", rt::close_status::discard}, {"file", rt::close_status::discard},
                        {"hard link", rt::close_status::discard}};
  for (const Case& c : cases) {
    const std::string held = c.held;
    SCOPED_TRACE(held + ", close " + std::to_string(static_cast<int>(c.close)));
    const std::string p = path("out.sl4");
    if (held == "file") put_file(p, "earlier\n");
    if (held == "link") fs::create_symlink(outside, p);
    if (held == "hard link") fs::create_hard_link(outside, p);
    const std::string was = held == "nothing" ? "" : held == "file" ? "earlier\n" : "keep me\n";
    auto s = spec(p, open_status::replace, access_mode::sequential, form_kind::formatted);
    s.beside = true;
    ASSERT_TRUE(rt::open_unit(70, s).ok());
    ASSERT_TRUE(rt::write_line(70, "made").ok());
    ASSERT_TRUE(rt::flush_unit(70).ok());
    EXPECT_EQ(fs::exists(fs::symlink_status(p)), held != "nothing");
    EXPECT_EQ(bytes_of(p), was);
    rt::file_info fi;
    ASSERT_TRUE(rt::inquire_file(p, fi).ok());
    EXPECT_TRUE(fi.exists && fi.opened && fi.unit == 70);
    EXPECT_EQ(rt::open_unit(71, spec(p, open_status::old, access_mode::sequential, form_kind::formatted)).code,
              ios::already_connected);
    ASSERT_TRUE(rt::close_unit(70, c.close).ok());
    if (c.close == rt::close_status::keep) {
      ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(p)));
      EXPECT_EQ(bytes_of(p), "made\n");
      EXPECT_EQ(fs::hard_link_count(p), 1u);
      struct stat sb {};
      ASSERT_EQ(::stat(p.c_str(), &sb), 0);
      EXPECT_EQ(sb.st_mode & 07777, 0666 & ~mask);
    } else {
      // Removed or discarded, the file the unit made goes and the name
      // keeps what it held: a run removes only what it made.
      EXPECT_EQ(fs::exists(fs::symlink_status(p)), held != "nothing");
      EXPECT_EQ(bytes_of(p), was);
    }
    EXPECT_EQ(bytes_of(outside), "keep me\n");
    fs::remove(p);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"outside.txt"});
  }
}

// An old file opened as an output to be added to stays as it was under its
// name until its first write, which moves the unit to a copy beside it
// (reads before it take the file itself); a keep close renames the copy
// over the name, a remove takes both away.
TEST_F(UnitIo, AnOldOutputAddedToIsAddedToInACopyBesideIt) {
  for (const auto close : {rt::close_status::keep, rt::close_status::remove}) {
    SCOPED_TRACE(static_cast<int>(close));
    const std::string p = path("upd.har");
    put_file(p, "first\n");
    ::chmod(p.c_str(), 0640);
    auto s = spec(p, open_status::old, access_mode::sequential, form_kind::formatted);
    s.beside = true;
    ASSERT_TRUE(rt::open_unit(70, s).ok());
    std::string line;
    ASSERT_TRUE(rt::read_line(70, line).ok());
    EXPECT_EQ(line, "first");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    ASSERT_TRUE(rt::write_line(70, "second").ok());
    ASSERT_TRUE(rt::flush_unit(70).ok());
    EXPECT_EQ(bytes_of(p), "first\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
    ASSERT_TRUE(rt::rewind_unit(70).ok());
    ASSERT_TRUE(rt::read_line(70, line).ok());
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(rt::close_unit(70, close).ok());
    if (close == rt::close_status::keep) {
      EXPECT_EQ(bytes_of(p), "first\nsecond\n");
      EXPECT_EQ(fs::status(p).permissions(), fs::perms(0640));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), close == rt::close_status::keep ? 1 : 0);
    fs::remove(p);
  }
  // A Header Array file is written at byte positions: the first write,
  // inside the file, lands where it was asked for in the copy.
  const std::string p = path("upd.har");
  put_file(p, "abcdef");
  auto s = spec(p, open_status::old, access_mode::stream, form_kind::unformatted);
  s.beside = true;
  ASSERT_TRUE(rt::open_unit(70, s).ok());
  std::string two(2, ' ');
  ASSERT_TRUE(rt::stream_read(70, out(two), 1).ok());
  EXPECT_EQ(two, "ab");
  ASSERT_TRUE(rt::stream_write(70, rt::as_record_bytes(std::string_view("XY"))).ok());
  ASSERT_TRUE(rt::stream_write(70, rt::as_record_bytes(std::string_view("Z")), 6).ok());
  EXPECT_EQ(bytes_of(p), "abcdef");
  ASSERT_TRUE(rt::close_unit(70, rt::close_status::keep).ok());
  EXPECT_EQ(bytes_of(p), "abXYeZ");
}

// A program stopped by a signal while it makes outputs beside their names
// leaves each name as it was: the file made anew and the copy added to go.
TEST_F(UnitIo, AStopLeavesTheNamesOfOutputsInTheMakingAsTheyWere) {
  put_file(path("new.sl4"), "earlier\n");
  put_file(path("upd.har"), "first\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rt::stop_signals_remove_files_in_flight();
    const std::string sl4 = path("new.sl4"), har = path("upd.har");
    auto made = spec(sl4, open_status::replace, access_mode::sequential, form_kind::formatted);
    auto added = spec(har, open_status::old, access_mode::sequential, form_kind::formatted);
    made.beside = added.beside = true;
    added.append = true;
    if (!rt::open_unit(70, made).ok() || !rt::open_unit(71, added).ok() || !rt::write_line(70, "half").ok() ||
        !rt::write_line(71, "half").ok() || !rt::flush_unit(70).ok() || !rt::flush_unit(71).ok())
      ::_exit(2);
    ::raise(SIGTERM);
    ::_exit(3);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(child, &st, 0), child);
  ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM) << st;
  EXPECT_EQ(bytes_of(path("new.sl4")), "earlier\n");
  EXPECT_EQ(bytes_of(path("upd.har")), "first\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// An existing file that is a pipe or a device is refused, saying what it is,
// at once: a reader would wait on the pipe for ever and read the device
// without end. A link to a regular file is read as that file.
TEST_F(UnitIo, AnOldFileThatIsNoRegularFileIsRefusedNamingWhatItIs) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // Both ends held open: an open that took the pipe fails the test, not waits.
  const int held = ::open(path("pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  fs::create_symlink("/dev/zero", path("zero"));
  put_file(path("real.txt"), "data\n");
  fs::create_symlink(path("real.txt"), path("link.txt"));
  for (const auto& [name, kind] : {std::pair<std::string, std::string>{"pipe", "a pipe"}, {"zero", "a device"}}) {
    const std::string p = path(name);
    for (const rt::action_kind act : {rt::action_kind::read, rt::action_kind::readwrite}) {
      rt::open_spec s = spec(p, open_status::old, access_mode::sequential, form_kind::formatted);
      s.action = act;
      const auto st = rt::open_unit(71, s);
      EXPECT_EQ(st.code, ios::cannot_open) << name;
      EXPECT_EQ(st.message, "Cannot open '" + p + "': it is " + kind + ", not a regular file");
    }
  }
  const std::string link = path("link.txt");
  ASSERT_TRUE(rt::open_unit(71, spec(link, open_status::old, access_mode::sequential, form_kind::formatted)).ok());
  std::string line;
  ASSERT_TRUE(rt::read_line(71, line).ok());
  EXPECT_EQ(line, "data");
  ::close(held);
}

TEST_F(UnitIo, AppendPositionsAtTheEnd) {
  std::string p = path("app.txt");
  put_file(p, "one\n");
  rt::open_spec s = spec(p, open_status::old, access_mode::sequential, form_kind::formatted);
  s.append = true;
  ASSERT_TRUE(rt::open_unit(65, s).ok());
  ASSERT_TRUE(rt::write_line(65, "two", false).ok());
  ASSERT_TRUE(rt::close_unit(65).ok());  // closing ends the unfinished line
  EXPECT_EQ(bytes_of(p), "one\ntwo\n");
}

TEST_F(UnitIo, LargeRecordsRoundTrip) {
  std::string p = path("big.bin");
  std::vector<float> values(3'000'000);
  std::iota(values.begin(), values.end(), 0.0f);
  ASSERT_TRUE(rt::open_unit(66, spec(p, open_status::replace, access_mode::sequential, form_kind::unformatted)).ok());
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(rt::write_record(66, rt::as_record_bytes(std::span<const float>(values))).ok());
  ASSERT_TRUE(rt::rewind_unit(66).ok());
  ASSERT_TRUE(rt::skip_record(66).ok());
  std::vector<float> back(values.size());
  ASSERT_TRUE(rt::read_record(66, std::as_writable_bytes(std::span<float>(back))).ok());
  EXPECT_EQ(back, values);
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(66, info).ok());
  EXPECT_EQ(info.position - 1, 2 * (12'000'000 + 8));
}

TEST_F(UnitIo, FaultHookFailsTheChosenOperationOnly) {
  std::string p = path("fault.txt");
  ASSERT_TRUE(rt::open_unit(67, spec(p, open_status::replace, access_mode::sequential, form_kind::formatted)).ok());
  int closes = 0;
  rt::set_io_fault_hook([&](rt::io_op op, std::int32_t) -> std::int32_t {
    if (op == rt::io_op::close && ++closes <= 2) return ios::system_error;
    return 0;
  });
  EXPECT_EQ(rt::close_unit(67).code, ios::system_error);
  EXPECT_EQ(rt::close_unit(67).code, ios::system_error);
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(67, info).ok());
  EXPECT_TRUE(info.opened);  // a failed close leaves the file connected
  EXPECT_TRUE(rt::close_unit(67).ok());
  ASSERT_TRUE(rt::inquire_unit(67, info).ok());
  EXPECT_FALSE(info.opened);
}

TEST(UnitIoText, FixedTexts) {
  EXPECT_EQ(rt::io_status_text(-2), "end-of-record condition occurred (?nonadvancing read?)");
  EXPECT_EQ(rt::io_status_text(5016), "Attempted to read more data than exists in a record");
  EXPECT_EQ(rt::io_status_text(0), "");
  EXPECT_EQ(rt::io_status_text(4999), "");
}

}  // namespace
