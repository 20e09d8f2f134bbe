/*
 * Reads and writes small templates for the operator in the work context and reports outcomes
 * through Messages. Each database call goes through SmallTemplateRows inside catchDbError, so a
 * database error becomes an empty optional. Texts are scrambled with the small-template key before
 * they are stored and unscrambled when read. change and remove first reload the item through
 * current, and only its creator may alter it.
 */
#include "templates/SmallTemplateBook.h"

#include "core/Messages.h"
#include "core/ScramblerKeys.h"
#include "core/WorkContext.h"
#include "templates/ScrambledText.h"

namespace {

const QString Saved = QStringLiteral("项目数据保存成功！");
const QString Gone = QStringLiteral("找不到此项目，可能已被他人删除。");
const QString Unreadable = QStringLiteral("此项目的内容无法读取，可能已经损坏。");

} // namespace

SmallTemplateBook::SmallTemplateBook(QSqlDatabase db, const WorkContext& ctx)
    : m_db(std::move(db)), m_ctx(ctx)
{}

QStringList SmallTemplateBook::owners() const
{
    // The owners used for reading are the owners for new items plus System, placed last.
    return newItemOwners() << System;
}

QStringList SmallTemplateBook::newItemOwners() const
{
    // Operator, then office, then the whole hospital, with both names trimmed.
    return {m_ctx.Operator.trimmed(), m_ctx.OperatorOffice.trimmed(), WholeHospital};
}

std::optional<QStringList> SmallTemplateBook::outlines(const QString& owner) const
{
    return Messages::catchDbError([&] { return SmallTemplateRows::outlines(m_db, owner); });
}

std::optional<QList<SmallTemplateBook::Item>> SmallTemplateBook::items(const QString& outline,
                                                                       const QString& owner) const
{
    return Messages::catchDbError([&] { return SmallTemplateRows::items(m_db, outline, owner); });
}

std::optional<QList<SmallTemplateBook::Item>>
SmallTemplateBook::itemsOfOutline(const QString& outline) const
{
    return Messages::catchDbError([&] { return SmallTemplateRows::itemsOfOutline(m_db, outline); });
}

std::optional<QStringList> SmallTemplateBook::allOutlines() const
{
    return Messages::catchDbError([&] { return SmallTemplateRows::allOutlines(m_db); });
}

std::optional<QStringList> SmallTemplateBook::allNames() const
{
    return Messages::catchDbError([&] { return SmallTemplateRows::allNames(m_db); });
}

QString SmallTemplateBook::scramble(const QString& text)
{
    return ScrambledText::store(text, ScramblerKeys::smallTemplates());
}

std::optional<QString> SmallTemplateBook::unscramble(const QString& stored)
{
    return ScrambledText::read(stored, ScramblerKeys::smallTemplates());
}

// A database error and a missing item both come back as an empty value; only the missing item gets
// the Gone message here.
std::optional<SmallTemplateBook::Item> SmallTemplateBook::current(const QString& number) const
{
    const auto found =
        Messages::catchDbError([&] { return SmallTemplateRows::item(m_db, number); });
    if (!found)
        return std::nullopt;
    if (!*found)
        Messages::info(Gone);
    return *found;
}

std::optional<QString> SmallTemplateBook::text(const QString& number) const
{
    const auto item = current(number);
    if (!item)
        return std::nullopt;
    // A stored text of two hex digits reads as empty text, not as unreadable.
    auto text = unscramble(item->scrambledText);
    if (!text)
        Messages::warn(Unreadable);
    return text;
}

std::optional<QString> SmallTemplateBook::add(const QString& outline, const QString& name,
                                              const QString& text, const QString& owner,
                                              const QDateTime& now) const
{
    // Outline and name are checked trimmed and stored trimmed; the text itself is scrambled as
    // given.
    if (outline.trimmed().isEmpty() || name.trimmed().isEmpty()) {
        Messages::info(QStringLiteral("提纲或项目不能为空！"));
        return std::nullopt;
    }
    Item item;
    item.outline = outline.trimmed();
    item.name = name.trimmed();
    item.scrambledText = scramble(text);
    item.owner = owner.trimmed();
    item.creator = m_ctx.Operator.trimmed();
    // The new number comes from SmallTemplateRows::add, and the success message is shown only when
    // a number came back.
    const auto number =
        Messages::catchDbError([&] { return SmallTemplateRows::add(m_db, item, now); });
    if (number)
        Messages::info(Saved);
    return number;
}

bool SmallTemplateBook::change(const QString& number, const QString& text) const
{
    if (number.trimmed().isEmpty()) {
        Messages::info(QStringLiteral("请先选择要修改的项目。"));
        return false;
    }
    const auto item = current(number);
    if (!item)
        return false;
    // Only the item's creator may change it; the creator as stored is compared with the trimmed
    // operator name.
    if (item->creator != m_ctx.Operator.trimmed()) {
        Messages::info(QStringLiteral("您无权修改此并保存此病历！\r") + item->creator +
                       QStringLiteral("有删修改并保存此病历的权限"));
        return false;
    }
    const auto changed = Messages::catchDbError(
        [&] { return SmallTemplateRows::setText(m_db, number, scramble(text)); });
    if (!changed)
        return false;
    // False means no row was changed, which is reported as the item being gone.
    if (!*changed) {
        Messages::info(Gone);
        return false;
    }
    Messages::info(Saved);
    return true;
}

bool SmallTemplateBook::remove(const QString& number) const
{
    if (number.trimmed().isEmpty()) {
        Messages::info(QStringLiteral("请先选择要删除的项目。"));
        return false;
    }
    const auto item = current(number);
    if (!item)
        return false;
    if (item->creator != m_ctx.Operator.trimmed()) {
        Messages::warn(QStringLiteral("您无权删除此项目！只有维护此模板的操作员有此权限"));
        return false;
    }
    // The ownership check comes before the question, so other operators are refused without being
    // asked.
    if (!Messages::ask(QStringLiteral("您确定要删除此记录吗？")))
        return false;
    const auto removed =
        Messages::catchDbError([&] { return SmallTemplateRows::remove(m_db, number); });
    if (!removed)
        return false;
    if (!*removed) {
        Messages::info(Gone);
        return false;
    }
    Messages::warn(QStringLiteral("删除成功"));
    return true;
}
