// The VAT summaries of the two books into a table of the caller's: the
// received book by origin, kind of base and percentages (with the cash-
// basis payments as "RECC"), the issued book with the modifications of
// corrective invoices, and the issued book by regime.
#include "tests/accounting/ContabilidadFixture.h"

#include "data/TZRBTable.h"

#include <memory>

namespace {

class ResumenIVATest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        ContabilidadTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* t : {"COBRO", "PAGO", "FPAGO"})
            ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0));
    }
    // The caller's summary table: keyed with or without the regime.
    TZRBTable& Resumen(bool ConRegimen)
    {
        QString campos = QStringLiteral("Regimen VARCHAR(20)") + (ConRegimen ? QStringLiteral(" NOT NULL") : QString())
                         + QStringLiteral(", Origen VARCHAR(80) NOT NULL, PorcentajeIVA DOUBLE PRECISION NOT NULL, "
                                          "PorcentajeRgo DOUBLE PRECISION NOT NULL");
        for (const char* f : {"BaseImponible", "ImporteIVA", "ImporteRgo", "Cuota", "NoDeducible",
                              "ModificacionBasesIVA", "ModificacionCuotasIVA", "ModificacionBasesRE",
                              "ModificacionCuotasRE", "ModificacionBasesIVAR2R3", "ModificacionCuotasIVAR2R3",
                              "ModificacionBasesRER2R3", "ModificacionCuotasRER2R3", "ModificacionBasesIVADifR2R3",
                              "ModificacionCuotasIVADifR2R3", "ModificacionBasesREDifR2R3",
                              "ModificacionCuotasREDifR2R3"})
            campos += QStringLiteral(", ") + QLatin1String(f) + QStringLiteral(" DOUBLE PRECISION");
        const QString clave = ConRegimen ? QStringLiteral("Regimen, Origen, PorcentajeIVA, PorcentajeRgo")
                                         : QStringLiteral("Origen, PorcentajeIVA, PorcentajeRgo");
        Sql(QStringLiteral("CREATE TABLE RESUMENIVA (") + campos + QStringLiteral(", PRIMARY KEY (") + clave
            + QStringLiteral("))"));
        tabla = std::make_unique<TZRBTable>();
        tabla->SetConexionDirecta(mdk->Conexion());
        tabla->SetTableName(QStringLiteral("RESUMENIVA"));
        tabla->SetIndexFieldNames(QString(clave).replace(QStringLiteral(", "), QStringLiteral(";")));
        tabla->Open();
        return *tabla;
    }
    QStringList Filas(const QString& Campos)
    {
        return ContabilidadTest::Filas(QStringLiteral("SELECT ") + Campos
                                       + QStringLiteral(" FROM RESUMENIVA ORDER BY Regimen, Origen, PorcentajeIVA"));
    }
    // A received invoice: slot 1 at 21 %, its kinds of base given.
    void Recibida(int Numero, const QString& Origen, double Compras, double Deducible, double NoDeducible,
                  double IVA, const QVariant& IvaCaja = QStringLiteral("NO"),
                  const QVariant& Situacion = QStringLiteral("Pendiente"), double Inversiones = 0)
    {
        Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, Fecha, Origen, IvaCaja, SituacionSII, "
                           "CodigoCuenta, BaseImponible1, PorcentajeIVA1, ImporteIVA1, BaseCompras1, BaseDeducible1, "
                           "BaseNoDeducible1, BaseInversiones1) VALUES (2025, ?, ?, ?, ?, ?, '40000001', ?, 21, ?, ?, "
                           "?, ?, ?)"),
            {Numero, D(2025, 3, 10), Origen, IvaCaja, Situacion, Compras + Deducible + NoDeducible + Inversiones, IVA,
             Compras, Deducible, NoDeducible, Inversiones});
    }
    void Pago(const QString& Tabla, int Numero, double Importe, const QString& Situacion = QStringLiteral("Contabilizado"))
    {
        Sql(QStringLiteral("INSERT INTO ") + Tabla
                + QStringLiteral(" (Ejercicio, NumeroEfecto, NumeroOrden, Importe, Situacion, FechaLiquidacionIVA, "
                                 "CodigoCuenta) VALUES (2025, ?, 1, ?, ?, ?, '40000001')"),
            {Numero, Importe, Situacion, D(2025, 4, 15)});
    }
    // The typed summary of the received book: every kind of base, the
    // domestic and customs origins, invoices without entry.
    void ResumenCompras(TZRBTable& t, const QString& Opciones)
    {
        mdk->CalculaResumenIVACompras(t, 2025, 0, 999999, QString(), QStringLiteral("zzzz"), D(2025, 1, 1),
                                      D(2025, 12, 31), D(2025, 1, 1), D(2025, 12, 31), true, false, false, false,
                                      false, false, true, false, false, false, false, true, true, true, true, true,
                                      false, false, QString(), QStringLiteral("zzzz"), Opciones);
    }
    std::unique_ptr<TZRBTable> tabla;
};

