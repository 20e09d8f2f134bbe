/*
 * Maps between a column's stored values and the texts shown for them. indexOfStored() and
 * shownFor() search by stored value with a loose comparison, storedFor() searches by exact shown
 * text, and the free-text flag decides what an unknown text stores.
 */
#include "ui/PickList.h"

namespace {

// Databases hand back 9, 9.0 or "9" for the same level; the choices are written as text.
bool sameStored(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Comparing trimmed text makes 9 and " 9 " the same value.
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

PickList::PickList(QList<Item> items, bool allowsFreeText)
    : m_items(std::move(items)), m_freeText(allowsFreeText)
{}

PickList PickList::choices(const QStringList& texts, bool allowsFreeText)
{
    QList<Item> items;
    items.reserve(texts.size());
    for (const QString& t : texts)
        items.append({t, t});
    return PickList(std::move(items), allowsFreeText);
}

int PickList::indexOfStored(const QVariant& stored) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (sameStored(m_items[i].stored, stored))
            return int(i);
    }
    return -1;
}

QString PickList::shownFor(const QVariant& stored) const
{
    const int i = indexOfStored(stored);
    // A value without a choice is shown as its own text.
    return i >= 0 ? m_items[i].shown : stored.toString();
}

QVariant PickList::storedFor(const QString& shown) const
{
    for (const Item& item : m_items) {
        // Matched exactly, without trimming; the first choice with that text wins.
        if (item.shown == shown)
            return item.stored;
    }
    return m_freeText ? QVariant(shown) : QVariant();
}
