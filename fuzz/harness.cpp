// The fuzz targets over the program's loaders and its import, and the screens that show what
// they loaded.
#include "fuzz/harness.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "exchange/mspdi_import.h"
#include "host/host.h"
#include "model/cost_model.h"
#include "model/globals.h"
#include "model/invariants.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/report.h"
#include "model/stores.h"
#include "plan/cost_screen.h"
#include "reports/queue.h"
#include "screen/keys.h"
#include "setup/organization.h"
#include "support/builders.h"
#include "support/headless.h"
#include "support/reset.h"
#include "track/entry.h"
#include "track/posting.h"
#include "ui/colours.h"
#include "ui/screen_reports.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"
#include "wbs/wbs_screen.h"

namespace qv::fuzz {

namespace fs = std::filesystem;

namespace {

test::ScriptTerminal term;
fs::path scratch, home;
std::string settings_image;
// The project the file targets complete a triple with, and the one the queue and the stores
// name ("p1"), as the program writes them.
std::string project_image[3];

constexpr int MAXEMP = 249;
constexpr int MAXCAT = 5;

void keys(std::initializer_list<int> codes) {
    term.script.clear();
    term.keys(codes);
}

// Answers for the messages a screen may show on the way: each waits for one key.
void answers(int n) {
    for (int i = 0; i < n; ++i) term.keys({K_ENTER});
}

void write_file(const std::string& name, std::string_view bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + name + " in the scratch directory");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The working directory as the program finds it: the delivered settings file and nothing else.
void fresh_directory() {
    for (const fs::directory_entry& e : fs::directory_iterator(scratch)) fs::remove_all(e.path());
    write_file(SETTINGS_FILE, settings_image);
}

void write_project(const std::string& base, const std::string (&files)[3]) {
    const std::vector<std::string> names = project_files(base);
    for (int i = 0; i < 3; ++i) write_file(names[i], files[i]);
}

void fresh_globals() {
    test::reset_globals();
    term.script.clear();
    set_terminal(&term);
    report_on_screen();
    set_host_today(host_date{1990, 6, 15});
    set_host_free_memory(64L << 20);
}

// The reports of a load, taken without a screen: only whether the settings came in is kept.
class load_reports : public reporter {
public:
    void error(const char*) override {}
    void settings_loaded() override { settings = true; }
    bool settings = false;
};

// Runs a load as a command-line mode does, with no terminal at all: a load that showed a frame or
// waited for a key would throw. The screens that follow take the settings' display and colours,
// as the start-up's screen does.
template <typename F> void alone(F&& load) {
    load_reports reports;
    set_terminal(nullptr);
    {
        const reports_to to(reports);
        load();
    }
    set_terminal(&term);
    if (reports.settings) setvmode();
}

// The state the start-up leaves before the main menu, as start_up() sets it.
std::string start() {
    std::string failure;
    alone([&] { failure = startup_load(); });
    p.ntasks = 0;
    d.view = 99;
    set_text(p.fname, " ");
    setmaxtasks();
    return failure;
}

// The invariants, and the fields of every task that a file may have damaged and that the
// program uses as indices.
std::string check_project() {
    std::string broken = check_loaded_invariants();
    if (!broken.empty()) return broken;
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        for (const resslot& r : k.res)
            if (r.emp > MAXEMP) return "task " + std::to_string(i) + " names employee " + std::to_string(r.emp);
        if (k.bcat > MAXCAT || k.mcat > MAXCAT) return "task " + std::to_string(i) + " has a category beyond 5";
    }
    return "";
}

bool within(double v, setting_range r) { return v >= r.min && v <= r.max; }

std::string check_settings() {
    if (s.dest != 1 || s.queue != 0) return "the destination or the queue kept from the file";
    const bool constants = within(sp.opt1, OPT1_RANGE) && within(sp.opt2, OPT2_RANGE) &&
                           within(sp.pen1, PEN_RANGE) && within(sp.pen2, PEN_RANGE) &&
                           within(sp.discount, DISCOUNT_RANGE) && within(sp.apdelay, DELAY_RANGE) &&
                           within(sp.ardelay, DELAY_RANGE);
    if (!constants) return "a constant outside its range";
    for (int k = 0; k < 6; ++k)
        if (!within(sp.burden[k], RATE_RANGE) || !within(sp.markup[k], RATE_RANGE))
            return "a burden or markup rate outside its range";
    for (const leaseentry& e : sp.leasetab)
        if (!within(e.lpay, LEASE_RANGE) || !within(e.ldep, LEASE_RANGE))
            return "a lease entry outside its range";
    return "";
}

// A store is kept as the file holds it, numbers outside the tables included; what the file
// does not cover is zero.
template <typename E, std::size_t N> std::string check_store(const E (&store)[N], std::string_view file) {
    std::string want(file.substr(0, sizeof store));
    want.resize(sizeof store, '\0');
    return image(store) == want ? "" : "the store in memory is not the file's image";
}

// Runs a screen (or any step that reads keys) with its script. An input can make a screen ask
// more than the script answers; such a run ends there, with nothing more to check.
template <typename F> bool ran(F&& step) {
    try {
        step();
        return true;
    } catch (const test::script_exhausted&) {
        return false;
    }
}

// The outline of a project: the WBS screen walked and left through the consistency check, then
// the cost screen over the figures the check computed.
std::string walk_project() {
    std::string broken = check_project();
    if (!broken.empty() || p.ntasks == 0) return broken;
    keys({K_DOWN, K_DOWN, K_PGDN, K_END, K_PGUP, K_CTRL_PGUP, K_HOME, K_CTRL_PGDN, 'q'});
    answers(8);
    if (!ran(planwbs)) return "";
    if (!(broken = check_project()).empty()) return "after the WBS screen: " + broken;
    keys({K_DOWN, K_END, K_UP, 'q'});
    answers(8);
    if (!ran(plancost)) return "";
    broken = check_project();
    return broken.empty() ? "" : "after the cost screen: " + broken;
}

std::string settings(std::string_view input) {
    write_file(SETTINGS_FILE, input);
    if (!start().empty()) return "";
    std::string broken = check_settings();
    if (!broken.empty()) return broken;
    // The organization screen over what was loaded, every field walked with Tab, then Esc.
    term.script.clear();
    for (int i = 0; i < 30; ++i) term.keys({K_TAB});
    term.keys({K_ESC});
    answers(4);
    ran(organization);
    return check_settings();
}

template <typename E, std::size_t N>
std::string store(const char* file, std::string_view input, E (&records)[N], void (*screen)()) {
    write_project("p1", project_image);
    write_file(file, input);
    if (!start().empty()) return "the delivered settings did not load";
    std::string broken = check_store(records, input);
    if (!broken.empty()) return broken;
    // The entries in use are shown one after another: the entry number typed, then round
    // through the last field back to it. Then the screen is left without saving, and the store
    // posted.
    term.script.clear();
    E free_entry{};
    const int16_t free_number = FREE_ENTRY;  // emp or sup, the first field of both entries
    std::memcpy(&free_entry, &free_number, sizeof free_number);
    int shown = 0;
    for (std::size_t i = 0; i < N && shown < 40; ++i) {
        if (image(records[i]) == image(E{}) || image(records[i]) == image(free_entry)) continue;
        ++shown;
        term.type(std::to_string(i));
        term.keys({K_UP, K_DOWN});
    }
    term.keys({K_ESC});
    if (!ran(screen)) return "";
    keys({});
    answers(60);
    if (!ran(post)) return "";
    return check_project();
}

std::string timesheets_target(std::string_view input) {
    return store(TIMESHEET_FILE, input, ts, timesheets);
}
std::string expenses_target(std::string_view input) {
    return store(EXPENSE_FILE, input, ex, expenses);
}

// A triple with one file replaced by the input; -1 takes the input as the whole triple.
std::string triple(std::string_view input, int which) {
    std::string files[3] = {project_image[0], project_image[1], project_image[2]};
    if (which >= 0) {
        files[which] = std::string(input);
    } else {
        const std::size_t ppp = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
        const std::size_t ddd = input.size() < 2 ? 0 : static_cast<unsigned char>(input[1]);
        std::string_view rest = input.substr(input.size() < 2 ? input.size() : 2);
        files[0] = rest.substr(0, ppp);
        rest.remove_prefix(files[0].size());
        files[1] = rest.substr(0, ddd);
        rest.remove_prefix(files[1].size());
        files[2] = rest;
    }
    write_project("f", files);
    if (!start().empty()) return "the delivered settings did not load";
    alone([] { load_new("f"); });
    return walk_project();
}

std::string project_ppp(std::string_view input) { return triple(input, 0); }
std::string project_ddd(std::string_view input) { return triple(input, 1); }
std::string project_ttt(std::string_view input) { return triple(input, 2); }
std::string project_whole(std::string_view input) { return triple(input, -1); }

// A task file inserted below the cursor of a small project, its capacity nearly reached, so
// that both the file's end and the capacity end an insertion.
std::string task_file(std::string_view input) {
    write_file("a.act", input);
    if (!start().empty()) return "the delivered settings did not load";
    test::open_project(test::sample_outline(8));
    set_host_free_memory(75000 + 40 * static_cast<long>(sizeof(task)));
    setmaxtasks();
    keys({K_DOWN, K_DOWN});
    if (!ran([] {
            enterwbs();
            wbscommand(K_DOWN);
            wbscommand(K_DOWN);
        }))
        return "";
    keys({'a', K_ENTER});
    answers(4);
    if (!ran([] { wbscommand(1111); })) return "";
    std::string broken = check_project();
    if (!broken.empty()) return "after the insertion: " + broken;
    keys({});
    answers(8);
    if (!ran([] { leaveplan(WBS_SCREEN); })) return "";
    broken = check_project();
    return broken.empty() ? "" : "after the consistency check: " + broken;
}

// The queue printed on the screen; each report that loads p1 waits at its pages, where Esc
// ends it.
std::string queue(std::string_view input) {
    write_project("p1", project_image);
    write_file(QUEUE_FILE, input);
    if (!start().empty()) return "the delivered settings did not load";
    term.script.clear();
    term.keys({K_ENTER});
    for (int i = 0; i < 400; ++i) term.keys({K_ESC});
    if (!ran(print_queu)) return "";
    std::string broken = check_project();
    if (!broken.empty()) return broken;
    std::string left;
    if (!read_file(QUEUE_FILE, left) || !left.empty()) return "the queue was not emptied";
    return "";
}

// An MSPDI document imported as --import imports it. A refused one leaves no project; an
// imported one holds what the program holds of its own projects, so that saving and loading it
// again repairs nothing; then the screens run over it.
std::string mspdi_import(std::string_view input) {
    if (!start().empty()) return "the delivered settings did not load";
    const std::string why = import_mspdi(input, "f", [](const std::string&) {});
    if (!why.empty()) return p.ntasks == 0 ? "" : "a refused import left a project: " + why;
    std::string broken = check_project();
    if (!broken.empty()) return broken;
    std::vector<std::string> records;
    for (int i = 0; i < p.ntasks; ++i) records.emplace_back(image(*t[i]));
    if (save_project_as("f") != 0) return "the import could not be saved";
    keys({});
    answers(4);
    if (!ran([] { load_new("f"); })) return "";
    for (int i = 0; i < p.ntasks && i < static_cast<int>(records.size()); ++i)
        if (image(*t[i]) != records[i]) return "loading the import repaired task " + std::to_string(i);
    if (p.ntasks != static_cast<int>(records.size())) return "the import did not load back";
    return walk_project();
}

// The sample project as saved by the program, the other files of a triple.
void make_project_image() {
    sample_project(12);
    if (save_project() != 0) throw std::runtime_error("the sample project could not be saved");
    const std::vector<std::string> names = project_files("f");
    for (int i = 0; i < 3; ++i) {
        if (!read_file(names[i], project_image[i])) throw std::runtime_error("no " + names[i]);
        delete_file(names[i]);
    }
    freetasks();
}

}  // namespace

