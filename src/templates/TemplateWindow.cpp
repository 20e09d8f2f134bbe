/*
 * Shows the templates a user may see and the record types' initial pages in three tabs, and edits
 * one of them in the window's own DocumentEditor. Each tab is a DataGrid over a RowsModel,
 * refilled from a TemplateLibrary list. A row click asks the library to show that item, and the
 * library's editorShownChanged signal switches between the editor and a blank panel. Every step
 * that would replace what the editor shows (tab change, scope change, row click, closing without
 * use) first goes through mayDropEdits. The search text is kept in a function-local static, so a
 * later window gets it back: done stores it, and showEvent and tabChanged read it.
 */
#include "templates/TemplateWindow.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "editor/ContextMenuRequest.h"
#include "editor/DocumentEditor.h"
#include "templates/NewTemplateDialog.h"
#include "templates/RecordTypeTableDialog.h"
#include "templates/RenameTemplateDialog.h"
#include "templates/SelectObjectDialog.h"
#include "templates/TemplateLibrary.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"
#include "ui/SymbolPicker.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Kept from one opening of the window to the next while the program runs.
QString& searchMemory()
{
    // A function-local static is built on the first call and lives for the rest of the program, so
    // every TemplateWindow shares this one string; it is empty until done first stores a search.
    static QString text;
    return text;
}

// Column titles shared by the own and reference grids; listRows fills the columns in this order.
const QStringList ListTitles = {QStringLiteral("编号"), QStringLiteral("模板名称"),
                                QStringLiteral("模板类型"), QStringLiteral("纸张"),
                                QStringLiteral("建立时间")};
// Pixel widths matched to ListTitles by position, for example 118 for 编号 and 140 for 建立时间.
const QList<int> ListWidths = {118, 170, 110, 40, 140};

// Builds one model row per template, in list order, so model row i always stands for list[i];
// clickRow depends on this when it indexes m_own or m_references with a source row.
QList<QVariantList> listRows(const QList<Templates::Listed>& list)
{
    QList<QVariantList> rows;
    rows.reserve(list.size());
    for (const Templates::Listed& t : list)
        rows.append({t.no, t.name, t.type, t.page, t.createDate});
    return rows;
}

// Every list grid selects whole rows and starts with its model attached; the load functions detach
// and reattach that model around each refill.
DataGrid* makeGrid(QWidget* parent, RowsModel* model)
{
    auto* grid = new DataGrid(parent);
    grid->setWholeRowSelection(true);
    grid->setSourceModel(model);
    return grid;
}

} // namespace

