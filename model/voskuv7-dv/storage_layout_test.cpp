// The storage layout of voskuv7-dv checked against the model's own lists:
// ranks, the count of each shape, update arrays and variable arrays, and
// the worked examples of its numbers.
#include "model/voskuv7-dv/storage_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "model/program/storage/storage_callbacks.h"
#include "model/program/storage/storage_engine.h"
#include "model/program/storage/storage_families.h"
#include "model/program/storage/storage_test_model.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/ngincf.h"
#include "solver/model/ngbas1.h"
#include <algorithm>

namespace {

using namespace model_program;
using ::testing::Contains;
namespace t = nbngcom1;

// The tests share this one reference instead of a copy, so the shape pointers that by_number takes
// from the rows still point into the layout while a test uses them.
const layout& lay() { return voskuv7_dv::storage_layout(); }

// Shape of each number (nullptr: none), from the layout.
std::vector<const shape*> by_number(const std::vector<shape_row>& rows, std::int32_t count) {
  // One slot more than the count, so that number n is found at index n; slot 0 is there only to
  // keep the numbering from 1.
  std::vector<const shape*> v(static_cast<std::size_t>(count) + 1, nullptr);
  for (const auto& r : rows) {
    for (auto n : r.numbers) {
      // A number listed by two rows is reported here, and the later row then takes the slot. at()
      // throws for a number outside 0 to count, so a wrong list fails the test instead of writing
      // past the vector.
      EXPECT_EQ(v.at(static_cast<std::size_t>(n)), nullptr) << n << " twice";
      // The pointer goes to the shape inside the caller's row, so the rows must outlive the
      // returned vector and must not be moved.
      v.at(static_cast<std::size_t>(n)) = &r.s;
    }
  }
  return v;
}

// "real S2 x S1 x 6": the shape as the model's tables write it.
std::string text_of(const shape& s) {
  // Only int4 is told apart; any other element type prints as "real", which is why
  // CoefficientRanks compares the type itself.
  std::string out = s.type == element::int4 ? "integer " : "real ";
  for (std::size_t d = 0; d < s.dims.size(); ++d) {
    if (d > 0) out += " x ";
    // A dimension with a positive set number prints as that set, otherwise as its fixed extent.
    // Dimensions over set 2, over set 1 and fixed at 6 give "real S2 x S1 x 6", so S2 and a plain
    // 2 stay different keys even where the set has two elements.
    out += s.dims[d].set > 0 ? "S" + std::to_string(s.dims[d].set) : std::to_string(s.dims[d].fixed);
  }
  return out;
}

// What is expected of one rank. The list is text for numbers(), where a range counts both ends;
// count is written down separately to catch a slip in the list. For example "12-23, 30, 185,
// 288-289" is 12 + 1 + 1 + 2 = 16 numbers.
struct listed {
  int rank;
  std::size_t count;
  const char* list;
};

// Ties the literals 887 and 379, which the other tests use as loop ends and table sizes, to the
// layout's own totals.
TEST(Voskuv7DvLayout, IsSound) {
  EXPECT_EQ(layout_fault(lay()), "");
  EXPECT_EQ(lay().coefficients, 887);
  EXPECT_EQ(lay().variables, 379);
}

TEST(Voskuv7DvLayout, CoefficientRanks) {
  const auto cs = by_number(lay().coefficient_rows, 887);
  // Asks that every coefficient has a shape, since coefficients, unlike variables, have no numbers
  // without an array.
  for (std::int32_t n = 1; n <= 887; ++n) EXPECT_NE(cs[static_cast<std::size_t>(n)], nullptr) << n;
  // The real coefficients by rank; the three integer ones have rank 1.
  const listed ranks[] = {
      {1, 262,
        "1, 24, 25, 39, 41, 43, 45, 48, 51, 54, 57, 59, 62, 64-67, 70, 79, 88-100, 108, 121, 122, "
        "124-126, 128, 146-149, 152, 154-156, 159, 161, 163-166, 170-173, 177, 181-184, 186, 189, "
        "191-198, 234, 235, 279, 284-287, 290, 294, 296-300, 303, 305-309, 319, 320, 339, 347, 364, 371, "
        "379, 385, 390, 399, 400, 403, 410, 419, 424, 460, 466, 471, 476, 477, 496, 506, 514, 517, 523, "
        "547, 550, 552, 556, 559, 566, 575, 580-584, 589-593, 595, 596, 601, 604, 628, 632, 645, 656, "
        "685, 688, 691, 695, 698, 701, 706, 709, 712, 714, 717, 720, 724, 727, 730-732, 740-742, 744-746, "
        "748-750, 752-754, 756-760, 763, 766, 771, 778, 784, 788, 795, 799, 802-867, 872, 875-884, 887"},
      {2, 444,
        "2, 12-23, 30, 32-38, 40, 42, 46, 47, 49, 50, 52, 53, 68, 69, 71, 72, 74, 75, 77, 78, 82, 83, 86, "
        "101, 102, 104, 106, 107, 109-111, 113-117, 129, 134-138, 140-142, 144, 150, 157, 158, 160, 162, "
        "167-169, 174-176, 178, 180, 185, 187, 188, 190, 199, 203, 205, 206, 209-211, 213, 214, 216, "
        "218-227, 236, 239-243, 258, 259, 261, 263, 267-273, 275, 277, 280, 282, 288, 289, 295, 302, 310, "
        "311, 323, 324, 328, 331, 332, 336, 340-342, 346, 348, 352, 358, 359, 363, 365-370, 372-374, "
        "376-378, 380-384, 386-389, 391-398, 401, 402, 404-409, 411-418, 420-423, 425-433, 435-452, "
        "455-459, 461-465, 467-470, 474, 475, 478, 479, 483-487, 491-495, 497-505, 507-513, 515, 516, "
        "518-522, 526-529, 532-536, 539-546, 548, 549, 551, 553-555, 557, 558, 560-565, 567, 570-574, "
        "576-579, 585-588, 594, 597-600, 602, 603, 605-612, 614-627, 629-631, 633, 637, 641-644, 648-655, "
        "660, 661, 663, 665, 666, 668, 670, 674, 676, 678, 682-684, 687, 690, 692-694, 697, 700, 702-705, "
        "708, 711, 713, 716, 719, 721-723, 726, 729, 733, 735, 737-739, 743, 747, 751, 755, 761, 762, "
        "764, 765, 767-770, 772-777, 779-783, 785-787, 789-794, 796-798, 800, 801, 868-871, 873, 874, "
        "885, 886"},
      {3, 163,
        "3-11, 26-29, 31, 44, 55, 56, 58, 60, 61, 63, 73, 76, 80, 81, 84, 85, 87, 103, 105, 112, 118, "
        "120, 130-133, 139, 143, 145, 151, 179, 200-202, 204, 207, 208, 212, 215, 217, 228-233, 244, 247, "
        "253, 254, 256, 262, 264-266, 274, 276, 278, 281, 283, 291-293, 301, 304, 312, 315-318, 321, 322, "
        "325-327, 329, 330, 333-335, 337, 338, 343-345, 349-351, 353-357, 360-362, 375, 434, 453, 454, "
        "472, 473, 480-482, 488-490, 524, 525, 530, 531, 537, 538, 568, 569, 613, 634-636, 638-640, 646, "
        "647, 657-659, 662, 664, 667, 669, 671-673, 675, 677, 679-681, 686, 689, 696, 699, 707, 710, 715, "
        "718, 725, 728, 734, 736"},
      {4, 13,
        "119, 123, 127, 245, 246, 249-252, 257, 260, 313, 314"},
      {5, 2,
        "248, 255"},
  };
  std::size_t real = 0;
  for (const auto& r : ranks) {
    const auto list = numbers(r.list);
    EXPECT_EQ(list.size(), r.count);
    real += list.size();
    for (auto n : list) {
      EXPECT_EQ(cs[static_cast<std::size_t>(n)]->type, element::real4) << n;
      EXPECT_EQ(cs[static_cast<std::size_t>(n)]->rank(), r.rank) << n;
    }
  }
  // 262 + 444 + 163 + 13 + 2 = 884, and the three integer coefficients below bring it to 887, so
  // the lists account for the whole range.
  EXPECT_EQ(real, 884u);
  for (std::int32_t n : {153, 237, 238}) {
    EXPECT_EQ(cs[static_cast<std::size_t>(n)]->type, element::int4) << n;
    EXPECT_EQ(cs[static_cast<std::size_t>(n)]->rank(), 1) << n;
  }
}

TEST(Voskuv7DvLayout, ShapeCounts) {
  // The count of each shape, coefficients 1 to 300 and 301 to 887.
  const std::map<std::string, std::size_t> first = {
      {"real S1", 69}, {"real S2", 4}, {"real S3", 4}, {"real S6", 1}, {"real 1", 8}, {"real S1 x S1", 1},
      {"real S1 x S6", 1}, {"real S1 x S39", 1}, {"real S1 x 3", 1}, {"real S1 x 6", 3}, {"real S1 x 7", 2},
      {"real S1 x 8", 1}, {"real S2 x S1", 82}, {"real S3 x S1", 7}, {"real S5 x S1", 14}, {"real S6 x S1", 4},
      {"real S6 x 3", 1}, {"real S7 x S1", 1}, {"real S9 x S1", 1}, {"real S11 x S1", 1}, {"real S28 x S1", 1},
      {"real S29 x S1", 1}, {"real 3 x S1", 1}, {"real S2 x S1 x S1", 25}, {"real S2 x S1 x 2", 1},
      {"real S2 x S1 x 6", 1}, {"real S2 x S2 x S1", 2}, {"real S2 x S5 x S1", 23}, {"real S5 x S1 x S38", 1},
      {"real S6 x S5 x S1", 14}, {"real S7 x S5 x S1", 1}, {"real S9 x S5 x S1", 1}, {"real S11 x S5 x S1", 1},
      {"real S13 x S5 x S1", 2}, {"real S29 x S1 x 4", 1}, {"real S46 x S45 x S1", 1},
      {"real S2 x S1 x S1 x 2", 1}, {"real S2 x S1 x 2 x 4", 3}, {"real S2 x S1 x 3 x 2", 1},
      {"real S2 x S5 x S1 x 2", 1}, {"real S2 x 4 x S1 x 2", 1}, {"real S3 x S2 x S1 x S1", 3},
      {"real S6 x S5 x S1 x 4", 1}, {"real S2 x S1 x S1 x 4 x 2", 1}, {"real S2 x S5 x S1 x 2 x 4", 1},
      {"integer S26", 1}, {"integer S27", 1}, {"integer 1", 1},
  };
  const std::map<std::string, std::size_t> second = {
      {"real S1", 152}, {"real 1", 7}, {"real S2", 6}, {"real S3", 5}, {"real S45", 2}, {"real S46", 2},
      {"real S6", 2}, {"real S2 x S1", 135}, {"real S5 x S1", 72}, {"real S3 x S1", 38}, {"real S1 x S1", 18},
      {"real S3 x S2", 10}, {"real S46 x S1", 8}, {"real S6 x S1", 7}, {"real S9 x S1", 6},
      {"real S2 x S5", 5}, {"real 2 x S1", 4}, {"real S46 x S45", 4}, {"real S17 x S1", 3},
      {"real S18 x S1", 3}, {"real S3 x S3", 2}, {"real S1 x 8", 1}, {"real S1 x S17", 1},
      {"real S1 x S18", 1}, {"real S16 x S1", 1}, {"real S2 x S2", 1}, {"real S3 x S2 x S1", 19},
      {"real S2 x S2 x S1", 11}, {"real S5 x S17 x S1", 9}, {"real S5 x S14 x S1", 7},
      {"real S5 x S15 x S1", 7}, {"real S5 x S18 x S1", 6}, {"real S9 x S5 x S1", 6}, {"real S5 x S6 x S1", 4},
      {"real S5 x 8 x S1", 3}, {"real S5 x S1 x S17", 3}, {"real S6 x S5 x S1", 3}, {"real S5 x S1 x S18", 2},
      {"real S9 x S6 x S1", 2}, {"real S1 x 9 x 3", 1}, {"real S12 x S5 x S1", 1}, {"real S14 x S5 x S1", 1},
      {"real S2 x S1 x S1", 1}, {"real S2 x S5 x S1", 1}, {"real S9 x S17 x S1", 1}, {"real S9 x S18 x S1", 1},
      {"real S2 x S1 x 6 x 3", 1}, {"real S5 x S1 x 3 x 3", 1},
  };
  std::map<std::string, std::size_t> got_first, got_second;
  for (const auto& r : lay().coefficient_rows) {
    // Counts numbers, not rows: two rows of equal shape add to the same entry, and one row may
    // feed both maps if its numbers lie on both sides of 300. The first map adds up to 300 and the
    // second to 587.
    for (auto n : r.numbers) ++(n <= 300 ? got_first : got_second)[text_of(r.s)];
  }
  // Map equality works both ways: a shape missing from the layout fails, and so does a shape that
  // the expected table does not name.
  EXPECT_EQ(got_first, first);
  EXPECT_EQ(got_second, second);
  // The variables' shapes.
  const std::map<std::string, std::size_t> variables = {
      {"real S1", 131}, {"real S2", 20}, {"real S3", 2}, {"real S5", 6}, {"real S6", 1}, {"real 1", 18},
      {"real S1 x S1", 1}, {"real S1 x 2", 4}, {"real S1 x 6", 3}, {"real S1 x 8", 1}, {"real S2 x S1", 70},
      {"real S3 x S1", 1}, {"real S5 x S1", 22}, {"real S6 x S1", 5}, {"real S7 x S1", 1},
      {"real S11 x S1", 4}, {"real S16 x S1", 1}, {"real S17 x S1", 1}, {"real S17 x S5", 1},
      {"real 7 x S1", 1}, {"real S2 x S1 x S1", 13}, {"real S2 x S5 x S1", 22}, {"real S6 x S5 x S1", 12},
      {"real S12 x S5 x S1", 2}, {"real S14 x S5 x S1", 2}, {"real S15 x S5 x S1", 1},
      {"real S17 x S5 x S1", 2}, {"real S3 x S2 x S1 x S1", 4},
  };
  std::map<std::string, std::size_t> got;
  // Variables are not split by number, so a whole row is added at once. The counts add up to 352,
  // and by rank to the 178, 116, 54 and 4 that VariableArrays expects.
  for (const auto& r : lay().variable_rows) got[text_of(r.s)] += r.numbers.size();
  EXPECT_EQ(got, variables);
}

TEST(Voskuv7DvLayout, UpdateArrays) {
  const auto cs = by_number(lay().coefficient_rows, 887);
  EXPECT_EQ(lay().updated.size(), 52u);
  // By rank, as the update arrays are handed out.
  const listed ranks[] = {
      {1, 20,
        "1, 24-25, 93, 98-100, 146, 181-184, 191-193, 197, 296-297, 303, 306"},
      {2, 16,
        "12-23, 30, 185, 288-289"},
      {3, 15,
        "3-11, 26-29, 292-293"},
      {4, 1,
        "119"},
  };
  std::vector<std::int32_t> all;
  for (const auto& r : ranks) {
    const auto list = numbers(r.list);
    EXPECT_EQ(list.size(), r.count);
    for (auto n : list) EXPECT_EQ(cs[static_cast<std::size_t>(n)]->rank(), r.rank) << n;
    all.insert(all.end(), list.begin(), list.end());
  }
  // The lists are grouped by rank, so they are sorted before the comparison. Equality then also
  // shows that the layout's own list is ascending and free of extra entries, an order the
  // binary_search in UpdateArraysInBothPrecisions depends on.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, lay().updated);
  // Their shapes are their coefficients'.
  const std::map<std::int32_t, std::string> shapes = {
      {1, "real 1"}, {24, "real S1"}, {306, "real S1"}, {288, "real S1 x 6"}, {289, "real S1 x 6"},
      {12, "real S2 x S1"}, {185, "real S2 x S1"}, {30, "real S3 x S1"}, {26, "real S2 x S1 x S1"},
      {293, "real S2 x S1 x S1"}, {3, "real S2 x S5 x S1"}, {11, "real S2 x S5 x S1"},
      {7, "real S6 x S5 x S1"}, {9, "real S6 x S5 x S1"}, {119, "real S3 x S2 x S1 x S1"}};
  // Spot checks of the full shape, because the rank alone would not tell "real S2 x S5 x S1" from
  // "real S6 x S5 x S1".
  for (const auto& [n, text] : shapes) EXPECT_EQ(text_of(*cs[static_cast<std::size_t>(n)]), text) << n;
}

TEST(Voskuv7DvLayout, VariableArrays) {
  const auto vc = by_number(lay().variable_rows, 379);
  const listed ranks[] = {
      {1, 178,
        "27-30, 36-44, 49-50, 74-76, 79-82, 84-86, 88-89, 91-93, 98, 101-103, 107-118, 125-126, 133-134, "
        "137, 142-143, 152-153, 155-158, 177, 182-187, 189-199, 202-204, 207-208, 210-215, 218-225, "
        "227-230, 232-234, 236-239, 241-243, 248-259, 261-269, 273, 288, 290, 294-296, 306, 309-314, "
        "322-324, 327, 332-336, 341-343, 349-350, 357-370, 373-375, 377-379"},
      {2, 116,
        "1, 3, 15-26, 35, 47-48, 51-59, 64, 67-69, 77-78, 83, 90, 95, 97, 100, 104-106, 119-124, 127-132, "
        "135-136, 138-141, 147-149, 160, 162, 164-166, 169-176, 178-179, 188, 205-206, 216-217, 226, 231, "
        "235, 240, 244-247, 260, 270, 272, 274, 276, 279-287, 292-293, 297-299, 301-302, 307-308, "
        "315-317, 372"},
      {3, 54,
        "2, 4-14, 31-34, 45-46, 60-63, 65-66, 70-73, 87, 94, 96, 99, 144-146, 150, 161, 163, 167-168, "
        "180-181, 209, 271, 275, 277-278, 289, 291, 300, 303, 305, 371, 376"},
      {4, 4,
        "151, 154, 159, 304"},
  };
  std::size_t with = 0;
  for (const auto& r : ranks) {
    const auto list = numbers(r.list);
    EXPECT_EQ(list.size(), r.count);
    with += list.size();
    for (auto n : list) {
      // An assertion, not an expectation, because the next line dereferences the pointer; the test
      // ends at the first number without a shape.
      ASSERT_NE(vc[static_cast<std::size_t>(n)], nullptr) << n;
      EXPECT_EQ(vc[static_cast<std::size_t>(n)]->rank(), r.rank) << n;
    }
  }
  EXPECT_EQ(with, 352u);
  const auto none = numbers(
      "200, 201, 318-321, 325, 326, 328-331, 337-340, 344-348, 351-356");
  EXPECT_EQ(none.size(), 27u);
  // These 27 and the 352 above make up all 379 variables. A variable without an array is one that
  // no row lists, which by_number leaves null.
  for (auto n : none) EXPECT_EQ(vc[static_cast<std::size_t>(n)], nullptr) << n;
}

}  // namespace

