// The formula blocks m00010 to m00016 against the model's statement list:
// every routine's identity, taken by iterating the blocks' tables
// (statement, routine number, kind, call-info name, place texts, do flag
// and pass condition, whether it divides), every block's sequence of
// library calls, allocations, mapping checks, zero-divide settings and
// routine calls in each kind of pass, and the echo lines. The blocks first
// run on empty sets (only the frame is exercised), then on sets of
// distinct sizes with real subset maps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
struct later_row {
  const char* name;
  // Statement number, used in two roles: the identity test compares it with both the block step
  // and the routine's identity, and the switch-off test passes it to statement_flag to turn the
  // statement off.
  int igno;
  const char* object;
  int nro_line;
  // A set of letters tested with find, so their order carries no meaning: "dP" marks a first-pass
  // statement that also divides, and an empty string one that does neither.
  const char* flags;
};

// Rows are found by name, and their number is compared with the routine steps found in all listed
// blocks: 117 here, s00176 to s00292. A routine step added to a listed block needs a row here and
// a word in later_block_calls, or the tests fail.
const later_row later_statements[] = {
    {"s00176", 991, "XSHRSAVEEV", 3999, "d"},
    {"s00177", 1000, "UTILELASEV", 4043, "P"},
    {"s00178", 1012, "EVSCALFACT", 4098, "d"},
    {"s00179", 1014, "VTMD", 4103, ""},
    {"s00180", 1102, "BEVFP", 4612, "P"},
    {"s00181", 1104, "BVMFP", 4617, "P"},
    {"s00182", 1106, "BVDFP", 4622, "P"},
    {"s00183", 1108, "BVOS", 4627, "P"},
    {"s00184", 1110, "BVXSB", 4635, "P"},
    {"s00185", 1112, "BVDPB", 4640, "P"},
    {"s00186", 1114, "BVDGB", 4645, "P"},
    {"s00187", 1116, "BVDFB", 4650, "P"},
    {"s00188", 1118, "BEVFB", 4655, "P"},
    {"s00189", 1120, "BVDB", 4660, "P"},
    {"s00190", 1122, "BVST", 4666, "P"},
    {"s00191", 1124, "BVCB", 4671, "P"},
    {"s00192", 1125, "BVCB", 4673, "P"},
    {"s00193", 1127, "BVEB", 4679, "P"},
    {"s00194", 1129, "BMAKEACT", 4684, "P"},
    {"s00195", 1131, "BOUTAX", 4689, "dP"},
    {"s00196", 1133, "BEVOS", 4694, "P"},
    {"s00197", 1135, "BINCTAX", 4699, "dP"},
    {"s00198", 1137, "BVMFB", 4705, "P"},
    {"s00199", 1139, "BVMPB", 4710, "P"},
    {"s00200", 1141, "BVMPP", 4715, "P"},
    {"s00201", 1143, "BVDPP", 4720, "P"},
    {"s00202", 1145, "BVMGB", 4725, "P"},
    {"s00203", 1147, "BVMGP", 4730, "P"},
    {"s00204", 1149, "BVDGP", 4735, "P"},
    {"s00205", 1151, "BVMIB", 4740, "P"},
    {"s00206", 1153, "BVMIP", 4745, "P"},
    {"s00207", 1155, "BVDIP", 4750, "P"},
    {"s00208", 1157, "BVDIB", 4755, "P"},
    {"s00209", 1159, "BVMSB", 4760, "P"},
    {"s00210", 1161, "BVCIF", 4765, "P"},
    {"s00211", 1163, "BMTAX", 4770, "dP"},
    {"s00212", 1165, "BVFOB", 4775, "P"},
    {"s00213", 1167, "BXTAX", 4780, "dP"},
    {"s00214", 1169, "BETAX", 4785, "dP"},
    {"s00215", 1171, "BSAVE", 4790, "P"},
    {"s00216", 1173, "ISBAL", 4795, "P"},
    {"s00217", 1219, "WELFARE", 4851, ""},
    {"s00218", 1220, "WELFARE", 4853, ""},
    {"s00219", 1221, "WELFARE", 4855, ""},
    {"s00220", 1222, "WELFARE", 4857, ""},
    {"s00221", 1223, "WELFARE", 4859, ""},
    {"s00222", 1224, "WELFARE", 4861, ""},
    {"s00223", 1225, "WELFARE", 4863, ""},
    {"s00224", 1228, "UCOM2COMM", 4876, ""},
    {"s00225", 1230, "UACT2ACTS", 4879, ""},
    {"s00226", 1232, "CNTalleff", 4884, ""},
    {"s00227", 1233, "CNTalleff", 4886, ""},
    {"s00228", 1234, "CNTalleff", 4888, ""},
    {"s00229", 1237, "CNTalleffkr", 4901, ""},
    {"s00230", 1240, "OTAX", 4924, ""},
    {"s00231", 1241, "OTAX", 4926, ""},
    {"s00232", 1244, "UOUTAX", 4940, "d"},
    {"s00233", 1246, "UINCTAX", 4945, "d"},
    {"s00234", 1248, "OUTPUT", 4951, ""},
    {"s00235", 1249, "OUTPUT", 4957, ""},
    {"s00236", 1252, "ATAX", 4988, ""},
    {"s00237", 1253, "ATAX", 4994, ""},
    {"s00238", 1256, "STAX", 5012, ""},
    {"s00239", 1259, "ITAX", 5028, ""},
    {"s00240", 1262, "FIRM", 5044, "d"},
    {"s00241", 1263, "FIRM", 5049, "d"},
    {"s00242", 1264, "FIRM", 5054, ""},
    {"s00243", 1267, "PRIVATE", 5068, "d"},
    {"s00244", 1268, "PRIVATE", 5073, "d"},
    {"s00245", 1269, "PRIVATE", 5078, ""},
    {"s00246", 1272, "GOVT", 5092, "d"},
    {"s00247", 1273, "GOVT", 5097, "d"},
    {"s00248", 1274, "GOVT", 5102, ""},
    {"s00249", 1277, "INVESTMENT", 5116, "d"},
    {"s00250", 1278, "INVESTMENT", 5121, "d"},
    {"s00251", 1279, "INVESTMENT", 5126, ""},
    {"s00252", 1282, "TTAX", 5148, ""},
    {"s00253", 1283, "TTAX", 5150, ""},
    {"s00254", 1286, "UMTAX", 5164, "d"},
    {"s00255", 1288, "UXTAX", 5169, "d"},
    {"s00256", 1290, "TRADE", 5174, ""},
    {"s00257", 1291, "TRADE", 5180, ""},
    {"s00258", 1294, "UETAX", 5198, "d"},
    {"s00259", 1296, "WPFACTOR", 5204, ""},
    {"s00260", 1300, "CNTendowment", 5223, ""},
    {"s00261", 1304, "CNTtech", 5248, ""},
    {"s00262", 1314, "WTOT", 5294, ""},
    {"s00263", 1315, "WTOT", 5296, ""},
    {"s00264", 1316, "WTOT", 5298, ""},
    {"s00265", 1317, "WTOT", 5300, "d"},
    {"s00266", 1318, "WTOT", 5304, "d"},
    {"s00267", 1319, "WTOT", 5308, "d"},
    {"s00268", 1322, "CGDSCOMP", 5324, ""},
    {"s00269", 1323, "CGDSCOMP", 5326, ""},
    {"s00270", 1324, "CGDSCOMP", 5328, ""},
    {"s00271", 1327, "DQXS", 5354, ""},
    {"s00272", 1329, "DQDS", 5360, ""},
    {"s00273", 1331, "DQFE", 5366, ""},
    {"s00274", 1333, "DQFM", 5372, ""},
    {"s00275", 1335, "DQFD", 5378, ""},
    {"s00276", 1337, "DQPM", 5384, ""},
    {"s00277", 1339, "DQPD", 5390, ""},
    {"s00278", 1341, "DQGM", 5396, ""},
    {"s00279", 1343, "DQGD", 5402, ""},
    {"s00280", 1345, "DQO", 5408, ""},
    {"s00281", 1347, "DQC", 5414, ""},
    {"s00282", 1349, "DTOT", 5420, ""},
    {"s00283", 1393, "COSTSUM", 5471, ""},
    {"s00284", 1396, "COSTSUM", 5473, ""},
    {"s00285", 1397, "COSTSUM", 5474, ""},
    {"s00286", 1400, "COSTSUM", 5475, ""},
    {"s00287", 1401, "COSTSUM", 5476, ""},
    {"s00288", 1402, "COSTSUM", 5477, ""},
    {"s00289", 1405, "GDPINC", 5483, ""},
    {"s00290", 1408, "GDPINC", 5485, ""},
    {"s00291", 1411, "SALESUM", 5491, ""},
    {"s00292", 1412, "SALESUM", 5493, ""},
};

