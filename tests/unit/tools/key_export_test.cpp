#include "tools/signature/key_export.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ripemd.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "tests/support/attribute_values.h"
#include "tests/support/big_number.h"
#include "tests/support/hexadecimal.h"
#include "tests/support/project_key.h"
#include "tests/support/random_operands.h"
#include "tools/signature/der_signature.h"

namespace {

using LibcryptoKey = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using Context = std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)>;

LibcryptoKey readKey(const std::string& pem,
                     EVP_PKEY* (*read)(BIO*, EVP_PKEY**, pem_password_cb*, void*)) {
    const std::unique_ptr<BIO, void (*)(BIO*)> input(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), [](BIO* bio) { BIO_free(bio); });
    return {read(input.get(), nullptr, nullptr, nullptr), EVP_PKEY_free};
}

Context contextOf(EVP_PKEY* key) {
    return {EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free};
}

/// What libcrypto signs: the digest with its first byte as the least significant.
Bytes reversedDigest(const Bytes& data) {
    Bytes digest(RIPEMD160_DIGEST_LENGTH);
    RIPEMD160(data.data(), data.size(), digest.data());
    std::reverse(digest.begin(), digest.end());
    return digest;
}

core::CoreInteger integer(const std::string& digits) {
    return BigNumber::fromHexadecimal(digits).toInteger(3);
}

/// 1 for a valid signature, 0 for another.
int verifies(EVP_PKEY* key, const Bytes& data, const SignatureNumbers& numbers) {
    const ByteString der = writeDerSignature(integer(numbers.r), integer(numbers.s));
    const Bytes digest = reversedDigest(data);
    const Context context = contextOf(key);
    EXPECT_EQ(EVP_PKEY_verify_init(context.get()), 1);
    return EVP_PKEY_verify(context.get(), der.data(), der.size(), digest.data(), digest.size());
}

SignatureNumbers signWith(EVP_PKEY* key, const Bytes& data) {
    const Bytes digest = reversedDigest(data);
    const Context context = contextOf(key);
    Bytes der(128);
    std::size_t size = der.size();
    EXPECT_EQ(EVP_PKEY_sign_init(context.get()), 1);
    EXPECT_EQ(EVP_PKEY_sign(context.get(), der.data(), &size, digest.data(), digest.size()), 1);
    der.resize(size);
    const SignatureReading reading = readDerSignature(der);
    EXPECT_FALSE(reading.refusal.has_value());
    return {.r = BigNumber::fromInteger(reading.r).toHexadecimal(),
            .s = BigNumber::fromInteger(reading.s).toHexadecimal()};
}

Bytes bytesParameter(EVP_PKEY* key, const char* name) {
    Bytes bytes(256);
    std::size_t size = 0;
    EXPECT_EQ(EVP_PKEY_get_octet_string_param(key, name, bytes.data(), bytes.size(), &size), 1);
    bytes.resize(size);
    return bytes;
}

BigNumber numberParameter(EVP_PKEY* key, const char* name) {
    BigNumber number;
    BIGNUM* value = number.get();
    EXPECT_EQ(EVP_PKEY_get_bn_param(key, name, &value), 1);
    return number;
}

/// A point without compression, its coordinates in 21 bytes each.
Bytes pointBytes(const std::string& x, const std::string& y) {
    Bytes bytes{0x04};
    for (const std::string& digits : {x, y}) {
        const std::string padded = std::string(42 - digits.size(), '0') + digits;
        const Bytes more = bytesFromHexadecimal(padded);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return bytes;
}

/// The curve of SEC 2 version 2.0, section 3.2, with the key's points.
void expectParameters(EVP_PKEY* made, const ProjectKey& key) {
    EXPECT_EQ(numberParameter(made, OSSL_PKEY_PARAM_EC_P),
              BigNumber::fromHexadecimal("0800000000000000000000000000000000000000C9"));
    EXPECT_EQ(numberParameter(made, OSSL_PKEY_PARAM_EC_A), 1);
    EXPECT_EQ(numberParameter(made, OSSL_PKEY_PARAM_EC_B),
              BigNumber::fromHexadecimal("020A601907B8C953CA1481EB10512F78744A3205FD"));
    EXPECT_EQ(numberParameter(made, OSSL_PKEY_PARAM_EC_ORDER),
              BigNumber::fromHexadecimal(curveOrderDigits));
    EXPECT_EQ(numberParameter(made, OSSL_PKEY_PARAM_EC_COFACTOR), 2);
    EXPECT_EQ(bytesParameter(made, OSSL_PKEY_PARAM_EC_GENERATOR), pointBytes(key.baseX, key.baseY));
    EXPECT_EQ(bytesParameter(made, OSSL_PKEY_PARAM_PUB_KEY), pointBytes(key.publicX, key.publicY));
}

/// What libcrypto writes of a key that it has read.
Bytes privateKeyInfo(EVP_PKEY* key) {
    const std::unique_ptr<PKCS8_PRIV_KEY_INFO, void (*)(PKCS8_PRIV_KEY_INFO*)> info(
        EVP_PKEY2PKCS8(key), PKCS8_PRIV_KEY_INFO_free);
    unsigned char* der = nullptr;
    const int size = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der);
    Bytes bytes(der, der + size);
    OPENSSL_free(der);
    return bytes;
}

