/*
 * Thin wrappers over ScrambleText and UnscrambleText that add one rule for reading: a stored value
 * of exactly two hex digits reads as empty text.
 */
#include "templates/ScrambledText.h"

#include "data/TextScrambler.h"

namespace ScrambledText {

QString store(const QString& text, const QString& key)
{
    return ScrambleText(text, key);
}

std::optional<QString> read(const QString& stored, const QString& key)
{
    static const QString digits = QStringLiteral("0123456789abcdefABCDEF");
    if (stored.size() == 2 && digits.contains(stored[0]) && digits.contains(stored[1]))
        return QString();
    return UnscrambleText(stored, key);
}

} // namespace ScrambledText
