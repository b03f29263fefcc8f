// Parsing the command line and running its mode: the project is read by the program's own
// loader, whose reports go to standard error; nothing is drawn.
#include "main/cli.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "export/csv.h"
#include "export/fields.h"
#include "export/float_table.h"
#include "export/mspdi.h"
#include "export/mspdi_import.h"
#include "host/host.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/report.h"
#include "model/stores.h"

namespace qv {

namespace {
constexpr const char* USAGE = "usage: quorvanteria [--help | --version | --export NAME --format "
                              "mspdi|csv [--output FILE] | --import FILE --name NAME [--replace] | "
                              "--critical NAME]\n";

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
    "    --output FILE    into FILE instead of standard output\n"
    "  --import FILE      Microsoft Project XML (MSPDI, UTF-8 or UTF-16) from FILE, as another\n"
    "                     planner or --export saved it, with its tasks, levels, dates, links,\n"
    "                     costs and the work of the settings' employees:\n"
    "    --name NAME      as the project NAME\n"
    "    --replace        in place of a project NAME that is there already\n"
    "                     What the import approximates is told on standard error.\n"
    "  --critical NAME    the tasks on the critical path of project NAME and the total and\n"
    "                     free float of every task, in days\n"
    "\n"
    "A link from task i to task j at q percent holds j's start at or after i's start plus\n"
    "floor(q x i's duration / 100) days. A task's total float is how many days its start may\n"
    "slip before it holds back a linked task beyond that task's own float or ends after its\n"
    "parent; its free float, how many days it may slip before it holds back any task or ends\n"
    "after its parent. A task with total float 0 or less is critical. Tasks on a cycle of links\n"
    "are named on standard error and get no float.\n"
    "\n"
    "Exit status: 0 done, 1 a project, settings or imported file that cannot be read, an output\n"
    "that cannot be written or an import that writes nothing, 2 arguments not understood.\n";

enum class mode { none, help, version, export_, import_, critical };

constexpr std::size_t NAME_WIDTH = sizeof projhdr::fname - 1;

struct request {
    mode chosen = mode::none;
    std::string name;  // the project, or the file an import reads
    std::optional<std::string> format, output, project, replace;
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
    {"--format", mode::none, true, &request::format},
    {"--output", mode::none, true, &request::output},
    {"--name", mode::none, true, &request::project},
    {"--replace", mode::none, false, &request::replace},
};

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
            return "one of --help, --version, --export, --import and --critical at a time";
        r.chosen = o->chooses;
        if (value) r.name = *value;
    }
    if (r.chosen != mode::import_ && (r.project || r.replace))
        return "--name and --replace go with --import";
    if (r.chosen == mode::none) return "--format and --output go with --export";
    if (r.chosen != mode::export_ && (r.format || r.output))
        return "--format and --output go with --export";
    if (r.chosen == mode::import_ && !r.project) return "--import needs --name NAME";
    if (r.project && (r.project->empty() || r.project->size() > NAME_WIDTH ||
                      project_name(*r.project) != *r.project))
        return "--name takes a project name of 1 to " + std::to_string(NAME_WIDTH) +
               " characters";
    if (r.chosen == mode::export_ && !r.format)
        return "--export needs --format mspdi or --format csv";
    if (r.format && *r.format != "mspdi" && *r.format != "csv")
        return "unknown format: " + *r.format + " (mspdi or csv)";
    return "";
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

std::string task_title(int i) {
    const std::string wbs = entered(t[i]->wbs);
    const std::string name = entered(t[i]->name);
    return wbs.empty() ? name : wbs + " " + name;
}

void report_cycles(const std::string& name, const plan_float& floats, std::ostream& err) {
    for (const std::vector<int>& cycle : floats.cycles) {
        err << "quorvanteria: " << name << ": tasks on a cycle of links, given no float:";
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

int run(const request& r, std::ostream& out, std::ostream& err) {
    if (r.chosen == mode::help || r.chosen == mode::version) {
        const std::string text = r.chosen == mode::help ? std::string(USAGE) + HELP
                                                        : std::string(version) + "\n";
        return deliver(text, {}, out, err) ? 0 : 1;
    }
    if (r.chosen == mode::import_) return import_project(r, err);
    if (r.chosen == mode::export_) {
        // The resources are the employees of the settings.
        const std::string failure = startup_load();
        if (!failure.empty()) {
            err << "quorvanteria: " << failure << '\n';
            return 1;
        }
    }
    if (!load(r.name, err)) return 1;
    const std::vector<plan_link> links = plan_links();
    const plan_float floats = float_of_plan(links);
    report_cycles(r.name, floats, err);
    std::string text;
    if (r.chosen == mode::critical)
        text = float_table(floats);
    else if (*r.format == "mspdi")
        text = mspdi_document(links, floats);
    else
        text = csv_document(links, floats);
    return deliver(text, r.output, out, err) ? 0 : 1;
}
}  // namespace

int command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    request r;
    const std::string wrong = parse(args, r);
    if (!wrong.empty()) {
        err << "quorvanteria: " << wrong << '\n' << USAGE;
        return 2;
    }
    return run(r, out, err);
}

}  // namespace qv
