/*
 * Checks how headers of a Header Array unit are put together, both in memory from arrays, names
 * and set-and-element data and by reading sub-header records from a small file. Every fixture
 * rests on Builder, which makes the index of one unit and removes it afterwards. Tests store a
 * header's data first, add names, friends or structures to it, and then look the results up by
 * four-character key. Refused input is run under exit_code_of, and the captured output is usually
 * searched for the message. The version-3 setting is global state, so a test that depends on it
 * assigns it before the calls.
 */
#include "solver/har/create_header_methods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/har_files.h"
#include "solver/har/har_records.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/kx_header_interface.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using header_index_types::header_index;
using header_info_types::header_info;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::ElementsAre;
using testing::HasSubstr;

// The tests that open a file put the stream on this unit too, so the index and the file belong
// together.
constexpr std::int32_t kCreateHeaderMethodsUnit = 71;

// Base fixture. The helpers version, strings, role and dict_size release the handle they take,
// while header() and sub() pass theirs to the caller, who has to release it.
struct Builder : testing::Test {
  // As a member it exists before the constructor body makes the index and is still there when the
  // destructor body removes it.
  file_run run;
  Builder() { har_files::ensure_har_file_index(kCreateHeaderMethodsUnit); }
  ~Builder() override { har_files::remove_har_file_index(kCreateHeaderMethodsUnit); }

  // The last argument is false because the header is expected to be in the index already; the file
  // tests pass true for a name that is new to it.
  header_index header(std::string_view name) {
    header_index h;
    har_files::get_header_index(kCreateHeaderMethodsUnit, name, h, false);
    return h;
  }
  // The number is copied out before the release, since the handle is not to be used afterwards.
  std::int32_t version(std::string_view name) {
    header_index h = header(name);
    const std::int32_t v = h->headerversion;
    header_index_types::header_index_release(h);
    return v;
  }
  header_info sub(std::string_view name, std::string_view key) {
    header_info hi;
    har_files::get_subheader_info(kCreateHeaderMethodsUnit, name, key, hi);
    return hi;
  }
  // Returns copies, so the result does not depend on the sub-header once it is released. Trailing
  // blanks stay as stored, which the padded-name check relies on.
  std::vector<std::string> strings(std::string_view name, std::string_view key) {
    header_info hi = sub(name, key);
    std::vector<std::string> out;
    for (auto& s : create_header_methods::header_strings(hi)) out.push_back(s.chars());
    header_info_types::header_info_release(hi);
    return out;
  }
  std::string role(std::string_view name, std::string_view key) {
    header_info hi = sub(name, key);
    std::string r = hi->role.chars();
    header_info_types::header_info_release(hi);
    return r;
  }
  // HNAM and DATA count too: a header with one structure and one element set has size 4.
  std::int32_t dict_size(std::string_view name) {
    header_index h = header(name);
    const std::int32_t n = m_dict_str_header_info::dict_str_header_info_size(h->hinfo_dict);
    header_index_types::header_index_release(h);
    return n;
  }
  // A real array of the given shape as the header's data.
  void real_data(std::string_view name, std::vector<std::int32_t> dims, std::vector<float>& values) {
    // The product starts at 1, so {3, 3, 2} gives 18 values and an empty shape would give one.
    std::int64_t n = 1;
    for (auto d : dims) n *= d;
    // The storage is the caller's, so the span passed on below stays valid after this helper
    // returns, as long as the vector is not reallocated.
    values.assign(static_cast<std::size_t>(n), 1.0f);
    create_header_methods::set_header_data_obj(kCreateHeaderMethodsUnit, name, 'r', std::nullopt,
                                               {.rdat = std::span<float>(values)}, {},
                                               std::span<const std::int32_t>(dims));
  }
};

