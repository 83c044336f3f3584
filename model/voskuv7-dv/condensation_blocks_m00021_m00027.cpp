// The condensation blocks m00021 to m00027: 25 formulas each, at the even
// statement numbers 1708 to 2056 in ascending order (the odd numbers
// between them are statements no block acts on). The routines' order is
// the pass's order: later formulas read the coefficients of earlier ones.
#include "model/program/frame/blocks.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

namespace {
// The three numbers in a row advance together: for statement n, with i = (n - 1708) / 2, the
// routine is 352 + i and the coefficient 315 + i. Statement 1732 gives i = 12, hence s00364 and
// C00327. The rule holds through all seven tables, so a row that breaks it is misplaced.
constexpr frame::formula_step m00021_table[] = {
    frame::formula(1708, "s00352", &s00352, "C00315"),
    frame::formula(1710, "s00353", &s00353, "C00316"),
    frame::formula(1712, "s00354", &s00354, "C00317"),
    frame::formula(1714, "s00355", &s00355, "C00318"),
    frame::formula(1716, "s00356", &s00356, "C00319"),
    frame::formula(1718, "s00357", &s00357, "C00320"),
    frame::formula(1720, "s00358", &s00358, "C00321"),
    frame::formula(1722, "s00359", &s00359, "C00322"),
    frame::formula(1724, "s00360", &s00360, "C00323"),
    frame::formula(1726, "s00361", &s00361, "C00324"),
    frame::formula(1728, "s00362", &s00362, "C00325"),
    frame::formula(1730, "s00363", &s00363, "C00326"),
    frame::formula(1732, "s00364", &s00364, "C00327"),
    frame::formula(1734, "s00365", &s00365, "C00328"),
    frame::formula(1736, "s00366", &s00366, "C00329"),
    frame::formula(1738, "s00367", &s00367, "C00330"),
    frame::formula(1740, "s00368", &s00368, "C00331"),
    frame::formula(1742, "s00369", &s00369, "C00332"),
    frame::formula(1744, "s00370", &s00370, "C00333"),
    frame::formula(1746, "s00371", &s00371, "C00334"),
    frame::formula(1748, "s00372", &s00372, "C00335"),
    frame::formula(1750, "s00373", &s00373, "C00336"),
    frame::formula(1752, "s00374", &s00374, "C00337"),
    frame::formula(1754, "s00375", &s00375, "C00338"),
    frame::formula(1756, "s00376", &s00376, "C00339"),
};
}  // namespace

// The length of the span, 25, comes from the table's initializer. Adding or removing a row
// therefore changes this view, the run below and the registry row together, with no separate count
// to keep in step.
std::span<const frame::formula_step> m00021_steps() { return m00021_table; }
// Passes ctx straight on and adds no condition of its own. No row in this file names a mode such
// as first_pass, so the formulas take the default mode of frame::formula.
void m00021(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00021_table); }

namespace {
// Carries on where m00021 stops: 1756, s00376 and C00339 are followed by 1758, s00377 and C00340.
// The routine number is always the coefficient number plus 37, as in 377 = 340 + 37.
constexpr frame::formula_step m00022_table[] = {
    frame::formula(1758, "s00377", &s00377, "C00340"),
    frame::formula(1760, "s00378", &s00378, "C00341"),
    frame::formula(1762, "s00379", &s00379, "C00342"),
    frame::formula(1764, "s00380", &s00380, "C00343"),
    frame::formula(1766, "s00381", &s00381, "C00344"),
    frame::formula(1768, "s00382", &s00382, "C00345"),
    frame::formula(1770, "s00383", &s00383, "C00346"),
    frame::formula(1772, "s00384", &s00384, "C00347"),
    frame::formula(1774, "s00385", &s00385, "C00348"),
    frame::formula(1776, "s00386", &s00386, "C00349"),
    frame::formula(1778, "s00387", &s00387, "C00350"),
    frame::formula(1780, "s00388", &s00388, "C00351"),
    frame::formula(1782, "s00389", &s00389, "C00352"),
    frame::formula(1784, "s00390", &s00390, "C00353"),
    frame::formula(1786, "s00391", &s00391, "C00354"),
    frame::formula(1788, "s00392", &s00392, "C00355"),
    frame::formula(1790, "s00393", &s00393, "C00356"),
    frame::formula(1792, "s00394", &s00394, "C00357"),
    frame::formula(1794, "s00395", &s00395, "C00358"),
    frame::formula(1796, "s00396", &s00396, "C00359"),
    frame::formula(1798, "s00397", &s00397, "C00360"),
    frame::formula(1800, "s00398", &s00398, "C00361"),
    frame::formula(1802, "s00399", &s00399, "C00362"),
    frame::formula(1804, "s00400", &s00400, "C00363"),
    frame::formula(1806, "s00401", &s00401, "C00364"),
};
}  // namespace

