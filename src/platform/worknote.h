#pragma once
// A note beside long work that must not be cut short unseen (a restore, an upgrade, an import),
// held by the work while it runs: work cut short (the program killed, the power gone) leaves a note
// that no program holds, which the next start reads, tells and takes away with what the work left.
#include <optional>
#include <string>
#include <vector>

#include "platform/filelock.h"

namespace platform {

class WorkNote {
public:
    explicit WorkNote(std::string nativePath) : path_(std::move(nativePath)) {}
    // The work's end takes the note away.
    ~WorkNote() { remove(); }
    WorkNote(const WorkNote&) = delete;
    WorkNote& operator=(const WorkNote&) = delete;

    // Writes the lines (again, as the work goes on), on the disk before it returns: false when they
    // could not be, or another program holds the note.
    bool write(const std::vector<std::string>& lines);
    void remove();

private:
    std::string path_;
    FileLock lock_;
    bool written_ = false;
};

// The lines of a note that no program holds, the note taken away; none while there is no note, its
// work runs (a program holds it), or it cannot be read (it then stays for a later start).
std::optional<std::vector<std::string>> takeNoteLeftBehind(const std::string& nativePath);

}  // namespace platform
