// Writing headers built in memory and reading their data back.
#include "solver/har/har_data_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_data_read.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using namespace har_test_bytes;
using create_header_methods::data_arrays;
using header_index_types::header_index;
using header_info_types::header_info;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

// Every test works on this one unit, so its index has to be removed before the next test opens the
// unit again.
constexpr std::int32_t kHarDataWriteUnit = 64;

// Gives each test an open, empty w.har with an index that holds no headers yet. `run` is a member,
// so it exists before the constructor body creates the file and is destroyed only after the
// destructor body has removed the index. The helpers are static so that round_trip, a free
// function, can use them too.
struct Writer : testing::Test {
  file_run run;
  Writer() { open_new(); }
  ~Writer() override { har_files::remove_har_file_index(kHarDataWriteUnit); }

  // A separate void function because ASSERT_TRUE returns from the function it stands in, which a
  // constructor does not allow. The status `replace` discards an earlier w.har, so byte
  // comparisons start at an empty file.
  static void open_new() {
    rt::open_spec spec{.name = "w.har", .status = rt::open_status::replace, .access = rt::access_mode::stream,
                       .form = rt::form_kind::unformatted};
    ASSERT_TRUE(rt::open_unit(kHarDataWriteUnit, spec).ok());
    read_header_methods::create_har_file_index(kHarDataWriteUnit);
  }
  // The file's bytes so far; the unit stays open.
  static std::string bytes() {
    (void)rt::flush_unit(kHarDataWriteUnit);
    // The file is read by name and not through the unit, so without the flush bytes still held in
    // the unit's buffer could be missing here.
    return file_run::file_text("w.har");
  }
  // Closes, opens again and indexes from the records.
  static void reopen() {
    har_test_units::reopen_har(kHarDataWriteUnit, "w.har");
  }
  template <class T>
  static void read_into(std::string_view header, std::vector<T>& dest, std::vector<std::int32_t> dims) {
    // Exactly one member of `a` is set, chosen by T, and that tells the reader which type the
    // caller wants. It is only a view of `dest`, so `dest` must already have as many elements as
    // the product of `dims`; the read fills it and does not resize it. Registration has to precede
    // read_header_data, which is given no destination of its own.
    data_arrays a;
    if constexpr (std::is_same_v<T, float>) a.rdat = std::span<float>(dest);
    if constexpr (std::is_same_v<T, double>) a.ddat = std::span<double>(dest);
    if constexpr (std::is_same_v<T, std::int32_t>) a.idat = std::span<std::int32_t>(dest);
    create_header_methods::register_header_data_obj(kHarDataWriteUnit, header, std::nullopt, a, {},
                                                    std::span<const std::int32_t>(dims));
    read_header_methods::read_header_data(kHarDataWriteUnit, header);
  }
};

// Builds the only data record of a matrix small enough for one record, which is why r and c each
// appear twice: once as the full extent and once as the end of the ranges 1 to r and 1 to c.
std::string r2_record(std::int32_t r, std::int32_t c, const std::string& values) {
  return rec("    " + i32(1) + i32(r) + i32(c) + i32(1) + i32(r) + i32(1) + i32(c) + values);
}

