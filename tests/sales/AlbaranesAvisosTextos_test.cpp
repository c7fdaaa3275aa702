// Delivery notes made from other sources as the user drives them on the
// delivery-note window opened by the program's own registration: a note
// written from header and line texts (values as the workstation writes
// them, lines after those a note has), the resolved service notices chosen
// in their selection window turned into lines (in the customer's currency
// or the base one), the EDI arrival data, the send to the platform without
// the EDI module, and the notes exchanged with "ALBARAN.TXT".
#include "tests/common/MaestrosFixture.h"
#include "tests/sales/AlbaranesOtrosDocumentosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBMemo.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfGSATIAVI.h"
#include "tools/ServiciosHerramientas.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <QToolButton>

namespace albaranesAvisosTextosTest {

class AlbaranesAvisosTextosTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        for (const char* t : {"AVISO", "PARAGSAT", "CONTINS", "RELACION", "PARTEF", "PARTMATF", "ORDENF", "OPERARIO",
                              "UDADEXT", "LENTRADA", "PARAFABR", "CLIEARTR"})
            if (!modulo->ExisteTabla(QLatin1String(t)))
                ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0)) << t;
        Paragene(QStringLiteral("NumeroDtosLineaVenta = 3, DtosCascadaVenta = 'SI', TipoPortesVenta = 'Debidos'"));
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        Cliente(8, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
    }
    void TearDown() override
    {
        TfGSATIAVI::SetResponder({});
        PuertaPantallasPrueba().Busqueda.reset();
        PuertaPantallasPrueba().OnDialogoGuardarArchivo = {};
        PuertaPantallasPrueba().OnDialogoAbrirArchivo = {};
        PuertaPantallasPrueba().OnPresentarRegistroINI = {};
        CerrarArea({"TfFACTALBA"});
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }
    TfFACTALBA* AbrirAlbaranes()
    {
        auto* form = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    void Nota(int Numero, int Cliente = 7)
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, "
                           "TipoPortes) VALUES (?, ?, ?, 1, 1, 'Debidos')"),
            {Numero, F(2026, 6, 15), Cliente});
    }
    void LineaNota(int Numero, int Linea, const QString& Articulo = QStringLiteral("A"))
    {
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, "
                           "Importe, CodigoCliente) VALUES (?, ?, ?, 'Texto', 1, 1, 1, 7)"),
            {Numero, Linea, Articulo});
    }
    void Aviso(int Numero, int Cliente, const QString& Descripcion, int Orden = 0, int Contrato = 0)
    {
        Sql(QStringLiteral("INSERT INTO AVISO (NumeroAviso, Fecha, Situacion, CodigoCliente, CodigoClienteFactura, "
                           "Descripcion, NumeroOrden, NumeroContrato, ObservacionesAlbaran) "
                           "VALUES (?, ?, 'Resuelto', ?, ?, ?, ?, ?, ?)"),
            {Numero, F(2026, 6, 10), Cliente, Cliente, Descripcion, Orden, Contrato,
             QStringLiteral("Aviso %1").arg(Numero)});
    }
    // The selection window marks the notices given, in that order, and
    // leaves its cursor on the first.
    static void Elegir(int Cliente, QList<int> Avisos)
    {
        TfGSATIAVI::SetResponder([Cliente, Avisos](TfGSATIAVI& D) {
            D.CargarCliente(Cliente);
            for (int a : Avisos) {
                D.IrAAviso(a);
                D.MarcarDesmarcarAviso();
            }
            D.IrAAviso(Avisos.value(0));
            return int(TDialogoComun::mrOk);
        });
    }
    QString Lineas(int Nota, const char* Campos = "Linea, Descripcion, Cantidad, Precio, Dto1, Importe")
    {
        return Consulta(QStringLiteral("SELECT ") + QLatin1String(Campos)
                            + QStringLiteral(" FROM LALBARAN WHERE NumeroAlbaran = ? ORDER BY Linea"),
                        {Nota});
    }
};

// ------------------------------------------------------------ texts

