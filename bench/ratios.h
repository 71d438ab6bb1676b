// What every benchmark program here shares: repeated runs interleaved in a
// random order, and a reporter that keeps each run's processor time so the
// program can print ratios measured in the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Processor time: the contenders run on one thread, and time spent
        // descheduled on a busy machine is no one's work.
        for (const Run& r : runs) {
            // Paced benchmarks choose their iterations by real time; their
            // processor time is still what is kept.
            std::string name = r.benchmark_name();
            if (auto at = name.find("/real_time"); at != std::string::npos) name.erase(at, 10);
            times[name] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median of repeated runs when there are any; 0 for an unknown name.
    double Time(const std::string& name) const {
        auto it = times.find(name + "_median");
        if (it == times.end()) it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    double Ratio(const std::string& a, const std::string& b) const {
        const double tb = Time(b);
        return tb > 0 ? Time(a) / tb : 0.0;
    }
    std::map<std::string, double> times;
};

// Runs the registered benchmarks: without arguments, `repetitions` runs of
// each, interleaved in a random order (a shared machine makes single runs
// noisy, and a load that comes and goes would otherwise fall on whichever
// contender runs at the time).
inline void RunAll(int argc, char** argv, RatioReporter& reporter, int repetitions = 15) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions),
                only = "--benchmark_report_aggregates_only=true",
                mix = "--benchmark_enable_random_interleaving=true";
    if (argc == 1) {
        args.push_back(reps.data());
        args.push_back(only.data());
        args.push_back(mix.data());
    }
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace bench