// Each block's calls in order. "A:" only in post-simulation pass 2, "P:"
// only in the first pass or the preliminary pass, "Z:" not in
// post-simulation passes 2 and 3, "Q:" only in post-simulation passes 2
// and 3. "zero" sets both zero-divide values to 0, "half" sets the
// nonzero-over-zero value alone to 0.5.
const std::map<std::string, std::string> later_block_calls = {
    {"m00010",
     "s00176 P:s00177 st1007 A:al246 A:al247 st1008 A:al240 st1009 A:al259 st1010 A:al236 s00178 s00179 "
     "Z:zero P:s00180 P:s00181 P:s00182 P:s00183 P:s00184 P:s00185 P:s00186 P:s00187 P:s00188 P:s00189 "
     "P:s00190 P:s00191 P:s00192 P:s00193 P:s00194 P:s00195 P:s00196 P:s00197 P:s00198"},
    {"m00011",
     "P:s00199 P:s00200 P:s00201 P:s00202 P:s00203 P:s00204 P:s00205 P:s00206 P:s00207 P:s00208 P:s00209 "
     "P:s00210 P:s00211 P:s00212 P:s00213 P:s00214 P:s00215 P:s00216 Q:half st1178 st1179 st1180 A:al238 "
     "st1181 A:al237 st1182 A:al239 ss1183 ss1184 ss1185 ss1186 ss1187 ss1188 ss1189 ss1190 ss1191"},
    {"m00012",
     "ss1192 ss1193 ss1194 ss1195 st1196 A:al241 ss1197 ss1198 ss1199 ss1200 ss1201 ss1202 ss1203 ss1204 "
     "ss1205 ss1206 ss1207 ss1208 st1209 st1210 A:al252 ss1211 st1212 st1213 A:al245 st1214 A:al244 "
     "A:al248 A:al249 A:al250 A:al251 A:al257 st1215 A:al255 st1216 A:al260 st1217 A:al261 s00217 s00218 "
     "s00219 s00220 s00221 s00222 s00223 rwd1226 s00224 s00225 s00226 Q:mc237 s00227 Q:mc238 s00228"},
    {"m00013",
     "rwd1235 s00229 rwd1238 s00230 s00231 rwd1242 s00232 s00233 s00234 s00235 rwd1250 s00236 s00237 "
     "rwd1254 s00238 rwd1257 s00239 rwd1260 s00240 s00241 s00242 rwd1265 s00243 s00244 s00245 rwd1270 "
     "s00246 s00247 s00248 rwd1275"},
    {"m00014",
     "s00249 s00250 s00251 rwd1280 s00252 s00253 rwd1284 s00254 s00255 s00256 s00257 rwd1292 s00258 s00259 "
     "rwd1297 rwd1298 s00260 rwd1301 rwd1302 s00261 rwd1305 rwd1306 rwd1307 rwd1308 rwd1309 rwd1310 "
     "rwd1311 rwd1312 s00262 s00263 s00264 s00265 s00266"},
    {"m00015",
     "s00267 rwd1320 s00268 s00269 s00270 rwd1325 s00271 s00272 s00273 s00274 s00275 s00276 s00277 s00278 "
     "s00279 s00280 s00281 s00282 rwd1352 rwd1353 rwd1354 rwd1355 rwd1356 rwd1357 rwd1358 rwd1359 rwd1360 "
     "rwd1361 rwd1362 rwd1363 st1365 ss1366 ss1367 ss1368"},
    {"m00016",
     "ss1369 ss1370 ss1371 ss1372 ss1373 ss1374 ss1375 ss1376 st1377 ss1378 ss1379 ss1380 ss1381 ss1382 "
     "ss1383 ss1384 ss1385 ss1386 ss1387 ss1388 st1389 st1391 ss1392 s00283 st1394 ss1395 s00284 s00285 "
     "st1398 ss1399 s00286 s00287 s00288 rwd1403 s00289 st1406 ss1407 s00290 rwd1409 s00291 s00292"},
};

