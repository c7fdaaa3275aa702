// Supplier offers and requests for quotation printed over their templates,
// and mailed to their supplier as PDF to a loopback SMTP sink: the offer's
// totals, composed descriptions and alternative codes, the supplier's own
// templates (the mail's, the resolved offer's suffix), the temporary
// folder left empty and a failed send told.
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfOPROLDOF.h"
#include "purchasing/TfOPROLDSO.h"
#include "purchasing/TfOPROOFER.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tests/purchasing/ListadosComprasFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QLineEdit>

namespace {

// Prints offer 20 of supplier 7, or mails it as a PDF to a local SMTP sink, and compares the text
// of what comes out. The four offer templates share this one body and differ in their code, which
// %1 puts first on the page, so the first printed word tells which template was chosen. Mail tests
// start the sink, store its port in the company's settings and then call the data module or press
// the window's button. Within a test the database rows and the received mails carry over from step
// to step, so the order of the steps matters.
const char* const kPlantillaOferta =
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
    "Text=10;10;0;%1\r\nCamp=40;10;0;NumeroOferta\r\nCamp=60;10;0;TotalOferta;D;#,##0.00\r\n"
    "Camp=100;10;0;NombreTransporte\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=20;0;0;LineaRegistro\r\n"
    "Camp=30;0;60;Descripcion;3\r\nCamp=100;0;0;CodigoAlternativo2\r\nCamp=140;0;0;TextoCantidad\r\n";

class OfertasImpresasTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        // Needs the inic of the inherited SetUp, and is deleted again in TearDown through the
        // global MDOfProveedor.
        mdo = TMDOfProveedor::CrearMDOfProveedor(inic.get());
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de ofertas");
        // A folder of its own below carpeta, so that Temporales sees what mailing leaves and not
        // the PDF files the tests write beside it.
        temporal = carpeta.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        ConfiguracionPrograma().SetDirectorioTemporalBase(temporal);
        Usuario(QStringLiteral("COMPRAS"));
        for (const char* p : {"OFE", "OFEMAIL", "OFEMAILDEN", "OFEMAILACE"})
            Plantilla(QLatin1String(p), QStringLiteral("Oferta Proveedor"),
                      QString::fromLatin1(kPlantillaOferta).arg(QLatin1String(p)));
        Plantilla(QStringLiteral("SOL"), QStringLiteral("Solicitud Oferta"),
                  QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                                 "Camp=10;10;0;NumeroSolicitud\r\nCamp=40;10;0;PersonaContacto\r\n"
                                 "Camp=100;10;0;PlazoEntrega\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
                                 "Camp=20;0;60;Descripcion;2\r\nCamp=100;0;0;CodigoAlternativo\r\n"
                                 "Camp=140;0;0;Destino\r\n"));
        ProveedorCompras(7);
        Sql("UPDATE PROVEEDR SET DirecCorreoElectronico = 'ofertas@proveedor.test', PersonaContacto = 'Ana' "
            "WHERE Codigo = 7");
        Sql("INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (4, 'Transportes Ría')");
        // A gets a master row and Z none, which is how the tests cover a line whose article is
        // unknown.
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        Sql("UPDATE ARTICULO SET CodigoAlternativo = 'ALT-A', UnidadMedida = 'UD' WHERE Codigo = 'A'");
        Oferta(20, "Ofertada");
        // Numbers 5 and 9 leave gaps so that the printed count 1, 2 cannot be taken for the stored
        // line number.
        LineaOferta(20, 5, "A", 10, 12.5, "Ofertada", "");
        LineaOferta(20, 9, "Z", 2, 50, "Ofertada", "Texto ampliado");
    }
    // Closes the windows while the data module still exists, then clears the template suffix,
    // which is global and would reach the next test. The inherited TearDown comes last because it
    // takes down what the rest stands on.
    void TearDown() override
    {
        CerrarArea({"TfOPROLDOF", "TfOPROLDSO"});
        SufijoImpresoOferta().clear();
        delete MDOfProveedor;
        mdo = nullptr;
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        ListadosComprasTest::TearDown();
    }
    void Oferta(int Numero, const char* Estado, int Proveedor = 7)
    {
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, CodigoMoneda, Cambio, EstadoGlobal, Nombre, "
            "RazonSocial, Direccion, CodigoTransporte) VALUES (?, ?, ?, 1, 1, ?, 'Proveedor 7', '', 'Calle 1', 4)",
            {Numero, F(2026, 6, 1), Proveedor, Estado});
    }
    // The amount is plain quantity by price, with no discount, and VAT is fixed at 21 %; the
    // expected totals rest on both.
    void LineaOferta(int Numero, int Linea, const char* Articulo, double Cantidad, double Precio, const char* Estado,
                     const char* Ampliada)
    {
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, "
            "Precio, Importe, PorcentajeIVA, Estado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 21, ?)",
            {Numero, Linea, QLatin1String(Articulo), QStringLiteral("Pieza ") + QLatin1String(Articulo),
             QLatin1String(Ampliada), Cantidad, Precio, Cantidad * Precio, Estado});
    }
    // Replaces the whole text: template names given by an earlier call are gone unless repeated.
    void Instrucciones(const QString& Texto) { Sql("UPDATE PROVEEDR SET Instrucciones = ? WHERE Codigo = 7", {Texto}); }
    // Lists folders as well as files, so an emptied folder left behind would also count.
    static QStringList Temporales()
    {
        return QDir(ConfiguracionPrograma().DirectorioTemporal()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // The port is known once the sink runs, so each mail test builds this text after creating it.
    QString ConfiguracionSmtp(int Puerto) const
    {
        return QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=") + QString::number(Puerto)
               + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=compras@empresa.test");
    }
    // The one attachment of a mail, written to a file; its PDF text lines.
    QStringList Adjunto(const QJsonObject& Mensaje, QString& Nombre)
    {
        const QJsonArray adjuntos = Mensaje.value("adjuntos").toArray();
        EXPECT_EQ(adjuntos.size(), 1);
        // The size check above does not stop the method, and first() needs an element.
        if (adjuntos.isEmpty())
            return {};
        Nombre = adjuntos.first().toObject().value("nombre").toString();
        const QString pdf = carpeta.filePath("recibido.pdf");
        QFile f(pdf);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromBase64(adjuntos.first().toObject().value("datos").toString().toLatin1()));
        // Closed before qpdf and pdftotext open it, so that the buffered bytes are in the file.
        f.close();
        bool correcto = false;
        const QStringList lineas = Lineas(TextoPdf(pdf, &correcto));
        EXPECT_TRUE(correcto) << "qpdf --check refused the PDF";
        return lineas;
    }

    TMDOfProveedor* mdo = nullptr;
    QString temporal;
};

