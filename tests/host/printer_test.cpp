// Tests of the printing devices: jobs handed to a fake spooler on PATH, and raw bytes to a
// pseudo-terminal standing in for the serial port.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/printer.h"
#include "support/spooler.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Printer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qvprinter.XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        set_serial_port("/dev/ttyS0");
        set_serial_wait(5000ms);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Every byte value, the controls included, reaches the spooler as it was written.
TEST_F(Printer, SpoolerTakesOneJobWhole) {
    test::FakeSpooler lp(dir);
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += std::string(200000, 'x');  // more than a pipe holds at once
    auto job = open_spooler();
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->write(bytes.substr(0, 1000)));
    EXPECT_TRUE(job->write(bytes.substr(1000)));
    EXPECT_TRUE(job->finish());
    ASSERT_EQ(lp.jobs().size(), 1u);
    EXPECT_EQ(lp.jobs()[0], bytes);
}

TEST_F(Printer, SpoolerSaysNothingOnOurScreen) {
    test::FakeSpooler lp(dir);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto job = open_spooler();
    bool done = job && job->write("line\r\n") && job->finish();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(done);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(lp.jobs().size(), 1u);
}

TEST_F(Printer, SpoolerFailures) {
    {
        test::FakeSpooler lp(dir, 3);
        auto job = open_spooler();
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(job->write("text"));
        EXPECT_FALSE(job->finish()) << "lp ended with status 3";
    }
    {
        test::FakeSpooler lp(dir);
        lp.remove();
        EXPECT_EQ(open_spooler(), nullptr) << "no lp on PATH";
    }
}

// An lp that ends without reading makes the write fail; the program is not ended by SIGPIPE.
TEST_F(Printer, SpoolerThatEndsEarlyFailsTheWrite) {
    fs::create_directories(dir / "bin");
    {
        std::ofstream lp(dir / "bin" / "lp");
        lp << "#!/bin/sh\nexit 0\n";
    }
    fs::permissions(dir / "bin" / "lp", fs::perms::owner_all);
    const char* old = std::getenv("PATH");
    std::string old_path = old ? old : "";
    ::setenv("PATH", (dir / "bin").c_str(), 1);
    auto job = open_spooler();
    ::setenv("PATH", old_path.c_str(), 1);
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->write(std::string(4 << 20, 'x')));
}

TEST_F(Printer, AbandonedJobIsNotQueued) {
    test::FakeSpooler lp(dir);
    {
        auto job = open_spooler();
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(job->write("half a report"));
    }
    EXPECT_TRUE(lp.jobs().empty());
}

// Raw output: the line ends and the code page 437 bytes go out unchanged (a terminal left as
// it was would send CR LF for each LF).
TEST_F(Printer, SerialPortSendsRawBytes) {
    test::FakeSerialPort port;
    ASSERT_FALSE(port.device().empty());
    set_serial_port(port.device());
    auto job = open_serial_port();
    ASSERT_NE(job, nullptr);
    const std::string bytes = "Line one\r\n\xcd\xb0\xc4\n\r\f";
    EXPECT_TRUE(job->write(bytes));
    EXPECT_EQ(port.received(), bytes);
    EXPECT_TRUE(job->finish());
}

TEST_F(Printer, SerialPortFailures) {
    set_serial_port((dir / "no-such-port").string());
    EXPECT_EQ(open_serial_port(), nullptr) << "a port that cannot be opened";

    // Nobody reads the master side: the port stops taking bytes and the write gives up.
    test::FakeSerialPort port;
    ASSERT_FALSE(port.device().empty());
    set_serial_port(port.device());
    set_serial_wait(100ms);
    auto job = open_serial_port();
    ASSERT_NE(job, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(job->write(std::string(4 << 20, 'x')));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace qv
