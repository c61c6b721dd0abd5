// The function selection dialogs: shown functions (F4), main function (F5), delete all.
#pragma once

// F4: choose the functions drawn on the graph screen.
void chooseShownFunctions();
// F5: choose the main function.
void chooseMainFunction();
// "SLETT FUNKSJONER": delete all functions after confirmation.
void deleteAllFunctions();
// Clears the F4 and F5 busy flags, as at start (for tests that run many cases in one process).
void resetSelectionDialogs();
