// tarvenix-bench-data FOLDER [ROWS]: writes FOLDER/Manifest.db with ROWS file
// rows (300000 by default), to compare whole-process lookups.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_data.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvenix-bench-data FOLDER [ROWS]\n");
        return 2;
    }
    const int rows = argc > 2 ? std::atoi(argv[2]) : 300000;
    EnsureBenchManifestDb(argv[1], rows);
    std::printf("%s/Manifest.db\n", argv[1]);
    return 0;
}
