// Host services over POSIX.
#include "host/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace qv {

namespace {
std::optional<host_date> fixed_today;
std::optional<long> fixed_free;
bool replace_fault = false;
int fault_skip = 0;  // writes that succeed before the injected fault
bool rename_fault = false;
int rename_skip = 0;  // renames that succeed before the injected fault
std::function<void(int)> replace_stop;
std::function<void(long)> change_seam;
long changes = 0;  // changes to files made since the seam was set

// Each change host makes to files passes the seam first.
int remove_path(const std::string& path) {
    file_change();
    return ::unlink(path.c_str());
}
int rename_path(const std::string& from, const std::string& to) {
    file_change();
    return ::rename(from.c_str(), to.c_str());
}
int link_path(const std::string& from, const std::string& to) {
    file_change();
    return ::link(from.c_str(), to.c_str());
}
int sync_fd(int fd) {
    file_change();
    return ::fsync(fd);
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        file_change();
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

host_date host_today() {
    if (fixed_today) return *fixed_today;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void set_host_today(std::optional<host_date> fixed) { fixed_today = fixed; }

long host_free_memory() {
    if (fixed_free) return *fixed_free;
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    if (pages < 0 || size < 0) return 0;
    // Anything beyond what the whole table can use is the same answer.
    constexpr long plenty = 1L << 30;
    return pages > plenty / size ? plenty : pages * size;
}

void set_host_free_memory(std::optional<long> fixed) { fixed_free = fixed; }

bool file_exists(const std::string& name) {
    struct stat st{};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool delete_file(const std::string& name) { return remove_path(name) == 0; }

std::optional<std::int64_t> file_written(const std::string& name) {
    struct stat st{};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// fnmatch() matched these in the multibyte way of a UTF-8 locale, converting both to wide
// characters each time: a third of the start-up's own work in a folder of a few files.
bool wildcard_match(std::string_view pattern, std::string_view name) {
    if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
    auto next_char = [&](std::size_t n) {  // past the UTF-8 character at n
        ++n;
        while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xc0) == 0x80) ++n;
        return n;
    };
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, resume = 0;  // the last "*", and where it took up to
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n = next_char(n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = resume = next_char(resume);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> find_files(const std::string& pattern) {
    std::vector<std::string> names;
    std::size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    std::string match = pattern.substr(folder.size());
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        if (!wildcard_match(match, e->d_name)) continue;
        if (file_exists(folder + e->d_name)) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

namespace {
// The folder part of a name, up to its last "/"; empty for the working directory.
std::string folder_of(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// Whether the link at `link` (lstat gave st) may be followed: anywhere when it is the user's
// own; in a folder where others may write, otherwise only when the folder's owner made it.
bool may_follow(const std::string& link, const struct stat& st) {
    if (st.st_uid == ::geteuid()) return true;
    std::string folder = folder_of(link);
    struct stat in;
    if (::stat(folder.empty() ? "." : folder.c_str(), &in) != 0) return false;
    bool shared = (in.st_mode & (S_ISVTX | S_IWGRP | S_IWOTH)) != 0;
    return !shared || in.st_uid == st.st_uid;
}
}  // namespace

// A loop of links stays a link, which an open refuses.
std::optional<std::string> followed(const std::string& name) {
    std::string at = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        if (!may_follow(at, st)) return std::nullopt;
        char to[PATH_MAX];
        ssize_t n = ::readlink(at.c_str(), to, sizeof to);
        if (n <= 0 || n == static_cast<ssize_t>(sizeof to)) return at;
        std::string target(to, static_cast<std::size_t>(n));
        at = target[0] == '/' ? target : folder_of(at) + target;
    }
    return at;
}

int open_followed(const std::string& name, int flags, unsigned mode) {
    std::optional<std::string> file = followed(name);
    if (!file) {
        errno = EACCES;
        return -1;
    }
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0) file_change();
    return ::open(file->c_str(), flags | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
}

bool read_file(const std::string& name, std::string& bytes) {
    int fd = open_followed(name, O_RDONLY);
    if (fd < 0) return false;
    bytes.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool may_replace(const std::string& name) {
    std::optional<std::string> file = followed(name);
    if (!file) return false;
    std::string dir = folder_of(*file);
    if (::faccessat(AT_FDCWD, dir.empty() ? "." : dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    struct stat st;
    if (::stat(file->c_str(), &st) != 0) return errno == ENOENT;
    // A folder is never opened for writing, not even by root.
    return !S_ISDIR(st.st_mode) && ::faccessat(AT_FDCWD, file->c_str(), W_OK, AT_EACCESS) == 0;
}

namespace {
constexpr const char* TEMP = ".tmp~";      // a file's new contents before the rename
constexpr const char* OLD = ".old~";       // a second link to a file's old contents
constexpr const char* INTENT = ".intent~"; // the intent record of a set's replacement
constexpr std::string_view RECORD_HEAD = "quorvanteria intent 1\n";

// The helpers of a replacement carry the number of the process that makes them (".1234"), so
// that two copies replacing the same files at once never share one.
// A process's tag. (Put together without operator+, whose inlining GCC 12 at -O3 takes for an
// overlapping copy and warns about.)
std::string pid_tag(long pid) {
    std::string tag = std::to_string(pid);
    tag.insert(tag.begin(), '.');
    return tag;
}
std::string own_tag() { return pid_tag(::getpid()); }
std::string temp_of(const std::string& file, const std::string& tag) { return file + tag + TEMP; }
std::string old_of(const std::string& file, const std::string& tag) { return file + tag + OLD; }

// The process number a helper's name carries ("a.ppp.1234.tmp~" with the suffix ".tmp~");
// 0 when the name carries none.
long tag_pid(const std::string& name, std::string_view suffix) {
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string stem = name.substr(0, name.size() - suffix.size());
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot + 1 == stem.size()) return 0;
    long pid = 0;
    auto [end, ec] = std::from_chars(stem.data() + dot + 1, stem.data() + stem.size(), pid);
    return ec == std::errc() && end == stem.data() + stem.size() ? pid : 0;
}

// Whether a helper of that process may belong to a replacement in progress: the process runs,
// and it is not this one (which replaces one set at a time and settles before it begins).
bool runs_elsewhere(long pid) {
    if (pid <= 0 || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The helpers of any process beside a file: the names of its folder that are the file's name,
// a dot, a process number and the suffix.
std::vector<std::string> helpers_beside(const std::string& file, std::string_view suffix) {
    std::vector<std::string> names;
    const std::string folder = folder_of(file);
    const std::string stem = file.substr(folder.size()) + ".";
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() <= stem.size() + suffix.size() || !name.starts_with(stem) ||
            !name.ends_with(suffix))
            continue;
        const std::string_view number = name.substr(stem.size(), name.size() - stem.size() - suffix.size());
        if (std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            names.push_back(folder + std::string(name));
    }
    ::closedir(dir);
    return names;
}

void stop_at(int step) {
    if (replace_stop) replace_stop(step);
}

// Gives a new file the owner, group and permission bits of the file it replaces. A user may
// not give a file away, nor to a group he is not in: the file then stays his, as a copy would.
// The owner goes first, since a change of owner clears the set-user-ID bits.
bool keep_attributes(int fd, const struct stat& old) {
    [[maybe_unused]] bool owned = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                                  ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes a file that must not exist yet, synced, with the attributes of `like` when given;
// `fault` writes it only in part. On failure nothing of it is left.
replace_status write_new(const std::string& path, std::string_view bytes, const struct stat* like,
                         bool fault) {
    remove_path(path);
    file_change();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    like ? 0600 : 0666);
    if (fd < 0) return replace_status::not_created;
    std::size_t part = fault ? bytes.size() / 2 : bytes.size();
    bool ok = write_all(fd, bytes.data(), part) && !fault &&
              (!like || keep_attributes(fd, *like)) && sync_fd(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) return replace_status::done;
    remove_path(path);
    return replace_status::not_written;
}

// Writes this process's temporary file beside a file, with the old file's attributes.
replace_status write_temp(const std::string& file, std::string_view bytes) {
    struct stat st;
    bool old = ::stat(file.c_str(), &st) == 0;
    bool fault = replace_fault && fault_skip-- <= 0;
    return write_new(temp_of(file, own_tag()), bytes, old ? &st : nullptr, fault);
}

bool rename_into(const std::string& file, const std::string& tag) {
    if (rename_fault && rename_skip-- <= 0) return false;
    return rename_path(temp_of(file, tag), file) == 0;
}

// Makes the renames, links and removals in a folder durable.
void sync_folder(const std::string& folder) {
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        sync_fd(dfd);
        ::close(dfd);
    }
}

// One file of a set being replaced: the file its name stands for, what it is to hold, and
// whether there was an old file to put back.
struct member {
    std::string file;
    std::size_t size;
    std::uint64_t sum;
    bool had_old;
};

bool holds(const std::string& file, const member& m) {
    std::string bytes;
    return read_file(file, bytes) && bytes.size() == m.size && checksum(bytes) == m.sum;
}

void sync_folders(const std::vector<member>& set, const std::string& record) {
    std::vector<std::string> folders{folder_of(record)};
    for (const member& m : set) {
        std::string folder = folder_of(m.file);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const std::string& folder : folders) sync_folder(folder);
}

// The intent record: a head line, the count of files, a line for each file ("size checksum
// old-file name-length name", the name relative to the record's folder unless absolute), and a
// last line with the checksum of everything before it, so that a torn record shows.
std::string record_text(const std::vector<member>& set, const std::string& folder) {
    std::string text(RECORD_HEAD);
    text += std::to_string(set.size()) + "\n";
    for (const member& m : set) {
        bool inside = m.file.compare(0, folder.size(), folder) == 0;
        std::string name = inside ? m.file.substr(folder.size()) : m.file;
        char line[80];
        std::snprintf(line, sizeof line, "%zu %016llx %d %zu ", m.size,
                      static_cast<unsigned long long>(m.sum), m.had_old ? 1 : 0, name.size());
        text += line + name + "\n";
    }
    char end[32];
    std::snprintf(end, sizeof end, "end %016llx\n",
                  static_cast<unsigned long long>(checksum(text)));
    return text + end;
}

// Reads a record's text from the front.
struct record_reader {
    std::string_view rest;
    bool word(std::string_view w) {
        if (rest.substr(0, w.size()) != w) return false;
        rest.remove_prefix(w.size());
        return true;
    }
    bool number(std::uint64_t& v, int base, char end) {
        const char* last = rest.data() + rest.size();
        auto [at, ec] = std::from_chars(rest.data(), last, v, base);
        if (ec != std::errc() || at == last || *at != end) return false;
        rest.remove_prefix(static_cast<std::size_t>(at - rest.data()) + 1);
        return true;
    }
    bool line(std::uint64_t size, std::string& text) {
        if (size == 0 || rest.size() <= size || rest[size] != '\n') return false;
        text = rest.substr(0, size);
        rest.remove_prefix(size + 1);
        return true;
    }
};

// False when the record is not whole: a save stopped while writing it, before any rename. The
// files read before the tear are in set either way.
bool parse_record(std::string_view text, const std::string& folder, std::vector<member>& set) {
    record_reader r{text};
    std::uint64_t count;
    if (!r.word(RECORD_HEAD) || !r.number(count, 10, '\n')) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t size, sum, old, length;
        std::string name;
        if (!r.number(size, 10, ' ') || !r.number(sum, 16, ' ') || !r.number(old, 10, ' ') ||
            !r.number(length, 10, ' ') || !r.line(length, name) || old > 1)
            return false;
        set.push_back({name[0] == '/' ? name : folder + name, size, sum, old == 1});
    }
    std::size_t body = text.size() - r.rest.size();
    std::uint64_t sum;
    return r.word("end ") && r.number(sum, 16, '\n') && r.rest.empty() &&
           sum == checksum(text.substr(0, body));
}

// The intent record of a replacement in progress, made before its first temporary file and held
// locked (flock) until the replacement ends, so that a copy settling the folder tells a live
// replacement, whose record it leaves, from one a kill stopped. The lock goes with the process.
class claimed_record {
public:
    explicit claimed_record(std::string name) : name_(std::move(name)) {
        remove_path(name_);
        file_change();
        fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            fd_ = -1;
            remove_path(name_);
        }
    }
    ~claimed_record() {
        if (fd_ >= 0) ::close(fd_);
    }
    claimed_record(const claimed_record&) = delete;
    claimed_record& operator=(const claimed_record&) = delete;

    bool made() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

    // The record's text, synced with the folders of the set.
    bool write(const std::vector<member>& set) {
        const std::string text = record_text(set, folder_of(name_));
        if (!write_all(fd_, text.data(), text.size()) || sync_fd(fd_) != 0) return false;
        sync_folders(set, name_);
        return true;
    }

private:
    std::string name_;
    int fd_ = -1;
};

// A second link to each old file, so that a failed rename can put it back; a copy where the
// file system has no links.
bool keep_old(const std::vector<member>& set) {
    for (const member& m : set) {
        if (!m.had_old) continue;
        std::string old = old_of(m.file, own_tag());
        remove_path(old);
        if (link_path(m.file, old) == 0) continue;
        std::string bytes;
        struct stat st;
        if (!read_file(m.file, bytes) || ::stat(m.file.c_str(), &st) != 0 ||
            write_new(old, bytes, &st, false) != replace_status::done)
            return false;
    }
    return true;
}

// Gives every renamed file of the set its old file back, or removes it where there was none;
// tag names the helpers of the process whose replacement it was.
void put_back(const std::vector<member>& set, const std::vector<bool>& renamed,
              const std::string& tag) {
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (!renamed[i]) continue;
        const std::string& file = set[i].file;
        if (set[i].had_old)
            rename_path(old_of(file, tag), file);
        else
            remove_path(file);
    }
}

// Renames the temporary files not yet renamed over their files, in order; when one fails, the
// files renamed get their old files back. A live save counts its steps for the stop seam.
bool rename_all(const std::vector<member>& set, std::vector<bool>& renamed, const std::string& tag,
                int* step) {
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (renamed[i]) continue;
        if (!rename_into(set[i].file, tag)) {
            put_back(set, renamed, tag);
            return false;
        }
        renamed[i] = true;
        if (step) stop_at(++*step);
    }
    return true;
}

void remove_helpers(const std::vector<member>& set, const std::string& tag) {
    for (const member& m : set) {
        remove_path(temp_of(m.file, tag));
        remove_path(old_of(m.file, tag));
    }
}

// Completes the replacement a record names when each of its files is whole, either still as
// its temporary file or already renamed; otherwise puts the old files back. A record whose
// replacement still runs in another copy (it holds the record locked) is left to it; the lock
// taken here keeps two copies from settling one record at once.
void settle_record(const std::string& record) {
    const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st{};
    // A record another copy settled and removed meanwhile has no links left.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return;
    }
    const std::string tag = pid_tag(tag_pid(record, INTENT));
    std::string text;
    read_file(record, text);
    std::vector<member> set;
    bool complete = parse_record(text, folder_of(record), set);
    std::vector<bool> renamed(set.size(), false);
    for (std::size_t i = 0; complete && i < set.size(); ++i) {
        if (holds(temp_of(set[i].file, tag), set[i])) continue;
        renamed[i] = holds(set[i].file, set[i]);
        complete = renamed[i];
    }
    if (complete)
        rename_all(set, renamed, tag, nullptr);
    else
        put_back(set, renamed, tag);
    sync_folders(set, record);
    remove_path(record);
    remove_helpers(set, tag);
    ::close(fd);
}

void settle_folder(const std::string& folder) {
    for (const std::string& name : find_files(folder + "*.*" + INTENT))
        if (tag_pid(name, INTENT) > 0) settle_record(folder + name);
}

// Removes the temporary files and old links a replacement that no longer runs left beside a
// file: of a process gone, or of this one.
void remove_leftovers(const std::string& file) {
    for (const char* helper : {TEMP, OLD})
        for (const std::string& name : helpers_beside(file, helper))
            if (!runs_elsewhere(tag_pid(name, helper))) remove_path(name);
}
}  // namespace

std::uint64_t checksum(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

namespace {
constexpr std::uint64_t PRIME1 = 0x9e3779b185ebca87ull, PRIME2 = 0xc2b2ae3d27d4eb4full,
                        PRIME3 = 0x165667b19e3779f9ull;
std::uint64_t rotl(std::uint64_t x, int r) { return x << r | x >> (64 - r); }
std::uint64_t word_at(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
std::uint64_t round_of(std::uint64_t lane, std::uint64_t word) {
    return rotl(lane + word * PRIME2, 31) * PRIME1;
}
}  // namespace

std::uint64_t fingerprint(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    std::uint64_t lane[4] = {PRIME1 + PRIME2, PRIME2, 0, 0 - PRIME1};
    for (; left >= 32; p += 32, left -= 32)
        for (int i = 0; i < 4; ++i) lane[i] = round_of(lane[i], word_at(p + 8 * i));
    std::uint64_t h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18);
    h ^= bytes.size() * PRIME3;
    for (; left >= 8; p += 8, left -= 8) h = rotl(h ^ round_of(0, word_at(p)), 27) * PRIME1 + PRIME3;
    for (; left > 0; ++p, --left) h = rotl(h ^ static_cast<unsigned char>(*p) * PRIME3, 11) * PRIME1;
    h ^= h >> 33;
    h *= PRIME2;
    h ^= h >> 29;
    h *= PRIME3;
    return h ^ (h >> 32);
}

bool replace_file(const std::string& name, std::string_view bytes) {
    return replace_file_status(name, bytes) == replace_status::done;
}

replace_status replace_file_status(const std::string& name, std::string_view bytes) {
    std::optional<std::string> file = followed(name);
    if (!file || !may_replace(*file)) return replace_status::not_created;
    replace_status st = write_temp(*file, bytes);
    if (st != replace_status::done) return st;
    if (!rename_into(*file, own_tag())) {
        remove_path(temp_of(*file, own_tag()));
        return replace_status::not_written;
    }
    sync_folder(folder_of(*file));
    return replace_status::done;
}

namespace {
// Connects to the socket a name leads to, as a stream; -1 when it takes no connection.
int connect_to(const std::string& name) {
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    if (name.size() >= sizeof at.sun_path) return -1;
    std::memcpy(at.sun_path, name.c_str(), name.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) return fd;
    ::close(fd);
    return -1;
}
}  // namespace

bool write_output(const std::string& name, std::string_view bytes) {
    if (!followed(name)) return false;
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return replace_file(name, bytes);
    // The name itself is opened, not the file it was followed to: /dev/stdout leads through a
    // link that names no file ("pipe:[...]").
    file_change();
    int fd = S_ISSOCK(st.st_mode) ? connect_to(name)
                                  : ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // A regular file put in the device's place since the look is never written into.
    struct stat opened;
    bool ok = ::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode) &&
              write_all(fd, bytes.data(), bytes.size());
    return ::close(fd) == 0 && ok;
}

bool replace_files(const std::vector<std::pair<std::string, std::string_view>>& files) {
    if (files.empty()) return true;
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.first);
    settle_folder(folder_of(names.front()));
    settle_files(names);

    std::vector<member> set;
    for (const auto& [name, bytes] : files) {
        std::optional<std::string> file = followed(name);
        if (!file || !may_replace(*file)) return false;
        set.push_back({*file, bytes.size(), checksum(bytes), ::access(file->c_str(), F_OK) == 0});
    }
    const std::string tag = own_tag();
    claimed_record record(names.front() + tag + INTENT);
    if (!record.made()) return false;
    auto fail = [&] {
        remove_path(record.name());
        remove_helpers(set, tag);
        return false;
    };
    int step = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (write_temp(set[i].file, files[i].second) != replace_status::done) return fail();
        stop_at(++step);
    }
    if (!keep_old(set)) return fail();
    stop_at(++step);
    if (!record.write(set)) return fail();
    stop_at(++step);
    std::vector<bool> renamed(set.size(), false);
    bool ok = rename_all(set, renamed, tag, &step);
    sync_folders(set, record.name());
    if (!ok) return fail();
    remove_path(record.name());
    stop_at(++step);
    remove_helpers(set, tag);
    return true;
}

void settle_files(const std::vector<std::string>& names) {
    if (names.empty()) return;
    for (const std::string& record : helpers_beside(names.front(), INTENT)) settle_record(record);
    for (const std::string& name : names)
        if (std::optional<std::string> file = followed(name)) remove_leftovers(*file);
}

// The folder is read once, and only a name that ends as a helper's is matched against the
// patterns: at every start-up, in a folder of many files.
void settle_leftovers(const std::vector<std::string>& patterns) {
    settle_folder("");
    DIR* dir = ::opendir(".");
    if (!dir) return;
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(dir))
        for (const char* helper : {TEMP, OLD}) {
            if (!std::string_view(e->d_name).ends_with(helper)) continue;
            for (const std::string& pattern : patterns)
                if (wildcard_match(pattern + ".*" + helper, e->d_name) &&
                    file_exists(e->d_name))
                    leftovers.emplace_back(e->d_name);
        }
    ::closedir(dir);
    for (const std::string& name : leftovers) {
        const long pid = tag_pid(name, name.ends_with(TEMP) ? TEMP : OLD);
        if (pid > 0 && !runs_elsewhere(pid)) remove_path(name);
    }
}

std::string helper_name(const std::string& file, replace_helper kind, long pid) {
    const std::string tag = pid > 0 ? pid_tag(pid) : own_tag();
    switch (kind) {
    case replace_helper::temporary: return temp_of(file, tag);
    case replace_helper::old_link: return old_of(file, tag);
    case replace_helper::intent: break;
    }
    return file + tag + INTENT;
}

void set_replace_fault(bool on, int skip) {
    replace_fault = on;
    fault_skip = skip;
}

void set_rename_fault(bool on, int skip) {
    rename_fault = on;
    rename_skip = skip;
}

void set_replace_stop(std::function<void(int step)> stop) { replace_stop = std::move(stop); }

void set_file_change_seam(std::function<void(long count)> before) {
    change_seam = std::move(before);
    changes = 0;
}

void file_change() {
    if (change_seam) change_seam(++changes);
}

}  // namespace qv