// One feature beyond version 1 is enough for version 3, and the cases sit on both sides of the
// limits: real arrays give 1 with seven dimensions and 3 with eight, integer arrays 1 with two and
// 3 with three. Setting 'a' gives 3 even for the shape and type that AB2D stores as version 1.
TEST_F(Builder, VersionFollowsNamesTypesShapesAndTheSetting) {
  struct Case {
    std::string name;
    char setting;
    char type;
    std::vector<std::int32_t> dims;
    std::int32_t version;
    // Type the DATA sub-header must show; it differs from the type passed in for 8-byte reals
    // unless the setting is 'a'.
    char recorded;
  } cases[] = {
      {"AB2D", 'y', 'r', {3, 4}, 1, 'r'},
      {"LONGER", 'y', 'r', {3, 4}, 3, 'r'},       // name of 6 characters
      {"ALWY", 'a', 'r', {3, 4}, 3, 'r'},         // WriteHAV3 always
      {"R7DM", 'y', 'r', {2, 2, 2, 2, 2, 2, 2}, 1, 'r'},
      {"R8DM", 'y', 'r', {2, 2, 2, 2, 2, 2, 2, 2}, 3, 'r'},
      {"I2DM", 'y', 'i', {3, 4}, 1, 'i'},
      {"I3DM", 'y', 'i', {3, 4, 2}, 3, 'i'},
      {"LOGI", 'y', 'l', {2}, 3, 'l'},
      {"DBLY", 'y', 'd', {2}, 1, 'r'},            // 8-byte reals recorded as r
      {"DBLA", 'a', 'd', {2}, 3, 'd'},
      {"DBLN", 'n', 'd', {2}, 1, 'r'},
  };
  // R8DM needs 2 to the power 8 = 256 values, the largest case; first(sz) below requires that
  // many.
  std::vector<float> r(256, 1.0f);
  std::vector<double> d(256, 1.0);
  std::vector<std::int32_t> i(256, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kxbas1_variables::state.writehav3char = c.setting;
    create_header_methods::data_arrays a;
    std::int64_t n = 1;
    for (auto x : c.dims) n *= x;
    const std::size_t sz = static_cast<std::size_t>(n);
    // Just the span that matches the type is filled. Logical data travels as 32-bit integers, so
    // it borrows the integer buffer.
    if (c.type == 'r') a.rdat = std::span<float>(r).first(sz);
    if (c.type == 'd') a.ddat = std::span<double>(d).first(sz);
    if (c.type == 'i') a.idat = std::span<std::int32_t>(i).first(sz);
    if (c.type == 'l') a.ldat = std::span<std::int32_t>(i).first(sz);
    create_header_methods::set_header_data_obj(kCreateHeaderMethodsUnit, c.name, c.type, std::nullopt, a, {},
                                               std::span<const std::int32_t>(c.dims));
    EXPECT_EQ(version(c.name), c.version);
    header_info data = sub(c.name, "DATA");
    EXPECT_EQ(data->data_type, c.recorded);
    EXPECT_EQ(data->role.chars(), "DATA");
    header_info_types::header_info_release(data);
    // HNAM keeps the whole name, including the six characters of LONGER.
    EXPECT_THAT(strings(c.name, "HNAM"), ElementsAre(c.name));
    EXPECT_EQ(role(c.name, "HNAM"), "HeaderName");
  }
}

// The second call has the same name and shape as the first, so being identical does not excuse it.
// The tests take any result other than -1 as the sign that the call stopped.
TEST_F(Builder, SecondDataSubheaderIsRefused) {
  std::vector<float> v;
  real_data("TWCE", {2}, v);
  int code = exit_code_of([&] { real_data("TWCE", {2}, v); });
  EXPECT_NE(code, -1);
  // Both streams are searched, so the check does not depend on which one carries the message.
  EXPECT_THAT(run.out() + run.err(), HasSubstr("DATA already present at Header \"TWCE\""));
}

