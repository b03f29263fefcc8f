// Lock files over Linux's open file description locks (F_OFD_SETLK): they belong to the open
// file, not the process, so two opens conflict even in one process, and they go when the file is
// closed or its process ends. A lock file is removed by the last holder, under an exclusive lock
// of both bytes; a copy that locks a lock file looks afterwards that it is still the one its name
// leads to, so that a file removed meanwhile is never the one held.
#include "host/lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "host/host.h"

namespace qv {

namespace {
constexpr off_t SESSION_BYTE = 0, WRITE_BYTE = 1;

// A lock file this copy holds, with how many holds of each kind it has on it. A process forked
// from this one shares the open file, and so its locks, but they are not its own.
struct held_file {
    int fd = -1;
    pid_t owner = ::getpid();
    int holds[3] = {0, 0, 0};  // by lock_kind
    int& of(lock_kind kind) { return holds[static_cast<int>(kind)]; }
    bool unused() const { return holds[0] == 0 && holds[1] == 0 && holds[2] == 0; }
};
// By the file the lock file's name leads to. Never destroyed: a lock held in a static object
// is let go at the exit, after other statics have gone.
std::map<std::string, held_file>& held = *new std::map<std::string, held_file>;

int set_range(int fd, short type, off_t start, off_t length) {
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &fl);
}

// The byte of a kind, locked as the holds on it ask: the write byte exclusive while any write
// hold is there, shared while only reads are.
int apply(held_file& f, lock_kind kind) {
    if (kind == lock_kind::session)
        return set_range(f.fd, f.of(kind) > 0 ? F_RDLCK : F_UNLCK, SESSION_BYTE, 1);
    const short type = f.of(lock_kind::write) > 0  ? F_WRLCK
                       : f.of(lock_kind::read) > 0 ? F_RDLCK
                                                   : F_UNLCK;
    return set_range(f.fd, type, WRITE_BYTE, 1);
}

bool same_file(int fd, const std::string& path) {
    struct stat open{}, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A lock file is opened for writing where it can be, else for reading: a read lock needs no
// more. Never through a link the file's folder does not let this user follow.
int open_lock_file(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

// Whether another open of the file holds the session byte.
bool session_held_elsewhere(int fd) {
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = SESSION_BYTE;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Who the user is, for a person reading a lock file: the login name the session was given
// (LOGNAME, else USER), else the user's number. The password database is not asked: the static
// program has no name service beyond the files, and the name is only ever read by a person.
std::string user_name() {
    for (const char* name : {"LOGNAME", "USER"})
        if (const char* value = std::getenv(name); value && *value && !std::strpbrk(value, " \n"))
            return value;
    return std::to_string(::geteuid());
}

// The first copy to hold a session writes who it is: process, user and host.
void sign(int fd) {
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    const std::string text = std::to_string(::getpid()) + " " + user_name() + " " + host + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

void close_if_unused(const std::string& file) {
    auto it = held.find(file);
    if (it == held.end() || !it->second.unused()) return;
    ::close(it->second.fd);
    held.erase(it);
}

// This process's hold on a lock file; none for one the process it was forked from holds (the
// parent keeps the lock: closing the shared file here does not let it go).
held_file* own_hold(const std::string& file) {
    auto it = held.find(file);
    if (it == held.end()) return nullptr;
    if (it->second.owner == ::getpid()) return &it->second;
    ::close(it->second.fd);
    held.erase(it);
    return nullptr;
}

// One try at a hold of the kind; errno tells why it failed.
bool try_hold(const std::string& file, lock_kind kind) {
    held_file* own = own_hold(file);
    const bool fresh = own == nullptr;
    if (fresh) {
        const int fd = open_lock_file(file);
        if (fd < 0) return false;
        own = &held.emplace(file, held_file{fd}).first->second;
    }
    held_file& f = *own;
    ++f.of(kind);
    if (apply(f, kind) != 0) {
        const int why = errno;
        --f.of(kind);
        close_if_unused(file);
        errno = why;
        return false;
    }
    if (fresh && !same_file(f.fd, file)) {
        // Removed by its last holder between the open and the lock: the name has a new file.
        --f.of(kind);
        close_if_unused(file);
        errno = EAGAIN;
        return false;
    }
    if (kind == lock_kind::session && f.of(kind) == 1 && !session_held_elsewhere(f.fd)) sign(f.fd);
    return true;
}

lock_result hold(const std::string& file, lock_kind kind, int wait_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        if (try_hold(file, kind)) return lock_result::held;
        if (errno != EAGAIN && errno != EACCES) return lock_result::none;
        if (std::chrono::steady_clock::now() >= until) return lock_result::busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void let_go(const std::string& file, lock_kind kind) {
    held_file* own = own_hold(file);
    if (!own) return;
    held_file& f = *own;
    --f.of(kind);
    apply(f, kind);
    if (!f.unused()) return;
    // No other copy holds either byte: the lock file is left to nobody.
    if (set_range(f.fd, F_WRLCK, SESSION_BYTE, 2) == 0 && same_file(f.fd, file))
        ::unlink(file.c_str());
    close_if_unused(file);
}
}  // namespace

std::string lock_file_of(const std::string& base) { return base + ".lck"; }

file_lock::file_lock(const std::string& base, lock_kind kind, int wait_ms) : kind_(kind) {
    std::optional<std::string> file = followed(lock_file_of(base));
    if (!file) return;
    result_ = hold(*file, kind, wait_ms);
    if (result_ == lock_result::held) path_ = *file;
}

file_lock::file_lock(file_lock&& other) noexcept
    : path_(std::move(other.path_)), kind_(other.kind_), result_(other.result_) {
    other.path_.clear();
    other.result_ = lock_result::none;
}

file_lock& file_lock::operator=(file_lock&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        kind_ = other.kind_;
        result_ = other.result_;
        other.path_.clear();
        other.result_ = lock_result::none;
    }
    return *this;
}

void file_lock::release() {
    if (path_.empty()) return;
    let_go(path_, kind_);
    path_.clear();
    result_ = lock_result::none;
}

bool session_elsewhere(const std::string& base) {
    std::optional<std::string> file = followed(lock_file_of(base));
    if (!file) return false;
    if (const held_file* own = own_hold(*file)) return session_held_elsewhere(own->fd);
    const int fd = ::open(file->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool elsewhere = session_held_elsewhere(fd);
    ::close(fd);
    return elsewhere;
}

void remove_stale_locks(const std::string& folder) {
    for (const std::string& name : find_files(folder + "*.lck")) {
        const std::string file = folder + name;
        const int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        char text[300];
        const ssize_t n = ::pread(fd, text, sizeof text, 0);
        const bool lock_file = n == 0 || (n > 0 && n < static_cast<ssize_t>(sizeof text) &&
                                          text[n - 1] == '\n' && text[0] >= '0' && text[0] <= '9');
        if (lock_file && set_range(fd, F_WRLCK, SESSION_BYTE, 2) == 0 && same_file(fd, file))
            ::unlink(file.c_str());
        ::close(fd);
    }
}

}  // namespace qv
