// Tests of the host layer's file services.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/host.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs may_replace as an unprivileged user, since root may write anything; -1 when the test
// cannot drop to one.
int may_replace_as_user(const std::string& name) {
    if (::geteuid() != 0) return may_replace(name) ? 1 : 0;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(may_replace(name) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    return code == 3 ? -1 : code;
}

TEST(MayReplace, FollowsWhatAnOpenForWritingWouldAccept) {
    fs::path dir = fs::temp_directory_path() / ("qv_host_" + std::to_string(::getpid()));
    fs::create_directories(dir / "locked");
    std::ofstream(dir / "plain") << "x";
    std::ofstream(dir / "protected") << "x";
    fs::permissions(dir, fs::perms::all);  // the unprivileged user may enter and create
    fs::permissions(dir / "plain", fs::perms(0666));
    fs::permissions(dir / "protected", fs::perms(0444));
    fs::permissions(dir / "locked", fs::perms(0555));
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"plain", 1},
        {"new", 1},
        {"protected", 0},
        {"locked/new", 0},
        {"missing/new", 0},
    };
    for (const Case& c : cases) {
        int got = may_replace_as_user((dir / c.name).string());
        if (got < 0) GTEST_SKIP() << "cannot drop privileges";
        EXPECT_EQ(got, c.expected) << c.name;
    }
    fs::permissions(dir / "locked", fs::perms::all);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qv