// Under 'y' the 80-character long name is cut to 70 and the 16-character coefficient name to 12,
// and the header stays at version 1. Under 'a' both survive whole and the version becomes 3.
TEST_F(Builder, LongAndCoefficientNamesAreCutUnlessAlwaysVersion3) {
  const std::string eighty(80, 'L');
  const std::string coeff = "ACOEFFICIENTNAME";  // 16 characters
  for (char setting : {'y', 'a'}) {
    SCOPED_TRACE(setting);
    kxbas1_variables::state.writehav3char = setting;
    const std::string name = setting == 'y' ? "LNY" : "LNA";
    std::vector<float> v;
    if (setting == 'y') real_data(name, {2}, v);
    else {
      // Data stored under 'a' makes version 3 at once, as the case ALWY shows. Storing it under
      // 'y' and switching afterwards means the 3 checked below comes from the name calls.
      kxbas1_variables::state.writehav3char = 'y';
      real_data(name, {2}, v);
      kxbas1_variables::state.writehav3char = 'a';
    }
    m_str::str lkey, skey;
    // The three added blanks must not reach the stored name: under 'a' the 80 letters come back
    // alone, and under 'y' the cut at 70 falls before them.
    create_header_methods::set_header_lname_via_hname(kCreateHeaderMethodsUnit, name, eighty + "   ", lkey);
    create_header_methods::set_header_sname_via_hname(kCreateHeaderMethodsUnit, name, coeff, skey);
    // Added sub-headers are numbered in the order they are made, starting at 0001, and the call
    // hands the key back; HNAM and DATA take no number.
    EXPECT_EQ(lkey.chars(), "0001");
    EXPECT_EQ(skey.chars(), "0002");
    EXPECT_EQ(role(name, "0001"), "LongName");
    EXPECT_EQ(role(name, "0002"), "SymName");
    if (setting == 'y') {
      EXPECT_THAT(strings(name, "0001"), ElementsAre(eighty.substr(0, 70)));
      EXPECT_THAT(strings(name, "0002"), ElementsAre(coeff.substr(0, 12)));
      EXPECT_EQ(version(name), 1);
    } else {
      EXPECT_THAT(strings(name, "0001"), ElementsAre(eighty));
      EXPECT_THAT(strings(name, "0002"), ElementsAre(coeff));
      EXPECT_EQ(version(name), 3);
    }
  }
  // A short name given as a blank-padded field keeps its blanks up to 70.
  kxbas1_variables::state.writehav3char = 'y';
  std::vector<float> v;
  real_data("PAD", {1}, v);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(kCreateHeaderMethodsUnit, "PAD", "Short" + std::string(75, ' '),
                                                    key);
  // The argument has 5 + 75 = 80 characters, and the cut at 70 leaves 65 of the blanks.
  EXPECT_THAT(strings("PAD", key.chars()), ElementsAre("Short" + std::string(65, ' ')));
}