// A header's decimal comma, its line breaks and names that are no column;
// lines numbered after those the note has when their first number is
// taken, as given otherwise; each line with its movement.
TEST_F(AlbaranesAvisosTextosTest, NotaDesdeTextos)
{
    Limpiar();
    const int nota = TMDFacturacion::CrearAlbaranDesdeTextos(
        QStringLiteral("Fecha=15/06/2026\r\nCodigoCliente=7\r\nCambio=12,5\r\nObservaciones=Uno\u00B7Dos\r\n"
                       "rowguid=x\r\nNoEsCampo=1\r\nCodigoMoneda=1\r\n"),
        QStringLiteral("NumeroAlbaran=0|Linea=1|CodigoArticulo=A|Cantidad=2|Precio=3,5|Importe=7|\r\n"));
    ASSERT_GT(nota, 0) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoCliente, Cambio FROM ALBARAN WHERE NumeroAlbaran = ? AND Observaciones = ?",
                       {nota, QStringLiteral("Uno\r\nDos")}),
              "7|12,5");
    EXPECT_EQ(Lineas(nota, "Linea, CodigoArticulo, CodigoCliente, Cantidad, Precio"), "1|A|7|2|3,5");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE TipoMovimiento = 'SV' AND CodigoArticulo = 'A'"), "1");

    Nota(300);
    for (int l = 1; l <= 5; ++l)
        LineaNota(300, l);
    const struct {
        int Primera;
        const char* Esperadas;
    } casos[] = {{1, "1\n2\n3\n4\n5\n6\n7"}, {10, "1\n2\n3\n4\n5\n6\n7\n10\n11"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Primera);
        const QString lineas = QStringLiteral("NumeroAlbaran=300|Linea=%1|Descripcion=Uno|\r\n"
                                              "NumeroAlbaran=300|Linea=%2|Descripcion=Dos|\r\n")
                                   .arg(caso.Primera)
                                   .arg(caso.Primera + 1);
        EXPECT_EQ(TMDFacturacion::CrearAlbaranDesdeTextos(QString(), lineas), 300);
        EXPECT_EQ(Consulta("SELECT Linea FROM LALBARAN WHERE NumeroAlbaran = 300 ORDER BY Linea"),
                  QLatin1String(caso.Esperadas));
    }
}

// A header the table refuses writes nothing and says why; a note that is
// not there takes no lines.
TEST_F(AlbaranesAvisosTextosTest, TextosRechazados)
{
    const int antes = Consulta("SELECT COUNT(*) FROM ALBARAN").toInt();
    Limpiar();
    EXPECT_EQ(TMDFacturacion::CrearAlbaranDesdeTextos(
                  QStringLiteral("CodigoCliente=7\r\nNombre=") + QString(60, u'x') + QStringLiteral("\r\n"),
                  QStringLiteral("NumeroAlbaran=0|Linea=1|Descripcion=Uno|\r\n")),
              0);
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().at(0).startsWith(
        "A:Se ha producido un error insertando el registro de Albarán. Mensaje: "))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN").toInt(), antes);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
    Limpiar();
    EXPECT_EQ(TMDFacturacion::CrearAlbaranDesdeTextos(QString(), QStringLiteral("NumeroAlbaran=999|Linea=1|")), 0);
    EXPECT_EQ(Mostrados(), QStringList({"A:¡ El albarán 999 no existe !"}));
}

// ------------------------------------------------------------ notices