/// Keys of which some have short coordinates or scalars.
ProjectKey someKey(int round) {
    const ProjectKey base = keyWithBaseMultiple(randomNumber(21));
    return keyWithScalar(randomNumber(round % 2 == 0 ? 21 : 1 + randomBelow(20)), base.baseX,
                         base.baseY);
}

TEST(ExportPublicKey, GivesLibcryptoAKeyThatVerifies) {
    for (int round = 0; round < 50; ++round) {
        const ProjectKey key = someKey(round);
        AttributeValues attributes = keyAttributes(key);
        attributes.erase(74);
        const KeyExport made = exportPublicKey(projectOf(attributes));
        ASSERT_EQ(made.refusal.value_or("made"), "made");
        const LibcryptoKey read = readKey(made.pem, PEM_read_bio_PUBKEY);
        ASSERT_NE(read, nullptr) << made.pem;
        EXPECT_EQ(EVP_PKEY_public_check(contextOf(read.get()).get()), 1);
        expectParameters(read.get(), key);
        SignatureNumbers numbers = judgeSign(key, someData);
        EXPECT_EQ(verifies(read.get(), someData, numbers), 1);
        EXPECT_EQ(verifies(read.get(), {'o', 't', 'h', 'e', 'r'}, numbers), 0);
        numbers.s = multiplyAdd("1", numbers.s, "1");
        EXPECT_EQ(verifies(read.get(), someData, numbers), 0);
    }
}

TEST(ExportPublicKey, GivesNothingOfTheScalar) {
    const ProjectKey key = someKey(0);
    AttributeValues attributes = keyAttributes(key);
    const std::string pem = exportPublicKey(projectOf(attributes)).pem;
    attributes.erase(74);
    EXPECT_EQ(exportPublicKey(projectOf(attributes)).pem, pem);
    EXPECT_EQ(readKey(pem, PEM_read_bio_PrivateKey), nullptr);
}

TEST(ExportPrivateKey, GivesLibcryptoAKeyThatSigns) {
    for (int round = 0; round < 50; ++round) {
        const ProjectKey key = someKey(round);
        const KeyExport made = exportPrivateKey(projectOf(keyAttributes(key)));
        ASSERT_EQ(made.refusal.value_or("made"), "made");
        // RFC 7468, section 10; libcrypto reads other labels too.
        EXPECT_TRUE(made.pem.starts_with("-----BEGIN PRIVATE KEY-----\n"));
        const LibcryptoKey read = readKey(made.pem, PEM_read_bio_PrivateKey);
        ASSERT_NE(read, nullptr) << made.pem;
        EXPECT_EQ(EVP_PKEY_check(contextOf(read.get()).get()), 1);
        EXPECT_EQ(EVP_PKEY_public_check(contextOf(read.get()).get()), 1);
        expectParameters(read.get(), key);
        EXPECT_EQ(numberParameter(read.get(), OSSL_PKEY_PARAM_PRIV_KEY),
                  BigNumber::fromHexadecimal(key.scalar));
        EXPECT_EQ(made.der, privateKeyInfo(read.get()));
        // Libcrypto keeps the version that it reads; it is 1 (RFC 5915, section 3).
        const Bytes scalar = bytesFromHexadecimal(
            "0201010415" + std::string(42 - key.scalar.size(), '0') + key.scalar);
        EXPECT_NE(std::search(made.der.begin(), made.der.end(), scalar.begin(), scalar.end()),
                  made.der.end());
        EXPECT_TRUE(judgeAccepts(key, someData, signWith(read.get(), someData)));
    }
}

