#include "cryptography_p.h"

#include "nothrow_p.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <QtCore/QTime>

#include <ctime>
#include <limits>
#include <new>

namespace Tolvane {

namespace {

struct FreeX509
{
    void operator()(X509 *x) const { X509_free(x); }
};
// Owns its certificates.
struct FreeX509Stack
{
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
// Borrows them.
struct FreeX509List
{
    void operator()(STACK_OF(X509) * s) const { sk_X509_free(s); }
};
struct FreeCms
{
    void operator()(CMS_ContentInfo *cms) const { CMS_ContentInfo_free(cms); }
};
struct FreeBio
{
    void operator()(BIO *bio) const { BIO_free_all(bio); }
};
struct FreeStore
{
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
};
struct FreeStoreContext
{
    void operator()(X509_STORE_CTX *context) const { X509_STORE_CTX_free(context); }
};
struct FreeDigestContext
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct FreeObject
{
    void operator()(ASN1_OBJECT *object) const { ASN1_OBJECT_free(object); }
};
struct FreeNumber
{
    void operator()(BIGNUM *number) const { BN_free(number); }
};
struct FreeOpenSslMemory
{
    void operator()(void *memory) const { OPENSSL_free(memory); }
};

using X509Ptr = std::unique_ptr<X509, FreeX509>;
using X509StackPtr = std::unique_ptr<STACK_OF(X509), FreeX509Stack>;
using X509ListPtr = std::unique_ptr<STACK_OF(X509), FreeX509List>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, FreeCms>;
using BioPtr = std::unique_ptr<BIO, FreeBio>;
using StorePtr = std::unique_ptr<X509_STORE, FreeStore>;
using StoreContextPtr = std::unique_ptr<X509_STORE_CTX, FreeStoreContext>;
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, FreeDigestContext>;
using ObjectPtr = std::unique_ptr<ASN1_OBJECT, FreeObject>;
using NumberPtr = std::unique_ptr<BIGNUM, FreeNumber>;
using OpenSslText = std::unique_ptr<char, FreeOpenSslMemory>;

// Whatever fails in here puts errors on the thread's queue, which Qt's TLS and the
// application read too: each call takes back what it added.
class ErrorQueueMark
{
public:
    ErrorQueueMark() { ERR_set_mark(); }
    ~ErrorQueueMark() { ERR_pop_to_mark(); }
    ErrorQueueMark(const ErrorQueueMark &) = delete;
    ErrorQueueMark &operator=(const ErrorQueueMark &) = delete;
};

// OpenSSL reports a failed allocation as it reports any failure, as often as not without
// an error that says so, and a certificate it could not read would be taken for one that
// is none, a hash it could not make for a file that was changed: its calls are made
// withMemory().

// Apple's marker of a Pass Type ID certificate; its value is the pass type identifier.
const char PassTypeExtensionOid[] = "1.2.840.113635.100.6.1.16";

// Real signatures carry two or three certificates. OpenSSL decodes each one's key as it
// reads a signature, at about 0.14 ms a certificate (x86-64, OpenSSL 3.0), so that the
// 4000 that fit into MaxSignatureSize would take over half a second, and several on a
// phone: a signature that carries more than this is refused before it is decoded.
constexpr int MaxCarriedCertificates = 16;
// Deeper than any CMS signature nests; OpenSSL's own decoder stops at 30.
constexpr int MaxNesting = 32;

// Steps over one element, of definite or indefinite length; false when it is not one.
bool skipElement(const unsigned char *&at, const unsigned char *end, int depth)
{
    long length = 0;
    int tag = 0;
    int tagClass = 0;
    const int header = ASN1_get_object(&at, &length, &tag, &tagClass, long(end - at));
    if (header & 0x80)
        return false;
    if (header == (V_ASN1_CONSTRUCTED | 1)) { // indefinite: elements up to end-of-contents
        if (depth >= MaxNesting)
            return false;
        while (!(end - at >= 2 && at[0] == 0 && at[1] == 0)) {
            if (at >= end || !skipElement(at, end, depth + 1))
                return false;
        }
        at += 2;
        return true;
    }
    at += length;
    return true;
}

// Enters a constructed element of this tag; *contentEnd is null for an indefinite length.
bool enter(const unsigned char *&at, const unsigned char *end, int wantedTag, int wantedClass,
           const unsigned char **contentEnd)
{
    long length = 0;
    int tag = 0;
    int tagClass = 0;
    const int header = ASN1_get_object(&at, &length, &tag, &tagClass, long(end - at));
    if ((header & 0x80) || !(header & V_ASN1_CONSTRUCTED) || tag != wantedTag || tagClass != wantedClass)
        return false;
    *contentEnd = header == (V_ASN1_CONSTRUCTED | 1) ? nullptr : at + length;
    return true;
}

// How many certificates a SignedData carries, read from the structure alone with OpenSSL's
// element reader; at most MaxCarriedCertificates + 1, and -1 when the structure does not
// read (OpenSSL's decoder then says why).
int carriedCertificates(const QByteArray &der)
{
    const auto *at = reinterpret_cast<const unsigned char *>(der.constData());
    const auto *const end = at + der.size();
    const unsigned char *contentEnd = nullptr;
    // ContentInfo { contentType, [0] EXPLICIT SignedData { version, digestAlgorithms,
    // encapContentInfo, [0] IMPLICIT certificates OPTIONAL, ... } }
    if (!enter(at, end, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, &contentEnd) || !skipElement(at, end, 1)
        || !enter(at, end, 0, V_ASN1_CONTEXT_SPECIFIC, &contentEnd)
        || !enter(at, end, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, &contentEnd))
        return -1;
    for (int i = 0; i < 3; ++i) {
        if (!skipElement(at, end, 3))
            return -1;
    }
    const unsigned char *certificatesEnd = nullptr;
    const unsigned char *peek = at;
    if (!enter(peek, end, 0, V_ASN1_CONTEXT_SPECIFIC, &certificatesEnd))
        return 0;
    at = peek;
    int count = 0;
    while (count <= MaxCarriedCertificates) {
        if (certificatesEnd ? at >= certificatesEnd : (end - at >= 2 && at[0] == 0 && at[1] == 0))
            break;
        if (!skipElement(at, certificatesEnd ? certificatesEnd : end, 4))
            return -1;
        ++count;
    }
    return count;
}

// A pass chain is leaf, WWDR, root: the root is not counted, so one intermediate would do.
// Four leave room for an issuer's own hierarchy and keep hostile chains short.
constexpr int MaxIntermediates = 4;

const EVP_MD *digestFor(Authenticity::DigestAlgorithm algorithm)
{
    switch (algorithm) {
    case Authenticity::Sha1:
        return EVP_sha1();
    case Authenticity::Sha256:
        return EVP_sha256();
    case Authenticity::NoDigest:
        break;
    }
    return nullptr;
}

QByteArray derOf(X509 *certificate)
{
    const int length = i2d_X509(certificate, nullptr);
    if (length <= 0)
        return QByteArray();
    QByteArray der(length, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(der.data());
    return i2d_X509(certificate, &out) == length ? der : QByteArray();
}

X509Ptr fromDer(const QByteArray &der)
{
    const auto *in = reinterpret_cast<const unsigned char *>(der.constData());
    X509Ptr certificate(d2i_X509(nullptr, &in, long(der.size())));
    if (!certificate || in != reinterpret_cast<const unsigned char *>(der.constData()) + der.size())
        return nullptr;
    return certificate;
}

QString nameEntry(const X509_NAME *name, int nid)
{
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return QString();
    const ASN1_STRING *data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0)
        return QString();
    const OpenSslText owned(reinterpret_cast<char *>(utf8));
    return QString::fromUtf8(owned.get(), length);
}

QDateTime dateTime(const ASN1_TIME *time)
{
    struct tm parts = {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return QDateTime();
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

bool readFields(X509 *certificate, CertificateFields *fields)
{
    CertificateFields read;
    read.der = derOf(certificate);
    if (read.der.isEmpty())
        return false;
    const X509_NAME *subject = X509_get_subject_name(certificate);
    read.commonName = nameEntry(subject, NID_commonName);
    read.organization = nameEntry(subject, NID_organizationName);
    read.userId = nameEntry(subject, NID_userId);
    read.organizationalUnit = nameEntry(subject, NID_organizationalUnitName);
    read.issuerCommonName = nameEntry(X509_get_issuer_name(certificate), NID_commonName);
    const NumberPtr serial(ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr));
    if (serial) {
        const OpenSslText hex(BN_bn2hex(serial.get()));
        if (hex)
            read.serialNumber = QString::fromLatin1(hex.get());
    }
    read.notBefore = dateTime(X509_get0_notBefore(certificate));
    read.notAfter = dateTime(X509_get0_notAfter(certificate));
    const ObjectPtr marker(OBJ_txt2obj(PassTypeExtensionOid, 1));
    read.passTypeExtension = marker && X509_get_ext_by_OBJ(certificate, marker.get(), -1) >= 0;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &digestLength) == 1)
        read.sha256 = QByteArray(reinterpret_cast<const char *>(digest), int(digestLength));
    *fields = std::move(read);
    return true;
}

bool contains(const STACK_OF(X509) * certificates, const X509 *certificate)
{
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        if (X509_cmp(sk_X509_value(certificates, i), certificate) == 0)
            return true;
    }
    return false;
}

Authenticity::DigestAlgorithm digestAlgorithm(int nid)
{
    switch (nid) {
    case NID_sha1:
        return Authenticity::Sha1;
    case NID_sha256:
        return Authenticity::Sha256;
    default:
        return Authenticity::NoDigest;
    }
}

// The signed signingTime attribute: one attribute of one UTCTime or GeneralizedTime value.
QDateTime signingTime(const CMS_SignerInfo *signer)
{
    const int index = CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1);
    if (index < 0 || CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, index) >= 0)
        return QDateTime();
    X509_ATTRIBUTE *attribute = CMS_signed_get_attr(signer, index);
    if (X509_ATTRIBUTE_count(attribute) != 1)
        return QDateTime();
    const ASN1_TYPE *value = X509_ATTRIBUTE_get0_type(attribute, 0);
    if (!value || (value->type != V_ASN1_UTCTIME && value->type != V_ASN1_GENERALIZEDTIME))
        return QDateTime();
    return dateTime(value->value.asn1_string);
}

