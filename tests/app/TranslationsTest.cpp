/*
 * Installs Qt's Chinese translation around each test and checks that standard Qt buttons, the file
 * and print dialogs, and the boxes the program opens through Messages show Chinese texts. Boxes
 * are shown for real, with the recording sink removed, and buttonsOfNextBox answers them: a
 * zero-delay timer, queued before the box opens, runs inside its modal loop, reads the button
 * texts and presses the chosen one. TearDown removes the translation and puts the previous sink
 * back, even when SetUp's assertion failed.
 */
#include "support/QtPrinters.h"

#include "app/Translations.h"
#include "core/Messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every test starts and ends with Qt's English texts, so that no other test depends on the order.
class TranslationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Boxes are shown for real here: no recording sink.
        m_previousSink = Messages::install(nullptr);
        // Without the translation file every check would fail, so the test stops here and names
        // the expected file.
        ASSERT_TRUE(Translations::installQtChinese())
            << "missing " << Translations::qtChineseFile().toStdString()
            << " (scripts/setup.sh installs qt6-translations-l10n)";
    }
    void TearDown() override
    {
        Translations::removeQtChinese();
        Messages::install(m_previousSink);
    }

    // Runs `show` (which opens a modal box), reads the box's button texts, then presses the button
    // whose text is `press`.
    static QStringList buttonsOfNextBox(const std::function<void()>& show, const QString& press,
                                        QString* caption = nullptr)
    {
        // texts is filled by the timer inside show()'s modal loop, before show() returns, so it is
        // complete when returned.
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (caption)
                *caption = box->windowTitle();
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                texts << b->text();
                if (b->text() == press)
                    pressed = b;
            }
            // If no button has the text, the box is rejected, so it always closes and show()
            // returns.
            if (pressed)
                pressed->click();
            else
                box->reject();
        });
        show();
        return texts;
    }

private:
    // The sink in place before the test, restored in TearDown.
    MessageSink* m_previousSink = nullptr;
};

} // namespace

TEST_F(TranslationsTest, standard_buttons_read_chinese)
{
    const struct
    {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QDialogButtonBox::Ok, "确定"},    {QDialogButtonBox::Cancel, "取消"},
        {QDialogButtonBox::Yes, "是(&Y)"}, {QDialogButtonBox::No, "否(&N)"},
        {QDialogButtonBox::Save, "保存"},  {QDialogButtonBox::Close, "关闭"},
    };
    for (const auto& c : cases) {
        QDialogButtonBox box(c.button);
        EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST_F(TranslationsTest, the_program_questions_ask_with_chinese_buttons)
{
    QString caption;
    // answer starts true, so the first case shows that pressing 取消 turns it false.
    bool answer = true;
    const QStringList asked =
        buttonsOfNextBox([&] { answer = Messages::ask(QStringLiteral("是否保存？")); },
                         QStringLiteral("取消"), &caption);
    EXPECT_EQ(caption, QStringLiteral("系统提示"));
    EXPECT_TRUE(asked.contains(QStringLiteral("确定"))) << asked.join(u',').toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("取消"))) << asked.join(u',').toStdString();
    EXPECT_FALSE(answer) << "取消 answers no";

    buttonsOfNextBox([&] { answer = Messages::ask(QStringLiteral("是否保存？")); },
                     QStringLiteral("确定"));
    EXPECT_TRUE(answer) << "确定 answers yes";

    // Information, warning and error boxes each offer one button, 确定.
    for (const auto& show : std::initializer_list<std::function<void()>>{
             [] { Messages::info(QStringLiteral("已保存")); },
             [] { Messages::warn(QStringLiteral("不能保存")); },
             [] { Messages::error(QStringLiteral("数据库错误")); }}) {
        EXPECT_EQ(buttonsOfNextBox(show, QStringLiteral("确定")),
                  QStringList{QStringLiteral("确定")});
    }
}

TEST_F(TranslationsTest, the_picture_chooser_speaks_chinese)
{
    QFileDialog dialog(nullptr, QStringLiteral("插入图片"));
    // Qt's own dialog is forced, so the labels come from Qt's translation rather than from the
    // platform's dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("打开(&O)"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Reject), QStringLiteral("取消"));
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), QStringLiteral("文件名称(&N)："));
}

TEST_F(TranslationsTest, the_print_set_up_speaks_chinese)
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印"));
    QStringList buttons;
    // The dialog's cancel button is looked for among its push buttons.
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(u',').toStdString();
}

TEST_F(TranslationsTest, removing_restores_qt_english_and_installing_twice_is_harmless)
{
    // Installing while already installed must still report success. Removing must bring back the
    // English "OK", and installing again must bring back 确定.
    EXPECT_TRUE(Translations::installQtChinese());
    Translations::removeQtChinese();
    QDialogButtonBox english(QDialogButtonBox::Ok);
    EXPECT_EQ(english.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    ASSERT_TRUE(Translations::installQtChinese());
    QDialogButtonBox chinese(QDialogButtonBox::Ok);
    EXPECT_EQ(chinese.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
}
