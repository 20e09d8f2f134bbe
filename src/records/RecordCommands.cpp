/*
 * Connects the open record's editing commands to the DocumentEditor: menu commands through
 * MainWindowCommands::onCommand, toolbar buttons, the font, size and zoom boxes, and a context
 * menu built by the program in place of the editor's own. Every copy goes through copyToScratch,
 * which keeps the copied plain text in WorkContext::ScratchText, and "paste as current format"
 * pastes that text back as plain text. Printing first saves unsaved edits, then asks PrintRules,
 * and only then opens a modal PrintWindow. fontNameBox, fontSizeBox and zoomBox stay null until
 * addBoxesTo has run.
 */
#include "records/RecordCommands.h"

#include "core/AppPaths.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "editor/ContextMenuRequest.h"
#include "editor/DocumentEditor.h"
#include "records/EditCodes.h"
#include "records/PrintRules.h"
#include "records/PrintWindow.h"
#include "records/RecordSession.h"
#include "templates/WritingAids.h"
#include "ui/SymbolPicker.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

RecordCommands::RecordCommands(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                               RecordSession& session, QWidget* window)
    : QObject(window), m_db(std::move(db)), m_ctx(ctx), m_editor(editor), m_session(session),
      m_window(window)
{
    // The editor's own menu is suppressed for every request, so the program's menu is the only one
    // shown.
    connect(&m_editor, &DocumentEditor::BeforeShowContextMenu, this, [this](ContextMenuRequest* r) {
        r->suppressOwnMenu();
        showContextMenu(r->globalPosition());
    });
}

void RecordCommands::connectMenus(MainWindowCommands& window)
{
    DocumentEditor* e = &m_editor;
    auto on = [&](Command command, std::function<void()> f) { window.onCommand(command, f); };
    // The lambdas hold a raw pointer to the editor, so the editor must outlive the connected
    // commands.
    on(Command::PageSetup, [e] { e->PageSetupDialog(); });
    on(Command::Print, [this] { printRecord(); });

    on(Command::Undo, [e] { e->Undo(); });
    on(Command::Redo, [e] { e->Redo(); });
    on(Command::Copy, [this] { copyToScratch(); });
    on(Command::Paste, [e] { e->Paste(); });
    on(Command::Cut, [e] { e->Cut(); });
    on(Command::Delete, [e] { e->DeleteSelection(); });

    // m_horizontalRuler and m_verticalRuler are assigned just below; this lambda reads them only
    // when the command fires. setChecked emits toggled only when the state changes, which calls
    // the editor's Show…Ruler again with the same value.
    on(Command::RulersOff, [this] {
        m_editor.ShowHorizontalRuler(false);
        m_editor.ShowVerticalRuler(false);
        m_horizontalRuler->setChecked(false);
        m_verticalRuler->setChecked(false);
    });
    on(Command::RulersOn, [this] {
        m_editor.ShowHorizontalRuler(true);
        m_editor.ShowVerticalRuler(true);
        m_horizontalRuler->setChecked(true);
        m_verticalRuler->setChecked(true);
    });
    m_horizontalRuler = window.menuAction(Command::HorizontalRuler);
    m_verticalRuler = window.menuAction(Command::VerticalRuler);
    // Checkable, so that toggled carries the new state straight to the editor.
    for (QAction* ruler : {m_horizontalRuler, m_verticalRuler}) {
        ruler->setCheckable(true);
        ruler->setEnabled(true);
    }
    connect(m_horizontalRuler, &QAction::toggled, this,
            [e](bool on) { e->ShowHorizontalRuler(on); });
    connect(m_verticalRuler, &QAction::toggled, this, [e](bool on) { e->ShowVerticalRuler(on); });

    on(Command::InsertDate, [e] { e->InsertDate(); });
    on(Command::InsertSymbol, [this] { insertSymbol(); });
    on(Command::InsertTable, [e] { e->InsertTable(); });
    on(Command::InsertRectangle, [e] { e->InsertRectangle(); });
    on(Command::InsertLine, [e] { e->InsertLine(); });
    on(Command::InsertPicture, [e] { e->InsertPicture(); });
    on(Command::InsertWardRoundHeading, [this] { insertWardRoundHeading(); });

    on(Command::Font, [e] { e->FontDialog(); });
    on(Command::Paragraph, [e] { e->ParagraphDialog(); });
    on(Command::Bold, [e] { e->SetBold(true); });
    on(Command::Italic, [e] { e->SetItalic(true); });
    // Resets character formatting only; the script codes are 0 none, 1 superscript, 2 subscript,
    // and list style and alignment are left as they are.
    on(Command::Plain, [e] {
        e->SetScript(0);
        e->SetBold(false);
        e->SetItalic(false);
        e->SetUnderline(false);
    });
    on(Command::Superscript, [e] { e->SetScript(1); });
    on(Command::Subscript, [e] { e->SetScript(2); });
    // Alignment codes: 0 left, 1 centre, 2 right.
    on(Command::AlignLeft, [e] { e->SetAlignment(0); });
    on(Command::AlignCenter, [e] { e->SetAlignment(1); });
    on(Command::AlignRight, [e] { e->SetAlignment(2); });

    on(Command::TableInsert, [e] { e->InsertTable(); });
    on(Command::RowBefore, [e] { e->InsertRowBefore(); });
    on(Command::RowAfter, [e] { e->InsertRowAfter(); });
    on(Command::DeleteRow, [e] { e->DeleteRow(); });
    on(Command::ColumnBefore, [e] { e->InsertColumnBefore(); });
    on(Command::ColumnAfter, [e] { e->InsertColumnAfter(); });
    on(Command::DeleteColumn, [e] { e->DeleteColumn(); });
    on(Command::SplitTable, [e] { e->SplitTable(); });
    on(Command::MergeTable, [e] { e->MergeTable(); });

    on(Command::TableReadOnly, [e] { e->SetTableReadOnly(true); });
    on(Command::TableReadWrite, [e] { e->SetTableReadOnly(false); });

    // Finding has no menu entry, only its usual key, anywhere in the window while a record is open.
    auto* find = new QAction(QStringLiteral("查找"), m_window);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [e] {
        if (e->isVisible())
            e->FindDialog();
    });
    // A QAction's shortcut fires only once the action has been added to a widget, here the window.
    m_window->addAction(find);
}

