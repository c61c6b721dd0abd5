// What the file readers do with values no dialog can produce, which only a damaged or foreign
// file holds: each such field is replaced by the value a fresh record would get, so that the
// screens that index tables with it, the editors and the plotting never see it. Values that are
// merely unusual (flags other than 0 and 1, reserved bytes, the bytes after a text's end) are kept,
// so that they survive a round trip.
#pragma once

#include "functions/function_table.h"

// A text without a zero in its 51 bytes is cut to 50 characters; control bytes in the text become
// '?'; a non-finite double, a number of decimals outside 0 to 99, a number of computations of 0 or
// less and a colour outside 0 to 15 take the value of `defaults`. Returns the number of fields
// changed (0: the record was sound).
int repairFunctionDef(FunctionDef& def, const StandardSetup& defaults);

// The same rules for the standard set-up, with the built-in defaults, for the five colours and a
// main function outside 0 to 25 as well. graphDriver and graphMode are left alone: start-up
// replaces them with the detected values.
int repairStandardSetup(StandardSetup& setup);

// The main function index as a function file gives it: outside 0 to 25 it is ignored and
// `current` stays.
int16_t repairMainFunction(int16_t from_file, int16_t current);
