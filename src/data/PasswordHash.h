#pragma once

#include <QString>

// Salted password hashes (argon2id). Stored passwords are hashes; a stored value that is not a
// hash is a password carried over in the clear, which login accepts once and then replaces.
namespace PasswordHash {

// Stored for a user who has been given no password yet: it reads as a hash, so it is never
// compared as a password in the clear, and no password verifies against it.
inline const QString NotSet = QStringLiteral("$argon2id$not-set");

QString hash(const QString& password);
bool verify(const QString& stored, const QString& password);
bool isHash(const QString& stored);

// Lowers the hashing cost; for tests and demo data only, where hundreds of hashes would
// otherwise dominate the run. Hashes made either way verify the same.
void useFastHashing(bool fast);

} // namespace PasswordHash