QToolBar* RecordCommands::buildFormatBar(QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setIconSize(QSize(24, 24));
    DocumentEditor* e = &m_editor;
    // Each button is connected with this as context, so its slot is dropped if RecordCommands is
    // destroyed before the toolbar.
    auto button = [&](const char* icon, const char* tip, std::function<void()> f) {
        QAction* a = bar->addAction(QIcon(AppPaths::picture(QString::fromLatin1(icon))),
                                    QString::fromUtf8(tip));
        connect(a, &QAction::triggered, this, std::move(f));
    };
    button("ed_cut.png", "剪贴", [e] { e->Cut(); });
    // Copies through copyToScratch, like the menu, so that ScratchText always holds the last copy.
    button("ed_copy.png", "复制", [this] { copyToScratch(); });
    button("ed_paste.png", "粘贴", [e] { e->Paste(); });
    button("ed_undo.png", "撤销", [e] { e->Undo(); });
    button("ed_redo.png", "恢复", [e] { e->Redo(); });
    button("ed_table.png", "插入表格", [e] { e->InsertTable(); });
    button("ed_picture.png", "图片", [e] { e->InsertPicture(); });
    button("ed_font.png", "字体", [e] { e->FontDialog(); });
    bar->addSeparator();
    button("ed_bold.png", "加粗", [e] { e->SetBold(true); });
    button("ed_italic.png", "倾斜", [e] { e->SetItalic(true); });
    button("ed_underline.png", "下划线", [e] { e->SetUnderline(true); });
    button("ed_superscript.png", "上标", [e] { e->SetScript(1); });
    button("ed_subscript.png", "下标", [e] { e->SetScript(2); });
    bar->addSeparator();
    button("ed_align_left.png", "左对齐", [e] { e->SetAlignment(0); });
    button("ed_align_center.png", "居中", [e] { e->SetAlignment(1); });
    button("ed_align_right.png", "右对齐", [e] { e->SetAlignment(2); });
    bar->addSeparator();
    addListButton(bar);
    return bar;
}

