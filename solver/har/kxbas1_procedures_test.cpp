/*
 * Checks the helpers on the header records against one sample, the coefficient
 * VOM(COM,"usa":REG,IND) with three stored names. Most tests take a fresh copy from `vom()`,
 * change one or two fields and compare the result or the way the run stops. Stops are caught by
 * `exit_code_of`: 4 is expected from the internal checks and 1 from an element name that is too
 * long. `OldLists` stands for a caller of the conversion, with deliberately small arrays, so that
 * one name too many is enough to pass its capacity.
 */
#include "solver/har/kxbas1_procedures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;
using kxbas1_variables::tphabasicinfo;
using kxbas1_variables::tphasetandeltinfo;
using testing::HasSubstr;

// VOM(COM,"usa":REG,IND): arguments of status k, e, u; "usa" is element 3 of REG.
tphasetandeltinfo vom() {
  tphasetandeltinfo t;
  t.coeffdimknown = t.setinfoknown = true;
  t.coeffdim = 3;
  t.csname = "VOM";
  const char* sets[] = {"COM", "REG", "IND"};
  const char status[] = {'k', 'e', 'u'};
  for (int i = 1; i <= 3; ++i) {
    t.setnames(i) = sets[i - 1];
    t.argstatus(i) = status[i - 1];
  }
  // The second argument has status 'e', so its element number and its store position are both
  // given in slot 2.
  t.argelno(2) = 3;
  t.argelad(1) = 1;
  t.argelad(2) = 3;
  // Slot 1 although REG is argument 2, because these names are counted over the 'e' arguments.
  t.argeltnames(1) = "usa";
  // Three names padded to 6 characters each, 18 in all; "usa   " starts at offset 12.
  t.stel = std::string("food  mfg   usa   ");
  t.numstringsinstel = 3;
  t.lenstringsinstel = 6;
  t.totalsizestel = 18;
  return t;
}

std::string coefficient_text(const tphasetandeltinfo& t, std::size_t length) {
  // The filler '#' shows up in the comparison if the call leaves a position unwritten.
  std::string out(length, '#');
  rt::errmes_t errmes;
  kxbas1_procedures::workoutcoeffplusargsasstring(t, out, errmes);
  return out;
}

TEST(HaSetAndEltInfo, CoefficientText) {
  fresh_run run;
  tphasetandeltinfo t = vom();
  EXPECT_EQ(rt::trim(coefficient_text(t, 128)), "VOM(COM,\"usa\":REG,IND)");
  // 3 for VOM, 1 for the bracket, 3 for COM, 1 comma, 9 for "usa":REG with its quotes, 1 comma, 3
  // for IND and 1 bracket make 22.
  EXPECT_EQ(rt::len_trim(coefficient_text(t, 128)), 22u);
  EXPECT_EQ(coefficient_text(t, 3), "VOM");  // cut, no error
  // VOM(COM, fills 8 positions, so 2 of the 9 characters of the next piece fit.
  EXPECT_EQ(coefficient_text(t, 10), "VOM(COM,\"u");
  t.coeffdim = 0;
  EXPECT_EQ(coefficient_text(t, 8), "VOM     ");
  t.coeffdim = 3;
  t.setinfoknown = false;
  EXPECT_EQ(coefficient_text(t, 8), "        ");
  // A blank coefficient name still takes one position.
  t = vom();
  t.csname = "";
  t.coeffdim = 1;
  EXPECT_EQ(rt::trim(coefficient_text(t, 20)), " (COM)");
}