namespace {

// The program's storage over tables made from the layout: set 1 of 10
// elements, set 2 of 3, the sets that built-in extents stand for at their
// built-in sizes, every other set of 2.
struct Voskuv7DvStorage : ::testing::Test {
  static std::vector<std::int32_t> sizes() {
    // Index 0 holds set 1, so set n is at n - 1 here, while t::ssz in the tests is addressed by
    // the set number itself.
    std::vector<std::int32_t> s(51, 2);
    s[0] = 10, s[1] = 3;
    for (auto [set, n] : std::initializer_list<std::pair<int, int>>{
             {19, 6}, {20, 2}, {21, 8}, {22, 7}, {32, 3}, {33, 4}, {34, 4}, {48, 9}, {49, 6}, {50, 3}, {51, 3}}) {
      // Turns the set number into the index: {48, 9} writes 9 to s[47]. A layout extent fixed at 9
      // for set 48 is refused at allocation if this entry differs.
      s[static_cast<std::size_t>(set - 1)] = n;
    }
    return s;
  }
  // Members are built in the order they are declared, so the run is set up before the tables and
  // is destroyed after them.
  kx_testing::fresh_run run;
  storage_test::tables tables{lay(), sizes()};
  // Refers to the buffer inside tables, so it has to be declared after it. Messages written by the
  // storage routines are read back through it.
  rt::errmes_t& errmes = tables.errmes;
  ngbas1::tpcsvcrpointers r;
  ngbas1::tpcsvcdpointers d;
  ngbas1::tpcsvcipointers i;
  ngbas1::tpcscpointers c;

