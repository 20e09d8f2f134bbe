#pragma once

#include <QString>
#include <optional>

// Texts kept scrambled in a table (small templates, treatment plans), read and written under
// their table's key.
namespace ScrambledText {

QString store(const QString& text, const QString& key);
// The text of a stored form; empty when the form is unreadable. The form of an empty text, its
// start pair alone, reads as empty text: it was stored that way, it is not damage.
std::optional<QString> read(const QString& stored, const QString& key);

} // namespace ScrambledText
