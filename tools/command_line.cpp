// Messages and the argument walk that every command shares.
#include "command_line.h"

#include <cstdio>

namespace {

// Prints the command's messages and splits its arguments. Two process-wide flags steer the
// printing: one silences Warn alone, the other records that a progress line is on screen, which
// Fail, Warn and Say erase before they print. ArgumentReader only moves forward, and Value or
// NoValue must follow the Take whose attached value they look at.
bool quiet = false;
bool progressShown = false;

}  // namespace

void ClearProgress() {
  if (!progressShown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progressShown = false;
}

void ShowProgress(const std::string& line) {
  // Flushing standard output first keeps earlier results ahead of the progress line on a shared
  // terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "\r\033[Kqorvel: %s", line.c_str());
  std::fflush(stderr);
  progressShown = true;
}

int Fail(int status, const std::string& message) {
  ClearProgress();
  std::fprintf(stderr, "qorvel: %s\n", message.c_str());
  return status;
}

void Warn(const std::string& message) {
  if (quiet) return;
  ClearProgress();
  std::fprintf(stderr, "qorvel: warning: %s\n", message.c_str());
}

void SetQuiet(bool silent) { quiet = silent; }

void Say(const std::string& line) {
  ClearProgress();
  std::printf("%s\n", line.c_str());
}

std::string ArgumentReader::Take() {
  attached.reset();
  // The index is not checked here: callers test Done() first.
  std::string argument = arguments[next++];
  if (!optionsEnded && argument == "--") {
    optionsEnded = true;
    return Done() ? std::string() : Take();
  }
  const size_t equals = argument.find('=');
  // Only long options split, at their first equals sign; "-o=x" stays whole.
  if (!optionsEnded && argument.rfind("--", 0) == 0 && equals != std::string::npos) {
    attached = argument.substr(equals + 1);
    argument.resize(equals);
  }
  return argument;
}

bool ArgumentReader::IsOption(const std::string& argument) const {
  // A lone "-" counts as positional, so it can stand for standard input.
  return !optionsEnded && argument.size() > 1 && argument[0] == '-';
}

bool ArgumentReader::Value(const std::string& option, const char* form, std::string* value) {
  if (attached) {
    *value = *attached;
    attached.reset();
    return true;
  }
  if (Done()) {
    Fail(kBadArguments, option + " needs a value: " + form);
    return false;
  }
  *value = arguments[next++];
  return true;
}

bool ArgumentReader::NoValue(const std::string& option) {
  if (!attached) return true;
  Fail(kBadArguments, option + " takes no value (\"" + *attached + "\" given)");
  return false;
}
