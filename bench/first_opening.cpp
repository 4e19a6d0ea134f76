// The first opening of a big older file (the shop as the generator makes it: without the search index,
// the newer list indexes and the stores' record) under the wait sheet, offscreen: the longest time
// the window thread goes without turning its event loop (a timer on it every 10 ms), what the sheet
// said meanwhile, the longest time its bar stood still (and the steps it said, each with its time),
// and the resident memory after it against a start on the file it left indexed (a process of its
// own), each told apart into the process's own pages and those of files. Each run opens a fresh copy
// of the shop; --runs=N (1 unless given). With --second the work is another workstation's (a process
// of its own, started first): this one opens the file once that one has claimed the work, and its
// sheet and bar are those of the wait for it. Besides: the file's size after the opening against
// before (growth), the opening's CPU time (every thread of the process), and the most the engine's
// temporary files (deleted on opening, so counted through the process's open files) held at once.
// And the longest another workstation's save waits for the write lock: a process of its own asks
// for it throughout the opening (begin immediate, no wait, every millisecond, given back at once),
// each wait told to the making of the substring index when that was under way as the wait ended.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 for the big shop).
#include "common/dialogs/waitform.h"
#include "data/dbconnection.h"
#include "data/openingroom.h"
#include "platform/codepage.h"
#include "platform/forms/app.h"
#include "platform/memoryback.h"
#include "platform/waitwindow.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Pages the process had to read back from the disk so far (its code, evicted by a busy machine's reads).
long majorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_majflt;
}

double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// What the resident memory is made of: the pages of files (the program's code and libraries, the
// fonts) against the process's own, and of the allocator's heaps what is in use against what it
// keeps freed.
std::string residentParts()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    double anonymous = 0, files = 0;
    while (std::getline(rollup, line)) {
        if (line.rfind("Anonymous:", 0) == 0) anonymous = std::atof(line.c_str() + 10) / 1024;
        if (line.rfind("Rss:", 0) == 0) files = std::atof(line.c_str() + 4) / 1024;
    }
    files -= anonymous;
    const struct mallinfo2 heaps = mallinfo2();
    char text[240];
    std::snprintf(text, sizeof text, "%.1f MB own, %.1f MB of files; heaps %.1f MB in use (the engine's %.1f MB), %.1f MB freed and kept",
                  anonymous, files, static_cast<double>(heaps.uordblks + heaps.hblkhd) / 1048576,
                  static_cast<double>(sqlite3_memory_used()) / 1048576, static_cast<double>(heaps.fordblks) / 1048576);
    return text;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The bytes the process's deleted files hold on the disk now: the engine's temporary files (its
// temporary tables and its sorts' spills) are unlinked as soon as they are opened.
long long deletedFilesBytes()
{
    long long bytes = 0;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return 0;
    while (dirent* e = readdir(fds)) {
        if (e->d_name[0] == '.') continue;
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        char target[4096];
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = 0;
        if (!std::strstr(target, " (deleted)")) continue;
        struct stat st{};
        if (stat(link.c_str(), &st) == 0 && S_ISREG(st.st_mode)) bytes += static_cast<long long>(st.st_blocks) * 512;
    }
    closedir(fds);
    return bytes;
}

bool openIn(const fs::path& folder)
{
    shopdata::useRunFolder(folder);
    return dbConnection.open();
}

// A start on the indexed file, in a process of its own: its resident memory once the file is open,
// and what it is made of.
struct Start {
    double resident = 0;
    std::string parts;
};
Start startOnIndexed(const char* self, const fs::path& folder)
{
    const std::string command = std::string("'") + self + "' --open-indexed='" + folder.string() + "'";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return {};
    char line[256] = {}, parts[320] = {};
    const bool read = std::fgets(line, sizeof line, child) != nullptr && std::fgets(parts, sizeof parts, child) != nullptr;
    pclose(child);
    if (!read) return {};
    std::string text = parts;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return {std::atof(line), text};
}

// Waits until a workstation has claimed the first opening's work on the file (its row), or a minute.
void awaitClaim(const fs::path& file)
{
    for (int i = 0; i < 600; ++i) {
        sqlite3* db = nullptr;
        bool claimed = false;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 1000);
            sqlite3_stmt* st = nullptr;
            claimed = sqlite3_prepare_v2(db, "select 1 from wxsj_substrings_filling where BY <> 0", -1, &st, nullptr) == SQLITE_OK &&
                      sqlite3_step(st) == SQLITE_ROW;
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        if (claimed) return;
        usleep(100000);
    }
}

