// The fiscal checks of a delivery note and of a provisional invoice, the
// validation reports before invoicing, and the invoicing run's working
// tables: the selection of a note and the preparation of its invoice.
#include "tests/sales/VentasFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTFAC3.h"

#include <QFile>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace comprobacionesFacturaTest {

// Fixture over VentasTest. SetUp puts series, countries, the invoicing module and a private
// working folder in place; the helpers then write customers, notes and lines as plain SQL rows,
// and Albaran and Provisional run a check by document number and hand back its findings as text.
// Rows must therefore be written before a check is called. Module statics outlive a test, so
// TearDown puts them back.
class ComprobacionesFacturaTest : public VentasTest {
protected:
    // The base SetUp can skip the test, but a skip leaves just that function, so IsSkipped has to
    // be asked here before anything uses the database.
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        TMDFacturacion::CrearMDFacturacion(inic.get());
        // The series differ by Funcion, and a test picks the kind of invoice by number: 5
        // ordinary, 6 simplified, 7 corrective. None has the function for third-party invoices,
        // and the tests that expect the finding about that missing series depend on it.
        Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (5, 6, 'Facturas')");
        Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (6, 6, 'Facturas Simplificadas')");
        Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (7, 6, 'Facturas Rectificativas')");
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('ES', 'España', 'ES')");
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('FR', 'Francia', 'FR')");
        // Greek VAT numbers begin with EL while the ISO code is GR. This row lets a case prove
        // that EL123456789 is accepted for this country, which a plain comparison of prefix and
        // ISO code would refuse.
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('GR', 'Grecia', 'GR')");
        // A country that exists but has a blank ISO code, to reach the finding about the country
        // itself rather than the one about a note without country.
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('XX', 'Sin ISO', '')");
        // A working folder of its own: the tax authority is tried in the
        // demonstration mode its INI file holds.
        ASSERT_NO_FATAL_FAILURE(CarpetaTrabajoPropia(carpeta, directorioAnterior));
        Responder({});
    }
    // Undoes SetUp from the outside in. The working folder is set back before the temporary one
    // disappears with the fixture, and the fiscal services and the series variables are emptied
    // because they are static: a value left there would reach the next test. The first block needs
    // modulo, which a skipped test may not have.
    void TearDown() override
    {
        if (!IsSkipped() && modulo) {
            modulo->OrganismoTributarioDemo.clear();
            ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
        }
        TMDFacturacion::ServiciosFiscales() = {};
        TfFACTFAC3::InicializarVariablesSerieFacturacion();
        delete MDFacturacion;
        VentasTest::TearDown();
    }
    QTemporaryDir carpeta;
    QString directorioAnterior;
    // The tax authority the company reports to ("" none).
    void Organismo(const QString& Nombre)
    {
        // The name in the module and the demonstration mode in the INI file change together. An
        // empty name writes a blank mode, so a test can go back to having no tax authority
        // halfway, as the selection report test does.
        TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                            Nombre.isEmpty() ? QString() : QStringLiteral("TicketBAIDemo"));
        modulo->OrganismoTributarioDemo = Nombre;
        Paragene(QStringLiteral("Iva1 = 21"));
    }
    // The tax data of the customer is kept apart from that of the note, which Nota writes. A test
    // can leave the customer's CIF blank to check the note's, or the reverse to see the customer's
    // being used.
    void ClienteFiscal(int Codigo, const QString& Origen, const QString& Clave, const QString& CIF,
                       const QString& Pais = QStringLiteral("ES"))
    {
        Sql("INSERT INTO CLIENTE (Codigo, Nombre, Origen, ClaveIdPaisResidencia, CIF, CodigoPais) VALUES (?, ?, ?, "
            "?, ?, ?)",
            {Codigo, QStringLiteral("Cliente %1").arg(Codigo), Origen, Clave, CIF, Pais});
    }
    // The note is complete by default, so a test spoils one field with an UPDATE and gets the
    // finding for that field. Moneda 0 stands for a note without currency, and freight is
    // 'Pagados', which keeps it off the invoice until a test changes it to 'En Factura'.
    void Nota(int Numero, int Cliente, const QString& CIF, const QString& Pais = QStringLiteral("ES"), int Moneda = 1,
              const QDateTime& Fecha = F(2026, 6, 2))
    {
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, Hora, CodigoCliente, CodigoMoneda, Cambio, Nombre, "
            "RazonSocial, Direccion, CodigoPostal, CIF, CodigoPais, TipoPortes) VALUES (?, ?, '10:00:00', ?, ?, 1, "
            "'Nombre', 'Razón', 'Calle 1', '20001', ?, ?, 'Pagados')",
            {Numero, Fecha, Cliente, Moneda, CIF, Pais});
    }
    // The price is worked out from the amount: 50 for 2 pieces gives 25. A quantity of 0 gives
    // price 0 instead of a division by zero, which is how the test of blank quantities makes its
    // line. Factura 0 means the line is still to be invoiced; any other number makes the selection
    // leave it out.
    void Linea(int Numero, int Linea, double Importe, double Iva = 21, double Rgo = 0,
               const QString& Articulo = QString(), const QString& Descripcion = QStringLiteral("Pieza"),
               double Cantidad = 1, int Factura = 0)
    {
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "PorcentajeIVA, PorcentajeRgo, NumeroFactura) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Numero, Linea, Articulo, Descripcion, Cantidad, Cantidad ? Importe / Cantidad : 0, Importe, Iva, Rgo,
             Factura});
    }
    // Checks a note as if it were to be invoiced in the given series, which travels in the options
    // text as "CodigoSerie=5". An empty return means that there were no findings.
    static QString Albaran(int Numero, int Serie = 5)
    {
        QString r;
        TMDFacturacion::ValidarAlbaranAFacturar(Numero, QStringLiteral("CodigoSerie=%1").arg(Serie), r);
        return r;
    }
    // The same for a stored provisional invoice, found by its number. An empty return means that
    // it passes.
    static QString Provisional(qlonglong Numero, const QString& Opciones = QString())
    {
        QString r;
        TMDFacturacion::ValidarFacturaProvisional(Numero, Opciones, r);
        return r;
    }
    // Every finding is one line ending in CR LF.
    static void LineasCompletas(const QString& Resultado)
    {
        // No findings is a valid result, and it has no closing CR LF to ask for.
        if (Resultado.isEmpty())
            return;
        // The last finding needs its CR LF too, or text appended after it would run into the same
        // line.
        EXPECT_TRUE(Resultado.endsWith(QStringLiteral("\r\n"))) << Resultado.toStdString();
        // Splitting leaves an empty piece after the final CR LF, so empty parts are skipped. The
        // pieces left must open with one of the two severity marks, which also catches a finding
        // broken in two by a stray line break.
        for (const QString& l : Resultado.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            EXPECT_TRUE(l.startsWith(QLatin1String("$Error$ - ")) || l.startsWith(QLatin1String("$Warning$ - ")))
                << l.toStdString();
    }
};

