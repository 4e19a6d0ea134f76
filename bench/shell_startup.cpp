// Start-up of the main program: from process start to the login window shown (offscreen), against
// a Qt Widgets program that shows one window, both started as processes in this run, in turn
// (target: at most 2x); each also measured on its own, and the minimal one with Chinese text, for
// comparison. Then the time from the login button to the main window shown on the shop of the data
// benchmarks (recorded, no target yet), and the time one password check of the login takes (target:
// well under half a second).
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given).
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/secrets.h"
#include "ratioreporter.h"
#include "shell/loginform.h"
#include "shell/mainform.h"
#include "shell/program.h"
#include "shell/shellwindows.h"
#include "shopdata.h"

#include <QWidget>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

extern char** environ;

namespace {

// Starts the program and waits for the byte it writes when its window is shown: the time in
// milliseconds, or -1 when no window came.
double startOnce(const std::string& program, const char* argument = nullptr)
{
    int out[2];
    if (pipe(out) != 0) return -1;
    const auto begun = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char byte = 0;
    ssize_t n = rc == 0 ? read(out[0], &byte, 1) : -1;
    const auto shown = std::chrono::steady_clock::now();
    close(out[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    if (n != 1) return -1;
    return std::chrono::duration<double, std::milli>(shown - begun).count();
}

// The started program's CPU time counts as the benchmark's, through the child counter.
void startUntilShown(benchmark::State& state, const std::string& program, const char* argument = nullptr)
{
    const double before = childCpuSeconds();
    for (auto _ : state) {
        if (startOnce(program, argument) < 0) {
            state.SkipWithError(("no window from " + program).c_str());
            return;
        }
    }
    state.counters[kChildCpuCounter] = benchmark::Counter(childCpuSeconds() - before, benchmark::Counter::kAvgIterations);
}

std::string benchFolder() { return shopdata::executableFolder().string(); }

void BM_StartToLoginShown_Program(benchmark::State& state) { startUntilShown(state, benchFolder() + "/bench_startup_program"); }
void BM_StartToWindowShown_MinimalQt(benchmark::State& state) { startUntilShown(state, benchFolder() + "/bench_startup_minimal"); }
// For comparison only: the same window with one line of Chinese text, so that Qt sets up its fonts.
void BM_StartToWindowShown_MinimalQtWithText(benchmark::State& state)
{
    startUntilShown(state, benchFolder() + "/bench_startup_minimal", "text");
}

// The program and the minimal one started in turn, so that on a shared machine both meet the same
// load: the iteration time is the program's, and each repetition keeps the ratio of the two sums of
// CPU time (and of wall time, for reference).
std::vector<double> alternatingCpu, alternatingWall;
void BM_StartToLoginShown_InTurnWithMinimalQt(benchmark::State& state)
{
    double program = 0, minimal = 0, programCpu = 0, minimalCpu = 0;
    for (auto _ : state) {
        const double c0 = childCpuSeconds();
        const double p = startOnce(benchFolder() + "/bench_startup_program");
        const double c1 = childCpuSeconds();
        const double m = startOnce(benchFolder() + "/bench_startup_minimal");
        const double c2 = childCpuSeconds();
        if (p < 0 || m < 0) {
            state.SkipWithError("no window");
            return;
        }
        state.SetIterationTime(p / 1000.0);
        program += p;
        minimal += m;
        programCpu += c1 - c0;
        minimalCpu += c2 - c1;
    }
    if (minimal > 0 && minimalCpu > 0) {
        alternatingCpu.push_back(programCpu / minimalCpu);
        alternatingWall.push_back(program / minimal);
        state.counters["minimal_ms"] = minimal / static_cast<double>(state.iterations());
        state.counters[kChildCpuCounter] = benchmark::Counter(programCpu, benchmark::Counter::kAvgIterations);
    }
}

bool loginReady()
{
    LoginForm* form = loginForm();
    return form && form->超级按钮登录.enabled() && !form->透明标签加载.visible();
}

void BM_LoginButtonToMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        releaseShellWindows();
        forms::pumpEvents();
        loadLoginForm();
        for (int i = 0; i < 500 && !loginReady(); ++i) {
            forms::pumpEvents();
            usleep(2000);
        }
        LoginForm& form = *loginForm();
        loginFieldPanel.setFieldText(1, "000");
        loginFieldPanel.setFieldId(2, "846");
        state.ResumeTiming();
        form.超级按钮登录.click();
        forms::pumpEvents();
        if (!mainForm() || !mainForm()->widget()->isVisible()) {
            state.SkipWithError("the main window did not open");
            return;
        }
    }
    releaseShellWindows();
}

// The login compares the typed password with the stored hash, made as the login writes it.
void BM_VerifyPassword(benchmark::State& state)
{
    const std::string stored = platform::hashPassword("846");
    if (stored.empty()) {
        state.SkipWithError("no hash");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(platform::verifyPassword(stored, "846"));
}

BENCHMARK(BM_StartToLoginShown_InTurnWithMinimalQt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
// A fixed count: the work is the children's, so this process's own CPU time, by which a minimum
// time is measured, hardly grows, and each repetition ran on until ten seconds of wall time had
// gone, at up to a hundred starts.
BENCHMARK(BM_StartToLoginShown_Program)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToWindowShown_MinimalQt)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToWindowShown_MinimalQtWithText)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LoginButtonToMainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::string file = shopdata::shopDatabase(orders);
    shopdata::useRunFolder(std::filesystem::path(file).parent_path());
    forms::ensureApplication();
    createGlobalObjects();
    sysIniPath = platform::runFolder() + "\\sys.ini";
    loginFillPause = 0;
    std::cout << "shop: " << orders << " work orders\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    RatioReporter::printFigure("start to login / one Qt window, in turn", RatioReporter::middle(alternatingCpu), 2.0, RatioReporter::middle(alternatingWall));
    const double r = reporter.ratio("BM_StartToLoginShown_Program/iterations:20",
                                    "BM_StartToWindowShown_MinimalQt/iterations:20");
    if (r > 0)
        std::printf("Start to login window / start to one Qt window, each measured on its own: %.3f x  (for comparison)\n", r);
    const double withText = reporter.ratio("BM_StartToLoginShown_Program/iterations:20",
                                           "BM_StartToWindowShown_MinimalQtWithText/iterations:20");
    if (withText > 0)
        std::printf("Start to login window / start to one Qt window with Chinese text: %.3f x  (for comparison)\n",
                    withText);
    if (reporter.ran("BM_LoginButtonToMainWindow"))
        std::printf("Login button to main window shown (%ld orders): %.1f ms CPU, %.1f ms wall (recorded, no target yet)\n", orders,
                    reporter.cpuMilliseconds("BM_LoginButtonToMainWindow"), reporter.wallSeconds("BM_LoginButtonToMainWindow") * 1e3);
    if (reporter.ran("BM_VerifyPassword")) {
        const double verify = reporter.cpuMilliseconds("BM_VerifyPassword");
        std::printf("One password check at login: %.1f ms CPU  (target well under 500 ms) %s\n", verify, verify < 250 ? "ok" : "MISSED");
    }
    releaseGlobalObjects();
    return 0;
}
