/*
 * Builds a modal picker over the disease-code list. The constructor loads every code once into a
 * RowsModel shown by a DataGrid; after that, search() only changes the grid's filter text and
 * never goes back to the database. Keys pressed in the search field or the grid pass through
 * eventFilter(), which sends Escape to escape(), Enter to choose(), and Up/Down in the search
 * field to moveCurrent(), so focus can stay in the search field. choose() reads the current row
 * back through currentCode(), formats it with choiceText() and hands it to the insert callback; if
 * that fails, it copies the text to the clipboard instead.
 */
#include "codes/DiseaseCodeWindow.h"

#include "core/Messages.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Grid column positions. The order must match the header list and the row values built in the
// constructor, because currentCode() reads values back by these numbers.
enum Column
{
    IcdColumn,
    PinyinColumn,
    CustomColumn,
    NameColumn,
};
}

DiseaseCodeWindow::DiseaseCodeWindow(QSqlDatabase db,
                                     std::function<bool(const QString&)> insertAtCaret,
                                     QWidget* parent)
    : QDialog(parent), m_insertAtCaret(std::move(insertAtCaret))
{
    setWindowTitle(QStringLiteral("疾病编码"));
    m_search = new QLineEdit(this);
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(QStringLiteral("ICD、拼音码、自定义码或名称的任一部分"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("确定"), this, &DiseaseCodeWindow::choose);
    bar->addAction(QStringLiteral("退出"), this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("代码"), this));
    top->addWidget(m_search, 1);
    top->addWidget(bar);

    m_model = new RowsModel(this);
    m_grid = new DataGrid(this);
    m_grid->setWholeRowSelection(true);
    // The chosen row stays marked while the typing goes on in the search field.
    QPalette palette = m_grid->palette();
    // Copying the active highlight colours into the inactive group is what keeps the row painted
    // while focus sits in the search field.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_grid->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(720, 560);

    QList<QVariantList> rows;
    // catchDbError shows a database error and leaves codes empty; the window then opens with an
    // empty list, on which choose() does nothing.
    const auto codes = Messages::catchDbError([&] { return DiseaseCodes::all(db); });
    if (codes) {
        rows.reserve(codes->size());
        for (const DiseaseCode& c : *codes)
            rows.append({c.icd, c.pinyin, c.custom, c.name});
    }
    m_model->setRows({QStringLiteral("ICD"), QStringLiteral("拼音码"), QStringLiteral("自定义码"),
                      QStringLiteral("疾病名称")},
                     rows);
    m_grid->setSourceModel(m_model);
    m_grid->setFilterColumns({IcdColumn, PinyinColumn, CustomColumn, NameColumn});
    // Only the first three columns get fixed widths; the name column takes what is left through
    // the stretched last section.
    m_grid->setColumnWidths({70, 170, 80});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The first row is made current so that Enter works at once, without the user touching the
    // grid.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, IcdColumn));

    connect(m_search, &QLineEdit::textChanged, this, &DiseaseCodeWindow::search);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    m_search->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_search->setFocus();
}

// An empty ICD gives the bare name, with no empty full-width brackets after it.
QString DiseaseCodeWindow::choiceText(const DiseaseCode& code)
{
    if (code.icd.isEmpty())
        return code.name;
    return code.name + QStringLiteral("（") + code.icd + QStringLiteral("）");
}

void DiseaseCodeWindow::search(const QString& text)
{
    // The filter compares the text as a plain text: a quote or a percent sign is just a
    // character to look for.
    if (text.trimmed().isEmpty()) {
        // Whitespace-only text is wiped from the field. Clearing re-enters this method with empty
        // text, and that call resets the filter.
        if (!text.isEmpty()) {
            m_search->clear(); // comes back here with empty text
            return;
        }
        m_grid->setFilterText(QString());
    } else {
        m_grid->setFilterText(text);
    }
    // After every filter change the top remaining row becomes current, so Enter picks the first
    // visible match.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, IcdColumn));
}

std::optional<DiseaseCode> DiseaseCodeWindow::currentCode() const
{
    const int row = m_grid->currentRow();
    // Covers both no current row (-1) and a current row beyond the filtered row count.
    if (row < 0 || row >= m_grid->rowCount())
        return std::nullopt;
    return DiseaseCode{
        m_grid->value(row, IcdColumn).toString(), m_grid->value(row, PinyinColumn).toString(),
        m_grid->value(row, CustomColumn).toString(), m_grid->value(row, NameColumn).toString()};
}

void DiseaseCodeWindow::choose()
{
    const auto code = currentCode();
    if (!code)
        return;
    const QString text = choiceText(*code);
    // The clipboard is the fallback both when no callback was given and when the record refuses
    // the text; the window closes either way.
    if (!m_insertAtCaret || !m_insertAtCaret(text)) {
        QGuiApplication::clipboard()->setText(text);
        Messages::info(CopiedMessage);
    }
    accept();
}

void DiseaseCodeWindow::moveCurrent(int step)
{
    const int rows = m_grid->rowCount();
    if (rows == 0)
        return;
    // Clamping holds the cursor at the ends: with 5 rows and row 4 current, Down gives 5, clamped
    // to 4; with no current row (-1), Up gives -2, clamped to 0.
    const int row = std::clamp(m_grid->currentRow() + step, 0, rows - 1);
    const QModelIndex index = m_grid->model()->index(row, IcdColumn);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

void DiseaseCodeWindow::escape()
{
    if (!m_search->text().isEmpty())
        m_search->clear();
    else
        reject();
}

bool DiseaseCodeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    case Qt::Key_Escape:
        escape();
        // Returning true consumes the key, so neither the line edit nor QDialog's own Escape and
        // Enter handling also acts on it.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Up and Down are taken only from the search field; inside the grid they fall through to
        // the grid's own navigation.
        if (watched == m_search) {
            moveCurrent(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
