#pragma once

#include "data/WriteHelpRows.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class DocumentEditor;
class WorkContext;

// The rules of the writing assistant: snippets by owner, creating with a description unique over
// the whole table, changing and deleting by the creator only, and filling a keyword of the open
// record. Every refusal, success and database error is told through Messages.
class WritingHelpBook
{
public:
    enum class Scope
    {
        Own,        // "自己"
        Department, // "本科"
        Hospital,   // "全院"
    };

    struct Entry
    {
        QString description;
        QString number;
    };
    struct Keyword
    {
        QString keyword;
        QList<Entry> entries;
    };

    WritingHelpBook(QSqlDatabase db, const WorkContext& ctx);

    QString owner(Scope scope) const;
    // The keywords of an owner, each with its snippets.
    std::optional<QList<Keyword>> keywords(Scope scope) const;
    // A snippet's text; empty, without a message, when there is no such snippet.
    std::optional<QString> text(const QString& number) const;

    // A new snippet of the operator; its number, or empty when refused or failed.
    std::optional<QString> add(const QString& keyword, const QString& description,
                               const QString& text, Scope scope, const QDateTime& now) const;
    // Whether the operator may start changing the snippet ("   修改   ").
    bool mayChange(const QString& number, const QString& description) const;
    // Stores the changed description and text (the second "保存").
    bool change(const QString& number, const QString& description, const QString& text) const;
    // Deletes a snippet, by its creator only, after asking.
    bool remove(const QString& number) const;

    // "引用": every "{keyword}" of the record open in the editor becomes the text.
    bool fill(DocumentEditor& editor, const QString& keyword, const QString& text) const;

private:
    // The snippet as stored now, when the operator created it; a message otherwise.
    std::optional<WriteHelpRows::Snippet> own(const QString& number, const QString& refusal) const;

    QSqlDatabase m_db;
    const WorkContext& m_ctx;
};
