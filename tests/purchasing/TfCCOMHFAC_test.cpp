// The purchase-invoice record as the purchasing office uses it: opened by
// class and from the invoice query on one invoice, its receipt lines and
// due dates shown, the bank account and the form of payment changed, the
// corrective-invoice data checked, a new due date of a negative invoice,
// the printout of the invoice, and its deletion, all or nothing.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "accounting/TMDContabilidad.h"
#include "data/TZRBDataSource.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "purchasing/TfCCOMCFAC.h"
#include "purchasing/TfCCOMFAC3.h"
#include "purchasing/TfCCOMHFAC.h"
#include "purchasing/TfCCOMLFAC.h"

#include <QAction>
#include <QRegularExpression>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

namespace {

class TfCCOMHFACTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ProveedorCompras(7);
        Sql("UPDATE PROVEEDR SET CuentaContable = '400007', Origen = 'Nacional', RgoFinanciacion = 0, "
            "DtoComercial = 0, DtoPPago = 0 WHERE Codigo = 7");
        Sql("INSERT INTO CUENTA (Codigo, Titulo) VALUES ('400007', 'Proveedor 7')");
        Sql("DELETE FROM FPAGO");
        Sql("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
            "SituacionEfectoPago, DomiciliacionFactura) VALUES (1, 3, 30, 30, 'SI', 'NO', 'Iniciativa Propia', 'NO')");
        Paragene("ValidarEntidadSucursal = 'NO'");
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMHFAC", "TfCCOMCFAC", "TfCCOMLFAC", "TfCCOMFAC3", "TfCCOMVENC"});
        ListadosComprasTest::TearDown();
    }
    // Receipt Registro of supplier 7 with lines of those amounts at 21 %,
    // invoiced as the receipt window does with the number given.
    void Facturada(int Registro, const QString& Numero, const QList<double>& Importes)
    {
        Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio, CodigoFPago) "
            "VALUES (?, ?, 7, 1, 1, 1)",
            {Registro, F(2026, 6, 10)});
        int linea = 0;
        for (double importe : Importes)
            Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, "
                "PorcentajeIVA, PorcentajeRgo) VALUES (?, ?, 'A', 'Pieza', 2, ?, 21, 0)",
                {Registro, ++linea, importe});
        Limpiar();
        Responder({Numero, QStringLiteral("20/06/2026")});
        TfCCOMFAC3 facturacion;
        ASSERT_EQ(facturacion.FacturacionAutomatica(Registro), Numero) << Lista(Mostrados());
        Limpiar();
    }
    TfCCOMHFAC* AbrirFactura(const QString& Numero)
    {
        auto* f = Abrir<TfCCOMHFAC>("TfCCOMHFAC", "fCCOMHFAC");
        if (f && !f->Table1->Locate(QStringLiteral("CodigoProveedor;NumeroFactura"), QVariantList{7, Numero}))
            return nullptr;
        return f;
    }
    int Filas(const QString& Tabla) { return Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + Tabla).toInt(); }
    static bool Dicho(const QString& Texto)
    {
        for (const QString& m : Mostrados())
            if (m.section(u':', 1) == Texto)
                return true;
        return false;
    }
    // The open window of that name in the area.
    template <class T> T* Ventana(const char* Nombre)
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(Nombre))
                return qobject_cast<T*>(sub->widget());
        return nullptr;
    }
    static QString Valor(TZRBTable* Tabla, const char* Campo)
    {
        return Tabla->FieldByName(QLatin1String(Campo))->AsString();
    }
};

