// The printer dump of the graphics screen: an IBM Graphics Printer bit-image stream, one byte at
// a time through the BIOS printer service of the first parallel port.
#pragma once

// Prints the whole screen: every pixel whose colour differs from the background colour is a dot.
// Rows below the screen in the last band print as paper. The port's status is not examined.
void printScreenDump();
