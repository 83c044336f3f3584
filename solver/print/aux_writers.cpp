// Every writer declared in aux_writers.h is built in a file of its own; this
// unit keeps the header compiled on its own.
#include "solver/print/aux_writers.h"
