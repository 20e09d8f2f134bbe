#pragma once

#include "templates/SmallTemplateBook.h"

#include <QWidget>

class DataGrid;
class PlainTextBox;
class QComboBox;
class RowsModel;

// The browse pane the picker and the maintenance dialog share: the owner list, the outlines of
// the chosen owner, the items of the clicked outline and the text of the clicked item.
class SmallTemplateBrowser : public QWidget
{
    Q_OBJECT
public:
    enum class Items
    {
        OfOwner,  // the picker: the outline's items of the chosen owner
        AnyOwner, // the maintenance dialog: the outline's items whoever owns them
    };

    SmallTemplateBrowser(const SmallTemplateBook& book, Items items, QWidget* parent = nullptr);

    // Selects the operator as owner and lists his outlines.
    void reloadOwnOutlines();
    // Lists the outline's items (as the pane lists them) and empties the text box.
    void showOutline(const QString& outline);
    void clickOutline(int row);
    void clickItem(int row);

    QComboBox* ownerBox() const { return m_owner; }
    DataGrid* outlineGrid() const { return m_outlines; }
    DataGrid* itemGrid() const { return m_items; }
    PlainTextBox* textBox() const { return m_text; }
    // The outline last clicked or shown, and the number of the item last clicked.
    QString outline() const { return m_outline; }
    QString itemNumber() const { return m_number; }

private:
    void loadOutlines();
    void setItems(const QList<SmallTemplateBook::Item>& items);

    const SmallTemplateBook& m_book;
    Items m_mode;
    QComboBox* m_owner;
    DataGrid* m_outlines;
    DataGrid* m_items;
    RowsModel* m_outlineRows = nullptr;
    RowsModel* m_itemRows = nullptr;
    PlainTextBox* m_text;
    QString m_outline;
    QString m_number;
};
