// The formula rewriter: replays one statement's token records in the order
// the generated routines evaluate it, and finds the division, power or
// function call whose number a failing routine recorded, so that the
// arithmetic-error report can print its operands as statement text.
//
// It is an operator-precedence parser over the stacks of nbstack.h and
// nbfvim.h. Values are runs of 4-character token records on `vesk` with a
// value type (`vtsk`: "r" real, "v" linear in the variables, "l" logical,
// "f" a function call being built), a record count (`velsk`) and an element
// class (`ecsk`: "t" a single term or a closed construct, "s" a product or
// an index test, "w" a sum, an alternative or a power). Operators wait on
// `opsk` with their own records on `oesk` (`oelsk` counts them). Each
// operation joins records and adds the parentheses the classes need; nothing
// is evaluated.
//
//   nbrwov2(...)          the driver: reads the tokens and applies operations
//   nbrwob(op, ...)       a binary operator on the two top values
//   nbrwou(op, ...)       a prefix operator on the top value
//   nbrwoe(...)           closes a construct (statement, sum, condition, ...)
//   nbrwof(state, ...)    the tokens of a function call
//
// Operations are numbered in the order the driver reduces them: left to
// right, an operator of equal precedence reducing the one already waiting
// first. The generated routines number their divisions, powers and function
// calls the same way.
//
// The statement is read from a private copy of its records, so the records
// the rewriter writes on `vesk` never overwrite records still to be read.
// Every inconsistency ends the run through the error stop (mostly 15300).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/model/nbstack.h"

// The rewriter only checks statements; nothing sets this true.
struct nbrw_t {
  bool arefixing = false;
};
inline nbrw_t nbrw;

namespace formula_rewriter {
// A record array the rewriter reads tokens from (1-based, 4-character cells).
using records = rt::farray<nbstack::cell, 1>;
}  // namespace formula_rewriter

// Precedence of an operator code (6 characters, blank padded); lower binds
// tighter. An empty or unknown code stops (15300).
std::int32_t nbprec(std::string_view op);

// Pushes the records rdarr(stpos) .. rdarr(nxtpos - 1) of the operator token
// whose code the caller has just pushed on opsk onto oesk, growing oesk as
// needed, and sets oelsk(tpopsk) to their count.
void nbpsop(std::int32_t rdunit, std::int32_t rddim, const formula_rewriter::records& rdarr, std::int32_t stpos,
            std::int32_t nxtpos, rt::text_ref errmes);

// Applies the binary operator `op` (on top of opsk) to the two top values.
// `dzfat` is not read; `isdvbz` comes back false.
void nbrwob(std::string_view op, bool dzfat, bool& isdvbz, rt::text_ref errmes);

// Applies the prefix operator `op` ("RP", "RN", "VP", "VN", "NOT") on top of
// opsk to the top value.
void nbrwou(std::string_view op, rt::text_ref errmes);

// Closes the construct opened by `topop` (on top of opsk) with the closing
// token `tkop`, whose records are rdarr(stpos) .. rdarr(nxtpos - 1) of the
// array the statement is read from. `anxst` (the first record of the
// statement body on vesk) moves past the opening element that a closing
// "EEQ", "EFM", "EUD" or "EALL" puts in front of the body.
void nbrwoe(const formula_rewriter::records& rdarr, std::string_view topop, std::string_view tkop,
            std::int32_t stpos, std::int32_t nxtpos, std::int32_t& anxst, rt::text_ref errmes);

// One token of a function call: state 1 the function token, 6 its "(",
// 7 the "BFARG" of an argument, 8 the "," or ")" after an argument.
// `state` comes back as the driver's next state (6, 7, 1, 7 or 2).
void nbrwof(std::int32_t& state, std::string_view tktp, std::string_view tkop, std::string_view chr,
            std::int32_t lchar, rt::text_ref errmes);

// The driver. Replays the statement whose records are vesk(rdst) ..
// vesk(rdend) (a private copy of them is read, so the output may start
// anywhere) and writes the rewritten statement to vesk from veskip + 1 on.
// With `findaritherrorexp` it counts the operations of kind `aritherrortype`
// ("divz", "power", "sqrt", "loge", "log10", "logn", "clogn") in reduction
// order; the one whose number equals that kind's counter is the failing one:
// `errorfound` true, its operands the `lenerrorexp1` records of the first
// (none for a function) and the `lenerrorexp2` records of the second (the
// function's argument) ending at vesk(errorexpend). When the statement ends
// first, `anxst` .. `anxend` is the rewritten statement body and `nquant`
// its number of ALL quantifiers. A call of RAS_MATRIX returns the statement
// as it is, not found. Only the caller "ngfv" and the action "check" are
// known; `igno`, `rdunit`, `nvar` and `useintvt` are not used.
void nbrwov2(std::string_view caller, std::int32_t igno, std::string_view igtype, std::int32_t rdunit,
             bool checkargsareasexpected, std::string_view checkfixaction, std::int32_t rdst, std::int32_t rdend,
             std::int32_t nvar, std::string_view vkeep, bool dzfat, bool& isdvbz, std::int32_t veskip,
             std::int32_t& anxst, std::int32_t& anxend, std::int32_t inskip, std::int32_t& nquant, std::int32_t mmncs,
             const rt::farray_view<std::int32_t, 1>& csnind, const rt::farray_view<char, 1>& cstp, std::int32_t mmnvc,
             const rt::farray_view<std::int32_t, 1>& vcnind, std::int32_t mmnst, std::int32_t numst,
             const rt::farray_view<char, 1>& stelst, const rt::farray_view<std::int32_t, 1>& stszub,
             rt::text_array_view stnam, bool useintvt, bool findaritherrorexp, std::string_view aritherrortype,
             std::int32_t errordivno, std::int32_t errorpowerno, std::int32_t errorlog10no, std::int32_t errorlogeno,
             std::int32_t errorsqrtno, std::int32_t errorlognormalno, std::int32_t errorcumlognormalno,
             bool& errorfound, std::int32_t& errorexpend, std::int32_t& lenerrorexp1, std::int32_t& lenerrorexp2,
             rt::text_ref errmes);
