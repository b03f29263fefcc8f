// A terminal description from the terminfo database, held only while the backend looks up the
// sequences it keeps.
#pragma once

#include <memory>
#include <string>

namespace qv {

class TerminalDescription {
public:
    // The description of the named terminal type; nullptr when the database has none.
    static std::unique_ptr<TerminalDescription> load(const char* name);
    ~TerminalDescription();
    TerminalDescription(const TerminalDescription&) = delete;
    TerminalDescription& operator=(const TerminalDescription&) = delete;

    // A string capability as the database holds it, nullptr when the type lacks it.
    const char* str(const char* cap) const;
    int num(const char* cap) const;  // -1 when the type lacks it
    bool flag(const char* cap) const;
    // A string capability with its parameters filled in and without padding delays ($<5>);
    // "" when the type lacks it.
    std::string with(const char* cap, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0,
                     int p6 = 0, int p7 = 0, int p8 = 0, int p9 = 0) const;
    // A capability without parameters, without padding; "" when the type lacks it.
    std::string plain(const char* cap) const;

private:
    TerminalDescription() = default;
    void* description = nullptr;  // the database's own record
    void* previous = nullptr;     // the record in force before, put back at the end
};

// A capability string without its padding delays.
std::string without_padding(const char* s);

// A parameterised capability string, as str gives it, with its parameters filled in and without
// padding. It needs no description in force, so sequences can be made once the description is gone.
std::string with_parameters(const char* s, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0,
                            int p5 = 0, int p6 = 0, int p7 = 0, int p8 = 0, int p9 = 0);

}  // namespace qv