// An empty origin list selects nothing.
TEST_F(ResumenIVATest, EmptyOriginListGivesNoRows)
{
    TZRBTable& t = Resumen(false);
    Recibida(1, QStringLiteral("Nacional"), 100, 0, 0, 21);
    // Every range open: documents, accounts, tax periods, dates.
    const QString rangos = QStringLiteral("DesdeDocumento=0\r\nHastaDocumento=999999\r\nHastaCuenta=zzzz\r\n"
                                          "HastaPeriodoImpositivo=zzzz\r\nDesdeFechaDocumento=01/01/1900\r\n"
                                          "HastaFechaDocumento=31/12/9999\r\nListarCompras=SI\r\n"
                                          "ListarSinContabilizar=SI\r\n");
    mdk->CalculaResumenIVACompras(t, rangos + QStringLiteral("OrigenDocumentos=\r\n"));
    EXPECT_TRUE(Filas(QStringLiteral("Origen")).isEmpty());
    mdk->CalculaResumenIVACompras(t, rangos + QStringLiteral("OrigenDocumentos=Nacional,\r\n"));
    EXPECT_EQ(Filas(QStringLiteral("Origen, BaseImponible, ImporteIVA, Cuota")),
              QStringList(QStringLiteral("Nacional - Compras 100 21 21")));
}

// Base 100 at 21 % with 50 non-deductible: the expenses row carries base
// 150, VAT 31.50, quota 21.00 and non-deductible 10.50. A stored VAT one
// cent off the computed one goes to one row only, the investments one.
// The typed form asks for the four reporting states: an invoice with none
// is not listed.
TEST_F(ResumenIVATest, ReceivedBookByKindOfBase)
{
    TZRBTable& t = Resumen(false);
    Recibida(1, QStringLiteral("Nacional"), 0, 100, 50, 31.5);
    Recibida(2, QStringLiteral("DUA"), 10.01, 0, 0, 4.21, QStringLiteral("NO"), QStringLiteral("Alta-2025"), 10.01);
    Recibida(3, QStringLiteral("Nacional"), 0, 100, 0, 21, QStringLiteral("NO"), QVariant(QMetaType(QMetaType::QString)));
    ResumenCompras(t, QString());
    EXPECT_EQ(Filas(QStringLiteral("Origen, PorcentajeIVA, BaseImponible, ImporteIVA, Cuota, NoDeducible")),
              QStringList({QStringLiteral("DUA - Compras 21 10.01 2.1 2.1 0"),
                           QStringLiteral("DUA - Inversiones 21 10.01 2.11 2.11 0"),
                           QStringLiteral("Nacional - Gastos 21 150 31.5 21 10.5")}));
}

