// The formula blocks m00001 to m00009 against the model's statement list:
// every routine's identity (statement, routine number, kind, call-info name,
// place text, whether it divides), every block's sequence of library calls,
// zero-divide settings and routine calls in each kind of pass, and the echo
// lines. The blocks run on empty sets, so only the frame is exercised.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/block_test_support.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/runstate/psimmod1.h"

namespace {

// One statement routine as the model's statement list gives it: 'd' when it
// takes the zero-divide values, 'P' when its block runs it only in the
// first pass and the preliminary pass.
struct statement_row {
  // The digits after the leading letter are read back as the statement's action number, so
  // "s00042" must belong to the routine whose identity carries 42. The name is also the key that
  // joins this table to the words in block_calls.
  const char* name;
  // Compared twice, with the number on the block's step and with the one in the routine's own
  // identity, so the two registries cannot drift apart unnoticed.
  int igno;
  const char* kind;  // fm, st, as
  // The call-info, action, before, during and echo texts are all rebuilt from this one string. An
  // assertion row may leave it empty, and the texts then fall back to the bare word "assertion" or
  // to the NRO line.
  const char* object;  // coefficient, set, or assertion text
  int nro_line;
  // Each letter is looked up on its own with find, so letters may be combined in any order. An
  // absent letter is checked as well: a row without 'd' demands that its routine does not count
  // zero divides.
  const char* flags;
};

// Lookup is by name, so row order does not matter to it, but the number of rows does: the identity
// test compares it with the routine steps it meets. A new statement needs a row here and a word in
// block_calls.
const statement_row statements[] = {
    {"s00001", 21, "as", "checking just 1 non-zero in each factor row", 270, ""},
    {"s00002", 23, "st", "ENDWM", 272, ""},
    {"s00003", 27, "st", "ENDWS", 276, ""},
    {"s00004", 188, "fm", "VFP", 716, ""},
    {"s00005", 189, "fm", "VFP", 718, ""},
    {"s00006", 191, "fm", "VOS", 724, ""},
    {"s00007", 193, "fm", "VES", 730, ""},
    {"s00008", 195, "fm", "MAKEBACT", 736, ""},
    // m00003
    {"s00009", 197, "fm", "MAKEBCOM", 741, ""},
    {"s00010", 199, "fm", "VDB", 746, ""},
    {"s00011", 203, "fm", "VCB", 752, ""},
    {"s00012", 205, "fm", "VGP", 788, ""},
    {"s00013", 207, "fm", "GOVEXP", 792, ""},
    {"s00014", 209, "fm", "VPP", 798, ""},
    {"s00015", 211, "fm", "PRIVEXP", 802, ""},
    {"s00016", 213, "fm", "VIP", 808, ""},
    {"s00017", 215, "fm", "INCOME", 814, ""},
    {"s00018", 217, "fm", "PTAX", 825, ""},
    {"s00019", 219, "fm", "TAXROUT", 829, ""},
    {"s00020", 221, "fm", "DGTAX", 835, ""},
    {"s00021", 223, "fm", "MGTAX", 839, ""},
    {"s00022", 225, "fm", "TAXRGC", 843, ""},
    {"s00023", 227, "fm", "DPTAX", 849, ""},
    {"s00024", 229, "fm", "MPTAX", 853, ""},
    {"s00025", 231, "fm", "TAXRPC", 857, ""},
    {"s00026", 233, "fm", "DITAX", 863, ""},
    {"s00027", 235, "fm", "MITAX", 867, ""},
    {"s00028", 237, "fm", "TAXRIC", 871, ""},
    {"s00029", 239, "fm", "DFTAX", 877, ""},
    {"s00030", 241, "fm", "MFTAX", 881, ""},
    {"s00031", 243, "fm", "TAXRIU", 885, ""},
    {"s00032", 245, "fm", "ETAX", 891, ""},
    {"s00033", 247, "fm", "TAXRFU", 895, ""},
    // m00004
    {"s00034", 249, "fm", "INCTAX", 901, ""},
    {"s00035", 251, "fm", "XTAXD", 907, ""},
    {"s00036", 253, "fm", "TAXREXP", 911, ""},
    {"s00037", 255, "fm", "MTAX", 917, ""},
    {"s00038", 257, "fm", "TAXRIMP", 921, ""},
    {"s00039", 259, "fm", "REGINV", 936, ""},
    {"s00040", 261, "fm", "NETINV", 940, ""},
    {"s00041", 263, "fm", "GLOBINV", 946, ""},
    {"s00042", 265, "fm", "CONSHR", 952, "d"},
    {"s00043", 269, "fm", "UELASPRIV", 962, ""},
    {"s00044", 272, "as", "", 971, ""},
    {"s00045", 296, "as", "", 1099, ""},
    {"s00046", 310, "fm", "STC", 1141, "d"},
    {"s00047", 315, "as", "", 1168, ""},
    {"s00048", 318, "fm", "TINTCOM", 1179, ""},
    {"s00049", 322, "fm", "INTSHR", 1185, "d"},
    {"s00050", 327, "as", "", 1202, ""},
    {"s00051", 329, "fm", "VVA", 1206, ""},
    {"s00052", 331, "fm", "DEFAULTVASHR", 1210, "d"},
    {"s00053", 333, "fm", "VASHR", 1216, "d"},
    {"s00054", 334, "fm", "VASHR", 1218, ""},
    {"s00055", 358, "fm", "FMSHR", 1285, "d"},
    // m00005
    {"s00056", 405, "as", "", 1461, ""},
    {"s00057", 407, "fm", "MAKESCOM", 1465, ""},
    {"s00058", 411, "fm", "MAKESACTSHR", 1471, "d"},
    {"s00059", 420, "fm", "MAKEBACTSHR", 1504, "d"},
    {"s00060", 424, "fm", "ESUBQ", 1516, "P"},
    {"s00061", 426, "as", "", 1519, ""},
    {"s00062", 431, "fm", "MAKEBCOMSHR", 1545, "d"},
    {"s00063", 437, "fm", "FY", 1570, ""},
    {"s00064", 442, "fm", "INDTAX", 1588, ""},
    {"s00065", 453, "fm", "XSHRPRIV", 1635, "d"},
    {"s00066", 455, "fm", "XSHRGOV", 1639, "d"},
    {"s00067", 457, "fm", "XSHRSAVE", 1643, "d"},
    {"s00068", 469, "fm", "UTILELAS", 1683, "d"},
    {"s00069", 471, "fm", "DPARPRIV", 1688, "d"},
    {"s00070", 473, "fm", "DPARGOV", 1692, "d"},
    {"s00071", 475, "fm", "DPARSAVE", 1697, "d"},
    {"s00072", 477, "fm", "UTILPRIV", 1702, "P"},
    {"s00073", 480, "fm", "UTILGOV", 1709, "P"},
    {"s00074", 483, "fm", "UTILSAVE", 1716, "P"},
    {"s00075", 490, "fm", "ALPHA", 1757, ""},
    {"s00076", 492, "fm", "APE", 1761, ""},
    {"s00077", 493, "fm", "APE", 1764, "d"},
    {"s00078", 495, "fm", "EY", 1772, "d"},
    {"s00079", 497, "fm", "EP", 1782, ""},
    // m00006
    {"s00080", 498, "fm", "EP", 1784, ""},
    {"s00081", 503, "fm", "XWCONSHR", 1806, "d"},
    {"s00082", 516, "fm", "PMSHR", 1856, "d"},
    {"s00083", 525, "as", "", 1895, ""},
    {"s00084", 538, "fm", "GMSHR", 1939, "d"},
    {"s00085", 557, "fm", "IMSHR", 2013, "d"},
    {"s00086", 563, "fm", "VMB", 2052, ""},
    {"s00087", 565, "fm", "FMCSHR", 2058, "d"},
    {"s00088", 567, "fm", "PMCSHR", 2063, "d"},
    {"s00089", 569, "fm", "GMCSHR", 2068, "d"},
    {"s00090", 571, "fm", "IMCSHR", 2073, "d"},
    {"s00091", 576, "as", "", 2092, ""},
    {"s00092", 586, "fm", "IMPBASIC", 2126, ""},
    {"s00093", 588, "fm", "MSHRS", 2130, "d"},
    {"s00094", 600, "fm", "VTFSD", 2198, ""},
    {"s00095", 602, "fm", "VTUSE", 2207, ""},
    {"s00096", 604, "fm", "VTMUSE", 2211, ""},
    {"s00097", 606, "fm", "VTFSD_MSH", 2216, "d"},
    {"s00098", 607, "fm", "VTFSD_MSH", 2219, "d"},
    {"s00099", 610, "fm", "VTMPROV", 2234, ""},
    {"s00100", 612, "fm", "VTRPROV", 2241, ""},
    {"s00101", 614, "fm", "VT", 2245, ""},
    {"s00102", 616, "fm", "VTMUSESHR", 2250, "d"},
    {"s00103", 617, "fm", "VTMUSESHR", 2252, "d"},
    // m00007
    {"s00104", 621, "as", "", 2268, ""},
    {"s00105", 624, "fm", "VTSUPPSHR", 2282, "d"},
    {"s00106", 625, "fm", "VTSUPPSHR", 2284, "d"},
    {"s00107", 637, "fm", "VCIFCOST", 2352, ""},
    {"s00108", 640, "fm", "FOBSHR", 2358, "d"},
    {"s00109", 643, "fm", "TRNSHR", 2364, ""},
    {"s00110", 651, "fm", "FDCSHR", 2419, "d"},
    {"s00111", 653, "fm", "PDCSHR", 2423, "d"},
    {"s00112", 655, "fm", "GDCSHR", 2427, "d"},
    {"s00113", 657, "fm", "IDCSHR", 2431, "d"},
    {"s00114", 662, "fm", "DSSHR", 2453, "d"},
    {"s00115", 664, "fm", "STSHR", 2457, "d"},
    {"s00116", 666, "fm", "XSSHR", 2461, "d"},
    {"s00117", 677, "fm", "LevTPD", 2508, "d"},
    {"s00118", 678, "fm", "LevTPM", 2510, "d"},
    {"s00119", 698, "fm", "VENDWM", 2599, ""},
    {"s00120", 700, "fm", "ENDWMSHR", 2603, "d"},
    {"s00121", 705, "as", "", 2625, ""},
    {"s00122", 708, "fm", "REVSHR", 2635, "d"},
    {"s00123", 721, "fm", "INVKERATIO", 2703, "d"},
    {"s00124", 724, "fm", "GROSSCAP", 2712, ""},
    {"s00125", 726, "fm", "GRNETRATIO", 2717, "d"},
    {"s00126", 732, "fm", "CAPACTS", 2733, ""},
    {"s00127", 733, "fm", "CAPSHR", 2735, "d"},
    // m00008
    {"s00128", 769, "fm", "TAXRINC", 3014, ""},
    {"s00129", 776, "fm", "VENDWREG", 3063, ""},
    {"s00130", 780, "fm", "VENDWWLD", 3084, ""},
    {"s00131", 793, "fm", "VXDFOB", 3166, ""},
    {"s00132", 795, "fm", "VXW", 3171, ""},
    {"s00133", 797, "fm", "VXWREGION", 3176, ""},
    {"s00134", 799, "fm", "VMCIF", 3181, ""},
    {"s00135", 801, "fm", "VMWREGION", 3186, ""},
    {"s00136", 812, "fm", "GDPEXP", 3256, ""},
    {"s00137", 813, "fm", "GDPEXP", 3258, ""},
    {"s00138", 814, "fm", "GDPEXP", 3259, ""},
    {"s00139", 815, "fm", "GDPEXP", 3260, ""},
    {"s00140", 816, "fm", "GDPEXP", 3261, ""},
    {"s00141", 817, "fm", "GDPEXP", 3262, ""},
    {"s00142", 821, "fm", "GDP", 3270, ""},
    {"s00143", 831, "fm", "VXWCOMMOD", 3348, ""},
    {"s00144", 833, "fm", "VXWLD", 3352, ""},
    {"s00145", 835, "fm", "VMWCOMMOD", 3357, ""},
    {"s00146", 837, "fm", "VXDXSB", 3362, ""},
    {"s00147", 839, "fm", "PW_PM", 3367, "d"},
    {"s00148", 841, "fm", "VOW", 3372, ""},
    {"s00149", 843, "fm", "VWOW", 3377, ""},
    {"s00150", 845, "fm", "VWOU", 3382, ""},
    // m00009
    {"s00151", 901, "fm", "INCOMEWLD", 3655, ""},
    {"s00152", 905, "fm", "TBAL", 3666, ""},
    {"s00153", 908, "fm", "SX_CR", 3685, "d"},
    {"s00154", 909, "fm", "SX_CR", 3690, "d"},
    {"s00155", 911, "fm", "VTMCOMM", 3698, ""},
    {"s00156", 913, "fm", "VMWDCRALL", 3703, ""},
    {"s00157", 915, "fm", "VMWDATOT", 3708, ""},
    {"s00158", 917, "fm", "SM_CR", 3713, "d"},
    {"s00159", 919, "fm", "SM_CRS", 3718, "d"},
    {"s00160", 921, "fm", "SMT_CR", 3723, "d"},
    {"s00161", 947, "fm", "INCOMEEV", 3838, "P"},
    {"s00162", 950, "fm", "UTILPRIVEV", 3845, "P"},
    {"s00163", 953, "fm", "UTILGOVEV", 3852, "P"},
    {"s00164", 956, "fm", "UTILSAVEEV", 3859, "P"},
    {"s00165", 961, "fm", "VPPEV", 3886, "P"},
    {"s00166", 964, "fm", "VPPREGEV", 3893, ""},
    {"s00167", 966, "fm", "CONSHREV", 3902, "d"},
    {"s00168", 968, "fm", "EYEV", 3907, "d"},
    {"s00169", 971, "fm", "UELASPRIVEV", 3926, ""},
    {"s00170", 974, "fm", "XWCONSHREV", 3937, "d"},
    {"s00171", 978, "fm", "PRIVEXPEV", 3961, "P"},
    {"s00172", 981, "fm", "GOVEXPEV", 3972, "P"},
    {"s00173", 984, "fm", "SAVEEV", 3980, "P"},
    {"s00174", 987, "fm", "XSHRPRIVEV", 3988, "d"},
    {"s00175", 989, "fm", "XSHRGOVEV", 3994, "d"},
};

// Each block's calls in order. "A:" only in post-simulation pass 2, "P:"
// only in the first pass or the preliminary pass, "Z:" not in
// post-simulation passes 2 and 3. zd sets zdzval only, zdn both values.
const std::map<std::string, std::string> block_calls = {
    {"m00001",
     "rwd6 st8 A:al273 st9 A:al253 A:al254 A:al262 A:al263 A:al267 A:al268 A:al269 A:al270 A:al272 st10 ss11 st12 "
     "ss13 st14 A:al242 A:al265 A:al266 A:al271 st15 A:al243 A:al256 A:al258 A:al264 st16 ss17 st18 rwd20 s00001 "
     "s00002 st22 ss24 ss25 s00003 st26 ss28 ss29 st30 ss31 ss32 ss33 ss34 st35 ss36 st37 ss38 ss39 ss40 ss41 ss42 "
     "ss43 ss44 ss45 ss46 st47 ss48 ss49 ss50 st51 ss52 ss53 st54"},
    {"m00002",
     "ss55 ss56 ss57 ss58 ss59 st60 ss61 ss62 ss63 ss64 st65 ss66 ss67 rwd71 rwd76 rwd80 rwd84 rwd89 rwd94 rwd98 "
     "rwd103 rwd107 rwd111 rwd115 rwd119 rwd123 rwd127 rwd131 rwd135 rwd139 rwd143 rwd147 rwd151 rwd155 rwd160 "
     "rwd165 rwd169 rwd173 rwd177 rwd181 rwd185 s00004 s00005 s00006 s00007 s00008"},
    {"m00003",
     "s00009 s00010 P:mf201 s00011 s00012 s00013 s00014 s00015 s00016 s00017 s00018 s00019 s00020 s00021 s00022 "
     "s00023 s00024 s00025 s00026 s00027 s00028 s00029 s00030 s00031 s00032 s00033"},
    {"m00004",
     "s00034 s00035 s00036 s00037 s00038 s00039 s00040 s00041 s00042 rwd267 s00043 rwd271 s00044 rwd295 s00045 "
     "Z:zdn s00046 rwd314 s00047 s00048 Z:zdn s00049 rwd326 s00050 s00051 s00052 s00053 s00054 P:mf340 P:mf342 "
     "Z:zd s00055 P:mf394 P:mf396 rwd404"},
    {"m00005",
     "s00056 s00057 Z:zdn s00058 Z:zdn s00059 P:s00060 rwd425 s00061 Z:zdn s00062 s00063 s00064 s00065 s00066 "
     "s00067 rwd466 s00068 s00069 s00070 s00071 P:s00072 P:s00073 P:s00074 rwd488 s00075 s00076 s00077 s00078 "
     "s00079"},
    {"m00006",
     "s00080 s00081 s00082 rwd524 s00083 s00084 s00085 s00086 s00087 s00088 s00089 s00090 rwd575 s00091 s00092 "
     "s00093 rwd597 s00094 s00095 s00096 s00097 s00098 s00099 s00100 s00101 s00102 s00103"},
    {"m00007",
     "rwd620 s00104 s00105 s00106 s00107 Z:zd s00108 s00109 s00110 s00111 s00112 s00113 s00114 s00115 s00116 Z:zd "
     "s00117 s00118 s00119 s00120 rwd704 s00121 s00122 rwd718 s00123 s00124 s00125 s00126 s00127"},
    {"m00008",
     "rwd738 rwd741 s00128 s00129 s00130 s00131 s00132 s00133 s00134 s00135 st810 s00136 s00137 s00138 s00139 "
     "s00140 s00141 rwd818 s00142 s00143 s00144 s00145 s00146 s00147 s00148 s00149 s00150"},
    {"m00009",
     "s00151 s00152 s00153 s00154 s00155 s00156 s00157 s00158 s00159 s00160 P:s00161 P:s00162 P:s00163 P:s00164 "
     "P:s00165 s00166 s00167 s00168 s00169 s00170 P:s00171 P:s00172 P:s00173 s00174 s00175"},
};

// Splits on any run of white space. The lists above are built from adjacent string literals, so
// each continued literal has to end in a blank; without it the last word of one and the first word
// of the next would fuse into a single word.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

// The kinds of pass a block meets.
using pass = voskuv7_dv::block_tests::pass_kind;
using voskuv7_dv::block_tests::all_pass_kinds;

// Turns one list into the calls due in a given pass. "A:al273" becomes "al273" in post-simulation
// pass 2 and vanishes in the others, while "Z:zdn" becomes "zdn" except in post-simulation passes
// 2 and 3. An unknown block name throws from at().
std::vector<std::string> expected_calls(const std::string& block, pass p) {
  const bool first = p == pass::preliminary || p == pass::first_step;
  const bool post23 = p == pass::post_simulation_2 || p == pass::post_simulation_3;
  std::vector<std::string> v;
  for (const std::string& w : words(block_calls.at(block))) {
    // rfind with start position 0 can match only at the front, so this is a prefix test; substr(2)
    // then drops the letter and colon. The pass test stays nested inside, because a marked word
    // that is not due must disappear rather than reach the last branch with its mark still on.
    if (w.rfind("A:", 0) == 0) {
      if (p == pass::post_simulation_2) v.push_back(w.substr(2));
    } else if (w.rfind("P:", 0) == 0) {
      if (first) v.push_back(w.substr(2));
    } else if (w.rfind("Z:", 0) == 0) {
      if (!post23) v.push_back(w.substr(2));
    } else {
      v.push_back(w);
    }
  }
  return v;
}

// Stands in as the frame's observer and writes routine names, library calls and zero-divide
// settings into one list. Because they share the list, a test sees their order relative to each
// other, not just within each sort.
struct recorder : frame::observer {
  // Counted apart from the calls, so a refused division does not disturb the comparison of
  // sequences. It is read at the end of the run on filled sets.
  int arith_errors = 0;
  std::vector<std::string> calls;
  // The name arrives as a view and is copied into an owned string, so the list stays valid
  // whatever happens to the caller's text.
  void calling(std::string_view name) override { calls.emplace_back(name); }
  bool library_statement(frame::library_action what, std::int32_t n) override {
    // Indexed by the numeric value of the action, so the order of these strings must follow the
    // order of the enumerators, and a new enumerator needs its string here. Index 1 with number 8
    // gives "st8", the spelling used in block_calls.
    static const char* const kinds[] = {"rwd", "st", "ss", "mc", "al", "mf"};
    calls.push_back(kinds[static_cast<int>(what)] + std::to_string(n));
    return true;
  }
  // Accepted without being recorded, so memory control leaves no word in the sequences.
  bool memory_control(std::int32_t, bool) override { return true; }
  // Which values a step set: both are put back after each step to values
  // that no step stores.
  void zero_divide_defaults(float z, float n) override {
    // With z and n both 0.5 this gives "zdn"; with z 0.5 and n still at its resting 0.25 it gives
    // "zd". Any other z gives "zd?", which no list contains, so the comparison fails. The exact
    // float tests work because 0.5, 0.25 and 0.125 are all represented exactly in binary.
    calls.push_back(z == 0.5f ? (n == 0.5f ? "zdn" : "zd") : "zd?");
    fvinc1::zdzval = 0.125f;
    // Needed for blocks that use both settings. In m00004 two steps set both values before s00055
    // sets one; if 0.5 stayed here from the earlier steps, the later one would be recorded as
    // "zdn" instead of "zd".
    fvinc1::ndzval = 0.25f;
  }
  bool arith_error(std::int32_t) override {
    ++arith_errors;
    return true;
  }
  bool assertion_failure(const frame::identity&, std::span<const std::int32_t>,
                         std::span<const std::int32_t>) override {
    // Failures are neither recorded nor counted: the made-up data need not satisfy the model's
    // assertions, and the tests look at the calls around them.
    return true;
  }
  bool assertion_end(const frame::identity&, bool&) override { return true; }
};

// Every array of a routine is a view over this zeroed store; with every set
// empty a routine touches at most a single value.
float zero_store[64];
// The same address is handed out for every array number, so arrays overlap. That suits tests of
// call order; tests that look at values install store_of for the real coefficients instead.
std::int32_t zero_ints[64];

class Voskuv7DvFormulaBlocks : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  recorder rec;
  // Taken by the member initialiser, which runs before SetUp replaces the two accessors. Assigning
  // it later would save the replacements and leave the test stores installed for whatever runs
  // next.
  frame::array_table saved = frame::arrays;

