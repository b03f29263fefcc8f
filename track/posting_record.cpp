// The posting record as text: a head line with the version, the store line, and for each
// project its line, its three files and its entries, closed by a checksum of all before it.
#include "track/posting_record.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "host/host.h"
#include "model/globals.h"
#include "model/stores.h"

namespace qv {

namespace {
constexpr std::string_view HEAD = "quorvanteria posting 1\n";

std::string hex_of(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::optional<std::string> bytes_of(std::string_view hex) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string sum_text(const file_sum& f) {
    char text[48];
    std::snprintf(text, sizeof text, "%llu %016llx", static_cast<unsigned long long>(f.size),
                  static_cast<unsigned long long>(f.sum));
    return text;
}

std::string end_line(std::string_view body) {
    char text[32];
    std::snprintf(text, sizeof text, "end %016llx\n",
                  static_cast<unsigned long long>(checksum(body)));
    return text;
}

std::string record_text(const posting_record& r) {
    std::string text(HEAD);
    text += "store " + r.store + " " + sum_text(r.before) + "\n";
    for (const posted_project& pr : r.projects) {
        text += "project " + hex_of(pr.name) + " " + (pr.done ? "1" : "0") + " " +
                std::to_string(pr.files.size()) + " " + std::to_string(pr.entries.size()) + "\n";
        for (const file_sum& f : pr.files)
            text += "file " + sum_text(f) + "\n";
        for (const std::string& e : pr.entries)
            text += "entry " + hex_of(e) + "\n";
    }
    return text + end_line(text);
}

// Reads the words of a record's body in order.
struct words {
    std::istringstream in;
    bool word(std::string_view w) {
        std::string got;
        return static_cast<bool>(in >> got) && got == w;
    }
    bool number(std::uint64_t& v, bool hex = false) {
        return static_cast<bool>(in >> (hex ? std::hex : std::dec) >> v);
    }
    bool sum(file_sum& f) { return number(f.size) && number(f.sum, true); }
    bool bytes(std::string& b) {
        std::string hex;
        if (!(in >> hex)) return false;
        std::optional<std::string> got = bytes_of(hex);
        if (got) b = *got;
        return got.has_value();
    }
};

// The size and the number of the entries of the store a record names; 0 for a name that is
// no store.
std::size_t entry_size(const std::string& store) {
    if (store == TIMESHEET_FILE) return sizeof(tsentry);
    if (store == EXPENSE_FILE) return sizeof(exentry);
    return 0;
}
std::size_t entry_count(const std::string& store) {
    return store == TIMESHEET_FILE ? std::size(ts) : std::size(ex);
}

// Nothing when the text is not a whole record of this version.
std::optional<posting_record> parse_record(std::string_view text) {
    const std::size_t end = text.rfind("end ");
    if (end == std::string_view::npos || text.substr(0, HEAD.size()) != HEAD ||
        text.substr(end) != end_line(text.substr(0, end)))
        return std::nullopt;
    words w{std::istringstream(std::string(text.substr(HEAD.size(), end - HEAD.size())))};
    posting_record r;
    if (!w.word("store") || !(w.in >> r.store) || entry_size(r.store) == 0 || !w.sum(r.before))
        return std::nullopt;
    while (w.word("project")) {
        posted_project pr;
        std::uint64_t done, files, entries;
        if (!w.bytes(pr.name) || !w.number(done) || done > 1 || !w.number(files) ||
            files != project_files(pr.name).size() || !w.number(entries) ||
            entries > entry_count(r.store))
            return std::nullopt;
        pr.done = done == 1;
        pr.files.resize(files);
        pr.entries.resize(entries);
        for (file_sum& f : pr.files)
            if (!w.word("file") || !w.sum(f)) return std::nullopt;
        for (std::string& e : pr.entries)
            if (!w.word("entry") || !w.bytes(e) || e.size() != entry_size(r.store))
                return std::nullopt;
        r.projects.push_back(std::move(pr));
    }
    if (!w.in.eof()) return std::nullopt;
    return r;
}

// The store a record's name stands for, in memory.
std::string_view store_image(const std::string& store) {
    return store == TIMESHEET_FILE ? image(ts) : image(ex);
}

// Frees the first entry of a store with these bytes.
template <typename E, std::size_t N> void free_entry(E (&store)[N], std::string_view bytes) {
    for (E& e : store) {
        if (image(e) != bytes) continue;
        make_free(e);
        return;
    }
}
void free_entry(const std::string& store, std::string_view bytes) {
    if (store == TIMESHEET_FILE)
        free_entry(ts, bytes);
    else
        free_entry(ex, bytes);
}

// Whether a project's files are those its save was to leave, after finishing or undoing what
// a save stopped part way left of them.
bool saved_as_recorded(const posted_project& pr) {
    const std::vector<std::string> names = project_files(pr.name);
    settle_files(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string bytes;
        if (!read_file(names[i], bytes) || sum_of(bytes) != pr.files[i]) return false;
    }
    return true;
}

bool settle_record(posting_record& r) {
    for (posted_project& pr : r.projects)
        if (!pr.done) pr.done = saved_as_recorded(pr);
    // A store changed since the phase began was written without the entries posted.
    if (sum_of(store_image(r.store)) == r.before)
        for (const posted_project& pr : r.projects)
            for (const std::string& e : pr.entries)
                if (pr.done) free_entry(r.store, e);
    return store_on_disk(r.store);
}
} // namespace

file_sum sum_of(std::string_view bytes) {
    return {bytes.size(), checksum(bytes)};
}

bool write_posting_record(const posting_record& record) {
    return replace_file(POSTING_RECORD, record_text(record));
}

bool record_save(posting_record& record, const std::string& name, const file_images& files,
                 std::vector<std::string> entries) {
    posted_project pr{name, {}, std::move(entries), false};
    for (const auto& [file, bytes] : files)
        pr.files.push_back(sum_of(bytes));
    record.projects.push_back(std::move(pr));
    if (write_posting_record(record)) return true;
    record.projects.pop_back();
    return false;
}

void record_saved(posting_record& record) {
    record.projects.back().done = true;
    write_posting_record(record);
}

bool store_on_disk(const std::string& store) {
    const std::string_view memory = store_image(store);
    std::string bytes;
    if (read_file(store, bytes) && bytes == memory) return true;
    return replace_file(store, memory);
}

bool settle_posting() {
    // A kill while the record was written leaves its temporary file.
    settle_files({POSTING_RECORD});
    std::string text;
    if (!read_file(POSTING_RECORD, text)) return true;
    std::optional<posting_record> r = parse_record(text);
    if (r && !settle_record(*r)) return false;
    return delete_file(POSTING_RECORD);
}

bool settle_posting_from_memory() {
    return store_on_disk(TIMESHEET_FILE) && store_on_disk(EXPENSE_FILE) &&
           (!file_exists(POSTING_RECORD) || delete_file(POSTING_RECORD));
}

void make_free(tsentry& e) {
    std::memset(&e, 0, sizeof e);
    e.emp = FREE_ENTRY;
}
void make_free(exentry& e) {
    std::memset(&e, 0, sizeof e);
    e.sup = FREE_ENTRY;
}

} // namespace qv
