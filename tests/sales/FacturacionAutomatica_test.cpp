// The invoicing of a delivery note from beginning to end, as the note
// window runs it: one note becomes one invoice with its lines marked, its
// collections or payments, its causes and its Intrastat dispatches; every
// way the run stops says so in the program's words and writes nothing; a
// step that fails after the invoice was inserted undoes all of it and frees
// the number; and with a tax authority the invoice is signed inside its
// transaction and sent after.
#include "tests/sales/FacturacionAutomaticaFixture.h"
#include "tests/fixtures/TestDb.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"

namespace facturacionAutomaticaTest {

TEST_F(FacturacionAutomaticaTest, ANoteBecomesOneInvoiceWithItsLinesMarkedAndItsCollections)
{
    Nota(101);
    Linea(101, 1, 60, 0);
    Linea(101, 2, 40, 0);
    Linea(101, 3, 5, 0, 400001); // invoiced before: left alone
    TfFACTFAC3 fac;
    QString msg;
    EXPECT_EQ(fac.FacturacionAutomatica(101, msg), 500001) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_EQ(msg, "");
    EXPECT_EQ(detalles, QStringList());
    EXPECT_EQ(Consulta("SELECT Linea, NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = 101 ORDER BY Linea"),
              "1|500001\n2|500001\n3|400001");
    // The note's date and customer, national 0 % with its cause.
    EXPECT_EQ(Consulta("SELECT CodigoCliente, TotalFactura, CausaExencion, Contabilizada FROM FACTURA"),
              "31|100|E1|NO");
    // The invoice takes the note's date, so this holds whatever day the test runs.
    EXPECT_EQ(FechaFactura(500001), QDate(2026, 6, 2));
    // Compared in whole cents, which keeps the stored form of the number out of it. 100 in three
    // bills is 33.33, 33.33 and 33.34: the cent left over goes to the last.
    EXPECT_EQ(Consulta("SELECT NumeroOrden, CAST(ROUND(Importe * 100) AS INTEGER) FROM COBRO WHERE NumeroEfecto = "
                       "500001 ORDER BY NumeroOrden"),
              "1|3333\n2|3333\n3|3334");
    // Invoiced whole: a second run makes nothing and says nothing.
    Responder({});
    EXPECT_EQ(fac.FacturacionAutomatica(101, msg), 0);
    EXPECT_EQ(Mostrados(), QStringList());

    // A negative note, in the same run's object: its working tables start
    // empty; asked before, it becomes a payment of the company's own
    // initiative.
    Nota(102, 2);
    Linea(102, 1, -50, 0);
    Responder({"SI"});
    EXPECT_EQ(fac.FacturacionAutomatica(102, msg), 500002) << Lista(Mostrados());
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaNegativa});
    // This would be 2 if the row prepared for note 101 had stayed in the working table.
    EXPECT_EQ(Trabajo("SELECT COUNT(*) FROM " + fac.NombreTMPFactura()), "1");
    // The amount changes sign: an invoice of -50 is a payment of 50, with order number 101, where
    // the collections above count from 1.
    EXPECT_EQ(Consulta("SELECT NumeroOrden, Importe, Situacion FROM PAGO WHERE NumeroEfecto = 500002"),
              "101|50|Iniciativa Propia");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO WHERE NumeroEfecto = 500002"), "0");
    EXPECT_FALSE(C().InTransaction());
}

// Each case runs the same note twice: first with a step that fails once the row of FACTURA exists,
// then with that step passing. The second run must get the number the first one lost, so the
// series keeps no gap.
TEST_F(FacturacionAutomaticaTest, AStepThatFailsAfterTheInsertLeavesNothingAndTheNumberIsTakenAgain)
{
    const struct {
        const char* Caso;
        bool TicketBAI;
        const char* Motivo;
    } casos[] = {
        {"due dates refused", false, "Error: Sin plazos de pago."},
        {"signature refused", true, "Error: Firma rechazada."},
    };
    int nota = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        ++nota;
        Nota(nota);
        Linea(nota, 1, 100, 21);
        // Switched on here and not off again in the loop, so the case without an authority has to
        // come before this one.
        if (c.TicketBAI)
            TicketBAI(QStringLiteral("Gipuzkoa"));
        QString firmada;
        bool falla = true;
        // The routine named between colons is replaced by the function below. With the list empty
        // the program's own due dates run, and the signature is what fails.
        TMDFacturacion::RutinasRedefinidas = c.TicketBAI ? QString() : QStringLiteral(":CalcularVencimientosFactura:");
        // The double gives the bare reason and the run puts "Error: " before it, as the expected
        // text shows. falla is captured by reference, so clearing it later lets the same double
        // pass.
        TMDFacturacion::MDFacturacionExt().CalcularVencimientosFactura = [&](int, QString& Motivo) {
            Motivo = QStringLiteral("Sin plazos de pago.");
            return !falla;
        };
        TMDFacturacion::ServiciosFiscales().GenerarYFirmarTicketBAI = [&](qlonglong Numero) {
            // Inside the invoice's transaction: the row is there.
            firmada = Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFactura = ?", {Numero});
            // The signer, unlike the due dates, returns its text with "Error: " already in it.
            if (falla)
                return QStringLiteral("Error: Firma rechazada.");
            Sql("UPDATE FACTURA SET FirmaFactura = 'FIRMA' WHERE NumeroFactura = ?", {Numero});
            return QString();
        };
        // With no invoices this is 500001; in the second case 500001 is kept from the first, so it
        // is 500002. It is read before the failing run, so it is also the number that run tries.
        const qlonglong esperado = Consulta("SELECT COALESCE(MAX(NumeroFactura), 500000) + 1 FROM FACTURA").toLongLong();
        Responder({});
        QString msg;
        EXPECT_EQ(Facturar(nota, msg), 0);
        EXPECT_EQ(msg, QLatin1String(c.Motivo));
        EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("Se han producido errores en el proceso. Motivo: ")
                                           + QLatin1String(c.Motivo)});
        // These three look at the invoice's row, its collections and the note's mark; an undo that
        // missed one of them would show here.
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFactura = ?", {esperado}), "0");
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO WHERE NumeroEfecto = ?", {esperado}), "0");
        EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = ?", {nota}), "0");
        EXPECT_FALSE(C().InTransaction());
        // Shows that the zero count above comes from an undo: the signer saw the row, and now it
        // is gone.
        if (c.TicketBAI)
            EXPECT_EQ(firmada, "1");
        falla = false;
        Responder({});
        EXPECT_EQ(Facturar(nota, msg), esperado) << Lista(Mostrados()) << msg.toStdString();
        EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = ?", {nota}),
                  QString::number(esperado));
        if (c.TicketBAI) {
            // Signed and then sent: the sending's answer is shown.
            EXPECT_EQ(Consulta("SELECT FirmaFactura FROM FACTURA WHERE NumeroFactura = ?", {esperado}), "FIRMA");
            // enviadas is not cleared between the two runs, so a single element also shows that
            // the failed run sent nothing.
            EXPECT_EQ(enviadas, QList<qlonglong>{esperado});
            EXPECT_EQ(msg, QStringLiteral("N.Factura %1 Recibida").arg(esperado));
            EXPECT_EQ(detalles, QStringList{"Resultado del Envío"});
        }
    }
}

