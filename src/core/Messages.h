#pragma once

#include "core/DbError.h"

#include <QString>
#include <optional>
#include <type_traits>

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

// Runs work; a database error it throws is shown in the error box with the driver's text and the
// window goes on. Work that returns nothing gives true when it ran through; work that returns a
// value gives it as an optional, empty after an error.
template <typename Work> auto catchDbError(Work&& work)
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        try {
            work();
            return true;
        } catch (const DbError& e) {
            error(e.text());
            return false;
        }
    } else {
        try {
            return std::optional<Result>(work());
        } catch (const DbError& e) {
            error(e.text());
            return std::optional<Result>();
        }
    }
}

} // namespace Messages
