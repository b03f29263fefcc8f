// Appending to a file over POSIX, all or nothing from the open on.
#include "host/append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/host.h"

namespace qv {

namespace {
// Writes bytes whole.
bool write_all(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        file_change();
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

appender::appender(const std::string& name)
    : fd_(open_followed(name, O_WRONLY | O_CREAT | O_APPEND, 0666)) {
    struct stat st{};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
}

appender::~appender() { close(); }

bool appender::append(std::string_view bytes) {
    if (fd_ < 0) return false;
    const bool ok = write_all(fd_, bytes);
    // Everything appended since the open is taken back off, so that a report or a queue
    // request is never left part written.
    if (!ok && size_ >= 0) {
        file_change();
        int cut = ::ftruncate(fd_, size_);
        (void)cut;
    }
    return ok;
}

bool appender::close() {
    if (fd_ < 0) return true;
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
}

bool append_file(const std::string& name, std::string_view bytes) {
    appender file(name);
    bool ok = file.append(bytes);
    return file.close() && ok;
}

}  // namespace qv
