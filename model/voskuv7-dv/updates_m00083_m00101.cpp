// The update routines of voskuv7-dv and the update chain, blocks m00083 to
// m00101. After the backsolves of a pass each routine works out, for every
// component of one data coefficient, the change that the pass's solution
// implies and hands it to nguda2, which makes the coefficient's new value by
// the solution method. Blocks run the routines in the order of the model's
// update statements; a range check that asks for the subinterval to be
// redone ends the block at once.
//
// Arithmetic is binary32 in the order written: a percentage is divided by
// 100.0 (never multiplied by 0.01); with two variables each quotient is
// formed on its own and their sum multiplies the current value,
// C * (x/100 + y/100); with one variable the current value is multiplied by
// the percentage first, C * x / 100. These files are compiled with
// -Werror=double-promotion: a binary64 value appears only through w64 or a
// sum64. Loops run from the last argument (outermost) to the first.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/built_in_extents.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {

using frame::coefficient;
using frame::size;
using frame::update_array;
using frame::variable;

// Runs update `id` over its coefficient viewed over `sets`: `body(c, u)`
// stores the change of every component in the update array u.
template <int R, class Body>
void run(const frame::identity& id, frame::update_context& ctx, const std::array<std::int32_t, R>& sets, Body&& body) {
  // Both views take the coefficient number from the identity and use the same sets, so an index
  // means the same component in c and u. Callers write R out, because it cannot be deduced from a
  // braced list of sets.
  const auto c = coefficient<R>(id.csno, sets);
  const auto u = update_array<R>(id.csno, sets);
  // The callback holds c, u and body by reference, so it is meant for use within this call only. A
  // routine opens its variable views inside the body, that is, when the callback runs.
  frame::run_update(id, ctx, c.data(), u.data(), c.size(), [&](frame::eval&) { body(c, u); });
}

// The percentage change of a product of two variables: C * (x/100 + y/100).
inline float two(float c, float x, float y) { return c * (x / 100.0f + y / 100.0f); }
// The percentage change of one variable: C * x / 100.
inline float one(float c, float x) { return c * x / 100.0f; }

}  // namespace

inline constexpr auto s02382_id = frame::update_identity("VERNUM", 1, 7, 1, 235, 'c');
// The entry -1 is a fixed extent of 1 and not a set, so u(1) is the whole update array. The 0 is
// stored explicitly, so the component has a defined change.
void s02382(frame::update_context& ctx) {
  // VERNUM: a change of 0 on every pass.
  run<1>(s02382_id, ctx, {-1}, [&](const auto&, const auto& u) { u(1) = 0.0f; });
}

inline constexpr auto s02384_id = frame::update_identity("VDFB", 3, 72, 2, 370, 'p');
void s02384(frame::update_context& ctx) {
  // The sets listed here and the loop bounds belong together: {2, 5, 1} goes with size(2) for i,
  // size(5) for j and size(1) for k. Changing one means changing the other.
  run<3>(s02384_id, ctx, {2, 5, 1}, [&](const auto& c, const auto& u) {
    // pds has no argument in set 5, so one value pds(i, k) applies to every j.
    const auto pds = variable<2>(1, {2, 1});
    const auto qfd = variable<3>(2, {2, 5, 1});
    // With a value of 200, pds 1 and qfd 2 the change is 200 * (0.01 + 0.02) = 6, apart from
    // binary32 rounding.
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), pds(i, k), qfd(i, j, k));
  });
}

// The same form as VDFB, with variables 3 and 4 in place of 1 and 2. range_check(4) follows it
// directly in the chain, so a redo asked for there leaves the later updates of the block undone.
inline constexpr auto s02385_id = frame::update_identity("VMFB", 4, 77, 3, 382, 'p');
void s02385(frame::update_context& ctx) {
  run<3>(s02385_id, ctx, {2, 5, 1}, [&](const auto& c, const auto& u) {
    // Like pds in VDFB, pms(i, k) is shared by all j of set 5.
    const auto pms = variable<2>(3, {2, 1});
    const auto qfm = variable<3>(4, {2, 5, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), pms(i, k), qfm(i, j, k));
  });
}

// Shares variable 2 with VDFB but takes the three-argument pfd, so both percentages may differ
// from one j to the next. With qfd 2 and pfd -2 the quotients cancel and the change is 0.
inline constexpr auto s02386_id = frame::update_identity("VDFP", 5, 81, 4, 392, 'p');
void s02386(frame::update_context& ctx) {
  run<3>(s02386_id, ctx, {2, 5, 1}, [&](const auto& c, const auto& u) {
    const auto qfd = variable<3>(2, {2, 5, 1});
    const auto pfd = variable<3>(5, {2, 5, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), qfd(i, j, k), pfd(i, j, k));
  });
}

// Pairs with VMFB as VDFP does with VDFB. Variable 4 is viewed in both routines, so its sets {2,
// 5, 1} have to agree in the two.
inline constexpr auto s02387_id = frame::update_identity("VMFP", 6, 85, 5, 402, 'p');
void s02387(frame::update_context& ctx) {
  run<3>(s02387_id, ctx, {2, 5, 1}, [&](const auto& c, const auto& u) {
    const auto qfm = variable<3>(4, {2, 5, 1});
    const auto pfm = variable<3>(6, {2, 5, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), qfm(i, j, k), pfm(i, j, k));
  });
}

