// A project's baseline: the plan as it stood when it was kept, in NAME.bln beside the project's
// own files, for earned value against the plan as it moves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What the baseline keeps of one task, found again by its charge number.
struct baseline_task {
    uint16_t chrg;
    int16_t sdate, edate;  // days from the baseline's start, the end day the first after the task
    int32_t ncost;         // the crashed cost, the budget at completion
    char wbs[21];          // the texts as the task record holds them, for a task since removed
    char name[21];
};

struct baseline {
    int32_t start = 0;  // the project's start (a day number) when the baseline was taken
    int32_t taken = 0;  // the day it was taken
    std::vector<baseline_task> tasks;  // in table order, task 0 first; charge numbers unique
};

// The baseline of the project in memory, taken on day `taken`: every task 0 to p.ntasks - 1.
baseline baseline_of_project(int taken);

// The file of a project's baseline: the base name (a folder may lead it) with ".bln".
std::string baseline_file(const std::string& base);

// The bytes of the file: a head of 28 bytes (the text "Quorvanteria bln", the format's version
// 1 in 16 bits, the start and the day taken in 32 bits, the number of tasks in 16 bits), 52
// bytes a task (charge number, start day and end day in 16 bits, crashed cost in 32 bits, WBS
// and name in 21 bytes each), then a 64-bit FNV-1a checksum of all that comes before it; all
// little-endian.
std::string baseline_image(const baseline& kept);

// Reads bytes of a baseline file into kept. Nothing in them is trusted: the size must be the
// one the count gives, the count at most the task capacity, the checksum right, the charge
// numbers unique and in use (not 65535), no task ending before it starts; a text is cut at its
// field. Returns nullptr when read, else the program's message: "Invalid file format." for a
// file that is no baseline, "Invalid Version." for another version of the format, "File read
// error." for a damaged one (kept then holds nothing).
const char* read_baseline_image(std::string_view bytes, baseline& kept);

enum class baseline_found { read, missing, failed };
// Reads the baseline of project `base`. A file that is not there is missing, without a message;
// one that cannot be opened ("File opening error.") or read (see read_baseline_image) fails
// after its message is reported.
baseline_found load_baseline(const std::string& base, baseline& kept);

// Writes the baseline file of project `base` whole and atomically; false when it could not.
bool save_baseline(const std::string& base, const baseline& kept);

}  // namespace qv
