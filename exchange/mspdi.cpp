// Microsoft Project XML: the project header, a 24-hour calendar, the tasks with their links,
// the employees in use as resources and their estimates as assignments, in the schema's order.
#include "exchange/mspdi.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "exchange/fields.h"
#include "model/globals.h"

namespace qv {

namespace {
// Comes to 14400 tenths of a minute for a 24-hour day, so a slack of 2 days is written as 28800.
constexpr long long TENTHS_OF_MINUTE_PER_DAY = 24 * 60 * 10;
constexpr int DAYS_FORMAT = 7;
constexpr int START_TO_START = 3;
constexpr int FIXED_DURATION = 1;
constexpr int WORK_RESOURCE = 1;
constexpr int PER_HOUR = 2;

// The three costs without an element of their own, as the custom cost fields Cost1 to Cost3.
struct cost_field {
    const char* id;
    const char* name;
    const char* alias;
    // Each lambda captures nothing, so it converts to this plain function pointer and the table
    // can stay constexpr.
    int32_t (*value)(const task&);  // a packed field is read by value, never through a pointer
};
constexpr cost_field cost_fields[] = {
    {"188743786", "Cost1", "Crashed cost", [](const task& k) { return k.ncost; }},
    {"188743787", "Cost2", BURDENED_COST_ALIAS, [](const task& k) { return k.bcost; }},
    {"188743788", "Cost3", PRICE_ALIAS, [](const task& k) { return k.price; }},
};

// An element writer: one element a line, indented by its depth.
class xml {
public:
    // Keeps a reference, so the string must outlive the writer.
    explicit xml(std::string& out) : out(out) {}

