// Which of the run's files are open and which are kept at the end: the set-up
// sets them as it opens files; the end of the run closes, keeps or deletes
// each file by them. ngipfl clears them all before anything is opened.
#pragma once

struct nglg1_t {
  bool axsop = false, axtop = false, bcvop = false, cwkop = false, dspop = false, dwkop = false, eqsop = false,
       ewkop = false, iwkop = false, slnop = false, slxop = false, smdop = false, stpop = false, swkop = false,
       uwkop = false, luop = false, savelu = false, keepbcv = false, keepdsp = false, keepeqs = false,
       keepsln = false, keepslx = false, keepsmd = false, keepstp = false, pwkop = false, exsop = false,
       sbtop = false, pnsop = false, ensop = false;
};
inline nglg1_t nglg1;
