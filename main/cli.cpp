// Parsing the command line and running its mode: the project is read by the program's own
// loader, whose reports go to standard error; nothing is drawn.
#include "main/cli.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "exchange/csv.h"
#include "exchange/fields.h"
#include "exchange/float_table.h"
#include "exchange/html.h"
#include "exchange/mspdi.h"
#include "exchange/mspdi_import.h"
#include "exchange/status.h"
#include "host/host.h"
#include "model/baseline.h"
#include "model/calendar.h"
#include "model/earned_value.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/report.h"
#include "model/schedule_links.h"
#include "model/stores.h"

namespace qv {

namespace {
constexpr const char* USAGE = "usage: quorvanteria [--help | --version | --export NAME --format "
                              "mspdi|csv|html [--output FILE] | --import FILE --name NAME [--replace] | "
                              "--critical NAME | --schedule NAME | --baseline NAME [--replace]"
                              " | --status NAME [--date YYYY-MM-DD] [--format text|csv]"
                              " [--output FILE]]\n";

constexpr const char* HELP =
    "\n"
    "Without arguments the program is the full-screen planner in this terminal. With one of\n"
    "these it works on the project files of the working directory (NAME.ppp, NAME.ddd and\n"
    "NAME.ttt) and writes text, or with --import a project:\n"
    "\n"
    "  --help             this text\n"
    "  --version          the version\n"
    "  --export NAME      project NAME for another planner or a spreadsheet, with the float\n"
    "                     of every task:\n"
    "    --format mspdi   Microsoft Project XML (MSPDI, UTF-8), which Microsoft Project, GNOME\n"
    "                     Planner, ProjectLibre and others import\n"
    "    --format csv     CSV (RFC 4180, UTF-8), a header row and one row a task\n"
    "    --format html    a web page (HTML5, UTF-8, self-contained) with the Gantt chart, the\n"
    "                     monthly cash flow and the table of tasks, for a browser or print;\n"
    "                     with a baseline, its bars and the earned value month by month\n"
    "    --output FILE    into FILE instead of standard output\n"
    "  --import FILE      Microsoft Project XML (MSPDI, UTF-8 or UTF-16) from FILE, as another\n"
    "                     planner or --export saved it, with its tasks, levels, dates, links,\n"
    "                     costs and the work of the settings' employees:\n"
    "    --name NAME      as the project NAME\n"
    "    --replace        in place of a project NAME that is there already\n"
    "                     What the import approximates is told on standard error.\n"
    "  --critical NAME    the tasks on the critical path of project NAME and the total and\n"
    "                     free float of every task, in days\n"
    "  --schedule NAME    project NAME scheduled from its links, as F9 on the schedule\n"
    "                     screen does it, and saved\n"
    "  --baseline NAME    keeps the plan of project NAME as it stands in NAME.bln: each task's\n"
    "                     start, end and crashed cost\n"
    "    --replace        replaces a baseline kept before\n"
    "  --status NAME      the earned value of every task of project NAME and of the project\n"
    "                     against its baseline, in whole dollars:\n"
    "    --date DATE      on DATE (YYYY-MM-DD) instead of today\n"
    "    --format text    a table (the default)\n"
    "    --format csv     CSV with the variances and the status of each task\n"
    "    --output FILE    into FILE instead of standard output\n"
    "\n"
    "A link from task i to task j at q percent holds j's start at or after i's start plus\n"
    "floor(q x i's duration / 100) days. A task's total float is how many days its start may\n"
    "slip before it holds back a linked task beyond that task's own float or ends after its\n"
    "parent; its free float, how many days it may slip before it holds back any task or ends\n"
    "after its parent. A task with total float 0 or less is critical. Tasks on a cycle of links\n"
    "are named on standard error and get no float.\n"
    "\n"
    "BAC is a task's crashed cost in the baseline; PV the part of it planned by the date (as\n"
    "much of the baseline's days as have gone by); EV the part earned (BAC x percent\n"
    "complete); AC the dollars charged. SV = EV - PV, CV = EV - AC, SPI = EV / PV,\n"
    "CPI = EV / AC, EAC = BAC / CPI, VAC = BAC - EAC. A task with sub-tasks and the project\n"
    "sum their leaf tasks. A task added since the baseline is new; one no longer there is\n"
    "listed as removed with its BAC.\n"
    "\n"
    "Exit status: 0 done, 1 a project, settings, baseline or imported file that cannot be read,\n"
    "a baseline there already without --replace, a project that cannot be saved, an output that\n"
    "cannot be written or an import that writes nothing, 2 arguments not understood.\n";

enum class mode { none, help, version, export_, import_, critical, schedule, baseline, status };

constexpr std::size_t NAME_WIDTH = sizeof projhdr::fname - 1;

struct request {
    mode chosen = mode::none;
    std::string name;  // the project, or the file an import reads
    std::optional<std::string> format, output, project, replace, date;
};

// The options: the mode each one chooses, or for a mode's own options where the request keeps
// them; and whether a value follows it.
struct option {
    std::string_view word;
    mode chooses;
    bool takes_value;
    std::optional<std::string> request::*slot = nullptr;
};
constexpr option options[] = {
    {"--help", mode::help, false},
    {"--version", mode::version, false},
    {"--export", mode::export_, true},
    {"--import", mode::import_, true},
    {"--critical", mode::critical, true},
    {"--schedule", mode::schedule, true},
    {"--baseline", mode::baseline, true},
    {"--status", mode::status, true},
    {"--format", mode::none, true, &request::format},
    {"--output", mode::none, true, &request::output},
    {"--name", mode::none, true, &request::project},
    {"--replace", mode::none, false, &request::replace},
    {"--date", mode::none, true, &request::date},
};

// The day number of a date YYYY-MM-DD of the calendar's years 1987 to 2086; -1 for any other
// text.
int day_of(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return -1;
    for (size_t k : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[k] < '0' || text[k] > '9') return -1;
    const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)),
              day = std::stoi(text.substr(8, 2));
    if (year < 1987 || year > 2086 || month < 1 || month > 12 || day < 1) return -1;
    const int n = dton(day, month, year);
    const civil_date back = date_of(n);
    return back.month == month && back.day == day ? n : -1;
}

