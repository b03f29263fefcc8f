// The print spooler and the serial port over POSIX.
#include "host/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace qv {

namespace {
std::string serial_device = "/dev/ttyS0";
int serial_wait_ms = 5000;

// SIGPIPE is ignored while bytes go to the spooler, so that a spooler that ends early makes the
// write fail instead of ending the program.
class no_sigpipe {
public:
    no_sigpipe() {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &old_);
    }
    ~no_sigpipe() { ::sigaction(SIGPIPE, &old_, nullptr); }
    no_sigpipe(const no_sigpipe&) = delete;
    no_sigpipe& operator=(const no_sigpipe&) = delete;

private:
    struct sigaction old_{};
};

// Waits until fd takes bytes again; false when it took none within wait_ms or cannot take any.
bool writable(int fd, int wait_ms) {
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        int n = ::poll(&p, 1, wait_ms);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && (p.revents & POLLOUT);
    }
}

// Raw output on a terminal device: bytes go out as they are (no line-feed translation), and
// the modem lines are ignored so that no carrier is waited for.
void raw_port(int fd) {
    termios tio{};
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) return;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL;
    ::tcsetattr(fd, TCSANOW, &tio);
}

// Waits until a terminal device has sent what it was given; false when its output stopped
// going out for wait_ms. Closing it then does not wait for a port that has stopped.
bool drained(int fd, int wait_ms) {
    using clock = std::chrono::steady_clock;
    int last = -1;
    clock::time_point since = clock::now();
    for (;;) {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued == 0) return true;
        if (queued != last) {
            last = queued;
            since = clock::now();
        } else if (wait_ms >= 0 && clock::now() - since > std::chrono::milliseconds(wait_ms)) {
            return false;
        }
        ::usleep(20000);
    }
}

int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}
}  // namespace

device_job::device_job(int fd, pid_t pid, int wait_ms) : fd_(fd), pid_(pid), wait_ms_(wait_ms) {}

device_job::~device_job() {
    // Stopped before it sees the end of its input, the spooler queues nothing.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (fd_ >= 0) {
        // Bytes a serial port has not sent yet are dropped, so that the close does not wait
        // for a port that has stopped.
        if (::isatty(fd_)) ::tcflush(fd_, TCOFLUSH);
        ::close(fd_);
    }
    if (pid_ > 0) wait_for(pid_);
}

bool device_job::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    no_sigpipe guard;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!writable(fd_, wait_ms_)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool device_job::finish() {
    bool ok = true;
    if (fd_ >= 0) {
        // A serial port is given the time to send what it took, as long as it keeps sending.
        if (::isatty(fd_) && !drained(fd_, wait_ms_)) {
            ::tcflush(fd_, TCOFLUSH);
            ok = false;
        }
        if (::close(fd_) != 0) ok = false;
        fd_ = -1;
    }
    if (pid_ > 0) {
        int status = wait_for(pid_);
        pid_ = -1;
        ok = ok && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

std::unique_ptr<device_job> open_spooler() {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The child's standard input is the pipe (dup2 clears close-on-exec on it); its output goes
    // to /dev/null, off the screen the program draws.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The child starts with no signal blocked and SIGPIPE at its default.
    sigset_t none, pipe_signal;
    sigemptyset(&none);
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipe_signal);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char name[] = "lp";
    char* argv[] = {name, nullptr};
    pid_t pid = -1;
    int started = ::posix_spawnp(&pid, name, &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipe_fds[0]);
    if (started != 0) {
        ::close(pipe_fds[1]);
        return nullptr;
    }
    return std::unique_ptr<device_job>(new device_job(pipe_fds[1], pid, -1));
}

std::unique_ptr<device_job> open_serial_port() {
    int fd = ::open(serial_device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    raw_port(fd);
    return std::unique_ptr<device_job>(new device_job(fd, -1, serial_wait_ms));
}

void set_serial_port(const std::string& device) { serial_device = device; }

void set_serial_wait(std::chrono::milliseconds wait) {
    serial_wait_ms = static_cast<int>(wait.count());
}

}  // namespace qv
