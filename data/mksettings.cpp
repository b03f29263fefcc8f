// Writes the delivered settings file "xxxx0001" from the readable table of defaults.
// Usage: mksettings defaults.txt xxxx0001
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "model/records.h"

using namespace qv;

namespace {

// Fills two zeroed settings records from a text table and writes them out as raw bytes, s first
// and then sp. main cuts each line's comment and hands its first word to setting, which picks the
// destination and reads the rest of the line through quoted, number and text_field. Input that one
// of these rejects ends the run through fail. The output file is opened only after the whole table
// has been read, so a rejected table leaves an earlier output as it was.
sysinfo s{};
syspar sp{};

// Declared noreturn so that colour_slot may end in a call to it without returning a value.
[[noreturn]] void fail(int line, const std::string& why) {
    std::cerr << "defaults.txt:" << line << ": " << why << "\n";
    std::exit(1);
}

// Reads a double-quoted text.
std::string quoted(std::istringstream& in, int line) {
    in >> std::ws;
    // At the end of the line get() yields end-of-file, which is not a quote either, so a missing
    // text is rejected here too.
    if (in.get() != '"') fail(line, "expected a quoted text");
    std::string text;
    // Reads up to the next quote and drops it. There is no escape, so a text cannot hold a quote
    // itself; "" gives an empty text.
    std::getline(in, text, '"');
    return text;
}

// Reads through a double for every T, because >> into a uint8_t would take a single character
// instead of a number. Both bounds are allowed, and the check comes before the cast. An integer T
// drops the fraction: 2.9 becomes 2.
template <typename T> T number(std::istringstream& in, int line, double lo, double hi) {
    double v;
    if (!(in >> v) || v < lo || v > hi) fail(line, "number missing or out of range");
    return static_cast<T>(v);
}

template <std::size_t N> void text_field(char (&field)[N], const std::string& text, int line) {
    // One byte stays free for the terminator: a field of 21 holds at most 20 characters. A longer
    // text stops the run instead of being cut.
    if (text.size() > N - 1) fail(line, "text too long");
    set_text(field, text);
}

uint8_t* colour_slot(const std::string& which, std::istringstream& in, int line) {
    static const char* names[] = {"screen", "report", "input", "prompt", "error"};
    for (int i = 0; i < 5; ++i)
        if (which == names[i]) return &s.palette[i];
    // The levels follow the five named colours, so "level 3" is slot 8. The level number is taken
    // from the stream here, which is why the caller must read the colour value afterwards.
    if (which == "level") return &s.palette[5 + number<int>(in, line, 0, 9)];
    fail(line, "unknown colour");
}

// Compares the key with each known name and returns at the first match. A key given again
// overwrites the earlier value, so the later line wins.
void setting(const std::string& key, std::istringstream& in, int line) {
    if (key == "company") return text_field(s.company, quoted(in, line), line);
    if (key == "address") {
        int i = number<int>(in, line, 1, 3);
        // The table counts address lines from 1, the array from 0.
        return text_field(s.addr[i - 1], quoted(in, line), line);
    }
    if (key == "printer") return text_field(s.printer, quoted(in, line), line);
    if (key == "colour") {
        std::string which;
        in >> which;
        uint8_t* slot = colour_slot(which, in, line);
        *slot = number<uint8_t>(in, line, 0, 255);
        return;
    }
    if (key == "opt1") return void(sp.opt1 = number<double>(in, line, 1, 50));
    if (key == "opt2") return void(sp.opt2 = number<double>(in, line, 0.1, 0.9));
    if (key == "pen1") return void(sp.pen1 = number<double>(in, line, 0.5, 9));
    if (key == "pen2") return void(sp.pen2 = number<double>(in, line, 0.5, 9));
    if (key == "discount") return void(sp.discount = number<double>(in, line, 0, 0.999));
    if (key == "apdelay") return void(sp.apdelay = number<uint8_t>(in, line, 0, 12));
    if (key == "ardelay") return void(sp.ardelay = number<uint8_t>(in, line, 0, 12));
    if (key == "burden" || key == "markup") {
        int i = number<int>(in, line, 0, 5);
        double rate = number<double>(in, line, 0, 9.99);
        (key == "burden" ? sp.burden : sp.markup)[i] = rate;
        return;
    }
    if (key == "employee") {
        int i = number<int>(in, line, 0, 249);
        text_field(sp.employees[i].ename, quoted(in, line), line);
        double dollars = number<double>(in, line, 0, 327.67);
        // Dollars become cents; the 0.5 rounds, so a product that lands just under 1999 still
        // gives 1999. The limit of 327.67 is 32767 cents, the largest int16_t.
        sp.employees[i].rate = static_cast<int16_t>(dollars * 100 + 0.5);
        return;
    }
    if (key == "supplier") {
        int i = number<int>(in, line, 0, 99);
        return text_field(sp.suppliers[i], quoted(in, line), line);
    }
    if (key == "lease") {
        // Entry 0 cannot be set from the table and keeps its zeros.
        int i = number<int>(in, line, 1, 119);
        sp.leasetab[i].lpay = number<float>(in, line, 0, 99);
        sp.leasetab[i].ldep = number<float>(in, line, 0, 99);
        return;
    }
    fail(line, "unknown setting '" + key + "'");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mksettings defaults.txt xxxx0001\n";
        return 2;
    }
    // Must run before the table is read, or it would wipe the names entered from it.
    for (employee& e : sp.employees) set_blank(e.ename);
    for (auto& name : sp.suppliers) set_blank(name);

    std::ifstream table(argv[1]);
    if (!table) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string text;
    for (int line = 1; std::getline(table, text); ++line) {
        // A '#' outside quotes starts a comment.
        bool in_quotes = false;
        // A line such as company "A #1" # note keeps the first # and loses everything from the
        // second.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"') in_quotes = !in_quotes;
            if (text[i] == '#' && !in_quotes) {
                text.resize(i);
                break;
            }
        }
        std::istringstream in(text);
        std::string key;
        // Blank and comment-only lines give no key and are skipped, yet they still count in the
        // line number of a message.
        if (in >> key) setting(key, in, line);
    }
    // The active colours start as the colour-mode set; the program chooses them at start-up.
    std::memcpy(&s.scolor, s.palette, sizeof s.palette);
    // No key of the table reaches dest or queue; these values hold for every table.
    s.dest = 1;
    s.queue = 0;

    std::FILE* out = std::fopen(argv[2], "wb");
    // The records go out exactly as they lie in memory, so a change to their layout changes the
    // file format. fclose is checked as well because buffered bytes may fail to reach the disk
    // only then.
    if (!out || std::fwrite(&s, sizeof s, 1, out) != 1 || std::fwrite(&sp, sizeof sp, 1, out) != 1 ||
        std::fclose(out) != 0) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
