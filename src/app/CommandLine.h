#pragma once

#include "app/Startup.h"

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line.
struct CommandLine
{
    enum class Action
    {
        RunWindow,
        InitDatabase,
        ExportChart,
        ShowHelp,
        ShowVersion
    };

    Action action = Action::RunWindow;
    StartOptions options;

    // Parses arguments (program name first). On a mistake returns nullopt and sets error.
    static std::optional<CommandLine> parse(const QStringList& arguments, QString* error);
    static QString helpText();
};
