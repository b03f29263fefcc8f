// Reading MSPDI with pugixml, which expands no entity but the five of XML and the numeric ones
// and never reads a file of its own: the Project element of the document, its tasks in ID
// order with their links, and the work of the resources the settings have as employees, into
// a plan for the builder.
#include "exchange/mspdi_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "exchange/fields.h"
#include "exchange/mspdi.h"
#include "model/calendar.h"
#include "model/globals.h"
#include "model/project.h"

namespace qv {

namespace {
constexpr const char* MSPDI_NAMESPACE = "http://schemas.microsoft.com/project";
constexpr long long FINISH_FINISH = 0, FINISH_START = 1, START_FINISH = 2, START_START = 3;
constexpr double TENTHS_PER_HOUR = 600;  // durations and lags are in tenths of a minute
constexpr double TENTHS_PER_DAY = 24 * TENTHS_PER_HOUR;
constexpr int FIRST_YEAR = 1987, LAST_YEAR = 2086;  // the calendar's years
constexpr std::size_t CHUNK = 1 << 16;

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number or a decimal as the schema writes them; nothing for any other text.
template <typename T> std::optional<T> number(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    const char* end = s.data() + s.size();
    const auto [stop, fault] = std::from_chars(s.data(), end, value);
    if (s.empty() || fault != std::errc() || stop != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The elements of the MSPDI namespace, found by their names without the document's prefix for
// the namespace. Elements of other namespaces have other names and are never found.
class mspdi {
public:
    explicit mspdi(std::string prefix) : prefix(std::move(prefix)) {}

    pugi::xml_node element(pugi::xml_node parent, const char* local) const {
        return prefix.empty() ? parent.child(local) : parent.child((prefix + local).c_str());
    }
    template <typename Visit> void each(pugi::xml_node parent, const char* local, Visit visit) const {
        const std::string name = prefix + local;
        for (pugi::xml_node n : parent.children(name.c_str())) visit(n);
    }
    // The text of an element as it stands, and without its surrounding blanks.
    std::string_view raw(pugi::xml_node parent, const char* local) const {
        return element(parent, local).text().get();
    }
    std::string_view text(pugi::xml_node parent, const char* local) const {
        return trimmed(raw(parent, local));
    }
    std::optional<long long> integer(pugi::xml_node parent, const char* local) const {
        return number<long long>(text(parent, local));
    }
    std::optional<double> decimal(pugi::xml_node parent, const char* local) const {
        return number<double>(text(parent, local));
    }
    bool flag(pugi::xml_node parent, const char* local) const {
        const std::string_view v = text(parent, local);
        return v == "1" || v == "true";
    }

private:
    std::string prefix;
};

// The prefix of the root element's name ("" or "p:") when it is the Project element of the
// MSPDI namespace.
std::optional<std::string> project_prefix(pugi::xml_node root) {
    const std::string_view name = root.name();
    const std::size_t colon = name.find(':');
    const std::string prefix(colon == std::string_view::npos ? "" : name.substr(0, colon + 1));
    if (name.substr(prefix.size()) != "Project") return std::nullopt;
    const std::string declaration =
        prefix.empty() ? "xmlns" : "xmlns:" + prefix.substr(0, prefix.size() - 1);
    if (std::string_view(root.attribute(declaration.c_str()).value()) != MSPDI_NAMESPACE)
        return std::nullopt;
    return prefix;
}

// A moment of a day: the day number and whether it lies after the day's midnight.
struct moment {
    int day;
    bool inside;
};

std::optional<int> digits(std::string_view s, std::size_t at, std::size_t n) {
    if (s.size() < at + n) return std::nullopt;
    int v = 0;
    for (std::size_t k = at; k < at + n; ++k) {
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
        v = v * 10 + (s[k] - '0');
    }
    return v;
}

// The clock time after a date: "HH:MM", ":SS" and a fraction optional, then at most a zone
// (which a day's moment does not need). Whether it lies after midnight, or nothing.
std::optional<bool> after_midnight(std::string_view s) {
    const std::optional<int> h = digits(s, 0, 2), m = digits(s, 3, 2);
    if (!h || !m || s[2] != ':' || *h > 23 || *m > 59) return std::nullopt;
    bool inside = *h > 0 || *m > 0;
    s.remove_prefix(5);
    if (!s.empty() && s[0] == ':') {
        const std::optional<int> sec = digits(s, 1, 2);
        if (!sec || *sec > 60) return std::nullopt;
        inside = inside || *sec > 0;
        s.remove_prefix(3);
        if (!s.empty() && s[0] == '.') {
            std::size_t k = 1;
            for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) inside = inside || s[k] != '0';
            if (k == 1) return std::nullopt;
            s.remove_prefix(k);
        }
    }
    const bool zone = s.empty() || s == "Z" ||
                      (s.size() == 6 && (s[0] == '+' || s[0] == '-') && digits(s, 1, 2) &&
                       s[3] == ':' && digits(s, 4, 2));
    if (!zone) return std::nullopt;
    return inside;
}

// "YYYY-MM-DD", with a time "THH:MM:SS" or without; "" when it is a day of the calendar's
// years, else what is wrong with it.
std::string read_moment(std::string_view s, moment& m) {
    const std::optional<int> y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    if (!y || !mo || !d || s[4] != '-' || s[7] != '-') return " is not a date";
    std::optional<bool> inside = false;
    if (s.size() > 10) inside = s[10] == 'T' ? after_midnight(s.substr(11)) : std::nullopt;
    if (!inside) return " is not a date";
    if (*y < FIRST_YEAR || *y > LAST_YEAR)
        return " is outside the years " + std::to_string(FIRST_YEAR) + " to " +
               std::to_string(LAST_YEAR);
    const int day = dton(*d, *mo, *y);
    const civil_date check = date_of(day);
    if (*mo < 1 || *mo > 12 || check.month != *mo || check.day != *d) return " is not a date";
    m = {day, *inside};
    return "";
}

// An ISO 8601 duration ("PT8H0M0S", "P2DT4H") in tenths of a minute; nothing for another text
// or for years and months, whose length varies.
std::optional<double> tenths(std::string_view s) {
    s = trimmed(s);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    if (s.empty() || s[0] != 'P') return std::nullopt;
    s.remove_prefix(1);
    bool in_time = false, any = false;
    double total = 0;
    while (!s.empty()) {
        if (s[0] == 'T' && !in_time) {
            in_time = true;
            s.remove_prefix(1);
            continue;
        }
        std::size_t k = 0;
        while (k < s.size() && ((s[k] >= '0' && s[k] <= '9') || s[k] == '.')) ++k;
        const std::optional<double> v = k > 0 ? number<double>(s.substr(0, k)) : std::nullopt;
        if (!v || k == s.size()) return std::nullopt;
        const char unit = s[k];
        const double per = in_time ? (unit == 'H' ? TENTHS_PER_HOUR : unit == 'M' ? 10 : unit == 'S' ? 1 / 6.0 : 0)
                                   : (unit == 'D' ? TENTHS_PER_DAY : unit == 'W' ? 7 * TENTHS_PER_DAY : 0);
        if (per == 0) return std::nullopt;
        total += *v * per;
        any = true;
        s.remove_prefix(k + 1);
    }
    if (!any || !std::isfinite(total)) return std::nullopt;
    return negative ? -total : total;
}

long long rounded(double v) {
    return std::llround(std::clamp(v, -1e15, 1e15));
}

// A task of the file that the project takes, with what its links and assignments need.
struct file_task {
    pugi::xml_node node;
    long long id;         // its place in the outline
    double tenths;        // its duration, for the lags of its successors
};

// Levels from OutlineLevel, from OutlineNumber where that is missing: 0 is the project
// summary task.
std::optional<long long> outline_level(const mspdi& x, pugi::xml_node task) {
    const std::optional<long long> level = x.integer(task, "OutlineLevel");
    if (level && *level >= 0) return std::min<long long>(*level, INT32_MAX);
    const std::string_view number = x.text(task, "OutlineNumber");
    if (number.empty()) return std::nullopt;
    if (number == "0") return 0;
    long long parts = 0;
    for (std::size_t at = 0; at <= number.size();) {
        std::size_t dot = std::min(number.find('.', at), number.size());
        parts += dot > at;
        at = dot + 1;
    }
    return parts;
}

class plan_reader {
public:
    plan_reader(const mspdi& x, const warn_fn& warn) : x(x), warn(warn) {}

    std::string read(pugi::xml_node project, const std::string& fallback_title, imported_plan& plan);

private:
    std::string collect_tasks(pugi::xml_node project);
    std::string read_task(const file_task& f, imported_task& k);
    void read_links(int i, imported_plan& plan);
    void read_link(pugi::xml_node link, int i, imported_plan& plan);
    void read_work(pugi::xml_node project, imported_plan& plan);
    void read_cost_fields(pugi::xml_node project);
    std::optional<long long> cost_field(pugi::xml_node task, const std::string& id) const;
    std::string read_start(pugi::xml_node project, imported_plan& plan);

    const mspdi& x;
    const warn_fn& warn;
    std::vector<file_task> tasks;
    std::unordered_map<long long, int> by_uid;             // the tasks taken
    std::unordered_map<long long, const char*> left_out;  // the tasks left out, and why
    std::string burdened_field, price_field;              // the FieldIDs of our cost fields
};

// Our own export names the custom cost fields of the burdened cost and the price; another
// planner's custom fields are its user's own.
void plan_reader::read_cost_fields(pugi::xml_node project) {
    x.each(project, "ExtendedAttributes", [&](pugi::xml_node list) {
        x.each(list, "ExtendedAttribute", [&](pugi::xml_node field) {
            const std::string_view alias = x.text(field, "Alias");
            if (alias == BURDENED_COST_ALIAS) burdened_field = x.text(field, "FieldID");
            if (alias == PRICE_ALIAS) price_field = x.text(field, "FieldID");
        });
    });
}

// A task's value of a custom cost field, in whole dollars.
std::optional<long long> plan_reader::cost_field(pugi::xml_node task, const std::string& id) const {
    std::optional<long long> dollars;
    if (id.empty()) return dollars;
    x.each(task, "ExtendedAttribute", [&](pugi::xml_node value) {
        if (x.text(value, "FieldID") != id) return;
        if (const std::optional<double> cents = x.decimal(value, "Value")) dollars = rounded(*cents / 100);
    });
    return dollars;
}

std::string plan_reader::collect_tasks(pugi::xml_node project) {
    long long id = 0;
    x.each(project, "Tasks", [&](pugi::xml_node list) {
        x.each(list, "Task", [&](pugi::xml_node task) {
            const std::optional<long long> uid = x.integer(task, "UID");
            const std::optional<long long> level = outline_level(x, task);
            const char* why = x.flag(task, "IsNull")                   ? "a null task"
                              : uid == 0LL || (level && *level == 0) ? "the project summary task"
                                                                       : nullptr;
            if (why) {
                if (uid) left_out.emplace(*uid, why);
                return;
            }
            // A task without an ID stays behind the one before it.
            id = x.integer(task, "ID").value_or(id);
            tasks.push_back({task, id, 0});
        });
    });
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const file_task& a, const file_task& b) { return a.id < b.id; });
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i)
        if (const std::optional<long long> uid = x.integer(tasks[i].node, "UID"))
            by_uid.emplace(*uid, i);
    return task_count_fault(tasks.size());
}