// Splits at white space. The call lists are adjacent string literals that the compiler joins, so
// each piece that is continued must end in a blank; without the one after s00179 the next word
// would become s00179Z:zero and lose its tag.
std::vector<std::string> later_words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

// The kinds of pass a block meets.
using later_pass = voskuv7_dv::block_tests::pass_kind;
using voskuv7_dv::block_tests::all_pass_kinds;

// Turns a block's tagged list into the exact calls for one kind of pass, keeping their order. For
// example, "st1007 A:al246 A:al247 st1008" gives all four calls in post-simulation pass 2 but only
// st1007 and st1008 in an ordinary pass.
std::vector<std::string> later_expected(const std::string& block, later_pass p) {
  const bool first = p == later_pass::preliminary || p == later_pass::first_step;
  const bool post23 = p == later_pass::post_simulation_2 || p == later_pass::post_simulation_3;
  std::vector<std::string> v;
  for (const std::string& w : later_words(later_block_calls.at(block))) {
    // The word without a two-character tag. It is computed for untagged words as well, where
    // st1007 would give 1007, but the last branch stores the whole word instead. The length test
    // keeps substr from throwing on a word shorter than two characters.
    const std::string rest = w.size() > 2 ? w.substr(2) : w;
    if (w.rfind("A:", 0) == 0) {
      if (p == later_pass::post_simulation_2) v.push_back(rest);
    } else if (w.rfind("P:", 0) == 0) {
      if (first) v.push_back(rest);
    } else if (w.rfind("Z:", 0) == 0) {
      if (!post23) v.push_back(rest);
    } else if (w.rfind("Q:", 0) == 0) {
      if (post23) v.push_back(rest);
    } else {
      v.push_back(w);
    }
  }
  return v;
}

