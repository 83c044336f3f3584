// Typed holders through which the values of one coefficient or variable are
// passed: fifteen array views per type, component k with k dimensions for
// k = 1 .. 7 and components 8 to 15 with seven. A caller points the component
// whose rank equals the coefficient's number of dimensions at its array.
#pragma once

#include <array>
#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace ngbas1 {

// Command-file parameters from the command line ("-p0=" .. "-p9=") and the
// new Command file of "-newcmf=", set by the main program before the
// Command file is read.
// Indexed 0 to 9 like the options.
inline std::array<rt::ftext<512>, 10> cmfparam;
inline std::array<bool, 10> cmfparamset{};
inline std::array<std::int32_t, 10> lencmfparam{};
inline bool newcmfsetcommandline = false;
inline rt::ftext<512> newcmfnamecommandline;
// 1 when the substituted lines were written to the new Command file.
inline std::int32_t newcmffilewritten = 0;
// The Command file the new one was made from (named in the end-of-run note).
inline rt::ftext<512> origcmfname;

// Run choices read from the option statements: how assertion failures are
// treated ("y" fatal, "w" warn, "n" ignore), and the homogeneity check and
// automated homogeneity simulation asked for ("r" real, "n" nominal, blank
// none).
inline char doasch = 'y';
inline char homotypetocheck = ' ';
inline char autohomosimtodo = ' ';
// --- VPQ types of the variables: how a variable moves in a homogeneity
// test (value, price, quantity, none, not given) ---
inline constexpr char vpqtypenone = 'n';
inline constexpr char vpqtypeprice = 'p';
inline constexpr char vpqtypequantity = 'q';
inline constexpr char vpqtypevalue = 'v';
inline constexpr char vpqtypeunspecified = 'u';
// --- end of the VPQ types ---

// Names of the run's files and work files, set when the run set-up opens
// them (the Solution file's stem gives most work-file names).
inline rt::ftext<512> eqsfil, bcvfil, slnfil, ewkfil, uwfil, swkfil, pwkfil, dspfil, dwkfil, iwkfil, pnsfil, ensfil,
    slxfil, rdtfil;
// The file of assertion failures and arithmetic problems.
inline rt::ftext<512> assertfailfilename;
inline std::int32_t assertfailunit = 0;
inline bool assertfailopen = false;
// --- Failed assertions and the values file of assertion and arithmetic
// failures: the failing elements of the current assertion, and the headers
// written to the values file so far (one sequence for assertion and
// arithmetic-error reports, "0001" to "9999") ---
inline std::int32_t numassfailpos = 0;
inline std::int32_t numheadassertfailwritten = 0;
inline void reset_failure_counts() {
  numassfailpos = 0;
  numheadassertfailwritten = 0;
}
// --- end ---
// Coefficients are held in double precision.
inline bool usedoublec = false;
// --- Precision of the update arrays and of the variables' values (8-byte
// reals when set, else 4-byte) ---
inline bool usedoubleu = false;
inline bool usedoublev = false;
// --- end ---
// The run's scratch folder (named after the Command file).
inline rt::ftext<512> progscratchdir;
// --- Memory modes of a data job (set by the main program): coefficients
// freed after their last use, and in minimum memory also parked on scratch
// files between statements ---
inline bool datamaniplowmem = false;
inline bool datamanipminmem = false;
// Assertion warnings given so far, after how many the per-element reports
// stop, and the most failing elements reported per assertion.
inline std::int32_t naswn = 0, mxaswn = 5, mxassfailpos = 20;
inline void reset_memory_modes() {
  datamaniplowmem = datamanipminmem = false;
  naswn = 0, mxaswn = 5, mxassfailpos = 20;
}
// --- end of the memory modes ---

