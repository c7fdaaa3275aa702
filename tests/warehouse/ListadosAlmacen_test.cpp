// The warehouse's document listings printed to a PDF through the test's
// printer: the movement document opened from the movement window on its
// movement, the range checks, and the item cards with their technical data
// lines separated by empty ones.
#include "tests/warehouse/PantallasAlmacenFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "warehouse/TfALMALDMO.h"
#include "warehouse/TfALMALFAR.h"
#include "warehouse/TfALMAMOVI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace listadosAlmacenTest {

// Prints two kinds of warehouse listing from their own windows and compares the text of the
// printed page with the expected lines. The fixture answers the print dialog by turning the
// printer into a PDF writer on a file in a temporary folder; Listar presses the window's button
// and has pdftotext turn that file back into lines. A refused listing leaves no file, so it comes
// back as an empty list, and the messages shown tell why. Templates have to be in IMPRESO before
// the listing window opens.
class ListadosAlmacenTest : public PantallasAlmacenTest {
protected:
    void SetUp() override
    {
        PantallasAlmacenTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it is checked again here
        // before the tables are used.
        if (IsSkipped())
            return;
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        // Pdf() is read at each call, so every listing of a test goes to the same file, the one
        // Listar reads.
        PuertaPantallasPrueba().OnDialogoImpresion = [this](QPrinter& Impresora, int) {
            Impresora.setOutputFormat(QPrinter::PdfFormat);
            Impresora.setOutputFileName(Pdf());
            return true;
        };
        Tablas({"IMPRESO", "SPECTECD", "CLIENTE", "PROVEEDR"});
        // The company's initial templates go: each test prints with its own.
        Sql("DELETE FROM IMPRESO");
    }
    void TearDown() override
    {
        // The windows go first because the base TearDown deletes the warehouse module they work
        // with.
        CerrarArea({"TfALMAMOVI", "TfALMALDMO", "TfALMALFAR"});
        ConfiguracionPrograma().Restablecer();
        PantallasAlmacenTest::TearDown();
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("listado.pdf")); }
    // Tipo ties the template to one kind of listing. Instrucciones is text in sections, its lines
    // ended by CR LF.
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Instrucciones)
    {
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, Codigo, Tipo, "Grafico", "A4", "", "Ninguno", "", Instrucciones});
    }
    // The match is on the object name of the inner widget, such as "fALMALDMO", not on its class.
    // The result is null when no such window is open, so callers assert it.
    QWidget* Formulario(const char* Nombre) const
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(Nombre))
                return sub->widget();
        return nullptr;
    }
    // "&Listar" on the printer: the printed lines, blanks simplified (none
    // when nothing was printed).
    QStringList Listar(TfListadoAlmacen* Form)
    {
        // Without this, the PDF of an earlier listing would pass for the result of one that
        // printed nothing.
        QFile::remove(Pdf());
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        Procesar();
        if (!QFile::exists(Pdf()))
            return {};
        QProcess p;
        // "-layout" keeps fields printed at the same height on one text line, and the last "-"
        // sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(), QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }
    QTemporaryDir carpeta;
};

