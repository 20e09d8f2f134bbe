#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Moving a patient to another department and attending doctor (EH_PatSwith logs it) and stopping
// his running long-term orders (EH_cqyz).
namespace Transfers {

// Every department that has users, trimmed, each once.
QStringList departments(const QSqlDatabase& db);

// The doctors in use of a department, trimmed, each once.
QStringList doctors(const QSqlDatabase& db, const QString& office);

// Who may transfer, by the installation's switch "是否限制转科医师".
enum class Rule
{
    Department, // any doctor of the patient's department
    Doctor,     // only the attending doctor
};

struct Request
{
    QString patId;
    // The patient as looked up, for the log row.
    QString patName;
    QString sex;
    QString age; // number and unit, as shown
    QString fromOffice;
    QString fromDoctor;
    QString toOffice;
    QString toDoctor;
    QString when; // canonical date-time
    Rule rule = Rule::Department;
};

struct Outcome
{
    int admissions = 0;
    int documents = 0;
    int ordersStopped = 0;
};

// In one transaction: every admission of the number gets the new department and attending doctor
// (who also becomes its operator), every document of the number the new attending doctor, the
// transfer is logged, and the orders still running are stopped. Under the department rule an order
// runs while either stop is missing, under the doctor rule while the nurse's stop is missing; a
// stop column holding NULL counts as missing, like one holding empty text.
Outcome perform(const QSqlDatabase& db, const Request& request);

} // namespace Transfers
