/*
 * Builds X.509 certificates and CMS signatures in memory with OpenSSL. A Subject and a Key go
 * through make(), which selfSigned() and issued() share, and come out as an Identity whose
 * certificate is plain DER; fromDer() parses it again wherever OpenSSL needs an object. sign()
 * opens a partial CMS structure, adds the signers and their attributes, and only then lets the
 * content pass and the signatures be made. A failure while building or reading a certificate
 * aborts the process, whereas a refusal by the CMS calls gives an empty array. Keys live in
 * function statics, so repeated requests share one key.
 */
#include "testpki.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace TestPki {

namespace {

// Aborts instead of reporting an error, so callers can use a result right after its check without
// a failure path of their own.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "TestPki: %s failed\n", what);
    std::abort();
}

// The free function is a template argument, so the deleter holds no state. unique_ptr does not
// call it for a null pointer.
template<typename T, void (*Free)(T *)> struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;
using TimePtr = std::unique_ptr<ASN1_TIME, Deleter<ASN1_TIME, ASN1_TIME_free>>;
using ObjectPtr = std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT, ASN1_OBJECT_free>>;
using OctetsPtr = std::unique_ptr<ASN1_OCTET_STRING, Deleter<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free>>;

// Frees the certificates along with the stack, so whatever is pushed must be a reference that the
// stack may own.
void freeStack(STACK_OF(X509) * stack)
{
    sk_X509_pop_free(stack, X509_free);
}
using StackPtr = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeStack>>;

X509Ptr fromDer(const QByteArray &der)
{
    // d2i_X509 advances the pointer it is given, hence a separate variable.
    const auto *in = reinterpret_cast<const unsigned char *>(der.constData());
    X509Ptr certificate(d2i_X509(nullptr, &in, long(der.size())));
    if (!certificate)
        fail("reading a certificate");
    return certificate;
}

QByteArray toDer(X509 *certificate)
{
    // With a null pointer OpenSSL allocates the buffer itself. The QByteArray copies the bytes, so
    // the buffer can go back through OPENSSL_free straight after.
    unsigned char *out = nullptr;
    const int length = i2d_X509(certificate, &out);
    if (length <= 0)
        fail("writing a certificate");
    const QByteArray der(reinterpret_cast<const char *>(out), length);
    OPENSSL_free(out);
    return der;
}

// From text, so that dates after 2038 work where time_t has 32 bits: UTCTime up to 2049,
// GeneralizedTime after, as RFC 5280 has it.
TimePtr asn1Time(const QDateTime &when)
{
    TimePtr time(ASN1_TIME_new());
    // 2020-01-01 00:00 UTC becomes "20200101000000Z", which OpenSSL then shortens to the two-digit
    // year of UTCTime. An invalid date gives just "Z", which is refused and aborts.
    const QByteArray text = when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + 'Z';
    if (!time || ASN1_TIME_set_string_X509(time.get(), text.constData()) != 1)
        fail("setting a time");
    return time;
}

void addEntry(X509_NAME *name, int nid, const QString &value)
{
    // An unset part of the Subject leaves no entry at all, rather than an empty one.
    if (value.isEmpty())
        return;
    const QByteArray utf8 = value.toUtf8();
    // The -1 and 0 append the entry as a name component of its own, so the order of calls in
    // make() is the order in the encoded name.
    if (X509_NAME_add_entry_by_NID(name, nid, MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(utf8.constData()),
                                   int(utf8.size()), -1, 0)
        != 1)
        fail("naming a subject");
}

void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    // The context is where computed values come from: "hash" reads the public key of the
    // certificate, and "keyid:always" reads the subject key identifier of the issuer. The public
    // key must therefore be set before these extensions are added.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    const ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    if (!extension || X509_add_ext(certificate, extension.get(), -1) != 1)
        fail("adding an extension");
}

// Apple's marker: the pass type identifier as a DER UTF8String.
void addPassTypeMarker(X509 *certificate, const QString &identifier)
{
    // The value is tag 0x0C, one length byte and the text: a six-byte identifier gives 0C 06 and
    // the six bytes. A single length byte is DER's short form, which covers lengths up to 127.
    const QByteArray utf8 = identifier.toUtf8();
    QByteArray value;
    value.append(char(0x0C)).append(char(utf8.size())).append(utf8);
    const ObjectPtr oid(OBJ_txt2obj("1.2.840.113635.100.6.1.16", 1));
    OctetsPtr octets(ASN1_OCTET_STRING_new());
    ASN1_OCTET_STRING_set(octets.get(), reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()));
    const ExtensionPtr extension(X509_EXTENSION_create_by_OBJ(nullptr, oid.get(), 0, octets.get()));
    if (!extension || X509_add_ext(certificate, extension.get(), -1) != 1)
        fail("adding the pass type marker");
}

