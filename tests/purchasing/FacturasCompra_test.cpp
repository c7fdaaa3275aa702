// Purchase invoices made of goods receipts: their totals and bases, the
// invoice with its book entry, marks, due dates and Intrastat entries
// written in one transaction, and what a failure leaves.
#include "tests/purchasing/ComprasFixture.h"

#include "accounting/TMDContabilidad.h"
#include "data/ContextoDatos.h"
#include "platform/db/DbConnection.h"
#include "purchasing/TfCCOMFAC3.h"
#include "purchasing/TotalesCompras.h"

#include <atomic>
#include <thread>

namespace {

using fw::funciones::TTotalesFacturaCompra;

class FacturasCompraTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        Sql(QStringLiteral("UPDATE PROVEEDR SET CuentaContable = '400007', Origen = 'Nacional', RgoFinanciacion = 0, "
                           "DtoComercial = 0, DtoPPago = 0 WHERE Codigo = 7"));
        Sql(QStringLiteral("DELETE FROM FPAGO"));
        Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, "
                           "AFavorLibrado, SituacionEfectoPago, DomiciliacionFactura) "
                           "VALUES (1, 3, 30, 30, 'SI', 'NO', 'Iniciativa Propia', 'NO')"));
        Entrada(500);
    }
    void Entrada(int Numero, const QString& Asignaciones = QString(), const QVariantList& Valores = {})
    {
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio, "
                           "CodigoFPago) VALUES (?, ?, 7, 1, 1, 1)"),
            {Numero, F(2026, 6, 10)});
        if (!Asignaciones.isEmpty())
            Sql(QStringLiteral("UPDATE ENTRADA SET ") + Asignaciones + QStringLiteral(" WHERE NumeroRegistro = ")
                    + QString::number(Numero),
                Valores);
    }
    void Linea(int Registro, int Linea, double Importe, double Iva = 21, double Rgo = 0,
               const QString& Articulo = QStringLiteral("A"))
    {
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, "
                           "Importe, PorcentajeIVA, PorcentajeRgo) VALUES (?, ?, ?, 'Pieza', 2, ?, ?, ?)"),
            {Registro, Linea, Articulo, Importe, Iva, Rgo});
    }
    // The totals of all of receipt 500's lines under that origin.
    bool Totales(TTotalesFacturaCompra& T, const QString& Origen = QStringLiteral("Nacional"),
                 fw::db::TDbError* Error = nullptr)
    {
        QList<fw::funciones::TLineaFacturaCompra> lineas;
        mdc->Conexion()->ReadRows(QStringLiteral("SELECT Linea FROM LENTRADA WHERE NumeroRegistro = 500"), {}, 1,
                                  [&](const QVariant* v) { lineas.append({500, v[0].toInt()}); });
        return fw::funciones::fnTalven_CalculaTotalesFacturaCompra(*mdc->Conexion(), {500}, lineas, 7, Origen, T,
                                                                   Error);
    }
    static QString Importes(const TTotalesFacturaCompra& T)
    {
        const auto n = [](double v) { return QString::number(v, 'f', 2); };
        const auto& x = T.Totales;
        return QStringList{n(x.BaseImponibleIVA[0]), n(x.BaseImponibleIVA[1]), n(x.BaseImponibleIVA[2]),
                           n(x.ImporteIVA[0]),       n(x.ImporteIVA[1]),       n(x.ImporteRgo[0]),
                           n(x.Total)}
            .join(u' ');
    }
    // The invoicing as the receipt window runs it, with the user's answers.
    QString Facturar(const QStringList& Respuestas, int Registro = 500)
    {
        Responder(Respuestas);
        TfCCOMFAC3 facturacion;
        return facturacion.FacturacionAutomatica(Registro);
    }
    int Filas(const QString& Tabla) { return Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + Tabla).toInt(); }
};

