#pragma once

#include <QSyntaxHighlighter>

class RevisionTable;

// Draws revision marks over the text without changing it: colours and strike-out come from the
// author table at drawing time, so a colour change rewrites no format. (Form fields are tinted by
// the page layout, on screen only.)
class RevisionHighlighter : public QSyntaxHighlighter
{
public:
    RevisionHighlighter(const RevisionTable& table, QObject* parent);

protected:
    void highlightBlock(const QString& text) override;

private:
    const RevisionTable& table_;
};
