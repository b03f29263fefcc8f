// The delivered settings file, found from the running program's own path: a build writes it
// beside the program, an installation into its data folder. The package installs under another
// prefix than the one configured, so the data folder is taken relative to the program.
#include "main/delivered.h"

#include <filesystem>
#include <system_error>

#include "model/stores.h"

namespace qv {

namespace fs = std::filesystem;

std::string delivered_settings() {
    std::error_code failed;
    const fs::path program = fs::read_symlink("/proc/self/exe", failed);
    if (failed) return fs::path(QV_INSTALLED_DATA) / SETTINGS_FILE;
    const fs::path beside = program.parent_path() / SETTINGS_FILE;
    if (fs::exists(beside, failed)) return beside;
    return (program.parent_path() / QV_DATA_FROM_BIN / SETTINGS_FILE).lexically_normal();
}

}  // namespace qv
