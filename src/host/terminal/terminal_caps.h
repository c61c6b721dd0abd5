// Where the pixel picture files still find the terminal's capabilities until they move into a
// room of their own; everything else includes host/terminal/caps/terminal_caps.h.
#pragma once

#include "host/terminal/caps/terminal_caps.h"