// The first set is 6 here and in the next two routines, not 2, so the innermost bound is size(6).
// The chain has no range check for this coefficient.
inline constexpr auto s02388_id = frame::update_identity("EVOS", 7, 90, 6, 414, 'p');
void s02388(frame::update_context& ctx) {
  run<3>(s02388_id, ctx, {6, 5, 1}, [&](const auto& c, const auto& u) {
    const auto pes = variable<3>(7, {6, 5, 1});
    const auto qes = variable<3>(8, {6, 5, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(6); ++i) u(i, j, k) = two(c(i, j, k), pes(i, j, k), qes(i, j, k));
  });
}

// Variable 9 is read again by VENDREG_FPIQ, which multiplies it by this same coefficient, number
// 8. The index order (set 6, set 5, set 1) has to stay the same in both places.
inline constexpr auto s02389_id = frame::update_identity("EVFB", 8, 95, 7, 426, 'p');
void s02389(frame::update_context& ctx) {
  run<3>(s02389_id, ctx, {6, 5, 1}, [&](const auto& c, const auto& u) {
    const auto peb = variable<3>(9, {6, 5, 1});
    const auto qfe = variable<3>(10, {6, 5, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(6); ++i) u(i, j, k) = two(c(i, j, k), peb(i, j, k), qfe(i, j, k));
  });
}

// Shares variable 10 with EVFB. With a value of 50, qfe 4 and pfe 6 the change is 50 * (0.04 +
// 0.06) = 5.
inline constexpr auto s02390_id = frame::update_identity("EVFP", 9, 99, 8, 436, 'p');
void s02390(frame::update_context& ctx) {
  run<3>(s02390_id, ctx, {6, 5, 1}, [&](const auto& c, const auto& u) {
    const auto qfe = variable<3>(10, {6, 5, 1});
    const auto pfe = variable<3>(11, {6, 5, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(6); ++i) u(i, j, k) = two(c(i, j, k), qfe(i, j, k), pfe(i, j, k));
  });
}

// Variable 13 is the second term here and the first in MAKEB. Swapping two terms does not alter a
// floating-point sum, whereas adding the percentages before dividing them could.
inline constexpr auto s02391_id = frame::update_identity("MAKES", 10, 104, 9, 453, 'p');
void s02391(frame::update_context& ctx) {
  run<3>(s02391_id, ctx, {2, 5, 1}, [&](const auto& c, const auto& u) {
    const auto ps = variable<3>(12, {2, 5, 1});
    const auto qca = variable<3>(13, {2, 5, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), ps(i, j, k), qca(i, j, k));
  });
}

// Neither this update nor MAKES has a range check behind it, so the chain goes straight on from
// one to the other and then to VDGB.
inline constexpr auto s02392_id = frame::update_identity("MAKEB", 11, 108, 10, 463, 'p');
void s02392(frame::update_context& ctx) {
  run<3>(s02392_id, ctx, {2, 5, 1}, [&](const auto& c, const auto& u) {
    // With a value of 40, qca 5 and pca 0 the change is 40 * 0.05 = 2: a variable that does not
    // move simply drops out of the sum.
    const auto qca = variable<3>(13, {2, 5, 1});
    const auto pca = variable<3>(14, {2, 5, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), qca(i, j, k), pca(i, j, k));
  });
}

// From here to VMIP the coefficients have two sets, {2, 1}, so it is now j that runs over set 1,
// which k covers in the routines above.
inline constexpr auto s02393_id = frame::update_identity("VDGB", 12, 112, 11, 478, 'p');
void s02393(frame::update_context& ctx) {
  run<2>(s02393_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    // Here pds has exactly the coefficient's sets, so no value is shared across a dimension as it
    // is in VDFB.
    const auto pds = variable<2>(1, {2, 1});
    const auto qgd = variable<2>(15, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), pds(i, j), qgd(i, j));
  });
}

// Variable 3 enters this update as well as VMFB, VMPB and VMIB. A different shape for it has to be
// carried into all four.
inline constexpr auto s02394_id = frame::update_identity("VMGB", 13, 116, 12, 488, 'p');
void s02394(frame::update_context& ctx) {
  run<2>(s02394_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto pms = variable<2>(3, {2, 1});
    const auto qgm = variable<2>(16, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), pms(i, j), qgm(i, j));
  });
}

// Keeps variable 15 from VDGB and takes pgd in place of pds, so the two coefficients change by the
// same percentage only where pds and pgd agree.
inline constexpr auto s02395_id = frame::update_identity("VDGP", 14, 120, 13, 498, 'p');
void s02395(frame::update_context& ctx) {
  run<2>(s02395_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto qgd = variable<2>(15, {2, 1});
    const auto pgd = variable<2>(17, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), qgd(i, j), pgd(i, j));
  });
}

// Stands to VMGB as VDGP does to VDGB. A value of 0 gets a change of 0 for any finite percentages,
// because the value multiplies their sum.
inline constexpr auto s02396_id = frame::update_identity("VMGP", 15, 124, 14, 508, 'p');
void s02396(frame::update_context& ctx) {
  run<2>(s02396_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto qgm = variable<2>(16, {2, 1});
    const auto pgm = variable<2>(18, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), qgm(i, j), pgm(i, j));
  });
}

// With a value of 80, pds 2.5 and qpd -5 the change is 80 * (0.025 - 0.05) = -2. A fall needs no
// case of its own.
inline constexpr auto s02397_id = frame::update_identity("VDPB", 16, 128, 15, 523, 'p');
void s02397(frame::update_context& ctx) {
  run<2>(s02397_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto pds = variable<2>(1, {2, 1});
    const auto qpd = variable<2>(19, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), pds(i, j), qpd(i, j));
  });
}

// After range_check(17) only one more update follows in the block, VDPP, and that one is checked
// at the start of the next block.
inline constexpr auto s02398_id = frame::update_identity("VMPB", 17, 132, 16, 533, 'p');
void s02398(frame::update_context& ctx) {
  run<2>(s02398_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto pms = variable<2>(3, {2, 1});
    const auto qpm = variable<2>(20, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), pms(i, j), qpm(i, j));
  });
}

// The last update of m00083. Its range check stands first in m00084, so a redo for this
// coefficient ends that block before any of its updates has run.
inline constexpr auto s02399_id = frame::update_identity("VDPP", 18, 136, 17, 543, 'p');
void s02399(frame::update_context& ctx) {
  run<2>(s02399_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto qpd = variable<2>(19, {2, 1});
    const auto ppd = variable<2>(21, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), qpd(i, j), ppd(i, j));
  });
}

