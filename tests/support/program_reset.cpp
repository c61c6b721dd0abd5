// The reset of all program state, and the listener that runs it before every test of the binary
// it is linked into. Modules are reset top down, the machine after them and the console last.
#include "program_reset.h"

#include <gtest/gtest.h>

#include "dialogs/file_dialogs.h"
#include "dialogs/messages.h"
#include "dialogs/screen_colours.h"
#include "dialogs/selection_dialogs.h"
#include "expr/expr.h"
#include "functions/function_table.h"
#include "graph/graph_screen.h"
#include "platform/close_request.h"
#include "platform/dos_files.h"
#include "platform/end_request.h"
#include "platform/file_system.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/text_runs.h"
#include "platform/machine.h"
#include "platform/printer_notice.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "tui/console.h"
#include "tui/toolkit_reset.h"

void resetProgramState() {
  resetMainMenu();
  startTextMode = 3;
  resetMessages();
  resetSelectionDialogs();
  resetFileDialogs();
  screenColours = ScreenColours{};
  resetGraphModule();
  functionTable = FunctionTable{};
  standardSetup = StandardSetup{};
  resetExpressionEngine();
  graphicsLibraryReset();
  textRunsReset();
  dosFilesReset();
  resetPrinterNotice();
  setFileSystem(nullptr);
  endRequestReset();
  closeRequestReset();
  machineReset(MachineConfig{});
  resetToolkit();
  // Unread, as at the program's start: whichever machine a test powers on next, the console reads
  // that one at its first use.
  conForget();
}

namespace {

struct ProgramReset : testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { resetProgramState(); }
};

// Registered while the binary starts, before gtest's main runs any test.
const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ProgramReset);
  return true;
}();

}  // namespace