  // Builds the empty world: every set has size 0, every array resolves to the shared store, and
  // calls are reported to rec. Tests that need filled sets override the tables and the coefficient
  // accessor afterwards.
  void SetUp() override {
    frame::tables::reset();
    frame::tables::sets(std::vector<std::int32_t>(60, 0));
    frame::tables::subset(20, {});  // the subset tables hold every subset number
    frame::arrays.coefficient = [](std::int32_t) { return zero_store; };
    frame::arrays.int_coefficient = [](std::int32_t) { return zero_ints; };
    // The frame now holds a raw pointer to a member of this fixture, so TearDown must clear it
    // before the fixture is destroyed.
    frame::seam::current = &rec;
  }
  // The pass flags, the echo flag, the tables and the storage engine's state are global and
  // outlive the fixture. Each is put back here, so a test may set them freely without affecting
  // the next, even when an ASSERT leaves the test body early.
  void TearDown() override {
    frame::seam::current = nullptr;
    frame::arrays = saved;
    fvinc1::prelim = false;
    fvinc1::echo1 = false;
    psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
    model_program::storage::reset_state();
    frame::tables::reset();
  }

  // Sets up one kind of pass, runs the block and returns a copy of what was recorded. All three
  // flags are assigned on every call, so nothing lingers from the previous kind; for an ordinary
  // pass they are all false and so is fstpas.
  std::vector<std::string> run_block(const frame::block_info& b, pass p) {
    fvinc1::prelim = p == pass::preliminary;
    psimmod1::postsimpass2 = p == pass::post_simulation_2;
    psimmod1::postsimpass3 = p == pass::post_simulation_3;
    // The same resting values the recorder restores. They have to be in place before the first
    // step too, or a value left by earlier code could make a "zd" look like a "zdn".
    fvinc1::zdzval = 0.125f;
    fvinc1::ndzval = 0.25f;
    // Limits the result to this run. Printed output is not cleared here; tests that read it call
    // run.clear() themselves first.
    rec.calls.clear();
    rt::errmes_t errmes;
    frame::formula_context ctx(errmes);
    // Unlike the other kinds of pass, the first step is signalled through the context and not
    // through a global flag.
    ctx.fstpas = p == pass::first_step;
    b.run.formula(ctx);
    return rec.calls;
  }
};