TEST_F(OfertasImpresasTest, TheOfferPrintoutGivesTotalsDescriptionsAndAlternativeCodes)
{
    auto* form = Abrir<TfOPROLDOF>("TfOPROLDOF", "fOPROLDOF");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Documento de Oferta");
    form->DesdeFecha->setText("01/06/2026");
    form->HastaFecha->setText("01/06/2026");
    // 10 × 12.5 + 2 × 50 = 225, 21 % VAT: 272.25. The article's own
    // alternative code; a code not in the master prints itself in neither.
    // The line numbered 1, 2 with its own number beside; an empty extended
    // text leaves the description alone; a quantity without an article has
    // no unit.
    const QStringList lineas = Lineas(Listar(form));
    EXPECT_EQ(lineas, (QStringList{"OFE 20 272,25 Transportes Ría", "1 5 Pieza A ALT-A 10 UD", "2 9 Pieza Z 2",
                                   "Texto ampliado"}))
        << Lista(lineas);
    // The composition of the offer parameters: the extended text alone
    // stands in for an empty one.
    Sql("UPDATE PARAOPRO SET CfgDescripcionOferta = 'DescripcionAmpliada'");
    EXPECT_EQ(Lineas(Listar(form)).value(1), "1 5 Pieza A ALT-A 10 UD");
    // An offer outside the dates: nothing printed.
    form->DesdeFecha->setText("02/06/2026");
    form->HastaFecha->setText("31/12/2026");
    EXPECT_EQ(Listar(form), QString());
    form->DesdeOferta->setText("x");
    // The empty listing before may have shown something; dropping it leaves the message about the
    // offer number alone.
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Desde Oferta es incorrecto! Repita por favor."});
}

