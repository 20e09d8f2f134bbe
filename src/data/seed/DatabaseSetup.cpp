/*
 * Brings the database schema up to date and fills in rows: on creation, the delivered rows with
 * the hashed admin password plus optional demo data; on upgrade, the rows for each version it
 * passes.
 */
#include "data/seed/DatabaseSetup.h"

#include "core/DateTimeText.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/seed/DeliveredRows.h"
#include "data/seed/DemoWard.h"

namespace DatabaseSetup {

Result prepare(const QSqlDatabase& db, bool withDemo, const QString& adminPassword,
               const DemoExtras& demoExtras)
{
    Result result;
    result.fromVersion = Schema::currentVersion(db);
    Schema::upgrade(
        db,
        [&] {
            DeliveredRows::insert(db, PasswordHash::hash(adminPassword));
            if (withDemo) {
                DemoWard::insert(db, DateTimeText::now());
                if (demoExtras)
                    demoExtras(db);
            }
            // created is true only when Schema::upgrade ran this creation callback.
            result.created = true;
        },
        [&](int version) { DeliveredRows::insertForVersion(db, version); });
    result.toVersion = Schema::currentVersion(db);
    return result;
}

} // namespace DatabaseSetup
