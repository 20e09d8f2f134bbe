// The layers of the source tree, read from its #include lines. Dependencies point down:
//   core                                   the work context, messages, paths (Qt Core)
//   editor                                 the document editor (Qt alone), seen through its
//                                          public headers; editor/internal/ is its own
//   data (with data/seed), ui              the database; shared widgets
//   patients, records, templates, ...      the features
//   app                                    start-up and the main window
// A feature never reaches into another feature, with the one exception listed below.
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QStringList features = {QStringLiteral("patients"),  QStringLiteral("records"),
                              QStringLiteral("templates"), QStringLiteral("admin"),
                              QStringLiteral("codes"),     QStringLiteral("charts"),
                              QStringLiteral("queries")};

// Which folders a folder may include from, besides itself.
QSet<QString> allowedFrom(const QString& folder)
{
    const QSet<QString> base = {QStringLiteral("core"), QStringLiteral("data"),
                                QStringLiteral("ui"), QStringLiteral("editor")};
    if (folder == QLatin1String("core") || folder == QLatin1String("editor"))
        return {};
    if (folder == QLatin1String("data"))
        return {QStringLiteral("core")};
    // Shared widgets may show a document through the editor's public face.
    if (folder == QLatin1String("ui"))
        return {QStringLiteral("core"), QStringLiteral("editor")};
    // Opening a record fills in the patient's data with the templates' placeholder filling.
    if (folder == QLatin1String("records"))
        return base + QSet<QString>{QStringLiteral("templates")};
    if (features.contains(folder))
        return base;
    if (folder == QLatin1String("app")) {
        QSet<QString> all = base;
        for (const QString& f : features)
            all.insert(f);
        return all;
    }
    return {};
}

struct Include
{
    QString file; // relative to the folder searched
    int line;
    QString target;
};

QList<Include> includesUnder(const QString& root)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    QList<Include> out;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int n = 0;
        while (!f.atEnd()) {
            ++n;
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch())
                out.append({QDir(root).relativeFilePath(path), n, m.captured(1)});
        }
    }
    return out;
}

QString folderOf(const QString& path)
{
    return path.section(QLatin1Char('/'), 0, 0);
}

const QString sourceRoot = QStringLiteral(LARKWELL_SOURCE_DIR "/src");

// Where the editor's internals may be included: the editor itself, and its own tests,
// benchmarks and fuzzer, which look inside it.
const QStringList editorOwn = {QStringLiteral("src/editor/"), QStringLiteral("tests/editor/"),
                               QStringLiteral("bench/editor/"), QStringLiteral("fuzz/")};

} // namespace

TEST(LayersTest, every_include_points_down_the_layers)
{
    const QList<Include> includes = includesUnder(sourceRoot);
    ASSERT_GT(includes.size(), 100)
        << "the source tree was not found at " << sourceRoot.toStdString();
    QStringList wrong;
    for (const Include& i : includes) {
        if (!i.target.contains(QLatin1Char('/')))
            continue; // a header beside the file
        const QString from = folderOf(i.file);
        const QString to = folderOf(i.target);
        if (from == to || allowedFrom(from).contains(to))
            continue;
        wrong << QStringLiteral("%1:%2 includes %3").arg(i.file).arg(i.line).arg(i.target);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// Statements are the database layer's business: a window or a rule asks a function of data/.
TEST(LayersTest, only_the_database_layer_runs_statements)
{
    static const QRegularExpression statement(QStringLiteral(
        R"re(\bQSqlQuery\b|\bSql::(exec|rows|first|scalar)\b|"\s*(SELECT|INSERT|UPDATE|DELETE)\s)re"));
    QStringList wrong;
    QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(sourceRoot).relativeFilePath(path);
        if (folderOf(relative) == QLatin1String("data"))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int n = 0;
        while (!f.atEnd()) {
            ++n;
            if (statement.match(QString::fromUtf8(f.readLine())).hasMatch())
                wrong << QStringLiteral("%1:%2").arg(relative).arg(n);
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// Everything else sees the editor through its public headers (DocumentEditor, HeadlessDocument,
// ...), so that its insides can change without reaching into records, windows or their tests.
TEST(LayersTest, only_the_editor_and_its_own_tests_include_its_internals)
{
    const QDir root(QStringLiteral(LARKWELL_SOURCE_DIR));
    QList<Include> includes;
    for (const char* folder : {"src", "tests", "bench", "tools", "fuzz"}) {
        for (Include i : includesUnder(root.filePath(QString::fromLatin1(folder)))) {
            i.file = QString::fromLatin1(folder) + QLatin1Char('/') + i.file;
            includes.append(i);
        }
    }
    ASSERT_GT(includes.size(), 100)
        << "the source tree was not found at " << root.path().toStdString();
    QStringList wrong;
    for (const Include& i : includes) {
        if (!i.target.startsWith(QLatin1String("editor/internal/")))
            continue;
        const bool own =
            std::any_of(editorOwn.begin(), editorOwn.end(),
                        [&](const QString& folder) { return i.file.startsWith(folder); });
        if (!own)
            wrong << QStringLiteral("%1:%2 includes %3").arg(i.file).arg(i.line).arg(i.target);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}
