// The Display file's layout and switches, set from the run options and the
// Command file's display statements, read by the display writer, which also
// carries the page number and line from one display to the next.
#pragma once

#include <cstdint>

// /ngdspi/: page width (70 to 200), page length (at least 20), figures after
// the decimal point (0 to 10), the current page number and line.
struct ngdspi_block {
  std::int32_t dsppw = 132;
  std::int32_t dsppl = 58;
  std::int32_t dspdec = 6;
  std::int32_t dspcpn = 0;
  std::int32_t dspcln = 0;
};
inline ngdspi_block ngdspi;

// /ngdspl/: every display begins on a new page; show every row (no
// "identical" row messages); a one-dimensional array goes across the page.
struct ngdspl_block {
  bool dspanp = true;
  bool dspoim = false;
  bool d1drow = true;
};
inline ngdspl_block ngdspl;
