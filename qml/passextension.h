#ifndef TOLVANE_QML_PASSEXTENSION_H
#define TOLVANE_QML_PASSEXTENSION_H

#include <tolvane/authenticity.h>
#include <tolvane/semantictags.h>

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtQml/qqml.h>

namespace Tolvane {
class Pass;
class PassVerifier;
} // namespace Tolvane

namespace TolvaneQml {

/**
 * What QML reads of a Pass (and a BoardingPass) beyond its Qt properties, whose
 * meta-object stays as the library has it: the attached properties of the QML type Pass,
 * made for a pass when QML first reads them, and living as long as the pass. One object
 * serves a pass, whoever asks for it (QML, a PassLoader's authenticity, a PassCard).
 *
 *     Repeater { model: loader.pass.Pass.relevantDates; Text { text: modelData.startDate } }
 *     Text { text: loader.pass.Pass.semantics.eventName }
 *
 * Texts are empty, lists empty, colours invalid and flags false when the pass lacks them,
 * as the library's accessors of the same names give them.
 */
class PassExtension : public QObject
{
    Q_OBJECT
    /** The pass's RelevantDate values (startDate, endDate), as Pass::relevantDates() gives them. */
    Q_PROPERTY(QVariantList relevantDates READ relevantDates CONSTANT)
    /** The root "semantics" as a SemanticTags value: pass.Pass.semantics.venueName. */
    Q_PROPERTY(Tolvane::SemanticTags semantics READ semantics CONSTANT)
    /** UpcomingPassInformationEntry values, in order. */
    Q_PROPERTY(QVariantList upcomingPassInformation READ upcomingPassInformation CONSTANT)
    Q_PROPERTY(QString eventLogoText READ eventLogoText CONSTANT)
    Q_PROPERTY(QColor footerBackgroundColor READ footerBackgroundColor CONSTANT)
    Q_PROPERTY(QStringList preferredStyleSchemes READ preferredStyleSchemes CONSTANT)
    Q_PROPERTY(QString teamIdentifier READ teamIdentifier CONSTANT)
    Q_PROPERTY(bool sharingProhibited READ sharingProhibited CONSTANT)
    Q_PROPERTY(QUrl appLaunchURL READ appLaunchURL CONSTANT)
    /** The App Store ids, as numbers (each below 2^53, so exact in JavaScript). */
    Q_PROPERTY(QVariantList associatedStoreIdentifiers READ associatedStoreIdentifiers CONSTANT)
    Q_PROPERTY(QVariantMap userInfo READ userInfo CONSTANT)
    Q_PROPERTY(bool hasNfcPayload READ hasNfcPayload CONSTANT)
    /** The language whose catalog translates the pass ("de-DE", "en"); empty without one. */
    Q_PROPERTY(QString catalogLanguage READ catalogLanguage CONSTANT)
    /**
     * Whether the pass is what its issuer signed, by the library's default trust (Apple's
     * roots): checked the first time it is read, since that reads every file of the
     * package, and kept for the life of the pass.
     */
    Q_PROPERTY(Tolvane::Authenticity authenticity READ authenticity CONSTANT)

public:
    /** For the pass, which is the extension's parent. */
    explicit PassExtension(QObject *pass);

    /** The one extension of a pass, made when first asked for; null for a null pass. */
    static PassExtension *of(const Tolvane::Pass *pass);

    QVariantList relevantDates() const;
    Tolvane::SemanticTags semantics() const;
    QVariantList upcomingPassInformation() const;
    QString eventLogoText() const;
    QColor footerBackgroundColor() const;
    QStringList preferredStyleSchemes() const;
    QString teamIdentifier() const;
    bool sharingProhibited() const;
    QUrl appLaunchURL() const;
    QVariantList associatedStoreIdentifiers() const;
    QVariantMap userInfo() const;
    bool hasNfcPayload() const;
    QString catalogLanguage() const;
    Tolvane::Authenticity authenticity() const;

    /**
     * The own "semantics" of a field of the pass (a Field value, as pass.backFields gives
     * them); empty for anything else.
     */
    Q_INVOKABLE Tolvane::SemanticTags fieldSemantics(const QVariant &field) const;

private:
    const Tolvane::Pass *m_pass;
    mutable Tolvane::Authenticity m_authenticity; // Unverified until asked for
};

/**
 * The verifier the module checks passes with: the library's bundled trust, read once for
 * every loader, extension and card of the process.
 */
const Tolvane::PassVerifier &bundledVerifier();

/**
 * Registered as the extension of the QML types Pass and BoardingPass, which is where Qt
 * takes a type's attached properties from; it adds nothing of its own. (An extension's
 * properties would reach only the objects that QML creates, and passes come from the
 * library.)
 */
class PassAttachment : public QObject
{
    Q_OBJECT

public:
    explicit PassAttachment(QObject *parent);

    /** The PassExtension of a pass. */
    static PassExtension *qmlAttachedProperties(QObject *pass);
};

} // namespace TolvaneQml

QML_DECLARE_TYPEINFO(TolvaneQml::PassAttachment, QML_HAS_ATTACHED_PROPERTIES)

#endif // TOLVANE_QML_PASSEXTENSION_H
