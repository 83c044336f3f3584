/*
 * Turns a set mapping into text lines: two heading lines, then one line per domain element with
 * its value and a comment in words. wrmptx first works out which of the two sets have element
 * names, then checks the form, and only then writes, so a refused call leaves the output
 * untouched. The names decide both the wording of the comments and whether form "c" is possible.
 */
#include "solver/output/wrmptx.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"

namespace {

std::string wrmptx_trimmed1(std::string_view s) { return std::string(s.substr(0, rt::len_trim1(s))); }

// A name as a 12-character text: cut or blank-padded.
std::string name12(std::string_view s) {
  std::string t(s.substr(0, std::min<std::size_t>(12, s.size())));
  t.resize(12, ' ');
  return t;
}

}  // namespace

void wrmptx(std::string_view wrtp, std::int32_t outun, std::string_view mapnam, std::int32_t /*dmapi*/,
            rt::farray_view<std::int32_t, 1> mapint, std::int32_t mapisk, std::int32_t domstn, std::int32_t codstn,
            std::int32_t /*mmnst*/, rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t /*mmel*/, rt::text_array_view stel,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("WRMPTX");
  // Offsets into stel, one less than the first name's position, so that element k is stel(offset +
  // k): with elad 4 the offset is 3 and element 2 is stel(5). An elad of 0 or less gives a
  // negative offset, which marks a set without names.
  const std::int32_t domesk = elad(domstn) - 1;
  const std::int32_t codesk = elad(codstn) - 1;
  const bool domnames = domesk >= 0;
  const bool codnames = codesk >= 0;
  const std::int32_t ndom = ssz(domstn);
  const std::int32_t ncod = ssz(codstn);
  const std::string domset = name12(stnam(domstn).view());
  const std::string codset = name12(stnam(codstn).view());
  const std::string doms = wrmptx_trimmed1(domset), cods = wrmptx_trimmed1(codset);
  // The 70-character text cuts a longer name at its end, so the codomain part is lost first.
  rt::ftext<70> lname("Mapping " + wrmptx_trimmed1(mapnam) + " from " + doms + "(" + std::to_string(ndom) + ") to " +
                      cods + "(" + std::to_string(ncod) + ")");

  const char form = wrtp.empty() ? ' ' : wrtp[0];
  if (wrtp.size() != 1 || (form != 'i' && form != 'c')) {
    errmes = "E-Unexpected WRTP";
    termination::error_stop("WRMPTX", errmes, termination::kInternalError);
    return;
  }
  if (form == 'c' && !codnames) {
    errmes = "E-Unexpected CODESK for WRTP c";
    termination::error_stop("WRMPTX", errmes, termination::kInternalError);
    return;
  }

  const auto out = [&](const std::string& line) { kx_output::kx_to_out_1('u', outun, wrmptx_trimmed1(line)); };
  out(" " + std::to_string(ndom) + (form == 'i' ? " integer longname" : " strings length 12 longname"));
  out(" \"" + wrmptx_trimmed1(lname.view()) + "\" ;");

  for (std::int32_t k = 1; k <= ndom; ++k) {
    const std::int32_t v = mapint(mapisk + k);
    // Guards the name lookups below: an out-of-range value would index stel outside the codomain's
    // names. Such a line prints the number itself, even in form "c".
    const bool inrange = v >= 1 && v <= ncod;
    const std::string kk = std::to_string(k), vv = std::to_string(v);
    std::string comment;
    if (!inrange) {
      comment = "! %% Value not in the required range 1 to " + std::to_string(ncod);
    } else {
      const std::string codelt = codnames ? name12(stel(codesk + v).view()) : std::string();
      const std::string domelt = domnames ? name12(stel(domesk + k).view()) : std::string();
      // With both sets named the domain name is trimmed; where only the domain is named it keeps
      // its blanks up to 12 characters.
      if (domnames && codnames) comment = "! " + wrmptx_trimmed1(domelt) + " maps to " + codelt;
      else if (codnames) comment = "! Element number " + kk + " of set " + doms + " maps to " + codelt;
      else if (domnames) comment = "! " + domelt + " maps to element number " + vv + " of set " + cods;
      else comment = "! Element number " + kk + " of set " + doms + " maps to element number " + vv + " of set " + cods;
    }
    // The value, then the comment from column 11 (16 after a name); a value
    // too wide for its columns pushes the comment right rather than losing
    // digits.
    std::string line = form == 'c' && inrange ? name12(stel(codesk + v).view()) : vv;
    // At least one blank follows the value: "-2000000000" has 11 characters, so the line is padded
    // to 12 and the comment starts in column 13.
    const std::size_t at = std::max<std::size_t>(form == 'c' ? 15 : 10, line.size() + 1);
    line.resize(at, ' ');
    // The comment is cut so that the line ends by column 128; the inner minimum keeps the unsigned
    // subtraction from wrapping round.
    line += comment.substr(0, std::min<std::size_t>(comment.size(), 128 - std::min<std::size_t>(at, 128)));
    out(line);
  }
}
