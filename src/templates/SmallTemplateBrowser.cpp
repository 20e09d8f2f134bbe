/*
 * Builds the browse pane and drives it from clicks. The owner combo, filled once from the book's
 * owners, selects whose outlines loadOutlines lists. Clicking an outline calls showOutline, which
 * asks the book for that outline's items, either of the chosen owner or of any owner, by the mode
 * fixed at construction. Clicking an item records its number and shows its text. Each load gives a
 * grid a fresh RowsModel and deletes the previous one, and m_outline and m_number keep the last
 * choices for the dialogs to read back.
 */
#include "templates/SmallTemplateBrowser.h"

#include "templates/PlainTextBox.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Column order of the item grid. It must match the order setItems appends values in each row,
// since clickItem reads the number by NumberColumn (4).
enum ItemColumn
{
    OutlineColumn,
    NameColumn,
    OwnerColumn,
    CreatorColumn,
    NumberColumn,
};

// Wraps a widget in a titled group box with 4-pixel margins; the layout reparents the inside
// widget to the box.
QGroupBox* framed(const QString& title, QWidget* inside, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(inside);
    return box;
}

} // namespace

SmallTemplateBrowser::SmallTemplateBrowser(const SmallTemplateBook& book, Items items,
                                           QWidget* parent)
    : QWidget(parent), m_book(book), m_mode(items)
{
    m_owner = new QComboBox(this);
    m_owner->addItems(book.owners());
    m_outlines = new DataGrid(this);
    m_outlines->setWholeRowSelection(true);
    m_items = new DataGrid(this);
    m_items->setWholeRowSelection(true);
    m_text = new PlainTextBox(this);

    auto* ownerRow = new QHBoxLayout;
    ownerRow->addWidget(new QLabel(QStringLiteral("拥有者"), this));
    ownerRow->addWidget(m_owner, 1);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(ownerRow);
    leftLayout->addWidget(framed(QStringLiteral("提纲"), m_outlines, left), 1);

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(framed(QStringLiteral("项目"), m_items, right));
    right->addWidget(framed(QStringLiteral("项目详细内容"), m_text, right));
    right->setSizes({220, 200});

    auto* columns = new QSplitter(Qt::Horizontal, this);
    columns->addWidget(left);
    columns->addWidget(right);
    columns->setStretchFactor(1, 1);
    columns->setSizes({200, 520});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(columns);

    // Gives the item grid its five headers before any outline has been clicked.
    setItems({});
    // Changing the owner reloads only the outlines; the item grid and text box keep what they
    // showed until an outline is clicked.
    connect(m_owner, &QComboBox::currentIndexChanged, this, [this] { loadOutlines(); });
    // Both a mouse click and keyboard activation choose the row.
    connect(m_outlines, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { clickOutline(index.row()); });
    connect(m_outlines, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { clickOutline(index.row()); });
    connect(m_items, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { clickItem(index.row()); });
    connect(m_items, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { clickItem(index.row()); });
}

void SmallTemplateBrowser::reloadOwnOutlines()
{
    // Setting index 0 again would emit no change signal, so in that case the load is called
    // directly; any other index is changed and its signal does the load.
    if (m_owner->currentIndex() == 0)
        loadOutlines();
    else
        m_owner->setCurrentIndex(0); // loads them
}

void SmallTemplateBrowser::loadOutlines()
{
    // An empty combo, or one with no current item, has no owner to list by.
    if (m_owner->count() == 0 || m_owner->currentIndex() < 0)
        return;
    const auto outlines = m_book.outlines(m_owner->currentText());
    // A failed read has already been reported by the book, and the old outline list stays.
    if (!outlines)
        return;
    QList<QVariantList> rows;
    rows.reserve(outlines->size());
    for (const QString& o : *outlines)
        rows.append({o});
    // A model filled before the grid sees it: rows added one by one to a shown model would each
    // be announced to the grid.
    auto* model = new RowsModel(this);
    model->setRows({QStringLiteral("提纲名称")}, rows);
    m_outlines->setSourceModel(model);
    // The old model is deleted only after the grid has switched to the new one. On the first load
    // the pointer is null, which delete accepts.
    delete m_outlineRows;
    m_outlineRows = model;
    m_outlines->setColumnWidths({180});
}

void SmallTemplateBrowser::setItems(const QList<SmallTemplateBook::Item>& items)
{
    QList<QVariantList> rows;
    rows.reserve(items.size());
    for (const SmallTemplateBook::Item& i : items)
        rows.append({i.outline, i.name, i.owner, i.creator, i.number});
    auto* model = new RowsModel(this);
    model->setRows({QStringLiteral("提纲名称"), QStringLiteral("项目名称"),
                    QStringLiteral("拥有者"), QStringLiteral("操作员"), QStringLiteral("编号")},
                   rows);
    m_items->setSourceModel(model);
    delete m_itemRows;
    m_itemRows = model;
    m_items->setColumnWidths({90, 120, 80, 70, 130});
}

void SmallTemplateBrowser::clickOutline(int row)
{
    // Rows outside the grid, such as -1 from an invalid index, are ignored.
    if (row < 0 || row >= m_outlines->rowCount())
        return;
    showOutline(m_outlines->value(row, 0).toString());
}

void SmallTemplateBrowser::showOutline(const QString& outline)
{
    // The trimmed name is both kept and used in the query.
    m_outline = outline.trimmed();
    const auto items = m_mode == Items::OfOwner ? m_book.items(m_outline, m_owner->currentText())
                                                : m_book.itemsOfOutline(m_outline);
    if (!items)
        return;
    setItems(*items);
    // A new item list makes the last chosen item stale, so its number and text are dropped. After
    // a failed read both stay.
    m_number.clear();
    m_text->clear();
}

void SmallTemplateBrowser::clickItem(int row)
{
    if (row < 0 || row >= m_items->rowCount())
        return;
    const QString number = m_items->value(row, NumberColumn).toString();
    // The number is kept even when the text cannot be read; in that case the text box keeps
    // whatever it showed before.
    m_number = number;
    if (const auto text = m_book.text(number))
        m_text->setPlainText(*text);
}
