// Settling the posting record at a start: each state a posting can stop in, with the entries of
// a project whose save is done freed once and the others kept; the record's text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "support/builders.h"
#include "support/entries.h"
#include "support/fixture.h"
#include "track/posting.h"
#include "track/posting_record.h"

namespace qv {
namespace {

using test::expense;
using test::file_bytes;
using test::timesheet;

// A save stopped at a step as a kill would stop it.
struct stopped : std::runtime_error {
    stopped() : std::runtime_error("stopped") {}
};

class SettlePosting : public test::QvTest {
  public:
    void SetUp() override {
        QvTest::SetUp();
        start = test::folder_files();
        prepare("ALPHA");
    }

    void TearDown() override {
        set_replace_stop(nullptr);
        QvTest::TearDown();
    }

    // The folder as it started, then the project saved (its folder made), two equal entries
    // for it in each store and one for another project, and the save a posting makes of it.
    void prepare(const std::string& project) {
        test::restore_folder(start);
        name = project;
        if (name.find('/') != std::string::npos)
            std::filesystem::create_directory(name.substr(0, name.find('/')));
        test::open_project({{1}});
        set_text(p.fname, name);
        ASSERT_EQ(save_project(), 0);
        free_timesheets();
        free_expenses();
        ts[0] = ts[2] = timesheet(3, name.c_str(), 1, 10, 10);
        ts[1] = timesheet(3, "BETA", 1, 5, 5);
        ex[0] = ex[2] = expense(1, name.c_str(), 1, 7);
        ex[1] = expense(1, "BETA", 1, 3);
        ASSERT_TRUE(save_timesheets() && save_expenses());
        entries[TIMESHEET_FILE] = image(ts[0]);
        entries[EXPENSE_FILE] = image(ex[0]);
        charge(1, 10, 10, 5);
        images = project_images(name);
        load_new("");
    }

    // The record of a phase of the store, begun on the stores as they are.
    static posting_record phase(const char* store) {
        return {store, sum_of(file_bytes(store)), {}};
    }

    // Names the project in the record with its entries, its save not begun.
    void named(posting_record& r, int n = 1) {
        ASSERT_TRUE(record_save(r, name, images, std::vector<std::string>(n, entries[r.store])));
    }

    // The project's save, stopped before the step when stop_at is given.
    void save(int stop_at = 0) const {
        set_replace_stop([stop_at](int step) {
            if (step == stop_at) throw stopped();
        });
        try {
            EXPECT_EQ(save_images(images), 0);
        } catch (const stopped&) {
        }
        set_replace_stop(nullptr);
    }

    // The project's entries left in a store in memory.
    int left(const std::string& store) {
        const std::string_view memory = store == TIMESHEET_FILE ? image(ts) : image(ex);
        const std::string& e = entries[store];
        int n = 0;
        for (std::size_t at = 0; at < memory.size(); at += e.size())
            n += memory.substr(at, e.size()) == e;
        return n;
    }

