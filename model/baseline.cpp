// The baseline file: a versioned head, packed records like the program's other files, and a
// checksum, so that a file cut short, changed or not a baseline at all is never taken for one.
#include "model/baseline.h"

#include <cstddef>
#include <cstring>
#include <unordered_set>

#include "host/host.h"
#include "model/globals.h"
#include "model/report.h"

namespace qv {

namespace {
constexpr char MAGIC[] = "Quorvanteria bln";
// The terminator is left out, so the text fills exactly 16 bytes and the version follows at offset
// 16.
constexpr std::size_t MAGIC_LEN = sizeof MAGIC - 1;
constexpr uint16_t FORMAT_VERSION = 1;
constexpr uint16_t NO_CHARGE = UINT16_MAX;  // never handed out

#pragma pack(push, 1)
struct blnhead {
    char magic[MAGIC_LEN];
    uint16_t version;
    int32_t start;
    int32_t taken;
    uint16_t ntasks;
};
struct blntask {
    uint16_t chrg;
    int16_t sdate;
    int16_t edate;
    int32_t ncost;
    char wbs[21];
    char name[21];
};
#pragma pack(pop)
// The structs are copied to and from the file as raw bytes, so a field moved, widened or padded
// changes the format. These checks stop the build when that happens.
static_assert(sizeof(blnhead) == 28);
static_assert(offsetof(blnhead, version) == 16 && offsetof(blnhead, start) == 18);
static_assert(offsetof(blnhead, taken) == 22 && offsetof(blnhead, ntasks) == 26);
static_assert(sizeof(blntask) == 52);
static_assert(offsetof(blntask, sdate) == 2 && offsetof(blntask, edate) == 4);
static_assert(offsetof(blntask, ncost) == 6 && offsetof(blntask, wbs) == 10);
static_assert(offsetof(blntask, name) == 31);
constexpr std::size_t SUM_LEN = sizeof(uint64_t);

// A text field copied whole, its end always a terminator.
template <std::size_t N> void copy_text(char (&to)[N], const char (&from)[N]) {
    // A field read from a file may hold 21 bytes without a terminator; overwriting the last one
    // keeps at most 20 characters and bounds later string reads.
    std::memcpy(to, from, N);
    to[N - 1] = '\0';
}

// Emptying kept here means a fault found halfway through the records leaves no partial baseline
// behind.
const char* damaged(baseline& kept) {
    kept = baseline{};
    return "File read error.";
}
}  // namespace

baseline baseline_of_project(int taken) {
    baseline kept;
    kept.start = p.start;
    kept.taken = taken;
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        // Charge numbers are compared unsigned here: one held as -2 becomes 65534.
        baseline_task b{static_cast<uint16_t>(k.chrg), k.sdate, k.edate, k.ncost, {}, {}};
        copy_text(b.wbs, k.wbs);
        copy_text(b.name, k.name);
        kept.tasks.push_back(b);
    }
    return kept;
}

std::string baseline_file(const std::string& base) { return base + ".bln"; }

std::string baseline_image(const baseline& kept) {
    blnhead head{};
    std::memcpy(head.magic, MAGIC, MAGIC_LEN);
    head.version = FORMAT_VERSION;
    head.start = kept.start;
    head.taken = kept.taken;
    head.ntasks = static_cast<uint16_t>(kept.tasks.size());
    std::string bytes(image(head));
    for (const baseline_task& b : kept.tasks) {
        blntask r{b.chrg, b.sdate, b.edate, b.ncost, {}, {}};
        copy_text(r.wbs, b.wbs);
        copy_text(r.name, b.name);
        bytes.append(image(r));
    }
    // Taken before it is appended, the sum covers the head and all records but not itself; the
    // reader leaves out the same last 8 bytes.
    const uint64_t sum = checksum(bytes);
    bytes.append(image(sum));
    return bytes;
}

const char* read_baseline_image(std::string_view bytes, baseline& kept) {
    kept = baseline{};
    // On a shorter file substr yields what there is, so anything under 16 bytes fails the
    // comparison and counts as no baseline rather than a damaged one.
    if (bytes.substr(0, MAGIC_LEN) != std::string_view(MAGIC, MAGIC_LEN))
        return "Invalid file format.";
    blnhead head;
    if (bytes.size() < sizeof head) return damaged(kept);
    std::memcpy(&head, bytes.data(), sizeof head);
    // Tested before size and checksum, so a file of another version gets its own message even if
    // its layout differs.
    if (head.version != FORMAT_VERSION) return "Invalid Version.";
    const std::size_t n = head.ntasks;
    // The size must match exactly: 3 tasks need 28 + 3 * 52 + 8 = 192 bytes. Every copy below
    // relies on this to stay inside the bytes.
    if (n < 1 || n > MAXTASKS || bytes.size() != sizeof head + n * sizeof(blntask) + SUM_LEN)
        return damaged(kept);
    uint64_t sum;
    // Copied rather than read through a pointer, since the sum need not be aligned: with 2 tasks
    // it starts at offset 132.
    std::memcpy(&sum, bytes.data() + bytes.size() - SUM_LEN, SUM_LEN);
    if (checksum(bytes.substr(0, bytes.size() - SUM_LEN)) != sum) return damaged(kept);

    kept.start = head.start;
    kept.taken = head.taken;
    std::unordered_set<uint16_t> charges;
    for (std::size_t k = 0; k < n; ++k) {
        blntask r;
        std::memcpy(&r, bytes.data() + sizeof head + k * sizeof r, sizeof r);
        // A matching checksum shows only that the bytes are unchanged, so the values are tested
        // too. insert reports false for a charge number already seen; equal start and end days
        // pass.
        if (r.chrg == NO_CHARGE || !charges.insert(r.chrg).second || r.edate < r.sdate)
            return damaged(kept);
        baseline_task b{r.chrg, r.sdate, r.edate, r.ncost, {}, {}};
        copy_text(b.wbs, r.wbs);
        copy_text(b.name, r.name);
        kept.tasks.push_back(b);
    }
    return nullptr;
}

baseline_found load_baseline(const std::string& base, baseline& kept) {
    kept = baseline{};
    const std::string name = baseline_file(base);
    if (!file_exists(name)) return baseline_found::missing;
    std::string bytes;
    // A null fault means success. If reading the file fails, kept stays empty from the reset
    // above.
    const char* fault = read_file(name, bytes) ? read_baseline_image(bytes, kept)
                                               : "File opening error.";
    if (!fault) return baseline_found::read;
    report_error(fault);
    return baseline_found::failed;
}

bool save_baseline(const std::string& base, const baseline& kept) {
    // The whole image is built in memory before the file is replaced.
    return replace_file(baseline_file(base), baseline_image(kept));
}

}  // namespace qv
