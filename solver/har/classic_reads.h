// Classic reads by header name: one header of an open, indexed Header Array
// file into an array the caller owns: character strings (getcvc, getcvn),
// 4-byte integers (getisc, getimc, getivn) or 4-byte reals (getrsc, getrmc,
// getrvn).
//
//   rt::farray<float, 1> v(100);
//   rt::ftext<70> lname;
//   std::int32_t nr = 0, nc = 0;
//   getrvn(unit, "ABCD", v, 100, 1, nr, nc, lname, errmes);
//
// The caller's array is attached as the destination of the header's data
// sub-header and filled through the typed transfer that fits the header's
// type on file. A missing header stops with "E-HEADER NOT FOUND" (15500); a
// header that does not fit the caller's array from the start position given
// is refused (15500) before anything is read. Reads of headers whose names
// begin with "XX" (the file identification headers) are never echoed.
//
// The vector calls (getcvc, getcvn, getivn, getrvn) place the header's
// values one after the other from `arrst` on, whatever the header's shape;
// the matrix calls place a header of at most two dimensions other than 1 in
// rows from `rowst` and columns from `colst` of the `rdim` x `cdim` matrix.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Strings: `array` holds at least `dimarr` strings of its declared length.
// `specns` is accepted and not used; `spchl` only appears in the echo.
void getcvc(std::int32_t unit, std::string_view header, rt::text_array_view array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t specns, std::int32_t spchl, rt::text_ref lname, rt::text_ref errmes);
// As getcvc without echo; returns the number of strings and their length on file.
void getcvn(std::int32_t unit, std::string_view header, rt::text_array_view array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nsread, std::int32_t& chl, rt::text_ref lname, rt::text_ref errmes);

// Integers into the rdim x cdim matrix `array` (column after column).
// `specnr` and `specnc` are accepted and not used.
void getisc(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc,
            rt::text_ref lname, rt::text_ref errmes);
void getimc(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t specnr, std::int32_t specnc, rt::text_ref lname, rt::text_ref errmes);
// Integers into the vector `array` of `dimarr` values; returns the first and
// second dimension on file (1 when the header has only one).
void getivn(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, rt::text_ref lname, rt::text_ref errmes);

// The same for 4-byte reals.
void getrsc(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc, rt::text_ref lname,
            rt::text_ref errmes);
void getrmc(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, rt::text_ref lname, rt::text_ref errmes);
void getrvn(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, rt::text_ref lname, rt::text_ref errmes);