// Returns a pointer into the constant table, or null when the name has no row. The echo test
// depends on the null to skip words such as "rwd71" or "zdn", which are not statements.
const statement_row* row_of(std::string_view name) {
  for (const statement_row& r : statements) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

TEST_F(Voskuv7DvFormulaBlocks, EveryRoutineCarriesItsStatementsIdentity) {
  const auto& m = voskuv7_dv::routines();
  // Paired with the final count: each step must find a row, and the steps must number as many as
  // the rows. A statement dropped from its block therefore shows up even though every remaining
  // step still matches.
  int seen = 0;
  for (const auto& b : m.blocks) {
    if (!block_calls.contains(std::string(b.name))) continue;
    for (const frame::formula_step& s : b.formula_steps) {
      if (s.kind != frame::step_kind::routine) continue;
      ++seen;
      SCOPED_TRACE(std::string(s.name));
      const statement_row* row = row_of(s.name);
      ASSERT_NE(row, nullptr);
      const frame::routine_info* r = frame::find_routine(m, s.name);
      ASSERT_NE(r, nullptr);
      const frame::identity& id = *r->id;
      // The step and the registry each hold a function pointer; equality shows that the block
      // really runs the routine the registry describes under that name.
      EXPECT_EQ(s.routine, r->run.formula);
      EXPECT_EQ(s.number, row->igno);
      EXPECT_EQ(id.igno, row->igno);
      // stoi reads base 10 by default, so the leading zeros do not make the number octal: "s00042"
      // yields "00042" and then 42.
      EXPECT_EQ(id.actno1, std::stoi(std::string(s.name.substr(1))));
      EXPECT_EQ(id.actno2, 0);
      EXPECT_EQ(std::string(id.prof.igtp), row->kind);
      // Holds for set formulas and assertions as well; the kind is told apart by igtp, not by the
      // timing text.
      EXPECT_EQ(std::string(id.prof.timing), "fm");
      EXPECT_EQ(id.prof.gate_kind, frame::gate::statement_flag);
      EXPECT_EQ(id.prof.assertion, std::string(row->kind) == "as");
      EXPECT_EQ(s.object, row->object);
      std::string callinfo, action;
      if (std::string(row->kind) == "fm") {
        callinfo = std::string("Coef formula ") + row->object;
        action = std::string("formula for coefficient \"") + row->object + "\"";
      } else if (std::string(row->kind) == "st") {
        callinfo = std::string("Set formula ") + row->object;
        action = std::string("formula for set \"") + row->object + "\"";
      } else {
        action = *row->object ? std::string("assertion \"") + row->object + "\"" : "assertion";
        // An assertion's call-info name is the action text cut at 32 characters. For s00001 the
        // prefix with its quote takes 11, leaving 21 of the message, so the name ends at "non-z"
        // with no closing quote.
        callinfo = action.substr(0, 32);
      }
      EXPECT_EQ(id.callinfo.view(), callinfo);
      EXPECT_EQ(id.action.view(), action);
      EXPECT_EQ(id.place.view(), "at line " + std::to_string(row->nro_line) + " in the NRO file");
      // Both phrases are cut at 61 characters. For s00001 the action has 55 characters and the
      // prefix 20, so 14 of the 75 are lost. The longest coefficient action, for DEFAULTVASHR, has
      // 38 and with its prefix reaches 58, so it stays whole.
      EXPECT_EQ(id.before.view(), (" before calculating " + action).substr(0, 61));
      EXPECT_EQ(id.during.view(), (" while calculating " + action).substr(0, 61));
      const bool divides = std::string(row->flags).find('d') != std::string::npos;
      EXPECT_EQ(id.prof.counts_kind == frame::counts::zero_divides, divides);
      const bool first_pass = std::string(row->flags).find('P') != std::string::npos;
      EXPECT_EQ(s.when == frame::pass_condition::first_or_preliminary, first_pass);
      if (std::string(row->kind) == "fm") {
        EXPECT_EQ(id.prof.counts_kind == frame::counts::zero_divides, divides);
      }
    }
  }
  // Every listed statement is run by exactly one block step.
  EXPECT_EQ(seen, static_cast<int>(std::size(statements)));
}

TEST_F(Voskuv7DvFormulaBlocks, BlocksCallTheirStatementsInOrderInEveryKindOfPass) {
  const auto& m = voskuv7_dv::routines();
  for (const auto& [name, calls] : block_calls) {
    const frame::block_info* b = frame::find_block(m, name);
    ASSERT_NE(b, nullptr) << name;
    // The same block is run once per kind of pass within one fixture, which works because
    // run_block resets the flags, both zero-divide values and the recorded calls each time.
    for (pass p : all_pass_kinds) {
      SCOPED_TRACE(name + " in pass kind " + std::to_string(static_cast<int>(p)));
      EXPECT_EQ(run_block(*b, p), expected_calls(name, p));
    }
  }
}

TEST_F(Voskuv7DvFormulaBlocks, EchoLinesNameTheObjectOrTheNroLine) {
  const auto& m = voskuv7_dv::routines();
  fvinc1::echo1 = true;
  for (const auto& [name, calls] : block_calls) {
    run.clear();
    // In the preliminary pass the statements marked "P:" run too, so every routine word in the
    // lists contributes its echo line.
    run_block(*frame::find_block(m, name), pass::preliminary);
    std::vector<std::string> echo;
    for (const std::string& w : expected_calls(name, pass::preliminary)) {
      const statement_row* row = row_of(w);
      if (row == nullptr) continue;
      // The terminal line begins with its carriage-control blank.
      if (std::string(row->kind) == "fm") {
        echo.push_back(std::string("  Formula for '") + row->object + "'");
      } else if (std::string(row->kind) == "st") {
        echo.push_back(std::string("  Formula for set '") + row->object + "'");
      } else if (*row->object) {
        // The echo carries the full assertion text, not the 32-character form used for the
        // call-info name.
        echo.push_back(std::string("  Assertion \"") + row->object + "\"");
      } else {
        echo.push_back("  Assertion at line number " + std::to_string(row->nro_line));
      }
    }
    // Compares the complete output, so an extra, missing or reordered line fails, not just a wrong
    // one.
    EXPECT_EQ(run.out_lines(), echo) << name;
  }
}

TEST_F(Voskuv7DvFormulaBlocks, FirstPassStatementsAreLeftOutWholeOtherwise) {
  // Do flag "y" and echo on: in an ordinary pass no echo, no memory
  // control, no call for ESUBQ, the three utilities and the eight copies.
  fvinc1::echo1 = true;
  const auto& m = voskuv7_dv::routines();
  // These are the two blocks whose lists contain routines marked "P:"; in m00003 and m00004 that
  // mark stands only on library calls.
  for (const char* block : {"m00005", "m00009"}) {
    run.clear();
    const auto calls = run_block(*frame::find_block(m, block), pass::ordinary);
    const std::string out = run.out();
    // Guards the negative checks below, which would pass without proving anything if echoing were
    // off and the output empty.
    EXPECT_THAT(out, ::testing::HasSubstr("Formula for"));
    for (const statement_row& r : statements) {
      if (std::string(r.flags).find('P') == std::string::npos) continue;
      EXPECT_THAT(calls, ::testing::Not(::testing::Contains(r.name)));
      // The quotes make the match exact: searching for 'UTILPRIV' with both quotes cannot hit the
      // line for 'UTILPRIVEV'.
      EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr(std::string("'") + r.object + "'")));
    }
  }
}