// Opened by class: the invoice with its receipt lines and its due dates,
// adding off; a new bank account reaches the due dates not managed; a new
// form of payment recalculates them, refused while one is managed.
TEST_F(TfCCOMHFACTest, TheInvoiceItsLinesAndDueDatesTheAccountAndTheFormOfPayment)
{
    Facturada(500, "F-1", {100, 33.33, 50});
    auto* f = AbrirFactura("F-1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Histórico de Facturas de Compras");
    EXPECT_FALSE(f->pbAgregar->isEnabled());
    EXPECT_FALSE(f->Agregar->isEnabled());
    EXPECT_EQ(f->Table2->RecordCount(), 3);
    EXPECT_EQ(f->Efecto(), f->Pago);
    EXPECT_EQ(f->Pago->RecordCount(), 3);
    EXPECT_EQ(f->EditNombreProveedor->text(), "Proveedor 7");
    // The lines are read only.
    EXPECT_ANY_THROW(f->Table2->Edit());

    // The account to the due dates, but not to a managed one.
    Sql("UPDATE PAGO SET Situacion = 'Remesable' WHERE NumeroOrden = 3");
    f->DataSource1->Edit();
    f->Table1->FieldByName("CodigoEntidad")->SetAsString("2100");
    f->Table1->FieldByName("CodigoSucursal")->SetAsString("0001");
    f->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT NumeroOrden, CodigoEntidad, CodigoSucursal FROM PAGO ORDER BY NumeroOrden"),
              "1|2100|0001\r\n2|2100|0001\r\n3||")
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoEntidad FROM FACTURAC"), "2100");

    // A managed due date refuses the recalculation.
    Responder({"SI"});
    f->EditCodigoFPagoClick();
    EXPECT_TRUE(Dicho("¡ No ha sido posible cambiar la forma de pago !")) << Lista(Mostrados());
    EXPECT_EQ(Filas("PAGO"), 3);
    // Without it, two due dates instead of three; "NO" changes nothing.
    Sql("UPDATE PAGO SET Situacion = 'Iniciativa Propia'");
    Sql("UPDATE FPAGO SET NumeroEfectos = 2");
    Responder({"NO"});
    f->EditCodigoFPagoClick();
    EXPECT_EQ(Filas("PAGO"), 3);
    Responder({"SI"});
    f->EditCodigoFPagoClick();
    EXPECT_EQ(Filas("PAGO"), 2);
    EXPECT_EQ(f->Pago->RecordCount(), 2);
}

// The corrective-invoice data: the list of rectified numbers tidied on
// leaving it, its type and key asked for before the save; a posted
// invoice's nature is read only.
TEST_F(TfCCOMHFACTest, CorrectiveInvoiceDataAndAPostedInvoice)
{
    Facturada(500, "F-1", {100});
    auto* f = AbrirFactura("F-1");
    ASSERT_TRUE(f);
    f->DataSource1->Edit();
    f->Table1->FieldByName("NumeroFacturaRectificada")->SetAsString("A,,B,");
    f->EditNumeroFacturaRectificadaExit(f->EditNumeroFacturaRectificada);
    EXPECT_EQ(Valor(f->Table1, "NumeroFacturaRectificada"), "A,B");
    f->pbConformeClick();
    EXPECT_TRUE(Dicho("¡Debe seleccionar el Tipo de Factura Rectificativa!")) << Lista(Mostrados());
    f->Table1->FieldByName("TipoFacturaRectificativa")->SetAsString("Diferencias");
    Limpiar();
    f->pbConformeClick();
    EXPECT_TRUE(Dicho("¡Debe seleccionar la Clave del Tipo de Factura!")) << Lista(Mostrados());
    f->Table1->FieldByName("ClaveTipoFactura")->SetAsString("R4");
    f->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT NumeroFacturaRectificada, TipoFacturaRectificativa, ClaveTipoFactura FROM FACTURAC"),
              "A,B|Diferencias|R4");

    EXPECT_TRUE(f->EditOrigenImputacion->isEnabled());
    Sql("UPDATE FACTURAC SET Contabilizada = 'SI'");
    f->pbRefrescarClick();
    EXPECT_FALSE(f->EditOrigenImputacion->isEnabled());
}

