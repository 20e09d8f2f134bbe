/*
 * Keeps a document's revision records, keyed by id, and each author's insert and delete colours,
 * which are shared by all its sheets. Records come in two ways: from reading, under given ids
 * through insert, and from editing, through touch and add, which number them from m_nextId. A
 * colour setter creates the author's entry with both default colours first, so setting one colour
 * keeps the default for the other.
 */
#include "editor/internal/RevisionTable.h"

const RevisionRecord* RevisionTable::find(int id) const
{
    auto it = m_records.find(id);
    // Null for an unknown id, so callers can pass any id a character format carries.
    return it == m_records.end() ? nullptr : &it->second;
}

bool RevisionTable::isDeletion(int id) const
{
    const RevisionRecord* record = find(id);
    return record && record->kind == RevisionKind::Delete;
}

int RevisionTable::touch(const QString& author, RevisionKind kind, const QDateTime& now)
{
    // The newest record of this author and kind decides; records are few, a backwards scan is
    // cheap.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        RevisionRecord& record = it->second;
        if (record.author != author || record.kind != kind)
            continue;
        // The record is reused only when its last time is at most RecordSpanSeconds before now and
        // not after now. With last at 10:00, now 10:20 gives 1200 s and reuses it; now 10:40 gives
        // 2400 s and opens a new one.
        if (record.last.secsTo(now) <= RecordSpanSeconds && record.last <= now) {
            record.last = now;
            return it->first;
        }
        // Only the newest matching record is weighed; an older one is never reopened.
        break;
    }
    return add(RevisionRecord{author, kind, now, now});
}

bool RevisionTable::insert(int id, const RevisionRecord& record)
{
    if (id <= 0 || m_records.count(id))
        return false;
    m_records.emplace(id, record);
    // Inserting id 7 makes the next add hand out 8 at least, so read ids are never given out
    // again.
    if (id >= m_nextId)
        m_nextId = id + 1;
    return true;
}

int RevisionTable::add(const RevisionRecord& record)
{
    const int id = m_nextId++;
    m_records.emplace(id, record);
    return id;
}

void RevisionTable::setInsertColor(const QString& author, int color)
{
    auto it =
        m_colors.try_emplace(author, AuthorColors{DefaultInsertColor, DefaultDeleteColor}).first;
    it->second.insertColor = color;
}

void RevisionTable::setDeleteColor(const QString& author, int color)
{
    auto it =
        m_colors.try_emplace(author, AuthorColors{DefaultInsertColor, DefaultDeleteColor}).first;
    it->second.deleteColor = color;
}

AuthorColors RevisionTable::colorsOf(const QString& author) const
{
    auto it = m_colors.find(author);
    return it == m_colors.end() ? AuthorColors{DefaultInsertColor, DefaultDeleteColor} : it->second;
}

void RevisionTable::clear()
{
    m_records.clear();
    m_colors.clear();
    m_nextId = 1;
}

QColor RevisionTable::toQColor(int hostColor)
{
    // The low byte is red: 0x0000C0 gives QColor(192, 0, 0).
    return QColor(hostColor & 0xFF, (hostColor >> 8) & 0xFF, (hostColor >> 16) & 0xFF);
}
