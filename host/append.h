// Appending to the files that grow a line at a time: the disk report and the print queue.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace qv {

// A file held open for appending, created when it is missing; a name that is a link stands for
// the file it names, as for the saves (see followed). Each append is all or nothing:
// a write that stops part way is cut back off, so the file keeps exactly what it held before.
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
    off_t size_ = -1;  // what the file holds, kept to cut a part-written append back off
};

// Appends bytes to a file in one open; false when it could not be opened or written whole.
bool append_file(const std::string& name, std::string_view bytes);

}  // namespace qv