// The first update of m00084, reached only when the check of coefficient 18 ahead of it lets the
// block go on. It shares variable 20 with VMPB.
inline constexpr auto s02400_id = frame::update_identity("VMPP", 19, 140, 18, 553, 'p');
void s02400(frame::update_context& ctx) {
  run<2>(s02400_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto qpm = variable<2>(20, {2, 1});
    const auto ppm = variable<2>(22, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), qpm(i, j), ppm(i, j));
  });
}

// The update number, 19, is one less than the coefficient number, 20. That holds from VDFB
// (coefficient 3, update 2) to VST (coefficient 30, update 29), because no routine here updates
// coefficient 2.
inline constexpr auto s02401_id = frame::update_identity("VDIB", 20, 144, 19, 568, 'p');
void s02401(frame::update_context& ctx) {
  run<2>(s02401_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto pds = variable<2>(1, {2, 1});
    const auto qid = variable<2>(23, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), pds(i, j), qid(i, j));
  });
}

// With pms at -100 and qim at 0 the change is minus the whole value, for example -30 for a value
// of 30. Nothing is clipped here; range_check(21) comes next in the chain.
inline constexpr auto s02402_id = frame::update_identity("VMIB", 21, 148, 20, 578, 'p');
void s02402(frame::update_context& ctx) {
  run<2>(s02402_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto pms = variable<2>(3, {2, 1});
    const auto qim = variable<2>(24, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), pms(i, j), qim(i, j));
  });
}

// The quotients are added before the value multiplies them: a value of 1000 with qid 0.5 and pid
// 0.25 gives 1000 * 0.0075 = 7.5.
inline constexpr auto s02403_id = frame::update_identity("VDIP", 22, 152, 21, 588, 'p');
void s02403(frame::update_context& ctx) {
  run<2>(s02403_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto qid = variable<2>(23, {2, 1});
    const auto pid = variable<2>(25, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), qid(i, j), pid(i, j));
  });
}

// The last of the {2, 1} group. As in the other two-variable updates, the product of the two
// percentages is left out: 10 and 10 give a change of 20 percent of the value, not 21.
inline constexpr auto s02404_id = frame::update_identity("VMIP", 23, 156, 22, 598, 'p');
void s02404(frame::update_context& ctx) {
  run<2>(s02404_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto qim = variable<2>(24, {2, 1});
    const auto pim = variable<2>(26, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = two(c(i, j), qim(i, j), pim(i, j));
  });
}

// One component for each element of set 1. It is the one update of m00084 that no range check
// follows.
inline constexpr auto s02405_id = frame::update_identity("SAVE", 24, 161, 23, 614, 'p');
void s02405(frame::update_context& ctx) {
  run<1>(s02405_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto psave = variable<1>(27, {1});
    // Variable 28 is also read by UTILSAVE, which sets it against pop and not against psave.
    const auto qsave = variable<1>(28, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = two(c(i), psave(i), qsave(i));
  });
}

// VKB reads the same two variables, 29 and 30, with the same formula, so a change to the terms
// here has to be weighed for coefficient 146 as well.
inline constexpr auto s02406_id = frame::update_identity("VDEP", 25, 166, 24, 630, 'p');
void s02406(frame::update_context& ctx) {
  run<1>(s02406_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto pinv = variable<1>(29, {1});
    const auto kb = variable<1>(30, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = two(c(i), pinv(i), kb(i));
  });
}

// Set 1 fills both the second and the third place, so j and k have equal bounds and a swap of the
// two would not show in the extents. pds goes with j, the second place.
inline constexpr auto s02407_id = frame::update_identity("VXSB", 26, 170, 25, 650, 'p');
void s02407(frame::update_context& ctx) {
  run<3>(s02407_id, ctx, {2, 1, 1}, [&](const auto& c, const auto& u) {
    const auto pds = variable<2>(1, {2, 1});
    const auto qxs = variable<3>(31, {2, 1, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(1); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), pds(i, j), qxs(i, j, k));
  });
}

// Both variables carry all three indexes. Further down, VFOB_FPIQ and VFOB_IPFQ each apply one of
// these two percentages alone.
inline constexpr auto s02408_id = frame::update_identity("VFOB", 27, 174, 26, 661, 'p');
void s02408(frame::update_context& ctx) {
  run<3>(s02408_id, ctx, {2, 1, 1}, [&](const auto& c, const auto& u) {
    const auto qxs = variable<3>(31, {2, 1, 1});
    const auto pfob = variable<3>(32, {2, 1, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(1); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), qxs(i, j, k), pfob(i, j, k));
  });
}

// With a value of 500, qxs 3 and pcif -1 the change is 500 * (0.03 - 0.01) = 10.
inline constexpr auto s02409_id = frame::update_identity("VCIF", 28, 178, 27, 672, 'p');
void s02409(frame::update_context& ctx) {
  run<3>(s02409_id, ctx, {2, 1, 1}, [&](const auto& c, const auto& u) {
    const auto qxs = variable<3>(31, {2, 1, 1});
    const auto pcif = variable<3>(33, {2, 1, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(1); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), qxs(i, j, k), pcif(i, j, k));
  });
}

