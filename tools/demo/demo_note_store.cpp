// NoteStore.sqlite in the iOS 11.2 layout: an account, a folder and a few
// notes whose bodies lie gzip-compressed in ZICNOTEDATA, one note in the
// recently-deleted state and one removed outright.
#include <zlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

// Core Data entity numbers of this model (Z_ENT).
constexpr int kNoteEntity = 11;
constexpr int kAccountEntity = 14;
constexpr int kFolderEntity = 15;
constexpr int kNoteDataEntity = 19;

struct NewNote {
    const char* text;  // first line is the title
    bool markedForDeletion;
    bool removed;
};

const NewNote kNewNotes[] = {
    {"周末计划\n周六上午带孩子去图书馆，下午游泳", false, false},
    {"装修预算\n瓷砖 8000\n地板 12000\n橱柜 15000", false, false},
    {"Flight info\nCA1831 Beijing to Shanghai, seat 32A", true, false},
    {"银行卡\n工行尾号 6217，招行尾号 0425", false, true},
};

std::string Varint(uint64_t value) {
    std::string bytes;
    while (value >= 0x80) {
        bytes += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    return bytes + static_cast<char>(value);
}

size_t Utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;  // a surrogate pair
    }
    return units;
}

// The note's protobuf: document { version, note { note_text, one attribute
// run over the whole text } }. Texts stay below 128 bytes so each length is
// one byte, as in short real notes.
std::string NoteProtobuf(const std::string& text) {
    if (text.size() >= 128) throw std::logic_error("demo note text too long");
    const std::string run = std::string("\x0a\x04\x08\x00\x10\x00\x10", 7) +
                            static_cast<char>(Utf16Length(text)) +
                            std::string("\x1a\x04\x08\x00\x10\x00\x28\x01", 8);
    const std::string note =
        "\x12" + Varint(text.size()) + text + "\x1a" + Varint(run.size()) + run;
    const std::string document =
        std::string("\x08\x00\x10\x00\x1a", 5) + Varint(note.size()) + note;
    return std::string("\x08\x00\x12", 3) + Varint(document.size()) + document;
}

// gzip (window bits 31); zlib writes a zero time stamp, so the bytes repeat.
std::vector<uint8_t> Gzip(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

}  // namespace

void WriteDemoNoteStore(BackupBuilder& builder) {
    DemoRandom random(0x0A7E5707E);
    StoredDatabase db(builder, "AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite",
                      "NoteStore_ios11.2_134col.sql");

    int64_t nextObject = 1;
    // The flag columns are 0, never NULL, on every object row the app writes.
    auto objectRow = [&](int entity, std::vector<Field> fields) {
        const int64_t id = nextObject++;
        db.Put("ZICCLOUDSTATE", {{"Z_PK", id},
                                 {"Z_ENT", 2},
                                 {"Z_OPT", 1},
                                 {"ZCURRENTLOCALVERSION", 1},
                                 {"ZINCLOUD", 0},
                                 {"ZLATESTVERSIONSYNCEDTOCLOUD", 0},
                                 {"ZCLOUDSYNCINGOBJECT", id}});
        std::vector<Field> row = {{"Z_PK", id},
                                  {"Z_ENT", entity},
                                  {"Z_OPT", 1},
                                  {"ZCRYPTOITERATIONCOUNT", 0},
                                  {"ZISPASSWORDPROTECTED", 0},
                                  {"ZMINIMUMSUPPORTEDNOTESVERSION", 0},
                                  {"ZNEEDSINITIALFETCHFROMCLOUD", 0},
                                  {"ZNEEDSTOBEFETCHEDFROMCLOUD", 0},
                                  {"ZNEEDSTOSAVEUSERSPECIFICRECORD", 0},
                                  {"ZCLOUDSTATE", id},
                                  {"ZIDENTIFIER", random.Uuid()}};
        row.insert(row.end(), fields.begin(), fields.end());
        db.Put("ZICCLOUDSYNCINGOBJECT", row);
        return id;
    };

    const int64_t account = objectRow(kAccountEntity, {{"ZMARKEDFORDELETION", 0},
                                                       {"ZACCOUNTTYPE", 3},
                                                       {"ZDIDCHOOSETOMIGRATE", 1},
                                                       {"ZNAME", "iPhone"}});
    const int64_t folder = objectRow(kFolderEntity, {{"ZMARKEDFORDELETION", 0},
                                                     {"ZOWNER", account},
                                                     {"ZFOLDERTYPE", 0},
                                                     {"ZTITLE2", "备忘录"}});

    std::vector<int64_t> removedNotes;
    int64_t noteDataId = 0;
    for (const NewNote& note : kNewNotes) {
        const std::string text = note.text;
        const size_t lineEnd = text.find('\n');
        const double created = static_cast<double>(kStart2017) + random.Amount(0, 300 * 86400);
        const double modified = created + random.Amount(60, 30 * 86400);
        ++noteDataId;
        // Dates keep a fraction: they are REALs in this store.
        const int64_t id = objectRow(
            kNoteEntity,
            {{"ZMARKEDFORDELETION", note.markedForDeletion ? 1 : 0},
             {"ZACCOUNT2", account},
             {"ZFOLDER", folder},
             {"ZNOTEDATA", noteDataId},
             {"ZCREATIONDATE1", created},
             {"ZMODIFICATIONDATE1", modified},
             {"ZLASTVIEWEDMODIFICATIONDATE", static_cast<int64_t>(modified)},
             {"ZSNIPPET", text.substr(lineEnd + 1, text.find('\n', lineEnd + 1) - lineEnd - 1)},
             {"ZTITLE1", text.substr(0, lineEnd)}});
        db.Put("ZICNOTEDATA", {{"Z_PK", noteDataId},
                               {"Z_ENT", kNoteDataEntity},
                               {"Z_OPT", 1},
                               {"ZNOTE", id},
                               {"ZDATA", Gzip(NoteProtobuf(text))}});
        if (note.removed) removedNotes.push_back(id);
    }

    db.Delete("ZICNOTEDATA", RowIdsIn("ZNOTE", removedNotes));
    db.Delete("ZICCLOUDSYNCINGOBJECT", RowIdsIn("Z_PK", removedNotes));
    db.Delete("ZICCLOUDSTATE", RowIdsIn("ZCLOUDSYNCINGOBJECT", removedNotes));
    db.Finish();
}
