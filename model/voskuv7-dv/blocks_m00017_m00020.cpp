// Blocks m00017 to m00020: statements 1413 to 1705 in statement order. The
// library statements (reads, writes and displays; sets; subsets) are handed
// over by number whatever their do flag; the base-value copies and LABMULT
// run only in the first pass and the preliminary pass; m00019 allocates
// MACROSUM, TRADESUM and PRODSUM in post-simulation pass 2 before BGDP;
// m00020 ends with the pass's range checks.
#include "model/program/frame/blocks.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

namespace {
using frame::allocation;
using frame::assertion;
using frame::formula;
using frame::read_write_display;
using frame::set_statement;
using frame::subset_statement;

// Statements 1413 to 1443.
constexpr frame::formula_step m00017_table[] = {
    formula(1413, "s00293", &s00293, "SALESUM"),
    formula(1414, "s00294", &s00294, "SALESUM"),
    formula(1415, "s00295", &s00295, "SALESUM"),
    formula(1416, "s00296", &s00296, "SALESUM"),
    formula(1417, "s00297", &s00297, "SALESUM"),
    read_write_display(1418),
    formula(1420, "s00298", &s00298, "VDBCHK"),
    read_write_display(1421),
    formula(1422, "s00299", &s00299, "VDBCHK"),
    read_write_display(1423),
    formula(1425, "s00300", &s00300, "TRDCHK"),
    read_write_display(1426),
    formula(1427, "s00301", &s00301, "TRDCHK"),
    read_write_display(1428),
    formula(1430, "s00302", &s00302, "VTMCHK"),
    read_write_display(1431),
    formula(1432, "s00303", &s00303, "VTMCHK"),
    read_write_display(1433),
    formula(1435, "s00304", &s00304, "CHKMKClIMP"),
    read_write_display(1436),
    formula(1437, "s00305", &s00305, "CHKMKClIMP"),
    read_write_display(1438),
    formula(1440, "s00306", &s00306, "VOSCHK"),
    read_write_display(1441),
    formula(1442, "s00307", &s00307, "VOSCHK"),
    read_write_display(1443),
};

// Statements 1445 to 1558.
constexpr frame::formula_step m00018_table[] = {
    read_write_display(1445),
    read_write_display(1446),
    read_write_display(1447),
    read_write_display(1448),
    read_write_display(1449),
    read_write_display(1450),
    read_write_display(1451),
    assertion(1453, "s00308", &s00308, "", 5572),
    assertion(1454, "s00309", &s00309, "", 5574),
    assertion(1455, "s00310", &s00310, "", 5575),
    assertion(1456, "s00311", &s00311, "", 5576),
    assertion(1457, "s00312", &s00312, "", 5577),
    formula(1462, "s00313", &s00313, "VENDWMS"),
    formula(1463, "s00314", &s00314, "ENDWMSSHR"),
    formula(1474, "s00315", &s00315, "VP"),
    formula(1475, "s00316", &s00316, "VG"),
    formula(1476, "s00317", &s00317, "VFOBXW"),
    formula(1477, "s00318", &s00318, "VSTXW"),
    formula(1501, "s00319", &s00319, "GDPEXP_FPIQ", first_pass),
    formula(1502, "s00320", &s00320, "GDPEXP_IPFQ", first_pass),
    set_statement(1512),
    set_statement(1513),
    subset_statement(1514),
    subset_statement(1515),
    subset_statement(1516),
    formula(1528, "s00321", &s00321, "MUVTOT"),
    formula(1529, "s00322", &s00322, "MUVSHR"),
    formula(1532, "s00323", &s00323, "VFOB_FPIQ", first_pass),
    formula(1533, "s00324", &s00324, "VFOB_IPFQ", first_pass),
    set_statement(1545),
    subset_statement(1546),
    formula(1558, "s00325", &s00325, "VABSTOT"),
};

// Statements 1559 to 1691.
constexpr frame::formula_step m00019_table[] = {
    formula(1559, "s00326", &s00326, "ABSSHR"),
    formula(1579, "s00327", &s00327, "VENDREG_FPIQ", first_pass),
    formula(1580, "s00328", &s00328, "VENDREG_IPFQ", first_pass),
    formula(1600, "s00329", &s00329, "VENDWREGSHR"),
    formula(1614, "s00330", &s00330, "FSAVE"),
    formula(1634, "s00331", &s00331, "GROSSAVE"),
    read_write_display(1639),
    assertion(1640, "s00332", &s00332, "", 6263),
    read_write_display(1644),
    assertion(1645, "s00333", &s00333, "", 6292),
    read_write_display(1651),
    formula(1658, "s00334", &s00334, "LABMULT", first_pass),
    read_write_display(1659),
    assertion(1660, "s00335", &s00335, "", 6363),
    formula(1668, "s00336", &s00336, "DEPR"),
    formula(1669, "s00337", &s00337, "VKADD", first_pass),
    formula(1670, "s00338", &s00338, "VKBINI", first_pass),
    set_statement(1674),
    set_statement(1675),
    set_statement(1676),
    set_statement(1677),
    allocation(312),
    allocation(313),
    allocation(314),
    formula(1682, "s00339", &s00339, "BGDP", first_pass),
    formula(1683, "s00340", &s00340, "BINV", first_pass),
    formula(1684, "s00341", &s00341, "BVXW", first_pass),
    formula(1685, "s00342", &s00342, "BVMW", first_pass),
    formula(1688, "s00343", &s00343, "MACROSUM"),
    formula(1689, "s00344", &s00344, "MACROSUM"),
    formula(1690, "s00345", &s00345, "MACROSUM"),
    formula(1691, "s00346", &s00346, "MACROSUM"),
};

// Statements 1692 to 1705, then the range checks.
constexpr frame::formula_step m00020_table[] = {
    formula(1692, "s00347", &s00347, "MACROSUM"),
    formula(1694, "s00348", &s00348, "TRADESUM"),
    formula(1695, "s00349", &s00349, "TRADESUM"),
    formula(1697, "s00350", &s00350, "PRODSUM"),
    formula(1698, "s00351", &s00351, "PRODSUM"),
    read_write_display(1699),
    read_write_display(1700),
    read_write_display(1701),
    read_write_display(1702),
    read_write_display(1703),
    read_write_display(1704),
    read_write_display(1705),
    frame::range_checks(),
};
}  // namespace

