// The standard set-up dialog, reached from the main menu's "OPPSETT".
#pragma once

// Edits the standard set-up and stores it in the option file.
void editSetupDialog();
