// One reset of everything the program, its toolkit and the virtual PC keep between calls: what a
// fresh process starts with. Every test binary runs it before each test (program_reset.cpp), so
// a test passes the same run alone, whole, shuffled or repeated.
#pragma once

// The machine powered on as VGA in text mode 3 with the headless host's fallback, every module of
// the program back at its start values, the console initialised on the fresh screen.
void resetProgramState();
