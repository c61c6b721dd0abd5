// Loading and saving function files, and the offer to save unsaved changes.
#pragma once

// "HENT FRA DISK": offer to save, choose a function file of the current directory and load it.
void loadFunctionsDialog();
// "LAGRE PÅ DISK" and F2: save the functions to a function file. No guard against re-entry: F2
// inside the dialog opens a second one on top.
void saveFunctionsDialog();
// When the function set has unsaved changes, asks whether to save them first. Used before a load,
// before deleting all functions and at the end of the program.
void offerToSave();

// The name last chosen in the load dialog or typed in the save dialog (at most 8 characters, no
// extension); the save dialog offers it for editing.
const char* currentFileName();
// Empties the current file name, as at program start.
void resetFileDialogs();
