// The toolkit-wide reset: each module's own reset, the console last since it reads the machine.
#include "tui/toolkit_reset.h"

#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/forms.h"
#include "tui/keyboard.h"
#include "tui/line_editor.h"
#include "tui/screen.h"
#include "tui/text_mode.h"
#include "tui/window.h"

void resetToolkit() {
  resetWindows();
  resetKeyboard();
  resetClickRegions();
  resetScreenServices();
  resetLineEditor();
  resetForms();
  resetTextModeState();
  conInitialise();
}
