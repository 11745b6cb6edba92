// The console output of a benchmark run that also keeps every benchmark's time for a summary
// printed after the run: the median of its repetitions when it was repeated, else its one run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace orvane::bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      const Times times{run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = times;
      } else if (run.run_type == Run::RT_Iteration) {
        runs_[name] = times;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // CPU and wall time per iteration in the benchmark's time unit; negative when it did not run.
  double CpuTime(const std::string& name) const { return find(name).cpu; }
  double RealTime(const std::string& name) const { return find(name).real; }

 private:
  struct Times {
    double cpu = -1;
    double real = -1;
  };

  Times find(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    if (auto it = runs_.find(name); it != runs_.end()) return it->second;
    return {};
  }

  std::map<std::string, Times> medians_;
  std::map<std::string, Times> runs_;
};

}  // namespace orvane::bench
