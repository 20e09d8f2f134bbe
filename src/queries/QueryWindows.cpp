/*
 * Registers the three comprehensive-search commands on the main window; each opens a maximized
 * modal QueryWindow on the given database, whose 医嘱打印 opens a modal OrderSheetWindow on the order
 * database connection.
 */
#include "queries/QueryWindows.h"

#include "core/LocalConfig.h"
#include "data/OrderDatabase.h"
#include "queries/OrderSheetWindow.h"
#include "queries/QueryWindow.h"

namespace QueryWindows {

QString hospitalName()
{
    const QString name = LocalConfig::hospitalName().trimmed();
    // The trailing 院 is added only to a non-empty name.
    return name.isEmpty() ? name : name + QStringLiteral("院");
}

void connect(MainWindowCommands& window, QSqlDatabase db, const PatIdRules& rules, QWidget* parent)
{
    // rules is captured by value because the lambda is called long after connect returns.
    const auto openOrderSheets = [rules](QWidget* over) {
        OrderSheetWindow w(
            rules, hospitalName(), [] { return OrderDatabase::connection(); }, over);
        w.exec();
    };
    const struct
    {
        Command command;
        ComprehensiveQuery::Source source;
    } searches[] = {
        {Command::QueryInHospital, ComprehensiveQuery::Source::InHospital},
        {Command::QueryDischarged, ComprehensiveQuery::Source::Discharged},
        {Command::QueryTransfers, ComprehensiveQuery::Source::Transfers},
    };
    for (const auto& s : searches) {
        // Each command builds a fresh window, so conditions and results never carry over between
        // opens.
        window.onCommand(s.command, [db, source = s.source, openOrderSheets, parent] {
            QueryWindow w(db, source, openOrderSheets, parent);
            w.setWindowState(w.windowState() | Qt::WindowMaximized);
            w.exec();
        });
    }
}

} // namespace QueryWindows
