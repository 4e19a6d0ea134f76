#pragma once
// The disk the first opening's work takes (the search index, the list indexes an older file lacks):
// measured from the file before the work starts, against the free room of the disk the file lies on
// and of the one the engine's temporary files go to; a work without the room is not started, and
// a work that the disk or the engine stopped part way is noted. The login says either, with what to
// do; the work is done at a later opening.
#include <functional>
#include <string>

struct sqlite3;

namespace openingroom {

// What the work will take, in bytes: the file's growth, and the engine's temporary files at their
// largest (sorts, the search index's gathered keys).
struct Need {
    long long inFile = 0;
    long long temporary = 0;
};
// Measured from a sample of the rows of the tables the work reads: the keys the search index makes
// of an order (when searchIndexToMake) and the columns of each list index the file lacks.
Need measure(sqlite3* db, bool searchIndexToMake);

// The free room (bytes) where the file lies and where the temporary files go; -1 where unknown.
struct Room {
    long long atFile = -1;
    long long atTemporary = -1;
    bool sameDisk = true;
    std::string temporaryFolder;  // native
};
Room freeRoom(const std::string& dbNative);
// The folder the engine's temporary files go to, as the engine chooses it (native).
std::string temporaryFolder();

// The sentence refusing the work when the room is short of the need, "" when there is room.
std::string refusal(const Need& need, const Room& room);
// A short word on the need and the room for the sheet's steps ("" for work too small to speak of).
std::string roomSaid(const Need& need, const Room& room);

// Tests: the free room of a folder (native path) in place of the disk's; empty sets the disk's back.
void setFreeRoomForTesting(std::function<long long(const std::string& nativeFolder)> freeRoom);

// What the login says of this run's opening: its work not started for room, or stopped by a full
// disk or the engine's failure; "" when it did its work, or had none.
std::string note();
void setNote(const std::string& text);
void clearNote();

void keepFailure(int code);
// The name of the files' layer a connection opened with keeps a failed write for the thread's watch
// (nullptr where it cannot be had: the engine's own is used then).
const char* watchedVfs();

// While one lives on a thread, the engine's failures there that stop the work (a full disk, a disk
// error, a damaged file, no memory) are kept: the first one's sentence for the login, "" when none.
class FailureWatch {
public:
    FailureWatch();
    ~FailureWatch();
    FailureWatch(const FailureWatch&) = delete;
    FailureWatch& operator=(const FailureWatch&) = delete;
    const std::string& failure() const { return failure_; }

private:
    friend void keepFailure(int code);
    std::string failure_;
    FailureWatch* outer_;
};

}  // namespace openingroom
