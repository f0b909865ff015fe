// Safari: History.db of a current system (in the home domain, its pages with
// a status code) with pages and their visits (one page wiped with its visits,
// one more visit removed) and Bookmarks.db with a few bookmarks in a folder,
// one of them removed on another device and waiting for the sync.
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

struct DemoPage {
    const char* url;
    const char* domainExpansion;
    const char* title;
    int visits;
    bool deleted;
};

const DemoPage kPages[] = {
    {"https://www.baidu.com/", "baidu", "百度一下，你就知道", 3, false},
    {"https://news.sina.com.cn/", "news.sina", "新浪新闻", 2, false},
    {"https://www.zhihu.com/question/20899988", "zhihu", "如何高效地学习一门外语？ - 知乎", 1,
     false},
    {"https://m.ctrip.com/flights/beijing-shanghai", "m.ctrip", "北京到上海机票查询", 2, true},
    {"https://en.wikipedia.org/wiki/Great_Wall_of_China", "en.wikipedia",
     "Great Wall of China - Wikipedia", 1, false},
    {"https://www.apple.com/cn/iphone/", "apple", "iPhone - Apple (中国大陆)", 1, false},
};

void WriteHistory(BackupBuilder& builder, DemoRandom& random) {
    StoredDatabase db(builder, "HomeDomain", "Library/Safari/History.db", "Safari_History_10col.sql");
    std::vector<int64_t> deletedItems;
    std::vector<int64_t> visitIds;
    for (const DemoPage& page : kPages) {
        // daily_visit_counts is a packed array of 32-bit counts, newest day first.
        std::vector<uint8_t> dailyCounts = {static_cast<uint8_t>(page.visits), 0, 0, 0};
        const int64_t item = db.Put("history_items", {{"url", page.url},
                                                      {"domain_expansion", page.domainExpansion},
                                                      {"visit_count", page.visits},
                                                      {"daily_visit_counts", dailyCounts},
                                                      {"should_recompute_derived_visit_counts", 0},
                                                      {"visit_count_score", page.visits * 100},
                                                      {"status_code", 200}});
        if (page.deleted) deletedItems.push_back(item);
        for (int i = 0; i < page.visits; ++i) {
            // visit_time keeps its fraction: a REAL on disk.
            const double visitTime =
                static_cast<double>(kStart2017) + random.Amount(0, 360 * 86400);
            visitIds.push_back(db.Put("history_visits", {{"history_item", item},
                                                         {"visit_time", visitTime},
                                                         {"title", page.title},
                                                         {"load_successful", 1},
                                                         {"http_non_get", 0},
                                                         {"synthesized", 0},
                                                         {"origin", 0},
                                                         {"generation", 1},
                                                         {"attributes", 0},
                                                         {"score", 100}}));
        }
    }
    db.Delete("history_visits", RowIdsIn("history_item", deletedItems));
    db.Delete("history_items", RowIdsIn("id", deletedItems));
    db.Delete("history_visits", "id = " + std::to_string(visitIds[1]));  // one visit of a kept page
    db.Finish();
}

void WriteBookmarks(BackupBuilder& builder, DemoRandom& random) {
    StoredDatabase db(builder, "HomeDomain", "Library/Safari/Bookmarks.db", "Safari_Bookmarks.sql");
    db.Put("bookmarks", {{"id", 0},
                         {"special_id", 0},
                         {"parent", nullptr},
                         {"type", 1},
                         {"title", "Root"},
                         {"num_children", 1},
                         {"editable", 0},
                         {"deletable", 0},
                         {"order_index", 0},
                         {"external_uuid", "Root"}});
    const int64_t bar = db.Put("bookmarks", {{"special_id", 1},
                                             {"parent", 0},
                                             {"type", 1},
                                             {"title", "BookmarksBar"},
                                             {"num_children", 4},
                                             {"editable", 0},
                                             {"deletable", 0},
                                             {"order_index", 0},
                                             {"external_uuid", random.Uuid()}});
    const char* const bookmarks[][2] = {
        {"淘宝网", "https://www.taobao.com/"},
        {"中国铁路12306", "https://www.12306.cn/"},
        {"BBC News", "https://www.bbc.com/news"},
    };
    int order = 0;
    for (const auto& bookmark : bookmarks)
        db.Put("bookmarks", {{"parent", bar},
                             {"type", 0},
                             {"title", bookmark[0]},
                             {"url", bookmark[1]},
                             {"order_index", order++},
                             {"external_uuid", random.Uuid()}});
    db.Put("bookmarks", {{"parent", bar},
                         {"type", 0},
                         {"title", "携程旅行"},
                         {"url", "https://www.ctrip.com/"},
                         {"order_index", order++},
                         {"external_uuid", random.Uuid()},
                         {"deleted", 1}});
    db.Finish();
}

}  // namespace

void WriteDemoSafari(BackupBuilder& builder) {
    DemoRandom random(0x5AFA412);
    WriteHistory(builder, random);
    WriteBookmarks(builder, random);
}