// The tax id under test is the note's: the customer is written with a blank CIF in each case. The
// control letter follows from the number modulo 23: 12345678 leaves 14, whose letter is Z, so
// 12345678Z passes and 12345678A is refused.
TEST_F(ComprobacionesFacturaTest, ANoteIsCheckedByItsCustomersOriginTaxIdAndCountry)
{
    // Contiene is a fragment the result must hold; when it is empty the result has to be empty as
    // well, which is stronger than missing one message. NoContiene is looked at when it is filled,
    // for instance to show that raw markup from the data does not reach the report.
    const struct {
        const char* Nombre;
        const char* Origen;
        const char* Clave;
        const char* CIF;
        const char* Pais;
        int Serie;
        const char* Contiene; // empty: the note passes
        const char* NoContiene;
    } casos[] = {
        {"national without CIF", "Nacional", "", "", "ES", 5,
         "$Error$ - <b>N.Albarán: </b><font color=\"red\"><b>101</b></font>. Debe introducir el campo "
         "<font color=\"blue\">CIF</font>.",
         ""},
        {"simplified: no CIF needed", "Nacional", "", "", "ES", 6, "", "CIF"},
        {"valid national CIF", "Nacional", "", "12345678Z", "ES", 5, "", ""},
        {"wrong control letter", "Nacional", "", "12345678A", "ES", 5,
         "$Error$ - <b>N.Albarán: </b><font color=\"red\"><b>101</b></font>. El valor del campo <font "
         "color=\"blue\">CIF (12345678A)</font> es incorrecto.",
         ""},
        {"not a national form", "Nacional", "", "XYZ", "ES", 5, "CIF (XYZ)</font> es incorrecto.", "longitud"},
        {"French, key 2, FR prefix", "Intracomunitario", "2", "FR12345678901", "FR", 5, "", ""},
        {"Greek, EL prefix", "Intracomunitario", "2", "EL123456789", "GR", 5, "", ""},
        {"intra CIF of another country", "Intracomunitario", "2", "DE123456789", "FR", 5,
         "$Warning$ - <b>C.Cliente: </b><font color=\"red\"><b>31</b></font>. El valor del campo <font "
         "color=\"blue\">CIF Intracomunitario</font> es incorrecto.",
         ""},
        {"intra without residence key", "Intracomunitario", "", "FR12345678901", "FR", 5,
         "<b>C.Cliente: </b><font color=\"red\"><b>31</b></font>. Debe introducir el campo de <font "
         "color=\"blue\">Clave de Id en País de Residencia</font>.",
         ""},
        {"foreign without country", "Extracomunitario", "2", "US1", "", 5,
         "Debe introducir el <font color=\"blue\">Código de País</font>.", ""},
        {"country without ISO code", "Extracomunitario", "2", "US1", "XX", 5,
         "<b>C.País: </b><font color=\"red\"><b>XX</b></font>. Debe introducir el <font color=\"blue\">Código de "
         "País ISO</font>.",
         ""},
        {"simplified abroad", "Intracomunitario", "2", "FR12345678901", "FR", 6,
         "Las facturas simplificadas solo pueden ser nacionales.", ""},
        {"corrective without the invoice", "Nacional", "", "12345678Z", "ES", 7,
         "Debe introducir el <font color=\"blue\">Número de Factura Rectificada</font>.", ""},
        {"markup in the data is escaped", "Nacional", "", "<b>x</b>", "ES", 5, "CIF (&lt;b&gt;x&lt;/b&gt;)",
         "CIF (<b>x</b>)"},
    };
    // The cases share customer 31 and note 101, so the three tables are emptied before each one.
    // Without that the inserts would pile up and a check could read the row of the case before.
    for (const auto& c : casos) {
        Sql("DELETE FROM CLIENTE");
        Sql("DELETE FROM ALBARAN");
        Sql("DELETE FROM LALBARAN");
        ClienteFiscal(31, QLatin1String(c.Origen), QLatin1String(c.Clave), QString());
        Nota(101, 31, QLatin1String(c.CIF), QLatin1String(c.Pais));
        // Foreign notes get 0 % because VAT on an Extracomunitario customer is a finding of its
        // own and would mix with the one under test.
        Linea(101, 1, 100, QString(c.Origen) == "Nacional" ? 21 : 0);
        const QString r = Albaran(101, c.Serie);
        // An empty Contiene asks for no finding at all, warnings included, so a case meant to pass
        // fails on an unexpected notice too.
        if (QString(c.Contiene).isEmpty())
            EXPECT_TRUE(r.isEmpty()) << c.Nombre << ": " << r.toStdString();
        else
            EXPECT_TRUE(r.contains(QString::fromUtf8(c.Contiene))) << c.Nombre << ": " << r.toStdString();
        // Both kinds of expectation can apply to one case: for "XYZ" the CIF must be called
        // incorrect, without any mention of its length.
        if (!QString(c.NoContiene).isEmpty())
            EXPECT_FALSE(r.contains(QString::fromUtf8(c.NoContiene))) << c.Nombre << ": " << r.toStdString();
        LineasCompletas(r);
    }
}

// The setting lowers the severity of the finding but does not remove it: the same note gives
// $Error$ before the UPDATE and $Warning$ after it, so the second call has to see the new value.
TEST_F(ComprobacionesFacturaTest, AWrongControlLetterOnlyWarnsWhenTheValidationIsUnlocked)
{
    ClienteFiscal(31, QStringLiteral("Nacional"), QString(), QString());
    Nota(101, 31, QStringLiteral("12345678A"));
    Linea(101, 1, 100);
    EXPECT_TRUE(Albaran(101).startsWith(QLatin1String("$Error$ - ")));
    Sql("UPDATE PARAFACT SET ModoValidacionFacturas = 'DesbloquearValidacion(CIF)'");
    EXPECT_TRUE(Albaran(101).startsWith(QLatin1String("$Warning$ - "))) << Albaran(101).toStdString();
}

// One note breaks four rules at once, and the single call must report all four: a check that
// stopped at its first finding would fail here.
TEST_F(ComprobacionesFacturaTest, ANotesLinesCurrencyAndThirdPartySeriesAreChecked)
{
    ClienteFiscal(31, QStringLiteral("Extracomunitario"), QStringLiteral("2"), QStringLiteral("US1"),
                  QStringLiteral("FR"));
    // The last argument is the currency, 0, which brings the finding that the note has none.
    Nota(101, 31, QStringLiteral("US1"), QStringLiteral("FR"), 0);
    // Being a third-party note brings two findings: no series has that function, and the auxiliary
    // number is missing. The rectified number is filled in so that the need for a corrective
    // series is also put to the test; series 7 meets it.
    Sql("UPDATE ALBARAN SET EsFacturaTerceros = 'SI', NumeroFacturaRectificada = '500001' WHERE NumeroAlbaran = 101");
    // 21 % for an Extracomunitario customer, which may carry neither VAT nor surcharge.
    Linea(101, 1, 100, 21);
    const QString r = Albaran(101);
    for (const char* texto : {"$Error$ - Debe existir al menos una serie con la Función de Facturas de Terceros.\r\n",
                              "Un cliente de origen Inversión SP o Extracomunitario no puede llevar IVA (ni Recargo de "
                              "Equivalencia).\r\n",
                              "Debe asignar moneda al albarán.\r\n",
                              "En un albarán de factura de terceros debe introducir el <font color=\"blue\">Número de "
                              "Factura Auxiliar</font>.\r\n"})
        EXPECT_TRUE(r.contains(QString::fromUtf8(texto))) << texto << "\n" << r.toStdString();
    // A corrective series exists: no finding about it.
    EXPECT_FALSE(r.contains(QLatin1String("Rectificativas")));
    LineasCompletas(r);
    // In provisional invoicing the missing auxiliary number only warns.
    Sql("UPDATE PARAFACT SET ModalidadFacturacion = 'Provisional'");
    EXPECT_TRUE(Albaran(101).contains(QStringLiteral("$Warning$ - <b>N.Albarán: </b><font color=\"red\"><b>101</b>"
                                                     "</font>. En un albarán de factura de terceros")));
}