// Two notices into a new note: the description line by the template (41
// characters to the extended description), labour as one total line per
// notice with the contract's repair discount at the default rate, the
// material priced by the customer's range; both notices linked to it.
TEST_F(AlbaranesAvisosTextosTest, AvisosEnNuevoAlbaran)
{
    Sql("INSERT INTO PARAGSAT (IdRegistro, LineaAlbaran, AsignaPTrabajoAgru, AsignaPMaterial) "
        "VALUES (1, 'NumeroAviso+\"-\"+DescripcionAviso', 'SI', 'SI')");
    Sql("INSERT INTO PARAFABR (IdRegistro, TarifaPTrabajoEnAlbaran, PrecioHoraMO) VALUES (1, 'Por Defecto', 25)");
    Sql("INSERT INTO CONTINS (NumeroContrato, CodigoCliente, DtoReparacion) VALUES (3, 7, 10)");
    Sql("INSERT INTO ORDENF (NumeroOrden) VALUES (50)");
    Sql("INSERT INTO PARTEF (NumeroParte, NumeroOrden, CodigoOperario, Fecha, Tiempo, Tarifa) VALUES "
        "(1, 50, 1, ?, 2, 20), (2, 50, 1, ?, 1, 30)",
        {F(2026, 6, 10), F(2026, 6, 11)});
    Sql("INSERT INTO PARTMATF (NumeroParte, NumeroOrden, CodigoArticulo, Descripcion, Cantidad, Precio) "
        "VALUES (1, 50, 'A', 'Junta', 2, 99)");
    Sql("INSERT INTO CLIEARTR (CodigoCliente, CodigoArticulo, Linea, DesdeFecha, HastaFecha, DesdeCantidad, "
        "HastaCantidad, PrecioVenta) VALUES (7, 'A', 1, ?, ?, 0, 999999999, 12)",
        {F(1900, 1, 1), F(9940, 12, 31)});
    Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo) VALUES (7, 'A')");
    Aviso(15, 7, QStringLiteral("Caldera"), 50, 3);
    Aviso(16, 7, QString(35, u'c'));
    Aviso(17, 8, QStringLiteral("Otro cliente"));
    Nota(100, 7);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Elegir(7, {15, 16});
    Limpiar();
    Responder({"SI"});
    form->pbImportar3_AvisosSAT->click();
    const int nota = Consulta("SELECT MAX(NumeroAlbaran) FROM ALBARAN").toInt();
    ASSERT_GT(nota, 100) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoCliente, Observaciones FROM ALBARAN WHERE NumeroAlbaran = ?", {nota}),
              "7|Aviso 15");
    EXPECT_EQ(Lineas(nota), QString("1| 15 - Caldera|0|0|0|0\n"
                                    "2|MANO DE OBRA|0|0|0|0\n"
                                    "3|Mano obra (Total)|3|25|10|63\n"
                                    "4|GASTOS MATERIAL|0|0|0|0\n"
                                    "5|Junta|2|12|0|24\n"
                                    "6||0|0|0|0\n"
                                    "7|MANO DE OBRA|0|0|0|0\n"
                                    "8|Mano obra (Total)|0|25|0|0\n"
                                    "9|GASTOS MATERIAL|0|0|0|0"));
    EXPECT_EQ(Consulta("SELECT DescripcionAmpliada FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = 6", {nota}),
              " 16 - " + QString(35, u'c'));
    EXPECT_EQ(Consulta("SELECT ClaveTablaA, ClaveTablaB FROM RELACION ORDER BY ClaveTablaA"),
              QStringLiteral("15|%1\n16|%1").arg(nota));
    EXPECT_EQ(form->Table1->FieldByName("NumeroAlbaran")->AsInteger(), nota);
    EXPECT_FALSE(form->pbGrid_Zoom->isChecked()) << "the zoom comes back as it was";

    // A notice already in a note is asked about; declined, nothing more.
    Elegir(7, {15});
    Limpiar();
    Responder({"SI", "NO"});
    form->pbImportar3_AvisosSAT->click();
    EXPECT_EQ(Mostrados().value(1),
              QStringLiteral("C:¡El aviso 15 ya está incorporado al albarán %1!. ¿Desea continuar?").arg(nota));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RELACION"), "2");

    // Into the current note, a notice of another customer is refused.
    form->Table1->Locate("NumeroAlbaran", 100);
    Elegir(8, {17});
    Limpiar();
    Responder({"NO"});
    form->pbImportar3_AvisosSAT->click();
    EXPECT_EQ(Mostrados().value(1), "A:¡El Código de Cliente debe ser igual al del albarán existente!");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = 100"), "0");
}

