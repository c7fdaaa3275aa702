// The receipt window's actions as the user reaches them from its tool bar
// and its grid's pop-up menu: the receipt's printout and its labels opened
// preset on the receipt shown (the real printouts, printed to PDF), the
// list of labels kept line by line, the inspection reports listed, found or
// generated, and the receipt turned into an invoice. The inspection and
// invoicing programs are asked for by class name: stand-ins registered
// under those names show what they were handed.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "data/ValoresInicialesProgramas.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TfCCOMLDRE.h"
#include "purchasing/TfCCOMVENC.h"
#include "purchasing/TfCCOMLETI.h"
#include "purchasing/TfCCOMRECE.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>
#include <functional>
#include <stdexcept>

namespace tfCCOMRECEAccionesTest {

// What the stand-ins were handed, by class.
QHash<QString, QStringList>& Recibido()
{
    static QHash<QString, QStringList> r;
    return r;
}

// A listing of another module: takes its preset values at creation, as the
// real one will.
class TListadoSustituto : public QWidget {
    Q_OBJECT
public:
    explicit TListadoSustituto(const QString& Clase)
    {
        Recibido()[Clase] = TomarValoresInicialesPrograma(Clase);
    }
};

// The window of calculated due dates: its fields set, then FiltrarPagos.
class TVencimientosSustituto : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void FiltrarPagos()
    {
        Recibido()[QStringLiteral("TfCCOMVENC")] = {property("NumeroFactura").toString(),
                                                    property("CodigoProveedor").toString(),
                                                    property("EmpresaContable").toString()};
    }
};

// The invoicing of a receipt: answers what the test says and counts how
// many are alive.
class TFacturacionSustituta : public QWidget {
    Q_OBJECT
public:
    TFacturacionSustituta() { ++Vivas; }
    ~TFacturacionSustituta() override { --Vivas; }
    Q_INVOKABLE QString FacturacionAutomatica(int NumeroRegistro)
    {
        Recibido()[QStringLiteral("TfCCOMFAC3")] << QString::number(NumeroRegistro);
        return Respuesta(NumeroRegistro);
    }
    static inline int Vivas = 0;
    static inline std::function<QString(int)> Respuesta;
};

class TfCCOMRECEAccionesTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarRecepciones();
        ProveedorCompras(7);
        Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio) VALUES "
            "(500, ?, 7, 1, 1)",
            {F(2026, 6, 10)});
        Linea(1, QStringLiteral("A"), 12);
        Linea(2, QStringLiteral("B"), 2);
        Linea(3, QStringLiteral("C"), 5);
        Recibido().clear();
        TFacturacionSustituta::Vivas = 0;
        TFacturacionSustituta::Respuesta = [](int) { return QString(); };
    }
    void TearDown() override
    {
        TfCCOMRECE::InstalarGeneradorInformeInspeccion({});
        TFacturacionSustituta::Respuesta = nullptr;
        for (const char* clase : {"TfCCOMRECE", "TfCALILINS", "TfCALIINSP", "TfCCOMFAC3", "TfCCOMVENC", "TfCCOMLFAC"})
            TModuloDatos::RegistrarClaseFormulario(QLatin1String(clase), nullptr);
        if (ModuloDatos)
            ModuloDatos->GestionSeleccionRangos(TfCCOMLETI::IdentificacionRangos(), "Inicializar", QString());
        ListadosComprasTest::TearDown();
    }
    void Linea(int Linea, const QString& Articulo, double Cantidad)
    {
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, "
            "CodigoProveedor) VALUES (500, ?, ?, ?, ?, 10, 7)",
            {Linea, Articulo, QStringLiteral("Pieza ") + Articulo, Cantidad});
    }
    // The receipt window on receipt 500, on the line given.
    TfCCOMRECE* Recepcion(int LineaActual = 1)
    {
        auto* form = Abrir<TfCCOMRECE>("TfCCOMRECE", "fCCOMRECE");
        if (!form)
            return nullptr;
        form->Table1->Refresh();
        if (!form->Table1->FindKey({500}))
            return nullptr;
        form->Table2->Refresh();
        if (!form->Table2->FindKey({500, LineaActual}))
            return nullptr;
        return form;
    }
    // The open window of that name in the area.
    template <class T = QWidget> T* Ventana(const char* Nombre)
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(Nombre))
                return qobject_cast<T*>(sub->widget());
        return nullptr;
    }
    void Sustitutos()
    {
        for (const char* clase : {"TfCALILINS", "TfCCOMLFAC"}) {
            const QString c = QLatin1String(clase);
            TModuloDatos::RegistrarClaseFormulario(c, [c] { return new TListadoSustituto(c); });
        }
        TModuloDatos::RegistrarClaseFormulario("TfCCOMVENC", [] { return new TVencimientosSustituto(); });
        TModuloDatos::RegistrarClaseFormulario("TfCCOMFAC3", [] { return new TFacturacionSustituta(); });
        // The inspection form: its table of reports.
        TModuloDatos::RegistrarClaseFormulario("TfCALIINSP", [this] {
            auto* w = new QWidget();
            auto* t = new TZRBTable(w);
            t->setObjectName(QStringLiteral("Table1"));
            t->SetTableName(QStringLiteral("INSPECC"));
            inic->AperturaTablaOK(t);
            return w;
        });
    }
    // An inspection report of a document, written as the inspection
    // module writes it.
    void Informe(int Numero, const QString& Documento)
    {
        TZRBTable t(inic.get());
        t.SetTableName(QStringLiteral("INSPECC"));
        ASSERT_TRUE(inic->AperturaTablaOK(&t));
        t.Append();
        t.FieldByName("NumeroInforme")->SetAsInteger(Numero);
        fw::dataset::TField* documento = t.FindField("NumeroDocumento");
        (documento ? documento : t.FieldByName("Referencia"))->SetAsString(Documento);
        t.Post();
    }
    QString ListaEtiquetas() const
    {
        QFile f(carpeta.filePath("ETIQRECE.TXT"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void Cerrar(const char* Nombre)
    {
        ModuloDatos->CerrarForm(Ventana(Nombre), QStringLiteral("Delay=0"));
        Procesar();
    }
    static void Pulsar(QToolButton* Boton)
    {
        Boton->click();
        QCoreApplication::processEvents();
    }
};

TEST_F(TfCCOMRECEAccionesTest, ThePrintButtonOpensTheReceiptPrintoutOnTheReceiptWithItsDialog)
{
    auto* form = Recepcion();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->pbImprimir->isEnabled());
    ImpresionDirecta() = true;
    Pulsar(form->pbImprimir);
    auto* listado = Ventana<TfCCOMLDRE>("fCCOMLDRE");
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->DesdeNumeroRegistro->text(), "500");
    EXPECT_EQ(listado->HastaNumeroRegistro->text(), "500");
    EXPECT_EQ(listado->DesdeProveedor->text(), "7");
    EXPECT_EQ(listado->HastaProveedor->text(), "7");
    EXPECT_EQ(listado->DesdeFecha->text(), "10/06/2026");
    EXPECT_EQ(listado->HastaFecha->text(), "10/06/2026");
    // Not printed straight away: the listing waits for the user.
    EXPECT_FALSE(ImpresionDirecta());
    listado->Cerrar();
    Procesar();

    // A user without the right is told so, nothing opens and the preset
    // waits for nobody.
    ASSERT_NO_FATAL_FAILURE(
        Usuario(QStringLiteral("ANA"), QStringLiteral("Listado de Documento de Registro de Entrada")));
    Limpiar();
    Pulsar(form->pbImprimir);
    EXPECT_FALSE(Ventana("fCCOMLDRE"));
    EXPECT_EQ(SeleccionInicialRegistros().DesdeNumeroRegistro, 0);
    EXPECT_EQ(Mostrados(), QStringList{"I:Vd. no tiene acceso al programa Listado de Documento de Registro de Entrada"});
}

