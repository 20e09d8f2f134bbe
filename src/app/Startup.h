#pragma once

#include "data/Database.h"
#include "data/SystemParams.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QTextStream;

struct StartOptions
{
    QString dataDir;
    QString database;      // address given on the command line
    QString orderDatabase; // address of the hospital's order database, given on the command line
    QString adminPassword; // initial password of "Manager" when a database is created
    bool demo = false;     // a newly created database also gets the demo ward
    bool quitWhenReady = false;
    // --export-chart: the patient, the week and the file the chart goes to.
    QString chartPatId;
    int chartWeek = 0;
    QString chartOutput;
};

// What the login window needs to know once start-up has run. When something failed, error says
// what in the program's own words; the rest holds whatever was found before the failure.
struct StartState
{
    bool connected = false;
    QString error;
    ConnectionSettings settings;
    PatIdRules rules;
    QStringList departments;
    bool created = false;
    QString generatedAdminPassword; // set only when this start created the database and chose it
    QString demoOrders;             // the order database this start filled with demo orders, if any
    QString demoOrdersError;        // why the demo orders could not be written, if they could not
};

namespace Startup {

// Where the database is: the command line, then EH_DATABASE, then the settings file, then the
// SQLite file in the data folder (isDefault). The password comes from PGPASSWORD, else the
// settings file.
std::optional<ConnectionSettings> resolveConnection(const StartOptions& options, bool* isDefault,
                                                    QString* error);

// Everything from the start of the program until the login window can take input: data folder,
// editor settings removed, connection opened, schema checked (created on the default file,
// upgraded when older), the in-hospital number rule and the department list read.
StartState run(const StartOptions& options);

// --init-db: creates or upgrades the database without a window. Returns the exit code.
int initDatabase(const StartOptions& options, QTextStream& out, QTextStream& err);

// --export-chart: writes one week of a patient's chart to a file without a window and without
// changing the database. Returns the exit code.
int exportChart(const StartOptions& options, QTextStream& out, QTextStream& err);

} // namespace Startup
