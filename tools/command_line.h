// The qorvel command's pieces: each command takes its own arguments (after the command's name) and returns the
// exit status; messages go to standard error as one line starting with "qorvel: ".
#pragma once

#include <string>
#include <vector>

// Exit statuses.
constexpr int kDone = 0;
constexpr int kRefused = 1;       // the library (or LoadLibraryExA) refused a picture
constexpr int kBadArguments = 2;  // the command line is wrong
constexpr int kSystemError = 3;   // a file could not be read or written

using Arguments = std::vector<std::string>;

int DrawCommand(const Arguments& arguments);
int InfoCommand(const Arguments& arguments);
int DemoCommand(const Arguments& arguments);
// The help text of a command ("" for the overview); false for a command that does not exist.
bool HelpText(const std::string& command, std::string* text);

// Prints "qorvel: MESSAGE" to standard error and returns status.
int Fail(int status, const std::string& message);

// Why a by-extension export refused a file, in one line: its name, or its contents.
std::string FileRefusal(const char* exportName, const std::string& path);

// Walks a command's arguments: options with one value each, and positional arguments.
struct ArgumentReader {
  const Arguments& arguments;
  size_t next = 0;
  bool Done() const { return next >= arguments.size(); }
  const std::string& Take() { return arguments[next++]; }
  // The value of the option just taken; false (with a message) when the command line ends before it.
  bool Value(const std::string& option, const char* form, std::string* value);
};
