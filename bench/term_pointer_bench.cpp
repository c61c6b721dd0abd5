// The terminal's mouse reports from the bytes read to the PC's pointer queue: a click (press and
// release in one read) through the key decoder and the text view's placement to pushPointerAt,
// and a drag of many moves in one read, as tmux sends them while a button is held.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/terminal/keys/key_decoder.h"
#include "host/terminal/text/screen_view.h"
#include "platform/machine.h"
#include "platform/pointer_bios.h"

namespace {

// Decodes `bytes` and hands every event to the PC as the host does (through the 80x25 screen
// centred in a 120x40 terminal); the queue is emptied after each round.
void pointerBench(benchmark::State& state, const std::string& bytes) {
  machineReset(MachineConfig{Adapter::Vga, 3});
  std::vector<int> rows;
  for (int row = 0; row < 25; ++row) rows.push_back(row);
  const TextPlacement view = textPlacement(80, rows, 120, 40);
  KeyDecoder decoder;
  std::vector<TermKey> keys;
  std::vector<TermReply> replies;
  std::vector<TermMouse> events;
  uint64_t now = 0;
  for (auto _ : state) {
    decoder.feed(bytes, ++now, keys, &replies, &events);
    for (const TermMouse& m : events) {
      if (const auto cell = screenCellAt(view, m.column - 1, m.row - 1))
        pushPointerAt(m.action, m.button, (cell->column + 0.5) / 80, (cell->row + 0.5) / 25);
    }
    benchmark::DoNotOptimize(pointerQueueLength());
    events.clear();
    clearPointerQueue();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

std::string drag() {
  std::string out = "\x1b[<0;30;10M";
  for (int column = 31; column < 95; ++column) out += "\x1b[<32;" + std::to_string(column) + ";12M";
  return out + "\x1b[<0;95;12m";
}

}  // namespace

BENCHMARK_CAPTURE(pointerBench, click, std::string("\x1b[<0;51;15M\x1b[<0;51;15m"))->Name("term/pointer/click");
BENCHMARK_CAPTURE(pointerBench, drag, drag())->Name("term/pointer/drag64");
