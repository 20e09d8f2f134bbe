#pragma once

#include <QString>

class QWidget;

// Every message box of the program goes through here. Notices and refusals have the caption "提示",
// questions "系统提示" with OK and Cancel, database errors the error box with the driver's text.
// Tests install a recording sink that answers questions from a script.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void info(const QString& text) = 0;
    virtual void warn(const QString& text) = 0;
    virtual bool ask(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
};

namespace Messages {

void info(const QString& text);
void warn(const QString& text);
bool ask(const QString& text);
void error(const QString& text);

// Installs a sink and returns the previous one; nullptr restores the message boxes.
MessageSink* install(MessageSink* sink);

// The window message boxes are centred on; defaults to the active window.
void setParentWindow(QWidget* parent);

} // namespace Messages
