// Whether "shock <x> = select from .." is accepted for a variable with no
// exogenous component: the option statement "statements to shock variable
// with none exogenous are ok = yes" sets it; false until the Command file
// has been read.
#pragma once

struct sh0x_t {
  bool sh0xok = false;
};
inline sh0x_t sh0x;
