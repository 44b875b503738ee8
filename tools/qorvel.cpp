// qorvel: draws pictures with the library onto a canvas and writes it as PNG or BMP; measures pictures; renders
// a showcase of every export.
#include <cstdio>

#include "command_line.h"

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "qorvel: %s\n", message.c_str());
  return status;
}

bool ArgumentReader::Value(const std::string& option, const char* form, std::string* value) {
  if (Done()) {
    Fail(kBadArguments, option + " needs a value: " + form);
    return false;
  }
  *value = Take();
  return true;
}

std::string FileRefusal(const char* exportName, const std::string& path) {
  std::string tail = path.size() > 4 ? path.substr(path.size() - 4) : "";
  for (char& c : tail) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (tail != ".bmp" && tail != ".gif") {
    return std::string(exportName) + " refused " + path + " (it reads names ending in .bmp or .gif; a module " +
           "needs --resource ID)";
  }
  return std::string(exportName) + " refused " + path + " (not a " + tail.substr(1) + " file it can read)";
}

namespace {

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

int Help(const std::string& command) {
  std::string text;
  if (!HelpText(command, &text)) return Fail(kBadArguments, "no command " + command + " (see qorvel --help)");
  std::fputs(text.c_str(), stdout);
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::string text;
    HelpText("", &text);
    std::fputs(text.c_str(), stderr);
    return kBadArguments;
  }
  const std::string& command = arguments[0];
  const Arguments rest(arguments.begin() + 1, arguments.end());
  if (IsHelp(command)) return Help("");
  if (command == "help") {
    if (rest.size() > 1) return Fail(kBadArguments, "help takes one COMMAND");
    return Help(rest.empty() ? "" : rest[0]);
  }
  for (const std::string& argument : rest) {
    if (IsHelp(argument)) return Help(command);
  }
  if (command == "draw") return DrawCommand(rest);
  if (command == "info") return InfoCommand(rest);
  if (command == "demo") return DemoCommand(rest);
  return Fail(kBadArguments, "no command " + command + " (see qorvel --help)");
}
