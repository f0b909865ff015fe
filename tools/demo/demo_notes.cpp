// notes.sqlite, the older Notes store: an account, a store, a few notes with
// their bodies, one of them deleted.
#include <string>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

struct OldNote {
    const char* title;
    const char* body;
    bool deleted;
};

const OldNote kOldNotes[] = {
    {"购物清单", "购物清单\n牛奶 两盒\n鸡蛋 一打\n面包\n洗衣液", false},
    {"WiFi 密码", "WiFi 密码\n家里：Home-5G / 88886666\n办公室：Office-Guest", false},
    {"给妈妈的礼物", "给妈妈的礼物\n围巾还是按摩仪？问问姐姐的意见", true},
    {"Books to read", "Books to read\nThe Three-Body Problem\nSapiens\nAtomic Habits", false},
};

}  // namespace

void WriteDemoNotes(BackupBuilder& builder) {
    DemoRandom random(0x01D0107E);
    StoredDatabase db(builder, "HomeDomain", "Library/Notes/notes.sqlite", "notes.sql");
    db.Put("ZACCOUNT", {{"Z_ENT", 1},
                        {"Z_OPT", 1},
                        {"ZTYPE", 0},
                        {"ZDEFAULTSTORE", 1},
                        {"ZACCOUNTIDENTIFIER", "LocalAccount"},
                        {"ZNAME", "iPhone"}});
    db.Put("ZSTORE", {{"Z_ENT", 7},
                      {"Z_OPT", 1},
                      {"ZACCOUNT", 1},
                      {"ZEXTERNALIDENTIFIER", "LocalNoteStore"},
                      {"ZNAME", "Notes"}});

    int noteNumber = 0;
    for (const OldNote& note : kOldNotes) {
        ++noteNumber;
        const double created = static_cast<double>(kStart2017) + random.Amount(0, 300 * 86400);
        const double modified = created + random.Amount(60, 20 * 86400);
        const std::string body = note.body;
        const std::string summary = body.substr(body.find('\n') + 1, 60);
        db.Put("ZNOTE", {{"Z_PK", noteNumber},
                         {"Z_ENT", 4},
                         {"Z_OPT", 2},
                         {"ZCONTAINSCJK", static_cast<unsigned char>(body[0]) >= 0x80 ? 1 : 0},
                         {"ZCONTENTTYPE", 0},
                         {"ZDELETEDFLAG", 0},
                         {"ZINTEGERID", 1000 + noteNumber},
                         {"ZBODY", noteNumber},
                         {"ZSTORE", 1},
                         {"ZCREATIONDATE", created},
                         {"ZMODIFICATIONDATE", modified},
                         {"ZGUID", random.Uuid()},
                         {"ZSUMMARY", summary},
                         {"ZTITLE", note.title}});
        db.Put("ZNOTEBODY", {{"Z_PK", noteNumber},
                             {"Z_ENT", 5},
                             {"Z_OPT", 1},
                             {"ZOWNER", noteNumber},
                             {"ZCONTENT", body}});
    }

    int deletedNumber = 0;
    for (const OldNote& note : kOldNotes) {
        ++deletedNumber;
        if (!note.deleted) continue;
        db.Delete("ZNOTE", "Z_PK = " + std::to_string(deletedNumber));
        db.Delete("ZNOTEBODY", "ZOWNER = " + std::to_string(deletedNumber));
    }
    db.Finish();
}
