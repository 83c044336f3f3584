// Comment headings of values written as text.
#include "solver/model/datafiles/nghwct.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/kxcxsz.h"
#include "solver/base/model_stops.h"

namespace {

// Builds a block of lines beginning " !" that names some written values: heading, underline,
// sometimes a size line, and a label. Both entry points start the heading from the name, add the
// set text and the size, and hand the result to one shared writer. The length of the name and set
// part travels beside the heading, since it decides both the underline and whether the size still
// fits. Nothing is kept between calls, and the type and index-count checks come before any of the
// block is written.
constexpr std::size_t kTextLength = 128;  // heading, underline, label

std::string clip(std::string s) {
  if (s.size() > kTextLength) s.resize(kTextLength);
  return s;
}

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// " ! Values of " and the trimmed name (at least its first character).
std::string heading_start(std::string_view csname) {
  std::string name = trimmed(csname);
  // A blank name is replaced by its first character and an empty one by a single blank, so
  // csname[0] is read only when it exists. The heading start is then 13 + 1 = 14 characters.
  if (name.empty()) name = csname.empty() ? " " : std::string(1, csname[0]);
  return " ! Values of " + name;
}

// Writes the block once the heading is made. `name_and_sets` is the length
// the underline takes; `size_line` (may be empty) and the label follow.
void write_block(std::int32_t txun, const std::string& heading, std::size_t name_and_sets,
                 const std::string& size_line, std::string_view wrlabel) {
  // Made at full length, " !" and 126 dashes, then cut to name_and_sets below: 18 characters for "
  // ! Values of TOTAL" leave 16 dashes. Lengths over 128 are capped.
  const std::string underline = " !" + std::string(kTextLength - 2, '-');
  // Clipping comes before trimming because a cut at 128 can leave a blank at the end.
  kx_output::kx_to_out_1('u', txun,
                         "\\\\n !\\\\n" + trimmed(clip(heading)) + "\\\\n" +
                             trimmed(underline.substr(0, std::min(name_and_sets, kTextLength))) + "\\\\n !");
  if (!size_line.empty()) kx_output::kx_to_out_1('u', txun, size_line + "\\\\n !");
  // The loop takes off the leading blanks that trim leaves, so a label of blanks only counts as no
  // label and yields no empty brackets.
  std::string_view label = rt::trim(wrlabel);
  while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
  if (label.empty()) return;
  // Up to 74 characters the label gets brackets, at most 79 in all. A longer one goes without, and
  // the clip keeps its first 125 characters after " ! ".
  const std::string line = label.size() > 74 ? " ! " + std::string(label) : " ! [" + std::string(label) + "]";
  kx_output::kx_to_out_1('u', txun, trimmed(clip(line)) + "\\\\n !");
}

// Appends the set text and, when it fits within 78 characters, the size;
// returns the separate size line otherwise (empty when not needed).
std::string add_sets_and_size(std::string& heading, std::size_t& name_and_sets, const rt::ftext<128>& sets,
                              std::int32_t lsets, const rt::ftext<128>& size, std::int32_t lsize,
                              const std::string& appended_words, const std::string& line_words) {
  // Only the first lsets characters count; name_and_sets grows by the same number, so the caller's
  // underline covers the sets too.
  heading += std::string(sets.view().substr(0, lsets));
  name_and_sets += static_cast<std::size_t>(lsets);
  const std::string size_text(size.view().substr(0, lsize));
  // The 20 is the length of " - an array of size ". A name and set part of 55 with a size text of
  // 19 gives 94, so the size moves to its own line.
  if (name_and_sets + size_text.size() + 20 <= 78) {
    heading += appended_words + size_text;
    return "";
  }
  return line_words + size_text;
}

}  // namespace

// Expects nind from 0 to 15; only exactly 0 gives the single-value wording.
void nghwct2(std::int32_t txun, std::string_view csname, char csvcdatatype, std::int32_t nind,
             rt::farray_view<std::int32_t, 1> num, std::string_view setsep, std::string_view wrlabel,
             rt::farray_view<std::int32_t, 1> setnoarray, rt::farray_view<std::int32_t, 1> eltnoarray,
             std::int32_t mmnst, rt::text_array_view stnm, rt::farray_view<char, 1> stelst,
             rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel,
             rt::text_ref errmes) {
  std::string word, with_article;
  switch (csvcdatatype) {
    case 'r': word = "real", with_article = "a real"; break;
    case 'i': word = "integer", with_article = "an integer"; break;
    case 's': word = "string", with_article = "a string"; break;
    default:
      model_stops::stop("NGHWCT", errmes, "E-Unexpected type: " + std::string(1, csvcdatatype),
                        termination::kInternalError);
  }
  std::string heading = heading_start(csname);
  std::size_t name_and_sets = heading.size();
  std::string size_line;
  if (nind == 0) {
    heading += "  (a single " + word + ")";
  } else {
    rt::ftext<128> sets, size;
    std::int32_t lsets = 0, lsize = 0, acdim = nind;
    kxses3(nind, setsep, 15, setnoarray, eltnoarray, mmnst, stnm, stelst, elad, mmel, stel, sets, lsets, errmes);
    kxcxsz3(acdim, nind, num, size, lsize, errmes);
    // Needs the texts and lengths filled by the two calls above, and changes heading and
    // name_and_sets in place.
    size_line = add_sets_and_size(heading, name_and_sets, sets, lsets, size, lsize,
                                  " - " + with_article + " array of size ",
                                  " ! This " + with_article + " array is of size ");
  }
  write_block(txun, heading, name_and_sets, size_line, wrlabel);
}

void nghwct(std::int32_t txun, std::string_view csname, std::int32_t nind, rt::farray_view<std::int32_t, 1> /*st*/,
            rt::farray_view<std::int32_t, 1> num, std::string_view setsep, std::string_view wrlabel,
            std::int32_t stn1, std::int32_t stn2, std::int32_t stn3, std::int32_t stn4, std::int32_t stn5,
            std::int32_t stn6, std::int32_t stn7, std::int32_t eln1, std::int32_t eln2, std::int32_t eln3,
            std::int32_t eln4, std::int32_t eln5, std::int32_t eln6, std::int32_t eln7, std::int32_t mmnst,
            rt::text_array_view stnm, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad,
            std::int32_t mmel, rt::text_array_view stel, rt::text_ref errmes) {
  // Checked first, as there are only seven set and element arguments to pass on.
  if (nind > 7) {
    model_stops::stop("NGHWCT", errmes, "E-Cannot handle NIND>7. Use NGHWCT2 instead?", termination::kInternalError);
  }
  std::string heading = heading_start(csname);
  std::size_t name_and_sets = heading.size();
  std::string size_line;
  if (nind <= 0) {
    heading += "  (a single number)";
  } else {
    rt::ftext<128> sets, size;
    std::int32_t lsets = 0, lsize = 0;
    kxses2(nind, setsep, stn1, stn2, stn3, stn4, stn5, stn6, stn7, eln1, eln2, eln3, eln4, eln5, eln6, eln7, mmnst,
           stnm, stelst, elad, mmel, stel, sets, lsets, errmes);
    // All seven sizes are read whatever nind is, so num must hold at least seven elements even for
    // one index.
    kxcxsz(nind, num(1), num(2), num(3), num(4), num(5), num(6), num(7), size, lsize, errmes);
    size_line = add_sets_and_size(heading, name_and_sets, sets, lsets, size, lsize, " - an array of size ",
                                  " ! This array is of size ");
  }
  write_block(txun, heading, name_and_sets, size_line, wrlabel);
}
