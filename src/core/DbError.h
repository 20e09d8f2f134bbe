#pragma once

#include <QString>
#include <stdexcept>

// A statement the database refused, or a connection that broke or could not be opened. Carries
// the driver's text for the error box.
class DbError : public std::runtime_error
{
public:
    enum class Kind
    {
        Statement,      // the database refused the statement; trying again changes nothing
        ConnectionLost, // the connection broke during the work: it may or may not have been done
        Unreachable,    // no connection could be opened: nothing was done
    };

    explicit DbError(const QString& text, Kind kind = Kind::Statement)
        : std::runtime_error(text.toStdString()), m_text(text), m_kind(kind)
    {}
    const QString& text() const { return m_text; }
    Kind kind() const { return m_kind; }
    // The server is out of reach, as opposed to a statement being refused.
    bool serverAway() const { return m_kind != Kind::Statement; }

private:
    QString m_text;
    Kind m_kind;
};