TEST(HaSetAndEltInfo, UnexpectedStatusStops) {
  fresh_run run;
  tphasetandeltinfo t = vom();
  // The text has room for all three arguments, so the third status is reached and refused.
  t.argstatus(3) = 'x';
  EXPECT_EQ(exit_code_of([&] { coefficient_text(t, 128); }), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Unexpected ArgStatus: x"));
}

TEST(HaSetAndEltInfo, FourByteLimits) {
  fresh_run run;
  rt::errmes_t errmes;
  tphabasicinfo b;
  b.numdims = 2;
  // Exactly the limit, which must still pass; the later value is one more.
  b.sizearrayi8(1) = 2147483647;
  b.totalarraysizei8 = 2147483647;
  EXPECT_FALSE(kxbas1_procedures::hasizebiggerthani4(b, errmes));
  b.sizearrayi8(2) = 2147483648;
  EXPECT_TRUE(kxbas1_procedures::hasizebiggerthani4(b, errmes));
  b.numdims = 1;  // an unused dimension does not count
  EXPECT_FALSE(kxbas1_procedures::hasizebiggerthani4(b, errmes));
  b.totalarraysizei8 = 2147483648;
  EXPECT_TRUE(kxbas1_procedures::hasizebiggerthani4(b, errmes));

  tphasetandeltinfo t;
  // No store is needed here, since the check reads the recorded size alone.
  t.totalsizestel = 2147483647;
  EXPECT_FALSE(kxbas1_procedures::haeltsizebiggerthani4(t, errmes));
  t.totalsizestel = 2147483648;
  EXPECT_TRUE(kxbas1_procedures::haeltsizebiggerthani4(t, errmes));
}

TEST(HaSetAndEltInfo, InitKeepsStoreAndCopyChoosesStore) {
  fresh_run run;
  rt::errmes_t errmes;
  tphasetandeltinfo t = vom();
  kxbas1_procedures::inithasetandeltinfo(t, errmes);
  EXPECT_FALSE(t.coeffdimknown);
  EXPECT_EQ(t.coeffdim, -1);
  EXPECT_EQ(t.argstatus(2), ' ');
  EXPECT_EQ(t.numstringsinstel, -1);
  ASSERT_TRUE(t.stel.has_value());
  EXPECT_EQ(t.totalsizestel, 18);

  tphasetandeltinfo from = vom(), to;
  // A store of another length shows which of the two survives, and that `totalsizestel` follows
  // it.
  to.stel = std::string("xyz");
  kxbas1_procedures::copyhasetandeltinfo(from, false, to, errmes);
  EXPECT_EQ(to.csname, "VOM");
  EXPECT_EQ(*to.stel, "xyz");
  EXPECT_EQ(to.totalsizestel, 3);
  from.totalsizestel = 12;  // only the first two names are in use
  kxbas1_procedures::copyhasetandeltinfo(from, true, to, errmes);
  EXPECT_EQ(*to.stel, "food  mfg   ");
  EXPECT_EQ(to.totalsizestel, 12);
  // With `copystel` set, an old record without a store takes the new record's store away; it does
  // not leave the earlier one in place.
  from.stel.reset();
  kxbas1_procedures::copyhasetandeltinfo(from, true, to, errmes);
  EXPECT_FALSE(to.stel.has_value());
  EXPECT_EQ(to.totalsizestel, 0);
}

TEST(HaSetAndEltInfo, DumpListsArgumentsAndStore) {
  fresh_run run;
  rt::errmes_t errmes;
  kxbas1_procedures::dumphaseteltinfo("After read", vom(), errmes);
  auto lines = run.out_lines();
  EXPECT_THAT(lines, testing::Contains(" ThisHASetAndEltInfo%CoeffDimKnownTrue"));
  EXPECT_THAT(lines, testing::Contains(" SetNames(2)=\"REG\""));
  EXPECT_THAT(lines, testing::Contains(" ArgStatus(3)=\"u\""));
  EXPECT_THAT(lines, testing::Contains(" ArgElNo(2)=3"));
  EXPECT_THAT(lines, testing::Contains(" ArgELAD(2)=3 [I4]"));
  EXPECT_THAT(lines, testing::Contains(" ArgEltNames(1)=\"usa\""));
  EXPECT_THAT(lines, testing::Contains(" STEL(3)=\"usa\""));
  EXPECT_THAT(lines, testing::Contains(" End of: After read"));
  // The sample has three arguments, so slot 4 must not be listed.
  EXPECT_THAT(lines, testing::Not(testing::Contains(" SetNames(4)=\"\"")));

  run.clear();
  // A newly made record has an unknown dimension, so the listing goes on to slot 15.
  kxbas1_procedures::dumphaseteltinfo("x", tphasetandeltinfo{}, errmes);
  EXPECT_THAT(run.out_lines(), testing::Contains(" SetNames(15)=\"\""));
  EXPECT_THAT(run.out_lines(), testing::Contains(" ThisHASetAndEltInfo%CoeffDimKnownFalse"));
}

struct OldLists {
  bool acdmkn = false, stknow = false;
  std::int32_t acdim = 0;
  rt::ftext<12> csname;
  rt::farray<rt::ftext<12>, 1> rdstnm{4}, rdelst{4}, argelt{4};
  // Room for two names, one fewer than the sample holds.
  rt::farray<rt::ftext<12>, 1> stel{2};
  rt::farray<std::int32_t, 1> stno{4}, elno{4}, rdelad{4};
  void convert(const tphasetandeltinfo& t, bool convertstel, std::int32_t mmel) {
    rt::errmes_t errmes;
    // The basic record keeps its initial sizes, which pass the 4-byte check, so the outcome
    // depends on `t` and the capacity.
    tphabasicinfo b;
    convhaseteltinfotooldbits(b, t, 4, acdmkn, acdim, csname, stknow, rdstnm, stno, rdelst, elno, rdelad,
                              convertstel, mmel, "MMEL", stel, argelt, errmes);
  }
};

TEST(HaSetAndEltInfo, ConversionToOlderLists) {
  fresh_run run;
  OldLists o;
  tphasetandeltinfo t = vom();
  // Two names fit the array exactly; the third stays in the store but is not converted.
  t.numstringsinstel = 2;
  o.convert(t, true, 2);
  EXPECT_TRUE(o.acdmkn);
  EXPECT_EQ(o.acdim, 3);
  EXPECT_EQ(o.csname, "VOM");
  EXPECT_EQ(o.rdstnm(2), "REG");
  EXPECT_EQ(o.rdelst(2), "e");
  EXPECT_EQ(o.elno(2), 3);
  // Argument 4 does not exist in the sample, yet `stno` still gets its own slot number, while the
  // set name there comes out blank.
  EXPECT_EQ(o.stno(4), 4);
  EXPECT_EQ(o.rdelad(2), 3);
  EXPECT_EQ(o.stel(2), "mfg");
  EXPECT_EQ(o.argelt(1), "usa");
  EXPECT_EQ(o.rdstnm(4), "");

  t.numstringsinstel = 3;  // one name more than the caller's array holds
  EXPECT_EQ(exit_code_of([&] { o.convert(t, true, 2); }), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("BadSize"));

  t = vom();
  // One past the 4-byte range. The positions are narrowed even though the names are not asked for,
  // so this stops too.
  t.argelad(1) = 2147483648;
  run.clear();
  EXPECT_EQ(exit_code_of([&] { o.convert(t, false, 2); }), 4);
}

TEST(HaSetAndEltInfo, ConversionRefusesLongNamesAndSizes) {
  fresh_run run;
  OldLists o;
  tphasetandeltinfo t = vom();
  // A single name of 45 characters, 5 more than the older lists accept.
  t.stel = std::string(45, 'a');
  t.numstringsinstel = 1;
  t.lenstringsinstel = 45;
  t.totalsizestel = 45;
  EXPECT_EQ(exit_code_of([&] { o.convert(t, true, 2); }), 1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Element name longer than 40 characters"));

  run.clear();
  t = vom();
  // The recorded size alone is raised; the store is still 18 characters long.
  t.totalsizestel = 2147483648;
  EXPECT_EQ(exit_code_of([&] { o.convert(t, false, 2); }), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-HA STEL size larger than MaxIntI4"));
}

}  // namespace
