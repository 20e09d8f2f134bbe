/*
 * Keeps revision records by id and colours by author. touch() reuses the newest record of an
 * author and kind while it is recent, or else adds one with the next id. insert() takes records
 * with stored ids and keeps the next id above them.
 */
#include "editor/RevisionTable.h"

const RevisionRecord* RevisionTable::find(int id) const
{
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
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
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        RevisionRecord& record = it->second;
        if (record.author != author || record.kind != kind)
            continue;
        // Extended only while now lies within RecordSpanSeconds after the record's last time and
        // not before it.
        if (record.last.secsTo(now) <= RecordSpanSeconds && record.last <= now) {
            record.last = now;
            return it->first;
        }
        // Only the newest match is looked at; an older one is never extended.
        break;
    }
    return add(RevisionRecord{author, kind, now, now});
}

bool RevisionTable::insert(int id, const RevisionRecord& record)
{
    if (id <= 0 || records_.count(id))
        return false;
    records_.emplace(id, record);
    // Inserting id 7 makes the next added record 8.
    if (id >= nextId_)
        nextId_ = id + 1;
    return true;
}

int RevisionTable::add(const RevisionRecord& record)
{
    const int id = nextId_++;
    records_.emplace(id, record);
    return id;
}

void RevisionTable::setInsertColor(const QString& author, int color)
{
    // An author's first colour starts from both defaults, so the other colour stays default.
    auto it =
        colors_.try_emplace(author, AuthorColors{DefaultInsertColor, DefaultDeleteColor}).first;
    it->second.insertColor = color;
}

void RevisionTable::setDeleteColor(const QString& author, int color)
{
    auto it =
        colors_.try_emplace(author, AuthorColors{DefaultInsertColor, DefaultDeleteColor}).first;
    it->second.deleteColor = color;
}

AuthorColors RevisionTable::colorsOf(const QString& author) const
{
    auto it = colors_.find(author);
    return it == colors_.end() ? AuthorColors{DefaultInsertColor, DefaultDeleteColor} : it->second;
}

void RevisionTable::clear()
{
    records_.clear();
    colors_.clear();
    nextId_ = 1;
}

QColor RevisionTable::toQColor(int hostColor)
{
    // Host colours keep red in the low byte, then green, then blue.
    return QColor(hostColor & 0xFF, (hostColor >> 8) & 0xFF, (hostColor >> 16) & 0xFF);
}