// Sets of distinct sizes and a real map for every subset, so that a routine
// reading an array over the wrong set or through the wrong map leaves its
// extents (stopped at once in builds with KX_BOUNDS_CHECK).
static void distinct_sets() {
  // SetUp has already loaded empty sets, so they are dropped before the filled ones go in.
  frame::tables::reset();
  frame::tables::sets({2, 3, 2, 2, 4, 5, 2, 3, 3, 2, 1, 1, 8, 1, 1, 1, 1, 1, 6});
  // Several maps run downwards or skip elements, so a position in the subset differs from the
  // element it stands for: here position 1 is element 3. Code that used the position directly
  // would reach a different element.
  frame::tables::subset(1, {3, 1});
  frame::tables::subset(2, {2, 3});
  frame::tables::subset(3, {4, 2});
  frame::tables::subset(4, {1, 3, 5});
  frame::tables::subset(6, {5, 2});
  frame::tables::subset(13, {1, 3, 5, 7, 8});
  frame::tables::subset(14, {2, 4, 6});
}

// Every coefficient its own store, each element 1 + CSNO / 1024 at the start.
std::map<std::int32_t, std::vector<float>> stores;
// Each coefficient starts at its own non-zero value, for example 1.5 for number 512. A formula
// that merely copies one coefficient into another therefore still changes the target, and divisors
// do not start at zero.
float initial(std::int32_t csno) { return 1.0f + static_cast<float>(csno) / 1024.0f; }
// Creates a store on first request and returns the same one afterwards, with whatever has been
// written to it. A routine may hold several of these pointers at once: map nodes do not move on
// insertion and the vectors are not resized after the assign. An array must fit in 256 elements.
float* store_of(std::int32_t csno) {
  auto& v = stores[csno];
  if (v.empty()) v.assign(256, initial(csno));
  return v.data();
}

