#pragma once

#include "editor/internal/Private.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <map>

enum class RevisionKind
{
    Insert = 1,
    Delete = 2,
};

// Who made a run of tracked edits, of which kind, and between which times. Characters point to a
// record through TextMarks::RevisionId.
struct RevisionRecord
{
    QString author;
    RevisionKind kind = RevisionKind::Insert;
    QDateTime first;
    QDateTime last;

    bool operator==(const RevisionRecord&) const = default;
};

// Colours are kept the way the host passes them: an integer with red in the low byte.
struct AuthorColors
{
    int insertColor;
    int deleteColor;

    bool operator==(const AuthorColors&) const = default;
};

// The revision records and per-author colours of one document, shared by all its sheets.
class RevisionTable
{
public:
    static constexpr int DefaultInsertColor = 0xC00000; // blue
    static constexpr int DefaultDeleteColor = 0x0000C0; // red
    static constexpr int MaxColor = 0xFFFFFF;
    // Edits by the same author within this many seconds extend one record instead of opening a new
    // one.
    static constexpr int RecordSpanSeconds = 30 * 60;

    const RevisionRecord* find(int id) const;
    const std::map<int, RevisionRecord>& records() const { return m_records; }
    bool isDeletion(int id) const;

    // The record the author's next edit of this kind goes under: the author's latest one when it
    // is recent, a new one otherwise. Its last time becomes `now`.
    int touch(const QString& author, RevisionKind kind, const QDateTime& now);
    // Adds a record under a given id (used when reading); false if the id is taken or not positive.
    bool insert(int id, const RevisionRecord& record);
    int add(const RevisionRecord& record);

    void setInsertColor(const QString& author, int color);
    void setDeleteColor(const QString& author, int color);
    AuthorColors colorsOf(const QString& author) const;
    const std::map<QString, AuthorColors>& colors() const { return m_colors; }
    void setColors(const QString& author, const AuthorColors& colors) { m_colors[author] = colors; }

    void clear();

    static QColor toQColor(int hostColor);

    bool operator==(const RevisionTable& other) const
    {
        return m_records == other.m_records && m_colors == other.m_colors;
    }

private:
    std::map<int, RevisionRecord> m_records;
    std::map<QString, AuthorColors> m_colors;
    int m_nextId = 1;
};
