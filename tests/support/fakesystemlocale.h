#ifndef TOLVANE_TESTS_FAKESYSTEMLOCALE_H
#define TOLVANE_TESTS_FAKESYSTEMLOCALE_H

// Needs Qt's private headers; suites that have them define TOLVANE_HAVE_QT_PRIVATE.
#ifdef TOLVANE_HAVE_QT_PRIVATE

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/private/qlocale_p.h>

// Stands in for the platform's locale while it lives, answering only the question of the
// interface languages; Qt takes the rest from the locale the suite runs in.
class FakeSystemLocale : public QSystemLocale
{
public:
    explicit FakeSystemLocale(const QStringList &languages) : m_languages(languages) { }

    QVariant query(QueryType type, QVariant in) const override
    {
        if (type == UILanguages)
            return m_languages;
        return QSystemLocale::query(type, in);
    }

private:
    QStringList m_languages;
};

#endif // TOLVANE_HAVE_QT_PRIVATE

#endif // TOLVANE_TESTS_FAKESYSTEMLOCALE_H