// Unlike the refusing doubles of the test before, the failure here comes from the database itself,
// inside the program's own due dates. The run has to leave the connection usable as well as undo
// the invoice.
TEST_F(FacturacionAutomaticaTest, AReadThatFailsInsideTheInvoiceLeavesNothingAndTheNumberIsTakenAgain)
{
    // The due dates' read of the customer's substitutions, made after the
    // invoice's insert, its chain and its marks, fails: its table is gone.
    Nota(101);
    Linea(101, 1, 100, 21);
    const qlonglong esperado = Consulta("SELECT COALESCE(MAX(NumeroFactura), 500000) + 1 FROM FACTURA").toLongLong();
    Sql("ALTER TABLE VENCIMTO RENAME TO VENCIMTO_APARTE");
    Responder({});
    QString msg;
    EXPECT_EQ(Facturar(101, msg), 0);
    // Just the start is compared: what follows "Motivo: " depends on how the engine words a
    // missing table.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Error: ¡ No es posible calcular los vencimientos !\r\nMotivo: ")))
        << msg.toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO"), "0");
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = 101"), "0");
    EXPECT_FALSE(C().InTransaction());
    // On PostgreSQL an error inside a transaction makes the server refuse further statements until
    // a rollback. A failed state left behind would break the ALTER TABLE below and the second run.
    EXPECT_FALSE(C().TransaccionFallida());

    Sql("ALTER TABLE VENCIMTO_APARTE RENAME TO VENCIMTO");
    Responder({});
    EXPECT_EQ(Facturar(101, msg), esperado) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = 101"), QString::number(esperado));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO WHERE NumeroEfecto = ?", {esperado}), "3");
}

// Walks a table of reasons to stop. For each case the loop rebuilds one note that could be
// invoiced, 101 with a line of 100, and Preparar then spoils it. The case checks what was shown,
// and the same checks follow for what must not be written or left locked.
TEST_F(FacturacionAutomaticaTest, EveryStopIsToldInTheProgramsWordsAndWritesNothing)
{
    const QString kSinNumero = QStringLiteral("Error: No se ha podido determinar un número de factura para la serie 9.");
    const QString kErrores = QStringLiteral("Se han producido errores en el proceso. Motivo: ");
    // What a stop is expected to show. Messages and report can both be empty: the run then returns
    // 0 in silence, as for a note that does not exist. Informe is an empty text by default, so the
    // loop can test its first character without a null check.
    struct TCasoParada {
        const char* Caso;
        std::function<void()> Preparar;
        QStringList Mensajes;     // the messages shown, in order
        const char* Informe = ""; // the caption of a validation report shown, if any
        const char* EnInforme = "";
    };
    // Declared outside the cases because Preparar opens it through a reference and its lock must
    // last through the run; the loop closes it at the end of the turn.
    std::unique_ptr<fw::db::TDbConnection> otra;
    const std::vector<TCasoParada> casos = {
        {"no series for an other-party note",
         [&] { Sql("UPDATE ALBARAN SET EsFacturaTerceros = 'SI' WHERE NumeroAlbaran = 101"); },
         {"¡La serie para facturar el albarán no está definida!"}},
        {"a series without free numbers",
         [&] {
             // Four digits starting with 9 end at 9999. With that number taken, the next would
             // need a fifth digit, so the series is spent.
             Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (9, 4, 'Facturas')");
             Sql("INSERT INTO FACTURA (NumeroFactura) VALUES (9999)");
             TfFACTFAC3::SerieFacturacion = 9;
         },
         {kErrores + kSinNumero}},
        {"the note's own number forced and taken",
         [&] {
             // The invoice would have to be number 101 like its note, and the row inserted next
             // already has it.
             Sql("UPDATE PARAFACT SET ForzarNFacturaANAlbaran = 'SI'");
             Sql("INSERT INTO FACTURA (NumeroFactura) VALUES (101)");
         },
         {kErrores + "Error: El número de factura 101 ya existe."}},
        {"a negative invoice not wanted", [&] { Sql("UPDATE LALBARAN SET Importe = -10 WHERE NumeroAlbaran = 101"); },
         {kPreguntaNegativa}},
        {"a note without lines", [&] { Sql("DELETE FROM LALBARAN"); },
         {"¡El albarán no tiene líneas que facturar!"}},
        {"a note that does not exist", [&] { Sql("DELETE FROM ALBARAN"); }, {}},
        {"a note whose every line is invoiced, provisionally",
         [&] {
             // Both lines get a provisional number while NumeroFactura stays 0. With no line free
             // of one the run stops; a single such line among three, as in the test of the
             // charges, is invoiced with the others.
             Linea(101, 2, 50, 0);
             Sql("UPDATE LALBARAN SET NumeroFacturaProvisional = 7 WHERE NumeroAlbaran = 101");
         },
         {}},
        {"a national 0 % without cause before October 2024",
         [&] { Sql("UPDATE ALBARAN SET Fecha = ? WHERE NumeroAlbaran = 101", {F(2024, 9, 30)}); }, {},
         "Validación previa de Facturación Real", "Debe introducir la <font color=\"blue\">Causa de Exención</font>."},
        {"976 lines for the tax authority",
         [&] {
             TicketBAI(QStringLiteral("Gipuzkoa"));
             QList<QVariantList> filas;
             for (int l = 2; l <= 976; ++l)
                 filas.append({101, l, QStringLiteral("Pieza"), 1, 1, 0});
             qsizetype fallida = -1;
             ASSERT_TRUE(fw::db::InsertarFilas(C(), QStringLiteral("LALBARAN"),
                                               {"NumeroAlbaran", "Linea", "Descripcion", "Cantidad", "Importe",
                                                "PorcentajeIVA"},
                                               filas, fallida)
                             .Ok());
         },
         {}, "Validación previa de Facturación Provisional",
         "Líneas: 976. La factura tiene un número excesivo de líneas (Máx: 975)."},
        {"TicketBAI without its service",
         [&] {
             TicketBAI(QStringLiteral("Gipuzkoa"));
             // Preparar runs after ServiciosDePrueba, so the removal holds for this run and the
             // next turn puts the service back. The VRQ case needs no removal: the doubles give it
             // just a certificate check.
             TMDFacturacion::ServiciosFiscales().GenerarYFirmarTicketBAI = nullptr;
         },
         {kErrores + "Error: No está disponible el servicio de TicketBAI."}},
        {"VRQ without its service", [&] { TicketBAI(QStringLiteral("VRQ")); },
         {kErrores + "Error: No está disponible el servicio de VRQ."}},
        {"the signing certificate fails its sample",
         [&] {
             // The certificate's validity check still passes; what fails is the signing of a PDF.
             // The run returns 0 and shows neither message nor report.
             TicketBAI(QStringLiteral("Gipuzkoa"));
             TMDFacturacion::ServiciosFiscales().FirmarPDF = [](const QString&, const QString&) { return false; };
         },
         {}},
        {"another program holds the lock",
         [&] {
             // The wait is cut to one second so that the run gives up soon. The setting stays in
             // the INI file, but this is the last case and no later run in the loop meets it.
             EsperaBloqueo(1);
             otra = std::make_unique<fw::db::TDbConnection>(srv->Config(), C().LogicalDatabase());
             ASSERT_TRUE(otra->Open());
             ASSERT_TRUE(otra->LockName(QStringLiteral("Facturación"), 1000));
         },
         {"¡El proceso «Facturación» está siendo realizado por otro usuario! Inténtelo de nuevo más tarde."}},
    };
    for (const TCasoParada& c : casos) {
        SCOPED_TRACE(c.Caso);
        // Cases insert invoices such as 9999 and 101, delete notes and change lines, so the three
        // tables are emptied and the note made again. Leftovers would change the next case's
        // reason to stop.
        Sql("DELETE FROM ALBARAN");
        Sql("DELETE FROM LALBARAN");
        Sql("DELETE FROM FACTURA");
        // The forced number would otherwise outlive its case and send the later notes to invoice
        // 101.
        Sql("UPDATE PARAFACT SET ForzarNFacturaANAlbaran = 'NO'");
        Nota(101);
        // A line at 0 % for a national customer: with the note's date in June 2026 the run finds
        // the cause by itself, while the case dated 30 September 2024 gets a report asking for it.
        Linea(101, 1, 100, 0);
        TicketBAI(QString());
        ServiciosDePrueba();
        // SerieFacturacion is static: the 9 set by one case would still choose the series in the
        // next.
        TfFACTFAC3::InicializarVariablesSerieFacturacion();
        // A fatal assertion inside Preparar returns from the lambda alone; this macro ends the
        // test, so the run is not tried on half-made data.
        ASSERT_NO_FATAL_FAILURE(c.Preparar());
        // The answer is meant for the question about a negative invoice. Where nothing is asked it
        // stays unused, and the list of messages still has to match.
        Responder({"NO"});
        detalles.clear();
        informes.clear();
        QString msg;
        EXPECT_EQ(Facturar(101, msg), 0);
        EXPECT_EQ(Mostrados(), c.Mensajes);
        EXPECT_EQ(detalles, *c.Informe ? QStringList{QString::fromUtf8(c.Informe)} : QStringList());
        if (*c.Informe) {
            EXPECT_TRUE(informes.value(0).contains(QString::fromUtf8(c.EnInforme))) << informes.value(0).toStdString();
            // The caller gets in msg the same text that the viewer was given.
            EXPECT_EQ(msg, informes.value(0));
        }
        // Limited to customer 31: the rows 9999 and 101 that the cases insert have no customer and
        // must not count.
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE CodigoCliente = 31"), "0");
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroFactura <> 0"), "0");
        EXPECT_FALSE(C().InTransaction());
        // A stop that comes after the lock was taken has to give it back; a level above 0 would
        // mean this connection still holds it.
        EXPECT_EQ(ModuloDatos->SeriesBloqueo().NivelBloqueo(), 0);
        if (otra) {
            otra->UnlockName(QStringLiteral("Facturación"));
            otra.reset();
        }
    }
}