TEST_F(TfCCOMRECEAccionesTest, TheLabelListIsKeptLineByLineOrForTheWholeReceipt)
{
    auto* form = Recepcion(1);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->AgregarlasEtiquetasdelaLneaalaLista1->text(),
              "&Agregar la Línea a la Lista de Etiquetas de Recepción");
    EXPECT_TRUE(form->PopupMenu1->actions().contains(form->AgregartodaslaslneasalaListadeEtiquetasdeRecepcin1));

    Responder({"3"});
    Limpiar();
    form->AgregarlasEtiquetasdelaLneaalaLista1->trigger();
    EXPECT_EQ(Mostrados(), QStringList{"P:Indique el Número de Etiquetas de la línea 1:"});
    EXPECT_EQ(ListaEtiquetas(), "500|500|1|1|A|A|3\r\n");
    EXPECT_EQ(form->ListaEtiquetasRecepcion, ListaEtiquetas());

    // Only whole numbers are taken; a cancel takes nothing either.
    const QString aviso = QStringLiteral("A:¡El valor de NumeroEtiquetas es incorrecto! Repita por favor.");
    const struct {
        const char* Respuesta;
        bool Aviso;
        const char* Lista;
    } casos[] = {{"x", true, "500|500|1|1|A|A|3\r\n"},
                 {"2,5", true, "500|500|1|1|A|A|3\r\n"},
                 {"", false, "500|500|1|1|A|A|3\r\n"},
                 {"2", false, "500|500|1|1|A|A|3\r\n500|500|0|9999||zzzzzzzzzz|2\r\n"}};
    for (const auto& c : casos) {
        Responder({QString::fromUtf8(c.Respuesta)});
        Limpiar();
        form->AgregartodaslaslneasalaListadeEtiquetasdeRecepcin1->trigger();
        QStringList esperados{"P:Introduzca el Número de Etiquetas: "};
        if (c.Aviso)
            esperados << aviso;
        EXPECT_EQ(Mostrados(), esperados) << c.Respuesta;
        EXPECT_EQ(ListaEtiquetas(), QLatin1String(c.Lista)) << c.Respuesta;
    }
    EXPECT_EQ(form->ListaEtiquetasRecepcion, ListaEtiquetas());

    form->InicializarlaListadeEtiquetasdeRecpecin1->trigger();
    EXPECT_EQ(ListaEtiquetas(), QString());
    EXPECT_EQ(form->ListaEtiquetasRecepcion, QString());
}

