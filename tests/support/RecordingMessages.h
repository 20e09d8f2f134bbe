#pragma once

#include "core/Messages.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records every message instead of showing a box, and answers questions from a script
// (OK when the script is empty). Installed for the lifetime of the object.
class RecordingMessages : public MessageSink
{
public:
    struct Shown
    {
        QString kind; // "info", "warn", "ask", "error"
        QString text;
    };

    RecordingMessages();
    ~RecordingMessages() override;

    void info(const QString& text) override { shown.append({QStringLiteral("info"), text}); }
    void warn(const QString& text) override { shown.append({QStringLiteral("warn"), text}); }
    bool ask(const QString& text) override;
    void error(const QString& text) override { shown.append({QStringLiteral("error"), text}); }

    QStringList texts() const;
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    bool hasError() const;

    QList<Shown> shown;
    QList<bool> answers;

private:
    MessageSink* m_previous;
};
