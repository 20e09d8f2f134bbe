/*
 * Turns cell values into display text and builds editors for the grid. A cell whose GridProxyModel
 * pick list is non-empty gets a combo box filled from that list; other cells get Qt's default
 * editor with an optional input mask. textFor() serves painting through initStyleOption, as well
 * as any caller that needs the text shown. setEditorData and setModelData translate between stored
 * values and combo choices. When enabled, the event filter turns Enter into commit, close and a
 * request for the next cell.
 */
#include "ui/GridItemDelegate.h"

#include "ui/GridProxyModel.h"

#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

PickList pickListOf(const QModelIndex& index)
{
    // Only GridProxyModel indexes have pick lists; any other model gives an empty list, and so the
    // default editor.
    const auto* grid = qobject_cast<const GridProxyModel*>(index.model());
    return grid ? grid->pickListFor(index) : PickList();
}

} // namespace

GridItemDelegate::GridItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString GridItemDelegate::textFor(const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    const QString format = m_dateFormats.value(index.column());
    // Dates use the column's format or a default, so with no format a QDate shows as yyyy-MM-dd.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd hh:mm:ss")
                                                            : format);
    case QMetaType::QString:
        // Text is reformatted only when the column has a date format and the text parses as an ISO
        // date-time; otherwise it is shown as is.
        if (!format.isEmpty()) {
            // Date columns read from text fields arrive as ISO text.
            const QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODate);
            if (dt.isValid())
                return dt.toString(format);
        }
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Locale formatting would print intake volumes as "1,500".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        // A null value of any other type shows as empty text.
        return value.isNull() ? QString() : displayText(value, QLocale());
    }
}

void GridItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only cells that have display text get the delegate's formatting.
    if (option->features & QStyleOptionViewItem::HasDisplay)
        option->text = textFor(index);
}

QWidget* GridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const PickList list = pickListOf(index);
    if (list.isEmpty()) {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && m_masks.contains(index.column()))
            line->setInputMask(m_masks.value(index.column()));
        return editor;
    }
    auto* combo = new QComboBox(parent);
    // Typing is allowed only when the list accepts free text; each item shows its text and carries
    // its stored value as item data.
    combo->setEditable(list.allowsFreeText());
    combo->setFrame(false);
    for (const PickList::Item& item : list.items())
        combo->addItem(item.shown, item.stored);
    return combo;
}

void GridItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return QStyledItemDelegate::setEditorData(editor, index);
    const QVariant stored = index.data(Qt::EditRole);
    // A stored value not in the list gives -1, leaving no choice selected; an editable combo then
    // shows the raw value as text.
    const int choice = pickListOf(index).indexOfStored(stored);
    combo->setCurrentIndex(choice);
    if (choice < 0 && combo->isEditable())
        combo->setEditText(stored.toString());
}

void GridItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && !line->inputMask().isEmpty()) {
        // A masked field left untouched holds only its separators: nothing was entered.
        const QString typed = line->text();
        const bool blank = std::none_of(typed.cbegin(), typed.cend(),
                                        [](QChar c) { return c.isLetterOrNumber(); });
        model->setData(index, blank ? QString() : typed, Qt::EditRole);
        return;
    }
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return QStyledItemDelegate::setModelData(editor, model, index);
    const int choice = combo->currentIndex();
    // In an editable combo the typed text wins, stored as the matching choice's value or as plain
    // text. A non-editable combo with no choice writes nothing.
    if (combo->isEditable()) {
        // A typed text that happens to be a choice's text stores that choice's value.
        const QVariant stored = pickListOf(index).storedFor(combo->currentText());
        model->setData(index, stored.isValid() ? stored : QVariant(combo->currentText()),
                       Qt::EditRole);
    } else if (choice >= 0) {
        model->setData(index, combo->itemData(choice), Qt::EditRole);
    }
}

bool GridItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Enter commits and closes the editor here and asks for the next cell, which DataGrid receives
    // queued. The key is consumed, so the base filter does not handle it as well.
    if (m_enterMoves && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit nextCellRequested();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
