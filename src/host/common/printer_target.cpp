// Delivery of one printout: non-blocking opens and writes with bounded waits for files, FIFOs and
// devices; a command started with posix_spawn on a socket (no SIGPIPE when it has ended) in a
// process group of its own, its standard error kept for the message and its end awaited; the
// spooler through libcups on a connection of our own, with the stream rendered to PDF pages first.
#include "host/common/printer_target.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <span>
#include <vector>

#include "host/common/paper_pdf.h"
#include "host/common/printer_stream.h"
#include "platform/cp865.h"

extern char** environ;

namespace {

constexpr int kLookMs = 100;           // how often a wait looks at `abandon`
constexpr size_t kMaxErrorBytes = 4096;  // of a command's standard error: its first line is wanted

using Clock = std::chrono::steady_clock;

std::mutex g_children_lock;
std::vector<pid_t> g_children;  // commands of printouts not collected yet, each its process group

bool abandoned(const DeliveryLimits& limits) { return limits.abandon != nullptr && limits.abandon->load(); }

DeliveryResult fault(DeliveryFault f, int error_number = 0, std::string detail = "") {
  DeliveryResult r;
  r.fault = f;
  r.error_number = error_number;
  r.detail = std::move(detail);
  return r;
}

// Reads what `fd` (non-blocking) holds now into `into`, up to kMaxErrorBytes; false at its end.
bool drain(int fd, std::string* into) {
  char block[1024];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n > 0) {
      if (into->size() < kMaxErrorBytes) into->append(block, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;  // 0 (or an error): the end; EAGAIN: nothing more now
  }
}

// Waits until `fd` takes bytes; false when the stall limit passed or the delivery is abandoned.
// `errors` (or -1): a command's standard error, read meanwhile so that the command never waits
// for us while we wait for it.
bool waitWritable(int fd, Clock::time_point stall_end, const DeliveryLimits& limits, int errors, std::string* text) {
  while (!abandoned(limits) && Clock::now() < stall_end) {
    pollfd p[2] = {{fd, POLLOUT, 0}, {errors, POLLIN, 0}};
    const int ready = ::poll(p, errors >= 0 ? 2 : 1, kLookMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && errors >= 0 && (p[1].revents & (POLLIN | POLLHUP)) != 0 && !drain(errors, text)) errors = -1;
    if (ready > 0 && p[0].revents != 0) return true;  // writable, or an error the next write reports
  }
  return false;
}

// Writes all of `bytes` to the non-blocking `fd`.
DeliveryResult writeAll(int fd, const std::string& bytes, bool socket, const DeliveryLimits& limits, int errors = -1,
                        std::string* text = nullptr) {
  size_t sent = 0;
  auto stall_end = Clock::now() + std::chrono::milliseconds(limits.stall_ms);
  while (sent < bytes.size()) {
    if (abandoned(limits)) return fault(DeliveryFault::GivenUp);
    const char* data = bytes.data() + sent;
    const size_t size = bytes.size() - sent;
    const ssize_t n = socket ? ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT) : ::write(fd, data, size);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      stall_end = Clock::now() + std::chrono::milliseconds(limits.stall_ms);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitWritable(fd, stall_end, limits, errors, text))
        return fault(abandoned(limits) ? DeliveryFault::GivenUp : DeliveryFault::Stalled);
      continue;
    }
    return fault(DeliveryFault::CannotWrite, errno);
  }
  return {};
}

DeliveryResult deliverToFile(const std::string& path, const std::string& bytes, const DeliveryLimits& limits) {
  // O_NONBLOCK: a FIFO without a reader refuses at once (ENXIO) instead of blocking in open(), and a
  // FIFO or a device that is full says so instead of blocking in write().
  const auto stall_end = Clock::now() + std::chrono::milliseconds(limits.stall_ms);
  int fd = -1;
  for (;;) {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd >= 0) break;
    if (errno != ENXIO && errno != EINTR) return fault(DeliveryFault::CannotOpen, errno);
    if (abandoned(limits)) return fault(DeliveryFault::GivenUp);
    if (Clock::now() >= stall_end) return fault(DeliveryFault::NoReader);
    ::poll(nullptr, 0, kLookMs);  // the FIFO may get its reader later
  }
  DeliveryResult result = writeAll(fd, bytes, false, limits);
  // A file system may only say at close that the bytes did not fit (NFS, quotas).
  if (::close(fd) != 0 && result.delivered() && errno != EINTR) result = fault(DeliveryFault::CannotWrite, errno);
  return result;
}

