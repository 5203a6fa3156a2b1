// The allowed direction from the same floor: formats code sees itself and the
// base floor. Built with everything, so the wrong include above fails for its
// floor, not for a broken setup.
#include "base/regular_file.h"
#include "settings/configuration.h"