// One button for lists: a click makes the selection a numbered list "1.", its menu offers the
// other kinds, the level and taking the paragraphs out of their list.
void RecordCommands::addListButton(QToolBar* bar)
{
    DocumentEditor* e = &m_editor;
    auto* menu = new QMenu(bar);
    // List style codes 1 to 5; 0 takes the paragraphs out of their list, and a click on the button
    // applies 2, the same as "编号 1.".
    const std::pair<const char*, int> kinds[] = {
        {"项目符号 ●", 1}, {"编号 1.", 2}, {"编号 （1）", 3}, {"编号 一、", 4}, {"编号 （一）", 5}};
    for (const auto& [caption, kind] : kinds)
        menu->addAction(QString::fromUtf8(caption), this, [e, kind] { e->SetListStyle(kind); });
    menu->addSeparator();
    // A level of 0 (paragraph not in a list) counts as 1. Example: level 0 becomes 2, level 3
    // becomes 4.
    menu->addAction(QStringLiteral("降一级"), this,
                    [e] { e->SetListLevel(std::max(1, e->GetListLevel()) + 1); });
    // The level never drops below 1. Example: level 3 becomes 2, while levels 1 and 0 both become
    // 1.
    menu->addAction(QStringLiteral("升一级"), this,
                    [e] { e->SetListLevel(std::max(1, e->GetListLevel() - 1)); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("取消列表"), this, [e] { e->SetListStyle(0); });
    QAction* list = bar->addAction(QIcon(AppPaths::picture(QStringLiteral("ed_list.png"))),
                                   QStringLiteral("列表"));
    list->setMenu(menu);
    connect(list, &QAction::triggered, this, [e] { e->SetListStyle(2); });
    // MenuButtonPopup splits the button: its body triggers the numbered list and its arrow opens
    // the menu. The cast yields null if the toolbar made no QToolButton for the action, and the
    // mode is then left unset.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(list)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

void RecordCommands::addBoxesTo(QToolBar* bar, QWidget* typeBox)
{
    m_fontName = new QComboBox(bar);
    // 宋体 is put in the list when the system lacks it, so that it can still be shown as the
    // default.
    QStringList families = QFontDatabase::families();
    if (!families.contains(QStringLiteral("宋体")))
        families.prepend(QStringLiteral("宋体"));
    m_fontName->addItems(families);
    m_fontName->setCurrentText(QStringLiteral("宋体"));
    m_fontName->setMinimumWidth(140);
    // textActivated fires only on a user's choice, not on setCurrentText, so the defaults shown
    // here are never sent to the editor.
    connect(m_fontName, &QComboBox::textActivated, this,
            [this](const QString& family) { m_editor.SetFontName(family); });

    m_fontSize = new QComboBox(bar);
    m_fontSize->addItems(EditCodes::fontSizeItems());
    m_fontSize->setCurrentText(QStringLiteral("小四"));
    connect(m_fontSize, &QComboBox::textActivated, this, [this](const QString& text) {
        // Text that fontSizeValue does not recognise yields no value and leaves the editor's size
        // unchanged.
        if (const auto size = EditCodes::fontSizeValue(text))
            m_editor.SetFontSize(*size);
    });

    m_zoom = new QComboBox(bar);
    m_zoom->setEditable(true);
    m_zoom->setEditText(QStringLiteral("100%"));
    m_zoom->setMinimumWidth(80);
    // The zoom is applied only when Enter is pressed. Text that zoomValue rejects leaves the
    // editor's zoom as it was, while the box keeps the typed text.
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (const auto zoom = EditCodes::zoomValue(m_zoom->currentText().trimmed()))
            m_editor.SetZoom(*zoom);
    });
    bar->addWidget(m_fontName);
    bar->addWidget(m_fontSize);
    bar->addWidget(typeBox);
    bar->addWidget(m_zoom);
}

