// Delivery of one printout: non-blocking opens and writes with bounded waits for files, FIFOs and
// devices; a command started with posix_spawn on a socket (no SIGPIPE when it has ended); the
// spooler through libcups, with the stream rendered to PDF pages first.
#include "host/common/printer_target.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace {

constexpr int kLookMs = 100;  // how often a wait looks at `abandon`

using Clock = std::chrono::steady_clock;

std::mutex g_children_lock;
std::vector<pid_t> g_children;  // commands of printouts, reaped once they end

bool abandoned(const DeliveryLimits& limits) { return limits.abandon != nullptr && limits.abandon->load(); }

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Waits until `fd` takes bytes; false when the stall limit passed or the delivery is abandoned.
bool waitWritable(int fd, Clock::time_point stall_end, const DeliveryLimits& limits) {
  while (!abandoned(limits) && Clock::now() < stall_end) {
    pollfd p = {fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, kLookMs);
    if (ready > 0) return true;  // writable, or an error the next write reports
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}

// Writes all of `bytes` to the non-blocking `fd`; "" or why not.
std::string writeAll(int fd, const std::string& bytes, bool socket, const DeliveryLimits& limits) {
  size_t sent = 0;
  auto stall_end = Clock::now() + std::chrono::milliseconds(limits.stall_ms);
  while (sent < bytes.size()) {
    if (abandoned(limits)) return "given up at the end of the program";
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
      if (!waitWritable(fd, stall_end, limits))
        return abandoned(limits) ? "given up at the end of the program" : "the printer took nothing for a long time";
      continue;
    }
    return systemError("cannot write");
  }
  return "";
}

std::string deliverToFile(const std::string& path, const std::string& bytes, const DeliveryLimits& limits) {
  // O_NONBLOCK: a FIFO without a reader refuses at once (ENXIO) instead of blocking in open(), and a
  // FIFO or a device that is full says so instead of blocking in write().
  const auto stall_end = Clock::now() + std::chrono::milliseconds(limits.stall_ms);
  int fd = -1;
  for (;;) {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd >= 0) break;
    if (errno != ENXIO && errno != EINTR) return systemError("cannot open");
    if (abandoned(limits)) return "given up at the end of the program";
    if (Clock::now() >= stall_end) return "no program reads the FIFO";
    ::poll(nullptr, 0, kLookMs);  // the FIFO may get its reader later
  }
  const std::string why = writeAll(fd, bytes, false, limits);
  ::close(fd);
  return why;
}

std::string deliverToCommand(const std::string& command, const std::string& bytes, const DeliveryLimits& limits) {
  int pair[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return systemError("cannot start the command");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The command starts as from a shell: no signal blocked, every signal at its default action.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pair[1]);
  if (spawned != 0) {
    ::close(pair[0]);
    errno = spawned;
    return systemError("cannot start the command");
  }
  {
    const std::lock_guard<std::mutex> lock(g_children_lock);
    g_children.push_back(pid);
  }
  shutdown(pair[0], SHUT_RD);
  const std::string why = writeAll(pair[0], bytes, true, limits);
  ::close(pair[0]);  // the end of the stream: the command finishes its job
  reapPrinterCommands();
  return why;
}

std::string deliverToSpooler(const std::string& queue, const std::string& bytes) {
  const PrinterPaper paper =
      readPrinterStream(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!paper.fault.empty() && paper.images.empty()) return "the printout holds no picture: " + paper.fault;
  const PaperSize& size = systemPaperSize();
  const std::string pdf = paperPdf(paper, size);
  if (pdf.empty()) return "the printout holds no dot";
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (dest == nullptr)
    return queue.empty() ? "the print spooler has no default printer (" + std::string(cupsLastErrorString()) + ")"
                         : "the print spooler has no printer '" + queue + "' (" + cupsLastErrorString() + ")";
  const std::string name = dest->name;
  cupsFreeDests(1, dest);
  cups_option_t* options = nullptr;
  int count = 0;
  // The pages are made for the sheet: printed as they are, never scaled to another one.
  count = cupsAddOption("media", size.name == std::string("a4") ? "A4" : "Letter", count, &options);
  count = cupsAddOption("print-scaling", "none", count, &options);
  count = cupsAddOption("fit-to-page", "false", count, &options);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), "KURVANA", count, options);
  cupsFreeOptions(count, options);
  if (job == 0) return "the print spooler refused the job: " + std::string(cupsLastErrorString());
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, "KURVANA.PDF", CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
    return "the print spooler refused the document: " + std::string(cupsLastErrorString());
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE) {
    cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
    return "the print spooler did not take the document: " + std::string(cupsLastErrorString());
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) > IPP_STATUS_OK_CONFLICTING)
    return "the print spooler did not take the document: " + std::string(cupsLastErrorString());
  return "";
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

std::string deliverPrintout(const PrinterTarget& target, const std::string& bytes, const DeliveryLimits& limits) {
  switch (target.kind) {
    case PrinterKind::File: return deliverToFile(target.where, bytes, limits);
    case PrinterKind::Command: return deliverToCommand(target.where, bytes, limits);
    case PrinterKind::Spooler: return deliverToSpooler(target.where, bytes);
  }
  return "no such printer";
}

void reapPrinterCommands() {
  const std::lock_guard<std::mutex> lock(g_children_lock);
  for (size_t i = 0; i < g_children.size();) {
    if (waitpid(g_children[i], nullptr, WNOHANG) != 0)
      g_children.erase(g_children.begin() + static_cast<long>(i));
    else
      ++i;
  }
}