std::string plan_reader::read_task(const file_task& f, imported_task& k) {
    const pugi::xml_node n = f.node;
    k.name = x.raw(n, "Name");
    const std::string_view id = x.text(n, "ID");
    k.label = "task " + std::string(id.empty() ? "UID " + std::string(x.text(n, "UID")) : id) +
              " " + quoted(k.name);
    k.level = static_cast<int>(outline_level(x, n).value_or(1));
    moment start{}, finish{};
    for (auto [tag, into] : {std::pair{"Start", &start}, std::pair{"Finish", &finish}}) {
        const std::string_view text = x.text(n, tag);
        if (text.empty()) return k.label + ": no " + tag;
        const std::string fault = read_moment(text, *into);
        if (!fault.empty()) return k.label + ": " + tag + " " + quoted(text) + fault;
    }
    k.start = start.day;
    // A finish inside a day ends with that day; one at midnight ends there.
    k.end = finish.day + (finish.inside ? 1 : 0);
    k.milestone = x.flag(n, "Milestone");
    k.pct = static_cast<int>(std::clamp<long long>(x.integer(n, "PercentComplete").value_or(0), 0, 100));
    // Money is in hundredths.
    k.cost = rounded(x.decimal(n, "Cost").value_or(0) / 100);
    k.burdened = cost_field(n, burdened_field);
    k.price = cost_field(n, price_field);
    return "";
}