TEST_F(TfCCOMRECEAccionesTest, LabelsPrintForTheLineShownOrTheWholeReceiptOrTheList)
{
    Plantilla(QStringLiteral("ETQ"), QStringLiteral("Etiqueta Recepcion"),
              QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;CodigoArticulo\r\nCamp=40;10;0;Linea\r\n"));
    auto* form = Recepcion(3);
    ASSERT_TRUE(form);
    auto listar = [&]() -> QStringList {
        auto* etiquetas = Ventana<TfCCOMLETI>("fCCOMLETI");
        if (!etiquetas)
            return {"no window"};
        etiquetas->NumeroCopias->setCurrentText("1");
        const QStringList r = Lineas(Listar(etiquetas));
        etiquetas->Cerrar();
        Procesar();
        return r;
    };
    // An empty list: the line shown alone when the user says so, else every
    // line of the receipt, whatever was printed before.
    Responder({"SI"});
    Limpiar();
    Pulsar(form->pbImprimirEtiquetas);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿Desea emitir solo las etiquetas de la línea indicada?"});
    auto* etiquetas = Ventana<TfCCOMLETI>("fCCOMLETI");
    ASSERT_TRUE(etiquetas);
    EXPECT_EQ(etiquetas->DesdeRegistro->text(), "500");
    EXPECT_EQ(etiquetas->DesdeLinea->text(), "3");
    EXPECT_EQ(etiquetas->HastaLinea->text(), "3");
    EXPECT_EQ(etiquetas->HastaArticulo->text(), "C");
    EXPECT_EQ(listar(), QStringList{"C 3"});

    Responder({"NO"});
    Pulsar(form->pbImprimirEtiquetas);
    etiquetas = Ventana<TfCCOMLETI>("fCCOMLETI");
    ASSERT_TRUE(etiquetas);
    EXPECT_EQ(etiquetas->DesdeLinea->text(), "0");
    EXPECT_EQ(etiquetas->HastaLinea->text(), "9999");
    EXPECT_EQ(etiquetas->DesdeArticulo->text(), "");
    EXPECT_EQ(etiquetas->HastaArticulo->text(), QString(20, u'z'));
    EXPECT_EQ(listar(), (QStringList{"A 1", "B 2", "C 3"}));

    // With a list no question is asked: the list prints.
    ASSERT_TRUE(form->Table2->FindKey({500, 2}));
    Responder({"1"});
    form->AgregarlasEtiquetasdelaLneaalaLista1->trigger();
    Limpiar();
    Pulsar(form->pbImprimirEtiquetas);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(listar(), QStringList{"B 2"});

    // Without the right nothing opens.
    ASSERT_NO_FATAL_FAILURE(
        Usuario(QStringLiteral("ANA"), QStringLiteral("Listado de Etiquetas de Registros de Entrada")));
    Pulsar(form->pbImprimirEtiquetas);
    EXPECT_FALSE(Ventana("fCCOMLETI"));
    EXPECT_TRUE(SeleccionInicialEtiquetas().DesdeRegistro.isEmpty());
}

TEST_F(TfCCOMRECEAccionesTest, TheInspectionListingIsAskedForByNameWithTheReceiptsReports)
{
    auto* form = Recepcion();
    ASSERT_TRUE(form);
    // Not in this build: the launcher's words, and no preset left behind.
    Limpiar();
    Pulsar(form->pbImprimirInformesInspeccion);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El programa TfCALILINS no está disponible!"});
    EXPECT_TRUE(ValoresInicialesPrograma("TfCALILINS").isEmpty());

    Sustitutos();
    Pulsar(form->pbImprimirInformesInspeccion);
    EXPECT_TRUE(Ventana("fCALILINS"));
    EXPECT_EQ(Recibido().value("TfCALILINS"),
              (QStringList{"0", "999999999", "500/0000", "500/9999", "Recepcion"}));

    Recibido().clear();
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("ANA"), QStringLiteral("Listado de Informes de Inspección")));
    Cerrar("fCALILINS");
    Procesar();
    Pulsar(form->pbImprimirInformesInspeccion);
    EXPECT_FALSE(Recibido().contains("TfCALILINS"));
    EXPECT_TRUE(ValoresInicialesPrograma("TfCALILINS").isEmpty());
}

