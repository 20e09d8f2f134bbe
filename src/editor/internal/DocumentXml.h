#pragma once

#include "editor/internal/Private.h"

#include "editor/internal/EditorDocument.h"
#include "editor/internal/PictureStore.h"
#include "editor/internal/RevisionTable.h"

#include <QString>
#include <optional>
#include <vector>

// The stored form of a document: one versioned XML text. Formats are written once, as tables at
// the top, and runs refer to them by number; revision records and author colours travel with the
// text. Reading a text this writer produced and writing it again gives the same text.
namespace DocumentXml {

// Version 2 added page set-up, header, footer and objects of sheets, fields, form cells and
// read-only tables; version 3 lists and list marks of tracked changes. Older texts are still read,
// held to what their version could contain.
constexpr int Version = 3;
constexpr int OldestVersion = 1;

// Limits for reading. A stored record is far below each; a text beyond one is refused rather than
// allowed to take the program's memory or time.
constexpr qsizetype MaxInputChars = 32 * 1024 * 1024;
constexpr int MaxSheets = 256;
constexpr int MaxFormats = 100000;
constexpr int MaxRevisions = 1000000;
constexpr int MaxAuthors = 100000;
constexpr int MaxTableRows = 10000;
constexpr int MaxTableColumns = 64;
constexpr int MaxTableCells = 100000; // across the whole document
constexpr int MaxTableDepth = 8;
constexpr int MaxImages = 10000;
constexpr int MaxImageSide = 8192;
constexpr qint64 MaxImagePixels = 64 * 1024 * 1024; // across the whole document
constexpr int MaxNameLength = 1024;

struct LoadedDocument
{
    std::vector<Sheet> sheets;
    int active = 0;
    RevisionTable revisions;
    SharedPictures pictures;
};

// The whole document.
QString write(const EditorDocument& document);
// One sheet as a one-sheet document, with the revision records and colours it uses.
QString writeSheet(QTextDocument* sheet, const QString& name, const RevisionTable& revisions);

// Parses a stored document. With `mergeInto`, revision records are added to that table under new
// ids (and the runs renumbered) instead of being kept in the result's own table.
// Texts the writer produced take a quick path; every other text is read by QXmlStreamReader,
// as readWithGeneralReader does, and both give the same result for any text.
std::optional<LoadedDocument> read(const QString& text, QString* error = nullptr,
                                   RevisionTable* mergeInto = nullptr);
std::optional<LoadedDocument> readWithGeneralReader(const QString& text, QString* error = nullptr,
                                                    RevisionTable* mergeInto = nullptr);
// The quick path alone: nothing for a text it does not know or that fails.
std::optional<LoadedDocument> readOwnForm(const QString& text, RevisionTable* mergeInto = nullptr);

} // namespace DocumentXml