void plan_reader::read_links(int i, imported_plan& plan) {
    x.each(tasks[i].node, "PredecessorLink", [&](pugi::xml_node l) { read_link(l, i, plan); });
}

void plan_reader::read_link(pugi::xml_node link, int i, imported_plan& plan) {
    imported_task& k = plan.tasks[i];
    const std::optional<long long> uid = x.integer(link, "PredecessorUID");
    const auto found = uid ? by_uid.find(*uid) : by_uid.end();
    const std::string from = "UID " + std::string(x.text(link, "PredecessorUID"));
    if (x.flag(link, "CrossProject")) {
        warn(k.label + ": the link from " + from + " of another project is dropped");
        return;
    }
    if (found == by_uid.end()) {
        const auto skipped = uid ? left_out.find(*uid) : left_out.end();
        warn(k.label + ": the link from " + from + ", " +
             (skipped != left_out.end() ? skipped->second : "which no task has") +
             ", is dropped");
        return;
    }
    const int pred = found->second;
    if (pred == i) {
        warn(k.label + ": its link to itself is dropped");
        return;
    }
    const std::string& other = plan.tasks[pred].label;
    const long long type = x.integer(link, "Type").value_or(FINISH_START);
    const double lag = x.decimal(link, "LinkLag").value_or(0);
    int pct = 100;
    if (type == START_START) {
        // The lag as a part of the predecessor's duration; one without a duration is done
        // as soon as it starts.
        const double of = tasks[pred].tenths;
        const long long wanted = of > 0 ? rounded(100 * lag / of) : lag > 0 ? 100 : 0;
        pct = static_cast<int>(std::clamp<long long>(wanted, 0, 100));
        if (wanted != pct)
            warn(k.label + ": the start-to-start link from " + other + " waits for " +
                 std::to_string(wanted) + " percent of it, taken as " + std::to_string(pct));
    } else if (type == FINISH_FINISH || type == START_FINISH) {
        warn(k.label + ": the " + (type == FINISH_FINISH ? "finish-to-finish" : "start-to-finish") +
             " link from " + other + " is taken as finish-to-start");
    } else if (type != FINISH_START) {
        warn(k.label + ": the link of type " + std::to_string(type) + " from " + other +
             " is taken as finish-to-start");
    } else if (lag != 0) {
        warn(k.label + ": the lag of the finish-to-start link from " + other + " is dropped");
    }
    k.links.push_back({pred, pct});
}