// Another workstation asking for the write lock throughout the opening, in a process of its own,
// until its input closes. Each wait is told by what it found when it got the lock: the substring
// index being made (its claim held, its mark not yet written), the making just ended (the wait began
// during it: its last transaction and whatever of the opening followed at once), or the rest of the
// opening. In ms, the longest of each, with the making's waits over 100 ms and its takes of the lock.
int watchLock(const std::string& file, const std::string& out)
{
    using Clock = std::chrono::steady_clock;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    double making = 0, ending = 0, other = 0;
    long waitsOver100 = 0, makingTakes = 0;
    bool waiting = false, madeBefore = false;
    Clock::time_point since;
    sqlite3_stmt* look = nullptr;
    for (;;) {
        pollfd in{0, POLLIN, 0};
        if (::poll(&in, 1, 0) > 0) break;  // the input closed: the opening is over
        if (sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (!waiting) since = Clock::now();
            waiting = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const double waited = waiting ? std::chrono::duration<double, std::milli>(Clock::now() - since).count() : 0;
        if (!look)
            sqlite3_prepare_v2(db, "select exists (select 1 from wxsj_substrings_filling where BY <> 0) and not exists (select 1 from wxsj_substrings_mark)",
                               -1, &look, nullptr);
        const bool made = look && sqlite3_step(look) == SQLITE_ROW && sqlite3_column_int(look, 0) == 1;
        if (look) sqlite3_reset(look);
        // The tables come with the making: a statement prepared before them is prepared again.
        if (!look || !made) {
            sqlite3_finalize(look);
            look = nullptr;
        }
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        if (made) {
            making = std::max(making, waited);
            ++makingTakes;
            waitsOver100 += waited > 100 ? 1 : 0;
        } else if (madeBefore) {
            ending = std::max(ending, waited);
        } else {
            other = std::max(other, waited);
        }
        madeBefore = made;
        waiting = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sqlite3_finalize(look);
    sqlite3_close(db);
    FILE* f = std::fopen(out.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "%.1f %.1f %.1f %ld %ld\n", making, ending, other, waitsOver100, makingTakes);
    std::fclose(f);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The heaps as the program bounds them before its first thread.
    platform::boundHeaps();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    forms::ensureApplication();
    installWaitWindow();
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strncmp(argv[i], "--watch-lock=", 13) == 0 && std::strncmp(argv[i + 1], "--watch-out=", 12) == 0)
            return watchLock(argv[i] + 13, argv[i + 1] + 12);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--open-indexed=", 15) == 0) {
            if (!openIn(argv[i] + 15)) return 1;
            std::printf("%.1f\n%s\n", residentMegabytes(), residentParts().c_str());
            return 0;
        }
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    int runs = 1;
    bool second = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        if (std::strcmp(argv[i], "--second") == 0) second = true;
    }
    const fs::path shop = shopdata::shopDatabase(orders);
    const fs::path folder = shop.parent_path() / "firstopening";
    fs::create_directories(folder);
    std::vector<double> silences, seconds, ratios, growths, cpus, temporaries, locks;
    for (int run = 0; run < runs; ++run) {
        fs::remove(folder / "kv_data.wdb");
        fs::copy_file(shop, folder / "kv_data.wdb");
        // A shop's file was written long ago: the copy's pages go to the disk before the timing, not
        // with the opening's first commit.
        if (const int fd = ::open((folder / "kv_data.wdb").c_str(), O_RDONLY); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        FILE* first = nullptr;
        if (second) {
            const std::string command = std::string("'") + argv[0] + "' --open-indexed='" + folder.string() + "' > /dev/null";
            first = popen(command.c_str(), "r");
            awaitClaim(folder / "kv_data.wdb");
            sleep(3);
        }
        // The program's windows are up when it opens the file: the window layer's first sheet, its
        // bar and its text are not the opening's.
        {
            const platform::WaitWindowScope before;
            platform::showWaitText("建立索引");
            platform::showWaitProgress(0);
        }
        const double before = static_cast<double>(fs::file_size(folder / "kv_data.wdb"));
        long long temporaryPeak = 0;
        const double windowsUp = residentMegabytes();
        const std::string windowsUpParts = residentParts();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0, longestAt = 0;
        std::vector<std::pair<qint64, qint64>> gaps;  // length, end
        std::vector<std::string> said;
        // The bar: where it stood, since when, and the longest it stood still (with the text then).
        int barAt = -1;
        qint64 barSince = 0, barStill = 0, barStillEnd = 0;
        std::string barStillText;
        struct Step {
            std::string text;
            qint64 at;
            int bar;  // where the bar stood then, in thousandths of it
        };
        std::vector<Step> steps;
        std::vector<long> faultsInGaps;
        long faultsAtTick = majorFaults();
        const long faultsBefore = faultsAtTick;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            const long faults = majorFaults();
            if (now - last > 100) {
                gaps.push_back({now - last, now});
                faultsInGaps.push_back(faults - faultsAtTick);
            }
            faultsAtTick = faults;
            if (now - last > longest) {
                longest = now - last;
                longestAt = now;
            }
            last = now;
            temporaryPeak = std::max(temporaryPeak, deletedFilesBytes());
            if (WaitForm* sheet = currentWaitForm()) {
                const std::string text = sheet->label.text();
                if (said.empty() || said.back() != text) said.push_back(text);
                if (steps.empty() || steps.back().text != text)
                    steps.push_back({text, now, sheet->progress.maximum() > 0 ? sheet->progress.position() * 1000 / sheet->progress.maximum() : 0});
                // In pixels of the bar as drawn: a move the operator cannot see is none.
                const int at = sheet->progress.visible() && sheet->progress.maximum() > 0
                                   ? sheet->progress.position() * sheet->progress.width() / sheet->progress.maximum()
                                   : -1;
                if (at != barAt) {
                    barAt = at;
                    barSince = now;
                } else if (at >= 0 && now - barSince > barStill) {
                    barStill = now - barSince;
                    barStillEnd = now;
                    barStillText = text;
                }
            }
        });
        // The room the opening measures before its work, against what the disk lost at its most meanwhile
        // (the file's growth and the engine's temporary files; statvfs, the temporary files being
        // unlinked as they are made) and what the file grew by.
        const std::string file = (folder / "kv_data.wdb").string();
        openingroom::Need need;
        {
            sqlite3* look = nullptr;
            if (sqlite3_open_v2(file.c_str(), &look, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) need = openingroom::measure(look, true);
            sqlite3_close(look);
        }
        const openingroom::Room room = openingroom::freeRoom(file);
        const long long sizeBefore = static_cast<long long>(fs::file_size(file));
        long long leastFree = room.atFile, leastFreeTemporary = room.atTemporary;
        QTimer roomWatch;
        roomWatch.setInterval(20);
        QObject::connect(&roomWatch, &QTimer::timeout, [&] {
            const openingroom::Room now = openingroom::freeRoom(file);
            leastFree = std::min(leastFree, now.atFile);
            leastFreeTemporary = std::min(leastFreeTemporary, now.atTemporary);
        });
        roomWatch.start();
        const std::string watched = (folder / "lockwaits.txt").string();
        fs::remove(watched);
        FILE* watcher = popen(("'" + std::string(argv[0]) + "' --watch-lock='" + file + "' --watch-out='" + watched + "'").c_str(), "w");
        last = clock.elapsed();
        timer.start();
        const double cpuBefore = processCpuSeconds();
        const bool opened = openIn(folder);
        const double cpu = processCpuSeconds() - cpuBefore;
        roomWatch.stop();
        if (watcher) pclose(watcher);
        double lockMaking = -1, lockEnding = -1, lockOther = -1;
        long lockWaitsOver100 = 0, lockTakes = 0;
        if (FILE* w = std::fopen(watched.c_str(), "r")) {
            if (std::fscanf(w, "%lf %lf %lf %ld %ld", &lockMaking, &lockEnding, &lockOther, &lockWaitsOver100, &lockTakes) != 5) lockMaking = -1;
            std::fclose(w);
        }
        std::printf("the room measured before the work: %.0f MB in the file, %.0f MB temporary; the file grew by %.0f MB, the disk it "
                    "lies on lost %.0f MB at the most%s\n",
                    static_cast<double>(need.inFile) / 1048576, static_cast<double>(need.temporary) / 1048576,
                    static_cast<double>(static_cast<long long>(fs::file_size(file)) - sizeBefore) / 1048576,
                    static_cast<double>(room.atFile - leastFree) / 1048576,
                    room.sameDisk ? " (the temporary files' disk too)"
                                  : (", the temporary files' " + std::to_string((room.atTemporary - leastFreeTemporary) >> 20) + " MB").c_str());
        const qint64 took = clock.elapsed();
        longest = std::max(longest, took - last);
        timer.stop();
        if (!opened) {
            std::fprintf(stderr, "cannot open %s\n", (folder / "kv_data.wdb").string().c_str());
            return 1;
        }
        const double resident = residentMegabytes();
        const std::string parts = residentParts();
        programDatabase.close();
        const double after = static_cast<double>(fs::file_size(folder / "kv_data.wdb"));
        if (first) pclose(first);
        const Start start = startOnIndexed(argv[0], folder);
        const double indexed = start.resident;
        std::printf("run %d: the first opening%s took %.1f s; the sheet said:", run + 1,
                    second ? " (waiting for another workstation's work)" : "", static_cast<double>(took) / 1000);
        for (const std::string& text : said) std::printf(" [%s]", platform::gbkToUtf8(text).c_str());
        std::printf("\ngrowth: the file %.1f MB after the first opening against %.1f MB before: %.2f x (target <= 1.5 x)\n", after / 1e6,
                    before / 1e6, after / before);
        std::printf("the opening's CPU time %.1f s, every thread (target <= 180 s)\n", cpu);
        std::printf("the engine's temporary files at most %.1f MB at once, the growth %.1f MB (target: no more than the growth)\n",
                    static_cast<double>(temporaryPeak) / 1e6, (after - before) / 1e6);
        std::printf("another workstation's save waited for the write lock at most %.0f ms while the substring index was made (%ld of its "
                    "%ld takes of the lock then after more than 100 ms), %.0f ms over the making's end (its last transaction and what "
                    "followed it at once), %.0f ms during the rest of the opening\n",
                    lockMaking, lockWaitsOver100, lockTakes, lockEnding, lockOther);
        std::printf("longest silence during the first opening: %lld ms (target <= 200 ms), ending %.1f s in\n",
                    static_cast<long long>(longest), static_cast<double>(longestAt) / 1000);
        std::printf("longest time the sheet's bar stood still: %.1f s (target <= 2 s), ending %.1f s in, the sheet saying [%s]\n",
                    static_cast<double>(barStill) / 1000, static_cast<double>(barStillEnd) / 1000, platform::gbkToUtf8(barStillText).c_str());
        std::printf("the sheet's texts, each from (and the bar then, in thousandths):");
        for (const Step& step : steps)
            std::printf(" %.1f s [%s] %d", static_cast<double>(step.at) / 1000, platform::gbkToUtf8(step.text).c_str(), step.bar);
        std::printf("\n");
        long faultsInLongGaps = 0;
        for (long f : faultsInGaps) faultsInLongGaps += f;
        std::printf("pages read back from the disk (major faults): %ld during the opening, %ld of them in its silences over 100 ms\n",
                    majorFaults() - faultsBefore, faultsInLongGaps);
        std::sort(gaps.rbegin(), gaps.rend());
        std::printf("silences over 100 ms: %zu;", gaps.size());
        for (std::size_t i = 0; i < gaps.size() && i < 5; ++i)
            std::printf(" %lld ms ending %.1f s in", static_cast<long long>(gaps[i].first), static_cast<double>(gaps[i].second) / 1000);
        std::printf("\n");
        std::printf("resident memory after the first opening %.0f MB, a start on the indexed file %.0f MB: %.2f x (target <= 1.5 x)\n",
                    resident, indexed, indexed > 0 ? resident / indexed : 0);
        // The start on the indexed file puts up no window: what the windows took is told apart.
        std::printf("  with the windows up, before the opening: %.0f MB (%s)\n  after the first opening: %s\n  the start on the indexed file: %s\n",
                    windowsUp, windowsUpParts.c_str(), parts.c_str(), start.parts.c_str());
        std::fflush(stdout);
        silences.push_back(static_cast<double>(longest));
        seconds.push_back(static_cast<double>(took) / 1000);
        if (indexed > 0) ratios.push_back(resident / indexed);
        growths.push_back(after / before);
        cpus.push_back(cpu);
        temporaries.push_back(static_cast<double>(temporaryPeak) / 1e6);
        if (lockMaking >= 0) locks.push_back(lockMaking);
    }
    if (runs > 1) {
        auto range = [](const std::vector<double>& v) {
            return std::to_string(*std::min_element(v.begin(), v.end())) + " to " + std::to_string(*std::max_element(v.begin(), v.end()));
        };
        std::printf("over %d runs: longest silence median %.0f ms (%s), opening %.1f s (%s), memory %.2f x (%s)\n", runs,
                    RatioReporter::middle(silences), range(silences).c_str(), RatioReporter::middle(seconds), range(seconds).c_str(),
                    RatioReporter::middle(ratios), ratios.empty() ? "-" : range(ratios).c_str());
        std::printf("  growth median %.2f x (%s), CPU %.1f s (%s), temporary files %.0f MB (%s)\n", RatioReporter::middle(growths),
                    range(growths).c_str(), RatioReporter::middle(cpus), range(cpus).c_str(), RatioReporter::middle(temporaries),
                    range(temporaries).c_str());
        if (!locks.empty())
            std::printf("  the write lock waited for during the substring index's making: median %.0f ms (%s)\n", RatioReporter::middle(locks),
                        range(locks).c_str());
    }
    return 0;
}