// What the options given beside the mode make of it; an empty string when they fit it.
std::string fits_mode(const request& r) {
    const bool exports = r.chosen == mode::export_, status = r.chosen == mode::status,
               imports = r.chosen == mode::import_, keeps = r.chosen == mode::baseline;
    if (r.project && !imports) return "--name goes with --import";
    if (r.replace && !imports && !keeps) return "--replace goes with --import or --baseline";
    if (r.date && !status) return "--date goes with --status";
    if (r.chosen == mode::none || ((r.format || r.output) && !exports && !status))
        return "--format and --output go with --export or --status";
    if (imports && !r.project) return "--import needs --name NAME";
    if (r.project && (r.project->empty() || r.project->size() > NAME_WIDTH ||
                      project_name(*r.project) != *r.project))
        return "--name takes a project name of 1 to " + std::to_string(NAME_WIDTH) +
               " characters";
    if (exports && !r.format)
        return "--export needs --format mspdi, --format csv or --format html";
    if (exports && *r.format != "mspdi" && *r.format != "csv" && *r.format != "html")
        return "unknown format: " + *r.format + " (mspdi, csv or html)";
    if (status && r.format && *r.format != "text" && *r.format != "csv")
        return "unknown format: " + *r.format + " (text or csv)";
    if (r.date && day_of(*r.date) < 0)
        return "not a date from 1987 to 2086 as YYYY-MM-DD: " + *r.date;
    return "";
}

// Reads the arguments into a request; an empty string when they make one, else why not.
std::string parse(const std::vector<std::string>& args, request& r) {
    for (size_t a = 0; a < args.size(); ++a) {
        const std::string_view arg = args[a];
        const size_t equals = arg.find('=');
        const std::string_view word = arg.substr(0, equals);
        const option* o = nullptr;
        for (const option& candidate : options)
            if (arg.starts_with("--") && candidate.word == word) o = &candidate;
        if (!o)
            return std::string(arg.starts_with("-") ? "unknown option: "
                                                    : "unexpected argument: ") +
                   std::string(arg);
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            if (!o->takes_value) return std::string(word) + " takes no value";
            value = std::string(arg.substr(equals + 1));
        } else if (o->takes_value) {
            if (a + 1 == args.size()) return std::string(word) + " needs a value";
            value = args[++a];
        }
        if (o->slot) {
            std::optional<std::string>& slot = r.*(o->slot);
            if (slot) return std::string(word) + " is given twice";
            slot = value.value_or("");
            continue;
        }
        if (r.chosen != mode::none)
            return "one of --help, --version, --export, --import, --critical, --schedule, "
                   "--baseline and --status at a time";
        r.chosen = o->chooses;
        if (value) r.name = *value;
    }
    return fits_mode(r);
}