// The invoice's totals: the table of cases the purchasing office checks.
TEST_F(FacturasCompraTest, TotalesYBasesDeLaFactura)
{
    struct Caso {
        const char* Nombre;
        std::function<void()> Preparar;
        QString Origen;
        QString Esperado;
    };
    const QList<Caso> casos = {
        {"cascada, dos tipos, portes y recargo financiero sin IVA",
         [&] {
             Sql("UPDATE ENTRADA SET DtoComercial = 10, DtoEspecial = 5, DtoPPago = 2, ImporteEmbalaje = 5, "
                 "ImportePortes = 20, TipoPortes = 'En Factura', PorcentajeIVAPortes = 21, RgoFinanciacion = 1.5");
             Linea(500, 1, 100);
             Linea(500, 2, 33.33);
             Linea(500, 3, 50, 10);
         },
         "Nacional", "136.72 41.89 2.68 28.71 4.19 0.00 214.19"},
        {"recargo de equivalencia en el total",
         [&] { Linea(500, 1, 100, 21, 5.2); },
         "Nacional", "100.00 0.00 0.00 21.00 0.00 5.20 126.20"},
        {"inversión del sujeto pasivo: el IVA de la primera base no se paga",
         [&] {
             Linea(500, 1, 100);
             Linea(500, 2, 50, 10);
         },
         "Inversion SP", "100.00 50.00 0.00 21.00 5.00 0.00 155.00"},
        {"intracomunitaria: ni IVA ni recargo",
         [&] { Linea(500, 1, 100, 21, 5.2); },
         "Intracomunitario", "100.00 0.00 0.00 21.00 0.00 5.20 100.00"},
        {"plaza exenta: el proveedor no cobra IVA",
         [&] { Linea(500, 1, 100); },
         "Plaza-Exenta", "100.00 0.00 0.00 21.00 0.00 0.00 100.00"},
        {"recargo financiero sobre base más IVA sujeto a IVA",
         [&] {
             Sql("UPDATE PROVEEDR SET RgoFinancSBaseMasIVA = 'SI' WHERE Codigo = 7");
             Paragene("IVARgoFinanciacionCompra = 'SI'");
             Sql("UPDATE ENTRADA SET RgoFinanciacion = 2");
             Linea(500, 1, 100);
         },
         "Nacional", "102.42 0.00 0.00 21.51 0.00 0.00 123.93"},
    };
    for (const Caso& c : casos) {
        Sql("DELETE FROM LENTRADA");
        Sql("UPDATE ENTRADA SET DtoComercial = 0, DtoEspecial = 0, DtoPPago = 0, ImporteEmbalaje = 0, "
            "ImportePortes = 0, TipoPortes = '', RgoFinanciacion = 0");
        Sql("UPDATE PROVEEDR SET RgoFinancSBaseMasIVA = 'NO' WHERE Codigo = 7");
        Paragene("IVARgoFinanciacionCompra = 'NO', DtosCascadaCompra = ''");
        c.Preparar();
        TTotalesFacturaCompra t;
        ASSERT_TRUE(Totales(t, c.Origen)) << c.Nombre;
        EXPECT_EQ(Importes(t), c.Esperado) << c.Nombre;
        EXPECT_FALSE(t.BasesInsuficientes) << c.Nombre;
    }
    // The discounts of the first case, each summed over the rates.
    Sql("DELETE FROM LENTRADA");
    Sql("UPDATE PROVEEDR SET RgoFinancSBaseMasIVA = 'NO' WHERE Codigo = 7");
    Paragene("IVARgoFinanciacionCompra = 'NO'");
    Sql("UPDATE ENTRADA SET RgoFinanciacion = 0, ImporteEmbalaje = 0, ImportePortes = 0");
    Sql("UPDATE ENTRADA SET DtoComercial = 10, DtoEspecial = 5, DtoPPago = 2");
    Linea(500, 1, 133.33);
    Linea(500, 2, 50, 10);
    TTotalesFacturaCompra t;
    ASSERT_TRUE(Totales(t));
    EXPECT_DOUBLE_EQ(t.Totales.ImporteDtoComercial, 18.33);
    EXPECT_DOUBLE_EQ(t.Totales.ImporteDtoEspecial, 8.25);
    EXPECT_DOUBLE_EQ(t.Totales.ImporteDtoPPago, 3.14);

    // Discounts side by side or in cascade.
    Sql("DELETE FROM LENTRADA");
    Sql("UPDATE ENTRADA SET DtoComercial = 10, DtoEspecial = 5, DtoPPago = 0");
    Linea(500, 1, 100);
    ASSERT_TRUE(Totales(t));
    EXPECT_DOUBLE_EQ(t.Totales.BaseImponibleIVA[0], 85.50);
    Paragene("DtosCascadaCompra = 'NO'");
    ASSERT_TRUE(Totales(t));
    EXPECT_DOUBLE_EQ(t.Totales.BaseImponibleIVA[0], 85.00);
}

// A financing surcharge without a free place still counts in the total;
// a fourth rate is refused.
TEST_F(FacturasCompraTest, BasesInsuficientesYCuartoTipo)
{
    Sql("UPDATE ENTRADA SET RgoFinanciacion = 1");
    Linea(500, 1, 100, 21);
    Linea(500, 2, 100, 10);
    Linea(500, 3, 100, 4);
    TTotalesFacturaCompra t;
    ASSERT_TRUE(Totales(t));
    EXPECT_TRUE(t.BasesInsuficientes);
    EXPECT_EQ(QString::number(t.Totales.Total, 'f', 2), "338.00");

    Linea(500, 4, 100, 0);
    fw::db::TDbError error;
    EXPECT_FALSE(Totales(t, QStringLiteral("Nacional"), &error));
    EXPECT_EQ(error.Text, "¡La factura tiene más de tres tipos de IVA!");
    // Nothing is written for it.
    EXPECT_TRUE(Facturar({"F-4", "20/06/2026"}).isEmpty());
    EXPECT_TRUE(Mostrados().contains("¡La factura tiene más de tres tipos de IVA!")) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Filas("FACTURAC") + Filas("RECIBIDA") + Filas("PAGO"), 0);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura <> ''"), "0");
}

