// The VAT books: the numbers each kind of document takes, a document saved
// within its range, the totals by origin, the tax periods, the origin
// behind a self-invoice, where a period's invoices come from and the lists
// of the documents that do not count for VAT.
#include "tests/accounting/ContabilidadFixture.h"

namespace {

class LibrosIVATest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        ContabilidadTest::SetUp();
        if (IsSkipped())
            return;
        Paracont(QStringLiteral("SerieAutofacturaRDesde = 900000, SerieAutofacturaRHasta = 999999, "
                                "SerieDUARDesde = 800000, SerieDUARHasta = 899999, SerieAutofacturaEDesde = 500000, "
                                "SerieAutofacturaEHasta = 599999, SerieAbonosEDesde = 600000, "
                                "SerieAbonosEHasta = 699999, SeriesFacturasEmitidas = 'SI'"));
        Sql(QStringLiteral("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (12, 6), (13, 2)"));
    }
    // A book document with its origin, the VAT date and the first slots.
    void Documento(const QString& Libro, int Ejercicio, int Numero, const QString& Origen = QStringLiteral("Nacional"),
                   const QDateTime& Fecha = QDateTime(), const QString& NoComputable = QStringLiteral("NO"))
    {
        Sql(QStringLiteral("INSERT INTO ") + Libro
                + QStringLiteral(" (Ejercicio, NumeroDocumento, Origen, Fecha, NoComputableIVA, BaseImponible1, "
                                 "ImporteIVA1, ImporteIVA2, ImporteRgo1) VALUES (?, ?, ?, ?, ?, 100, 21, 10, 5.2)"),
            {Ejercicio, Numero, Origen, Fecha.isValid() ? QVariant(Fecha) : QVariant(QMetaType(QMetaType::QDateTime)),
             NoComputable});
    }
};

// Each kind of document within its numbers: the first of a range is its
// start (the series' start plus one), later ones the greatest taken plus
// one, other years and other ranges left aside.
TEST_F(LibrosIVATest, NextNumberOfEachKindWithinItsRange)
{
    struct Caso {
        const char* Libro;
        const char* Opciones;
        int Vacio, Despues;
    };
    const Caso casos[] = {
        {"RECIBIDA", "", 1, 58},
        {"RECIBIDA", "Autofactura", 900000, 900004},
        {"RECIBIDA", "DUA", 800000, 800000},
        {"EMITIDA", "Autofactura", 500000, 500001},
        {"EMITIDA", "Abono", 600000, 600000},
        {"EMITIDA", "Serie:12", 120001, 120058},
        {"EMITIDA", "Serie:13", 130000001, 130000001},
        {"EMITIDA", "Serie:99", 0, 0},
    };
    const auto siguiente = [&](const Caso& c) {
        return QLatin1String(c.Libro) == QLatin1String("RECIBIDA")
                   ? mdk->SiguienteDocumentoCompras(2025, 0, QLatin1String(c.Opciones))
                   : mdk->SiguienteDocumentoVentas(2025, 0, QLatin1String(c.Opciones));
    };
    for (const Caso& c : casos)
        EXPECT_EQ(siguiente(c), c.Vacio) << c.Libro << " " << c.Opciones;
    for (const int n : {57, 900003})
        Documento(QStringLiteral("RECIBIDA"), 2025, n);
    Documento(QStringLiteral("RECIBIDA"), 2024, 70);
    for (const int n : {500000, 120057})
        Documento(QStringLiteral("EMITIDA"), 2025, n);
    for (const Caso& c : casos)
        EXPECT_EQ(siguiente(c), c.Despues) << c.Libro << " " << c.Opciones;
    EXPECT_EQ(mdk->SiguienteDocumentoVentas(2025, 0, QString()), 120058) << "ordinary: below the ranges in use";

    Paracont(QStringLiteral("SeriesFacturasEmitidas = 'NO'"));
    EXPECT_EQ(mdk->SiguienteDocumentoVentas(2025, 0, QStringLiteral("Serie:12")), 0);
}