// The name of the issuer of the certificate the chain stopped at, for the user.
QString issuerName(X509_STORE_CTX *context)
{
    X509 *stopped = X509_STORE_CTX_get_current_cert(context);
    if (!stopped)
        return QString();
    const X509_NAME *issuer = X509_get_issuer_name(stopped);
    QString name = nameEntry(issuer, NID_commonName);
    const QString unit = nameEntry(issuer, NID_organizationalUnitName);
    if (!unit.isEmpty() && !name.isEmpty())
        name += QStringLiteral(" (") + unit + QLatin1Char(')');
    return name;
}

} // namespace

bool readCertificate(const QByteArray &der, CertificateFields *fields)
{
    const ErrorQueueMark mark;
    return withMemory([&] {
        const X509Ptr certificate = fromDer(der);
        return certificate && readFields(certificate.get(), fields);
    });
}

namespace {

QVector<QByteArray> splitCertificatesWithoutWatch(const QByteArray &data)
{
    QVector<QByteArray> certificates;
    if (data.contains("-----BEGIN")) {
        const BioPtr bio(BIO_new_mem_buf(data.constData(), int(data.size())));
        if (!bio)
            return certificates;
        // Blocks of other kinds (keys, requests) are stepped over; the end of the text ends it.
        while (const X509Ptr certificate{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) {
            const QByteArray der = derOf(certificate.get());
            if (!der.isEmpty())
                certificates.append(der);
        }
        return certificates;
    }
    const auto *at = reinterpret_cast<const unsigned char *>(data.constData());
    const auto *const end = at + data.size();
    while (at < end) {
        const X509Ptr certificate(d2i_X509(nullptr, &at, long(end - at)));
        if (!certificate)
            break;
        const QByteArray der = derOf(certificate.get());
        if (!der.isEmpty())
            certificates.append(der);
    }
    return certificates;
}

} // namespace

QVector<QByteArray> splitCertificates(const QByteArray &data)
{
    const ErrorQueueMark mark;
    return withMemory([&] { return splitCertificatesWithoutWatch(data); });
}

struct Hasher::Context
{
    DigestContextPtr context;
    bool failed = false;
};

Hasher::Hasher(Authenticity::DigestAlgorithm algorithm) : d(std::make_unique<Context>())
{
    const ErrorQueueMark mark;
    withMemory([&] {
        d->context.reset(EVP_MD_CTX_new());
        const EVP_MD *digest = digestFor(algorithm);
        d->failed = !d->context || !digest || EVP_DigestInit_ex(d->context.get(), digest, nullptr) != 1;
        return true;
    });
}

Hasher::~Hasher() = default;

void Hasher::add(const char *data, qint64 size)
{
    if (d->failed || size <= 0)
        return;
    const ErrorQueueMark mark;
    d->failed = withMemory([&] { return EVP_DigestUpdate(d->context.get(), data, std::size_t(size)) != 1; });
}

QByteArray Hasher::result()
{
    if (d->failed)
        return QByteArray();
    const ErrorQueueMark mark;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    d->failed = true;
    if (withMemory([&] { return EVP_DigestFinal_ex(d->context.get(), digest, &length); }) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(length));
}

struct TrustStore::Handles
{
    StorePtr anchors;
    X509StackPtr anchorList;
    X509StackPtr intermediates;
};

TrustStore::TrustStore(const QVector<QByteArray> &anchors, const QVector<QByteArray> &intermediates)
    : d(std::make_unique<Handles>())
{
    const ErrorQueueMark mark;
    // A store that lacks an anchor for want of memory would refuse what it should trust.
    withMemory([&] {
        d->anchors.reset(X509_STORE_new());
        d->anchorList.reset(sk_X509_new_null());
        d->intermediates.reset(sk_X509_new_null());
        if (!d->anchors || !d->anchorList || !d->intermediates)
            return false;
        for (const QByteArray &der : anchors) {
            X509Ptr certificate = fromDer(der);
            if (certificate && X509_STORE_add_cert(d->anchors.get(), certificate.get()) == 1
                && sk_X509_push(d->anchorList.get(), certificate.get()) > 0)
                certificate.release();
        }
        for (const QByteArray &der : intermediates) {
            X509Ptr certificate = fromDer(der);
            if (certificate && sk_X509_push(d->intermediates.get(), certificate.get()) > 0)
                certificate.release();
        }
        return true;
    });
}

TrustStore::~TrustStore() = default;

namespace {

SignatureCheck checkSignatureWithoutWatch(const QByteArray &signature, const QByteArray *manifest,
                                          const TrustStore &trust, const QDateTime &now)
{
    const ErrorQueueMark mark;
    SignatureCheck check;
    const auto refuse = [&check](Authenticity::SignatureState state, SignatureCheck::Detail detail,
                                 const QString &argument = QString()) {
        check.state = state;
        check.detail = detail;
        check.argument = argument;
        return check;
    };

    const int carriedCount = carriedCertificates(signature);
    if (carriedCount > MaxCarriedCertificates)
        return refuse(Authenticity::SignatureUnparseable, SignatureCheck::TooManyCertificates,
                      QString::number(MaxCarriedCertificates));
    // BER with indefinite lengths reads as DER does; nesting and lengths are OpenSSL's to bound.
    const auto *in = reinterpret_cast<const unsigned char *>(signature.constData());
    const CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &in, long(signature.size())));
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return refuse(Authenticity::SignatureUnparseable, SignatureCheck::NotSignedData);
    STACK_OF(CMS_SignerInfo) *signerInfos = CMS_get0_SignerInfos(cms.get());
    const int signerCount = sk_CMS_SignerInfo_num(signerInfos);
    if (signerCount <= 0)
        return refuse(Authenticity::SignerMissing, SignatureCheck::SignerCount, QString::number(0));
    if (signerCount > 1)
        return refuse(Authenticity::SignatureUnparseable, SignatureCheck::SignerCount, QString::number(signerCount));
    CMS_SignerInfo *signerInfo = sk_CMS_SignerInfo_value(signerInfos, 0);

