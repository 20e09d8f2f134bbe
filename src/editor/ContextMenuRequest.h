#pragma once

#include <QPoint>

// Shown to the host before the editor opens its own context menu. A handler that calls
// suppressOwnMenu() keeps the editor's menu closed, typically to pop up its own instead.
class ContextMenuRequest
{
public:
    explicit ContextMenuRequest(QPoint globalPosition) : m_globalPosition(globalPosition) {}

    QPoint globalPosition() const { return m_globalPosition; }
    void suppressOwnMenu() { m_suppressed = true; }
    bool isOwnMenuSuppressed() const { return m_suppressed; }

private:
    QPoint m_globalPosition;
    bool m_suppressed = false;
};
