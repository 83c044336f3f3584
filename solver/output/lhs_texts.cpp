/*
 * Turns an equation row number into text by finding the block that holds the row and the row's
 * place within it, and handing both to `kxcta2`; without the full tables the text is just "number"
 * and the row.
 */
#include "solver/output/lhs_texts.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/model/components/kxcnta.h"

void kxeqn0(std::int32_t eqnum, bool stav, std::int32_t mmnst, std::int32_t /*numst*/,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, bool stelav, std::int32_t mmel, rt::text_array_view stel, bool eqav,
            std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam,
            rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat, bool useqst,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, rt::text_ref chr, std::int32_t& lchar,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("KXEQN0");
  if (!(stav && stelav && eqav)) {
    const std::string text = "number " + std::to_string(eqnum);
    chr = text;
    lchar = static_cast<std::int32_t>(text.size());
    return;
  }
  const auto not_found = [&] {
    errmes = "E-EQBLNO problem no 1";
    termination::error_stop("KXEQN0", errmes, termination::kInternalError);
  };
  std::int64_t before = 0;  // rows of the counted blocks before block i
  std::int64_t pos = 0;     // position of block i's quantifiers in eqstn
  std::int32_t block = 0, within = 0;
  for (std::int32_t i = 1; i <= numeq && block == 0; ++i) {
    if (useqst && eqstat(i) != 'c') {
      // A block that is not counted adds no rows, but its sets still take up entries in `eqstn`.
      pos += eqnind(i);
      continue;
    }
    // A block without sets keeps the size 1, a single row.
    std::int64_t size = 1;
    for (std::int32_t j = 1; j <= eqnind(i); ++j) size *= ssz(eqstn(pos + j));
    // With blocks of 6 and 4 rows, row 8 passes the first and is row 8 - 6 = 2 of the second.
    if (before + size >= eqnum) {
      block = i;
      within = static_cast<std::int32_t>(eqnum - before);
    } else {
      before += size;
      pos += eqnind(i);
    }
  }
  // A row past the last block leaves `block` at 0; a zero or negative row number matches the first
  // counted block but gives `within` below 1.
  if (block == 0 || within < 1) {
    not_found();
    return;
  }
  kxcta2(block, within, mmneq, numeq, eqnam, eqnind, deqstn, eqstn, mmnst, stelst, ssz, elad, mmel, stel, ",", true,
         chr, lchar, errmes);
}
