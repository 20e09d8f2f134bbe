#pragma once

#include "data/RecordStates.h"

#include <QList>
#include <QString>
#include <map>
#include <optional>

// The record types of the demo ward with their initial pages, and the records of its patients, as
// written in resources/seed/demo-records. DemoRecords lays the pages out and stores the records.
//
// types.tsv has a row per type in MedId order: MedType, Traces, Limit, CompletionTime (hours, or
// empty for none), InterfaceCode, Comment.
//
// pages.json holds each type's page under the type's name: a list of items {"kind", "key",
// "text"}. A text is a string or a list of lines; in a body, a line starting with "@" is a date
// line of its own (the later entries of a note).
//
// cases/*.json, in the order of their file names, are {"diagnosis", "sex", "records": [...]}: the
// records of the first patient in hospital with that first diagnosis and sex. A record names its
// "type" and when it was "created". A saved one says when it was "saved", its "texts" by item key
// (an empty text drops the item), its "vitals" {"T", "P", "R", "BP"}, when it was "printed", and
// the superior's traced corrections and the doctor's answer to them ("superior" and "reply": {"at",
// "edits": [{"after", "insert"} or {"replace", "with"}]}). Times are minutes after admission;
// "note" is for the reader of the file.
namespace DemoRecordTexts {

struct PageItem
{
    enum class Kind
    {
        Title,     // the hospital line and the record's name
        Patient,   // who the record is about
        Fields,    // "label：value" lines laid out two to a row
        Heading,   // a centred bold line
        Section,   // bold label (the key), then text
        Text,      // indented paragraphs
        Stamp,     // the bold date line progress notes begin with
        Vitals,    // the vital-signs table
        Diagnoses, // bold label (the key), then the four admission diagnoses
        Signature, // right-aligned
    };
    Kind kind;
    QString key; // names the item for a record's own text
    QString text;
};

struct RecordType
{
    QString name;
    RecordStates::TraceMode traces = RecordStates::TraceMode::None;
    bool limited = false;
    std::optional<int> completionHours;
    QString interfaceCode;
    QString comment;
    QList<PageItem> page;
};

struct Vitals
{
    QString t = QStringLiteral("    ");
    QString p = QStringLiteral("    ");
    QString r = QStringLiteral("    ");
    QString bp = QStringLiteral("   /   ");
};

struct Content
{
    std::map<QString, QString> texts; // by item key
    Vitals vitals;
};

struct Edit
{
    enum class Kind
    {
        InsertAfter, // text goes right after the first occurrence of the anchor
        Replace,     // every occurrence of the anchor goes, text comes instead
    };
    Kind kind;
    QString anchor;
    QString text;
};

struct Round
{
    int minutes = 0;
    QList<Edit> edits; // none: no such round
};

struct Record
{
    QString type;
    int createdMinutes = 0;
    std::optional<Content> saved; // none: never saved ("无内容")
    int savedMinutes = 0;
    int printedMinutes = 0; // 0: not printed; printed by the attending doctor
    Round superior;         // after the print, if any
    Round reply;
};

struct Case
{
    QString diagnosis; // Diagnosis1 of the patient
    QString sex;
    QList<Record> records;
};

struct Contents
{
    QList<RecordType> types;
    QList<Case> cases;
};

// Reads the files. Every record names a type with a page, and every text a key of its type's page.
// Throws std::runtime_error naming the file when one is missing or malformed, which only a broken
// build can cause.
Contents read();

} // namespace DemoRecordTexts
