// Calls of deleted rows: the carver searches every page of the store for
// records of the call table in its own width (21 columns, or 23 in the
// layout that has no device id).
#include <utility>

#include "carver/carve_deleted_rows.h"
#include "extract/carve_layouts.h"
#include "extract/system/apple_time.h"
#include "extract/system/call_history_db.h"
#include "extract/system/carved_value_read.h"

namespace {

constexpr int kCallSchema = 9;
// Narrower tables do not hold the columns a call is read from.
constexpr int kNarrowestCallTable = 21;
// The layout whose text columns start one place earlier (no device id).
constexpr int kLayoutWithoutDeviceId = 23;

}  // namespace

void CCallHistoryDB::CarveCalls() {
    if (CarvedWidth < kNarrowestCallTable) return;
    CarveRequest request;
    request.columnCount = CarvedWidth;
    CarveLayoutRows(path(), kCallSchema, request, [this](const CarvedRow* rows, size_t count) {
        for (const CarvedRow* row = rows; row != rows + count; ++row) {
            if (row->values.size() != static_cast<size_t>(CarvedWidth)) continue;
            PendingDeleted.push_back(CallFromCarvedRow(*row));
        }
    });
}

std::unique_ptr<DBITEM_CallHistory> CCallHistoryDB::CallFromCarvedRow(const CarvedRow& row) const {
    const auto& v = row.values;
    auto call = std::make_unique<DBITEM_CallHistory>();
    call->deleted = 1;
    call->Z_PK = CarvedInt32(v[0]);
    call->Z_ENT = CarvedInt32(v[1]);
    call->Z_OPT = CarvedInt32(v[2]);
    // Column 3 is the answered flag in both layouts, as the live rows read
    // it by name; column 4 is the call category, which no field keeps.
    call->ZANSWERED = CarvedInt32(v[3]);
    call->ZCALLTYPE = CarvedInt32(v[5]);
    call->ZDISCONNECTED_CAUSE = CarvedInt32(v[6]);
    call->ZFACE_TIME_DATA = CarvedInt32(v[7]);
    call->ZHANDLE_TYPE = CarvedInt32(v[8]);
    call->ZNUMBER_AVAILABILITY = CarvedInt32(v[9]);
    call->ZORIGINATED = CarvedInt32(v[10]);
    call->ZREAD = CarvedInt32(v[11]);
    // A whole-second date may come back as an integer: converted, not its
    // bits reinterpreted.
    call->time = CallDateToUnixTime(CarvedDouble(v[12]));
    call->ZDURATION = static_cast<float>(ParseLeadingInteger(v[13].text()));

    const size_t base = CarvedWidth == kLayoutWithoutDeviceId ? 14 : 15;
    if (base == 15) call->ZDEVICE_ID = CarvedAnsi(v[14]);
    call->ZISO_COUNTRY_CODE = CarvedAnsi(v[base]);
    call->ZLOCATION = CarvedAnsi(v[base + 1]);
    call->ZNAME = CarvedWide(v[base + 2]);
    call->ZSERVICE_PROVIDER = CarvedAnsi(v[base + 3]);
    call->ZUNIQUE_ID = CarvedAnsi(v[base + 4]);
    if (base + 7 < v.size())
        call->ZADDRESS = CarvedWide(v[base + 7]);
    else if (base + 5 < v.size())
        call->ZADDRESS = CarvedWide(v[base + 5]);
    return call;
}