TEST_F(ComprobacionesFacturaTest, WithTicketBAITheLinesAndTheAddressAreChecked)
{
    // The customer and the note's CIF are in order, so what the tax authority adds comes from the
    // lines and the postal code spoiled below.
    ClienteFiscal(31, QStringLiteral("Nacional"), QString(), QString());
    Nota(101, 31, QStringLiteral("12345678Z"));
    Sql("UPDATE ALBARAN SET CodigoPostal = '' WHERE NumeroAlbaran = 101");
    Linea(101, 1, 100, 21, 5.2);
    // The description is a single space rather than empty text: it has to count as blank too.
    Linea(101, 2, 10, 21, 0, QString(), QStringLiteral(" "));
    // Quantity 0 makes the helper write price 0 as well, while the amount stays at 10.
    Linea(101, 3, 10, 21, 0, QString(), QStringLiteral("Sin cantidad"), 0);
    // 7 % is not an admitted VAT rate here.
    Linea(101, 4, 10, 7);
    // 21 % is admitted, but not together with a 4 % surcharge: the rule looks at the pair, not at
    // either figure alone.
    Linea(101, 5, 10, 21, 4);
    // The same five texts serve both halves: none may appear without a tax authority and all must
    // appear once there is one, with no change to the note in between.
    const char* hallazgos[] = {"Tiene líneas con el campo <font color=\"blue\">Descripción</font> en blanco.",
                               "Tiene líneas con <font color=\"blue\">Cantidad/Precio</font> en blanco.",
                               "Tiene líneas con <font color=\"blue\">Porcentaje de IVA</font> no admitido.",
                               "Tiene líneas con <font color=\"blue\">Porcentaje de Recargo</font> no admitido.",
                               "Debe introducir el <font color=\"blue\">Código Postal</font>."};
    // Without a tax authority none of them is looked at.
    for (const char* h : hallazgos)
        EXPECT_FALSE(Albaran(101).contains(QString::fromUtf8(h))) << h;
    Organismo(QStringLiteral("Gipuzkoa"));
    const QString r = Albaran(101);
    for (const char* h : hallazgos)
        EXPECT_TRUE(r.contains(QString::fromUtf8(h))) << h << "\n" << r.toStdString();
    // 21 % with 5.2 % is an admitted pair.
    EXPECT_EQ(r.count(QStringLiteral("no admitido")), 2);
    LineasCompletas(r);
}

// A provisional invoice (FACTURA2) of a national customer.
class FacturaProvisionalTest : public ComprobacionesFacturaTest {
protected:
    // Writes an invoice of customer 31 with a valid CIF and a full address. Iva is an amount and
    // not a percentage: base 100 with Iva 21 is stored with a total of 121. NBaseNoSujeta 0 means
    // that no base is marked as non-subject.
    void Factura(qlonglong Numero, const QString& Origen, double Base, double Iva, int NBaseNoSujeta = 0,
                 const QString& Causa = QString(), const QString& CausaExencion = QString(),
                 const QDateTime& Fecha = F(2024, 10, 15))
    {
        Sql("INSERT INTO FACTURA2 (NumeroFactura, Fecha, CodigoCliente, Origen, CIF, Nombre, RazonSocial, Direccion, "
            "CodigoPostal, CodigoPais, BaseImponible1, ImporteIVA1, TotalFactura, NBaseNoSujeta, CausaBaseNoSujeta, "
            "CausaExencion) VALUES (?, ?, 31, ?, '12345678Z', 'Nombre', 'Razón', 'Calle', '20001', 'ES', ?, ?, ?, ?, "
            "?, ?)",
            {Numero, Fecha, Origen, Base, Iva, Base + Iva, NBaseNoSujeta, Causa, CausaExencion});
    }
};

// The invoice is dated 15 October 2024 in both cases and just the note's date moves, so it is the
// date of the operation that decides: 30 September gives an error and 1 October a warning.
TEST_F(FacturaProvisionalTest, ANationalInvoiceAtZeroVATNeedsItsCauseBeforeOctober2024AndWarnsAfter)
{
    ClienteFiscal(31, QStringLiteral("Nacional"), QString(), QStringLiteral("12345678Z"));
    const struct {
        QDateTime FechaAlbaran;
        const char* Esperado;
    } casos[] = {
        {F(2024, 9, 30), "$Error$ - <b>N.Factura Provisional: </b><font color=\"red\"><b>500001</b></font>. Debe "
                         "introducir la <font color=\"blue\">Causa de Exención</font>.\r\n"},
        {F(2024, 10, 1), "$Warning$ - <b>N.Factura Provisional: </b><font color=\"red\"><b>500001</b></font>. Está "
                         "emitiendo <font color=\"blue\">Factura Nacional con 0% IVA</font> (SUJETA/NO EXENTA).\r\n"},
    };
    // The loop rebuilds the invoice, the note and its line under the same numbers, so the two runs
    // differ in nothing but the note's date.
    for (const auto& c : casos) {
        Sql("DELETE FROM FACTURA2");
        Sql("DELETE FROM ALBARAN");
        Sql("DELETE FROM LALBARAN");
        Factura(500001, QStringLiteral("Nacional"), 100, 0);
        Nota(101, 31, QStringLiteral("12345678Z"), QStringLiteral("ES"), 1, c.FechaAlbaran);
        // The line is inserted by hand because Linea does not write NumeroFacturaProvisional, and
        // that column is what ties the note, and so its date, to the invoice.
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Importe, NumeroFacturaProvisional) VALUES (101, 1, 100, "
            "500001)");
        // The whole text is compared, not a fragment, so this finding must be the one and only.
        EXPECT_EQ(Provisional(500001), QString::fromUtf8(c.Esperado));
    }
    // With its cause, nothing.
    Sql("UPDATE FACTURA2 SET CausaExencion = 'E1'");
    // The rows are still those of the October case; filling in the cause is enough to silence its
    // warning.
    EXPECT_EQ(Provisional(500001), QString());
}

