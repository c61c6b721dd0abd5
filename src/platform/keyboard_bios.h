// The keyboard BIOS (interrupt 16h) of the virtual PC: a queue of 16-bit key words, scan code in
// the high byte and character in the low byte, as a PC keyboard gives them. Hosts put keys in;
// the program takes them out.
#pragma once

#include <cstddef>
#include <cstdint>

// Room in the queue. The PC's buffer holds 15 keys; ours holds more, so a host can hand over a
// pasted line at once. A key that does not fit is dropped with a bell, as on a PC.
inline constexpr int kKeyQueueCapacity = 64;
// Keys a host holds for the program beyond the queue's room: a long paste or a key burst, handed
// over as the program reads. When even these are full, the rest is dropped with one bell.
inline constexpr std::size_t kHostKeyQueueCapacity = 4096;

// AH=01h: true when a key is waiting (the zero flag clear). Never waits.
bool biosKeyWaiting();
// AH=00h: takes the next key word; while none is waiting, gives the host its idle call.
uint16_t biosTakeKey();

// Host side: append a key word; false when the queue was full.
bool pushKeyWord(uint16_t word);
// Host side: Ctrl-Break: sets bit 7 of 0040:0071 and queues the key word 0000h, as the BIOS's
// break handler does.
void pushCtrlBreak();
// Number of keys waiting.
int keyQueueLength();
void clearKeyQueue();
