// The Facturae invoice on a company of the run's engine: its rules case by
// case, the checks that stop it, the saved file's bytes, the documents of
// every version validated against the published schemas offline, and the
// signature checked by xmlsec1 (a tampered copy refused).
#include "data/TZRBTable.h"
#include "edi/facturae/DocumentoFacturae.h"
#include "platform/format/Redondeo.h"
#include "sales/TMDFacturacion.h"
#include "sales/TotalesVentas.h"
#include "tax/ticketbai/TMDTicketBAI.h"
#include "tests/edi/FacturaeFixture.h"

#include <QXmlStreamReader>

namespace {

using namespace Facturae;

// Calls the rule functions directly, with no fixture, so it needs no company and no database
// engine. Each table pairs an input with its expected result, and the input is added to the
// message when a case fails.
TEST(FacturaeReglas, PersonPaymentPeriodAndDiscountRules)
{
    // A letter at the start gives J and a digit gives F, but a letter needs something after it:
    // "A1" is J, while "A" alone and the empty text are F.
    const std::pair<const char*, const char*> personas[] = {{"B12345678", "J"}, {"P2000000J", "J"}, {"12345678Z", "F"},
                                                            {"A", "F"},         {"", "F"},          {"A1", "J"}};
    for (const auto& [cif, tipo] : personas)
        EXPECT_EQ(TipoPersonaFacturae(QString::fromUtf8(cif)), QLatin1String(tipo)) << cif;
    // The code has to start with two plain digits and what follows is ignored, so "19 Otro" gives
    // 19. "20" and "00" have the right shape but are refused, the blank in " 4" is not trimmed,
    // and the last code shows that digits of another script do not count even though Unicode
    // classes them as digits.
    const std::pair<const char*, const char*> medios[] = {{"04xx", "04"}, {"01", "01"}, {"19 Otro", "19"},
                                                          {"4", ""},      {"20", ""},   {"00", ""},
                                                          {"", ""},       {" 4", ""},   {"٠٤", ""}};
    for (const auto& [codigo, medio] : medios)
        EXPECT_EQ(MedioPagoFacturae(QString::fromUtf8(codigo)), QString::fromUtf8(medio)) << codigo;
    // A new company's countries keep the two-letter ISO code; the document
    // takes the three-letter one, whichever the table holds.
    const std::pair<const char*, const char*> paises[] = {{"ES", "ESP"}, {"esp", "ESP"}, {"", "ESP"},  {" fr ", "FRA"},
                                                          {"GB", "GBR"}, {"EL", "GRC"},  {"GR", "GRC"}, {"DE", "DEU"},
                                                          {"PT", "PRT"}, {"US", "USA"},  {"ZZ", "ZZ"}};
    // Case and surrounding blanks do not matter, an empty code counts as Spain, and both EL and GR
    // give GRC. A code that is not known, such as ZZ, comes back unchanged instead of being
    // dropped.
    for (const auto& [codigo, documento] : paises)
        EXPECT_EQ(CodigoPaisFacturae(QString::fromUtf8(codigo)), QLatin1String(documento)) << codigo;
    EXPECT_EQ(TipoResidenciaFacturae("Intracomunitario"), "U");
    EXPECT_EQ(TipoResidenciaFacturae("Extracomunitario"), "E");
    // A customer under reverse charge counts as a resident, so the reverse charge has to be told
    // apart elsewhere in the document, by its legal literal.
    EXPECT_EQ(TipoResidenciaFacturae("Inversion SP"), "R");

    // Only the monthly regime gives the calendar month. The quarterly one, an empty text and an
    // unknown one all give the quarter, so 15 May 2024 falls in 1 April to 30 June.
    const std::tuple<const char*, QDate, QDate> periodos[] = {
        {"IVA Normal Mensual", QDate(2024, 5, 1), QDate(2024, 5, 31)},
        {"IVA Normal Trimestral", QDate(2024, 4, 1), QDate(2024, 6, 30)},
        {"", QDate(2024, 4, 1), QDate(2024, 6, 30)},
        {"Otro", QDate(2024, 4, 1), QDate(2024, 6, 30)}};
    for (const auto& [regimen, inicio, fin] : periodos) {
        QDate i, f;
        PeriodoImpositivoFacturae(QDate(2024, 5, 15), QString::fromUtf8(regimen), i, f);
        EXPECT_EQ(i, inicio) << regimen;
        EXPECT_EQ(f, fin) << regimen;
    }
    // The field is free text and the number is read from its leading digits: "120 (abono), 121"
    // gives 120. A text that starts with anything else gives 0, meaning no invoice to look up.
    EXPECT_EQ(PrimeraFacturaRectificada("120 (abono), 121"), 120);
    EXPECT_EQ(PrimeraFacturaRectificada("X-9"), 0);

    // 10 × 12.345 at 10 % and 5 %, net 105.55.
    const auto a = DescuentosLineaFacturae(10, 12.345, 105.55, 10, 5, 0, 2);
    // The gross is 123.45, so the discounts must add up to 17.90 to leave 105.55. The second one,
    // 5 % of 123.45, is 6.17; the first, 10 % of the 117.28 then left, is 11.73. Together they
    // make exactly 17.90, while the unused third discount stays at zero.
    EXPECT_EQ(NumeroFacturae(a[0], 6), "11.730000");
    EXPECT_EQ(NumeroFacturae(a[1], 6), "6.170000");
    EXPECT_EQ(NumeroFacturae(a[2], 6), "0.000000");
    // A negative amount that rounds to zero must lose its sign, or the document would carry
    // "-0.00".
    EXPECT_EQ(NumeroFacturae(-0.001), "0.00");
    // Quotes stay as they are, which is enough for element text. The result is not meant for an
    // attribute value, where a double quote would end it.
    EXPECT_EQ(EscaparFacturae("a&b<c>\"d'"), "a&amp;b&lt;c&gt;\"d'");
}

// Gives each invoice one defect of its own and expects exactly one warning for it, no saved file
// and no dialog. Where an invoice has two defects, the warning shown tells which check comes
// first.
TEST_F(FacturaeTest, ChecksStopWithTheirWarningAndWriteNothing)
{
    Factura(1); // no lines
    Factura(2, QStringLiteral("CodigoFPago = 3"));
    Factura(3, QStringLiteral("CodigoFPago = 4"));
    Factura(4, QStringLiteral("CodigoFPago = NULL"));
    Factura(5, QStringLiteral("CIF = ''"));
    Factura(6, QStringLiteral("NumeroFacturaRectificada = '1', TipoFacturaRectificativa = 'Otra'"));
    Factura(7, QStringLiteral("BaseImponible1 = 0"));
    // Starts at 2 so that invoice 1 stays without lines. The others get a good line, which leaves
    // their own defect as the only thing that can stop them.
    for (int n = 2; n <= 7; ++n)
        Linea(n, 100 + n, 1, 1, 1000, 1000);
    const QString pago = QStringLiteral(
        "El código de Forma de Pago de Factura-e no es un valor válido. Revisa la tabla de Formas de Pago.");
    // Invoices 2 to 4 reach the same payment warning by three ways: a code that is too short, one
    // out of range and no payment form at all. Number 99 does not exist and is reported like an
    // invoice without a CIF.
    const std::pair<int, QString> casos[] = {
        {1, QStringLiteral("La factura no tiene líneas.")},
        {2, pago},
        {3, pago},
        {4, pago},
        {5, QStringLiteral("El cliente no tiene el CIF definido")},
        {99, QStringLiteral("El cliente no tiene el CIF definido")},
        {6, QStringLiteral("Debe indicar el tipo de factura rectificativa.")},
        {7, QStringLiteral("La factura no tiene bases imponibles.")},
    };
    for (const auto& [numero, aviso] : casos) {
        SCOPED_TRACE(numero);
        // A single empty answer is enough because only the warning appears; no question is reached
        // before the checks have passed.
        EXPECT_EQ(Generar(numero, {""}), QString());
        EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:") + aviso});
    }
    // Left for last because it stops every invoice of the company. Invoice 2 still has its bad
    // payment code, so getting this warning instead shows that the firm's CIF is checked before
    // the payment form.
    Sql(QStringLiteral("UPDATE PARAGENE SET CIF = ''"));
    EXPECT_EQ(Generar(2, {""}), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:Debe definir el CIF de su empresa en Parámetros Globales"});
    // The dialog handler records each proposal, so an empty list proves that the save dialog never
    // opened in any of the cases above.
    EXPECT_TRUE(Propuestos.isEmpty());
    EXPECT_FALSE(QFile::exists(Destino));
}

// Takes one unsigned invoice through four runs: saved, cancelled, sent to a folder that does not
// exist, and asked for by the mail writer. Each list of answers follows the order in which that
// run raises its questions and warnings.
TEST_F(FacturaeTest, TheSavedFileIsOneLineWithItsMarkAndTheProposedNameIsTheTemporaryOne)
{
    Factura(1234);
    Linea(1234, 50, 1, 4, 250, 1000);
    // The bill has neither an IBAN nor a bank, which is what raises the warning for the due date
    // of 15 June.
    Cobro(1234, 1, 1210, QString());
    Sql(QStringLiteral("UPDATE PARAGENE SET HuellaDigitalCertificado = ''"));
    // The answers in turn: no extended descriptions, the IBAN warning, no concept, the warning
    // that the file is unsigned and the notice of the version. A dialog added or moved in the
    // routine shifts all the answers after it.
    const QString r = Generar(1234, {"NO", "", "NO", "", ""});
    EXPECT_EQ(r, Destino);
    ASSERT_EQ(Propuestos.size(), 1);
    // The proposed name pads the invoice number to eight digits, so 1234 becomes FacE00001234.
    EXPECT_EQ(QFileInfo(Propuestos.first()).fileName(), "FacE00001234.xml");
    EXPECT_EQ(QDir(QFileInfo(Propuestos.first()).absolutePath()), QDir(ConfiguracionPrograma().DirectorioTemporal()));
    // Read as bytes, since the mark at the start and the line ending at the close are what is
    // being checked; Texto would hide the layout.
    const QByteArray b = Leer(r);
    ASSERT_TRUE(b.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"));
    EXPECT_TRUE(b.endsWith("</namespace:Facturae>\r\n"));
    // The one line feed and the one carriage return are those of the closing CRLF, so the
    // declaration and the whole document share a single line.
    EXPECT_EQ(b.count('\n'), 1);
    EXPECT_EQ(b.count('\r'), 1);
    EXPECT_EQ(Mostrados(), (QStringList{"C:¿Desea incorporar las descripciones ampliadas?",
                                        "A:No se ha indicado el Código IBAN para el vencimiento del 15/06/2024",
                                        "C:¿Desea incorporar el concepto de la factura?",
                                        "A:¡Ud. está enviando un Factura-e sin firma!",
                                        "A:¡Ud. está generando el formato Factura-e v3.2.2.!"}));
    const QString t = Texto(r);
    EXPECT_TRUE(t.contains("<FileHeader><SchemaVersion>3.2.2</SchemaVersion>"));
    // The batch identifier is the customer's CIF followed directly by the invoice number, here
    // P2000000J and 1234.
    EXPECT_TRUE(t.contains("<BatchIdentifier>P2000000J1234</BatchIdentifier>"));
    EXPECT_TRUE(t.contains("<InvoiceCurrencyCode>EUR</InvoiceCurrencyCode>"));
    EXPECT_TRUE(t.contains("<CorporateName>Ayuntamiento de &lt;Ejemplo&gt; &amp; Co</CorporateName>"));
    // PaymentMeans is 04 because the payment form's '04xx' is cut to its first two digits. With no
    // IBAN known, no account element follows it.
    EXPECT_TRUE(t.contains("<Installment><InstallmentDueDate>2024-06-15</InstallmentDueDate>"
                           "<InstallmentAmount>1210.00</InstallmentAmount><PaymentMeans>04</PaymentMeans>"
                           "</Installment>"))
        << t.toStdString();
    EXPECT_FALSE(t.contains("AdditionalData"));

    // Cancelled: nothing written, signed or told.
    QFile::remove(r);
    // The earlier file is deleted first, so its absence afterwards speaks for this run. Three
    // answers are enough because cancelling ends the routine before the two closing messages.
    Cancelar = true;
    EXPECT_EQ(Generar(1234, {"NO", "", "NO"}), QString());
    EXPECT_FALSE(QFile::exists(r));
    EXPECT_FALSE(Mostrados().join('|').contains("formato")) << Mostrados().join('|').toStdString();
    EXPECT_FALSE(Mostrados().join('|').contains("sin firma"));

    // A folder that cannot be written: told, not signed, the chosen name.
    Cancelar = false;
    Destino = Ruta(QStringLiteral("no/existe/FacE.xml"));
    // The routine still returns the chosen name although no file was written, so a returned name
    // alone does not prove that there is a document. The mail writer, tried next, answers with an
    // empty name in that case.
    EXPECT_EQ(Generar(1234, {"NO", "", "NO", "", ""}), Destino);
    EXPECT_TRUE(Mostrado("¡El directorio indicado no existe, o no tiene permisos para guardar en esta ubicación!"));
    EXPECT_FALSE(Mostrado("sin firma"));
    // Through the invoice mail's writer the file that is not there is no
    // file to attach.
    TFacturaElectronicaEDI escritor;
    QString motivo;
    QStringList temporales;
    Responder({"NO", "", "NO", "", ""});
    EXPECT_EQ(escritor.GenerarFacturae(1234, TDatosFacturae(), motivo, temporales), QString());
}

// Four invoices, each written in the three versions and validated against
// the version's published schema.
TEST_F(FacturaeTest, EveryVersionOfEveryKindOfInvoiceMeetsItsPublishedSchema)
{
    ASSERT_NO_FATAL_FAILURE(ComprobarEsquemas());
    // The fixture's firm is replaced by one whose CIF starts with a digit, so that the seller too
    // is written as a person and that branch of the schema is validated.
    Sql(QStringLiteral("DELETE FROM PARAGENE"));
    // An individual firm.
    Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CIF, RazonSocial, Direccion, CodigoPostal, Poblacion, "
                       "Provincia) VALUES (1, '12345678Z', ?, 'Calle 1', '20001', 'Donostia', 'Gipuzkoa')"),
        {QStringLiteral("Nombre De Una Persona Física De 40 Letra")});
    // With the monthly regime the corrected period of invoice 2 is expected as 1 to 31 May;
    // without this row it would be the quarter.
    Sql(QStringLiteral("INSERT INTO PARACONT (IdRegistro, RegimenIva) VALUES (1, 'IVA Normal Mensual')"));
    // The centres are stored without a role, so the role in the document has to come from the
    // position in which each one is passed to Generar.
    for (const char* c : {"L01", "G02", "U03", "P04"})
        Centro(QLatin1String(c), QString());
    // Two settings, one on each line. The issuer's reference is too long on purpose and is
    // expected back as its first twenty characters, CONTRATO-MUY-LARGO-D.
    Sql(QStringLiteral("UPDATE CLIENTE SET Instrucciones = ? WHERE Codigo = 7"),
        {QStringLiteral("FacturaEReceiverContractReference=N/Pedido\r\n"
                        "FacturaEIssuerContractReference=CONTRATO-MUY-LARGO-DE-MAS-DE-VEINTE")});
    // 1: a plain invoice of a person, two rates, an exempt base, the long
    // texts cut, a works-style line 9000.
    Factura(1,
            QStringLiteral("CIF = '12345678Z', Nombre = ?, Direccion = ?, Poblacion = ?, Provincia = ?, "
                           "BaseImponible2 = 100, PorcentajeIVA2 = 0, ImporteIVA2 = 0, TotalFactura = 1310"),
            {QString(40, u'N'), QString(100, u'D'), QString(40, u'T'), QStringLiteral("Provincia de más de veinte")});
    // The lines, 105.55 and 100, do not add up to the invoice's bases, and need not here: an XML
    // schema checks structure and value types, not sums.
    Linea(1, 11, 1, 10, 12.345, 105.55, 21, 10, 5, QString(40, u'x'));
    Sql(QStringLiteral("UPDATE LALBARAN SET DescripcionAmpliada = ? WHERE NumeroAlbaran = 11"), {QString(3000, u'y')});
    Linea(1, 11, 9000, 1, 100, 100, 0);
    // 2: corrective by substitution of invoice 1 with the four centres, a
    // surcharge and the general discounts and charges.
    Factura(2, QStringLiteral("NumeroFacturaRectificada = '1 (abono), 3', TipoFacturaRectificativa = 'Sustitucion', "
                              "PorcentajeRgo1 = 5.2, ImporteRgo1 = 52, DtoComercial = 2, ImporteDtoComercial = 20, "
                              "RgoFinanciacion = 1, ImporteRgoFinanciacion = 10, ImportePortes = 5, Fletes = 3, "
                              "TotalFactura = 1262"));
    // The surcharge of 52 is part of this invoice's total, 1000 + 210 + 52 = 1262. The header's
    // discount and charges are set beside it and leave that figure as it is.
    Linea(2, 12, 1, 4, 250, 1000);
    // 3: a foreign buyer, corrective by differences of an invoice that
    // does not exist, paid by direct debit from the firm's bank.
    Factura(3, QStringLiteral("CIF = 'FR12345678901', Pais = 'Francia', CodigoPostal = '75001', Poblacion = 'Paris', "
                              "Provincia = 'Paris', NumeroFacturaRectificada = '999', "
                              "TipoFacturaRectificativa = 'Diferencias', CodigoFPago = 2"));
    Sql(QStringLiteral("UPDATE CLIENTE SET Origen = 'Intracomunitario' WHERE Codigo = 7"));
    Linea(3, 13, 1, 4, 250, 1000);
    // The bill brings no IBAN of its own but names bank 1, whose row in BANCO holds the account
    // that the direct debit needs.
    Cobro(3, 1, 1210, QString(), 1);
    // 4: an advance of 200 and a withholding of 150, only carriage charged.
    Factura(4, QStringLiteral("ImporteAnticipo = 200, PorcentajeRetencionIRPF = 15, ImporteRetencionIRPF = 150, "
                              "ImportePortes = 12"));
    Linea(4, 14, 1, 4, 250, 1000);
    Cobro(4, 1, 605, QStringLiteral("ES7620770024003102575766"));
    Cobro(4, 2, 405, QStringLiteral("ES7620770024003102575766"));

    // The order matters: the fourth place stands for role 04, and the check on P04 further down
    // relies on it.
    const std::array<QString, 4> centros = {"L01", "G02", "U03", "P04"};
    // The first row sets both V32 and V322 and expects 3.2, which shows that the older version
    // wins when the two flags come together.
    const struct {
        const char* Version;
        bool V32, V321, V322;
    } versiones[] = {{"3.2", true, false, true}, {"3.2.1", false, true, false}, {"3.2.2", false, false, true}};
    for (const auto& v : versiones) {
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(QStringLiteral("%1 v%2").arg(n).arg(QLatin1String(v.Version)).toStdString());
            // Each of the twelve documents gets a file of its own, so a check cannot be met by one
            // left from an earlier turn.
            Destino = Ruta(QStringLiteral("v%1_%2.xml").arg(QLatin1String(v.Version)).arg(n));
            // Origen belongs to the customer, whom all four invoices share, so it is set again on
            // every turn. Otherwise the value meant for invoice 3 would carry over to the next
            // ones and change their residence code.
            if (n == 3)
                Sql(QStringLiteral("UPDATE CLIENTE SET Origen = 'Intracomunitario' WHERE Codigo = 7"));
            else
                Sql(QStringLiteral("UPDATE CLIENTE SET Origen = '' WHERE Codigo = 7"));
            // Extended descriptions, the concept, and room for warnings.
            const QString r = Generar(n, {"SI", "SI", "", "", ""}, n == 2 ? centros : std::array<QString, 4>{}, v.V32,
                                      v.V321, v.V322);
            ASSERT_EQ(r, Destino) << Mostrados().join('|').toStdString();
            EXPECT_EQ(Xmllint(r, QLatin1String(v.Version)), QString());
            const QString t = Texto(r);
            EXPECT_TRUE(t.contains(QStringLiteral("<SchemaVersion>") + QLatin1String(v.Version) + "</SchemaVersion>"));
            EXPECT_TRUE(t.contains(QStringLiteral("xmlns:namespace=\"")
                                   + EspacioNombresFacturae(QLatin1String(v.Version)) + u'"'));
            // Answering "SI" to the concept question puts the concept, which starts with the word
            // Factura and the number, into the additional information.
            EXPECT_TRUE(t.contains(QStringLiteral("<AdditionalData><InvoiceAdditionalInformation>Factura %1<").arg(n)));
            if (n == 1) {
                EXPECT_TRUE(t.contains("<Name>" + QString(40, u'N') + "</Name>"));
                // The address of 100 characters is cut to 80. The name and the town have exactly
                // 40 and pass whole.
                EXPECT_TRUE(t.contains("<Address>" + QString(80, u'D') + "</Address>"));
                EXPECT_TRUE(t.contains("<Town>" + QString(40, u'T') + "</Town>"));
                // The cut at twenty characters falls just after a blank, and that blank is kept;
                // Texto does not remove it because it belongs to the element's text.
                EXPECT_TRUE(t.contains("<Province>Provincia de más de </Province>"));
                // The extended description follows the short one after a blank and the whole is
                // cut at 2500 characters: 40 + 1 + 2459.
                EXPECT_TRUE(t.contains("<ItemDescription>" + QString(40, u'x') + u' ' + QString(2459, u'y')
                                       + "</ItemDescription>"));
                EXPECT_TRUE(t.contains("11.730000") && t.contains("6.170000"))
                    << t.mid(t.indexOf("<DiscountsAndRebates>"), 600).toStdString();
                EXPECT_TRUE(t.contains("<ReceiverContractReference>5123</ReceiverContractReference>"));
                EXPECT_TRUE(t.contains("<IssuerContractReference>CONTRATO-MUY-LARGO-D</IssuerContractReference>"));
                EXPECT_TRUE(t.contains("<FileReference>EXP-2024/77</FileReference>"));
                // The base at 0 % is written under tax code 07, while a base with VAT goes under
                // 01.
                EXPECT_TRUE(t.contains("<TaxTypeCode>07</TaxTypeCode>"));
                // "0" where the schema takes it, with its decimals in 3.2.
                EXPECT_TRUE(t.contains(QLatin1String(v.Version) == QLatin1String("3.2")
                                           ? "<TotalCost>0.000000</TotalCost>"
                                           : "<TotalCost>0</TotalCost>"));
                EXPECT_TRUE(t.contains("<PersonTypeCode>F</PersonTypeCode>"));
            }
            if (n == 2) {
                EXPECT_TRUE(t.contains("<InvoiceClass>OR</InvoiceClass>"));
                // The corrected number is written exactly as typed, but its date is looked up by
                // the leading number alone: "1 (abono), 3" leads to invoice 1, dated 15 May.
                EXPECT_TRUE(t.contains("<InvoiceNumber>1 (abono), 3</InvoiceNumber>"));
                EXPECT_TRUE(t.contains("<StartDate>2024-05-01</StartDate>")
                            && t.contains("<EndDate>2024-05-31</EndDate>"));
                EXPECT_TRUE(t.contains("<CorrectionMethod>01</CorrectionMethod>"));
                // The corrected invoice's date: only the 3.2.2 schema has it.
                EXPECT_EQ(t.contains("<InvoiceIssueDate>2024-05-15</InvoiceIssueDate>"),
                          QLatin1String(v.Version) == QLatin1String("3.2.2"));
                EXPECT_EQ(t.count("<AdministrativeCentre>"), 4);
                EXPECT_TRUE(t.contains("<CentreCode>P04</CentreCode><RoleTypeCode>04</RoleTypeCode>"));
                EXPECT_TRUE(t.contains("<EquivalenceSurchargeAmount>"));
                EXPECT_TRUE(t.contains("<TotalGeneralDiscounts>20.00</TotalGeneralDiscounts>"));
                // Three header charges are added into one figure: 10 of financing, 5 of carriage
                // and 3 of freight make 18. The commercial discount of 20 is not set off against
                // them but stays in its own total.
                EXPECT_TRUE(t.contains("<TotalGeneralSurcharges>18.00</TotalGeneralSurcharges>"));
            }
            if (n == 3) {
                EXPECT_TRUE(t.contains("<OverseasAddress>"));
                // An address abroad joins the postcode and the town in one element, unlike the
                // Spanish one, where Town stands alone.
                EXPECT_TRUE(t.contains("<PostCodeAndTown>75001 Paris</PostCodeAndTown>"));
                EXPECT_TRUE(t.contains("<CountryCode>FRA</CountryCode>"));
                EXPECT_TRUE(t.contains("<ResidenceTypeCode>U</ResidenceTypeCode>"));
                EXPECT_TRUE(t.contains("<CorrectionMethod>02</CorrectionMethod>"));
                // Invoice 999 does not exist, so there is no date to write, not even in the
                // version whose schema has the element.
                EXPECT_FALSE(t.contains("InvoiceIssueDate"));
                EXPECT_TRUE(t.contains("<AccountToBeDebited>"));
            }
            if (n == 4) {
                // The withholding of 150 is a tax withheld: 1210 - 150 = 1060,
                // less the advance of 200.
                EXPECT_TRUE(t.contains("<InvoiceTotal>1060.00</InvoiceTotal>"));
                EXPECT_TRUE(t.contains("<TotalOutstandingAmount>860.00</TotalOutstandingAmount>"));
                EXPECT_TRUE(t.contains("<TotalExecutableAmount>860.00</TotalExecutableAmount>"));
                EXPECT_TRUE(t.contains("<TotalPaymentsOnAccount>200.00</TotalPaymentsOnAccount>"));
                EXPECT_TRUE(t.contains("<TotalTaxesWithheld>150.00</TotalTaxesWithheld>"));
                EXPECT_TRUE(t.contains("<ChargeReason>Portes</ChargeReason>"));
                // The text is searched without its angle bracket, so it would also find
                // TotalGeneralDiscounts: with no discount, neither the list nor its total may
                // appear.
                EXPECT_FALSE(t.contains("GeneralDiscounts"));
                EXPECT_EQ(t.count("<AccountToBeCredited>"), 2);
            }
            EXPECT_TRUE(Mostrado(QStringLiteral("¡Ud. está generando el formato Factura-e v") + QLatin1String(v.Version)
                                 + QStringLiteral(".!")));
        }
    }
}

