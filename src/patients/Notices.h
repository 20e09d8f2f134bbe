#pragma once

#include <QList>
#include <QString>

// What a rule of the patient windows asks its window to show, in order. The window shows them
// through core/Messages; tests read them directly.
struct Notice
{
    enum class Kind
    {
        Info,  // "提示" with the information icon
        Warn,  // "提示" with the warning icon
        Error, // the database layer's own text
    };
    Kind kind = Kind::Info;
    QString text;

    bool operator==(const Notice&) const = default;

    static Notice info(const QString& text) { return {Kind::Info, text}; }
    static Notice warn(const QString& text) { return {Kind::Warn, text}; }
    static Notice error(const QString& text) { return {Kind::Error, text}; }
};

using Notices = QList<Notice>;

namespace PatientNotices {
// Shows every notice through core/Messages.
void show(const Notices& notices);
} // namespace PatientNotices
