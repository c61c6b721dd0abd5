// The graph screen. Plotting and the coordinate cursor are not built yet; until they are, the menu
// entry returns at once.
#include "graph/graph_screen.h"

void showGraphScreen() {}
