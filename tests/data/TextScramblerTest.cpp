#include "support/QtPrinters.h"

#include "core/AppPaths.h"
#include "core/ScramblerKeys.h"
#include "data/TextScrambler.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keys of the lengths the tables use (43 and 22 characters) and a one-byte key, which XORs every
// step with the same byte; the empty key stands for the default key.
const QString Key43 = QStringLiteral("abcdefghij,klmnopqrst,uvwxyz,abcdefghij,klm");
const QString Key22 = QStringLiteral("zyxwvutsrq,ponmlkjihgf");
const QString Key1 = QStringLiteral("k");

qsizetype gb18030Length(const QString& text)
{
    QStringEncoder encode("GB18030");
    return QByteArray(encode(text)).size();
}

// The workstation's own settings are not what these tests are about.
class TextScramblerTest : public testing::Test
{
protected:
    void SetUp() override { AppPaths::setDataDir(dir.path()); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(TextScramblerTest, texts_come_back_under_every_key_in_the_documented_form)
{
    ASSERT_EQ(Key43.size(), 43);
    ASSERT_EQ(Key22.size(), 22);
    const QStringList texts = {
        QStringLiteral("双肺呼吸音清，未闻及干湿性啰音。"),
        QStringLiteral("BP 120/80mmHg, HR 72次/分\n\t\"引号\" 'quote'"),
        QStringLiteral("x"),
        // Beyond code page 936: a rare character, an emoji, a character code page 936 lacks.
        QStringLiteral("𠀀患者😀主诉€"),
        // A NUL byte wraps to 255 in the sums and must still come back.
        QString::fromUtf16(u"a\0b", 3),
        QString(3000, QChar(0x5b57)),
    };
    static const QRegularExpression form(QStringLiteral("^([0-9A-F]{2})+$"));
    for (const QString& key : {Key43, Key22, Key1, QString()}) {
        for (const QString& text : texts) {
            SCOPED_TRACE((key + QStringLiteral(" / ") + text.left(20)).toStdString());
            const QString scrambled = ScrambleText(text, key);
            EXPECT_TRUE(form.match(scrambled).hasMatch());
            EXPECT_EQ(scrambled.size(), 2 + 2 * gb18030Length(text));
            EXPECT_EQ(UnscrambleText(scrambled, key), text);
            EXPECT_EQ(UnscrambleText(scrambled.toLower(), key), text);
        }
    }
}

TEST_F(TextScramblerTest, forms_follow_the_chain_byte_by_byte)
{
    // Worked by hand from the bytes of code page 936 (中文 = D6 D0 CE C4): start 0x10, key "ab",
    // the key position wrapping after its second byte.
    EXPECT_EQ(UnscrambleText(QStringLiteral("10873A684F"), QStringLiteral("ab")),
              QStringLiteral("中文"));
    // A start value of 255: (255 + b) mod 255 = b.
    EXPECT_EQ(UnscrambleText(QStringLiteral("FFBDE5"), Key1), QStringLiteral("中"));
    EXPECT_EQ(UnscrambleText(QStringLiteral("ffbde5"), Key1), QStringLiteral("中"));
}

TEST_F(TextScramblerTest, the_same_text_twice_gives_different_forms_that_both_come_back)
{
    const QString text = QStringLiteral("心率72次/分，律齐。");
    QSet<QString> forms;
    for (int i = 0; i < 8; ++i) {
        const QString scrambled = ScrambleText(text, Key43);
        EXPECT_EQ(UnscrambleText(scrambled, Key43), text);
        forms.insert(scrambled);
    }
    // Eight equal start values out of 256 would not happen by chance.
    EXPECT_GT(forms.size(), 1);
}

TEST_F(TextScramblerTest, malformed_forms_are_refused)
{
    const QStringList malformed = {
        QString(),
        QStringLiteral("A"),
        QStringLiteral("7F"),    // the form of an empty text: the start pair alone
        QStringLiteral("7F1"),   // shorter than four
        QStringLiteral("7F1A2"), // half a pair at the end
        QStringLiteral("7F1G"),
        QStringLiteral("7F 1A"),
        QStringLiteral(" 7F1A"),
        QStringLiteral("7F1A\n"),
        QStringLiteral("7F-1"),
        QStringLiteral("７Ｆ1A"), // full-width digits
        QStringLiteral("中文中文"),
    };
    for (const QString& m : malformed) {
        SCOPED_TRACE(m.toStdString());
        EXPECT_FALSE(UnscrambleText(m, Key43).has_value());
    }
}

TEST_F(TextScramblerTest, another_key_reads_as_other_text_without_an_error)
{
    const QString text = QStringLiteral("诊疗方案正文");
    const auto wrong = UnscrambleText(ScrambleText(text, Key43), Key22);
    ASSERT_TRUE(wrong.has_value());
    EXPECT_NE(*wrong, text);
}

TEST_F(TextScramblerTest, the_empty_key_is_the_shipped_default_key)
{
    const QString def = ScramblerKeys::defaultKey();
    static const QRegularExpression lettersAndBlanks(QStringLiteral("^[A-Za-z ]{13}$"));
    EXPECT_TRUE(lettersAndBlanks.match(def).hasMatch()) << def.toStdString();
    const QString text = QStringLiteral("默认密钥");
    EXPECT_EQ(UnscrambleText(ScrambleText(text, QString()), def), text);
    EXPECT_EQ(UnscrambleText(ScrambleText(text, def), QString()), text);
}
