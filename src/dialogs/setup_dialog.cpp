// The standard set-up dialog. It needs the form fields, which are not built yet; until then the
// menu entry returns at once.
#include "dialogs/setup_dialog.h"

void editSetupDialog() {}