// The employee of a resource's name, case and surrounding blanks aside; 0 for none.
int employee_named(std::string_view utf8) {
    const auto folded = [](std::string_view s) {
        std::string out(trimmed(s));
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    const std::string wanted = folded(cp437_name(std::string(utf8), std::string::npos));
    if (wanted.empty()) return 0;
    for (int e = 1; e < static_cast<int>(std::size(sp.employees)); ++e)
        if (folded(entered_part(text_of(sp.employees[e].ename))) == wanted) return e;
    return 0;
}

// Assignments of the resources that are employees; those of others are left out, told once
// for each such resource.
void plan_reader::read_work(pugi::xml_node project, imported_plan& plan) {
    struct resource {
        std::string name;
        int emp;
        int left_out = 0;
    };
    std::unordered_map<long long, resource> resources;
    std::vector<long long> order;
    x.each(project, "Resources", [&](pugi::xml_node list) {
        x.each(list, "Resource", [&](pugi::xml_node r) {
            const std::optional<long long> uid = x.integer(r, "UID");
            if (!uid || x.flag(r, "IsNull")) return;
            const std::string name(x.raw(r, "Name"));
            if (resources.emplace(*uid, resource{name, employee_named(name)}).second)
                order.push_back(*uid);
        });
    });
    x.each(project, "Assignments", [&](pugi::xml_node list) {
        x.each(list, "Assignment", [&](pugi::xml_node a) {
            const std::optional<long long> task = x.integer(a, "TaskUID");
            const std::optional<long long> uid = x.integer(a, "ResourceUID");
            const auto on = task ? by_uid.find(*task) : by_uid.end();
            const auto who = uid ? resources.find(*uid) : resources.end();
            if (on == by_uid.end() || who == resources.end()) return;
            if (who->second.emp == 0) {
                ++who->second.left_out;
                return;
            }
            const double hours = tenths(x.text(a, "Work")).value_or(0) / TENTHS_PER_HOUR;
            plan.tasks[on->second].work.push_back({who->second.emp, rounded(hours)});
        });
    });
    for (long long uid : order) {
        const resource& r = resources[uid];
        if (r.left_out > 0)
            warn("resource " + quoted(r.name) + ", no employee of the settings, is left out of " +
                 std::to_string(r.left_out) + (r.left_out == 1 ? " task" : " tasks"));
    }
}

std::string plan_reader::read_start(pugi::xml_node project, imported_plan& plan) {
    const std::string_view text = x.text(project, "StartDate");
    if (text.empty()) {
        if (plan.tasks.empty()) return "no StartDate";
        plan.start = plan.tasks.front().start;  // the builder moves it to the earliest
        return "";
    }
    moment m{};
    const std::string fault = read_moment(text, m);
    if (!fault.empty()) return "StartDate " + quoted(text) + fault;
    plan.start = m.day;
    return "";
}

std::string plan_reader::read(pugi::xml_node project, const std::string& fallback_title,
                              imported_plan& plan) {
    std::string fault = collect_tasks(project);
    if (!fault.empty()) return fault;
    read_cost_fields(project);
    plan.tasks.resize(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        imported_task& k = plan.tasks[i];
        if (!(fault = read_task(tasks[i], k)).empty()) return fault;
        const std::optional<double> d = tenths(x.text(tasks[i].node, "Duration"));
        tasks[i].tenths = d ? *d : (std::max(k.end, k.start + 1) - k.start) * TENTHS_PER_DAY;
    }
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i) read_links(i, plan);
    read_work(project, plan);
    for (const char* tag : {"Title", "Name"})
        if (plan.title.empty()) plan.title = x.text(project, tag);
    if (plan.title.empty()) plan.title = fallback_title;
    plan.manager = x.text(project, "Manager");
    return read_start(project, plan);
}
}  // namespace

