// Appending to the files that grow a line at a time: the disk report and the print queue.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace qv {

// A file held open for appending, created when it is missing; a name that is a link stands for
// the file it names, as for the saves (see followed). What goes in while it is open is all or
// nothing: an append that fails cuts the file back to what it held when it was opened, so a
// disk report that fails part way leaves no part of itself behind.
class appender {
public:
    explicit appender(const std::string& name);
    ~appender();
    appender(const appender&) = delete;
    appender& operator=(const appender&) = delete;

    bool is_open() const { return fd_ >= 0; }
    // False when the file is not open or the bytes were not written whole.
    bool append(std::string_view bytes);
    // Closes the file; false when the close reported an error.
    bool close();

private:
    int fd_ = -1;
    off_t size_ = -1;  // what the file held when opened, kept to cut a failed append back off
};

// Appends bytes to a file in one open; false when it could not be opened or written whole.
bool append_file(const std::string& name, std::string_view bytes);

}  // namespace qv
