// A fake print spooler for the tests: an `lp` first on PATH that keeps each job it is given, in
// order, and says something on its standard output and error as the real one does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

class FakeSpooler {
public:
    // Installs lp under dir/bin, its jobs under dir/jobs; lp ends with exit_status after
    // keeping the job.
    explicit FakeSpooler(const std::filesystem::path& dir, int exit_status = 0);
    ~FakeSpooler();  // PATH as it was
    FakeSpooler(const FakeSpooler&) = delete;
    FakeSpooler& operator=(const FakeSpooler&) = delete;

    // The jobs received so far, oldest first.
    std::vector<std::string> jobs() const;
    // Leaves PATH naming only a folder without lp.
    void remove();

private:
    std::filesystem::path bin_, jobs_;
    std::string old_path_;
};

}  // namespace qv::test