// One zero among three values keeps VEC in full storage, while two among three make DBL sparse. A
// vector gets a second extent of 1 in a 2R header, and is padded to seven extents in an RL header.
TEST_F(Writer, RealVectorIsA2RHeaderAndItsDoubleTwinAnRLHeader) {
  std::vector<float> v{1.5f, 0.0f, -2.0f};
  std::int32_t dims[] = {3};
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "VEC", 'r', std::nullopt, {.rdat = std::span<float>(v)},
                                             {}, std::span<const std::int32_t>(dims));
  har_data_write::write_header_to_file(kHarDataWriteUnit, "VEC");
  EXPECT_EQ(bytes(), rec("VEC ") + description("2R", "FULL", "", {3, 1}) +
                         r2_record(3, 1, f32(1.5f) + f32(0.0f) + f32(-2.0f)));

  std::vector<double> d{1.5, 0.0, 0.0};
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "DBL", 'd', std::nullopt,
                                             {.ddat = std::span<double>(d)}, {}, std::span<const std::int32_t>(dims));
  // Remembers where DBL will start, so that the comparison covers only the bytes its own write
  // appends. The expected value is a 4-byte real although the source is 8-byte; 1.5 is exact in
  // both, so the read below can still demand equality.
  const std::size_t before = bytes().size();
  har_data_write::write_header_to_file(kHarDataWriteUnit, "DBL");
  const std::string dbl = bytes().substr(before);
  // Two zeros of three: sparse storage (nonzero-count record, one data record).
  EXPECT_EQ(dbl, rec("DBL ") + description("RL", "SPSE", "", {3, 1, 1, 1, 1, 1, 1}) +
                     rec("    " + i32(1) + i32(4) + i32(4) + blanks(80)) +
                     rec("    " + i32(1) + i32(1) + i32(1) + i32(1) + f32(1.5f)));

  reopen();
  std::vector<float> back(3, 9.0f);
  read_into("VEC", back, {3});
  EXPECT_EQ(back, v);
  // Filled with 9 so that the zeros are tested as well: a sparse header stores only the 1.5, and
  // the reader itself has to set the other two elements to 0.
  std::vector<double> dback(3, 9.0);
  read_into("DBL", dback, {3});
  EXPECT_EQ(dback, d);
}

TEST_F(Writer, IntegerArraysOfThreeDimensionsGoAsClassicReals) {
  kxbas1_variables::state.writehav3char = 'a';  // version 3 chosen ...
  std::vector<std::int32_t> v(8, 2);
  std::int32_t dims[] = {2, 2, 2};
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "INT3", 'i', std::nullopt,
                                             {.idat = std::span<std::int32_t>(v)}, {},
                                             std::span<const std::int32_t>(dims));
  har_data_write::write_header_to_file(kHarDataWriteUnit, "INT3");  // ... yet a classic "RL" header of reals
  const std::string got = bytes();
  ASSERT_GT(got.size(), 24u);
  // Compares the first two records only: 12 bytes are the four characters of the name between two
  // 4-byte record marks, and 120 are the description record. The values are checked by reading
  // them back.
  EXPECT_EQ(got.substr(0, 12 + 120), rec("INT3") + description("RL", "FULL", "", {2, 2, 2, 1, 1, 1, 1}));
  reopen();
  std::vector<std::int32_t> back(8, 0);
  read_into("INT3", back, {2, 2, 2});
  EXPECT_EQ(back, v);
  // The setting is global and not part of the fixture, so it is put back for whatever runs next.
  kxbas1_variables::state.writehav3char = 'y';
}

// The same kind of vector without a coefficient name becomes a 2R header, as VEC shows; attaching
// the name is what makes this one RE. No sets are attached, so the record after the description
// carries a name but no set list.
TEST_F(Writer, CoefficientWithoutSetsIsAnREHeaderWithA36ByteRecord) {
  std::vector<float> v{1, 2};
  std::int32_t dims[] = {2};
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "COEF", 'r', std::nullopt,
                                             {.rdat = std::span<float>(v)}, {}, std::span<const std::int32_t>(dims));
  // Each set_ call puts the name of the sub-header it made into `key`, so that sub-header must be
  // attached to "DATA" before the next call overwrites the key.
  m_str::str key;
  create_header_methods::set_header_sname_via_hname(kHarDataWriteUnit, "COEF", "MYCOEF", key);
  create_header_methods::add_header_friend(kHarDataWriteUnit, "COEF", "DATA", key.chars());
  create_header_methods::set_header_lname_via_hname(kHarDataWriteUnit, "COEF", "the long name", key);
  create_header_methods::add_header_friend(kHarDataWriteUnit, "COEF", "DATA", key.chars());
  har_data_write::write_header_to_file(kHarDataWriteUnit, "COEF");
  const std::string got = bytes();
  // The last record has 4 blanks, three 4-byte integers, the name padded to 12 characters and two
  // more integers: 4 + 12 + 12 + 8 = 36 bytes.
  const std::string head = rec("COEF") + description("RE", "FULL", "the long name", {2, 1, 1, 1, 1, 1, 1}) +
                           rec("    " + i32(0) + i32(0) + i32(0) + pad("MYCOEF", 12) + i32(0) + i32(0));
  EXPECT_EQ(got.substr(0, head.size()), head);
  reopen();
  std::vector<float> back(2);
  read_into("COEF", back, {2});
  EXPECT_EQ(back, v);
}

