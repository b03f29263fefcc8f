#include "support/saved.h"

#include <algorithm>

#include "model/globals.h"
#include "model/project_file.h"

namespace qv::test {

saved_files saved_now() {
    const int16_t changed = p.changed;
    p.changed = 0;
    saved_files files = project_images("undo");
    p.changed = changed;
    return files;
}

std::string saved_difference(const saved_files& want, const saved_files& got) {
    if (want.size() != got.size())
        return std::to_string(want.size()) + " files wanted, " + std::to_string(got.size()) + " there";
    for (std::size_t f = 0; f < want.size(); ++f) {
        const std::string &a = want[f].second, &b = got[f].second;
        if (a == b) continue;
        const auto at = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
        std::string where = want[f].first + " byte " + std::to_string(at);
        if (f == 2) where += " (task " + std::to_string(at / sizeof(task)) + ", offset " + std::to_string(at % sizeof(task)) + ")";
        return where + ", sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }
    return "";
}

}  // namespace qv::test
