// The edit-function dialog, reached from the main menu's "REDIGER FUNKSJON".
#pragma once

// Asks for a function letter and edits that function's text and plot settings.
void editFunctionDialog();
