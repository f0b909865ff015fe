// NoteStore.sqlite in a current layout (ZCREATIONDATE1 left NULL, the
// creation date in ZCREATIONDATE3): an account, the notes folder and the
// "Recently Deleted" one, live notes with gzip bodies (one of them long, its
// lengths taking two bytes), a note waiting in "Recently Deleted", a locked
// note whose body is ciphertext, and a note removed outright whose rows the
// carver finds again.
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"
#include "protobuf_writer.h"

namespace {

// Core Data entity numbers of this model (Z_ENT), as its Z_PRIMARYKEY names them.
constexpr int kNoteEntity = 12;
constexpr int kAccountEntity = 14;
constexpr int kFolderEntity = 15;
constexpr int kNoteDataEntity = 19;

enum class Fate { kLive, kRecentlyDeleted, kLocked, kRemoved };

struct NewNote {
    const char* text;  // first line is the title
    Fate fate;
};

const NewNote kNewNotes[] = {
    {"周末计划\n周六上午带孩子去图书馆，下午游泳", Fate::kLive},
    {"装修预算\n瓷砖 8000\n地板 12000\n橱柜 15000\n灯具 3000\n窗帘 2600\n"
     "合计约 40600，预留一成备用金。木工下周二进场，电工等水电验收后再约。",
     Fate::kLive},
    {"Flight info\nCA1831 Beijing to Shanghai, seat 32A", Fate::kRecentlyDeleted},
    {"银行卡\n工行尾号 6217，招行尾号 0425", Fate::kLocked},
    {"Gift ideas\nA scarf for mum, a book light for Tom", Fate::kRemoved},
};

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

void WriteDemoNoteStore(BackupBuilder& builder) {
    DemoRandom random(0x0A7E5707E);
    StoredDatabase db(builder, "AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite",
                      "NoteStore_current_214col.sql");
    for (const auto& [entity, name] : std::vector<std::pair<int, const char*>>{
             {kNoteEntity, "ICNote"}, {kAccountEntity, "ICAccount"}, {kFolderEntity, "ICFolder"},
             {kNoteDataEntity, "ICNoteData"}})
        db.Put("Z_PRIMARYKEY", {{"Z_ENT", entity}, {"Z_NAME", name}, {"Z_SUPER", 0}, {"Z_MAX", 0}});

    int64_t nextObject = 1;
    // The flag columns are 0, never NULL, on every object row the app writes.
    auto objectRow = [&](int entity, std::vector<Field> fields) {
        const int64_t id = nextObject++;
        std::vector<Field> row = {{"Z_PK", id},
                                  {"Z_ENT", entity},
                                  {"Z_OPT", 1},
                                  {"ZCRYPTOITERATIONCOUNT", 0},
                                  {"ZMINIMUMSUPPORTEDNOTESVERSION", 0},
                                  {"ZNEEDSINITIALFETCHFROMCLOUD", 0},
                                  {"ZNEEDSTOBEFETCHEDFROMCLOUD", 0},
                                  {"ZNEEDSTOSAVEUSERSPECIFICRECORD", 0},
                                  {"ZMARKEDFORDELETION", 0},
                                  {"ZIDENTIFIER", random.Uuid()}};
        row.insert(row.end(), fields.begin(), fields.end());
        db.Put("ZICCLOUDSYNCINGOBJECT", row);
        return id;
    };

    const int64_t account = objectRow(kAccountEntity, {{"ZNAME", "iPhone"}});
    const int64_t folder = objectRow(kFolderEntity, {{"ZOWNER", account}, {"ZFOLDERTYPE", 0}, {"ZTITLE2", "备忘录"}});
    const int64_t trash =
        objectRow(kFolderEntity, {{"ZOWNER", account}, {"ZFOLDERTYPE", 1}, {"ZTITLE2", "Recently Deleted"}});

    std::vector<int64_t> removedNotes;
    int64_t noteDataId = 0;
    for (const NewNote& note : kNewNotes) {
        const std::string text = note.text;
        const size_t lineEnd = text.find('\n');
        const double created = static_cast<double>(kStart2017) + random.Amount(0, 300 * 86400);
        const double modified = created + random.Amount(60, 30 * 86400);
        const bool locked = note.fate == Fate::kLocked;
        ++noteDataId;
        // Dates keep a fraction: they are REALs in this store.
        const int64_t id = objectRow(
            kNoteEntity,
            {{"ZISPASSWORDPROTECTED", locked ? 1 : 0},
             {"ZACCOUNT4", account},
             {"ZFOLDER", note.fate == Fate::kRecentlyDeleted ? trash : folder},
             {"ZNOTEDATA", noteDataId},
             {"ZCREATIONDATE3", created},
             {"ZMODIFICATIONDATE1", modified},
             {"ZSNIPPET", locked ? std::string() : text.substr(lineEnd + 1, text.find('\n', lineEnd + 1) - lineEnd - 1)},
             {"ZTITLE1", text.substr(0, lineEnd)}});
        // A locked note's body is ciphertext under the note's own key.
        std::vector<uint8_t> body = Bytes(GzipBytes(NoteRecord(text)));
        std::vector<uint8_t> vector;
        if (locked) {
            for (uint8_t& byte : body) byte = static_cast<uint8_t>(byte ^ 0x5C ^ random.Below(256));
            for (int i = 0; i < 16; ++i) vector.push_back(static_cast<uint8_t>(random.Below(256)));
        }
        db.Put("ZICNOTEDATA", {{"Z_PK", noteDataId},
                               {"Z_ENT", kNoteDataEntity},
                               {"Z_OPT", 1},
                               {"ZNOTE", id},
                               {"ZCRYPTOINITIALIZATIONVECTOR", locked ? Cell(vector) : Cell(nullptr)},
                               {"ZDATA", body}});
        if (note.fate == Fate::kRemoved) removedNotes.push_back(id);
    }

    db.Delete("ZICNOTEDATA", RowIdsIn("ZNOTE", removedNotes));
    db.Delete("ZICCLOUDSYNCINGOBJECT", RowIdsIn("Z_PK", removedNotes));
    db.Finish();
}
