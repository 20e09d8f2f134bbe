#pragma once

#include "editor/internal/Private.h"

#include <QString>
#include <QTextFormat>
#include <QXmlStreamAttributes>
#include <utility>
#include <vector>

// Turns text formats into XML attributes and back. Only the properties listed in FormatCodec.cpp
// are stored, each with a value range; the reader refuses anything else, so a stored document can
// neither set Qt-internal properties (object indices, spans) nor extreme values (a 10^9 pt font).
namespace FormatCodec {

enum class FormatClass
{
    Char,  // runs, block char formats, table cells (a cell's format is a char format)
    Block, // paragraphs
    Table, // table frames
    List,  // lists: one entry per list, not per paragraph
};

using Attributes = std::vector<std::pair<QString, QString>>;

// The stored attributes of a format, in a fixed order. Values outside a property's range, and
// properties not listed, are left out, so whatever this writes the reader accepts.
Attributes encode(const QTextFormat& format, FormatClass cls);
// Builds a format from attributes, skipping the ones named in `ignore`. False, with a reason in
// `error`, on an unknown attribute or a bad value. Properties added after `version` of the stored
// form count as unknown.
bool decode(const QXmlStreamAttributes& attributes, FormatClass cls, QTextFormat& format,
            QString& error, const QStringList& ignore = {}, int version = 1);

// Colours as "#aarrggbb".
QString colorText(const QColor& color);
bool parseColor(QStringView text, QColor& color);

// Text escaping for characters XML 1.0 cannot carry (and '%', the escape itself): "%XX" for
// controls, "%uXXXX" for non-characters and lone surrogates.
QString escape(const QString& text);
bool unescape(QStringView text, QString& out);
// The same for a whole string, which is shared rather than copied when it holds no escape.
bool unescape(const QString& text, QString& out);

} // namespace FormatCodec