// The model's messages as lines of err that name the project; its progress is not shown.
class message_lines : public reporter {
public:
    message_lines(const std::string& name, std::ostream& err) : name(name), err(err) {}
    void error(const char* text) override {
        err << "quorvanteria: " << name << ": " << text << '\n';
        said = true;
    }
    bool said = false;

private:
    const std::string& name;
    std::ostream& err;
};

// Loads the project through the program's loader; its messages, and the one for a project
// that is not there, go to err.
bool load(const std::string& name, std::ostream& err) {
    message_lines lines(name, err);
    const reports_to to(lines);
    load_new(name);
    if (p.ntasks > 0) return true;
    if (!lines.said) err << "quorvanteria: " << name << ": File opening error.\n";
    return false;
}

// With WBS "1.2" and name "Design" the title is "1.2 Design"; without a WBS it is the name alone.
std::string task_title(int i) {
    const std::string wbs = entered(t[i]->wbs);
    const std::string name = entered(t[i]->name);
    return wbs.empty() ? name : wbs + " " + name;
}

// Each cycle's tasks on a line of err, after what became of them.
void report_cycles(const std::string& name, const std::vector<std::vector<int>>& cycles,
                   const char* what, std::ostream& err) {
    for (const std::vector<int>& cycle : cycles) {
        err << "quorvanteria: " << name << ": tasks on a cycle of links, " << what << ":";
        for (size_t k = 0; k < cycle.size(); ++k) err << (k ? ", " : " ") << task_title(cycle[k]);
        err << '\n';
    }
}

