// Secrets kept encrypted under a key outside the databases: round trips,
// the key file made private on first use, values of another key, values
// written before they were encrypted, and the Name=Value routines.
#include "data/SecretosCifrados.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exercises the encryption of secrets through both sources of the key: a file below
// XDG_CONFIG_HOME and the FORNWIX_CLAVE_SECRETOS variable. Each test gets its own temporary
// configuration folder, so the key file starts out absent, and the fixture puts the variables back
// in order afterwards. One test follows a value from the file's key to the environment's; the
// other passes single values and then a whole settings text through the routines.
class SecretosCifradosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configuracion.isValid());
        configAnterior = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configuracion.path().toUtf8());
        // A key inherited from the shell would replace the file's, and the first test needs the
        // file.
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
    }
    void TearDown() override
    {
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        // qgetenv gives the same empty array for an unset and an empty variable, so both come back
        // as unset.
        if (configAnterior.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configAnterior);
    }
    QTemporaryDir configuracion;
    QByteArray configAnterior;
};

TEST_F(SecretosCifradosTest, AValueRoundTripsUnderAPrivateKeyFileMadeOnFirstUse)
{
    const QString archivo = configuracion.path() + QStringLiteral("/fornwix/secretos.clave");
    EXPECT_EQ(DescifrarSecreto(QStringLiteral("cifrado:v1:AAAA")), QString()); // no key yet: nothing
    EXPECT_FALSE(QFile::exists(archivo));
    const QString cifrado = CifrarSecreto(QStringLiteral("clave ñ'1"));
    EXPECT_TRUE(EsSecretoCifrado(cifrado));
    EXPECT_FALSE(cifrado.contains(QLatin1String("clave")));
    EXPECT_NE(CifrarSecreto(QStringLiteral("clave ñ'1")), cifrado); // a new nonce each time
    EXPECT_EQ(DescifrarSecreto(cifrado), QStringLiteral("clave ñ'1"));
    ASSERT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(QFileInfo(archivo).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QFileInfo(archivo).size(), 32);

    // The environment's key replaces the file's: the old value is unreadable.
    qputenv("FORNWIX_CLAVE_SECRETOS", "otra clave");
    EXPECT_EQ(DescifrarSecreto(cifrado), QString());
    const QString otro = CifrarSecreto(QStringLiteral("x"));
    EXPECT_EQ(DescifrarSecreto(otro), QStringLiteral("x"));
    // A damaged value decrypts to nothing.
    QString danado = otro;
    // The new character differs from the old one whatever the nonce produced: "A" becomes "B", and
    // anything else becomes "A".
    danado[danado.size() - 3] = danado[danado.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_EQ(DescifrarSecreto(danado), QString());
}

TEST_F(SecretosCifradosTest, EmptyAndClearValuesAndTheLinesOfASettingsText)
{
    qputenv("FORNWIX_CLAVE_SECRETOS", "pruebas");
    EXPECT_EQ(CifrarSecreto(QString()), QString());
    EXPECT_EQ(DescifrarSecreto(QStringLiteral("en claro")), QStringLiteral("en claro"));

    const QStringList nombres{QStringLiteral("ClaveAccesoSMTP"), QStringLiteral("ChatGPTAPIKey")};
    const QString lineas =
        QStringLiteral("ServidorSMTP=smtp\r\nclaveaccesosmtp=abc=1\r\nChatGPTAPIKey=\r\nLangModel=gpt\r\n");
    // The names match without regard to case, the line keeping its own spelling, and a value
    // starts after the first "=": here it is "abc=1".
    const QString cifradas = CifrarValoresSecretos(lineas, nombres);
    EXPECT_FALSE(cifradas.contains(QLatin1String("abc=1")));
    EXPECT_TRUE(cifradas.startsWith(QLatin1String("ServidorSMTP=smtp\r\nclaveaccesosmtp=cifrado:v1:")));
    EXPECT_TRUE(cifradas.endsWith(QLatin1String("\r\nChatGPTAPIKey=\r\nLangModel=gpt\r\n")));
    EXPECT_EQ(DescifrarValoresSecretos(cifradas, nombres), lineas);
    // The mask has eight asterisks for a value of five characters, while an empty value stays
    // visibly empty.
    EXPECT_EQ(EnmascararValoresSecretos(cifradas, nombres),
              QStringLiteral("ServidorSMTP=smtp\r\nclaveaccesosmtp=********\r\nChatGPTAPIKey=\r\nLangModel=gpt\r\n"));
}

} // namespace
