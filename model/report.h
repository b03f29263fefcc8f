// What the model has to tell while it works: a message such as "File read error.", the moment
// the settings are in, how far a long piece of work has come. The model draws nothing; it tells
// whoever is connected here. The program's start-up connects the screen (ui/screen_reports.h),
// a command-line mode its standard error; with nothing connected nothing is told.
#pragma once

namespace qv {

// The long pieces of work that show how far they have come.
enum class progress_of { check, evaluation };

class reporter {
public:
    virtual ~reporter() = default;
    // A message the person must see before going on.
    virtual void error(const char* text) = 0;
    // The settings are loaded: a screen takes its display and the active colours from them.
    virtual void settings_loaded() {}
    // A long piece of work begins, comes a step further, ends. For the consistency check, step
    // is the number of the pass that begins among all its passes and text what it checks; for
    // the evaluation, step is the percent of the tasks done and text is nullptr.
    virtual void progress_begins(progress_of) {}
    virtual void progress(progress_of, int /*step*/, const char* /*text*/) {}
    virtual void progress_ends(progress_of) {}
};

// Where the model's reports go from now on (nullptr: nowhere); returns where they went before.
reporter* connect_reports(reporter* to);

// The reports go to one reporter for the lifetime of this object, then back where they went.
class reports_to {
public:
    explicit reports_to(reporter& to) : before(connect_reports(&to)) {}
    ~reports_to() { connect_reports(before); }
    reports_to(const reports_to&) = delete;
    reports_to& operator=(const reports_to&) = delete;

private:
    reporter* before;
};

void report_error(const char* text);
void report_settings_loaded();
void progress_begins(progress_of work);
void progress(progress_of work, int step, const char* text);
void progress_ends(progress_of work);

}  // namespace qv