TEST_F(FacturaProvisionalTest, NonSubjectCausesAndTaxOfForeignInvoicesAreChecked)
{
    ClienteFiscal(31, QStringLiteral("Nacional"), QString(), QStringLiteral("12345678Z"));
    // The first two rows are the halves of one rule: a non-subject base needs a cause, and a cause
    // needs a base. The others tie causes and tax to the origin: RL is refused for a national
    // invoice, and an Extracomunitario one may not carry the 21 of VAT.
    const struct {
        const char* Origen;
        int NBase;
        const char* Causa;
        double Iva;
        const char* Contiene;
    } casos[] = {
        {"Nacional", 1, "", 21, "Debe introducir la <font color=\"blue\">Causa de la Base No Sujeta</font>.\r\n"},
        {"Nacional", 0, "RL", 21, "Debe seleccionar la <font color=\"blue\">Base No Sujeta</font>.\r\n"},
        {"Nacional", 1, "RL", 21,
         "La <font color=\"blue\">Causa de la Base No Sujeta</font> en facturas con <font color=\"blue\">Origen "
         "Nacional</font> no debe ser <font color=\"blue\">RL</font>."},
        {"Intracomunitario SP", 0, "", 0, "en facturas con <font color=\"blue\">Origen Intracomunitario SP</font>."},
        {"Extracomunitario", 0, "", 21,
         "Una factura de origen Inversión SP o Extracomunitario no puede llevar IVA (ni Recargo de Equivalencia).\r\n"},
    };
    for (const auto& c : casos) {
        Sql("DELETE FROM FACTURA2");
        // An exemption cause is given in each case, so its absence cannot be what is reported. The
        // expected text is searched for as a fragment because other findings may come with it.
        Factura(500001, QLatin1String(c.Origen), 100, c.Iva, c.NBase, QLatin1String(c.Causa), QStringLiteral("E1"));
        const QString r = Provisional(500001);
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.Contiene))) << c.Origen << "\n" << r.toStdString();
        LineasCompletas(r);
    }
}

TEST_F(FacturaProvisionalTest, AnInvoiceDatedBeforeItsLastOperationIsRefused)
{
    ClienteFiscal(31, QStringLiteral("Nacional"), QString(), QStringLiteral("12345678Z"));
    // The invoice is of 1 June and its note of 2 June, so a single day is enough to be refused.
    // Once there is a tax authority the invoice counts as of 15 June, after the note, and the
    // finding must go although no row has changed.
    Factura(500001, QStringLiteral("Nacional"), 100, 21, 0, QString(), QString(), F(2026, 6, 1));
    Nota(101, 31, QStringLiteral("12345678Z"), QStringLiteral("ES"), 1, F(2026, 6, 2));
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Importe, NumeroFacturaProvisional) VALUES (101, 1, 100, 500001)");
    const QString mensaje = QStringLiteral(
        "La <font color=\"blue\">Fecha de Operación</font> no puede ser posterior a la Fecha de Factura.");
    EXPECT_TRUE(Provisional(500001).contains(mensaje));
    // With TicketBAI a chained series dates the invoice when it is numbered
    // (today, 15 June 2026).
    Organismo(QStringLiteral("Gipuzkoa"));
    EXPECT_FALSE(Provisional(500001).contains(mensaje)) << Provisional(500001).toStdString();
}

// The report is built from the company's parameters alone, with no customer or note. It starts
// with nothing to check, then misses several parameters, then has them filled in except for a
// malformed CIF and the certificate thumbprint.
TEST_F(ComprobacionesFacturaTest, TheFiscalParametersReportListsWhatTheCompanyLacks)
{
    QString informe;
    TMDFacturacion::ComprobarParametrosFiscales(QString(), informe);
    EXPECT_TRUE(informe.isEmpty()) << "no tax authority, nothing to check";

    // The letter of this CIF is wrong, and on a note that is an error; this report looks just at
    // the form of the number, so it is not reported here.
    Paragene(QStringLiteral("RazonSocial = '', CIF = '12345678A'"));
    Organismo(QStringLiteral("Bizkaia-140"));
    TMDFacturacion::ComprobarParametrosFiscales(QString(), informe);
    EXPECT_TRUE(informe.startsWith(QStringLiteral("<font face=\"Segoe UI\" size=\" ")));
    EXPECT_TRUE(informe.contains(QStringLiteral("<center><b><font color=\"blue\">INFORME DE VALIDACIÓN PREVIA DE "
                                                "FACTURACIÓN</font></b></center><hr>")));
    for (const char* texto :
         {"<font color=\"red\">$Error$ - Debe rellenar los parámetros globales de empresa con su Razón Social.</font>",
          "$Error$ - Debe rellenar los parámetros globales de empresa con el Código de Epígrafe.",
          "$Error$ - Debe rellenar los parámetros globales de certificados con el Tipo de Ubicación del Certificado.",
          "<font color=\"red\">Los siguientes errores deben subsanarse antes de continuar con el proceso:</font><br><br>"})
        EXPECT_TRUE(informe.contains(QString::fromUtf8(texto))) << texto << "\n" << informe.toStdString();
    // A national-form CIF passes the form check; Bizkaia needs no tax
    // authority thumbprint.
    EXPECT_FALSE(informe.contains(QStringLiteral("no es válido")));
    EXPECT_FALSE(informe.contains(QStringLiteral("Organismo Tributario")));
    // The findings are CR LF lines in the single checks, but this report is HTML and must not let
    // those line ends through.
    EXPECT_FALSE(informe.contains(QStringLiteral("\r\n")));

    // The parameters missing before are filled in, and the CIF now lacks even the form of a
    // national one, which this report does refuse.
    Paragene(QStringLiteral("RazonSocial = 'Empresa', CIF = 'XYZ', CodigoEpigrafe = '123', TipoUbicacionCertificado = "
                            "'Interna'"));
    Organismo(QStringLiteral("Gipuzkoa"));
    TMDFacturacion::ComprobarParametrosFiscales(QString(), informe);
    EXPECT_TRUE(informe.contains(QStringLiteral("El CIF de los parámetros globales de empresa no es válido.")));
    EXPECT_TRUE(informe.contains(QStringLiteral("Huella para el Organismo Tributario")));
    // The option drops the check of the certificate thumbprint. The text is received in the same
    // variable as before, so the test also requires each call to replace its content: an appended
    // report would still hold "Huella".
    TMDFacturacion::ComprobarParametrosFiscales(QStringLiteral("DesactivarValidacionCertificados"), informe);
    EXPECT_FALSE(informe.contains(QStringLiteral("Huella")));
}