// The values of every element of a written document by its path below the
// root ("Invoices/Invoice/InvoiceTotals/InvoiceTotal"), in document order.
QHash<QString, QStringList> ValoresFacturae(const QByteArray& Bytes)
{
    // Keeps the names of the open elements as a stack and files the text under the joined path
    // when an element closes. Repeated elements share one list, so values of the same position in
    // two lists belong together only where every parent has both elements.
    QHash<QString, QStringList> valores;
    QXmlStreamReader x(Bytes);
    QStringList ruta;
    QString texto;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            ruta << x.name().toString();
            // Cleared at each start and each end, so that an element with children does not pick
            // up their text; it is filed with an empty value.
            texto.clear();
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, so they are added up.
            texto += x.text();
            break;
        case QXmlStreamReader::EndElement:
            // The root, alone on the stack, is not recorded, and mid(1) leaves it out of the other
            // paths. The name is removed only afterwards, because the path must still include the
            // element that is closing.
            if (ruta.size() > 1)
                valores[ruta.mid(1).join(u'/')] << texto.trimmed();
            ruta.removeLast();
            texto.clear();
            break;
        default:
            break;
        }
    }
    // The loop also ends when the reader meets an error, so this check is what tells a broken
    // document from a complete one.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return valores;
}

// Every tax figure of the document read back by value: a base with VAT and
// equivalence surcharge, an exempt base, a withholding of 15 % and an
// advance, on lines whose quantities are not 1. The withholding is a tax
// withheld, at invoice and line level, so that the invoice total is the
// bases and taxes less it, as the schema defines it.
TEST_F(FacturaeTest, EveryTaxFigureOfTheDocumentReadsBackByValue)
{
    ASSERT_NO_FATAL_FAILURE(ComprobarEsquemas());
    // The stored total is the one before the withholding: 840 + 150 + 176.40 + 43.68 = 1210.08.
    // The withholding is 15 % of both bases, 990, which gives 148.50.
    Factura(500, QStringLiteral("ImporteBruto = 990, BaseImponible1 = 840, PorcentajeIVA1 = 21, ImporteIVA1 = 176.4, "
                                "PorcentajeRgo1 = 5.2, ImporteRgo1 = 43.68, BaseImponible2 = 150, PorcentajeIVA2 = 0, "
                                "ImporteIVA2 = 0, PorcentajeRgo2 = 0, ImporteRgo2 = 0, TotalFactura = 1210.08, "
                                "PorcentajeRetencionIRPF = 15, ImporteRetencionIRPF = 148.5, ImporteAnticipo = 100"));
    Linea(500, 51, 1, 7, 120, 840, 21);
    Linea(500, 51, 2, 3, 50, 150, 0);
    Destino = Ruta(QStringLiteral("valores.xml"));
    // Without a bill there is no IBAN warning, so after the two questions come only the notices
    // about the missing signature and the version.
    ASSERT_EQ(Generar(500, {"NO", "NO", "", ""}), Destino) << Mostrados().join('|').toStdString();
    EXPECT_EQ(Xmllint(Destino, "3.2.2"), QString());
    const QHash<QString, QStringList> v = ValoresFacturae(Leer(Destino));
    // A path that is not in the document gives an empty list, so a missing element shows up as a
    // difference in the comparison.
    const auto campo = [&v](const char* Ruta) { return v.value(QLatin1String(Ruta)); };
    using L = QStringList;

    // The invoice's taxes: the base with surcharge, then the exempt base.
    EXPECT_EQ(campo("Invoices/Invoice/TaxesOutputs/Tax/TaxTypeCode"), (L{"01", "07"}));
    EXPECT_EQ(campo("Invoices/Invoice/TaxesOutputs/Tax/TaxRate"), (L{"21.00", "0.00"}));
    EXPECT_EQ(campo("Invoices/Invoice/TaxesOutputs/Tax/TaxableBase/TotalAmount"), (L{"840.00", "150.00"}));
    EXPECT_EQ(campo("Invoices/Invoice/TaxesOutputs/Tax/TaxAmount/TotalAmount"), (L{"176.40", "0.00"}));
    // One value for two taxes: the exempt base writes no surcharge element at all instead of a
    // zero, so this list does not run parallel to the one of the rates.
    EXPECT_EQ(campo("Invoices/Invoice/TaxesOutputs/Tax/EquivalenceSurcharge"), (L{"5.20"}));
    EXPECT_EQ(campo("Invoices/Invoice/TaxesOutputs/Tax/EquivalenceSurchargeAmount/TotalAmount"), (L{"43.68"}));
    // The withholding on the invoice's bases.
    EXPECT_EQ(campo("Invoices/Invoice/TaxesWithheld/Tax/TaxTypeCode"), (L{"04"}));
    EXPECT_EQ(campo("Invoices/Invoice/TaxesWithheld/Tax/TaxRate"), (L{"15.00"}));
    EXPECT_EQ(campo("Invoices/Invoice/TaxesWithheld/Tax/TaxableBase/TotalAmount"), (L{"990.00"}));
    EXPECT_EQ(campo("Invoices/Invoice/TaxesWithheld/Tax/TaxAmount/TotalAmount"), (L{"148.50"}));
    // The totals: 990 + 176.40 + 43.68 - 148.50 = 1061.58, less the advance
    // of 100.
    const std::pair<const char*, const char*> totales[] = {
        {"TotalGrossAmount", "990.00"},         {"TotalGrossAmountBeforeTaxes", "990.00"},
        {"TotalTaxOutputs", "220.08"},          {"TotalTaxesWithheld", "148.50"},
        {"InvoiceTotal", "1061.58"},            {"PaymentsOnAccount/PaymentOnAccount/PaymentOnAccountAmount", "100.00"},
        {"TotalOutstandingAmount", "961.58"},   {"TotalPaymentsOnAccount", "100.00"},
        {"TotalExecutableAmount", "961.58"}};
    // The surcharge counts among the output taxes: 176.40 + 43.68 = 220.08. The advance leaves the
    // invoice total alone and lowers only what is still to be paid, from 1061.58 to 961.58.
    for (const auto& [elemento, importe] : totales)
        EXPECT_EQ(v.value(QStringLiteral("Invoices/Invoice/InvoiceTotals/") + QLatin1String(elemento)),
                  L{QLatin1String(importe)})
            << elemento;
    // The batch states the same invoice.
    EXPECT_EQ(campo("FileHeader/Batch/TotalInvoicesAmount/TotalAmount"), (L{"1061.58"}));
    EXPECT_EQ(campo("FileHeader/Batch/TotalOutstandingAmount/TotalAmount"), (L{"961.58"}));
    EXPECT_EQ(campo("FileHeader/Batch/TotalExecutableAmount/TotalAmount"), (L{"961.58"}));
    // Each line's taxes on its own amount (7 × 120 and 3 × 50), its share
    // of the withholding before its output tax.
    const QString linea = QStringLiteral("Invoices/Invoice/Items/InvoiceLine/");
    EXPECT_EQ(v.value(linea + "TaxesOutputs/Tax/TaxTypeCode"), (L{"01", "07"}));
    EXPECT_EQ(v.value(linea + "TaxesOutputs/Tax/TaxRate"), (L{"21.00", "0.00"}));
    EXPECT_EQ(v.value(linea + "TaxesOutputs/Tax/TaxableBase/TotalAmount"), (L{"840.00", "150.00"}));
    EXPECT_EQ(v.value(linea + "TaxesOutputs/Tax/TaxAmount/TotalAmount"), (L{"176.40", "0.00"}));
    EXPECT_EQ(v.value(linea + "TaxesWithheld/Tax/TaxTypeCode"), (L{"04", "04"}));
    EXPECT_EQ(v.value(linea + "TaxesWithheld/Tax/TaxRate"), (L{"15.00", "15.00"}));
    EXPECT_EQ(v.value(linea + "TaxesWithheld/Tax/TaxableBase/TotalAmount"), (L{"840.00", "150.00"}));
    // 15 % of 840 is 126.00 and 15 % of 150 is 22.50. Together they give the 148.50 withheld at
    // invoice level, so the two levels agree.
    EXPECT_EQ(v.value(linea + "TaxesWithheld/Tax/TaxAmount/TotalAmount"), (L{"126.00", "22.50"}));
    const QString t = Texto(Destino);
    // The schema fixes the order of the elements: in the invoice the withheld taxes follow the
    // output taxes and come before the totals, while in a line they come straight after the gross
    // amount.
    EXPECT_LT(t.indexOf("</TaxesOutputs><TaxesWithheld>"), t.indexOf("<InvoiceTotals>"));
    EXPECT_GT(t.indexOf("</GrossAmount><TaxesWithheld>"), 0);
}