// m_editor and m_library are built first because buildMenus, buildContextMenu and several lambdas
// below use them.
TemplateWindow::TemplateWindow(QSqlDatabase db, WorkContext& ctx, DocumentEditor& record,
                               QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_ctx(ctx), m_record(record)
{
    setWindowTitle(QStringLiteral("模板管理  电子病历书写系统"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    m_editor = new DocumentEditor(this);
    m_editor->SetContextMenuText(QStringLiteral("科技改变生活"));
    m_library = new TemplateLibrary(m_db, m_ctx, *m_editor, this);
    // The editor's visibility follows the library: the editor is visible while the library reports
    // an item shown.
    connect(m_library, &TemplateLibrary::editorShownChanged, m_editor, &QWidget::setVisible);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A null slot leaves the action unconnected; Open stays so and is disabled, and Quit is wired
    // separately below.
    const auto tool = [&](Tool t, const char* text, void (TemplateWindow::*slot)()) {
        QAction* a = bar->addAction(QString::fromUtf8(text));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        m_tools.insert(t, a);
    };
    tool(Tool::New, "  新增  ", &TemplateWindow::newTemplate);
    tool(Tool::Open, "  打开  ", nullptr);
    m_tools[Tool::Open]->setEnabled(false);
    tool(Tool::Save, "  保存  ", &TemplateWindow::save);
    tool(Tool::Delete, "  删除  ", &TemplateWindow::remove);
    tool(Tool::Rename, "  改名  ", &TemplateWindow::rename);
    tool(Tool::Refresh, "  刷新  ", &TemplateWindow::refresh);
    tool(Tool::Use, "  使用  ", &TemplateWindow::use);
    tool(Tool::Quit, "  退出  ", nullptr);
    // Quit goes through reject and then done(Rejected), so unsaved edits are asked about before
    // the window closes.
    connect(m_tools[Tool::Quit], &QAction::triggered, this, &QDialog::reject);
    tool(Tool::InitialPages, "增加初始页面", &TemplateWindow::editTypeTable);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildOwnTab(), QStringLiteral("模板列表"));
    m_tabs->addTab(buildReferenceTab(), QStringLiteral("参考模板"));
    m_tabs->addTab(buildTypesTab(), QStringLiteral("初始页面"));
    // Index 0 is Tab::Own, which matches m_shownTab's starting value, so tabChanged sees the first
    // tab as already shown.
    m_tabs->setCurrentIndex(int(Tab::Own));
    // Connected only after the tabs are added and the index is set, so building the window never
    // runs tabChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TemplateWindow::tabChanged);

    m_info = new QTextEdit(this);
    m_info->setReadOnly(true);
    m_info->setMaximumHeight(90);
    auto* left = new QWidget(this);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(m_tabs, 1);
    leftColumn->addWidget(m_info);

    auto* right = new QWidget(this);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(2);
    rightColumn->addWidget(buildReplaceBars());
    rightColumn->addWidget(m_editor, 1);
    // Stands in for the editor while it is hidden; together with the connection at the editor,
    // exactly one of the two is visible after each signal.
    auto* desk = new QWidget(right);
    desk->setAutoFillBackground(true);
    rightColumn->addWidget(desk, 1);
    connect(m_library, &TemplateLibrary::editorShownChanged, desk,
            [desk](bool shown) { desk->setVisible(!shown); });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({620, 840});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setMenuBar(buildMenus());
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    buildContextMenu();
    // The editor's own menu is suppressed and the window's m_context pops up at the requested
    // global position instead.
    connect(m_editor, &DocumentEditor::BeforeShowContextMenu, this, [this](ContextMenuRequest* r) {
        r->suppressOwnMenu();
        m_context->popup(r->globalPosition());
    });
    resize(1280, 800);
}

TemplateWindow::~TemplateWindow() = default;

QWidget* TemplateWindow::buildOwnTab()
{
    auto* page = new QWidget(this);
    m_scopeOwn = new QRadioButton(QStringLiteral("自己"), page);
    m_scopeDepartment = new QRadioButton(QStringLiteral("本科"), page);
    m_scopeHospital = new QRadioButton(QStringLiteral("全院"), page);
    // Hospital is checked at start, so the first loadOwn in showEvent asks for Scope::Hospital.
    m_scopeHospital->setChecked(true);
    auto* group = new QButtonGroup(page);
    auto* scopes = new QHBoxLayout;
    for (QRadioButton* b : {m_scopeOwn, m_scopeDepartment, m_scopeHospital}) {
        group->addButton(b);
        scopes->addWidget(b);
        // A scope click reloads the list only when there are no unsaved edits or the user agrees
        // to drop them; a refusal leaves the loaded rows as they are.
        connect(b, &QRadioButton::clicked, this, [this] {
            if (mayDropEdits())
                loadOwn();
        });
    }
    scopes->addStretch();
    m_ownFindLabel = new QLabel(QStringLiteral("查找"), page);
    // Lets eventFilter catch a double-click on this label, which toggles the content replace bar.
    m_ownFindLabel->installEventFilter(this);
    m_ownSearch = new QLineEdit(page);
    auto* find = new QHBoxLayout;
    find->addWidget(m_ownFindLabel);
    find->addWidget(m_ownSearch, 1);
    m_ownModel = new RowsModel(this);
    m_ownGrid = makeGrid(page, m_ownModel);
    // The search on this tab matches only column 1, the template name.
    m_ownGrid->setFilterColumns({1});
    connect(m_ownSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A text made only of spaces is cleared, which fires textChanged again with "" and sets an
        // empty filter. For example, typing " " leaves the box empty and no filter applied. Any
        // other text is filtered without its outer spaces.
        if (text.trimmed().isEmpty() && !text.isEmpty())
            m_ownSearch->clear();
        else
            m_ownGrid->setFilterText(text.trimmed());
    });
    connect(m_ownGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { clickRow(Tab::Own, index.row()); });
    auto* column = new QVBoxLayout(page);
    column->addLayout(scopes);
    column->addLayout(find);
    column->addWidget(m_ownGrid, 1);
    return page;
}

QWidget* TemplateWindow::buildReferenceTab()
{
    auto* page = new QWidget(this);
    m_referenceFindLabel = new QLabel(QStringLiteral("查找"), page);
    m_referenceFindLabel->installEventFilter(this);
    m_referenceSearch = new QLineEdit(page);
    m_byName = new QRadioButton(QStringLiteral("模板名称"), page);
    m_byType = new QRadioButton(QStringLiteral("模板类型"), page);
    m_byName->setChecked(true);
    auto* group = new QButtonGroup(page);
    group->addButton(m_byName);
    group->addButton(m_byType);
    auto* find = new QHBoxLayout;
    find->addWidget(m_referenceFindLabel);
    find->addWidget(m_referenceSearch, 1);
    find->addWidget(m_byName);
    find->addWidget(m_byType);
    m_referenceModel = new RowsModel(this);
    m_referenceGrid = makeGrid(page, m_referenceModel);
    // One yellow footer row with "总计：" in its first column.
    m_referenceGrid->setFooterText(0, QStringLiteral("总计："));
    m_referenceGrid->setFooterRowCount(1);
    m_referenceGrid->setFooterColor(QColor(Qt::yellow));
    connect(m_referenceSearch, &QLineEdit::textChanged, this,
            &TemplateWindow::applyReferenceFilter);
    // The two buttons are in one exclusive group, so m_byName toggles on every switch in either
    // direction, and this one connection covers a change to by-type as well.
    connect(m_byName, &QRadioButton::toggled, this, &TemplateWindow::applyReferenceFilter);
    connect(m_referenceGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { clickRow(Tab::Reference, index.row()); });
    auto* column = new QVBoxLayout(page);
    column->addLayout(find);
    column->addWidget(m_referenceGrid, 1);
    return page;
}

// This tab has no search box or scope buttons; the grid itself is the tab page.
QWidget* TemplateWindow::buildTypesTab()
{
    m_typeModel = new RowsModel(this);
    m_typeGrid = makeGrid(this, m_typeModel);
    connect(m_typeGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { clickRow(Tab::InitialPages, index.row()); });
    return m_typeGrid;
}

QWidget* TemplateWindow::buildReplaceBars()
{
    auto* bars = new QWidget(this);
    auto* column = new QVBoxLayout(bars);
    column->setContentsMargins(0, 0, 0, 0);

    m_contentBar = new QWidget(bars);
    m_original = new QLineEdit(m_contentBar);
    m_replacement = new QComboBox(m_contentBar);
    m_replacement->setEditable(true);
    // Editable, so any text can be typed; the entries are only suggestions, and showEvent resets
    // the text to the first one.
    m_replacement->addItems(
        {QStringLiteral("{医院名称}"), QStringLiteral("×××"), QStringLiteral("×××医师"),
         QStringLiteral("{姓名}"), QStringLiteral("{性别}"), QStringLiteral("{年龄}"),
         QStringLiteral("{职业}"), QStringLiteral("{民族}"), QStringLiteral("{籍贯}"),
         QStringLiteral("{住院科室}"), QStringLiteral("{住址}"), QStringLiteral("{邮编}"),
         QStringLiteral("{电话}"), QStringLiteral("{姓名}，{性别}，{年龄}"),
         QStringLiteral("{姓名}，{性别}，{年龄}，{籍贯}人")});
    m_replacement->setMinimumWidth(200);
    auto* replace = new QPushButton(QStringLiteral("替换为新内容"), m_contentBar);
    m_replaceResult = new QLabel(m_contentBar);
    auto* contentRow = new QHBoxLayout(m_contentBar);
    contentRow->setContentsMargins(4, 2, 4, 2);
    contentRow->addWidget(new QLabel(QStringLiteral("原内容"), m_contentBar));
    contentRow->addWidget(m_original, 1);
    contentRow->addWidget(m_replacement, 1);
    contentRow->addWidget(replace);
    contentRow->addWidget(m_replaceResult);
    connect(replace, &QPushButton::clicked, this, &TemplateWindow::replaceContent);

    m_hospitalBar = new QWidget(bars);
    m_oldHospital = new QLineEdit(m_hospitalBar);
    m_newHospital = new QLineEdit(m_hospitalBar);
    auto* change = new QPushButton(QStringLiteral("更改为新医院名称"), m_hospitalBar);
    m_hospitalResult = new QLabel(QStringLiteral("执行标志"), m_hospitalBar);
    auto* hospitalRow = new QHBoxLayout(m_hospitalBar);
    hospitalRow->setContentsMargins(4, 2, 4, 2);
    hospitalRow->addWidget(new QLabel(QStringLiteral("原医院名称"), m_hospitalBar));
    hospitalRow->addWidget(m_oldHospital, 1);
    hospitalRow->addWidget(m_newHospital, 1);
    hospitalRow->addWidget(change);
    hospitalRow->addWidget(m_hospitalResult);
    connect(change, &QPushButton::clicked, this, &TemplateWindow::replaceHospitalName);

    column->addWidget(m_contentBar);
    column->addWidget(m_hospitalBar);
    // Both bars start hidden and appear only through toggleContentBar or toggleHospitalBar.
    m_contentBar->hide();
    m_hospitalBar->hide();
    return bars;
}

QMenuBar* TemplateWindow::buildMenus()
{
    auto* menuBar = new QMenuBar(this);
    // The handlers capture the editor pointer by value; the editor is a child of this window, so
    // it lives as long as the menus do.
    DocumentEditor* e = m_editor;
    QMenu* m = nullptr;
    // Each call sets m, and item adds to m, so items go into the menu created last; m_menus keys
    // each menu by its title for menu().
    const auto menu = [&](const char* title) {
        m = menuBar->addMenu(QString::fromUtf8(title));
        m_menus.insert(QString::fromUtf8(title), m);
    };
    const auto item = [&](const char* text, std::function<void()> run) {
        QAction* a = m->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    menu("文件");
    item("网络保存", [this] { save(); });
    item("页面设置", [e] { e->PageSetupDialog(); });
    item("打印预览", [e] { e->PrintPreview(); });
    m->addSeparator();
    // Local open and save appear in the menu but are disabled and do nothing.
    item("本地打开", [] {})->setEnabled(false);
    item("本地保存", [] {})->setEnabled(false);

    menu("编辑");
    item("撤销", [e] { e->Undo(); });
    item("恢复", [e] { e->Redo(); });
    m->addSeparator();
    item("剪切", [e] { e->Cut(); });
    item("复制", [e] { e->Copy(); });
    item("粘贴", [e] { e->Paste(); });
    item("删除", [e] { e->DeleteSelection(); });
    item("全选", [e] { e->SelectAll(); });
    m->addSeparator();
    item("查找", [e] { e->FindDialog(); });
    // 替换 toggles the hospital-name bar; it does not open an editor dialog.
    item("替换", [this] { toggleHospitalBar(); });

    menu("插入");
    item("页眉", [e] { e->InsertHeader(); });
    item("页脚", [e] { e->InsertFooter(); });
    item("页号", [e] { e->InsertPageNumber(); });
    item("日期", [e] { e->InsertDate(); });
    item("符号", [this, e] {
        // Inserts only when the picker gave something back and it is not an empty string; a cancel
        // or empty choice changes nothing.
        if (const auto symbol = SymbolPicker::ask(this); symbol && !symbol->isEmpty())
            e->InsertText(*symbol);
    });
    m->addSeparator();
    item("直线", [e] { e->InsertLine(); });
    item("矩形", [e] { e->InsertRectangle(); });
    item("图片", [e] { e->InsertPicture(); });

    menu("格式");
    item("字体", [e] { e->FontDialog(); });
    item("段落", [e] { e->ParagraphDialog(); });
    m->addSeparator();
    item("上标", [e] { e->SetScript(1); });
    item("下标", [e] { e->SetScript(2); });
    m->addSeparator();
    item("左对齐", [e] { e->SetAlignment(0); });
    item("中对齐", [e] { e->SetAlignment(1); });
    item("右对齐", [e] { e->SetAlignment(2); });

    menu("表格");
    item("插入表格", [e] { e->InsertTable(); });
    m->addSeparator();
    item("前插一行", [e] { e->InsertRowBefore(); });
    item("后插一行", [e] { e->InsertRowAfter(); });
    item("删除一行", [e] { e->DeleteRow(); });
    m->addSeparator();
    item("前插一列", [e] { e->InsertColumnBefore(); });
    item("后插一列", [e] { e->InsertColumnAfter(); });
    item("删除一列", [e] { e->DeleteColumn(); });
    m->addSeparator();
    item("分解表格", [e] { e->SplitTable(); });
    item("合并表格", [e] { e->MergeTable(); });
    item("各行等高", [e] { e->EqualRowHeights(); });
    item("各列等宽", [e] { e->EqualColumnWidths(); });
    item("外观格式", [e] { e->TableFormatDialog(); });

    menu("工具");
    item("锁定对象", [e] { e->LockObject(); });
    item("绝对锁定", [e] { e->LockAbsolute(); });
    item("移到底层", [e] { e->SendToBack(); });
    item("跟随文字", [e] { e->SetFollowText(true); });
    item("选中对象", [this, e] {
        SelectObjectDialog dialog(*e, this);
        dialog.exec();
    });
    m->addSeparator();
    item("左对齐", [e] { e->AlignObjectLeft(); });
    item("右对齐", [e] { e->AlignObjectRight(); });
    item("水平居中", [e] { e->AlignObjectCentre(); });
    m->addSeparator();
    item("单元转换", [e] { e->ConvertCell(); });
    item("表格只读", [e] { e->SetTableReadOnly(true); });
    item("表格读写", [e] { e->SetTableReadOnly(false); });
    item("对象属性", [e] { e->ObjectPropertiesDialog(); });
    item("表格模式", [e] { e->SetDocumentMode(DocumentMode::Free); });
    return menuBar;
}

void TemplateWindow::buildContextMenu()
{
    DocumentEditor* e = m_editor;
    m_context = new QMenu(this);
    const auto item = [&](const char* text, std::function<void()> run) {
        connect(m_context->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                std::move(run));
    };
    item("复制", [this, e] {
        e->Copy();
        // Keeps a plain-text copy of what was just copied in the shared WorkContext, so the plain
        // paste below can put it back on the clipboard even if the clipboard changed since.
        m_ctx.ScratchText = QApplication::clipboard()->text();
    });
    item("粘贴(按原格式粘贴)", [e] { e->Paste(); });
    // The text copied last, without the formatting it came with.
    item("粘贴(按现格式粘贴)", [this, e] {
        QApplication::clipboard()->setText(m_ctx.ScratchText);
        e->PastePlain();
    });
    item("删除", [e] { e->DeleteSelection(); });
    m_context->addSeparator();
    item("字体", [e] { e->FontDialog(); });
    item("段落", [e] { e->ParagraphDialog(); });
    item("属性", [e] { e->ObjectPropertiesDialog(); });
    m_context->addSeparator();
    item("合并表格", [e] { e->MergeTable(); });
    item("分解表格", [e] { e->SplitTable(); });
    item("单元转换", [e] { e->ConvertCell(); });
    item("对象属性", [e] { e->ObjectPropertiesDialog(); });
}

// InitialPages, and any value outside the enum, gives the types grid.
DataGrid* TemplateWindow::grid(Tab tab) const
{
    switch (tab) {
    case Tab::Own:
        return m_ownGrid;
    case Tab::Reference:
        return m_referenceGrid;
    case Tab::InitialPages:
        break;
    }
    return m_typeGrid;
}

// Only the own and reference tabs have search boxes; any other tab, InitialPages included, gives
// the own box, which is why done skips InitialPages.
QLineEdit* TemplateWindow::searchBox(Tab tab) const
{
    return tab == Tab::Reference ? m_referenceSearch : m_ownSearch;
}

// Scope::Hospital, and any value outside the enum, gives the hospital button.
QRadioButton* TemplateWindow::scopeButton(Templates::Scope s) const
{
    switch (s) {
    case Templates::Scope::Own:
        return m_scopeOwn;
    case Templates::Scope::Department:
        return m_scopeDepartment;
    case Templates::Scope::Hospital:
        break;
    }
    return m_scopeHospital;
}

// Gives nullptr for a tool that was never added to m_tools.
QAction* TemplateWindow::tool(Tool t) const
{
    return m_tools.value(t);
}

// Titles are the exact menu texts given in buildMenus, for example "表格"; an unknown title gives
// nullptr.
QMenu* TemplateWindow::menu(const QString& title) const
{
    return m_menus.value(title);
}

QString TemplateWindow::rememberedSearch()
{
    return searchMemory();
}

void TemplateWindow::setRememberedSearch(const QString& text)
{
    searchMemory() = text;
}

TemplateWindow::Tab TemplateWindow::activeTab() const
{
    // Depends on the tabs having been added in enum order: Own, Reference, InitialPages.
    return Tab(m_tabs->currentIndex());
}

// Falls back to Hospital whenever neither of the other two buttons is checked.
Templates::Scope TemplateWindow::scope() const
{
    if (m_scopeOwn->isChecked())
        return Templates::Scope::Own;
    if (m_scopeDepartment->isChecked())
        return Templates::Scope::Department;
    return Templates::Scope::Hospital;
}

// Only the first show does this setup, so hiding and showing the same window again keeps its
// lists, bars and search.
void TemplateWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    m_contentBar->hide();
    m_hospitalBar->hide();
    m_editor->ShowHorizontalRuler(false);
    m_editor->ShowVerticalRuler(false);
    // The library is set to the own tab before loadOwn, so the list and the library's tab agree
    // from the start.
    m_library->setTab(TemplateLibrary::Tab::Own);
    m_editor->hide();
    loadOwn();
    // Set after loadOwn so the remembered filter applies to the rows just loaded; setText fires
    // textChanged, which sets the grid filter.
    m_ownSearch->setText(searchMemory());
    m_original->clear();
    m_oldHospital->clear();
    m_newHospital->clear();
    m_replacement->setEditText(QStringLiteral("{医院名称}"));
}

// Double-clicks on either find label are consumed after toggling the bar; all other events go on
// to QDialog.
bool TemplateWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_ownFindLabel || watched == m_referenceFindLabel)) {
        toggleContentBar();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Asks only when the library reports unsaved edits; otherwise it gives true at once.
bool TemplateWindow::mayDropEdits()
{
    if (!m_library->hasUnsavedEdits())
        return true;
    return Messages::ask(QStringLiteral("当前显示的内容有尚未保存的修改。\n放弃这些修改吗？"));
}

// m_shownTab is the tab whose change was last accepted. On a refusal the tab widget is switched
// back with its signals blocked, so this handler does not run again and ask twice. For example,
// with tab 0 shown, a click on tab 2 followed by "no" puts index 0 back and leaves m_shownTab at
// 0.
void TemplateWindow::tabChanged(int index)
{
    if (index == m_shownTab)
        return;
    if (!mayDropEdits()) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_shownTab);
        return;
    }
    m_shownTab = index;
    const Tab tab = Tab(index);
    m_info->clear();
    // New is enabled only on the own tab; newTemplate checks the tab as well.
    m_tools[Tool::New]->setEnabled(tab == Tab::Own);
    switch (tab) {
    case Tab::Own:
        m_library->setTab(TemplateLibrary::Tab::Own);
        break;
    case Tab::Reference:
        m_library->setTab(TemplateLibrary::Tab::Reference);
        // The remembered search goes in before the reload. setText already filters through
        // textChanged, and loadReferences applies the filter again after the refill. The own tab
        // is not reloaded when it is selected, so it keeps the rows it had.
        m_referenceSearch->setText(searchMemory());
        loadReferences();
        break;
    case Tab::InitialPages:
        m_library->setTab(TemplateLibrary::Tab::InitialPages);
        loadTypes();
        break;
    }
}

