#pragma once

#include "data/ComprehensiveQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

// The condition list of the query window: what the user added, as the lines the list shows and as
// the structured conditions the statement is built from. The lines are for reading only; nothing
// is ever parsed back out of them.
class QueryConditions
{
public:
    using Source = ComprehensiveQuery::Source;

    explicit QueryConditions(Source source) : m_source(source) {}

    static QStringList relationTexts(); // "=", ">", "<", "<>", ">=", "<=", "包含"
    static QStringList logicTexts();    // "并且", "或者"
    static inline const QString EmptyValueMessage =
        QStringLiteral("请在值中输入内容后再按“添加”键!");
    static inline const QString NoConditionMessage = QStringLiteral("请添加查询条件!");

    Source source() const { return m_source; }
    QStringList fieldNames() const { return ComprehensiveQuery::conditionFields(m_source); }

    // Adds a condition from the window's inputs. Returns the message to show instead when it
    // cannot be added (empty value); empty text when it was added.
    QString add(const QString& field, const QString& relation, const QString& value,
                const QString& logic);
    // Removes the condition at index; out of range changes nothing.
    void remove(int index);
    void clear();

    QStringList lines() const;
    const QList<ComprehensiveQuery::Condition>& conditions() const { return m_conditions; }
    bool isEmpty() const { return m_conditions.isEmpty(); }

private:
    static QString lineOf(const ComprehensiveQuery::Condition& c, bool first);

    Source m_source;
    QList<ComprehensiveQuery::Condition> m_conditions;
};
