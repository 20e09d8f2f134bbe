/*
 * Keeps each record's draft as a compact JSON file in a "drafts" folder under the data directory,
 * one file per patient and record type. The file is named by the SHA-256 hex digest of the trimmed
 * keys. write creates the folder with owner-only permissions and replaces the file whole through
 * QSaveFile. read and recordsOf parse files back and accept a file only when the keys stored
 * inside it lead back to the name it was found under. remove deletes the file. Every function
 * finds the path through fileFor, so the same trimmed keys always reach the same file.
 */
#include "records/Drafts.h"

#include "core/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Drafts {

namespace {

QString folder()
{
    return QDir(AppPaths::dataDir()).filePath(QStringLiteral("drafts"));
}

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString fileFor(const QString& patId, const QString& medType)
{
    // The newline between the keys keeps ("12","3") and ("1","23") from hashing to the same key.
    // Trimming means " 123" and "123" share one file.
    const QByteArray key = patId.trimmed().toUtf8() + '\n' + medType.trimmed().toUtf8();
    return QDir(folder()).filePath(
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex()) +
        QStringLiteral(".draft"));
}

bool write(const Draft& d, QString* error)
{
    AppPaths::ensureDataDir();
    QDir dir(folder());
    if (!dir.exists()) {
        if (!QDir().mkpath(dir.path())) {
            if (error)
                *error = QStringLiteral("无法创建草稿文件夹 %1").arg(dir.path());
            return false;
        }
        // Execute permission is kept because a folder cannot be entered without it. Permissions
        // are set only when this call creates the folder.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }
    // The keys are stored trimmed, because read compares them with its trimmed arguments.
    const QJsonObject o{{QStringLiteral("patId"), d.patId.trimmed()},
                        {QStringLiteral("medType"), d.medType.trimmed()},
                        {QStringLiteral("operator"), d.operatorName.trimmed()},
                        {QStringLiteral("writtenAt"), d.writtenAt},
                        {QStringLiteral("baseSaveSeq"), d.baseSaveSeq},
                        {QStringLiteral("text"), d.text}};
    // QSaveFile writes to a temporary file and renames it only on commit. If any step in the chain
    // fails, an existing draft stays as it was.
    QSaveFile file(fileFor(d.patId, d.medType));
    // The temporary file is made private before any patient text is written into it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly) ||
        file.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<Draft> read(const QString& patId, const QString& medType)
{
    QFile file(fileFor(patId, medType));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that cannot be parsed gives an empty object. All fields then come back empty
    // (baseSaveSeq 0), and the empty text makes read return nullopt.
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    Draft d;
    d.patId = o.value(QStringLiteral("patId")).toString();
    d.medType = o.value(QStringLiteral("medType")).toString();
    d.operatorName = o.value(QStringLiteral("operator")).toString();
    d.writtenAt = o.value(QStringLiteral("writtenAt")).toString();
    d.baseSaveSeq = o.value(QStringLiteral("baseSaveSeq")).toInt();
    d.text = o.value(QStringLiteral("text")).toString();
    // Rejects a file whose contents name another record, and a draft with no text.
    if (d.patId != patId.trimmed() || d.medType != medType.trimmed() || d.text.isEmpty())
        return std::nullopt;
    return d;
}

QStringList recordsOf(const QString& operatorName)
{
    QStringList out;
    const QDir dir(folder());
    // A missing folder gives an empty list. Unreadable files are skipped without an error.
    for (const QString& name : dir.entryList({QStringLiteral("*.draft")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        const QString patId = o.value(QStringLiteral("patId")).toString();
        const QString medType = o.value(QStringLiteral("medType")).toString();
        // Only a file under its own record's name is that record's draft.
        if (o.value(QStringLiteral("operator")).toString() == operatorName.trimmed() &&
            fileFor(patId, medType) == dir.filePath(name))
            out << patId + QLatin1Char('\n') + medType;
    }
    return out;
}

void remove(const QString& patId, const QString& medType)
{
    // The result of the removal is ignored, so removing a draft that does not exist is not an
    // error.
    QFile::remove(fileFor(patId, medType));
}

} // namespace Drafts
