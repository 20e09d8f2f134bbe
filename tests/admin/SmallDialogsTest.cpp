/*
 * Checks the small dialogs, which need no database: the hospital name, the usage notes and the
 * about box. The hospital name is stored in LocalConfig without its final character 院.
 * HospitalName::shown adds that character back, and HospitalName::save checks a typed name before
 * storing it. Each test points AppPaths at a fresh temporary folder, so the stored name starts
 * empty and no test sees another's file. RecordingMessages captures the messages the dialogs show.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include "admin/HospitalName.h"
#include "admin/SmallDialogs.h"
#include "core/AppPaths.h"
#include "core/LocalConfig.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

class HospitalNameTest : public testing::Test
{
protected:
    // SetUp sends LocalConfig's files into the temporary folder. TearDown clears the setting
    // before the folder member is destroyed, so later code does not write into a removed folder.
    void SetUp() override { AppPaths::setDataDir(dir.path()); }
    void TearDown() override { AppPaths::setDataDir(QString()); }

    QTemporaryDir dir;
    RecordingMessages messages;
};

TEST_F(HospitalNameTest, the_dialog_shows_the_stored_name_with_its_final_character)
{
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"人民医", "人民医院"},
        {"人民医院", "人民医院"}, // already ending so: not doubled
        {"", ""},                 // nothing stored is no "院" alone
        {"岚舟市第一人民医", "岚舟市第一人民医院"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LocalConfig::setHospitalName(QString::fromUtf8(c.stored));
        EXPECT_EQ(HospitalName::shown(), QString::fromUtf8(c.shown));
        // A new dialog in each case fills its field from the stored name without being shown.
        HospitalNameDialog dialog;
        EXPECT_EQ(dialog.nameField()->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(HospitalNameTest, only_a_name_ending_in_the_final_character_is_stored_without_it)
{
    const struct
    {
        const char* typed;
        HospitalName::Outcome outcome;
        const char* stored; // after the attempt; the previous name stays on a refusal
        const char* message;
    } cases[] = {
        {"人民医院", HospitalName::Outcome::Saved, "人民医", "医院名称修改成功"},
        // Stored as "人民医" would be shown as "人民医院": the name would have changed.
        {"人民医疗中心", HospitalName::Outcome::NoFinalCharacter, "人民医",
         "医院名称应以“院”字结尾,请重新录入！"},
        {"  ", HospitalName::Outcome::Empty, "人民医", "请输入医院名称！"},
        {"院", HospitalName::Outcome::Empty, "人民医", "请输入医院名称！"},
        {" 岚舟市中医院 ", HospitalName::Outcome::Saved, "岚舟市中医", "医院名称修改成功"},
    };
    // The cases run in order against one stored name, so each refusal leaves the name that the
    // first case saved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // " 岚舟市中医院 " is trimmed, ends in 院, and is stored as 岚舟市中医. "院" alone leaves nothing once
        // the final character is removed, so it counts as Empty.
        const HospitalName::Outcome outcome = HospitalName::save(QString::fromUtf8(c.typed));
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(HospitalName::message(outcome), QString::fromUtf8(c.message));
        EXPECT_EQ(LocalConfig::hospitalName(), QString::fromUtf8(c.stored));
    }
}

TEST_F(HospitalNameTest, dialog_stays_open_on_a_refusal_and_reports_a_file_it_cannot_write)
{
    LocalConfig::setHospitalName(QStringLiteral("人民医"));
    HospitalNameDialog dialog;
    dialog.show();
    dialog.nameField()->setText(QStringLiteral("人民医疗中心"));
    // A refused name shows the message and keeps both the dialog open and the stored name
    // unchanged.
    dialog.confirm();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.last(), QStringLiteral("医院名称应以“院”字结尾,请重新录入！"));
    EXPECT_EQ(LocalConfig::hospitalName(), QStringLiteral("人民医"));

    // A data folder that cannot exist: a file stands where its parent should be.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppPaths::setDataDir(dir.filePath(QStringLiteral("blocker/data")));
    dialog.nameField()->setText(QStringLiteral("人民医院"));
    // Saving into the folder that cannot be made reports failure, yet the dialog still ends as
    // accepted.
    dialog.confirm();
    EXPECT_EQ(messages.last(), QStringLiteral("医院名称修改失败"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(UsageNotesTest, notes_say_how_to_log_in_save_print_and_read_traces)
{
    // The notes must mention each listed topic, and the text cannot be edited.
    UsageNotesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("使用须知"));
    const QString text = dialog.text()->toPlainText();
    for (const char* topic : {"登录", "网络保存", "续打", "修订痕迹", "修改密码"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
    EXPECT_TRUE(dialog.text()->isReadOnly());
}

TEST(AboutBoxTest, shows_the_version_and_a_click_anywhere_closes_it)
{
    AboutBox box;
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    auto* version = box.findChild<QLabel*>(QStringLiteral("version"));
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->text().startsWith(QStringLiteral("V2014")));
    EXPECT_FALSE(box.findChild<QLabel*>(QStringLiteral("blurb"))->text().isEmpty());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // A click near the top-left corner, on no particular control, closes the frameless box as
    // accepted.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

} // namespace
