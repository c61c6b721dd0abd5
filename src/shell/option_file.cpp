// The option file reader. The file itself is not read yet: every start takes the built-in set-up,
// after the adapter detection that a failed read performs.
#include "shell/option_file.h"

#include "functions/function_table.h"
#include "graph/graphics_mode.h"
#include "platform/graphics/graphics.h"

void readOptionFile() {
  int16_t driver = 0;
  int16_t mode = 0;
  detectgraph(&driver, &mode);
  standardSetup.graphDriver = static_cast<int16_t>(driver);
  standardSetup.graphMode = static_cast<int16_t>(mode);
  checkGraphicsResult();
  applyBuiltInSetup();
}
