#include "support/fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/host.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/stores.h"
#include "screen/video.h"
#include "ui/screen_reports.h"

namespace qv::test {

void write_bytes(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

folder folder_files() {
    folder files;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.is_regular_file()) files[e.path().filename().string()] = file_bytes(e.path().string());
    return files;
}

void restore_folder(const folder& files) {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    for (const auto& [name, bytes] : files) write_bytes(name, bytes);
}

long from_environment(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    // An empty variable counts as unset.
    return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

std::vector<unsigned> soak_seeds(std::vector<unsigned> usual) {
    const long seed = from_environment("QV_SOAK_SEED", -1);
    return seed >= 0 ? std::vector<unsigned>{static_cast<unsigned>(seed)} : usual;
}

void QvTest::SetUp() {
    old_dir = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    std::filesystem::copy_file(QV_SETTINGS_FILE, dir / "xxxx0001");
    std::filesystem::current_path(dir);

    reset_globals();
    set_host_today(host_date{1990, 6, 15});
    set_host_free_memory(64L << 20);
    set_replace_fault(false);
    set_terminal(&term);
    report_on_screen();
    ASSERT_EQ(startup_load(), "");
}

void QvTest::TearDown() {
    set_terminal(nullptr);
    set_host_today(std::nullopt);
    set_host_free_memory(std::nullopt);
    set_replace_fault(false);
    freetasks();
    std::filesystem::current_path(old_dir);
    std::error_code ec;
    // Restores the owner's rights in case a test removed them; the error codes keep a failed
    // cleanup from throwing.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
}

}  // namespace qv::test
