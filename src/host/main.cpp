// The `kurvana` command: reads the host options (the virtual PC's hardware: adapter and start-up
// text mode, and where the PC appears), powers the PC on, puts it into the terminal or a window
// and runs the program. The program itself takes no arguments; everything here is about the
// machine it runs on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/terminal/terminal_host.h"
#ifdef KURVANA_WINDOW_HOST
#include "host/window/window_host.h"
#endif
#include "platform/dos.h"
#include "platform/machine.h"
#include "shell/kurvana_main.h"

namespace {

constexpr const char* kUsage =
    "Usage: kurvana [--adapter NAME] [--text-mode MODE] [--window | --terminal]\n"
    "\n"
    "Runs KURVANA, the function plotter, on a virtual PC shown in this terminal or a window.\n"
    "The options describe that PC's hardware; the program itself takes no arguments.\n"
    "\n"
    "  --adapter NAME     the display adapter: vga (default), ega, ega64, egamono, mcga,\n"
    "                     cga, herc, or one the program refuses: 8514, att, pc3270, none\n"
    "  --text-mode MODE   the text mode the PC is in when the program starts: a BIOS mode\n"
    "                     number (3 is the default, 0 to 3 on colour adapters, 7 on egamono\n"
    "                     and herc), optionally with the row count, such as 3x25, or 3x50\n"
    "                     (vga) and 3x43 (ega) for the 8x8 character set\n"
    "  --window           shows the PC in a window of its own on the desktop\n"
    "  --terminal         shows the PC in this terminal\n"
    "                     With neither: the terminal when standard input is one, otherwise\n"
    "                     a window when a display is there (DISPLAY or WAYLAND_DISPLAY).\n"
    "                     Closing the window at the main menu ends the program as its\n"
    "                     AVSLUTTE entry does; anywhere else the close waits, with a note\n"
    "                     in the title bar, until you are back in the main menu.\n"
    "  --help             shows this text\n"
    "\n"
    "Exit status: the program's (0 after a normal end, 255 when it refuses the adapter),\n"
    "2 for a bad option, when the terminal is wanted and standard input and output are not a\n"
    "terminal, or when no window can be opened.\n";

enum class Parse { Run, Help, Bad };

// Where the PC appears: --window, --terminal, or chosen at start (see the usage text).
enum class HostChoice { Auto, Terminal, Window };
HostChoice g_host_choice = HostChoice::Auto;

bool haveDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

bool parseNumber(const std::string& text, int* value) {
  if (text.empty() || text.size() > 3) return false;
  int v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// The text modes an adapter's BIOS can be in, as the option spells them.
const char* textModesOf(const AdapterProfile& profile, Adapter adapter) {
  if (profile.mono_text) return "7";
  if (adapter == Adapter::Ibm8514 || adapter == Adapter::Att || adapter == Adapter::Pc3270 || adapter == Adapter::None)
    return "3";
  return "0, 1, 2, 3";
}

bool adapterHasMode(const AdapterProfile& profile, Adapter adapter, int mode) {
  if (profile.mono_text) return mode == 7;
  if (std::strcmp(textModesOf(profile, adapter), "3") == 0) return mode == 3;
  return mode >= 0 && mode <= 3;
}

Parse parseOptions(int argc, char** argv, MachineConfig* config, std::string* error) {
  std::string text_mode;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool has_value = false;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    if (arg == "--help" || arg == "-h") return Parse::Help;
    if ((arg == "--window" || arg == "--terminal") && !has_value) {
      g_host_choice = arg == "--window" ? HostChoice::Window : HostChoice::Terminal;
      continue;
    }
    if (arg != "--adapter" && arg != "--text-mode") {
      *error = "unknown option '" + std::string(argv[i]) + "'";
      return Parse::Bad;
    }
    if (!has_value) {
      if (i + 1 >= argc) {
        *error = "option " + arg + " needs a value";
        return Parse::Bad;
      }
      value = argv[++i];
    }
    if (arg == "--adapter") {
      if (!adapterFromName(value.c_str(), &config->adapter)) {
        *error = "unknown adapter '" + value + "' (vga, ega, ega64, egamono, mcga, cga, herc, 8514, att, pc3270, none)";
        return Parse::Bad;
      }
    } else {
      text_mode = value;
    }
  }

  const AdapterProfile& profile = adapterProfile(config->adapter);
  config->start_text_mode = profile.mono_text ? 7 : 3;
  if (text_mode.empty()) return Parse::Run;
  const auto x = text_mode.find('x');
  int mode = 0;
  int rows = 25;
  if (!parseNumber(text_mode.substr(0, x), &mode) ||
      (x != std::string::npos && !parseNumber(text_mode.substr(x + 1), &rows))) {
    *error = "bad text mode '" + text_mode + "' (a mode number such as 3, or mode and rows such as 3x50)";
    return Parse::Bad;
  }
  if (!adapterHasMode(profile, config->adapter, mode)) {
    *error = "text mode " + std::to_string(mode) + " is not one of the " + profile.name +
             " adapter's (" + textModesOf(profile, config->adapter) + ")";
    return Parse::Bad;
  }
  if (rows != 25 && rows != profile.rows_8x8) {
    *error = std::string("the ") + profile.name + " adapter has no text mode with " + std::to_string(rows) + " rows" +
             (profile.rows_8x8 != 0 ? " (25 or " + std::to_string(profile.rows_8x8) + ")" : " (only 25)");
    return Parse::Bad;
  }
  config->start_text_mode = static_cast<uint16_t>(mode + (rows != 25 ? 256 : 0));
  return Parse::Run;
}

}  // namespace

int main(int argc, char** argv) {
  MachineConfig config;
  std::string error;
  switch (parseOptions(argc, argv, &config, &error)) {
    case Parse::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case Parse::Bad:
      std::fprintf(stderr, "kurvana: %s\nTry 'kurvana --help' for more information.\n", error.c_str());
      return 2;
    case Parse::Run:
      break;
  }
  HostChoice choice = g_host_choice;
  if (choice == HostChoice::Auto)
    choice = isatty(STDIN_FILENO) || !haveDisplay() ? HostChoice::Terminal : HostChoice::Window;
  if (choice == HostChoice::Window) {
#ifdef KURVANA_WINDOW_HOST
    machineReset(config);
    static WindowHost window;
    std::string why;
    if (!window.start(&why)) {
      std::fprintf(stderr, "kurvana: %s\n", why.c_str());
      return 2;
    }
    dosExit(kurvanaMain());
#else
    std::fprintf(stderr, "kurvana: this build has no window host (SDL2 was missing when it was built)\n");
    return 2;
#endif
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "kurvana: needs a terminal: standard input and output must both be a terminal\n");
    return 2;
  }
  machineReset(config);
  static TerminalHost terminal;
  if (!terminal.start(STDIN_FILENO, STDOUT_FILENO)) {
    std::fprintf(stderr, "kurvana: cannot take over the terminal\n");
    return 2;
  }
  dosExit(kurvanaMain());
}