// Hands out a view of the same table that m00017() runs, so what a caller inspects is exactly what
// executes. The table has internal linkage, which makes this accessor and the registry row the
// ways to reach it from another source file. It also has static storage, so the span stays valid
// for the whole run.
std::span<const frame::formula_step> m00017_steps() { return m00017_table; }
// The span covers all kinds of step in one sequence. Four of its formulas carry first_pass (1501,
// 1502, 1532 and 1533), so a reader of the span must not assume that a listed step acts in each
// pass.
std::span<const frame::formula_step> m00018_steps() { return m00018_table; }
// The three allocation steps of this table also serve m00020: TRADESUM and PRODSUM get their
// storage here, but the formulas that fill them, 1694 to 1698, are in the next block.
std::span<const frame::formula_step> m00019_steps() { return m00019_table; }
// Thirteen steps: five formulas, seven library statements and the closing range checks. That last
// entry has no statement number, so code that walks the span cannot rely on each step having one.
std::span<const frame::formula_step> m00020_steps() { return m00020_table; }

// Gives the registry one row per block, tying the block's name to its table and its run function.
// The four run functions are defined further down; taking their addresses here relies on their
// earlier declarations.
registry_part blocks_m00017_m00020() {
  // Static storage lets the rows outlive the call, whether or not the returned object keeps a view
  // of them. In each row the name, the table and the function must belong to the same block: the
  // tables share one element type and the functions one signature, so a mixed-up row would still
  // compile.
  static constexpr frame::block_info blocks[] = {
      {.name = "m00017", .formula_steps = m00017_table, .run = &m00017},
      {.name = "m00018", .formula_steps = m00018_table, .run = &m00018},
      {.name = "m00019", .formula_steps = m00019_table, .run = &m00019},
      {.name = "m00020", .formula_steps = m00020_table, .run = &m00020},
  };
  // The empty first part stands where blocks_m00001_m00002 passes its routine rows. The routines
  // s00293 to s00351 are only referred to by the tables here, so this part contributes blocks
  // alone.
  return {{}, blocks};
}
// Order matters within the check pairs: VDBCHK is assigned at 1420 and again at 1422, with library
// statement 1421 between them. Moving 1421 past 1422 would make it act after the second assignment
// instead of the first.
void m00017(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00017_table); }
// The set and subset statements 1512 to 1516 are handed over before the formulas from 1528 on, and
// 1545 and 1546 before 1558. Keep that order when adding a step, so that a formula never runs
// ahead of a set it depends on.
void m00018(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00018_table); }
// Must run before m00020 in a pass: the MACROSUM formulas run from 1688 to 1692, and the block
// boundary falls after 1691, so the fifth of them is the first step of the next block.
void m00019(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00019_table); }
// The range checks come last so that they follow the block's formulas and its library statements
// 1699 to 1705. A step appended after them would change values that the pass has already checked.
void m00020(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00020_table); }

}  // namespace voskuv7_dv
