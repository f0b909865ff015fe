// Calls of deleted rows: the carver searches every page of the store for
// records of the call table as the store defines it, read by column name.
#include <utility>

#include "extract/system/call_history_db.h"

void CCallHistoryDB::CarveCalls() {
    ReadCarvedRows(*this, CallRecordMap(), notices_, [this](std::unique_ptr<DBITEM_CallHistory> call) {
        PendingDeleted.push_back(std::move(call));
    });
}