TEST_F(TfCCOMRECEAccionesTest, TheInspectionReportIsFoundOrGeneratedPerLineOrPerReceipt)
{
    Sustitutos();
    QStringList generados;
    int siguiente = 70;
    TfCCOMRECE::InstalarGeneradorInformeInspeccion([&](const QString& Documento, const QString& Opciones) {
        generados << Documento + u'|' + Opciones;
        if (siguiente == 0)
            return 0;
        Informe(siguiente, Documento);
        return siguiente++;
    });
    auto* form = Recepcion(2);
    ASSERT_TRUE(form);
    auto informeAbierto = [&]() -> int {
        QWidget* w = Ventana("fCALIINSP");
        if (!w)
            return -1;
        const int n = w->findChild<TZRBTable*>("Table1")->FieldByName("NumeroInforme")->AsInteger();
        Cerrar("fCALIINSP");
        return n;
    };

    // Three articles: one report per line, generated for the line shown.
    Pulsar(form->pbAccederA_InformeInspeccion);
    EXPECT_EQ(generados, QStringList{"500/2|Generar"});
    EXPECT_EQ(informeAbierto(), 70);
    // Found the next time, by its document.
    Pulsar(form->pbAccederA_InformeInspeccion);
    EXPECT_EQ(generados.size(), 1);
    EXPECT_EQ(informeAbierto(), 70);
    // A report of the whole receipt comes first.
    Informe(60, "500");
    Pulsar(form->pbAccederA_InformeInspeccion);
    EXPECT_EQ(informeAbierto(), 60);
    Sql("DELETE FROM INSPECC");

    // One article in every line: one report for the receipt.
    Sql("UPDATE LENTRADA SET CodigoArticulo = 'A'");
    form->Table2->Refresh();
    generados.clear();
    Pulsar(form->pbAccederA_InformeInspeccion);
    EXPECT_EQ(generados, QStringList{"500|Generar"});
    EXPECT_EQ(informeAbierto(), 71);
    Sql("DELETE FROM INSPECC");

    // Nothing generated: told, and the inspection form goes.
    siguiente = 0;
    Limpiar();
    Pulsar(form->pbAccederA_InformeInspeccion);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No se ha generado un informe de inspección!. Revise la Gama de Control "
                                       "asociada."});
    Procesar();
    EXPECT_FALSE(Ventana("fCALIINSP"));
}

// With the window's own registration the report is written by production
// from the control range of the line's article.
TEST_F(TfCCOMRECEAccionesTest, TheRegisteredWindowWritesTheMissingReportThroughProduction)
{
    Sustitutos();
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad, PiezasContables) VALUES ('GN', 'Normal', 'Normal', 'SI')");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoGama) VALUES ('B', 'Pieza B', 'GN')");
    auto* form = Recepcion(2);
    ASSERT_TRUE(form);
    Pulsar(form->pbAccederA_InformeInspeccion);
    EXPECT_EQ(Consulta("SELECT NumeroInforme, NumeroDocumento, CodigoGama, Cantidad FROM INSPECC"),
              QStringLiteral("1|500/2|GN|2"));
    QWidget* w = Ventana("fCALIINSP");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->findChild<TZRBTable*>("Table1")->FieldByName("NumeroInforme")->AsInteger(), 1);
}

TEST_F(TfCCOMRECEAccionesTest, ASubcontractedOperationNeedsItsControlRange)
{
    Sustitutos();
    int generados = 0;
    TfCCOMRECE::InstalarGeneradorInformeInspeccion([&](const QString& Documento, const QString&) {
        Informe(80 + generados, Documento);
        return 80 + generados++;
    });
    Sql("UPDATE LENTRADA SET CodigoArticulo = 'OF:12/3' WHERE Linea = 1");
    auto* form = Recepcion(1);
    ASSERT_TRUE(form);
    const struct {
        const char* Gama; // nullptr: no such operation
        bool Abre;
    } casos[] = {{nullptr, false}, {"", false}, {"GC-1", true}};
    for (const auto& c : casos) {
        Sql("DELETE FROM OORDEN");
        if (c.Gama)
            Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoGama) VALUES (12, 3, ?)",
                {QString::fromUtf8(c.Gama)});
        Limpiar();
        Pulsar(form->pbAccederA_InformeInspeccion);
        const bool abierto = Ventana("fCALIINSP") != nullptr;
        EXPECT_EQ(abierto, c.Abre) << (c.Gama ? c.Gama : "none");
        if (!c.Abre)
            EXPECT_EQ(Mostrados(),
                      QStringList{"A:¡No existe una Gama de Control asociada a la operación exterior!"});
        if (abierto)
            Cerrar("fCALIINSP");
    }
    EXPECT_EQ(generados, 1);
}