// The first part checks the cause that follows from the customer's origin and the amount; the
// second, the link to the invoice before when two candidates share date and time.
TEST_F(FacturacionAutomaticaTest, EachOriginGetsItsCauseAndAnInvoiceFollowsTheHigherOfTwoAlike)
{
    Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('FR', 'Francia', 'FR'), "
        "('US', 'Estados Unidos', 'US')");
    // At 0 the invoice gets a non-subject cause in slot 1 and no exemption; at 100 it is the
    // reverse, an exemption and slot 0. For a national customer that is |OT|1 against E1||0.
    const struct {
        const char* Origen;
        const char* Pais;
        const char* Clave;
        const char* CIF;
        double Importe;
        const char* Causas; // exemption | non-subject | its slot
    } casos[] = {
        {"Nacional", "ES", "", "12345678Z", 0, "|OT|1"},
        {"Nacional", "ES", "", "12345678Z", 100, "E1||0"},
        {"Intracomunitario", "FR", "2", "FR12345678901", 0, "|RL|1"},
        {"Intracomunitario", "FR", "2", "FR12345678901", 100, "E5||0"},
        {"Extracomunitario", "US", "6", "US123456", 100, "E2||0"},
    };
    int nota = 100;
    for (const auto& c : casos) {
        ++nota;
        // Customer 31 is changed in place between runs. The note gets its own country and tax id
        // replaced below too, because Nota writes ES and a fixed tax id into it.
        Sql("UPDATE CLIENTE SET Origen = ?, CodigoPais = ?, ClaveIdPaisResidencia = ?, CIF = ? WHERE Codigo = 31",
            {QLatin1String(c.Origen), QLatin1String(c.Pais), QLatin1String(c.Clave), QLatin1String(c.CIF)});
        Nota(nota);
        Sql("UPDATE ALBARAN SET CodigoPais = ?, CIF = ? WHERE NumeroAlbaran = ?",
            {QLatin1String(c.Pais), QLatin1String(c.CIF), nota});
        Linea(nota, 1, c.Importe, 0);
        QString msg;
        Responder({"SI", "SI", "SI"});
        const qlonglong n = Facturar(nota, msg);
        ASSERT_GT(n, 0) << c.Origen << Lista(Mostrados()) << msg.toStdString();
        // Nulls become empty texts or 0, so a cause that was not written compares the same whether
        // its column is null or blank.
        EXPECT_EQ(Consulta("SELECT COALESCE(CausaExencion, '') || '|' || COALESCE(CausaBaseNoSujeta, '') || '|' || "
                           "COALESCE(NBaseNoSujeta, 0) FROM FACTURA WHERE NumeroFactura = ?",
                           {n}),
                  QLatin1String(c.Causas))
            << c.Origen << " " << c.Importe;
    }
    // Two earlier invoices of one date and time that nobody follows: the
    // new one follows the higher number.
    Sql("UPDATE CLIENTE SET Origen = 'Nacional', CodigoPais = 'ES', ClaveIdPaisResidencia = '', CIF = '12345678Z'");
    // The higher number is inserted first, so a run that followed the last row inserted would give
    // 500100 and fail. The cases above used 500001 to 500005; the new invoice gets 500102, one
    // past the highest.
    Sql("INSERT INTO FACTURA (NumeroFactura, Fecha, Hora) VALUES (500101, ?, '11:00:00'), (500100, ?, '11:00:00')",
        {F(2026, 6, 2), F(2026, 6, 2)});
    Nota(120);
    // An hour later than both, so that both count as earlier invoices.
    Sql("UPDATE ALBARAN SET Hora = '12:00:00' WHERE NumeroAlbaran = 120");
    Linea(120, 1, 10, 21);
    QString msg;
    Responder({"SI", "SI"});
    EXPECT_EQ(Facturar(120, msg), 500102) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroFacturaAnterior FROM FACTURA WHERE NumeroFactura = 500102"), "500101");
}


// With Intrastat on, each invoice to another member state, with the
// customer liable or not, leaves the statistical dispatches of its lines
// in the invoice's own transaction; a national invoice leaves none.
TEST_F(FacturacionAutomaticaTest, IntraCommunityInvoicesLeaveTheirIntrastatDispatches)
{
    Paragene(QStringLiteral("IntrastatActivado = 'SI'"));
    Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('FR', 'Francia', 'FR')");
    Sql("INSERT INTO ARTICULO (Codigo, CodigoMercancia, MasaNeta, PaisOrigen) VALUES ('M', '8471', 1.5, 'DE')");
    // The third note, 103, has the same article as the others and still must leave nothing, so the
    // query at the end lists two rows for three invoices.
    const struct {
        const char* Origen;
        const char* Pais;
        const char* Clave;
        const char* CIF;
        double Importe;
    } casos[] = {
        {"Intracomunitario", "FR", "2", "FR12345678901", 400},
        {"Intracomunitario SP", "FR", "2", "FR12345678902", 300},
        {"Nacional", "ES", "", "12345678Z", 200},
    };
    int nota = 100;
    for (const auto& c : casos) {
        ++nota;
        SCOPED_TRACE(c.Origen);
        // CodigoEstadoIS gets the same code as the country, FR for the first two cases, and the
        // expected rows show FR as their member state.
        Sql("UPDATE CLIENTE SET Origen = ?, CodigoPais = ?, ClaveIdPaisResidencia = ?, CIF = ?, "
            "CodigoEstadoIS = ? WHERE Codigo = 31",
            {QLatin1String(c.Origen), QLatin1String(c.Pais), QLatin1String(c.Clave), QLatin1String(c.CIF),
             QLatin1String(c.Pais)});
        Nota(nota);
        Sql("UPDATE ALBARAN SET CodigoPais = ?, CIF = ? WHERE NumeroAlbaran = ?",
            {QLatin1String(c.Pais), QLatin1String(c.CIF), nota});
        Linea(nota, 1, c.Importe, 0);
        Sql("UPDATE LALBARAN SET CodigoArticulo = 'M' WHERE NumeroAlbaran = ?", {nota});
        QString msg;
        Responder({"SI", "SI", "SI"});
        ASSERT_GT(Facturar(nota, msg), 0) << Lista(Mostrados()) << msg.toStdString();
    }
    // Origin document | member state | amount invoiced | liable operator.
    EXPECT_EQ(Consulta("SELECT DocumentoOrigen, CodigoEstado, ImporteFacturado, NIFOperador FROM INTRSTAT ORDER BY "
                       "DocumentoOrigen"),
              "101/1|FR|400|FR12345678901\n102/1|FR|300|FR12345678902");
}

