// Module table: new-entry defaults, the resizes of its lists and of further
// model-table lists, and storage names.
#include "solver/model/table.h"

#include <cstdio>
#include <string>

#include "solver/base/termination.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/table_growth.h"

namespace table {

namespace nb = nbngcom1;

// Overwrites the columns of entry n listed here, so a slot used before keeps nothing in them.
// There is no range check on n. A column added to the set table needs its default here as well.
void nbnewst(std::int32_t n) {
  nb::stnam(n) = "";
  nb::stszub(n) = 0;
  nb::stnamedby(n) = 'u';
  nb::stszst(n) = 'u';
  nb::stadd(n) = 0;
  nb::stelst(n) = 'u';
  nb::stszcn(n) = 0;
  nb::stelfn(n) = 0;
  nb::stelhd(n) = "";
  // The type is left blank for the caller to fill in; wrssmp writes this letter to the file
  // without checking it.
  nb::sttp(n) = ' ';
  // A new set counts as ordinary. The subset writer accepts only 'n' and 'y' here, so this column
  // cannot be left blank like the type.
  nb::stpostsim(n) = 'n';
  nb::stiscn(n) = 0;
  nb::stiecn(n) = 0;
  nb::stisin(n) = 0;
  nb::stiein(n) = 0;
  nb::stistm(n) = "";
}

void nbnewvc(std::int32_t n) {
  nb::vcnam(n) = "";
  nb::vcnind(n) = 0;
  nb::vctp(n) = 'p';
  nb::vclsbn(n) = 0;
  nb::vcstnp(n) = 0;
  nb::vcbseq(n) = 0;
  nb::vcbsor(n) = 0;
  nb::vcstat(n) = 'c';
  nb::vclb(n) = "";
  nb::ncsmvc(n) = 0;
  nb::vcsm(n) = false;
  nb::vclev(n) = 0;
  nb::vclevc(n) = "";
  nb::vcvpqtype(n) = 'u';
  nb::vchasios(n) = 'n';
}

void nbnewcs(std::int32_t n) {
  nb::csnam(n) = "";
  nb::cslsbn(n) = 0;
  nb::cslmdn(n) = 0;
  nb::csdif(n) = 0;
  nb::csnind(n) = 0;
  nb::csstnp(n) = 0;
  nb::cslb(n) = "";
  // While the type is blank, nbcdcuvn refuses this coefficient a double precision name, because it
  // asks for type 'r'.
  nb::cstp(n) = ' ';
  nb::csiufm(n) = 'n';
  nb::csmptp(n) = "? ";
  nb::cspostsim(n) = 'n';
  nb::csmpdm(n) = 0;
  nb::csmpcd(n) = 0;
  nb::csas(n) = 'n';
  nb::csvrp(n) = 0;
  nb::cssm(n) = false;
  nb::csow(n) = false;
  nb::csvpqtype(n) = 'u';
  nb::cschlen(n) = 0;
}

void nbnewrd(std::int32_t n) {
  nb::rdcsn(n) = 0;
  nb::rdfln(n) = 0;
  nb::rdinit(n) = 'n';
  nb::rdud(n) = 'n';
  nb::rdtp(n) = ' ';
  nb::rdifheaderexists(n) = 'n';
  nb::rdastp(n) = 'n';
  nb::rdhd(n) = "";
  nb::rdlnm(n) = "";
  nb::rdsm(n) = false;
  // Every argument slot, whatever the read's number of arguments.
  for (std::int32_t k = 1; k <= 7; ++k) nb::rdarg(n, k) = 0;
}

void nbnewud(std::int32_t n) {
  nb::udlscn(n) = 0;
  nb::udncvi(n) = 0;
  nb::udcvip(n) = 0;
  nb::udtp(n) = 'p';
  nb::udastp(n) = 'n';
  nb::udlscs(n) = "";
}

void nbneweq(std::int32_t n) {
  nb::eqnam(n) = "";
  nb::eqnind(n) = 0;
  nb::eqstnp(n) = 0;
  nb::eqign(n) = 0;
  nb::eqstat(n) = 'c';
  nb::eqlb(n) = "";
  nb::eqsm(n) = false;
  nb::eqorig(n) = "";
  // These four positions start at -1 where the other numbers of the entry start at 0, so a test
  // for an unset position must not look for 0.
  nb::eqendename_lno(n) = -1;
  nb::eqendename_cno(n) = -1;
  nb::eqendformula_lno(n) = -1;
  nb::eqendformula_cno(n) = -1;
  nb::eqhomotopycsno(n) = 0;
}

void nbnewfm(std::int32_t n) {
  nb::fmlscs(n) = "";
  nb::fmlscn(n) = 0;
  nb::fmncsi(n) = 0;
  nb::fmcsip(n) = 0;
  nb::fminit(n) = 'n';
  // The initial-formula columns exist only once the table file has been
  // read; before that there is nothing of them to set.
  if (nb::fminitwrudv.allocated()) {
    // One allocation test stands for all four columns of this group, so they have to be allocated
    // and released together.
    nb::fminitwrudv(n) = 'n';
    nb::fminitwrudvfileno(n) = 0;
    nb::fminitwrudvheader(n) = "";
    nb::fminitwrudvlongname(n) = "";
  }
  nb::fmastp(n) = ' ';
  nb::fmtp(n) = 'u';
  nb::fmlb(n) = "";
  nb::fmsm(n) = false;
  nb::fmhasras(n) = 'n';
  nb::fmsizelhsmapinfo(n) = 0;
  nb::fmhasrandom(n) = 'n';
  nb::fmloopcontrolloopindex(n) = 0;
  nb::fmloopcontrolloopigno(n) = 0;
  nb::fmloopcontrolchecktype(n) = 'u';
}

void nbnewig(std::int32_t n) {
  nb::igtp(n) = "";
  nb::igpostsim(n) = 'n';
  nb::iglno(n) = -1;
  nb::igtbn(n) = -1;
  nb::ncsrig(n) = -1;
  nb::igcno(n) = -1;
  // As with the formulas, igsc alone decides for the whole group of nine columns. Allocating igsc
  // without the others would make the lines below write to columns that do not exist.
  if (nb::igsc.allocated()) {
    nb::igsc(n) = -1;
    nb::igec(n) = -1;
    nb::igsyer(n) = 'n';
    nb::igsmer(n) = 'n';
    nb::igiskw(n) = 'n';
    nb::igendlno(n) = -1;
    nb::igendcno(n) = -1;
    nb::igslineqn(n) = -1;
    nb::igelineqn(n) = -1;
  }
}

// The resizes from here on share one pattern: the routine's name, the request, the variable
// holding the room, then every array of that size. The count in use, here numomt, is not passed
// and stays as it was.
void nbaomt(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBAOMT", action, desval, minval, mmnomt, errmes, omtvrn);
}

// The three columns describe one row together, so they are resized in a single call and keep equal
// lengths. A new column belongs in this list and in reset_state.
void nbabst(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBABST", action, desval, minval, mmnbst, errmes, bstvrn, bsttp, bsteqn);
}

void nbanin(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBANIN", action, desval, minval, mmnin, errmes, innam, inmap, inlsbn, inblsbn, extin,
                                 indexinloop, inocsm);
}