// Makes and signs one certificate. Without an issuer and issuer key it names itself as issuer and
// signs with its own key. The issuer pointers are only borrowed for the call.
Identity make(const Subject &subject, const Key &key, X509 *issuer, EVP_PKEY *issuerKey, long serial)
{
    X509Ptr certificate(X509_new());
    if (!certificate)
        fail("making a certificate");
    // Versions count from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    // This name belongs to the certificate: entries added to it land there directly, and it must
    // not be freed.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    addEntry(name, NID_userId, subject.userId);
    addEntry(name, NID_commonName, subject.commonName);
    addEntry(name, NID_organizationalUnitName, subject.organizationalUnit);
    addEntry(name, NID_organizationName, subject.organization);
    addEntry(name, NID_countryName, subject.country);
    X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509_set1_notBefore(certificate.get(), asn1Time(subject.notBefore).get());
    X509_set1_notAfter(certificate.get(), asn1Time(subject.notAfter).get());
    auto *publicKey = static_cast<EVP_PKEY *>(key.handle());
    X509_set_pubkey(certificate.get(), publicKey);
    X509 *signer = issuer ? issuer : certificate.get();
    addExtension(certificate.get(), signer, NID_basic_constraints,
                 subject.ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    addExtension(certificate.get(), signer, NID_key_usage,
                 subject.ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
    // A self-signed certificate goes without this identifier. An issuer made here can supply it,
    // because make() gives its certificates a subject key identifier.
    if (issuer)
        addExtension(certificate.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (subject.passTypeExtension)
        addPassTypeMarker(certificate.get(), subject.userId);
    // Signing comes last because the signature covers the names, dates, key and extensions; a
    // change after it would invalidate the certificate.
    if (X509_sign(certificate.get(), issuerKey ? issuerKey : publicKey, EVP_sha256()) <= 0)
        fail("signing a certificate");
    return Identity{toDer(certificate.get()), key};
}

} // namespace

Key Key::rsa()
{
    // Generated on the first call only. Later calls return copies whose shared_ptr points to the
    // same key, and the deleter casts back because the pointer is stored as void.
    static const Key key = [] {
        Key made;
        made.m_key
            = std::shared_ptr<void>(EVP_RSA_gen(2048), [](void *k) { EVP_PKEY_free(static_cast<EVP_PKEY *>(k)); });
        if (!made.m_key)
            fail("making an RSA key");
        return made;
    }();
    return key;
}

Key Key::ec(int which)
{
    // Each number gets its own key on first use: ec(0) twice is the same key, ec(1) another.
    // operator[] inserts an empty Key, which the null check below then fills.
    static std::map<int, Key> keys;
    Key &key = keys[which];
    if (!key.m_key) {
        key.m_key
            = std::shared_ptr<void>(EVP_EC_gen("P-256"), [](void *k) { EVP_PKEY_free(static_cast<EVP_PKEY *>(k)); });
        if (!key.m_key)
            fail("making an EC key");
    }
    return key;
}

Identity selfSigned(const Subject &subject, const Key &key)
{
    // Serial 1 stays clear of the default of 2 that issued() uses.
    return make(subject, key, nullptr, nullptr, 1);
}

Identity issued(const Subject &subject, const Key &key, const Identity &issuer, long serial)
{
    // Whether the issuer is a CA is not checked here or in make(), so a chain below a leaf can be
    // made too.
    const X509Ptr issuerCertificate = fromDer(issuer.der);
    return make(subject, key, issuerCertificate.get(), static_cast<EVP_PKEY *>(issuer.key.handle()), serial);
}

// The marker extension takes its text from userId, so both carry the same identifier. Dates,
// country and the non-CA default stay as Subject sets them.
Subject passTypeSubject(const QString &passTypeIdentifier, const QString &teamIdentifier)
{
    Subject subject;
    subject.commonName = QStringLiteral("Pass Type ID: ") + passTypeIdentifier;
    subject.userId = passTypeIdentifier;
    subject.organizationalUnit = teamIdentifier;
    subject.organization = QStringLiteral("Test Issuer Ltd");
    subject.passTypeExtension = true;
    return subject;
}

// Signs with each signer in turn, using one digest and one set of flags for all. A certificate
// that cannot be parsed still aborts, through fromDer().
QByteArray sign(const QByteArray &content, const Identity &signer, const SignOptions &options)
{
    StackPtr extra(sk_X509_new_null());
    for (const QByteArray &der : options.certificates) {
        X509Ptr certificate = fromDer(der);
        // release() hands the certificate to the stack, which frees it at the end; CMS_sign takes
        // references of its own.
        sk_X509_push(extra.get(), certificate.release());
    }
    // CMS_PARTIAL keeps the structure open, so that signers and attributes can still be added.
    // CMS_BINARY prevents line ending conversion, which would change the bytes being signed.
    const unsigned int flags = CMS_BINARY | CMS_PARTIAL | (options.embedContent ? 0 : CMS_DETACHED)
        | (options.indefiniteLengths ? CMS_STREAM : 0);
    CmsPtr cms(CMS_sign(nullptr, nullptr, extra.get(), nullptr, flags));
    if (!cms)
        return QByteArray();
    const EVP_MD *digest = options.digest == Digest::Sha1 ? EVP_sha1()
        : options.digest == Digest::Sha256                ? EVP_sha256()
                                                          : EVP_sha512();
    unsigned int signerFlags = CMS_BINARY | CMS_NOSMIMECAP | CMS_PARTIAL;
    if (options.keyIdentifier)
        signerFlags |= CMS_USE_KEYID;
    if (options.noAttributes)
        signerFlags |= CMS_NOATTR;
    // The flags are shared, so this leaves out the certificates of alsoSignedBy as well. Those in
    // options.certificates are still carried.
    if (!options.withSignerCertificate)
        signerFlags |= CMS_NOCERTS;
    QVector<Identity> signers = {signer};
    signers += options.alsoSignedBy;
    for (const Identity &one : signers) {
        const X509Ptr certificate = fromDer(one.der);
        CMS_SignerInfo *info = CMS_add1_signer(cms.get(), certificate.get(), static_cast<EVP_PKEY *>(one.key.handle()),
                                               digest, signerFlags);
        if (!info)
            return QByteArray();
        // The time is itself a signed attribute, so it has to be in place before the signature is
        // made, and it has no place when attributes are turned off.
        if (options.signingTime.isValid() && !options.noAttributes) {
            // UTCTime up to 2049, as Apple's tools write it, GeneralizedTime after.
            const TimePtr time = asn1Time(options.signingTime);
            if (CMS_signed_add1_attr_by_NID(info, NID_pkcs9_signingTime, ASN1_STRING_type(time.get()), time.get(), -1)
                != 1)
                return QByteArray();
        }
    }
    // The BIO reads from content without copying it, so content must stay alive until the signing
    // is done.
    const BioPtr data(BIO_new_mem_buf(content.constData(), int(content.size())));
    if (options.indefiniteLengths) {
        // Streamed out: the signing happens as the content passes, the lengths stay open.
        const BioPtr out(BIO_new(BIO_s_mem()));
        // CMS_PARTIAL is cleared because this call completes the structure.
        if (i2d_CMS_bio_stream(out.get(), cms.get(), data.get(), int(flags | CMS_STREAM) & ~CMS_PARTIAL) != 1)
            return QByteArray();
        char *bytes = nullptr;
        // The pointer leads into the BIO's own memory, so the bytes are copied before the BIO goes
        // and are not freed here.
        const long length = BIO_get_mem_data(out.get(), &bytes);
        return QByteArray(bytes, int(length));
    }
    // Digests the content and makes the signatures, so nothing signed may be added afterwards.
    if (CMS_final(cms.get(), data.get(), nullptr, flags & ~CMS_PARTIAL) != 1)
        return QByteArray();
    unsigned char *out = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &out);
    if (length <= 0)
        return QByteArray();
    const QByteArray der(reinterpret_cast<const char *>(out), length);
    OPENSSL_free(out);
    return der;
}

QString pem(const QByteArray &der)
{
    const X509Ptr certificate = fromDer(der);
    const BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificate.get());
    char *text = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &text);
    return QString::fromLatin1(text, int(length));
}