// One run object serves both notes, so anything kept from the first run would show in the second,
// either as the old address or as too many prepared lines.
TEST_F(FacturacionAutomaticaTest, EachRunReadsTheNoteAndTheCustomerAsTheyStandAndCopiesEmptyValuesAsDefaults)
{
    Nota(111);
    Linea(111, 1, 10, 0);
    Linea(111, 2, 20, 0);
    // An empty text of the note's line reaches the prepared line as the
    // table's default, as a row posted field by field leaves it.
    Sql("UPDATE LALBARAN SET Descripcion = NULL WHERE NumeroAlbaran = 111 AND Linea = 2");
    TfFACTFAC3 fac;
    QString msg;
    ASSERT_EQ(fac.FacturacionAutomatica(111, msg), 500001) << Lista(Mostrados()) << msg.toStdString();
    // The columns are cast and joined into the single one that Trabajo reads. A description still
    // null would read "nulo"; the bare end of 2|500001| shows that it became an empty text.
    EXPECT_EQ(Trabajo("SELECT CAST(Linea AS VARCHAR(10)) || '|' || CAST(NumeroFactura AS VARCHAR(20)) || '|' || "
                      "COALESCE(Descripcion, 'nulo') FROM "
                      + fac.NombreTMPLAlbaran() + " ORDER BY Linea"),
              "1|500001|Pieza\n2|500001|");
    EXPECT_EQ(Trabajo("SELECT COUNT(*) FROM " + fac.NombreTemporal()), "4");
    // 10 + 20 at 0 % gives 30, and the name is the note's own because the customer has no invoice
    // address yet.
    EXPECT_EQ(Consulta("SELECT Nombre, TotalFactura FROM FACTURA WHERE NumeroFactura = 500001"), "Nombre|30");

    // The customer's invoice address made between two runs of the same
    // object: the second run reads it.
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, Direccion, CodigoPais) VALUES (31, "
        "'Factura', '1', 'Sede', 'Calle 2', 'ES')");
    Nota(112);
    Linea(112, 1, 7, 0);
    ASSERT_EQ(fac.FacturacionAutomatica(112, msg), 500002) << Lista(Mostrados()) << msg.toStdString();
    // Name and street now come from the new address and no longer from the note, which says
    // "Nombre" and "Calle 1".
    EXPECT_EQ(Consulta("SELECT Nombre, Direccion, TotalFactura FROM FACTURA WHERE NumeroFactura = 500002"),
              "Sede|Calle 2|7");
    // Note 111 left two prepared lines; a single one here means they were cleared before the
    // second run.
    EXPECT_EQ(Trabajo("SELECT COUNT(*) FROM " + fac.NombreTMPLAlbaran()), "1");
}

// The run reads of the note, the customer, its invoice address and the
// checked invoice only the columns its steps use: each is a column of its
// table, and what the steps take from them reaches the invoice as when the
// rows were read whole (the note's own address and bank, the customer's
// address for a note sent elsewhere, the invoice address over both).
TEST_F(FacturacionAutomaticaTest, TheColumnsReadOfTheNoteAndTheCustomerAreTheirTablesAndReachTheInvoice)
{
    // Pointers to the lists the functions return by reference, so the check reads the program's
    // own lists and a column added to one of them is checked with no change here.
    const QList<QPair<QString, const QStringList*>> listas = {
        {QStringLiteral("ALBARAN"), &ColumnasNotaFactura()},
        {QStringLiteral("CLIENTE"), &ColumnasClienteFactura()},
        {QStringLiteral("DIRCCION"), &ColumnasDireccionFactura()},
        {QStringLiteral("FACTURA"), &ColumnasFacturaComprobada()},
    };
    for (const auto& [tabla, columnas] : listas) {
        QStringList catalogo;
        for (const fw::db::TColumnInfo& col : C().TableCatalog(C().LogicalDatabase(), tabla).Columns)
            catalogo << col.Name;
        // Case is ignored because the catalogue may spell names differently: PostgreSQL folds
        // unquoted names to lower case.
        for (const QString& columna : *columnas)
            EXPECT_TRUE(catalogo.contains(columna, Qt::CaseInsensitive)) << qPrintable(tabla + u'.' + columna);
    }

    // No street is given to the customer, so the invoice of note 132 is expected with an empty
    // Direccion although the note itself has one.
    Sql("UPDATE CLIENTE SET Poblacion = 'Irun', Provincia = 'Gipuzkoa', RazonSocial = 'Cliente SA', "
        "ClaveIdPaisResidencia = '1' WHERE Codigo = 31");
    // The notes differ in where they are sent: 131 names no shipping address and its invoice keeps
    // the note's own; 132 and 133 name address 2 and take the customer's data or the invoice
    // address.
    for (int nota : {131, 132, 133}) {
        Nota(nota);
        Sql("UPDATE ALBARAN SET Poblacion = 'Donostia', Provincia = 'Bizkaia', Pais = 'España', CodigoEntidad = "
            "'2100', CodigoSucursal = '0001', DigitosControl = '45', NumeroCuenta = '0123456789', CodigoIBAN = "
            "'ES7621000001450123456789', CodigoSWIFT = 'CAIXESBBXXX', NumeroFacturaAuxiliar = ?, "
            "CodigoResponsableCuenta = 4, CodigoAgrupacion = 'AG', CodigoDireccionEnvio = ? WHERE NumeroAlbaran = ?",
            {QStringLiteral("AUX-%1").arg(nota), nota == 131 ? QString() : QStringLiteral("2"), nota});
        Linea(nota, 1, 10, 21);
    }
    TfFACTFAC3 fac;
    QString msg;
    ASSERT_EQ(fac.FacturacionAutomatica(131, msg), 500001) << Lista(Mostrados()) << msg.toStdString();
    ASSERT_EQ(fac.FacturacionAutomatica(132, msg), 500002) << Lista(Mostrados()) << msg.toStdString();
    // Inserted after two runs of the same object, since 131 and 132 must be invoiced without it.
    // For 133 it replaces names, address and tax id, B12345674 instead of 12345678Z, while the
    // bank data still come from the note.
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, RazonSocial, Direccion, CodigoPostal, "
        "Poblacion, Provincia, Pais, CodigoPais, CIF) VALUES (31, 'Factura', '1', 'Sede', 'Sede SA', 'Calle 3', "
        "'48001', 'Bilbao', 'Bizkaia', 'España', 'ES', 'B12345674')");
    ASSERT_EQ(fac.FacturacionAutomatica(133, msg), 500003) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroFactura, Nombre, RazonSocial, Direccion, Poblacion, Provincia, CIF, Origen, "
                       "CodigoEntidad, CodigoSucursal, DigitosControl, NumeroCuenta, CodigoIBAN, CodigoSWIFT, "
                       "NumeroFacturaAuxiliar, CodigoResponsableCuenta, CodigoAgrupacion FROM FACTURA "
                       "ORDER BY NumeroFactura"),
              "500001|Nombre|Razón|Calle 1|Donostia|Bizkaia|12345678Z|Nacional|2100|0001|45|0123456789|"
              "ES7621000001450123456789|CAIXESBBXXX|AUX-131|4|AG\n"
              "500002|Cliente 31|Cliente SA||Irun|Gipuzkoa|12345678Z|Nacional|2100|0001|45|0123456789|"
              "ES7621000001450123456789|CAIXESBBXXX|AUX-132|4|AG\n"
              "500003|Sede|Sede SA|Calle 3|Bilbao|Bizkaia|B12345674|Nacional|2100|0001|45|0123456789|"
              "ES7621000001450123456789|CAIXESBBXXX|AUX-133|4|AG");
}

