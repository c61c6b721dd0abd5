// The edit-function dialog. Its form needs the line editor and the form fields, which are not
// built yet; until they are, the menu entry returns at once.
#include "dialogs/edit_function_dialog.h"

void editFunctionDialog() {}