// Lengths below 0x80 take one byte, so empty content gives 00. Longer ones take a count byte and
// the length, high byte first: 300 is 0x012C, so the header is 82 01 2C.
QByteArray der(quint8 tag, const QByteArray &content)
{
    QByteArray length;
    for (qint64 n = content.size(); n > 0; n >>= 8)
        length.prepend(char(n & 0xFF));
    const QByteArray header = content.size() < 0x80 ? QByteArray(1, char(content.size()))
                                                    : QByteArray(1, char(0x80 | length.size())) + length;
    return char(tag) + header + content;
}

// One 11-byte identifier repeated 90000 times makes 990000 bytes, or 0x0F1B30, so der() writes the
// length as 83 0F 1B 30. The set of signers at the end is empty. Nesting is built from the inside
// out, since each der() call needs its finished content to know the length.
QByteArray manyDigestAlgorithms()
{
    const QByteArray sha1 = QByteArray::fromHex("300906052b0e03021a0500");
    const QByteArray algorithms = der(0x31, sha1.repeated(90000));
    const QByteArray signedData
        = der(0x30,
              QByteArray::fromHex("020101") + algorithms + der(0x30, QByteArray::fromHex("06092a864886f70d010701"))
                  + der(0x31, QByteArray()));
    return der(0x30, QByteArray::fromHex("06092a864886f70d010702") + der(0xA0, signedData));
}

} // namespace TestPki
