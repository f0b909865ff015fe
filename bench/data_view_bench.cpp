// tarvenix_data_view_bench [--messages N] [--conversations N] [--big N]
//                          [--reps N] [--json]
//
// The data view over a result of 1,000,000 messages in 20,000 conversations,
// one of them holding 200,000: the first page after ShowRecords, selecting the
// big conversation, page turns on it, scrolling the partner list to its end,
// live search and the "only deleted" show mode, each until the window has
// painted, and the memory it takes. A plain program rather than a Google
// Benchmark: every step has to run the widgets' posted events and paint.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QScrollBar>

#include "extract/system/message_records.h"
#include "model/category_id.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/xmsg_list.h"
#include "shell/ui/ui_notify.h"
#include "shell/ui/ui_skin.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;
constexpr double kPageTurnGoalMs = 200;
// Row of the big conversation: on the first screen, so selecting it is a
// click on a row the user sees.
constexpr int kBigRow = 3;

struct Options {
    long messages = 1000000;
    long conversations = 20000;
    long big = 200000;
    int reps = 7;
    bool json = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--messages" && hasValue) {
            options.messages = std::atol(argv[++i]);
        } else if (arg == "--conversations" && hasValue) {
            options.conversations = std::atol(argv[++i]);
        } else if (arg == "--big" && hasValue) {
            options.big = std::atol(argv[++i]);
        } else if (arg == "--reps" && hasValue) {
            options.reps = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    // Every conversation but the big one holds at least one message.
    return options.conversations >= 2 && options.big >= 1 && options.reps >= 1 &&
           options.messages - options.big >= options.conversations - 1;
}

// --- the result shown -------------------------------------------------------

const wchar_t* const kSurnames[] = {L"王", L"李", L"张", L"刘", L"陈", L"杨", L"黄", L"赵", L"周", L"吴",
                                     L"徐", L"孙", L"马", L"朱", L"胡", L"郭", L"何", L"林", L"罗", L"高"};
const wchar_t* const kGivenNames[] = {L"伟", L"芳", L"娜", L"敏", L"静", L"丽", L"强", L"磊", L"军", L"洋",
                                       L"勇", L"艳", L"杰", L"娟", L"涛", L"明", L"超", L"秀英", L"华", L"慧"};
const wchar_t* const kFirstNames[] = {L"Anna", L"Mark", L"Sofia", L"David", L"Emma", L"Lucas", L"Mia",
                                       L"Noah", L"Olivia", L"Jonas", L"Chloé", L"Kevin", L"Lily", L"Tom"};
const wchar_t* const kLastNames[] = {L"Schmidt", L"Lee", L"Martin", L"García", L"Brown", L"Wong",
                                      L"Müller", L"Rossi", L"Chan", L"Nguyen", L"Smith", L"Ho"};
const wchar_t* const kLatinWords[] = {
    L"ok",     L"see you", L"tomorrow", L"at",      L"the",         L"station",  L"thanks",   L"call me",
    L"when",   L"you",     L"are",      L"free",    L"lunch?",      L"on my way", L"running late",
    L"sounds good", L"meeting", L"moved", L"to",    L"3pm",         L"can you",  L"pick up",  L"the kids",
    L"love",   L"photo",   L"sent",     L"parcel",  L"arrived",     L"your code", L"is",      L"428913"};
const wchar_t* const kChineseWords[] = {L"好的", L"谢谢", L"我到了", L"在路上", L"晚上", L"一起", L"吃饭",
                                         L"吧",   L"你",   L"什么时候", L"有空", L"开会", L"改到",
                                         L"下午三点", L"收到", L"快递", L"已经", L"到了", L"验证码",
                                         L"是",   L"的",   L"我们", L"周末", L"见面", L"，", L"。"};

// Rare words the search steps look for: in one message of a hundred
// (Latin) or of fifty (Chinese), so most conversations are searched through.
const wchar_t kLatinNeedle[] = L"hello";
const wchar_t kChineseNeedle[] = L"明天";
const char kLatinNeedleUtf8[] = "hello";
const char kChineseNeedleUtf8[] = u8"明天";

template <typename T, size_t N>
constexpr size_t CountOf(T (&)[N]) {
    return N;
}

