// The operations of the formula rewriter: precedence, operator pushes,
// binary and prefix operators, closing constructs and function calls.
#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/model/formula_rewriter.h"
#include "solver/model/formula_rewriter_detail.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbfvim.h"
#include "solver/model/nbstack.h"
#include "solver/model/token_records.h"

namespace formula_rewriter::detail {

using nbstack::cell;

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The doubling is done in 64 bits, so a large request cannot wrap to a negative size: 1500000000
// would double to 3000000000 and comes back as 2147483647.
std::int32_t grown(std::int64_t needed) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(2 * needed, INT32_MAX));
}

// `needed` is the total record count the stack must hold, not the number being added. It is 64-bit
// so that callers can add the top and several lengths without overflow before the test.
void ensure_vesk(std::int64_t needed, rt::text_ref errmes) {
  if (needed > nbstack::mmvesk) nbstack::nbavek("d", grown(needed), static_cast<std::int32_t>(needed), errmes);
}

void ensure_oesk(std::int64_t needed, rt::text_ref errmes) {
  if (needed > nbstack::mmoesk) nbstack::nbaoek("d", grown(needed), static_cast<std::int32_t>(needed), errmes);
}

// The count comes from nbttk, and callers advance their write position by it. `mmvesk` is read at
// the call, so any growth of vesk has to come first.
std::int32_t write_op(std::int32_t pos, std::string_view text, rt::text_ref errmes) {
  std::int32_t n = 0;
  nbttk(0, nbstack::mmvesk, "MMVESK", nbstack::vesk, pos, "op", 0, text, n, errmes);
  return n;
}

// Returns copies, so the caller may overwrite the source range while it rebuilds an expression in
// place. A zero or negative count gives an empty vector.
std::vector<cell> take(const formula_rewriter::records& a, std::int32_t first, std::int32_t count) {
  std::vector<cell> v;
  v.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (std::int32_t k = 0; k < count; ++k) v.push_back(a(first + k));
  return v;
}

// Does not grow vesk: the caller must have reserved the room. The returned count is what the
// caller adds to its write position.
std::int32_t put(const std::vector<cell>& v, std::int32_t pos) {
  for (const cell& c : v) nbstack::vesk(pos++) = c;
  return static_cast<std::int32_t>(v.size());
}

// Only the code goes on the stack. The caller must still put the operator's records on oesk and
// set oelsk for the new top, because every reduction reads that count to know how much to pop.
void push_operator(std::string_view code, rt::text_ref errmes) {
  using namespace nbstack;
  if (tpopsk >= mmopsk) nbaopk("d", grown(tpopsk), tpopsk + 1, errmes);
  opsk(++tpopsk) = code;
}

// Leaves vesk and tpvesk alone: the caller writes the `length` records and moves the top. The
// lengths in velsk must add up to the records on vesk, since operand positions are found by
// counting back from tpvesk.
void push_value(char type, char cls, std::int32_t length, rt::text_ref errmes) {
  using namespace nbstack;
  if (tpvtsk >= mmvtsk) nbavtk("d", grown(tpvtsk), tpvtsk + 1, errmes);
  ++tpvtsk;
  vtsk(tpvtsk) = type;
  velsk(tpvtsk) = length;
  ecsk(tpvtsk) = cls;
}

// The blank class that nbrwof gives an unfinished function call fails this test, so such a value
// cannot become an operand.
bool is_class(char c) { return c == 's' || c == 't' || c == 'w'; }

}  // namespace formula_rewriter::detail

using namespace formula_rewriter::detail;
using model_stops::stop;
using termination::prog_err_id;
using termination::user_err_id;