// When ownList gives nothing back, m_own and the grid keep their previous rows.
void TemplateWindow::loadOwn()
{
    const auto list = m_library->ownList(scope());
    if (!list)
        return;
    // The copy is the list clickRow indexes, so it must be replaced together with the model rows.
    m_own = *list;
    // Filled while no grid looks at it: a grid answers every row added, one by one.
    m_ownGrid->setSourceModel(nullptr);
    m_ownModel->setRows(ListTitles, listRows(m_own));
    m_ownGrid->setSourceModel(m_ownModel);
    m_ownGrid->setColumnWidths(ListWidths);
}

void TemplateWindow::loadReferences()
{
    const auto list = m_library->referenceList();
    if (!list)
        return;
    m_references = *list;
    // Filled while no grid looks at it: a grid answers every row added, one by one.
    m_referenceGrid->setSourceModel(nullptr);
    m_referenceModel->setRows(ListTitles, listRows(m_references));
    m_referenceGrid->setSourceModel(m_referenceModel);
    m_referenceGrid->setColumnWidths(ListWidths);
    // Applies the current search text and the by-name or by-type choice to the freshly loaded
    // rows.
    applyReferenceFilter();
}

void TemplateWindow::loadTypes()
{
    const auto list = m_library->typeList();
    if (!list)
        return;
    m_types = *list;
    QList<QVariantList> rows;
    for (const RecordTypes::Listed& t : m_types)
        rows.append({t.medId, t.medType.trimmed(), t.flag, t.comment});
    // Filled while no grid looks at it: a grid answers every row added, one by one.
    m_typeGrid->setSourceModel(nullptr);
    m_typeModel->setRows({QStringLiteral("编号"), QStringLiteral("病历类型"),
                          QStringLiteral("显示"), QStringLiteral("备注")},
                         rows);
    m_typeGrid->setSourceModel(m_typeModel);
    m_typeGrid->setColumnWidths({50, 170, 50, 260});
}

