#pragma once

#include <QString>
#include <optional>

// Texts some tables keep so that they cannot be read directly in the table (small templates,
// treatment plans). The text's bytes in GB18030 (for Chinese text the same bytes as code page 936,
// and able to hold every other character too) are chained under a key into pairs of upper-case
// hexadecimal digits after a random start pair: n bytes give 2 + 2n characters, none of them a
// quote, blank or line break. This hides a text from a glance; it is no encryption.
//
// An empty key stands for the default key (ScramblerKeys::defaultKey()).

// A new scrambled form of `text` each time (the start pair is random).
QString ScrambleText(const QString& text, const QString& key);

// The text back; empty when `scrambled` is no scrambled form: shorter than four characters, of odd
// length, or holding anything but hexadecimal digits (either case). Under another key than the
// one it was scrambled with the result is unreadable text, not an error.
std::optional<QString> UnscrambleText(const QString& scrambled, const QString& key);