std::int32_t nbprec(std::string_view op) {
  const rt::ftext<6> code(op);
  const std::string_view t = code.trimmed();
  // These two codes are not in the table below; they share the level of R+ and V+.
  if (t == "-+" || t == "++") return 70;
  const auto blank = code.view().find(' ');
  rt::errmes_t errmes;
  // At least one trailing blank is required, so a code has one to five characters: "EMAXS" passes,
  // while a code that fills all six positions or starts with a blank stops here.
  if (blank == 0 || blank == std::string_view::npos) {
    stop("NBPREC", errmes, "E-Length error for '" + code.str() + "'", prog_err_id);
  }
  struct entry {
    std::string_view code;
    std::int32_t prec;
  };
  // The levels decide how operators group. ^ (5) binds tighter than the sign RN (10), so a minus
  // before a power negates the whole power; products (40) come before R- (60) and R+ (70).
  // Comparisons (72), NOT (74), AND (76) and OR (78) follow in that order.
  static constexpr entry table[] = {
      {"^", 5},       {"/", 40},      {"*", 40},      {")", 100},     {"(", 102},     {"RN", 10},    {"VN", 10},
      {"RP", 20},     {"VP", 20},     {"SM", 40},     {"R-", 60},     {"V-", 60},     {"R+", 70},    {"V+", 70},
      {"LT", 72},     {"LE", 72},     {"EQ", 72},     {"NE", 72},     {"GT", 72},     {"GE", 72},    {"OR", 78},
      {":=", 113},    {"NOT", 74},    {"AND", 76},    {"ECE", 80},    {"BCE", 90},    {"ALL", 130},  {"EEQ", 140},
      {"EFM", 140},   {"EUD", 140},   {"BEQ", 150},   {"BFM", 150},   {"BUD", 150},   {"ESUM", 80},  {"RSUM", 90},
      {"VSUM", 90},   {"VSU(", 90},   {"MAXS", 90},   {"MINS", 90},   {"EALL", 120},  {"EMAXS", 80}, {"EMINS", 80},
      {"EPROD", 82},  {"RPROD", 88},  {"ECOND", 105}, {"BCOND", 106}, {"EFARG", 111}, {"BFARG", 112},
  };
  // The code ends at its first blank; what follows it does not count.
  const std::string_view name = code.view().substr(0, blank);
  for (const entry& e : table) {
    if (e.code == name) return e.prec;
  }
  stop("NBPREC", errmes, "E-Unknown operator: " + code.str(), prog_err_id);
}

void nbpsop(std::int32_t /*rdunit*/, std::int32_t /*rddim*/, const formula_rewriter::records& rdarr,
            std::int32_t stpos, std::int32_t nxtpos, rt::text_ref errmes) {
  using namespace nbstack;
  // `nxtpos` is exclusive. With stpos 12, nxtpos 14 and tpoesk 5, two records go to oesk(6) and
  // oesk(7) and tpoesk becomes 7.
  const std::int32_t lexp = nxtpos - stpos;
  ensure_oesk(static_cast<std::int64_t>(tpoesk) + lexp, errmes);
  for (std::int32_t k = 0; k < lexp; ++k) oesk(tpoesk + 1 + k) = rdarr(stpos + k);
  tpoesk += lexp;
  oelsk(tpopsk) = lexp;
}

// ---- binary operators -------------------------------------------------------

namespace {

// One row per operator: the operand types it takes and the type and class of its result. The class
// matters later, when the result becomes an operand and encloses_left and encloses_right decide on
// parentheses.
struct binary_rule {
  std::string_view op;
  char left, right;  // accepted types ('*' any; ':=' is special)
  char result;       // result type ('=' the left's type)
  char cls;          // result class ('/' the quotient's class)
};

// SM is the one product with a "v" operand, and it must be on the right; no row multiplies two "v"
// values, so that combination stops. A power has class "w" like a sum, so it is put in parentheses
// when it becomes a factor.
constexpr binary_rule binary_rules[] = {
    {"*", 'r', 'r', 'r', 's'},  {"/", 'r', 'r', 'r', '/'},  {"R+", 'r', 'r', 'r', 'w'},
    {"R-", 'r', 'r', 'r', 'w'}, {"^", 'r', 'r', 'r', 'w'},  {"LT", 'r', 'r', 'l', 't'},
    {"LE", 'r', 'r', 'l', 't'}, {"GT", 'r', 'r', 'l', 't'}, {"GE", 'r', 'r', 'l', 't'},
    {"NE", 'r', 'r', 'l', 't'}, {"EQ", 'r', 'r', 'l', 't'}, {"AND", 'l', 'l', 'l', 's'},
    {"OR", 'l', 'l', 'l', 'w'}, {"V+", 'v', 'v', 'v', 'w'}, {"V-", 'v', 'v', 'v', 'w'},
    {"SM", 'r', 'v', 'v', 's'}, {":=", '*', '*', '=', 'w'},
};

bool types_accepted(const binary_rule& r, char tl, char tr) {
  // Handled apart because the '*' in its row would never equal a type letter in the comparison
  // below. A real left side takes only a real right side, while a "v" left side takes either.
  if (r.op == ":=") {
    if (tl == 'r') return tr == 'r';
    if (tl == 'v') return tr == 'r' || tr == 'v';
    return true;
  }
  return tl == r.left && tr == r.right;
}

// Reading left to right, a*b/c already means (a*b)/c, so a product on the left stays bare and only
// a class "w" operand needs parentheses. Both operands of ^ are enclosed whatever their class.
bool encloses_left(std::string_view op, char cl) {
  if (op == "^") return true;
  if (op == "*" || op == "/" || op == "SM") return cl == 'w';
  return false;
}

// The right side is stricter where regrouping changes the value: a/(b*c) and a-(b+c) must keep
// their parentheses, while a+(b+c) can lose them. Hence "/" also encloses class "s", and the minus
// operators enclose "w" though the plus operators do not.
bool encloses_right(std::string_view op, char cr) {
  if (op == "^") return true;
  if (op == "/") return cr == 's' || cr == 'w';
  if (op == "*" || op == "SM" || op == "R-" || op == "V-") return cr == 'w';
  return false;
}

}  // namespace

