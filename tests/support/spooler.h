// Stand-ins for the printing devices in the tests: a fake print spooler, an `lp` first on PATH
// that keeps each job it is given, in order, and says something on its standard output and
// error as the real one does; and a pseudo-terminal as the serial port.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

class FakeSpooler {
public:
    // Installs lp under dir/bin, its jobs under dir/jobs; lp ends with exit_status after
    // keeping the job.
    explicit FakeSpooler(const std::filesystem::path& dir, int exit_status = 0);
    ~FakeSpooler();  // PATH as it was
    FakeSpooler(const FakeSpooler&) = delete;
    FakeSpooler& operator=(const FakeSpooler&) = delete;

    // The jobs received so far, oldest first.
    std::vector<std::string> jobs() const;
    // Leaves PATH naming only a folder without lp.
    void remove();

private:
    std::filesystem::path bin_, jobs_;
    std::string old_path_;
};

// A pseudo-terminal whose other side stands for the serial port; the test holds this side.
class FakeSerialPort {
public:
    FakeSerialPort();
    ~FakeSerialPort();
    FakeSerialPort(const FakeSerialPort&) = delete;
    FakeSerialPort& operator=(const FakeSerialPort&) = delete;

    // The device name to open as the port; empty when no pseudo-terminal could be had.
    const std::string& device() const { return device_; }
    // What the port has sent so far, waiting a little for each part.
    std::string received();

private:
    int master_ = -1;
    std::string device_;
};

}  // namespace qv::test