std::string read_import_file(const std::string& file, std::string& bytes) {
    bytes.clear();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::string("cannot be opened: ") + std::strerror(errno);
    struct closer {
        std::FILE* f;
        ~closer() { std::fclose(f); }
    } closing{f};
    const std::string too_large = "larger than " + std::to_string(MSPDI_MOST_BYTES >> 20) + " MiB";
    struct stat st{};
    if (::fstat(::fileno(f), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "a directory";
        if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > MSPDI_MOST_BYTES)
            return too_large;
    }
    // What is not a regular file, or grows while it is read, gives no more than the limit.
    std::string chunk(CHUNK, '\0');
    for (std::size_t n = CHUNK; n == CHUNK;) {
        n = std::fread(chunk.data(), 1, CHUNK, f);
        bytes.append(chunk, 0, n);
        if (bytes.size() > MSPDI_MOST_BYTES) {
            bytes.clear();
            return too_large;
        }
    }
    if (std::ferror(f)) return std::string("cannot be read: ") + std::strerror(errno);
    return "";
}

std::string import_mspdi(std::string_view document, const std::string& fallback_title,
                         const warn_fn& warn) {
    freetasks();
    if (document.empty()) return "empty";
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_doctype);
    if (!parsed)
        return std::string("not well-formed XML: ") + parsed.description() + " at byte " +
               std::to_string(parsed.offset);
    for (pugi::xml_node n : doc.children())
        if (n.type() == pugi::node_doctype)
            return "has a document type declaration, which MS Project XML never has: its "
                   "entities are not read";
    const pugi::xml_node root = doc.document_element();
    const std::optional<std::string> prefix = project_prefix(root);
    if (!prefix)
        return "not MS Project XML: its root element <" + std::string(root.name()) +
               "> is not the Project of " + std::string(MSPDI_NAMESPACE);
    const mspdi x(*prefix);
    imported_plan plan;
    plan_reader reader(x, warn);
    const std::string fault = reader.read(root, fallback_title, plan);
    if (!fault.empty()) return fault;
    return build_plan(plan, warn);
}

}  // namespace qv
