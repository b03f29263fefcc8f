// Writes the seed inputs of the fuzz targets into fuzz/seeds/<target>/: files made by the
// program's own writers, and files at the boundaries of each format. Run from the fuzz build:
//   build-fuzz/fuzz/fuzz_seeds fuzz/seeds
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "exchange/mspdi.h"
#include "host/host.h"
#include "model/cost_model.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "reports/queue.h"
#include "screen/keys.h"
#include "fuzz/harness.h"
#include "support/headless.h"
#include "wbs/range.h"

namespace fs = std::filesystem;
using namespace qv;

namespace {

fs::path out;

void seed(const std::string& target, const std::string& name, std::string_view bytes) {
    fs::create_directories(out / target);
    std::FILE* f = std::fopen((out / target / name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string read(const std::string& name) {
    std::string bytes;
    read_file(name, bytes);
    return bytes;
}

void settings_seeds() {
    std::string delivered = read(SETTINGS_FILE);
    seed("settings", "delivered", delivered);
    seed("settings", "short", delivered.substr(0, SETTINGS_BYTES - 1));
    seed("settings", "long", delivered + '\0');
    // Written back by the program's writer after a change of every kind of field.
    set_text(s.company, "A company name of forty characters, full");
    std::memset(s.addr[0], 'x', sizeof s.addr[0]);  // no terminator
    sp.employees[249].rate = 32767;
    sp.burden[5] = 9.99;
    sp.leasetab[119] = {99, 99};
    save_settings();
    seed("settings", "written", read(SETTINGS_FILE));
    // Constants beyond their ranges, and numbers that are no numbers.
    sp.opt1 = std::numeric_limits<double>::quiet_NaN();
    sp.opt2 = 1e300;
    sp.pen1 = -std::numeric_limits<double>::infinity();
    sp.markup[0] = -1;
    sp.apdelay = 255;
    sp.leasetab[1].lpay = std::numeric_limits<float>::infinity();
    s.dest = 0;
    s.queue = 1;
    std::string wild(image(s));
    wild.append(image(sp));
    seed("settings", "out_of_range", wild);
}

template <typename E, std::size_t N>
void store_seeds(const char* target, const char* file, E (&records)[N], bool (*save)()) {
    std::string written = read(file);
    seed(target, "free", written);
    seed(target, "empty", "");
    seed(target, "part_entry", written.substr(0, sizeof(E) + 3));
    seed(target, "long", written + "xyz");
    // Entries on the project the target posts to, one outside the tables, one without the
    // terminator of its project name.
    std::memcpy(&records[0].proj, "p1", 3);
    records[0].chrg = 4;
    std::memcpy(&records[1].proj, "p1", 3);
    records[1].chrg = 7;
    std::memset(records[2].proj, 'q', sizeof records[2].proj);
    records[2].chrg = 1;
    records[N - 1] = records[0];
    save();
    seed(target, "entries", read(file));
}

void timesheet_seeds() {
    store_seeds("timesheets", TIMESHEET_FILE, ts, save_timesheets);
    ts[0].emp = 3;
    ts[0].worked = 125;
    ts[0].billed = 100;
    ts[1].emp = 250;  // beyond the employee table
    ts[1].billed = -35;
    ts[2].emp = -1;
    ts[2].worked = 32767;
    save_timesheets();
    seed("timesheets", "numbers", read(TIMESHEET_FILE));
}

void expense_seeds() {
    store_seeds("expenses", EXPENSE_FILE, ex, save_expenses);
    ex[0].sup = 5;
    ex[0].amount = 150;
    ex[1].sup = 100;  // beyond the supplier table
    ex[1].amount = -32000;
    ex[2].sup = -32768;
    save_expenses();
    seed("expenses", "numbers", read(EXPENSE_FILE));
}

using fuzz::sample_project;

std::string files[3];

void saved(const char* name) {
    set_text(p.fname, name);
    save_project();
    const std::vector<std::string> names = project_files(name);
    for (int i = 0; i < 3; ++i) files[i] = read(names[i]);
}

// The whole triple as the project target takes it: the lengths of the first two files, then
// the three files.
std::string whole(const std::string (&f)[3]) {
    std::string bytes;
    bytes += static_cast<char>(f[0].size());
    bytes += static_cast<char>(f[1].size());
    return bytes + f[0] + f[1] + f[2];
}

void project_seeds() {
    sample_project(12);
    saved("f");
    seed("project_ppp", "written", files[0]);
    seed("project_ppp", "short", files[0].substr(0, 73));
    seed("project_ppp", "version", "Quorvanteria 0.9" + files[0].substr(16));
    seed("project_ddd", "written", files[1]);
    seed("project_ddd", "short", files[1].substr(0, 57));
    seed("project_ttt", "written", files[2]);
    seed("project_ttt", "no_spare", files[2].substr(0, 13 * sizeof(task)));
    seed("project_ttt", "one_short", files[2].substr(0, 13 * sizeof(task) - 1));
    seed("project", "written", whole(files));

    // A header that claims the whole table, and one that claims none.
    projhdr h = p;
    h.ntasks = MAXTASKS;
    seed("project_ppp", "full_table", std::string(version, 16) + std::string(image(h)));
    h.ntasks = 0;
    seed("project_ppp", "no_tasks", std::string(version, 16) + std::string(image(h)));
    h.ntasks = -1;
    seed("project_ppp", "negative", std::string(version, 16) + std::string(image(h)));

    // A view split in two with a flagged range and the Gantt window by months, and tasks that
    // name hints, levels and employees outside their bounds.
    d.wtop = 9;
    d.wbot = 16;
    d.crow = 10;
    for (int r = 0; r < 17; ++r) d.row[r] = static_cast<int16_t>(r < 8 ? r : r == 8 ? -1 : r - 8);
    d.flag1 = 2;
    d.flag2 = 5;
    d.gscale = 30;
    d.gdays = 6;
    t[3]->level = 9;
    t[6]->level = 0;
    t[8]->dep[7] = {999, 1500, 0, 0};
    t[9]->res[4] = {255, -1, 1 << 30, -2};
    t[9]->bcat = 200;
    std::memset(t[10]->name, 'N', sizeof t[10]->name);  // no terminator
    t[11]->penalty = std::numeric_limits<double>::quiet_NaN();
    t[11]->sdate = -32768;
    t[11]->edate = 32767;
    p.nextchrg = 3;  // below charge numbers in use
    saved("f");
    seed("project_ddd", "split_flags", files[1]);
    seed("project_ttt", "damaged", files[2]);
    seed("project", "damaged", whole(files));

    // The largest project: 1499 tasks, only the triple's head kept small, so the seed stays
    // small: its ".ttt" is left out and the load stops at it.
    sample_project(MAXTASKS - 1);
    saved("f");
    std::string big[3] = {files[0], files[1], ""};
    seed("project", "full_table_no_tasks", whole(big));
}

void task_file_seeds() {
    sample_project(12);
    test::ScriptTerminal term;
    set_terminal(&term);
    // Extract as the WBS screen writes it: the range flagged, the name typed.
    d.flag1 = 2;
    d.flag2 = 9;
    term.type("a");
    term.keys({K_ENTER, 'y', K_ENTER});
    extract();
    std::string written = read("a.act");
    seed("task_file", "written", written);
    seed("task_file", "version_only", written.substr(0, 16));
    seed("task_file", "short_version", written.substr(0, 15));
    seed("task_file", "part_record", written.substr(0, 16 + sizeof(task) + 100));
    seed("task_file", "wrong_version", "Quorvanteria 0.9" + written.substr(16));
    // Records that name levels, hints and employees outside their bounds.
    std::string bad = written;
    bad[16 + offsetof(task, level)] = 0;
    bad[16 + sizeof(task) + offsetof(task, level)] = static_cast<char>(200);
    bad[16 + offsetof(task, res)] = static_cast<char>(250);
    bad[16 + offsetof(task, dep) + 2] = static_cast<char>(0xff);
    seed("task_file", "damaged", bad);
    set_terminal(nullptr);
}

void queue_seeds() {
    std::string all;
    const char* reports[] = {"hierarchy_report", "task_schedule_report", "dep_def_report",
                             "risk_report", "income_report"};
    for (const char* r : reports) queue_request(r, "p1");
    seed("queue", "written", read(QUEUE_FILE));
    seed("queue", "empty", "");
    seed("queue", "no_project_line", "risk_report\n");
    seed("queue", "unknown_names", "no_such_report\np1\nrisk_report\nnone\n");
    seed("queue", "long_lines", std::string(38, 'r') + "\n" + std::string(39, 'p') + "\n" +
                                    std::string(60, 'x') + "\nrisk_report\np1");
}

// A document as Microsoft Project saves one: the project summary task, a null task, outline
// numbers without levels, a level past 9, every link type with lags, a milestone, costs, and
// resources of which one is an employee of the delivered settings.
constexpr const char* MS_PROJECT_DOCUMENT = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Project xmlns="http://schemas.microsoft.com/project">
 <SaveVersion>14</SaveVersion><Name>Bridge.xml</Name><Title>Bridge</Title><Manager>Ann</Manager>
 <StartDate>2025-03-03T08:00:00</StartDate><MinutesPerDay>480</MinutesPerDay>
 <Tasks>
  <Task><UID>0</UID><ID>0</ID><Name>Bridge</Name><OutlineNumber>0</OutlineNumber><OutlineLevel>0</OutlineLevel>
   <Start>2025-03-03T08:00:00</Start><Finish>2025-04-04T17:00:00</Finish></Task>
  <Task><UID>1</UID><ID>1</ID><Name>Foundations</Name><OutlineNumber>1</OutlineNumber>
   <Start>2025-03-03T08:00:00</Start><Finish>2025-03-14T17:00:00</Finish><Duration>PT80H0M0S</Duration>
   <Summary>1</Summary></Task>
  <Task><UID>2</UID><ID>2</ID><Name>Pi&#233;r &amp; piles &#x2013; north bank, phase one</Name><OutlineNumber>1.1</OutlineNumber>
   <Start>2025-03-03T08:00:00</Start><Finish>2025-03-07T17:00:00</Finish><Duration>PT40H0M0S</Duration>
   <PercentComplete>60</PercentComplete><Cost>1250050</Cost></Task>
  <Task><UID>3</UID><ID>3</ID><IsNull>1</IsNull></Task>
  <Task><UID>4</UID><ID>4</ID><Name>Deck</Name><OutlineLevel>2</OutlineLevel>
   <Start>2025-03-10T08:00:00</Start><Finish>2025-03-18T12:00:00</Finish><Duration>PT52H0M0S</Duration>
   <PredecessorLink><PredecessorUID>2</PredecessorUID><Type>1</Type></PredecessorLink>
   <PredecessorLink><PredecessorUID>2</PredecessorUID><Type>3</Type><LinkLag>4800</LinkLag><LagFormat>7</LagFormat></PredecessorLink>
   <PredecessorLink><PredecessorUID>3</PredecessorUID><Type>0</Type></PredecessorLink></Task>
  <Task><UID>5</UID><ID>5</ID><Name>Cables</Name><OutlineLevel>12</OutlineLevel>
   <Start>2025-03-19T08:00:00</Start><Finish>2025-03-20T00:00:00</Finish>
   <PredecessorLink><PredecessorUID>4</PredecessorUID><Type>2</Type><LinkLag>-2400</LinkLag></PredecessorLink>
   <PredecessorLink><PredecessorUID>99</PredecessorUID></PredecessorLink></Task>
  <Task><UID>6</UID><ID>6</ID><Name>Opening</Name><OutlineLevel>1</OutlineLevel><Milestone>1</Milestone>
   <Start>2025-04-04T17:00:00</Start><Finish>2025-04-04T17:00:00</Finish><Duration>PT0H0M0S</Duration>
   <PredecessorLink><PredecessorUID>1</PredecessorUID><Type>0</Type><LinkLag>9600</LinkLag></PredecessorLink></Task>
 </Tasks>
 <Resources>
  <Resource><UID>1</UID><ID>1</ID><Name>Engineer</Name></Resource>
  <Resource><UID>2</UID><ID>2</ID><Name>Crane hire</Name></Resource>
 </Resources>
 <Assignments>
  <Assignment><UID>1</UID><TaskUID>2</TaskUID><ResourceUID>1</ResourceUID><Work>PT40H0M0S</Work></Assignment>
  <Assignment><UID>2</UID><TaskUID>4</TaskUID><ResourceUID>2</ResourceUID><Work>PT16H30M0S</Work></Assignment>
  <Assignment><UID>3</UID><TaskUID>4</TaskUID><ResourceUID>1</ResourceUID><Work>PT52H0M0S</Work></Assignment>
 </Assignments>
</Project>
)";

// UTF-16 little-endian with its byte order mark, of a text that is ASCII.
std::string utf16(std::string_view ascii) {
    std::string out = "\xff\xfe";
    for (char c : ascii) out += {c, '\0'};
    return out;
}

void mspdi_import_seeds() {
    sample_project(12);
    const std::vector<plan_link> links = plan_links();
    const std::string exported = mspdi_document(links, float_of_plan(links));
    seed("mspdi_import", "export", exported);
    seed("mspdi_import", "truncated", exported.substr(0, exported.size() / 2));
    seed("mspdi_import", "ms_project", MS_PROJECT_DOCUMENT);
    std::string wide = MS_PROJECT_DOCUMENT;
    wide.replace(wide.find("UTF-8"), 5, "UTF-16");
    const std::size_t dash = wide.find("&#x2013;");
    wide.replace(dash, 8, "-");
    seed("mspdi_import", "utf16", utf16(wide));
    seed("mspdi_import", "prefixed",
         "<m:Project xmlns:m=\"http://schemas.microsoft.com/project\"><m:StartDate>1987-01-01"
         "</m:StartDate><m:Tasks><m:Task><m:UID>1</m:UID><m:Name>Far</m:Name><m:OutlineLevel>1"
         "</m:OutlineLevel><m:Start>1987-01-01T00:00:00</m:Start><m:Finish>2074-08-10T23:59:59"
         "</m:Finish></m:Task></m:Tasks></m:Project>");
    seed("mspdi_import", "entities",
         "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c SYSTEM \"file:///etc/passwd\">]><Project "
         "xmlns=\"http://schemas.microsoft.com/project\"><Title>&b;&c;</Title></Project>");
    freetasks();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    out = fs::absolute(argv[1]);
    std::string tmpl = (fs::temp_directory_path() / "qvseeds.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    fs::copy_file(QV_SETTINGS_FILE, fs::path(tmpl) / SETTINGS_FILE);
    fs::current_path(tmpl);
    set_host_today(host_date{1990, 6, 15});
    set_host_free_memory(64L << 20);
    if (!startup_load().empty()) return 1;
    free_timesheets();
    free_expenses();
    save_timesheets();
    save_expenses();

    settings_seeds();
    timesheet_seeds();
    expense_seeds();
    project_seeds();
    task_file_seeds();
    queue_seeds();
    mspdi_import_seeds();
    fs::current_path("/");
    fs::remove_all(tmpl);
    return 0;
}