TEST_F(TfCCOMRECEAccionesTest, AReceiptIsInvoicedItsDueDatesShownAndItsInvoiceListed)
{
    auto* form = Recepcion();
    ASSERT_TRUE(form);
    // While the receipt is being edited nothing starts.
    form->Table1->Edit();
    Limpiar();
    Pulsar(form->pbFacturar);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe grabar o cancelar la edición antes de realizar este proceso!"});
    form->Table1->Cancel();

    // A build without the invoicing: the launcher's words.
    TModuloDatos::RegistrarClaseFormulario("TfCCOMFAC3", nullptr);
    Responder({"SI"});
    Limpiar();
    Pulsar(form->pbFacturar);
    EXPECT_EQ(Mostrados(), (QStringList{"C:¿Está seguro de actualizar la Entrada como una Factura ahora?",
                                        "A:¡El programa TfCCOMFAC3 no está disponible!"}));

    Sustitutos();
    // "NO" invoices nothing.
    Responder({"NO"});
    Pulsar(form->pbFacturar);
    EXPECT_FALSE(Recibido().contains("TfCCOMFAC3"));

    // Nothing invoiced: nothing more opens, the invoicing is freed.
    Responder({"SI"});
    Pulsar(form->pbFacturar);
    EXPECT_EQ(Recibido().value("TfCCOMFAC3"), QStringList{"500"});
    EXPECT_EQ(TFacturacionSustituta::Vivas, 0);
    EXPECT_FALSE(Ventana("fCCOMVENC"));
    EXPECT_FALSE(Ventana("fCCOMLFAC"));

    // Invoiced: the due dates of the invoice, then its listing.
    TFacturacionSustituta::Respuesta = [this](int Registro) {
        Sql("UPDATE LENTRADA SET NumeroFactura = 'F-77' WHERE NumeroRegistro = ?", {Registro});
        return QStringLiteral("F-77");
    };
    Responder({"SI"});
    Pulsar(form->pbFacturar);
    EXPECT_EQ(TFacturacionSustituta::Vivas, 0);
    EXPECT_TRUE(Ventana("fCCOMVENC"));
    EXPECT_EQ(Recibido().value("TfCCOMVENC"),
              (QStringList{"F-77", "7", QString::number(ContextoDatos()->CodigoEmpresaActual())}));
    EXPECT_EQ(Recibido().value("TfCCOMLFAC"), (QStringList{"F-77", "F-77", "7", "7", "01/01/1990", "31/12/9940"}));
    // The lines show their invoice.
    EXPECT_EQ(form->Table2->FieldByName("NumeroFactura")->AsString(), "F-77");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Cerrar("fCCOMVENC");
    Cerrar("fCCOMLFAC");
    Procesar();

    // Already invoiced: "NO" opens nothing, "SI" lists the first line's
    // invoice without invoicing again.
    Sql("UPDATE LENTRADA SET NumeroFactura = 'F-80' WHERE Linea = 1");
    Recibido().clear();
    Responder({"NO"});
    Limpiar();
    Pulsar(form->pbFacturar);
    EXPECT_EQ(Mostrados(), QStringList{"C:Esta entrada ya ha sido facturada. ¿Desea imprimir la factura asociada a "
                                       "la primera línea?"});
    EXPECT_FALSE(Ventana("fCCOMLFAC"));
    Responder({"SI"});
    Pulsar(form->pbFacturar);
    EXPECT_FALSE(Recibido().contains("TfCCOMFAC3"));
    EXPECT_EQ(Recibido().value("TfCCOMLFAC").value(0), "F-80");
    Cerrar("fCCOMLFAC");
    Procesar();

    // A user without the listing's right is not shown it.
    Recibido().clear();
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("ANA"), QStringLiteral("Listado de Facturas de Compras")));
    Responder({"SI"});
    Pulsar(form->pbFacturar);
    EXPECT_FALSE(Ventana("fCCOMLFAC"));
    EXPECT_TRUE(ValoresInicialesPrograma("TfCCOMLFAC").isEmpty());
}

