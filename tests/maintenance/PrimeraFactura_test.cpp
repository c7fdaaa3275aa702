// The README's worked example, from nothing to a first printed invoice:
// the program's first start in an empty folder makes company 1; the
// statements of the README's example (read from README.md itself, so the
// text a user follows and this test cannot part) run one by one through
// "Consultas SQL" in its modification mode; the note is typed in its
// window key by key and click by click as step 4 says, invoiced by its
// button, and the invoice listing it opens previews the invoice, whose
// "PDF" button writes the file; its text shows the base, VAT, surcharge,
// the line discount, the bills' due dates and a total that adds up.
#include "tests/maintenance/ProgramaNuevoFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfFACTLFAC.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/LineasPdf.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tools/ServiciosHerramientas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <tuple>

#include "tools/TfGENECSQL.h"

namespace {

// The program's start leaves what a process keeps: the example runs in a
// child process of its own, started by PrimeraFacturaPrograma below.
const char* const kVariableHijoPrimeraFactura = "FW_PRIMERA_FACTURA_HIJO";

// The statements of the fenced SQL block of the README's section "From
// nothing to a first invoice", each without its closing semicolon.
QStringList SentenciasEjemploReadme()
{
    return SentenciasSeccionReadme(QStringLiteral("From nothing to a first invoice"));
}

class PrimeraFacturaTest : public ProgramaNuevoTest {
protected:
    PrimeraFacturaTest() : ProgramaNuevoTest(kVariableHijoPrimeraFactura) { }
    void TearDown() override
    {
        if (EnHijo())
            TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
        ProgramaNuevoTest::TearDown();
    }
    // A window opened as its menu entry opens it.
    template <class T> T* Abrir(const char* Clase, const char* Nombre)
    {
        QWidget* abierto = nullptr;
        ModuloDatos->LlamarPrograma(QLatin1String(Clase), abierto, QLatin1String(Nombre), QString());
        QCoreApplication::processEvents();
        return qobject_cast<T*>(abierto);
    }
    static TfFACTLFAC* ListadoAbierto()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* l = qobject_cast<TfFACTLFAC*>(w); l && l->objectName() == QLatin1String("fFACTLFAC"))
                return l;
        return nullptr;
    }
};

TEST(PrimeraFacturaReadme, TheExampleHasItsStatementsInOneFencedBlock)
{
    const QStringList s = SentenciasEjemploReadme();
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s.at(0).startsWith(QStringLiteral("INSERT INTO FPAGO ")));
    EXPECT_TRUE(s.at(1).startsWith(QStringLiteral("INSERT INTO CLIENTE ")));
    EXPECT_TRUE(s.at(2).startsWith(QStringLiteral("INSERT INTO ARTICULO ")));
    // The console asks for a value at each colon; none is wanted here.
    for (const QString& x : s)
        EXPECT_FALSE(x.contains(u':')) << x.toStdString();
}

