/*
 * Keeps the one shared editor in step with the template dialog's tab. showTemplate or
 * showInitialPage loads a stored text into it, and save and remove act on what was last shown.
 * They re-read the row first, so the existence and rights checks use the database as it is now.
 * m_current holds the shown template, m_type the shown record type, and m_shown whether the editor
 * holds either; changing tabs or deleting clears all three. Every database call goes through
 * Messages::catchDbError, so a false return has already been reported.
 */
#include "templates/TemplateLibrary.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "editor/DocumentEditor.h"
#include "templates/RecordTypeRules.h"
#include "templates/TemplateMasking.h"
#include "templates/TemplateRules.h"
#include "templates/TemplateUse.h"

namespace {

// A stored text that is blank or exactly this marker opens as a new empty document and is not
// loaded.
const QString NoContent = QStringLiteral("无内容");

bool blank(const QString& stored)
{
    const QString t = stored.trimmed();
    return t.isEmpty() || t == NoContent;
}

} // namespace

TemplateLibrary::TemplateLibrary(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                                 QObject* parent)
    : QObject(parent), m_db(std::move(db)), m_ctx(ctx), m_editor(editor)
{}

void TemplateLibrary::setTab(Tab tab)
{
    m_tab = tab;
    clear();
}

void TemplateLibrary::clear()
{
    m_current = {};
    m_type = {};
    setShown(false);
}

void TemplateLibrary::setShown(bool shown)
{
    // Repeated calls with the same value emit nothing; editorShownChanged fires only when the flag
    // flips.
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit editorShownChanged(shown);
}

bool TemplateLibrary::hasUnsavedEdits() const
{
    // While the editor shows no template or page, its modified flag does not count.
    return m_shown && m_editor.IsModified();
}

std::optional<QList<Templates::Listed>> TemplateLibrary::ownList(Templates::Scope scope) const
{
    return Messages::catchDbError(
        [&] { return Templates::list(m_db, scope, m_ctx.Operator, m_ctx.OperatorOffice); });
}

std::optional<QList<Templates::Listed>> TemplateLibrary::referenceList() const
{
    return Messages::catchDbError([&] { return Templates::references(m_db); });
}

std::optional<QList<RecordTypes::Listed>> TemplateLibrary::typeList() const
{
    return Messages::catchDbError([&] { return RecordTypes::list(m_db); });
}

bool TemplateLibrary::showTemplate(const Templates::Listed& row)
{
    const auto t = Messages::catchDbError([&] { return Templates::read(m_db, row.no); });
    if (!t)
        return false;
    // The row is gone since it was listed. Clearing marks the editor as showing nothing, so a
    // later save is refused.
    if (!t->found) {
        clear();
        Messages::info(QStringLiteral("没有找到此模板，可能已被删除，请刷新列表。"));
        return false;
    }
    if (blank(t->note)) {
        m_editor.NewDocument();
    } else if (m_editor.LoadFromText(t->note + QLatin1Char(' ')) != 0) {
        // What the editor holds still belongs to the template shown before, which a save writes
        // back to; an empty page in its place could be saved over the damaged template.
        Messages::warn(QStringLiteral("模板“%1”的内容无法读取，可能已经损坏。编辑器中仍是原来"
                                      "的内容，数据库中的模板没有改动。")
                           .arg(row.name));
        return false;
    }
    // m_current changes only after a successful load, which keeps it paired with what the editor
    // holds.
    m_current.listed = t->listed;
    // Masking runs before NotifySaved, so its replacements do not count as edits.
    TemplateMasking::apply(m_editor, TemplateMasking::storedValues(t->listed));
    // What was loaded and masked is the template as it stands: nothing to save yet.
    m_editor.ClearUndoHistory();
    m_editor.NotifySaved();
    setShown(true);
    return true;
}

bool TemplateLibrary::showInitialPage(const RecordTypes::Listed& row, QString* comment)
{
    const auto page = Messages::catchDbError([&] { return RecordTypes::page(m_db, row.medId); });
    if (!page)
        return false;
    if (blank(page->initialPage)) {
        m_editor.NewDocument();
    } else if (m_editor.LoadFromText(page->initialPage + QLatin1Char(' ')) != 0) {
        Messages::warn(QStringLiteral("病历类型“%1”的初始页面无法读取，可能已经损坏。编辑器中"
                                      "仍是原来的内容，数据库中的初始页面没有改动。")
                           .arg(row.medType.trimmed()));
        return false;
    }
    // m_current is left as it is; save chooses between page and template by the tab, not by what
    // was loaded last.
    m_type.medId = row.medId;
    m_type.medType = row.medType;
    // comment is optional; null skips handing back the type's comment.
    if (comment)
        *comment = page->comment;
    m_editor.ClearUndoHistory();
    m_editor.NotifySaved();
    setShown(true);
    return true;
}

bool TemplateLibrary::save()
{
    if (!m_shown) {
        Messages::info(NothingToSave);
        return false;
    }
    // The Own and Reference tabs both save a template; only InitialPages saves a page.
    return m_tab == Tab::InitialPages ? saveInitialPage() : saveTemplate();
}