void forgetChild(pid_t pid) {
  const std::lock_guard<std::mutex> lock(g_children_lock);
  g_children.erase(std::remove(g_children.begin(), g_children.end(), pid), g_children.end());
}

// The first line of a command's standard error, without its line end.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line.substr(0, 200);
}

// The command's end, collected: its status as the delivery's result. While it runs its standard
// error is read; given up when the end of the program comes first (endPrinterCommands ends it).
DeliveryResult awaitCommand(pid_t pid, int errors, std::string* text, const DeliveryLimits& limits) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      forgetChild(pid);
      if (errors >= 0) drain(errors, text);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
      DeliveryResult r = fault(WIFEXITED(status) ? DeliveryFault::CommandFailed : DeliveryFault::CommandSignalled, 0,
                               firstLine(*text));
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
      return r;
    }
    if (done < 0 && errno != EINTR) return fault(DeliveryFault::GivenUp);  // collected by endPrinterCommands
    if (abandoned(limits)) return fault(DeliveryFault::GivenUp);
    // The end of its standard error (POLLHUP) comes with its end; the timeout is for `abandon`.
    pollfd p = {errors, POLLIN, 0};
    if (errors < 0) ::poll(nullptr, 0, kLookMs);
    else if (::poll(&p, 1, kLookMs) > 0 && !drain(errors, text)) errors = -1;  // its end: wait on the status alone
  }
}

