// The terminal key decoder: what real terminals send, turned into PC key words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/keys/key_decoder.h"

using namespace std::string_literals;

namespace {

constexpr TermKey kBreak{0, true};
TermKey k(uint16_t word) { return TermKey{word, false}; }

// Feeds the bytes in one read at t=0 and lets the Esc timeout pass.
std::vector<TermKey> decodeAll(const std::string& bytes) {
  KeyDecoder d;
  std::vector<TermKey> keys;
  d.feed(bytes, 0, keys);
  d.expire(1000, keys);
  return keys;
}

std::string show(const std::vector<TermKey>& keys) {
  std::string out;
  char buf[16];
  for (const TermKey& key : keys) {
    std::snprintf(buf, sizeof buf, key.ctrl_break ? " BREAK" : " %04X", key.word);
    out += buf;
  }
  return out;
}

struct Case {
  const char* id;
  std::string bytes;
  std::vector<TermKey> keys;
};

}  // namespace

// Each sequence a terminal sends for a key gives the BIOS key word of that PC key.
TEST(KeyDecoder, SequencesToKeyWords) {
  const Case cases[] = {
      // function keys in the forms of xterm/tmux (SS3, CSI ~), the Linux console and vt220
      {"F1 ss3", "\x1bOP", {k(0x3B00)}},
      {"F4 ss3", "\x1bOS", {k(0x3E00)}},
      {"F1 linux", "\x1b[[A", {k(0x3B00)}},
      {"F5 linux", "\x1b[[E", {k(0x3F00)}},
      {"F1 vt220", "\x1b[11~", {k(0x3B00)}},
      {"F5", "\x1b[15~", {k(0x3F00)}},
      {"F6", "\x1b[17~", {k(0x4000)}},
      {"F10", "\x1b[21~", {k(0x4400)}},
      {"F11", "\x1b[23~", {k(0x8500)}},
      {"F12", "\x1b[24~", {k(0x8600)}},
      // modifier forms
      {"Shift-F1", "\x1b[1;2P", {k(0x5400)}},
      {"Ctrl-F1", "\x1b[1;5P", {k(0x5E00)}},
      {"Alt-F1", "\x1b[1;3P", {k(0x6800)}},
      {"Ctrl-Alt-F1 alt wins", "\x1b[1;7P", {k(0x6800)}},
      {"Shift-F5", "\x1b[15;2~", {k(0x5800)}},
      {"Ctrl-F10", "\x1b[21;5~", {k(0x6700)}},
      {"Alt-F10", "\x1b[21;3~", {k(0x7100)}},
      {"Shift-F3 linux", "\x1b[25~", {k(0x5600)}},
      {"Shift-F10 linux", "\x1b[34~", {k(0x5D00)}},
      {"Ctrl-F1 rxvt", "\x1b[11^", {k(0x5E00)}},
      {"Shift-F2 rxvt", "\x1b[12$", {k(0x5500)}},
      {"Ctrl-F1 old xterm", "\x1bO5P", {k(0x5E00)}},
      {"Ctrl-F1 old VTE", "\x1bO1;5P", {k(0x5E00)}},
      {"Shift-F4 old VTE", "\x1bO1;2S", {k(0x5700)}},
      {"Alt-F2 old VTE", "\x1bO1;3Q", {k(0x6900)}},
      // cursor and editing keys
      {"Up", "\x1b[A", {k(0x4800)}},
      {"Down", "\x1b[B", {k(0x5000)}},
      {"Right", "\x1b[C", {k(0x4D00)}},
      {"Left", "\x1b[D", {k(0x4B00)}},
      {"Up application mode", "\x1bOA", {k(0x4800)}},
      {"Shift-Up is Up", "\x1b[1;2A", {k(0x4800)}},
      {"Ctrl-Left", "\x1b[1;5D", {k(0x7300)}},
      {"Ctrl-Right", "\x1b[1;5C", {k(0x7400)}},
      {"Alt-Up via doubled Esc", "\x1b\x1b[A", {k(0x9800)}},
      {"Home csi", "\x1b[H", {k(0x4700)}},
      {"Home vt220", "\x1b[1~", {k(0x4700)}},
      {"Home ss3", "\x1bOH", {k(0x4700)}},
      {"Home rxvt", "\x1b[7~", {k(0x4700)}},
      {"End csi", "\x1b[F", {k(0x4F00)}},
      {"End vt220", "\x1b[4~", {k(0x4F00)}},
      {"End rxvt", "\x1b[8~", {k(0x4F00)}},
      {"Ctrl-Home", "\x1b[1;5H", {k(0x7700)}},
      {"Ctrl-End", "\x1b[1;5F", {k(0x7500)}},
      {"PgUp", "\x1b[5~", {k(0x4900)}},
      {"PgDn", "\x1b[6~", {k(0x5100)}},
      {"Ctrl-PgUp", "\x1b[5;5~", {k(0x8400)}},
      {"Ctrl-PgDn", "\x1b[6;5~", {k(0x7600)}},
      {"Ins", "\x1b[2~", {k(0x5200)}},
      {"Del", "\x1b[3~", {k(0x5300)}},
      {"Shift-Tab", "\x1b[Z", {k(0x0F00)}},
      {"Shift-Up rxvt", "\x1b[a", {k(0x4800)}},
      // control bytes
      {"Backspace 7F", "\x7f", {k(0x0E08)}},
      {"Backspace 08", "\x08", {k(0x0E08)}},
      {"Tab", "\t", {k(0x0F09)}},
      {"Return CR", "\r", {k(0x1C0D)}},
      {"Return LF", "\n", {k(0x1C0D)}},
      {"keypad Enter", "\x1bOM", {k(0x1C0D)}},
      {"keypad 0 and 9", "\x1bOp\x1bOy", {k(0x0B30), k(0x0A39)}},
      {"Ctrl-Y", "\x19", {k(0x1519)}},
      {"Ctrl-A", "\x01", {k(0x1E01)}},
      {"Ctrl-C is Ctrl-Break", "\x03", {kBreak}},
      {"lone Esc", "\x1b", {k(0x011B)}},
      {"Esc Esc", "\x1b\x1b", {k(0x011B), k(0x011B)}},
      // Alt with a key: its scan code, no character
      {"Alt-x", "\x1bx", {k(0x2D00)}},
      {"Alt-X", "\x1bX", {k(0x2D00)}},
      {"Alt-1", "\x1b" "1", {k(0x7800)}},
      {"Esc then Return", "\x1b\r", {k(0x011B), k(0x1C0D)}},
      // characters
      {"letters", "aG ", {k(0x1E61), k(0x2247), k(0x3920)}},
      {"Norwegian letters", "æøåÆØÅ", {k(0x0091), k(0x009B), k(0x0086), k(0x0092), k(0x009D), k(0x008F)}},
      {"outside the code page dropped", "€x", {k(0x2D78)}},
      {"picture glyph not a control byte", "☺", {}},
      {"invalid UTF-8 dropped", "\xff" "a", {k(0x1E61)}},
      // sequences that are not keys are dropped whole
      {"bracketed paste marks", "\x1b[200~ab\x1b[201~", {k(0x1E61), k(0x3062)}},
      {"focus report", "\x1b[I", {}},
      {"mouse report", "\x1b[<0;10;5M", {}},
      {"several keys in one read", "\x1bOPq\x1b[B", {k(0x3B00), k(0x1071), k(0x5000)}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(decodeAll(c.bytes)), show(c.keys)) << c.id;
}

// A lone Esc waits for the timeout; a sequence split across reads waits for its rest.
TEST(KeyDecoder, WaitsForTheRestUntilTheTimeout) {
  KeyDecoder d;
  std::vector<TermKey> keys;
  d.feed("\x1b", 1000, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(d.deadlineMs().has_value());
  EXPECT_EQ(*d.deadlineMs(), 1000 + kEscTimeoutMs);
  d.expire(1000 + kEscTimeoutMs - 1, keys);
  EXPECT_TRUE(keys.empty());
  d.expire(1000 + kEscTimeoutMs, keys);
  EXPECT_EQ(show(keys), show({k(0x011B)}));
  EXPECT_FALSE(d.deadlineMs().has_value());

  keys.clear();
  d.feed("\x1b[1;", 2000, keys);
  d.feed("5P", 2010, keys);
  d.feed("\xc3", 2020, keys);
  d.feed("\xb8", 2030, keys);
  EXPECT_EQ(show(keys), show({k(0x5E00), k(0x009B)}));
  EXPECT_FALSE(d.deadlineMs().has_value());
}

// What comes after the timeout is a key of its own; an unfinished sequence is dropped, and
// endless noise never holds up the keys after it.
TEST(KeyDecoder, TimedOutInputDoesNotSwallowLaterKeys) {
  KeyDecoder d;
  std::vector<TermKey> keys;
  d.feed("\x1b", 0, keys);
  d.feed("x", 100, keys);  // arrives after the timeout: Esc, then x (not Alt-X)
  EXPECT_EQ(show(keys), show({k(0x011B), k(0x2D78)}));

  keys.clear();
  d.feed("\x1b[1;", 200, keys);
  d.expire(300, keys);
  d.feed("a", 310, keys);
  EXPECT_EQ(show(keys), show({k(0x1E61)}));

  // Noise that never ends its sequence is dropped at the timeout; the key typed next arrives.
  keys.clear();
  d.feed("\x1b[" + std::string(1000, '1'), 400, keys);
  d.expire(1000, keys);
  EXPECT_FALSE(d.deadlineMs().has_value());
  d.feed("q", 1001, keys);
  EXPECT_EQ(show(keys), show({k(0x1071)}));
}

// Random bytes in random pieces never stall the decoder: once the timeout has passed nothing is
// held back, and a key typed afterwards comes through as itself.
TEST(KeyDecoder, RandomInputNeverStalls) {
  const unsigned seed = 20260511;
  std::srand(seed);
  const char alphabet[] = "\x1b[O;0123456789~ABCDHPZ\x7f\r\x03\xc3\xa6\xe2\x82\xff\x80 azM<$^]_X\\\a";
  for (int round = 0; round < 200; ++round) {
    KeyDecoder d;
    std::vector<TermKey> keys;
    uint64_t now = 0;
    const int pieces = 1 + std::rand() % 8;
    for (int p = 0; p < pieces; ++p) {
      std::string piece;
      const int len = std::rand() % 12;
      for (int i = 0; i < len; ++i) piece += alphabet[std::rand() % (sizeof alphabet - 1)];
      now += static_cast<uint64_t>(std::rand() % 80);
      d.feed(piece, now, keys);
    }
    d.expire(now + kStringTimeoutMs, keys);
    EXPECT_FALSE(d.deadlineMs().has_value()) << "seed " << seed << " round " << round;
    keys.clear();
    d.feed("q", now + 1000, keys);
    EXPECT_EQ(show(keys), show({k(0x1071)})) << "seed " << seed << " round " << round;
  }
}

namespace {

struct ReplyCase {
  const char* id;
  std::string bytes;
  std::vector<TermKey> keys;     // what still arrives as keys: only the keys typed around the reply
  std::vector<TermReply> replies;
};

std::string showReplies(const std::vector<TermReply>& replies) {
  std::string out;
  for (const TermReply& r : replies) out += " " + std::to_string(static_cast<int>(r.kind)) + ":" + r.body;
  return out;
}

TermReply reply(ReplyKind kind, const std::string& body) { return TermReply{kind, body}; }

}  // namespace

// Control strings and reports the terminal sends are taken out whole: none of their bytes arrives
// as a key, the keys typed around them do, and each complete one comes out as a reply.
TEST(KeyDecoder, ControlStringsAndReportsAreNotKeys) {
  const TermKey a = k(0x1E61), q = k(0x1071);
  const ReplyCase cases[] = {
      // strings up to ST or BEL
      {"OSC colour reply, BEL", "a\x1b]11;rgb:aaaa/aaaa/aaaa\aq", {a, q}, {reply(ReplyKind::Osc, "11;rgb:aaaa/aaaa/aaaa")}},
      {"OSC colour reply, ST", "\x1b]10;rgb:aaaa/aaaa/aaaa\x1b\\q", {q}, {reply(ReplyKind::Osc, "10;rgb:aaaa/aaaa/aaaa")}},
      {"DCS cursor style reply", "\x1bP1$r2 q\x1b\\", {}, {reply(ReplyKind::Dcs, "1$r2 q")}},
      {"DCS invalid request reply", "\x1bP0$r\x1b\\a", {a}, {reply(ReplyKind::Dcs, "0$r")}},
      {"DCS terminal version", "\x1bP>|xterm(390)\x1b\\", {}, {reply(ReplyKind::Dcs, ">|xterm(390)")}},
      {"DCS capability", "\x1bP1+r544e=787465726d\x1b\\", {}, {reply(ReplyKind::Dcs, "1+r544e=787465726d")}},
      {"APC graphics answer", "\x1b_Gi=31;OK\x1b\\q", {q}, {reply(ReplyKind::Apc, "Gi=31;OK")}},
      {"APC graphics error", "\x1b_Gi=1;ENOENT:no such image\x1b\\", {}, {reply(ReplyKind::Apc, "Gi=1;ENOENT:no such image")}},
      {"PM", "\x1b^private\x1b\\", {}, {reply(ReplyKind::Pm, "private")}},
      {"SOS", "\x1bX 0 sos\x1b\\", {}, {reply(ReplyKind::Sos, " 0 sos")}},
      {"string with UTF-8 inside", "\x1b]2;æøå\a", {}, {reply(ReplyKind::Osc, "2;æøå")}},
      {"cancelled by CAN", "\x1b]11;rgb\x18q", {q}, {}},
      {"cut off by another sequence", "\x1b]11;rgb\x1b[A", {k(0x4800)}, {}},
      {"stray ST", "\x1b\\a", {a}, {}},
      // stray bytes a link let into a reply are dropped, the reply goes on
      {"NUL inside the kitty answer", "\x1b_Gi=31;\0OK\x1b\\q"s, {q}, {reply(ReplyKind::Apc, "Gi=31;OK")}},
      {"DEL inside the cursor style", "\x1bP1$r\x7f" "2 q\x1b\\", {}, {reply(ReplyKind::Dcs, "1$r2 q")}},
      {"NUL inside device attributes", "\x1b[?62;\0" "4c"s, {}, {reply(ReplyKind::Csi, "?62;4c")}},
      {"NUL right after the ESC", "\x1b\0[?62;4c"s, {}, {reply(ReplyKind::Csi, "?62;4c")}},
      {"NULs after the ESC of a string", "\x1b\0\0_Gi=31;OK\x1b\\"s, {}, {reply(ReplyKind::Apc, "Gi=31;OK")}},
      {"a byte above 7Eh inside", "\x1b[?62;\xc3\xa6" "4c", {}, {reply(ReplyKind::Csi, "?62;4c")}},
      {"CAN cancels a sequence", "\x1b[?62\x18q", {q}, {}},
      {"Esc and a control byte typed", "\x1b\x09q", {k(0x011B), k(0x0F09), q}, {}},
      // CSI replies
      {"primary device attributes", "\x1b[?62;4;22c", {}, {reply(ReplyKind::Csi, "?62;4;22c")}},
      {"secondary device attributes", "\x1b[>41;390;0c", {}, {reply(ReplyKind::Csi, ">41;390;0c")}},
      {"cursor position report", "\x1b[24;80R", {}, {reply(ReplyKind::Csi, "24;80R")}},
      {"cursor position on row 1, far right", "\x1b[1;40R", {}, {reply(ReplyKind::Csi, "1;40R")}},
      {"window size in cells", "\x1b[8;24;80t", {}, {reply(ReplyKind::Csi, "8;24;80t")}},
      {"window size in pixels", "\x1b[4;480;640t", {}, {reply(ReplyKind::Csi, "4;480;640t")}},
      {"cell size", "\x1b[6;16;8t", {}, {reply(ReplyKind::Csi, "6;16;8t")}},
      {"mode report", "\x1b[?2026;2$yq", {q}, {reply(ReplyKind::Csi, "?2026;2$y")}},
      {"focus in and out", "\x1b[I\x1b[O", {}, {reply(ReplyKind::Csi, "I"), reply(ReplyKind::Csi, "O")}},
      {"urxvt mouse", "\x1b[32;10;5M", {}, {reply(ReplyKind::Csi, "32;10;5M")}},
      // the keys that share introducers stay keys
      {"Alt-Shift-P alone", "\x1bP", {k(0x1900)}, {}},
      {"Alt-Shift-P then a letter", "\x1bPa", {k(0x1900), a}, {}},
      {"Alt-Shift-X alone", "\x1bX", {k(0x2D00)}, {}},
      {"Ctrl-F3 is still a key", "\x1b[1;5R", {k(0x6000)}, {}},
      {"rxvt Shift-Ins is still a key", "\x1b[2$", {k(0x5200)}, {}},
  };
  for (const ReplyCase& c : cases) {
    KeyDecoder d;
    std::vector<TermKey> keys;
    std::vector<TermReply> replies;
    d.feed(c.bytes, 0, keys, &replies);
    d.expire(1000, keys, &replies);
    EXPECT_EQ(show(keys), show(c.keys)) << c.id;
    EXPECT_EQ(showReplies(replies), showReplies(c.replies)) << c.id;
    EXPECT_FALSE(d.deadlineMs().has_value()) << c.id;
  }
}

// A reply that comes in pieces, slower than the Esc timeout, is still taken out whole; a string
// that never ends gives up after its own timeout, and a key typed afterwards comes through.
TEST(KeyDecoder, RepliesInPiecesAndUnendingStrings) {
  KeyDecoder d;
  std::vector<TermKey> keys;
  std::vector<TermReply> replies;
  d.feed("\x1b]11;rgb:aa", 0, keys, &replies);
  ASSERT_TRUE(d.deadlineMs().has_value());
  EXPECT_EQ(*d.deadlineMs(), kStringTimeoutMs);
  d.expire(kEscTimeoutMs + 100, keys, &replies);
  d.feed("aa/aaaa/aaaa\x1b", kEscTimeoutMs + 150, keys, &replies);
  d.feed("\\", kEscTimeoutMs + 200, keys, &replies);
  EXPECT_TRUE(keys.empty()) << show(keys);
  EXPECT_EQ(showReplies(replies), showReplies({reply(ReplyKind::Osc, "11;rgb:aaaa/aaaa/aaaa")}));

  keys.clear();
  d.feed("\x1b_Gi=1;", 1000, keys, &replies);
  d.expire(1000 + kStringTimeoutMs, keys, &replies);
  d.feed("q", 2000, keys, &replies);
  EXPECT_EQ(show(keys), show({k(0x1071)}));
}

// A control string longer than the decoder keeps is skipped to its end, however many reads it
// takes, and nothing of it becomes a key.
TEST(KeyDecoder, OverlongStringIsSkippedToItsEnd) {
  KeyDecoder d;
  std::vector<TermKey> keys;
  std::vector<TermReply> replies;
  d.feed("\x1b]" + std::string(kMaxControlString + 10, 'a'), 0, keys, &replies);
  for (int i = 1; i <= 20; ++i) d.feed(std::string(1000, 'a'), static_cast<uint64_t>(i), keys, &replies);
  d.feed("aaa\x1b", 30, keys, &replies);
  d.feed("\\q", 40, keys, &replies);
  EXPECT_EQ(show(keys), show({k(0x1071)}));
  EXPECT_TRUE(replies.empty());
  EXPECT_FALSE(d.deadlineMs().has_value());

  // Without its end, the skipping stops after the string timeout.
  keys.clear();
  d.feed("\x1bP1" + std::string(kMaxControlString + 10, 'a'), 100, keys, &replies);
  d.expire(100 + kStringTimeoutMs, keys, &replies);
  EXPECT_FALSE(d.deadlineMs().has_value());
  d.feed("q", 1000, keys, &replies);
  EXPECT_EQ(show(keys), show({k(0x1071)}));
}

namespace {

struct Piece {
  uint64_t at_ms;  // when the read returns it
  std::string bytes;
};

struct PiecesCase {
  const char* id;
  std::vector<Piece> pieces;
  std::vector<TermKey> keys;
  std::vector<TermReply> replies;
};

}  // namespace

// Long replies are taken whole up to kMaxSequence parameter bytes and skipped to their end beyond
// it; a reply or control string split over reads waits for its rest as long as its bytes keep
// coming, the timeout counting from the last of them; a key sequence cut by a pause still times
// out at the Esc timeout.
TEST(KeyDecoder, LongRepliesAndSplitStrings) {
  const TermKey q = k(0x1071);
  const std::string vt420 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  const std::string digits40(40, '7');
  const std::string longest(kMaxSequence, '1');
  const std::string too_long(kMaxSequence + 300, '1');
  const PiecesCase cases[] = {
      {"VT420 device attributes", {{0, vt420 + "q"}}, {q}, {reply(ReplyKind::Csi, vt420.substr(2))}},
      {"40 digits and R", {{0, "\x1b[" + digits40 + ";R"}}, {}, {reply(ReplyKind::Csi, digits40 + ";R")}},
      {"parameters at the bound", {{0, "\x1b[" + longest + "c"}}, {}, {reply(ReplyKind::Csi, longest + "c")}},
      {"parameters beyond the bound", {{0, "\x1b[" + too_long + "cq"}}, {q}, {}},
      {"beyond the bound, in pieces",
       {{0, "\x1b[?" + too_long.substr(0, 200)}, {30, too_long.substr(200)}, {60, ";4c"}, {70, "q"}},
       {q},
       {}},
      {"beyond the bound, cut by Esc", {{0, "\x1b[" + too_long + "\x1b[A"}}, {k(0x4800)}, {}},
      {"SS3 beyond the bound", {{0, "\x1bO" + too_long + "Pq"}}, {q}, {}},
      {"attributes split past the Esc timeout",
       {{0, "\x1b[?64;1;2"}, {300, ";6;9;15c"}},
       {},
       {reply(ReplyKind::Csi, "?64;1;2;6;9;15c")}},
      {"cursor report split past the Esc timeout",
       {{0, "\x1b[" + digits40}, {300, ";R"}},
       {},
       {reply(ReplyKind::Csi, digits40 + ";R")}},
      {"attributes trickling in for 1.2 s",
       {{0, "\x1b[?6"}, {400, "4;1;2;"}, {800, "6;9;"}, {1200, "28c"}},
       {},
       {reply(ReplyKind::Csi, "?64;1;2;6;9;28c")}},
      {"OSC reply trickling in for 1.2 s",
       {{0, "\x1b]11;rgb:"}, {400, "aaaa/"}, {800, "aaaa/aaaa"}, {1200, "\x1b\\q"}},
       {q},
       {reply(ReplyKind::Osc, "11;rgb:aaaa/aaaa/aaaa")}},
      {"DCS split inside its ST", {{0, "\x1bP1$r2 q\x1b"}, {400, "\\"}}, {}, {reply(ReplyKind::Dcs, "1$r2 q")}},
      {"APC split after its introducer", {{0, "\x1b_"}, {30, "Gi=31;OK\x1b\\"}}, {}, {reply(ReplyKind::Apc, "Gi=31;OK")}},
      {"string given up after a pause", {{0, "\x1b]11;rgb:aa"}, {kStringTimeoutMs + 1, "q"}}, {q}, {}},
      {"key sequence cut by a pause", {{0, "\x1b[1;5"}, {kEscTimeoutMs + 1, "q"}}, {q}, {}},
  };
  for (const PiecesCase& c : cases) {
    KeyDecoder d;
    std::vector<TermKey> keys;
    std::vector<TermReply> replies;
    for (const Piece& p : c.pieces) {
      d.expire(p.at_ms, keys, &replies);  // as the host does when its poll times out
      d.feed(p.bytes, p.at_ms, keys, &replies);
    }
    d.expire(c.pieces.back().at_ms + kStringTimeoutMs, keys, &replies);
    EXPECT_EQ(show(keys), show(c.keys)) << c.id;
    EXPECT_EQ(showReplies(replies), showReplies(c.replies)) << c.id;
    EXPECT_FALSE(d.deadlineMs().has_value()) << c.id;
  }
}

namespace {

TermMouse mouse(PointerAction action, PointerButton button, int column, int row) {
  return TermMouse{action, button, column, row};
}

std::string showMouse(const std::vector<TermMouse>& events) {
  std::string out;
  for (const TermMouse& m : events)
    out += " " + std::to_string(static_cast<int>(m.action)) + "/" + std::to_string(static_cast<int>(m.button)) + "@" +
           std::to_string(m.column) + "," + std::to_string(m.row);
  return out;
}

struct MouseCase {
  const char* id;
  std::string bytes;
  std::vector<TermKey> keys;
  std::vector<TermMouse> events;
};

}  // namespace

// Mouse reports become pointer events on terminal cells and never keys, in one read and split at
// every byte (30 ms apart, and 400 ms apart once "ESC [" has come); reports that are no event of
// ours, or malformed, or of numbers no terminal has, give nothing at all.
TEST(KeyDecoder, MouseReportsArePointerEvents) {
  using A = PointerAction;
  using B = PointerButton;
  const TermKey a = k(0x1E61), q = k(0x1071);
  const std::string huge = "\x1b[<0;" + std::string(40, '9') + ";5M";
  const std::string too_long = "\x1b[<0;" + std::string(kMaxSequence + 10, '9') + ";5M";
  const MouseCase cases[] = {
      {"left press", "\x1b[<0;10;5M", {}, {mouse(A::Press, B::Left, 10, 5)}},
      {"left release", "\x1b[<0;10;5m", {}, {mouse(A::Release, B::Left, 10, 5)}},
      {"middle and right", "\x1b[<1;3;4M\x1b[<2;80;24M", {}, {mouse(A::Press, B::Middle, 3, 4), mouse(A::Press, B::Right, 80, 24)}},
      {"with Shift and Ctrl held", "\x1b[<20;7;8M", {}, {mouse(A::Press, B::Left, 7, 8)}},
      {"drag with the left button", "\x1b[<32;11;5M", {}, {mouse(A::Move, B::Left, 11, 5)}},
      {"move with no button", "\x1b[<35;11;5M", {}, {mouse(A::Move, B::None, 11, 5)}},
      {"wheel up and down", "\x1b[<64;10;5M\x1b[<65;10;6M", {}, {mouse(A::WheelUp, B::None, 10, 5), mouse(A::WheelDown, B::None, 10, 6)}},
      {"horizontal wheel: nothing", "\x1b[<66;10;5M", {}, {}},
      {"button 8: nothing", "\x1b[<128;10;5M", {}, {}},
      {"column 0: nothing", "\x1b[<0;0;5M", {}, {}},
      {"two numbers: nothing", "\x1b[<0;10M", {}, {}},
      {"four numbers: nothing", "\x1b[<0;10;5;1M", {}, {}},
      {"huge column held to the limit", huge, {}, {mouse(A::Press, B::Left, kMaxReportCell, 5)}},
      {"longer than any sequence: skipped", too_long + "q", {q}, {}},
      {"among keys", "a\x1b[<0;10;5Mq\x1b[<0;10;5ma", {a, q, a}, {mouse(A::Press, B::Left, 10, 5), mouse(A::Release, B::Left, 10, 5)}},
      {"among replies", "\x1b[?62;4c\x1b[<0;2;3M\x1b_Gi=31;OK\x1b\\", {}, {mouse(A::Press, B::Left, 2, 3)}},
      {"X10 press", "\x1b[M !!", {}, {mouse(A::Press, B::Left, 1, 1)}},
      {"X10 release", "\x1b[M#*+q", {q}, {mouse(A::Release, B::None, 10, 11)}},
      {"X10 wheel", "\x1b[M`*+", {}, {mouse(A::WheelUp, B::None, 10, 11)}},
      {"X10 at its largest cell", "\x1b[M \xff\xff", {}, {mouse(A::Press, B::Left, 223, 223)}},
      {"X10 with a control byte: nothing", "\x1b[M\x01!!a", {a}, {}},
  };
  for (const MouseCase& c : cases) {
    for (const uint64_t gap : {uint64_t{0}, uint64_t{30}, uint64_t{400}}) {
      for (std::size_t cut = 0; cut < (gap == 0 ? 1 : c.bytes.size()); ++cut) {
        // No 400 ms pause right after an ESC: an Esc alone that long is the Esc key.
        if (gap == 400 && cut > 0 && c.bytes[cut - 1] == '\x1b') continue;
        KeyDecoder d;
        std::vector<TermKey> keys;
        std::vector<TermReply> replies;
        std::vector<TermMouse> events;
        if (gap == 0) {
          d.feed(c.bytes, 0, keys, &replies, &events);
        } else {
          d.feed(c.bytes.substr(0, cut), 0, keys, &replies, &events);
          d.expire(gap, keys, &replies, &events);
          d.feed(c.bytes.substr(cut), gap, keys, &replies, &events);
        }
        d.expire(gap + 1000, keys, &replies, &events);
        const std::string where = std::string(c.id) + ", cut at " + std::to_string(cut) + " by " + std::to_string(gap);
        EXPECT_EQ(show(keys), show(c.keys)) << where;
        EXPECT_EQ(showMouse(events), showMouse(c.events)) << where;
      }
    }
  }
}

// While answers to the host's queries are outstanding, each reply comes out whole however it is
// split: after its ESC, after its second byte, or byte by byte, at 100, 200 and 400 ms; once the
// answers are in, a lone Esc is the key after the short timeout again.
TEST(KeyDecoder, RepliesSplitAnywhereWhileAnswersAreOutstanding) {
  struct Sent {
    std::string bytes;
    std::string body;
  };
  const Sent replies_sent[] = {
      {"\x1b_Gi=31;OK\x1b\\", "Gi=31;OK"},            // kitty graphics
      {"\x1bP1$r2 q\x1b\\", "1$r2 q"},                // cursor style
      {"\x1b[?62;4;22c", "?62;4;22c"},                // device attributes
      {"\x1b[6;16;8t", "6;16;8t"},                    // cell size
      {"\x1b[?2;0;800;480S", "?2;0;800;480S"},        // largest sixel image
  };
  for (const Sent& sent : replies_sent) {
    const std::string& r = sent.bytes;
    for (const uint64_t gap : {uint64_t{100}, uint64_t{200}, uint64_t{400}}) {
      std::vector<std::vector<std::string>> splits = {{r.substr(0, 1), r.substr(1)}, {r.substr(0, 2), r.substr(2)}};
      std::vector<std::string> bytes;
      for (const char c : r) bytes.emplace_back(1, c);
      splits.push_back(bytes);
      for (const auto& pieces : splits) {
        KeyDecoder d;
        d.setAnswersOutstanding(true);
        std::vector<TermKey> keys;
        std::vector<TermReply> replies;
        uint64_t now = 0;
        for (const std::string& piece : pieces) {
          d.expire(now, keys, &replies);
          d.feed(piece, now, keys, &replies);
          now += gap;
        }
        d.expire(now + kStringTimeoutMs, keys, &replies);
        const std::string where = r.substr(1) + " in " + std::to_string(pieces.size()) + " pieces " +
                                  std::to_string(gap) + " ms apart";
        EXPECT_TRUE(keys.empty()) << where << ":" << show(keys);
        ASSERT_EQ(replies.size(), 1u) << where;
        EXPECT_EQ(replies[0].body, sent.body) << where;
      }
    }
  }
  // A lone Esc waits the reply timeout while answers are out, the Esc timeout once they are in.
  KeyDecoder d;
  std::vector<TermKey> keys;
  d.setAnswersOutstanding(true);
  d.feed("\x1b", 0, keys);
  d.expire(kEscTimeoutMs + 10, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(*d.deadlineMs(), kStringTimeoutMs);
  d.expire(kStringTimeoutMs, keys);
  EXPECT_EQ(show(keys), show({k(0x011B)}));
  keys.clear();
  d.setAnswersOutstanding(false);
  d.feed("\x1b", 1000, keys);
  d.expire(1000 + kEscTimeoutMs, keys);
  EXPECT_EQ(show(keys), show({k(0x011B)}));
}