// Reads nothing but the constant table, so it can be called before any block has run and gives the
// same view each time.
std::span<const frame::formula_step> m00022_steps() { return m00022_table; }
// Starts with the formula for C00340, after m00021 has ended with C00339. Since later formulas may
// read earlier coefficients, running this block first could make them use values not yet worked
// out in this pass.
void m00022(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00022_table); }

namespace {
// Each row gives its routine twice, as text and as a function pointer. The compiler checks that
// the pointer names a declared function but not that the text agrees with it, so change both
// together. Statement 1832 shows the pattern: i = 62, so "s00414" goes with &s00414 and C00377.
constexpr frame::formula_step m00023_table[] = {
    frame::formula(1808, "s00402", &s00402, "C00365"),
    frame::formula(1810, "s00403", &s00403, "C00366"),
    frame::formula(1812, "s00404", &s00404, "C00367"),
    frame::formula(1814, "s00405", &s00405, "C00368"),
    frame::formula(1816, "s00406", &s00406, "C00369"),
    frame::formula(1818, "s00407", &s00407, "C00370"),
    frame::formula(1820, "s00408", &s00408, "C00371"),
    frame::formula(1822, "s00409", &s00409, "C00372"),
    frame::formula(1824, "s00410", &s00410, "C00373"),
    frame::formula(1826, "s00411", &s00411, "C00374"),
    frame::formula(1828, "s00412", &s00412, "C00375"),
    frame::formula(1830, "s00413", &s00413, "C00376"),
    frame::formula(1832, "s00414", &s00414, "C00377"),
    frame::formula(1834, "s00415", &s00415, "C00378"),
    frame::formula(1836, "s00416", &s00416, "C00379"),
    frame::formula(1838, "s00417", &s00417, "C00380"),
    frame::formula(1840, "s00418", &s00418, "C00381"),
    frame::formula(1842, "s00419", &s00419, "C00382"),
    frame::formula(1844, "s00420", &s00420, "C00383"),
    frame::formula(1846, "s00421", &s00421, "C00384"),
    frame::formula(1848, "s00422", &s00422, "C00385"),
    frame::formula(1850, "s00423", &s00423, "C00386"),
    frame::formula(1852, "s00424", &s00424, "C00387"),
    frame::formula(1854, "s00425", &s00425, "C00388"),
    frame::formula(1856, "s00426", &s00426, "C00389"),
};
}  // namespace

// Exposes steps 1808 to 1856 as constant elements: a caller can walk them but cannot reorder or
// replace one through the span.
std::span<const frame::formula_step> m00023_steps() { return m00023_table; }
// Uses the table directly, the same object that m00023_steps() returns, so the listed order and
// the order handed to the runner cannot drift apart.
void m00023(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00023_table); }

namespace {
// Covers s00427 to s00451 and C00390 to C00414. A formula inserted in the middle would shift the
// pairing of the rows after it, here and in the three tables that follow, unless it is numbered
// outside the sequence.
constexpr frame::formula_step m00024_table[] = {
    frame::formula(1858, "s00427", &s00427, "C00390"),
    frame::formula(1860, "s00428", &s00428, "C00391"),
    frame::formula(1862, "s00429", &s00429, "C00392"),
    frame::formula(1864, "s00430", &s00430, "C00393"),
    frame::formula(1866, "s00431", &s00431, "C00394"),
    frame::formula(1868, "s00432", &s00432, "C00395"),
    frame::formula(1870, "s00433", &s00433, "C00396"),
    frame::formula(1872, "s00434", &s00434, "C00397"),
    frame::formula(1874, "s00435", &s00435, "C00398"),
    frame::formula(1876, "s00436", &s00436, "C00399"),
    frame::formula(1878, "s00437", &s00437, "C00400"),
    frame::formula(1880, "s00438", &s00438, "C00401"),
    frame::formula(1882, "s00439", &s00439, "C00402"),
    frame::formula(1884, "s00440", &s00440, "C00403"),
    frame::formula(1886, "s00441", &s00441, "C00404"),
    frame::formula(1888, "s00442", &s00442, "C00405"),
    frame::formula(1890, "s00443", &s00443, "C00406"),
    frame::formula(1892, "s00444", &s00444, "C00407"),
    frame::formula(1894, "s00445", &s00445, "C00408"),
    frame::formula(1896, "s00446", &s00446, "C00409"),
    frame::formula(1898, "s00447", &s00447, "C00410"),
    frame::formula(1900, "s00448", &s00448, "C00411"),
    frame::formula(1902, "s00449", &s00449, "C00412"),
    frame::formula(1904, "s00450", &s00450, "C00413"),
    frame::formula(1906, "s00451", &s00451, "C00414"),
};
}  // namespace