void nbrwob(std::string_view op, bool /*dzfat*/, bool& isdvbz, rt::text_ref errmes) {
  using namespace nbstack;
  isdvbz = false;
  const rt::ftext<6> code(op);
  const std::string_view name = code.trimmed();
  const binary_rule* rule = nullptr;
  for (const binary_rule& r : binary_rules) {
    if (r.op == name) rule = &r;
  }
  if (rule == nullptr) stop("NBRWOB", errmes, "E-UNEXPECTED OPERATION [2]:" + code.str(), prog_err_id);
  if (tpvtsk < 2 || tpopsk < 1) stop("NBRWOB", errmes, "E-TOO FEW VALUES ON STACK", prog_err_id);

  const char tl = vtsk(tpvtsk - 1), tr = vtsk(tpvtsk);
  const std::int32_t nl = velsk(tpvtsk - 1), nr = velsk(tpvtsk);
  // First record of the left operand; the right one follows it directly. With tpvesk 10, nl 3 and
  // nr 2, s is 6, the left operand is 6 to 8 and the right one 9 to 10.
  const std::int32_t s = tpvesk - nl - nr + 1;
  if (!types_accepted(*rule, tl, tr)) {
    kx_output::kx_to_out_4('t', 0, "LV1=", m_str::str_from_int(nl), ", LV2=", m_str::str_from_int(nr));
    // The counts have not been checked yet at this point, so s may lie below the first record.
    for (std::int32_t i = std::max(s, 1); i <= tpvesk; ++i) {
      kx_output::kx_to_out_3('t', 0, "VESK(", m_str::str_from_int(i), ")=" + quoted(vesk(i).trimmed()));
    }
    kx_output::kx_to_out_1('t', 0, " NBRWOB. OP=" + quoted(name));
    kx_output::kx_to_out_1('t', 0, " NBRWOB. VT1=" + quoted(std::string(1, tl)) + ", VT2=" + quoted(std::string(1, tr)));
    stop("NBRWOB", errmes, "E-Unexpected value types", prog_err_id);
  }
  const std::int32_t lo = oelsk(tpopsk);
  const char cl = ecsk(tpvtsk - 1), cr = ecsk(tpvtsk);
  if (!is_class(cl) || !is_class(cr)) stop("NBRWOB", errmes, "E-unexpected expression complexity", prog_err_id);
  // AND adds no parentheses of its own. An OR must arrive already wrapped by nbrwoe, which keeps
  // the parentheses of logical values and gives them class "t".
  if (name == "AND" && (cl == 'w' || cr == 'w')) stop("NBRWOB", errmes, "E-Unexpected EC for AND", prog_err_id);
  // A count that does not fit the stacks would move records from outside them.
  if (nl < 0 || nr < 0 || s < 1 || lo < 0 || lo > tpoesk) stop("NBRWOB", errmes, "E-LV error", prog_err_id);
  char cls = rule->cls;
  // The class of a quotient is a setting. With "s" it is enclosed as a divisor or an operand of ^;
  // with "w" also as any operand of a product or as a dividend.
  if (cls == '/') {
    cls = divisionecskchar;
    if (cls != 's' && cls != 'w') {
      stop("NBRWOB", errmes, "E-Unexpected value for DivisionECSKChar:" + std::string(1, cls), prog_err_id);
    }
  }

  const bool encl = encloses_left(name, cl), encr = encloses_right(name, cr);
  const bool star = name == "SM" && cr == 's';  // one "*" stands for the operator's own records
  const std::int32_t middle = star ? 1 : lo;
  // The operands are already counted in tpvesk, so only the operator and one record per
  // parenthesis are added. This must precede the writes below, which do not grow the stack.
  ensure_vesk(static_cast<std::int64_t>(tpvesk) + middle + (encl ? 2 : 0) + (encr ? 2 : 0), errmes);

  // The result is written from s on, over the operands themselves. Without these copies, an
  // opening parenthesis or the operator would overwrite records still to be moved.
  const auto left = take(vesk, s, nl), right = take(vesk, s + nl, nr);
  const auto ops = take(oesk, tpoesk - lo + 1, lo);
  std::int32_t p = s;
  if (encl) p += write_op(p, "(", errmes);
  p += put(left, p);
  if (encl) p += write_op(p, ")", errmes);
  p += star ? write_op(p, "*", errmes) : put(ops, p);
  if (encr) p += write_op(p, "(", errmes);
  p += put(right, p);
  if (encr) p += write_op(p, ")", errmes);

  // With s 6, operands of 3 and 2 records, a one-record operator and the right side enclosed,
  // count is 3+1+1+2+1 = 8 and the new tpvesk is 13. The left operand's stack entry is reused for
  // the result.
  const std::int32_t count = p - s;
  --tpvtsk;
  vtsk(tpvtsk) = rule->result == '=' ? tl : rule->result;
  velsk(tpvtsk) = count;
  ecsk(tpvtsk) = cls;
  tpvesk = s - 1 + count;
  // Pops all `lo` records of the operator, even when a single "*" was written in their place.
  tpoesk -= lo;
  --tpopsk;
  if (count < 0) stop("NBRWOB", errmes, "E-New LV error", prog_err_id);
}

