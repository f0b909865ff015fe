// The row layouts of the data view as the view uses them: each loads from the
// skin with the controls the code fills, of the kinds it expects; each fits
// the list it is shown in however long its texts are; and the style sheet
// colours the row states the view marks.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QPalette>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include "shell/ui/ui_skin.h"

namespace {

constexpr int kPartnerListWidth = 260;  // the left list at its narrowest
constexpr int kItemListWidth = 520;     // the right list at its narrowest
constexpr int kPhotoCellWidth = 100;    // one cell of the photo grid

struct Control {
    const char* name;
    const char* className;
    bool hidden = false;  // hidden until the code uses it
};

struct RowLayoutCase {
    const char* layout;
    int width;  // the narrowest list the row is shown in
    std::vector<Control> controls;
};

const std::vector<RowLayoutCase>& Cases() {
    static const std::vector<RowLayoutCase> cases = {
        {"item_friend", kPartnerListWidth,
         {{"selectitem", "QCheckBox"}, {"headimage", "QLabel"}, {"IText_id", "QLabel"},
          {"IText_lastmsg", "QLabel"}, {"IText_time", "QLabel"}, {"IText_count", "QLabel"}}},
        {"Item_Sms_L", kPartnerListWidth,
         {{"selectitem", "QCheckBox"}, {"headimage", "QLabel"}, {"IText_id_sms", "QLabel"},
          {"IText_lastmsg_sms", "QLabel"}, {"IText_time_sms", "QLabel"}, {"IText_count", "QLabel"}}},
        {"Item_Contact_L", kPartnerListWidth,
         {{"selectitem", "QCheckBox"}, {"headimage", "QLabel"}, {"IText_id_addr", "QLabel"},
          {"IText_lastmsg_addr", "QLabel"}, {"IText_time_addr", "QLabel"}}},
        {"Item_CallRecord", kPartnerListWidth,
         {{"selectitem", "QCheckBox"}, {"IText_id", "QLabel"}, {"IText_lastmsg", "QLabel"}, {"IText_type", "QLabel"},
          {"IText_count", "QLabel"}, {"IText_location", "QLabel"}, {"IText_time", "QLabel"}}},
        {"Item_NoteVoice", kPartnerListWidth,
         {{"selectitem", "QCheckBox"}, {"IText_id", "QLabel"}, {"IText_lastmsg", "QLabel"}, {"IText_type", "QLabel"},
          {"IText_count", "QLabel"}, {"IText_time", "QLabel"}}},
        {"Item_safari", kPartnerListWidth,
         {{"selectitem", "QCheckBox"}, {"IText_id_safari", "QLabel"}, {"IText_lastmsg_safari", "QLabel"},
          {"IText_time", "QLabel"}, {"openurl", "QPushButton"}, {"copyurl", "QPushButton"}}},
        {"Item_Memo_L", kPartnerListWidth,
         {{"selectitem", "QCheckBox"}, {"IText_id", "QLabel"}, {"IText_lastmsg_memo", "QLabel"},
          {"IText_time_l_memo", "QLabel"}, {"deletedTag", "QLabel"}, {"lockedTag", "QLabel"}}},
        {"Item_Chat", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"btn_User", "QPushButton"}, {"labUserName", "QLabel"},
          {"IText_time", "QLabel"}, {"bubble", "QFrame"}, {"rhEdit_msg", "QLabel"},
          {"image", "QPushButton", true}, {"picLayout", "QLabel"}, {"IText_id", "QLabel", true}}},
        {"Item_Chat_R", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"btn_User", "QPushButton"}, {"labUserName", "QLabel"},
          {"IText_time", "QLabel"}, {"bubble", "QFrame"}, {"rhEdit_msg", "QLabel"},
          {"image", "QPushButton", true}, {"picLayout", "QLabel"}, {"IText_id", "QLabel", true}}},
        {"Item_Sms", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"btn_User", "QPushButton"}, {"labUserName_sms", "QLabel"},
          {"IText_time_r_sms", "QLabel"}, {"bubble", "QFrame"}, {"rhEdit_msg_sms", "QLabel"},
          {"picLayout", "QLabel"}, {"deletedTag", "QLabel"}, {"attachLine", "QWidget"}, {"attachName", "QLabel"},
          {"attachSize", "QLabel"}}},
        {"Item_Sms_chatR", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"btn_User", "QPushButton"}, {"labUserName_sms", "QLabel"},
          {"IText_time_r_sms", "QLabel"}, {"bubble", "QFrame"}, {"rhEdit_msg_sms", "QLabel"},
          {"picLayout", "QLabel"}, {"deletedTag", "QLabel"}, {"attachLine", "QWidget"}, {"attachName", "QLabel"},
          {"attachSize", "QLabel"}}},
        {"Item_Contact", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"IText_id", "QLabel"}, {"IText_time", "QLabel"}, {"picLayout", "QLabel"},
          {"edit1", "QLabel"}, {"val_name", "QLabel"}, {"lorg", "QLabel"}, {"val_org", "QLabel"},
          {"ljob", "QLabel"}, {"val_job", "QLabel"}, {"lphone", "QLabel"}, {"phone", "QLabel"},
          {"lmail", "QLabel"}, {"mail", "QLabel"}, {"lurl", "QLabel"}, {"laddr", "QLabel"},
          {"lfamily", "QLabel"}, {"remarks", "QLabel"}, {"val_phone", "QLabel"},
          {"val_mail", "QLabel"}, {"val_url", "QLabel"}, {"val_addr", "QLabel"}, {"val_family", "QLabel"},
          {"val_remarks", "QLabel"}, {"val_nodetails", "QLabel"}}},
        {"Item_Photo", kPhotoCellWidth,
         {{"selectitem", "QCheckBox"}, {"image", "QPushButton"}, {"picLayout", "QLabel"},
          {"IText_id_photo", "QLabel"}, {"IText_time_photo", "QLabel"}}},
        {"Item_Attachment", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"image", "QLabel"}, {"IText_id", "QLabel"}, {"IText_time", "QLabel"},
          {"labUserName", "QLabel"}, {"rhEdit_msg", "QLabel"}, {"picLayout", "QLabel"},
          {"btn_photo_open", "QPushButton"}}},
        {"Item_Memo", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"IText_time_r_memo", "QLabel"}, {"rhEdit_msg_memo", "QLabel"},
          {"picLayout", "QLabel"}, {"deletedTag", "QLabel"}, {"lockedTag", "QLabel"}}},
        {"Item_Calendar", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"IText_id", "QLabel"}, {"IText_time", "QLabel"}, {"deletedTag", "QLabel"},
          {"timestart", "QLabel"}, {"val_timestart", "QLabel"}, {"timeend", "QLabel"}, {"val_timeend", "QLabel"},
          {"loc", "QLabel"}, {"val_loc", "QLabel"}, {"msg", "QLabel"}, {"rhEdit_msg", "QLabel"},
          {"picLayout", "QLabel"}}},
        {"Item_Remind", kItemListWidth,
         {{"selectitem", "QCheckBox"}, {"IText_id", "QLabel"}, {"IText_time", "QLabel"}, {"deletedTag", "QLabel"},
          {"status", "QLabel"}, {"val_status", "QLabel"}, {"priority", "QLabel"}, {"val_priority", "QLabel"},
          {"rhEdit_msg", "QLabel"}, {"picLayout", "QLabel"}}},
    };
    return cases;
}

