#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The differences between two texts as a reader sees them: paragraph by paragraph, and inside a
// changed paragraph character by character.
namespace TextDiff {

struct Piece
{
    enum class Kind
    {
        Same,
        Inserted,
        Deleted
    };
    Kind kind = Kind::Same;
    QString text;
};

struct Paragraph
{
    enum class Kind
    {
        Same,
        Inserted,
        Deleted,
        Changed
    };
    Kind kind = Kind::Same;
    QList<Piece> pieces;
};

// The characters of b against a: common runs Same, the rest Deleted (from a) before Inserted.
QList<Piece> characters(const QString& a, const QString& b);

// The paragraphs of after against before, in reading order.
QList<Paragraph> paragraphs(const QStringList& before, const QStringList& after);

// A text split into paragraphs as the editor's plain text gives them.
QStringList splitParagraphs(const QString& plain);

// The differences as a document: insertions underlined in green, deletions struck through in red.
QString toHtml(const QList<Paragraph>& diff);

} // namespace TextDiff