  // Runs a call that is expected to end the program and gives the routine named in the error
  // output. "no stop" means that the call did not end with the error exit code; an empty result
  // means that it did, but no line named a routine. Changes the body makes to the fixture remain
  // visible afterwards, which Refusals uses to read errmes.
  std::string stop_of(const std::function<void()>& body) {
    // Cleared first, so that the search below cannot find the line of an earlier stop; several
    // tests call this in a loop.
    run.clear();
    if (kx_testing::exit_code_of(body) != rt::kExitError) return "no stop";
    for (const auto& line : run.out_lines()) {
      // The prefix is 28 characters long, and one more is dropped at the end of the line, hence
      // size minus 29. Trailing blanks are kept, so a name compares as its ten-character field,
      // such as "SSCTP     ".
      if (line.rfind(" (ERROR RETURN FROM ROUTINE:", 0) == 0) return line.substr(28, line.size() - 29);
    }
    return "";
  }
};

TEST_F(Voskuv7DvStorage, Routing) {
  // One coefficient for each route tested below: an integer of rank 1, a real of rank 5 and a real
  // of rank 2. They must be allocated before their pointers are asked for.
  for (std::int32_t n : {153, 248, 2}) ngal1c(n, errmes);
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  ngctp(153, r, d, i, c, errmes);
  EXPECT_EQ(i.pivalues1.data(), (coefficient_view<std::int32_t, 1>(153).data()));
  // The pointers that do not fit the coefficient's type and rank are set to the shared temporary
  // arrays, so here only pivalues1 reaches real storage.
  EXPECT_EQ(r.prvalues1.data(), ngbas1::tempra1.data());
  ngctp(248, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues5.data(), (coefficient_view<float, 5>(248).data()));
  // The last two extents are 2 and then 4, which tells this shape from the other one of rank 5,
  // whose fixed extents come as 4 and then 2.
  EXPECT_EQ(r.prvalues5.extent(4), 2);
  EXPECT_EQ(r.prvalues5.extent(5), 4);
  EXPECT_EQ(i.pivalues1.data(), ngbas1::tempia1.data());
  ngctp(2, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues2.data(), (coefficient_view<float, 2>(2).data()));
  // The call before had set prvalues5 to the array of 248. This checks that a later call puts it
  // back on the temporary, so that no pointer of an earlier number lingers.
  EXPECT_EQ(r.prvalues5.data(), ngbas1::tempra5.data());
  ngvtp(304, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues4.data(), (variable_view<float, 4>(304).data()));
  EXPECT_EQ(r.prvalues4.extent(1), 2);   // set 3
  EXPECT_EQ(r.prvalues4.extent(4), 10);  // set 1
  // The extents are 2, 3, 10 and 10, so this is the last element. It is written through the routed
  // pointer and read through a view fetched anew, which shows that both reach the same storage;
  // 1.25 is exact in binary, so plain equality is enough.
  r.prvalues4(2, 3, 10, 10) = 1.25F;
  EXPECT_EQ((variable_view<float, 4>(304)(2, 3, 10, 10)), 1.25F);
  EXPECT_EQ(d.pdvalues4.data(), ngbas1::tempda4.data());
  EXPECT_EQ(c.pcvalues1.data(), ngbas1::tempca1.data());
}

// Three kinds of refusal: numbers outside 1 to 887 or 1 to 379, coefficients that exist but are
// not updated (2 and 700), and variables in range without an array (200 and 318). The pointer
// routines report an out-of-range number under the plain name, and one that is in range under the
// name with the module's digit.
TEST_F(Voskuv7DvStorage, Refusals) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { dv_c3::ssctp(0, r, d, i, c, errmes); }, "SSCTP     "},
      {[&] { dv_c3::ssctp(-1, r, d, i, c, errmes); }, "SSCTP     "},
      {[&] { dv_c3::ssctp(888, r, d, i, c, errmes); }, "SSCTP     "},
      {[&] { dv_u3::ssutp(2, r, d, errmes); }, "SSUTP1    "},
      {[&] { dv_u3::ssutp(700, r, d, errmes); }, "SSUTP3    "},
      {[&] { dv_u3::ssutp(888, r, d, errmes); }, "SSUTP     "},
      {[&] { dv_v3::ssvtp(200, r, d, errmes); }, "SSVTP1    "},
      {[&] { dv_v3::ssvtp(318, r, d, errmes); }, "SSVTP2    "},
      {[&] { dv_v3::ssvtp(0, r, d, errmes); }, "SSVTP     "},
      {[&] { dv_v3::ssvtp(380, r, d, errmes); }, "SSVTP     "},
      {[&] { dv_c5::ssal1c(true, true, 888, t::mmnst, t::ssz, errmes); }, "SSAL1C    "},
  };
  for (const auto& [call, routine] : cases) EXPECT_EQ(stop_of(call), routine);
  // Read once, after all the cases. The message has 17 characters and is padded with 53 blanks to
  // the 70 of the buffer.
  EXPECT_EQ(errmes.view(), "E-Unexpected CSNO" + std::string(53, ' '));
  // A message longer than the caller's buffer is cut to its length, here 10 characters, and the
  // stop still happens.
  rt::ftext<10> shortbuf;
  EXPECT_EQ(stop_of([&] { dv_c3::ssctp(888, r, d, i, c, shortbuf); }), "SSCTP     ");
  EXPECT_EQ(shortbuf.view(), "E-Unexpect");
}

