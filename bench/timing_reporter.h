// A console reporter that also keeps every benchmark's real time per iteration, by name, so that a benchmark
// program can print its ratios to peers and floors once the runs are done.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        // With --benchmark_repetitions the fastest repetition counts: on a shared machine it is the steadiest.
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        const auto [found, fresh] = seconds_.emplace(run.benchmark_name(), seconds);
        if (!fresh && seconds < found->second) found->second = seconds;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration of a benchmark (of its fastest repetition); 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : found->second;
  }
  const std::map<std::string, double>& AllSeconds() const { return seconds_; }

 private:
  std::map<std::string, double> seconds_;
};

// The command line with --benchmark_repetitions=N added unless it gives its own: a run of N repetitions of which
// the reporter keeps the fastest. The strings live as long as the program.
inline std::vector<char*> WithRepetitions(int argc, char** argv, int repetitions) {
  static std::string option;
  option = "--benchmark_repetitions=" + std::to_string(repetitions);
  std::vector<char*> arguments(argv, argv + argc);
  for (char* argument : arguments) {
    if (std::strncmp(argument, "--benchmark_repetitions", 23) == 0) return arguments;
  }
  arguments.push_back(option.data());
  return arguments;
}