// The invoice of a receipt: its row, its book entry, its due dates and its
// lines marked, all at once; the book numbers follow one another.
TEST_F(FacturasCompraTest, FacturaDeUnaEntrada)
{
    Sql("UPDATE ENTRADA SET DtoComercial = 10, DtoEspecial = 5, DtoPPago = 2, ImporteEmbalaje = 5, "
        "ImportePortes = 20, TipoPortes = 'En Factura', PorcentajeIVAPortes = 21, RgoFinanciacion = 1.5");
    Linea(500, 1, 100);
    Linea(500, 2, 33.33);
    Linea(500, 3, 50, 10);
    EXPECT_EQ(Facturar({"F-1", "20/06/2026"}), "F-1");
    EXPECT_TRUE(Mostrados().contains("¡El número de documento de factura recibida asignado en contabilidad es: 1!"))
        << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Consulta("SELECT TotalFactura, BaseImponible3, Ejercicio, NumeroDocumento, Contabilizada, Nombre, "
                       "Origen, OrigenImputacion FROM FACTURAC WHERE CodigoProveedor = 7 AND NumeroFactura = 'F-1'"),
              "214,19|2,68|2026|1|NO|Proveedor 7|Nacional|Compra");
    EXPECT_EQ(Consulta("SELECT NumeroFactura, CodigoCuenta, BaseImponible1, BaseCompras1, ImporteIVA2, IvaCaja "
                       "FROM RECIBIDA WHERE Ejercicio = 2026 AND NumeroDocumento = 1"),
              "F-1|400007|136,72|136,72|4,19|NO");
    QStringList importes;
    mdc->Conexion()->ReadRows("SELECT Importe FROM PAGO WHERE Ejercicio = 2026 AND NumeroEfecto = 1 ORDER BY NumeroOrden",
                              {}, 1, [&](const QVariant* v) { importes << QString::number(v[0].toDouble(), 'f', 2); });
    EXPECT_EQ(importes, QStringList({"71.40", "71.40", "71.39"}));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura = 'F-1' AND CodigoProveedor = 7"), "3");

    // Nothing left to invoice: told before any question.
    Facturar({});
    EXPECT_EQ(Mostrados(), QStringList{"¡La entrada no tiene líneas pendientes de facturar!"});

    // The next receipt takes the next book number; the same supplier's
    // number again is refused and leaves nothing.
    Entrada(501);
    Linea(501, 1, 10);
    EXPECT_TRUE(Facturar({"F-1", "20/06/2026"}, 501).isEmpty());
    EXPECT_TRUE(Mostrados().contains("¡ La factura F-1 no ha podido ser grabada !")) << Mostrados().join('\n').toStdString();
    EXPECT_TRUE(Mostrados().contains("¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    EXPECT_EQ(Filas("RECIBIDA"), 1);
    EXPECT_EQ(Filas("PAGO"), 3);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroRegistro = 501 AND NumeroFactura <> ''"), "0");
    EXPECT_EQ(Facturar({"F-2", "21/06/2026"}, 501), "F-2");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM FACTURAC WHERE NumeroFactura = 'F-2'"), "2");
}

// The withholding is the supplier's percent of the bases, never of the
// total; cash-basis VAT marks only a national supplier's invoice, under
// the company's scheme or its account's.
TEST_F(FacturasCompraTest, RetencionSobreLasBasesEIvaDeCajaSoloDelNacional)
{
    Sql("DELETE FROM PARACONT");
    Sql("INSERT INTO PARACONT (IdRegistro, RegimenIva) VALUES (1, 'Iva de Caja')");
    Sql("UPDATE PROVEEDR SET PorcentajeRetencionIRPF = 15 WHERE Codigo = 7");
    Linea(500, 1, 80);
    EXPECT_EQ(Facturar({"R-1", "20/06/2026"}), "R-1") << Mostrados().join('\n').toStdString();
    // 15 % of the base of 80 is 12.00; of the total of 96.80 it would be 14.52.
    EXPECT_EQ(Consulta("SELECT BaseImponible1, TotalFactura, PorcentajeRetencionIRPF, ImporteRetencionIRPF "
                       "FROM FACTURAC WHERE NumeroFactura = 'R-1'"),
              "80|96,8|15|12");
    EXPECT_EQ(Consulta("SELECT IvaCaja FROM RECIBIDA WHERE NumeroFactura = 'R-1'"), "SI");

    // From another member state: no cash basis, whatever the company's
    // scheme or the account say.
    Sql("UPDATE PROVEEDR SET Origen = 'Intracomunitario' WHERE Codigo = 7");
    Sql("INSERT INTO CUENTA (Codigo, Titulo, HaceIvaCaja) VALUES ('400007', 'Proveedor 7', 'SI')");
    Entrada(501);
    Linea(501, 1, 60);
    EXPECT_EQ(Facturar({"R-2", "21/06/2026"}, 501), "R-2") << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Consulta("SELECT IvaCaja FROM RECIBIDA WHERE NumeroFactura = 'R-2'"), "NO");
    // A national supplier whose account keeps cash-basis VAT, under the
    // general scheme.
    Sql("UPDATE PARACONT SET RegimenIva = 'General'");
    Sql("UPDATE PROVEEDR SET Origen = 'Nacional' WHERE Codigo = 7");
    Entrada(502);
    Linea(502, 1, 40);
    EXPECT_EQ(Facturar({"R-3", "22/06/2026"}, 502), "R-3") << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Consulta("SELECT IvaCaja FROM RECIBIDA WHERE NumeroFactura = 'R-3'"), "SI");
}

