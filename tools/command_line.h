// The qorvel command's pieces: each command takes its own arguments (after the command's name) and returns the
// exit status; messages go to standard error as one line starting with "qorvel: ".
#pragma once

#include <optional>
#include <string>
#include <vector>

// Exit statuses.
constexpr int kDone = 0;
constexpr int kRefused = 1;       // the library (or LoadLibraryExA) refused a picture, or the command did
constexpr int kBadArguments = 2;  // the command line is wrong
constexpr int kSystemError = 3;   // a file could not be read or written

using Arguments = std::vector<std::string>;

int DrawCommand(const Arguments& arguments);
int InfoCommand(const Arguments& arguments);
int DemoCommand(const Arguments& arguments);
int ListCommand(const Arguments& arguments);
// The help text of a command ("" for the overview); false for a command that does not exist.
bool HelpText(const std::string& command, std::string* text);

// Prints "qorvel: MESSAGE" to standard error and returns status.
int Fail(int status, const std::string& message);
// Prints "qorvel: warning: MESSAGE" to standard error: the command goes on, but the result is not what the
// command line seems to ask for.
void Warn(const std::string& message);
// -q: warnings are not printed.
void SetQuiet(bool silent);
// Prints a line of results to standard output.
void Say(const std::string& line);
// A progress line on standard error, redrawn in place (for a terminal), and its removal; messages and results
// remove it before they print.
void ShowProgress(const std::string& line);
void ClearProgress();

// Walks a command's arguments: options with one value each (as "--option VALUE" or "--option=VALUE"), and
// positional arguments; after "--" every argument is positional.
struct ArgumentReader {
  explicit ArgumentReader(const Arguments& all) : arguments(all) {}

  const Arguments& arguments;
  size_t next = 0;
  bool optionsEnded = false;
  std::optional<std::string> attached;  // the "=VALUE" of the option just taken

  bool Done() const { return next >= arguments.size(); }
  // The next argument; of "--option=VALUE" the option, keeping VALUE for Value.
  std::string Take();
  // Whether the argument just taken is an option (not a file name, even one that starts with "-").
  bool IsOption(const std::string& argument) const;
  // The value of the option just taken; false (with a message) when the command line ends before it.
  bool Value(const std::string& option, const char* form, std::string* value);
  // For an option that takes no value; false (with a message) when one was attached to it.
  bool NoValue(const std::string& option);
};