void TemplateWindow::applyReferenceFilter()
{
    const QString text = m_referenceSearch->text();
    if (text.trimmed().isEmpty() && !text.isEmpty()) {
        m_referenceSearch->clear();
        return;
    }
    // Column 2 is the template type and column 1 the name, chosen by the radio buttons.
    m_referenceGrid->setFilterColumns({m_byType->isChecked() ? 2 : 1});
    m_referenceGrid->setFilterText(text.trimmed());
}

void TemplateWindow::clickRow(Tab tab, int row)
{
    DataGrid* g = grid(tab);
    // row is the grid's row after filtering, and sourceRow maps it to the model row, which equals
    // the list index. For example, if a filter shows 3 of 10 templates, clicking the first shown
    // row may give source 7 and so m_own[7]. A negative result means no row.
    const int source = g->sourceRow(row);
    if (source < 0)
        return;
    if (tab == Tab::InitialPages) {
        // The bounds check comes before mayDropEdits, so a click that maps to no loaded entry
        // never asks the user anything.
        if (source >= m_types.size() || !mayDropEdits())
            return;
        QString comment;
        // The comment text reaches the info box only when the library reports the page shown; on
        // failure the box keeps its old text.
        if (m_library->showInitialPage(m_types[source], &comment))
            m_info->setPlainText(comment);
        return;
    }
    const QList<Templates::Listed>& list = tab == Tab::Own ? m_own : m_references;
    if (source >= list.size() || !mayDropEdits())
        return;
    if (m_library->showTemplate(list[source])) {
        // Save is enabled once a template is shown, and the rulers are hidden again for the newly
        // shown content.
        m_tools[Tool::Save]->setEnabled(true);
        m_editor->ShowHorizontalRuler(false);
        m_editor->ShowVerticalRuler(false);
    }
}

