// The export of the messages category to the CSV file and the HTML table
// page, as the export button runs it: 100,000 messages in 2,000
// conversations and 1,000,000 in 20,000. Reports messages per second, the
// resident memory with the analysed records loaded and the peak of the
// process; run one case per process (--benchmark_filter) for a peak of its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "categories/category_registry.h"
#include "bench_data.h"
#include "export/export_run.h"
#include "export/printing_export_ui.h"
#include "extract/system/message_db.h"
#include "model/category_id.h"
#include "platform/path_util.h"
#include "config/app_config.h"

namespace {

const std::string& SmallMessagesStore() {
    static const std::string path = EnsureBenchMessagesStore("export", 100000, 2000);
    return path;
}

// The analysis benchmark's store.
const std::string& LargeMessagesStore() {
    static const std::string path = EnsureBenchMessagesStore("messages", 1000000, 20000);
    return path;
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void ExportMessages(benchmark::State& state, const std::string& storePath) {
    // The language texts and the skin of the built program.
    const std::string configError = ProcessConfig().Load(platform::FolderOf(TARVENIX_BINARY), nullptr);
    if (!configError.empty()) {
        // Without its texts the export would be measured on empty headers.
        state.SkipWithError(("configuration: " + configError).c_str());
        return;
    }
    CMessageDB store(nullptr);
    store.Open(storePath.c_str(), 0);
    store.Close();
    std::vector<BaseItem*> entries(store.Results().begin(), store.Results().end());
    size_t messages = 0;
    for (BaseItem* entry : entries) messages += static_cast<FriendItem*>(entry)->items.size();
    const double loaded = ResidentMegabytes();

    const std::string out = (std::filesystem::temp_directory_path() / "tarvenix-bench-export-out").string();
    std::ostringstream ignored;
    PrintingExportUi ui(ignored, out);
    ExportSource source;
    source.category = kCategoryMessages;
    source.kind = Category(source.category).exportKind;
    source.deviceName = "Bench";
    source.appFolder = platform::FolderOf(TARVENIX_BINARY);
    source.operation = [](ExportContext& context) {
        Category(kCategoryMessages).extraction->exportRows(context.table, context.selected);
    };
    for (auto _ : state) {
        ExportProgress progress(nullptr);
        benchmark::DoNotOptimize(RunExport(source, entries, out, progress, ui).folder);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * messages));
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["rss_loaded_MB"] = loaded;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_ExportMessages(benchmark::State& state) { ExportMessages(state, SmallMessagesStore()); }
void BM_ExportMillionMessages(benchmark::State& state) { ExportMessages(state, LargeMessagesStore()); }

BENCHMARK(BM_ExportMessages)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ExportMillionMessages)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