// Writes down what a block does as the same short words that later_block_calls uses, so a run and
// its expectation compare as plain string vectors. Routine names arrive through calling and
// library rows through library_statement, both into one list, which preserves their relative
// order.
struct later_recorder : frame::observer {
  int arith_errors = 0;
  std::vector<std::string> calls;
  void calling(std::string_view name) override { calls.emplace_back(name); }
  bool library_statement(frame::library_action what, std::int32_t n) override {
    // Indexed by the numeric value of library_action, so the order here must follow the
    // enumerators. An enumerator inserted in the middle would shift the prefixes after it, and one
    // beyond the seventh would read past the array.
    static const char* const kinds[] = {"rwd", "st", "ss", "mc", "al", "mf", "rc"};
    calls.push_back(kinds[static_cast<int>(what)] + std::to_string(n));
    return true;
  }
  // Not recorded, so memory control adds no words and the expected lists have none for it.
  bool memory_control(std::int32_t, bool) override { return true; }
  // Which values a step set: both are put back after each step to values
  // that no step stores.
  void zero_divide_defaults(float z, float n) override {
    // Exact comparison is sound because 0, 0.125, 0.25 and 0.5 are all representable in binary32.
    // "half" also demands that the first value still be the preset 0.125, which shows that the
    // step left the zero-over-zero value alone.
    if (z == 0.0f && n == 0.0f) {
      calls.emplace_back("zero");
    } else if (z == 0.125f && n == 0.5f) {
      calls.emplace_back("half");
    } else {
      // This word occurs in no expected list, so an unforeseen pair of values makes the sequence
      // comparison fail instead of passing unnoticed.
      calls.emplace_back("zdef?");
    }
    // If the values stayed as set, a step storing only 0.5 after a "zero" step would show the pair
    // 0 and 0.5 and be recorded as "zdef?" although it did the right thing.
    fvinc1::zdzval = 0.125f;
    fvinc1::ndzval = 0.25f;
  }
  // Counted rather than put into calls. The count is not cleared by run_block, so it adds up over
  // all the blocks a test runs.
  bool arith_error(std::int32_t) override {
    ++arith_errors;
    return true;
  }
};

// Every array of a routine is a view over this zeroed store; with every set
// empty a routine touches at most a few fixed elements.
float later_zero_store[64];
// Shared by all integer coefficients, as the float store is by all the others. Results overwrite
// each other there, so tests that use these two stores can check calls and echo but not values.
std::int32_t later_zero_ints[64];