// The invoice row can be written by two roads, the keyed table or a bound statement. Like data
// goes through both and the rows are compared column by column, so a change made to one road and
// forgotten in the other is caught.
TEST_F(FacturacionAutomaticaTest, TheInvoiceRowIsWrittenBoundWithTheValuesAndDefaultsOfTheKeyedTable)
{
    // Two notes alike but for their number, with empty texts, numbers and
    // dates among the fields the invoice takes from them.
    for (int nota : {121, 122}) {
        Nota(nota);
        // Null, empty and zero are the values where the two roads could part. RazonSocial and
        // DtoPPago are both null in the note and are expected below as an empty text and a 0.
        Sql("UPDATE ALBARAN SET RazonSocial = NULL, DtoPPago = NULL, Cambio = 1.5, Provincia = '', "
            "NumeroFacturaRectificada = NULL, PorcentajeRetencionIRPF = 0 WHERE NumeroAlbaran = ?",
            {nota});
        Linea(nota, 1, 10.25, 21);
        Linea(nota, 2, 3.1, 10);
    }
    // The first through the keyed table (the history of accesses on takes
    // that road), the second bound.
    ConfiguracionAplicacion().RegistroAccesosActivado = true;
    QString msg;
    const qlonglong primera = Facturar(121, msg);
    // Switched off before the ASSERT below: that macro leaves the test at once, and the setting
    // would stay on for the tests after it.
    ConfiguracionAplicacion().RegistroAccesosActivado = false;
    ASSERT_EQ(primera, 500001) << Lista(Mostrados()) << msg.toStdString();
    // The access log tells which road was taken: one entry after the first run, and still one
    // after the second, which therefore did not go through the keyed table.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM REGACCES WHERE NombreTabla = 'FACTURA' AND Accion = 'Alta'"), "1");
    const qlonglong segunda = Facturar(122, msg);
    ASSERT_EQ(segunda, 500002) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM REGACCES WHERE NombreTabla = 'FACTURA'"), "1");

    // Every column alike, a null told from an empty text or a 0, but the
    // number and the link to the invoice before.
    QStringList columnas;
    // Taken from the catalogue, so a column added to FACTURA later joins the comparison by itself.
    for (const fw::db::TColumnInfo& col : C().TableCatalog(C().LogicalDatabase(), "FACTURA").Columns)
        if (col.Name.compare("NumeroFactura", Qt::CaseInsensitive) != 0
            && col.Name.compare("NumeroFacturaAnterior", Qt::CaseInsensitive) != 0)
            columnas << col.Name;
    // An empty or short list would let the comparison pass while comparing little.
    ASSERT_GT(columnas.size(), 80);
    const auto fila = [&](qlonglong Numero) {
        QStringList valores;
        C().ReadRows("SELECT " + columnas.join(", ") + " FROM FACTURA WHERE NumeroFactura = ?", {Numero},
                     static_cast<int>(columnas.size()), [&](const QVariant* v) {
                         // Values go in quotes and a null goes as <nulo> without them, so a null,
                         // an empty text and a 0 give three different strings.
                         for (int i = 0; i < columnas.size(); ++i)
                             valores << columnas[i] + u'='
                                            + (v[i].isNull() ? QStringLiteral("<nulo>") : u'\'' + v[i].toString() + u'\'');
                     });
        return valores;
    };
    const QStringList porTabla = fila(primera);
    // A row not found gives an empty list, and two empty lists are equal; the size check rules
    // that out.
    ASSERT_EQ(porTabla.size(), columnas.size());
    EXPECT_EQ(fila(segunda), porTabla);
    // What the two roads share is what the run means to write.
    for (const char* esperado : {"RazonSocial=''", "DtoPPago='0'", "Cambio='1.5'", "Contabilizada='NO'",
                                 "FechaOperacion=<nulo>"})
        EXPECT_TRUE(porTabla.contains(QLatin1String(esperado))) << esperado << "\n" << Lista(porTabla);
    // This is why the link was left out of the comparison: the second invoice follows the first,
    // so the two rows cannot agree in it.
    EXPECT_EQ(Consulta("SELECT NumeroFacturaAnterior FROM FACTURA WHERE NumeroFactura = 500002"), "500001");
}

// The same comparison one step earlier, on the rows prepared in the working tables, and then on
// the invoices written from them. Each run object has its own prepared table, and both objects
// stay alive until their rows have been read.
TEST_F(FacturacionAutomaticaTest, ThePreparedInvoiceWrittenByStatementIsTheRowTheTablesPostWrites)
{
    // Two notes alike but for their number, with empty texts, numbers and
    // dates among the fields the prepared invoice takes from them.
    for (int nota : {131, 132}) {
        Nota(nota);
        Sql("UPDATE ALBARAN SET RazonSocial = NULL, DtoPPago = NULL, Cambio = 1.5, Provincia = '', "
            "NumeroFacturaRectificada = NULL, PorcentajeRetencionIRPF = 0, ImporteEmbalaje = 2.5 "
            "WHERE NumeroAlbaran = ?",
            {nota});
        Linea(nota, 1, 10.25, 21);
        Linea(nota, 2, 3.1, 10);
    }
    // The first run's table has an event of its own: its rows go through
    // the table's post; the second run's by statement.
    TfFACTFAC3 porTabla, porSentencia;
    int grabadas = 0;
    // The handler does nothing but count. Having one at all is what sends the rows through the
    // table's post instead of the statement.
    porTabla.TMPFactura->BeforePost = [&](fw::dataset::TDataSet&) { ++grabadas; };
    QString msg;
    ASSERT_EQ(porTabla.FacturacionAutomatica(131, msg), 500001) << Lista(Mostrados()) << msg.toStdString();
    // Without this the test could pass with both runs on the statement road, comparing it with
    // itself.
    EXPECT_GT(grabadas, 0);
    ASSERT_EQ(porSentencia.FacturacionAutomatica(132, msg), 500002) << Lista(Mostrados()) << msg.toStdString();

    // Every column of the prepared rows alike, a null told from an empty
    // text or a 0, but the numbers; and so the invoices written from them.
    const auto fila = [&](const QString& Tabla, const QStringList& Columnas, const QString& Donde) {
        // Donde is joined right after the table's name, so a condition has to bring its own
        // leading space.
        QStringList valores;
        C().ReadRows("SELECT " + Columnas.join(", ") + " FROM " + Tabla + Donde, {},
                     static_cast<int>(Columnas.size()), [&](const QVariant* v) {
                         for (int i = 0; i < Columnas.size(); ++i)
                             valores << Columnas[i] + u'='
                                            + (v[i].isNull() ? QStringLiteral("<nulo>") : u'\'' + v[i].toString() + u'\'');
                     });
        return valores;
    };
    // NumeroFacturaReal belongs here because the prepared row holds the final number in it, 500001
    // against 500002.
    const QStringList sinNumeros = {"NumeroFactura", "NumeroFacturaReal", "NumeroFacturaAnterior"};
    const auto columnas = [&](const QString& Tabla) {
        QStringList r;
        for (const fw::db::TColumnInfo& col : C().TableCatalog(C().LogicalDatabase(), Tabla).Columns)
            if (!sinNumeros.contains(col.Name, Qt::CaseInsensitive))
                r << col.Name;
        return r;
    };
    QStringList preparadas;
    for (const fw::dataset::TField* f : porTabla.TMPFactura->Fields())
        if (!sinNumeros.contains(f->FieldName(), Qt::CaseInsensitive))
            preparadas << f->FieldName();
    ASSERT_GT(preparadas.size(), 80);
    const QStringList preparadaPorTabla = fila(porTabla.NombreTMPFactura(), preparadas, QString());
    ASSERT_EQ(preparadaPorTabla.size(), preparadas.size());
    EXPECT_EQ(fila(porSentencia.NombreTMPFactura(), preparadas, QString()), preparadaPorTabla);
    // Literal values are checked as well, because two equal rows could both be wrong in the same
    // way. The note's nulls arrive as an empty text and a 0, while FechaOperacion stays null.
    for (const char* esperado : {"RazonSocial=''", "DtoPPago='0'", "Cambio='1.5'", "ImporteEmbalaje='2.5'",
                                 "Contabilizada='NO'", "FechaOperacion=<nulo>"})
        EXPECT_TRUE(preparadaPorTabla.contains(QLatin1String(esperado))) << esperado << "\n" << Lista(preparadaPorTabla);
    const QStringList facturas = columnas("FACTURA");
    EXPECT_EQ(fila("FACTURA", facturas, " WHERE NumeroFactura = 500002"),
              fila("FACTURA", facturas, " WHERE NumeroFactura = 500001"));
}