class ResultBuilder {
public:
    explicit ResultBuilder(uint32_t seed) : random_(seed) {}

    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); }

    std::wstring Name(long index) {
        const size_t kind = Pick(100);
        if (kind < 40) {
            std::wstring name = kSurnames[Pick(CountOf(kSurnames))];
            name += kGivenNames[Pick(CountOf(kGivenNames))];
            if (Pick(2)) name += kGivenNames[Pick(CountOf(kGivenNames))];
            return name;
        }
        if (kind < 75)
            return std::wstring(kFirstNames[Pick(CountOf(kFirstNames))]) + L" " + kLastNames[Pick(CountOf(kLastNames))];
        if (kind < 90) return Address(index);
        return L"service" + std::to_wstring(index) + L"@example.com";
    }

    static std::wstring Address(long index) {
        wchar_t number[32];
        std::swprintf(number, CountOf(number), L"+86 13%d %04ld %04ld", static_cast<int>(index % 10),
                      (index / 10000) % 10000, index % 10000);
        return number;
    }

    // 10 to 120 characters; about one in three Chinese.
    std::wstring Text() {
        const size_t length = 10 + Pick(111);
        const bool chinese = Pick(3) == 0;
        std::wstring text;
        if (chinese && Pick(50) == 0) text = kChineseNeedle;
        if (!chinese && Pick(100) == 0) text = std::wstring(kLatinNeedle) + L" ";
        while (text.size() < length) {
            if (chinese) {
                text += kChineseWords[Pick(CountOf(kChineseWords))];
            } else {
                text += kLatinWords[Pick(CountOf(kLatinWords))];
                text += L' ';
            }
        }
        text.resize(length);
        return text;
    }

private:
    std::mt19937 random_;
};

struct Result {
    std::vector<std::unique_ptr<DBITEM_MsgFriend>> conversations;
    ItemList records;
    long messages = 0;
    long deleted = 0;
    long sent = 0;
    long withLatinNeedle = 0;  // messages
    long withChineseNeedle = 0;
    int conversationsWithLatinNeedle = 0;
    int conversationsWithChineseNeedle = 0;
};

// Message counts of the conversations: the big one at kBigRow, the others
// uneven (1 to twice the mean) and summing to the rest.
std::vector<long> ConversationSizes(const Options& options, ResultBuilder& builder) {
    const long others = options.conversations - 1;
    const long rest = options.messages - options.big;
    const long mean = rest / others;
    std::vector<long> sizes(static_cast<size_t>(options.conversations));
    long sum = 0;
    for (long& size : sizes) {
        size = 1 + static_cast<long>(builder.Pick(static_cast<size_t>(std::max(1L, 2 * mean - 1))));
        sum += size;
    }
    const size_t big = static_cast<size_t>(std::min<long>(kBigRow, options.conversations - 1));
    sum -= sizes[big];
    sizes[big] = options.big;
    for (size_t i = 0; sum != rest; i = (i + 1) % sizes.size()) {
        if (i == big) continue;
        if (sum < rest) {
            ++sizes[i];
            ++sum;
        } else if (sizes[i] > 1) {
            --sizes[i];
            --sum;
        }
    }
    return sizes;
}

