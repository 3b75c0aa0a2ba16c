#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks, then prints each measured pair as a ratio against its
// baseline from the same run (CPU time, so other processes on the machine disturb it less),
// with the target it should stay under. With --benchmark_repetitions the medians are compared
// and each one's spread (the coefficient of variation) is shown; the machine's load average
// is printed before and after the runs, since the figures mean little without it.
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
                fTimes[run.run_name.str()] = run.GetAdjustedCPUTime();
            if (run.aggregate_name == "cv")
                fSpreads[run.run_name.str()] = run.cpu_accumulated_time;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The spread of the repetitions in percent, or a dash without repetitions.
    std::string Spread(const std::string& name) const
    {
        const auto it = fSpreads.find(name);
        return it == fSpreads.end() ? "-" : std::to_string(it->second * 100).substr(0, 4) + "%";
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
        std::printf("\n%-34s %-34s %8s %8s %8s %8s\n", "measured", "baseline", "ratio", "target",
                    "spread m", "spread b");
        for (const TBenchRatio& r : ratios) {
            const double measured = Time(r.Measured);
            const double baseline = Time(r.Baseline);
            if (measured <= 0 || baseline <= 0)
                continue;
            const double ratio = measured / baseline;
            const bool ok = r.Target <= 0 || ratio <= r.Target;
            missed += ok ? 0 : 1;
            std::printf("%-34s %-34s %8.3f %8s %8s %8s %s\n", r.Measured.c_str(),
                        r.Baseline.c_str(), ratio,
                        r.Target > 0 ? std::to_string(r.Target).substr(0, 4).c_str() : "-",
                        Spread(r.Measured).c_str(), Spread(r.Baseline).c_str(),
                        ok ? "" : "MISSED");
        }
        return missed;
    }

private:
    std::map<std::string, double> fTimes;
    std::map<std::string, double> fSpreads;
};

// "load average 1.23 0.98 0.75" with what it was taken at.
inline void PrintLoadAverage(const char* when)
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

// Runs every benchmark with the ratio reporter and prints the ratios after them.
inline int RunWithRatios(int argc, char** argv, const std::vector<TBenchRatio>& ratios)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    PrintLoadAverage("before");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    PrintLoadAverage("after");
    benchmark::Shutdown();
    return 0;
}
