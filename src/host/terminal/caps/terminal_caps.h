// What the terminal can show of the graphics screen, found out once at start by asking it: the
// kitty graphics query, the cell size in pixels and the primary device attributes (sixel when
// they list 4), and only for a sixel terminal the largest sixel image. The input read meanwhile
// goes through the host's key decoder, so every reply comes out whole and keys typed meanwhile
// are handed back as keys. Reading the replies and the choice are pure; probeTerminal holds the
// system calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/keys/key_decoder.h"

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

// The probe goes in rounds, each ended by the device attributes query: terminals answer in order
// and every one answers that query, so its reply says the round is complete. The first round asks
// what any terminal may be asked (other queries of the host's own go in before its end):
inline constexpr char kProbeQueries[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics: a 1x1 image, query only
    "\x1b[16t";                                  // cell size in pixels
inline constexpr char kAttributesQuery[] = "\x1b[c";  // primary device attributes
// The second round, only when the attributes list sixel: the largest sixel image. Other terminals
// are not asked, since some of them report it as a parse error (where it is taken for a scroll
// it scrolls a screen that is still blank).
inline constexpr char kSixelSizeQuery[] = "\x1b[?2;1;0S";

struct ProbeReplies {
  int attributes = 0;          // device attributes replies so far: one per round answered
  bool kitty = false;          // the kitty query was answered OK
  bool sixel = false;          // the device attributes list 4
  int cell_width_px = 0;       // from the cell size reply; 0: none came
  int cell_height_px = 0;
  int sixel_max_width_px = 0;  // the largest sixel image the terminal takes; 0: it did not say
  int sixel_max_height_px = 0;
};

// Takes what one reply says into `r`; false when it answers none of the probe's queries.
bool takeProbeReply(const TermReply& reply, ProbeReplies& r);

// The replies in `bytes`, read at once through a fresh key decoder; keys typed among them go to
// `typed` when given. A reply cut off at the end of `bytes` is neither taken nor passed on.
ProbeReplies parseProbeReplies(std::string_view bytes, std::vector<TermKey>* typed = nullptr);

// Whether the second round goes out: the attributes list sixel and sixel may be the mode used
// (asked for, or auto where kitty did not answer).
bool sixelSizeWanted(GraphicsMode wanted, const ProbeReplies& replies);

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
  bool probed = false;           // the queries went out
  bool replies_pending = false;  // a round was not answered in time: its replies may still come
  std::vector<TermKey> typed;      // keys typed during the probe, in order
  std::vector<TermReply> replies;  // every reply read during the probe, the host's own among them
};

// Sends the queries on `out_fd` (a terminal already in raw mode), `also_ask` in the first round,
// and reads `in_fd` through `decoder` until each round's device attributes reply, or `timeout_ms`
// passes for a round; then chooses. What the decoder holds unfinished at the end stays in it.
// Cell sizes from TIOCGWINSZ win over the cell size reply.
TerminalCaps probeTerminal(int in_fd, int out_fd, GraphicsMode wanted, int timeout_ms, std::string_view also_ask,
                           KeyDecoder& decoder);

// The cell size from the terminal's window size in pixels (TIOCGWINSZ); false when it gives none.
bool cellSizeFromWindow(int fd, int* width_px, int* height_px);