// Ordinary received documents never take a customs document's number: the
// customs documents in the book do not raise them, and the ordinary numbers
// that reach the customs range go on after it (and after the self-invoices'
// range next to it), proposed and saved alike.
TEST_F(LibrosIVATest, OrdinaryReceivedNumbersGoRoundTheCustomsRange)
{
    for (const int n : {57, 800004})
        Documento(QStringLiteral("RECIBIDA"), 2025, n);
    EXPECT_EQ(mdk->SiguienteDocumentoCompras(2025, 0, QString()), 58);
    EXPECT_EQ(mdk->SiguienteDocumentoCompras(2025, 0, QStringLiteral("DUA")), 800005);

    Documento(QStringLiteral("RECIBIDA"), 2025, 799999);
    EXPECT_EQ(mdk->SiguienteDocumentoCompras(2025, 0, QString()), 1000000);
    EXPECT_EQ(mdk->AgregarDocumentoLibro(QStringLiteral("RECIBIDA"), 2025, 0, QString(),
                                         {{QStringLiteral("Origen"), QStringLiteral("Nacional")}}),
              1000000);
    EXPECT_EQ(mdk->SiguienteDocumentoCompras(2025, 0, QStringLiteral("DUA")), 800005);
    EXPECT_EQ(mdk->SiguienteDocumentoCompras(2025, 0, QString()), 1000001);
}

// A document saved through the numbering: the number the book proposes,
// the fields as given; a range with no number left is refused with nothing
// saved, and so is a field name that is none.
TEST_F(LibrosIVATest, DocumentSavedWithinItsRangeAndFullRangeRefused)
{
    Documento(QStringLiteral("RECIBIDA"), 2025, 57);
    const QList<QPair<QString, QVariant>> campos{{QStringLiteral("NumeroFactura"), QStringLiteral("A'1")},
                                                  {QStringLiteral("Origen"), QStringLiteral("Nacional")}};
    EXPECT_EQ(mdk->AgregarDocumentoLibro(QStringLiteral("RECIBIDA"), 2025, 0, QString(), campos), 58);
    EXPECT_EQ(mdk->AgregarDocumentoLibro(QStringLiteral("RECIBIDA"), 2025, 0, QStringLiteral("Autofactura"), campos),
              900000);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroDocumento, NumeroFactura FROM RECIBIDA WHERE NumeroDocumento > 57 "
                                   "ORDER BY NumeroDocumento")),
              QStringList({QStringLiteral("58 A'1"), QStringLiteral("900000 A'1")}));

    Paracont(QStringLiteral("SerieAutofacturaRHasta = 900000"));
    OlvidarMensajes();
    EXPECT_EQ(mdk->AgregarDocumentoLibro(QStringLiteral("RECIBIDA"), 2025, 0, QStringLiteral("Autofactura"), campos),
              0);
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("no tiene números libres"))) << Mensajes().toStdString();
    EXPECT_EQ(mdk->AgregarDocumentoLibro(QStringLiteral("RECIBIDA"), 2025, 0, QString(),
                                         {{QStringLiteral("Origen = 'x'; --"), 1}}),
              0);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM RECIBIDA")), QStringList(QStringLiteral("3")));
}

// The total by origin: bases 100, VAT 21 (slot 1) and 10 (slot 2),
// surcharge 5.2.
TEST_F(LibrosIVATest, DocumentTotalByOrigin)
{
    struct Caso {
        const char* Libro;
        const char* Origen;
        double Total;
    };
    const Caso casos[] = {
        {"EMITIDA", "Nacional", 136.2},   {"EMITIDA", "Intracomunitario", 100}, {"EMITIDA", "Autofactura", 100},
        {"RECIBIDA", "Nacional", 136.2},  {"RECIBIDA", "Inversion SP", 110},    {"RECIBIDA", "Autofactura", 110},
        {"RECIBIDA", "Plaza-Exenta", 100}, {"RECIBIDA", "DUA", 136.2},
    };
    int numero = 0;
    for (const Caso& c : casos) {
        Documento(QLatin1String(c.Libro), 2025, ++numero, QLatin1String(c.Origen));
        const double total = QLatin1String(c.Libro) == QLatin1String("EMITIDA")
                                 ? mdk->CalculaTotalFacturaEmitida(2025, numero)
                                 : mdk->CalculaTotalFacturaRecibida(2025, numero);
        EXPECT_NEAR(total, c.Total, 1e-9) << c.Libro << " " << c.Origen;
    }
    EXPECT_EQ(mdk->CalculaTotalFacturaRecibida(2025, 999), 0);
}

