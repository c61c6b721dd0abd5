// The printer port's buffer, its file and its print command.
#include "host/terminal/printer_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t kBlockBytes = 64 * 1024;        // handed on at once when full
constexpr size_t kMaxPendingBytes = 8 << 20;     // a command that reads nothing loses the rest

}  // namespace

PrinterFile::~PrinterFile() {
  if (!buffer_.empty() && !failed_ && (fd_ >= 0 || openTarget())) {
    // The last printout: a slow command gets a short while to take it, then it is let go.
    timeval limit{2, 0};
    if (isCommand()) setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    patient_ = true;
    sendBuffer();
  }
  closeTarget();
  reapCommands();
}

uint8_t PrinterFile::write(uint8_t byte) {
  if (failed_) return kPrinterFault;
  if (buffer_.size() >= kMaxPendingBytes) {
    fail();
    return kPrinterFault;
  }
  if (fd_ < 0 && !openTarget()) {  // at a printout's first byte: is the port there at all
    fail();
    return kPrinterFault;
  }
  buffer_ += static_cast<char>(byte);
  if (buffer_.size() % kBlockBytes == 0) sendBuffer();
  return failed_ ? kPrinterFault : kPrinterReady;
}

bool PrinterFile::openTarget() {
  if (!isCommand()) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return fd_ >= 0;
  }
  // A socket rather than a pipe: sending with MSG_NOSIGNAL cannot raise SIGPIPE when the command
  // has ended, and MSG_DONTWAIT keeps a command that reads slowly from stalling the program.
  int pair[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  const std::string command = target_.substr(1);
  const pid_t pid = fork();
  if (pid < 0) {
    ::close(pair[0]);
    ::close(pair[1]);
    return false;
  }
  if (pid == 0) {
    shutdown(pair[1], SHUT_WR);
    dup2(pair[1], STDIN_FILENO);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(pair[1]);
  shutdown(pair[0], SHUT_RD);
  fd_ = pair[0];
  child_ = pid;
  return true;
}

void PrinterFile::closeTarget() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) finishing_.push_back(child_);  // it ends once it has read to the end
  child_ = -1;
  reapCommands();
}

void PrinterFile::reapCommands() {
  for (size_t i = 0; i < finishing_.size();) {
    if (waitpid(finishing_[i], nullptr, WNOHANG) != 0) {
      finishing_.erase(finishing_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void PrinterFile::fail() {
  failed_ = true;
  buffer_.clear();
  closeTarget();
}

void PrinterFile::flush() {
  reapCommands();
  if (buffer_.empty() || failed_) return;
  if (fd_ < 0 && !openTarget()) {
    fail();
    return;
  }
  sendBuffer();
  // A printout that has gone out whole ends the command's job.
  if (!failed_ && buffer_.empty() && isCommand()) closeTarget();
}

void PrinterFile::sendBuffer() {
  size_t sent = 0;
  while (sent < buffer_.size()) {
    const char* data = buffer_.data() + sent;
    const size_t size = buffer_.size() - sent;
    const ssize_t n = isCommand() ? ::send(fd_, data, size, patient_ ? MSG_NOSIGNAL : MSG_NOSIGNAL | MSG_DONTWAIT) : ::write(fd_, data, size);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && isCommand()) break;  // the rest later
    fail();
    return;
  }
  buffer_.erase(0, sent);
}

void PrinterFile::allowRetry() {
  if (!failed_) return;
  closeTarget();
  failed_ = false;
}
