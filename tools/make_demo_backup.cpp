// tarvenix-make-demo [--force] OUTPUT_ROOT: writes the demo device backup to
// OUTPUT_ROOT/<udid> and prints that folder.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "demo/demo_backup.h"

int main(int argc, char** argv) {
    bool force = false;
    std::string outputRoot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--force") == 0) {
            force = true;
        } else if (outputRoot.empty() && argv[i][0] != '-') {
            outputRoot = argv[i];
        } else {
            outputRoot.clear();
            break;
        }
    }
    if (outputRoot.empty()) {
        std::fprintf(stderr, "usage: tarvenix-make-demo [--force] OUTPUT_ROOT\n");
        return 2;
    }
    try {
        std::printf("%s\n", WriteDemoBackup(outputRoot, force).c_str());
    } catch (const DemoFolderInUse& refused) {
        std::fprintf(stderr, "tarvenix-make-demo: %s (--force replaces it)\n", refused.what());
        return 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tarvenix-make-demo: %s\n", failure.what());
        return 1;
    }
    return 0;
}