// The set REG labels both the first and the third dimension. The header names it in both places
// but stores its elements once, so two element blocks follow for three dimensions.
TEST_F(Writer, SetsOfAnREHeaderGiveOneBlockPerDistinctSet) {
  std::vector<float> v(2 * 3 * 2, 1.0f);
  std::int32_t dims[] = {2, 3, 2};
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "SETS", 'r', std::nullopt,
                                             {.rdat = std::span<float>(v)}, {}, std::span<const std::int32_t>(dims));
  std::string_view sets[] = {"REG", "COM", "REG"};
  const char status[] = {'k', 'k', 'k'};
  const std::string stel = pad("north", 12) + pad("south", 12) + pad("agr", 12) + pad("man", 12) + pad("ser", 12);
  // elad is the 1-based place of a set's first element in stel, and argsize the number of
  // elements. REG takes elements 1 to 2, north and south, and COM takes 3 to 5. The third argument
  // repeats the start and size of the first, which is how it shares the same elements.
  const std::int64_t elad[] = {1, 3, 1}, argsize[] = {2, 3, 2}, elno[] = {0, 0, 0};
  m_str::str key;
  create_header_methods::set_header_setel_info_via_hname(kHarDataWriteUnit, "SETS",
                                                         {.setnames = sets,
                                                          .argstatus = status,
                                                          .stel = stel,
                                                          .ellen = 12,
                                                          .elad = elad,
                                                          .argsize = argsize,
                                                          .elno = elno},
                                                         key);
  create_header_methods::add_header_friend(kHarDataWriteUnit, "SETS", "DATA", key.chars());
  har_data_write::write_header_to_file(kHarDataWriteUnit, "SETS");
  const std::string got = bytes();
  // Begins with the counts that the blocks after it depend on: 2 distinct sets and, further on, 3
  // arguments. The set names are then listed per argument, REG twice, with one status letter each.
  // The 12 blanks stand where a coefficient name would be.
  const std::string setel = rec("    " + i32(2) + i32(1) + i32(3) + pad("", 12) + i32(1) + pad("REG", 12) +
                                pad("COM", 12) + pad("REG", 12) + "kkk" + i32(0) + i32(0) + i32(0) + i32(0));
  const std::string head = rec("SETS") + description("RE", "FULL", "", {2, 3, 2, 1, 1, 1, 1}) + setel +
                           block_1c({"north", "south"}, 12) + block_1c({"agr", "man", "ser"}, 12);
  EXPECT_EQ(got.substr(0, head.size()), head);
  reopen();  // the parser finds the same structure again
  std::vector<float> back(12);
  read_into("SETS", back, {2, 3, 2});
  EXPECT_EQ(back, v);

  // The same set name reached through another sub-header cannot be written.
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "LINK", 'r', std::nullopt,
                                             {.rdat = std::span<float>(v)}, {}, std::span<const std::int32_t>(dims));
  create_header_methods::set_header_setel_info_via_hname(kHarDataWriteUnit, "LINK",
                                                         {.setnames = sets,
                                                          .argstatus = status,
                                                          .stel = stel,
                                                          .ellen = 12,
                                                          .elad = elad,
                                                          .argsize = argsize,
                                                          .elno = elno},
                                                         key);
  create_header_methods::add_header_friend(kHarDataWriteUnit, "LINK", "DATA", key.chars());
  // Reaches into the header that was just built, because the builder calls above give equal names
  // equal links. A further sub-header is added to have a second valid key for REG to point to.
  header_index h;
  har_files::get_header_index(kHarDataWriteUnit, "LINK", h, false);
  header_info other, structure;
  m_str::str other_key;
  header_index_types::add_generic_subheader(h, other, other_key);
  header_info_types::set_header_info(other, "c", "ElementSet");
  // `key` still names the set structure of LINK, since set_header_setel_info_via_hname filled it
  // last.
  har_files::get_subheader_info(kHarDataWriteUnit, "LINK", key.view(), structure);
  structure->in_data.str_dat.at(6) = other_key;  // the second REG now points elsewhere
  // The handles are released before the write. The altered link stays in force, because the writer
  // finds the header through the unit's index and not through these variables.
  header_info_types::header_info_release(other);
  header_info_types::header_info_release(structure);
  header_index_types::header_index_release(h);
  EXPECT_EQ(exit_code_of([] { har_data_write::write_header_to_file(kHarDataWriteUnit, "LINK"); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("%%WARNING same set name uses different links"));
}

TEST_F(Writer, Version3HeaderWithOnlyData) {
  header_index h;
  // The last argument is true because V3H is not in the index yet and has to be entered; the
  // lookup of LINK passes false for a header that exists.
  har_files::get_header_index(kHarDataWriteUnit, "V3H", h, true);
  h->headerversion = 3;
  header_info data;
  std::vector<float> v{1.5f, 0.0f, -2.0f};
  std::int32_t dims[] = {3};
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "V3H", 'r', std::nullopt, {.rdat = std::span<float>(v)},
                                             {}, std::span<const std::int32_t>(dims));
  // Only "DATA": drop the header-name sub-header the builder made.
  m_dict_str_header_info::dict_str_header_info_del(h->hinfo_dict, m_str::str("HNAM"));
  har_files::get_subheader_info(kHarDataWriteUnit, "V3H", data);
  // Fixes full storage, so the expected block is "rtFULL" and holds all three values, the zero
  // included.
  data->issparse = false;
  header_info_types::header_info_release(data);
  header_index_types::header_index_release(h);
  har_data_write::write_header_to_file(kHarDataWriteUnit, "V3H", 3);
  // Compares the whole file and not only its head, so a leftover header-name block or anything
  // after the END record would fail the test.
  EXPECT_EQ(bytes(), rec("V3H ") + v4_main() + rec("    DATA") +
                         rec(blanks(8) + "rtFULL" + pad("DATA", 10) + i32(1) + i32(3)) + rec(blanks(8) + i32(0)) +
                         rec(blanks(8) + i64(1) + i64(3) + i64(1) + f32(1.5f) + f32(0.0f) + f32(-2.0f)) +
                         rec("    END "));
  reopen();
  // Read into 8-byte reals on purpose: the values on file are 4-byte reals, and all three convert
  // exactly.
  std::vector<double> back(3);
  read_into("V3H", back, {3});
  EXPECT_EQ(back, (std::vector<double>{1.5, 0.0, -2.0}));
}