TEST_F(ComprobacionesFacturaTest, ListsAndRepeatedLines)
{
    // The first appearance of a line stays in its place and later ones go. A closing separator is
    // kept if the input had one: "a, b, a" with a final CR LF gives "a, b" with it, and without it
    // gives "a, b" bare.
    const struct {
        const char* Texto;
        const char* Unicas;
    } casos[] = {{"a\r\nb\r\na\r\n", "a\r\nb\r\n"}, {"a\r\nb\r\na", "a\r\nb"}, {"", ""}, {"x\r\nx", "x"}};
    for (const auto& c : casos) {
        QString r;
        QuitarLineasRepetidas(QLatin1String(c.Texto), QStringLiteral("\r\n"), r);
        EXPECT_EQ(r, QLatin1String(c.Unicas)) << c.Texto;
    }
    QString lista;
    // The list is made from lines: blanks around a value are trimmed, empty lines give no element,
    // and a quote inside a value is doubled, so O'Neil becomes 'O''Neil' and cannot end the SQL
    // literal early.
    TMDFacturacion::ListaSQLEntrecomillada(QStringLiteral(" 101/1 \r\n\r\n\r\n101/2\r\nO'Neil\r\n"), lista);
    EXPECT_EQ(lista, QStringLiteral("'101/1','101/2','O''Neil'"));
}

// The run's working tables over a note.
class PreparacionFacturaTest : public ComprobacionesFacturaTest {
protected:
    // The base SetUp returns normally after a skip, so it is asked again here before the customer
    // is written and the form built.
    void SetUp() override
    {
        ComprobacionesFacturaTest::SetUp();
        if (IsSkipped())
            return;
        ClienteFiscal(31, QStringLiteral("Nacional"), QString(), QStringLiteral("12345678Z"));
        // The form comes last because it makes its working tables on a database and module that
        // must already be there.
        fac = std::make_unique<TfFACTFAC3>();
        // Without the working tables the tests below would fail far from the cause, so their
        // creation is required first.
        ASSERT_TRUE(fac->TablasCreadas());
    }
    // The form goes before the base TearDown deletes the invoicing module it works with: the
    // reverse of the order of creation.
    void TearDown() override
    {
        fac.reset();
        ComprobacionesFacturaTest::TearDown();
    }
    // Reads the first column of a query on the working tables through the module's connection, one
    // row per text line. Tests join several columns with || to compare them at once; in standard
    // SQL a NULL in one of them makes the whole row NULL, which shows here as a blank line.
    QString Trabajo(const QString& Sentencia)
    {
        QStringList filas;
        TMDFacturacion::Conexion()->ReadRows(Sentencia, {}, 1, [&](const QVariant* v) { filas << v[0].toString(); });
        return filas.join(u'\n');
    }
    std::unique_ptr<TfFACTFAC3> fac;
};

TEST_F(PreparacionFacturaTest, ANoteIsSelectedAndPreparedIntoOneInvoiceWithItsTotals)
{
    // The note has no CIF of its own; the prepared invoice must then take 12345678Z from the
    // customer.
    Nota(101, 31, QString());
    // Freight of 12 counts because TipoPortes is 'En Factura'; with the 3 of packing that makes 15
    // of charges, taxed at 21 %.
    Sql("UPDATE ALBARAN SET TipoPortes = 'En Factura', ImportePortes = 12, ImporteEmbalaje = 3, "
        "PorcentajeIVAPortes = 21 WHERE NumeroAlbaran = 101");
    // An address of type 'Factura' takes the place of the customer's name and address on the
    // invoice. Its CIF is blank, so the number has to come from elsewhere and must not end up
    // empty.
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, RazonSocial, Direccion, CodigoPais, CIF) "
        "VALUES (31, 'Factura', '1', 'Sede', 'Sede S.A.', 'Avenida 2', 'ES', '')");
    Linea(101, 1, 100, 21);
    Linea(101, 2, 50, 10);
    ASSERT_TRUE(fac->SeleccionarAlbaran(101, 500001));
    EXPECT_EQ(Trabajo("SELECT NumeroAlbaran || '/' || Linea || '/' || Descripcion FROM " + fac->NombreTemporal()
                      + " ORDER BY NumeroAlbaran, Linea"),
              "0/0/Cliente: 31 - Cliente 31\n101/0/Albarán Nº 101 de Fecha 02/06/2026\n101/1/ - Pieza\n101/2/ - "
              "Pieza");
    ASSERT_TRUE(fac->PrepararFacturas(QStringLiteral("FacturacionAutomatica")));
    EXPECT_EQ(Trabajo("SELECT NumeroFactura || '|' || Nombre || '|' || Direccion || '|' || CIF || '|' || Origen || "
                      "'|' || TipoPortes || '|' || Contabilizada FROM "
                      + fac->NombreTMPFactura()),
              "500001|Sede|Avenida 2|12345678Z|Nacional|En Factura|NO");
    // Lines 100 @21 and 50 @10, charges 15 @21: bases 115 and 50.
    double base1 = 0, base2 = 0, total = 0;
    // The amounts are read as numbers and not through Trabajo, so the comparison does not hang on
    // how the database writes decimals.
    TMDFacturacion::Conexion()->ReadRows("SELECT BaseImponible1, BaseImponible2, TotalFactura FROM "
                                           + fac->NombreTMPFactura(),
                                       {}, 3, [&](const QVariant* v) {
                                           base1 = v[0].toDouble();
                                           base2 = v[1].toDouble();
                                           total = v[2].toDouble();
                                       });
    EXPECT_DOUBLE_EQ(base1, 115);
    EXPECT_DOUBLE_EQ(base2, 50);
    // 115 at 21 % is 139.15 and 50 at 10 % is 55, which add up to 194.15.
    EXPECT_DOUBLE_EQ(total, 194.15);
    // The two lines pass to the invoice's table with its number; the heading rows of the selection
    // do not.
    EXPECT_EQ(Trabajo("SELECT NumeroAlbaran || '/' || Linea || '/' || NumeroFactura FROM " + fac->NombreTMPLAlbaran()
                      + " ORDER BY Linea"),
              "101/1/500001\n101/2/500001");
}

