#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks, then prints each measured pair as a ratio against its
// baseline from the same run (CPU time, so other processes on the machine disturb it less),
// with the target it should stay under.
struct TBenchRatio
{
    std::string Measured;
    std::string Baseline;
    double Target; // the ratio it should stay under; 0 for "report only"
};

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                fTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Time(const std::string& name) const
    {
        const auto it = fTimes.find(name);
        return it == fTimes.end() ? 0 : it->second;
    }

    // Prints the ratios; returns the number of targets missed.
    int PrintRatios(const std::vector<TBenchRatio>& ratios) const
    {
        int missed = 0;
        std::printf("\n%-34s %-34s %8s %8s\n", "measured", "baseline", "ratio", "target");
        for (const TBenchRatio& r : ratios) {
            const double measured = Time(r.Measured);
            const double baseline = Time(r.Baseline);
            if (measured <= 0 || baseline <= 0)
                continue;
            const double ratio = measured / baseline;
            const bool ok = r.Target <= 0 || ratio <= r.Target;
            missed += ok ? 0 : 1;
            std::printf("%-34s %-34s %8.3f %8s %s\n", r.Measured.c_str(), r.Baseline.c_str(), ratio,
                        r.Target > 0 ? std::to_string(r.Target).substr(0, 4).c_str() : "-",
                        ok ? "" : "MISSED");
        }
        return missed;
    }

private:
    std::map<std::string, double> fTimes;
};

// Runs every benchmark with the ratio reporter and prints the ratios after them.
inline int RunWithRatios(int argc, char** argv, const std::vector<TBenchRatio>& ratios)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}