    X509_ALGOR *digestAlgorithmId = nullptr;
    CMS_SignerInfo_get0_algs(signerInfo, nullptr, nullptr, &digestAlgorithmId, nullptr);
    const int digestNid = digestAlgorithmId ? OBJ_obj2nid(digestAlgorithmId->algorithm) : NID_undef;
    check.digest = digestAlgorithm(digestNid);
    if (check.digest == Authenticity::NoDigest) {
        const char *name = digestNid != NID_undef ? OBJ_nid2sn(digestNid) : nullptr;
        return refuse(Authenticity::SignatureUnparseable, SignatureCheck::UnsupportedDigest,
                      name ? QString::fromLatin1(name) : QStringLiteral("unknown"));
    }
    // Without signed attributes the signature covers the content itself: there is no
    // signing time, and no messageDigest to compare with one hash of the manifest.
    if (CMS_signed_get_attr_count(signerInfo) <= 0)
        return refuse(Authenticity::SignatureUnparseable, SignatureCheck::NoSignedAttributes);
    check.signingTime = signingTime(signerInfo);

    const X509StackPtr carried(CMS_get1_certs(cms.get()));
    X509 *signer = nullptr;
    for (int i = 0; carried && i < sk_X509_num(carried.get()) && !signer; ++i) {
        if (CMS_SignerInfo_cert_cmp(signerInfo, sk_X509_value(carried.get(), i)) == 0)
            signer = sk_X509_value(carried.get(), i);
    }
    if (!signer)
        return refuse(Authenticity::SignerMissing, SignatureCheck::NoSignerCertificate);
    readFields(signer, &check.signer);

