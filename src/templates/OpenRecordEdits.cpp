#include "templates/OpenRecordEdits.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "editor/DocumentEditor.h"
#include "editor/EditRequest.h"

namespace OpenRecordEdits {

namespace {

const QString NoRecord = QStringLiteral("请先打开要书写的病历。");
const QString ReadOnly = QStringLiteral("此病历为只读，不能修改。");

// The editor asks the host before an edit at the caret, but not before ReplaceAll, which also
// serves the program's own changes. A writer's replacement is an edit like any other: the host
// sees it first (and may switch tracking on for it, or refuse it).
bool hostAllows(DocumentEditor& editor, const QString& text)
{
    EditRequest request(EditKind::Command, text);
    emit editor.BeforeEdit(&request);
    if (request.isRefused())
        return false;
    if (editor.GetDocumentMode() == int(DocumentMode::ReadOnly)) {
        Messages::info(ReadOnly);
        return false;
    }
    return true;
}

bool recordOpen(const WorkContext& ctx)
{
    if (!ctx.OpenRequest().trimmed().isEmpty())
        return true;
    Messages::info(NoRecord);
    return false;
}

} // namespace

bool insertAtCaret(DocumentEditor& editor, const WorkContext& ctx, const QString& text)
{
    if (!recordOpen(ctx))
        return false;
    if (editor.GetDocumentMode() == int(DocumentMode::ReadOnly)) {
        Messages::info(ReadOnly);
        return false;
    }
    return editor.InsertText(text) == 0;
}

Fill fillKeyword(DocumentEditor& editor, const WorkContext& ctx, const QString& keyword,
                 const QString& text)
{
    if (!recordOpen(ctx))
        return Fill::Refused;
    const QString placeholder = QLatin1Char('{') + keyword + QLatin1Char('}');
    const QString visible =
        editor.GetPlainText() + QLatin1Char('\n') + editor.GetHeaderFooterText();
    if (!visible.contains(placeholder)) {
        Messages::info(QStringLiteral("病历中没有“%1”，未作替换。").arg(placeholder));
        return Fill::NotFound;
    }
    if (!hostAllows(editor, text))
        return Fill::Refused;
    editor.ReplaceAll(placeholder, text, 0);
    Messages::info(QStringLiteral("引用成功！"));
    return Fill::Filled;
}

} // namespace OpenRecordEdits
