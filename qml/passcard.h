#ifndef TOLVANE_QML_PASSCARD_H
#define TOLVANE_QML_PASSCARD_H

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>

#include <memory>

QT_BEGIN_NAMESPACE
class QQmlContext;
QT_END_NAMESPACE

namespace TolvaneQml {

class CardSupport;
class DeclarativePassLoader;

/**
 * PassCard in QML: a pass as a wallet shows it, front or back, in one item.
 *
 *     PassCard { width: 320; source: "file:///home/dana/ticket.pkpass" }
 *
 * The card is sized by its width: it is a wallet's card of 320 points scaled to that
 * width, its front at least 1.25 times as tall as wide, its back as tall as its texts
 * need; its implicit width is 320 points and its implicit height follows. A text too long
 * for its place is set smaller, never cut; the issuer's colours are kept where a text can
 * be read in them, else the text is black or white; a barcode is drawn only when it reads
 * back as its bytes; the void or expired stamp covers no primary field. See
 * docs/qml/PassCard.md for every property.
 */
class PassCard : public QQuickItem
{
    Q_OBJECT
    /**
     * The pass shown. Set it to show a pass from elsewhere, which the card does not own;
     * while a source is set, it is the pass read from there, and what was set waits.
     */
    Q_PROPERTY(Tolvane::Pass *pass READ pass WRITE setPass NOTIFY passChanged)
    /** A package to read, as a PassLoader reads it (a local file or a resource). */
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    /** The source read without the wallet's options, as Pass::fromFile() reads it. */
    Q_PROPERTY(bool strict READ isStrict WRITE setStrict NOTIFY strictChanged)
    /** Null without a pass, Ready with one, Error when the source was refused. */
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /** Why the source was refused, as LoadError names it; NoError otherwise. */
    Q_PROPERTY(Tolvane::PassLoader::Error error READ error NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
    /** Shows the back. */
    Q_PROPERTY(bool flipped READ isFlipped WRITE setFlipped NOTIFY flippedChanged)
    /** A change of flipped turns the card over in 280 ms, as a wallet does; false: at once. */
    Q_PROPERTY(bool animated READ isAnimated WRITE setAnimated NOTIFY animatedChanged)
    /** True while the card turns over. */
    Q_PROPERTY(bool turning READ isTurning NOTIFY turningChanged)
    /** A tap turns the card over (besides telling tapped()); false leaves that to the application. */
    Q_PROPERTY(bool flipsOnTap READ flipsOnTap WRITE setFlipsOnTap NOTIFY flipsOnTapChanged)
    /**
     * The device pixels per point its images and barcodes are made for: the window's ratio
     * unless set (reset it to follow the window again).
     */
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio RESET resetDevicePixelRatio NOTIFY
                   devicePixelRatioChanged)
    /** Whether the front shows the pass's barcode. */
    Q_PROPERTY(bool showsBarcodes READ showsBarcodes WRITE setShowsBarcodes NOTIFY showsBarcodesChanged)
    /**
     * Whether the front shows the signature check's verdict: a line for an authentic pass,
     * a warning for a tampered or untrusted one. The check reads every file of the package
     * once, when the pass is first shown.
     */
    Q_PROPERTY(bool showsAuthenticity READ showsAuthenticity WRITE setShowsAuthenticity NOTIFY showsAuthenticityChanged)
    /**
     * The user-interface language of the card's own words ("de", "fr-CA"); empty (the
     * default) for the language the library chose for the pass's texts, else the user's.
     */
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit PassCard(QQuickItem *parent = nullptr);
    ~PassCard() override;

    Tolvane::Pass *pass() const;
    void setPass(Tolvane::Pass *pass);
    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    bool isStrict() const { return m_strict; }
    void setStrict(bool strict);
    Status status() const;
    Tolvane::PassLoader::Error error() const;
    QString errorString() const;
    bool isFlipped() const { return m_flipped; }
    void setFlipped(bool flipped);
    bool isAnimated() const { return m_animated; }
    void setAnimated(bool animated);
    bool isTurning() const { return m_turning; }
    bool flipsOnTap() const { return m_flipsOnTap; }
    void setFlipsOnTap(bool flips);
    qreal devicePixelRatio() const;
    void setDevicePixelRatio(qreal ratio);
    void resetDevicePixelRatio();
    bool showsBarcodes() const { return m_showsBarcodes; }
    void setShowsBarcodes(bool shows);
    bool showsAuthenticity() const { return m_showsAuthenticity; }
    void setShowsAuthenticity(bool shows);
    QString language() const { return m_language; }
    void setLanguage(const QString &language);

Q_SIGNALS:
    void passChanged();
    void sourceChanged();
    void strictChanged();
    void statusChanged();
    void flippedChanged();
    void animatedChanged();
    void turningChanged();
    void flipsOnTapChanged();
    void devicePixelRatioChanged();
    void showsBarcodesChanged();
    void showsAuthenticityChanged();
    void languageChanged();
    /** A tap (a click) on the card, anywhere but on a link or a place of its back. */
    void tapped();
    /** A tap on a link of a back field: an http, https, mailto or tel address. */
    void linkActivated(const QString &link);
    /** A tap on a place of the back: a Location (latitude, longitude, altitude, relevantText). */
    void locationActivated(const QVariant &location);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    friend class CardSupport;

    void showPass();
    void reportStatus(bool always);
    void setTurning(bool turning);
    void makeContent();

    QPointer<Tolvane::Pass> m_given;
    QUrl m_source;
    bool m_strict = false;
    std::unique_ptr<DeclarativePassLoader> m_loader;
    QPointer<Tolvane::Pass> m_shown;
    bool m_flipped = false;
    bool m_animated = true;
    bool m_turning = false;
    bool m_flipsOnTap = true;
    qreal m_devicePixelRatio = 0; // 0: the window's
    qreal m_windowRatio = 1;
    bool m_showsBarcodes = true;
    bool m_showsAuthenticity = true;
    QString m_language;
    bool m_complete = false;
    Status m_reportedStatus = Null;
    CardSupport *m_support = nullptr;
    QPointer<QQmlContext> m_context;
    QPointer<QQuickItem> m_content;
};

} // namespace TolvaneQml

#endif // TOLVANE_QML_PASSCARD_H