// The records as the messages extractor leaves them: conversations in
// handle order, each with its messages deleted-first.
Result BuildResult(const Options& options) {
    ResultBuilder builder(2024);
    Result result;
    ThisPhoneFriend().SetName(L"本机号码");
    constexpr double kFirstTime = 1451606400;       // 2016-01-01
    constexpr double kTimeSpan = 8 * 365 * 86400.0;  // eight years of messages
    const std::vector<long> sizes = ConversationSizes(options, builder);
    for (size_t row = 0; row < sizes.size(); ++row) {
        auto conversation = std::make_unique<DBITEM_MsgFriend>();
        const long index = static_cast<long>(row) + 1;
        conversation->SetName(builder.Name(index));
        conversation->Partner = ResultBuilder::Address(index);
        double time = kFirstTime + static_cast<double>(builder.Pick(86400 * 365));
        const double meanGap = (kTimeSpan - (time - kFirstTime)) / static_cast<double>(sizes[row]);
        bool hasLatin = false, hasChinese = false;
        for (long i = 0; i < sizes[row]; ++i) {
            auto message = std::make_unique<DBITEM_Message>();
            message->Text = platform::WideToUtf8(builder.Text());
            time += 1 + static_cast<double>(builder.Pick(static_cast<size_t>(std::max(2.0, 2 * meanGap))));
            message->time = time;
            message->IsSent = builder.Pick(2) == 0 ? 1 : 0;
            message->deleted = builder.Pick(20) == 0 ? 1 : 0;
            message->HandleId = static_cast<int32_t>(index);
            message->ShareAddresses(conversation->Partner, conversation->Partner);
            message->conversation = conversation.get();
            message->sender = message->IsSent ? static_cast<BaseItem*>(&ThisPhoneFriend()) : conversation.get();
            if (message->deleted) {
                ++conversation->deletedCount;
                ++result.deleted;
            }
            result.sent += message->IsSent;
            const bool latin = message->Text.find(kLatinNeedleUtf8) != std::string::npos;
            const bool chinese = message->Text.find(kChineseNeedleUtf8) != std::string::npos;
            result.withLatinNeedle += latin;
            result.withChineseNeedle += chinese;
            hasLatin = hasLatin || latin;
            hasChinese = hasChinese || chinese;
            conversation->AddMessage(std::move(message));
            ++result.messages;
        }
        result.conversationsWithLatinNeedle += hasLatin;
        result.conversationsWithChineseNeedle += hasChinese;
        result.records.push_back(conversation.get());
        result.conversations.push_back(std::move(conversation));
    }
    return result;
}

// --- measuring --------------------------------------------------------------

double Ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

long RssMb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

long MaxRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Paint events delivered, to tell a step that painted from one that did not.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
    long paints = 0;
};

// What returning to the event loop does after a handler: the posted layout
// requests and deletions, then the window's paint.
void PaintWindow(QWidget* window) {
    QCoreApplication::processEvents();
    // Deletions posted outside a running loop wait for an explicit send.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->repaint();
    QCoreApplication::processEvents();
}

struct Sample {
    double handlerMs;  // until the call returned
    double paintedMs;  // until the window had painted
    long paints;
};

struct Row {
    std::string name;
    std::vector<Sample> samples;
};

template <typename Field>
std::vector<double> Sorted(const std::vector<Sample>& samples, Field field) {
    std::vector<double> values;
    for (const Sample& sample : samples) values.push_back(field(sample));
    std::sort(values.begin(), values.end());
    return values;
}

double Median(const std::vector<double>& sorted) {
    if (sorted.empty()) return 0;
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Runs the steps on the shown view and keeps their samples.
class ViewDriver {
public:
    ViewDriver(CHistoryRecUI& view, const PaintCounter& counter) : view_(view), counter_(counter) {}

    Sample Time(const std::function<void()>& step) {
        const long paintsBefore = counter_.paints;
        const Clock::time_point start = Clock::now();
        step();
        const Clock::time_point handled = Clock::now();
        PaintWindow(&view_);
        const Clock::time_point painted = Clock::now();
        return {Ms(handled - start), Ms(painted - start), counter_.paints - paintsBefore};
    }

    void Untimed(const std::function<void()>& step) {
        step();
        PaintWindow(&view_);
    }

    void Notify(const char* type, const char* name, int index = -1, const std::string& text = std::string()) {
        ui::Notify notify;
        notify.type = type;
        notify.name = name;
        notify.index = index;
        notify.text = text;
        view_.OnNotify(notify);
    }
    void Click(const char* name) { Notify(ui::kClick, name); }
    void Search(const std::string& utf8) { Notify(ui::kTextChanged, "edit_search", -1, utf8); }
    void ShowType(int index) { Notify(ui::kItemSelect, "btn_ShowType", index); }

    Row& Add(const std::string& name) {
        rows_.push_back({name, {}});
        return rows_.back();
    }
    const std::deque<Row>& Rows() const { return rows_; }

private:
    CHistoryRecUI& view_;
    const PaintCounter& counter_;
    std::deque<Row> rows_;  // steps hold on to their rows while more are added
};

// The whole run takes long at full size; stderr tells how far it got.
void Progress(const std::string& text) { std::fprintf(stderr, "tarvenix_data_view_bench: %s\n", text.c_str()); }

// A step that did not do what it stands for would time nothing.
void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "tarvenix_data_view_bench: check failed: %s\n", what.c_str());
    std::exit(1);
}

