#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The small templates (EH_SmallTemplet): short texts grouped by outline, named by item, owned by
// an operator, a department, "全院" or "系统", changed only by their creator. The text is kept
// scrambled; these functions store and return the scrambled form as it is.
namespace SmallTemplateRows {

struct Item
{
    QString number;        // xh, the creation number
    QString outline;       // tgmc
    QString name;          // xmmc
    QString owner;         // HoldOperator
    QString creator;       // Operator
    QString scrambledText; // xmxxnr; left empty by the lists
};

// The outlines of an owner's items, in order.
QStringList outlines(const QSqlDatabase& db, const QString& owner);
// The items of an outline of one owner, and of every owner, by number (without their texts).
QList<Item> items(const QSqlDatabase& db, const QString& outline, const QString& owner);
QList<Item> itemsOfOutline(const QSqlDatabase& db, const QString& outline);
// One item with its text; empty when there is no such item.
std::optional<Item> item(const QSqlDatabase& db, const QString& number);
// Every outline and every item name in use, whatever the owner, for the choice lists.
QStringList allOutlines(const QSqlDatabase& db);
QStringList allNames(const QSqlDatabase& db);

// Stores a new item under the first free creation number from `created` on, and returns it.
QString add(const QSqlDatabase& db, Item item, const QDateTime& created);
// Stores an item under the number it carries (rows prepared elsewhere: demo, benchmarks).
void insert(const QSqlDatabase& db, const Item& item);
// False when there is no such item.
bool setText(const QSqlDatabase& db, const QString& number, const QString& scrambledText);
bool remove(const QSqlDatabase& db, const QString& number);

} // namespace SmallTemplateRows
