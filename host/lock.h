// Advisory locks between copies of the program that share a folder. What a lock guards (a
// project NAME, a file such as xxxx0002) has a lock file beside it, NAME.lck, locked by open
// file description, so that a lock goes with the copy that holds it, killed or not, and a lock
// file a copy left behind is simply taken over. Two bytes of the file are locked: the session
// byte, shared by every copy that holds the project in memory, and the write byte, exclusive
// while a copy changes what the lock guards and shared while one reads it. A lock is waited for
// at most LOCK_WAIT_MS; a folder where no lock file can be made (read-only) or a file system
// without locks goes without. The lock file goes when its last holder lets go. Lock files hold
// no work of the user's: their changes do not pass the file-change seam of host.h.
#pragma once

#include <string>

namespace qv {

constexpr int LOCK_WAIT_MS = 2000;

enum class lock_kind { session, read, write };

// held: the lock is this copy's; busy: another copy kept it past the wait; none: no lock can be
// had here, and the work goes on without one.
enum class lock_result { held, busy, none };

// The lock file of what a name guards.
std::string lock_file_of(const std::string& base);

// A lock held for the lifetime of the object. A copy that holds a lock already and takes it
// again (a save inside a posting that holds the project) counts it, and lets go at the last.
class file_lock {
public:
    file_lock() = default;
    file_lock(const std::string& base, lock_kind kind, int wait_ms = LOCK_WAIT_MS);
    ~file_lock() { release(); }
    file_lock(file_lock&& other) noexcept;
    file_lock& operator=(file_lock&& other) noexcept;
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

    lock_result result() const { return result_; }
    bool busy() const { return result_ == lock_result::busy; }
    void release();

private:
    std::string path_;
    lock_kind kind_ = lock_kind::read;
    lock_result result_ = lock_result::none;
};

// Whether a copy other than this one holds a session lock on what the name guards.
bool session_elsewhere(const std::string& base);

// Removes the lock files of a folder ("" the working directory) that no copy holds: what a copy
// left that was killed while it held a lock. A file by such a name that is not a lock file (it
// holds more than a copy writes into one) stays.
void remove_stale_locks(const std::string& folder);

}  // namespace qv