TEST_F(ListadosAlmacenTest, TheMovementWindowPrintsItsMovementAloneWithTheCopies)
{
    Articulo("A");
    Articulo("B");
    Movimiento("A", "EC", 5, 2, QDate(2026, 6, 1));
    Movimiento("B", "EC", 7, 3, QDate(2026, 6, 2));
    // The number is set by hand so that the range and the printed text can be compared with fixed
    // values.
    Sql("UPDATE MOVIMTO SET Numero = 1234 WHERE CodigoArticulo = 'A'");
    auto* movimientos = Abrir<TfALMAMOVI>("TfALMAMOVI", "fALMAMOVI");
    ASSERT_TRUE(movimientos);
    movimientos->pbRefrescar->click();
    ASSERT_TRUE(movimientos->Table1->Locate(QStringLiteral("Numero"), 1234));

    // No template of the kind: the list is empty and listing refuses.
    movimientos->pbImprimir->click();
    Procesar();
    auto* listado = qobject_cast<TfALMALDMO*>(Formulario("fALMALDMO"));
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->EditDesdeMovimiento->text(), "1234");
    EXPECT_EQ(listado->EditHastaMovimiento->text(), "1234");
    EXPECT_EQ(listado->EditFormatoImpreso->count(), 0);
    Limpiar();
    EXPECT_TRUE(Listar(listado).isEmpty());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe definir el Formato del Impreso"});
    listado->Cerrar();
    Procesar();

    // The four header fields share the height 10 and stand at 10, 40, 60 and 90 across, so each
    // copy gives one line: number, copies, article, description.
    Plantilla(QStringLiteral("MOV"), QStringLiteral("Movimiento Almacen"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Camp=10;10;0;NumeroMovimiento\r\nCamp=40;10;0;NumeroCopias\r\nCamp=60;10;0;"
                             "CodigoArticulo\r\nCamp=90;10;0;DescripcionMovimiento\r\n"));
    movimientos->pbImprimir->click();
    Procesar();
    listado = qobject_cast<TfALMALDMO*>(Formulario("fALMALDMO"));
    ASSERT_TRUE(listado);
    ASSERT_EQ(listado->EditFormatoImpreso->count(), 1);
    listado->EditNumeroCopias->setText(QStringLiteral("2"));
    const QStringList lineas = Listar(listado);
    // Movement 1234 alone, once per copy.
    EXPECT_EQ(lineas, (QStringList{"1234 2 A Entrada por Compra a Proveedor",
                                   "1234 2 A Entrada por Compra a Proveedor"}));

    // Below the from-number: nothing to list.
    listado->EditDesdeMovimiento->setText(QStringLiteral("2000"));
    // Movement 1234 lies between 1000 and 2000, so it would be printed if the window swapped the
    // two bounds.
    listado->EditHastaMovimiento->setText(QStringLiteral("1000"));
    Limpiar();
    EXPECT_TRUE(Listar(listado).isEmpty());
    EXPECT_EQ(Mostrados(), QStringList{"I:No existen datos para listar"});
    // A number that is none.
    listado->EditHastaMovimiento->setText(QStringLiteral("x1"));
    Limpiar();
    EXPECT_TRUE(Listar(listado).isEmpty());
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().contains("Hasta Movimiento")) << Mostrados().first().toStdString();
    // A refused range must not leave the window marked as listing.
    EXPECT_FALSE(listado->Listando);
}

TEST_F(ListadosAlmacenTest, AnItemCardPrintsItsTechnicalDataAsOddLinesSeparatedByEmptyOnes)
{
    Articulo("A");
    Articulo("B");
    for (int i = 1; i <= 3; ++i)
        Sql("INSERT INTO SPECTECD (NombreTabla, ClaveTabla, Linea, Descripcion) VALUES ('ARTICULO', 'A', ?, ?)",
            {i * 10, QStringLiteral("Espec%1").arg(i)});
    Plantilla(QStringLiteral("FICHA"), QStringLiteral("Ficha Articulo"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Camp=10;10;0;Codigo\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=30;0;0;Descripcion\r\n"));
    // The range is handed over in static members, which must be set before the window is opened.
    TfALMALFAR::DesdeArticuloFicha = QStringLiteral("A");
    TfALMALFAR::HastaArticuloFicha = QStringLiteral("A");
    auto* fichas = Abrir<TfALMALFAR>("TfALMALFAR", "fALMALFAR");
    ASSERT_TRUE(fichas);
    EXPECT_EQ(fichas->EditDesdeArticulo->text(), "A");
    EXPECT_EQ(Listar(fichas),
              (QStringList{"A", "1 Espec1", "2", "3 Espec2", "4", "5 Espec3", "6"}));

    // The default range takes every item; B has no lines.
    fichas->EditDesdeArticulo->clear();
    // An empty lower bound and thirty "z" as the upper one take in both codes.
    fichas->EditHastaArticulo->setText(QString(30, u'z'));
    const QStringList todas = Listar(fichas);
    // The list is searched for a whole line, so "B" is found only where the code stands alone.
    EXPECT_TRUE(todas.contains("B")) << todas.join(u'\n').toStdString();
    EXPECT_TRUE(todas.contains("A"));
}

} // namespace listadosAlmacenTest
