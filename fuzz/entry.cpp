// The libFuzzer entry of one target, named at build time by QV_FUZZ_TARGET. A broken invariant
// is reported and aborts, so that libFuzzer keeps the input as it keeps a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qv::fuzz::target* target = [] {
        qv::fuzz::prepare(QV_SETTINGS_FILE);
        std::atexit(qv::fuzz::finish);
        return qv::fuzz::target_named(QV_FUZZ_TARGET);
    }();
    std::string broken = qv::fuzz::run(*target, {reinterpret_cast<const char*>(data), size});
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