void nbacsf(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBACSF", action, desval, minval, nb::mmncsf, errmes, nb::fmcsi);
}

void nbasmv(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBASMV", action, desval, minval, nb::dcsmvc, errmes, nb::csmvc);
}

void nbavrs(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBAVRS", action, desval, minval, nb::dcsvrs, errmes, nb::csvrst);
}

void nbacst(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBACST", action, desval, minval, nb::mmcstn, errmes, nb::csstn);
}

// Takes no minimum, unlike the keeping resizes, and the variables' argument sets have to be filled
// in again afterwards.
void nbavst(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  alloc_protocol::reallocating_resize("NBAVST", action, desval, nb::mmvstn, errmes, nb::vcstn);
}

// Both occurrence arrays share the one dimension dimvcoccinfo, so they must be resized together.
void nbalvcoccinfo(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  table_growth::resize_p_or_d("NBALVcOccInfo", action, desval, minval, nb::dimvcoccinfo, errmes, true, nb::vcoccinfo,
                              nb::vcoccsinfo);
}

void nbaleqoccinfo(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  table_growth::resize_p_or_d("NBALEqOccInfo", action, desval, minval, nb::dimeqoccinfo, errmes, true, nb::eqoccinfo);
}

// The list's count numzd is not touched here, so a caller that resizes a list in use has to bring
// the count and the entries back into line.
void nbalzd(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  alloc_protocol::reallocating_resize("NBALZD", action, desval, mmnzd, errmes, zdtype, zdcsn, zdrc);
}

// Checks the kind, then the number, then the coefficient's type, and builds the name only after
// all three. Neither output is set when a check stops the run.
void nbcdcuvn(std::string_view csvctp, std::int32_t csvcno, rt::text_ref outputstring, std::int32_t& lenoutputstring,
              rt::text_ref errmes) {
  constexpr std::string_view routine = "NBCDCUVN";
  char letter = ' ';
  if (rt::text_equal(csvctp, "cs")) {
    letter = 'C';
  } else if (rt::text_equal(csvctp, "uc")) {
    letter = 'U';
  } else if (rt::text_equal(csvctp, "vc")) {
    letter = 'V';
  } else {
    model_stops::stop(routine, errmes, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id);
  }
  // Update arrays are counted with the coefficients, so both kinds share numbering: coefficient 12
  // gives C00012 and its update array U00012.
  const std::int32_t count = letter == 'V' ? nb::numvc : nb::numcs;
  // The same message for variables: it is the one the users see.
  if (csvcno < 1 || csvcno > count)
    model_stops::stop(routine, errmes, "E-Unexpected CSVCNO for coef", termination::prog_err_id);
  // This has to follow the range check, because it uses the number as an index into cstp.
  // Variables skip it, as cstp describes coefficients only.
  if (letter != 'V' && doubleprechere && nb::cstp(csvcno) != 'r')
    model_stops::stop(routine, errmes, "E-Cannot make double precision Coef name for int coeff",
                      termination::prog_err_id);
  // Five positions for the number, leading zeros; a number too long for
  // them fills them with asterisks.
  std::string name(1, letter);
  // Number 12 gives 00012 and 99999 still fits; 100000 gives five asterisks. The name therefore
  // keeps its fixed width whatever the number.
  name += csvcno > 99999 ? std::string(5, '*') : [&] {
    char digits[12];  // room for any int, though only five digits are kept
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(csvcno));
    return std::string(digits);
  }();
  // One letter and five digits make 6, and the three letters of the ending bring it to 9. The
  // length is set by hand, so a change to the name's layout must change it too.
  lenoutputstring = 6;
  if (doubleprechere) {
    name += "DBL";
    lenoutputstring = 9;
  }
  outputstring = name;
}

}  // namespace table