// Writes each record twice, as text and as typed values, and compares the two rows of FACTURA. The
// text form is the yardstick, its rounding included: the typed road has to store the same rounded
// figures, not more exact ones.
TEST_F(FacturacionAutomaticaTest, AnInvoiceWrittenFromThePreparedValuesIsTheRowItsTextGives)
{
    // A prepared row with values whose text is not the value itself: amounts
    // past 15 figures, -0, whole numbers kept as reals, a time with
    // milliseconds, texts with spaces, empty texts and nulls; and one with a
    // line break in a text, which goes as its text.
    TfFACTFAC3 fac;
    // Names and types run in parallel and are shared by the records, whose Valores follow the same
    // order. They come from a real prepared table, so a record has the columns that a run would
    // give it.
    auto campos = std::make_shared<TRegistroFacturaPreparada::TCampos>();
    for (const fw::dataset::TField* f : fac.TMPFactura->Fields()) {
        campos->Nombres << f->FieldName();
        campos->Tipos << f->DataType();
    }
    ASSERT_GT(campos->Nombres.size(), 80);
    struct TCaso {
        const char* Caso;
        QList<std::pair<const char*, QVariant>> Valores;
    };
    // 0.1 + 0.2 is held as 0.30000000000000004 and must arrive as 0.3; 1234567.891234567 has 16
    // figures and must arrive with 15, as 1234567.89123457; -0.0 must arrive as 0, and a null
    // Provincia as an empty text.
    const QList<TCaso> casos = {
        {"valores",
         {{"CodigoCliente", 31.0},
          {"Fecha", QDateTime(QDate(2026, 6, 2), QTime(0, 0))},
          {"Hora", QTime(10, 11, 12, 345)},
          {"FechaInicioPeriodo", QDateTime(QDate(2026, 6, 2), QTime(8, 30))},
          {"Nombre", QStringLiteral("  Cliente  ")},
          {"RazonSocial", QString("")},
          {"Provincia", QVariant()},
          {"Cambio", 0.1 + 0.2},
          {"TotalFactura", 1234567.891234567},
          {"ImporteIVA1", -0.0},
          {"BaseImponible1", 100.0},
          {"DtoPPago", 3},
          {"EmpresaContable", qlonglong(1)},
          {"Contabilizada", QStringLiteral("NO")}}},
        {"salto de línea",
         {{"CodigoCliente", 31}, {"Direccion", QStringLiteral("Calle 1\r\nPiso 2")}, {"TotalFactura", 10.5}}},
    };
    // Counts on across both cases: 700001 and 700002 for the first, 700003 and 700004 for the
    // second, so no two rows share a number.
    qlonglong numero = 700000;
    for (const TCaso& c : casos) {
        QList<qlonglong> numeros;
        // Text first, then values: numeros[0] and numeros[1] below rely on this order.
        for (const bool porValores : {false, true}) {
            // Filled with one null for each name, because the values are then put in by position;
            // a field that the case does not mention stays null.
            TRegistroFacturaPreparada r{campos, {}};
            for (qsizetype i = 0; i < campos->Nombres.size(); ++i)
                r.Valores << QVariant();
            const qlonglong n = ++numero;
            r.Valores[campos->Nombres.indexOf("NumeroFactura")] = n;
            // The names must be spelled as the table spells them: indexOf minds the case and gives
            // -1 for a name it does not find, which is no valid position.
            for (const auto& [campo, valor] : c.Valores)
                r.Valores[campos->Nombres.indexOf(QLatin1String(campo))] = valor;
            QString resultado;
            if (porValores)
                TMDFacturacion::GrabarFacturaPreparada(5, r, true, resultado);
            else
                TMDFacturacion::GrabarFacturaPreparada(5, r.Texto(), true, resultado);
            // On success resultado is the invoice's number as text, so one check covers both a
            // refusal and a wrong number.
            ASSERT_EQ(resultado, QString::number(n)) << c.Caso;
            numeros << n;
        }
        QStringList columnas;
        for (const fw::db::TColumnInfo& col : C().TableCatalog(C().LogicalDatabase(), "FACTURA").Columns)
            if (col.Name.compare("NumeroFactura", Qt::CaseInsensitive) != 0
                && col.Name.compare("NumeroFacturaAnterior", Qt::CaseInsensitive) != 0)
                columnas << col.Name;
        const auto fila = [&](qlonglong Numero) {
            QStringList valores;
            C().ReadRows("SELECT " + columnas.join(", ") + " FROM FACTURA WHERE NumeroFactura = ?", {Numero},
                         static_cast<int>(columnas.size()), [&](const QVariant* v) {
                             for (int i = 0; i < columnas.size(); ++i)
                                 valores << columnas[i] + u'='
                                                + (v[i].isNull() ? QStringLiteral("<nulo>")
                                                                 : u'\'' + v[i].toString() + u'\'');
                         });
            return valores;
        };
        const QStringList porTexto = fila(numeros[0]);
        ASSERT_EQ(porTexto.size(), columnas.size()) << c.Caso;
        EXPECT_EQ(fila(numeros[1]), porTexto) << c.Caso;
        // The literals belong to the first case; the one with the line break is checked by the
        // equality of its two rows alone.
        if (QLatin1String(c.Caso) == QLatin1String("valores"))
            for (const char* esperado : {"Nombre='  Cliente  '", "RazonSocial=''", "Provincia=''", "Cambio='0.3'",
                                         "TotalFactura='1234567.89123457'", "ImporteIVA1='0'", "DtoPPago='3'"})
                EXPECT_TRUE(porTexto.contains(QLatin1String(esperado))) << esperado << "\n" << Lista(porTexto);
    }
}

