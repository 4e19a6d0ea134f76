#pragma once
// The one reporter of the benchmark programs. The machines are shared, so a ratio compares the CPU
// time per iteration of both sides (each the median over the repetitions of the run, five unless
// --benchmark_repetitions says otherwise); the wall-clock ratio is printed beside it for reference.
// Work a benchmark does in child processes is added to its CPU time through the counter
// kChildCpuCounter (seconds per iteration, see childCpuSeconds()), work on helper threads through
// kHelperCpuCounter (HelperCpuOfLoop).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <utility>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char* kChildCpuCounter = "child_cpu_s";

// CPU seconds used so far by the waited-for child processes.
inline double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds used so far by the calling thread.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU seconds used so far by the threads a side hands its work to and waits for (the window's reads
// on their worker thread), counted with the calling thread's when a benchmark sets it.
inline std::function<double()>& helperCpuSeconds()
{
    static std::function<double()> helpers;
    return helpers;
}

inline constexpr const char* kHelperCpuCounter = "helper_cpu_s";

// For work that runs on threads it starts and ends itself (a copy beside the window thread): the
// whole process's CPU counts with the calling thread's, the process's other threads idle meanwhile.
inline void countEveryThreadsCpu()
{
    helperCpuSeconds() = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - threadCpuSeconds();
    };
}

// For a benchmark the library times itself (not in turn): what the helpers spent over its loop, added
// to its CPU time per iteration through the counter kHelperCpuCounter. Made before the loop; records
// as it goes. Without it a window whose reads went to the worker would seem to cost next to nothing.
class HelperCpuOfLoop {
public:
    explicit HelperCpuOfLoop(benchmark::State& state) : state_(state), start_(spent()) {}
    ~HelperCpuOfLoop() { state_.counters[kHelperCpuCounter] = benchmark::Counter(spent() - start_, benchmark::Counter::kAvgIterations); }
    HelperCpuOfLoop(const HelperCpuOfLoop&) = delete;
    HelperCpuOfLoop& operator=(const HelperCpuOfLoop&) = delete;

private:
    static double spent() { return helperCpuSeconds() ? helperCpuSeconds()() : 0; }
    benchmark::State& state_;
    double start_;
};

// The two sides of a figure run in turn within every iteration, each timed on the thread's CPU
// clock, so that both meet the same load of a shared machine even when it changes from one second
// to the next (separate benchmarks meet it a repetition apart). Each repetition reports the ratio
// of the two sums in its counters; RatioReporter::printInTurn prints the median over the
// repetitions (the library's trial runs, which it does not report, do not count). The sides take
// turns at going first, so neither always finds the caches as the other left them.
inline constexpr const char* kInTurnCpuCounter = "ratio_cpu";
inline constexpr const char* kInTurnWallCounter = "ratio_wall";
inline constexpr const char* kInTurnSideACounter = "a_cpu_ms";
inline constexpr const char* kInTurnSideBCounter = "b_cpu_ms";

// reset runs untimed after each side (rows a side wrote taken out again).
template <class SideA, class SideB, class Reset>
void runInTurn(benchmark::State& state, SideA&& a, SideB&& b, Reset&& reset)
{
    using Clock = std::chrono::steady_clock;
    double cpuA = 0, cpuB = 0, wallA = 0, wallB = 0;
    bool aFirst = true;
    auto used = [] { return threadCpuSeconds() + (helperCpuSeconds() ? helperCpuSeconds()() : 0); };
    auto timed = [&reset, &used](auto& side, double& cpu, double& wall) {
        const double c0 = used();
        const Clock::time_point w0 = Clock::now();
        side();
        wall += std::chrono::duration<double>(Clock::now() - w0).count();
        cpu += used() - c0;
        reset();
    };
    for (auto _ : state) {
        if (aFirst) {
            timed(a, cpuA, wallA);
            timed(b, cpuB, wallB);
        } else {
            timed(b, cpuB, wallB);
            timed(a, cpuA, wallA);
        }
        aFirst = !aFirst;
    }
    if (cpuA <= 0 || cpuB <= 0 || state.iterations() == 0) return;
    const double n = static_cast<double>(state.iterations());
    state.counters[kInTurnCpuCounter] = cpuA / cpuB;
    state.counters[kInTurnWallCounter] = wallB > 0 ? wallA / wallB : 0;
    state.counters[kInTurnSideACounter] = cpuA / n * 1e3;
    state.counters[kInTurnSideBCounter] = cpuB / n * 1e3;
}
template <class SideA, class SideB>
void runInTurn(benchmark::State& state, SideA&& a, SideB&& b)
{
    runInTurn(state, a, b, [] {});
}

// A window's figure, set up: the window's fill, its statements by hand, and the best hand-written
// statements for the same rows and figures.
struct WindowFigureSides {
    std::function<void()> window, plain, best;
    // Runs untimed after each side, when set: what the event loop does once a handler has returned
    // (a shown window paints what its fill changed).
    std::function<void()> settle = {};
};

