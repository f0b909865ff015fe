// tarvenix-bench-data FOLDER [ROWS]: writes FOLDER/Manifest.db with ROWS file
// rows (300000 by default), to compare whole-process lookups.
// tarvenix-bench-data --messages FOLDER [MESSAGES] [CONVERSATIONS]: writes a
// backup whose messages store holds MESSAGES messages (1000000) in
// CONVERSATIONS conversations (20000) and prints its folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_data.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--messages") == 0) {
        const int messages = argc > 3 ? std::atoi(argv[3]) : 1000000;
        const int conversations = argc > 4 ? std::atoi(argv[4]) : 20000;
        if (messages < 1 || conversations < 1) {
            std::fprintf(stderr, "tarvenix-bench-data: counts must be positive\n");
            return 2;
        }
        std::printf("%s\n", EnsureBenchMessagesBackup(argv[2], messages, conversations).c_str());
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: tarvenix-bench-data FOLDER [ROWS]\n"
                     "       tarvenix-bench-data --messages FOLDER [MESSAGES] [CONVERSATIONS]\n");
        return 2;
    }
    const int rows = argc > 2 ? std::atoi(argv[2]) : 300000;
    EnsureBenchManifestDb(argv[1], rows);
    std::printf("%s/Manifest.db\n", argv[1]);
    return 0;
}
