// Function file dialogs. The file format and its dialogs are not built yet: until they are, the
// entries return at once and there is never anything to offer for saving, since no function can
// be edited yet either.
#include "dialogs/file_dialogs.h"

void loadFunctionsDialog() {}
void saveFunctionsDialog() {}
void offerToSave() {}
