/*
 * Builds small headers in the index of a test unit, reads them back through the flat description
 * and the two classic records, and compares the fields. The fixture's helpers first create a data
 * sub-header, then attach names or set information to it as friends, in that order. For stops, a
 * test clears the captured output, expects an exit code other than -1 and looks for the message
 * text.
 */
#include "solver/har/kx_header_interface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_files.h"

namespace {

using header_index_types::header_index;
using header_info_types::header_info;
using kx_testing::exit_code_of;
using kx_testing::fresh_run;
using testing::ElementsAre;
using testing::HasSubstr;

// MaintenanceOperations also uses the next number up as its output unit.
constexpr std::int32_t kKxHeaderInterfaceUnit = 72;

// Copies the 1-based list into a vector, so that the matchers can compare all names in one go.
std::vector<std::string> stel_of(const kx_header_interface::har_meta_type& m) {
  std::vector<std::string> out;
  for (std::int32_t k = 1; k <= kx_list_str::list_str_size(m.stel); ++k)
    out.push_back(kx_list_str::list_str_get(m.stel, k).chars());
  return out;
}

// Each test gets its own index for the unit, made in the constructor and removed in the
// destructor, so headers do not carry over between tests.
struct Meta : testing::Test {
  fresh_run run;
  // Backing store for all the headers. The product of the dimensions given to data() must not
  // exceed 64, because a prefix of that length is taken from it.
  std::vector<float> values = std::vector<float>(64, 2.0f);
  Meta() { har_files::ensure_har_file_index(kKxHeaderInterfaceUnit); }
  ~Meta() override { har_files::remove_har_file_index(kKxHeaderInterfaceUnit); }