void RecordCommands::printRecord()
{
    // Printing takes the stored record: edits still in the editor would be left off the paper
    // without a word.
    if (m_session.isOpen() && m_editor.IsModified()) {
        if (!Messages::ask(QStringLiteral("病历有未保存的修改，打印的是上次保存的内容。\n"
                                          "点“确定”先保存再打印，点“取消”返回修改。")))
            return;
        m_session.save();
        // save() calls NotifySaved only on success, so the record still being modified means the
        // save stopped.
        if (m_editor.IsModified())
            return; // the save said why it did not go through
    }
    // An empty refusal means printing is allowed; any other text is shown to the user and nothing
    // is printed.
    const QString refusal = PrintRules::refusal(m_ctx);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    // The window lives only for this modal exec and is built only after every check has passed.
    PrintWindow window(m_db, m_ctx, m_session, m_window);
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

void RecordCommands::copyToScratch()
{
    m_editor.Copy();
    // The clipboard's plain text, read right after the editor's copy, becomes the text that
    // pasteAsCurrentFormat pastes later.
    m_ctx.ScratchText = QApplication::clipboard()->text();
}

void RecordCommands::pasteAsCurrentFormat()
{
    // Overwrites the system clipboard with the last copy made in the program, replacing anything
    // copied elsewhere since then.
    QApplication::clipboard()->setText(m_ctx.ScratchText);
    m_editor.PastePlain();
}

void RecordCommands::convertToPlainText()
{
    m_editor.Copy();
    m_ctx.ScratchText = QApplication::clipboard()->text();
    // Writing the same text back replaces the clipboard's formatted data with plain text only, so
    // PastePlain gets no formatting to bring in.
    QApplication::clipboard()->setText(m_ctx.ScratchText);
    m_editor.PastePlain();
}

void RecordCommands::insertSymbol()
{
    // A cancelled picker (no value) or an empty symbol inserts nothing.
    if (const auto symbol = SymbolPicker::ask(m_window); symbol && !symbol->isEmpty())
        m_editor.InsertText(*symbol);
}

void RecordCommands::insertWardRoundHeading()
{
    // The heading takes the workstation's current time and the operator's name and title. A
    // paragraph break follows only when InsertText returns 0, so the doctor writes on the line
    // below the heading.
    if (m_editor.InsertText(EditCodes::wardRoundHeading(QDateTime::currentDateTime(),
                                                        m_ctx.Operator, m_ctx.OperatorTitle)) == 0)
        m_editor.InsertParagraphBreak();
}

void RecordCommands::showContextMenu(const QPoint& globalPosition)
{
    // Built anew for each request and destroyed when exec returns; its actions are parented to the
    // menu.
    QMenu menu(m_window);
    menu.addAction(QStringLiteral("调用小模板"), this,
                   [this] { WritingAids::pickSmallTemplate(m_db, m_ctx, m_editor, m_window); });
    menu.addAction(QStringLiteral("存为小模板"), this, [this] {
        WritingAids::saveSelectionAsSmallTemplate(m_db, m_ctx, m_editor, m_window);
    });
    menu.addSeparator();
    menu.addAction(QStringLiteral("复制"), this, &RecordCommands::copyToScratch);
    // "原格式" pastes whatever the clipboard holds, formatting included; "现格式" pastes ScratchText as
    // plain text.
    menu.addAction(QStringLiteral("粘贴(按原格式粘贴)"), this, [this] { m_editor.Paste(); });
    menu.addAction(QStringLiteral("粘贴(按现格式粘贴)"), this,
                   &RecordCommands::pasteAsCurrentFormat);
    menu.addAction(QStringLiteral("转换为纯文本"), this, &RecordCommands::convertToPlainText);
    menu.addSeparator();
    menu.addAction(QStringLiteral("段落"), this, [this] { m_editor.ParagraphDialog(); });
    menu.exec(globalPosition);
}
