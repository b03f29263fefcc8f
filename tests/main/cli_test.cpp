// The command-line modes: their arguments, the loader's messages as text, the critical-path
// table, where the output goes, and the real program's exit status without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "main/cli.h"
#include "host/host.h"
#include "model/cleanup.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "support/command.h"
#include "support/fixture.h"
#include "support/plans.h"

namespace qv {
namespace {

using test::file_bytes;
using test::write_bytes;

constexpr const char* USAGE = "usage: quorvanteria [--help | --version | --export NAME --format "
                              "mspdi|csv|html [--output FILE] | --import FILE --name NAME [--replace] | "
                              "--critical NAME | --schedule NAME | --baseline NAME [--replace] | --status NAME [--date "
                              "YYYY-MM-DD] [--format text|csv] [--output FILE]]\n";
constexpr const char* ONE_MODE =
    "one of --help, --version, --export, --import, --critical, --schedule, --baseline and --status "
    "at a time";

// Each command runs in the fixture's directory, which holds the delivered settings and the
// manual's example saved as "launch". The fixture's terminal has no keys: a message box that
// waited for one would end the test.
class Cli : public test::QvTest {
protected:
    void SetUp() override {
        test::QvTest::SetUp();
        test::open_worked_example();
        ASSERT_EQ(save_project(), 0);
    }

    int run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return command_line(args, out, err);
    }

