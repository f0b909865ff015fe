// sms.db in the iOS 10.2 layout: handles, one chat per handle, about three
// hundred messages over 2017 in the order they were sent, then deletions: one
// whole conversation and parts of four others.
#include <algorithm>
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_cast.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

const char* const kChineseLines[] = {
    "在吗？",
    "晚上一起吃饭吧",
    "好的，没问题",
    "我到楼下了",
    "今天加班，晚点回来",
    "收到，谢谢！",
    "明天几点出发？",
    "八点半在地铁站见",
    "路上堵车，可能要晚十分钟",
    "文件我已经发你邮箱了",
    "周末有空吗？去爬山",
    "哈哈，太好笑了",
    "记得带伞，下午有雨",
    "生日快乐！🎂",
    "妈说让你回个电话",
    "这个价格可以再便宜点吗",
    "已经到家了，放心",
    "会议改到下午三点",
    "帮我带一杯咖啡，谢谢",
    "好久不见，最近怎么样？",
    "票已经买好了",
    "我在开会，稍后回复",
    "孩子的作业签字了吗",
    "快递到了，放在门卫那里",
    "新年快乐，万事如意！",
    "那家餐厅不错，下次再去",
    "明天见",
    "嗯嗯",
    "晚安",
    "你看到群里的消息了吗",
};

const char* const kEnglishLines[] = {
    "Hey, are you free tonight?",
    "Sounds good!",
    "Running ten minutes late, sorry",
    "Can you send me the address?",
    "Just landed in Shanghai",
    "Thanks for dinner yesterday",
    "Let's meet at the usual cafe",
    "Did you get my email?",
    "Happy birthday! 🎉",
    "See you tomorrow",
    "The meeting moved to 3pm",
    "On my way",
    "Haha, that's hilarious",
    "Call me when you can",
    "I'll bring the documents",
    "Good luck with the interview!",
    "How was the trip?",
    "Sure, no problem",
    "Miss you guys already",
    "Can we reschedule to Friday?",
};

const char* const kCarrierLines[] = {
    "【中国移动】尊敬的客户，您本月话费账单已生成，请登录网上营业厅查询。",
    "【中国移动】您的账户余额不足10元，为避免停机，请及时充值。",
    "【中国移动】您已成功办理流量加油包，有效期至月底。",
    "【中国移动】您的验证码为：482913，5分钟内有效，请勿泄露。",
    "【中国移动】温馨提示：您本月套餐内流量已使用80%。",
};

// Texts that exist only in messages deleted before the backup; each stands
// in a conversation the deletions reach.
const char* const kWangFangDeletedText = "明天下午三点在老地方见，别告诉别人";
const char* const kZhangWeiDeletedText = "周五的饭局取消了，改到下周二晚上七点";
const char* const kEmmaDeletedText = "The spare key is under the blue flower pot.";
const char* const kCarrierDeletedText = "【中国移动】您的验证码为：730516，请在10分钟内完成验证。";

// Conversations the deletions reach, as indexes into DemoHandles().
constexpr size_t kZhangWei = 0;
constexpr size_t kWangFang = 2;
constexpr size_t kYangLei = 5;
constexpr size_t kEmma = 8;
constexpr size_t kCarrier = 10;

struct PlannedMessage {
    int64_t date = 0;  // seconds since 2001
    size_t handle = 0;
    bool fromMe = false;
    std::string text;
    int64_t rowId = 0;
};

// Messages come in short exchanges spread over the year.
std::vector<PlannedMessage> PlanConversation(DemoRandom& random, size_t handleIndex,
                                             const DemoHandle& handle) {
    std::vector<PlannedMessage> messages;
    const bool serviceNumber = std::string(handle.address) == "10086";
    while (static_cast<int>(messages.size()) < handle.messageCount) {
        const int day = random.Below(360);
        int64_t date = kStart2017 + day * int64_t{86400} + random.Between(8 * 3600, 22 * 3600);
        const int exchange = serviceNumber ? 1 : random.Between(2, 6);
        bool fromMe = random.Percent(50);
        for (int i = 0; i < exchange && static_cast<int>(messages.size()) < handle.messageCount;
             ++i) {
            PlannedMessage message;
            message.date = date;
            message.handle = handleIndex;
            message.fromMe = serviceNumber ? false : fromMe;
            if (serviceNumber)
                message.text = Pick(random, kCarrierLines);
            else if (handle.chinese)
                message.text = Pick(random, kChineseLines);
            else
                message.text = Pick(random, kEnglishLines);
            messages.push_back(message);
            date += random.Between(20, 900);
            if (random.Percent(60)) fromMe = !fromMe;
        }
    }
    std::stable_sort(
        messages.begin(), messages.end(),
        [](const PlannedMessage& a, const PlannedMessage& b) { return a.date < b.date; });
    return messages;
}

}  // namespace