// Follows one allocation through the bounds, the element count, the solver's size table and the
// byte count. With set 1 at 10, coefficient 313 has bounds 3, 10, 6 and 3, so 540 elements and
// 2160 bytes. An empty set gives 733 no elements, yet it counts as allocated; the scalar 805 keeps
// its one element whatever the size of set 1.
TEST_F(Voskuv7DvStorage, Sizes) {
  struct size_case {
    std::int32_t csno;
    std::int32_t set1;
    std::vector<std::int64_t> bounds;
    std::int64_t elements;
  };
  const size_case cases[] = {
      {312, 10, {10, 9, 3}, 270},
      {313, 10, {3, 10, 6, 3}, 540},
      {733, 0, {2, 0}, 0},
      {802, 10, {1}, 1},
      {805, 0, {1}, 1},
      {813, 10, {1}, 1},
      {1, 10, {1}, 1},
  };
  for (const auto& k : cases) {
    // Sizes are taken at the time of allocation, so set 1 has to be changed before ngal1c.
    t::ssz(1) = k.set1;
    ngal1c(k.csno, errmes);
    // Must hold before the result of find is dereferenced below.
    ASSERT_TRUE(coefficient_allocated(k.csno)) << k.csno;
    const auto& a = *storage::find(storage::family::coefficient, k.csno);
    EXPECT_EQ(a.size(), k.elements) << k.csno;
    for (std::size_t dd = 0; dd < k.bounds.size(); ++dd) EXPECT_EQ(a.upper[dd], k.bounds[dd]) << k.csno;
    EXPECT_EQ(t::cssize(k.csno), k.elements);
    std::int64_t bytes = 0;
    ngcvsizbytes("cs", k.csno, bytes, errmes);
    EXPECT_EQ(bytes, 4 * k.elements) << k.csno;
  }
  // The sets built-in extents stand for must keep their built-in sizes.
  t::ssz(48) = 10;
  // Coefficient 312 is still allocated from the loop above, so it is released first; the stop then
  // comes from the size of set 48, which its fixed extent 9 stands for, and not from a second
  // allocation.
  EXPECT_EQ(stop_of([&] {
              ngda1c(312, errmes);
              ngal1c(312, errmes);
            }),
            "SSAL1C2   ");
  EXPECT_THAT(run.out_lines(), Contains("  %% Set SET48 has 10 elements but this program was built for 9."));
}