// The tax period of a document: its own month, unless its series is of the
// special key 15, whose documents go to the period still open today by the
// regime and the cut-off day (0 and 31 count as 15).
TEST_F(LibrosIVATest, TaxPeriodBySeriesRegimeAndCutOff)
{
    const QString especial = QStringLiteral("FuncionSerie=Facturas Clave R.Especial 15");
    struct Caso {
        const char* Regimen;
        int Corte;
        QDate Hoy, Fecha;
        bool Especial;
        const char* Periodo;
    };
    const Caso casos[] = {
        {"IVA Normal Mensual", 15, {2025, 3, 10}, {2025, 2, 28}, true, "2025/02"},
        {"IVA Normal Mensual", 15, {2025, 3, 16}, {2025, 2, 28}, true, "2025/03"},
        {"IVA Normal Mensual", 15, {2025, 3, 10}, {2025, 3, 5}, true, "2025/03"},
        {"IVA Normal Mensual", 15, {2025, 3, 16}, {2025, 3, 5}, true, "2025/03"},
        {"IVA Normal Mensual", 0, {2025, 3, 16}, {2025, 2, 28}, true, "2025/03"},
        {"IVA Normal Mensual", 31, {2025, 3, 10}, {2025, 2, 28}, true, "2025/02"},
        {"IVA Normal Mensual", 15, {2025, 3, 16}, {2025, 2, 28}, false, "2025/02"},
        {"IVA Normal Trimestral", 15, {2025, 4, 10}, {2024, 12, 20}, true, "2025/03"},
        {"IVA Normal Trimestral", 15, {2025, 4, 10}, {2025, 2, 20}, true, "2025/02"},
        {"IVA Normal Trimestral", 15, {2025, 4, 20}, {2025, 2, 20}, true, "2025/04"},
    };
    for (const Caso& c : casos) {
        Paracont(QStringLiteral("RegimenIva = ?, DiaCortePeriodoImpositivo = ?"),
                 {QString::fromLatin1(c.Regimen), c.Corte});
        EXPECT_EQ(mdk->CalcularPeriodoImpositivo(QDateTime(c.Fecha, QTime(0, 0)), c.Especial ? especial : QString(),
                                                 c.Hoy),
                  QLatin1String(c.Periodo))
            << c.Regimen << " " << c.Corte << " " << c.Hoy.toString().toStdString() << " "
            << c.Fecha.toString().toStdString();
    }
}

// Documents without a period take the month of their entry line; those
// with one, and those without a line, stay as they are.
TEST_F(LibrosIVATest, PeriodAssignedFromTheEntryLine)
{
    Cuenta(QStringLiteral("47200000"));
    const auto linea = [&](int Asiento, const QDateTime& Fecha) {
        ASSERT_GT(mdk->AgregarAsiento(2025, Asiento, Fecha, 0, QStringLiteral("Normal")), 0);
        ASSERT_EQ(mdk->AgregarApunte(2025, Asiento, 1, Fecha, 0, QStringLiteral("Normal"), QStringLiteral("47200000"),
                                     1, QString(), QString(), QString(), 10, 0, QString(), QString(), 0),
                  1);
    };
    linea(10, D(2025, 3, 5));
    linea(11, D(2025, 4, 30));
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, NumeroAsiento, NumeroApunte, "
                       "PeriodoImpositivo) VALUES (2025, 1, 10, 1, NULL), (2025, 2, 11, 1, ''), (2025, 3, 10, 1, "
                       "'2025/01'), (2025, 4, 99, 1, '')"));
    Sql(QStringLiteral("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, NumeroAsiento, NumeroApunte) VALUES (2025, "
                       "7, 11, 1)"));
    QString error;
    mdk->AsignarPeriodoImpositivo(error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroDocumento, COALESCE(PeriodoImpositivo, '-') FROM RECIBIDA ORDER BY "
                                   "NumeroDocumento")),
              QStringList({"1 2025/03", "2 2025/04", "3 2025/01", "4 "}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT PeriodoImpositivo FROM EMITIDA")), QStringList("2025/04"));
}