// The questions' answers that stop the invoicing; a supplier without
// account is told and invoiced all the same.
TEST_F(FacturasCompraTest, RespuestasYCuentaContable)
{
    Linea(500, 1, 100);
    EXPECT_TRUE(Facturar({""}).isEmpty());
    EXPECT_TRUE(Mostrados().contains("Número de Factura Incorrecto"));
    EXPECT_TRUE(Facturar({"F-1", "31/02/2026"}).isEmpty());
    EXPECT_TRUE(Mostrados().contains("Fecha de Factura Incorrecta")) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Filas("FACTURAC"), 0);

    Sql("UPDATE PROVEEDR SET CuentaContable = '' WHERE Codigo = 7");
    EXPECT_EQ(Facturar({"F-1", "20/06/2026"}), "F-1");
    EXPECT_TRUE(Mostrados().contains("¡El proveedor 7 no tiene cuenta contable asignada!. Recuerde hacerlo antes de "
                                     "realizar el enlace contable."))
        << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Filas("FACTURAC"), 1);
}

// A negative invoice's due dates are collections from 101, or negative
// payments when negative bills are kept as payments.
TEST_F(FacturasCompraTest, FacturaNegativa)
{
    Sql("UPDATE FPAGO SET NumeroEfectos = 1");
    Linea(500, 1, -100);
    EXPECT_EQ(Facturar({"A-1", "20/06/2026"}), "A-1");
    EXPECT_EQ(Consulta("SELECT NumeroOrden, Importe FROM COBRO"), "101|121");
    Entrada(501);
    Linea(501, 1, -100);
    Sql("INSERT INTO PARAEFEC (IdRegistro, GestionEfectosNegativos) VALUES (1, 'SI')");
    EXPECT_EQ(Facturar({"A-2", "20/06/2026"}, 501), "A-2");
    EXPECT_EQ(Consulta("SELECT NumeroOrden, Importe FROM PAGO"), "1|-121");
}

// A purchase from another member state declares its articles with a
// commodity code; a failure there takes the whole invoice back.
TEST_F(FacturasCompraTest, PartidasIntrastat)
{
    Paragene("IntrastatActivado = 'SI', CodigoProvincia = '36'");
    Sql("UPDATE PROVEEDR SET Origen = 'Intracomunitario', CodigoEstadoIS = 'FR', CodigoPais = '' WHERE Codigo = 7");
    Sql("UPDATE ENTRADA SET ImporteEmbalaje = 10, ImportePortes = 10, TipoPortes = 'En Factura'");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoMercancia, MasaNeta) VALUES ('M1', 'Tornillo', '7318', 0.5)");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoMercancia, MasaNeta) VALUES ('M2', 'Tuerca', '9999', 1)");
    Sql("INSERT INTO MERCNCIA (Codigo, Descripcion) VALUES ('7318', 'Tornillos')");
    Linea(500, 1, 30, 21, 0, QStringLiteral("")); // a service
    Linea(500, 2, 100, 21, 0, QStringLiteral("M1"));
    Linea(500, 3, 50, 21, 0, QStringLiteral("M2"));

    // A failure at the entries: nothing of the invoice stays.
    Sql("DROP TABLE INTRSTAT");
    Sql("CREATE TABLE INTRSTAT (TipoTransaccion VARCHAR(20))");
    EXPECT_TRUE(Facturar({"I-1", "20/06/2026"}).isEmpty());
    EXPECT_TRUE(Mostrados().contains("¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    EXPECT_EQ(Filas("FACTURAC") + Filas("RECIBIDA") + Filas("PAGO"), 0);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura <> ''"), "0");
    Sql("DROP TABLE INTRSTAT");
    ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(QStringLiteral("INTRSTAT"), QString(), QString(), -1));

    EXPECT_EQ(Facturar({"I-1", "20/06/2026"}), "I-1");
    // Total 200 (no VAT charged), packaging and freight 20: a line of 100
    // is worth 110.
    EXPECT_EQ(Consulta("SELECT TotalFactura FROM FACTURAC"), "200");
    EXPECT_EQ(Consulta("SELECT NumeroPartida, DocumentoOrigen, CodigoMercancia, Descripcion, PaisOrigen, "
                       "CodigoProvincia, CodigoEstado, UnidadSuplementaria, MasaNeta, ImporteFacturado, "
                       "ValorEstadistico, Ejercicio, Mes FROM INTRSTAT WHERE NumeroPartida = 1"),
              "1|500/2|7318|Tornillos|ES|36|FR|2|1|100|110|2026|6");
    EXPECT_EQ(Consulta("SELECT NumeroPartida, DocumentoOrigen, Descripcion FROM INTRSTAT WHERE NumeroPartida = 2"),
              "2|500/3|");
    EXPECT_EQ(Filas("INTRSTAT"), 2);
}

