#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The choices of a grid column: each shows a text and stores a value. A stored value that several
// choices share (two titles with the same level) is shown with the first of them. A list that
// allows free text only suggests: a typed text that is no choice is stored as typed.
class PickList
{
public:
    struct Item
    {
        QString shown;
        QVariant stored;
    };

    PickList() = default;
    explicit PickList(QList<Item> items, bool allowsFreeText = false);

    // Choices that store what they show.
    static PickList choices(const QStringList& texts, bool allowsFreeText = false);

    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<Item>& items() const { return m_items; }
    bool allowsFreeText() const { return m_freeText; }

    // The text shown for a stored value; a value without a choice is shown as it is.
    QString shownFor(const QVariant& stored) const;
    // The index of the first choice storing `stored`, or -1.
    int indexOfStored(const QVariant& stored) const;
    // The value stored for a shown text: the choice's value, the text itself for a free-text list,
    // otherwise an invalid QVariant.
    QVariant storedFor(const QString& shown) const;

private:
    QList<Item> m_items;
    bool m_freeText = false;
};
