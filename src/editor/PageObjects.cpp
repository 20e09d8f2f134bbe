#include "editor/PageObjects.h"

#include <QTextDocument>
#include <set>

int PageObjects::anchorOf(const PageObject& object) const
{
    auto it = anchors_.find(object.id);
    return it == anchors_.end() ? object.anchor : it->second.position();
}

std::vector<PageObject> PageObjects::snapshot() const
{
    std::vector<PageObject> objects = objects_;
    for (PageObject& object : objects)
        object.anchor = object.followsText ? anchorOf(object) : 0;
    return objects;
}

void PageObjects::restore(std::vector<PageObject> objects)
{
    objects_ = std::move(objects);
    anchors_.clear();
    const int last = std::max(0, text_->characterCount() - 1);
    std::set<int> seen;
    for (PageObject& object : objects_) {
        if (object.id <= 0 || !seen.insert(object.id).second) {
            object.id = nextId_;
            seen.insert(object.id);
        }
        nextId_ = std::max(nextId_, object.id + 1);
        if (object.followsText) {
            object.anchor = std::clamp(object.anchor, 0, last);
            QTextCursor cursor(text_);
            cursor.setPosition(object.anchor);
            anchors_.emplace(object.id, cursor);
        }
    }
}

const PageObject* PageObjects::find(int id) const
{
    for (const PageObject& object : objects_) {
        if (object.id == id)
            return &object;
    }
    return nullptr;
}

std::vector<int> PageObjects::named(const QString& name) const
{
    std::vector<int> ids;
    for (const PageObject& object : objects_) {
        if (object.name == name)
            ids.push_back(object.id);
    }
    return ids;
}

int PageObjects::lastFixedPage() const
{
    int last = -1;
    for (const PageObject& object : objects_) {
        if (!object.followsText)
            last = std::max(last, object.page);
    }
    return last;
}
