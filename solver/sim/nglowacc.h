// The whole run's accuracy was found below the least accepted (COMMON
// /nglowacc/): the run ends with the accuracy error once its files are
// complete.
#pragma once

struct nglowacc_t {
  bool programaccuracytoolow = false;
};
inline nglowacc_t nglowacc;
