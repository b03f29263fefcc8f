// Host services over POSIX.
#include "host/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace qv {

namespace {
std::optional<host_date> fixed_today;
std::optional<long> fixed_free;
bool replace_fault = false;
int fault_skip = 0;  // writes that succeed before the injected fault

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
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

bool delete_file(const std::string& name) { return ::unlink(name.c_str()) == 0; }

std::vector<std::string> find_files(const std::string& pattern) {
    std::vector<std::string> names;
    std::size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    std::string match = pattern.substr(folder.size());
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        if (::fnmatch(match.c_str(), e->d_name, FNM_PERIOD) != 0) continue;
        if (file_exists(folder + e->d_name)) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

bool read_file(const std::string& name, std::string& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return true;
}

bool may_replace(const std::string& name) {
    std::size_t slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return errno == ENOENT;
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
}

bool replace_file(const std::string& name, std::string_view bytes) {
    return replace_file_status(name, bytes) == replace_status::done;
}

namespace {
std::string temp_of(const std::string& name) { return name + ".tmp~"; }

// Writes and syncs the temporary file beside name; on failure nothing of it is left.
replace_status write_temp(const std::string& name, std::string_view bytes) {
    std::string tmp = temp_of(name);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return replace_status::not_created;
    bool fault = replace_fault && fault_skip-- <= 0;
    std::size_t part = fault ? bytes.size() / 2 : bytes.size();
    bool ok = write_all(fd, bytes.data(), part) && !fault && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) return replace_status::done;
    ::unlink(tmp.c_str());
    return replace_status::not_written;
}

// Makes the renames in the file's directory durable.
void sync_dir_of(const std::string& name) {
    std::size_t slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
}  // namespace

replace_status replace_file_status(const std::string& name, std::string_view bytes) {
    replace_status st = write_temp(name, bytes);
    if (st != replace_status::done) return st;
    if (::rename(temp_of(name).c_str(), name.c_str()) != 0) {
        ::unlink(temp_of(name).c_str());
        return replace_status::not_written;
    }
    sync_dir_of(name);
    return replace_status::done;
}

bool replace_files(const std::vector<std::pair<std::string, std::string_view>>& files) {
    std::size_t written = 0;
    while (written < files.size() && write_temp(files[written].first, files[written].second) == replace_status::done)
        ++written;
    bool ok = written == files.size();
    for (std::size_t i = 0; i < written; ++i) {
        const std::string& name = files[i].first;
        if (!ok || ::rename(temp_of(name).c_str(), name.c_str()) != 0) {
            ::unlink(temp_of(name).c_str());
            ok = false;
        }
    }
    if (ok && !files.empty()) sync_dir_of(files.front().first);
    return ok;
}

void set_replace_fault(bool on, int skip) {
    replace_fault = on;
    fault_skip = skip;
}

}  // namespace qv
