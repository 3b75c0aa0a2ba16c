#pragma once

#include "BenchReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// For benchmarks that wait on a server: the time that counts is the wall-clock time, since
// the process mostly sleeps while the server works. Prints measured / baseline after the runs.
class TWallClockReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark. Runs go by the benchmark's own
        // name, without the "/repeats:3/real_time" its settings add.
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                fTimes[name] = run.GetAdjustedRealTime();
            if (run.aggregate_name == "cv")
                fSpreads[name] = run.real_accumulated_time;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the ratio; target is the ratio it should stay under.
    void PrintRatio(const std::string& measured, const std::string& baseline, double target,
                    const char* meaning) const
    {
        const auto m = fTimes.find(measured), b = fTimes.find(baseline);
        if (m == fTimes.end() || b == fTimes.end() || b->second <= 0)
            return;
        const double ratio = m->second / b->second;
        std::printf("\n%s / %s = %.3f (target at most %.2f: %s) %s\n", measured.c_str(),
                    baseline.c_str(), ratio, target, meaning, ratio <= target ? "" : "MISSED");
        const auto ms = fSpreads.find(measured), bs = fSpreads.find(baseline);
        if (ms != fSpreads.end() && bs != fSpreads.end())
            std::printf("spread of the repetitions: %.1f %% and %.1f %%\n", ms->second * 100,
                        bs->second * 100);
    }

private:
    std::map<std::string, double> fTimes;
    std::map<std::string, double> fSpreads;
};