// Redirects process-wide state (set tables, array lookup, observer, pass flags) for one test and
// puts it back afterwards. Tests that need real data replace the array lookup and the sets in
// their own body, and TearDown undoes that too.
class Voskuv7DvLaterFormulaBlocks : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  later_recorder rec;
  // Copied when the fixture is constructed, before SetUp installs its own lookups; taken any
  // later, it would save the replacements.
  frame::array_table saved = frame::arrays;

  void SetUp() override {
    frame::tables::reset();
    // With 100 sets of size 0, a loop over any of them makes no passes, so a block can run through
    // all its steps without real data.
    frame::tables::sets(std::vector<std::int32_t>(100, 0));
    frame::tables::subset(100, {});  // the subset tables hold every subset number
    frame::arrays.coefficient = [](std::int32_t) { return later_zero_store; };
    frame::arrays.variable = [](std::int32_t) { return later_zero_store; };
    frame::arrays.int_coefficient = [](std::int32_t) { return later_zero_ints; };
    frame::seam::current = &rec;
  }
  void TearDown() override {
    // The observer is a member of this fixture, so the global pointer has to be dropped before the
    // fixture is destroyed.
    frame::seam::current = nullptr;
    frame::arrays = saved;
    fvinc1::prelim = false;
    fvinc1::echo1 = false;
    psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
    model_program::storage::reset_state();
    frame::tables::reset();
  }

  // Runs one block as one kind of pass and returns the recorded words. Every pass flag is assigned
  // on each call, not only the one wanted, so nothing is left over from the previous kind when a
  // test loops over them.
  std::vector<std::string> run_block(const frame::block_info& b, later_pass p) {
    fvinc1::prelim = p == later_pass::preliminary;
    psimmod1::postsimpass2 = p == later_pass::post_simulation_2;
    psimmod1::postsimpass3 = p == later_pass::post_simulation_3;
    // Presets for the first step that sets the zero-divide values; the recorder restores the same
    // pair after each such step. Both places must agree, or "half" is no longer recognised.
    fvinc1::zdzval = 0.125f;
    fvinc1::ndzval = 0.25f;
    rec.calls.clear();
    rt::errmes_t errmes;
    frame::formula_context ctx(errmes);
    // The first step is signalled through the context, unlike the other kinds, which use global
    // flags. An ordinary pass is the one with none of them set.
    ctx.fstpas = p == later_pass::first_step;
    b.run.formula(ctx);
    return rec.calls;
  }
};