// A default-constructed handle refers to no header, so the variant that takes a handle has to stop
// instead of adding the name.
TEST_F(Builder, NameCallsWithoutAHeaderStop) {
  header_index none;
  m_str::str key;
  EXPECT_NE(exit_code_of([&] { create_header_methods::set_header_lname_via_hindex(none, "x", key); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("hindex not associated"));
}

// The third argument is the parent, whose list grows, and the fourth is the friend put on it. Both
// keys must exist in the header, and the two failing calls below check one each.
TEST_F(Builder, FriendsMustExist) {
  std::vector<float> v;
  real_data("FRND", {1}, v);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(kCreateHeaderMethodsUnit, "FRND", "l", key);
  create_header_methods::add_header_friend(kCreateHeaderMethodsUnit, "FRND", "DATA", key.chars());
  create_header_methods::add_header_friend(kCreateHeaderMethodsUnit, "FRND", "DATA",
                                           key.chars());  // never deduplicated
  header_info data = sub("FRND", "DATA");
  EXPECT_EQ(kx_list_str::list_str_size(data->friends_list), 2);
  header_info_types::header_info_release(data);
  EXPECT_NE(
      exit_code_of([&] { create_header_methods::add_header_friend(kCreateHeaderMethodsUnit, "FRND", "0009", "DATA"); }),
      -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("Parent 0009 not in header FRND"));
  // Emptied so that the next check sees only what the second failing call prints.
  run.clear();
  EXPECT_NE(
      exit_code_of([&] { create_header_methods::add_header_friend(kCreateHeaderMethodsUnit, "FRND", "DATA", "0009"); }),
      -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("Friend 0009 not in header FRND"));
}

// Set-and-element structures ------------------------------------------------------------

struct BuilderSetEl : Builder {
  std::vector<float> v;
  // With DATA in place, the first structure a test adds takes key 0001 and its element sub-headers
  // take the keys after it.
  BuilderSetEl() { real_data("COEF", {3, 3, 2}, v); }

  // n arguments; element names of 12 characters laid end to end.
  m_str::str add(std::vector<std::string_view> sets, std::string status, std::vector<std::string> elements,
                 std::vector<std::int64_t> elad, std::vector<std::int64_t> sizes, std::vector<std::int64_t> elno) {
    // Each name is padded or cut to 12 characters. elad gives, for each argument, the position of
    // its first name counted from 1, and sizes how many names follow, so position 3 begins at
    // character 24 of the flat text. elno matters for status 'e', where it is the number of the
    // element.
    std::string flat;
    for (auto& e : elements) flat += rt::ftext<12>(e).str();
    m_str::str key;
    create_header_methods::set_header_setel_info_via_hname(
        kCreateHeaderMethodsUnit, "COEF",
        {.setnames = sets, .argstatus = std::span<const char>(status.data(), status.size()), .stel = flat,
         .ellen = 12, .elad = elad, .argsize = sizes, .elno = elno},
        key);
    return key;
  }
};

TEST_F(BuilderSetEl, RepeatedSetSharesOneElementSetAndIdenticalStructureIsNotKept) {
  m_str::str s1 = add({"REG", "REG"}, "kk", {"usa", "eu", "row"}, {1, 1}, {3, 3}, {0, 0});
  EXPECT_EQ(s1.chars(), "0001");
  EXPECT_EQ(role("COEF", "0001"), "SetElStruc");
  EXPECT_EQ(role("COEF", "0002"), "ElementSet");
  // The structure holds a pair for each argument, the set name and the key of its element
  // sub-header. Both arguments name REG, so both pairs point to 0002.
  EXPECT_THAT(strings("COEF", "0001"), ElementsAre("REG", "0002", "REG", "0002"));
  EXPECT_THAT(strings("COEF", "0002"), ElementsAre("usa", "eu", "row"));
  const std::int32_t size = dict_size("COEF");  // HNAM, DATA, 0001, 0002

  // Capitals make no difference when element names are compared, so this structure equals the
  // first one: its key comes back and no sub-header is added.
  m_str::str s2 = add({"REG", "REG"}, "kk", {"USA", "EU", "ROW"}, {1, 1}, {3, 3}, {0, 0});
  EXPECT_EQ(s2.chars(), "0001");
  EXPECT_EQ(dict_size("COEF"), size);
  header_index h = header("COEF");
  EXPECT_EQ(kx_list_str::list_str_size(h->sestructs), 1);
  EXPECT_EQ(h->headerversion, 1);
  header_index_types::header_index_release(h);
}

// Status 'k' gives COM a full element set in 0002. Status 'e' picks one element of REG and makes
// two sub-headers: 0003 with the number 4 taken from elno, and 0004 with the name usa, which is
// the third name in the list.
TEST_F(BuilderSetEl, ElementArgumentGetsAddressAndNameSubheaders) {
  m_str::str s = add({"COM", "REG"}, "ke", {"food", "mfg", "usa"}, {1, 3}, {2, 1}, {0, 4});
  EXPECT_THAT(strings("COEF", s.chars()), ElementsAre("COM", "0002", "REG", "0004"));
  EXPECT_EQ(role("COEF", "0003"), "ElAddress");
  EXPECT_EQ(role("COEF", "0004"), "ElementInd");
  EXPECT_THAT(strings("COEF", "0004"), ElementsAre("usa"));
  header_info el = sub("COEF", "0004");
  // List positions count from 1. The name sub-header has the address sub-header as its first
  // friend, which ties usa to its number 4.
  EXPECT_EQ(kx_list_str::list_str_get(el->friends_list, 1).chars(), "0003");
  header_info_types::header_info_release(el);
  header_info addr = sub("COEF", "0003");
  EXPECT_EQ(create_header_methods::header_first_int(addr), 4);
  header_info_types::header_info_release(addr);
}

TEST_F(BuilderSetEl, IntegerSetAndLongNames) {
  // Status 'u' means a set without element names, so the list is empty and position 0 is accepted
  // here, while the same 0 under 'k' is refused.
  m_str::str s = add({"IND"}, "u", {}, {0}, {3}, {0});
  EXPECT_THAT(strings("COEF", s.chars()), ElementsAre("IND", "0002"));
  header_info set = sub("COEF", "0002");
  EXPECT_EQ(set->role.chars(), "IntegerSet");
  EXPECT_EQ(set->data_type, 'v');
  header_info_types::header_info_release(set);
  EXPECT_EQ(version("COEF"), 1);
  // The earlier check shows version 1 with an integer set in place, so the change to 3 is due to
  // the long set name.
  add({"AVERYLONGSETNAME"}, "u", {}, {0}, {3}, {0});  // 16 characters
  EXPECT_EQ(version("COEF"), 3);
}

TEST_F(BuilderSetEl, LongElementNameOfAKnownSetMakesVersion3) {
  // add() would cut the name at 12 characters, so the field is built here with a width of 16,
  // which holds the whole name; ellen must state the same width.
  std::string flat = rt::ftext<16>("ELEMENTNUMBERONE").str();
  const std::string_view sets[] = {"S"};
  const char status[] = {'k'};
  const std::int64_t one[] = {1};
  m_str::str key;
  create_header_methods::set_header_setel_info_via_hname(
      kCreateHeaderMethodsUnit, "COEF",
      {.setnames = sets, .argstatus = status, .stel = flat, .ellen = 16, .elad = one, .argsize = one, .elno = one},
      key);
  EXPECT_EQ(version("COEF"), 3);
}

// Positions count from 1, so 0 lies before the first name, and position 2 with size 2 would need
// names 2 and 3 where there are two.
TEST_F(BuilderSetEl, Refusals) {
  struct Case {
    std::string what;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"status x", [&] { add({"REG"}, "x", {"usa"}, {1}, {1}, {0}); }, "Unknown Argument status x"},
      {"address 0", [&] { add({"REG"}, "k", {"usa"}, {0}, {1}, {0}); }, "Bad Dim for elements"},
      {"past the names", [&] { add({"REG"}, "k", {"usa", "eu"}, {2}, {2}, {0}); }, "Bad Dim for elements"},
      {"element of an integer set",
       [&] {
         // This call is accepted and records IND as a set without names; the next one is refused
         // because it asks for an element of it.
         add({"IND"}, "u", {}, {0}, {3}, {0});
         add({"IND"}, "e", {"i1"}, {1}, {1}, {1});
       },
       "Can not have element of IntegerSet"},
      {"elements differ",
       [&] {
         // The first call fixes the elements of REG as usa and eu; the second is refused because
         // its second name differs.
         add({"REG"}, "k", {"usa", "eu"}, {1}, {2}, {0});
         add({"REG"}, "k", {"usa", "row"}, {1}, {2}, {0});
       },
       "Elements in set do not match"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh index, as storing the data of COEF again would otherwise stop as a
    // second DATA.
    har_files::ensure_har_file_index(kCreateHeaderMethodsUnit);
    real_data("COEF", {3, 3, 2}, v);
    // Two neighbouring cases expect the same message, so text left over from the first could make
    // the second pass.
    run.clear();
    EXPECT_NE(exit_code_of(c.call), -1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
  }
}

// A set met again with another status only brings a warning, unlike one met again with other
// elements. REG stays the integer set of the first call.
TEST_F(BuilderSetEl, SetMetWithOtherStatusWarnsAndKeepsTheFirst) {
  m_str::str s1 = add({"REG"}, "u", {}, {0}, {3}, {0});
  m_str::str s2 = add({"REG"}, "k", {"usa", "eu", "row"}, {1}, {3}, {0});
  EXPECT_EQ(s2.chars(), s1.chars());  // identical pairs: REG and the integer set's key
  EXPECT_THAT(run.out_lines(),
              testing::Contains("  Set 'REG' on File was defined multiple times but elements status is inconsistent"));
  EXPECT_THAT(run.out_lines(), testing::Contains("  Program will continue but you might want to investigate "
                                                 "Header 'COEF'."));
}

// Sub-headers from file ------------------------------------------------------------------

struct FromFile : Builder {
  // The file is written before it is opened, and the code under test reads on from its first
  // record.
  void open_with(const std::string& bytes) {
    file_run::put_file("sub.har", bytes);
    har_test_units::open_stream(kCreateHeaderMethodsUnit, "sub.har");
  }
};

TEST_F(FromFile, ReplicatedCharacterSubheaderSplitsStringLengthFromDimensions) {
  // The first record has 8 blanks, type, transfer type, FULL, a 10-character role, the count 2 and
  // the dimensions 12 and 5. For character data the first dimension is the string length, so 12
  // becomes onfile_clen and {5} is left as the shape.
  open_with(rec(std::string(8, ' ') + "ctFULL" + "ElementSet" + i32(2) + i32(12) + i32(5)) +
            rec(std::string(8, ' ') + i32(2) + "0003" + "0007"));
  header_index h;
  har_files::get_header_index(kCreateHeaderMethodsUnit, "SETS", h, true);
  // 17 is only recorded as pos; reading goes on from where the stream stands, at the first record.
  create_header_methods::replicate_header_from_file(kCreateHeaderMethodsUnit, h, m_str::str("0002"), 17);
  header_info hi = sub("SETS", "0002");
  EXPECT_EQ(hi->data_type, 'c');
  EXPECT_EQ(hi->transfer_type, 't');
  EXPECT_EQ(hi->onfile_clen, 12);
  ASSERT_TRUE(hi->onfile_dim);
  EXPECT_THAT(*hi->onfile_dim, ElementsAre(5));
  EXPECT_EQ(hi->role.chars(), "ElementSet");
  EXPECT_EQ(hi->pos, 17);
  EXPECT_EQ(hi->onfile_dtype.view(), "03");
  EXPECT_EQ(kx_list_str::list_str_get(hi->friends_list, 2).chars(), "0007");
  // Positions count from 1, and each record has a 4-byte mark before and after it. The contents
  // are 8 + 6 + 10 + 12 = 36 and 8 + 4 + 4 + 4 = 20 bytes, so the data begins at byte 73.
  EXPECT_EQ(hi->data_pos, 1 + 4 + 36 + 4 + 4 + 20 + 4);  // right after the friends record
  EXPECT_FALSE(hi->issparse);
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);
}

// A version-3 header whose extra sub-header has no dimensions: indexing the
// file loads that sub-header's one value and leaves "DATA" on file.
TEST_F(FromFile, SubheaderWithoutDimensionsHoldsOneValue) {
  const std::string blank8(8, ' ');
  const std::string block_one_int = rec(blank8 + i64(1) + i64(1) + i64(1) + i32(42));
  // The length 4 is given because the literal begins with zero bytes, where a plain C string would
  // end. The four bytes are the 1.5f checked below.
  const std::string block_one_real = rec(blank8 + i64(1) + i64(1) + i64(1) + std::string("\0\0\xc0\x3f", 4));
  // Each sub-header is a key record, a description, a friends record and a data block. DATA has
  // one dimension of size 1, and 0001 has a dimension count of 0.
  open_with(rec("NODM") + rec("    V4Ver4" + rt::ftext<70>("This record only distinguishes V1 and V3 headers").str() + i32(0)) +
            rec("    DATA") + rec(blank8 + "rtFULLDATA      " + i32(1) + i32(1)) + rec(blank8 + i32(0)) + block_one_real +
            rec("    0001") + rec(blank8 + "itFULLElAddress " + i32(0)) + rec(blank8 + i32(0)) + block_one_int +
            rec("    END "));
  read_header_methods::create_har_file_index(kCreateHeaderMethodsUnit);
  header_info addr = sub("NODM", "0001");
  EXPECT_EQ(create_header_methods::header_first_int(addr), 42);
  // A shape that is set but empty means one value was read; a shape that is not set, as for DATA
  // below, means nothing has been read yet.
  ASSERT_TRUE(addr->in_data.data_dim);
  EXPECT_TRUE(addr->in_data.data_dim->empty());
  header_info_types::header_info_release(addr);
  header_info data = sub("NODM", "DATA");
  EXPECT_FALSE(data->in_data.data_dim);  // not read while indexing
  // The handle was taken before this call and sees the values afterwards, because the read fills
  // the sub-header it refers to.
  kx_header_interface::read_unread_data(kCreateHeaderMethodsUnit, "NODM");
  ASSERT_EQ(data->in_data.thisdata, 'r');
  EXPECT_EQ(data->in_data.r_dat.at(1), 1.5f);
  header_info_types::header_info_release(data);
}

// Dimensions that promise more values than the file holds are refused
// before they size anything.
TEST_F(FromFile, SubheaderLargerThanItsFileIsRefused) {
  const std::string blank8(8, ' ');
  // Two dimensions of 100000 promise 10,000,000,000 values, more than a 32-bit count can hold,
  // from a file of a few hundred bytes.
  open_with(rec("HUGE") + rec("    V4Ver4" + rt::ftext<70>("x").str() + i32(0)) + rec("    0001") +
            rec(blank8 + "itFULLElAddress " + i32(2) + i32(100000) + i32(100000)) + rec(blank8 + i32(0)) +
            rec(blank8 + i64(1) + i64(0) + i64(1)) + rec("    END "));
  EXPECT_NE(exit_code_of([&] { read_header_methods::create_har_file_index(kCreateHeaderMethodsUnit); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("sub-header dimensions larger than the file can hold"));
}

// The damage lies in counts that do not fit their record, 9 dimensions with one present or 3
// friends with one key, and in a negative count and a negative dimension.
TEST_F(FromFile, DamagedSubheaderRecordsAreRefused) {
  struct Case {
    std::string what, bytes;
  } cases[] = {
      {"count past the record", rec(std::string(8, ' ') + "rtFULL" + "DATA      " + i32(9) + i32(1)) +
                                    rec(std::string(8, ' ') + i32(0))},
      {"negative count", rec(std::string(8, ' ') + "rtFULL" + "DATA      " + i32(-1)) + rec(std::string(8, ' ') + i32(0))},
      {"friends past the record", rec(std::string(8, ' ') + "rtFULL" + "DATA      " + i32(0)) +
                                      rec(std::string(8, ' ') + i32(3) + "0001")},
      {"negative dimension", rec(std::string(8, ' ') + "rtFULL" + "DATA      " + i32(1) + i32(-4)) +
                                 rec(std::string(8, ' ') + i32(0))},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    (void)rt::close_unit(kCreateHeaderMethodsUnit);
    // Each case replaces the file and opens it again on the unit closed just above, so reading
    // starts at the first record and not where the last refusal left off.
    open_with(c.bytes);
    header_index h;
    har_files::get_header_index(kCreateHeaderMethodsUnit, "BAD", h, true);
    run.clear();
    EXPECT_NE(exit_code_of([&] {
                create_header_methods::replicate_header_from_file(kCreateHeaderMethodsUnit, h, m_str::str("DATA"), 1);
              }),
              -1);
    header_index_types::header_index_release(h);
  }
}

}  // namespace
