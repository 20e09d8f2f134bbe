/*
 * Keeps a sheet's objects in a vector and, for each object that follows the text, a QTextCursor by
 * id whose position moves with text edits. snapshot turns those live positions into anchors, and
 * restore rebuilds the cursors and repairs ids.
 */
#include "editor/PageObjects.h"

#include <QTextDocument>
#include <set>

int PageObjects::anchorOf(const PageObject& object) const
{
    auto it = m_anchors.find(object.id);
    // Objects without a live cursor report their stored anchor.
    return it == m_anchors.end() ? object.anchor : it->second.position();
}

std::vector<PageObject> PageObjects::snapshot() const
{
    std::vector<PageObject> objects = m_objects;
    for (PageObject& object : objects)
        object.anchor = object.followsText ? anchorOf(object) : 0;
    return objects;
}

void PageObjects::restore(std::vector<PageObject> objects)
{
    m_objects = std::move(objects);
    m_anchors.clear();
    // Anchors are clamped to the last cursor position, characterCount() - 1, or to 0 for an empty
    // text.
    const int last = std::max(0, m_text->characterCount() - 1);
    std::set<int> seen;
    for (PageObject& object : m_objects) {
        // An id of 0 or less, or one already used earlier in the list, gets the next free id: ids
        // 3, 3 with m_nextId 1 become 3 and 4, since m_nextId has risen to 4 after the first.
        if (object.id <= 0 || !seen.insert(object.id).second) {
            object.id = m_nextId;
            seen.insert(object.id);
        }
        m_nextId = std::max(m_nextId, object.id + 1);
        if (object.followsText) {
            object.anchor = std::clamp(object.anchor, 0, last);
            QTextCursor cursor(m_text);
            cursor.setPosition(object.anchor);
            m_anchors.emplace(object.id, cursor);
        }
    }
}

const PageObject* PageObjects::find(int id) const
{
    for (const PageObject& object : m_objects) {
        if (object.id == id)
            return &object;
    }
    return nullptr;
}

std::vector<int> PageObjects::named(const QString& name) const
{
    std::vector<int> ids;
    for (const PageObject& object : m_objects) {
        if (object.name == name)
            ids.push_back(object.id);
    }
    return ids;
}

int PageObjects::lastFixedPage() const
{
    // Stays -1 when no object is fixed to a page.
    int last = -1;
    for (const PageObject& object : m_objects) {
        if (!object.followsText)
            last = std::max(last, object.page);
    }
    return last;
}