  void data(std::string_view name, std::vector<std::int32_t> dims) {
    std::int64_t n = 1;
    for (auto d : dims) n *= d;
    create_header_methods::set_header_data_obj(kKxHeaderInterfaceUnit, name, 'r', std::nullopt,
                                               {.rdat = std::span<float>(values).first(static_cast<std::size_t>(n))},
                                               {}, std::span<const std::int32_t>(dims));
  }
  // A sub-header that is created but not linked from "DATA" is not met when the friends are
  // walked, so each name or structure needs this second step.
  void befriend(std::string_view name, const m_str::str& key) {
    create_header_methods::add_header_friend(kKxHeaderInterfaceUnit, name, "DATA", key.chars());
  }
  // elad, sizes and elno have one entry per set, like status. elad holds 1-based positions in
  // elements.
  void setel(std::string_view name, std::vector<std::string_view> sets, std::string status,
             std::vector<std::string> elements, std::vector<std::int64_t> elad, std::vector<std::int64_t> sizes,
             std::vector<std::int64_t> elno) {
    std::string flat;
    // Pads each name to 12 characters to agree with the ellen passed below; otherwise the names
    // could not be told apart in the flat text.
    for (auto& e : elements) flat += rt::ftext<12>(e).str();
    m_str::str key;
    create_header_methods::set_header_setel_info_via_hname(
        kKxHeaderInterfaceUnit, name,
        {.setnames = sets, .argstatus = std::span<const char>(status.data(), status.size()), .stel = flat,
         .ellen = 12, .elad = elad, .argsize = sizes, .elno = elno},
        key);
    befriend(name, key);
  }
};

// With no sets, numdims comes from the dimensions, the total is 3 * 4 = 12 and the unused
// fifteenth size is 1.
TEST_F(Meta, HeaderWithoutFriends) {
  data("PLAN", {3, 4});
  kx_header_interface::har_meta_type m;
  kx_header_interface::compile_har_meta_data(kKxHeaderInterfaceUnit, "PLAN", "DATA", m);
  EXPECT_EQ(m.headerversion, 1);
  EXPECT_EQ(m.headername.chars(), "PLAN");
  EXPECT_EQ(m.longname.chars(), "");
  EXPECT_EQ(m.symname.chars(), "");
  EXPECT_EQ(m.data_type, 'r');
  ASSERT_TRUE(m.dims);
  EXPECT_THAT(*m.dims, ElementsAre(3, 4));
  EXPECT_FALSE(m.setnames);
  kxbas1_variables::tphabasicinfo b;
  kx_header_interface::meta_to_basic(m, b);
  EXPECT_EQ(b.numdims, 2);
  EXPECT_EQ(b.totalarraysizei8, 12);
  EXPECT_EQ(b.sizearrayi8(1), 3);
  EXPECT_EQ(b.sizearrayi8(2), 4);
  EXPECT_EQ(b.sizearrayi8(15), 1);
  EXPECT_FALSE(b.knownumsetandelt);
  kx_header_interface::destroy_meta(m);
  EXPECT_FALSE(m.dims);
}

TEST_F(Meta, Version3CodeEndsInLOrE) {
  // Has to be set before the headers are created; VTHR then reports version 3 instead of the
  // version 1 seen in the other tests.
  kxbas1_variables::state.writehav3char = 'a';
  data("VTHR", {2});
  data("VTSE", {2});
  setel("VTSE", {"REG"}, "k", {"a", "b"}, {1}, {2}, {0});
  kxbas1_variables::tphabasicinfo b;
  kx_header_interface::translate_header_info(kKxHeaderInterfaceUnit, "VTHR", std::nullopt, &b, nullptr);
  EXPECT_EQ(b.datatype.view(), "rl");
  EXPECT_EQ(b.haversioninteger, 3);
  // Reuses the same record, which also shows that the second call replaces the code left by the
  // first.
  kx_header_interface::translate_header_info(kKxHeaderInterfaceUnit, "VTSE", std::nullopt, &b, nullptr);
  EXPECT_EQ(b.datatype.view(), "re");
  EXPECT_TRUE(b.knownumsetandelt);
}

TEST_F(Meta, SetsElementsAndIntegerSets) {
  // VOM(COM, "usa":REG, IND, COM): COM known, an element of REG, IND without names.
  data("VOMX", {2, 1, 3, 2});
  m_str::str key;
  create_header_methods::set_header_sname_via_hname(kKxHeaderInterfaceUnit, "VOMX", "VOM", key);
  befriend("VOMX", key);
  // COM starts at 1 with two names, REG's single element at 3, and IND has no names, hence 0. The
  // sizes repeat the dimensions 2, 1, 3, 2, as the checks demand, and 7 is the position of "usa"
  // in REG.
  setel("VOMX", {"COM", "REG", "IND", "COM"}, "keuk", {"food", "mfg", "usa"}, {1, 3, 0, 1}, {2, 1, 3, 2},
        {0, 7, 0, 0});
  kx_header_interface::har_meta_type m;
  kx_header_interface::compile_har_meta_data(kKxHeaderInterfaceUnit, "VOMX", "DATA", m);
  EXPECT_EQ(m.symname.chars(), "VOM");
  ASSERT_TRUE(m.setnames);
  ASSERT_EQ(m.setnames->size(), 4u);
  EXPECT_THAT(*m.argstatus, ElementsAre('k', 'e', 'u', 'k'));
  EXPECT_THAT(*m.argpos, ElementsAre(0, 7, 0, 0));
  EXPECT_THAT(*m.startinstel, ElementsAre(1, 3, 0, 1));  // the repeated COM shares its run
  EXPECT_THAT(stel_of(m), ElementsAre("food", "mfg", "usa"));
  EXPECT_EQ(m.maxsetlen, 3);
  // The longest name is "food" with 4 characters; the padding to 12 used when storing does not
  // count.
  EXPECT_EQ(m.maxellen, 4);

  kxbas1_variables::tphabasicinfo b;
  kxbas1_variables::tphasetandeltinfo se;
  kx_header_interface::translate_header_info(kKxHeaderInterfaceUnit, "VOMX", std::nullopt, &b, &se);
  EXPECT_EQ(b.numdims, 4);
  EXPECT_EQ(b.numseteltherei8, 3);
  EXPECT_EQ(b.maxlenseteltname, 4);
  EXPECT_TRUE(se.coeffdimknown);
  EXPECT_TRUE(se.setinfoknown);
  EXPECT_EQ(se.coeffdim, 4);
  EXPECT_EQ(se.csname.trimmed(), "VOM");
  EXPECT_EQ(se.setnames(2).trimmed(), "REG");
  EXPECT_EQ(se.argstatus(2), 'e');
  EXPECT_EQ(se.argelad(2), 3);
  EXPECT_EQ(se.argelno(2), 7);
  EXPECT_EQ(se.numstringsinstel, 3);
  EXPECT_EQ(se.lenstringsinstel, 4);
  // Three names in slots of 4 characters, so "mfg" and "usa" each get one blank in the text below.
  EXPECT_EQ(se.totalsizestel, 12);
  ASSERT_TRUE(se.stel);
  EXPECT_EQ(*se.stel, "foodmfg usa ");
  EXPECT_EQ(se.coeffplusargsasstring.trimmed(), "VOM(COM,\"\":REG,IND,COM)");
  kx_header_interface::destroy_meta(m);
}

// Both readers, get_header_info and compile_har_meta_data, must settle on the long name that was
// linked last.
TEST_F(Meta, LastLongNameWins) {
  data("LNMS", {2});
  m_str::str k1, k2;
  create_header_methods::set_header_lname_via_hname(kKxHeaderInterfaceUnit, "LNMS", "first", k1);
  create_header_methods::set_header_lname_via_hname(kKxHeaderInterfaceUnit, "LNMS", "second", k2);
  befriend("LNMS", k1);
  befriend("LNMS", k2);
  rt::ftext<20> lname("garbage");
  // Must be empty on entry, since get_header_info stops on a vector that is already allocated.
  std::optional<std::vector<std::int32_t>> dims;
  std::int32_t version = 0;
  kx_header_interface::get_header_info(kKxHeaderInterfaceUnit, "LNMS", std::nullopt,
                                       {.lname = lname.ref(), .dims = &dims, .version = &version});
  EXPECT_EQ(lname.trimmed(), "second");
  ASSERT_TRUE(dims);
  EXPECT_THAT(*dims, ElementsAre(2));
  EXPECT_EQ(version, 1);
  kx_header_interface::har_meta_type m;
  kx_header_interface::compile_har_meta_data(kKxHeaderInterfaceUnit, "LNMS", "DATA", m);
  EXPECT_EQ(m.longname.chars(), "second");
  kx_header_interface::destroy_meta(m);
  // Without a long name the field is blank.
  data("NOLN", {1});
  // lname still holds "second" here, so a blank result proves that the field is cleared and not
  // merely left alone.
  kx_header_interface::get_header_info(kKxHeaderInterfaceUnit, "NOLN", std::nullopt, {.lname = lname.ref()});
  EXPECT_EQ(lname.trimmed(), "");
}

// Each case breaks one check on a single-argument header: two names against a dimension of 3, and
// a single element on a dimension of 2 where only 1 is allowed.
TEST_F(Meta, InconsistentSetInformationStops) {
  struct Case {
    std::string what;
    std::vector<std::int32_t> dims;
    std::string status;
    std::vector<std::int64_t> sizes;
    std::string message;
  } cases[] = {
      {"set size", {3}, "k", {2}, "Dim does not match set size"},
      {"element dim", {2}, "e", {1}, "Element Index with dim /= 1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    har_files::ensure_har_file_index(kKxHeaderInterfaceUnit);
    data("BADS", c.dims);
    setel("BADS", {"S"}, c.status, {"a", "b"}, {1}, c.sizes, {1});
    kx_header_interface::har_meta_type m;
    // Without this, a message from the previous case could satisfy the text check below.
    run.clear();
    EXPECT_NE(
        exit_code_of([&] { kx_header_interface::compile_har_meta_data(kKxHeaderInterfaceUnit, "BADS", "DATA", m); }),
        -1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
  }
  kx_header_interface::har_meta_type m;
  run.clear();
  // Uses the BADS header left by the last case. Its faulty set information does not matter,
  // because the missing key is noticed before the friends are walked.
  EXPECT_NE(
      exit_code_of([&] { kx_header_interface::compile_har_meta_data(kKxHeaderInterfaceUnit, "BADS", "0099", m); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("Subheader does not exist"));
}

TEST_F(Meta, MaintenanceOperations) {
  data("MNTN", {2});
  // The new version is read back through a separate call, which shows that it was stored in the
  // index and not in a private copy.
  kx_header_interface::convert_to_v3(kKxHeaderInterfaceUnit, "MNTN");
  std::int32_t version = 0;
  kx_header_interface::get_header_info(kKxHeaderInterfaceUnit, "MNTN", std::nullopt, {.version = &version});
  EXPECT_EQ(version, 3);
  har_files::ensure_har_file_index(kKxHeaderInterfaceUnit + 1);
  kx_header_interface::copy_header_structure("MNTN", kKxHeaderInterfaceUnit, kKxHeaderInterfaceUnit + 1);
  EXPECT_TRUE(har_files::file_has_header(kKxHeaderInterfaceUnit + 1, "MNTN"));
  // The first copy put MNTN on the second unit, so the same call must now be refused.
  EXPECT_NE(exit_code_of([&] {
              kx_header_interface::copy_header_structure("MNTN", kKxHeaderInterfaceUnit, kKxHeaderInterfaceUnit + 1);
            }),
            -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("Header already on out file"));
  // The fixture's destructor removes only its own unit, so the second one is removed here.
  har_files::remove_har_file_index(kKxHeaderInterfaceUnit + 1);
}

}  // namespace
