/*
 * Gives QML read access to values of a pass that are not among its Qt properties. QML's attached
 * lookup enters through PassAttachment, which hands a real pass to PassExtension::of() and so gets
 * the one extension that is a child of that pass. The accessors then forward to the pass, or
 * return an empty value when the extension's object is no pass. Only the signature verdict is
 * stored here; the rest is asked of the pass at each read.
 */
#include "passextension.h"

#include "variantlist.h"

#include <tolvane/field.h>
#include <tolvane/pass.h>
#include <tolvane/passverifier.h>
#include <tolvane/relevantdate.h>
#include <tolvane/upcomingpassinformationentry.h>

namespace TolvaneQml {

// The cast leaves m_pass null for an object of another type, which is why each accessor that reads
// it tests it first.
PassExtension::PassExtension(QObject *pass) : QObject(pass), m_pass(qobject_cast<const Tolvane::Pass *>(pass)) { }

PassExtension *PassExtension::of(const Tolvane::Pass *pass)
{
    if (!pass)
        return nullptr;
    // The pass's own child list is the record of its extension, so no separate table needs
    // clearing when a pass is deleted. Call this in the pass's thread: QObject refuses a child
    // made in a different one.
    if (auto *found = pass->findChild<PassExtension *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    // A child of the pass, as QML makes its attached objects: it goes with the pass.
    return new PassExtension(const_cast<Tolvane::Pass *>(pass));
}

QVariantList PassExtension::relevantDates() const
{
    return m_pass ? variantList(m_pass->relevantDates()) : QVariantList();
}

Tolvane::SemanticTags PassExtension::semantics() const
{
    return m_pass ? m_pass->semantics() : Tolvane::SemanticTags();
}

QVariantList PassExtension::upcomingPassInformation() const
{
    return m_pass ? variantList(m_pass->upcomingPassInformation()) : QVariantList();
}

QString PassExtension::eventLogoText() const
{
    return m_pass ? m_pass->eventLogoText() : QString();
}

QColor PassExtension::footerBackgroundColor() const
{
    return m_pass ? m_pass->footerBackgroundColor() : QColor();
}

QStringList PassExtension::preferredStyleSchemes() const
{
    return m_pass ? m_pass->preferredStyleSchemes() : QStringList();
}

QString PassExtension::teamIdentifier() const
{
    return m_pass ? m_pass->teamIdentifier() : QString();
}

bool PassExtension::sharingProhibited() const
{
    return m_pass && m_pass->sharingProhibited();
}

QUrl PassExtension::appLaunchURL() const
{
    return m_pass ? m_pass->appLaunchURL() : QUrl();
}

// A double is exact up to 2^53: 9007199254740992 survives, while 9007199254740993 would come out
// as 9007199254740992.
QVariantList PassExtension::associatedStoreIdentifiers() const
{
    QVariantList list;
    if (!m_pass)
        return list;
    const QVector<qint64> identifiers = m_pass->associatedStoreIdentifiers();
    list.reserve(identifiers.size());
    // As doubles: JavaScript has no 64-bit integers, and the library keeps to 2^53.
    for (const qint64 identifier : identifiers)
        list.append(double(identifier));
    return list;
}

QVariantMap PassExtension::userInfo() const
{
    return m_pass ? m_pass->userInfo().toVariantMap() : QVariantMap();
}

bool PassExtension::hasNfcPayload() const
{
    return m_pass && m_pass->hasNfcPayload();
}

QString PassExtension::catalogLanguage() const
{
    return m_pass ? m_pass->catalogLanguage() : QString();
}

Tolvane::Authenticity PassExtension::authenticity() const
{
    // Unverified doubles as the mark for "not checked yet": any other verdict is returned from
    // then on without another check.
    if (m_pass && m_authenticity.verdict() == Tolvane::Authenticity::Unverified)
        m_authenticity = bundledVerifier().verify(m_pass);
    return m_authenticity;
}

Tolvane::SemanticTags PassExtension::fieldSemantics(const QVariant &field) const
{
    // The type must match exactly, as nothing is converted: an invalid variant or a map gives
    // empty tags.
    if (field.userType() != qMetaTypeId<Tolvane::Field>())
        return Tolvane::SemanticTags();
    return qvariant_cast<Tolvane::Field>(field).semantics();
}

const Tolvane::PassVerifier &bundledVerifier()
{
    // Built at the first call, and by one thread only if several arrive together.
    static const Tolvane::PassVerifier verifier;
    return verifier;
}

PassAttachment::PassAttachment(QObject *parent) : QObject(parent) { }

PassExtension *PassAttachment::qmlAttachedProperties(QObject *pass)
{
    if (const auto *known = qobject_cast<const Tolvane::Pass *>(pass))
        return PassExtension::of(known);
    // An object that is no pass still gets an extension, so QML reads empty values from it instead
    // of failing on null.
    return new PassExtension(pass);
}

} // namespace TolvaneQml
