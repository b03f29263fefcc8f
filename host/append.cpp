// Appending to a file over POSIX, all or nothing.
#include "host/append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qv {

namespace {
// Writes bytes whole; written counts what went in before a failure.
bool write_all(int fd, std::string_view bytes, std::size_t& written) {
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool append_file(const std::string& name, std::string_view bytes) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st{};
    std::size_t written = 0;
    bool ok = ::fstat(fd, &st) == 0 && write_all(fd, bytes, written);
    // A part written is taken back off, so that a report line or a queue request is never left
    // half written.
    if (!ok && written > 0 && S_ISREG(st.st_mode)) {
        int cut = ::ftruncate(fd, st.st_size);
        (void)cut;
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace qv
