#include "extract/known_layouts.h"

#include <sqlite3.h>

#include <cctype>

namespace {

// Column lists of the tables the product reads, as the iOS releases it
// covers created them. Later releases mostly append columns.
// The message table's first columns, as every covered release has them.
const char* const kMessageFirst =
    "ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, text TEXT, replace INTEGER "
    "DEFAULT 0, service_center TEXT, handle_id INTEGER DEFAULT 0, subject TEXT, country TEXT, "
    "attributedBody BLOB, version INTEGER DEFAULT 0, type INTEGER DEFAULT 0, service TEXT, account TEXT, "
    "account_guid TEXT, error INTEGER DEFAULT 0, date INTEGER, date_read INTEGER, date_delivered INTEGER,"
    " is_delivered INTEGER DEFAULT 0, is_finished INTEGER DEFAULT 0, is_emote INTEGER DEFAULT 0, "
    "is_from_me INTEGER DEFAULT 0, is_empty INTEGER DEFAULT 0, is_delayed INTEGER DEFAULT 0, "
    "is_auto_reply INTEGER DEFAULT 0, is_prepared INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0, "
    "is_system_message INTEGER DEFAULT 0, is_sent INTEGER DEFAULT 0, has_dd_results INTEGER DEFAULT 0, "
    "is_service_message INTEGER DEFAULT 0, is_forward INTEGER DEFAULT 0, was_downgraded INTEGER DEFAULT "
    "0, is_archive INTEGER DEFAULT 0, cache_has_attachments INTEGER DEFAULT 0, cache_roomnames TEXT, "
    "was_data_detected INTEGER DEFAULT 0, was_deduplicated INTEGER DEFAULT 0, is_audio_message INTEGER "
    "DEFAULT 0, is_played INTEGER DEFAULT 0, date_played INTEGER, item_type INTEGER DEFAULT 0, "
    "other_handle INTEGER DEFAULT 0, group_title TEXT, group_action_type INTEGER DEFAULT 0, share_status "
    "INTEGER DEFAULT 0, share_direction INTEGER DEFAULT 0, is_expirable INTEGER DEFAULT 0, expire_state "
    "INTEGER DEFAULT 0, message_action_type INTEGER DEFAULT 0, message_source INTEGER DEFAULT 0";
const char* const kMessageIos10Rest =
    ", associated_message_guid STRING DEFAULT NULL, balloon_bundle_id STRING DEFAULT NULL, payload_data "
    "BLOB, associated_message_type INTEGER DEFAULT 0, expressive_send_style_id STRING DEFAULT NULL, "
    "associated_message_range_location INTEGER DEFAULT 0, associated_message_range_length INTEGER DEFAULT"
    " 0, time_expressive_send_played INTEGER DEFAULT 0, message_summary_info BLOB DEFAULT NULL";
const char* const kMessageIos11Rest =
    ", associated_message_guid TEXT, associated_message_type INTEGER DEFAULT 0, balloon_bundle_id TEXT, "
    "payload_data BLOB, expressive_send_style_id TEXT, associated_message_range_location INTEGER DEFAULT "
    "0, associated_message_range_length INTEGER DEFAULT 0, time_expressive_send_played INTEGER, "
    "message_summary_info BLOB, ck_sync_state INTEGER DEFAULT 0, ck_record_id TEXT, ck_record_change_tag "
    "TEXT, destination_caller_id TEXT";
const char* const kMessageIos14More =
    ", sr_ck_sync_state INTEGER DEFAULT 0, sr_ck_record_id TEXT, sr_ck_record_change_tag TEXT, is_corrupt"
    " INTEGER DEFAULT 0, reply_to_guid TEXT DEFAULT NULL, sort_id INTEGER DEFAULT 0, is_spam INTEGER "
    "DEFAULT 0, has_unseen_mention INTEGER DEFAULT 0, thread_originator_guid TEXT DEFAULT NULL, "
    "thread_originator_part TEXT DEFAULT NULL";
const char* const kCallRecord21 =
    "Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZANSWERED INTEGER, ZCALL_CATEGORY INTEGER, "
    "ZCALLTYPE INTEGER, ZDISCONNECTED_CAUSE INTEGER, ZFACE_TIME_DATA INTEGER, ZHANDLE_TYPE INTEGER, "
    "ZNUMBER_AVAILABILITY INTEGER, ZORIGINATED INTEGER, ZREAD INTEGER, ZDATE TIMESTAMP, ZDURATION FLOAT, "
    "ZDEVICE_ID VARCHAR, ZISO_COUNTRY_CODE VARCHAR, ZLOCATION VARCHAR, ZNAME VARCHAR, ZSERVICE_PROVIDER "
    "VARCHAR, ZUNIQUE_ID VARCHAR UNIQUE, ZADDRESS BLOB";
const char* const kCallRecord23 =
    "Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZANSWERED INTEGER, ZCALL_CATEGORY INTEGER, "
    "ZCALLTYPE INTEGER, ZDISCONNECTED_CAUSE INTEGER, ZFACE_TIME_DATA INTEGER, ZHANDLE_TYPE INTEGER, "
    "ZNUMBER_AVAILABILITY INTEGER, ZORIGINATED INTEGER, ZREAD INTEGER, ZDATE TIMESTAMP, ZDURATION FLOAT, "
    "ZISO_COUNTRY_CODE VARCHAR, ZLOCATION VARCHAR, ZNAME VARCHAR, ZSERVICE_PROVIDER VARCHAR, ZUNIQUE_ID "
    "VARCHAR UNIQUE, ZLOCALPARTICIPANTUUID BLOB, ZOUTGOINGLOCALPARTICIPANTUUID BLOB, ZADDRESS BLOB, "
    "ZPARTICIPANTGROUPUUID BLOB";
const char* const kPersonIos11 =
    "ROWID INTEGER PRIMARY KEY AUTOINCREMENT, First TEXT, Last TEXT, Middle TEXT, FirstPhonetic TEXT, "
    "MiddlePhonetic TEXT, LastPhonetic TEXT, Organization TEXT, Department TEXT, Note TEXT, Kind INTEGER,"
    " Birthday TEXT, JobTitle TEXT, Nickname TEXT, Prefix TEXT, Suffix TEXT, FirstSort TEXT, LastSort "
    "TEXT, CreationDate INTEGER, ModificationDate INTEGER, CompositeNameFallback TEXT, ExternalIdentifier"
    " TEXT, ExternalModificationTag TEXT, ExternalUUID TEXT, StoreID INTEGER, DisplayName TEXT, "
    "ExternalRepresentation BLOB, FirstSortSection TEXT, LastSortSection TEXT, FirstSortLanguageIndex "
    "INTEGER DEFAULT 2147483647, LastSortLanguageIndex INTEGER DEFAULT 2147483647, PersonLink INTEGER "
    "DEFAULT -1, ImageURI TEXT, IsPreferredName INTEGER DEFAULT 1, guid TEXT NOT NULL, PhonemeData TEXT, "
    "AlternateBirthday TEXT, MapsData TEXT, FirstPronunciation TEXT, MiddlePronunciation TEXT, "
    "LastPronunciation TEXT, OrganizationPhonetic TEXT, OrganizationPronunciation TEXT, "
    "PreviousFamilyName TEXT, PreferredLikenessSource TEXT, PreferredPersonaIdentifier TEXT, "
    "PreferredChannel TEXT, UNIQUE(guid)";
const char* const kNoteData =
    "Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNOTE INTEGER, ZCRYPTOINITIALIZATIONVECTOR BLOB, "
    "ZCRYPTOTAG BLOB, ZDATA BLOB";
const char* const kPersonIos13More = ", DowntimeWhitelist TEXT, ImageType TEXT, ImageHash BLOB";
const char* const kHistoryItems =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE, domain_expansion TEXT NULL, visit_count "
    "INTEGER NOT NULL, daily_visit_counts BLOB NOT NULL, weekly_visit_counts BLOB NULL, autocomplete_triggers "
    "BLOB NULL, should_recompute_derived_visit_counts INTEGER NOT NULL, visit_count_score INTEGER NOT NULL";
const char* const kHistoryItemsStatus = ", status_code INTEGER NOT NULL DEFAULT 0";
const char* const kHistoryVisits =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL, visit_time REAL NOT NULL, title TEXT "
    "NULL, load_successful BOOLEAN NOT NULL DEFAULT 1, http_non_get BOOLEAN NOT NULL DEFAULT 0, synthesized "
    "BOOLEAN NOT NULL DEFAULT 0, redirect_source INTEGER NULL UNIQUE, redirect_destination INTEGER NULL UNIQUE, "
    "origin INTEGER NOT NULL DEFAULT 0, generation INTEGER NOT NULL DEFAULT 0, attributes INTEGER NOT NULL "
    "DEFAULT 0, score INTEGER NOT NULL DEFAULT 0";

struct KnownDefinition {
    const char* table;
    const char* columns;
    const char* rest;  // the columns after them, or a later release's appended ones
    const char* more = "";
};

// Newest last.
const KnownDefinition kDefinitions[] = {
    {"message", kMessageFirst, kMessageIos10Rest},
    {"message", kMessageFirst, kMessageIos11Rest},
    {"message", kMessageFirst, kMessageIos11Rest, kMessageIos14More},
    {"ZCALLRECORD", kCallRecord21, ""},
    {"ZCALLRECORD", kCallRecord23, ""},
    {"ABPerson", kPersonIos11, ""},
    {"ABPerson", kPersonIos11, kPersonIos13More},
    {"history_items", kHistoryItems, ""},
    {"history_items", kHistoryItems, kHistoryItemsStatus},
    {"history_visits", kHistoryVisits, ""},
    {"ZICNOTEDATA", kNoteData, ""},
};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<std::vector<TableColumn>> KnownTableLayouts(const std::string& table) {
    std::vector<std::vector<TableColumn>> layouts;
    const std::string wanted = Upper(table);
    for (const KnownDefinition& known : kDefinitions)
        if (Upper(known.table) == wanted)
            layouts.push_back(ColumnsOfDefinition(
                std::string("CREATE TABLE ") + known.table + " (" + known.columns + known.rest + known.more + ")",
                known.table));
    return layouts;
}

std::vector<TableColumn> ColumnsOfDefinition(const std::string& definition, const std::string& table) {
    std::vector<TableColumn> columns;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, definition.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info(?)", -1, &statement, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(statement) == SQLITE_ROW)
                columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                   reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                   sqlite3_column_int(statement, 2)});
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return columns;
}
