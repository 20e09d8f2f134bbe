/*
 * Builds a modal symbol dialog: three grids filled from SymbolTable and a two-column tree sit in
 * tabs, and a click on a grid cell puts that cell's text into a large preview label, which ask()
 * returns when the dialog is accepted. makeGrid() adds each grid to m_grids, and choose() finds it
 * there by that position.
 */
#include "ui/SymbolPicker.h"

#include "ui/SymbolTable.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Every grid is ten columns wide, and the symbol lists fill it row by row.
constexpr int Columns = 10;
}

SymbolPicker::SymbolPicker(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("符号"));
    auto* tabs = new QTabWidget(this);
    // Rows times ten matches each list: 8 rows hold the 80 signs, and the 7 rows below hold the 70
    // Greek entries.
    tabs->addTab(makeGrid(SymbolTable::signs(), 8, 21), QStringLiteral("符号(&S)"));
    tabs->addTab(makeGrid(SymbolTable::numbers(), 8, 19), QStringLiteral("数字"));
    auto* special = new QTreeWidget(tabs);
    special->setHeaderLabels({QStringLiteral("字符："), QStringLiteral("说明")});
    special->setRootIsDecorated(false);
    tabs->addTab(special, QStringLiteral("特殊字符"));
    tabs->addTab(makeGrid(SymbolTable::greek(), 7, 19), QStringLiteral("希腊字符"));

    m_preview = new QLabel(this);
    QFont big = m_preview->font();
    big.setPixelSize(32);
    m_preview->setFont(big);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(80, 80);
    m_preview->setFrameShape(QFrame::StyledPanel);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(m_preview);
    side->addStretch();
    side->addWidget(buttons);
    // Built with `this`, this layout becomes the dialog's own; the tabs take the spare width.
    auto* row = new QHBoxLayout(this);
    row->addWidget(tabs, 1);
    row->addLayout(side);
}

QTableWidget* SymbolPicker::makeGrid(const QStringList& symbols, int rows, int pixelSize)
{
    auto* grid = new QTableWidget(rows, Columns, this);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelSize);
    grid->setFont(f);
    // Symbol i goes to row i / 10, column i % 10, so symbol 23 lands at row 2, column 3; entries
    // past rows × 10 are not shown.
    for (int i = 0; i < symbols.size() && i < rows * Columns; ++i) {
        auto* item = new QTableWidgetItem(symbols[i]);
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(i / Columns, i % Columns, item);
    }
    grid->horizontalHeader()->setDefaultSectionSize(34);
    grid->verticalHeader()->setDefaultSectionSize(34);
    // Every row and column shows, without scroll bars.
    const int frame = 2 * grid->frameWidth();
    // With 34-pixel sections, ten columns need 340 pixels and eight rows 272, plus the frame on
    // both sides.
    grid->setMinimumSize(grid->horizontalHeader()->length() + frame,
                         grid->verticalHeader()->length() + frame);
    // The number is the grid's position in m_grids, counted in the order makeGrid() runs, so the
    // Greek grid is 2 though it is the fourth tab.
    const int tab = int(m_grids.size());
    m_grids.append(grid);
    connect(grid, &QTableWidget::cellClicked, this,
            [this, tab](int r, int c) { choose(tab, r, c); });
    return grid;
}

void SymbolPicker::choose(int tab, int row, int column)
{
    // A cell past a list's end has no item, so clicking it clears the preview; an empty-string
    // entry clears it too.
    QTableWidgetItem* item = m_grids.value(tab)->item(row, column);
    m_preview->setText(item ? item->text() : QString());
}

QString SymbolPicker::preview() const
{
    return m_preview->text();
}

QTableWidget* SymbolPicker::grid(int tab) const
{
    return m_grids.value(tab);
}

std::optional<QString> SymbolPicker::ask(QWidget* parent)
{
    SymbolPicker dialog(parent);
    // Closing the window also rejects the dialog, giving nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepted without a click, this is an empty string.
    return dialog.preview();
}