const std::string kDeletedText = "#d92d20";
const std::string kSelectedRow = "#eaf1fe";

std::unique_ptr<QWidget> Load(const char* layout) {
    std::unique_ptr<QWidget> row(ui::LoadLayout(layout, nullptr));
    if (row) row->ensurePolished();
    return row;
}

// What the code puts into a label: pictures go into the picture labels,
// times and counts are short by nature, everything else is as long as the
// record holds, down to addresses with nowhere to break.
QString SampleText(const QString& name) {
    if (name == "picLayout" || name == "headimage" || name == "image") return QString();
    if (name.contains("time")) return "2024-03-05 21:47:09";
    if (name == "IText_count" || name == "IText_type") return "[1234(56)]";
    // Phone numbers are shown whole; the deleted tag and a size are short words.
    if (name == "IText_lastmsg") return "+44 20 7946 0958 1234";
    if (name == "deletedTag") return "Deleted";
    if (name == "lockedTag") return "Locked";
    if (name == "attachSize") return "1023.99 MB";
    return QString("Maximilian Alexander Featherstonehaugh-Worthington ").repeated(3) +
           "https://example.com/" + QString(160, 'x');
}

std::string Colour(const QWidget* widget, QPalette::ColorRole role) {
    return widget->palette().color(role).name().toStdString();
}

void Repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

TEST(RowLayouts, LoadWithTheirControlsAndFitTheirList) {
    for (const RowLayoutCase& c : Cases()) {
        SCOPED_TRACE(c.layout);
        const std::unique_ptr<QWidget> row = Load(c.layout);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->objectName(), c.layout);
        EXPECT_STREQ(row->metaObject()->className(), "QWidget");

        for (const Control& control : c.controls) {
            SCOPED_TRACE(control.name);
            auto* widget = row->findChild<QWidget*>(control.name);
            ASSERT_NE(widget, nullptr);
            EXPECT_STREQ(widget->metaObject()->className(), control.className);
            EXPECT_EQ(widget->isHidden(), control.hidden);
            if (auto* check = qobject_cast<QCheckBox*>(widget)) {
                EXPECT_TRUE(check->text().isEmpty());
            }
            if (QString(control.name).startsWith("rhEdit_msg")) {
                auto* label = qobject_cast<QLabel*>(widget);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->textFormat(), Qt::RichText);
                EXPECT_TRUE(label->wordWrap());
                EXPECT_FALSE(label->openExternalLinks());
                EXPECT_EQ(label->textInteractionFlags(), Qt::TextBrowserInteraction);
            }
        }

        // No language texts of the layout's own: the code sets them all.
        for (QLabel* label : row->findChildren<QLabel*>())
            EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();

        for (QLabel* label : row->findChildren<QLabel*>()) label->setText(SampleText(label->objectName()));
        for (QPushButton* button : row->findChildren<QPushButton*>())
            if (button->property("role").toString() == "link") button->setText("Copy");
        const QSize least = row->minimumSizeHint();
        EXPECT_LE(least.width(), c.width);
        EXPECT_LE(least.width(), row->maximumWidth());
        // Wrapped texts take more lines the narrower the row; a row of fixed
        // height still holds them all.
        const int width = std::min(c.width, row->maximumWidth());
        EXPECT_LE(row->hasHeightForWidth() ? row->heightForWidth(width) : least.height(), row->maximumHeight());
    }
}

TEST(RowLayouts, DeletedRowsReadRedAndTheSelectedRowIsHighlighted) {
    for (const RowLayoutCase& c : Cases()) {
        SCOPED_TRACE(c.layout);
        const std::unique_ptr<QWidget> deleted = Load(c.layout);
        const std::unique_ptr<QWidget> normal = Load(c.layout);
        ASSERT_TRUE(deleted && normal);

        deleted->setProperty("deleted", true);
        Repolish(deleted.get());
        for (QLabel* label : deleted->findChildren<QLabel*>()) {
            label->setProperty("deleted", true);
            Repolish(label);
        }
        normal->setProperty("selected", true);
        Repolish(normal.get());

        for (QLabel* label : deleted->findChildren<QLabel*>())
            EXPECT_EQ(Colour(label, QPalette::WindowText), kDeletedText) << label->objectName().toStdString();
        // The deleted tag is red wherever it shows, which is only on deleted rows.
        for (QLabel* label : normal->findChildren<QLabel*>()) {
            if (label->objectName() == "deletedTag") continue;
            EXPECT_NE(Colour(label, QPalette::WindowText), kDeletedText) << label->objectName().toStdString();
        }
        EXPECT_EQ(Colour(normal.get(), QPalette::Window), kSelectedRow);
        EXPECT_NE(Colour(deleted.get(), QPalette::Window), kSelectedRow);
    }
}

}  // namespace
