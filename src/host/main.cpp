// The `kurvana` command: reads the host options (the virtual PC's hardware: adapter and start-up
// text mode), powers the PC on, puts it into the terminal and runs the program. The program itself
// takes no arguments; everything here is about the machine it runs on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/terminal/terminal_host.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "shell/kurvana_main.h"

namespace {

constexpr const char* kUsage =
    "Usage: kurvana [--adapter NAME] [--text-mode MODE] [--printer TARGET]\n"
    "\n"
    "Runs KURVANA, the function plotter, on a virtual PC shown in this terminal.\n"
    "The options describe that PC's hardware; the program itself takes no arguments.\n"
    "\n"
    "  --adapter NAME     the display adapter: vga (default), ega, ega64, egamono, mcga,\n"
    "                     cga, herc, or one the program refuses: 8514, att, pc3270, none\n"
    "  --text-mode MODE   the text mode the PC is in when the program starts: a BIOS mode\n"
    "                     number (3 is the default, 0 to 3 on colour adapters, 7 on egamono\n"
    "                     and herc), optionally with the row count, such as 3x25, or 3x50\n"
    "                     (vga) and 3x43 (ega) for the 8x8 character set\n"
    "  --printer TARGET   where the PC's printer port writes: a file, appended to\n"
    "                     (KURVANA.PRN in the current directory by default), or\n"
    "                     '|COMMAND' to pipe each printout to a command, such as a\n"
    "                     raw print queue\n"
    "  --help             shows this text\n"
    "\n"
    "Ended from outside (the terminal closes, SIGHUP, or SIGTERM) while functions are\n"
    "unsaved, it first saves them in a new function file in the current directory,\n"
    "REDNING.FNK (or REDNING1.FNK, ... when that exists), and names it on standard error.\n"
    "\n"
    "Exit status: the program's (0 after a normal end, 255 when it refuses the adapter),\n"
    "2 for a bad option or when standard input and output are not a terminal.\n";

enum class Parse { Run, Help, Bad };

std::string g_printer = kPrinterFileName;  // --printer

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
    if (arg != "--adapter" && arg != "--text-mode" && arg != "--printer") {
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
    if (arg == "--printer") {
      if (value.empty() || value == "|") {
        *error = "option --printer needs a file or a '|command'";
        return Parse::Bad;
      }
      g_printer = value;
    } else if (arg == "--adapter") {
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
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "kurvana: needs a terminal: standard input and output must both be a terminal\n");
    return 2;
  }
  machineReset(config);
  static TerminalHost terminal;
  terminal.setPrinter(g_printer);
  if (!terminal.start(STDIN_FILENO, STDOUT_FILENO)) {
    std::fprintf(stderr, "kurvana: cannot take over the terminal\n");
    return 2;
  }
  dosExit(kurvanaMain());
}
