// qorvel: draws pictures with the library onto a canvas and writes it as PNG or BMP; measures pictures; renders
// a showcase of every export.
#include <cstdio>

#include "command_line.h"
#include "qorvel32.h"

namespace {

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// An empty command asks for the general text. Text that was asked for goes to standard output with
// kDone; an unknown name is a failure.
int Help(const std::string& command) {
  std::string text;
  if (!HelpText(command, &text)) return Fail(kBadArguments, "no command " + command + " (see qorvel --help)");
  std::fputs(text.c_str(), stdout);
  return kDone;
}

int Version(const Arguments& rest) {
  if (!rest.empty()) return Fail(kBadArguments, "version takes no arguments");
  std::printf("qorvel %s\n", QORVEL32_VERSION_STRING);
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments arguments(argv + 1, argv + argc);
  // Called with nothing, the general help goes to standard error with a failing status, so a pipe
  // on standard output receives no text.
  if (arguments.empty()) {
    std::string text;
    HelpText("", &text);
    std::fputs(text.c_str(), stderr);
    return kBadArguments;
  }
  const std::string& command = arguments[0];
  const Arguments rest(arguments.begin() + 1, arguments.end());
  if (IsHelp(command)) return Help("");
  if (command == "--version" || command == "version") return Version(rest);
  if (command == "help") {
    if (rest.size() > 1) return Fail(kBadArguments, "help takes one COMMAND");
    return Help(rest.empty() ? "" : rest[0]);
  }
  // Looked for before the command sees its arguments, so "draw --help" prints help even if the
  // others are wrong. The scan ends at "--": in "draw -- -h" the -h is passed on to DrawCommand.
  // An unknown command followed by -h still fails, through Help.
  for (const std::string& argument : rest) {
    if (argument == "--") break;
    if (IsHelp(argument)) return Help(command);
  }
  if (command == "draw") return DrawCommand(rest);
  if (command == "info") return InfoCommand(rest);
  if (command == "demo") return DemoCommand(rest);
  if (command == "list") return ListCommand(rest);
  return Fail(kBadArguments, "no command " + command + " (see qorvel --help)");
}
