#include "queries/QueryConditions.h"

using ComprehensiveQuery::Logic;
using ComprehensiveQuery::Relation;

namespace {

// In the order of the relation list.
const Relation kRelations[] = {Relation::Equal,    Relation::Greater,        Relation::Less,
                               Relation::NotEqual, Relation::GreaterOrEqual, Relation::LessOrEqual,
                               Relation::Contains};

} // namespace

QStringList QueryConditions::relationTexts()
{
    return {QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),   QStringLiteral("<>"),
            QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("包含")};
}

QStringList QueryConditions::logicTexts()
{
    return {QStringLiteral("并且"), QStringLiteral("或者")};
}

// The first line reads "住院号 = '1001'"; every further one "  并且 姓名  包含 '%张%'", with the
// two blanks after the name as the list has always shown them.
QString QueryConditions::lineOf(const ComprehensiveQuery::Condition& c, bool first)
{
    const QString relation = relationTexts()[qsizetype(c.relation)];
    const QString value = c.relation == Relation::Contains
                              ? QStringLiteral("'%") + c.value + QStringLiteral("%'")
                              : QLatin1Char('\'') + c.value + QLatin1Char('\'');
    if (first)
        return c.field + QLatin1Char(' ') + relation + QLatin1Char(' ') + value;
    const QString logic = logicTexts()[c.logic == Logic::Or ? 1 : 0];
    return QStringLiteral("  ") + logic + QLatin1Char(' ') + c.field + QStringLiteral("  ") +
           relation + QLatin1Char(' ') + value;
}

QString QueryConditions::add(const QString& field, const QString& relation, const QString& value,
                             const QString& logic)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return EmptyValueMessage;
    const qsizetype r = relationTexts().indexOf(relation);
    // The inputs are fixed lists; anything else is a programming error, never user input.
    Q_ASSERT(r >= 0 && logicTexts().contains(logic) && fieldNames().contains(field));

    ComprehensiveQuery::Condition c;
    c.field = field;
    c.relation = kRelations[r < 0 ? 0 : r];
    c.logic = logic == logicTexts()[1] ? Logic::Or : Logic::And;
    c.value = v;
    m_conditions << c;
    return {};
}

QStringList QueryConditions::lines() const
{
    QStringList out;
    for (qsizetype i = 0; i < m_conditions.size(); ++i)
        out << lineOf(m_conditions[i], i == 0);
    return out;
}

// A condition that becomes the first one has nothing before it to be joined to, and its line
// takes the first form.
void QueryConditions::remove(int index)
{
    if (index >= 0 && index < m_conditions.size())
        m_conditions.removeAt(index);
}

void QueryConditions::clear()
{
    m_conditions.clear();
}
