// Signals that end the program, for every host. Each catchable signal whose default action ends
// the process (HUP, INT, QUIT, TERM, PIPE, ALRM, USR1, USR2, the profiling and resource limits,
// the real-time ones, and the crash signals when another process sends them) first lets the
// program make its last save (platform/end_request.h), then ends the process of that signal.
//
// The design: the handler only writes the signal's number into a pipe (async-signal-safe). A
// watcher thread reads it and does the rest outside any handler. The program's state belongs to
// the program's thread, except while that thread blocks waiting for input (ProgramWait), when the
// watcher may take it. The watcher waits a short while for it; a thread that is busy or stuck in
// a blocked call does not get longer: the save is made regardless, since losing the functions is
// worse than saving a set the thread may be changing (it changes the set only in answer to keys,
// which it takes only when it waits). A real crash (the kernel's SIGSEGV, abort()) saves nothing:
// the state is suspect; it only gives the screen back and dies.
#pragma once

#include <string>

struct EndHooks {
  // Gives the screen back (the terminal's modes); must be async-signal-safe, since a real crash
  // calls it inside its handler. May be null.
  void (*restore)() = nullptr;
  // After the last save, on the watcher thread: the printer port's end (its grace period); returns
  // lines for standard error. `state_whole`: the program's thread is waiting, so what it holds may
  // be taken (else it may be in the middle of a printout). May be null.
  std::string (*last_words)(bool state_whole) = nullptr;
};

// Installs the handlers (a signal the parent ignored stays ignored, a profiler's timers stay its
// own) and starts the watcher. Once per process; later calls only replace the hooks. The calling thread is the
// program's: it holds the program's state from here on.
void installEndSignals(const EndHooks& hooks);

// Releases the program's state for as long as the program's thread blocks waiting for input.
// Nests; does nothing on other threads or before installEndSignals.
class ProgramWait {
 public:
  ProgramWait();
  ~ProgramWait();
  ProgramWait(const ProgramWait&) = delete;
  ProgramWait& operator=(const ProgramWait&) = delete;

 private:
  bool released_ = false;
};

// The program's thread found that it must end as if `sig` had come (its terminal went away): the
// watcher makes the last save and ends the process. Does not return.
[[noreturn]] void endAsIfSignalled(int sig);

// Ends the process of `sig` with its default action, so the parent sees the real cause.
[[noreturn]] void endOfSignal(int sig);
