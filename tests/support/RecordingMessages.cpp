/*
 * Records messages in place of the previously installed sink and puts that sink back on
 * destruction.
 */
#include "support/RecordingMessages.h"

RecordingMessages::RecordingMessages() : m_previous(Messages::install(this)) {}

RecordingMessages::~RecordingMessages()
{
    Messages::install(m_previous);
}

bool RecordingMessages::ask(const QString& text)
{
    shown.append({QStringLiteral("ask"), text});
    // Scripted answers are used front first; once none are left, every question is answered true.
    return answers.isEmpty() ? true : answers.takeFirst();
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

bool RecordingMessages::hasError() const
{
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("error"))
            return true;
    return false;
}