TEST(ExportPrivateKey, TakesAScalarStoredWithZerosAtItsTop) {
    const ProjectKey key = someKey(1);
    AttributeValues attributes = keyAttributes(key);
    const std::string pem = exportPrivateKey(projectOf(attributes)).pem;
    Bytes magnitude = littleEndianBytes(key.scalar);
    magnitude.resize(40);
    attributes[74] = integerValue(320, magnitude);
    EXPECT_EQ(exportPrivateKey(projectOf(attributes)).pem, pem);
}

/// What is wrong with a key of which one attribute has another value, or none.
class KeyExportRefusal : public testing::Test {
protected:
    AttributeValues attributes = keyAttributes(randomProjectKey());

    void expectRefusal(const std::string& refusal) const {
        const ProjectFile project = projectOf(attributes);
        for (const KeyExport& made : {exportPublicKey(project), exportPrivateKey(project)}) {
            EXPECT_EQ(made.refusal, refusal);
            EXPECT_EQ(made.pem, "");
        }
    }

    void expectPrivateRefusal(const std::string& refusal) const {
        const ProjectFile project = projectOf(attributes);
        EXPECT_EQ(exportPublicKey(project).refusal.value_or("made"), "made");
        EXPECT_EQ(exportPrivateKey(project).refusal, refusal);
        EXPECT_EQ(exportPrivateKey(project).pem, "");
    }
};

const std::array<std::pair<std::uint32_t, std::string>, 4> coordinateNames{
    {{72, "attribute 72 (x of the base point) "},
     {73, "attribute 73 (y of the base point) "},
     {75, "attribute 75 (x of the public point) "},
     {76, "attribute 76 (y of the public point) "}}};

TEST_F(KeyExportRefusal, NamesTheCoordinateThatIsAbsent) {
    for (const auto& [id, name] : coordinateNames) {
        attributes = keyAttributes(randomProjectKey());
        attributes.erase(id);
        expectRefusal(name + "is absent");
    }
}

TEST_F(KeyExportRefusal, NamesTheCoordinateOfAnotherDegree) {
    for (const std::uint32_t bits : {1U, 162U, 164U, 512U}) {
        for (const std::uint32_t id : {72U, 73U}) {
            attributes = keyAttributes(randomProjectKey());
            attributes[id] = elementValue(bits, "1");
            expectRefusal("attribute " + std::to_string(id) + " (" + (id == 72 ? "x" : "y") +
                          " of the base point) states " + std::to_string(bits) +
                          (bits == 1 ? " bit" : " bits") + " instead of 163");
        }
        attributes = keyAttributes(randomProjectKey());
        attributes[75] = elementValue(bits, "1");
        attributes[76] = elementValue(bits, "1");
        expectRefusal("attribute 75 (x of the public point) states " + std::to_string(bits) +
                      (bits == 1 ? " bit" : " bits") + " instead of 163");
    }
}

TEST_F(KeyExportRefusal, NamesTheCoordinateWithBitsAboveTheDegree) {
    for (const auto& [id, name] : coordinateNames) {
        for (const char* digits : {"80000000000000000000000000000000000000000",
                                   "800000000000000000000000000000000000000000000000"}) {
            attributes = keyAttributes(randomProjectKey());
            attributes[id] = elementValue(163, digits);
            expectRefusal(name + "has bits at or above the degree of the field");
        }
    }
}

TEST_F(KeyExportRefusal, NamesAScalarThatIsNone) {
    const std::string scalar = "attribute 74 (private scalar) ";
    attributes.erase(74);
    expectPrivateRefusal(scalar + "is absent; a project without it only verifies");
    for (const std::uint32_t bits : {64U, 163U}) {
        attributes[74] = integerValue(bits, Bytes((bits + 7) / 8));
        expectPrivateRefusal(scalar + "is zero");
    }
    for (const Bytes& tooLarge : {integerValue(curveOrderDigits), integerValue(192, Bytes(24, 9)),
                                  integerValue(320, Bytes(40, 0xFF))}) {
        attributes[74] = tooLarge;
        expectPrivateRefusal(scalar + "is not below the order");
    }
    attributes[74] = integerValue(multiplyAdd("-1", "1", curveOrderDigits));
    EXPECT_FALSE(exportPrivateKey(projectOf(attributes)).refusal.has_value());
}

}  // namespace
