// The `kurvana` command: reads the host options (the virtual PC's hardware: adapter and start-up
// text mode, and where the PC appears), powers the PC on, puts it into the terminal or a window
// and runs the program. The program itself takes no arguments; everything here is about the
// machine it runs on.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "host/common/printer_target.h"
#include "host/terminal/terminal_host.h"
#ifdef KURVANA_WINDOW_HOST
#include "host/window/window_host.h"
#endif
#include "platform/dos.h"
#include "platform/machine.h"
#include "shell/kurvana_main.h"

namespace {

// KURVANA_VERSION comes from the project line of the top CMakeLists.txt.
constexpr const char* kVersion = "kurvana " KURVANA_VERSION;

constexpr const char* kUsage =
    "Usage: kurvana [--adapter NAME] [--text-mode MODE] [--printer TARGET]\n"
    "               [--dot-matrix] [--graphics HOW] [--window | --terminal]\n"
    "\n"
    "Runs KURVANA, the function plotter, on a virtual PC shown in this terminal\n"
    "(at least 80x24, UTF-8 and colour) or in a window of its own. The options\n"
    "describe that PC's hardware; the program itself takes no arguments.\n"
    "\n"
    "  --adapter NAME    the display adapter: vga (default), ega, ega64, egamono,\n"
    "                    mcga, cga, herc, or one the program refuses: 8514, att,\n"
    "                    pc3270, none\n"
    "  --text-mode MODE  the text mode the PC is in when the program starts: a BIOS\n"
    "                    mode number (default 3, or 7 on egamono and herc; 0 to 3\n"
    "                    on the colour adapters), optionally with the row count:\n"
    "                    3x25, or 3x50 (vga) and 3x43 (ega) for 8x8 characters\n"
    "  --printer TARGET  where the PC's printer port writes: a file, appended to\n"
    "                    (KURVANA.PRN in the current directory by default; a FIFO\n"
    "                    or a device is written as it takes the bytes), '|COMMAND'\n"
    "                    to pipe each printout to a command, 'cups' to print each\n"
    "                    printout as a PDF page on the system's default printer,\n"
    "                    or 'cups:QUEUE' on that print queue. A file, a device and\n"
    "                    a command get the printer's raw bit images, which only a\n"
    "                    dot-matrix printer understands ('|lp' prints a blank\n"
    "                    page): 'cups' is the way to a desktop printer. There the\n"
    "                    screen dump is a page in the screen's 4:3 shape, as large\n"
    "                    as the sheet (A4 or Letter, from PAPERSIZE or\n"
    "                    /etc/papersize) allows, centred. Printouts go out beside\n"
    "                    the program and never hold it up; a printout that is lost\n"
    "                    (the spooler or the queue missing, a disk full, a folder\n"
    "                    missing, a target that takes nothing for 30 s, a command\n"
    "                    that fails) is told in a message window, and again on\n"
    "                    standard error at the end. One still pending at the end\n"
    "                    gets 2 s; then it is dropped and a command still running\n"
    "                    is ended\n"
    "  --dot-matrix      with cups: the page as the dot-matrix printer prints it,\n"
    "                    at its 120 by 72 dots per inch from the top left corner\n"
    "  --graphics HOW    how the terminal shows the graph screen: auto (default:\n"
    "                    asks the terminal; braille inside tmux or screen), kitty\n"
    "                    (kitty graphics), sixel, braille (coloured braille dots,\n"
    "                    the texts as letters; cells is the same), or blocks\n"
    "                    (half blocks, for fonts without braille); a window\n"
    "                    always shows its pixels\n"
    "  --window          shows the PC in a window of its own on the desktop\n"
    "  --terminal        shows the PC in this terminal\n"
    "                    With neither: the terminal when standard input is one,\n"
    "                    otherwise a window when a display is there (DISPLAY or\n"
    "                    WAYLAND_DISPLAY). Closing the window at the main menu ends\n"
    "                    the program as its AVSLUTTE entry does; anywhere else the\n"
    "                    close waits, with a note in the title bar, until you are\n"
    "                    back in the main menu.\n"
    "  --version         shows the version\n"
    "  --help            shows this text\n"
    "\n"
    "In the program: the first letter of a menu entry, or the arrows and Return,\n"
    "chooses it; Esc goes back. F1 shows help, F2 saves the functions, F3 lists the\n"
    "operators and functions, F4 chooses the functions shown, F5 the main function,\n"
    "F10 shows the about window. On the graph screen Left and Right move the cursor\n"
    "along the main function; N, E and S take it to the next zero, the next maximum\n"
    "or minimum and the next intersection with another shown function, in the\n"
    "direction of the last arrow; D prints the screen, Esc or Return go back.\n"
    "AVSLUTTE (A) leaves the program. Ctrl-C is the PC's Ctrl-Break.\n"
    "\n"
    "The mouse, a finger or a pen does what a key does there (in a terminal that\n"
    "reports the mouse: xterm, kitty, tmux, screen): a click chooses a menu entry,\n"
    "a list item or a picker cell, moves to a form's field (a Ja/Nei answer steps,\n"
    "a text field's cursor goes under it) and answers a (J/N) question; a click\n"
    "outside a window, or the right button, is Esc; the wheel moves the menu's\n"
    "bar. On the graph screen a click moves the cursor to the nearest sample, the\n"
    "wheel steps it left and right, the right button goes back.\n"
    "\n"
    "Ended from outside (the terminal or the desktop session closes, or any signal\n"
    "that ends a program: SIGHUP, SIGTERM, SIGINT, SIGQUIT and the others, also\n"
    "while the program is busy or a printout is pending) while functions are\n"
    "unsaved, it first saves them in a new function file in the current directory,\n"
    "REDNING.FNK (or REDNING1.FNK, ... when that exists), and names it on standard\n"
    "error; then it ends of that signal.\n"
    "\n"
    "Exit status: the program's (0 after a normal end, 255 when it refuses the\n"
    "adapter), 2 for a bad option, when there is no terminal to run in, or when no\n"
    "window can be opened.\n";

// ORDER OPTIONS: the options the command takes; rows follow the enumerators.
enum class Option : uint8_t { Adapter, TextMode, Printer, DotMatrix, Graphics, Window, Terminal, Version, Help, Count };

struct OptionSpec {
  const char* name;  // as typed, with its dashes
  const char* alias;  // another spelling, or nullptr
  bool takes_value;
};

constexpr OptionSpec kOptions[] = {
    /* Adapter  */ {"--adapter", nullptr, true},
    /* TextMode */ {"--text-mode", nullptr, true},
    /* Printer  */ {"--printer", nullptr, true},
    /* DotMatrix */ {"--dot-matrix", nullptr, false},
    /* Graphics */ {"--graphics", nullptr, true},
    /* Window   */ {"--window", nullptr, false},
    /* Terminal */ {"--terminal", nullptr, false},
    /* Version  */ {"--version", nullptr, false},
    /* Help     */ {"--help", "-h", false},
};
static_assert(std::size(kOptions) == static_cast<std::size_t>(Option::Count));

// What the command line said: each option at most once, with its value.
struct CommandLine {
  bool given[static_cast<int>(Option::Count)] = {};
  std::string value[static_cast<int>(Option::Count)];
  bool has(Option o) const { return given[static_cast<int>(o)]; }
  const std::string& of(Option o) const { return value[static_cast<int>(o)]; }
};

enum class Parse { Run, Help, Version, Bad };

// Splits the arguments into options and values ("--name value" or "--name=value"). False, with
// `error` set, for an unknown option, a missing or empty value, or an option given twice.
bool readCommandLine(int argc, char** argv, CommandLine* line, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool has_value = false;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    int found = -1;
    for (int o = 0; o < static_cast<int>(Option::Count); ++o)
      if (arg == kOptions[o].name || (kOptions[o].alias != nullptr && arg == kOptions[o].alias)) found = o;
    if (found < 0) {
      *error = arg.rfind("-", 0) == 0 ? "unknown option '" + std::string(argv[i]) + "'"
                                      : "unexpected argument '" + arg + "' (the program itself takes none)";
      return false;
    }
    const OptionSpec& spec = kOptions[found];
    if (line->given[found]) {
      *error = "option " + std::string(spec.name) + " is given twice";
      return false;
    }
    if (!spec.takes_value && has_value) {
      *error = "option " + std::string(spec.name) + " takes no value";
      return false;
    }
    if (spec.takes_value && !has_value) {
      if (i + 1 >= argc) {
        *error = "option " + std::string(spec.name) + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (spec.takes_value && value.empty()) {
      *error = "option " + std::string(spec.name) + " needs a value";
      return false;
    }
    line->given[found] = true;
    line->value[found] = value;
  }
  return true;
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

// Option values that name something are taken in any letter case.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The adapter option: names as the adapter table spells them.
bool applyAdapter(const std::string& value, MachineConfig* config, std::string* error) {
  if (adapterFromName(lowerCase(value).c_str(), &config->adapter)) return true;
  *error = "unknown adapter '" + value + "' (vga, ega, ega64, egamono, mcga, cga, herc, 8514, att, pc3270, none)";
  return false;
}

// The text-mode option, checked against the adapter already chosen.
bool applyTextMode(const std::string& text_mode, MachineConfig* config, std::string* error) {
  const AdapterProfile& profile = adapterProfile(config->adapter);
  const auto x = text_mode.find_first_of("xX");
  int mode = 0;
  int rows = 25;
  if (!parseNumber(text_mode.substr(0, x), &mode) ||
      (x != std::string::npos && !parseNumber(text_mode.substr(x + 1), &rows))) {
    *error = "bad text mode '" + text_mode + "' (a mode number such as 3, or mode and rows such as 3x50)";
    return false;
  }
  if (!adapterHasMode(profile, config->adapter, mode)) {
    *error = "text mode " + std::to_string(mode) + " is not one of the " + profile.name +
             " adapter's (" + textModesOf(profile, config->adapter) + ")";
    return false;
  }
  if (rows != 25 && rows != profile.rows_8x8) {
    *error = std::string("the ") + profile.name + " adapter has no text mode with " + std::to_string(rows) + " rows" +
             (profile.rows_8x8 != 0 ? " (25 or " + std::to_string(profile.rows_8x8) + ")" : " (only 25)");
    return false;
  }
  config->start_text_mode = static_cast<uint16_t>(mode + (rows != 25 ? 256 : 0));
  return true;
}

// The printer option: a file path, "|command", "cups" or "cups:QUEUE".
bool applyPrinter(const std::string& value, PrinterTarget* printer, std::string* error) {
  const std::optional<PrinterTarget> target = parsePrinterTarget(value);
  if (!target) {
    *error = "option --printer needs a file, a '|command', 'cups' or 'cups:QUEUE'";
    return false;
  }
  *printer = *target;
  return true;
}

// The graphics option: the terminal's modes, and the two pictures of the cell mode ("cells", its
// old name, is the default one).
bool applyGraphics(const std::string& value, GraphicsMode* graphics, CellStyle* cell_style, std::string* error) {
  const std::string name = lowerCase(value);
  if (name == "braille" || name == "blocks") {
    *graphics = GraphicsMode::Cells;
    *cell_style = name == "blocks" ? CellStyle::Blocks : CellStyle::Braille;
    return true;
  }
  const std::optional<GraphicsMode> mode = graphicsModeFromName(name);
  if (!mode) {
    *error = "unknown graphics '" + value + "' (auto, kitty, sixel, braille, blocks)";
    return false;
  }
  *graphics = *mode;
  return true;
}

// Where the PC appears: --window, --terminal, or chosen at start (see the usage text).
enum class HostChoice { Auto, Terminal, Window };

struct HostChoices {
  PrinterTarget printer;
  GraphicsMode graphics = GraphicsMode::Auto;
  CellStyle cell_style = CellStyle::Braille;
  HostChoice host = HostChoice::Auto;
};

bool haveDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

Parse parseOptions(int argc, char** argv, MachineConfig* config, HostChoices* host, std::string* error) {
  CommandLine line;
  if (!readCommandLine(argc, argv, &line, error)) return Parse::Bad;
  if (line.has(Option::Help)) return Parse::Help;
  if (line.has(Option::Version)) return Parse::Version;
  if (line.has(Option::Adapter) && !applyAdapter(line.of(Option::Adapter), config, error)) return Parse::Bad;
  config->start_text_mode = adapterProfile(config->adapter).mono_text ? 7 : 3;
  if (line.has(Option::TextMode) && !applyTextMode(line.of(Option::TextMode), config, error)) return Parse::Bad;
  if (line.has(Option::Printer) && !applyPrinter(line.of(Option::Printer), &host->printer, error)) return Parse::Bad;
  if (line.has(Option::DotMatrix)) {
    if (host->printer.kind != PrinterKind::Spooler) {
      *error = "--dot-matrix applies to the print spooler's pages only (--printer cups or cups:QUEUE)";
      return Parse::Bad;
    }
    host->printer.layout = PaperLayout::DotMatrix;
  }
  if (line.has(Option::Graphics) && !applyGraphics(line.of(Option::Graphics), &host->graphics, &host->cell_style, error)) return Parse::Bad;
  if (line.has(Option::Window) && line.has(Option::Terminal)) {
    *error = "--window and --terminal exclude each other";
    return Parse::Bad;
  }
  if (line.has(Option::Window)) host->host = HostChoice::Window;
  if (line.has(Option::Terminal)) host->host = HostChoice::Terminal;
  return Parse::Run;
}

}  // namespace

int main(int argc, char** argv) {
  MachineConfig config;
  HostChoices choices;
  std::string error;
  switch (parseOptions(argc, argv, &config, &choices, &error)) {
    case Parse::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case Parse::Version:
      std::printf("%s\n", kVersion);
      return 0;
    case Parse::Bad:
      std::fprintf(stderr, "kurvana: %s\nTry 'kurvana --help' for more information.\n", error.c_str());
      return 2;
    case Parse::Run:
      break;
  }
  HostChoice choice = choices.host;
  if (choice == HostChoice::Auto)
    choice = isatty(STDIN_FILENO) || !haveDisplay() ? HostChoice::Terminal : HostChoice::Window;
  if (choice == HostChoice::Window) {
#ifdef KURVANA_WINDOW_HOST
    machineReset(config);
    static WindowHost window;
    window.setPrinter(choices.printer);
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
  if (const char* why = unusableTerminalReason(std::getenv("TERM"))) {
    std::fprintf(stderr, "kurvana: %s\n", why);
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "kurvana: needs a terminal: standard input and output must both be a terminal\n");
    return 2;
  }
  machineReset(config);
  static TerminalHost terminal;
  terminal.setPrinter(choices.printer);
  terminal.setGraphicsMode(choices.graphics);
  terminal.setCellStyle(choices.cell_style);
  if (!terminal.start(STDIN_FILENO, STDOUT_FILENO)) {
    std::fprintf(stderr, "kurvana: cannot take over the terminal\n");
    return 2;
  }
  dosExit(kurvanaMain());
}
