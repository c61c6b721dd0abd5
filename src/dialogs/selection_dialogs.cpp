// Function selection dialogs. They need the form fields, which are not built yet; until then the
// hot keys and the menu entry return at once.
#include "dialogs/selection_dialogs.h"

void chooseShownFunctions() {}
void chooseMainFunction() {}
void deleteAllFunctions() {}
