// What the terminal can show of the graphics screen, found out once at start by asking it: the
// kitty graphics query, the cell size in pixels and the primary device attributes (sixel when
// they list 4). The replies are parsed here from the raw input read during the probe, so none of
// them reaches the key decoder or the screen; bytes typed meanwhile are handed back as keys.
// The parsing and the choice are pure; probeTerminal holds the system calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the graphics screen is shown: the host option --graphics.
enum class GraphicsMode : uint8_t {
  Auto,   // the best the terminal answers to (cells inside tmux or screen)
  Kitty,  // the kitty graphics protocol
  Sixel,  // DEC sixel images
  Cells,  // coloured half-block cells, the text as characters
};

// The option's spelling: "auto", "kitty", "sixel", "cells"; nullopt when unknown.
std::optional<GraphicsMode> graphicsModeFromName(std::string_view name);
const char* graphicsModeName(GraphicsMode mode);

// The queries, in the order they are sent: the terminal answers in order, and every terminal
// answers the device attributes, so their reply ends the probe.
inline constexpr char kProbeQueries[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics: a 1x1 image, query only
    "\x1b[16t"                                   // cell size in pixels
    "\x1b[?2;1S"                                 // largest sixel image (on a blank screen, so harmless
                                                 // where it is read as a scroll)
    "\x1b[c";                                    // primary device attributes

struct ProbeReplies {
  bool complete = false;       // the device attributes reply came: nothing more is to wait for
  bool kitty = false;          // the kitty query was answered OK
  bool sixel = false;          // the device attributes list 4
  int cell_width_px = 0;       // from the cell size reply; 0: none came
  int cell_height_px = 0;
  int sixel_max_width_px = 0;  // the largest sixel image the terminal takes; 0: it did not say
  int sixel_max_height_px = 0;
  std::string typed;           // every byte that belongs to no reply, in order: keys typed meanwhile
};

// Parses everything read since the queries went out. A reply cut off at the end of `bytes` is
// neither taken nor passed on as typed.
ProbeReplies parseProbeReplies(std::string_view bytes);

// The environment's part of the choice: inside tmux or screen the probe would reach the
// multiplexer, not the terminal, and images only pass through when the multiplexer is set up for
// it; the Linux console takes no such queries.
struct TerminalEnvironment {
  bool multiplexer = false;  // TMUX or STY is set, or TERM starts with "screen" or "tmux"
  bool linux_console = false;  // TERM starts with "linux"
};
TerminalEnvironment terminalEnvironment();

// Whether the terminal must be probed for `wanted` in `env`: auto outside a multiplexer and the
// Linux console; kitty and sixel, asked for, also to learn the cell size.
bool probeWanted(GraphicsMode wanted, const TerminalEnvironment& env);

// The mode used: what was asked for, or for auto the best the replies offer (kitty, then sixel,
// then cells). Auto takes a pixel mode only when the cell size is known, since the picture is
// sized in pixels to fill the text screen's cells.
GraphicsMode chooseGraphicsMode(GraphicsMode wanted, const TerminalEnvironment& env, const ProbeReplies& replies);

struct TerminalCaps {
  GraphicsMode mode = GraphicsMode::Cells;
  int cell_width_px = 0;   // 0: not known
  int cell_height_px = 0;
  int sixel_max_width_px = 0;  // 0: no limit known
  int sixel_max_height_px = 0;
  std::string typed;       // keys typed during the probe, for the key decoder
};

// Sends the queries on `out_fd` (a terminal already in raw mode) and reads `in_fd` until the
// device attributes reply, or `timeout_ms` passes; then chooses. Cell sizes from TIOCGWINSZ win
// over the cell size reply.
TerminalCaps probeTerminal(int in_fd, int out_fd, GraphicsMode wanted, int timeout_ms);

// The cell size from the terminal's window size in pixels (TIOCGWINSZ); false when it gives none.
bool cellSizeFromWindow(int fd, int* width_px, int* height_px);
