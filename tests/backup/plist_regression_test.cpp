// Replays every saved fuzzer input: decoding may fail, but only with
// Plist::Error, never with a crash or another exception.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "backup/plist_reader.h"

namespace {

namespace fs = std::filesystem;

TEST(PlistRegression, SavedInputsFailCleanly) {
    size_t replayed = 0;
    for (const char* target : {"bplist_fuzzer", "xml_plist_fuzzer"}) {
        // The folder is resolved from TARVENIX_SOURCE_DIR, so inputs are found whatever the
        // working directory.
        const fs::path folder = fs::path(TARVENIX_SOURCE_DIR) / "tests/fuzz/regressions" / target;
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
            try {
                ReadPlist(bytes.data(), bytes.size());
            } catch (const Plist::Error&) {
            } catch (const std::exception& error) {
                ADD_FAILURE() << "unexpected exception: " << error.what();
            }
            ++replayed;
        }
    }
    // A missing folder is skipped, so this check keeps the test from passing with no inputs at
    // all.
    EXPECT_GT(replayed, 0u) << "no saved inputs found under tests/fuzz/regressions";
}

}  // namespace