// Variable 31 ties this coefficient to VXSB, VFOB and VCIF: each of them takes it as one of its
// two terms, over the same sets {2, 1, 1}.
inline constexpr auto s02410_id = frame::update_identity("VMSB", 29, 182, 28, 683, 'p');
void s02410(frame::update_context& ctx) {
  run<3>(s02410_id, ctx, {2, 1, 1}, [&](const auto& c, const auto& u) {
    const auto qxs = variable<3>(31, {2, 1, 1});
    const auto pmds = variable<3>(34, {2, 1, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(1); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = two(c(i, j, k), qxs(i, j, k), pmds(i, j, k));
  });
}

// The coefficient runs over set 3 but pds over set 2, so frame::map(1, i) turns element i of set 3
// into the element of set 2 that it belongs to. If element 1 maps to 4, u(1, j) uses pds(4, j)
// together with qst(1, j).
inline constexpr auto s02411_id = frame::update_identity("VST", 30, 186, 29, 698, 'p');
void s02411(frame::update_context& ctx) {
  run<2>(s02411_id, ctx, {3, 1}, [&](const auto& c, const auto& u) {
    const auto pds = variable<2>(1, {2, 1});
    const auto qst = variable<2>(35, {3, 1});
    // qst takes i itself, since it is stored over set 3. Giving pds the bare i would pick the
    // change of an unrelated element of set 2.
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(3); ++i) u(i, j) = two(c(i, j), pds(frame::map(1, i), j), qst(i, j));
  });
}

// The first routine with a single percentage, so it goes through one() and not two(): a value of
// 0.8 and a percentage of 5 give 0.8 * 5 / 100 = 0.04. It is the only step of m00085.
inline constexpr auto s02474_id = frame::update_identity("DPARSUM", 93, 467, 30, 1678, 'p');
void s02474(frame::update_context& ctx) {
  run<1>(s02474_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00117 = variable<1>(117, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00117(i));
  });
}

// The kind 'p' matters beyond this routine: model_tables copies it into the updates table, where
// UTILSAVE, which follows two routines on, is entered as 'c'.
inline constexpr auto s02479_id = frame::update_identity("UTILPRIV", 98, 478, 31, 1704, 'p');
void s02479(frame::update_context& ctx) {
  run<1>(s02479_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00044 = variable<1>(44, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00044(i));
  });
}

// The same form with variable 40: a value of 2 and a percentage of 1.5 give 2 * 1.5 / 100 = 0.03.
inline constexpr auto s02480_id = frame::update_identity("UTILGOV", 99, 481, 32, 1711, 'p');
void s02480(frame::update_context& ctx) {
  run<1>(s02480_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00040 = variable<1>(40, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00040(i));
  });
}

// Does not use one(): the difference is divided by 100 first and then multiplied by the value, an
// order that can round differently from C * x / 100. With qsave 3, pop 1 and a value of 50 the
// change is 0.02 * 50 = 1.
inline constexpr auto s02481_id = frame::update_identity("UTILSAVE", 100, 484, 33, 1718, 'c');
void s02481(frame::update_context& ctx) {
  run<1>(s02481_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto qsave = variable<1>(28, {1});
    // pop is subtracted, so equal percentages in qsave and pop give a change of 0.
    const auto pop = variable<1>(37, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = (qsave(i) - pop(i)) / 100.0f * c(i);
  });
}

// The only coefficient here with four sets. Set 1 fills the last two places, so k and l have the
// same bound and their order has to be kept with care.
inline constexpr auto s02500_id = frame::update_identity("VTMFSD", 119, 598, 34, 2193, 'p');
void s02500(frame::update_context& ctx) {
  run<4>(s02500_id, ctx, {3, 2, 1, 1}, [&](const auto& c, const auto& u) {
    const auto qtmfsd = variable<4>(151, {3, 2, 1, 1});
    // pt has the first index only, so a single value pt(i) serves every j, k and l.
    const auto pt = variable<1>(152, {3});
    for (std::int64_t l = 1; l <= size(1); ++l)
      for (std::int64_t k = 1; k <= size(1); ++k)
        for (std::int64_t j = 1; j <= size(2); ++j)
          for (std::int64_t i = 1; i <= size(3); ++i) u(i, j, k, l) = two(c(i, j, k, l), qtmfsd(i, j, k, l), pt(i));
  });
}

// The terms of VDEP applied to coefficient 146: a value of 300 with pinv 1 and kb 1 changes by 300
// * 0.02 = 6. Unlike DPARSUM and the UTIL updates before it, this one is followed by a range
// check.
inline constexpr auto s02527_id = frame::update_identity("VKB", 146, 719, 35, 2691, 'p');
void s02527(frame::update_context& ctx) {
  run<1>(s02527_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto pinv = variable<1>(29, {1});
    const auto kb = variable<1>(30, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = two(c(i), pinv(i), kb(i));
  });
}

// The last step of m00087. It stands after the check of VKB, so it is not reached when that check
// asks for a redo.
inline constexpr auto s02562_id = frame::update_identity("INCOMEEV", 181, 948, 36, 3840, 'p');
void s02562(frame::update_context& ctx) {
  run<1>(s02562_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto yev = variable<1>(257, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), yev(i));
  });
}

// The same form as UTILPRIV, with variable 255 in place of 44. It opens m00088, a block without
// range checks.
inline constexpr auto s02563_id = frame::update_identity("UTILPRIVEV", 182, 951, 37, 3847, 'p');
void s02563(frame::update_context& ctx) {
  run<1>(s02563_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00255 = variable<1>(255, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00255(i));
  });
}

// Takes variable 254, although UTILPRIVEV before it takes 255: variable numbers do not follow the
// order of the updates, so they cannot be counted on from one routine to the next.
inline constexpr auto s02564_id = frame::update_identity("UTILGOVEV", 183, 954, 38, 3854, 'p');
void s02564(frame::update_context& ctx) {
  run<1>(s02564_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00254 = variable<1>(254, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00254(i));
  });
}

// The second update built on a difference, of kind 'c' like UTILSAVE and with the same variable 37
// subtracted. With v00256 1, pop 2 and a value of 100 the change is -0.01 * 100 = -1.
inline constexpr auto s02565_id = frame::update_identity("UTILSAVEEV", 184, 957, 39, 3861, 'c');
void s02565(frame::update_context& ctx) {
  run<1>(s02565_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00256 = variable<1>(256, {1});
    const auto pop = variable<1>(37, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = (v00256(i) - pop(i)) / 100.0f * c(i);
  });
}