bool TemplateLibrary::saveTemplate()
{
    // Re-read so the rights check uses the creator as stored now.
    const auto t =
        Messages::catchDbError([&] { return Templates::read(m_db, m_current.listed.no); });
    if (!t)
        return false;
    if (!t->found) {
        Messages::warn(QStringLiteral("没有找到此模板，可能已被删除，未保存。"));
        return false;
    }
    const bool reference = m_tab == Tab::Reference;
    const QString refusal = TemplateRules::saveRefusal(
        reference ? TemplateRules::ListKind::Reference : TemplateRules::ListKind::Own,
        t->operatorName, m_ctx.Operator, m_ctx.OperatorOffice);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return false;
    }
    const QString text = m_editor.SaveToText();
    const auto changed =
        Messages::catchDbError([&] { return Templates::saveNote(m_db, t->listed.no, text); });
    if (!changed)
        return false;
    // Zero changed rows means the template was deleted between the read and the write.
    if (*changed == 0) {
        Messages::warn(QStringLiteral("没有找到此模板，可能已被删除，未保存。"));
        return false;
    }
    Messages::info(reference ? QStringLiteral("模板保存成功！") : Saved);
    // Clears the modified flag, so hasUnsavedEdits becomes false.
    m_editor.NotifySaved();
    return true;
}

bool TemplateLibrary::saveInitialPage()
{
    // Both the id and the type name go to the write, so a page with either one unset is refused.
    if (!m_type.medId || m_type.medType.isEmpty()) {
        Messages::info(NotSaved);
        return false;
    }
    const QString text = m_editor.SaveToText();
    const auto changed = Messages::catchDbError(
        [&] { return RecordTypes::saveInitialPage(m_db, *m_type.medId, m_type.medType, text); });
    if (!changed)
        return false;
    if (*changed == 0) {
        // The type was renamed or deleted since it was chosen.
        Messages::info(NotSaved);
        return false;
    }
    Messages::info(Saved);
    m_editor.NotifySaved();
    return true;
}

bool TemplateLibrary::remove()
{
    switch (m_tab) {
    case Tab::Own:
        return removeTemplate();
    case Tab::InitialPages:
        return removeType();
    // The reference tab has no deletion and returns false without a message.
    case Tab::Reference:
        break;
    }
    return false;
}

bool TemplateLibrary::removeTemplate()
{
    if (m_current.isEmpty()) {
        Messages::info(QStringLiteral("请选择需要删除的模板！"));
        return false;
    }
    const auto t =
        Messages::catchDbError([&] { return Templates::read(m_db, m_current.listed.no); });
    if (!t)
        return false;
    // A template that is already gone counts as removed: the editor is cleared and true is
    // returned, as after a deletion.
    if (!t->found) {
        clear();
        Messages::info(QStringLiteral("没有找到此模板，可能已被删除。"));
        return true;
    }
    const QString refusal = TemplateRules::deleteRefusal(t->operatorName, m_ctx.Operator);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return false;
    }
    // The question comes only after every check that could refuse without asking.
    if (!Messages::ask(QStringLiteral("确定要删除吗？")))
        return false;
    if (!Messages::catchDbError([&] { Templates::remove(m_db, t->listed.no); }))
        return false;
    Messages::info(RecordTypeRules::Deleted);
    clear();
    return true;
}

bool TemplateLibrary::removeType()
{
    // The type is not re-read here; once an id is set, a confirmed delete goes straight to the
    // database.
    if (!m_type.medId) {
        Messages::info(QStringLiteral("请选择需要删除的病历类型！"));
        return false;
    }
    if (!Messages::ask(QStringLiteral("确定要删除吗？")))
        return false;
    if (!Messages::catchDbError(
            [&] { RecordTypes::deleteType(m_db, *m_type.medId, m_type.medType); }))
        return false;
    Messages::info(RecordTypeRules::Deleted);
    clear();
    return true;
}

bool TemplateLibrary::rename(const QString& name, const QString& type, bool* closeDialog)
{
    *closeDialog = true;
    const auto t =
        Messages::catchDbError([&] { return Templates::read(m_db, m_current.listed.no); });
    if (!t)
        return false;
    if (!t->found) {
        Messages::info(QStringLiteral("没有找到此模板，可能已被删除。"));
        return false;
    }
    // Rights are checked before the input, so a user who may not rename is told so even with blank
    // fields.
    const QString refusal = TemplateRules::renameRefusal(t->operatorName, m_ctx.Operator);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return false;
    }
    if (name.trimmed().isEmpty() || type.trimmed().isEmpty()) {
        // The dialog stays open for the missing value.
        *closeDialog = false;
        Messages::info(QStringLiteral("信息不全，请重新输入！"));
        return false;
    }
    if (!Messages::catchDbError(
            [&] { Templates::rename(m_db, t->listed.no, name.trimmed(), type.trimmed()); }))
        return false;
    // The in-memory row takes the same trimmed values that were written.
    m_current.listed.name = name.trimmed();
    m_current.listed.type = type.trimmed();
    Messages::info(Saved);
    return true;
}

bool TemplateLibrary::use(DocumentEditor& record)
{
    // m_shown tells TemplateUse whether the editor holds a shown template or page.
    return TemplateUse::useInRecord(m_ctx, record, m_editor, m_shown);
}
