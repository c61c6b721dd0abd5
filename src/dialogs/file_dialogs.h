// Loading and saving function files, and the offer to save unsaved changes.
#pragma once

// "HENT FRA DISK": choose a function file and load it.
void loadFunctionsDialog();
// "LAGRE PÅ DISK" and F2: save the functions to a function file.
void saveFunctionsDialog();
// When the function set has unsaved changes, asks whether to save them first.
void offerToSave();
