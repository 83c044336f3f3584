// The statement routines and blocks of voskuv7-dv, and the registry that
// names them (the main program, the routine runner and the tests iterate
// it). Each group of routines lives in the file of its block.
#pragma once

#include <span>

#include "model/program/frame/blocks.h"
#include "model/program/frame/registry.h"
#include "model/program/frame/rows.h"
#include "model/voskuv7-dv/registry_part.h"
#include "model/voskuv7-dv/submatrix_tables_m00044_m00057.h"
#include "model/voskuv7-dv/submatrix_tables_m00058_m00062.h"
#include "model/voskuv7-dv/submatrix_tables_m00063_m00066.h"
#include "model/voskuv7-dv/submatrix_tables_m00067_m00075.h"

namespace voskuv7_dv {

// The registry: every routine and block built so far, with the program's
// storage layout. Each file of blocks or routines hands over its rows as
// one registry part (registry_part.h); routines() joins the parts in block
// order.
const frame::model_routines& routines();

// ---- blocks m00001 and m00002 (blocks_m00001_m00002.cpp) ----
void m00001(frame::formula_context& ctx);
void m00002(frame::formula_context& ctx);
void s00001(frame::formula_context& ctx);  // assertion: one nonzero in each factor row
void s00002(frame::formula_context& ctx);  // set formula ENDWM
void s00003(frame::formula_context& ctx);  // set formula ENDWS
void s00004(frame::formula_context& ctx);  // VFP from EVFP
void s00005(frame::formula_context& ctx);  // VFP from VDFP + VMFP
void s00006(frame::formula_context& ctx);  // VOS
void s00007(frame::formula_context& ctx);  // VES
void s00008(frame::formula_context& ctx);  // MAKEBACT
extern const frame::identity s00001_id, s00002_id, s00003_id, s00004_id, s00005_id, s00006_id, s00007_id,
    s00008_id;
std::span<const frame::formula_step> m00001_steps();
std::span<const frame::formula_step> m00002_steps();
registry_part blocks_m00001_m00002();

// ---- blocks m00003 to m00009 (formulas_m00003.cpp to formulas_m00009.cpp):
// each file holds its block and the block's routines, and hands both over
// as its registry part ----
void m00003(frame::formula_context& ctx);
std::span<const frame::formula_step> m00003_steps();
registry_part formulas_m00003();

void m00004(frame::formula_context& ctx);
std::span<const frame::formula_step> m00004_steps();
registry_part formulas_m00004();

void m00005(frame::formula_context& ctx);
std::span<const frame::formula_step> m00005_steps();
registry_part formulas_m00005();

void m00006(frame::formula_context& ctx);
std::span<const frame::formula_step> m00006_steps();
registry_part formulas_m00006();

void m00007(frame::formula_context& ctx);
std::span<const frame::formula_step> m00007_steps();
registry_part formulas_m00007();

void m00008(frame::formula_context& ctx);
std::span<const frame::formula_step> m00008_steps();
registry_part formulas_m00008();

void m00009(frame::formula_context& ctx);
std::span<const frame::formula_step> m00009_steps();
registry_part formulas_m00009();

// ---- blocks m00010 to m00016 (formulas_m00010.cpp to formulas_m00016.cpp):
// each file holds its block and the block's routines, and hands both over
// as its registry part ----
void m00010(frame::formula_context& ctx);
std::span<const frame::formula_step> m00010_steps();
registry_part formulas_m00010();

void m00011(frame::formula_context& ctx);
std::span<const frame::formula_step> m00011_steps();
registry_part formulas_m00011();

void m00012(frame::formula_context& ctx);
std::span<const frame::formula_step> m00012_steps();
registry_part formulas_m00012();

void m00013(frame::formula_context& ctx);
std::span<const frame::formula_step> m00013_steps();
registry_part formulas_m00013();

void m00014(frame::formula_context& ctx);
std::span<const frame::formula_step> m00014_steps();
registry_part formulas_m00014();

void m00015(frame::formula_context& ctx);
std::span<const frame::formula_step> m00015_steps();
registry_part formulas_m00015();

void m00016(frame::formula_context& ctx);
std::span<const frame::formula_step> m00016_steps();
registry_part formulas_m00016();

// ---- blocks m00017 to m00020 (blocks_m00017_m00020.cpp) and their
// routines (formulas_m00017.cpp to formulas_m00020.cpp, each with its
// registry rows) ----
void m00017(frame::formula_context& ctx);
void m00018(frame::formula_context& ctx);
void m00019(frame::formula_context& ctx);
void m00020(frame::formula_context& ctx);
std::span<const frame::formula_step> m00017_steps();
std::span<const frame::formula_step> m00018_steps();
std::span<const frame::formula_step> m00019_steps();
std::span<const frame::formula_step> m00020_steps();
registry_part blocks_m00017_m00020();
registry_part formulas_m00017();
registry_part formulas_m00018();
registry_part formulas_m00019();
registry_part formulas_m00020();
using statement_routine = void(frame::formula_context&);
statement_routine s00293, s00294, s00295, s00296, s00297, s00298, s00299, s00300;  // m00017
statement_routine s00301, s00302, s00303, s00304, s00305, s00306, s00307;
statement_routine s00308, s00309, s00310, s00311, s00312, s00313, s00314, s00315;  // m00018
statement_routine s00316, s00317, s00318, s00319, s00320, s00321, s00322, s00323;
statement_routine s00324, s00325;
statement_routine s00326, s00327, s00328, s00329, s00330, s00331, s00332, s00333;  // m00019
statement_routine s00334, s00335, s00336, s00337, s00338, s00339, s00340, s00341;
statement_routine s00342, s00343, s00344, s00345, s00346;
statement_routine s00347, s00348, s00349, s00350, s00351;  // m00020

// ---- the first routines of block m00006 (formulas_m00006.cpp) ----
void s00080(frame::formula_context& ctx);  // EP
void s00081(frame::formula_context& ctx);  // XWCONSHR
void s00082(frame::formula_context& ctx);  // PMSHR
void s00083(frame::formula_context& ctx);  // assertion at line 1895
extern const frame::identity s00080_id, s00081_id, s00082_id, s00083_id;

// ---- condensation blocks m00021 to m00027 (condensation_blocks_m00021_m00027.cpp) ----
void m00021(frame::formula_context& ctx);
std::span<const frame::formula_step> m00021_steps();
void m00022(frame::formula_context& ctx);
std::span<const frame::formula_step> m00022_steps();
void m00023(frame::formula_context& ctx);
std::span<const frame::formula_step> m00023_steps();
void m00024(frame::formula_context& ctx);
std::span<const frame::formula_step> m00024_steps();
void m00025(frame::formula_context& ctx);
std::span<const frame::formula_step> m00025_steps();
void m00026(frame::formula_context& ctx);
std::span<const frame::formula_step> m00026_steps();
void m00027(frame::formula_context& ctx);
std::span<const frame::formula_step> m00027_steps();
registry_part condensation_blocks_m00021_m00027();

// Every condensation formula has this form.
using condensation_formula = void(frame::formula_context&);

// ---- condensation formulas of block m00021 (condensation_m00021.cpp) ----
condensation_formula s00352, s00353, s00354, s00355, s00356, s00357, s00358, s00359;
condensation_formula s00360, s00361, s00362, s00363, s00364, s00365, s00366, s00367;
condensation_formula s00368, s00369, s00370, s00371, s00372, s00373, s00374, s00375;
condensation_formula s00376;
extern const frame::identity s00352_id, s00353_id, s00354_id, s00355_id, s00356_id, s00357_id;
extern const frame::identity s00358_id, s00359_id, s00360_id, s00361_id, s00362_id, s00363_id;
extern const frame::identity s00364_id, s00365_id, s00366_id, s00367_id, s00368_id, s00369_id;
extern const frame::identity s00370_id, s00371_id, s00372_id, s00373_id, s00374_id, s00375_id;
extern const frame::identity s00376_id;
registry_part condensation_m00021();

// ---- condensation formulas s00377 to s00401 (condensation_m00022.cpp) ----
condensation_formula s00377, s00378, s00379, s00380, s00381, s00382, s00383, s00384;
condensation_formula s00385, s00386, s00387, s00388, s00389, s00390, s00391, s00392;
condensation_formula s00393, s00394, s00395, s00396, s00397, s00398, s00399, s00400;
condensation_formula s00401;
extern const frame::identity s00377_id, s00378_id, s00379_id, s00380_id, s00381_id, s00382_id;
extern const frame::identity s00383_id, s00384_id, s00385_id, s00386_id, s00387_id, s00388_id;
extern const frame::identity s00389_id, s00390_id, s00391_id, s00392_id, s00393_id, s00394_id;
extern const frame::identity s00395_id, s00396_id, s00397_id, s00398_id, s00399_id, s00400_id;
extern const frame::identity s00401_id;
registry_part condensation_m00022();

// ---- condensation formulas s00402 to s00426 (condensation_m00023.cpp) ----
condensation_formula s00402, s00403, s00404, s00405, s00406, s00407, s00408, s00409;
condensation_formula s00410, s00411, s00412, s00413, s00414, s00415, s00416, s00417;
condensation_formula s00418, s00419, s00420, s00421, s00422, s00423, s00424, s00425;
condensation_formula s00426;
extern const frame::identity s00402_id, s00403_id, s00404_id, s00405_id, s00406_id, s00407_id;
extern const frame::identity s00408_id, s00409_id, s00410_id, s00411_id, s00412_id, s00413_id;
extern const frame::identity s00414_id, s00415_id, s00416_id, s00417_id, s00418_id, s00419_id;
extern const frame::identity s00420_id, s00421_id, s00422_id, s00423_id, s00424_id, s00425_id;
extern const frame::identity s00426_id;
registry_part condensation_m00023();

// ---- condensation formulas s00427 to s00451 (condensation_m00024.cpp) ----
condensation_formula s00427, s00428, s00429, s00430, s00431, s00432, s00433, s00434;
condensation_formula s00435, s00436, s00437, s00438, s00439, s00440, s00441, s00442;
condensation_formula s00443, s00444, s00445, s00446, s00447, s00448, s00449, s00450;
condensation_formula s00451;
extern const frame::identity s00427_id, s00428_id, s00429_id, s00430_id, s00431_id, s00432_id;
extern const frame::identity s00433_id, s00434_id, s00435_id, s00436_id, s00437_id, s00438_id;
extern const frame::identity s00439_id, s00440_id, s00441_id, s00442_id, s00443_id, s00444_id;
extern const frame::identity s00445_id, s00446_id, s00447_id, s00448_id, s00449_id, s00450_id;
extern const frame::identity s00451_id;
registry_part condensation_m00024();

// ---- condensation formulas s00452 to s00476 (condensation_m00025.cpp) ----
condensation_formula s00452, s00453, s00454, s00455, s00456, s00457, s00458, s00459;
condensation_formula s00460, s00461, s00462, s00463, s00464, s00465, s00466, s00467;
condensation_formula s00468, s00469, s00470, s00471, s00472, s00473, s00474, s00475;
condensation_formula s00476;
extern const frame::identity s00452_id, s00453_id, s00454_id, s00455_id, s00456_id, s00457_id;
extern const frame::identity s00458_id, s00459_id, s00460_id, s00461_id, s00462_id, s00463_id;
extern const frame::identity s00464_id, s00465_id, s00466_id, s00467_id, s00468_id, s00469_id;
extern const frame::identity s00470_id, s00471_id, s00472_id, s00473_id, s00474_id, s00475_id;
extern const frame::identity s00476_id;
registry_part condensation_m00025();

// ---- condensation formulas s00477 to s00489 (condensation_m00026_1.cpp) ----
condensation_formula s00477, s00478, s00479, s00480, s00481, s00482, s00483, s00484;
condensation_formula s00485, s00486, s00487, s00488, s00489;
extern const frame::identity s00477_id, s00478_id, s00479_id, s00480_id, s00481_id, s00482_id;
extern const frame::identity s00483_id, s00484_id, s00485_id, s00486_id, s00487_id, s00488_id;
extern const frame::identity s00489_id;
registry_part condensation_m00026_1();

// ---- condensation formulas s00490 to s00501 (condensation_m00026_2.cpp) ----
condensation_formula s00490, s00491, s00492, s00493, s00494, s00495, s00496, s00497;
condensation_formula s00498, s00499, s00500, s00501;
extern const frame::identity s00490_id, s00491_id, s00492_id, s00493_id, s00494_id, s00495_id;
extern const frame::identity s00496_id, s00497_id, s00498_id, s00499_id, s00500_id, s00501_id;
registry_part condensation_m00026_2();

// ---- condensation formulas s00502 to s00514 (condensation_m00027_1.cpp) ----
condensation_formula s00502, s00503, s00504, s00505, s00506, s00507, s00508, s00509;
condensation_formula s00510, s00511, s00512, s00513, s00514;
extern const frame::identity s00502_id, s00503_id, s00504_id, s00505_id, s00506_id, s00507_id;
extern const frame::identity s00508_id, s00509_id, s00510_id, s00511_id, s00512_id, s00513_id;
extern const frame::identity s00514_id;
registry_part condensation_m00027_1();

// ---- condensation formulas s00515 to s00526 (condensation_m00027_2.cpp) ----
condensation_formula s00515, s00516, s00517, s00518, s00519, s00520, s00521, s00522;
condensation_formula s00523, s00524, s00525, s00526;
extern const frame::identity s00515_id, s00516_id, s00517_id, s00518_id, s00519_id, s00520_id;
extern const frame::identity s00521_id, s00522_id, s00523_id, s00524_id, s00525_id, s00526_id;
registry_part condensation_m00027_2();

// ---- condensation blocks m00028 to m00034: each file holds its block and
// the block's routines, and hands both over as its registry part ----

// block m00028 (condensation_m00028.cpp): s00527 to s00551
void m00028(frame::formula_context& ctx);
std::span<const frame::formula_step> m00028_steps();
registry_part condensation_m00028();
condensation_formula s00527, s00528, s00529, s00530, s00531, s00532, s00533, s00534;
condensation_formula s00535, s00536, s00537, s00538, s00539, s00540, s00541, s00542;
condensation_formula s00543, s00544, s00545, s00546, s00547, s00548, s00549, s00550;
condensation_formula s00551;

// block m00029 (condensation_m00029.cpp): s00552 to s00576
void m00029(frame::formula_context& ctx);
std::span<const frame::formula_step> m00029_steps();
registry_part condensation_m00029();
condensation_formula s00552, s00553, s00554, s00555, s00556, s00557, s00558, s00559;
condensation_formula s00560, s00561, s00562, s00563, s00564, s00565, s00566, s00567;
condensation_formula s00568, s00569, s00570, s00571, s00572, s00573, s00574, s00575;
condensation_formula s00576;

// block m00030 (condensation_m00030.cpp): s00577 to s00601
void m00030(frame::formula_context& ctx);
std::span<const frame::formula_step> m00030_steps();
registry_part condensation_m00030();
condensation_formula s00577, s00578, s00579, s00580, s00581, s00582, s00583, s00584;
condensation_formula s00585, s00586, s00587, s00588, s00589, s00590, s00591, s00592;
condensation_formula s00593, s00594, s00595, s00596, s00597, s00598, s00599, s00600;
condensation_formula s00601;

// block m00031 (condensation_m00031.cpp): s00602 to s00626
void m00031(frame::formula_context& ctx);
std::span<const frame::formula_step> m00031_steps();
registry_part condensation_m00031();
condensation_formula s00602, s00603, s00604, s00605, s00606, s00607, s00608, s00609;
condensation_formula s00610, s00611, s00612, s00613, s00614, s00615, s00616, s00617;
condensation_formula s00618, s00619, s00620, s00621, s00622, s00623, s00624, s00625;
condensation_formula s00626;

// block m00032 (condensation_m00032.cpp): s00627 to s00651
void m00032(frame::formula_context& ctx);
std::span<const frame::formula_step> m00032_steps();
registry_part condensation_m00032();
condensation_formula s00627, s00628, s00629, s00630, s00631, s00632, s00633, s00634;
condensation_formula s00635, s00636, s00637, s00638, s00639, s00640, s00641, s00642;
condensation_formula s00643, s00644, s00645, s00646, s00647, s00648, s00649, s00650;
condensation_formula s00651;

// block m00033 (condensation_m00033.cpp): s00652 to s00676
void m00033(frame::formula_context& ctx);
std::span<const frame::formula_step> m00033_steps();
registry_part condensation_m00033();
condensation_formula s00652, s00653, s00654, s00655, s00656, s00657, s00658, s00659;
condensation_formula s00660, s00661, s00662, s00663, s00664, s00665, s00666, s00667;
condensation_formula s00668, s00669, s00670, s00671, s00672, s00673, s00674, s00675;
condensation_formula s00676;

// block m00034 (condensation_m00034.cpp): s00677 to s00701
void m00034(frame::formula_context& ctx);
std::span<const frame::formula_step> m00034_steps();
registry_part condensation_m00034();
condensation_formula s00677, s00678, s00679, s00680, s00681, s00682, s00683, s00684;
condensation_formula s00685, s00686, s00687, s00688, s00689, s00690, s00691, s00692;
condensation_formula s00693, s00694, s00695, s00696, s00697, s00698, s00699, s00700;
condensation_formula s00701;

// ---- condensation formulas s00702 to s00726, which block m00035 runs
// (condensation_s00702_s00726.cpp, with their registry rows) ----
registry_part condensation_s00702_s00726();
condensation_formula s00702, s00703, s00704, s00705, s00706, s00707, s00708, s00709;
condensation_formula s00710, s00711, s00712, s00713, s00714, s00715, s00716, s00717;
condensation_formula s00718, s00719, s00720, s00721, s00722, s00723, s00724, s00725;
condensation_formula s00726;

// ---- condensation formulas of block m00036 (condensation_m00036.cpp) ----
void s00727(frame::formula_context& ctx);  // C00690
extern const frame::identity s00727_id;
// (the block, its other routines and the registry rows of all its routines
// come with the condensation blocks m00036 to m00043 below)

// ---- submatrix routines and blocks m00044 to m00057 ----
// (submatrix_tables_m00044_m00057.h, made from tables/submatrices_m00044_m00057.tab)

// ---- submatrix routines and blocks m00058 to m00062 ----
// (submatrix_tables_m00058_m00062.h, made from tables/submatrices_m00058_m00062.tab)
// ---- submatrix routines and blocks m00063 to m00066 ----
// (submatrix_tables_m00063_m00066.h, made from tables/submatrices_m00063_m00066.tab)

// ---- submatrix routines and blocks m00067 to m00075 ----
// (submatrix_tables_m00067_m00075.h, made from tables/submatrices_m00067_m00075.tab)

// ---- backsolves of block m00076 (backsolves_m00076.cpp) ----
void s02294(frame::backsolve_context& ctx);  // apm
extern const frame::identity s02294_id;

// ---- backsolve blocks m00076 to m00082 and the update chain m00083 to m00101 ----
// Their files hand their registry entries over as one part each (the
// routines are reached by name through the registry).
registry_part backsolves_m00076();
registry_part backsolves_m00077();
registry_part backsolves_m00078();
registry_part backsolves_m00079();
registry_part backsolves_m00080();
registry_part backsolves_m00081();
registry_part backsolves_m00082();
registry_part updates_m00083_m00101();

// ---- condensation blocks m00035 to m00043 (condensation_m00035.cpp to
// condensation_m00043.cpp): each file holds its block's routines and hands
// over its rows and its block (m00035 runs s00702 to s00726, whose rows
// come with their own file) ----
void m00035(frame::formula_context& ctx);
void m00036(frame::formula_context& ctx);
void m00037(frame::formula_context& ctx);
void m00038(frame::formula_context& ctx);
void m00039(frame::formula_context& ctx);
void m00040(frame::formula_context& ctx);
void m00041(frame::formula_context& ctx);
void m00042(frame::formula_context& ctx);
void m00043(frame::formula_context& ctx);
registry_part condensation_m00035();
registry_part condensation_m00036();
registry_part condensation_m00037();
registry_part condensation_m00038();
registry_part condensation_m00039();
registry_part condensation_m00040();
registry_part condensation_m00041();
registry_part condensation_m00042();
registry_part condensation_m00043();

}  // namespace voskuv7_dv
