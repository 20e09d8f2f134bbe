#pragma once

#include <QPoint>

// Shown to the host before the editor opens its own context menu. A handler that calls
// suppressOwnMenu() keeps the editor's menu closed, typically to pop up its own instead.
class ContextMenuRequest
{
public:
    explicit ContextMenuRequest(QPoint globalPosition) : globalPosition_(globalPosition) {}

    QPoint globalPosition() const { return globalPosition_; }
    void suppressOwnMenu() { suppressed_ = true; }
    bool isOwnMenuSuppressed() const { return suppressed_; }

private:
    QPoint globalPosition_;
    bool suppressed_ = false;
};