// The search dialog of the rectified invoices: the rows the test chooses.
class TBusquedaElegida : public IServiciosBusqueda {
public:
    std::optional<QStringList> Elegidos;
    QString Tabla, Filtro, Opciones;
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString& F,
                                             const QString& O) override
    {
        Tabla = NombreTabla;
        Filtro = F;
        Opciones = O;
        return Elegidos;
    }
};

// The invoices a corrective invoice rectifies: chosen among the supplier's
// in the search dialog (several rows at once, none twice), each checked to
// exist before the save; between member states each carries the amount
// asked for, and the amounts must add up to the invoice's total.
TEST_F(TfCCOMHFACTest, RectifiedInvoicesChosenAndChecked)
{
    TMDContabilidad::CrearMDContabilidad(inic.get());
    Facturada(500, "F-1", {100});
    Facturada(501, "F-0", {50});
    Facturada(502, "F-2", {20});
    auto* busqueda = new TBusquedaElegida;
    PuertaPantallasPrueba().Busqueda.reset(busqueda);
    auto* f = AbrirFactura("F-1");
    ASSERT_TRUE(f);
    busqueda->Elegidos = QStringList{"7|F-0", "7|F-2"};
    f->BuscarDatosDBEdit(f->EditNumeroFacturaRectificada);
    EXPECT_EQ(busqueda->Tabla, "FACTURAC");
    EXPECT_EQ(busqueda->Filtro, "(CodigoProveedor = 7)");
    EXPECT_TRUE(busqueda->Opciones.contains("Multiseleccion"));
    EXPECT_EQ(Valor(f->Table1, "NumeroFacturaRectificada"), "F-0,F-2");
    busqueda->Elegidos = QStringList{"7|F-2"};
    f->BuscarDatosDBEdit(f->EditNumeroFacturaRectificada);
    EXPECT_EQ(Valor(f->Table1, "NumeroFacturaRectificada"), "F-0,F-2");

    // An invoice that does not exist stops the save, told once.
    f->Table1->FieldByName("NumeroFacturaRectificada")->SetAsString("F-0,F-9,F-8");
    f->Table1->FieldByName("TipoFacturaRectificativa")->SetAsString("Diferencias");
    f->Table1->FieldByName("ClaveTipoFactura")->SetAsString("R4");
    Limpiar();
    f->pbConformeClick();
    EXPECT_TRUE(Dicho("¡El Número de Factura Rectificada F-9 no existe!")) << Lista(Mostrados());
    EXPECT_FALSE(Dicho("¡El Número de Factura Rectificada F-8 no existe!")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COALESCE(NumeroFacturaRectificada, '') FROM FACTURAC WHERE NumeroFactura = 'F-1'"), "");

    // Between member states: the amount asked for each, their sum the
    // total's (121.00).
    f->Table1->FieldByName("NumeroFacturaRectificada")->SetAsString("");
    f->Table1->FieldByName("Origen")->SetAsString("Intracomunitario");
    busqueda->Elegidos = QStringList{"7|F-0"};
    Responder({"100"});
    f->BuscarDatosDBEdit(f->EditNumeroFacturaRectificada);
    EXPECT_EQ(Valor(f->Table1, "NumeroFacturaRectificada"), "F-0(100)");
    Limpiar();
    f->pbConformeClick();
    EXPECT_TRUE(Dicho("¡La suma de los Importes a Rectificar no coincide con el Total del documento!"))
        << Lista(Mostrados());
    busqueda->Elegidos = QStringList{"7|F-2"};
    Responder({"21"});
    f->BuscarDatosDBEdit(f->EditNumeroFacturaRectificada);
    EXPECT_EQ(Valor(f->Table1, "NumeroFacturaRectificada"), "F-0(100),F-2(21)");
    Limpiar();
    f->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT NumeroFacturaRectificada FROM FACTURAC WHERE NumeroFactura = 'F-1'"),
              "F-0(100),F-2(21)");
    delete MDContabilidad;
}