// The one update of m00088 over two sets. A value of 60 with qpev 5 changes by 60 * 5 / 100 = 3.
inline constexpr auto s02566_id = frame::update_identity("VPPEV", 185, 962, 40, 3888, 'p');
void s02566(frame::update_context& ctx) {
  run<2>(s02566_id, ctx, {2, 1}, [&](const auto& c, const auto& u) {
    const auto qpev = variable<2>(260, {2, 1});
    for (std::int64_t j = 1; j <= size(1); ++j)
      for (std::int64_t i = 1; i <= size(2); ++i) u(i, j) = one(c(i, j), qpev(i, j));
  });
}

// Coefficient and statement numbers jump here, from 185 to 191 and from 962 to 979, while the
// update number goes on from 40 to 41. None of the three can be worked out from another.
inline constexpr auto s02572_id = frame::update_identity("PRIVEXPEV", 191, 979, 41, 3963, 'p');
void s02572(frame::update_context& ctx) {
  run<1>(s02572_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00258 = variable<1>(258, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00258(i));
  });
}

// With a value of 20 and a percentage of -5 the change is 20 * -5 / 100 = -1.
inline constexpr auto s02573_id = frame::update_identity("GOVEXPEV", 192, 982, 42, 3974, 'p');
void s02573(frame::update_context& ctx) {
  run<1>(s02573_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00259 = variable<1>(259, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00259(i));
  });
}

// Takes variable 261. Number 260, just below it, is the two-set qpev of VPPEV, so a slip by one
// would pick a variable of another shape.
inline constexpr auto s02574_id = frame::update_identity("SAVEEV", 193, 985, 43, 3982, 'p');
void s02574(frame::update_context& ctx) {
  run<1>(s02574_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00261 = variable<1>(261, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00261(i));
  });
}

// The last update of m00088. With v00252 at 0 the change is 0, and the value times the percentage
// is still formed, as no case is skipped.
inline constexpr auto s02578_id = frame::update_identity("UTILELASEV", 197, 1001, 44, 4045, 'p');
void s02578(frame::update_context& ctx) {
  run<1>(s02578_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto v00252 = variable<1>(252, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), v00252(i));
  });
}

// In {1, -6} the second entry is a fixed extent of 6 and not a set number, while the loop over
// that dimension is bounded by size(19).
inline constexpr auto s02631_id = frame::update_identity("GDPEXP_FPIQ", 288, 1503, 45, 5744, 'p');
void s02631(frame::update_context& ctx) {
  run<2>(s02631_id, ctx, {1, -6}, [&](const auto& c, const auto& u) {
    // Ties set 19 to the extent of 6 before the loop. The views have six places for j, and a
    // larger size(19) would carry j past them.
    require_extent(s02631_id, 19, 6);
    const auto pgdpexp = variable<2>(315, {1, -6});
    for (std::int64_t j = 1; j <= size(19); ++j)
      for (std::int64_t i = 1; i <= size(1); ++i) u(i, j) = one(c(i, j), pgdpexp(i, j));
  });
}

// Differs from GDPEXP_FPIQ only in its coefficient and its variable, 316 for 315, so a change to
// the shape of one should be made in the other.
inline constexpr auto s02632_id = frame::update_identity("GDPEXP_IPFQ", 289, 1504, 46, 5746, 'p');
void s02632(frame::update_context& ctx) {
  run<2>(s02632_id, ctx, {1, -6}, [&](const auto& c, const auto& u) {
    // Stated again because each routine opens its own views with the fixed extent and loops to
    // size(19) on its own.
    require_extent(s02632_id, 19, 6);
    const auto qgdpexp = variable<2>(316, {1, -6});
    for (std::int64_t j = 1; j <= size(19); ++j)
      for (std::int64_t i = 1; i <= size(1); ++i) u(i, j) = one(c(i, j), qgdpexp(i, j));
  });
}

// Takes only pfob, one of the two terms of VFOB: a value of 400 with pfob 2 changes by 400 * 2 /
// 100 = 8, whatever qxs is.
inline constexpr auto s02635_id = frame::update_identity("VFOB_FPIQ", 292, 1534, 47, 5832, 'p');
void s02635(frame::update_context& ctx) {
  run<3>(s02635_id, ctx, {2, 1, 1}, [&](const auto& c, const auto& u) {
    const auto pfob = variable<3>(32, {2, 1, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(1); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = one(c(i, j, k), pfob(i, j, k));
  });
}

// Takes qxs, the other term of VFOB. With qxs 3 a value of 400 changes by 12; VFOB itself, with
// pfob 2 as well, would change by 20.
inline constexpr auto s02636_id = frame::update_identity("VFOB_IPFQ", 293, 1535, 48, 5834, 'p');
void s02636(frame::update_context& ctx) {
  run<3>(s02636_id, ctx, {2, 1, 1}, [&](const auto& c, const auto& u) {
    const auto qxs = variable<3>(31, {2, 1, 1});
    for (std::int64_t k = 1; k <= size(1); ++k)
      for (std::int64_t j = 1; j <= size(1); ++j)
        for (std::int64_t i = 1; i <= size(2); ++i) u(i, j, k) = one(c(i, j, k), qxs(i, j, k));
  });
}

// The only update here that sums over sets other than its own. For each i it adds up EVFB times
// peb over sets 6 and 5, multiplies by its own value and by c00812, divides by 100 and turns the
// sign. With a sum of 400, a value of 2 and c00812 at 0.25 the change is -(400 * 0.5 / 100) = -2.
inline constexpr auto s02639_id = frame::update_identity("VENDREG_FPIQ", 296, 1581, 49, 5985, 'p');
void s02639(frame::update_context& ctx) {
  run<1>(s02639_id, ctx, {1}, [&](const auto& c, const auto& u) {
    // Coefficients 8 and 812 are only read here; the one being updated is c, number 296. In evfb
    // the region of the sum comes first and i last, so the index order is (k, j, i).
    const auto evfb = view_of(coef::c00008);
    const auto c00812 = view_of(coef::c00812);
    const auto peb = variable<3>(9, {6, 5, 1});
    for (std::int64_t i = 1; i <= size(1); ++i) {
      frame::sum64 total;  // over j of set 5, each j its own sum over k of set 6
      for (std::int64_t j = 1; j <= size(5); ++j) {
        frame::sum64 inner;
        // The product is formed in binary32 and only the running sum is binary64. Widening the
        // factors first would change the last digits.
        for (std::int64_t k = 1; k <= size(6); ++k) inner.add(evfb(k, j, i) * peb(k, j, i));
        // Each j hands over one finished inner sum. Adding all products straight into total could
        // round differently.
        total.add(inner.value());
      }
      // The two factors are multiplied in binary32 before w64 widens the result, so share carries
      // that rounding.
      const double share = frame::w64(c(i) * c00812(i));
      // Share multiplies the total before the division by 100, all in binary64; r32 then brings
      // the result back to the binary32 that u holds.
      u(i) = frame::r32(-(total.value() * share / 100.0));
    }
  });
}

// Needs no sum, unlike VENDREG_FPIQ: variable 343 already holds one percentage for each element of
// set 1.
inline constexpr auto s02640_id = frame::update_identity("VENDREG_IPFQ", 297, 1582, 50, 5987, 'p');
void s02640(frame::update_context& ctx) {
  run<1>(s02640_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto qfactorOLD = variable<1>(343, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), qfactorOLD(i));
  });
}