// Under the cash-basis procedure the cash-basis invoices leave the accrual
// rows and their paid share comes as "RECC" rows, for the origins the
// caller listed; an invoice of total zero gives a share of zero, and
// payments not "Contabilizado" or "Fuera Riesgo" do not count.
TEST_F(ResumenIVATest, CashBasisPaymentsOfReceivedInvoices)
{
    TZRBTable& t = Resumen(true);
    Recibida(1, QStringLiteral("Nacional"), 100, 0, 0, 21, QStringLiteral("SI"));
    Recibida(2, QStringLiteral("Nacional"), 200, 0, 0, 42, QVariant(QMetaType(QMetaType::QString)));
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, Fecha, Origen, IvaCaja, SituacionSII, "
                       "PorcentajeIVA1, BaseCompras1) VALUES (2025, 3, ?, 'DUA', 'SI', 'Pendiente', 21, 100)"),
        {D(2025, 3, 10)});
    Pago(QStringLiteral("PAGO"), 1, 60.5);
    Pago(QStringLiteral("PAGO"), 3, 10);
    Sql(QStringLiteral("INSERT INTO PAGO (Ejercicio, NumeroEfecto, NumeroOrden, Importe, Situacion, "
                       "FechaLiquidacionIVA) VALUES (2025, 1, 2, 60.5, 'Pendiente', ?)"),
        {D(2025, 4, 15)});
    ResumenCompras(t, QStringLiteral("Procedencia=IVACaja;Regimen=Devengado\r\nDesdeFechaLiquidacionIVA=01/04/2025\r\n"
                                     "HastaFechaLiquidacionIVA=30/04/2025"));
    EXPECT_EQ(Filas(QStringLiteral("Regimen, Origen, BaseImponible, ImporteIVA, Cuota")),
              QStringList({QStringLiteral("Devengado Nacional - Compras 200 42 42"),
                           QStringLiteral("RECC DUA - Compras 0 0 0"),
                           QStringLiteral("RECC Nacional - Compras 50 10.5 10.5")}));
    // Domestic invoices not listed by the caller stay out of both passes.
    mdk->CalculaResumenIVACompras(t, 2025, 0, 999999, QString(), QStringLiteral("zzzz"), D(2025, 1, 1),
                                  D(2025, 12, 31), D(2025, 1, 1), D(2025, 12, 31), false, false, false, false, false,
                                  false, true, false, false, false, false, true, true, true, true, true, false, false,
                                  QString(), QStringLiteral("zzzz"),
                                  QStringLiteral("Procedencia=IVACaja;Regimen=Devengado;"
                                                 "DesdeFechaLiquidacionIVA=01/04/2025;"
                                                 "HastaFechaLiquidacionIVA=30/04/2025"));
    EXPECT_EQ(Filas(QStringLiteral("Regimen, Origen")), QStringList(QStringLiteral("RECC DUA - Compras")));
}

// The filters of the received book: an invoice that does not count for
// VAT left out, the accounting dates of the entries, a domestic advance of
// a tax model by the date of its first posting, and a self-invoice under a
// procedure code labelled with the origin behind it.
TEST_F(ResumenIVATest, ReceivedBookFilters)
{
    TZRBTable& t = Resumen(false);
    Sql(QStringLiteral("INSERT INTO ASIENTO (Ejercicio, Numero, Fecha) VALUES (2025, 5, ?), (2025, 6, ?)"),
        {D(2025, 2, 10), D(2025, 6, 1)});
    struct Doc {
        int Numero;
        const char* Origen;
        double Compras;
        int Asiento, Apunte;
        const char* Anticipo;
        const char* NoComputable;
    };
    for (const Doc& d : {Doc{1, "Nacional", 100, 5, 1, "NO", "SI"}, Doc{2, "Nacional", 10, 5, 2, "NO", "NO"},
                         Doc{3, "Nacional", 1000, 6, 1, "NO", "NO"}, Doc{4, "Nacional", 20000, 0, 0, "SI", "NO"},
                         Doc{5, "Autofactura", 7, 5, 3, "NO", "NO"}, Doc{6, "Inversion SP", 7, 5, 3, "NO", "NO"}})
        Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, Fecha, Origen, NumeroAsiento, "
                           "NumeroApunte, Anticipo, NoComputableIVA, BaseImponible1, PorcentajeIVA1, ImporteIVA1, "
                           "BaseCompras1) VALUES (2025, ?, ?, ?, ?, ?, ?, ?, ?, 21, 0, ?)"),
            {d.Numero, D(2025, 2, 10), QLatin1String(d.Origen), d.Asiento, d.Apunte, QLatin1String(d.Anticipo),
             QLatin1String(d.NoComputable), d.Compras, d.Compras});
    Sql(QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, Fecha, NumeroDocumento) "
                       "VALUES (2025, 9, 1, ?, '2025/4/1')"),
        {D(2025, 2, 15)});
    const QString parametros = QStringLiteral(
        "DesdeDocumento=0\r\nHastaDocumento=999999\r\nHastaCuenta=zzzz\r\nHastaPeriodoImpositivo=zzzz\r\n"
        "DesdeFechaDocumento=01/01/2025\r\nHastaFechaDocumento=31/12/2025\r\nDesdeFechaContable=01/02/2025\r\n"
        "HastaFechaContable=28/02/2025\r\nOrigenDocumentos=Nacional,Autofactura,\r\nListarCompras=SI\r\n"
        "ListarContabilizadas=SI\r\nListarSinContabilizar=NO\r\nExcluirNoComputables=SI\r\nEsModelo=SI\r\n"
        "Opciones=Procedencia=303M\r\n");
    mdk->CalculaResumenIVACompras(t, parametros);
    EXPECT_EQ(Filas(QStringLiteral("Origen, BaseImponible")),
              QStringList({QStringLiteral("Autofactura (Inversion SP) - Compras 7"),
                           QStringLiteral("Nacional - Compras 20010")}));
    // Without the model the advance is not listed; without the procedure
    // the self-invoice keeps its plain label; every document counts.
    mdk->CalculaResumenIVACompras(t, QString(parametros)
                                         .replace(QStringLiteral("EsModelo=SI"), QStringLiteral("EsModelo=NO"))
                                         .replace(QStringLiteral("ExcluirNoComputables=SI"),
                                                  QStringLiteral("ExcluirNoComputables=NO"))
                                         .replace(QStringLiteral("Procedencia=303M"), QStringLiteral("Procedencia=")));
    EXPECT_EQ(Filas(QStringLiteral("Origen, BaseImponible")),
              QStringList({QStringLiteral("Autofactura - Compras 7"), QStringLiteral("Nacional - Compras 110")}));
}