    // The attributes are appended unescaped right after the tag, so the caller supplies the
    // leading space and any escaping.
    void open(const char* tag, std::string_view attributes = {}) {
        indent();
        out += '<';
        out += tag;
        out += attributes;
        out += ">\n";
        ++depth;
    }
    // The depth drops before indenting so that the end tag lines up with its start tag. The tag
    // isn't checked against the open one, so callers must pair them themselves.
    void close(const char* tag) {
        --depth;
        indent();
        out += "</";
        out += tag;
        out += ">\n";
    }
    void leaf(const char* tag, std::string_view text) {
        indent();
        out += '<';
        out += tag;
        out += '>';
        append_escaped(out, text);
        out += "</";
        out += tag;
        out += ">\n";
    }
    // A literal 0 also lands here, because converting int to long long is preferred over building
    // a string_view.
    void leaf(const char* tag, long long value) { leaf(tag, std::to_string(value)); }

private:
    void indent() { out.append(static_cast<size_t>(depth) * 2, ' '); }
    std::string& out;
    int depth = 0;
};

std::string date_time(int day) { return iso_date(day) + "T00:00:00"; }

// Hours aren't carried into days: 48 becomes PT48H0M0S.
std::string hours(long long h) { return "PT" + std::to_string(h) + "H0M0S"; }

// A negative span is written as zero. Three days become PT72H0M0S, matching the 24-hour calendar.
std::string days(long long n) { return hours(24 * (n > 0 ? n : 0)); }

// Money is written in hundredths; a rate in dollars an hour from the cents it is kept in.
long long cents(long long dollars) { return dollars * 100; }
// The sign is written apart from the digits because whole / 100 would lose it for small amounts:
// -50 gives "-0.50", and 1250 gives "12.50".
std::string rate_text(int cents_per_hour) {
    char text[16];
    const int whole = std::abs(cents_per_hour);
    std::snprintf(text, sizeof text, "%s%d.%02d", cents_per_hour < 0 ? "-" : "", whole / 100,
                  whole % 100);
    return text;
}

// Employee number 0 marks an empty slot.
bool used(const resslot& r) { return r.emp != 0; }

// Reads t[0], the project itself, so a project must be in memory. Day 0 is the start of the plan.
void header(xml& x) {
    x.leaf("SaveVersion", 12);
    x.leaf("Name", entered(p.fname));
    x.leaf("Title", entered(t[0]->name));
    x.leaf("Manager", entered(p.manager));
    x.leaf("ScheduleFromStart", 1);
    x.leaf("StartDate", date_time(0));
    x.leaf("FinishDate", date_time(t[0]->edate));
    x.leaf("CurrencyCode", "USD");
    x.leaf("CalendarUID", 1);
    // The minutes per day and week must agree with the calendar below, or durations would be shown
    // as a different number of days.
    x.leaf("MinutesPerDay", 24 * 60);
    x.leaf("MinutesPerWeek", 7 * 24 * 60);
    x.leaf("DaysPerMonth", 30);
    x.open("ExtendedAttributes");
    for (const cost_field& f : cost_fields) {
        x.open("ExtendedAttribute");
        x.leaf("FieldID", f.id);
        x.leaf("FieldName", f.name);
        x.leaf("Alias", f.alias);
        x.close("ExtendedAttribute");
    }
    x.close("ExtendedAttributes");
}

// All seven days work from midnight to midnight, so a working day equals an elapsed day and
// durations can be written as 24 hours each.
void calendar(xml& x) {
    x.open("Calendars");
    x.open("Calendar");
    x.leaf("UID", 1);
    x.leaf("Name", "24 Hours");
    x.leaf("IsBaseCalendar", 1);
    x.open("WeekDays");
    for (int day = 1; day <= 7; ++day) {
        x.open("WeekDay");
        x.leaf("DayType", day);
        x.leaf("DayWorking", 1);
        x.open("WorkingTimes");
        x.open("WorkingTime");
        x.leaf("FromTime", "00:00:00");
        x.leaf("ToTime", "00:00:00");
        x.close("WorkingTime");
        x.close("WorkingTimes");
        x.close("WeekDay");
    }
    x.close("WeekDays");
    x.close("Calendar");
    x.close("Calendars");
}

// The cast keeps the id within 0 to 65535, so a chrg of -1 is written as 65535. Links, assignments
// and the baseline lookup all rely on this same value.
long long uid(int i) { return static_cast<uint16_t>(t[i]->chrg); }

// The lag is the link's percent of the predecessor's duration exactly, not cut to the whole
// days the link holds here: the percent comes back from it when the document is imported.
void predecessor(xml& x, const plan_link& l) {
    x.open("PredecessorLink");
    x.leaf("PredecessorUID", uid(l.pred));
    x.leaf("Type", START_TO_START);
    // The cast widens the product before it can overflow, and 14400 / 100 divides evenly to 144. A
    // link at 33 percent of a 10-day predecessor gives 33 * 10 * 144 = 47520, which is 3.3 days.
    x.leaf("LinkLag", l.dpct * static_cast<long long>(t[l.pred]->dur) *
                          (TENTHS_OF_MINUTE_PER_DAY / 100));
    x.leaf("LagFormat", DAYS_FORMAT);
    x.close("PredecessorLink");
}

// The baseline's record of a task as MSPDI's baseline 0, its days from the baseline's start.
void baseline_element(xml& x, const baseline& kept, const baseline_task& b) {
    x.open("Baseline");
    x.leaf("Number", 0);
    // The start is widened first so that adding the task's day can't overflow an int.
    x.leaf("Start", iso_day(static_cast<long long>(kept.start) + b.sdate) + "T00:00:00");
    x.leaf("Finish", iso_day(static_cast<long long>(kept.start) + b.edate) + "T00:00:00");
    x.leaf("Duration", days(b.edate - b.sdate));
    x.leaf("DurationFormat", DAYS_FORMAT);
    x.leaf("Cost", cents(b.ncost));
    x.close("Baseline");
}

// next_link is a cursor shared by the calls for successive tasks, so they must run in ascending i.
// kept is read only when kept_task is set.
void task_element(xml& x, int i, const outline_place& place, const task_float& f,
                  const std::vector<plan_link>& links, size_t& next_link,
                  const baseline_task* kept_task, const baseline* kept) {
    const task& k = *t[i];
    long long work = 0;
    for (const resslot& r : k.res)
        if (used(r)) work += mean_hours(r);
    x.open("Task");
    x.leaf("UID", uid(i));
    x.leaf("ID", i);
    x.leaf("Name", entered(k.name));
    x.leaf("Type", FIXED_DURATION);
    x.leaf("WBS", entered(k.wbs));
    x.leaf("OutlineNumber", place.number);
    x.leaf("OutlineLevel", place.depth);
    x.leaf("Start", date_time(k.sdate));
    x.leaf("Finish", date_time(k.edate));
    x.leaf("Duration", days(span_days(k)));
    x.leaf("DurationFormat", DAYS_FORMAT);
    x.leaf("Work", hours(work));
    // Task 0 always holds 'y', but the project itself is no milestone event.
    x.leaf("Milestone", i != 0 && k.milestone == 'y' ? 1 : 0);
    // The table is in outline order, so a task has sub-tasks exactly when the next row is deeper.
    // The last row never has any.
    x.leaf("Summary", i + 1 < p.ntasks && t[i + 1]->level > k.level ? 1 : 0);
    if (f.known) {
        x.leaf("Critical", f.critical() ? 1 : 0);
        x.leaf("FreeSlack", f.free * TENTHS_OF_MINUTE_PER_DAY);
        x.leaf("TotalSlack", f.total * TENTHS_OF_MINUTE_PER_DAY);
    }
    x.leaf("PercentComplete", k.pct < 0 ? 0 : k.pct > 100 ? 100 : k.pct);
    x.leaf("Cost", cents(k.cost));
    x.leaf("ActualCost", cents(k.dcharged));
    // Takes the run of links whose successor is this task, so the links must be sorted by
    // successor. With successors 2, 2, 5, task 2 takes two, tasks 3 and 4 none, task 5 the last.
    // Links to or from the project row, or from a task to itself, are passed over but still
    // advance the cursor; otherwise later tasks would lose their links.
    for (; next_link < links.size() && links[next_link].succ == i; ++next_link) {
        const plan_link& l = links[next_link];
        if (l.pred != 0 && i != 0 && l.pred != i) predecessor(x, l);
    }
    for (const cost_field& c : cost_fields) {
        x.open("ExtendedAttribute");
        x.leaf("FieldID", c.id);
        x.leaf("Value", cents(c.value(k)));
        x.close("ExtendedAttribute");
    }
    if (kept_task) baseline_element(x, *kept, *kept_task);
    x.close("Task");
}

void tasks(xml& x, const std::vector<plan_link>& links, const plan_float& floats,
           const baseline* kept) {
    const std::vector<outline_place> places = outline_places();
    // One entry for each possible uid, so any task can be looked up without a bounds check. Tasks
    // are matched by chrg, not by row, and one without a record finds null.
    std::vector<const baseline_task*> kept_of(UINT16_MAX + 1, nullptr);
    if (kept)
        for (const baseline_task& b : kept->tasks) kept_of[b.chrg] = &b;
    size_t next_link = 0;
    x.open("Tasks");
    for (int i = 0; i < p.ntasks; ++i)
        task_element(x, i, places[i], floats.tasks[i], links, next_link, kept_of[uid(i)], kept);
    x.close("Tasks");
}

// Marks the employees that any task uses, then writes each of them once, however many slots name
// them. Numbers beyond the employee table are skipped.
void resources(xml& x) {
    bool in_use[sizeof sp.employees / sizeof sp.employees[0]] = {};
    for (int i = 0; i < p.ntasks; ++i)
        for (const resslot& r : t[i]->res)
            if (used(r) && r.emp < std::size(in_use)) in_use[r.emp] = true;
    x.open("Resources");
    int id = 0;
    for (size_t e = 0; e < std::size(in_use); ++e) {
        if (!in_use[e]) continue;
        x.open("Resource");
        // The UID is the employee number, which the assignments refer to, while the ID just
        // counts: employees 3 and 7 get IDs 1 and 2.
        x.leaf("UID", static_cast<long long>(e));
        x.leaf("ID", ++id);
        x.leaf("Name", entered(sp.employees[e].ename));
        x.leaf("Type", WORK_RESOURCE);
        x.leaf("StandardRate", rate_text(sp.employees[e].rate));
        x.leaf("StandardRateFormat", PER_HOUR);
        x.close("Resource");
    }
    x.close("Resources");
}

void assignments(xml& x) {
    x.open("Assignments");
    int id = 0;
    for (int i = 0; i < p.ntasks; ++i)
        for (const resslot& r : t[i]->res) {
            // The same test as in resources(), so each assignment's ResourceUID has a resource
            // written for it.
            if (!used(r) || r.emp >= std::size(sp.employees)) continue;
            x.open("Assignment");
            // The number runs on across tasks, keeping it unique in the document.
            x.leaf("UID", ++id);
            x.leaf("TaskUID", uid(i));
            x.leaf("ResourceUID", r.emp);
            x.leaf("Units", 1);
            x.leaf("Work", hours(mean_hours(r)));
            x.close("Assignment");
        }
    x.close("Assignments");
}
}  // namespace

// Expects links sorted by successor and an entry in floats.tasks for every task. A null kept
// leaves out the baseline elements.
std::string mspdi_document(const std::vector<plan_link>& links, const plan_float& floats,
                           const baseline* kept) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // Only a size guess to limit reallocations. A negative count is held at 0, since the cast
    // would turn it into a huge size.
    out.reserve(static_cast<size_t>(p.ntasks > 0 ? p.ntasks : 0) * 4096);
    xml x(out);
    x.open("Project", " xmlns=\"http://schemas.microsoft.com/project\"");
    header(x);
    calendar(x);
    tasks(x, links, floats, kept);
    resources(x);
    assignments(x);
    x.close("Project");
    return out;
}

}  // namespace qv
