// The stored form has a quick reader for what the writer produces and the general reader for
// everything else. Whatever the text, both must come to the same verdict and the same document,
// and the writer's own texts must not quietly miss the quick path.
#include "EditorTesting.h"
#include "SampleRecord.h"
#include "editor/internal/DocumentXml.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace EditorTesting;
using namespace Qt::Literals::StringLiterals;

namespace {

// The document as the writer stores it again, or a refusal: two readings agree when these do.
QString outcome(std::optional<DocumentXml::LoadedDocument> loaded)
{
    if (!loaded)
        return QStringLiteral("<refused>");
    EditorDocument document;
    document.replace(std::move(loaded->sheets), loaded->active, std::move(loaded->revisions),
                     std::move(loaded->pictures));
    return DocumentXml::write(document);
}

QString generalOutcome(const QString& text)
{
    return outcome(DocumentXml::readWithGeneralReader(text));
}

// Both readers reach the same verdict, and the quick one alone never accepts more.
void expectSameReading(const QString& text)
{
    const QString general = generalOutcome(text);
    EXPECT_EQ(outcome(DocumentXml::read(text)), general);
    if (auto quick = DocumentXml::readOwnForm(text)) {
        EXPECT_EQ(outcome(std::move(quick)), general);
    }
}

// Small, but with every kind of element the body of a record has: authors and revisions, a
// header, a run with a revision mark, a table with an empty cell, and a second sheet.
const QString Base = QStringLiteral(
    "<?xml version=\"1.0\"?><larkwell-document version=\"2\"><authors><a n=\"王医生:1\" "
    "ins=\"255\" del=\"16711680\"/></authors><revisions><r id=\"7\" a=\"王医生:1\" k=\"i\" "
    "t0=\"2024-03-05T08:30:00\" t1=\"2024-03-05T08:31:00\"/></revisions><formats><c/><c "
    "rev=\"7\"/><c family=\"宋体\" size=\"12\"/><b/><b align=\"4\"/><t border=\"1\"/></formats>"
    "<sheets active=\"0\"><sheet n=\"sheet1\"><header><p b=\"0\" c=\"0\"><r f=\"0\">页眉</r></p>"
    "</header><p b=\"1\" c=\"0\"><r f=\"2\">主诉：</r><r f=\"1\">胸痛</r></p><table f=\"0\" "
    "rows=\"1\" cols=\"2\"><cell r=\"0\" c=\"0\" f=\"0\"><p b=\"0\"><r f=\"0\">格</r></p></cell>"
    "<cell r=\"0\" c=\"1\" f=\"0\"><p b=\"0\"/></cell></table><p b=\"0\" c=\"0\"><r f=\"0\">完"
    "</r></p></sheet><sheet n=\"模板\"><p b=\"0\" c=\"0\"/></sheet></sheets></larkwell-document>");

QString replaced(const QString& from, const QString& to)
{
    QString text = Base;
    text.replace(from, to);
    return text;
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(QuickReading, the_writers_own_texts_take_the_quick_path)
{
    ASSERT_NE(generalOutcome(Base), QStringLiteral("<refused>"));
    QTemporaryDir scratch;
    auto record = makeEditor();
    SampleRecord::build(*record, scratch);
    auto written = makeEditor();
    ASSERT_EQ(written->LoadFromText(Base), 0);
    // Lists and the marks of paragraphs made list items while tracking.
    auto listed = makeEditor();
    listed->InsertText(QStringLiteral("主诉"));
    ASSERT_EQ(listed->SetListStyle(5), 0);
    listed->SetRevisionMode(true);
    listed->InsertText(QStringLiteral("\n现病史"));
    ASSERT_EQ(listed->SetListLevel(2), 0);
    ASSERT_EQ(listed->SetListStyle(2), 0);
    ASSERT_TRUE(listed->SaveToText().contains(QStringLiteral("<l ")));
    for (const QString& text :
         {Base, record->SaveToText(), written->SaveToText(), listed->SaveToText(),
          readFile(QStringLiteral(EDITOR_FIXTURES "/good/rich.xml"))}) {
        SCOPED_TRACE(text.left(200).toStdString());
        ASSERT_TRUE(DocumentXml::readOwnForm(text));
        EXPECT_EQ(outcome(DocumentXml::readOwnForm(text)), generalOutcome(text));
        // The program stores its texts with a blank appended.
        EXPECT_TRUE(DocumentXml::readOwnForm(text + QLatin1Char(' ')));
    }
}

// Markup the writer does not produce, and slips it must not take for its own.
TEST(QuickReading, agrees_with_the_general_reader_on_markup_of_every_kind)
{
    const QString surrogatePair = QString::fromUcs4(U"😀", 1);
    QString manyAttributes;
    for (int i = 0; i < 100; ++i)
        manyAttributes += u" x%1=\"%1\""_s.arg(i);
    const std::pair<const char*, QString> cases[] = {
        {"references in a run", replaced(u"胸痛"_s, u"胸&lt;痛&amp;&#x41;&#65;&quot;&apos;"_s)},
        {"unknown entity", replaced(u"胸痛"_s, u"胸&nbsp;痛"_s)},
        {"reference to nothing", replaced(u"胸痛"_s, u"&#0;"_s)},
        {"reference to a non-character", replaced(u"胸痛"_s, u"&#xFFFE;"_s)},
        {"reference without end", replaced(u"胸痛"_s, u"胸&amp痛"_s)},
        {"upper-case hex reference", replaced(u"胸痛"_s, u"&#X41;"_s)},
        {"carriage return in a run", replaced(u"胸痛"_s, u"胸\r痛"_s)},
        {"line break reference in a run", replaced(u"胸痛"_s, u"胸&#10;痛"_s)},
        {"CRLF between elements", replaced(u"</table>"_s, u"</table>\r\n"_s)},
        {"reference in a sheet name", replaced(u"\"模板\""_s, u"\"模&#9;板&amp;\""_s)},
        {"raw tab in a sheet name", replaced(u"\"模板\""_s, u"\"模\t板\""_s)},
        {"raw line break in a sheet name", replaced(u"\"模板\""_s, u"\"模\n板\""_s)},
        {"empty author name", replaced(u"王医生:1"_s, QString())},
        {"single quotes", replaced(u"version=\"2\""_s, u"version='2'"_s)},
        {"default namespace", replaced(u"version=\"2\""_s, u"xmlns=\"urn:x\" version=\"2\""_s)},
        {"prefixed attribute", replaced(u"<sheets "_s, u"<sheets x:y=\"1\" "_s)},
        {"a hundred attributes", replaced(u"<sheet "_s, u"<sheet"_s + manyAttributes + u" "_s)},
        {"attribute given twice", replaced(u"<p b=\"1\""_s, u"<p b=\"1\" b=\"0\""_s)},
        {"attributes without a space", replaced(u"b=\"1\" c=\"0\""_s, u"b=\"1\"c=\"0\""_s)},
        {"spaces around the equals sign", replaced(u"b=\"1\""_s, u"b = \"1\""_s)},
        {"less-than in an attribute", replaced(u"\"模板\""_s, u"\"模<板\""_s)},
        {"greater-than in an attribute", replaced(u"\"模板\""_s, u"\"模>板\""_s)},
        {"comment between paragraphs", replaced(u"</table>"_s, u"</table><!-- x -->"_s)},
        {"CDATA in a run", replaced(u"胸痛"_s, u"<![CDATA[胸痛]]>"_s)},
        {"processing instruction", replaced(u"<sheets"_s, u"<?pi x?><sheets"_s)},
        {"document type", u"<!DOCTYPE larkwell-document>"_s + Base.mid(21)},
        {"end of CDATA in a run", replaced(u"胸痛"_s, u"胸]]>痛"_s)},
        {"brackets in a run", replaced(u"胸痛"_s, u"[胸]]痛>]"_s)},
        {"lone surrogate", replaced(u"胸痛"_s, QString(QChar(0xD83D)))},
        {"surrogate pair", replaced(u"胸痛"_s, surrogatePair)},
        {"raw non-character", replaced(u"胸痛"_s, QString(QChar(0xFDD0)))},
        {"control character", replaced(u"胸痛"_s, QString(QChar(0x1)))},
        {"unknown element", replaced(u"</table>"_s, u"</table><list/>"_s)},
        {"element inside a run", replaced(u"胸痛"_s, u"胸<b/>痛"_s)},
        {"end tag of another element", replaced(u"</header>"_s, u"</footer>"_s)},
        {"space inside an end tag", replaced(u"</header>"_s, u"</header >"_s)},
        {"run written open and closed", replaced(u"<p b=\"0\"/>"_s, u"<p b=\"0\"></p>"_s)},
        {"no declaration", Base.mid(21)},
        {"declaration with encoding",
         replaced(u"<?xml version=\"1.0\"?>"_s, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s)},
        {"other declaration", replaced(u"\"1.0\"?>"_s, u"\"1.1\"?>"_s)},
        {"blank before the declaration", u" "_s + Base},
        {"byte order mark", QString(QChar(0xFEFF)) + Base},
        {"text after the document", Base + u"x"_s},
        {"second root", Base + u"<larkwell-document/>"_s},
        {"blank lines after the document", Base + u"\n\n "_s},
        {"empty", QString()},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        expectSameReading(text);
    }
}

// Every cut and every single-character slip of a small document: the quick reader must refuse
// (or fall back) exactly where the general reader does.
TEST(QuickReading, agrees_with_the_general_reader_on_cut_and_damaged_texts)
{
    const QString marks = QStringLiteral("<>&\"/\r= ;#x");
    for (qsizetype at = 0; at < Base.size(); ++at) {
        SCOPED_TRACE(at);
        expectSameReading(Base.left(at));
        for (QChar mark : marks) {
            QString damaged = Base;
            damaged[at] = mark;
            expectSameReading(damaged);
        }
    }
}
