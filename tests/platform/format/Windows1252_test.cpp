// The one Windows-1252 table: every byte there and back, and the conversion
// that writes "?" for what the code page lacks.
#include "platform/format/Windows1252.h"

#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

TEST(Windows1252, CadaByteIdaYVuelta)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    const QString texto = fw::DecodificarWindows1252(todos);
    EXPECT_EQ(texto.at(0x80), QChar(0x20AC));
    EXPECT_EQ(texto.at(0xF1), QChar(u'ñ'));
    QByteArray vuelta;
    EXPECT_TRUE(fw::CodificarWindows1252(texto, vuelta));
    EXPECT_EQ(vuelta, todos);
    EXPECT_EQ(fw::CodificarWindows1252Sustituyendo(texto), todos);
}

TEST(Windows1252, LoQueFaltaEsInterrogacion)
{
    const struct {
        QString Texto;
        QByteArray Bytes;
        bool Completo;
    } casos[] = {
        {QStringLiteral("Año 10 € “x”"), QByteArray("A\xF1o 10 \x80 \x93x\x94"), true},
        {QStringLiteral("Ω≠"), QByteArray("??"), false},
        {QString(QChar(0x0080)), QByteArray("?"), false}, // a control the code page puts elsewhere
        {QString::fromUtf8("a\xF0\x9F\x98\x80z"), QByteArray("a?z"), false}, // one character in two units
        {QString(QChar(0xD800)) + u'x', QByteArray("?x"), false}, // a lone surrogate
    };
    for (const auto& c : casos) {
        EXPECT_EQ(fw::CodificarWindows1252Sustituyendo(c.Texto), c.Bytes) << c.Texto.toStdString();
        QByteArray bytes;
        EXPECT_EQ(fw::CodificarWindows1252(c.Texto, bytes), c.Completo) << c.Texto.toStdString();
        // In place, telling in the same pass whether anything was replaced.
        QByteArray enSitio(c.Texto.size(), '\0');
        bool representable = !c.Completo;
        enSitio.truncate(fw::CodificarWindows1252Sustituyendo(QStringView(c.Texto), enSitio.data(), representable));
        EXPECT_EQ(enSitio, c.Bytes) << c.Texto.toStdString();
        EXPECT_EQ(representable, c.Completo) << c.Texto.toStdString();
    }
}

// Long texts are written eight characters at a time while they are their
// own bytes: any character at any place of a long text gives what it gives
// on its own.
TEST(Windows1252, UnTextoLargoDaLoMismoQueCadaCaracterSuelto)
{
    QList<char16_t> caracteres;
    for (char16_t c = 0; c < 0x200; ++c)
        caracteres << c;
    caracteres << 0x20AC << 0x2122 << 0xD800 << 0xFFFF;
    const QString fondo = QStringLiteral("Revisión periódica número 12 ñandú");
    for (const char16_t c : caracteres)
        for (int lugar : {0, 5, 7, 8, 15, 16, 30}) {
            QString texto = fondo;
            texto.insert(lugar, QChar(c));
            QByteArray esperado;
            bool todos = true;
            for (const QChar q : texto) {
                bool uno = true;
                char b[4];
                esperado.append(b, fw::CodificarWindows1252Sustituyendo(QStringView(&q, 1), b, uno));
                todos &= uno;
            }
            QByteArray bytes(texto.size(), '\0');
            bool representable = !todos;
            bytes.truncate(fw::CodificarWindows1252Sustituyendo(QStringView(texto), bytes.data(), representable));
            ASSERT_EQ(bytes, esperado) << int(c) << " at " << lugar;
            ASSERT_EQ(representable, todos) << int(c) << " at " << lugar;
        }
}