void sample_project(int n) {
    std::vector<test::taskdef> tasks = test::sample_outline(n);
    tasks[3].type = 'S';
    test::open_project(tasks);
    t[2]->dep[0] = {t[1]->chrg, 1, 9, 100};
    t[5]->dep[1] = {t[4]->chrg, 4, 5, 50};
    t[4]->res[0] = {3, 10, 20, 40};
    t[4]->cost = 1200;
    t[7]->dcharged = 500;
    t[7]->hbilled = 75;
    rollup();
    set_text(p.fname, "f");
    p.changed = 0;
}

const target targets[] = {
    {"settings", settings},       {"timesheets", timesheets_target},
    {"expenses", expenses_target}, {"project_ppp", project_ppp},
    {"project_ddd", project_ddd}, {"project_ttt", project_ttt},
    {"project", project_whole},   {"task_file", task_file},
    {"queue", queue},             {"mspdi_import", mspdi_import},
};
const int target_count = sizeof targets / sizeof targets[0];

const target* target_named(std::string_view name) {
    for (const target& t : targets)
        if (name == t.name) return &t;
    return nullptr;
}

void prepare(const std::string& settings_file) {
    if (!scratch.empty()) return;
    if (!read_file(settings_file, settings_image) || settings_image.size() != SETTINGS_BYTES)
        throw std::runtime_error("no delivered settings file at " + settings_file);
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    fs::path base = fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
    std::string tmpl = (base / "qvfuzz.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no scratch directory");
    scratch = tmpl;
    home = fs::current_path();
    fs::current_path(scratch);
    fresh_directory();
    fresh_globals();
    if (!start().empty()) throw std::runtime_error("the delivered settings did not load");
    make_project_image();
}

std::string run(const target& which, std::string_view input) {
    fresh_directory();
    fresh_globals();
    std::string broken = which.run(input);
    term.script.clear();
    freetasks();
    return broken;
}

void finish() {
    if (scratch.empty()) return;
    set_terminal(nullptr);
    set_host_today(std::nullopt);
    set_host_free_memory(std::nullopt);
    fs::current_path(home);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    scratch.clear();
}

}  // namespace qv::fuzz
