#include "extract/system/call_history_record.h"

#include "platform/text_codec.h"

void DBITEM_CallHistory::ListFields(RecordFieldList& fields) const {
    fields.push_back({"Z_PK", int64_t{Z_PK}});
    fields.push_back({"Z_ENT", int64_t{Z_ENT}});
    fields.push_back({"Z_OPT", int64_t{Z_OPT}});
    fields.push_back({"ZANSWERED", int64_t{ZANSWERED}});
    fields.push_back({"ZCALLTYPE", int64_t{ZCALLTYPE}});
    fields.push_back({"ZDISCONNECTED_CAUSE", int64_t{ZDISCONNECTED_CAUSE}});
    fields.push_back({"ZFACE_TIME_DATA", int64_t{ZFACE_TIME_DATA}});
    fields.push_back({"ZHANDLE_TYPE", int64_t{ZHANDLE_TYPE}});
    fields.push_back({"ZNUMBER_AVAILABILITY", int64_t{ZNUMBER_AVAILABILITY}});
    fields.push_back({"ZORIGINATED", int64_t{ZORIGINATED}});
    fields.push_back({"ZREAD", int64_t{ZREAD}});
    fields.push_back({"ZDURATION", double{ZDURATION}});
    fields.push_back({"ZDEVICE_ID", platform::AnsiToUtf8(ZDEVICE_ID)});
    fields.push_back({"ZISO_COUNTRY_CODE", platform::AnsiToUtf8(ZISO_COUNTRY_CODE)});
    fields.push_back({"ZLOCATION", platform::AnsiToUtf8(ZLOCATION)});
    fields.push_back({"ZNAME", platform::WideToUtf8(ZNAME)});
    fields.push_back({"ZSERVICE_PROVIDER", platform::AnsiToUtf8(ZSERVICE_PROVIDER)});
    fields.push_back({"ZUNIQUE_ID", platform::AnsiToUtf8(ZUNIQUE_ID)});
    fields.push_back({"ZADDRESS", platform::WideToUtf8(ZADDRESS)});
}

std::wstring CallKey(const DBITEM_CallHistory& call) { return std::to_wstring(call.time) + call.ZADDRESS; }
