// Writers of sets, set mappings, tables and arrays in GAMS form that the data
// actions hand their writes to. The set writers (set_element_writers.cpp),
// the text-array writer (text_arrays.cpp), the GAMS coefficient writer
// (gams_coefficients.cpp), the table writer (tables_writer.cpp) and the
// check on read (set_element_check.cpp) are built.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/har/kxbas1_procedures.h"

// The elements of set `setno` (known elements only) to the file on `unit`
// by its form: "h" a character header with the given header and long name,
// "t" a character array of text data, "g" a GAMS SET statement.
void ngwse(char form, std::int32_t unit, std::int32_t setno, std::string_view header, std::string_view lname,
           rt::text_ref errmes);
// Set `setno` as a GAMS SET statement on `unit` (0: the terminal).
void ngwseg(std::int32_t unit, std::int32_t setno, rt::text_ref errmes);
// Every set with known elements to the Header Array file on `unit`, one
// header a set: the ordinary sets in the first pass (`first_pass_si1`), the
// post-simulation sets in post-simulation pass 3. A set without its own
// header goes under its number in four digits (plus the set count while
// another set designates that name).
void ngwase(char form, std::int32_t unit, bool first_pass_si1, bool postsimpass3, rt::text_ref errmes);
// A set mapping from a write statement (set_mapping_writer.cpp): to a
// Header Array header when `fileno` is a Header Array file, else as text on
// `unit` (0: the terminal). `maptp` "c" writes the names of the image
// elements, any other code their numbers; `arg1` is the set written over
// (0 or less: one fixed element); `nolname` asks for the long name to be
// built, else `lname` is taken. `neltx` and `wtmo` are not used.
void ngwmap(std::int32_t fileno, std::string_view header, char maptp, std::int32_t mapno, std::int32_t arg1,
            std::span<const std::int32_t> fullargsetno, std::span<const std::int32_t> argsetno,
            std::span<const std::int32_t> argeltno, bool nolname, std::string_view lname, std::int32_t unit,
            bool neltx, std::string_view wtmo, std::int32_t numsstouse, bool ignorepostsimss, rt::text_ref errmes);
// A real array of up to 7 dimensions (`sizes`, the first index fastest) in
// GAMS form: a PARAMETER (no sets: SCALAR) block of its nonzero values
// labelled with the element names of `argsetno` (gams_coefficients.cpp).
void ngwrig(std::int32_t unit, std::span<const std::int32_t> sizes, std::span<const float> values,
            std::string_view name, std::span<const std::int32_t> argsetno, bool report, rt::text_ref errmes);
// Write statement `wrno` (statement `igno`) as a table of columns on `unit`
// (tables_writer.cpp): a row per element of the write's sets (the first
// argument fastest, at most two), a column per coefficient or variable of the
// table, labelled by short ("S") or long ("L") element names or unlabelled
// ("N").
void ngwrtbl(std::int32_t igno, std::int32_t wrno, std::int32_t unit, rt::text_ref errmes);
// Coefficient `csno` as a text data array (text_arrays.cpp): per argument the
// write's set (> 0) or minus the fixed element's position in the set
// `seteltisin` gives; `chl` is the length of the argument arrays, at most 15.
void ngwctxa(std::int32_t csno, std::int32_t chl, std::span<const std::int32_t> args,
             std::span<const std::int32_t> seteltisin, std::int32_t unit, std::int32_t numsstouse,
             rt::text_ref errmes);

// The check on read (set_element_check.cpp) of the set and element
// information found on header `header` (`readhasetandeltinfo`, sizes `rssz`)
// against coefficient `csno` read over the sets `rdargsetno` (single elements
// where `rdargeltno` is positive), at most 7 arguments. `chstel` holds one
// letter each for the sets, the elements and the coefficient's name ("f"
// fatal, "w" warning, "n" no check) and "y" for the exact check. A warning
// clears `ok` and leaves "W-Check-on-read warning" in errmes.
void ngcse(std::string_view chstel, std::string_view header, std::int32_t csno,
           std::span<const std::int32_t> rdargsetno, std::span<const std::int32_t> rdargeltno,
           std::span<const std::int64_t> rssz, const kxbas1_variables::tphasetandeltinfo& readhasetandeltinfo,
           const kxbas1_variables::tphabasicinfo& thishabasicinfo, bool& ok, rt::text_ref errmes);
