// The two runs of a complementarity simulation (COMMON /cplog1/ and
// /cplog1a/): whether the accurate run (`cpdoac`) or the approximate run
// (`cpdoap`) is being done, and whether the accurate run has done its first
// pass (`cpfstpasdoneaccrun`). All false until the driver starts a run.
#pragma once

struct cplog1_t {
  bool cpdoac = false;
  bool cpdoap = false;
};
inline cplog1_t cplog1;

struct cplog1a_t {
  bool cpfstpasdoneaccrun = false;
};
inline cplog1a_t cplog1a;