// Labour per work report, each followed by its expenses; the work of the
// order's external units from their receipt lines; a new note numbered in
// the series typed, a series that does not exist making none.
TEST_F(AlbaranesAvisosTextosTest, AvisosPorParteUnidadesExternasYSerie)
{
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago) VALUES (3, 6, 4)");
    Sql("INSERT INTO PARAGSAT (IdRegistro, LineaAlbaran, AsignaPTrabajo, AsignaPExterior) "
        "VALUES (1, 'NumeroAviso', 'SI', 'SI')");
    Sql("INSERT INTO PARAFABR (IdRegistro, TarifaPTrabajoEnAlbaran, PrecioHoraMO, IncluirGastosEnCostes) "
        "VALUES (1, 'Tarifa', 25, 'SI')");
    Sql("INSERT INTO ORDENF (NumeroOrden, PrecioKilometro) VALUES (50, 0.5)");
    Sql("INSERT INTO PARTEF (NumeroParte, NumeroOrden, CodigoOperario, Fecha, Tiempo, Tarifa, ImporteGastos, "
        "Kilometros) VALUES (1, 50, 1, ?, 2, 20, 5, 10), (2, 50, 1, ?, 1, 30, 0, 0)",
        {F(2026, 6, 10), F(2026, 6, 11)});
    Sql("INSERT INTO UDADEXT (NumeroOrden, Unidad) VALUES (50, '1')");
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Dto1) VALUES "
        "(1, 1, 'UE:50/1', 'Soldadura', 2, 15, 10), (1, 2, 'UE:51/1', 'Otra orden', 1, 99, 0)");
    Aviso(15, 7, QStringLiteral("Caldera"), 50);
    Nota(100, 7);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Elegir(7, {15});
    Limpiar();
    Responder({"SI", "9"});
    form->pbImportar3_AvisosSAT->click();
    EXPECT_TRUE(Mostrados().contains("A:¡ No existe la Serie !")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN"), "1");
    Responder({"SI", "3"});
    form->pbImportar3_AvisosSAT->click();
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, CodigoFPago FROM ALBARAN WHERE NumeroAlbaran <> 100"), "300001|4")
        << Lista(Mostrados());
    EXPECT_EQ(Lineas(300001), QString("1| 15|0|0|0|0\n"
                                      "2|MANO DE OBRA|0|0|0|0\n"
                                      "3|Mano obra (10/06/2026)|2|20|0|40\n"
                                      "4|Gastos|1|0|0|10\n"
                                      "5|Mano obra (11/06/2026)|1|30|0|30\n"
                                      "6|MANO DE OBRA|0|0|0|0\n"
                                      "7|Soldadura|2|15|10|27"));
}

// A customer filled without a currency is served in the company's base
// currency: here currency 5 (three decimals, rate 1,25), not the first one,
// so that the note and its amounts tell it from the euro. A currency that
// does not exist, or none at all, is refused as the note window refuses it,
// before anything is written.
TEST_F(AlbaranesAvisosTextosTest, AvisosDeUnClienteSinMonedaEnLaMonedaBase)
{
    Sql("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (5, 'Libra', 3, 1.25)");
    Cliente(9, QStringLiteral("Normal"), 1, QString(), 0);
    Sql("INSERT INTO PARAGSAT (IdRegistro, LineaAlbaran, AsignaPTrabajo) VALUES (1, 'NumeroAviso', 'SI')");
    Sql("INSERT INTO PARAFABR (IdRegistro, TarifaPTrabajoEnAlbaran, PrecioHoraMO) VALUES (1, 'Tarifa', 25)");
    Sql("INSERT INTO CONTINS (NumeroContrato, CodigoCliente, DtoReparacion) VALUES (4, 9, 6)");
    Sql("INSERT INTO ORDENF (NumeroOrden) VALUES (60)");
    Sql("INSERT INTO PARTEF (NumeroParte, NumeroOrden, CodigoOperario, Fecha, Tiempo, Tarifa) VALUES "
        "(1, 60, 1, ?, 3, 12.35)",
        {F(2026, 6, 10)});
    Aviso(20, 9, QStringLiteral("Bomba"), 60, 4);
    Nota(100, 7);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    const struct {
        const char* Caso;
        const char* Moneda;
        const char* Base;
        const char* Aviso;
    } rechazos[] = {
        {"unknown 9", "9", "5", "A:No existe la moneda 9 asignada al albarán."},
        {"none, no base", "0", "NULL", "A:Debe asignar moneda al albarán."},
    };
    for (const auto& caso : rechazos) {
        SCOPED_TRACE(caso.Caso);
        Sql(QStringLiteral("UPDATE CLIENTE SET CodigoMoneda = %1 WHERE Codigo = 9").arg(QLatin1String(caso.Moneda)));
        Paragene(QStringLiteral("CodigoMonedaBase = ") + QLatin1String(caso.Base));
        Elegir(9, {20});
        Limpiar();
        Responder({"SI"});
        form->pbImportar3_AvisosSAT->click();
        EXPECT_TRUE(Mostrados().contains(QString::fromUtf8(caso.Aviso))) << Lista(Mostrados());
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN"), "1");
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RELACION"), "0");
        EXPECT_FALSE(form->pbGrid_Zoom->isChecked()) << "the zoom comes back as it was";
    }

    // 3 hours at 12,35 less 6 % are 34,827 in three decimals (34,83 in two).
    Sql("UPDATE CLIENTE SET CodigoMoneda = 0 WHERE Codigo = 9");
    Paragene(QStringLiteral("CodigoMonedaBase = 5"));
    Elegir(9, {20});
    Limpiar();
    Responder({"SI"});
    form->pbImportar3_AvisosSAT->click();
    const int nota = Consulta("SELECT MAX(NumeroAlbaran) FROM ALBARAN").toInt();
    ASSERT_GT(nota, 100) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoCliente, CodigoMoneda, Cambio FROM ALBARAN WHERE NumeroAlbaran = ?", {nota}),
              "9|5|1,25");
    EXPECT_EQ(Lineas(nota), QString("1| 20|0|0|0|0\n"
                                    "2|MANO DE OBRA|0|0|0|0\n"
                                    "3|Mano obra (10/06/2026)|3|12,35|6|34,827"));
}

