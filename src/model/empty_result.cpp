#include "model/empty_result.h"

const char* EmptyResultCode(EmptyKind kind) {
    switch (kind) {
        case EmptyKind::kNoData: return "no_data";
        case EmptyKind::kFileMissing: return "file_missing";
        case EmptyKind::kStoreUnreadable: return "store_unreadable";
        case EmptyKind::kNotSupported: return "not_supported";
        case EmptyKind::kNone: break;
    }
    return "";
}

const wchar_t* EmptyResultKey(EmptyKind kind) {
    switch (kind) {
        case EmptyKind::kFileMissing: return L"EmptyDataFileMissing";
        case EmptyKind::kStoreUnreadable: return L"EmptyDataUnreadable";
        case EmptyKind::kNotSupported: return L"EmptyDataNotSupported";
        case EmptyKind::kNoData:
        case EmptyKind::kNone: break;
    }
    return L"EmptyDataMsg";
}
