#pragma once

#include <QHash>
#include <QStyledItemDelegate>

// Edits and shows the cells of a grid: a drop-down for columns with a pick list (storing the
// choice's value), dates and times in the program's own format, and Enter in an editor that
// commits and asks the grid to go on to the next cell when the grid wants that.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridItemDelegate(QObject* parent = nullptr);

    // Qt date-time format for one column; other date columns use "yyyy-MM-dd" and
    // "yyyy-MM-dd hh:mm:ss".
    void setDateFormat(int column, const QString& format) { m_dateFormats.insert(column, format); }
    void setEnterMovesToNextCell(bool on) { m_enterMoves = on; }
    // A QLineEdit input mask for the editor of one column, e.g. "9999-99-99;_".
    void setInputMask(int column, const QString& mask) { m_masks.insert(column, mask); }

    // The text a cell shows on screen and on paper.
    QString textFor(const QModelIndex& index) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

signals:
    void nextCellRequested();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    QHash<int, QString> m_dateFormats;
    QHash<int, QString> m_masks;
    bool m_enterMoves = false;
};
