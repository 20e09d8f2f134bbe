#pragma once

#include "data/SmallTemplateRows.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

class WorkContext;

// The rules of the small templates, for the picker and the maintenance dialog: whose items a
// list shows, reading and storing the scrambled texts, and who may change or delete an item.
// Every refusal, success and database error is told through Messages; results that are empty
// after a message leave the window as it was.
class SmallTemplateBook
{
public:
    using Item = SmallTemplateRows::Item;

    static inline const QString WholeHospital = QStringLiteral("全院");
    static inline const QString System = QStringLiteral("系统");
    // WorkContext.SmallTemplateAction: which way the maintenance dialog opens.
    static inline const QString Maintain = QStringLiteral("模板维护");
    static inline const QString SaveAs = QStringLiteral("存为模板");

    SmallTemplateBook(QSqlDatabase db, const WorkContext& ctx);

    // The owners the lists are chosen by: the operator, his department, "全院", "系统".
    QStringList owners() const;
    // The owners a new item may get: the operator, his department, "全院".
    QStringList newItemOwners() const;

    std::optional<QStringList> outlines(const QString& owner) const;
    // The picker: an outline's items of one owner.
    std::optional<QList<Item>> items(const QString& outline, const QString& owner) const;
    // The maintenance dialog: an outline's items whoever owns them.
    std::optional<QList<Item>> itemsOfOutline(const QString& outline) const;
    std::optional<QStringList> allOutlines() const;
    std::optional<QStringList> allNames() const;

    // The item's text; empty when it cannot be read (the message says why).
    std::optional<QString> text(const QString& number) const;

    // A new item of the operator; its number, or empty when refused or failed.
    std::optional<QString> add(const QString& outline, const QString& name, const QString& text,
                               const QString& owner, const QDateTime& now) const;
    // A new text for an item, by its creator only.
    bool change(const QString& number, const QString& text) const;
    // Deletes an item, by its creator only, after asking.
    bool remove(const QString& number) const;

    // The stored form of a text, and the text of a stored form (empty: unreadable).
    static QString scramble(const QString& text);
    static std::optional<QString> unscramble(const QString& stored);

private:
    // The item as stored now; a message when it is gone.
    std::optional<Item> current(const QString& number) const;

    QSqlDatabase m_db;
    const WorkContext& m_ctx;
};