// The book's numbering keeps the self-invoice and customs ranges apart;
// the grouping references of bills by their month.
TEST_F(FacturasCompraTest, NumeracionDelLibroYReferencias)
{
    fw::db::TDbConnection& c = *mdc->Conexion();
    Sql("DELETE FROM PARACONT");
    Sql("INSERT INTO PARACONT (IdRegistro, SerieAutofacturaRDesde, SerieAutofacturaRHasta, SerieDUARDesde, "
        "SerieDUARHasta) VALUES (1, 5000, 5999, 8000, 8999)");
    EXPECT_EQ(TMDContabilidad::SiguienteDocumentoCompras(c, QString(), 2026, QString()), 1);
    EXPECT_EQ(TMDContabilidad::SiguienteDocumentoCompras(c, QString(), 2026, "Autofactura"), 5000);
    for (int n : {7, 5003, 8000})
        Sql("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento) VALUES (2026, ?)", {n});
    Sql("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento) VALUES (2025, 40)");
    EXPECT_EQ(TMDContabilidad::SiguienteDocumentoCompras(c, QString(), 2026, QString()), 8);
    EXPECT_EQ(TMDContabilidad::SiguienteDocumentoCompras(c, QString(), 2026, "Autofactura"), 5004);
    EXPECT_EQ(TMDContabilidad::SiguienteDocumentoCompras(c, QString(), 2026, "DUA"), 8001);

    Sql("INSERT INTO INTRSTAT (TipoTransaccion, Ejercicio, Mes, NumeroPeriodo, Caracter, NumeroPartida, "
        "DocumentoOrigen) VALUES ('Importacion', 2026, 6, '1', 'Normal', 1, '7/O''Neil')");
    EXPECT_TRUE(TMDContabilidad::EliminarPartidasIntrastat(c, QString(), "Importacion", ""));
    EXPECT_EQ(Filas("INTRSTAT"), 1);
    EXPECT_TRUE(TMDContabilidad::EliminarPartidasIntrastat(c, QString(), "Importacion", "7/O'Neil"));
    EXPECT_EQ(Filas("INTRSTAT"), 0);

    TMDContabilidad* contabilidad = TMDContabilidad::CrearMDContabilidad(inic.get());
    Sql("INSERT INTO PARAEFEC (IdRegistro, RangoAgrupacionCobros, RangoAgrupacionPagos) VALUES (1, '13-20', '21-30')");
    struct Caso {
        const char* Referencia;
        const char* Tipo;
        bool Esperado;
    };
    for (const Caso& k : {Caso{"2025/14/02", "Cobro", true}, Caso{"2025;14;02;", "COBRO", true},
                          Caso{"2025/14/02", "PAGO", false}, Caso{"2025/25/02", "pago", true},
                          Caso{"1925/25/02", "PAGO", false}, Caso{"2025/xx/02", "PAGO", false},
                          Caso{"2025/25", "PAGO", false}, Caso{"2025/25/02", "OTRO", false}})
        EXPECT_EQ(contabilidad->EsMesEnRangoCobroPago(k.Referencia, k.Tipo), k.Esperado) << k.Referencia << k.Tipo;
    delete contabilidad;
}

