// The terminal restored when a signal ends the program while the full-screen view holds it.
#ifdef KV_FULL_SCREEN

#include "views/ScreenSignals.h"

#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

namespace kvhost {
namespace {

// Signals that end the program at once; the run's own (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// end it through its normal end, which closes the view.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

char restore[256];
size_t restoreLength = 0;
struct termios savedLine;
bool haveLine = false;

void Append(const char* text) {
  if (!text || text == reinterpret_cast<const char*>(-1)) return;
  const size_t length = std::strlen(text);
  if (restoreLength + length >= sizeof restore) return;
  std::memcpy(restore + restoreLength, text, length);
  restoreLength += length;
}

extern "C" void OnFatal(int signal) {
  // Only async-signal-safe calls here.
  ssize_t ignored = write(STDOUT_FILENO, restore, restoreLength);
  (void)ignored;
  if (haveLine) tcsetattr(STDIN_FILENO, TCSANOW, &savedLine);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void KeepTerminalLine() {
  haveLine = tcgetattr(STDIN_FILENO, &savedLine) == 0;
}

void GuardTerminal() {
  restoreLength = 0;
  Append(tigetstr(const_cast<char*>("sgr0")));
  Append(tigetstr(const_cast<char*>("cnorm")));
  Append(tigetstr(const_cast<char*>("rmcup")));
  for (int signal : kFatalSignals) std::signal(signal, OnFatal);
}

void ReleaseTerminal() {
  for (int signal : kFatalSignals) std::signal(signal, SIG_DFL);
}

}  // namespace kvhost

#endif
