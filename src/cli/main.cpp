// tarvenix: the command-line front end. Runs catalogue, decoding and lookups
// without a display; scripts, tests and benchmarks drive the core through it.
#include <clocale>
#include <cstring>
#include <iostream>

#include "cli/commands.h"
#include "cli/desktop_launch.h"
#include "platform/run_scratch.h"

namespace {

struct Subcommand {
    const char* name;
    int (*run)(const CommandArgs&, std::ostream&, std::ostream&);
    const char* usage;
};

const Subcommand kSubcommands[] = {
    {"list", RunListCommand, "list [--root DIR]... [--json]"},
    {"plist", RunPlistCommand, "plist FILE [--json]"},
    {"files", RunFilesCommand,
     "files BACKUP [--domain PATTERN] [--path PATTERN] [--details] [--json] [--password-file FILE]"},
    {"config", RunConfigCommand, "config [--show]"},
    {"text", RunTextCommand, "text KEY [--lang CN|EN]"},
    {"analyse", RunAnalyseCommand, "analyse BACKUP CATEGORY [--json] [--trace] [--password-file FILE]"},
    {"export", RunExportCommand, "export BACKUP CATEGORY --out DIR [--select all|I,J,...] [--password-file FILE]"},
    {"carve", RunCarveCommand,
     "carve DBFILE --schema N [--columns K] [--pages P1,P2,...] [--json]"},
};

constexpr const char* kGuiUsage = "gui [--backup DIR]   (the desktop application; also with no command)";

void PrintUsage(std::ostream& err) {
    err << "usage: tarvenix <command> [arguments]\n";
    err << "  tarvenix " << kGuiUsage << '\n';
    for (const Subcommand& command : kSubcommands) err << "  tarvenix " << command.usage << '\n';
    err << "  encrypted backups: --password-file FILE or the TARVENIX_BACKUP_PASSWORD variable\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Narrow text follows the user's locale, as the ANSI code page does elsewhere.
    std::setlocale(LC_ALL, "");
    if (argc < 2) return LaunchDesktop(argv, 1, std::cerr);
    if (std::strcmp(argv[1], "gui") == 0) return LaunchDesktop(argv, 2, std::cerr);
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(std::cout);
        return 0;
    }
    // Private copies a crashed run left behind go before this run makes its own.
    platform::SweepStaleRunScratch();
    CommandArgs args(argv + 2, argv + argc);
    for (const Subcommand& command : kSubcommands) {
        if (std::strcmp(argv[1], command.name) == 0) return command.run(args, std::cout, std::cerr);
    }
    std::cerr << "tarvenix: unknown command '" << argv[1] << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