// The parts of one reference: year and number, the year given when the
// reference has none, 0 for a part that is no whole number.
TEST(FacturaRectificada, PartesDeUnaReferencia)
{
    struct TCaso {
        const char* Campo;
        const char* Referencia;
        int Ejercicio;
        const char* Esperado;
    };
    for (const TCaso& c : {TCaso{"Ejercicio", "2024/15", 2025, "2024"}, TCaso{"NumeroFacturaRectificada", "2024/15", 0, "15"},
                           TCaso{"Ejercicio", "15", 2025, "2025"}, TCaso{"NumeroFacturaRectificada", "15", 2025, "15"},
                           TCaso{"NumeroFacturaRectificada", "2024/x", 0, "0"}, TCaso{"Ejercicio", "", 2025, ""},
                           TCaso{"Otro", "15", 2025, "2025/15"}})
        EXPECT_EQ(TMDContabilidad::GetValorCampoFraRectificada(c.Campo, c.Referencia, c.Ejercicio), c.Esperado)
            << c.Campo << " " << c.Referencia;
}

// A negative invoice's due dates are collections, from 100; a new one
// takes the last one's values, the next number and "Pendiente Aceptar".
TEST_F(TfCCOMHFACTest, ANegativeInvoiceShowsItsCollections)
{
    Sql("UPDATE FPAGO SET NumeroEfectos = 1");
    Facturada(500, "A-1", {-100});
    auto* f = AbrirFactura("A-1");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->EsCobro());
    EXPECT_EQ(f->Efecto(), f->Cobro);
    EXPECT_EQ(f->Cobro->RecordCount(), 1);
    f->Cobro->Append();
    EXPECT_EQ(Valor(f->Cobro, "NumeroOrden"), "102");
    EXPECT_EQ(Valor(f->Cobro, "Situacion"), "Pendiente Aceptar");
    EXPECT_EQ(Valor(f->Cobro, "CodigoCuenta"), "400007");
    f->Cobro->FieldByName("Importe")->SetAsFloat(10);
    f->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT NumeroOrden, Importe FROM COBRO ORDER BY NumeroOrden"), "101|121\r\n102|10")
        << Lista(Mostrados());
}

// Deleting: a managed due date refuses it, a book entry that cannot go
// leaves everything, a posted invoice asks again; otherwise the invoice
// goes with all that hangs on it.
TEST_F(TfCCOMHFACTest, DeletionAllOrNothing)
{
    Facturada(500, "F-1", {100});
    auto* f = AbrirFactura("F-1");
    ASSERT_TRUE(f);
    Sql("UPDATE PAGO SET Situacion = 'Remesable' WHERE NumeroOrden = 2");
    Responder({"SI"});
    f->Eliminar1Click();
    EXPECT_TRUE(Dicho("¡No se puede eliminar la factura 7/F-1 porque hay efectos ya gestionados."))
        << Lista(Mostrados());
    EXPECT_TRUE(Dicho("¡ Este registro no puede eliminarse !"));
    EXPECT_EQ(Filas("FACTURAC"), 1);

    Sql("UPDATE PAGO SET Situacion = 'Iniciativa Propia'");
    Sql("ALTER TABLE RECIBIDA RENAME TO RECIBIDA_OTRA");
    Limpiar();
    Responder({"SI"});
    f->Eliminar1Click();
    EXPECT_TRUE(Dicho("¡ La transacción no ha sido completada ! Inténtelo de nuevo.")) << Lista(Mostrados());
    Sql("ALTER TABLE RECIBIDA_OTRA RENAME TO RECIBIDA");
    EXPECT_EQ(Filas("FACTURAC") + Filas("RECIBIDA") + Filas("PAGO"), 5);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura = 'F-1'"), "1");

    // Printed, with printouts that block deletion: nothing goes.
    ParametroGeneral(QStringLiteral("ControlImpresionGeneral"), QStringLiteral("Por Impreso (Bloqueo)"));
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, ControlImpresion, TablaControlImpresion) "
        "VALUES ('FACTP', 'Factura', 'Por Defecto', 'FACTURAC')");
    Sql("INSERT INTO CTRLIMPR (Id, NombreTabla, ClaveRegistro, CodigoImpreso, Fecha, Hora) "
        "VALUES (1, 'FACTURAC', '7|F-1', 'FACTP', ?, ?)",
        {F(2026, 6, 1), QDateTime(QDate(2026, 6, 1), QTime(10, 0))});
    Limpiar();
    Responder({"SI"});
    f->Eliminar1Click();
    EXPECT_TRUE(Dicho("¡El documento actual no puede ser eliminado porque ha sido impreso previamente!"))
        << Lista(Mostrados());
    EXPECT_EQ(Filas("FACTURAC") + Filas("RECIBIDA") + Filas("PAGO"), 5);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura = 'F-1'"), "1");
    Sql("DELETE FROM CTRLIMPR");

    // Posted: "NO" to the second question keeps it.
    Sql("UPDATE FACTURAC SET Contabilizada = 'SI'");
    f->pbRefrescarClick();
    Responder({"SI", "NO"});
    f->Eliminar1Click();
    EXPECT_EQ(Filas("FACTURAC"), 1);
    Responder({"SI", "SI"});
    f->Eliminar1Click();
    EXPECT_EQ(Filas("FACTURAC") + Filas("RECIBIDA") + Filas("PAGO"), 0) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LENTRADA"), "");
    EXPECT_TRUE(TModuloDatos::EsTablaVacia(f->Table1));
}