TEST_F(OfertasImpresasTest, TheRequestPrintoutPrintsItsLinesAndTheSuppliersContact)
{
    Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, CodigoProveedor, EstadoGlobal, Nombre, PlazoEntrega) VALUES "
        "(30, ?, 7, 'Pendiente', 'Proveedor 7', 'Quince días laborables desde el pedido')",
        {F(2026, 6, 2)});
    Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, Cantidad, Estado, Destino) "
        "VALUES (30, 3, 'A', 'Pieza A', 4, 'Pendiente', 'Línea de montaje norte'), (30, 4, 'NOEXISTE', 'Otra', 1, "
        "'Pendiente', '')");
    auto* form = Abrir<TfOPROLDSO>("TfOPROLDSO", "fOPROLDSO");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Documento de Solicitud");
    form->DesdeFechaSolicitud->setText("01/01/2026");
    form->HastaFechaSolicitud->setText("31/12/2026");
    // The delivery term as long as the request keeps it; an article not in
    // the master leaves its alternative code empty.
    const QStringList lineas = Lineas(Listar(form));
    // Ana comes from the supplier's row, since the request was stored without a contact.
    EXPECT_EQ(lineas, (QStringList{"30 Ana Quince días laborables desde el pedido",
                                   "1 Pieza A ALT-A Línea de montaje norte", "2 Otra"}))
        << Lista(lineas);
}

TEST_F(OfertasImpresasTest, AnOfferGoesToItsSupplierWithTheSuppliersMailTemplateAndLeavesNothingBehind)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"), {ConfiguracionSmtp(sumidero.Puerto())});
    // No template is named for accepted offers; a later step relies on that gap.
    Instrucciones("ImpresoOfertaProveedor=OFE\r\nImpresoOfertaProveedorEMail=OFEMAIL\r\n"
                  "ImpresoOfertaProveedorEMailDenegada=OFEMAILDEN");
    Limpiar();
    EXPECT_TRUE(mdo->EnviarOfertaPorEMail(20));
    // The sink keeps what it has received, so the expected counts grow from 1 to 4 and the newest
    // mail is the last.
    QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "ofertas@proveedor.test");
    QString nombre;
    // An offer not resolved: the mail's template without suffix.
    EXPECT_EQ(Adjunto(mensajes.first(), nombre).value(0), "OFEMAIL 20 272,25 Transportes Ría");
    EXPECT_EQ(nombre, "Oferta_20.pdf");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // Resolved with a refused line: the suffixed mail template.
    Sql("UPDATE OFERTAP SET EstadoGlobal = 'Resuelta' WHERE NumeroOferta = 20");
    Sql("UPDATE LOFERTAP SET Estado = 'Denegada' WHERE NumeroOferta = 20 AND Linea = 9");
    EXPECT_TRUE(mdo->EnviarOfertaPorEMail(20));
    mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 2) << Lista(Mostrados());
    EXPECT_EQ(Adjunto(mensajes.last(), nombre).value(0), "OFEMAILDEN 20 272,25 Transportes Ría");
    // Resolved with every line taken: "Aceptada", which the supplier does
    // not define, so the chosen template prints.
    Sql("UPDATE LOFERTAP SET Estado = 'Aceptada' WHERE NumeroOferta = 20");
    EXPECT_TRUE(mdo->EnviarOfertaPorEMail(20));
    mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 3);
    // With no entry for the suffix the choice falls to ImpresoOfertaProveedor, OFE, and not to the
    // plain mail template OFEMAIL.
    EXPECT_EQ(Adjunto(mensajes.last(), nombre).value(0), "OFE 20 272,25 Transportes Ría");
    // Back to "Ofertada": the suffix an earlier mail left is gone.
    Sql("UPDATE OFERTAP SET EstadoGlobal = 'Ofertada' WHERE NumeroOferta = 20");
    // The lines are still Aceptada and a template for that suffix now exists, so a suffix left
    // over from the mail before would print OFEMAILACE and be noticed.
    Instrucciones("ImpresoOfertaProveedorEMail=OFEMAIL\r\nImpresoOfertaProveedorEMailAceptada=OFEMAILACE");
    EXPECT_TRUE(mdo->EnviarOfertaPorEMail(20));
    mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 4);
    EXPECT_EQ(Adjunto(mensajes.last(), nombre).value(0), "OFEMAIL 20 272,25 Transportes Ría");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // A supplier without an address: the failure is told and the PDF gone.
    ProveedorCompras(8);
    // Offer 21 belongs to supplier 8, for whom no mail address is set here.
    Oferta(21, "Ofertada", 8);
    Limpiar();
    EXPECT_FALSE(mdo->EnviarOfertaPorEMail(21));
    EXPECT_EQ(sumidero.Mensajes().size(), 4);
    EXPECT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // A user who may not open the offer printout: told, nothing sent.
    Usuario(QStringLiteral("SINDERECHO"), QStringLiteral("Listado de Documento de Oferta a Proveedor"));
    Limpiar();
    // Offer 20 was mailed in the steps before, so the user's missing right is what stops it now.
    EXPECT_FALSE(mdo->EnviarOfertaPorEMail(20));
    EXPECT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
    EXPECT_EQ(sumidero.Mensajes().size(), 4);
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

