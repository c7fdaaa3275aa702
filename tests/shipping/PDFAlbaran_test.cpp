// The delivery note as a PDF for a carrier's paperless documents: printed by
// the note listing on its preset, straight to the file, sound for qpdf,
// showing the note's number; nothing for a user without the listing.
#include "tests/shipping/ProgramaEnviosFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "shipping/carriers/DatosExpedicion.h"

#include <QDir>

namespace pdfAlbaranTest {

class PDFAlbaranTest : public ProgramaEnviosTest { };

TEST_F(PDFAlbaranTest, TheNoteIsPrintedByItsListingIntoAPdfGivenInBase64)
{
    const QString b64 = TMDServiciosWebDatos::ObtenerPDFAlbaran(1234);
    ASSERT_FALSE(b64.isEmpty());
    EXPECT_FALSE(b64.contains(u'\n'));
    const QString texto = TextoPdf(QByteArray::fromBase64(b64.toLatin1()), carpeta.filePath(QStringLiteral("a.pdf")));
    EXPECT_TRUE(texto.contains(QLatin1String("1234"))) << texto.toStdString();
    // The file is gone from the temporary folder and the preset forgotten.
    EXPECT_TRUE(QDir(ConfiguracionPrograma().DirectorioTemporal())
                    .entryList({QStringLiteral("*_1234.pdf")}, QDir::Files)
                    .isEmpty());
}

class PDFAlbaranSinDerechoTest : public ProgramaEnviosTest {
protected:
    QString NoAccesibles() const override { return QStringLiteral("Listado de Albaranes"); }
};

TEST_F(PDFAlbaranSinDerechoTest, AUserWithoutTheListingGetsNothing)
{
    EXPECT_EQ(TMDServiciosWebDatos::ObtenerPDFAlbaran(1234), QString());
}

} // namespace pdfAlbaranTest
