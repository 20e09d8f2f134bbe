#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// qtbase holds the texts of every dialog and button the program shows; qt_zh_CN would only load
// it together with catalogues of modules the program does not use.
const QString Catalogue = QStringLiteral("qtbase_zh_CN");

QPointer<QTranslator> g_installed;

QString folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

} // namespace

namespace Translations {

QString qtChineseFile()
{
    return QDir(folder()).filePath(Catalogue + QStringLiteral(".qm"));
}

bool installQtChinese()
{
    if (g_installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(Catalogue, folder()) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    g_installed = translator;
    return true;
}

void removeQtChinese()
{
    if (!g_installed)
        return;
    QCoreApplication::removeTranslator(g_installed);
    delete g_installed;
}

} // namespace Translations