// The invoice record's changes: the due dates recalculated only while none
// is managed, the bank account given to those not managed, the deletion of
// everything that hangs on the invoice, all or nothing.
TEST_F(FacturasCompraTest, CambiosYEliminacionDeLaFactura)
{
    Paragene("IntrastatActivado = 'SI'");
    Sql("UPDATE PROVEEDR SET Origen = 'Intracomunitario' WHERE Codigo = 7");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoMercancia) VALUES ('M1', 'Tornillo', '7318')");
    Linea(500, 1, 100, 21, 0, QStringLiteral("M1"));
    ASSERT_EQ(Facturar({"F-1", "20/06/2026"}), "F-1");
    ASSERT_EQ(Filas("INTRSTAT"), 1);
    ASSERT_EQ(Filas("PAGO"), 3);

    // Two due dates instead of three.
    Sql("UPDATE FPAGO SET NumeroEfectos = 2");
    Responder({});
    EXPECT_TRUE(mdc->RecalcularVencimientosFactura(7, "F-1"));
    EXPECT_EQ(Filas("PAGO"), 2);
    EXPECT_TRUE(mdc->CambiarCuentaBancariaFactura(7, "F-1", {"2100", "0001", "12", "1234567890"}));
    Sql("UPDATE PAGO SET Situacion = 'Remesable' WHERE NumeroOrden = 2");
    EXPECT_TRUE(mdc->CambiarCuentaBancariaFactura(7, "F-1", {"3000", "0002", "34", "0000000001"}));
    EXPECT_EQ(Consulta("SELECT NumeroOrden, CodigoEntidad FROM PAGO ORDER BY NumeroOrden"), "1|3000\r\n2|2100")
        << "managed due dates keep their account";

    // A managed due date refuses both the new form of payment and the
    // deletion.
    Sql("UPDATE FPAGO SET NumeroEfectos = 4");
    EXPECT_FALSE(mdc->RecalcularVencimientosFactura(7, "F-1"));
    EXPECT_EQ(Mostrados(), QStringList{"¡ No ha sido posible cambiar la forma de pago !"});
    Responder({});
    EXPECT_FALSE(mdc->EliminarFacturaCompra(7, "F-1"));
    EXPECT_EQ(Mostrados(), QStringList{"¡No se puede eliminar la factura 7/F-1 porque hay efectos ya gestionados."});
    EXPECT_EQ(Filas("PAGO"), 2);

    // A book entry that cannot be deleted leaves everything as it was.
    Sql("UPDATE PAGO SET Situacion = 'Iniciativa Propia'");
    Sql("ALTER TABLE RECIBIDA RENAME TO RECIBIDA_OTRA");
    Responder({});
    EXPECT_FALSE(mdc->EliminarFacturaCompra(7, "F-1"));
    EXPECT_TRUE(Mostrados().contains("¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    EXPECT_TRUE(Mostrados().value(0).startsWith("El documento de contabilidad de la factura: 7/F-1 no ha sido "
                                                "eliminado. Motivo: "))
        << Mostrados().join('\n').toStdString();
    Sql("ALTER TABLE RECIBIDA_OTRA RENAME TO RECIBIDA");
    EXPECT_EQ(Filas("FACTURAC"), 1);
    EXPECT_EQ(Filas("PAGO"), 2);
    EXPECT_EQ(Filas("INTRSTAT"), 1);
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LENTRADA"), "F-1");

    // Deleted with all that hangs on it, also inside a transaction already
    // open (a savepoint of it, which that transaction's end keeps).
    ASSERT_TRUE(mdc->Conexion()->BeginTransaction());
    EXPECT_TRUE(mdc->EliminarFacturaCompra(7, "F-1"));
    ASSERT_TRUE(mdc->Conexion()->Commit());
    EXPECT_EQ(Filas("FACTURAC") + Filas("RECIBIDA") + Filas("PAGO") + Filas("INTRSTAT"), 0);
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LENTRADA"), "");
}