// Returns null for a name outside the table. Callers use this to tell the formula words of an
// expected list from library words such as st1007 or zero.
const later_row* later_row_of(std::string_view name) {
  for (const later_row& r : later_statements) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

// Walks from the block steps to the table rather than the other way, so a routine step the table
// does not know fails by name. The expected texts are rebuilt from the object name and the line
// number.
TEST_F(Voskuv7DvLaterFormulaBlocks, EveryRoutineCarriesItsStatementsIdentity) {
  const auto& m = voskuv7_dv::routines();
  int seen = 0;
  for (const auto& [block, calls] : later_block_calls) {
    const frame::block_info* b = frame::find_block(m, block);
    ASSERT_NE(b, nullptr) << block;
    EXPECT_EQ(b->fam(), frame::family::formula);
    for (const frame::formula_step& s : b->formula_steps) {
      // Library rows and zero-divide settings are steps too, but have no statement identity; the
      // call sequence test covers them.
      if (s.kind != frame::step_kind::routine) continue;
      ++seen;
      SCOPED_TRACE(std::string(s.name));
      const later_row* row = later_row_of(s.name);
      ASSERT_NE(row, nullptr);
      const frame::routine_info* r = frame::find_routine(m, s.name);
      ASSERT_NE(r, nullptr);
      const frame::identity& id = *r->id;
      // The step and the registry each hold the function, and both must lead to the same one;
      // otherwise a routine run alone would differ from the one its block runs.
      EXPECT_EQ(s.routine, r->run.formula);
      EXPECT_EQ(s.number, row->igno);
      EXPECT_EQ(s.echo, frame::echo_kind::formula);
      EXPECT_EQ(s.object, row->object);
      EXPECT_EQ(id.igno, row->igno);
      // The digits of the name are the routine number: s00176 gives 176, as stoi reads base ten
      // and drops the leading zeros.
      EXPECT_EQ(id.actno1, std::stoi(std::string(s.name.substr(1))));
      EXPECT_EQ(id.actno2, 0);
      EXPECT_EQ(std::string(id.prof.igtp), "fm");
      EXPECT_EQ(std::string(id.prof.timing), "fm");
      EXPECT_EQ(id.prof.gate_kind, frame::gate::statement_flag);
      EXPECT_FALSE(id.prof.assertion);
      const std::string action = std::string("formula for coefficient \"") + row->object + "\"";
      EXPECT_EQ(id.callinfo.view(), std::string("Coef formula ") + row->object);
      EXPECT_EQ(id.action.view(), action);
      EXPECT_EQ(id.place.view(), "at line " + std::to_string(row->nro_line) + " in the NRO file");
      EXPECT_EQ(id.before.view(), " before calculating " + action);
      EXPECT_EQ(id.during.view(), " while calculating " + action);
      const bool divides = std::string(row->flags).find('d') != std::string::npos;
      // Comparing two truth values checks both directions: a dividing statement must count zero
      // divides, and one without 'd' must not.
      EXPECT_EQ(id.prof.counts_kind == frame::counts::zero_divides, divides);
      EXPECT_EQ(r->divisions > 0, divides);
      const bool first_pass = std::string(row->flags).find('P') != std::string::npos;
      EXPECT_EQ(s.when, first_pass ? frame::pass_condition::first_or_preliminary : frame::pass_condition::always);
    }
  }
  // Every listed statement is run by exactly one block step.
  EXPECT_EQ(seen, static_cast<int>(std::size(later_statements)));
}

TEST_F(Voskuv7DvLaterFormulaBlocks, TheTextsOfTheLongestNameKeepTheirLengths) {
  // BVMFB: the texts of the checks are cut at their own length.
  const frame::routine_info* r = frame::find_routine(voskuv7_dv::routines(), "s00198");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id->callinfo.view(), "Coef formula BVMFB");
  // 20 characters for " before calculating " with its blanks, 25 for the words up to and including
  // the opening quote, 5 for the name and 1 for the closing quote make 51. The next text has
  // "while" for "before", hence 50.
  EXPECT_EQ(r->id->before.view().size(), 51u);
  EXPECT_EQ(r->id->during.view().size(), 50u);
  EXPECT_EQ(r->id->place.view().size(), 28u);
}

// Compares whole vectors, so a missing, extra or swapped call fails as well as a wrong one.
TEST_F(Voskuv7DvLaterFormulaBlocks, BlocksCallTheirStatementsInOrderInEveryKindOfPass) {
  const auto& m = voskuv7_dv::routines();
  for (const auto& [name, calls] : later_block_calls) {
    const frame::block_info* b = frame::find_block(m, name);
    ASSERT_NE(b, nullptr) << name;
    for (later_pass p : all_pass_kinds) {
      SCOPED_TRACE(name + " in pass kind " + std::to_string(static_cast<int>(p)));
      EXPECT_EQ(run_block(*b, p), later_expected(name, p));
    }
  }
}

TEST_F(Voskuv7DvLaterFormulaBlocks, AStatementSwitchedOffLeavesTheLibraryRowsToRun) {
  // Every formula of m00012 and m00015 off: only the library rows remain,
  // in post-simulation pass 2 with the allocations and mapping checks.
  const auto& m = voskuv7_dv::routines();
  // Neither block has a first-pass statement, so the flag alone decides whether its formulas run.
  for (const char* block : {"m00012", "m00015"}) {
    std::vector<std::string> expected;
    for (const std::string& w : later_expected(block, later_pass::post_simulation_2)) {
      if (const later_row* row = later_row_of(w)) {
        // The flags are set while the expected list is built, which must therefore be finished
        // before the block runs. The tail of m00012 shrinks to rwd1226 mc237 mc238.
        frame::tables::statement_flag(row->igno, 'n');
      } else {
        expected.push_back(w);
      }
    }
    EXPECT_EQ(run_block(*frame::find_block(m, block), later_pass::post_simulation_2), expected) << block;
  }
}