void TemplateWindow::save()
{
    m_library->save();
}

void TemplateWindow::remove()
{
    // The lists are reloaded only when the library reports a deletion; on the types tab the stale
    // comment is cleared as well.
    if (!m_library->remove())
        return;
    if (activeTab() == Tab::InitialPages) {
        m_info->clear();
        loadTypes();
    } else {
        // On both the own and reference tabs, only the own list is reloaded.
        loadOwn();
    }
}

void TemplateWindow::rename()
{
    // Nothing can be renamed until the library has a current item.
    if (m_library->current().isEmpty()) {
        Messages::info(QStringLiteral("请选择需要修改的模板\r信息不全！"));
        return;
    }
    QStringList types;
    // Uses the types already loaded for the types tab. If that tab was never opened, the names are
    // read from the library but not stored in m_types.
    for (const RecordTypes::Listed& t : m_types)
        types << t.medType.trimmed();
    if (types.isEmpty())
        if (const auto list = m_library->typeList())
            for (const RecordTypes::Listed& t : *list)
                types << t.medType.trimmed();
    RenameTemplateDialog dialog(*m_library, types, this);
    // After a rename the own list is always reloaded, and the reference list only when that tab is
    // active.
    if (dialog.exec() == QDialog::Accepted) {
        loadOwn();
        if (activeTab() == Tab::Reference)
            loadReferences();
    }
}

