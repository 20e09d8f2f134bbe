#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The unsaved text of an open record, kept in the data folder so that a crash or a power cut
// loses at most the last half minute: one file per patient and record type, readable by its
// owner only, replaced whole on every write so that a file is never found half-written.
struct Draft
{
    QString patId;
    QString medType;
    QString operatorName; // who typed it; only he is offered it
    QString writtenAt;    // the workstation's time, canonical text
    int baseSaveSeq = 0;  // the stored version the edits were made on
    QString text;         // the editor's document as SaveToText gives it
};

namespace Drafts {

// The file of a record's draft. The name is a digest of the record's keys, so that no in-hospital
// number or type name, whatever it holds, can lead the path out of the drafts folder.
QString fileFor(const QString& patId, const QString& medType);

// Writes (replaces) the draft; false with the reason in error when it could not be written.
bool write(const Draft& draft, QString* error = nullptr);
// The record's draft; nullopt when there is none, or it is not a draft of this record.
std::optional<Draft> read(const QString& patId, const QString& medType);
void remove(const QString& patId, const QString& medType);
// The records `operatorName` left drafts of at this workstation, as "PatId\nMedType".
QStringList recordsOf(const QString& operatorName);

} // namespace Drafts