// Variable 37 stands on its own here, whereas UTILSAVE and UTILSAVEEV subtract it. With pop at 1 a
// value of 70 changes by 0.7.
inline constexpr auto s02646_id = frame::update_identity("POPR", 303, 1652, 51, 6331, 'p');
void s02646(frame::update_context& ctx) {
  run<1>(s02646_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto pop = variable<1>(37, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), pop(i));
  });
}

// The last update, number 52. A value of 250 with qecap 2 changes by 250 * 2 / 100 = 5.
inline constexpr auto s02649_id = frame::update_identity("VKBINI", 306, 1671, 52, 6395, 'p');
void s02649(frame::update_context& ctx) {
  run<1>(s02649_id, ctx, {1}, [&](const auto& c, const auto& u) {
    const auto qecap = variable<1>(379, {1});
    for (std::int64_t i = 1; i <= size(1); ++i) u(i) = one(c(i), qecap(i));
  });
}

// ---- the update chain ----

inline constexpr frame::update_step m00083_table[] = {
    frame::update(7, "s02382", &s02382, "VERNUM"),
    frame::update(72, "s02384", &s02384, "VDFB"),
    frame::range_check(3),
    frame::update(77, "s02385", &s02385, "VMFB"),
    frame::range_check(4),
    frame::update(81, "s02386", &s02386, "VDFP"),
    frame::range_check(5),
    frame::update(85, "s02387", &s02387, "VMFP"),
    frame::range_check(6),
    frame::update(90, "s02388", &s02388, "EVOS"),
    frame::update(95, "s02389", &s02389, "EVFB"),
    frame::range_check(8),
    frame::update(99, "s02390", &s02390, "EVFP"),
    frame::range_check(9),
    frame::update(104, "s02391", &s02391, "MAKES"),
    frame::update(108, "s02392", &s02392, "MAKEB"),
    frame::update(112, "s02393", &s02393, "VDGB"),
    frame::range_check(12),
    frame::update(116, "s02394", &s02394, "VMGB"),
    frame::range_check(13),
    frame::update(120, "s02395", &s02395, "VDGP"),
    frame::range_check(14),
    frame::update(124, "s02396", &s02396, "VMGP"),
    frame::range_check(15),
    frame::update(128, "s02397", &s02397, "VDPB"),
    frame::range_check(16),
    frame::update(132, "s02398", &s02398, "VMPB"),
    frame::range_check(17),
    frame::update(136, "s02399", &s02399, "VDPP"),
};
// The block opens with the check of coefficient 18, which VDPP changed in the last step of m00083;
// the two blocks have to run in this order for the check to see that change. Elsewhere in this
// table a check comes right after the update of the coefficient it names.
inline constexpr frame::update_step m00084_table[] = {
    frame::range_check(18),
    frame::update(140, "s02400", &s02400, "VMPP"),
    frame::range_check(19),
    frame::update(144, "s02401", &s02401, "VDIB"),
    frame::range_check(20),
    frame::update(148, "s02402", &s02402, "VMIB"),
    frame::range_check(21),
    frame::update(152, "s02403", &s02403, "VDIP"),
    frame::range_check(22),
    frame::update(156, "s02404", &s02404, "VMIP"),
    frame::range_check(23),
    frame::update(161, "s02405", &s02405, "SAVE"),
    frame::update(166, "s02406", &s02406, "VDEP"),
    frame::range_check(25),
    frame::update(170, "s02407", &s02407, "VXSB"),
    frame::range_check(26),
    frame::update(174, "s02408", &s02408, "VFOB"),
    frame::range_check(27),
    frame::update(178, "s02409", &s02409, "VCIF"),
    frame::range_check(28),
    frame::update(182, "s02410", &s02410, "VMSB"),
    frame::range_check(29),
    frame::update(186, "s02411", &s02411, "VST"),
    frame::range_check(30),
};
// A block of a single step, still given as an array so that run_update_block takes it like the
// longer ones.
inline constexpr frame::update_step m00085_table[] = {
    frame::update(467, "s02474", &s02474, "DPARSUM"),
};
// The only check comes last, so a redo asked for on VTMFSD leaves no update of this block undone.
inline constexpr frame::update_step m00086_table[] = {
    frame::update(478, "s02479", &s02479, "UTILPRIV"),
    frame::update(481, "s02480", &s02480, "UTILGOV"),
    frame::update(484, "s02481", &s02481, "UTILSAVE"),
    frame::update(598, "s02500", &s02500, "VTMFSD"),
    frame::range_check(119),
};
// The check stands between the two updates, so INCOMEEV depends on VKB passing it.
inline constexpr frame::update_step m00087_table[] = {
    frame::update(719, "s02527", &s02527, "VKB"),
    frame::range_check(146),
    frame::update(948, "s02562", &s02562, "INCOMEEV"),
};
// The number, name and function of a step must all belong to one routine: model_tables looks the
// update up by its name and files the statement under its number. A wrong name would give the
// statement another routine's coefficient.
inline constexpr frame::update_step m00088_table[] = {
    frame::update(951, "s02563", &s02563, "UTILPRIVEV"), frame::update(954, "s02564", &s02564, "UTILGOVEV"),
    frame::update(957, "s02565", &s02565, "UTILSAVEEV"), frame::update(962, "s02566", &s02566, "VPPEV"),
    frame::update(979, "s02572", &s02572, "PRIVEXPEV"),  frame::update(982, "s02573", &s02573, "GOVEXPEV"),
    frame::update(985, "s02574", &s02574, "SAVEEV"),     frame::update(1001, "s02578", &s02578, "UTILELASEV"),
};
// No range check appears here or in m00090, so the steps of both tables follow each other to the
// end.
inline constexpr frame::update_step m00089_table[] = {
    frame::update(1503, "s02631", &s02631, "GDPEXP_FPIQ"),
    frame::update(1504, "s02632", &s02632, "GDPEXP_IPFQ"),
    frame::update(1534, "s02635", &s02635, "VFOB_FPIQ"),
    frame::update(1535, "s02636", &s02636, "VFOB_IPFQ"),
};
// Holds updates 49 to 52, the last ones of the chain. Statement numbers rise through each table
// and from one table to the next, so a new step goes in by its number.
inline constexpr frame::update_step m00090_table[] = {
    frame::update(1581, "s02639", &s02639, "VENDREG_FPIQ"),
    frame::update(1582, "s02640", &s02640, "VENDREG_IPFQ"),
    frame::update(1652, "s02646", &s02646, "POPR"),
    frame::update(1671, "s02649", &s02649, "VKBINI"),
};
// C++ has no array of length zero, so a block without steps is an empty span. It keeps a runner
// and a registry row all the same, so every block up to m00101 can be found by name.
inline constexpr std::span<const frame::update_step> m00091_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00092_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00093_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00094_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00095_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00096_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00097_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00098_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00099_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00100_table{};  // an empty block
inline constexpr std::span<const frame::update_step> m00101_table{};  // an empty block
// Each runner must be given the table of its own number; with another table it would run that
// block's updates under this name. The registry's block rows pair the same two again.
void m00083(frame::update_context& ctx) { frame::run_update_block(ctx, m00083_table); }
void m00084(frame::update_context& ctx) { frame::run_update_block(ctx, m00084_table); }
void m00085(frame::update_context& ctx) { frame::run_update_block(ctx, m00085_table); }
void m00086(frame::update_context& ctx) { frame::run_update_block(ctx, m00086_table); }
void m00087(frame::update_context& ctx) { frame::run_update_block(ctx, m00087_table); }
void m00088(frame::update_context& ctx) { frame::run_update_block(ctx, m00088_table); }
void m00089(frame::update_context& ctx) { frame::run_update_block(ctx, m00089_table); }
void m00090(frame::update_context& ctx) { frame::run_update_block(ctx, m00090_table); }
// From here on the tables are empty, so these runners have no update or check to carry out.
void m00091(frame::update_context& ctx) { frame::run_update_block(ctx, m00091_table); }
void m00092(frame::update_context& ctx) { frame::run_update_block(ctx, m00092_table); }
void m00093(frame::update_context& ctx) { frame::run_update_block(ctx, m00093_table); }
void m00094(frame::update_context& ctx) { frame::run_update_block(ctx, m00094_table); }
void m00095(frame::update_context& ctx) { frame::run_update_block(ctx, m00095_table); }
void m00096(frame::update_context& ctx) { frame::run_update_block(ctx, m00096_table); }
void m00097(frame::update_context& ctx) { frame::run_update_block(ctx, m00097_table); }
void m00098(frame::update_context& ctx) { frame::run_update_block(ctx, m00098_table); }
void m00099(frame::update_context& ctx) { frame::run_update_block(ctx, m00099_table); }
void m00100(frame::update_context& ctx) { frame::run_update_block(ctx, m00100_table); }
void m00101(frame::update_context& ctx) { frame::run_update_block(ctx, m00101_table); }