struct tpcsvcrpointers {
  rt::farray_view<float, 1> prvalues1;
  rt::farray_view<float, 2> prvalues2;
  rt::farray_view<float, 3> prvalues3;
  rt::farray_view<float, 4> prvalues4;
  rt::farray_view<float, 5> prvalues5;
  rt::farray_view<float, 6> prvalues6;
  rt::farray_view<float, 7> prvalues7;
  rt::farray_view<float, 7> prvalues8;
  rt::farray_view<float, 7> prvalues9;
  rt::farray_view<float, 7> prvalues10;
  rt::farray_view<float, 7> prvalues11;
  rt::farray_view<float, 7> prvalues12;
  rt::farray_view<float, 7> prvalues13;
  rt::farray_view<float, 7> prvalues14;
  rt::farray_view<float, 7> prvalues15;
};

struct tpcsvcdpointers {
  rt::farray_view<double, 1> pdvalues1;
  rt::farray_view<double, 2> pdvalues2;
  rt::farray_view<double, 3> pdvalues3;
  rt::farray_view<double, 4> pdvalues4;
  rt::farray_view<double, 5> pdvalues5;
  rt::farray_view<double, 6> pdvalues6;
  rt::farray_view<double, 7> pdvalues7;
  rt::farray_view<double, 7> pdvalues8;
  rt::farray_view<double, 7> pdvalues9;
  rt::farray_view<double, 7> pdvalues10;
  rt::farray_view<double, 7> pdvalues11;
  rt::farray_view<double, 7> pdvalues12;
  rt::farray_view<double, 7> pdvalues13;
  rt::farray_view<double, 7> pdvalues14;
  rt::farray_view<double, 7> pdvalues15;
};

struct tpcsvcipointers {
  rt::farray_view<std::int32_t, 1> pivalues1;
  rt::farray_view<std::int32_t, 2> pivalues2;
  rt::farray_view<std::int32_t, 3> pivalues3;
  rt::farray_view<std::int32_t, 4> pivalues4;
  rt::farray_view<std::int32_t, 5> pivalues5;
  rt::farray_view<std::int32_t, 6> pivalues6;
  rt::farray_view<std::int32_t, 7> pivalues7;
  rt::farray_view<std::int32_t, 7> pivalues8;
  rt::farray_view<std::int32_t, 7> pivalues9;
  rt::farray_view<std::int32_t, 7> pivalues10;
  rt::farray_view<std::int32_t, 7> pivalues11;
  rt::farray_view<std::int32_t, 7> pivalues12;
  rt::farray_view<std::int32_t, 7> pivalues13;
  rt::farray_view<std::int32_t, 7> pivalues14;
  rt::farray_view<std::int32_t, 7> pivalues15;
};

struct tpcscpointers {
  rt::farray_view<char, 1> pcvalues1;
};

// Dummy targets at which the value holders are parked before one of them is
// pointed at an object's array: rank R, extent 1 in every dimension.
inline rt::farray<char, 1> tempca1{1};
inline rt::farray<char, 2> tempca2{1, 1};
inline rt::farray<char, 3> tempca3{1, 1, 1};
inline rt::farray<char, 4> tempca4{1, 1, 1, 1};
inline rt::farray<char, 5> tempca5{1, 1, 1, 1, 1};
inline rt::farray<char, 6> tempca6{1, 1, 1, 1, 1, 1};
inline rt::farray<char, 7> tempca7{1, 1, 1, 1, 1, 1, 1};
inline rt::farray<std::int32_t, 1> tempia1{1};
inline rt::farray<std::int32_t, 2> tempia2{1, 1};
inline rt::farray<std::int32_t, 3> tempia3{1, 1, 1};
inline rt::farray<std::int32_t, 4> tempia4{1, 1, 1, 1};
inline rt::farray<std::int32_t, 5> tempia5{1, 1, 1, 1, 1};
inline rt::farray<std::int32_t, 6> tempia6{1, 1, 1, 1, 1, 1};
inline rt::farray<std::int32_t, 7> tempia7{1, 1, 1, 1, 1, 1, 1};
inline rt::farray<double, 1> tempda1{1};
inline rt::farray<double, 2> tempda2{1, 1};
inline rt::farray<double, 3> tempda3{1, 1, 1};
inline rt::farray<double, 4> tempda4{1, 1, 1, 1};
inline rt::farray<double, 5> tempda5{1, 1, 1, 1, 1};
inline rt::farray<double, 6> tempda6{1, 1, 1, 1, 1, 1};
inline rt::farray<double, 7> tempda7{1, 1, 1, 1, 1, 1, 1};
inline rt::farray<float, 1> tempra1{1};
inline rt::farray<float, 2> tempra2{1, 1};
inline rt::farray<float, 3> tempra3{1, 1, 1};
inline rt::farray<float, 4> tempra4{1, 1, 1, 1};
inline rt::farray<float, 5> tempra5{1, 1, 1, 1, 1};
inline rt::farray<float, 6> tempra6{1, 1, 1, 1, 1, 1};
inline rt::farray<float, 7> tempra7{1, 1, 1, 1, 1, 1, 1};