// A financing surcharge that bears no VAT stands in a base of its own, and
// the withholding is not taken on it; the header's discount comes off the
// bases first: the withheld base is the discounted one the sales totals
// took the withholding on, so that base × rate is the withheld amount.
TEST_F(FacturaeTest, TheWithheldBaseIsTheOneTheSalesTotalsTookTheWithholdingOn)
{
    ASSERT_NO_FATAL_FAILURE(ComprobarEsquemas());
    // 7 × 120 at 21 % and 4 × 40 at 10 %, a commercial discount of 10 %, a
    // financing surcharge of 4 % and a withholding of 15 %, totalled by the
    // sales totals as the invoicing run totals an invoice.
    fw::funciones::TDocumentoVenta documento;
    documento.CodigoMoneda = 1;
    documento.Cambio = 1;
    documento.DtoComercial = 10;
    documento.RgoFinanciacion = 4;
    documento.TipoPortes = QStringLiteral("En Factura");
    documento.PorcentajeRetencionIRPF = 15;
    // The same two lines are written to the database further down with Linea. Both places have to
    // change together, because the totals are worked out from these and the document from the
    // stored ones.
    documento.Lineas = {{1, 7, 840, 21, 0, 0}, {2, 4, 160, 10, 0, 0}};
    fw::funciones::TTotalesVenta t;
    QString motivo;
    ASSERT_TRUE(fw::funciones::CalculaTotalesDocumentoVenta(fw::funciones::LectorConexion(*TMDOdette::Conexion()),
                                                            documento, QString(), t, &motivo))
        << motivo.toStdString();
    // The discount, 84 + 16; the surcharge on what is left, 30.24 + 5.76,
    // is the third base, without VAT.
    ASSERT_DOUBLE_EQ(t.ImporteDtoComercial, 100);
    // The discount leaves 756 and 144, and 4 % of those 900 is 36. These are ASSERTs because they
    // set the stage: without a separate base of 36 free of VAT, the rest of the test would prove
    // nothing.
    ASSERT_DOUBLE_EQ(t.ImporteRgoFinanciacion, 36);
    ASSERT_DOUBLE_EQ(t.BaseImponible3, 36);
    ASSERT_DOUBLE_EQ(t.ImporteIVA3, 0);
    Factura(502,
            QStringLiteral("ImporteBruto = ?, DtoComercial = 10, ImporteDtoComercial = ?, RgoFinanciacion = 4, "
                           "ImporteRgoFinanciacion = ?, BaseImponible1 = ?, "
                           "PorcentajeIVA1 = ?, ImporteIVA1 = ?, BaseImponible2 = ?, PorcentajeIVA2 = ?, "
                           "ImporteIVA2 = ?, BaseImponible3 = ?, PorcentajeIVA3 = ?, ImporteIVA3 = ?, "
                           "TotalFactura = ?, PorcentajeRetencionIRPF = 15, ImporteRetencionIRPF = ?"),
            {t.Subtotal, t.ImporteDtoComercial, t.ImporteRgoFinanciacion, t.BaseImponible1, t.PorcentajeIVA1,
             t.ImporteIVA1, t.BaseImponible2, t.PorcentajeIVA2, t.ImporteIVA2, t.BaseImponible3, t.PorcentajeIVA3,
             t.ImporteIVA3, t.TotalFactura, t.ImporteRetencionIRPF});
    // The header above was stored from the calculated totals and not from literals, so the
    // document is compared with what the sales calculation really gave.
    Linea(502, 53, 1, 7, 120, 840, 21);
    Linea(502, 53, 2, 4, 40, 160, 10);
    Destino = Ruta(QStringLiteral("recargo_retencion.xml"));
    ASSERT_EQ(Generar(502, {"NO", "NO", "", ""}), Destino) << Mostrados().join('|').toStdString();
    EXPECT_EQ(Xmllint(Destino, "3.2.2"), QString());
    const QHash<QString, QStringList> v = ValoresFacturae(Leer(Destino));
    using L = QStringList;
    // The discounted bases come first, 840 - 84 and 160 - 16, and then the surcharge as a third
    // base.
    EXPECT_EQ(v.value("Invoices/Invoice/TaxesOutputs/Tax/TaxableBase/TotalAmount"), (L{"756.00", "144.00", "36.00"}));
    const QString retenido = QStringLiteral("Invoices/Invoice/TaxesWithheld/Tax/");
    EXPECT_EQ(v.value(retenido + "TaxRate"), (L{"15.00"}));
    const L base = v.value(retenido + "TaxableBase/TotalAmount"), importe = v.value(retenido + "TaxAmount/TotalAmount");
    // 756 + 144, without the 36 of the surcharge. Taking that in would give 936 and a withholding
    // of 140.40 instead of 135.
    EXPECT_EQ(base, (L{"900.00"}));
    EXPECT_EQ(importe, (L{"135.00"}));
    // Both as the sales totals give them, and the one the other at its rate.
    EXPECT_EQ(base, (L{NumeroFacturae(t.BaseRetencionIRPF)}));
    EXPECT_EQ(importe, (L{NumeroFacturae(t.ImporteRetencionIRPF)}));
    // The sizes are asserted because the next check reads the first element of both lists, which
    // must not be done on an empty one.
    ASSERT_EQ(base.size(), 1);
    ASSERT_EQ(importe.size(), 1);
    EXPECT_EQ(NumeroFacturae(RedondearDecimales(2, base[0].toDouble() * 15 / 100)), importe[0]);
    // The totals: 900 + 36 + 158.76 + 14.40 - 135.
    EXPECT_EQ(v.value("Invoices/Invoice/InvoiceTotals/TotalTaxesWithheld"), (L{"135.00"}));
    // The VAT in this sum is 21 % of 756, which is 158.76, and 10 % of 144, which is 14.40.
    EXPECT_EQ(v.value("Invoices/Invoice/InvoiceTotals/InvoiceTotal"), (L{"974.16"}));
}

