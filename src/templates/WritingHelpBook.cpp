/*
 * Rules of the writing assistant over WriteHelpRows. owner turns a scope into the operator, the
 * operator's office or "全院", and keywords groups that owner's rows by keyword. add checks input
 * and a description unused in the whole table; change and remove first pass the shared own guard,
 * which demands a chosen, still existing snippet created by the operator. Each database call runs
 * in Messages::catchDbError, whose empty result means failure; several calls return a nested
 * optional whose inner value tells whether the row was there.
 */
#include "templates/WritingHelpBook.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "templates/OpenRecordEdits.h"

namespace {

// Messages shared by several checks below.
const QString Incomplete = QStringLiteral("信息不全,请重新录入！");
const QString DescriptionTaken = QStringLiteral("说明不能重复，请修改说明！");
const QString WrongChoice = QStringLiteral("不正确的选择方式！");
const QString Gone = QStringLiteral("找不到此记录，可能已被他人删除。");

} // namespace

WritingHelpBook::WritingHelpBook(QSqlDatabase db, const WorkContext& ctx)
    : m_db(std::move(db)), m_ctx(ctx)
{}

// The operator and office names are compared and stored trimmed.
QString WritingHelpBook::owner(Scope scope) const
{
    switch (scope) {
    case Scope::Own:
        return m_ctx.Operator.trimmed();
    case Scope::Department:
        return m_ctx.OperatorOffice.trimmed();
    case Scope::Hospital:
        break;
    }
    return QStringLiteral("全院");
}

std::optional<QList<WritingHelpBook::Keyword>> WritingHelpBook::keywords(Scope scope) const
{
    const auto rows =
        Messages::catchDbError([&] { return WriteHelpRows::ofOwner(m_db, owner(scope)); });
    if (!rows)
        return std::nullopt;
    // A keyword node is opened whenever the keyword differs from the last row's, so rows A, A, B
    // give two keywords; the same keyword in rows that are not next to each other would appear
    // twice.
    QList<Keyword> out;
    for (const WriteHelpRows::Snippet& s : *rows) {
        if (out.isEmpty() || out.last().keyword != s.keyword)
            out.append({s.keyword, {}});
        out.last().entries.append({s.description, s.number});
    }
    return out;
}

std::optional<QString> WritingHelpBook::text(const QString& number) const
{
    const auto found = Messages::catchDbError([&] { return WriteHelpRows::snippet(m_db, number); });
    if (!found || !*found)
        return std::nullopt;
    return (*found)->text;
}

std::optional<QString> WritingHelpBook::add(const QString& keyword, const QString& description,
                                            const QString& text, Scope scope,
                                            const QDateTime& now) const
{
    // Blank-only input counts as empty; the values are stored trimmed below.
    if (keyword.trimmed().isEmpty() || description.trimmed().isEmpty() ||
        text.trimmed().isEmpty()) {
        Messages::info(Incomplete);
        return std::nullopt;
    }
    // The description may not be used by any snippet, of any owner.
    const auto taken =
        Messages::catchDbError([&] { return WriteHelpRows::descriptionTaken(m_db, description); });
    if (!taken)
        return std::nullopt;
    if (*taken) {
        Messages::info(DescriptionTaken);
        return std::nullopt;
    }
    WriteHelpRows::Snippet s;
    s.keyword = keyword.trimmed();
    s.description = description.trimmed();
    s.text = text.trimmed();
    // The creator is always the operator, even for office or hospital snippets, so only that
    // operator may change or delete them.
    s.creator = m_ctx.Operator.trimmed();
    s.owner = owner(scope);
    // WriteHelpRows gives the new snippet's number from the time passed in.
    const auto number = Messages::catchDbError([&] { return WriteHelpRows::add(m_db, s, now); });
    if (number)
        Messages::info(QStringLiteral("档案保存成功！"));
    return number;
}

std::optional<WriteHelpRows::Snippet> WritingHelpBook::own(const QString& number,
                                                           const QString& refusal) const
{
    // An empty number means no snippet is chosen, as after a keyword click or a deletion.
    if (number.trimmed().isEmpty()) {
        Messages::info(WrongChoice);
        return std::nullopt;
    }
    const auto found = Messages::catchDbError([&] { return WriteHelpRows::snippet(m_db, number); });
    if (!found)
        return std::nullopt;
    if (!*found) {
        Messages::info(Gone);
        return std::nullopt;
    }
    // Only the creator passes; the owner does not count.
    if ((*found)->creator != m_ctx.Operator.trimmed()) {
        Messages::info(refusal);
        return std::nullopt;
    }
    return *found;
}

bool WritingHelpBook::mayChange(const QString& number, const QString& description) const
{
    // An empty description means no snippet node was clicked.
    if (description.trimmed().isEmpty()) {
        Messages::info(WrongChoice);
        return false;
    }
    return own(number, QStringLiteral("你无权修改此记录！！！")).has_value();
}

bool WritingHelpBook::change(const QString& number, const QString& description,
                             const QString& text) const
{
    // Asked again: the selection may have moved to another writer's snippet since "   修改   ".
    if (!own(number, QStringLiteral("你无权修改此记录！！！")))
        return false;
    if (description.trimmed().isEmpty() || text.trimmed().isEmpty()) {
        Messages::info(Incomplete);
        return false;
    }
    // The snippet's own number is passed, so its unchanged description does not count as taken.
    const auto taken = Messages::catchDbError(
        [&] { return WriteHelpRows::descriptionTaken(m_db, description, number); });
    if (!taken)
        return false;
    if (*taken) {
        Messages::info(DescriptionTaken);
        return false;
    }
    const auto changed = Messages::catchDbError(
        [&] { return WriteHelpRows::change(m_db, number, description.trimmed(), text.trimmed()); });
    if (!changed)
        return false;
    // The row was there when checked but gone when written.
    if (!*changed) {
        Messages::info(Gone);
        return false;
    }
    Messages::info(QStringLiteral("修改成功！"));
    return true;
}

bool WritingHelpBook::remove(const QString& number) const
{
    if (!own(number, QStringLiteral("你无权删除此记录！！！")))
        return false;
    // Asked only after the ownership check, so a refused operator is never asked.
    if (!Messages::ask(QStringLiteral("确定要删除吗？")))
        return false;
    const auto removed =
        Messages::catchDbError([&] { return WriteHelpRows::remove(m_db, number); });
    if (!removed)
        return false;
    if (!*removed) {
        Messages::info(Gone);
        return false;
    }
    Messages::info(QStringLiteral("删除成功！！！"));
    return true;
}

bool WritingHelpBook::fill(DocumentEditor& editor, const QString& keyword,
                           const QString& text) const
{
    if (keyword.trimmed().isEmpty()) {
        Messages::info(WrongChoice);
        return false;
    }
    // Only Filled counts as success; every other outcome returns false.
    return OpenRecordEdits::fillKeyword(editor, m_ctx, keyword.trimmed(), text) ==
           OpenRecordEdits::Fill::Filled;
}