// Park the holders of ranks 1 to 7 at the dummy targets (members 8 to 15
// are left as they are).
void nginitcp(tpcscpointers& cscp, rt::text_ref errmes);
void nginitipv3(tpcsvcipointers& cvip, rt::text_ref errmes);
void nginitdpv3(tpcsvcdpointers& cvdp, rt::text_ref errmes);
void nginitspv3(tpcsvcrpointers& cvrp, rt::text_ref errmes);

// The updated-value work file of multi-step solution `kmstsl` (1 to 3; 4
// the extrapolated result) of subinterval `ksint`: the Command file's name
// less its suffix, "-" ksint ["-" kmstsl], ".uc5" to ".uc8".
void getucxfilename(std::int32_t kmstsl, std::int32_t ksint, rt::text_ref filename);

// The program's kind (generated program or interpreting solver) and the
// stems of its two auxiliary files (the program's own name by default).
inline bool isngprog = false;
inline bool isfalvor = false;
inline rt::ftext<512> axsfil{"voskuv7-dv"};
inline rt::ftext<512> axtfil{"voskuv7-dv"};
// The largest residual ratios of the whole simulation (a servant hands its
// own back to the master, which keeps the larger of each).
inline float maxresidrat1wholesim = 0.0F, maxresidrat2wholesim = 0.0F, maxresidrat3wholesim = 0.0F;
// The NRO and stored-input files the translator used (header TSFN).
inline rt::ftext<512> nrofilename;
inline rt::ftext<512> nimrostifilename;

// ---- Set expressions: operator codes, per-set term lists and the
// evaluator's working stacks. ----------------------------------------------
//
// A set may be defined by an expression over other sets and quoted single
// elements; each expression is kept as a flat list of integer terms:
//   t > 0          the set numbered t
//   -19 <= t <= -1 an operator (only -1 to -7 are defined)
//   t <= -20       the singleton k = -t - 20 of this expression, whose
//                  element name is kept in setsingletonarray
// The terms of set s follow those of sets 1 .. s-1 in setexparray, and its
// singleton names those of sets 1 .. s-1 in setsingletonarray.
inline constexpr std::int32_t lbint = -1, rbint = -2, unionint = -3, intersectint = -4, plusint = -5,
                              complementint = -6, relativecomplementint = -7;
inline constexpr char lbchar = '(', rbchar = ')', unionchar = 'u', intersectchar = 'i', pluschar = '+',
                      complementchar = '-', relativecomplementchar = '\\';
inline constexpr std::int32_t addforsingleton = 20;
// Kinds of set definitions and special values used by other tables.
inline constexpr std::int32_t setcomplementint = -100, setequalityint = -130, setproductint = -140,
                              setexpressionint = -150, setconditionint = -200, setrankedint = -210,
                              itindexnssmapint = -500, sszunknownset = -1;
inline constexpr char setequalitystcui = '=', setproductstcui = 'p', setexpressionstcui = 'e',
                      setrankedstcui = 'r';
// Formula codes of the left-hand-side coefficient column.
inline constexpr std::int32_t fmdeterminesetlhscsn = -1, fmassertionlhscsn = -100, fmcyclelhscsn = -101,
                              fmbreaklhscsn = -102;

// Per-set expression arrays. The dimension variable holds the size asked
// for; an array asked for with 0 entries still holds one.
inline rt::farray<std::int32_t, 1> ntermssetexp, setexparray, numsetsingleton;
inline rt::farray<rt::ftext<12>, 1> setsingletonarray;
inline std::int32_t dimntermssetexp = 0, dimsetexparray = 0, dimnumsetsingleton = 0, dimsetsingletonarray = 0;

