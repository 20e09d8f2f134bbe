#pragma once

#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextTableFormat>
#include <memory>

class QDateTime;

// A document of the editor without a window, for programs that build or read documents: the demo
// records of a new database, test fixtures, benchmarks. Its operations are DocumentEditor's of the
// same names and do exactly what they do there (see DocumentEditor.h), at a caret of its own that
// starts at the beginning of the active sheet. A document built here stores the same text as one
// built by the same calls in an editor. It needs a QGuiApplication (fonts), not a QApplication,
// and links the editor's model library only.
//
// There is no host to ask before edits and no mode: every edit is allowed.
class HeadlessDocument
{
public:
    HeadlessDocument();
    ~HeadlessDocument();
    HeadlessDocument(const HeadlessDocument&) = delete;
    HeadlessDocument& operator=(const HeadlessDocument&) = delete;

    // ---- The stored form ----

    int LoadFromText(const QString& text);
    QString SaveToText() const;
    int NewDocument();
    QString GetPlainText() const;
    int GetPageCount() const;

    // ---- Who writes, and revisions ----

    int SetUserName(const QString& name);
    int SetRevisionMode(bool on);
    int SetRevisionTime(const QDateTime& time);
    int SetRevisionInsertColor(const QString& user, int color);
    int SetRevisionDeleteColor(const QString& user, int color);
    // The colours marks of `user` are shown in (the default ones for a user without colours of
    // their own), as SetRevisionInsertColor and SetRevisionDeleteColor take them.
    int GetRevisionInsertColor(const QString& user) const;
    int GetRevisionDeleteColor(const QString& user) const;
    QStringList GetRevisionAuthors() const;

    // ---- Text at the caret ----

    int InsertText(const QString& text);
    int InsertParagraphBreak();
    int ReplaceAll(const QString& find, const QString& replacement, int options = 0);
    int Find(const QString& text, bool matchCase = false);
    int MoveCaret(QTextCursor::MoveOperation operation, int count = 1);
    int SetFontName(const QString& family);
    int SetFontSize(double size);
    int SetBold(bool on);
    int ReplaceParagraphFormat(const QTextBlockFormat& format, const QTextCharFormat& charFormat);
    int InsertTable(int rows, int columns, const QTextTableFormat& format);
    int InsertPicture(const QString& file);

private:
    struct Model;
    std::unique_ptr<Model> m_model;
};