TEST_F(PreparacionFacturaTest, TheSelectionReportCountsLinesAndKeepsGoodsApartFromServices)
{
    Organismo(QStringLiteral("Gipuzkoa"));
    Nota(101, 31, QStringLiteral("12345678Z"));
    // Writes a selection straight into the working table, without going through
    // SeleccionarAlbaran: a customer heading, a note heading and the lines from 1 up, so Lineas +
    // 2 rows. The lines need not exist in LALBARAN, which makes a selection of 975 cheap to build.
    auto seleccion = [&](qlonglong Factura, int Cliente, int Albaran, int Lineas) {
        QList<QVariantList> filas{{"*", Factura, Cliente, "", 0, 0}, {"*", Factura, Cliente, "", Albaran, 0}};
        for (int l = 1; l <= Lineas; ++l)
            filas.append({"*", Factura, Cliente, "", Albaran, l});
        qsizetype fallida = -1;
        ASSERT_TRUE(fw::db::InsertarFilas(*TMDFacturacion::Conexion(), fac->NombreTemporal(),
                                          {"ControlDeshacer", "NumeroFactura", "CodigoCliente", "SuPedido",
                                           "NumeroAlbaran", "Linea"},
                                          filas, fallida)
                        .Ok());
    };
    // The certificate check is turned off because no fiscal service is installed here, and its
    // error would spoil the expectation of an empty report.
    const QString opciones =
        QStringLiteral("TablaTemporal=") + fac->NombreTemporal() + QStringLiteral("\r\nDesactivarValidacionCertificados");
    const QString excesivo = QStringLiteral("$Error$ - <b>N.Factura: </b><font color=\"red\"><b>500001</b></font>, "
                                            "Líneas: 976. La factura tiene un número excesivo de líneas (Máx: 975).");
    QString informe;
    // 975 lines is the maximum itself and must pass. The table then holds 977 rows, so this also
    // proves that the two headings are not counted.
    seleccion(500001, 31, 101, 975);
    TMDFacturacion::ValidarFacturasTemporales(opciones, informe);
    EXPECT_TRUE(informe.isEmpty()) << informe.toStdString();
    // One more line takes the same invoice to 976, just over the limit, and nothing else changes.
    ASSERT_TRUE(TMDFacturacion::Conexion()
                    ->Exec("INSERT INTO " + fac->NombreTemporal()
                               + " (ControlDeshacer, NumeroFactura, CodigoCliente, SuPedido, NumeroAlbaran, Linea) "
                                 "VALUES ('*', 500001, 31, '', 101, 976)")
                    .Ok());
    TMDFacturacion::ValidarFacturasTemporales(opciones, informe);
    EXPECT_TRUE(informe.contains(excesivo)) << informe.left(2000).toStdString();
    EXPECT_TRUE(informe.contains(QStringLiteral("INFORME DE VALIDACIÓN PREVIA DE FACTURACIÓN PROVISIONAL")));

    // A customer taxed abroad (CIF "N…") cannot have goods and services on
    // one invoice; a finding two notes share is listed once.
    TMDFacturacion::Conexion()->Exec("DELETE FROM " + fac->NombreTemporal());
    Organismo(QString());
    ClienteFiscal(32, QStringLiteral("Nacional"), QString(), QStringLiteral("N1234567X"));
    // TipoFuncionContable is what tells services from goods: 'Servicios' marks the first article,
    // and the blank of the second makes it count as goods.
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, TipoFuncionContable) VALUES ('SERV', 'Montaje', 'Servicios')");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, TipoFuncionContable) VALUES ('PIEZA', 'Pieza', '')");
    // Both notes are for third parties and have their auxiliary number, so each brings the finding
    // that no series has that function. Its text names no note, so the two are identical and the
    // report must show it once.
    for (int albaran : {102, 103}) {
        Nota(albaran, 32, QStringLiteral("N1234567X"));
        Sql("UPDATE ALBARAN SET EsFacturaTerceros = 'SI', NumeroFacturaAuxiliar = 'A1' WHERE NumeroAlbaran = ?",
            {albaran});
    }
    // Note 102 mixes a service and a piece, while 103 has just the service. Invoice 500002 must be
    // reported and 500003 must not, or the rule would be refusing services as such.
    Linea(102, 1, 100, 21, 0, QStringLiteral("SERV"));
    Linea(102, 2, 100, 21, 0, QStringLiteral("PIEZA"));
    Linea(103, 1, 100, 21, 0, QStringLiteral("SERV"));
    seleccion(500002, 32, 102, 2);
    seleccion(500003, 32, 103, 1);
    TMDFacturacion::ValidarFacturasTemporales(opciones, informe);
    EXPECT_TRUE(informe.contains(QStringLiteral("<b>N.Factura: </b><font color=\"red\"><b>500002</b></font>. No es "
                                                "posible entregar bienes y servicios en la misma factura.")))
        << informe.toStdString();
    EXPECT_FALSE(informe.contains(QStringLiteral("500003")));
    EXPECT_EQ(informe.count(QStringLiteral("Debe existir al menos una serie con la Función de Facturas de Terceros.")),
              1);
}

TEST_F(PreparacionFacturaTest, TheCertificatesAreCheckedThroughTheInstalledServices)
{
    Organismo(QStringLiteral("Gipuzkoa"));
    const QString opciones = QStringLiteral("TablaTemporal=") + fac->NombreTemporal();
    QString informe;
    // None installed: told, not taken as valid.
    TMDFacturacion::ValidarFacturasTemporales(opciones, informe);
    // A missing service has to count as an error: passing over it would let an unchecked
    // certificate through.
    EXPECT_TRUE(informe.contains(QStringLiteral("$Error$ - Error: No está disponible el servicio de TicketBAI.")));
    QDateTime caducidad;
    bool valido = true;
    // The lambda holds the test's variables by reference, so changing caducidad or valido below
    // changes the next answer without installing it again. Those variables end with the test body,
    // and TearDown empties the static services so that nobody calls it afterwards.
    TMDFacturacion::ServiciosFiscales().EsCertificadoValidoTicketBAI = [&](const QString& Huella, QDateTime& Caducidad,
                                                                  QString& Motivo) {
        // In demonstration mode the thumbprint handed to the service is the word Demo, not one
        // from the parameters.
        EXPECT_EQ(Huella, QStringLiteral("Demo"));
        Caducidad = caducidad;
        Motivo = QStringLiteral("Certificado <revocado>");
        return valido;
    };
    caducidad = QDateTime(QDate(2026, 7, 6), QTime(12, 0)); // three weeks from today
    TMDFacturacion::ValidarFacturasTemporales(opciones, informe);
    EXPECT_TRUE(informe.contains(QStringLiteral(
        "<font color=\"orange\">$Warning$ - Revise su certificado. La fecha de caducidad está próxima a su "
        "expiración.</font>")));
    // 78 days from 15 June instead of 21: the warning must go. The limit for "soon" lies somewhere
    // between the two dates; the test does not fix it more closely.
    caducidad = QDateTime(QDate(2026, 9, 1), QTime(12, 0));
    TMDFacturacion::ValidarFacturasTemporales(opciones, informe);
    EXPECT_TRUE(informe.isEmpty());
    // The expiry date stays far off, so the error comes from the service's refusal alone. The
    // reason it gives holds angle brackets, which must arrive escaped in the HTML.
    valido = false;
    TMDFacturacion::ValidarFacturasTemporales(opciones, informe);
    EXPECT_TRUE(informe.contains(QStringLiteral("$Error$ - Certificado &lt;revocado&gt; (Fecha de expiración: ")))
        << informe.toStdString();
}