    std::ostringstream out, err;
};

TEST_F(Cli, ArgumentsItDoesNotUnderstand) {
    struct Case {
        std::vector<std::string> args;
        const char* why;
    } cases[] = {
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"-x"}, "unknown option: -x"},
        {{"launch"}, "unexpected argument: launch"},
        {{"--critical"}, "--critical needs a value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--export", "launch"}, "--export needs --format mspdi, --format csv or --format html"},
        {{"--export", "launch", "--format", "xml"}, "unknown format: xml (mspdi, csv or html)"},
        {{"--export", "launch", "--format", "csv", "--format=csv"}, "--format is given twice"},
        {{"--critical", "launch", "--output", "x"},
         "--format and --output go with --export or --status"},
        {{"--format", "csv"}, "--format and --output go with --export or --status"},
        {{"--help", "--version"}, ONE_MODE},
        {{"--critical", "launch", "--export", "launch"}, ONE_MODE},
        {{"--baseline", "launch", "--status", "launch"}, ONE_MODE},
        {{"--baseline"}, "--baseline needs a value"},
        {{"--baseline", "launch", "--output", "x"},
         "--format and --output go with --export or --status"},
        {{"--baseline", "launch", "--date", "2025-03-18"}, "--date goes with --status"},
        {{"--replace"}, "--replace goes with --import or --baseline"},
        {{"--status", "launch", "--replace"}, "--replace goes with --import or --baseline"},
        {{"--replace=yes", "--baseline", "launch"}, "--replace takes no value"},
        {{"--baseline", "launch", "--replace", "--replace"}, "--replace is given twice"},
        {{"--status", "launch", "--format", "mspdi"}, "unknown format: mspdi (text or csv)"},
        {{"--export", "launch", "--format", "text"}, "unknown format: text (mspdi, csv or html)"},
        {{"--status", "launch", "--date=2025-03-18", "--date", "2025-03-19"},
         "--date is given twice"},
        {{"--status", "launch", "--date", "2025-02-29"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: 2025-02-29"},
        {{"--status", "launch", "--date", "2025-3-18"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: 2025-3-18"},
        {{"--status", "launch", "--date", "18.03.2025"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: 18.03.2025"},
        {{"--status", "launch", "--date", "1986-12-31"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: 1986-12-31"},
        {{"--status", "launch", "--date", "2087-01-01"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: 2087-01-01"},
        {{"--status", "launch", "--date", "2025-03-18x"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: 2025-03-18x"},
        {{"--status", "launch", "--date", "+025-03-18"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: +025-03-18"},
        {{"--status", "launch", "--date", "2025-+3-18"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: 2025-+3-18"},
        {{"--status", "launch", "--date", "2025- 3-18"},
         "not a date from 1987 to 2086 as YYYY-MM-DD: 2025- 3-18"},
        {{"--import", "plan.xml", "--import", "plan.xml"}, ONE_MODE},
        {{"--import"}, "--import needs a value"},
        {{"--import", "plan.xml"}, "--import needs --name NAME"},
        {{"--import", "plan.xml", "--replace"}, "--import needs --name NAME"},
        {{"--name", "plan"}, "--name goes with --import"},
        {{"--export", "launch", "--format", "csv", "--replace"},
         "--replace goes with --import or --baseline"},
        {{"--import", "plan.xml", "--name", "plan", "--format", "csv"},
         "--format and --output go with --export or --status"},
        {{"--import", "plan.xml", "--name", "a", "--name=b"}, "--name is given twice"},
        {{"--import", "plan.xml", "--name", "plan", "--replace=yes"}, "--replace takes no value"},
        {{"--import", "plan.xml", "--name", ""},
         "--name takes a project name of 1 to 20 characters"},
        {{"--import", "plan.xml", "--name", "twenty-one characters"},
         "--name takes a project name of 1 to 20 characters"},
        {{"--import", "plan.xml", "--name", "plan "},
         "--name takes a project name of 1 to 20 characters"},
        {{"--schedule"}, "--schedule needs a value"},
        {{"--schedule", "launch", "--critical", "launch"}, ONE_MODE},
        {{"--schedule", "launch", "--output", "x"},
         "--format and --output go with --export or --status"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.why;
        EXPECT_EQ(out.str(), "") << c.why;
        EXPECT_EQ(err.str(), std::string("quorvanteria: ") + c.why + "\n" + USAGE);
    }
}

TEST_F(Cli, HelpAndVersion) {
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out.str(), "Quorvanteria 1.0\n");
    EXPECT_EQ(err.str(), "");

    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(out.str().rfind(USAGE, 0), 0u);
    for (const char* option : {"--export NAME", "--format mspdi", "--format csv", "--format html",
                               "--output FILE",
                               "--import FILE", "--name NAME", "--critical NAME", "--schedule NAME",
                               "--baseline NAME", "--replace", "--status NAME", "--date DATE",
                               "--format text", "Exit status"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    EXPECT_EQ(err.str(), "");
}

// The manual's example: "Launch" from 3 March 2025, days counted from the start.
TEST_F(Cli, CriticalPathOfTheManualsExample) {
    EXPECT_EQ(run({"--critical", "launch"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(),
              "Critical path\n"
              "WBS                   Task\n"
              "                      Launch\n"
              "0.                    Design\n"
              "1.                    Build\n"
              "4.                    Test\n"
              "\n"
              "Float in days\n"
              "WBS                   Task                  Start       End           Days   Total"
              "    Free\n"
              "                      Launch                2025-03-03  2025-04-02      30       0"
              "       0\n"
              "0.                    Design                2025-03-03  2025-03-13      10       0"
              "       0\n"
              "1.                    Build                 2025-03-13  2025-03-28      15       0"
              "       0\n"
              "2.                    Manual                2025-03-08  2025-03-15       7      10"
              "       0\n"
              "3.                    Print                 2025-03-15  2025-03-18       3      10"
              "      10\n"
              "4.                    Test                  2025-03-28  2025-04-02       5       0"
              "       0\n");
}

// A cycle is named on standard error; its tasks, and the project that only they make up, show
// no float, and no task is critical.
TEST_F(Cli, ACycleOfLinksIsNamedAndGetsNoFloat) {
    test::open_worked_example();
    test::link(1, 5, 100);  // Design after Test: every task is on a cycle
    ASSERT_EQ(save_project(), 0);
    EXPECT_EQ(run({"--critical", "launch"}), 0);
    EXPECT_EQ(err.str(), "quorvanteria: launch: tasks on a cycle of links, given no float: "
                         "0. Design, 1. Build, 2. Manual, 3. Print, 4. Test\n");
    const std::string table = out.str();
    EXPECT_NE(table.find("Critical path\nWBS                   Task\n(no task)\n"),
              std::string::npos);
    EXPECT_NE(table.find("2025-03-13  2025-03-28      15       -       -\n"), std::string::npos)
        << table;

    EXPECT_EQ(run({"--export", "launch", "--format", "csv"}), 0);
    EXPECT_EQ(err.str(), "quorvanteria: launch: tasks on a cycle of links, given no float: "
                         "0. Design, 1. Build, 2. Manual, 3. Print, 4. Test\n");
    EXPECT_NE(out.str().find(",2025-03-03,2025-03-13,10,0,0,0,0,0.0,0.0,0,4.,,\r\n"),
              std::string::npos)
        << out.str();
}

// The manual's example with every task on day 0, scheduled from its links and saved: the files
// hold what the same project, loaded, given the days of the float's worked example by hand
// (Design 0-10, Build 10-25, Manual 5-12, Print 12-15, Test 25-30) and checked as on leaving the
// schedule screen, is saved as.
TEST_F(Cli, ScheduleMovesTheTasksAndSavesTheProject) {
    const int worked[][2] = {{0, 10}, {10, 15}, {5, 7}, {12, 3}, {25, 5}};
    for (int i = 1; i <= 5; ++i) test::schedule(i, 0, worked[i - 1][1]);
    ASSERT_EQ(save_project(), 0);
    load_new("launch");
    for (int i = 1; i <= 5; ++i) test::schedule(i, worked[i - 1][0], worked[i - 1][1]);
    cleanup(4);
    p.changed = 0;  // as every save stores it
    ASSERT_EQ(save_project_as("worked"), 0);

    EXPECT_EQ(run({"--schedule", "launch"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "Scheduled from links: 4 tasks moved.\n");
    for (const char* ext : {".ppp", ".ddd", ".ttt"})
        EXPECT_TRUE(file_bytes(std::string("launch") + ext) == file_bytes(std::string("worked") + ext)) << ext;

    EXPECT_EQ(run({"--schedule", "launch"}), 0);
    EXPECT_EQ(out.str(), "Nothing to move.\n");
    EXPECT_TRUE(file_bytes("launch.ttt") == file_bytes("worked.ttt"));
}

// Tasks on a cycle are named on standard error and left where they are; the others move, and
// the project is saved.
TEST_F(Cli, ScheduleNamesACycleAndLeavesIt) {
    test::open_worked_example();
    test::link(3, 4, 100);  // Manual after Print, which follows Manual
    test::schedule(2, 0, 15);
    ASSERT_EQ(save_project(), 0);
    EXPECT_EQ(run({"--schedule", "launch"}), 0);
    EXPECT_EQ(err.str(), "quorvanteria: launch: tasks on a cycle of links, left where they are: "
                         "2. Manual, 3. Print\n");
    EXPECT_EQ(out.str(), "Scheduled from links: 1 task moved.\n");
    load_new("launch");
    EXPECT_EQ(std::vector<int>({t[2]->sdate, t[3]->sdate, t[4]->sdate}), std::vector<int>({10, 5, 12}));
}

// A project that cannot be saved is named on standard error with exit status 1, its files as
// they were; one that cannot be read as the other modes name it.
TEST_F(Cli, ScheduleThatCannotSave) {
    test::schedule(2, 0, 15);
    ASSERT_EQ(save_project(), 0);
    const std::string ttt = file_bytes("launch.ttt");
    set_replace_fault(true);
    EXPECT_EQ(run({"--schedule", "launch"}), 1);
    set_replace_fault(false);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "quorvanteria: launch: File saving error.\n");
    EXPECT_EQ(file_bytes("launch.ttt"), ttt);

    write_bytes("launch.ttt", ttt.substr(0, 2 * sizeof(task)));
    EXPECT_EQ(run({"--schedule", "launch"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "quorvanteria: launch: File read error.\n");
    EXPECT_EQ(run({"--schedule", "gone"}), 1);
    EXPECT_EQ(err.str(), "quorvanteria: gone: File opening error.\n");
}

// What the loader finds wrong comes out as its own message on standard error, exit status 1
// and nothing on standard output; a project that is not there is "File opening error.".
TEST_F(Cli, ProjectsThatCannotBeRead) {
    const std::string ppp = file_bytes("launch.ppp");
    const std::string ttt = file_bytes("launch.ttt");
    struct Case {
        const char* what;
        void (*damage)(const std::string& ppp, const std::string& ttt);
        const char* message;
    } cases[] = {
        {"missing", [](const std::string&, const std::string&) {
             std::filesystem::remove("launch.ppp");
         }, "File opening error."},
        {"another version", [](const std::string& ppp, const std::string&) {
             write_bytes("launch.ppp", "Quorvanteria 0.9" + ppp.substr(16));
         }, "Invalid Version."},
        {"short header", [](const std::string& ppp, const std::string&) {
             write_bytes("launch.ppp", ppp.substr(0, 40));
         }, "File read error."},
        {"tasks missing", [](const std::string&, const std::string& ttt) {
             write_bytes("launch.ttt", ttt.substr(0, 3 * sizeof(task)));
         }, "File read error."},
        {"no view state", [](const std::string&, const std::string&) {
             std::filesystem::remove("launch.ddd");
         }, "File opening error."},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(save_project(), 0);
        c.damage(ppp, ttt);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--critical", "launch"},
              std::vector<std::string>{"--export", "launch", "--format", "mspdi"}}) {
            EXPECT_EQ(run(args), 1) << c.what;
            EXPECT_EQ(out.str(), "") << c.what;
            EXPECT_EQ(err.str(), std::string("quorvanteria: launch: ") + c.message + "\n")
                << c.what;
        }
        test::open_worked_example();
    }
}

// The export names the employees of the settings, so it needs them; the critical path does not.
TEST_F(Cli, TheExportReadsTheSettings) {
    std::filesystem::remove("xxxx0001");
    EXPECT_EQ(run({"--export", "launch", "--format", "csv"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "quorvanteria: Can't find xxxx0001.\n");
    EXPECT_EQ(run({"--critical", "launch"}), 0);
    EXPECT_EQ(err.str(), "");
}

// --output replaces the file whole with what standard output would have had; a file it cannot
// write is reported and the output is not sent elsewhere.
TEST_F(Cli, WhereTheOutputGoes) {
    ASSERT_EQ(run({"--export", "launch", "--format", "csv"}), 0);
    const std::string csv = out.str();
    write_bytes("launch.csv", "an older export");
    EXPECT_EQ(run({"--export", "launch", "--format=csv", "--output=launch.csv"}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(file_bytes("launch.csv"), csv);

    std::filesystem::create_directory("folder");
    for (const char* target : {"folder", "missing/launch.xml"}) {
        EXPECT_EQ(run({"--export", "launch", "--format", "mspdi", "--output", target}), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), std::string("quorvanteria: ") + target + ": File saving error.\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
    EXPECT_TRUE(std::filesystem::is_empty("folder"));

    std::ostream broken(nullptr);
    err.str("");
    EXPECT_EQ(command_line({"--critical", "launch"}, broken, err), 1);
    EXPECT_EQ(err.str(), "quorvanteria: standard output: File saving error.\n");
}

// What a reader holding fd has been given, without waiting for more.
std::string waiting_bytes(int fd) {
    std::string bytes;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        bytes.append(buf, static_cast<size_t>(n));
    return bytes;
}

// A stream socket listening at name, whose connections wait to be taken; -1 when none.
int listening_at(const std::string& name) {
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, name.c_str(), sizeof at.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
        ::listen(fd, 1) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// What the first connection a listening socket took sent it.
std::string sent_to(int listener) {
    int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) return "";
    std::string bytes = waiting_bytes(fd);
    ::close(fd);
    return bytes;
}

// --output onto what is not a regular file writes into it as it is: the target stays what it
// was, nothing is made beside it, and its reader has the text. The reader is there before the
// program writes and takes the text after it; the export fits in a pipe's buffer.
TEST_F(Cli, OutputIntoWhatIsNotARegularFile) {
    ASSERT_EQ(run({"--export", "launch", "--format", "csv"}), 0);
    const std::string csv = out.str();
    ASSERT_LT(csv.size(), 65536u);
    int reader = -1;
    struct Target {
        const char* what;
        bool needs_root;
        std::function<void()> make;             // makes "out/target"
        std::function<std::string()> received;  // what its reader has, where it keeps it
        std::filesystem::file_type stays;
    } targets[] = {
        {"a null device", true,
         [] { ASSERT_EQ(::mknod("out/target", S_IFCHR | 0666, ::makedev(1, 3)), 0); }, nullptr,
         std::filesystem::file_type::character},
        {"a FIFO", false,
         [&] {
             ASSERT_EQ(::mkfifo("out/target", 0666), 0);
             reader = ::open("out/target", O_RDONLY | O_NONBLOCK);
         },
         [&] { return waiting_bytes(reader); }, std::filesystem::file_type::fifo},
        {"a socket", false, [&] { reader = listening_at("out/target"); },
         [&] { return sent_to(reader); }, std::filesystem::file_type::socket},
    };
    bool skipped = false;
    for (const Target& t : targets) {
        if (t.needs_root && ::geteuid() != 0) {
            skipped = true;
            continue;
        }
        std::filesystem::create_directory("out");
        t.make();
        EXPECT_EQ(run({"--export", "launch", "--format", "csv", "--output", "out/target"}), 0)
            << t.what << ": " << err.str();
        EXPECT_EQ(out.str(), "") << t.what;
        if (t.received) {
            EXPECT_EQ(t.received(), csv) << t.what;
        }
        EXPECT_EQ(std::filesystem::symlink_status("out/target").type(), t.stays) << t.what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"),
                                std::filesystem::directory_iterator()),
                  1)
            << t.what << ": nothing beside it";
        if (reader >= 0) ::close(reader);
        reader = -1;
        std::filesystem::remove_all("out");
    }
    // A regular file is replaced by a new one: a second link to it keeps the older export.
    write_bytes("launch.csv", "an older export");
    std::filesystem::create_hard_link("launch.csv", "older.csv");
    EXPECT_EQ(run({"--export", "launch", "--format", "csv", "--output", "launch.csv"}), 0);
    EXPECT_EQ(file_bytes("launch.csv"), csv);
    EXPECT_EQ(file_bytes("older.csv"), "an older export");
    if (skipped) GTEST_SKIP() << "needs root to make a device: the null device was not tried";
}

// --output /dev/stdout is standard output, whatever that is: here the pipe of the shell.
TEST_F(Cli, OutputToStandardOutputByName) {
    ASSERT_EQ(run({"--export", "launch", "--format", "csv"}), 0);
    const test::command_result r = test::run_command(
        "env -u TERM " + test::program() + " --export launch --format csv --output /dev/stdout");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, out.str());
}

// The real program: no terminal needed, and its exit status as the shell sees it.
TEST_F(Cli, TheProgramsExitStatus) {
    const std::string quorvanteria = "env -u TERM " + test::program();
    struct Case {
        const char* args;
        int status;
        const char* err;
    } cases[] = {
        {" --critical launch </dev/null", 0, ""},
        {" --bogus </dev/null", 2, "quorvanteria: unknown option: --bogus\n"},
        {" --critical gone </dev/null", 1, "quorvanteria: gone: File opening error.\n"},
        {" --schedule launch </dev/null >/dev/null", 0, ""},
        {" --schedule gone </dev/null", 1, "quorvanteria: gone: File opening error.\n"},
        {" --version >/dev/full", 1, "quorvanteria: standard output: File saving error.\n"},
    };
    for (const Case& c : cases) {
        const test::command_result r = test::run_command(quorvanteria + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err.substr(0, r.err.find("usage:")), c.err) << c.args;
    }
}

// The real program with no terminal at all: TERM unset, input and output not terminals, and a
// session of its own, so that it has no controlling terminal to open either. A damaged project
// is named on standard error, the status is 1, and nothing reaches either stream but that line:
// no screen, no escape sequence.
TEST_F(Cli, ADamagedProjectWithNoTerminalAtAll) {
    write_bytes("launch.ttt", file_bytes("launch.ttt").substr(0, 2 * sizeof(task)));
    for (const char* args : {" --critical launch", " --export launch --format mspdi", " --schedule launch"}) {
        const test::command_result r =
            test::run_command("env -u TERM setsid -w " + test::program() + args + " </dev/null");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err, "quorvanteria: launch: File read error.\n") << args;
    }
}

}  // namespace
}  // namespace qv