// ---- prefix operators -------------------------------------------------------

void nbrwou(std::string_view op, rt::text_ref errmes) {
  using namespace nbstack;
  kx_callinfo::scope ci("NBRWOU");
  const rt::ftext<6> code(op);
  const std::string_view name = code.trimmed();
  if (name != "RP" && name != "RN" && name != "VP" && name != "VN" && name != "NOT") {
    stop("NBRWOU", errmes, "E-UNEXPECTED OPERATION [2]:" + code.str(), prog_err_id);
  }
  if (tpvtsk < 1 || tpopsk < 1) stop("NBRWOU", errmes, "E-TOO FEW VALUES ON STACK", prog_err_id);
  const char type = vtsk(tpvtsk);
  if ((name == "RP" || name == "RN") && type != 'r') {
    kx_output::kx_to_out_2('t', 0, "AreFixing is ", m_str::str_from_bool(nbrw.arefixing));
    kx_output::kx_to_out_1('t', 0, "VT=" + quoted(std::string(1, type)) + ", OP=" + quoted(name));
    stop("NBRWOU", errmes, "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:" + std::string(1, type), prog_err_id);
  }
  if ((name == "VP" || name == "VN") && type != 'v') {
    stop("NBRWOU", errmes, "E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:" + std::string(1, type), prog_err_id);
  }
  if (name == "NOT" && type != 'l') {
    stop("NBRWOU", errmes, "E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:" + std::string(1, type), prog_err_id);
  }
  const std::int32_t lo = oelsk(tpopsk), n = velsk(tpvtsk);
  const char cls = ecsk(tpvtsk);
  if (!is_class(cls)) stop("NBRWOU", errmes, "E-Unexpected expression complexity", prog_err_id);
  // A plus sign changes nothing, so RP and VP skip this block: their records are dropped and the
  // value keeps its records and class.
  if (name != "RP" && name != "VP") {
    // Comparisons and parenthesised conditions have class "t", so the operand of NOT never needs
    // parentheses added here.
    if (name == "NOT" && cls != 't') stop("NBRWOU", errmes, "E-NOT only applies to t", prog_err_id);
    const std::int32_t first = tpvesk - n + 1;
    if (n < 0 || first < 1 || lo < 0 || lo > tpoesk) stop("NBRWOU", errmes, "E-LV error", prog_err_id);
    const bool enclose = cls == 'w';
    // A "v" product built by SM starts with its real factor, so the sign in front of it is written
    // as the real one, RN, in one record.
    const bool rn_token = name == "VN" && cls == 's';
    const std::int32_t part = rn_token ? 1 : lo;
    ensure_vesk(static_cast<std::int64_t>(tpvesk) + part + (enclose ? 2 : 0), errmes);
    // The operand moves up to make room for the sign, so it is copied first. With first 6, n 2, a
    // one-record sign and class "w", the output fills 6 to 10 and the length becomes 5.
    const auto operand = take(vesk, first, n);
    const auto ops = take(oesk, tpoesk - lo + 1, lo);
    std::int32_t p = first;
    p += rn_token ? write_op(p, "RN", errmes) : put(ops, p);
    if (enclose) p += write_op(p, "(", errmes);
    p += put(operand, p);
    if (enclose) p += write_op(p, ")", errmes);
    velsk(tpvtsk) = p - first;
    tpvesk = p - 1;
    // Once enclosed, the operand counts as a closed term; without parentheses it keeps the class
    // it had.
    if (enclose) ecsk(tpvtsk) = 't';
  }
  tpoesk -= lo;
  --tpopsk;
}