// The invoice query's access button opens the record on the current
// invoice; its print button opens the printout on it, printed to a sound
// PDF.
TEST_F(TfCCOMHFACTest, FromTheQueryAndToThePrintout)
{
    Facturada(500, "F-1", {100});
    Facturada(501, "O'Neil/2", {40, 60});
    auto* q = Abrir<TfCCOMCFAC>("TfCCOMCFAC", "fCCOMCFAC");
    ASSERT_TRUE(q);
    q->pbAplicar->click();
    ASSERT_TRUE(q->ClientDataSet1->Locate("NumeroFactura", "O'Neil/2"));
    auto* acceso = q->findChild<QPushButton*>("pbAccederA_HistoricoFactura");
    ASSERT_TRUE(acceso);
    acceso->click();
    QCoreApplication::processEvents();
    auto* f = Ventana<TfCCOMHFAC>("fCCOMHFAC");
    ASSERT_TRUE(f) << Lista(Mostrados());
    EXPECT_EQ(Valor(f->Table1, "NumeroFactura"), "O'Neil/2");
    EXPECT_EQ(f->Table2->RecordCount(), 2);

    Plantilla(QStringLiteral("FAC"), QStringLiteral("Factura Proveedor"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Camp=10;10;0;NumeroFactura\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
                             "Camp=30;0;0;Importe\r\n"));
    f->pbImprimir->click();
    QCoreApplication::processEvents();
    auto* listado = Ventana<TfCCOMLFAC>("fCCOMLFAC");
    ASSERT_TRUE(listado) << Lista(Mostrados());
    EXPECT_EQ(listado->DesdeFactura->text(), "O'Neil/2");
    EXPECT_EQ(listado->HastaProveedor->text(), "7");
    EXPECT_EQ(listado->DesdeFecha->text(), "20/06/2026");
    const QString texto = Listar(listado);
    EXPECT_TRUE(texto.contains("O'Neil/2")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("F-1")) << texto.toStdString();
}