// The coefficients over the two sources of set 20 (C00475, C00478,
// C00479 and C00733, built in with 2 rows) refuse a set 20 of another size,
// each in the allocation routine of its storage module.
TEST_F(Voskuv7DvStorage, SourceArraysHoldSet20ToItsBuiltInSize) {
  const std::pair<std::int32_t, const char*> arrays[] = {
      {475, "SSAL1C2   "}, {478, "SSAL1C2   "}, {479, "SSAL1C2   "}, {733, "SSAL1C3   "}};
  for (const auto& [n, routine] : arrays) {
    // One below and one above the built-in 2, so a check for only too large or only too small a
    // set would fail here.
    for (std::int32_t size : {1, 3}) {
      t::ssz(20) = size;
      // The init capture copies n, because a lambda in C++17 cannot capture a structured binding
      // directly.
      EXPECT_EQ(stop_of([&, n = n] { ngal1c(n, errmes); }), routine) << n;
      EXPECT_THAT(run.out_lines(), Contains("  %% Set SET20 has " + std::to_string(size) +
                                            " elements but this program was built for 2."))
          << n;
      // A refusal leaves nothing allocated, so the same number can be tried again with the next
      // size.
      EXPECT_FALSE(coefficient_allocated(n)) << n;
    }
  }
  // With the built-in size back, the same call succeeds, which shows that the size alone caused
  // the refusals.
  t::ssz(20) = 2;
  ngal1c(733, errmes);
  EXPECT_TRUE(coefficient_allocated(733));
}