class ResumenIVAVentasTest : public ResumenIVATest {
protected:
    // An issued invoice with its slots (bases and VAT; slot 1 at 21 %,
    // slot 2 at 10 %) and its corrective data.
    void Emitida(int Numero, const QString& Origen, double Base1, double IVA1, double Base2 = 0, double IVA2 = 0,
                 const QString& Rectificada = QString(), const QString& Tipo = QString(), const QString& Clave = QString(),
                 const QString& IvaCaja = QStringLiteral("NO"), const QVariant& FechaOperacion = D(2025, 3, 10))
    {
        Sql(QStringLiteral("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, Fecha, FechaOperacion, Origen, IvaCaja, "
                           "SituacionSII, Situacion, CodigoCuenta, BaseImponible1, PorcentajeIVA1, ImporteIVA1, "
                           "BaseImponible2, PorcentajeIVA2, ImporteIVA2, NumeroFacturaRectificada, "
                           "TipoFacturaRectificativa, ClaveTipoFactura) VALUES (2025, ?, ?, ?, ?, ?, 'Pendiente', "
                           "'Emitida', '43000001', ?, 21, ?, ?, 10, ?, ?, ?, ?)"),
            {Numero, D(2025, 3, 10), FechaOperacion, Origen, IvaCaja, Base1, IVA1, Base2, IVA2, Rectificada, Tipo,
             Clave});
    }
    void ResumenVentas(TZRBTable& t, const QString& Opciones)
    {
        mdk->CalculaResumenIVAVentas(t, 2025, 0, 999999, QString(), QStringLiteral("zzzz"), D(2025, 1, 1),
                                     D(2025, 12, 31), D(2025, 1, 1), D(2025, 12, 31), true, false, false, false,
                                     false, false, false, false, true, true, true, true, false, false, true, true,
                                     false, false, false, QString(), QStringLiteral("zzzz"), Opciones);
    }
    void ResumenPorRegimen(TZRBTable& t, bool RelacionFacturas, bool ExcluirNoComputables = false)
    {
        mdk->CalculaResumenIVAVentas2(t, RelacionFacturas, 2025, 0, 999999, QString(), QStringLiteral("zzzz"),
                                      D(2025, 4, 1), D(2025, 4, 30), D(2025, 1, 1), D(2025, 12, 31), D(2025, 1, 1),
                                      D(2025, 12, 31), true, false, false, false, false, false, false, true, true,
                                      true, false, true, true, false, false, false, ExcluirNoComputables);
    }
};

