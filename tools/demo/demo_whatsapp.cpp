// WhatsApp ChatStorage.sqlite: two chat sessions with a short exchange each,
// three messages deleted.
#include <iterator>
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

constexpr int kSessionEntity = 6;
constexpr int kMessageEntity = 9;

struct DemoChat {
    const char* jid;
    const char* partnerName;
};

struct DemoChatLine {
    int chat;  // index into kChats
    bool fromMe;
    const char* text;
    bool deleted;
};

const DemoChat kChats[] = {
    {"8613812345678@s.whatsapp.net", "张伟"},
    {"14155550132@s.whatsapp.net", "James Carter"},
};

const DemoChatLine kLines[] = {
    {0, false, "到了吗？", false},
    {0, true, "刚下飞机，马上出来", false},
    {0, false, "我在 B 出口等你", false},
    {0, true, "这次的合同别让其他人看到", true},
    {0, false, "放心", false},
    {1, false, "Are we still on for Thursday?", false},
    {1, true, "Yes, 2pm at your office", false},
    {1, false, "Great. I'll send the slides tonight", false},
    {1, true, "Please wire the deposit before Friday", true},
    {1, false, "Done, check your account", true},
    {1, true, "Thanks James", false},
    {1, false, "See you then", false},
};

}  // namespace

void WriteDemoWhatsApp(BackupBuilder& builder) {
    DemoRandom random(0x3A7541BB);
    StoredDatabase db(builder, "AppDomainGroup-group.net.whatsapp.WhatsApp.shared",
                      "ChatStorage.sqlite", "WhatsApp_ChatStorage.sql");

    std::vector<int64_t> sessions;
    for (const DemoChat& chat : kChats)
        sessions.push_back(db.Put("ZWACHATSESSION", {{"Z_ENT", kSessionEntity},
                                                     {"Z_OPT", 1},
                                                     {"ZARCHIVED", 0},
                                                     {"ZHIDDEN", 0},
                                                     {"ZREMOVED", 0},
                                                     {"ZSESSIONTYPE", 0},
                                                     {"ZUNREADCOUNT", 0},
                                                     {"ZCONTACTJID", chat.jid},
                                                     {"ZPARTNERNAME", chat.partnerName}}));

    std::vector<int64_t> deleted;
    std::vector<int> counters(std::size(kChats), 0);
    double date = static_cast<double>(kStart2017) + 190 * 86400;
    for (const DemoChatLine& line : kLines) {
        const size_t chat = static_cast<size_t>(line.chat);
        date += random.Amount(30, 3 * 3600);
        // A received message names its sender; a sent one its recipient.
        const int64_t id =
            db.Put("ZWAMESSAGE", {{"Z_ENT", kMessageEntity},
                                  {"Z_OPT", 3},
                                  {"ZISFROMME", line.fromMe ? 1 : 0},
                                  {"ZMESSAGESTATUS", line.fromMe ? 5 : 8},
                                  {"ZMESSAGETYPE", 0},
                                  {"ZSORT", ++counters[chat]},
                                  {"ZSTARRED", 0},
                                  {"ZCHATSESSION", sessions[chat]},
                                  {"ZMESSAGEDATE", date},
                                  {"ZSENTDATE", date},
                                  {"ZFROMJID", line.fromMe ? nullptr : kChats[chat].jid},
                                  {"ZPUSHNAME", line.fromMe ? nullptr : kChats[chat].partnerName},
                                  {"ZSTANZAID", random.Hex(20, true)},
                                  {"ZTEXT", line.text},
                                  {"ZTOJID", line.fromMe ? kChats[chat].jid : nullptr}});
        if (line.deleted) deleted.push_back(id);
    }
    db.Delete("ZWAMESSAGE", RowIdsIn("Z_PK", deleted));
    db.Finish();
}