// A header is appended at the end even when one of the same name is already in the file. The first
// copy fills bytes 1 to `one`, so the 1-based position of the second is `one` + 1, and the index
// must now give that position.
TEST_F(Writer, WritingTwiceAppendsAndTheIndexFollowsTheCopy) {
  std::vector<std::int32_t> v{4, 5};
  std::int32_t dims[] = {2};
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "TWO", 'i', std::nullopt,
                                             {.idat = std::span<std::int32_t>(v)}, {},
                                             std::span<const std::int32_t>(dims));
  har_data_write::write_header_to_file(kHarDataWriteUnit, "TWO");
  const std::size_t one = bytes().size();
  har_data_write::write_header_to_file(kHarDataWriteUnit, "TWO");
  EXPECT_EQ(bytes().size(), 2 * one);
  std::int64_t pos = 0;
  EXPECT_TRUE(har_files::file_has_header(kHarDataWriteUnit, "TWO", std::nullopt, &pos));
  EXPECT_EQ(pos, static_cast<std::int64_t>(one) + 1);
}

TEST_F(Writer, ImpossibleReadsAndWritesStop) {
  std::vector<float> v{1, 2};
  std::int32_t dims[] = {2};
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "R2", 'r', std::nullopt, {.rdat = std::span<float>(v)},
                                             {}, std::span<const std::int32_t>(dims));
  // Not yet written: no data position.
  std::vector<float> back(2);
  // The header is known to the index but has no records yet, so the read must stop and not fill
  // the array from some other place in the file.
  EXPECT_NE(exit_code_of([&] { read_into("R2", back, {2}); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("POS <0"));

  har_data_write::write_header_to_file(kHarDataWriteUnit, "R2");
  reopen();
  // Drops the output of the stop provoked above, so the searches below can match only what the
  // next one prints. The error flag is global and is reset for the same reason.
  run.clear();
  kxbas1_variables::state.kxinternalerroroccurred = false;
  std::vector<std::int32_t> ints(2);
  // Reals in a 2R header are refused for an integer array, although RL and version-3 reals are
  // accepted and rounded, as the round trips show.
  EXPECT_EQ(exit_code_of([&] { read_into("R2", ints, {2}); }), 1);
  EXPECT_THAT(run.out_lines(), testing::Contains("    Can not read 4byte Real into array of type 4byte Integer"));
  EXPECT_THAT(run.out(), HasSubstr("incompatible data types on file and demanded by user"));

  run.clear();
  std::vector<std::int32_t> logicals{1, 0};
  // Logical data can be entered in the index without a stop; it is the write that refuses it. The
  // bytes are therefore taken after this call and before the write.
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "LOG", 'l', std::nullopt,
                                             {.ldat = std::span<std::int32_t>(logicals)}, {},
                                             std::span<const std::int32_t>(dims));
  const std::string before = bytes();
  EXPECT_EQ(exit_code_of([] { har_data_write::write_header_to_file(kHarDataWriteUnit, "LOG"); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("logical data cannot be written to a Header Array file"));
  EXPECT_EQ(bytes(), before);  // nothing of it reached the file
}

}  // namespace

namespace {

// Values every container type holds exactly; `sparse` makes most of them zero.
template <class T>
std::vector<T> sample(std::size_t n, bool sparse) {
  std::vector<T> v(n);
  // The cast comes before the subtraction because k is unsigned: k % 500 - 9 would wrap for small
  // k. Values run from -9 to 490, small whole numbers that convert exactly between the container
  // types. In the sparse pattern one element in seven is set, so k = 3 gives -6 and k = 10 gives
  // 1; in the full pattern every third element is zero, which is still too few for sparse storage.
  for (std::size_t k = 0; k < n; ++k) v[k] = (sparse ? k % 7 == 3 : k % 3 != 0) ? static_cast<T>(k % 500) - T(9) : T(0);
  return v;
}

template <class T>
data_arrays arrays_of(std::vector<T>& v) {
  // The result only refers to `v`, so `v` must live until the header has been written. A type
  // other than the three handled here would leave every member unset.
  data_arrays a;
  if constexpr (std::is_same_v<T, float>) a.rdat = std::span<float>(v);
  if constexpr (std::is_same_v<T, double>) a.ddat = std::span<double>(v);
  if constexpr (std::is_same_v<T, std::int32_t>) a.idat = std::span<std::int32_t>(v);
  return a;
}

// Writes an array of type W through the builder and the header writer
// (`always_v3`: WriteHAV3 "a"), reads it back into type R after indexing
// the file afresh, and compares with the values converted.
template <class W, class R>
void round_trip(const char* what, char type, bool always_v3, std::vector<std::int32_t> dims, bool sparse,
                const std::string& expect_type) {
  // Each call expects an open, empty w.har and leaves one behind, so calls can follow each other
  // in a single test. W is the type in memory when writing and R the type when reading;
  // expect_type is the start of the type that must be found on file.
  SCOPED_TRACE(what);
  kxbas1_variables::state.writehav3char = always_v3 ? 'a' : 'y';
  std::size_t n = 1;
  for (auto d : dims) n *= static_cast<std::size_t>(d);
  std::vector<W> v = sample<W>(n, sparse);
  create_header_methods::set_header_data_obj(kHarDataWriteUnit, "RT", type, std::nullopt, arrays_of(v), {},
                                             std::span<const std::int32_t>(dims));
  har_data_write::write_header_to_file(kHarDataWriteUnit, "RT");
  // Throws away the index built in memory, so the storage kind, the type and the data position
  // checked below come from the records on file.
  Writer::reopen();
  header_info data;
  har_files::get_subheader_info(kHarDataWriteUnit, "RT", data);
  EXPECT_EQ(data->issparse, sparse);
  // Version-3 data shows up as "03" and is relabelled "V3" to read better in the calls. Only as
  // many characters as expect_type has are compared.
  const std::string onfile = data->onfile_dtype.view() == "03" ? std::string("V3") : std::string(data->onfile_dtype.view());
  EXPECT_EQ(onfile.substr(0, expect_type.size()), expect_type);
  header_info_types::header_info_release(data);
  // Prefilled with 77 so that an element the reader leaves alone shows up, above all a zero that
  // sparse storage does not hold.
  std::vector<R> back(n, R(77));
  Writer::read_into("RT", back, dims);
  for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(back[k], static_cast<R>(v[k])) << k;
  kxbas1_variables::state.writehav3char = 'y';
  // The index goes before the unit is closed and opened again, because open_new creates a new one
  // for the same unit number. The replaced file lets the next call use the name "RT" again.
  har_files::remove_har_file_index(kHarDataWriteUnit);
  (void)rt::close_unit(kHarDataWriteUnit);
  Writer::open_new();
}

// The shape and the element type decide the classic form: matrices and vectors of 4-byte reals go
// out as 2R and integer matrices as 2I, while three dimensions or 8-byte reals give RL.
TEST_F(Writer, RoundTripsOfEveryWriterAndReader) {
  const std::vector<std::int32_t> vec{9000}, mat{30, 400}, cube{20, 30, 15};
  // Classic headers.
  round_trip<float, float>("2R", 'r', false, mat, false, "2R");
  round_trip<float, double>("2R into 8-byte reals", 'r', false, vec, false, "2R");
  round_trip<std::int32_t, std::int32_t>("2I", 'i', false, mat, false, "2I");
  round_trip<float, float>("RL full", 'r', false, cube, false, "RL");
  round_trip<float, double>("RL sparse into 8-byte reals", 'r', false, cube, true, "RL");
  round_trip<float, std::int32_t>("RL into integers", 'r', false, cube, false, "RL");
  round_trip<double, double>("8-byte reals as RL", 'd', false, mat, false, "RL");
  // Passes always_v3 as true and still expects RL, since an integer array of three dimensions is
  // written as classic reals whatever the setting is.
  round_trip<std::int32_t, std::int32_t>("integer cube as RL", 'i', true, cube, true, "RL");
  // Version-3 headers.
  round_trip<float, float>("v3 r", 'r', true, cube, false, "V3");
  // The version-3 calls cover all nine pairs of the three types written and the three types read,
  // with full and sparse storage mixed among them.
  round_trip<float, double>("v3 r into d", 'r', true, vec, true, "V3");
  round_trip<float, std::int32_t>("v3 r into i", 'r', true, vec, false, "V3");
  round_trip<double, double>("v3 d", 'd', true, mat, true, "V3");
  round_trip<double, float>("v3 d into r", 'd', true, mat, false, "V3");
  round_trip<double, std::int32_t>("v3 d into i", 'd', true, vec, false, "V3");
  round_trip<std::int32_t, std::int32_t>("v3 i", 'i', true, mat, false, "V3");
  round_trip<std::int32_t, float>("v3 i into r", 'i', true, mat, true, "V3");
  round_trip<std::int32_t, double>("v3 i into d", 'i', true, vec, false, "V3");
}

}  // namespace
