// Where the picture files of the graph screen (graph_cells, pixel_frame, kitty_output,
// pixel_view) still find the cell writer until they move into rooms of their own; everything
// else includes host/terminal/text/cell_writer.h.
#pragma once

#include "host/terminal/text/cell_writer.h"
