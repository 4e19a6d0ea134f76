#pragma once
// A console reporter that keeps each benchmark's real time per iteration, so that a program can
// print ratios measured in its own run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // a's time over b's, or 0 when either did not run.
    double ratio(const std::string& a, const std::string& b) const
    {
        auto ia = times.find(a), ib = times.find(b);
        if (ia == times.end() || ib == times.end() || ib->second <= 0) return 0;
        return ia->second / ib->second;
    }

    // One line: the ratio of a to b against its target, "ok" or "MISSED"; nothing when either did not run.
    void printRatio(const char* name, const std::string& a, const std::string& b, double target) const
    {
        const double r = ratio(a, b);
        if (r > 0) std::printf("%-34s %.3f x  (target <= %.1f x) %s\n", name, r, target, r <= target ? "ok" : "MISSED");
    }

    std::map<std::string, double> times;
};
