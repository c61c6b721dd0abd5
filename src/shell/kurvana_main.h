// The program's entry, independent of the host: start-up, the main menu loop and shutdown. The host
// entry (src/host/main.cpp) powers the virtual PC on, installs a host and calls it.
#pragma once

// Runs the program to its end and returns its exit code (0 after a normal end). The paths that end
// the program early (an unsupported adapter, a graphics error) leave through dosExit with 255.
int kurvanaMain();