std::string WithThousands(long value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

struct Summary {
    double min, median, max;  // until painted
    double handlerMedian;
    double paintsMedian;
};

Summary Summarize(const Row& row) {
    const auto painted = Sorted(row.samples, [](const Sample& s) { return s.paintedMs; });
    const auto handler = Sorted(row.samples, [](const Sample& s) { return s.handlerMs; });
    const auto paints = Sorted(row.samples, [](const Sample& s) { return static_cast<double>(s.paints); });
    return {painted.front(), Median(painted), painted.back(), Median(handler), Median(paints)};
}

void PrintTable(const std::deque<Row>& rows) {
    std::printf("%-44s %6s %9s %9s %9s %12s %7s\n", "step (ms until painted)", "reps", "min", "median", "max",
                "handler med", "paints");
    for (const Row& row : rows) {
        const Summary sum = Summarize(row);
        std::printf("%-44s %6zu %9.1f %9.1f %9.1f %12.1f %7.0f\n", row.name.c_str(), row.samples.size(), sum.min,
                    sum.median, sum.max, sum.handlerMedian, sum.paintsMedian);
    }
}

// The step names are ASCII with no quote to escape.
void PrintJson(const std::deque<Row>& rows) {
    for (const Row& row : rows) {
        const Summary sum = Summarize(row);
        std::printf("{\"step\":\"%s\",\"reps\":%zu,\"min_ms\":%.2f,\"median_ms\":%.2f,\"max_ms\":%.2f,"
                    "\"handler_median_ms\":%.2f,\"paint_events_median\":%.0f}\n",
                    row.name.c_str(), row.samples.size(), sum.min, sum.median, sum.max, sum.handlerMedian,
                    sum.paintsMedian);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tarvenix_data_view_bench [--messages N] [--conversations N] [--big N] [--reps N] "
                     "[--json]\n(every conversation but the big one needs a message: messages - big >= "
                     "conversations - 1)\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    ui::SetSkinFolder(TARVENIX_SKIN_DIR);
    ui::ApplySkin("CN");
    const std::string configError = ProcessConfig().Load(platform::FolderOf(TARVENIX_BINARY), nullptr);
    if (!configError.empty()) {
        // Rows without their language texts would be measured half empty.
        std::fprintf(stderr, "tarvenix_data_view_bench: configuration: %s\n", configError.c_str());
        return 1;
    }
    Check(ProcessConfig().SwitchLanguage("CN"), "the CN language table loads");

    Progress("building " + WithThousands(options.messages) + " messages");
    const Clock::time_point buildStart = Clock::now();
    const Result result = BuildResult(options);
    const double buildMs = Ms(Clock::now() - buildStart);
    const long dataMaxRss = MaxRssMb();
    const long dataRss = RssMb();
    const int conversations = static_cast<int>(result.conversations.size());
    const int bigRow = std::min(kBigRow, conversations - 1);
    int deletedConversations = 0;
    for (const auto& conversation : result.conversations) deletedConversations += conversation->deletedCount > 0;

    PaintCounter counter;
    application.installEventFilter(&counter);
    CHistoryRecUI view(nullptr);
    view.resize(kWindowWidth, kWindowHeight);
    view.show();
    PaintWindow(&view);
    ViewDriver driver(view, counter);
    const int reps = options.reps;

    Progress("showing the result");
    // 1. A new result: the partner list's first rows and the first conversation's first page.
    Row& first = driver.Add("1 ShowRecords -> first page");
    for (int i = 0; i < reps; ++i)
        first.samples.push_back(driver.Time([&] { view.ShowRecords(kCategoryMessages, result.records); }));
    Check(view.Partners()->Count() == conversations, "the partner list lists every conversation");
    const int firstPageRows = std::min<int>(60, static_cast<int>(result.conversations[0]->items.size()));
    Check(view.Items()->Count() == firstPageRows, "the item list shows the first conversation's first page");
    const int partnersBuiltFirst = view.Partners()->BuiltCount();

    Progress("selecting the big conversation");
    // 2. A click on the big conversation, a row of the first screen.
    Row& select = driver.Add("2 select big conversation -> first page");
    for (int i = 0; i < reps; ++i) {
        driver.Untimed([&] { view.Partners()->Select(0); });
        select.samples.push_back(driver.Time([&] { view.Partners()->Select(bigRow); }));
    }
    Check(view.Pager().Count() == static_cast<size_t>(options.big), "the pager holds the big conversation");
    Check(view.Items()->Count() == std::min<int>(60, static_cast<int>(options.big)), "a page of the big conversation");
    const int itemsBuilt = view.Items()->BuiltCount();

    Progress("turning pages");
    // 3. Page turns on it.
    Row& next = driver.Add("3 btn_nextpage");
    for (int i = 0; i < reps; ++i) next.samples.push_back(driver.Time([&] { driver.Click("btn_nextpage"); }));
    if (view.Pager().Pages() > static_cast<size_t>(reps))
        Check(view.Pager().Page() == static_cast<size_t>(reps), "btn_nextpage turns the page");
    Row& end = driver.Add("3 btn_endpage");
    Row& start = driver.Add("3 btn_startpage");
    for (int i = 0; i < reps; ++i) {
        end.samples.push_back(driver.Time([&] { driver.Click("btn_endpage"); }));
        Check(view.Pager().Page() + 1 == view.Pager().Pages(), "btn_endpage shows the last page");
        start.samples.push_back(driver.Time([&] { driver.Click("btn_startpage"); }));
        Check(view.Pager().Page() == 0, "btn_startpage shows the first page");
    }

    Progress("scrolling the partner list");
    // 4. The partner list scrolled to its end, one viewport at a time.
    QScrollBar* bar = view.Partners()->verticalScrollBar();
    std::vector<Sample> steps;
    const int stepLimit = 2 * conversations + 100;
    while (static_cast<int>(steps.size()) < stepLimit && bar->value() < bar->maximum()) {
        steps.push_back(driver.Time([&] { bar->setValue(bar->value() + view.Partners()->viewport()->height()); }));
        if (steps.size() % 500 == 0)
            Progress("scrolling: " + std::to_string(bar->value()) + " of " + std::to_string(bar->maximum()) + " px");
    }
    const int partnersBuiltEnd = view.Partners()->BuiltCount();
    Check(view.Partners()->Content(conversations - 1) != nullptr, "the scroll reaches the last partner row");
    driver.Add("4 scroll step, all steps").samples = steps;
    // Whether a step costs more the more rows exist.
    constexpr size_t kEdgeSteps = 100;
    if (steps.size() >= 2 * kEdgeSteps) {
        driver.Add("4 scroll step, first 100").samples.assign(steps.begin(), steps.begin() + kEdgeSteps);
        driver.Add("4 scroll step, last 100").samples.assign(steps.end() - kEdgeSteps, steps.end());
    }
    double scrollTotalMs = 0;
    for (const Sample& step : steps) scrollTotalMs += step.paintedMs;
    const long scrolledRss = RssMb();

    // The next result after that scroll drops every built row.
    driver.Add("4 ShowRecords after the scroll").samples.push_back(
        driver.Time([&] { view.ShowRecords(kCategoryMessages, result.records); }));

    Progress("searching");
    // 5. Live search and the show mode.
    Row& latin = driver.Add("5 search hello");
    Row& chinese = driver.Add("5 search Chinese word");
    Row& cleared = driver.Add("5 search cleared");
    int latinPartners = 0, chinesePartners = 0;
    for (int i = 0; i < reps; ++i) {
        latin.samples.push_back(driver.Time([&] { driver.Search(kLatinNeedleUtf8); }));
        latinPartners = view.Partners()->Count();
        cleared.samples.push_back(driver.Time([&] { driver.Search(""); }));
        chinese.samples.push_back(driver.Time([&] { driver.Search(kChineseNeedleUtf8); }));
        chinesePartners = view.Partners()->Count();
        cleared.samples.push_back(driver.Time([&] { driver.Search(""); }));
    }
    // No name holds either word, so a conversation is listed for its messages.
    Check(latinPartners == result.conversationsWithLatinNeedle, "the search lists the conversations with \"hello\"");
    Check(chinesePartners == result.conversationsWithChineseNeedle, "the search lists those with the Chinese word");
    Check(view.Partners()->Count() == conversations, "clearing the search lists everything again");
    Row& onlyDeleted = driver.Add("5 show only deleted");
    Row& showAll = driver.Add("5 show all again");
    for (int i = 0; i < reps; ++i) {
        onlyDeleted.samples.push_back(driver.Time([&] { driver.ShowType(1); }));
        Check(view.Partners()->Count() == deletedConversations, "only deleted lists the conversations with deletions");
        showAll.samples.push_back(driver.Time([&] { driver.ShowType(0); }));
    }

    const long endMaxRss = MaxRssMb();
    const long endRss = RssMb();
    const double pageTurnMedian =
        std::max({Summarize(next).median, Summarize(end).median, Summarize(start).median});
    const double pageTurnMax = std::max({Summarize(next).max, Summarize(end).max, Summarize(start).max});
    const bool goalMet = pageTurnMax < kPageTurnGoalMs;

    if (options.json) {
        PrintJson(driver.Rows());
        std::printf("{\"messages\":%ld,\"conversations\":%d,\"big\":%ld,\"data_build_ms\":%.0f,"
                    "\"partner_rows_built_first_page\":%d,\"partner_rows_built_after_scroll\":%d,"
                    "\"item_rows_built_per_page\":%d,\"scroll_steps\":%zu,\"scroll_total_ms\":%.0f,\"maxrss_after_data_mb\":%ld,"
                    "\"rss_after_data_mb\":%ld,\"rss_after_scroll_mb\":%ld,\"maxrss_end_mb\":%ld,\"rss_end_mb\":%ld,"
                    "\"page_turn_goal_ms\":%.0f,\"page_turn_worst_ms\":%.1f,\"goal_met\":%s}\n",
                    result.messages, conversations, options.big, buildMs, partnersBuiltFirst, partnersBuiltEnd,
                    itemsBuilt, steps.size(), scrollTotalMs, dataMaxRss, dataRss, scrolledRss, endMaxRss, endRss,
                    kPageTurnGoalMs, pageTurnMax, goalMet ? "true" : "false");
        return 0;
    }

    std::printf("Data view: %s messages in %s conversations (big one %s, row %d), %s deleted, %s sent\n",
                WithThousands(result.messages).c_str(), WithThousands(conversations).c_str(),
                WithThousands(options.big).c_str(), bigRow, WithThousands(result.deleted).c_str(),
                WithThousands(result.sent).c_str());
    std::printf("Window %dx%d on Qt platform \"%s\"; data built in %.1f s\n", kWindowWidth, kWindowHeight,
                qPrintable(QGuiApplication::platformName()), buildMs / 1000);
    std::printf("Painted = the call returned, then processEvents(), posted deletions sent, repaint() of the\n"
                "window, processEvents(); \"handler med\" stops when the call returns; \"paints\" counts the\n"
                "paint events of a step (median).\n\n");
    PrintTable(driver.Rows());
    std::printf("\nPartner row widgets (BuiltCount): %d after the first page, %d after scrolling through all %d rows "
                "(%zu steps, %.1f s); item rows built of a page of %d: %d\n",
                partnersBuiltFirst, partnersBuiltEnd, conversations, steps.size(), scrollTotalMs / 1000,
                static_cast<int>(view.Pager().PageSize()), itemsBuilt);
    std::printf("Search matches: \"hello\" in %s messages, %s conversations; Chinese word in %s messages, "
                "%s conversations; %s conversations with deletions\n",
                WithThousands(result.withLatinNeedle).c_str(), WithThousands(latinPartners).c_str(),
                WithThousands(result.withChineseNeedle).c_str(), WithThousands(chinesePartners).c_str(),
                WithThousands(deletedConversations).c_str());
    std::printf("Memory: peak RSS %ld MB after the data (RSS %ld MB), RSS %ld MB after the scroll, "
                "peak RSS %ld MB at the end (RSS %ld MB)\n",
                dataMaxRss, dataRss, scrolledRss, endMaxRss, endRss);
    std::printf("Goal: under %.0f ms per page turn: %s (slowest page turn %.1f ms, worst median %.1f ms)\n",
                kPageTurnGoalMs, goalMet ? "met" : "NOT met", pageTurnMax, pageTurnMedian);
    return 0;
}