// Without a withholding the document has no withheld taxes and its totals
// stay those of the invoice.
TEST_F(FacturaeTest, AnInvoiceWithoutWithholdingWritesNoWithheldTaxes)
{
    Factura(501);
    Linea(501, 52, 1, 4, 250, 1000);
    Destino = Ruta(QStringLiteral("sin_retencion.xml"));
    ASSERT_EQ(Generar(501, {"NO", "NO", "", ""}), Destino) << Mostrados().join('|').toStdString();
    const QString t = Texto(Destino);
    // The opening bracket keeps TotalTaxesWithheld out of the search: that total is always
    // expected, here as 0.00, and only the list of taxes is left out.
    EXPECT_FALSE(t.contains("<TaxesWithheld>"));
    EXPECT_TRUE(t.contains("<TotalTaxesWithheld>0.00</TotalTaxesWithheld><InvoiceTotal>1210.00</InvoiceTotal>"));
    EXPECT_TRUE(t.contains("<TotalExecutableAmount>1210.00</TotalExecutableAmount>"));
}

// There is no call to Linea here: the lines come from LFACTROB, tied to the invoice by its own
// number, and the customer's Origen brings in the legal text.
TEST_F(FacturaeTest, AWorksInvoiceTakesItsLinesFromTheWorksAndAReverseChargeCarriesItsLiteral)
{
    ASSERT_NO_FATAL_FAILURE(ComprobarEsquemas());
    Sql(QStringLiteral("UPDATE CLIENTE SET Origen = 'Inversion SP' WHERE Codigo = 7"));
    Factura(90);
    // Dated three days before the invoice, so that the TransactionDate of 12 May shows which of
    // the two dates was taken.
    Sql(QStringLiteral("INSERT INTO FACTROB (NumeroFactura, Fecha, CodigoCliente, CodigoMoneda) VALUES (90, ?, 7, 1)"),
        {QDateTime(QDate(2024, 5, 12), QTime(0, 0))});
    // 8 × 125 is 1000, the base that Factura stores. The work's code, 33, differs from every other
    // number here, so finding it as the contract reference shows where it came from.
    Sql(QStringLiteral("INSERT INTO LFACTROB (NumeroFactura, Linea, CodigoObra, CodigoCapitulo, CodigoPartida, "
                       "Descripcion, Cantidad, Precio, Dto1, Importe, PorcentajeIVA) VALUES "
                       "(90, 1, 33, 2, 'P-1', 'Partida', 8, 125, 0, 1000, 21)"));
    ASSERT_EQ(Generar(90, {"NO", "NO", "", ""}), Destino) << Mostrados().join('|').toStdString();
    EXPECT_EQ(Xmllint(Destino, "3.2.2"), QString());
    const QString t = Texto(Destino);
    EXPECT_TRUE(t.contains("<ReceiverContractReference>33</ReceiverContractReference>"));
    // With no delivery note behind the line, the works invoice's own number takes that place. No
    // order number is stored either, which is why FileReference is absent.
    EXPECT_TRUE(t.contains("<DeliveryNoteNumber>90</DeliveryNoteNumber>"));
    EXPECT_TRUE(t.contains("<ItemDescription>Partida</ItemDescription><Quantity>8.00</Quantity>"));
    EXPECT_TRUE(t.contains("<TransactionDate>2024-05-12</TransactionDate>"));
    EXPECT_FALSE(t.contains("FileReference"));
    EXPECT_TRUE(t.contains("<LegalLiterals><LegalReference>Se invierte el sujeto pasivo según el artículo 19.12 de la "
                           "Ley 20/1991</LegalReference></LegalLiterals>"));
}