void WriteDemoMessages(BackupBuilder& builder) {
    DemoRandom random(0x5E55A6E5);
    StoredDatabase db(builder, "HomeDomain", "Library/SMS/sms.db", "sms.sql");

    // The phone's own accounts: SMS under its number, iMessage under its Apple ID.
    const std::string smsAccount = "P:+8618800001111";
    const std::string iMessageAccount = "e:demo.owner@icloud.com";
    const std::string smsAccountGuid = random.Uuid();
    const std::string iMessageAccountGuid = random.Uuid();

    const std::vector<DemoHandle>& handles = DemoHandles();
    std::vector<int64_t> handleIds;
    std::vector<int64_t> chatIds;
    std::vector<std::vector<PlannedMessage>> conversations;
    for (size_t i = 0; i < handles.size(); ++i) {
        const DemoHandle& handle = handles[i];
        const bool sms = std::string(handle.service) == "SMS";
        handleIds.push_back(db.Put("handle", {{"id", handle.address},
                                              {"country", "cn"},
                                              {"service", handle.service},
                                              {"uncanonicalized_id", nullptr}}));
        chatIds.push_back(db.Put(
            "chat", {{"guid", std::string(handle.service) + ";-;" + handle.address},
                     {"style", 45},
                     {"state", 3},
                     {"account_id", sms ? smsAccountGuid : iMessageAccountGuid},
                     {"chat_identifier", handle.address},
                     {"service_name", handle.service},
                     {"account_login", sms ? "P:+8618800001111" : "E:demo.owner@icloud.com"},
                     {"is_archived", 0},
                     {"last_addressed_handle", sms ? "+8618800001111" : "demo.owner@icloud.com"},
                     {"display_name", ""},
                     {"group_id", random.Uuid()},
                     {"is_filtered", 0},
                     {"successful_query", 1}}));
        db.Put("chat_handle_join", {{"chat_id", chatIds.back()}, {"handle_id", handleIds.back()}});
        conversations.push_back(PlanConversation(random, i, handle));
    }

    // The texts that the deletions will take.
    conversations[kWangFang][6].text = kWangFangDeletedText;
    conversations[kZhangWei][16].text = kZhangWeiDeletedText;
    conversations[kZhangWei][14].text = "好";  // a short row, deleted too
    conversations[kEmma][9].text = kEmmaDeletedText;
    conversations[kCarrier][3].text = kCarrierDeletedText;

    std::vector<PlannedMessage*> timeline;
    for (auto& conversation : conversations)
        for (PlannedMessage& message : conversation) timeline.push_back(&message);
    std::stable_sort(
        timeline.begin(), timeline.end(),
        [](const PlannedMessage* a, const PlannedMessage* b) { return a->date < b->date; });

    for (PlannedMessage* message : timeline) {
        const DemoHandle& handle = handles[message->handle];
        const bool sms = std::string(handle.service) == "SMS";
        // iOS 10 keeps 32-bit seconds since 2001; date_read stays 0 until read.
        const int64_t dateRead = message->fromMe ? 0 : message->date + random.Between(5, 1800);
        const int64_t dateDelivered = message->fromMe ? message->date + random.Between(1, 20) : 0;
        message->rowId =
            db.Put("message", {{"guid", random.Uuid()},
                               {"text", message->text},
                               {"handle_id", handleIds[message->handle]},
                               {"country", sms ? "cn" : nullptr},
                               {"version", 10},
                               {"service", handle.service},
                               {"account", sms ? smsAccount : iMessageAccount},
                               {"account_guid", sms ? smsAccountGuid : iMessageAccountGuid},
                               {"date", message->date},
                               {"date_read", dateRead},
                               {"date_delivered", dateDelivered},
                               {"is_delivered", 1},
                               {"is_finished", 1},
                               {"is_from_me", message->fromMe ? 1 : 0},
                               {"is_read", message->fromMe ? 0 : 1},
                               {"is_sent", message->fromMe ? 1 : 0}});
        db.Put("chat_message_join",
               {{"chat_id", chatIds[message->handle]}, {"message_id", message->rowId}});
    }

    // Deletions: the whole conversation with 王芳 (its chat goes too, the
    // handle stays), stretches of those with 张伟 and Emma, the last few with
    // 杨磊, and some carrier notices.
    std::vector<int64_t> deleted;
    auto deleteRange = [&](size_t conversation, size_t first, size_t count) {
        for (size_t i = first; i < first + count; ++i)
            deleted.push_back(conversations[conversation][i].rowId);
    };
    deleteRange(kWangFang, 0, conversations[kWangFang].size());
    deleteRange(kZhangWei, 12, 10);
    deleteRange(kEmma, 5, 8);
    deleteRange(kYangLei, conversations[kYangLei].size() - 5, 5);
    deleteRange(kCarrier, 2, 3);
    std::sort(deleted.begin(), deleted.end());
    db.Delete("message", RowIdsIn("ROWID", deleted));
    db.Delete("chat_message_join", RowIdsIn("message_id", deleted));
    db.Delete("chat_handle_join", "chat_id = " + std::to_string(chatIds[kWangFang]));
    db.Delete("chat", "ROWID = " + std::to_string(chatIds[kWangFang]));
    db.Finish();
}
