// The export of 100,000 messages (2,000 conversations) to the CSV file and
// the HTML table page, as the export button runs it: messages per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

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

void BM_ExportMessages(benchmark::State& state) {
    // The language texts and the skin of the built program.
    const std::string configError = ProcessConfig().Load(platform::FolderOf(TARVENIX_BINARY), nullptr);
    if (!configError.empty()) {
        // Without its texts the export would be measured on empty headers.
        state.SkipWithError(("configuration: " + configError).c_str());
        return;
    }
    CMessageDB store(nullptr);
    store.Open(SmallMessagesStore().c_str(), 0);
    store.Close();
    std::vector<BaseItem*> entries(store.Results().begin(), store.Results().end());
    size_t messages = 0;
    for (BaseItem* entry : entries) messages += static_cast<FriendItem*>(entry)->items.size();

    const std::string out = (std::filesystem::temp_directory_path() / "tarvenix-bench-export-out").string();
    std::ostringstream ignored;
    PrintingExportUi ui(ignored, out);
    ExportSource source;
    source.category = kCategoryMessages;
    source.deviceName = "Bench";
    source.appFolder = platform::FolderOf(TARVENIX_BINARY);
    source.operation = [&store](ExportContext& context) { store.ExportMessages(context.table, context.selected); };
    for (auto _ : state) {
        ExportProgress progress(nullptr);
        benchmark::DoNotOptimize(RunExport(source, entries, out, progress, ui));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * messages));
    state.counters["messages"] = static_cast<double>(messages);
}

BENCHMARK(BM_ExportMessages)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