// The receipt invoiced for real: the invoicing and the window of due dates
// the program registers, the invoice's listing a stand-in.
TEST_F(TfCCOMRECEAccionesTest, TheInvoiceIsWrittenAndItsDueDatesReviewed)
{
    RegistrarListadosCompras();
    ASSERT_TRUE(TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfCCOMFAC3")));
    ASSERT_TRUE(TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfCCOMVENC")));
    TModuloDatos::RegistrarClaseFormulario("TfCCOMLFAC", [] { return new TListadoSustituto("TfCCOMLFAC"); });
    Sql("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
        "SituacionEfectoPago, DomiciliacionFactura) VALUES (1, 3, 30, 30, 'SI', 'NO', 'Iniciativa Propia', 'NO')");
    Sql("UPDATE ENTRADA SET CodigoFPago = 1");
    Sql("UPDATE PROVEEDR SET CuentaContable = '400007' WHERE Codigo = 7");
    Sql("DELETE FROM CUENTA WHERE Codigo = '400007'");
    Sql("INSERT INTO CUENTA (Codigo, Titulo) VALUES ('400007', 'Proveedor 7')");
    Sql("UPDATE LENTRADA SET PorcentajeIVA = 21, NumeroFactura = ''");
    auto* form = Recepcion();
    ASSERT_TRUE(form);
    Responder({"SI", "F-1", "20/06/2026"});
    Limpiar();
    Pulsar(form->pbFacturar);
    EXPECT_TRUE(Mostrados().contains("I:¡El número de documento de factura recibida asignado en contabilidad es: 1!"))
        << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Consulta("SELECT TotalFactura, NumeroDocumento FROM FACTURAC WHERE NumeroFactura = 'F-1'"), "36,3|1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RECIBIDA"), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura = 'F-1'"), "3");
    EXPECT_EQ(Recibido().value("TfCCOMLFAC").value(0), "F-1");

    // The due dates shown are the invoice's three.
    auto* vencimientos = Ventana<TfCCOMVENC>("fCCOMVENC");
    ASSERT_TRUE(vencimientos);
    EXPECT_EQ(vencimientos->windowTitle(), "Vencimientos Calculados");
    EXPECT_EQ(vencimientos->Table1->RecordCount(), 3);
    // A due date's date cannot be changed in the grid; its situation can.
    vencimientos->Table1->First();
    vencimientos->DBGrid1->setFocus();
    Limpiar();
    QChar tecla(u'1');
    fw::ui::TDBGrid* rejilla = vencimientos->DBGrid1;
    rejilla->setCurrentIndex(rejilla->model()->index(0, 1));
    vencimientos->DBGrid1KeyPress(rejilla, tecla);
    EXPECT_TRUE(tecla.isNull());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No se puede modificar la clave del registro !"});
    // A new due date takes the invoice's year, book number and the next
    // order number.
    Responder({});
    vencimientos->AgregarClick();
    EXPECT_EQ(vencimientos->Table1->FieldByName("NumeroOrden")->AsInteger(), 4);
    EXPECT_EQ(vencimientos->Table1->FieldByName("NumeroEfecto")->AsInteger(), 1);
    EXPECT_EQ(vencimientos->Table1->FieldByName("Situacion")->AsString(), "Iniciativa Propia");
    vencimientos->Table1->FieldByName("FechaVencimiento")->SetAsDateTime(F(2026, 12, 1));
    vencimientos->Table1->FieldByName("Importe")->SetAsFloat(1);
    vencimientos->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PAGO WHERE Ejercicio = 2026 AND NumeroEfecto = 1"), "4")
        << Mostrados().join('\n').toStdString();
    vencimientos->pbCancelarClick();
    Cerrar("fCCOMVENC");
    Cerrar("fCCOMLFAC");
    Procesar();

    // Invoiced already: its printout is offered instead.
    Recibido().clear();
    Responder({"SI"});
    Limpiar();
    Pulsar(form->pbFacturar);
    EXPECT_EQ(Mostrados().value(0), "C:Esta entrada ya ha sido facturada. ¿Desea imprimir la factura asociada a la "
                                    "primera línea?");
    EXPECT_EQ(Recibido().value("TfCCOMLFAC").value(0), "F-1");
    Cerrar("fCCOMLFAC");
    Procesar();
}

// An invoice date that is no date is told and asked for again, proposing
// what was typed: the invoice number typed before it is kept, and the
// invoice is written with the date given next.
TEST_F(TfCCOMRECEAccionesTest, AnImpossibleInvoiceDateIsAskedAgainAndTheNumberTypedKept)
{
    RegistrarListadosCompras();
    TModuloDatos::RegistrarClaseFormulario("TfCCOMLFAC", [] { return new TListadoSustituto("TfCCOMLFAC"); });
    TModuloDatos::RegistrarClaseFormulario("TfCCOMVENC", [] { return new TVencimientosSustituto(); });
    Sql("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
        "SituacionEfectoPago, DomiciliacionFactura) VALUES (2, 1, 60, 0, 'SI', 'NO', 'Iniciativa Propia', 'NO')");
    Sql("UPDATE ENTRADA SET CodigoFPago = 2");
    Sql("UPDATE PROVEEDR SET CuentaContable = '400007' WHERE Codigo = 7");
    Sql("DELETE FROM CUENTA WHERE Codigo = '400007'");
    Sql("INSERT INTO CUENTA (Codigo, Titulo) VALUES ('400007', 'Proveedor 7')");
    Sql("UPDATE LENTRADA SET PorcentajeIVA = 21, NumeroFactura = ''");
    auto* form = Recepcion();
    ASSERT_TRUE(form);
    // (The warning takes an answer of its own: its OK.)
    Responder({"SI", "F-32", "32/13/2026", "", "23/06/2026"});
    Limpiar();
    Pulsar(form->pbFacturar);
    const QStringList mostrados = Mostrados();
    EXPECT_EQ(mostrados.mid(0, 5),
              (QStringList{"C:¿Está seguro de actualizar la Entrada como una Factura ahora?",
                           "P:Introduzca el Número de Factura del Proveedor:",
                           "P:Introduzca la Fecha de Factura del Proveedor:",
                           "A:¡La fecha de Fecha Factura es incorrecta! Repita por favor.",
                           "P:Introduzca la Fecha de Factura del Proveedor:"}))
        << Lista(mostrados);
    EXPECT_FALSE(mostrados.contains("A:Fecha de Factura Incorrecta")) << Lista(mostrados);
    EXPECT_EQ(Consulta("SELECT NumeroFactura, CodigoProveedor FROM FACTURAC WHERE Fecha = ?", {F(2026, 6, 23)}),
              "F-32|7")
        << Lista(mostrados);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura = 'F-32'"), "3");
    EXPECT_EQ(Recibido().value("TfCCOMLFAC").value(0), "F-32");
}

TEST_F(TfCCOMRECEAccionesTest, AFailureInsideTheInvoicingFreesIt)
{
    Sustitutos();
    TFacturacionSustituta::Respuesta = [](int) -> QString { throw std::runtime_error("sin serie de facturas"); };
    auto* form = Recepcion();
    ASSERT_TRUE(form);
    Responder({"SI"});
    Limpiar();
    Pulsar(form->pbFacturar);
    EXPECT_TRUE(Mostrados().contains("A:sin serie de facturas")) << Lista(Mostrados());
    EXPECT_EQ(TFacturacionSustituta::Vivas, 0);
    // The wait cursor has gone with it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Ventana("fCCOMVENC"));
    EXPECT_FALSE(Ventana("fCCOMLFAC"));
}

} // namespace tfCCOMRECEAccionesTest

#include "TfCCOMRECE_Acciones_test.moc"
