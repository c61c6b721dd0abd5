// The function table and the standard set-up: the one FunctionTable and StandardSetup of the run,
// their defaults, and the byte-exact 133-byte and 96-byte file images of their records. Reading
// and writing the files is left to the option-file and function-file code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int kFunctionCount = 26;  // a(x) to z(x), index 0 to 25
inline constexpr std::size_t kFunctionTextBytes = 51;  // 50 characters and the terminating zero
inline constexpr std::size_t kReservedBytes = 20;
inline constexpr std::size_t kFunctionDefImageSize = 133;
inline constexpr std::size_t kStandardSetupImageSize = 96;

// One function: its expression text and its own plot settings. The file image (offsets in the
// comments) has no gaps; in memory the fields are aligned.
struct FunctionDef {
  // Bytes 0 to 50 are the image's text, NUL-terminated; bytes after the NUL have no meaning but
  // are kept. The extra last byte is always 0 and not part of the image, so that even a record
  // from a damaged file, without a NUL in its 51 bytes, holds a terminated text.
  char text[kFunctionTextBytes + 1] = {};  //   0
  double xFrom = 0;                        //  51 lower end of the X range, user's units
  double xTo = 0;                          //  59
  double xStep = 0;                        //  67 unit marks on X while greater than 0
  double yFrom = 0;                        //  75
  double yTo = 0;                          //  83
  double yStep = 0;                        //  91 unit marks on Y while greater than 0
  int16_t showAxes = 0;                    //  99 yes/no
  int16_t showUnitMarks = 0;               // 101 yes/no
  int16_t showUnitNumbers = 0;             // 103 yes/no, only together with showUnitMarks
  int16_t unitDecimals = 0;                // 105 digits after the point in unit numbers
  int16_t computations = 0;                // 107 sampling intervals across the X range
  int16_t colour = 0;                      // 109 graph colour 0 to 15
  int16_t showInverse = 0;                 // 111 yes/no: also the curve mirrored in y = x
  uint8_t reserved[kReservedBytes] = {};   // 113 unused; kept as a file held it
};

// The standard set-up: what a reset function receives, the main function, the graph screen's
// colours and the graphics driver and mode.
struct StandardSetup {
  int16_t graphDriver = 0;                //  0 driver code of the display adapter
  int16_t graphMode = 0;                  //  2 graphics mode for that driver
  double xFrom = 0;                       //  4
  double xTo = 0;                         // 12
  double xStep = 0;                       // 20
  double yFrom = 0;                       // 28
  double yTo = 0;                         // 36
  double yStep = 0;                       // 44
  int16_t showAxes = 0;                   // 52
  int16_t showUnitMarks = 0;              // 54
  int16_t showUnitNumbers = 0;            // 56
  int16_t unitDecimals = 0;               // 58
  int16_t computations = 0;               // 60
  int16_t colour = 0;                     // 62 default graph colour
  int16_t mainFunction = 0;               // 64 index 0 to 25 of the main function
  int16_t backgroundColour = 0;           // 66 also paper of the printer dump and the border
  int16_t frameColour = 0;                // 68 rectangle around the plot area
  int16_t cursorColour = 0;               // 70 cursor, legend line and X/Y readout
  int16_t axesColour = 0;                 // 72 axes, unit marks and unit numbers
  int16_t showInverse = 0;                // 74 default for FunctionDef.showInverse
  uint8_t reserved[kReservedBytes] = {};  // 76 unused; written back unchanged
};

struct FunctionTable {
  FunctionDef functions[kFunctionCount] = {};  // index 0 to 25 for a to z
  uint8_t shown[kFunctionCount] = {};          // nonzero: drawn on the graph screen
  int16_t modified = 0;  // nonzero: an accepted edit since the set was last loaded or saved
};

// The one instance of each for the whole run.
extern FunctionTable functionTable;
extern StandardSetup standardSetup;

// The main function's index for indexing the table: standardSetup.mainFunction when it lies in 0
// to 25, otherwise 0 (the letter a). The file readers never let another value in; this only keeps
// a stray one from reading past the table.
int mainFunctionIndex();

// Makes one function undefined (first text byte 0, the rest of the text untouched), gives it the
// standard set-up's settings and clears its shown flag; reserved bytes, mainFunction and modified
// are not touched. An index outside 0 to 25 is ignored.
void resetFunction(int index);
void resetAllFunctions();  // resetFunction for a to z in order

// Every StandardSetup field except graphDriver, graphMode and reserved gets its built-in default.
void applyBuiltInSetup();
void applyBuiltInSetupTo(StandardSetup& setup);  // the same on another record

// The file images: little-endian, no padding. Every byte of an image survives a round trip.
void functionDefToBytes(const FunctionDef& def, std::span<uint8_t, kFunctionDefImageSize> image);
void functionDefFromBytes(std::span<const uint8_t, kFunctionDefImageSize> image, FunctionDef& def);
void standardSetupToBytes(const StandardSetup& setup, std::span<uint8_t, kStandardSetupImageSize> image);
void standardSetupFromBytes(std::span<const uint8_t, kStandardSetupImageSize> image, StandardSetup& setup);