namespace {
// Has one row for each of the 52 updates. A new routine needs a row here as well as a step in a
// table, because model_tables finds it by the step's name and takes the coefficient from csno and
// the kind from id. constinit has the list built at compile time, so it does not depend on the
// order of static initialisation.
constinit const frame::routine_info update_routine_list[] = {
    {.name = "s02382", .id = &s02382_id, .run = &s02382, .csno = 1},
    {.name = "s02384", .id = &s02384_id, .run = &s02384, .csno = 3},
    {.name = "s02385", .id = &s02385_id, .run = &s02385, .csno = 4},
    {.name = "s02386", .id = &s02386_id, .run = &s02386, .csno = 5},
    {.name = "s02387", .id = &s02387_id, .run = &s02387, .csno = 6},
    {.name = "s02388", .id = &s02388_id, .run = &s02388, .csno = 7},
    {.name = "s02389", .id = &s02389_id, .run = &s02389, .csno = 8},
    {.name = "s02390", .id = &s02390_id, .run = &s02390, .csno = 9},
    {.name = "s02391", .id = &s02391_id, .run = &s02391, .csno = 10},
    {.name = "s02392", .id = &s02392_id, .run = &s02392, .csno = 11},
    {.name = "s02393", .id = &s02393_id, .run = &s02393, .csno = 12},
    {.name = "s02394", .id = &s02394_id, .run = &s02394, .csno = 13},
    {.name = "s02395", .id = &s02395_id, .run = &s02395, .csno = 14},
    {.name = "s02396", .id = &s02396_id, .run = &s02396, .csno = 15},
    {.name = "s02397", .id = &s02397_id, .run = &s02397, .csno = 16},
    {.name = "s02398", .id = &s02398_id, .run = &s02398, .csno = 17},
    {.name = "s02399", .id = &s02399_id, .run = &s02399, .csno = 18},
    {.name = "s02400", .id = &s02400_id, .run = &s02400, .csno = 19},
    {.name = "s02401", .id = &s02401_id, .run = &s02401, .csno = 20},
    {.name = "s02402", .id = &s02402_id, .run = &s02402, .csno = 21},
    {.name = "s02403", .id = &s02403_id, .run = &s02403, .csno = 22},
    {.name = "s02404", .id = &s02404_id, .run = &s02404, .csno = 23},
    {.name = "s02405", .id = &s02405_id, .run = &s02405, .csno = 24},
    {.name = "s02406", .id = &s02406_id, .run = &s02406, .csno = 25},
    {.name = "s02407", .id = &s02407_id, .run = &s02407, .csno = 26},
    {.name = "s02408", .id = &s02408_id, .run = &s02408, .csno = 27},
    {.name = "s02409", .id = &s02409_id, .run = &s02409, .csno = 28},
    {.name = "s02410", .id = &s02410_id, .run = &s02410, .csno = 29},
    {.name = "s02411", .id = &s02411_id, .run = &s02411, .csno = 30},
    {.name = "s02474", .id = &s02474_id, .run = &s02474, .csno = 93},
    {.name = "s02479", .id = &s02479_id, .run = &s02479, .csno = 98},
    {.name = "s02480", .id = &s02480_id, .run = &s02480, .csno = 99},
    {.name = "s02481", .id = &s02481_id, .run = &s02481, .csno = 100},
    {.name = "s02500", .id = &s02500_id, .run = &s02500, .csno = 119},
    {.name = "s02527", .id = &s02527_id, .run = &s02527, .csno = 146},
    {.name = "s02562", .id = &s02562_id, .run = &s02562, .csno = 181},
    {.name = "s02563", .id = &s02563_id, .run = &s02563, .csno = 182},
    {.name = "s02564", .id = &s02564_id, .run = &s02564, .csno = 183},
    {.name = "s02565", .id = &s02565_id, .run = &s02565, .csno = 184},
    {.name = "s02566", .id = &s02566_id, .run = &s02566, .csno = 185},
    {.name = "s02572", .id = &s02572_id, .run = &s02572, .csno = 191},
    {.name = "s02573", .id = &s02573_id, .run = &s02573, .csno = 192},
    {.name = "s02574", .id = &s02574_id, .run = &s02574, .csno = 193},
    {.name = "s02578", .id = &s02578_id, .run = &s02578, .csno = 197},
    {.name = "s02631", .id = &s02631_id, .run = &s02631, .csno = 288},
    {.name = "s02632", .id = &s02632_id, .run = &s02632, .csno = 289},
    {.name = "s02635", .id = &s02635_id, .run = &s02635, .csno = 292},
    {.name = "s02636", .id = &s02636_id, .run = &s02636, .csno = 293},
    {.name = "s02639", .id = &s02639_id, .run = &s02639, .csno = 296},
    {.name = "s02640", .id = &s02640_id, .run = &s02640, .csno = 297},
    {.name = "s02646", .id = &s02646_id, .run = &s02646, .csno = 303},
    {.name = "s02649", .id = &s02649_id, .run = &s02649, .csno = 306},
};
// Block rows are in running order. model_tables numbers the updates as it walks blocks and steps,
// so moving a row would renumber the updates table. The empty blocks are listed with their empty
// spans and add nothing to it.
constinit const frame::block_info update_block_list[] = {
    {.name = "m00083", .update_steps = m00083_table, .run = &m00083},
    {.name = "m00084", .update_steps = m00084_table, .run = &m00084},
    {.name = "m00085", .update_steps = m00085_table, .run = &m00085},
    {.name = "m00086", .update_steps = m00086_table, .run = &m00086},
    {.name = "m00087", .update_steps = m00087_table, .run = &m00087},
    {.name = "m00088", .update_steps = m00088_table, .run = &m00088},
    {.name = "m00089", .update_steps = m00089_table, .run = &m00089},
    {.name = "m00090", .update_steps = m00090_table, .run = &m00090},
    {.name = "m00091", .update_steps = m00091_table, .run = &m00091},
    {.name = "m00092", .update_steps = m00092_table, .run = &m00092},
    {.name = "m00093", .update_steps = m00093_table, .run = &m00093},
    {.name = "m00094", .update_steps = m00094_table, .run = &m00094},
    {.name = "m00095", .update_steps = m00095_table, .run = &m00095},
    {.name = "m00096", .update_steps = m00096_table, .run = &m00096},
    {.name = "m00097", .update_steps = m00097_table, .run = &m00097},
    {.name = "m00098", .update_steps = m00098_table, .run = &m00098},
    {.name = "m00099", .update_steps = m00099_table, .run = &m00099},
    {.name = "m00100", .update_steps = m00100_table, .run = &m00100},
    {.name = "m00101", .update_steps = m00101_table, .run = &m00101},
};
}  // namespace

// The only way into these lists from outside, as both are local to an unnamed namespace. They have
// static storage, so views of them stay valid for the whole run.
registry_part updates_m00083_m00101() { return {update_routine_list, update_block_list}; }

}  // namespace voskuv7_dv