TEST_F(PreparacionFacturaTest, ThePreparedInvoiceIsCheckedAfterTheFiscalParameters)
{
    // A note of the last day on which the cause is required, at 0 % VAT in the line below and
    // without CIF, so the preparation has to fill it in from the customer.
    Nota(101, 31, QString(), QStringLiteral("ES"), 1, F(2024, 9, 30));
    Linea(101, 1, 100, 0);
    ASSERT_TRUE(fac->SeleccionarAlbaran(101, 500001));
    ASSERT_TRUE(fac->PrepararFacturas(QStringLiteral("FacturacionAutomatica")));
    // The check is pointed at the working tables, one for invoices and one for their lines, and
    // told which numbers to look at: this invoice has been prepared but is not in FACTURA2.
    const QString opciones = QStringLiteral("TablaTemporal=") + fac->NombreTMPFactura()
                             + QStringLiteral("\r\nTablaLTemporal=") + fac->NombreTMPLAlbaran()
                             + QStringLiteral("\r\nFacturasProvisionales=500001");
    QString informe;
    TMDFacturacion::ValidarFacturacionProvisional(opciones, informe);
    // The note is of 30 September 2024: the cause is required.
    EXPECT_TRUE(informe.contains(QStringLiteral("INFORME DE VALIDACIÓN PREVIA DE FACTURACIÓN PROVISIONAL")));
    EXPECT_TRUE(informe.contains(QStringLiteral("<font color=\"black\">$Error$ - <b>N.Factura Provisional: </b><font "
                                                "color=\"red\"><b>500001</b></font>. Debe introducir la <font "
                                                "color=\"blue\">Causa de Exención</font>.</font>")))
        << informe.toStdString();
    // A fiscal parameter missing: only that report.
    Organismo(QStringLiteral("Gipuzkoa"));
    TMDFacturacion::ValidarFacturacionProvisional(opciones, informe);
    // The brackets around the title matter: the longer title ending in PROVISIONAL begins with the
    // same words, and a search without the closing tag would find either.
    EXPECT_TRUE(informe.contains(QStringLiteral(">INFORME DE VALIDACIÓN PREVIA DE FACTURACIÓN</font>")));
    // The invoice still lacks its cause, so the absence of its number shows that the run stopped
    // at the parameters.
    EXPECT_FALSE(informe.contains(QStringLiteral("500001")));
}

TEST_F(PreparacionFacturaTest, ChargesAndAdvancesGoOnlyWithANotesFirstInvoice)
{
    Nota(101, 31, QStringLiteral("12345678Z"));
    Sql("UPDATE ALBARAN SET ImporteEmbalaje = 10, ImporteAnticipo = 5, PorcentajeIVAPortes = 21 WHERE NumeroAlbaran "
        "= 101");
    Linea(101, 1, 100, 21, 0, QString(), QStringLiteral("Pieza"), 1, 400001);
    Linea(101, 2, 50, 21);
    ASSERT_TRUE(fac->SeleccionarAlbaran(101, 500001));
    // The invoiced line is left out of the selection.
    EXPECT_EQ(Trabajo("SELECT Linea FROM " + fac->NombreTemporal() + " WHERE Linea <> 0"), "2");
    ASSERT_TRUE(fac->PrepararFacturas(QString()));
    // The values start at -1 so that a query without rows cannot pass for the expected zeros.
    double embalaje = -1, anticipo = -1, total = -1;
    TMDFacturacion::Conexion()->ReadRows("SELECT ImporteEmbalaje, ImporteAnticipo, TotalFactura FROM "
                                           + fac->NombreTMPFactura(),
                                       {}, 3, [&](const QVariant* v) {
                                           embalaje = v[0].toDouble();
                                           anticipo = v[1].toDouble();
                                           total = v[2].toDouble();
                                       });
    EXPECT_DOUBLE_EQ(embalaje, 0);
    EXPECT_DOUBLE_EQ(anticipo, 0);
    EXPECT_DOUBLE_EQ(total, 60.5);
}

TEST_F(PreparacionFacturaTest, ASeriesIsNeededANoteWithoutLinesIsRefusedAndANegativeInvoiceAsked)
{
    // No series for a note that does not exist; the chosen one otherwise.
    EXPECT_EQ(fac->SerieAFacturar(999), -1);
    // The failure is both returned as -1 and shown to the user, in a single message.
    ASSERT_EQ(fw::ui::TMessageService::Instance().Shown.size(), 1);
    EXPECT_EQ(fw::ui::TMessageService::Instance().Shown.at(0).Texto,
              QStringLiteral("¡La serie para facturar el albarán no está definida!"));
    // The series chosen for the run is static. It decides even for a note that does not exist, and
    // TearDown clears it for the next test.
    TfFACTFAC3::SerieFacturacion = 5;
    EXPECT_EQ(fac->SerieAFacturar(999), 5);
    // The messages pile up in the service, so they are cleared for the next count to be of the new
    // one alone.
    fw::ui::TMessageService::Instance().ClearShown();
    // The note is written without lines: the selection must refuse it and say why, rather than
    // prepare an empty invoice.
    Nota(101, 31, QStringLiteral("12345678Z"));
    EXPECT_FALSE(fac->SeleccionarAlbaran(101, 500001));
    ASSERT_EQ(fw::ui::TMessageService::Instance().Shown.size(), 1);
    EXPECT_EQ(fw::ui::TMessageService::Instance().Shown.at(0).Texto,
              QStringLiteral("¡El albarán no tiene líneas que facturar!"));
    // With a line of -10 the same call now succeeds: a negative amount does not prevent the
    // selection, it is for the later notice to ask about.
    Linea(101, 1, -10, 21);
    ASSERT_TRUE(fac->SeleccionarAlbaran(101, 500001));
    // The question needs two things: the notice set to SI, and a series that is not corrective,
    // where a negative amount is to be expected. The rows break one condition at a time around the
    // single case that asks.
    const struct {
        const char* Aviso;
        const char* Funcion;
        bool Pregunta;
    } casos[] = {{"NO", "", false}, {"SI", "", true}, {"SI", "Facturas Rectificativas", false}};
    for (const auto& c : casos) {
        Sql("UPDATE PARAFACT SET AvisoPorFacturaNeg = ?", {QLatin1String(c.Aviso)});
        TfFACTFAC3::FuncionSerieFacturacion = QLatin1String(c.Funcion);
        EXPECT_EQ(fac->AvisarFacturasImporteNegativo(), c.Pregunta) << c.Aviso << "/" << c.Funcion;
    }
}

} // namespace comprobacionesFacturaTest