// Defined after the unnamed namespace closes, so the function has external linkage while the table
// it views stays private to this source file.
std::span<const frame::formula_step> m00024_steps() { return m00024_table; }
// Keeps no state between calls: what differs from one pass to the next comes in through ctx or
// lives in the model data that the routines work on.
void m00024(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00024_table); }

namespace {
// By the numbering rule statement 1930 gives i = 111, so s00463 and C00426. The block boundaries
// fall after each 25 formulas and mark no change in the kind of step.
constexpr frame::formula_step m00025_table[] = {
    frame::formula(1908, "s00452", &s00452, "C00415"),
    frame::formula(1910, "s00453", &s00453, "C00416"),
    frame::formula(1912, "s00454", &s00454, "C00417"),
    frame::formula(1914, "s00455", &s00455, "C00418"),
    frame::formula(1916, "s00456", &s00456, "C00419"),
    frame::formula(1918, "s00457", &s00457, "C00420"),
    frame::formula(1920, "s00458", &s00458, "C00421"),
    frame::formula(1922, "s00459", &s00459, "C00422"),
    frame::formula(1924, "s00460", &s00460, "C00423"),
    frame::formula(1926, "s00461", &s00461, "C00424"),
    frame::formula(1928, "s00462", &s00462, "C00425"),
    frame::formula(1930, "s00463", &s00463, "C00426"),
    frame::formula(1932, "s00464", &s00464, "C00427"),
    frame::formula(1934, "s00465", &s00465, "C00428"),
    frame::formula(1936, "s00466", &s00466, "C00429"),
    frame::formula(1938, "s00467", &s00467, "C00430"),
    frame::formula(1940, "s00468", &s00468, "C00431"),
    frame::formula(1942, "s00469", &s00469, "C00432"),
    frame::formula(1944, "s00470", &s00470, "C00433"),
    frame::formula(1946, "s00471", &s00471, "C00434"),
    frame::formula(1948, "s00472", &s00472, "C00435"),
    frame::formula(1950, "s00473", &s00473, "C00436"),
    frame::formula(1952, "s00474", &s00474, "C00437"),
    frame::formula(1954, "s00475", &s00475, "C00438"),
    frame::formula(1956, "s00476", &s00476, "C00439"),
};
}  // namespace

// Returns a pointer and a length, not a copy of the 25 steps, so calling it repeatedly costs next
// to nothing.
std::span<const frame::formula_step> m00025_steps() { return m00025_table; }
// Takes the whole table in one call; there is no way to start from a chosen statement. To run a
// single formula, call its routine instead.
void m00025(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00025_table); }

namespace {
// The statement numbers pass 2000 within this table, at s00498, without a break in the step of
// two: 1998, 2000, 2002. The last row is 2006 with s00501 and C00464.
constexpr frame::formula_step m00026_table[] = {
    frame::formula(1958, "s00477", &s00477, "C00440"),
    frame::formula(1960, "s00478", &s00478, "C00441"),
    frame::formula(1962, "s00479", &s00479, "C00442"),
    frame::formula(1964, "s00480", &s00480, "C00443"),
    frame::formula(1966, "s00481", &s00481, "C00444"),
    frame::formula(1968, "s00482", &s00482, "C00445"),
    frame::formula(1970, "s00483", &s00483, "C00446"),
    frame::formula(1972, "s00484", &s00484, "C00447"),
    frame::formula(1974, "s00485", &s00485, "C00448"),
    frame::formula(1976, "s00486", &s00486, "C00449"),
    frame::formula(1978, "s00487", &s00487, "C00450"),
    frame::formula(1980, "s00488", &s00488, "C00451"),
    frame::formula(1982, "s00489", &s00489, "C00452"),
    frame::formula(1984, "s00490", &s00490, "C00453"),
    frame::formula(1986, "s00491", &s00491, "C00454"),
    frame::formula(1988, "s00492", &s00492, "C00455"),
    frame::formula(1990, "s00493", &s00493, "C00456"),
    frame::formula(1992, "s00494", &s00494, "C00457"),
    frame::formula(1994, "s00495", &s00495, "C00458"),
    frame::formula(1996, "s00496", &s00496, "C00459"),
    frame::formula(1998, "s00497", &s00497, "C00460"),
    frame::formula(2000, "s00498", &s00498, "C00461"),
    frame::formula(2002, "s00499", &s00499, "C00462"),
    frame::formula(2004, "s00500", &s00500, "C00463"),
    frame::formula(2006, "s00501", &s00501, "C00464"),
};
}  // namespace

