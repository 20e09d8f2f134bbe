/*
 * Wraps libsodium's argon2id string hashes. hash makes a self-describing string carrying its own
 * salt and cost, verify checks a password against such a string, and isHash tells hashes from
 * values stored in the clear. A shared atomic flag chooses minimum or interactive cost for every
 * later hash.
 */
#include "data/PasswordHash.h"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<bool> g_fast{false};

void ensureInit()
{
    // sodium_init runs once, on first use, through static initialisation; a failure is remembered
    // and thrown again on every later call.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

namespace PasswordHash {

QString hash(const QString& password)
{
    ensureInit();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops =
        g_fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), ops,
                              mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The encoded hash is plain ASCII, so Latin-1 loses nothing; verify reads it back with
    // toLatin1.
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool verify(const QString& stored, const QString& password)
{
    ensureInit();
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    // Any non-zero result, whether a wrong password or a stored string that is not a valid hash,
    // gives false.
    return crypto_pwhash_str_verify(s.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

void useFastHashing(bool fast)
{
    g_fast = fast;
}

} // namespace PasswordHash
