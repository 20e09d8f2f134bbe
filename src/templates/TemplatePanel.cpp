/*
 * Side panel of templates with a handle that slides a body in and out. The body holds a cancel
 * button, a search field, an owner box and a grid. Sliding out or changing owner loads
 * Templates::list for the scope the owner text selects, and the search text filters the Name
 * column. A row click passes the row's template number and the owner text to
 * TemplateUse::addFromPanel, which uses a hidden buffer editor. "取消模板" removes the template sheet
 * from the record.
 */
#include "templates/TemplatePanel.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "editor/DocumentEditor.h"
#include "templates/TemplateSheets.h"
#include "templates/TemplateUse.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The handle at the window's edge: its caption reads downwards.
class SideHandle : public QWidget
{
public:
    // The callback runs on a left click; the width is fixed at 24 px for one glyph per line.
    SideHandle(const QString& text, std::function<void()> clicked, QWidget* parent)
        : QWidget(parent), m_text(text), m_clicked(std::move(clicked))
    {
        setFixedWidth(24);
        setCursor(Qt::PointingHandCursor);
        QFont f(QStringLiteral("宋体"));
        f.setPixelSize(13);
        setFont(f);
    }

protected:
    // Each character of the trimmed caption gets its own line-high box starting 12 px down, so
    // "模板列表   " is drawn as four lines.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xd9, 0xe7, 0xf3));
        p.setPen(QColor(0xb5, 0xc6, 0xd6));
        p.drawLine(0, 0, 0, height());
        p.setPen(QColor(0x1d, 0x3b, 0x57));
        const QString t = m_text.trimmed();
        const int line = fontMetrics().height();
        for (int i = 0; i < t.size(); ++i)
            p.drawText(QRect(0, 12 + i * line, width(), line), Qt::AlignCenter, t.mid(i, 1));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_clicked();
    }

private:
    QString m_text;
    std::function<void()> m_clicked;
};

} // namespace

TemplatePanel::TemplatePanel(QSqlDatabase db, const WorkContext& ctx, DocumentEditor& record,
                             QWidget* parent)
    : QWidget(parent), m_db(std::move(db)), m_ctx(ctx), m_record(record)
{
    // The template is read into an editor of its own before it is copied into the record.
    m_buffer = new DocumentEditor(this);
    m_buffer->hide();
    m_handle = new SideHandle(
        QStringLiteral("模板列表   "), [this] { slide(!isOut()); }, this);

    m_body = new QWidget(this);
    m_cancel = new QPushButton(QStringLiteral("取消模板"), m_body);
    m_search = new QLineEdit(m_body);
    m_owner = new QComboBox(m_body);
    // Index 0 is empty, and load does nothing for it; the owner texts also decide the scope in
    // load.
    m_owner->addItems(
        {QString(), QStringLiteral("自己"), QStringLiteral("本科"), QStringLiteral("全院")});
    // "全院" is chosen before the owner box's signal is connected, so construction triggers no load.
    m_owner->setCurrentIndex(3);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(m_cancel);
    tools->addWidget(new QLabel(QStringLiteral("检索"), m_body));
    tools->addWidget(m_search, 1);
    tools->addWidget(new QLabel(QStringLiteral("拥有者"), m_body));
    tools->addWidget(m_owner);
    m_model = new RowsModel(this);
    m_grid = new DataGrid(m_body);
    m_grid->setWholeRowSelection(true);
    m_grid->setSourceModel(m_model);
    // Only the template name is searched.
    m_grid->setFilterColumns({Name});
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(2, 2, 2, 2);
    column->addLayout(tools);
    column->addWidget(m_grid, 1);
    m_body->setFixedWidth(460);
    m_body->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The body sits left of the handle, so the handle keeps its place at the edge while the body
    // appears or hides.
    row->addWidget(m_body);
    row->addWidget(m_handle);

    connect(m_cancel, &QPushButton::clicked, this, &TemplatePanel::cancelTemplate);
    // A change of owner reloads even while the body is hidden.
    connect(m_owner, &QComboBox::currentIndexChanged, this, &TemplatePanel::load);
    // Input of only spaces is cleared; the clear fires textChanged("") again, and that call sets
    // an empty filter.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.trimmed().isEmpty() && !text.isEmpty())
            m_search->clear();
        else
            m_grid->setFilterText(text.trimmed());
    });
    // index.row() counts rows as the filtered grid shows them, and clickRow reads the number
    // through the grid, so the two agree.
    connect(m_grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { clickRow(index.row()); });
}

bool TemplatePanel::isOut() const
{
    // isHidden reflects the panel's own state even while the window itself is not yet shown.
    return !m_body->isHidden();
}

void TemplatePanel::slide(bool out)
{
    m_body->setVisible(out);
    if (out)
        load();
}

void TemplatePanel::load()
{
    const QString owner = m_owner->currentText();
    if (owner.isEmpty())
        return;
    // Any owner text other than "自己" and "本科" means the whole hospital.
    Templates::Scope scope = Templates::Scope::Hospital;
    if (owner == QStringLiteral("自己"))
        scope = Templates::Scope::Own;
    else if (owner == QStringLiteral("本科"))
        scope = Templates::Scope::Department;
    // On a database error the result is empty and the grid keeps its old rows.
    const auto list = Messages::catchDbError(
        [&] { return Templates::list(m_db, scope, m_ctx.Operator, m_ctx.OperatorOffice); });
    if (!list)
        return;
    QList<QVariantList> rows;
    rows.reserve(list->size());
    for (const Templates::Listed& t : *list)
        rows.append({t.name, t.type, t.createDate, t.no});
    // Filled while no grid looks at it: a grid answers every row added, one by one.
    m_grid->setSourceModel(nullptr);
    m_model->setRows({QStringLiteral("模板名称"), QStringLiteral("模板类型"),
                      QStringLiteral("创建时间"), QStringLiteral("模板编号")},
                     rows);
    m_grid->setSourceModel(m_model);
    m_grid->setColumnWidths({120, 76, 140, 116});
}

void TemplatePanel::clickRow(int row)
{
    // Rejects rows outside the grid's current rows.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // The owner text is passed on so an empty owner is refused by panelRefusal.
    TemplateUse::addFromPanel(m_db, m_ctx, m_record, *m_buffer, m_owner->currentText(),
                              m_grid->value(row, Number).toString());
}

void TemplatePanel::cancelTemplate()
{
    // Does nothing when the record has no template sheet or has only one sheet.
    TemplateSheets::removeTemplateSheet(m_record);
}
