#pragma once

#include <span>

// The people and places of the demo ward, as tables. DemoWard turns them into rows; everything
// that can be derived (dates, numbers, addresses, contacts) is derived there, so these tables stay
// short enough to read and extend.
namespace DemoRoster {

struct Department
{
    const char* name;
    const char* ward; // an EH_BedRoom name
};

enum class Kind
{
    Doctor,
    Nurse
};

struct Staff
{
    int department; // index into departments()
    const char* name;
    const char* headship;
    int level;
    Kind kind;
};

// A presentation that brings a patient to the department, with the admission diagnoses.
struct Case
{
    int department;
    const char* approach; // InHisApproach
    const char* complaint;
    const char* outpatientDiagnosis;
    const char* diagnoses[4];
};

struct Place
{
    const char* areaCode; // a county row of EH_AllCity
    const char* zipCode;
    const char* phoneArea;
    const char* street;
    bool rural;
};

struct Patient
{
    const char* name;
    const char* sex;
    int age;
    const char* folk;
    int caseIndex;      // index into cases(); fixes the department
    const char* status; // PigeonholeTag
    int daysAgo;        // admission day counted back from today
    const char* time;   // admission time of day
};

std::span<const Department> departments();
std::span<const Staff> staff();
std::span<const Case> cases();
std::span<const Patient> patients();

std::span<const Place> places();
// Indexes into places(): where patients live, and where some of them were born.
std::span<const int> homes();
std::span<const int> birthplaces();

struct Employer
{
    const char* occupation; // an EH_Occupation name
    const char* name;
};
// Occupations of patients of working age in town, with an employer each.
std::span<const Employer> employers();
// Former employers of retired patients.
std::span<const char* const> formerEmployers();

std::span<const char* const> surnames();
std::span<const char* const> maleGivenNames();
std::span<const char* const> femaleGivenNames();
std::span<const char* const> mobilePrefixes();

} // namespace DemoRoster