// The reporting tables over the sets with built-in extents refuse, at
// allocation, a set of one element more or less than the program was built
// for: the formulas that fill them loop over the set's actual size.
TEST_F(Voskuv7DvStorage, ReportingTablesHoldTheirSetsToTheBuiltInSizes) {
  // One pair of a coefficient and a set that one of its fixed extents stands for. A coefficient
  // with two such extents has two entries, as 245 has for set 33 at 4 and set 20 at 2.
  struct fixed_case {
    std::int32_t csno;
    std::int32_t set;
    std::int32_t built;
  };
  const fixed_case cases[] = {{240, 21, 8}, {244, 34, 4}, {245, 33, 4}, {245, 20, 2}, {246, 20, 2},
                              {247, 20, 2}, {248, 20, 2}, {248, 34, 4}, {249, 34, 4}, {250, 34, 4},
                              {251, 20, 2}, {251, 34, 4}, {255, 34, 4}, {257, 34, 4}, {259, 22, 7},
                              {260, 32, 3}};
  // Inside the loop c is the case and hides the fixture's member of that name.
  for (const fixed_case& c : cases) {
    ngda1c(c.csno, errmes);  // a number met before is allocated again
    for (std::int32_t size : {c.built - 1, c.built + 1}) {
      SCOPED_TRACE(std::to_string(c.csno) + " over set " + std::to_string(c.set) + " of " + std::to_string(size));
      t::ssz(c.set) = size;
      // The stopping routine is not compared here; the message checked next names the set and both
      // sizes, which ties the stop to the right extent.
      EXPECT_NE(stop_of([&] { ngal1c(c.csno, errmes); }), "no stop");
      EXPECT_THAT(run.out_lines(), Contains("  %% Set SET" + std::to_string(c.set) + " has " + std::to_string(size) +
                                            " elements but this program was built for " +
                                            std::to_string(c.built) + "."));
      EXPECT_FALSE(coefficient_allocated(c.csno));
    }
    // Put back before the next case. Set 34, for instance, is shared by many of these
    // coefficients, and a wrong size left behind would get them refused on its account.
    t::ssz(c.set) = c.built;
    ngal1c(c.csno, errmes);
    EXPECT_TRUE(coefficient_allocated(c.csno)) << c.csno;
  }
}