// The printout of an invoice: a "REGISTRO: " heading before each receipt's
// lines and one "N/PEDIDO: " heading for an order they share, the second to
// fifth due dates named by their place, from the seventh on the sixth place
// sums the rest, and an invoice number cut to 20 characters.
TEST_F(TfCCOMHFACTest, ThePrintoutHeadsReceiptsAndOrdersAndGathersTheLastDueDates)
{
    const QString numero = QStringLiteral("FRA-2026/PROVEEDOR-000777");
    Pedido(40);
    Sql("UPDATE FPAGO SET NumeroEfectos = 8");
    Facturada(500, numero, {100, 30});
    Sql("UPDATE LENTRADA SET NumeroPedido = 40, Descripcion = 'Arandela' WHERE NumeroRegistro = 500 AND Linea = 2");
    Sql("UPDATE LENTRADA SET NumeroPedido = 40 WHERE NumeroRegistro = 500");
    // A second receipt of the same order on the same invoice.
    Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio, CodigoFPago) "
        "VALUES (501, ?, 7, 1, 1, 1)",
        {F(2026, 6, 12)});
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, PorcentajeIVA, "
        "NumeroPedido, CodigoProveedor, NumeroFactura) VALUES (501, 1, 'A', 'Tuerca', 3, 45, 21, 40, 7, ?)",
        {numero});
    QList<double> importes;
    QList<int> ordenes;
    double total = 0;
    mdc->Conexion()->ReadRows("SELECT P.Importe, F.TotalFactura, P.NumeroOrden FROM PAGO P INNER JOIN FACTURAC F ON "
                              "F.Ejercicio = P.Ejercicio AND F.NumeroDocumento = P.NumeroEfecto ORDER BY P.NumeroOrden",
                              {}, 3, [&](const QVariant* v) {
                                  importes << v[0].toDouble();
                                  total = v[1].toDouble();
                                  ordenes << v[2].toInt();
                              });
    ASSERT_EQ(importes.size(), 8);
    const double resto = total - (importes[0] + importes[1] + importes[2] + importes[3] + importes[4]);
    ASSERT_GT(resto, importes[5]);

    QString cabecera = QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=80\r\nFinLineas=270\r\n[CABECERA]\r\n"
                                      "Camp=10;10;0;NumeroFactura\r\n");
    for (int k = 1; k <= 6; ++k)
        cabecera += QStringLiteral("Camp=10;%1;0;FechaVto%2\r\nCamp=70;%1;30;ImporteVto%2;D;#,##0.00\r\n")
                        .arg(15 + 7 * k)
                        .arg(k);
    Plantilla(QStringLiteral("FAC"), QStringLiteral("Factura Proveedor"),
              cabecera + QStringLiteral("[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=30;0;120;Descripcion\r\n"));
    auto* listado = Abrir<TfCCOMLFAC>("TfCCOMLFAC", "fCCOMLFAC");
    ASSERT_TRUE(listado);
    listado->DesdeFecha->setText("01/06/2026");
    listado->HastaFecha->setText("30/06/2026");
    const QStringList lineas = Lineas(Listar(listado));
    ASSERT_EQ(lineas.size(), 13) << lineas.join('\n').toStdString();
    EXPECT_EQ(lineas[0], "FRA-2026/PROVEEDOR-0");
    const auto importe = [](double v) { return fw::FormatearConPlantilla(v, QStringLiteral("#,##0.00")); };
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/2026 ").match(lineas[1]).hasMatch()) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[1].endsWith(u' ' + importe(importes[0]))) << lineas[1].toStdString();
    for (int k = 2; k <= 5; ++k)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Vto\\.%1º : \\d\\d/\\d\\d/20\\d\\d ").arg(k))
                        .match(lineas[k])
                        .hasMatch())
            << lineas[k].toStdString();
    EXPECT_EQ(lineas[6], "+ 3 Vto(s) " + importe(resto)) << lineas[6].toStdString();
    EXPECT_EQ(lineas.mid(7), (QStringList{"1 REGISTRO: 500 DEL: 10/06/2026", "2 N/PEDIDO: 40", "3 Pieza", "4 Arandela",
                                          "5 REGISTRO: 501 DEL: 12/06/2026", "6 Tuerca"}));

    // Exactly six due dates, each of its own amount: the sixth place is the
    // sixth due date with its amount, and nothing is gathered.
    Sql("DELETE FROM PAGO WHERE NumeroOrden > ?", {ordenes[5]});
    const double seis[] = {111.11, 122.22, 133.33, 144.44, 155.55, 166.66};
    for (int k = 0; k < 6; ++k)
        Sql("UPDATE PAGO SET Importe = ? WHERE NumeroOrden = ?", {seis[k], ordenes[k]});
    const QStringList conSeis = Lineas(Listar(listado));
    ASSERT_EQ(conSeis.size(), 13) << conSeis.join('\n').toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/2026 " + QRegularExpression::escape(importe(seis[0])) + "$")
                    .match(conSeis[1])
                    .hasMatch())
        << conSeis[1].toStdString();
    for (int k = 2; k <= 6; ++k)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Vto\\.%1º : \\d\\d/\\d\\d/20\\d\\d ").arg(k)
                                       + QRegularExpression::escape(importe(seis[k - 1])) + u'$')
                        .match(conSeis[k])
                        .hasMatch())
            << conSeis[k].toStdString();
    EXPECT_FALSE(conSeis.join('\n').contains("Vto(s)")) << conSeis.join('\n').toStdString();
    EXPECT_EQ(conSeis.mid(7), lineas.mid(7));
}