// Writes the text where it was asked for; a file is replaced whole or not at all, a device, a
// FIFO or a socket written into as it is.
bool deliver(const std::string& text, const std::optional<std::string>& output, std::ostream& out,
             std::ostream& err) {
    if (output) {
        if (write_output(*output, text)) return true;
        err << "quorvanteria: " << *output << ": File saving error.\n";
        return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (out) return true;
    err << "quorvanteria: standard output: File saving error.\n";
    return false;
}

// Reads the baseline of project `name`; what is wrong with it goes to err, naming its file.
baseline_found read_kept(const std::string& name, baseline& kept, std::ostream& err) {
    const std::string base = project_name(name), file = baseline_file(base);
    message_lines lines(file, err);
    const reports_to to(lines);
    return load_baseline(base, kept);
}

// The program's date, or -1 after saying that the system's is none it can count.
int today_or_said(std::ostream& err) {
    const int day = today();
    if (day < 0) err << "quorvanteria: DOS date not valid.\n";
    return day;
}

int keep_baseline(const request& r, std::ostream& err) {
    const std::string base = project_name(r.name), file = baseline_file(base);
    if (!r.replace && file_exists(file)) {
        err << "quorvanteria: " << file
            << ": a baseline is there already (--replace replaces it)\n";
        return 1;
    }
    const int taken = today_or_said(err);
    if (taken < 0) return 1;
    if (save_baseline(base, baseline_of_project(taken))) return 0;
    err << "quorvanteria: " << file << ": File saving error.\n";
    return 1;
}

int report_status(const request& r, std::ostream& out, std::ostream& err) {
    baseline kept;
    const baseline_found found = read_kept(r.name, kept, err);
    if (found == baseline_found::missing)
        err << "quorvanteria: " << baseline_file(project_name(r.name))
            << ": no baseline (--baseline " << r.name << " keeps one)\n";
    if (found != baseline_found::read) return 1;
    const int day = r.date ? day_of(*r.date) : today_or_said(err);
    if (day < 0) return 1;
    const earned_value ev = earned_value_of(kept, day);
    const std::string text =
        r.format == "csv" ? status_csv(ev, kept) : status_table(ev, kept, day);
    return deliver(text, r.output, out, err) ? 0 : 1;
}

// The warnings of an import, shown once the project is saved: the first ones, then how many
// more there were.
class warnings {
public:
    static constexpr std::size_t SHOWN = 20;
    void add(const std::string& line) {
        if (lines.size() < SHOWN)
            lines.push_back(line);
        else
            ++more;
    }
    void show(const std::string& file, std::ostream& err) const {
        for (const std::string& line : lines) err << "quorvanteria: " << file << ": " << line << '\n';
        if (more > 0)
            err << "quorvanteria: " << file << ": " << more << " more warning" << (more > 1 ? "s" : "")
                << '\n';
    }

private:
    std::vector<std::string> lines;
    long long more = 0;
};

bool project_exists(const std::string& name) {
    for (const std::string& file : project_files(name))
        if (file_exists(file)) return true;
    return false;
}

// The import writes the project through the one save of the three files, or nothing; the
// settings name the employees and are never written.
int import_project(const request& r, std::ostream& err) {
    const std::string& file = r.name;
    const std::string& name = *r.project;
    const std::string failure = startup_load();
    if (!failure.empty()) {
        err << "quorvanteria: " << failure << '\n';
        return 1;
    }
    const auto refused = [&](const std::string& why) {
        freetasks();
        err << "quorvanteria: " << file << ": " << why << '\n';
        return 1;
    };
    if (!r.replace && project_exists(name))
        return refused("project " + name + " is there already (--replace replaces it)");
    std::string bytes;
    std::string why = read_import_file(file, bytes);
    if (!why.empty()) return refused(why);
    warnings told;
    why = import_mspdi(bytes, std::filesystem::path(file).stem().string(),
                       [&](const std::string& line) { told.add(line); });
    if (!why.empty()) return refused(why);
    set_text(p.fname, name);
    if (save_project() != 0) return refused("project " + name + ": File saving error.");
    if (name.size() > sizeof tsentry::proj - 1) told.add("Name too long for tracking.");
    told.show(file, err);
    return 0;
}

// The project scheduled from its links and saved under the name it was loaded by, not changed,
// as every save stores it; what moved on out, the tasks on a cycle on err.
int schedule(const std::string& name, std::ostream& out, std::ostream& err) {
    const links_schedule done = schedule_from_links();
    report_cycles(name, done.cycles, "left where they are", err);
    p.changed = 0;
    if (save_project_as(project_name(name)) != 0) {
        err << "quorvanteria: " << name << ": File saving error.\n";
        return 1;
    }
    return deliver(moved_line(done.moved) + "\n", {}, out, err) ? 0 : 1;
}

int run(const request& r, std::ostream& out, std::ostream& err) {
    if (r.chosen == mode::help || r.chosen == mode::version) {
        const std::string text = r.chosen == mode::help ? std::string(USAGE) + HELP
                                                        : std::string(version) + "\n";
        return deliver(text, {}, out, err) ? 0 : 1;
    }
    if (r.chosen == mode::import_) return import_project(r, err);
    if (r.chosen == mode::export_ || r.chosen == mode::schedule) {
        // The resources are the employees of the settings; the web page's company and its
        // evaluation's payment delays and lease table are theirs too, and the check that the
        // scheduling ends with figures durations, penalties and risks with its constants.
        const std::string failure = startup_load();
        if (!failure.empty()) {
            err << "quorvanteria: " << failure << '\n';
            return 1;
        }
    }
    if (!load(r.name, err)) return 1;
    if (r.chosen == mode::schedule) return schedule(r.name, out, err);
    if (r.chosen == mode::baseline) return keep_baseline(r, err);
    if (r.chosen == mode::status) return report_status(r, out, err);
    const std::vector<plan_link> links = plan_links();
    const plan_float floats = float_of_plan(links);
    report_cycles(r.name, floats.cycles, "given no float", err);
    std::string text;
    if (r.chosen == mode::critical) {
        text = float_table(floats);
    } else if (*r.format == "mspdi" || *r.format == "html") {
        // A baseline, where there is one, goes with the tasks.
        baseline kept;
        const baseline_found found = read_kept(r.name, kept, err);
        if (found == baseline_found::failed) return 1;
        const baseline* with = found == baseline_found::read ? &kept : nullptr;
        text = *r.format == "mspdi" ? mspdi_document(links, floats, with)
                                    : html_page(links, floats, today(), with);
    } else {
        text = csv_document(links, floats);
    }
    return deliver(text, r.output, out, err) ? 0 : 1;
}
}  // namespace

int command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    request r;
    const std::string wrong = parse(args, r);
    // An empty string means the arguments were understood; otherwise nothing is run or written to
    // out.
    if (!wrong.empty()) {
        err << "quorvanteria: " << wrong << '\n' << USAGE;
        return 2;
    }
    return run(r, out, err);
}

}  // namespace qv
