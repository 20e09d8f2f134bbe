#pragma once

#include "editor/internal/Private.h"

#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <vector>

// Splits a stored document into elements several times faster than QXmlStreamReader, for the
// markup the document writer produces and nothing more. It offers the part of
// QXmlStreamReader's interface the document reader uses, so that one reader serves both.
//
// It never decides that a text is bad: on anything outside that markup - comments, DTDs, CDATA,
// processing instructions, namespaces, single-quoted or unbalanced markup, carriage returns,
// characters XML cannot carry - it throws Unfamiliar, and the caller reads the text again with
// QXmlStreamReader, whose verdict stands. Whatever it does accept, QXmlStreamReader reads as the
// same elements, attributes and text.
class StoredFormScanner
{
public:
    struct Unfamiliar
    {
    };

    class Attributes
    {
    public:
        // Null when absent; an empty value is empty but not null, as with QXmlStreamReader.
        QStringView value(QLatin1String name) const;
        bool hasAttribute(QLatin1String name) const { return !value(name).isNull(); }
        // For the few callers that want Qt's own list (format tables, read once per document).
        operator QXmlStreamAttributes() const;

    private:
        friend class StoredFormScanner;
        struct Entry
        {
            QStringView name;
            QStringView value;
        };
        std::vector<Entry> m_entries;
    };

    explicit StoredFormScanner(const QString& text);

    // StartDocument first, then StartElement and EndElement; whitespace between elements is
    // skipped, so Characters never comes. EndDocument once the root element has closed and only
    // whitespace follows.
    QXmlStreamReader::TokenType readNext();
    bool atEnd() const { return m_atEnd; }
    QStringView name() const { return m_name; }
    const Attributes& attributes() const { return m_attributes; }
    // The text of the element just started, up to its end element, which becomes the current
    // token. A child element is unfamiliar, whatever `behaviour` asks.
    QString readElementText(QXmlStreamReader::ReadElementTextBehaviour behaviour =
                                QXmlStreamReader::ErrorOnUnexpectedElement);
    // The same without copying text that holds no reference: the result then points into the
    // scanned text and must not outlive the scanner. For the thousands of runs of a long record.
    QString readElementTextInPlace();
    // Only whitespace text is ever skipped, and there are never errors to report: unfamiliar
    // input throws instead.
    bool isWhitespace() const { return true; }
    bool hasError() const { return false; }
    QString errorString() const { return {}; }

private:
    [[noreturn]] static void unfamiliar() { throw Unfamiliar{}; }
    QString elementText(bool inPlace);
    void skipSpace();
    QStringView readName();
    void readAttributes();
    // Checks the character at m_at and moves past it (two code units for a surrogate pair).
    void takeCharacter();
    // Decodes the reference at m_at (on '&') into `out` and moves past it.
    void takeReference(QString& out);
    QString textUpTo(char16_t stop, bool allowBrackets);

    QString m_source; // keeps the text the views point into alive
    const QChar* m_at;
    const QChar* m_end;
    QStringView m_name;
    Attributes m_attributes;
    std::vector<QString> m_decodedValues; // attribute values that held references
    std::vector<QStringView> m_open;      // names of the elements open, outermost first
    bool m_started = false;
    bool m_closePending = false; // the current element was written as <name .../>
    bool m_rootClosed = false;
    bool m_atEnd = false;
};