// A run of invoices: each kind of row written for all of them at once. An
// invoice its totals refuse ends the run there, those before it written;
// a line another invoice took meanwhile takes the whole run back.
TEST_F(FacturasCompraTest, UnaTandaDeFacturas)
{
    Linea(500, 1, 20);
    Entrada(501);
    Linea(501, 1, 100);
    Linea(501, 2, 50, 10);
    Entrada(502);
    Linea(502, 1, 10);
    Entrada(503);
    for (int l = 1; l <= 4; ++l)
        Linea(503, l, 10, QList<double>{21, 10, 4, 0}.at(l - 1));
    const auto factura = [](const QString& Numero, const QList<int>& Registros,
                            const QList<fw::funciones::TLineaFacturaCompra>& Lineas) {
        TfCCOMFAC3::TFacturaSeleccion f;
        f.NumeroFactura = Numero;
        f.CodigoProveedor = 7;
        f.Registros = Registros;
        f.Lineas = Lineas;
        return f;
    };
    const auto facturar = [&](const QList<TfCCOMFAC3::TFacturaSeleccion>& Facturas) {
        Responder({});
        TfCCOMFAC3 facturacion;
        facturacion.EmpresaContable = ContextoDatos()->CodigoEmpresaActual();
        facturacion.ElEjercicio = 2026;
        facturacion.FechaFactura = F(2026, 6, 20);
        return facturacion.ActualizarFacturas(Facturas);
    };
    const auto t1 = factura("T-1", {501, 502}, {{501, 1}, {501, 2}, {502, 1}});
    const auto t2 = factura("T-2", {503}, {{503, 1}, {503, 2}, {503, 3}, {503, 4}});
    const auto t3 = factura("T-3", {500}, {{500, 1}});
    EXPECT_FALSE(facturar({t1, t2, t3}));
    EXPECT_TRUE(Mostrados().contains("¡La factura tiene más de tres tipos de IVA!")) << Mostrados().join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(Mostrados().contains("¡El número de documento de factura recibida asignado en contabilidad es: 1!"));
    EXPECT_EQ(Consulta("SELECT NumeroFactura, NumeroDocumento, TotalFactura FROM FACTURAC"), "T-1|1|188,1");
    EXPECT_EQ(Consulta("SELECT COUNT(*), ROUND(SUM(Importe), 2) FROM PAGO WHERE NumeroEfecto = 1"), "3|188,1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura = 'T-1'"), "3");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura <> ''"), "3");

    // A line invoiced already: nothing of the run stays.
    EXPECT_FALSE(facturar({t3, factura("T-5", {501}, {{501, 1}})}));
    EXPECT_TRUE(Mostrados().contains("¡La entrada 501 no ha podido ser marcada con la factura T-5!. "))
        << Mostrados().join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(Mostrados().contains("¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    EXPECT_EQ(Filas("FACTURAC") + Filas("RECIBIDA"), 2);
    EXPECT_EQ(Filas("PAGO"), 3);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura <> ''"), "3");

    // Two invoices written at once take book numbers one after the other.
    EXPECT_TRUE(facturar({t3, factura("T-6", {503}, {{503, 1}, {503, 2}, {503, 3}})}));
    EXPECT_EQ(Consulta("SELECT NumeroFactura, NumeroDocumento FROM RECIBIDA ORDER BY NumeroDocumento"),
              "T-1|1\r\nT-3|2\r\nT-6|3");
    EXPECT_EQ(Consulta("SELECT COUNT(DISTINCT NumeroEfecto), COUNT(*) FROM PAGO"), "3|9");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura = ''"), "1");
}

// One receipt's lines split between two invoices of a run, and invoices of
// two suppliers: each line takes its own invoice's number and supplier.
TEST_F(FacturasCompraTest, UnaEntradaRepartidaEntreFacturasDeLaTanda)
{
    ProveedorCompras(8);
    Sql(QStringLiteral("UPDATE PROVEEDR SET CuentaContable = '400008', Origen = 'Nacional' WHERE Codigo = 8"));
    Entrada(510);
    for (int l = 1; l <= 3; ++l)
        Linea(510, l, 10 * l);
    Entrada(511);
    Linea(511, 1, 5);
    Sql(QStringLiteral("UPDATE ENTRADA SET CodigoProveedor = 8 WHERE NumeroRegistro = 511"));
    const auto factura = [](const QString& Numero, int Proveedor, int Registro, const QList<int>& Lineas) {
        TfCCOMFAC3::TFacturaSeleccion f;
        f.NumeroFactura = Numero;
        f.CodigoProveedor = Proveedor;
        f.Registros = {Registro};
        for (const int l : Lineas)
            f.Lineas.append({Registro, l});
        return f;
    };
    Responder({});
    TfCCOMFAC3 facturacion;
    facturacion.EmpresaContable = ContextoDatos()->CodigoEmpresaActual();
    facturacion.ElEjercicio = 2026;
    facturacion.FechaFactura = F(2026, 6, 20);
    EXPECT_TRUE(facturacion.ActualizarFacturas(
        {factura("X-1", 7, 510, {1, 3, 1}), factura("X-2", 7, 510, {2}), factura("X-3", 8, 511, {1})}))
        << Mostrados().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, Linea, CodigoProveedor, NumeroFactura FROM LENTRADA "
                       "WHERE NumeroRegistro IN (510, 511) ORDER BY NumeroRegistro, Linea"),
              "510|1|7|X-1\r\n510|2|7|X-2\r\n510|3|7|X-1\r\n511|1|8|X-3");
    EXPECT_EQ(Consulta("SELECT NumeroFactura, TotalFactura FROM FACTURAC ORDER BY NumeroFactura"),
              "X-1|48,4\r\nX-2|24,2\r\nX-3|6,05");

    // The same line in two invoices of one run: the second cannot mark it
    // and nothing of the run stays.
    Sql(QStringLiteral("UPDATE LENTRADA SET NumeroFactura = '' WHERE NumeroRegistro = 510"));
    Sql(QStringLiteral("DELETE FROM FACTURAC"));
    Sql(QStringLiteral("DELETE FROM RECIBIDA"));
    Sql(QStringLiteral("DELETE FROM PAGO"));
    TfCCOMFAC3 otra;
    otra.EmpresaContable = ContextoDatos()->CodigoEmpresaActual();
    otra.ElEjercicio = 2026;
    otra.FechaFactura = F(2026, 6, 20);
    EXPECT_FALSE(otra.ActualizarFacturas({factura("Y-1", 7, 510, {1, 2}), factura("Y-2", 7, 510, {2, 3})}));
    EXPECT_TRUE(Mostrados().contains("¡La entrada 510 no ha podido ser marcada con la factura Y-2!. "))
        << Mostrados().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura <> '' AND NumeroRegistro = 510"), "0");
    EXPECT_EQ(Filas("FACTURAC") + Filas("RECIBIDA") + Filas("PAGO"), 0);
}