DeliveryResult deliverToCommand(const std::string& command, const std::string& bytes, const DeliveryLimits& limits) {
  int pair[2] = {-1, -1};
  int errors[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    return fault(DeliveryFault::CommandNotStarted, errno);
  if (pipe2(errors, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(pair[0]);
    ::close(pair[1]);
    return fault(DeliveryFault::CommandNotStarted, e);
  }
  fcntl(errors[0], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The command starts as from a shell: no signal blocked, every signal at its default action; in
  // a process group of its own, so that the end of the program can end it with all it started.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  int spawned = 0;
  {
    // Registered under the lock, so that endPrinterCommands never misses a command just started.
    const std::lock_guard<std::mutex> lock(g_children_lock);
    spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
    if (spawned == 0) g_children.push_back(pid);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pair[1]);
  ::close(errors[1]);
  if (spawned != 0) {
    ::close(pair[0]);
    ::close(errors[0]);
    return fault(DeliveryFault::CommandNotStarted, spawned);
  }
  shutdown(pair[0], SHUT_RD);
  std::string text;
  const DeliveryResult written = writeAll(pair[0], bytes, true, limits, errors[0], &text);
  ::close(pair[0]);  // the end of the stream: the command finishes its job
  if (written.fault == DeliveryFault::Stalled) {
    // A command that stopped reading has lost the printout: it ends now, not at the program's end.
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    forgetChild(pid);
    ::close(errors[0]);
    return written;
  }
  // A command that ended early (it failed to start, or does not read) is told by its status.
  const DeliveryResult ended = written.fault == DeliveryFault::GivenUp ? written : awaitCommand(pid, errors[0], &text, limits);
  ::close(errors[0]);
  if (!ended.delivered()) return ended;
  return written;
}

// The printout's PDF: the screen's shape for a screen dump (unless the dot-matrix layout is asked
// for), else the dot-matrix printer's paper. Empty, with the fault, when it holds no picture.
std::string printoutPdf(const std::string& bytes, PaperLayout layout, const PaperSize& size, DeliveryResult* why) {
  const std::span<const uint8_t> stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (layout == PaperLayout::Screen) {
    if (const auto dumps = readScreenDumps(stream)) return screenPagesPdf(*dumps, size);
  }
  const PrinterPaper paper = readPrinterStream(stream);
  if (paper.images.empty()) {
    *why = fault(DeliveryFault::NoPicture, 0, paper.fault);
    return "";
  }
  const std::string pdf = paperPdf(paper, size);
  if (pdf.empty()) *why = fault(DeliveryFault::NoPicture);
  return pdf;
}

DeliveryResult deliverToSpooler(const std::string& queue, PaperLayout layout, const std::string& bytes) {
  const PaperSize& size = systemPaperSize();
  DeliveryResult no_picture = fault(DeliveryFault::NoPicture);
  const std::string pdf = printoutPdf(bytes, layout, size, &no_picture);
  if (pdf.empty()) return no_picture;
  // A connection of our own first: it tells a spooler that is not there from one without the
  // destination, which libcups's default connection reports alike.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) return fault(DeliveryFault::SpoolerNotRunning);
  cups_dest_t* dest = cupsGetNamedDest(http, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (dest == nullptr) {
    const ipp_status_t why = cupsLastError();
    httpClose(http);
    if (why == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || why == IPP_STATUS_ERROR_INTERNAL)
      return fault(DeliveryFault::SpoolerNotRunning, 0, cupsLastErrorString());
    return fault(queue.empty() ? DeliveryFault::NoDefaultPrinter : DeliveryFault::NoSuchQueue, 0, queue);
  }
  const std::string name = dest->name;
  cupsFreeDests(1, dest);
  cups_option_t* options = nullptr;
  int count = 0;
  // The pages are made for the sheet: printed as they are, never scaled to another one.
  count = cupsAddOption("media", size.name == std::string("a4") ? "A4" : "Letter", count, &options);
  count = cupsAddOption("print-scaling", "none", count, &options);
  count = cupsAddOption("fit-to-page", "false", count, &options);
  DeliveryResult result;
  const int job = cupsCreateJob(http, name.c_str(), "KURVANA", count, options);
  cupsFreeOptions(count, options);
  if (job == 0) {
    result = fault(DeliveryFault::SpoolerRefused, 0, cupsLastErrorString());
  } else if (cupsStartDocument(http, name.c_str(), job, "KURVANA.PDF", CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
    result = fault(DeliveryFault::SpoolerRefused, 0, cupsLastErrorString());
  } else if (cupsWriteRequestData(http, pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE) {
    cupsFinishDocument(http, name.c_str());
    result = fault(DeliveryFault::SpoolerRefused, 0, cupsLastErrorString());
  } else if (cupsFinishDocument(http, name.c_str()) > IPP_STATUS_OK_CONFLICTING) {
    result = fault(DeliveryFault::SpoolerRefused, 0, cupsLastErrorString());
  }
  httpClose(http);
  return result;
}

// A message of the shell without its "sh: 1: " (the shell's name and the command's line).
std::string shellMessage(const std::string& line) {
  if (line.rfind("sh: ", 0) != 0) return line;
  const size_t colon = line.find(": ", 4);
  return colon == std::string::npos ? line : line.substr(colon + 2);
}

// Keeps printable ASCII of a command's message; the window shows code page 865 only.
std::string plainText(const std::string& text) {
  std::string out;
  for (const char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out;
}

}  // namespace

std::optional<PrinterTarget> parsePrinterTarget(const std::string& text) {
  if (text.empty() || text == "|" || text == "cups:") return std::nullopt;
  if (text[0] == '|') return PrinterTarget{PrinterKind::Command, text.substr(1)};
  if (text == "cups") return PrinterTarget{PrinterKind::Spooler, ""};
  if (text.rfind("cups:", 0) == 0) return PrinterTarget{PrinterKind::Spooler, text.substr(5)};
  return PrinterTarget{PrinterKind::File, text};
}

const PaperSize& systemPaperSize() {
  std::string name;
  if (const char* env = std::getenv("PAPERSIZE"); env != nullptr) name = env;
  if (name.empty()) std::getline(std::ifstream("/etc/papersize"), name);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.rfind("a4", 0) == 0 ? kA4Paper : kLetterPaper;
}

std::string describePrinterTarget(const PrinterTarget& t) {
  switch (t.kind) {
    case PrinterKind::File: return t.where;
    case PrinterKind::Command: return "|" + t.where;
    case PrinterKind::Spooler: return t.where.empty() ? "cups" : "cups:" + t.where;
  }
  return "";
}

std::string deliveryReason(const DeliveryResult& r) {
  const std::string system = r.error_number != 0 ? std::strerror(r.error_number) : "";
  switch (r.fault) {
    case DeliveryFault::None: return "";
    case DeliveryFault::SpoolerNotRunning: return "the print spooler is not running";
    case DeliveryFault::NoDefaultPrinter: return "the print spooler has no default printer";
    case DeliveryFault::NoSuchQueue: return "the print spooler has no printer '" + r.detail + "'";
    case DeliveryFault::SpoolerRefused: return "the print spooler refused the job: " + r.detail;
    case DeliveryFault::NoPicture: return "the printout holds no picture" + (r.detail.empty() ? "" : ": " + r.detail);
    case DeliveryFault::CannotOpen: return "cannot open: " + system;
    case DeliveryFault::CannotWrite: return "cannot write: " + system;
    case DeliveryFault::NoReader: return "no program reads the FIFO";
    case DeliveryFault::Stalled: return "the printer took nothing for a long time";
    case DeliveryFault::CommandNotStarted: return "cannot start the command: " + system;
    case DeliveryFault::CommandFailed:
      return "the command ended with status " + std::to_string(r.status) + (r.detail.empty() ? "" : ": " + r.detail);
    case DeliveryFault::CommandSignalled: return "the command ended of signal " + std::to_string(r.status);
    case DeliveryFault::GivenUp: return "given up at the end of the program";
    case DeliveryFault::QueueFull: return "the printer took no printout while 8 more waited";
    case DeliveryFault::TooLong: return "a printout longer than 8 MiB";
  }
  return "";
}

std::string deliveryReasonNorwegian(const DeliveryResult& r) {
  // What the window has room for: the cause alone where it says enough (a missing folder is why
  // the file cannot be opened), else the system's own text after what failed.
  auto systemText = [&](const char* failed) -> std::string {
    switch (r.error_number) {
      case ENOSPC: case EDQUOT: return "disken er full";
      case ENOENT: case ENOTDIR: return "mappen finnes ikke";
      case EACCES: case EPERM: return "ingen tilgang";
      case EROFS: return "disken er skrivebeskyttet";
      case EISDIR: return "det er en mappe";
      default: return std::string(failed) + plainText(std::strerror(r.error_number));
    }
  };
  switch (r.fault) {
    case DeliveryFault::None: return "";
    case DeliveryFault::SpoolerNotRunning: return "CUPS kjører ikke"_cp;
    case DeliveryFault::NoDefaultPrinter: return "CUPS har ingen standardskriver";
    case DeliveryFault::NoSuchQueue: return "ukjent skriver i CUPS";
    case DeliveryFault::SpoolerRefused: return "CUPS avviste jobben: " + plainText(r.detail);
    case DeliveryFault::NoPicture: return "utskriften har ikke noe bilde";
    case DeliveryFault::CannotOpen: return systemText("kan ikke åpnes: "_cp);
    case DeliveryFault::CannotWrite: return systemText("skrivefeil: ");
    case DeliveryFault::NoReader: return "ingen leser fra FIFO-en";
    case DeliveryFault::Stalled: return "skriveren tok ikke imot noe";
    case DeliveryFault::CommandNotStarted: return "kommandoen kan ikke startes";
    case DeliveryFault::CommandFailed:
      // Its own message says more than the status; the shell's prefix ("sh: 1: ") says nothing.
      return r.detail.empty() ? "kommandoen endte med status " + std::to_string(r.status) : plainText(shellMessage(r.detail));
    case DeliveryFault::CommandSignalled: return "kommandoen endte av signal " + std::to_string(r.status);
    case DeliveryFault::GivenUp: return "programmet ble avsluttet først"_cp;
    case DeliveryFault::QueueFull: return "8 utskrifter ventet allerede";
    case DeliveryFault::TooLong: return "utskriften er over 8 MiB";
  }
  return "";
}

DeliveryResult deliverPrintout(const PrinterTarget& target, const std::string& bytes, const DeliveryLimits& limits) {
  switch (target.kind) {
    case PrinterKind::File: return deliverToFile(target.where, bytes, limits);
    case PrinterKind::Command: return deliverToCommand(target.where, bytes, limits);
    case PrinterKind::Spooler: return deliverToSpooler(target.where, target.layout, bytes);
  }
  return fault(DeliveryFault::CannotOpen, ENODEV);
}

int endPrinterCommands(int term_wait_ms) {
  std::vector<pid_t> running;
  {
    const std::lock_guard<std::mutex> lock(g_children_lock);
    running.swap(g_children);
  }
  for (const pid_t pid : running) ::kill(-pid, SIGTERM);
  const auto end = Clock::now() + std::chrono::milliseconds(term_wait_ms);
  std::vector<pid_t> left = running;
  while (!left.empty()) {
    for (size_t i = 0; i < left.size();) {
      const pid_t done = ::waitpid(left[i], nullptr, WNOHANG);
      if (done == left[i] || (done < 0 && errno == ECHILD))
        left.erase(left.begin() + static_cast<long>(i));
      else
        ++i;
    }
    if (left.empty() || Clock::now() >= end) break;
    ::poll(nullptr, 0, 10);  // a command's exit after TERM is a matter of milliseconds
  }
  for (const pid_t pid : left) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return static_cast<int>(running.size());
}
