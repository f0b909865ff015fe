// Feeds arbitrary bytes to the keybag reader: it must end on every input,
// and a keybag it accepts must hold what the reader promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backup/keybag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Keybag bag;
    std::string problem;
    if (!ParseKeybag(data, size, bag, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    if (bag.salt.empty() || bag.iterations == 0 || bag.iterations > kMostKeybagRounds || bag.classKeys.empty())
        std::abort();
    if (bag.twoStep && (bag.passwordSalt.empty() || bag.passwordIterations == 0)) std::abort();
    return 0;
}
