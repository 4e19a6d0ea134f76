// A process's first wait sheet, with its bar and its text, shown while the disk is busy (another
// thread writing and syncing 300 MB, as the first opening of a big file does) and the font and
// cursor files are out of the system's cache (as after a night, or a copy of gigabytes): the
// longest time the window thread goes without turning its event loop (a timer on it every 5 ms)
// from the sheet's show through its first second, in a process of its own each run; the program
// as it starts (the sheet warmed once the login is up, before the opening) against a start without
// the warming.
// Five runs each, in turn (--runs=N). offscreen unless QT_QPA_PLATFORM says otherwise (xcb with a
// DISPLAY shows the wait cursor's loading too).
#include "common/dialogs/waitform.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/waitwindow.h"
#include "ratioreporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files a first sheet reads that nothing before it did: out of the system's cache.
void forgetFontsAndCursors()
{
    std::error_code ec;
    for (const char* root : {"/usr/share/fonts", "/usr/share/icons"})
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec))
                if (const int fd = ::open(it->path().c_str(), O_RDONLY); fd >= 0) {
                    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                    ::close(fd);
                }
}

// Another thread's long write with its sync, as a commit of the opening's indexes.
void keepTheDiskBusy(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    std::vector<char> block(1 << 20, 'x');
    for (int i = 0; i < 300; ++i)
        if (::write(fd, block.data(), block.size()) < 0) break;
    ::fsync(fd);
    ::close(fd);
}

// One process: its windows up, then its first sheet while the disk is busy.
int sheetRun(bool warm, const fs::path& busyFile)
{
    forms::ensureApplication();
    installWaitWindow();
    forms::Window login("Login", 400, 300);
    login.add<forms::Label>("标签1", 10, 10, 200, 20).setText("操作员");
    login.load(nullptr);
    forms::pumpEventsFor(300);
    if (warm) warmWaitSheet();
    std::thread writer(keepTheDiskBusy, busyFile);
    forms::pumpEventsFor(300);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    timer.start();
    {
        const platform::WaitWindowScope sheet;
        platform::showWaitText("建立索引：第1/54步");
        platform::showWaitProgress(3);
        forms::pumpEventsFor(1000);
    }
    timer.stop();
    writer.join();
    fs::remove(busyFile);
    std::printf("%lld\n", static_cast<long long>(longest));
    return 0;
}

double childRun(const char* self, bool warm, const fs::path& busyFile)
{
    forgetFontsAndCursors();
    const std::string command = std::string("'") + self + "' --sheet" + (warm ? "=warm" : "=cold") + " '" + busyFile.string() + "'";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return -1;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    pclose(child);
    return read ? std::atof(line) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 3 && std::strncmp(argv[1], "--sheet=", 8) == 0) return sheetRun(std::strcmp(argv[1] + 8, "warm") == 0, argv[2]);
    int runs = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    const fs::path busyFile = fs::temp_directory_path() / ("korvel-first-sheet-" + std::to_string(::getpid()));
    std::vector<double> warm, cold;
    for (int run = 0; run < runs; ++run) {
        warm.push_back(childRun(argv[0], true, busyFile));
        cold.push_back(childRun(argv[0], false, busyFile));
        std::printf("run %d: warmed %.0f ms, not warmed %.0f ms\n", run + 1, warm.back(), cold.back());
        std::fflush(stdout);
    }
    const auto line = [](const char* what, const std::vector<double>& v) {
        std::printf("longest silence at the first sheet, %s: %.0f ms (%.0f to %.0f) (target <= 200 ms)\n", what,
                    RatioReporter::middle(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    line("the sheet warmed after the login as the program does", warm);
    line("without the warming", cold);
    return 0;
}
