// File preview rows and the address actions of browser rows, as a user meets
// them: real rows from the skin, the real clipboard, the notices answered by
// clicking, the file manager's recorder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>

#include "desktop/support/desktop_fixture.h"
#include "desktop/support/window_driver.h"
#include "shell/desktop/preview_item.h"
#include "shell/desktop/safari_row_actions.h"
#include "view/file_size_caption.h"

namespace {

using testing_ui::Click;
using testing_ui::WaitUntil;
using testing_ui::WhenWindowShows;

std::wstring W(const char* utf8) { return QString::fromUtf8(utf8).toStdWString(); }

struct Recorder : ui::NotifyHandler {
    void OnNotify(const ui::Notify& notify) override {
        seen.push_back(notify.type + ":" + notify.name);
        control = notify.control;
    }
    std::vector<std::string> seen;
    QWidget* control = nullptr;
};

class PreviewAndSafari : public ::testing::Test {
protected:
    void SetUp() override {
        owner_.setGeometry(200, 150, 600, 400);
        owner_.show();
    }

    // A file of exactly `bytes` bytes; a picture keeps loading with the
    // padding, since PNG readers stop at the image's end.
    std::string File(const std::string& name, size_t bytes, bool picture) const {
        const std::string path = session_.Sub(name);
        if (picture) {
            QImage image(160, 80, QImage::Format_RGB32);
            image.fill(Qt::blue);
            EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        } else {
            std::ofstream(path, std::ios::binary) << "not a picture";
        }
        EXPECT_LE(std::filesystem::file_size(path), bytes);
        std::filesystem::resize_file(path, bytes);
        return path;
    }

    DesktopSession session_;
    QWidget owner_;
};

TEST_F(PreviewAndSafari, PicturePreviewShowsItsThumbnailAndCaptionAndClickingThePictureNotifies) {
    // Backup files carry hashed names; the caption shows the name given.
    const std::string path = File("3d0d7e5fb2ce288813306e4d4636395e047a3d28", 3072, true);
    Recorder handler;
    CPreviewItem item(&owner_, PreviewKind::Picture, path, L"IMG_0001.PNG", &handler);
    ASSERT_TRUE(item.IsBuilt());
    item.show();
    EXPECT_EQ(item.Caption(), L"IMG_0001.PNG(3.00 KB) 160x80");
    EXPECT_EQ(FileNameForOpening(item.Caption()), L"IMG_0001.PNG");

    auto* picture = item.Ctl().FindAs<QLabel>("picLayout");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(80, 80));
    const QImage shown = picture->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(80, 80));
    EXPECT_EQ(shown.pixelColor(40, 40), QColor(Qt::blue));  // 80x40 from y 20
    EXPECT_EQ(shown.pixelColor(40, 10).alpha(), 0);

    // The open button lies over the picture.
    QWidget* atPicture = item.childAt(picture->mapTo(&item, picture->rect().center()));
    ASSERT_NE(atPicture, nullptr);
    EXPECT_EQ(atPicture->objectName(), "btn_photo_open");
    ASSERT_TRUE(Click(&item, "btn_photo_open"));
    EXPECT_EQ(handler.seen, std::vector<std::string>{"click:btn_photo_open"});
    EXPECT_EQ(CPreviewItem::Containing(handler.control), &item);
}

TEST_F(PreviewAndSafari, OtherPreviewsCaptionTheSizeOnlyInTheirOwnLayout) {
    struct Case {
        PreviewKind kind;
        bool picture;
        const char* layout;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {PreviewKind::Video, false, "Item_Photo_preview", L"clip.mov(1000 B)"},
        {PreviewKind::Audio, false, "Item_Attachment_preview", L"clip.mov(1000 B)"},
        {PreviewKind::File, true, "Item_Attachment_preview", L"clip.mov(1000 B)"},
        // A picture that does not load: no thumbnail, no picture size.
        {PreviewKind::Picture, false, "Item_Photo_preview", L"clip.mov(1000 B)"},
    };
    const std::string path = session_.Sub("file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout + std::to_string(static_cast<int>(c.kind)));
        File("file", 1000, c.picture);
        Recorder handler;
        CPreviewItem item(&owner_, c.kind, path, L"clip.mov", &handler);
        ASSERT_TRUE(item.IsBuilt());
        item.show();
        EXPECT_EQ(item.Ctl().Root()->objectName().toStdString(), c.layout);
        EXPECT_EQ(item.Caption(), c.caption);
        EXPECT_FALSE(item.Picture().valid());
        EXPECT_TRUE(Click(&item, "btn_photo_open"));
        EXPECT_EQ(handler.seen, std::vector<std::string>{"click:btn_photo_open"});
    }
}

TEST_F(PreviewAndSafari, CopyingAnAddressPutsItOnTheClipboardAndSaysSo) {
    struct Case {
        std::wstring url;
        std::wstring clipboard;  // afterwards
        const char* message;
    };
    const std::wstring url = W("https://例子.example/搜索?q=a b");
    const Case cases[] = {
        {L"", L"kept", "这条记录没有网址。"},
        {url, url, "网址已复制到剪贴板。"},
    };
    QGuiApplication::clipboard()->setText("kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::wstring title, message;
        bool closed = false;
        WhenWindowShows("UINewdownWnd", [&](QWidget* window) {
            title = ui::Controls(window).Text("title");
            message = ui::Controls(window).Text("msessage");
            closed = Click(window, "confirm");
        });
        CopyRowAddress(&owner_, c.url);
        EXPECT_TRUE(closed);
        EXPECT_EQ(title, W("提示"));
        EXPECT_EQ(message, W(c.message));
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), c.clipboard);
    }
}

TEST_F(PreviewAndSafari, OpeningAnAddressHandsItToTheDesktop) {
    OpenRowAddress(L"");
    OpenRowAddress(W("https://example.com/ä?b=1&c=2"));
    ASSERT_TRUE(WaitUntil([&] { return !session_.OpenedByFileManager().empty(); }));
    EXPECT_EQ(session_.OpenedByFileManager(), std::vector<std::string>{"https://example.com/ä?b=1&c=2"});
}

}  // namespace
