// Small helpers that several main-window files share: those of the state's
// files (the line break of the messages they build, an information box,
// ASCII lower case, the switch that leaves the base rerun out when a policy
// run has closures of its own).
#pragma once

#include "gui/state/statelocal.h"