// Signs an invoice and verifies it with an outside tool, alters a copy, and then runs the same
// invoice again with three other settings of the certificate to see when a signed copy is made.
TEST_F(FacturaeTest, TheSignedCopyIsVerifiedNamesThePolicyAndATamperedCopyFails)
{
    ASSERT_NO_FATAL_FAILURE(ComprobarEsquemas());
    ASSERT_NO_FATAL_FAILURE(CertificadoEmpresa());
    Factura(77);
    Linea(77, 70, 1, 4, 250, 1000);
    Destino = Ruta(QStringLiteral("FacE00000077.xml"));
    // The name returned is that of the plain document; the signed copy lies beside it with
    // "_signed" before the extension. With a signature made, the unsigned warning does not appear,
    // so one answer fewer is needed.
    ASSERT_EQ(Generar(77, {"NO", "NO", ""}), Destino);
    EXPECT_EQ(Mostrados(), (QStringList{"C:¿Desea incorporar las descripciones ampliadas?",
                                        "C:¿Desea incorporar el concepto de la factura?",
                                        "A:¡Ud. está generando el formato Factura-e v3.2.2.!"}));
    const QString firmado = Ruta(QStringLiteral("FacE00000077_signed.xml"));
    ASSERT_TRUE(QFile::exists(firmado));
    EXPECT_EQ(Xmlsec1(firmado), 0);
    const QByteArray b = Leer(firmado);
    EXPECT_TRUE(b.contains("politica_de_firma_formato_facturae_v3_1.pdf"));
    // The signed document still meets the schema.
    EXPECT_EQ(Xmllint(firmado, "3.2.2"), QString());
    QByteArray alterado = b;
    alterado.replace("<InvoiceTotal>1210.00</InvoiceTotal>", "<InvoiceTotal>9210.00</InvoiceTotal>");
    // Makes sure that the replacement found its text. An unchanged copy would still verify, and
    // the check below would then fail for the wrong reason.
    ASSERT_NE(alterado, b);
    QFile f(Ruta(QStringLiteral("alterada.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(alterado);
    // Closed so that the whole altered copy is on disk before xmlsec1 opens it.
    f.close();
    EXPECT_NE(Xmlsec1(f.fileName()), 0);

    // The certificate applies to other documents only: unsigned, told.
    QFile::remove(firmado);
    // The field holds a list of the document kinds the certificate is used for. The run above
    // signed with the field not set, so only a list that leaves out Factura-E stops the signature.
    Sql(QStringLiteral("UPDATE PARAGENE SET ModoAplicHuellaDigital = 'Albaran'"));
    EXPECT_EQ(Generar(77, {"NO", "NO", "", ""}), Destino);
    EXPECT_TRUE(Mostrado("¡Ud. está enviando un Factura-e sin firma!"));
    EXPECT_FALSE(QFile::exists(firmado));
    // Several kinds may stand in the list, separated by commas, and Factura-E is found wherever it
    // stands.
    Sql(QStringLiteral("UPDATE PARAGENE SET ModoAplicHuellaDigital = 'Albaran,Factura-E'"));
    EXPECT_EQ(Generar(77, {"NO", "NO", ""}), Destino);
    EXPECT_TRUE(QFile::exists(firmado));

    // A thumbprint of no certificate: the signer's reason after "Error: ".
    QFile::remove(firmado);
    Sql(QStringLiteral("UPDATE PARAGENE SET HuellaDigitalCertificado = ?"), {QString(40, u'A')});
    // A failed signature does not undo the document: the file stays saved and its name is
    // returned, with the error shown in place of the signed copy.
    EXPECT_EQ(Generar(77, {"NO", "NO", "", ""}), Destino);
    EXPECT_TRUE(Mostrados().join('|').contains("A:Error: ")) << Mostrados().join('|').toStdString();
    EXPECT_FALSE(Mostrados().join('|').contains("libreria"));
    EXPECT_FALSE(QFile::exists(firmado));
}

// Shows that with the schemas beside the program the routine validates before it signs: the same
// invoice is signed when valid and left unsigned when a wrong centre spoils it.
TEST_F(FacturaeTest, WithTheSchemasInstalledAnInvalidDocumentIsToldAndNotSigned)
{
    ASSERT_NO_FATAL_FAILURE(ComprobarEsquemas());
    ASSERT_NO_FATAL_FAILURE(CertificadoEmpresa());
    // The program's configuration outlives this test, so its folder is kept and put back on the
    // last line. Only EXPECTs follow the change in this body, so a failed check does not skip that
    // line.
    const QString antes = ConfiguracionPrograma().DirectorioEjecutable();
    const QString programa = Ruta(QStringLiteral("programa"));
    ASSERT_TRUE(QDir().mkpath(programa + "/XSD/facturae"));
    // All the files are copied, not just the one of version 3.2.2, because the invoice schemas
    // refer to the signature schema beside them.
    for (const QString& n : QDir(Esquemas()).entryList(QDir::Files))
        QFile::copy(QDir(Esquemas()).filePath(n), programa + "/XSD/facturae/" + n);
    ConfiguracionPrograma().SetDirectorioEjecutable(programa);
    Factura(78);
    Linea(78, 71, 1, 4, 250, 1000);
    Destino = Ruta(QStringLiteral("FacE00000078.xml"));
    // Valid: signed.
    EXPECT_EQ(Generar(78, {"NO", "NO", ""}), Destino);
    EXPECT_TRUE(QFile::exists(Ruta(QStringLiteral("FacE00000078_signed.xml")))) << Mostrados().join('|').toStdString();
    // Removed so that the same name, looked for after the second run, can only come from that run.
    QFile::remove(Ruta(QStringLiteral("FacE00000078_signed.xml")));
    // A centre code of no centre leaves an address the schema refuses.
    EXPECT_EQ(Generar(78, {"NO", "NO", "", ""}, {"NOEXISTE"}), Destino);
    EXPECT_TRUE(Mostrados().join('|').contains("A:Error: ")) << Mostrados().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("FacE00000078_signed.xml"))));
    ConfiguracionPrograma().SetDirectorioEjecutable(antes);
}