void TemplateWindow::refresh()
{
    switch (activeTab()) {
    case Tab::Own:
        loadOwn();
        break;
    case Tab::Reference:
        loadReferences();
        break;
    case Tab::InitialPages:
        loadTypes();
        break;
    }
}

void TemplateWindow::newTemplate()
{
    // Only the own tab creates templates, whatever enabled the action.
    if (activeTab() != Tab::Own)
        return;
    NewTemplateDialog dialog(m_db, m_ctx, this);
    if (dialog.exec() == QDialog::Accepted)
        loadOwn();
}

void TemplateWindow::use()
{
    // On success the window closes with Accepted, so done does not ask about unsaved edits.
    if (m_library->use(m_record))
        accept();
}

void TemplateWindow::editTypeTable()
{
    RecordTypeTableDialog dialog(m_db, this);
    dialog.exec();
    // The types are reloaded whatever the dialog's result, and the info box is cleared because its
    // comment may describe a changed row.
    loadTypes();
    m_info->clear();
}

void TemplateWindow::replaceContent()
{
    const QString from = m_original->text().trimmed();
    const QString to = m_replacement->currentText().trimmed();
    // Both texts are trimmed first; if either is empty, nothing is replaced and the label says so.
    if (from.isEmpty() || to.isEmpty()) {
        m_replaceResult->setText(QStringLiteral("未进行替换操作"));
        return;
    }
    m_editor->ReplaceAll(from, to, 0);
    m_replaceResult->setText(QStringLiteral("替换成功"));
}