// Covers a refusal at the very end, when the invoice's row and the note's marks are already
// written. A trigger raises it, so the program's own code runs unchanged up to that insert.
TEST_F(FacturacionAutomaticaTest, ACollectionRefusedInsideTheInvoiceLeavesNothingAndTheNumberIsTakenAgain)
{
    // The collections' insert, the invoice's last write before its commit,
    // is refused by the engine.
    Nota(101);
    Linea(101, 1, 100, 21);
    const qlonglong esperado = Consulta("SELECT COALESCE(MAX(NumeroFactura), 500000) + 1 FROM FACTURA").toLongLong();
    // PostgreSQL needs a function for the trigger to call; the other engine takes the refusal in
    // the trigger's own body.
    if (fwtest::UsingPostgres()) {
        Sql("CREATE FUNCTION fw_prueba_cobro() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'cobro rechazado'; END $$");
        Sql("CREATE TRIGGER fw_prueba_cobro BEFORE INSERT ON COBRO FOR EACH ROW EXECUTE FUNCTION fw_prueba_cobro()");
    } else {
        // In SQLite RAISE(ABORT) undoes the failing statement and leaves the transaction open, so
        // the invoice's earlier writes go away through the run's rollback and not by themselves.
        Sql("CREATE TRIGGER fw_prueba_cobro BEFORE INSERT ON COBRO BEGIN SELECT RAISE(ABORT, 'cobro rechazado'); END");
    }
    Responder({});
    QString msg;
    EXPECT_EQ(Facturar(101, msg), 0);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Error: ¡ No es posible calcular los vencimientos !\r\nMotivo: ")))
        << msg.toStdString();
    // The engine's reason has to reach msg behind the program's wording. Its position is left
    // open, as an engine may add text around it.
    EXPECT_TRUE(msg.contains(QStringLiteral("cobro rechazado"))) << msg.toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO"), "0");
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = 101"), "0");
    EXPECT_FALSE(C().InTransaction());
    EXPECT_FALSE(C().TransaccionFallida());

    // The refusal has to be gone before the second run. CASCADE drops the trigger along with its
    // function.
    if (fwtest::UsingPostgres())
        Sql("DROP FUNCTION fw_prueba_cobro() CASCADE");
    else
        Sql("DROP TRIGGER fw_prueba_cobro");
    Responder({});
    EXPECT_EQ(Facturar(101, msg), esperado) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = 101"), QString::number(esperado));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO WHERE NumeroEfecto = ?", {esperado}), "3");
}

