/*
 * Pairs the files of a regression folder with the outcomes written in its manifest. The manifest
 * is read into a map first; then each input found in the folder takes its entry out, so whatever
 * is left names no input. Mismatches are added as test failures without stopping, so that one run
 * reports them all.
 */
#include "support/kept_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/files.h"

namespace {

constexpr const char* kManifest = "expected.txt";

std::map<std::string, std::string> ReadManifest(const std::string& folder) {
  std::map<std::string, std::string> outcomes;
  // A missing manifest reads as empty text, and each input is then reported as having no line.
  const std::vector<uint8_t> bytes = ReadWholeFile(folder + "/" + kManifest);
  const std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first ": " splits the line, so an outcome may hold another one: "a.bmp: refused: short"
    // gives "a.bmp" and "refused: short".
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) {
      ADD_FAILURE() << folder << "/" << kManifest << ": a line without \": \": " << line;
      continue;
    }
    // emplace keeps the first outcome of a name given twice.
    if (!outcomes.emplace(line.substr(0, colon), line.substr(colon + 2)).second) {
      ADD_FAILURE() << folder << "/" << kManifest << " names " << line.substr(0, colon) << " twice";
    }
  }
  return outcomes;
}

bool IsInput(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return path.filename() != kManifest && extension != ".md" && extension != ".py";
}

}  // namespace

std::vector<KeptInput> ReadKeptInputs(const std::string& folder) {
  std::map<std::string, std::string> outcomes = ReadManifest(folder);
  std::vector<KeptInput> inputs;
  std::error_code error;
  // With the error code a folder that cannot be opened gives an empty walk instead of an
  // exception, and the check for no inputs below reports it.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file() || !IsInput(entry.path())) continue;
    const std::string name = entry.path().filename().string();
    const auto outcome = outcomes.find(name);
    if (outcome == outcomes.end()) {
      ADD_FAILURE() << folder << "/" << name << " has no line in " << kManifest;
      continue;
    }
    inputs.push_back({name, folder + "/" + name, outcome->second});
    outcomes.erase(outcome);
  }
  for (const auto& [name, outcome] : outcomes) ADD_FAILURE() << kManifest << " names " << name << ", not in " << folder;
  EXPECT_FALSE(inputs.empty()) << folder << " holds no input to replay";
  // A directory is walked in no set order; sorting makes the replay order the same everywhere.
  std::sort(inputs.begin(), inputs.end(), [](const KeptInput& a, const KeptInput& b) { return a.name < b.name; });
  return inputs;
}