TEST_F(Voskuv7DvStorage, ReleaseFreesEveryArray) {
  // 236-273 and 312-314 among them: allocated again after a release, not
  // refused as still allocated.
  for (std::int32_t n : {5, 153, 236, 250, 273, 312, 314, 887}) {
    ngal1c(n, errmes);
    ngda1c(n, errmes);
    // The solver's own flag and the storage are checked separately, since the two records must
    // agree after a release.
    EXPECT_FALSE(t::csisallocated(n)) << n;
    EXPECT_FALSE(coefficient_allocated(n)) << n;
    // Left allocated on purpose, so that ngdaac below has arrays to free, next to the many numbers
    // that were not allocated at all.
    ngal1c(n, errmes);
    EXPECT_TRUE(coefficient_allocated(n)) << n;
  }
  ngdaac(errmes);
  for (std::int32_t n = 1; n <= 887; ++n) ASSERT_FALSE(coefficient_allocated(n)) << n;
}

TEST_F(Voskuv7DvStorage, FillOfTheIntegerCoefficients) {
  struct fill_case {
    std::int32_t incflg;
    float value;
    std::int32_t expect;
  };
  // The real fill value is cut toward zero, not rounded: -1.5 gives -1, and 2.7 gives 2. In the
  // last case the flag is 0, so 5.0 is ignored and the -2 of the case before is still found; that
  // case therefore depends on its place in the list.
  for (const auto& f : {fill_case{1, -1.5F, -1}, {1, 2.7F, 2}, {1, -2.7F, -2}, {0, 5.0F, -2}}) {
    ngincf = {f.incflg, f.value};
    for (std::int32_t n : {153, 237, 238}) {
      ngal1c(n, errmes);
      ngal1cv2(false, true, n, errmes);
      const auto v = coefficient_view<std::int32_t, 1>(n);
      for (auto x : v) EXPECT_EQ(x, f.expect) << n;
    }
  }
}