    if (!manifest)
        return refuse(Authenticity::SignatureDigestMismatch, SignatureCheck::NoManifest);
    ASN1_OCTET_STRING **embedded = CMS_get0_content(cms.get());
    if (embedded && *embedded
        && QByteArray::fromRawData(reinterpret_cast<const char *>(ASN1_STRING_get0_data(*embedded)),
                                   ASN1_STRING_length(*embedded))
            != *manifest)
        return refuse(Authenticity::SignatureDigestMismatch, SignatureCheck::ContentDiffers);
    // One hash of the manifest with the signer's algorithm, however many algorithms the
    // signature's header lists: OpenSSL's own content check would hash it once for each.
    const auto *signedDigest = static_cast<const ASN1_OCTET_STRING *>(
        CMS_signed_get0_data_by_OBJ(signerInfo, OBJ_nid2obj(NID_pkcs9_messageDigest), -3, V_ASN1_OCTET_STRING));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (!signedDigest
        || EVP_Digest(manifest->constData(), std::size_t(manifest->size()), digest, &digestLength,
                      digestFor(check.digest), nullptr)
            != 1
        || ASN1_STRING_length(signedDigest) != int(digestLength)
        || CRYPTO_memcmp(ASN1_STRING_get0_data(signedDigest), digest, digestLength) != 0)
        return refuse(Authenticity::SignatureDigestMismatch, SignatureCheck::DigestDiffers);
    CMS_SignerInfo_set1_signer_cert(signerInfo, signer);
    if (CMS_SignerInfo_verify(signerInfo) != 1)
        return refuse(Authenticity::SignatureDigestMismatch, SignatureCheck::SignatureFails);

