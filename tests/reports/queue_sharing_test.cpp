// The print queue beside other copies of the program: requests they queue while this copy
// prints the queue stay for the next print, and requests queued by several copies at once are
// all kept, whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/project_file.h"
#include "reports/output.h"
#include "reports/queue.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/copies.h"
#include "support/report_fixture.h"

namespace qv {
namespace {

using test::file_bytes;
using test::other_copy;

// Lets another copy queue a request once the first request's report begins to print.
class QueueingMeanwhile : public test::RecordingTerminal {
public:
    void show(const uint8_t* cells, int row, int col, CursorShape shape) override {
        RecordingTerminal::show(cells, row, col, shape);
        // Frames keep coming while the queue prints, so the flag lets only the first one with
        // "Outputing:" in the box's middle row, 10 characters from column 21, start a copy.
        if (queued || text(12, 21, 10) != "Outputing:") return;
        queued = true;
        other_copy other([](other_copy&) {
            queue_request("dep_def_report", "demo");
            return 0;
        });
        // The copy's result is collected before this frame returns, so its request is queued while
        // print_queu is still at work.
        other.result();
    }
    bool queued = false;
};

class SharedQueue : public test::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        test::open_project({{1, 'L', "Design"}});
        // The requests name their project "demo", so it is saved under that name for the reports
        // to load.
        set_text(p.fname, "demo");
        p.changed = 0;
        ASSERT_EQ(save_project(), 0);
        s.dest = DEST_PRINTER;
    }
};

TEST_F(SharedQueue, ARequestQueuedWhileTheQueuePrintsStays) {
    test::write_bytes(QUEUE_FILE, "risk_report\ndemo\n");
    QueueingMeanwhile screen;
    set_terminal(&screen);
    screen.keys({K_SPACE});
    print_queu();
    // The watching terminal is local to this test, so the fixture's own is put back before it goes
    // out of scope.
    set_terminal(&rec);
    ASSERT_TRUE(screen.queued);
    EXPECT_EQ(lp->jobs().size(), 1u) << "the queue as it was read";
    // The request that was printed is gone and the one queued meanwhile is left, both its lines
    // intact.
    EXPECT_EQ(file_bytes(QUEUE_FILE), "dep_def_report\ndemo\n");
}

TEST_F(SharedQueue, RequestsOfCopiesQueuingAtOnceAreAllKept) {
    constexpr int COPIES = 3, REQUESTS = 40;
    std::vector<std::unique_ptr<other_copy>> copies;
    for (int c = 0; c < COPIES; ++c)
        copies.push_back(std::make_unique<other_copy>([c](other_copy& me) {
            me.tell_and_wait();
            for (int r = 0; r < REQUESTS; ++r) queue_request("risk_report", "copy" + std::to_string(c));
            return 0;
        }));
    // Every copy has reported in before the first is released, so that their appends overlap
    // instead of running one after another.
    for (auto& c : copies) ASSERT_TRUE(c->heard());
    for (auto& c : copies) c->go();
    for (auto& c : copies) EXPECT_EQ(c->result(), 0);
    const std::string queue = file_bytes(QUEUE_FILE);
    for (int c = 0; c < COPIES; ++c) {
        const std::string request = "risk_report\ncopy" + std::to_string(c) + "\n";
        int n = 0;
        for (std::size_t at = queue.find(request); at != std::string::npos; at = queue.find(request, at + 1)) ++n;
        EXPECT_EQ(n, REQUESTS) << "copy " << c;
    }
    // Each request takes 18 bytes, so 3 x 40 of them make 2160; with the counts above, this leaves
    // no room for stray or broken lines. It needs one-digit copy numbers.
    EXPECT_EQ(queue.size(), COPIES * REQUESTS * std::string("risk_report\ncopy0\n").size());
}

}  // namespace
}  // namespace qv