// Statement 2000 is at index (2000 - 1958) / 2 = 21 of this span, counted from zero.
std::span<const frame::formula_step> m00026_steps() { return m00026_table; }
// Has the same signature as the other block functions, which lets the registry row below hold its
// address in the same field.
void m00026(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00026_table); }

namespace {
// Ends the sequence: statement 2056 gives i = 174, so s00526 and C00489, the last of 7 * 25 = 175
// formulas. A further condensation formula would continue from 2058, s00527 and C00490 under the
// same rule.
constexpr frame::formula_step m00027_table[] = {
    frame::formula(2008, "s00502", &s00502, "C00465"),
    frame::formula(2010, "s00503", &s00503, "C00466"),
    frame::formula(2012, "s00504", &s00504, "C00467"),
    frame::formula(2014, "s00505", &s00505, "C00468"),
    frame::formula(2016, "s00506", &s00506, "C00469"),
    frame::formula(2018, "s00507", &s00507, "C00470"),
    frame::formula(2020, "s00508", &s00508, "C00471"),
    frame::formula(2022, "s00509", &s00509, "C00472"),
    frame::formula(2024, "s00510", &s00510, "C00473"),
    frame::formula(2026, "s00511", &s00511, "C00474"),
    frame::formula(2028, "s00512", &s00512, "C00475"),
    frame::formula(2030, "s00513", &s00513, "C00476"),
    frame::formula(2032, "s00514", &s00514, "C00477"),
    frame::formula(2034, "s00515", &s00515, "C00478"),
    frame::formula(2036, "s00516", &s00516, "C00479"),
    frame::formula(2038, "s00517", &s00517, "C00480"),
    frame::formula(2040, "s00518", &s00518, "C00481"),
    frame::formula(2042, "s00519", &s00519, "C00482"),
    frame::formula(2044, "s00520", &s00520, "C00483"),
    frame::formula(2046, "s00521", &s00521, "C00484"),
    frame::formula(2048, "s00522", &s00522, "C00485"),
    frame::formula(2050, "s00523", &s00523, "C00486"),
    frame::formula(2052, "s00524", &s00524, "C00487"),
    frame::formula(2054, "s00525", &s00525, "C00488"),
    frame::formula(2056, "s00526", &s00526, "C00489"),
};
}  // namespace

// Valid indexes run from 0 to 24, with statement 2056 at 24; operator[] of std::span does not have
// to check a larger one.
std::span<const frame::formula_step> m00027_steps() { return m00027_table; }
// The last condensation block, so its formulas may depend on coefficients from any of the six
// before it. Running it alone relies on those values already being in place.
void m00027(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00027_table); }

// Collects the seven blocks for the registry. Building the part runs no formula: it only stores
// names, tables and function addresses. A new block needs a row here as well as its table and its
// two functions, since defining them does not register it.
registry_part condensation_blocks_m00021_m00027() {
  // The rows are constants built at compile time, possible because the tables are constexpr and
  // the functions have fixed addresses. The designated initializers must keep the order in which
  // block_info declares its fields, as C++20 requires.
  static constexpr frame::block_info blocks[] = {
      {.name = "m00021", .formula_steps = m00021_table, .run = &m00021},
      {.name = "m00022", .formula_steps = m00022_table, .run = &m00022},
      {.name = "m00023", .formula_steps = m00023_table, .run = &m00023},
      {.name = "m00024", .formula_steps = m00024_table, .run = &m00024},
      {.name = "m00025", .formula_steps = m00025_table, .run = &m00025},
      {.name = "m00026", .formula_steps = m00026_table, .run = &m00026},
      {.name = "m00027", .formula_steps = m00027_table, .run = &m00027},
  };
  // Leaves the routine rows empty, since s00352 to s00526 are referred to here but not defined.
  // They have to be registered along with their definitions, as blocks_m00001_m00002 does for
  // s00001 to s00008.
  return {{}, blocks};
}

}  // namespace voskuv7_dv