    // Nearly every real pass outlives its certificate: the chain is checked as of the
    // moment it was signed, which cannot lie ahead.
    if (check.signingTime.isValid() && now.isValid() && check.signingTime > now)
        return refuse(Authenticity::SignatureUntrusted, SignatureCheck::SignedInFuture);
    const QDateTime at = check.signingTime.isValid() ? check.signingTime : now;
    const qint64 seconds = at.toSecsSinceEpoch();
    if (!at.isValid() || seconds < qint64(std::numeric_limits<time_t>::min())
        || seconds > qint64(std::numeric_limits<time_t>::max()))
        return refuse(Authenticity::SignatureUntrusted, SignatureCheck::ChainFails,
                      QStringLiteral("the signing time cannot be represented"));

    const TrustStore::Handles &handles = trust.handles();
    const X509ListPtr helpers(sk_X509_new_null());
    const StoreContextPtr context(X509_STORE_CTX_new());
    if (!handles.anchors || !helpers || !context)
        return refuse(Authenticity::SignatureUntrusted, SignatureCheck::ChainFails, QStringLiteral("out of memory"));
    for (const STACK_OF(X509) * list : {static_cast<const STACK_OF(X509) *>(carried.get()),
                                        static_cast<const STACK_OF(X509) *>(handles.intermediates.get())}) {
        for (int i = 0; list && i < sk_X509_num(list); ++i) {
            if (sk_X509_push(helpers.get(), sk_X509_value(list, i)) <= 0)
                return refuse(Authenticity::SignatureUntrusted, SignatureCheck::ChainFails,
                              QStringLiteral("out of memory"));
        }
    }
    if (X509_STORE_CTX_init(context.get(), handles.anchors.get(), signer, helpers.get()) != 1)
        return refuse(Authenticity::SignatureUntrusted, SignatureCheck::ChainFails, QStringLiteral("out of memory"));
    X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
    // Pass certificates carry no standard purpose; the signature says which time counts.
    // An anchor is whatever the application trusts, a root or not (a pinned issuer).
    X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_ANY);
    X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
    X509_VERIFY_PARAM_set_depth(parameters, MaxIntermediates);
    X509_VERIFY_PARAM_set_time(parameters, time_t(seconds));
    const bool verified = X509_verify_cert(context.get()) == 1;

    // Up to the anchor: a pinned leaf is trusted with its issuer still after it.
    const STACK_OF(X509) *chain = X509_STORE_CTX_get0_chain(context.get());
    for (int i = 0; chain && i < sk_X509_num(chain); ++i) {
        X509 *certificate = sk_X509_value(chain, i);
        const bool anchor = contains(handles.anchorList.get(), certificate);
        CertificateFields fields;
        if (i == 0)
            fields = check.signer;
        else
            readFields(certificate, &fields);
        check.chain.append(fields);
        check.added.append(i > 0 && !anchor && !contains(carried.get(), certificate));
        if (anchor)
            break;
    }
    if (verified) {
        check.state = Authenticity::SignatureValid;
        check.detail = SignatureCheck::Valid;
        return check;
    }
    const int error = X509_STORE_CTX_get_error(context.get());
    if (error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT || error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY)
        return refuse(Authenticity::ChainIncomplete, SignatureCheck::IssuerNotFound, issuerName(context.get()));
    return refuse(Authenticity::SignatureUntrusted, SignatureCheck::ChainFails,
                  QString::fromLatin1(X509_verify_cert_error_string(error)));
}

} // namespace

SignatureCheck checkSignature(const QByteArray &signature, const QByteArray *manifest, const TrustStore &trust,
                              const QDateTime &now)
{
    return withMemory([&] { return checkSignatureWithoutWatch(signature, manifest, trust, now); });
}

} // namespace Tolvane