// ---- closing constructs -----------------------------------------------------

namespace {

struct closing_rule {
  std::string_view open, close, types;
};

// The pairs allowed, with the value types each may hold. RSUM and VSUM share the closing ESUM and
// differ in type, a function argument must be real, and BCE can be closed by its own ECE or by the
// ESUM of the sum around it.
constexpr closing_rule closing_rules[] = {
    {"BEQ", "EEQ", "rv"},     {"BFM", "EFM", "r"},     {"BUD", "EUD", "r"},   {"RSUM", "ESUM", "r"},
    {"VSUM", "ESUM", "v"},    {"RPROD", "EPROD", "r"}, {"MAXS", "EMAXS", "r"}, {"MINS", "EMINS", "r"},
    {"ALL", "EALL", "rv"},    {"BCOND", "ECOND", "l"}, {"BFARG", "EFARG", "r"}, {"BCE", "ECE", "rv"},
    {"BCE", "ESUM", "rv"},    {"(", ")", "rvl"},
};

}  // namespace

// There are three outcomes: parentheses around a non-logical value are dropped, a condition moves
// from vesk to oesk, and anything else is wrapped in place on vesk. Each one pops the opening
// operator.
void nbrwoe(const formula_rewriter::records& rdarr, std::string_view topop, std::string_view tkop,
            std::int32_t stpos, std::int32_t nxtpos, std::int32_t& anxst, rt::text_ref errmes) {
  using namespace nbstack;
  const std::string_view open = rt::trim(topop), close = rt::trim(tkop);
  const closing_rule* rule = nullptr;
  for (const closing_rule& r : closing_rules) {
    if (r.open == open && r.close == close) rule = &r;
  }
  if (rule == nullptr) stop("NBRWOE", errmes, "E-UNEXPECTED OPERATIONS", prog_err_id);
  if (tpvtsk < 1 || tpopsk < 1) stop("NBRWOE", errmes, "E-TOO FEW VALUES", prog_err_id);
  const char t = vtsk(tpvtsk);
  if (rule->types.find(t) == std::string_view::npos) {
    kx_output::kx_to_out_1('t', 0, "NBRWOE. VT=" + quoted(std::string(1, t)));
    kx_output::kx_to_out_1('t', 0, "NBRWOE. TOPOP=" + quoted(open) + ", TKOP=" + quoted(close));
    stop("NBRWOE", errmes, "E-UNEXPECTED VALUE TYPE: " + std::string(1, t), prog_err_id);
  }
  // Here the ESUM belongs to the enclosing sum, so its records are not used. A one-record ECE is
  // written for the BCE instead, and rdarr is not read, which is why the range check below skips
  // this case.
  const bool ece_for_esum = open == "BCE" && close == "ESUM";
  const std::int32_t lo1 = oelsk(tpopsk), lv1 = velsk(tpvtsk);
  const std::int32_t lo2 = ece_for_esum ? 1 : nxtpos - stpos;
  if (!is_class(ecsk(tpvtsk))) stop("NBRWOE", errmes, "E-Unexpected expression complexity", prog_err_id);
  // Counts that do not fit the stacks would move records from outside them.
  if (lo1 < 0 || lo1 > tpoesk || lv1 < 0 || lv1 > tpvesk || lo2 < 0 ||
      (!ece_for_esum && (stpos < 1 || nxtpos - 1 > rdarr.size()))) {
    stop("NBRWOE", errmes, "E-LV error", prog_err_id);
  }

  // The class stays as it was, so a sum is still "w" and nbrwob or nbrwou puts parentheses back
  // where they matter. Logical values go on to the wrapping below and become class "t", which NOT
  // and AND rely on.
  if (close == ")" && t != 'l') {  // parentheses around a value leave no trace
    tpoesk -= lo1;
    --tpopsk;
    return;
  }

  if (close == "ECOND") {  // the condition joins the element of the enclosing construct
    if (tpopsk < 2) stop("NBRWOE", errmes, "E-Unexp OPSK at ECOND", prog_err_id);
    const std::string_view below = opsk(tpopsk - 1).trimmed();
    if (below != "ALL" && below != "VSUM" && below != "RSUM" && below != "RPROD" && below != "MAXS" &&
        below != "MINS" && below != "BCE") {
      stop("NBRWOE", errmes, "E-Unexp OPSK at ECOND", prog_err_id);
    }
    ensure_oesk(static_cast<std::int64_t>(tpoesk) + lv1 + lo2, errmes);
    std::int32_t p = tpoesk + 1;
    // The opening records of BCOND already lie directly above those of the enclosing construct on
    // oesk. Appending the condition and the ECOND records makes one unbroken run.
    for (std::int32_t k = tpvesk - lv1 + 1; k <= tpvesk; ++k) oesk(p++) = vesk(k);
    for (std::int32_t k = stpos; k < nxtpos; ++k) oesk(p++) = rdarr(k);
    tpvesk -= lv1;
    tpoesk += lv1 + lo2;
    --tpopsk;
    // The enclosing construct takes over the whole run: 4 records of its own, 1 for BCOND, 5 of
    // condition and 1 for ECOND make 11. They are written in front of the body when that construct
    // closes.
    oelsk(tpopsk) += lo1 + lv1 + lo2;
    --tpvtsk;
    return;
  }

  // Wrap: opening element, body, closing records.
  ensure_vesk(static_cast<std::int64_t>(tpvesk) + lo1 + lo2, errmes);
  // Moves the body up from its last record down, since the ranges can overlap. With tpvesk 10, lv1
  // 3 and lo1 1, records 10, 9, 8 go to 11, 10, 9, the opening element takes 8 and the closing
  // records start at 12.
  for (std::int32_t i = 0; i < lv1; ++i) vesk(tpvesk + lo1 - i) = vesk(tpvesk - i);
  for (std::int32_t j = 1; j <= lo1; ++j) vesk(tpvesk - lv1 + j) = oesk(tpoesk - lo1 + j);
  const std::int32_t at = tpvesk + lo1 + 1;
  if (ece_for_esum) {
    // The room and the new length were computed with lo2 as 1, so any other count would leave them
    // wrong.
    if (write_op(at, "ECE", errmes) != 1) stop("NBRWOE", errmes, "LO2 /= N1", user_err_id);
  } else {
    for (std::int32_t k = 0; k < lo2; ++k) vesk(at + k) = rdarr(stpos + k);
  }
  tpvesk += lo1 + lo2;
  velsk(tpvtsk) = lo1 + lv1 + lo2;
  ecsk(tpvtsk) = 't';
  // The body now starts after the opening element just inserted; the shifts add up when several of
  // these constructs close in turn.
  if (close == "EEQ" || close == "EFM" || close == "EUD" || close == "EALL") anxst += lo1;
  tpoesk -= lo1;
  --tpopsk;
}