TEST_F(Voskuv7DvLaterFormulaBlocks, EchoLinesNameTheCoefficient) {
  const auto& m = voskuv7_dv::routines();
  fvinc1::echo1 = true;
  for (const auto& [name, calls] : later_block_calls) {
    run.clear();
    // The preliminary pass runs the first-pass statements along with the unconditional ones, so
    // every row of the table has its echo checked.
    run_block(*frame::find_block(m, name), later_pass::preliminary);
    std::vector<std::string> echo;
    for (const std::string& w : later_expected(name, later_pass::preliminary)) {
      // The terminal line begins with its carriage-control blank.
      if (const later_row* row = later_row_of(w)) echo.push_back(std::string("  Formula for '") + row->object + "'");
    }
    EXPECT_EQ(run.out_lines(), echo) << name;
  }
}

TEST_F(Voskuv7DvLaterFormulaBlocks, FirstPassStatementsAreLeftOutWholeOtherwise) {
  // Do flag "y" and echo on: in an ordinary pass and in post-simulation
  // pass 3 no echo, no memory control, no call for the 37 statements under
  // the first-pass condition; the others of m00010 still echo.
  fvinc1::echo1 = true;
  const auto& m = voskuv7_dv::routines();
  for (later_pass p : {later_pass::ordinary, later_pass::post_simulation_3}) {
    for (const char* block : {"m00010", "m00011"}) {
      run.clear();
      const auto calls = run_block(*frame::find_block(m, block), p);
      const std::string out = run.out();
      for (const later_row& r : later_statements) {
        if (std::string(r.flags).find('P') == std::string::npos) continue;
        EXPECT_THAT(calls, ::testing::Not(::testing::Contains(r.name)));
        // The quotes are part of the search, so only a whole coefficient name counts and not a
        // piece of a longer one.
        EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr(std::string("'") + r.object + "'")));
      }
    }
    // The output is cleared for each block, so this sees only that of the last one; m00011 has to
    // stay last in the list.
    EXPECT_THAT(run.out(), ::testing::IsEmpty());  // m00011 has no other formula
  }
}

// Sets of distinct sizes (the sets of built-in extents at their sizes) and
// a real map for every subset the routines read, so that a routine reading
// an array over the wrong set or through the wrong map leaves its extents
// (stopped at once in builds with KX_BOUNDS_CHECK).
void later_sets() {
  std::vector<std::int32_t> sizes(100, 1);
  // Pairs of set number and size; sets not named keep size 1. Numbers start at 1, hence the
  // subtraction when storing.
  const std::pair<int, int> given[] = {{1, 2},  {2, 3},  {3, 2},  {5, 4},  {6, 5},  {20, 2}, {21, 6}, {22, 7},
                                       {26, 3}, {27, 2}, {28, 9}, {29, 10}, {32, 3}, {33, 4}, {34, 4}, {38, 7},
                                       {39, 6}};
  for (const auto& [set, n] : given) sizes[static_cast<std::size_t>(set - 1)] = n;
  frame::tables::reset();
  frame::tables::sets(sizes);
  // Maps are 1-based and may run backwards. Here the two elements of set 1 go to elements 3 and 1
  // of set 2, which has three; using 3 on a dimension of size 2 would leave the array.
  frame::tables::subset(1, {3, 1});
  frame::tables::subset(38, {1, 3, 5, 7, 9});
  frame::tables::subset(39, {2, 4, 6});
  frame::tables::subset(40, {8, 1});
  frame::tables::subset(51, {1, 2, 3, 4, 5});
  frame::tables::subset(52, {6, 7, 8, 9});
  frame::tables::subset(64, {7, 6, 5, 4, 3});
  frame::tables::subset(75, {6, 5, 4, 3, 2});
  frame::tables::subset(86, {1});
  frame::tables::subset(87, {2});
  frame::tables::subset(88, {7});
  frame::tables::subset(89, {1});
}

