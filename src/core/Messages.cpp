/*
 * Sends every message call to one process-wide sink; by default that is modal QMessageBox dialogs
 * over the chosen parent window, or else the active window. install() swaps the sink and returns
 * nullptr in place of the built-in boxes, so passing its result back to install() restores
 * whatever sink was there before.
 */
#include "core/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

// QPointer turns null when the window is destroyed, and the active window is used from then on.
QPointer<QWidget> g_parent;

QWidget* parentWidget()
{
    if (g_parent)
        return g_parent;
    return QApplication::activeWindow();
}

class BoxSink : public MessageSink
{
public:
    void info(const QString& text) override
    {
        QMessageBox::information(parentWidget(), QStringLiteral("提示"), text);
    }
    void warn(const QString& text) override
    {
        QMessageBox::warning(parentWidget(), QStringLiteral("提示"), text);
    }
    bool ask(const QString& text) override
    {
        return QMessageBox::question(parentWidget(), QStringLiteral("系统提示"), text,
                                     QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Ok) == QMessageBox::Ok;
    }
    void error(const QString& text) override
    {
        QMessageBox::critical(parentWidget(), QStringLiteral("错误"), text);
    }
};

BoxSink g_boxes;
MessageSink* g_sink = &g_boxes;

} // namespace

namespace Messages {

void info(const QString& text)
{
    g_sink->info(text);
}
void warn(const QString& text)
{
    g_sink->warn(text);
}
bool ask(const QString& text)
{
    return g_sink->ask(text);
}
void error(const QString& text)
{
    g_sink->error(text);
}

MessageSink* install(MessageSink* sink)
{
    MessageSink* previous = g_sink == &g_boxes ? nullptr : g_sink;
    g_sink = sink ? sink : &g_boxes;
    return previous;
}

void setParentWindow(QWidget* parent)
{
    g_parent = parent;
}

} // namespace Messages