// The shipped invoice template prints each line's discounts, so that its
// quantity, price and discounts give its amount on paper, and leaves empty
// what is zero: the heading's packages and weights, the headings' rows, the
// bases and due dates not used.
TEST_F(TfCCOMHFACTest, TheShippedInvoiceTemplatePrintsTheDiscountsAndNoZeros)
{
    PlantillaInicial(QStringLiteral("FACTPROV"));
    Facturada(500, "F-9", {85.5, 20.88});
    Sql("UPDATE LENTRADA SET Cantidad = 8, Precio = 12.5, Dto1 = 10, Dto2 = 5 WHERE NumeroRegistro = 500 AND Linea = 1");
    Sql("UPDATE LENTRADA SET Cantidad = 3, Precio = 7.25, Dto1 = 4, Descripcion = 'Arandela' "
        "WHERE NumeroRegistro = 500 AND Linea = 2");
    auto* listado = Abrir<TfCCOMLFAC>("TfCCOMLFAC", "fCCOMLFAC");
    ASSERT_TRUE(listado);
    listado->DesdeFecha->setText("01/06/2026");
    listado->HastaFecha->setText("30/06/2026");
    const QStringList lineas = Lineas(Listar(listado));
    const QString texto = lineas.join('\n');
    // 8 x 12.5 = 100, less 10 % is 90, less 5 % is 85.50; 3 x 7.25 = 21.75,
    // less 4 % is 20.88.
    EXPECT_TRUE(lineas.contains("A Pieza 8 12,5000 10 5 85,50")) << texto.toStdString();
    EXPECT_TRUE(lineas.contains("A Arandela 3 7,2500 4 20,88")) << texto.toStdString();
    EXPECT_TRUE(lineas.contains("Artículo Descripción Cantidad Precio Dto.1 Dto.2 Dto.3 Importe")) << texto.toStdString();
    EXPECT_TRUE(lineas.contains("Bultos: Peso neto: Peso bruto:")) << texto.toStdString();
    EXPECT_TRUE(lineas.contains("REGISTRO: 500 DEL: 10/06/2026")) << texto.toStdString();
    // The gross amount alone under its heading; the discounts, packaging
    // and freight are zero.
    const qsizetype pie = lineas.indexOf("Importe bruto Dto. comercial Dto. especial Dto. pronto pago Embalaje Portes");
    ASSERT_GE(pie, 0) << texto.toStdString();
    EXPECT_EQ(lineas.value(pie + 1), "106,38");
    // One base at 21 %, three due dates: no zero printed anywhere.
    for (const QString& l : lineas)
        EXPECT_FALSE(QRegularExpression(QStringLiteral("(^| )0(,0+)?( |$)")).match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(texto.contains("Total factura: 128,72")) << texto.toStdString();
}

} // namespace
