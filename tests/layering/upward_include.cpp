// Deliberately wrong: a file on the formats floor reaching up to the imaging
// floor. Built only by the test that expects it not to compile.
#include "imaging/img_util.h"