TEST_F(FacturacionAutomaticaTest, ThePreparedInvoiceCarriesItsTotalsAndItsChargesOnlyOnTheNotesFirstInvoice)
{
    // The packaging goes with a note's first invoice only: none of its
    // lines invoiced before, by an invoice or a provisional one.
    const struct {
        int Nota;
        int FacturaAntes, ProvisionalAntes;
        const char* Preparada;
    } casos[] = {
        {161, 0, 0, "10|95|19.95|124.95|500001"},
        {162, 400001, 0, "0|90|18.9|108.9|500002"},
        {163, 0, 7, "0|95|19.95|114.95|500003"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nota);
        Nota(c.Nota);
        Sql("UPDATE ALBARAN SET ImporteEmbalaje = 10 WHERE NumeroAlbaran = ?", {c.Nota});
        Linea(c.Nota, 1, 60);
        Linea(c.Nota, 2, 30);
        Linea(c.Nota, 3, 5, 21, c.FacturaAntes);
        Sql("UPDATE LALBARAN SET NumeroFacturaProvisional = ? WHERE NumeroAlbaran = ? AND Linea = 3",
            {c.ProvisionalAntes, c.Nota});
        TfFACTFAC3 fac;
        QString msg;
        EXPECT_GT(fac.FacturacionAutomatica(c.Nota, msg), 0) << Lista(Mostrados()) << msg.toStdString();
        // The prepared row as the run left it, totalled (the packaging
        // bears no VAT here; a provisionally invoiced line is selected).
        QStringList preparada;
        C().ReadRows("SELECT ImporteEmbalaje, BaseImponible1, ImporteIVA1, TotalFactura, NumeroFacturaReal FROM "
                         + fac.NombreTMPFactura(),
                     {}, 5, [&](const QVariant* v) {
                         // Turned into numbers before they are joined, so a column that an engine
                         // returns as 10 or as 10.00 gives the same text.
                         for (int i = 0; i < 5; ++i)
                             preparada << QString::number(fw::db::NumeroDeValor(v[i]));
                     });
        EXPECT_EQ(preparada.join(u'|'), c.Preparada);
    }
    // A fourth VAT group: told, the prepared invoice left unprocessed, no
    // invoice written.
    Nota(164);
    // Rates 21, 10, 4 and 0: the line at 0 % counts as a group too, and makes the fourth.
    Linea(164, 1, 10, 21);
    Linea(164, 2, 10, 10);
    Linea(164, 3, 10, 4);
    Linea(164, 4, 10, 0);
    TfFACTFAC3 fac;
    QString msg;
    Responder({});
    EXPECT_EQ(fac.FacturacionAutomatica(164, msg), 0);
    EXPECT_EQ(Mostrados(), QStringList{"¡El documento tiene más de tres tipos de IVA!"});
    // The prepared row is there but holds -1 where the notes above got their invoice's number, so
    // the two states can be told apart.
    EXPECT_EQ(Trabajo("SELECT NumeroFacturaReal FROM " + fac.NombreTMPFactura()), "-1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE CodigoCliente = 31 AND TotalFactura = 40"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = 164 AND NumeroFactura <> 0"), "0");
}

// Collections and payments are checked twice: against the dates and amounts written out in the
// table, and against a calculation repeated after the run. One run object serves the four notes,
// so terms or customer data kept from an earlier note would show.
TEST_F(FacturacionAutomaticaTest, EachNotesCollectionsFollowTheTermsAsTheyStandAndAreTheRowsTheInvoiceGivesLater)
{
    // The customer's pay day, its account's mandate and a replaced range;
    // the terms direct-debited, the note's bank account.
    Sql("UPDATE CLIENTE SET DiaPago1 = 10 WHERE Codigo = 31");
    Sql("UPDATE FPAGO SET DomiciliacionFactura = 'SI' WHERE Codigo = 1");
    Sql("INSERT INTO CUENTA (Codigo, Titulo, ReferenciaMandato, FechaMandato, TipoAdeudo) VALUES ('4300031', "
        "'Cliente 31', 'M-31', ?, 'Distintos Mandatos')",
        {F(2025, 1, 15)});
    // A due date from 1 to 31 August 2026 moves to 3 September. The second case empties this
    // table, so its bill of 25 August stays where it is.
    Sql("INSERT INTO VENCIMTO (CodigoCliente, DesdeVencimiento, HastaVencimiento, NuevoVencimiento) VALUES (31, ?, ?, "
        "?)",
        {F(2026, 8, 1), F(2026, 8, 31), F(2026, 9, 3)});
    // Whole rows of both tables with a mark between them, so an effect that passed from one table
    // to the other would show as a difference.
    const auto efectos = [&](qlonglong Numero) {
        return Consulta("SELECT * FROM COBRO WHERE NumeroEfecto = ? ORDER BY NumeroOrden", {Numero}) + "\n--\n"
               + Consulta("SELECT * FROM PAGO WHERE NumeroEfecto = ? ORDER BY NumeroOrden", {Numero});
    };
    // The short form for the written expectations: order, due date, amount and account, with
    // collections before payments.
    const auto resumen = [&](qlonglong Numero) {
        QStringList filas;
        for (const char* tabla : {"COBRO", "PAGO"})
            C().ReadRows(QStringLiteral("SELECT NumeroOrden, FechaVencimiento, Importe, CodigoCuenta FROM ")
                             + QLatin1String(tabla) + QStringLiteral(" WHERE NumeroEfecto = ? ORDER BY NumeroOrden"),
                         {Numero}, 4, [&](const QVariant* v) {
                             filas << QStringLiteral("%1 %2 %3 %4")
                                          .arg(fw::db::NumeroDeValor(v[0]))
                                          .arg(fw::db::FechaDeValor(v[1]).date().toString(Qt::ISODate))
                                          .arg(fw::db::NumeroDeValor(v[2]))
                                          .arg(v[3].toString().trimmed());
                         });
        return filas.join(QStringLiteral(", "));
    };
    // Between two notes of one run another user changes the customer, the
    // terms, the account or the collection settings: the next invoice's
    // due dates follow them as they stand.
    const struct {
        const char* Caso;
        // Changes made before the case's note. They add up from case to case, so the order
        // matters: the pay day 25 and the mandate M-32 set by the second still hold in the third
        // and fourth.
        const char* Antes;
        // Terms 2 add no days, so an invoice of 2 June is due on the next pay day, 25 June.
        int FPago;
        // The last two cases invoice the same -50. It becomes a payment of 50, or stays a
        // collection of -50 once GestionEfectosNegativos is 'SI'.
        double Importe;
        // In the first case the bills of an invoice of 2 June with pay day 10 start on 10 July;
        // the one for August moves to 3 September, and the third falls on 10 October, not 10
        // September: the move carries on to the bill after it.
        const char* Efectos;
        // Read from COBRO, so a payment leaves it empty. With 'Distintos Mandatos' the three bills
        // are Primero, Recurrente and Ultimo; with 'Mandato Unico' both of the second case are
        // Recurrente.
        const char* Secuencias;
    } casos[] = {
        {"three collections, one moved by the range", "", 1, 100,
         "1 2026-07-10 33.33 4300031, 2 2026-09-03 33.33 4300031, 3 2026-10-10 33.34 4300031",
         "M-31 Primero|M-31 Recurrente|M-31 Ultimo"},
        {"terms, pay day, mandate and range changed",
         "UPDATE FPAGO SET NumeroEfectos = 2 WHERE Codigo = 1; UPDATE CLIENTE SET DiaPago1 = 25 WHERE Codigo = 31; "
         "UPDATE CUENTA SET ReferenciaMandato = 'M-32', TipoAdeudo = 'Mandato Unico'; DELETE FROM VENCIMTO",
         1, 100, "1 2026-07-25 50 4300031, 2 2026-08-25 50 4300031", "M-32 Recurrente|M-32 Recurrente"},
        {"a negative invoice becomes a payment", "", 2, -50, "101 2026-06-25 50 4300031", ""},
        {"negative bills kept as collections",
         "DELETE FROM PARAEFEC; INSERT INTO PARAEFEC (IdRegistro, GestionEfectosNegativos) VALUES (1, 'SI')", 2, -50,
         "1 2026-06-25 -50 4300031", "M-32 Recurrente"},
    };
    TfFACTFAC3 fac;
    int nota = 170;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        ++nota;
        // Cut at each semicolon, so a statement in Antes cannot have one inside a text. An empty
        // Antes gives no statements.
        for (const QString& sentencia : QString::fromUtf8(c.Antes).split(u';', Qt::SkipEmptyParts))
            Sql(sentencia.trimmed());
        Nota(nota, c.FPago);
        Sql("UPDATE ALBARAN SET CodigoEntidad = '2100', CodigoSucursal = '0001', DigitosControl = '12', NumeroCuenta "
            "= '1234567890', CodigoIBAN = 'ES1221000001121234567890' WHERE NumeroAlbaran = ?",
            {nota});
        Linea(nota, 1, c.Importe, 0);
        Responder(c.Importe < 0 ? QStringList{"SI"} : QStringList{});
        QString msg;
        const qlonglong numero = fac.FacturacionAutomatica(nota, msg);
        ASSERT_GT(numero, 0) << Lista(Mostrados()) << msg.toStdString();
        EXPECT_EQ(resumen(numero), QLatin1String(c.Efectos));
        QStringList secuencias;
        C().ReadRows("SELECT ReferenciaMandato, TipoSecuencia FROM COBRO WHERE NumeroEfecto = ? ORDER BY NumeroOrden",
                     {numero}, 2, [&](const QVariant* v) {
                         secuencias << v[0].toString().trimmed() + u' ' + v[1].toString().trimmed();
                     });
        EXPECT_EQ(secuencias.join(u'|'), QLatin1String(c.Secuencias));
        // The invoice's due dates worked out again later, every row read
        // afresh, are the very rows the run wrote, column by column.
        const QString delRun = efectos(numero);
        Responder({});
        ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(static_cast<int>(numero)));
        // delRun was read before the repeated calculation, so a row added or lost by it, or a
        // column that one of the two fills differently, makes the texts differ.
        EXPECT_EQ(efectos(numero), delRun);
    }
}

} // namespace facturacionAutomaticaTest

// A note's lines are marked together, sixteen at a time: a note of twenty
// lines is marked whole. A line another invoice takes meanwhile (here the
// invoice's own insert marks it) stops the invoice with the line named, and
// nothing of the invoice stays.
TEST_F(FacturacionAutomaticaTest, EveryLineOfTheNoteIsMarkedAndOneTakenMeanwhileStopsTheInvoice)
{
    // Twenty lines make one full group of sixteen and a second of four; a run that marked the
    // first group alone would give 16 here.
    Nota(171);
    for (int linea = 1; linea <= 20; ++linea)
        Linea(171, linea, 1, 21);
    TfFACTFAC3 fac;
    QString msg;
    ASSERT_EQ(fac.FacturacionAutomatica(171, msg), 500001) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = 171 AND NumeroFactura = 500001"), "20");

    Nota(172);
    for (int linea = 1; linea <= 3; ++linea)
        Linea(172, linea, 1, 21);
    if (fwtest::UsingPostgres()) {
        // The trigger fires between the invoice's insert and the marking of its lines, inside the
        // same transaction. It is made after note 171 is invoiced, so that run goes undisturbed.
        Sql("CREATE FUNCTION fw_prueba_marca() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "UPDATE LALBARAN SET NumeroFactura = 999 WHERE NumeroAlbaran = 172 AND Linea = 2; RETURN NEW; END $$");
        Sql("CREATE TRIGGER fw_prueba_marca AFTER INSERT ON FACTURA FOR EACH ROW EXECUTE FUNCTION fw_prueba_marca()");
    } else {
        Sql("CREATE TRIGGER fw_prueba_marca AFTER INSERT ON FACTURA BEGIN UPDATE LALBARAN SET NumeroFactura = 999 "
            "WHERE NumeroAlbaran = 172 AND Linea = 2; END");
    }
    Responder({});
    // 171 kept 500001, so this run tries 500002, the number the message names together with the
    // note and the line.
    EXPECT_EQ(fac.FacturacionAutomatica(172, msg), 0);
    EXPECT_EQ(msg, QStringLiteral("Error: ¡El albarán 172 no ha podido ser marcado con la factura 500002! Motivo: la "
                                  "línea 2 ya está facturada."));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFactura > 500001"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = 172 AND NumeroFactura <> 0"), "0");
}