// With AgruparR2R3 an R2 invoice of differences shows only in the DifR2R3
// columns; a substitution invoice filling two slots takes its rectified
// invoice's totals out once; an invoice without operation date stays out
// of the typed form, and so does a self-invoice of no known origin.
TEST_F(ResumenIVAVentasTest, CorrectiveInvoicesOfTheIssuedBook)
{
    TZRBTable& t = Resumen(false);
    Emitida(1, QStringLiteral("Nacional"), 100, 21);
    Emitida(2, QStringLiteral("Nacional"), -20, -4.2, 0, 0, QStringLiteral("2025/1"), QStringLiteral("Diferencias"),
            QStringLiteral("R2"));
    Emitida(3, QStringLiteral("Nacional"), 100, 21, 50, 5, QStringLiteral("1"), QStringLiteral("Sustitucion"),
            QStringLiteral("R1"));
    Emitida(4, QStringLiteral("Nacional"), 70, 14.7, 0, 0, QString(), QString(), QString(), QStringLiteral("NO"),
            QVariant(QMetaType(QMetaType::QDateTime)));
    Emitida(5, QStringLiteral("Autofactura"), 30, 6.3);
    ResumenVentas(t, QStringLiteral("AgruparR2R3=SI"));
    EXPECT_EQ(Filas(QStringLiteral("Origen, PorcentajeIVA, BaseImponible, Cuota, ModificacionBasesIVA, "
                                   "ModificacionCuotasIVA, ModificacionBasesIVADifR2R3, ModificacionCuotasIVADifR2R3, "
                                   "ModificacionBasesIVAR2R3")),
              QStringList({QStringLiteral("Nacional 10 50 5 0 0 0 0 0"),
                           QStringLiteral("Nacional 21 200 42 -100 -21 -20 -4.2 0")}));
}

// A substitution names the invoices it replaces; one named twice (the
// same reference repeated, or by its number alone beside its year and
// number) is taken out once, two different ones each once.
TEST_F(ResumenIVAVentasTest, ASubstitutionTakesOutEachReplacedInvoiceOnce)
{
    TZRBTable& t = Resumen(false);
    Emitida(1, QStringLiteral("Nacional"), 100, 21);
    Emitida(6, QStringLiteral("Nacional"), 40, 8.4);
    const struct {
        const char* Referencias;
        const char* Modificaciones; // bases and VAT taken out
    } casos[] = {{"2025/1", "-100 -21"},
                 {"2025/1,2025/1", "-100 -21"},
                 {"1, 2025/1", "-100 -21"},
                 {"2025/01,1", "-100 -21"},
                 {"2025/1,6", "-140 -29.4"}};
    for (const auto& caso : casos) {
        Sql(QStringLiteral("DELETE FROM EMITIDA WHERE NumeroDocumento = 7"));
        Emitida(7, QStringLiteral("Nacional"), 130, 27.3, 0, 0, QLatin1String(caso.Referencias),
                QStringLiteral("Sustitucion"), QStringLiteral("R1"));
        ResumenVentas(t, QString());
        EXPECT_EQ(Filas(QStringLiteral("Origen, PorcentajeIVA, BaseImponible, ModificacionBasesIVA, "
                                       "ModificacionCuotasIVA")),
                  QStringList(QStringLiteral("Nacional 21 270 ") + QLatin1String(caso.Modificaciones)))
            << caso.Referencias;
    }
}

// By regime: accrual rows "Devengado", the collected half of a cash-basis
// invoice as "RECC", a self-invoice of no known origin listed, an invoice
// without state left out with the cancelled ones; a plain list of invoices
// keeps the cash-basis one among the accrued; a document that does not
// count for VAT left out on request.
TEST_F(ResumenIVAVentasTest, IssuedBookByRegime)
{
    TZRBTable& t = Resumen(true);
    Emitida(1, QStringLiteral("Nacional"), 200, 42);
    Emitida(2, QStringLiteral("Nacional"), 100, 21, 0, 0, QString(), QString(), QString(), QStringLiteral("SI"));
    Emitida(3, QStringLiteral("Autofactura"), 30, 6.3);
    Sql(QStringLiteral("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, Fecha, Origen, IvaCaja, Situacion, "
                       "PorcentajeIVA1) VALUES (2025, 4, ?, 'Nacional', 'SI', 'Emitida', 21)"),
        {D(2025, 3, 10)});
    Emitida(5, QStringLiteral("Nacional"), 1000, 210);
    Sql(QStringLiteral("UPDATE EMITIDA SET Situacion = NULL WHERE NumeroDocumento = 5"));
    Pago(QStringLiteral("COBRO"), 2, 60.5);
    Pago(QStringLiteral("COBRO"), 4, 10);
    ResumenPorRegimen(t, false);
    EXPECT_EQ(Filas(QStringLiteral("Regimen, Origen, PorcentajeIVA, BaseImponible, ImporteIVA, Cuota")),
              QStringList({QStringLiteral("Devengado Autofactura () 21 30 6.3 6.3"),
                           QStringLiteral("Devengado Nacional 21 200 42 42"),
                           QStringLiteral("RECC Nacional 21 50 10.5 10.5")}));
    ResumenPorRegimen(t, true);
    EXPECT_EQ(Filas(QStringLiteral("Regimen, Origen, BaseImponible, ImporteIVA")),
              QStringList({QStringLiteral("Devengado Autofactura () 30 6.3"),
                           QStringLiteral("Devengado Nacional 300 63")}));
    Sql(QStringLiteral("UPDATE EMITIDA SET NoComputableIVA = 'SI' WHERE NumeroDocumento = 1"));
    ResumenPorRegimen(t, true, true);
    EXPECT_EQ(Filas(QStringLiteral("Regimen, Origen, BaseImponible")),
              QStringList({QStringLiteral("Devengado Autofactura () 30"), QStringLiteral("Devengado Nacional 100")}));
}