TEST_F(Voskuv7DvFormulaBlocks, EveryBlockRunsOnSetsOfDistinctSizes) {
  // No division is refused; the assertions' failures go to the recorder.
  distinct_sets();
  // The stores live at namespace level and would otherwise bring values over from another test.
  stores.clear();
  frame::arrays.coefficient = &store_of;
  const auto& m = voskuv7_dv::routines();
  for (const auto& [name, calls] : block_calls) {
    if (name == "m00001") continue;  // its set formulas write into the subset store
    SCOPED_TRACE(name);
    // The stores are not cleared between blocks, so each block works on results of the earlier
    // ones; the map's sorted keys keep the blocks in numerical order.
    const auto ran = run_block(*frame::find_block(m, name), pass::preliminary);
    EXPECT_EQ(ran, expected_calls(name, pass::preliminary));
  }
  EXPECT_EQ(rec.arith_errors, 0);
}

TEST_F(Voskuv7DvFormulaBlocks, EachFormulaWritesTheCoefficientItsRegistryRowNames) {
  distinct_sets();
  frame::arrays.coefficient = &store_of;
  const auto& m = voskuv7_dv::routines();
  for (const statement_row& row : statements) {
    if (std::string(row.kind) != "fm") continue;
    SCOPED_TRACE(row.name);
    // Cleared for every routine, so that a changed element can only come from the formula about to
    // run.
    stores.clear();
    const frame::routine_info* r = frame::find_routine(m, row.name);
    rt::errmes_t errmes;
    frame::formula_context ctx(errmes);
    // Called directly instead of through its block, so no pass condition applies and the
    // statements marked 'P' run here as well.
    r->run.formula(ctx);
    std::vector<std::int32_t> changed;
    for (const auto& [csno, v] : stores) {
      const float before = initial(csno);
      for (const float x : v) {
        // Compares bit patterns, with no tolerance, so the smallest change counts and a NaN result
        // counts too. Coefficients that were only read also have a store, but theirs still match
        // and are not listed.
        if (std::memcmp(&x, &before, sizeof x) != 0) {
          changed.push_back(csno);
          break;
        }
      }
    }
    // The conditional halves of the VASHR and VTFSD_MSH pairs find no
    // element of theirs here.
    const std::string n = row.name;
    if (n == "s00054" || n == "s00098") {
      EXPECT_THAT(changed, ::testing::IsEmpty());
    } else {
      // ElementsAre with one value demands exactly one changed coefficient, so a formula that also
      // wrote to one of its inputs would fail, as would one that wrote nothing.
      EXPECT_THAT(changed, ::testing::ElementsAre(r->csno));
    }
  }
}

}  // namespace
