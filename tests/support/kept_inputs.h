// The inputs kept in a regression folder, each with the outcome it must give. The folder's expected.txt has one
// line per input, "<file name>: <outcome>"; blank lines and lines starting with # are passed over.
#pragma once

#include <string>
#include <vector>

struct KeptInput {
  std::string name;      // file name within the folder
  std::string path;      // as the test opens it
  std::string expected;  // the outcome expected.txt gives it
};

// Every input of the folder (each file but expected.txt, *.md and *.py) with its expected outcome, by name. Adds a
// test failure when the folder holds no input, when an input has no line, or when a line names no input, so that
// a folder that replays nothing cannot pass.
std::vector<KeptInput> ReadKeptInputs(const std::string& folder);