// "Seleccionar un Aviso concreto": a resolved notice of any customer is
// shown among every customer's resolved notices, unmarked; one not
// resolved is told.
TEST_F(AlbaranesAvisosTextosTest, UnAvisoConcretoEntreLosDeTodosLosClientes)
{
    Aviso(15, 7, QStringLiteral("Caldera"));
    Aviso(17, 8, QStringLiteral("Bomba"));
    Aviso(18, 8, QStringLiteral("Radiador"));
    Sql("UPDATE AVISO SET Situacion = 'Pendiente' WHERE NumeroAviso = 18");
    TBusquedaAlbaranes::Tablas.clear();
    TBusquedaAlbaranes::Filtros.clear();
    TBusquedaAlbaranes::Respuestas = {{"17"}, {"18"}};
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaAlbaranes());
    Nota(100, 7);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    QList<int> mostrados;
    int actual = 0;
    QStringList marcados;
    TfGSATIAVI::SetResponder([&](TfGSATIAVI& D) {
        D.CargarCliente(7);
        D.pbSeleccionar_UnAviso->click();
        mostrados = D.Avisos;
        actual = D.AvisoActual();
        marcados = D.ListaAvisoSeleccionado;
        D.pbSeleccionar_UnAviso->click();
        D.pbCancelar->click();
        return D.ModalResult;
    });
    Limpiar();
    Responder({"NO"});
    form->pbImportar3_AvisosSAT->click();
    EXPECT_EQ(TBusquedaAlbaranes::Tablas, QStringList({"AVISO", "AVISO"}));
    EXPECT_EQ(TBusquedaAlbaranes::Filtros.value(0), "Situacion = 'Resuelto'");
    EXPECT_EQ(mostrados, QList<int>({15, 17}));
    EXPECT_EQ(actual, 17);
    EXPECT_TRUE(marcados.isEmpty());
    EXPECT_TRUE(Mostrados().contains("I:Este aviso no está resuelto")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
}

// ------------------------------------------------------------ outside channels