// The invoice mail's channel answers only the document it has just made and
// checked: under a name of the sending's own in the private temporary
// folder, signed, met by its schema; otherwise nothing, with the reason.
TEST_F(FacturaeTest, TheMailChannelAnswersOnlyTheDocumentItJustMadeAndChecked)
{
    ASSERT_NO_FATAL_FAILURE(ComprobarEsquemas());
    ASSERT_NO_FATAL_FAILURE(CertificadoEmpresa());
    Factura(79);
    Linea(79, 72, 1, 4, 250, 1000);
    TFacturaElectronicaEDI canal;
    TDatosFacturae datos;
    QString motivo;
    QStringList temporales;
    // Each refusal carries this opening with the invoice number, followed by its own reason. The
    // checks below compare the reason too, so that one kind of failure cannot pass for another.
    const QString noEnviada = QStringLiteral("Error: La Factura-e de la factura 79 no se ha enviado: ");
    Destino.clear(); // the proposed name stands
    const QDir temporal(ConfiguracionPrograma().DirectorioTemporal());

    // Without the published schemas beside the program it cannot be checked.
    Responder({"NO", "NO", "", "", ""});
    EXPECT_EQ(canal.GenerarFacturae(79, datos, motivo, temporales), QString());
    EXPECT_TRUE(motivo.startsWith(noEnviada + "no se encuentra el esquema Facturaev3_2_2.xsd")) << motivo.toStdString();

    const QString antes = ConfiguracionPrograma().DirectorioEjecutable();
    // Puts the folder back from its destructor, because ASSERTs follow and a failed one leaves the
    // test at once, past any line at the end.
    struct TRestablecer {
        QString Antes;
        ~TRestablecer() { ConfiguracionPrograma().SetDirectorioEjecutable(Antes); }
    } restablecer{antes};
    const QString programa = Ruta(QStringLiteral("programa"));
    ASSERT_TRUE(QDir().mkpath(programa + "/XSD/facturae"));
    for (const QString& n : QDir(Esquemas()).entryList(QDir::Files))
        QFile::copy(QDir(Esquemas()).filePath(n), programa + "/XSD/facturae/" + n);
    ConfiguracionPrograma().SetDirectorioEjecutable(programa);

    // Checked and signed: the signed copy, named for this sending alone.
    Responder({"NO", "NO", ""});
    // Unlike the plain routine, the channel answers with the signed copy, since that is the file
    // to be attached.
    const QString primero = canal.GenerarFacturae(79, datos, motivo, temporales);
    ASSERT_FALSE(primero.isEmpty()) << motivo.toStdString() << Mostrados().join('|').toStdString();
    EXPECT_EQ(QFileInfo(primero).dir(), temporal);
    // The underscore after the padded number shows the part added for this sending; the plain
    // proposal would be FacE00000079.xml.
    EXPECT_TRUE(QFileInfo(primero).fileName().startsWith("FacE00000079_")) << primero.toStdString();
    EXPECT_TRUE(primero.endsWith("_signed.xml"));
    EXPECT_EQ(Xmlsec1(primero), 0);
    // The sending made two files and lists both, the signed copy among them, so the caller knows
    // which temporary files belong to it.
    EXPECT_EQ(temporales.size(), 2);
    EXPECT_TRUE(temporales.contains(primero));
    Responder({"NO", "NO", ""});
    QStringList otros;
    // The same invoice with the same data, so only the part added to the name can make the two
    // differ. Two sendings of one invoice therefore do not overwrite each other.
    const QString segundo = canal.GenerarFacturae(79, datos, motivo, otros);
    EXPECT_FALSE(segundo.isEmpty());
    EXPECT_NE(QFileInfo(segundo).fileName(), QFileInfo(primero).fileName());

    // A document its schema refuses (a centre code of no centre): nothing,
    // and no earlier signed copy either.
    datos.OficinaContable = QStringLiteral("NOEXISTE");
    // The wrong centre stays in datos until it is cleared further down, so the next run, with a
    // chosen name, is refused for the same reason.
    Responder({"NO", "NO", "", "", ""});
    EXPECT_EQ(canal.GenerarFacturae(79, datos, motivo, temporales), QString());
    EXPECT_EQ(motivo, noEnviada + "no cumple el esquema Facturaev3_2_2.xsd.");
    for (const QString& t : temporales)
        EXPECT_FALSE(t.endsWith("_signed.xml") && QFile::exists(t)) << t.toStdString();
    // Saved under a chosen name beside an earlier run's signed copy: that
    // copy goes, so that nothing can take it for this document's.
    Destino = Ruta(QStringLiteral("FacE79.xml"));
    {
        // The inner block ends the life of this QFile, which writes out and closes the old copy
        // before the routine has to remove it.
        QFile viejo(Ruta(QStringLiteral("FacE79_signed.xml")));
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("<viejo/>");
    }
    Responder({"NO", "NO", "", "", ""});
    EXPECT_EQ(canal.GenerarFacturae(79, datos, motivo, temporales), QString());
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("FacE79_signed.xml"))));

    // A signature that fails: nothing.
    datos.OficinaContable.clear();
    // With the centre cleared the document is valid again, so the signature is the only step left
    // that can fail.
    Sql(QStringLiteral("UPDATE PARAGENE SET HuellaDigitalCertificado = ?"), {QString(40, u'A')});
    Responder({"NO", "NO", "", "", ""});
    EXPECT_EQ(canal.GenerarFacturae(79, datos, motivo, temporales), QString());
    EXPECT_TRUE(motivo.startsWith(noEnviada + "no se ha podido firmar: ")) << motivo.toStdString();
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("FacE79_signed.xml"))));

    // A firm that does not sign them: the checked document itself.
    Sql(QStringLiteral("UPDATE PARAGENE SET HuellaDigitalCertificado = ''"));
    Responder({"NO", "NO", "", ""});
    // With no signature wanted, no signed copy is expected and the answer is the plain document.
    // Sending it unsigned is allowed but is still told to the user.
    EXPECT_EQ(canal.GenerarFacturae(79, datos, motivo, temporales), Destino) << motivo.toStdString();
    EXPECT_TRUE(Mostrado("¡Ud. está enviando un Factura-e sin firma!"));
    EXPECT_EQ(Xmllint(Destino, "3.2.2"), QString());
}

