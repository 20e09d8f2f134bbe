#pragma once

#include "core/MainWindowCommands.h"

#include <QKeySequence>
#include <QList>
#include <QString>

// The main window's menus and toolbar, in their order. Entries whose feature is not part of the
// program yet are created disabled, so nothing pretends to work; a feature enables its entries
// when it connects them.
namespace MainMenus {

struct Entry
{
    Command command{}; // meaningless for a separator
    QString menu;      // top-level menu
    QString submenu;   // empty, or the submenu the entry sits in
    QString text;      // empty: a separator
    bool hidden = false;
    QKeySequence::StandardKey shortcut = QKeySequence::UnknownKey;
};

const QList<Entry>& menuEntries();

// The title a top-level menu shows: its name with its access key in parentheses, "文件(&F)".
QString menuTitle(const QString& menu);

struct ToolButton
{
    Command command;
    QString text;
    QString icon; // picture name
    bool hidden = false;
};

const QList<ToolButton>& toolButtons();

inline const QString ReturnedNotice = QStringLiteral("您有被退回的病历，请及时处理！");

} // namespace MainMenus