// ---- function calls ---------------------------------------------------------

void nbrwof(std::int32_t& state, std::string_view tktp, std::string_view tkop, std::string_view chr,
            std::int32_t lchar, rt::text_ref errmes) {
  using namespace nbstack;
  using namespace nbfvim;
  const std::string_view kind = rt::trim(tktp), op = rt::trim(tkop);
  if (state == 1) {
    if (kind != "fn") stop("NBRWOF", errmes, "E-Expected function", prog_err_id);
    // The length is clamped to the text: 12 with an 8-character `chr` gives 8, and a negative
    // length gives an empty name.
    const std::string_view fname = chr.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(
                                                     lchar, 0, static_cast<std::int32_t>(chr.size()))));
    std::int32_t n = 0;
    nbttk(0, mmvesk, "MMVESK", vesk, tpvesk + 1, "fn", 0, fname, n, errmes);
    tpvesk += n;
    // Type "f" with a blank class marks the call as unfinished. The entry stays below its
    // arguments and collects their records until the closing parenthesis makes it a real term.
    push_value('f', ' ', n, errmes);
    state = 6;
    if (tpfsknbrwof >= mmfsknbrwof) {
      // The added 3 lets a stack of size 0 grow: 0 becomes 3, and 4 becomes 15.
      const auto size = static_cast<std::int32_t>(std::min<std::int64_t>(3LL * mmfsknbrwof + 3, INT32_MAX));
      nbafsknbrwof("d", size, size, errmes);
    }
    // One entry per open call, so a call inside an argument sits above the outer one until its own
    // ")" pops it.
    ++tpfsknbrwof;
    fnsknbrwof(tpfsknbrwof) = fname;
    fnvtsknbrwof(tpfsknbrwof) = ' ';
    fnnasknbrwof(tpfsknbrwof) = 0;
    return;
  }
  if (state != 6 && state != 7 && state != 8) stop("NBRWOF", errmes, "E-Unexpected state", prog_err_id);
  if (kind != "op") {
    kx_output::kx_to_out_3('t', 0, "STATE=", m_str::str_from_int(state), ", TKTP=" + quoted(kind));
    stop("NBRWOF", errmes, "E-Expected operator", prog_err_id);
  }
  if (state == 6 && op == "(") {
    if (tpvtsk < 1) stop("NBRWOF", errmes, "E-Expected TPVTSK at least 1", prog_err_id);
    const std::int32_t n = write_op(tpvesk + 1, "(", errmes);
    state = 7;
    tpvesk += n;
    // The parenthesis belongs to the function's own value, so its count grows instead of a new
    // value being pushed.
    velsk(tpvtsk) += n;
    return;
  }
  if (state == 7 && op == "BFARG") {
    // The argument is then read as an ordinary expression from state 1. Its BFARG waits on the
    // operator stack until nbrwoe meets the EFARG and wraps the argument.
    push_operator(tkop, errmes);
    std::int32_t n = 0;
    nbttk(0, mmoesk, "MMOESK", oesk, tpoesk + 1, "op", 0, op, n, errmes);
    tpoesk += n;
    oelsk(tpopsk) = n;
    state = 1;
    return;
  }
  if (state == 8 && (op == "," || op == ")")) {
    if (tpvtsk < 2) stop("NBRWOF", errmes, "E-Expected TPVTSK at least 2", prog_err_id);
    const std::int32_t n = write_op(tpvesk + 1, op, errmes);
    tpvesk += n;
    --tpvtsk;
    // The argument's records already follow the function's on vesk, so joining them only takes
    // adding counts: 2 so far, 5 for the argument and 1 for the separator give 8.
    velsk(tpvtsk) += velsk(tpvtsk + 1) + n;
    if (op == ",") {
      state = 7;
      return;
    }
    // The finished call is a closed real term, so products, quotients and sums use it without
    // parentheses.
    vtsk(tpvtsk) = 'r';
    ecsk(tpvtsk) = 't';
    state = 2;
    if (tpfsknbrwof > 0) {
      --tpfsknbrwof;
    } else {
      kx_output::kx_to_out_2('t', 0, "\\\\n  tpfskNBRWOF=", m_str::str_from_int(tpfsknbrwof));
      stop("NBRWOF", errmes, "E-Expect tpfskNBRWOF>0 at end of a function", prog_err_id);
    }
    return;
  }
  // Reached when the state is known but the operator does not fit it, such as a "," where state 6
  // needs "(".
  kx_output::kx_to_out_3('t', 0, "STATE=", m_str::str_from_int(state), ", TKOP=" + quoted(op));
  stop("NBRWOF", errmes, "E-Unexpected operator for this state", prog_err_id);
}