// The offer window's mail button sends the offer it shows, as the data
// module's mail does.
TEST_F(OfertasImpresasTest, TheOfferWindowsMailButtonSendsTheOfferShown)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"), {ConfiguracionSmtp(sumidero.Puerto())});
    Instrucciones("ImpresoOfertaProveedorEMail=OFEMAIL");
    // A second offer as a decoy: its 4 × 12.5 = 50 makes 60.50 with VAT, so mailing it instead of
    // offer 20 would show in the attached total.
    Oferta(22, "Ofertada");
    LineaOferta(22, 1, "A", 4, 12.5, "Ofertada", "");
    // The window has to be registered before Abrir can open it by name.
    RegistrarOfertasProveedor();
    auto* form = Abrir<TfOPROOFER>("TfOPROOFER", "fOPROOFER");
    ASSERT_TRUE(form);
    // Places the window on offer 20, the record the mail button works on.
    ASSERT_TRUE(form->Table1->FindKey({20}));
    Limpiar();
    ASSERT_TRUE(form->pbMailing_EnviarEMail);
    form->pbMailing_EnviarEMail->click();
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "ofertas@proveedor.test");
    QString nombre;
    EXPECT_EQ(Adjunto(mensajes.first(), nombre).value(0), "OFEMAIL 20 272,25 Transportes Ría");
    EXPECT_EQ(nombre, "Oferta_20.pdf");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
    // The TearDown methods do not name this window, so it is closed here, while the data module
    // still exists.
    CerrarArea({"TfOPROOFER"});
}

TEST_F(OfertasImpresasTest, ARequestGoesToItsSupplierAsARequestForQuotation)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"), {ConfiguracionSmtp(sumidero.Puerto())});
    // Stored without delivery term, and its line without destination, so both are missing from the
    // expected text. The test names no template for the supplier either, and SOL is the one
    // request template the fixture stores.
    Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, CodigoProveedor, EstadoGlobal) VALUES (31, ?, 7, "
        "'Pendiente')",
        {F(2026, 6, 2)});
    Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES (31, 1, "
        "'A', 'Pieza A', 4, 'Pendiente')");
    Limpiar();
    EXPECT_TRUE(mdo->EnviarSolicitudPorEMail(31));
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    QString nombre;
    EXPECT_EQ(Adjunto(mensajes.first(), nombre), (QStringList{"31 Ana", "1 Pieza A ALT-A"}));
    EXPECT_EQ(nombre, "Solicitud_Oferta_31.pdf");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

// The offer window's print: the printout opened on the offer, waiting.
TEST_F(OfertasImpresasTest, TheOfferPrintOpensOnTheOfferOrPrintsItAtOnce)
{
    Oferta(22, "Ofertada");
    // False asks for the window to stay open with its limits filled in, not for a printout at
    // once.
    ImprimirOfertaProveedor(22, false);
    QCoreApplication::processEvents();
    auto* listado = area->findChild<TfOPROLDOF*>();
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->DesdeOferta->text(), "22");
    EXPECT_EQ(listado->HastaOferta->text(), "22");
    // The supplier and both dates were not passed in; they come from offer 22 itself.
    EXPECT_EQ(listado->DesdeProveedor->text(), "7");
    EXPECT_EQ(listado->DesdeFecha->text(), "01/06/2026");
    EXPECT_EQ(listado->HastaFecha->text(), "01/06/2026");
    // The preset is back to 0 once the window has taken it, so a later opening does not start on
    // offer 22.
    EXPECT_EQ(SeleccionInicialOfertasProveedor().DesdeOferta, 0);
}

} // namespace
