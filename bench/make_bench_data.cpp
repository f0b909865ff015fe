// tarvenix-bench-data FOLDER [ROWS]: writes FOLDER/Manifest.db with ROWS file
// rows (300000 by default), to compare whole-process lookups.
// tarvenix-bench-data --messages FOLDER [MESSAGES] [CONVERSATIONS] [DELETED_PERCENT]:
// writes a backup whose messages store (iOS 10.2 layout) holds MESSAGES
// messages (1000000) in CONVERSATIONS conversations (20000), DELETED_PERCENT
// of them deleted (5), and prints its folder.
// tarvenix-bench-data --safari FOLDER [VISITS]: writes a backup whose browser
// history holds VISITS visits (200000), and prints its folder and the
// history store's path.
// tarvenix-bench-data --notes FOLDER: writes a backup whose notes store holds
// 5000 notes with 20000 attachments, listed in a 300000-row manifest, and
// prints its folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_data.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--messages") == 0) {
        const int messages = argc > 3 ? std::atoi(argv[3]) : 1000000;
        const int conversations = argc > 4 ? std::atoi(argv[4]) : 20000;
        const int deletedPercent = argc > 5 ? std::atoi(argv[5]) : 5;
        if (messages < 1 || conversations < 1 || deletedPercent < 0 || deletedPercent > 100) {
            std::fprintf(stderr, "tarvenix-bench-data: counts must be positive, the percentage 0 to 100\n");
            return 2;
        }
        std::printf("%s\n", EnsureBenchMessagesBackup(argv[2], messages, conversations, deletedPercent).c_str());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--safari") == 0) {
        const int visits = argc > 3 ? std::atoi(argv[3]) : 200000;
        if (visits < 1) {
            std::fprintf(stderr, "tarvenix-bench-data: the visit count must be positive\n");
            return 2;
        }
        const std::string backup = EnsureBenchSafariBackup(argv[2], visits);
        std::printf("%s\n%s\n", backup.c_str(), BenchSafariStorePath(backup).c_str());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--notes") == 0) {
        std::printf("%s\n", EnsureBenchNotesBackup(argv[2], 5000, 20000, 300000).c_str());
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: tarvenix-bench-data FOLDER [ROWS]\n"
                     "       tarvenix-bench-data --messages FOLDER [MESSAGES] [CONVERSATIONS] [DELETED_PERCENT]\n"
                     "       tarvenix-bench-data --safari FOLDER [VISITS]\n"
                     "       tarvenix-bench-data --notes FOLDER\n");
        return 2;
    }
    const int rows = argc > 2 ? std::atoi(argv[2]) : 300000;
    EnsureBenchManifestDb(argv[1], rows);
    std::printf("%s/Manifest.db\n", argv[1]);
    return 0;
}