namespace comprobacionesFacturaTest {

TEST_F(PreparacionFacturaTest, AnInvoiceOfTwoNotesKeepsFreightOnInvoiceAndEachRectifiedInvoiceOnce)
{
    // Two orders of the notes: the result is the same.
    for (const bool inversa : {false, true}) {
        // The second turn reuses the same note and invoice numbers, so source and working tables
        // are emptied first; otherwise lines left from the first turn would add to the second.
        Sql("DELETE FROM ALBARAN");
        Sql("DELETE FROM LALBARAN");
        TMDFacturacion::Conexion()->Exec("DELETE FROM " + fac->NombreTemporal());
        TMDFacturacion::Conexion()->Exec("DELETE FROM " + fac->NombreTMPFactura());
        TMDFacturacion::Conexion()->Exec("DELETE FROM " + fac->NombreTMPLAlbaran());
        // In the first turn the note with freight on the invoice is 102 and comes second; in the
        // second turn it is 101 and comes first. A preparation that kept the terms of whichever
        // note it read first or last would fail one of the turns.
        const int enFactura = inversa ? 101 : 102, pagados = inversa ? 102 : 101;
        Nota(enFactura, 31, QStringLiteral("12345678Z"));
        Nota(pagados, 31, QStringLiteral("12345678Z"));
        Sql("UPDATE ALBARAN SET TipoPortes = 'En Factura', ImportePortes = 12, NumeroFacturaRectificada = '500010' "
            "WHERE NumeroAlbaran = ?",
            {enFactura});
        // This note keeps the 'Pagados' that Nota writes, so its 30 must stay out: the invoice
        // carries 12 and not 42. Both notes rectify 500010, which must appear once and not twice
        // in a list.
        Sql("UPDATE ALBARAN SET ImportePortes = 30, NumeroFacturaRectificada = '500010' WHERE NumeroAlbaran = ?",
            {pagados});
        Linea(101, 1, 100);
        Linea(102, 1, 100);
        // The selection is written by hand to put two notes under one invoice: one customer
        // heading, then a heading and a line for each note. CodigoClienteFactura is filled in here
        // as the customer to invoice.
        QList<QVariantList> filas{{"*", 500001, 31, "", 0, 0, 31}};
        for (int albaran : {101, 102}) {
            filas.append({"*", 500001, 31, "", albaran, 0, 31});
            filas.append({"*", 500001, 31, "", albaran, 1, 31});
        }
        qsizetype fallida = -1;
        ASSERT_TRUE(fw::db::InsertarFilas(*TMDFacturacion::Conexion(), fac->NombreTemporal(),
                                          {"ControlDeshacer", "NumeroFactura", "CodigoCliente", "SuPedido",
                                           "NumeroAlbaran", "Linea", "CodigoClienteFactura"},
                                          filas, fallida)
                        .Ok());
        // The rows went in by SQL, behind the back of the form's dataset, which has to be read
        // again before the preparation works on it.
        fac->Temporal->Refresh();
        ASSERT_TRUE(fac->PrepararFacturas(QString()));
        EXPECT_EQ(Trabajo("SELECT TipoPortes || '|' || NumeroFacturaRectificada FROM " + fac->NombreTMPFactura()),
                  "En Factura|500010")
            << inversa;
        double portes = -1;
        TMDFacturacion::Conexion()->ReadRows("SELECT ImportePortes FROM " + fac->NombreTMPFactura(), {}, 1,
                                           [&](const QVariant* v) { portes = v[0].toDouble(); });
        EXPECT_DOUBLE_EQ(portes, 12) << inversa;
        // One line from each note: the three heading rows of the selection are not carried over.
        EXPECT_EQ(Trabajo("SELECT COUNT(*) FROM " + fac->NombreTMPLAlbaran()), "2");
    }
    // The descriptions of the selection take the numbers really given.
    const struct {
        int Real;
        const char* Descripcion;
    } casos[] = {{0, "Factura: 500001 de Cliente"}, {-1, "Factura: NO PROCESADA de Cliente"},
                 {700001, "Factura: 700001 de Cliente"}};
    // NumeroFacturaReal decides the text: 0 leaves the provisional 500001 as it is, -1 turns it
    // into NO PROCESADA, and 700001 takes its place.
    for (const auto& c : casos) {
        // The description is written anew in each turn because the turn before has replaced the
        // number that the method looks for.
        TMDFacturacion::Conexion()->Exec("UPDATE " + fac->NombreTemporal()
                                       + " SET Descripcion = 'Factura: 500001 de Cliente' WHERE NumeroAlbaran = 0");
        TMDFacturacion::Conexion()->Exec("UPDATE " + fac->NombreTMPFactura() + " SET NumeroFacturaReal = ?", {c.Real});
        // Both tables were changed by SQL, so both datasets are read again; with either of them
        // stale, the description would follow the case before.
        fac->Temporal->Refresh();
        fac->TMPFactura->Refresh();
        fac->RefrescaDescripcionTemporal();
        EXPECT_EQ(Trabajo("SELECT Descripcion FROM " + fac->NombreTemporal() + " WHERE NumeroAlbaran = 0"),
                  QLatin1String(c.Descripcion));
    }
}

// A column is found by name where QSqlRecord::indexOf finds it (without
// regard to case, the first of a repeated name, -1 when missing), in rows
// of different shapes and widths, and its value read by that place.
TEST(ColumnasFilaFacturaTest, ANameIsFoundWhereARecordFindsIt)
{
    // A row of 300 columns, to try a width far beyond that of the other shapes.
    QStringList anchas;
    for (int i = 0; i < 300; ++i)
        anchas << QStringLiteral("Campo%1").arg(i);
    // The second shape holds Codigo and CODIGO, which are one name without regard to case, so the
    // first place, 0, must win. The empty shape has to answer that every name is missing.
    const QList<QStringList> formas = {
        {QStringLiteral("NumeroAlbaran"), QStringLiteral("Fecha"), QStringLiteral("CodigoCliente"),
         QStringLiteral("Cambio")},
        {QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("codigocliente"),
         QStringLiteral("CODIGO"), QStringLiteral("Descripción")},
        {},
        anchas,
    };
    // Besides names in another case, the list has the empty name and Campo300, one past the last
    // of the wide row, which must not be taken for Campo30 or Campo299.
    const char* const buscados[] = {"CodigoCliente", "codigocliente", "Fecha", "FECHA", "Codigo", "Nombre",
                                    "Cambio", "Otro", "", "Campo0", "campo299", "Campo300", "Campo15"};
    for (const QStringList& nombres : formas) {
        // The record is the yardstick: it gets the same names in the same order, and its answer is
        // the expected one, so no place is written by hand here.
        QSqlRecord registro;
        TFilaFactura fila;
        // The value is ten times the place, so reading the wrong column gives a wrong number:
        // CodigoCliente is at 2 in the first shape and must read 20.
        for (int i = 0; i < nombres.size(); ++i) {
            registro.append(QSqlField(nombres.at(i), QMetaType(QMetaType::Int)));
            fila.Valores << i * 10;
        }
        fila.Columnas = std::make_shared<const TColumnasFilaFactura>(nombres);
        // The name is looked up as Latin-1 text and as a QString, since the two ways in must
        // agree. A missing name gives an invalid QVariant, not a zero.
        for (const char* b : buscados) {
            const int esperado = registro.indexOf(QLatin1String(b));
            EXPECT_EQ(fila.Columnas->Indice(QLatin1String(b)), esperado) << b;
            EXPECT_EQ(fila.Columnas->Indice(QString::fromLatin1(b)), esperado) << b;
            EXPECT_EQ(fila.Valor(QLatin1String(b)), esperado < 0 ? QVariant() : QVariant(esperado * 10)) << b;
        }
        // The accented capital needs case folding beyond ASCII: in the second shape DESCRIPCIÓN
        // has to be found where Descripción is. It is looked up just as a QString.
        const QString acentuado = QStringLiteral("DESCRIPCIÓN");
        EXPECT_EQ(fila.Columnas->Indice(acentuado), registro.indexOf(acentuado));
    }
    // A row not read has no columns: every name is missing.
    EXPECT_FALSE(TFilaFactura().Valor(QLatin1String("Fecha")).isValid());
}

} // namespace comprobacionesFacturaTest
