/*
 * Fakes printing at the system's edge: a shell script named lp, found through PATH, turns each job
 * into a numbered file that jobs() reads back, and a pseudo-terminal collects what is written to a
 * serial device. PATH belongs to the whole process, so it stays changed until the FakeSpooler is
 * destroyed.
 */
#include "support/spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv::test {

namespace fs = std::filesystem;

FakeSpooler::FakeSpooler(const fs::path& dir, int exit_status) : bin_(dir / "bin"), jobs_(dir / "jobs") {
    fs::create_directories(bin_);
    fs::create_directories(jobs_);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    // The job is kept under its number only once lp has read it all, so an lp stopped part way
    // keeps none.
    std::ofstream lp(bin_ / "lp");
    // The count skips the dot-named part file, so the first job sees n=0 and becomes 0001.
    lp << "#!/bin/sh\n"
       << "PATH=/usr/bin:/bin\n"
       << "jobs='" << jobs_.string() << "'\n"
       << "cat > \"$jobs/.part.$$\" || exit 1\n"
       << "n=$(ls \"$jobs\" | wc -l)\n"
       << "mv \"$jobs/.part.$$\" \"$jobs/$(printf %04d $((n + 1)))\"\n"
       << "echo \"request id is fake-$n (1 file(s))\"\n"
       << "echo 'lp: warning from the fake spooler' >&2\n"
       << "exit " << exit_status << "\n";
    // Closing flushes the script to disk before it can be run; Linux also refuses to execute a
    // file still open for writing.
    lp.close();
    fs::permissions(bin_ / "lp", fs::perms::owner_all);
    ::setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
}

FakeSpooler::~FakeSpooler() { ::setenv("PATH", old_path_.c_str(), 1); }

std::vector<std::string> FakeSpooler::jobs() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(jobs_))
        if (entry.path().filename().string()[0] != '.') names.push_back(entry.path());
    // Directory order is unspecified; the zero-padded names sort by arrival, 0002 before 0010.
    std::sort(names.begin(), names.end());
    std::vector<std::string> jobs;
    for (const fs::path& name : names) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        jobs.push_back(all.str());
    }
    return jobs;
}

void FakeSpooler::remove() {
    fs::remove(bin_ / "lp");
    ::setenv("PATH", bin_.string().c_str(), 1);
}

FakeSerialPort::FakeSerialPort() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    // On failure device_ stays empty, and the destructor still closes a master that was opened.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    device_ = ::ptsname(master_);
}

FakeSerialPort::~FakeSerialPort() {
    if (master_ >= 0) ::close(master_);
}

std::string FakeSerialPort::received() {
    std::string got;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    // Reading ends after 200 ms of silence; a failed or empty read breaks out, since a hang-up
    // would keep poll returning at once.
    while (::poll(&p, 1, 200) > 0) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

}  // namespace qv::test