// Every array its own store, each element 1 + number / 1024 at the start
// (integer coefficients 1).
std::map<std::int32_t, std::vector<float>> later_stores, later_variables;
std::map<std::int32_t, std::vector<std::int32_t>> later_ints;
// Exact in binary32 for small numbers and different for each one: 512 gives 1.5. No array starts
// with a zero, which could otherwise turn up as a divisor.
float later_initial(std::int32_t n) { return 1.0f + static_cast<float>(n) / 1024.0f; }
// Creates the store on first request. Earlier pointers stay valid, because a map does not move its
// elements on insertion and a filled vector is not assigned again; clearing the map ends them. An
// array over the chosen sets must fit in 512 elements.
float* later_store_of(std::int32_t csno) {
  auto& v = later_stores[csno];
  if (v.empty()) v.assign(512, later_initial(csno));
  return v.data();
}
// Kept apart from the coefficients, so that a variable and a coefficient with the same number do
// not share memory.
float* later_variable_of(std::int32_t vcno) {
  auto& v = later_variables[vcno];
  if (v.empty()) v.assign(512, later_initial(vcno));
  return v.data();
}
std::int32_t* later_int_of(std::int32_t csno) {
  auto& v = later_ints[csno];
  if (v.empty()) v.assign(512, 1);
  return v.data();
}

TEST_F(Voskuv7DvLaterFormulaBlocks, EveryBlockRunsOnSetsOfDistinctSizes) {
  later_sets();
  // These stores are global and outlive a test, so values left by another one must go first.
  later_stores.clear();
  later_variables.clear();
  later_ints.clear();
  frame::arrays.coefficient = &later_store_of;
  frame::arrays.variable = &later_variable_of;
  frame::arrays.int_coefficient = &later_int_of;
  const auto& m = voskuv7_dv::routines();
  // The map iterates in name order, which is also the blocks' run order. The stores are kept
  // between blocks, so later formulas read what earlier ones computed.
  for (const auto& [name, calls] : later_block_calls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run_block(*frame::find_block(m, name), later_pass::preliminary),
              later_expected(name, later_pass::preliminary));
  }
  EXPECT_EQ(rec.arith_errors, 0);
  // The mappings hold the positions of their sets.
  EXPECT_THAT(std::vector<std::int32_t>(later_ints[237].begin(), later_ints[237].begin() + 3),
              ::testing::ElementsAre(1, 2, 1));
  // Three positions are stored; the fourth element still has its initial 1, where a fourth
  // position would be 4.
  EXPECT_THAT(std::vector<std::int32_t>(later_ints[238].begin(), later_ints[238].begin() + 4),
              ::testing::ElementsAre(1, 2, 3, 1));
}

TEST_F(Voskuv7DvLaterFormulaBlocks, EachFormulaWritesTheCoefficientItsRegistryRowNames) {
  later_sets();
  frame::arrays.coefficient = &later_store_of;
  frame::arrays.variable = &later_variable_of;
  frame::arrays.int_coefficient = &later_int_of;
  const auto& m = voskuv7_dv::routines();
  for (const later_row& row : later_statements) {
    SCOPED_TRACE(row.name);
    // Each routine starts from untouched stores, so a change found afterwards can only be its own.
    later_stores.clear();
    later_variables.clear();
    later_ints.clear();
    const frame::routine_info* r = frame::find_routine(m, row.name);
    rt::errmes_t errmes;
    frame::formula_context ctx(errmes);
    // Called directly and not through its block, so the block's pass condition plays no part and
    // first-pass statements are checked as well.
    r->run.formula(ctx);
    std::vector<std::int32_t> changed;
    for (const auto& [csno, v] : later_stores) {
      const float before = later_initial(csno);
      for (const float x : v) {
        // Compares bits, so a stored NaN counts as a change. A result equal to the initial value
        // in every element would not be noticed.
        if (std::memcmp(&x, &before, sizeof x) != 0) {
          changed.push_back(csno);
          break;
        }
      }
    }
    for (const auto& [csno, v] : later_ints) {
      for (const std::int32_t x : v) {
        // A stored 1 looks like no change, so an integer formula shows up only if its set has at
        // least two elements and it stores a 2.
        if (x != 1) {
          changed.push_back(csno);
          break;
        }
      }
    }
    for (const auto& [vcno, v] : later_variables) {
      const float before = later_initial(vcno);
      for (const float x : v) EXPECT_EQ(std::memcmp(&x, &before, sizeof x), 0) << "variable " << vcno;
    }
    // Float and integer coefficients were gathered in one list, once per array, so this demands
    // exactly one changed array, the registered one.
    EXPECT_THAT(changed, ::testing::ElementsAre(r->csno));
  }
}

}  // namespace
