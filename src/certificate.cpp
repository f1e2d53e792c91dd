/*
 * Turns certificate bytes into values that share one read-only set of fields. Bytes are decoded
 * once, when a certificate is made, and the accessors then only hand out what was stored. Bytes
 * that cannot be read, like a failed allocation, lead to one shared empty instance, so the
 * accessors use d without a check.
 */
#include <tolvane/certificate.h>

#include "certificate_p.h"
#include "cryptography_p.h"
#include "pass_p.h"

namespace Tolvane {

namespace {

std::shared_ptr<const CertificatePrivate> readPrivate(const QByteArray &der)
{
    auto read = std::make_shared<CertificatePrivate>();
    if (!readCertificate(der, &read->fields))
        return CertificatePrivate::empty();
    return read;
}

} // namespace

// The private a certificate falls back to when memory runs out while it is made.
const std::shared_ptr<const CertificatePrivate> &CertificatePrivate::empty()
{
    static const CertificatePrivate instance;
    // Aliases the static instance with no owner: nothing is allocated, so this works when memory
    // has run out, and nothing tries to delete the static.
    static const std::shared_ptr<const CertificatePrivate> shared(std::shared_ptr<const CertificatePrivate>(),
                                                                  &instance);
    return shared;
}

Certificate CertificatePrivate::wrap(CertificateFields fields)
{
    return Certificate(madeOr(
        [&] {
            // Made non-const so that the fields can be moved in; it turns const as it is returned.
            auto made = std::make_shared<CertificatePrivate>();
            made->fields = std::move(fields);
            return std::shared_ptr<const CertificatePrivate>(std::move(made));
        },
        empty()));
}

Certificate::Certificate() : d(CertificatePrivate::empty()) { }

Certificate::Certificate(const QByteArray &der)
    : d(madeOr([&] { return readPrivate(der); }, CertificatePrivate::empty()))
{
}

Certificate::~Certificate() = default;

QVector<Certificate> Certificate::fromData(const QByteArray &data)
{
    return noThrow([&] {
        QVector<Certificate> certificates;
        const QVector<QByteArray> ders = splitCertificates(data);
        for (const QByteArray &der : ders) {
            Certificate certificate(der);
            // Entries that do not decode are dropped; the rest keep their order, duplicates
            // included.
            if (!certificate.isNull())
                certificates.append(certificate);
        }
        return certificates;
    });
}

bool Certificate::isNull() const
{
    // readFields() refuses a certificate without DER, so empty DER marks one that was not read.
    return d->fields.der.isEmpty();
}

QString Certificate::commonName() const
{
    return d->fields.commonName;
}

QString Certificate::organization() const
{
    return d->fields.organization;
}

QString Certificate::passTypeIdentifier() const
{
    return d->fields.userId;
}

QString Certificate::teamIdentifier() const
{
    return d->fields.organizationalUnit;
}

QString Certificate::issuerCommonName() const
{
    return d->fields.issuerCommonName;
}

QString Certificate::serialNumber() const
{
    // Hexadecimal in whole bytes: a serial of 10 reads 0A.
    return d->fields.serialNumber;
}

QDateTime Certificate::notBefore() const
{
    return d->fields.notBefore;
}

QDateTime Certificate::notAfter() const
{
    return d->fields.notAfter;
}

bool Certificate::hasPassTypeExtension() const
{
    return d->fields.passTypeExtension;
}

QByteArray Certificate::sha256Fingerprint() const
{
    return d->fields.sha256;
}

QByteArray Certificate::toDer() const
{
    return d->fields.der;
}

bool Certificate::operator==(const Certificate &other) const
{
    // Copies share a private, which spares comparing bytes; two null certificates are equal.
    return d == other.d || d->fields.der == other.d->fields.der;
}

} // namespace Tolvane
