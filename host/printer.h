// The two printing devices the reports write to: the system's print spooler, which takes each
// report as one job on the standard input of `lp`, and the first serial port.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

// One job on a printing device. A job that is destroyed without finish is abandoned: the
// spooler is stopped before it can queue what it was given.
class device_job {
public:
    ~device_job();
    device_job(const device_job&) = delete;
    device_job& operator=(const device_job&) = delete;

    // Sends bytes, waiting while the device takes them; false when it did not take them all
    // (the spooler ended, or the serial port took nothing for the port's wait).
    bool write(std::string_view bytes);
    // Ends the job: a serial port sends what it took (false when it stops sending for the
    // port's wait), the spooler's input is closed and its exit awaited (false unless it ends
    // with status 0).
    bool finish();

private:
    device_job(int fd, pid_t pid, int wait_ms);
    friend std::unique_ptr<device_job> open_spooler();
    friend std::unique_ptr<device_job> open_serial_port();

    int fd_;
    pid_t pid_;    // the spooler's process; -1 for the serial port
    int wait_ms_;  // how long a write may wait for the device to take anything; -1 for ever
};

// Starts `lp`, found on PATH and run without a shell, its standard input a pipe from us and its
// output sent nowhere, so that nothing it says reaches our screen. nullptr when it cannot start.
std::unique_ptr<device_job> open_spooler();

// Opens the first serial port for raw output, without waiting for a carrier, so that the open
// never hangs. nullptr when it cannot be opened.
std::unique_ptr<device_job> open_serial_port();

// Test seams: the device the serial port is (default /dev/ttyS0) and how long a write waits for
// the port to take a byte before it gives up (default 5 seconds).
void set_serial_port(const std::string& device);
void set_serial_wait(std::chrono::milliseconds wait);

}  // namespace qv
