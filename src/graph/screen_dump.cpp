// The screen dump: prologue, one band of eight pixel rows per printer line, epilogue.
#include "graph/screen_dump.h"

#include <cstdint>

#include "functions/function_table.h"
#include "platform/dos.h"
#include "platform/graphics/graphics.h"

namespace {

constexpr int kBandRows = 8;
constexpr int kMarginSpaces = 7;

void send(uint8_t byte) { (void)biosPrinterWrite(byte); }

void sendAll(std::initializer_list<uint8_t> bytes) {
  for (const uint8_t b : bytes) send(b);
}

// The bit-image command by the number of columns: single, double or quadruple density.
uint8_t imageLetter(int columns) {
  if (columns <= 438) return 'K';
  if (columns <= 876) return 'L';
  return 'Z';
}

}  // namespace

void printScreenDump() {
  const int columns = getmaxx() + 1;
  const int last_row = getmaxy();
  const int paper = standardSetup.backgroundColour;
  const uint8_t letter = imageLetter(columns);
  sendAll({0x0D, 0x0A, 0x0A, 0x1B, 0x41, 0x08, 0x1B, 0x32});
  for (int top = 0; top < last_row; top += kBandRows) {
    for (int i = 0; i < kMarginSpaces; ++i) send(0x20);
    sendAll({0x1B, letter, static_cast<uint8_t>(columns % 256), static_cast<uint8_t>(columns / 256)});
    for (int k = 0; k < columns; ++k) {
      uint8_t bits = 0;
      for (int b = 0; b < kBandRows; ++b) {
        const int row = top + b;
        if (row <= last_row && getpixel(k, row) != paper) bits = static_cast<uint8_t>(bits | (0x80 >> b));
      }
      send(bits);
    }
    sendAll({0x0D, 0x0A});
  }
  sendAll({0x1B, 0x41, 0x0C, 0x1B, 0x32, 0x0D, 0x0A, 0x0A});
}