// The evaluator's stacks: operands (first element in the element stack,
// element count, first and last term), elements (short and long names),
// operators (character, "B" marks the bottom, and the term's position).
inline rt::farray<std::int32_t, 1> setexpstartstack, setexpsizestack, setexpstposstack, setexpendposstack;
inline rt::farray<rt::ftext<12>, 1> setexpeltstack;
inline rt::farray<rt::ftext<40>, 1> setexplongeltstack;
inline rt::farray<char, 1> setexpopstack;
inline rt::farray<std::int32_t, 1> setexpopposstack;
inline std::int32_t dimsetexpstack = 0, dimsetexpeltstack = 0, dimsetexpopstack = 0;
inline std::int32_t topsetexpstack = 0, topsetexpeltstack = 0, topsetexpopstack = 0;

// The three stacks at 2 entries each (`uselowvalues`, to exercise their
// growth) or at 100 operands, 20000 elements and 100 operators.
void ngasetexpstack(bool uselowvalues, rt::text_ref errmes);
// Stack growth, keeping entries; the new size must be larger.
void ngrasetexpstack(std::int32_t newsize, rt::text_ref errmes);
void ngrasetexpeltstack(std::int32_t newsize, rt::text_ref errmes);
void ngrasetexpopstack(std::int32_t newsize, rt::text_ref errmes);
// The two count arrays, all 0, and their growth (new entries 0). Only the
// term counts insist on growing; the singleton counts keep what fits.
void ngantermssetexp(std::int32_t dim, rt::text_ref errmes);
void nganumsetsingleton(std::int32_t dim, rt::text_ref errmes);
void ngantermnsing(std::int32_t dim, rt::text_ref errmes);
void ngrantermssetexp(std::int32_t newsize, rt::text_ref errmes);
void ngranumsetsingleton(std::int32_t newsize, rt::text_ref errmes);
void ngrantermnsing(std::int32_t newsize, rt::text_ref errmes);
// The term and singleton-name arrays (contents not set) and their growth.
void ngasetexparray(std::int32_t dim, rt::text_ref errmes);
void ngrasetexparray(std::int32_t newsize, rt::text_ref errmes);
void ngasetsingletonarray(std::int32_t dim, rt::text_ref errmes);
void ngrasetsingletonarray(std::int32_t newsize, rt::text_ref errmes);

// The expressions of sets 1 .. numst on a Header Array file: "NTSE" term
// counts, "SXPA" terms, "NSSG" singleton counts, "SSGA" singleton names.
// The count arrays must hold numst entries; the reader allocates the other
// two, each only once the header of its entries is on the file with as many
// as its counts add up to (else the file is damaged, 15500, naming both
// headers). A file without "NTSE" defines no set by an expression.
void ngwrsetexpinfo(std::int32_t numst, std::int32_t outunit, rt::text_ref errmes);
void ngrdsetexpinfo(std::int32_t numst, std::int32_t readunit, rt::text_ref errmes);

// Operator codes and characters.
char ngsetopaschar(std::int32_t thisopint, rt::text_ref errmes);
bool ngintissetop(std::int32_t thisint, char& intasopchar, rt::text_ref errmes);
std::int32_t ngsetopasint(char thisop, rt::text_ref errmes);

// Frees the set-expression arrays and stacks and zeroes their sizes.
void reset_setexp();
// ---- end of set expressions ------------------------------------------------

}  // namespace ngbas1

// --- The least accuracy faces (out of 10) the command line asks for: of a
// subinterval's variables and data, and of the whole run's ---
namespace ngbas1 {
inline bool minvfacesetcommandline = false, mindfacesetcommandline = false;
inline bool minoallvfacesetcommandline = false, minoalldfacesetcommandline = false;
inline std::int32_t minvfaceintcommandline = 0, mindfaceintcommandline = 0;
inline std::int32_t minoallvfaceintcommandline = 0, minoalldfaceintcommandline = 0;
}  // namespace ngbas1
// --- end ---