// The filters of the issued book: a document that does not count for VAT
// and a cancelled one left out, the exemption cause in the label, and the
// received imports outside the Union listed with the issued ones.
TEST_F(ResumenIVAVentasTest, IssuedBookFilters)
{
    TZRBTable& t = Resumen(false);
    Emitida(1, QStringLiteral("Nacional"), 100, 21);
    Emitida(2, QStringLiteral("Nacional"), 50, 10.5);
    Emitida(3, QStringLiteral("Nacional"), 30, 0);
    Sql(QStringLiteral("UPDATE EMITIDA SET NoComputableIVA = 'SI' WHERE NumeroDocumento = 1"));
    Sql(QStringLiteral("UPDATE EMITIDA SET Situacion = 'Anulada' WHERE NumeroDocumento = 2"));
    Sql(QStringLiteral("UPDATE EMITIDA SET CausaExencion = 'E1', NBaseNoSujeta = 1 WHERE NumeroDocumento = 3"));
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, Fecha, FechaOperacion, Origen, "
                       "SituacionSII, BaseImponible1, PorcentajeIVA1, ImporteIVA1) VALUES (2025, 4, ?, ?, "
                       "'Extracomunitario PL', 'Alta-1', 40, 21, 8.4)"),
        {D(2025, 3, 10), D(2025, 3, 10)});
    const QString parametros =
        QStringLiteral("DesdeDocumento=0\r\nHastaDocumento=999999\r\nHastaCuenta=zzzz\r\n"
                       "HastaPeriodoImpositivo=zzzz\r\nDesdeFechaDocumento=01/01/2025\r\n"
                       "HastaFechaDocumento=31/12/2025\r\nDesdeFechaOperacion=01/01/2025\r\n"
                       "HastaFechaOperacion=31/12/2025\r\nOrigenDocumentos=Nacional,Extracomunitario PL\r\n"
                       "ListarSinContabilizar=SI\r\nExcluirNoComputables=SI\r\nSituacionSIIPendiente=SI\r\n"
                       "SituacionSIIEnviadoAlta=SI\r\nOpciones=\r\n");
    const QStringList esperadas{QStringLiteral("Extracomunitario PL 21 40 8.4"),
                                QStringLiteral("Nacional - E1 21 30 0")};
    mdk->CalculaResumenIVAVentas(t, parametros);
    EXPECT_EQ(Filas(QStringLiteral("Origen, PorcentajeIVA, BaseImponible, Cuota")), esperadas);
    // The period invoiced by the invoicing module: the documents that do
    // not count are known by their numbers.
    ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(QStringLiteral("FACTURA"), QStringLiteral("Database"), QString(), 0));
    Sql(QStringLiteral("INSERT INTO FACTURA (NumeroFactura, Fecha) VALUES (1, ?)"), {D(2025, 3, 15)});
    ASSERT_EQ(mdk->GetProcedenciaFactura(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025")),
              QStringLiteral("Facturación"));
    mdk->CalculaResumenIVAVentas(t, parametros);
    EXPECT_EQ(Filas(QStringLiteral("Origen, PorcentajeIVA, BaseImponible, Cuota")), esperadas);
}

} // namespace