TEST_F(Voskuv7DvStorage, UpdateArraysInBothPrecisions) {
  const auto updated = lay().updated;
  for (bool dbl : {false, true}) {
    ngbas1::usedoubleu = dbl;
    // With set 1 empty, an update array over it has no elements but must still count as allocated.
    t::ssz(1) = 0;
    dv_u5::ssaluc(t::mmnst, t::ssz, errmes);
    for (std::int32_t n = 1; n <= 887; ++n) {
      const bool up = std::binary_search(updated.begin(), updated.end(), n);
      EXPECT_EQ(t::csucisallocated(n), up) << n;
      // The flag checked above does not depend on the precision, but the storage does: an updated
      // coefficient has either the single-precision array or its double twin, not both.
      EXPECT_EQ(update_allocated(n), up && !dbl) << n;
      EXPECT_EQ(update_twin_allocated(n), up && dbl) << n;
    }
    // Coefficient 1 is a scalar and keeps one element, while 288 has shape S1 x 6 and so 0 x 6 = 0
    // elements.
    const auto one = dbl ? update_view<double, 1>(1).size() : update_view<float, 1>(1).size();
    EXPECT_EQ(one, 1);
    const auto empty = dbl ? update_view<double, 2>(288).size() : update_view<float, 2>(288).size();
    EXPECT_EQ(empty, 0);
    // Released within the pass, so that the double-precision pass starts with no update array
    // allocated.
    dv_u6::ssdauc(errmes);
    for (std::int32_t n : updated) EXPECT_FALSE(t::csucisallocated(n) || update_allocated(n) || update_twin_allocated(n));
  }
}

TEST_F(Voskuv7DvStorage, VariableArrays) {
  // The numbers without an array never reach ngtarsz2: here each of them
  // has an argument set whose size is not known, which it would refuse.
  const std::int32_t n = static_cast<std::int32_t>(t::vcstn.size());
  // A copy of the pool with one entry added at the end. It names set 40, whose size is then set to
  // -1, and the variables without an array are pointed at it with one argument each.
  rt::farray<std::int32_t, 1> pool(n + 1);
  for (std::int32_t k = 1; k <= n; ++k) pool(k) = t::vcstn(k);
  pool(n + 1) = 40;
  t::vcstn = pool;
  t::ssz(40) = -1;
  for (std::int32_t v : numbers("200, 201, 318-321, 325, 326, 328-331, 337-340, 344-348, 351-356")) {
    t::vcnind(v) = 1, t::vcstnp(v) = n + 1;
  }
  // Finishing without a stop is itself part of the test, because the unknown size would end the
  // program if one of those variables were sized.
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  std::int32_t with = 0;
  // variable_allocated adds 1 or 0. This n hides the pool length of the same name above.
  for (std::int32_t n = 1; n <= 379; ++n) with += variable_allocated(n);
  EXPECT_EQ(with, 352);
  EXPECT_FALSE(variable_allocated(200) || variable_allocated(356));
  EXPECT_EQ((variable_view<float, 1>(49).size()), 1);
  // Variable 298 is the one with the fixed extent 7 in front of set 1, so its first extent does
  // not come from a set size.
  EXPECT_EQ((variable_view<float, 2>(298).extent(1)), 7);
  dv_v6::ssdavc(errmes);
  for (std::int32_t n = 1; n <= 379; ++n) ASSERT_FALSE(variable_allocated(n));
}

}  // namespace
