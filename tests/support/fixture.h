// The fixture of headless tests: a fresh temporary working directory holding the delivered
// settings file, fresh globals loaded from it, and the script terminal.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/headless.h"
#include "support/reset.h"

namespace qv::test {

// Writes bytes to a file of the working directory.
void write_bytes(const std::string& name, std::string_view bytes);
std::string file_bytes(const std::string& name);

// Every file of the working directory with its bytes, and the directory put back to hold just
// such files.
using folder = std::map<std::string, std::string>;
folder folder_files();
void restore_folder(const folder& files);

// A number from the environment (the long runs' counts and seeds), or otherwise.
long from_environment(const char* name, long otherwise);
// The seeds of a random run: QV_SOAK_SEED alone where it is set (make soak), else the usual.
std::vector<unsigned> soak_seeds(std::vector<unsigned> usual);

// One step of a key script: a key code, or a text typed a character at a time.
struct step {
    step(int k) : key(k) {}
    step(const char* t) : text(t) {}
    int key = 0;
    std::string text;
};

class QvTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void keys(std::initializer_list<int> codes) { term.keys(codes); }
    void type(std::string_view text) { term.type(text); }
    // Replaces the key script with the steps.
    void script(const std::vector<step>& steps) {
        term.script.clear();
        for (const step& s : steps) s.text.empty() ? keys({s.key}) : type(s.text);
    }

    ScriptTerminal term;
    std::filesystem::path dir;

private:
    std::filesystem::path old_dir;
};

}  // namespace qv::test
