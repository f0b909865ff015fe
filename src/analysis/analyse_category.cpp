#include "analysis/analyse_category.h"

#include <ctime>
#include <iostream>

#include "analysis/category_dispatcher.h"
#include "backup/manifest_index.h"
#include "categories/category_registry.h"
#include "runtime/run_log_stream.h"
#include "runtime/usage_event.h"

namespace {

int64_t Now(const AnalysisOptions& options) {
    return options.now != 0 ? options.now : static_cast<int64_t>(std::time(nullptr));
}

void AnalyseAccounts(CFileListDB& manifest, int category, const AnalysisOptions& options) {
    AccountStore scratch;
    AccountStore& store = options.accounts ? *options.accounts : scratch;
    if (DiscoverChatAccounts(manifest, store, category, Now(options)) == 0) return;
    // Account discovery finds no chat account until the chat stores are
    // read, so there is no account to choose or show here yet.
    ReportUsageEvent(11, FramedUsageText("Analysis Data End"));
}

void AnalyseRecords(CFileListDB& manifest, int category, AnalysisEvents& events, AnalysisOutcome& outcome) {
    outcome.result = std::make_unique<CategoryResult>();
    if (RunCategoryDispatcher(*outcome.result, category, manifest, events) == 0) {
        outcome.page = kPageResultList;  // shown with an empty list
        return;
    }
    outcome.listFilled = true;
    outcome.page = outcome.Records().empty() ? kPageNothingFound : kPageResultList;
    outcome.empty = outcome.result->empty;
    ReportUsageEvent(11, FramedUsageText("Analysis Data End"));
}

}  // namespace

const ItemList& AnalysisOutcome::Records() const {
    static const ItemList kNothing;
    const ItemList* records = result ? result->Records() : nullptr;
    return records ? *records : kNothing;
}

AnalysisOutcome AnalyseCategory(CFileListDB& manifest, int category, const AnalysisOptions& options,
                                AnalysisEvents& events) {
    AnalysisOutcome outcome;
    outcome.manifestOpened = true;
    const CategoryDescriptor& descriptor = Category(category);
    if (descriptor.chatAccounts)
        AnalyseAccounts(manifest, category, options);
    else if (descriptor.id >= 0)
        AnalyseRecords(manifest, category, events, outcome);
    if (outcome.result) outcome.result->decryptedFiles = manifest.decryptedFiles();
    manifest.Close();
    if (outcome.page == kPageNothingFound && outcome.empty.kind == EmptyKind::kNone)
        outcome.empty.kind = descriptor.extraction ? EmptyKind::kNoData : EmptyKind::kNotSupported;
    return outcome;
}

AnalysisOutcome AnalyseCategory(const std::string& backupFolder, int category, const AnalysisOptions& options,
                                AnalysisEvents& events) {
    ReportUsageEvent(10, FramedUsageText("Analysis Data Start"));
    // Parse messages go to the run log and standard error, never to standard output.
    RunLogStream messages("manifest", options.manifestMessages ? *options.manifestMessages : std::cerr);
    CFileListDB manifest;
    manifest.setMessageStream(&messages);
    if (!manifest.Open(backupFolder)) {
        AnalysisOutcome refused;
        refused.problem = manifest.problem();
        return refused;
    }
    return AnalyseCategory(manifest, category, options, events);
}
