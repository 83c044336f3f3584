// Sets defined by expressions over other sets and quoted single elements:
// union "u", intersection "i", disjoint union "+", complement "-" and
// relative complement "\", with parentheses.
//
// ngstexp evaluates the expression of one set on the shared stacks of
// module ngbas1 and leaves the result's elements (12-character names and
// 40-character long names) in the element stacks:
//
//   bool doneok = false;
//   rt::ftext<20> errortype;
//   std::int32_t size = 0, start = 0;
//   ngstexp("ng", setno, 0, true, false, 0, {}, doneok, errortype, size, start, errmes);
//   // elements: ngbas1::setexpeltstack(start .. start + size - 1)
//
// The five operators have equal precedence and group from the left: the
// terms A - B u C give (A - B) u C. Elements are the same when their names
// agree ignoring case; an element of a result keeps the spelling of the
// operand that supplied it (the left one for common elements). Each
// operation hashes one operand, so an expression costs time linear in the
// sizes of its operands.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The statement context of a SET statement written on the Command file,
// handed unchanged to its semantic-error report (nbsme2); not used for the
// model program's caller.
struct ngstexp_context {
  bool extras = false;
  std::int32_t selno = 0;
  std::int32_t secpos = 0;
  std::int32_t mmcm = 0;
  rt::farray_view<std::int32_t, 1> cmst;
  rt::farray_view<std::int32_t, 1> cmen;
  std::int32_t cmdnum = 0;
  std::int32_t mmcmch = 0;
  rt::farray_view<char, 1> cmch;
};

// Evaluates the expression of set `setno`.
//   caller      "ng": the model program's set statement; operands come from
//               the element-name store (fvinc3) with the sizes of
//               nbngcom1::ssz; `eltun` must be 0.
//               "nb": a SET statement of the Command file; operands come
//               from the element work file on unit `eltun` (52-character
//               records) with the sizes of nbngcom1::stszub.
//   doelements  deliver the elements: `neweltstart` is the position of the
//               first in the element stacks; for "nb" they are also
//               written to the work file from the set's stadd on.
//   justdosize  the size only: only "+" and "-" can be evaluated so.
//   infun       the Command-file caller's information unit.
// A disjoint union meeting a common element, or a complement whose second
// set has an element missing from the first, is explained (`errortype`
// "disj union" or "set comp") and stops the run for "ng"; "nb" gets
// `doneok` false. Anything else that goes wrong is a defect of the tables
// and stops the run.
void ngstexp(std::string_view caller, std::int32_t setno, std::int32_t eltun, bool doelements, bool justdosize,
             std::int32_t infun, const ngstexp_context& context, bool& doneok, rt::text_ref errortype,
             std::int32_t& setsize, std::int32_t& neweltstart, rt::text_ref errmes);

// Writes terms `startpos` .. `endpos` of the expression that begins at term
// `wholeexpressionstartpos` as text ("(A-B)uC", singletons in double quotes)
// into `thisexpression`; its singleton names follow the first
// `setsingletonarrayskipthisexp` entries of ngbas1::setsingletonarray.
// `isset` is true when the stretch is one set name.
void ngstexp1(std::int32_t wholeexpressionstartpos, std::int32_t setsingletonarrayskipthisexp,
              std::int32_t startpos, std::int32_t endpos, std::int32_t mmnst, rt::text_array_view stnam, bool& isset,
              rt::text_ref thisexpression, rt::text_ref errmes);