    test::folder start;
    std::string name;
    std::map<std::string, std::string> entries; // the project's entry, by store
    file_images images;
};

// The states a posting stops in, as the next start finds them: how many of the two equal
// entries stay in the store the record names.
TEST_F(SettlePosting, EachStateAStartFinds) {
    struct Case {
        const char* what;
        std::function<void(SettlePosting&, posting_record&)> state;
        int left;
    } cases[] = {
        {"no record", [](SettlePosting&, posting_record&) {}, 2},
        {"named, its save not begun", [](SettlePosting& f, posting_record& r) { f.named(r); }, 2},
        {"named, its save failed",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             set_replace_fault(true, 0);
             EXPECT_EQ(save_images(f.images), 1);
             set_replace_fault(false);
         },
         2},
        {"named, its save stopped before its intent record",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save(4);
         },
         2},
        {"named, its save stopped with its intent record written",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save(5);
         },
         1},
        {"named, its save stopped after its first rename",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save(6);
         },
         1},
        {"named, saved, not marked",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save();
         },
         1},
        {"saved and marked",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save();
             record_saved(r);
         },
         1},
        {"marked, its files changed since",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save();
             record_saved(r);
             load_new(f.name);
             charge(1, 1, 1, 1);
             ASSERT_EQ(save_project(), 0);
             load_new("");
         },
         1},
        {"both equal entries named",
         [](SettlePosting& f, posting_record& r) {
             f.named(r, 2);
             f.save();
             record_saved(r);
         },
         0},
        {"the store written since the phase began",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save();
             record_saved(r);
             ts[5] = timesheet(4, "BETA", 1, 1, 1);
             ex[5] = expense(4, "BETA", 1, 1);
             ASSERT_TRUE(save_timesheets() && save_expenses());
         },
         2},
        {"a record damaged",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save();
             record_saved(r);
             std::string text = file_bytes(POSTING_RECORD);
             text[text.size() / 2] ^= 1;
             test::write_bytes(POSTING_RECORD, text);
         },
         2},
        {"a record of another version",
         [](SettlePosting& f, posting_record& r) {
             f.named(r);
             f.save();
             record_saved(r);
             std::string text = file_bytes(POSTING_RECORD);
             text.replace(0, 22, "quorvanteria posting 2");
             test::write_bytes(POSTING_RECORD, text);
         },
         2},
        {"a record's temporary file",
         [](SettlePosting&, posting_record&) {
             test::write_bytes(std::string(POSTING_RECORD) + ".tmp~", "quorvanteria posting 1\n");
         },
         2},
    };
    // A project in another folder than the stores: its interrupted save is settled apart.
    for (const char* project : {"ALPHA", "d/ALPHA"}) {
        for (const char* store : {TIMESHEET_FILE, EXPENSE_FILE}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(project) + ", " + store + ": " + c.what);
                prepare(project);
                posting_record r = phase(store);
                c.state(*this, r);
                ASSERT_EQ(startup_load(), "");
                EXPECT_TRUE(settle_posting());
                EXPECT_EQ(left(store), c.left);
                const bool timesheets = store == std::string(TIMESHEET_FILE);
                EXPECT_EQ(left(timesheets ? EXPENSE_FILE : TIMESHEET_FILE), 2) << "the other store";
                EXPECT_FALSE(file_exists(POSTING_RECORD));
                EXPECT_FALSE(file_exists(std::string(POSTING_RECORD) + ".tmp~"));
                EXPECT_EQ(file_bytes(store), std::string(timesheets ? image(ts) : image(ex)))
                    << "the file holds the store";
            }
        }
    }
}

// A store that cannot be written keeps the record, with the entries freed in memory; the next
// posting of the run writes memory as it is, freeing nothing again.
TEST_F(SettlePosting, AStoreThatCannotBeWrittenKeepsTheRecord) {
    posting_record r = phase(TIMESHEET_FILE);
    named(r);
    save();
    record_saved(r);
    ASSERT_EQ(startup_load(), "");
    set_replace_fault(true, 0);
    EXPECT_FALSE(settle_posting());
    set_replace_fault(false);
    EXPECT_TRUE(file_exists(POSTING_RECORD));
    EXPECT_EQ(left(TIMESHEET_FILE), 1);
    EXPECT_TRUE(settle_posting_from_memory());
    EXPECT_EQ(left(TIMESHEET_FILE), 1);
    EXPECT_FALSE(file_exists(POSTING_RECORD));
    EXPECT_EQ(file_bytes(TIMESHEET_FILE), std::string(image(ts)));
}

// In a running program memory is what is pending: a record left by a posting of this run frees
// nothing, even when the store is as that posting found it.
TEST_F(SettlePosting, ARunningProgramTrustsMemory) {
    posting_record r = phase(TIMESHEET_FILE);
    named(r);
    save();
    record_saved(r);
    EXPECT_TRUE(settle_posting_from_memory());
    EXPECT_EQ(left(TIMESHEET_FILE), 2);
    EXPECT_FALSE(file_exists(POSTING_RECORD));
}

std::string hex(std::string_view bytes) {
    std::string text;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        text += digits;
    }
    return text;
}

std::string size_and_sum(std::string_view bytes) {
    char text[48];
    std::snprintf(text, sizeof text, "%zu %016llx", bytes.size(),
                  static_cast<unsigned long long>(checksum(bytes)));
    return text;
}

// The record as the manual describes it: a head line with the version, the store, and for each
// project its name in hex, whether it is saved, the counts of its files and entries, each file's
// size and checksum and each entry's bytes in hex; a checksum of all before the last line.
TEST_F(SettlePosting, TheRecordsText) {
    posting_record r = phase(EXPENSE_FILE);
    named(r);
    record_saved(r);
    std::string text = "quorvanteria posting 1\nstore xxxx0003 " +
                       size_and_sum(file_bytes(EXPENSE_FILE)) + "\nproject " + hex("ALPHA") +
                       " 1 3 1\n";
    for (const auto& [name, bytes] : images)
        text += "file " + size_and_sum(bytes) + "\n";
    text += "entry " + hex(entries[EXPENSE_FILE]) + "\n";
    char end[32];
    std::snprintf(end, sizeof end, "end %016llx\n",
                  static_cast<unsigned long long>(checksum(text)));
    EXPECT_EQ(file_bytes(POSTING_RECORD), text + end);
}

} // namespace
} // namespace qv
