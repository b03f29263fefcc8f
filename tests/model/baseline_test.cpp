// The baseline file: its bytes as the manual lays them out, the round trip, and the files it
// refuses, each with its message.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "model/baseline.h"
#include "model/globals.h"
#include "model/report.h"
#include "support/fixture.h"
#include "support/plans.h"

namespace qv {
namespace {

using test::file_bytes;
using test::write_bytes;

// HEAD is 16 bytes of mark, a 2-byte version, two 4-byte days and a 2-byte task count. RECORD is
// three 2-byte fields, a 4-byte cost and two 21-byte texts at 10 and 31. Seven tasks thus make 28
// + 7 * 52 + 8 = 400 bytes.
constexpr size_t HEAD = 28, RECORD = 52, SUM = 8;

// FNV-1a of 64 bits, written out here as the manual gives it.
uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    // The xor comes before the multiplication, which wraps modulo 2^64. Taking each byte as
    // unsigned char keeps values from 0x80 up from being sign-extended into the high bits of h.
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

template <typename T> T at(const std::string& bytes, size_t offset) {
    T v;
    // Copied rather than read through a cast pointer, since fields lie at unaligned offsets such
    // as 18 and 22. The offset is not checked against the size.
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

template <typename T> void put(std::string& bytes, size_t offset, T v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

// The bytes with their last eight made the checksum of the rest again, as a file made to fool
// the reader would have them.
std::string summed(std::string bytes) {
    // Drops the last eight bytes whatever they hold, so the input needs at least that many. Images
    // built from scratch append eight zeros to be replaced here.
    bytes.resize(bytes.size() - SUM);
    const uint64_t sum = fnv1a(bytes);
    bytes.append(reinterpret_cast<const char*>(&sum), SUM);
    return bytes;
}

class Baseline : public test::QvTest {
protected:
    void SetUp() override {
        test::QvTest::SetUp();
        kept = test::open_earned_value_example();
    }
    baseline kept;
};

TEST_F(Baseline, TheFilesBytesAsTheManualLaysThemOut) {
    // Two days after the start, so that swapping the two day fields in the header would show.
    kept.taken = kept.start + 2;
    const std::string bytes = baseline_image(kept);
    ASSERT_EQ(bytes.size(), HEAD + 7 * RECORD + SUM);
    EXPECT_EQ(bytes.substr(0, 16), "Quorvanteria bln");
    EXPECT_EQ(at<uint16_t>(bytes, 16), 1);
    EXPECT_EQ(at<int32_t>(bytes, 18), +p.start);
    EXPECT_EQ(at<int32_t>(bytes, 22), +p.start + 2);
    EXPECT_EQ(at<uint16_t>(bytes, 26), 7);
    // Record 3 begins at 28 + 3 * 52 = 184.
    const size_t frame = HEAD + 3 * RECORD;  // 1.0. Frame, days 10-20 for $2000
    EXPECT_EQ(at<uint16_t>(bytes, frame), 3);
    EXPECT_EQ(at<int16_t>(bytes, frame + 2), 10);
    EXPECT_EQ(at<int16_t>(bytes, frame + 4), 20);
    EXPECT_EQ(at<int32_t>(bytes, frame + 6), 2000);
    // The explicit lengths keep the terminating zero in the comparison; a plain literal would stop
    // before it.
    EXPECT_EQ(std::string(bytes.data() + frame + 10, 5), std::string("1.0.\0", 5));
    EXPECT_EQ(std::string(bytes.data() + frame + 31, 6), std::string("Frame\0", 6));
    EXPECT_EQ(at<uint64_t>(bytes, bytes.size() - SUM), fnv1a(bytes.substr(0, bytes.size() - SUM)));
}

// The project in memory, kept, written and read back: every task's charge number, days, crashed
// cost and texts, as its record holds them.
TEST_F(Baseline, TheProjectKeptWrittenAndReadBack) {
    const baseline taken = baseline_of_project(p.start + 3);
    EXPECT_EQ(taken.start, +p.start);
    EXPECT_EQ(taken.taken, p.start + 3);
    ASSERT_TRUE(save_baseline("launch", taken));
    baseline read;
    ASSERT_EQ(load_baseline("launch", read), baseline_found::read);
    EXPECT_EQ(read.start, +p.start);
    EXPECT_EQ(read.taken, p.start + 3);
    ASSERT_EQ(read.tasks.size(), static_cast<size_t>(p.ntasks));
    for (int i = 0; i < p.ntasks; ++i) {
        const baseline_task& b = read.tasks[static_cast<size_t>(i)];
        // The project holds the number in a signed 16-bit field, where 65534 reads as -2; the cast
        // compares both as unsigned.
        EXPECT_EQ(b.chrg, static_cast<uint16_t>(t[i]->chrg)) << i;
        EXPECT_EQ(b.sdate, +t[i]->sdate) << i;
        EXPECT_EQ(b.edate, +t[i]->edate) << i;
        EXPECT_EQ(b.ncost, +t[i]->ncost) << i;
        EXPECT_EQ(text_of(b.wbs), text_of(t[i]->wbs)) << i;
        EXPECT_EQ(text_of(b.name), text_of(t[i]->name)) << i;
    }
    // Index 6 holds number 7, so a charge number cannot be derived from a record's position.
    EXPECT_EQ(read.tasks[6].chrg, 7);  // Review's
}

TEST_F(Baseline, FilesThatAreNoBaselineOrDamagedAreRefused) {
    const std::string good = baseline_image(kept);
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        const char* message;
    } cases[] = {
        {"empty", [] { return std::string(); }, "Invalid file format."},
        {"a project's header",
         [] { return std::string("Quorvanteria 1.0") + std::string(58, '\0'); },
         "Invalid file format."},
        {"cut in its mark", [&] { return good.substr(0, 15); }, "Invalid file format."},
        {"its mark alone", [&] { return good.substr(0, 16); }, "File read error."},
        {"version 2",
         [&] {
             // Summed again below, so the checksum fits and the version alone is left to refuse.
             std::string b = good;
             put<uint16_t>(b, 16, 2);
             return summed(b);
         },
         "Invalid Version."},
        {"a byte short", [&] { return good.substr(0, good.size() - 1); }, "File read error."},
        {"a byte over", [&] { return good + '\0'; }, "File read error."},
        {"a cost changed",
         [&] {
             // Not summed again: the old checksum is what gives the changed cost away.
             std::string b = good;
             put<int32_t>(b, HEAD + RECORD + 6, 1001);
             return b;
         },
         "File read error."},
        {"no task",
         [&] {
             // Header and checksum only, 36 bytes, which agrees with a count of 0; the size gives
             // no reason to refuse it.
             std::string b = good.substr(0, HEAD) + std::string(SUM, '\0');
             put<uint16_t>(b, 26, 0);
             return summed(b);
         },
         "File read error."},
        {"more tasks than a project holds",
         [&] {
             std::string b = good.substr(0, HEAD);
             for (int k = 0; k < MAXTASKS + 1; ++k) {
                 std::string r = good.substr(HEAD, RECORD);
                 // Each copy of the first record gets its own number, so the file is not refused
                 // for a duplicate instead.
                 put<uint16_t>(r, 0, static_cast<uint16_t>(k));
                 b += r;
             }
             put<uint16_t>(b, 26, MAXTASKS + 1);
             return summed(b + std::string(SUM, '\0'));
         },
         "File read error."},
        {"a count the size does not hold",
         [&] {
             std::string b = good;
             // Eight records would need 28 + 8 * 52 + 8 = 452 bytes, but the file has 400.
             put<uint16_t>(b, 26, 8);
             return summed(b);
         },
         "File read error."},
        {"a charge number twice",
         [&] {
             std::string b = good;
             put<uint16_t>(b, HEAD + 4 * RECORD, 3);  // Wire with Frame's
             return summed(b);
         },
         "File read error."},
        {"charge number 65535",
         [&] {
             std::string b = good;
             // As a signed 16-bit value this is -1, which marks a free link slot in a task.
             put<uint16_t>(b, HEAD + 4 * RECORD, 65535);
             return summed(b);
         },
         "File read error."},
        {"an end before the start",
         [&] {
             std::string b = good;
             put<int16_t>(b, HEAD + 3 * RECORD + 4, 9);  // Frame from day 10
             return summed(b);
         },
         "File read error."},
    };
    for (const Case& c : cases) {
        // Starts out filled, so the empty task list checked below proves that a refusal clears
        // what the caller passed in.
        baseline read = kept;
        EXPECT_STREQ(read_baseline_image(c.bytes(), read), c.message) << c.what;
        EXPECT_TRUE(read.tasks.empty()) << c.what;
    }
}

// A text field without its terminator is cut at the field's end.
TEST_F(Baseline, ATextWithoutItsEndIsCutAtItsField) {
    std::string b = baseline_image(kept);
    // Fills offsets 111 to 131, up to the last byte of record 1, leaving record 2 untouched. Of
    // the 21 letters 20 are kept, the last place being the terminator's.
    std::memset(b.data() + HEAD + RECORD + 31, 'N', 21);  // Design's name, all 21 bytes
    baseline read;
    // A null message means the image was accepted.
    ASSERT_EQ(read_baseline_image(summed(b), read), nullptr);
    EXPECT_EQ(text_of(read.tasks[1].name), std::string(20, 'N'));
}

// The model's messages, as the command line takes them.
class said : public reporter {
public:
    // One line per message, so the text collected shows their number and order.
    void error(const char* text) override { messages += std::string(text) + "\n"; }
    std::string messages;
};

TEST_F(Baseline, LoadingSaysWhatIsWrongAndNothingForAMissingFile) {
    // Declared before the object that refers to it, and so destroyed after it.
    said lines;
    const reports_to to(lines);
    baseline read;
    EXPECT_EQ(load_baseline("launch", read), baseline_found::missing);
    std::filesystem::create_directory("launch.bln");  // no file: no baseline
    EXPECT_EQ(load_baseline("launch", read), baseline_found::missing);
    // The directory has to go before a file can take its name.
    std::filesystem::remove("launch.bln");
    // As long as the mark, 16 bytes, but with another ending, so it fails on content, not on
    // length.
    write_bytes("launch.bln", "Quorvanteria 1.0");
    EXPECT_EQ(load_baseline("launch", read), baseline_found::failed);
    // Exactly one line after three loads: the two that found nothing stayed silent.
    EXPECT_EQ(lines.messages, "Invalid file format.\n");
}

}  // namespace
}  // namespace qv