// Registers a window's two figures, each running its sides in turn: base + "WindowInTurn" (the
// window against its statements) and base + "StatementsInTurn" (those against the best). sides sets
// the figure up at the start of each repetition.
inline void registerWindowFigure(const std::string& base, std::function<WindowFigureSides(benchmark::State&)> sides)
{
    benchmark::RegisterBenchmark((base + "WindowInTurn").c_str(), [sides](benchmark::State& state) {
        const WindowFigureSides figure = sides(state);
        runInTurn(state, figure.window, figure.plain, [&figure] {
            if (figure.settle) figure.settle();
        });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "StatementsInTurn").c_str(), [sides](benchmark::State& state) {
        const WindowFigureSides figure = sides(state);
        runInTurn(state, figure.plain, figure.best);
    })->Unit(benchmark::kMillisecond);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Parses the benchmark flags. Unless told otherwise, a run repeats every benchmark five times in
    // random order, so that both sides of a ratio meet the same load of the machine.
    static void initialize(int argc, char** argv)
    {
        static std::vector<char*> args;
        static char repetitions[] = "--benchmark_repetitions=5";
        static char interleaving[] = "--benchmark_enable_random_interleaving=true";
        args.assign(argv, argv + argc);
        auto given = [&](const char* flag) {
            return std::any_of(args.begin(), args.end(), [&](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
        };
        const bool repeated = given("--benchmark_repetitions"), interleaved = given("--benchmark_enable_random_interleaving");
        if (!repeated) args.push_back(repetitions);
        if (!interleaved) args.push_back(interleaving);
        int count = static_cast<int>(args.size());
        args.push_back(nullptr);
        benchmark::Initialize(&count, args.data());
    }

    // Keeps every repetition's times; shows the single runs only when there is one, the aggregates otherwise.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration) {
                if (!r.error_occurred && r.iterations > 0) {
                    const double n = static_cast<double>(r.iterations);
                    double cpu = r.cpu_accumulated_time / n;
                    auto child = r.counters.find(kChildCpuCounter);
                    if (child != r.counters.end()) cpu += child->second.value;
                    auto helper = r.counters.find(kHelperCpuCounter);
                    if (helper != r.counters.end()) cpu += helper->second.value;
                    Samples& s = samples[r.run_name.str()];
                    s.cpu.push_back(cpu);
                    s.wall.push_back(r.real_accumulated_time / n);
                    auto inTurn = r.counters.find(kInTurnCpuCounter);
                    if (inTurn != r.counters.end()) {
                        s.inTurnCpu.push_back(inTurn->second.value);
                        s.inTurnWall.push_back(r.counters.at(kInTurnWallCounter).value);
                        s.sideA.push_back(r.counters.at(kInTurnSideACounter).value);
                        s.sideB.push_back(r.counters.at(kInTurnSideBCounter).value);
                    }
                }
                if (r.repetitions <= 1 || r.error_occurred) shown.push_back(r);
            } else {
                shown.push_back(r);
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // Median CPU (or wall) seconds per iteration of a benchmark, or 0 when it did not run.
    double cpuSeconds(const std::string& name) const { return median(name, &Samples::cpu); }
    double wallSeconds(const std::string& name) const { return median(name, &Samples::wall); }
    double cpuMilliseconds(const std::string& name) const { return cpuSeconds(name) * 1e3; }
    bool ran(const std::string& name) const { return cpuSeconds(name) > 0 || wallSeconds(name) > 0; }

    // a's median CPU time over b's, or 0 when either did not run.
    double ratio(const std::string& a, const std::string& b) const { return quotient(cpuSeconds(a), cpuSeconds(b)); }
    double wallRatio(const std::string& a, const std::string& b) const { return quotient(wallSeconds(a), wallSeconds(b)); }

    // "<name> <ratio> x  (target <= <limit> x) ok|MISSED", the CPU ratio, then the wall ratio for
    // reference; nothing when either side did not run. Returns the CPU ratio.
    double printRatio(const std::string& name, const std::string& a, const std::string& b, double target) const
    {
        const double r = ratio(a, b);
        if (r > 0)
            std::printf("%-44s %.3f x  (target <= %.1f x) %s   wall %.3f x\n", name.c_str(), r, target, r <= target ? "ok" : "MISSED",
                        wallRatio(a, b));
        return r;
    }
    // The same line for a ratio worked out by the program (its sides measured in CPU time too).
    static void printFigure(const std::string& name, double r, double target, double wall)
    {
        if (r > 0)
            std::printf("%-44s %.3f x  (target <= %.1f x) %s   wall %.3f x\n", name.c_str(), r, target, r <= target ? "ok" : "MISSED",
                        wall);
    }

    // The line of printRatio for a benchmark that ran runInTurn: the median of its repetitions' ratios.
    double printInTurn(const std::string& name, const std::string& benchmark, double target) const
    {
        const double r = median(benchmark, &Samples::inTurnCpu);
        printFigure(name, r, target, median(benchmark, &Samples::inTurnWall));
        return r;
    }
    // The lowest and highest of a runInTurn benchmark's repetitions' CPU ratios; zeros when it did not run.
    std::pair<double, double> inTurnRange(const std::string& benchmark) const
    {
        auto it = samples.find(benchmark);
        if (it == samples.end() || it->second.inTurnCpu.empty()) return {0, 0};
        const auto [low, high] = std::minmax_element(it->second.inTurnCpu.begin(), it->second.inTurnCpu.end());
        return {*low, *high};
    }
    // Median CPU milliseconds per iteration of side a (or b) of a benchmark that ran runInTurn; 0 when it did not run.
    double inTurnSideMilliseconds(const std::string& benchmark, bool sideA) const
    {
        return median(benchmark, sideA ? &Samples::sideA : &Samples::sideB);
    }

    // The median of a figure's samples (0 for none), for benchmarks that time their own runs.
    static double middle(std::vector<double> v)
    {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

private:
    struct Samples {
        std::vector<double> cpu, wall;
        std::vector<double> inTurnCpu, inTurnWall, sideA, sideB;  // from runInTurn's counters
    };
    static double quotient(double a, double b) { return a > 0 && b > 0 ? a / b : 0; }
    double median(const std::string& name, std::vector<double> Samples::*which) const
    {
        auto it = samples.find(name);
        if (it == samples.end() || (it->second.*which).empty()) return 0;
        return middle(it->second.*which);
    }
    std::map<std::string, Samples> samples;
};