// Two users at once: while this connection invoices receipts, another one
// takes book numbers of the same year, under the book's lock or through
// the book's numbering without it; every number is drawn once, none is
// skipped, and nothing fails.
TEST_F(FacturasCompraTest, DosConexionesNumerosDelLibroDistintos)
{
    constexpr int kPropias = 4, kOtras = 12;
    for (int r = 0; r < kPropias; ++r) {
        Entrada(600 + r);
        Linea(600 + r, 1, 10);
    }
    Silencio();
    std::atomic<int> fallos{0};
    std::thread otra([&fallos, config = srv->Config(), base = mdc->Conexion()->LogicalDatabase()] {
        fw::db::TDbConnection c(config, base);
        if (!c.Open()) {
            ++fallos;
            return;
        }
        for (int i = 0; i < kOtras; ++i) {
            bool bien = c.BeginTransaction();
            if (i % 2 == 0) {
                bien = bien && c.LockKeyInTransaction("RECIBIDA", "2026").Ok();
                const int n = bien ? TMDContabilidad::SiguienteDocumentoCompras(c, QString(), 2026, QString()) : 0;
                bien = bien && n > 0
                       && c.Exec("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, NumeroFactura) VALUES (2026, ?, "
                                 "'OTRA')",
                                 {n})
                              .Ok();
            } else {
                // Without the lock: the number proposed may be taken
                // before the insert, which then takes the next free one.
                bien = bien
                       && TMDContabilidad::AgregarDocumentoLibro(c, QString(), "RECIBIDA", 2026, QString(),
                                                                 {{QStringLiteral("NumeroFactura"), QStringLiteral("OTRA")}})
                              > 0;
            }
            bien = bien && c.Commit();
            if (!bien) {
                ++fallos;
                c.Rollback();
            }
        }
    });
    QStringList facturadas;
    for (int r = 0; r < kPropias; ++r) {
        TfCCOMFAC3 facturacion;
        facturacion.EmpresaContable = ContextoDatos()->CodigoEmpresaActual();
        facturacion.ElEjercicio = 2026;
        facturacion.FechaFactura = F(2026, 6, 20);
        TfCCOMFAC3::TFacturaSeleccion f;
        f.NumeroFactura = QStringLiteral("P-%1").arg(r);
        f.CodigoProveedor = 7;
        f.Registros = {600 + r};
        f.Lineas = {{600 + r, 1}};
        if (facturacion.ActualizarFacturas({f}))
            facturadas << f.NumeroFactura;
    }
    otra.join();
    EXPECT_EQ(fallos.load(), 0);
    EXPECT_EQ(facturadas.size(), kPropias);
    EXPECT_EQ(Consulta("SELECT COUNT(*), COUNT(DISTINCT NumeroDocumento), MAX(NumeroDocumento) FROM RECIBIDA"),
              QStringLiteral("%1|%1|%1").arg(kPropias + kOtras));
    // Each invoice keeps the book number it wrote.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURAC F INNER JOIN RECIBIDA R ON R.Ejercicio = F.Ejercicio "
                       "AND R.NumeroDocumento = F.NumeroDocumento AND R.NumeroFactura = F.NumeroFactura"),
              QString::number(kPropias));
}

// The book numbers of a run go round the self-invoice range the way the
// book's numbering does, each invoice the next free ordinary number; with
// no ordinary number left the run is refused and nothing stays.
TEST_F(FacturasCompraTest, NumerosDelLibroFueraDeLasSeriesReservadas)
{
    for (int r = 0; r < 3; ++r) {
        Entrada(700 + r);
        Linea(700 + r, 1, 10);
    }
    Sql("DELETE FROM PARACONT");
    Sql("INSERT INTO PARACONT (IdRegistro, SerieAutofacturaRDesde, SerieAutofacturaRHasta) VALUES (1, 3, 5)");
    Sql("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, NumeroFactura) VALUES (2026, 1, 'OTRA')");
    const auto facturar = [&](const QList<int>& Registros) {
        Responder({});
        TfCCOMFAC3 facturacion;
        facturacion.EmpresaContable = ContextoDatos()->CodigoEmpresaActual();
        facturacion.ElEjercicio = 2026;
        facturacion.FechaFactura = F(2026, 6, 20);
        QList<TfCCOMFAC3::TFacturaSeleccion> facturas;
        for (const int r : Registros) {
            TfCCOMFAC3::TFacturaSeleccion f;
            f.NumeroFactura = QStringLiteral("R-%1").arg(r);
            f.CodigoProveedor = 7;
            f.Registros = {r};
            f.Lineas = {{r, 1}};
            facturas << f;
        }
        return facturacion.ActualizarFacturas(facturas);
    };
    EXPECT_TRUE(facturar({700, 701}));
    EXPECT_EQ(Consulta("SELECT R.NumeroFactura, R.NumeroDocumento, F.NumeroDocumento FROM RECIBIDA R LEFT JOIN "
                       "FACTURAC F ON F.NumeroFactura = R.NumeroFactura ORDER BY R.NumeroDocumento"),
              "OTRA|1|\r\nR-700|2|2\r\nR-701|6|6");

    Sql("UPDATE PARACONT SET SerieAutofacturaRDesde = 7, SerieAutofacturaRHasta = 2147483647");
    EXPECT_FALSE(facturar({702}));
    EXPECT_TRUE(Mostrados().join(QLatin1Char(10)).contains("no tiene números libres"))
        << Mostrados().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURAC WHERE NumeroFactura = 'R-702'"), "0");
    EXPECT_EQ(Filas("RECIBIDA"), 3);
}

} // namespace