TEST_F(PrimeraFacturaTest, TheReadmesExampleTakesANewCompanyToItsFirstPrintedInvoice)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();

    // The masters without a window, through the SQL console.
    const QStringList sentencias = SentenciasEjemploReadme();
    ASSERT_EQ(sentencias.size(), 3);
    auto* consola = Abrir<TfGENECSQL>("TfGENECSQL", "fGENECSQL");
    ASSERT_TRUE(consola);
    consola->pbEditar->click();
    ASSERT_TRUE(consola->pbEditar->isChecked());
    for (const QString& s : sentencias) {
        SCOPED_TRACE(s.toStdString());
        mensajes.Reset();
        consola->SentenciaSQL->setPlainText(s);
        consola->pbEjecutarClick();
        EXPECT_EQ(MensajesMostrados(), QStringList()) << MensajesMostrados().join(u'\n').toStdString();
    }
    consola->pbSalirClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, CodigoPais, CodigoMoneda, ModalidadIVA, CodigoFPago FROM CLIENTE")),
              QStringList{QStringLiteral("1/ES/1/Normal+Rgo/1")});

    // Step 4, as the README words it: F5; "Cliente" clicked, 1 typed, ✓;
    // in the lines the "Artículo" cell clicked and BRI-50 typed, three
    // Tabs to "Cantidad", 10; Tab, "Precio" 31,25; Tab, "%Dto1" 20; ✓.
    using C = fwtest::TConductorVentana;
    mensajes.Reset();
    auto* nota = C::AbrirComoMenu<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(nota);
    EXPECT_EQ(nota->Caption(), QStringLiteral("Introducción de Albaranes"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    ASSERT_EQ(nota->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(nota->EditCodigoCliente, QStringLiteral("1")));
    EXPECT_EQ(nota->pbConforme->toolTip(), QStringLiteral("Aceptar y grabar los datos actuales"));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    const int numeroNota = nota->NumeroAlbaranActual();
    ASSERT_GT(numeroNota, 0) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(nota->Table1->State(), fw::dataset::TDataSetState::dsBrowse)
        << MensajesMostrados().join(u'\n').toStdString();
    TZRBDBGrid* rejilla = nota->Rejilla;
    // The heading of the column the cursor stands in, as the user reads it.
    const auto encabezado = [rejilla] {
        return rejilla->model()->headerData(rejilla->currentIndex().column(), Qt::Horizontal).toString();
    };
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("BRI-50")));
    EXPECT_TRUE(encabezado().startsWith(QStringLiteral("Artículo"))) << encabezado().toStdString();
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    for (const auto& [titulo, campo, valor] : QList<std::tuple<QString, QString, QString>>{
             {"Cantidad", "Cantidad", "10"}, {"Precio", "Precio", "31,25"}, {"%Dto1", "Dto1", "20"}}) {
        SCOPED_TRACE(campo.toStdString());
        if (campo != QLatin1String("Cantidad"))
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        EXPECT_TRUE(encabezado().startsWith(titulo)) << encabezado().toStdString(); // "Precio (EUR)"
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, campo, valor));
    }
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    // The line stored as typed: its article, the article's description,
    // the quantity, the price and the first discount typed, no other
    // discount, and the amount they make.
    const QString lineaNota = QStringLiteral(
        "SELECT CodigoArticulo, Descripcion, Cantidad, Precio, Dto1, COALESCE(Dto2, 0), COALESCE(Dto3, 0), Importe, "
        "PorcentajeIVA, PorcentajeRgo FROM LALBARAN WHERE NumeroAlbaran = ?");
    EXPECT_EQ(Filas(lineaNota, {numeroNota}), QStringList{QStringLiteral("BRI-50/Brida DN50/10/31.25/20/0/0/250/21/5.2")})
        << MensajesMostrados().join(u'\n').toStdString();
    // "The line comes to 250,00": the grid shows it in the euro's decimals.
    const auto celda = [rejilla](const char* Campo) {
        return rejilla->model()->index(0, C::Columna(rejilla, QLatin1String(Campo))).data(Qt::DisplayRole).toString();
    };
    EXPECT_EQ(celda("Precio") + u'|' + celda("Importe"), QStringLiteral("31,25|250,00"));
    EXPECT_EQ(MensajesMostrados(), QStringList());

    // Invoiced by its button; the invoice listing opens on the invoice.
    mensajes.Reset();
    mensajes.PresetAnswers({QStringLiteral("SI")});
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbImprimir3_Facturar));
    EXPECT_EQ(MensajesMostrados(),
              QStringList{QStringLiteral("C:¿Está seguro de actualizar el Albarán como una Factura ahora?")});
    const QStringList facturas = Filas(QStringLiteral("SELECT NumeroFactura, Fecha FROM FACTURA"));
    ASSERT_EQ(facturas.size(), 1);
    const QString numeroFactura = facturas.first().section(u'/', 0, 0);
    // Invoicing took the line as it was stored, and the invoice its figures.
    EXPECT_EQ(Filas(lineaNota, {numeroNota}), QStringList{QStringLiteral("BRI-50/Brida DN50/10/31.25/20/0/0/250/21/5.2")});
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = ?"), {numeroNota}),
              QStringList{numeroFactura});
    EXPECT_EQ(Filas(QStringLiteral("SELECT BaseImponible1, ImporteIVA1, TotalFactura FROM FACTURA WHERE NumeroFactura = ?"),
                    {numeroFactura.toInt()}),
              QStringList{QStringLiteral("250/52.5/315.5")});
    auto* listado = ListadoAbierto();
    ASSERT_TRUE(listado);

    // Step 6: "Listar" with "Visualización Previa" left ticked; in the
    // preview, "PDF" asks for the file's name (the name the user gives is
    // answered through the program's door) and writes it.
    mensajes.Reset();
    const QString pdf = Ruta(QStringLiteral("primera-factura.pdf"));
    TPuertaPantallasPrueba& puerta = PuertaPantallasPrueba();
    if (!puerta.Base || !dynamic_cast<TPuertaPantallasHerramientas*>(puerta.Base.get()))
        puerta.Base = std::make_unique<TPuertaPantallasHerramientas>();
    QStringList pedidos;
    puerta.OnDialogoGuardarArchivo = [&](QWidget*, const QString& Titulo, const QString&, QString& Archivo, int&) {
        pedidos << Titulo;
        Archivo = pdf;
        return true;
    };
    int previas = 0;
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& Previa) {
        ++previas;
        QPushButton* boton = nullptr;
        for (QPushButton* b : Previa.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("PDF"))
                boton = b;
        ASSERT_TRUE(boton) << "the preview shows no \"PDF\" button";
        EXPECT_EQ(boton->toolTip(), QStringLiteral("Exportar los datos del informe a formato PDF"));
        ASSERT_TRUE(boton->isVisible() && boton->isEnabled());
        QTest::mouseClick(boton, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(listado->VisualizacionPrevia->isChecked());
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(listado->pbListar));
    TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
    puerta.OnDialogoGuardarArchivo = {};
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("Introducir el Nombre del Fichero PDF")});
    ASSERT_TRUE(QFile::exists(pdf)) << MensajesMostrados().join(u'\n').toStdString();
    const QStringList lineas = fwtest::LineasPdfComprobado(pdf);
    const QString texto = lineas.join(u'\n');
    SCOPED_TRACE(texto.toStdString());
    const auto linea = [&](const QString& Que) {
        for (const QString& l : lineas)
            if (l.contains(Que))
                return l;
        return QString();
    };
    EXPECT_TRUE(texto.contains(QStringLiteral("FACTURA")));
    EXPECT_TRUE(texto.contains(numeroFactura));
    EXPECT_TRUE(texto.contains(QStringLiteral("Talleres Norte")));
    // The line with its discount; the VAT slot: base, rate, tax, surcharge.
    EXPECT_TRUE(linea(QStringLiteral("Brida DN50")).contains(QStringLiteral("10 31,25 20 250,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("250,00 21% 52,50 5,2% 13,00")));
    EXPECT_TRUE(linea(QStringLiteral("Total factura")).contains(QStringLiteral("315,50")));
    // Two bills, one and two months after the invoice's date.
    const QList<QVariantList> fecha = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT Fecha FROM FACTURA WHERE NumeroFactura = ?"), {numeroFactura.toInt()});
    ASSERT_EQ(fecha.size(), 1);
    const QDate emitida = fecha.first().value(0).toDateTime().date();
    EXPECT_TRUE(texto.contains(QStringLiteral("Fecha: ") + fw::FechaRegional(emitida)));
    for (const QDate& vence : {emitida.addMonths(1), emitida.addMonths(2)})
        EXPECT_TRUE(linea(fw::FechaRegional(vence)).contains(fw::FechaRegional(vence) + QStringLiteral(" 157,75")))
            << fw::FechaRegional(vence).toStdString();
    // What the paper shows adds up: base and taxes, no withholding, are
    // the total, and the two bills make it.
    EXPECT_EQ(qRound((250.00 + 52.50 + 13.00 - 0) * 100), 31550);
    EXPECT_EQ(qRound(157.75 * 2 * 100), 31550);
    EXPECT_EQ(MensajesMostrados(), QStringList());
    // The windows are left as a user leaves them.
    listado->pbSalirClick();
    nota->pbSalir->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The example, in a copy of this executable started for it alone, on the
// engine of the run.
TEST(PrimeraFacturaPrograma, TheReadmesExampleInAProcessOfItsOwn)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EjecutarEnProcesoPropio(
        kVariableHijoPrimeraFactura, QStringLiteral("PrimeraFacturaTest.*"),
        QStringLiteral("PrimeraFacturaTest.TheReadmesExampleTakesANewCompanyToItsFirstPrintedInvoice"));
}

} // namespace
