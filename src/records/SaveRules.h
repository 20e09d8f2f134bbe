#pragma once

#include "data/RecordStates.h"

#include <QString>

// Whether the operator may save the open record, whether a late save must be confirmed, and
// whether the save counts as the attending doctor's own or as a superior's.
namespace SaveRules {

struct Facts
{
    RecordStates::TraceMode mode = RecordStates::TraceMode::None;
    QString ownLevel;
    QString doctorLevel;
    bool author = false;    // the operator is the attending doctor
    bool submitted = false; // handed in for review
    bool late = false;      // past the record's completion time
    bool limited = false;   // the type's time limit applies
    int plainLength = 0;    // characters of content in the record
};

struct Plan
{
    enum class Kind
    {
        Refuse,
        AuthorSave,
        SuperiorSave,
        Nothing
    };
    Kind kind = Kind::Nothing;
    QString message;            // Refuse: what to say
    bool askLate = false;       // confirm "已超过规定时限,是否进行保存？" first
    bool requireInDate = false; // only the admission with the context's time is updated
};

Plan plan(const Facts& facts);

inline const QString NoRight = QStringLiteral("您无权保存此病历!");
inline const QString PrivateNoRight = QStringLiteral("私有状态,您无权保存此病历!");
inline const QString LateQuestion = QStringLiteral("已超过规定时限,是否进行保存？");

} // namespace SaveRules