void TemplateWindow::replaceHospitalName()
{
    // Works the same way as replaceContent, but takes both texts from the hospital bar's two line
    // edits.
    const QString from = m_oldHospital->text().trimmed();
    const QString to = m_newHospital->text().trimmed();
    if (from.isEmpty() || to.isEmpty()) {
        m_hospitalResult->setText(QStringLiteral("未进执行"));
        return;
    }
    m_editor->ReplaceAll(from, to, 0);
    m_hospitalResult->setText(QStringLiteral("执行成功"));
}

void TemplateWindow::toggleContentBar()
{
    // Shows the bar when it is hidden and hides it when it is shown.
    m_contentBar->setVisible(m_contentBar->isHidden());
}

void TemplateWindow::toggleHospitalBar()
{
    m_hospitalBar->setVisible(m_hospitalBar->isHidden());
}

// Every way out goes through here: reject from Quit or the close button, and accept from use.
void TemplateWindow::done(int result)
{
    // Leaving without "使用" drops unsaved edits only when the user agrees.
    if (result == QDialog::Rejected && !mayDropEdits())
        return;
    // The search text is stored only from the own or reference box, and only once the window is
    // really closing; a refusal above keeps the window open and stores nothing.
    const Tab tab = activeTab();
    if (tab != Tab::InitialPages)
        searchMemory() = searchBox(tab)->text();
    QDialog::done(result);
}
