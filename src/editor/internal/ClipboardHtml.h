#pragma once

#include "editor/internal/Private.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QTextDocument;

// HTML from the clipboard, as word processors put it there, turned into text the editor keeps.
//
// Kept: paragraphs, the character formats the editor offers (font, size, bold, italic, underline,
// colour, super- and subscript), alignment and indents, lists (the real ones of HTML and the
// paragraphs word processors mark as list items with a typed marker), tables with merged cells,
// and pictures carried inside the HTML as data: URLs. Dropped: whatever would be fetched from
// disk or network (pictures of files, style sheets, fonts), scripts, hidden text, comments and
// their marks, field codes, and formats the editor does not know.
namespace ClipboardHtml {

struct Result
{
    // The text, in a document of its own whose pictures are those below, ready to be inserted.
    std::unique_ptr<QTextDocument> text;
    // Pictures by the names the text uses, to be stored with the document it goes into.
    QHash<QString, QImage> pictures;
};

// Whether a picture name (an <img src> that is no data: URL) names a picture the document has or
// gets along with the HTML from this program's own copy. Nothing else is ever looked up.
using KnownPicture = std::function<bool(const QString&)>;

Result read(const QString& html, const KnownPicture& known = {});

// Lists numbered in Chinese keep their numbering through this program's own copies: HTML has no
// word for it, so the copy's lists carry it as a private-use character in front of their number
// prefix, which read() turns back into the numbering. Call on the copy before writing its HTML.
void markChineseLists(QTextDocument* copy);

// The first step alone: the HTML with everything that may not come along taken out and list
// paragraphs marked for read(). For tests.
QString clean(const QString& html, QHash<QString, QImage>* pictures,
              const KnownPicture& known = {});

} // namespace ClipboardHtml
