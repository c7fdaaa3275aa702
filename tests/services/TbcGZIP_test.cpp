// gzip files checked by the gzip tool itself.
#include "platform/services/TbcGZIP.h"
#include "tests/services/HerramientasPrueba.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fw::services;
using namespace fw::test;

// Passes files between the compressor under test and the gzip command in both directions, so that
// neither is judged only by its own output. Success is an empty returned string; failure is a text
// that starts with "Error:" and leaves no destination file. Each test works in its own temporary
// folder, and the steps that prepare input use ASSERT, because the checks after them mean nothing
// without that input.
TEST(TbcGZIP, ComprimirPasaGzipTYVuelveEntero)
{
    QTemporaryDir dir;
    QByteArray datos;
    // A random number on each line keeps the data from being pure repetition. A line is at most 24
    // bytes, so about 1.2 MB in all, and it must still shrink to under half.
    for (int i = 0; i < 50000; ++i)
        datos +=
            "línea " + QByteArray::number(i) + " " + QByteArray::number(QRandomGenerator::global()->generate()) + "\n";
    ASSERT_TRUE(EscribirArchivoPrueba(dir.filePath("datos.xml"), datos));
    TbcGZIP gz;
    EXPECT_EQ(gz.ComprimirArchivo(dir.filePath("datos.xml"), dir.filePath("datos.xml.gz")), QString());
    EXPECT_EQ(EjecutarHerramienta("gzip", {"-t", dir.filePath("datos.xml.gz")}).Codigo, 0);
    EXPECT_EQ(EjecutarHerramienta("gzip", {"-dc", dir.filePath("datos.xml.gz")}).Salida, datos);
    EXPECT_LT(QFileInfo(dir.filePath("datos.xml.gz")).size(), datos.size() / 2);

    // And what gzip makes, we read.
    ASSERT_TRUE(EscribirArchivoPrueba(dir.filePath("otro.txt"), "texto de gzip\n"));
    // With -k gzip keeps otro.txt and writes otro.txt.gz beside it, the file read next.
    ASSERT_EQ(EjecutarHerramienta("gzip", {"-k", dir.filePath("otro.txt")}).Codigo, 0);
    EXPECT_EQ(gz.DescomprimirArchivo(dir.filePath("otro.txt.gz"), dir.filePath("otro.out")), QString());
    EXPECT_EQ(LeerArchivoPrueba(dir.filePath("otro.out")), "texto de gzip\n");
    EXPECT_EQ(gz.DescomprimirArchivo(dir.filePath("datos.xml.gz"), dir.filePath("datos.out")), QString());
    EXPECT_EQ(LeerArchivoPrueba(dir.filePath("datos.out")), datos);
}

TEST(TbcGZIP, FallosEmpiezanPorError)
{
    QTemporaryDir dir;
    TbcGZIP gz;
    ASSERT_TRUE(EscribirArchivoPrueba(dir.filePath("plano.txt"), "no comprimido"));
    ASSERT_TRUE(EscribirArchivoPrueba(dir.filePath("a.txt"), QByteArray(100000, 'a') + "fin"));
    ASSERT_EQ(gz.ComprimirArchivo(dir.filePath("a.txt"), dir.filePath("a.gz")), QString());
    const QByteArray entero = LeerArchivoPrueba(dir.filePath("a.gz"));
    // A gzip file ends in 8 bytes of checksum and length, so cutting 10 also takes the last 2
    // bytes of compressed data.
    ASSERT_TRUE(EscribirArchivoPrueba(dir.filePath("cortado.gz"), entero.left(entero.size() - 10)));
    struct TCaso {
        QString Resultado;
        QString Destino;
    };
    // The four calls run while this list is built; the loop below only looks at what they returned
    // and left on disk.
    const QList<TCaso> casos = {
        {gz.ComprimirArchivo(dir.filePath("no-existe"), dir.filePath("x.gz")), dir.filePath("x.gz")},
        {gz.DescomprimirArchivo(dir.filePath("plano.txt"), dir.filePath("p.out")), dir.filePath("p.out")},
        {gz.DescomprimirArchivo(dir.filePath("cortado.gz"), dir.filePath("c.out")), dir.filePath("c.out")},
        {gz.ComprimirArchivo(dir.filePath("a.txt"), dir.filePath("no/hay/carpeta.gz")),
         dir.filePath("no/hay/carpeta.gz")},
    };
    for (const TCaso& c : casos) {
        EXPECT_TRUE(c.Resultado.startsWith("Error:")) << c.Resultado.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.Destino)) << c.Destino.toStdString();
    }
}
