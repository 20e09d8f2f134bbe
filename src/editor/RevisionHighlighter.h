#pragma once

#include <QSyntaxHighlighter>

class RevisionTable;

// Draws revision marks and form fields over the text without changing it: colours and strike-out
// come from the author table at drawing time, so a colour change rewrites no format.
class RevisionHighlighter : public QSyntaxHighlighter
{
public:
    RevisionHighlighter(const RevisionTable& table, QObject* parent);

protected:
    void highlightBlock(const QString& text) override;

private:
    const RevisionTable& table_;
};
