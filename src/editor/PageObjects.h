#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QTextCursor>
#include <map>
#include <vector>

class QTextDocument;

enum class ObjectKind
{
    Picture = 0,
    Line = 1,
    Rectangle = 2,
};

// A picture, line or rectangle placed on a page rather than in a line of text. Lengths are tenths
// of a millimetre from the page's top-left corner. An object that follows the text hangs from the
// line of its anchor position instead: its box's top is then measured from that line's top, and
// it moves to whatever page the line goes to.
struct PageObject
{
    int id = 0; // unique within its sheet
    ObjectKind kind = ObjectKind::Picture;
    QString name;
    int page = 0; // counted from 0; not used while following the text
    QRect box;
    bool rising = false; // a line from the bottom-left to the top-right corner of its box
    QString picture;     // the picture's name in the document's PictureStore
    int penWidth = 3;
    QColor penColor = Qt::black;
    QColor fillColor = Qt::transparent;
    bool locked = false; // the mouse can neither move nor resize it
    bool behindText = false;
    bool followsText = false;
    int anchor = 0; // document position, while following the text

    bool operator==(const PageObject&) const = default;
};

// The floating objects of one sheet, back to front. Anchors follow edits of the text; a snapshot
// gives the objects with their anchors as they are now, and restoring a snapshot is how every
// change to objects is undone.
class PageObjects
{
public:
    static constexpr int MaxObjects = 10000;
    static constexpr int MaxNameLength = 1024;
    // Places and sizes stay within ten metres of the page's corner.
    static constexpr int MaxCoordinate = 100000;
    static constexpr int MaxPenWidth = 200;

    explicit PageObjects(QTextDocument* text) : m_text(text) {}

    std::vector<PageObject> snapshot() const;
    void restore(std::vector<PageObject> objects);
    bool isEmpty() const { return m_objects.empty(); }
    int size() const { return int(m_objects.size()); }

    // The object as stored (its anchor as it was placed: see anchorOf); nullptr for an unknown
    // id.
    const PageObject* find(int id) const;
    // Ids of the objects of that name, back to front.
    std::vector<int> named(const QString& name) const;
    int lastInserted() const { return m_lastInserted; }
    void setLastInserted(int id) { m_lastInserted = id; }
    int nextId() const { return m_nextId; }

    // The objects that lie on a page, back to front, given where each anchor's line is.
    template <class PageOfAnchor>
    std::vector<const PageObject*> onPage(int page, PageOfAnchor&& pageOf) const
    {
        std::vector<const PageObject*> found;
        for (const PageObject& object : m_objects) {
            const int p = object.followsText ? pageOf(anchorOf(object)) : object.page;
            if (p == page)
                found.push_back(&object);
        }
        return found;
    }
    // Where an object following the text is anchored now.
    int anchorOf(const PageObject& object) const;
    // The last page an object placed on a page (not following text) stands on, or -1.
    int lastFixedPage() const;

private:
    QTextDocument* m_text;
    std::vector<PageObject> m_objects;
    std::map<int, QTextCursor> m_anchors;
    int m_nextId = 1;
    int m_lastInserted = 0;
};