// The EDI data are on the footer's "EDI" tab (nothing of them lies over
// the buttons), a double-click there edits them, and they keep exactly
// their three keys; without the EDI module the platform's send is told
// unavailable.
TEST_F(AlbaranesAvisosTextosTest, DatosEDIYPlataforma)
{
    Nota(100);
    Sql("UPDATE ALBARAN SET DatosEDI = ? WHERE NumeroAlbaran = 100",
        {QStringLiteral("Otra=1\r\nHoraLlegada=10:30\r\nMatricula=1234ABC\r\n")});
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    PuertaPantallasPrueba().OnPresentarRegistroINI = [](TDialogoRegistroINI&) { return false; };
    QTabWidget* pie = form->PageControl1;
    ASSERT_TRUE(pie);
    int pagina = -1;
    for (int i = 0; i < pie->count(); ++i)
        if (pie->tabText(i) == QLatin1String("EDI"))
            pagina = i;
    ASSERT_GE(pagina, 0) << "the footer has no EDI tab";
    EXPECT_FALSE(form->EditDatosEDI->isVisible()) << "the EDI data show outside their tab";
    QTest::mouseClick(pie->tabBar(), Qt::LeftButton, Qt::NoModifier, pie->tabBar()->tabRect(pagina).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(pie->currentIndex(), pagina);
    ASSERT_TRUE(form->EditDatosEDI->isVisible());
    EXPECT_TRUE(pie->widget(pagina)->isAncestorOf(form->EditDatosEDI));
    QTest::mouseDClick(form->EditDatosEDI->viewport(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Table1->FieldByName("DatosEDI")->AsString(),
              "Matricula=1234ABC\r\nFechaLlegada=\r\nHoraLlegada=10:30\r\n");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT DatosEDI FROM ALBARAN WHERE NumeroAlbaran = 100"),
              "Matricula=1234ABC\nFechaLlegada=\nHoraLlegada=10:30");

    // The transport document's button is red while the note has one.
    Sql("INSERT INTO LDECA (NumeroDocumento, TipoDocumentoAux, NumeroDocumentoAux) VALUES (5, 'Albaran', 100)");
    form->Table1AfterScroll();
    EXPECT_TRUE(form->pb_VuRA->styleSheet().contains(QLatin1String("red")));
    Sql("DELETE FROM LDECA");
    form->Table1AfterScroll();
    EXPECT_TRUE(form->pb_VuRA->styleSheet().isEmpty());

    Limpiar();
    Responder({"SI"});
    form->pbEnviar_GNE->click();
    // The program's platform (the EDI module) cannot read this company's
    // sendings (no GAIADOC): the sending is refused as for a state it
    // cannot tell.
    EXPECT_EQ(Mostrados(), QStringList({"C:¿Está seguro de enviar el albarán actual a la plataforma GAIA NET?",
                                        "A:Error: El documento de Albaran N.100 ya ha sido enviado y no es posible su "
                                        "reenvío debido a su estado actual en la plataforma Gaia Net."}));
}

// "ALBARAN.TXT" written and read back into a company without notes gives
// the same notes, their lines without what tied them (movements, invoices,
// order lines) but with movements of their own.
TEST_F(AlbaranesAvisosTextosTest, FicheroDeAlbaranes)
{
    Nota(100);
    LineaNota(100, 1);
    LineaNota(100, 2);
    Sql("UPDATE LALBARAN SET NumeroFactura = 900, NumeroMovimiento = 77, NumeroRegistro = 5, LineaRegistro = 1 "
        "WHERE NumeroAlbaran = 100");
    const QString antes = Lineas(100, "Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe");
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("ALBARAN.TXT"));
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& A, int&) {
        A = fichero;
        return true;
    };
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = [&](QWidget*, const QString&, const QString&, QString& A) {
        A = fichero;
        return true;
    };
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Limpiar();
    Responder({"SI"});
    form->pbExportar->click();
    ASSERT_TRUE(QFile::exists(fichero)) << Lista(Mostrados());
    Sql("DELETE FROM LALBARAN");
    Sql("DELETE FROM ALBARAN");
    Sql("DELETE FROM MOVIMTO");
    form->Table1->Refresh();
    Limpiar();
    Responder({"SI"});
    form->pbImportar->click();
    EXPECT_EQ(Lineas(100, "Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe"), antes)
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroFactura <> 0 OR NumeroRegistro <> 0 "
                       "OR NumeroMovimiento = 77"),
              "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE NumeroDocumento = 100"), "2");
}

} // namespace albaranesAvisosTextosTest
