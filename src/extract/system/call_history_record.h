// One call of the phone's call list, live or carved from a deleted row.
#pragma once

#include <cstdint>
#include <string>

#include "model/base_item.h"

struct DBITEM_CallHistory : BaseItem {
    DBITEM_CallHistory() { title = &ZNAME; }

    void ListFields(RecordFieldList& fields) const override;

    int32_t Z_PK = -1;
    int32_t Z_ENT = 0;
    int32_t Z_OPT = 0;
    int32_t ZANSWERED = 0;
    int32_t ZCALLTYPE = 0;
    int32_t ZDISCONNECTED_CAUSE = 0;
    int32_t ZFACE_TIME_DATA = 0;
    int32_t ZHANDLE_TYPE = 0;
    int32_t ZNUMBER_AVAILABILITY = 0;
    int32_t ZORIGINATED = 0;  // nonzero: made from this phone
    int32_t ZREAD = 0;
    float ZDURATION = 0;      // seconds; 0 for a call that was not connected
    std::string ZDEVICE_ID;   // ANSI
    std::string ZISO_COUNTRY_CODE;
    std::string ZLOCATION;
    std::wstring ZNAME;       // the other party's name
    std::string ZSERVICE_PROVIDER;
    std::string ZUNIQUE_ID;
    std::wstring ZADDRESS;    // the other party's number or address
};

// "%f%s" of the time and the address: two calls with the same key are the
// same call.
std::wstring CallKey(const DBITEM_CallHistory& call);