// The origin behind a self-invoice is the received reverse-charge document
// posted on the same line; any other document has none.
TEST_F(LibrosIVATest, OriginBehindASelfInvoice)
{
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, Origen, NumeroAsiento, NumeroApunte) VALUES "
                       "(2025, 1, 'Autofactura', 10, 2), (2025, 2, 'Nacional', 10, 2), (2025, 3, 'Intracomunitario "
                       "SP', 10, 2), (2025, 4, 'Autofactura', 11, 1)"));
    Sql(QStringLiteral("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, Origen, NumeroAsiento, NumeroApunte) VALUES "
                       "(2025, 500000, 'Autofactura', 10, 2), (2025, 5, 'Nacional', 10, 2)"));
    EXPECT_EQ(mdk->GetOrigenAutofactura(2025, 1, QStringLiteral("RECIBIDA")), QStringLiteral("Intracomunitario SP"));
    EXPECT_EQ(mdk->GetOrigenAutofactura(2025, 500000, QStringLiteral("EMITIDA")),
              QStringLiteral("Intracomunitario SP"));
    EXPECT_EQ(mdk->GetOrigenAutofactura(2025, 4, QStringLiteral("RECIBIDA")), QString()) << "no such line";
    EXPECT_EQ(mdk->GetOrigenAutofactura(2025, 5, QStringLiteral("EMITIDA")), QString()) << "not a self-invoice";
    EXPECT_EQ(mdk->GetOrigenAutofactura(2025, 1, QStringLiteral("RECIBIDA; DELETE FROM RECIBIDA")), QString());
}

// The documents that do not count for VAT, as the members of an IN list,
// from the views of the module; none gives two single quotes. Where a
// period's invoices come from: the invoicing module's when it issued one.
TEST_F(LibrosIVATest, NonComputableListsAndInvoiceProcedence)
{
    EXPECT_EQ(mdk->GetClausulaINEmitidasNoComputables(D(2025, 1, 1), D(2025, 12, 31)), QStringLiteral("''"));
    Documento(QStringLiteral("EMITIDA"), 2025, 7, QStringLiteral("Nacional"), D(2025, 3, 1), QStringLiteral("SI"));
    Documento(QStringLiteral("EMITIDA"), 2025, 8, QStringLiteral("Nacional"), D(2025, 3, 2), QStringLiteral("NO"));
    Documento(QStringLiteral("EMITIDA"), 2025, 9, QStringLiteral("Nacional"), D(2025, 3, 31), QStringLiteral("SI"));
    Documento(QStringLiteral("EMITIDA"), 2025, 10, QStringLiteral("Nacional"), D(2025, 4, 1), QStringLiteral("SI"));
    Documento(QStringLiteral("RECIBIDA"), 2025, 3, QStringLiteral("Nacional"), D(2025, 3, 3), QStringLiteral("SI"));
    EXPECT_EQ(mdk->GetClausulaINEmitidasNoComputables(D(2025, 3, 1), D(2025, 3, 31)),
              QStringLiteral("'2025/7','2025/9'"));
    EXPECT_EQ(mdk->GetClausulaINFacturasNoComputables(D(2025, 3, 1), D(2025, 3, 31)), QStringLiteral("'7','9'"));
    EXPECT_EQ(mdk->GetClausulaINRecibidasNoComputables(D(2025, 3, 1), D(2025, 3, 31)), QStringLiteral("'2025/3'"));

    ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(QStringLiteral("FACTURA"), QStringLiteral("Database"), QString(), 0));
    EXPECT_EQ(mdk->GetProcedenciaFactura(QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025")),
              QStringLiteral("Contabilidad"));
    Sql(QStringLiteral("INSERT INTO FACTURA (NumeroFactura, Fecha) VALUES (1, ?)"), {D(2025, 3, 15)});
    EXPECT_EQ(mdk->GetProcedenciaFactura(QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025")),
              QStringLiteral("Facturación"));
    EXPECT_EQ(mdk->GetProcedenciaFactura(QStringLiteral("01/04/2025"), QStringLiteral("30/04/2025")),
              QStringLiteral("Contabilidad"));
}

} // namespace
