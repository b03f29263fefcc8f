// Tests of appending to the report and queue files: all or nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/append.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class Append : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qvappend.XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        name = (dir / "report.asc").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string contents() const {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    fs::path dir;
    std::string name;
};

TEST_F(Append, CreatesThenAppends) {
    EXPECT_TRUE(append_file(name, "first\r\n"));
    EXPECT_TRUE(append_file(name, "second\r\n\f"));
    EXPECT_EQ(contents(), "first\r\nsecond\r\n\f");
}

TEST_F(Append, FileThatCannotBeOpened) {
    fs::create_directory(name);
    EXPECT_FALSE(append_file(name, "line\r\n"));
    EXPECT_TRUE(fs::is_directory(name));
}

// A write cut short (here by a file size limit) is taken back off: the file keeps what it held.
TEST_F(Append, PartWrittenIsTakenBack) {
    ASSERT_TRUE(append_file(name, "kept\n"));
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{8, 8};  // 3 more bytes fit
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        ::_exit(append_file(name, "risk_report\ndemo\n") ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the append was reported done";
    EXPECT_EQ(contents(), "kept\n");
}

// Through one appender everything is all or nothing: an append that fails takes back the
// appends before it too, so a disk report written a page at a time leaves no page behind.
TEST_F(Append, AFailedAppendTakesBackWhatWentInSinceTheOpen) {
    ASSERT_TRUE(append_file(name, "kept\n"));
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        appender file(name);
        const bool first = file.append("page 1\n");
        const bool second = file.append("page 2\n");
        ::_exit(first && !second && file.close() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the first page went in, the second failed";
    EXPECT_EQ(contents(), "kept\n");
}

}  // namespace
}  // namespace qv