// A company that reports its invoices by TicketBAI (its tax authority in
// the company's settings): an invoice with the TicketBAI signature carries
// its identifier as the additional information without asking; one without
// it asks for the concept and, answered "NO", carries none. Both files meet
// the 3.2.2 schema.
TEST_F(FacturaeTest, ATicketBAIInvoiceCarriesItsIdentifierAsAdditionalInformation)
{
    ASSERT_NO_FATAL_FAILURE(ComprobarEsquemas());
    // The fixture completes the tables that every Facturae test uses; these two are needed only
    // here.
    static const char* const kTablasTicketBAI[] = {"BLOBTAB", "PARAFACT"};
    CompletarTablasEmpresa(kTablasTicketBAI);
    // The company's settings hold the authority in clear here.
    PuertaPantallasPrueba().OnEncriptarTexto = [](const QString& T) { return T; };
    PuertaPantallasPrueba().OnDesencriptarTexto = [](const QString& T) { return T; };
    // Antes takes the present function when the object is created, so this has to stand before the
    // assignment below. The destructor then restores it and clears the two text hooks even if an
    // ASSERT ends the test early.
    struct TRestablecer {
        std::function<bool(qlonglong, QString&, QString&)> Antes =
            TMDFacturacion::ServiciosFiscales().GetIdentificadorTBAI;
        ~TRestablecer()
        {
            TMDFacturacion::ServiciosFiscales().GetIdentificadorTBAI = Antes;
            PuertaPantallasPrueba().OnEncriptarTexto = nullptr;
            PuertaPantallasPrueba().OnDesencriptarTexto = nullptr;
        }
    } restablecer;
    // The identifier as the tax module gives it to invoicing.
    TMDFacturacion::ServiciosFiscales().GetIdentificadorTBAI = [](qlonglong Numero, QString& Id, QString& Qr) {
        return TMDTicketBAI::GetIdentificadorTBAI(Numero, Id, Qr);
    };
    // The companies live in the general database, not in this company's own, so row 2 may already
    // be there. The count comes back as text and decides between inserting and updating.
    const QString hay =
        modulo->EjecutarSentenciaSQLParametros(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE Codigo = 2"),
                                               QStringLiteral("DatabaseGeneral"), QString(), {});
    const QString sentencia = hay.trimmed() == QLatin1String("0")
                                  ? QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre, Configuracion) VALUES "
                                                   "(2, 'Empresa 2', ?)")
                                  : QStringLiteral("UPDATE EMPRESA SET Configuracion = ? WHERE Codigo = 2");
    // Both statements take the settings as their only parameter, so one call serves either. An
    // empty answer means that the statement succeeded.
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(sentencia, QStringLiteral("DatabaseGeneral"), QString(),
                                                     {QStringLiteral("OrganismoTributario=Gipuzkoa")}),
              QString());
    TZRBTable* empresa = modulo->Empresa;
    // Closed before it is pointed at another connection and table, then opened and placed on
    // company 2, whose settings name the tax authority.
    empresa->Close();
    empresa->SetConnection(inic->DatabaseGeneral());
    empresa->SetTableName(QStringLiteral("EMPRESA"));
    ASSERT_TRUE(modulo->AbrirEIniciarTablaOK(empresa));
    ASSERT_TRUE(empresa->FindKey({2}));
    Sql(QStringLiteral("UPDATE PARAGENE SET HuellaDigitalCertificado = ''"));
    modulo->ParamGenerales->SetConnection(ContextoDatos()->Database());
    modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
    // Closed and opened again after the UPDATE, so that the parameters are read afresh without the
    // thumbprint.
    modulo->ParamGenerales->Close();
    modulo->ParamGenerales->Open();
    // Proves that the settings took effect. Without TicketBAI active, the checks below would be
    // testing an ordinary invoice.
    ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneTicketBAI"), QStringLiteral("SI"));

    // Signed by TicketBAI: its identifier, no question about the concept.
    Factura(90, QStringLiteral("FirmaFactura = ?"), {QStringLiteral("btFpwP8dcLGAFwJq0aJ+/zZ9bTxNgh2P")});
    Linea(90, 80, 1, 4, 250, 1000);
    Cobro(90, 1, 1210, QString());
    QString identificador, qr;
    ASSERT_TRUE(TMDTicketBAI::GetIdentificadorTBAI(90, identificador, qr));
    // The identifier joins the firm's CIF, the invoice date as day, month and year (15 May 2024 is
    // 150524) and the first thirteen characters of the signature. The check code is worked out
    // over all of it, the last hyphen included.
    const QString base = QStringLiteral("TBAI-A11111111-150524-btFpwP8dcLGAF-");
    ASSERT_EQ(identificador, base + TMDTicketBAI::CRC8TicketBAI(base));
    Destino = Ruta(QStringLiteral("FacE00000090.xml"));
    // Four answers: the descriptions, the IBAN warning, the missing signature and the version. The
    // concept question would have come third, so asking it would put every later answer out of
    // step.
    EXPECT_EQ(Generar(90, {"NO", "", "", ""}), Destino);
    EXPECT_FALSE(Mostrado(QStringLiteral("¿Desea incorporar el concepto de la factura?")))
        << Mostrados().join('|').toStdString();
    QString t = Texto(Destino);
    EXPECT_TRUE(t.contains(QStringLiteral("<AdditionalData><InvoiceAdditionalInformation>") + identificador
                           + QStringLiteral("</InvoiceAdditionalInformation></AdditionalData>")))
        << t.toStdString();
    // Counted as well as searched, so that the identifier is known to replace the concept and not
    // to stand beside it.
    EXPECT_EQ(t.count(QStringLiteral("<InvoiceAdditionalInformation>")), 1);
    EXPECT_EQ(Xmllint(Destino, QStringLiteral("3.2.2")), QString());

    // Not signed by TicketBAI: the question, "NO", no additional data.
    Factura(91);
    Linea(91, 81, 1, 4, 250, 1000);
    Cobro(91, 1, 1210, QString());
    // Invoice 91 has no FirmaFactura, so no identifier can be formed. This is asserted first
    // because the question expected below depends on it.
    ASSERT_FALSE(TMDTicketBAI::GetIdentificadorTBAI(91, identificador, qr));
    Destino = Ruta(QStringLiteral("FacE00000091.xml"));
    // The list is one answer longer than for invoice 90, with the "NO" to the concept in third
    // place.
    EXPECT_EQ(Generar(91, {"NO", "", "NO", "", ""}), Destino);
    EXPECT_TRUE(Mostrado(QStringLiteral("¿Desea incorporar el concepto de la factura?")));
    t = Texto(Destino);
    EXPECT_FALSE(t.contains(QStringLiteral("AdditionalData"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("TBAI-")));
    EXPECT_EQ(Xmllint(Destino, QStringLiteral("3.2.2")), QString());
}

} // namespace
