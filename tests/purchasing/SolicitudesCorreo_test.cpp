// Material requests: their printout, their global state from their lines,
// a line put back by the order it lost; orders and requests mailed as PDF
// to a loopback SMTP sink, the temporary folder left empty.
#include "purchasing/TfCCOMLDOC.h"
#include "purchasing/TfCCOMLDSO.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tests/purchasing/ListadosComprasFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QLineEdit>

namespace {

// Exercises the material request printout, the state calculation and the mailing of orders and
// requests against rows the tests insert themselves. SetUp adds a private temporary base, a user
// and two print templates to the base fixture, so the later prints have a known layout whose text
// can be compared line by line. The mail tests start a sink, store its port in the mail
// configuration, call the module and then read the captured messages back as JSON. Dialogs are
// recorded rather than shown, so Limpiar comes before a step whose messages are checked exactly,
// and Responder supplies the answer before the call that asks.
class SolicitudesCorreoTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so without this test the
        // lines below would run on a fixture that was not prepared.
        if (IsSkipped())
            return;
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de compras");
        // The received PDF is later written to carpeta itself, outside tmp, so it does not count
        // as a leftover.
        temporal = carpeta.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        ConfiguracionPrograma().SetDirectorioTemporalBase(temporal);
        Usuario(QStringLiteral("COMPRAS"));
        // Linea prints the running position and LineaRegistro the stored line number: the second
        // line, stored as 20, prints as "2 20".
        Plantilla(QStringLiteral("SOL"), QStringLiteral("Solicitud Material"),
                  QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                                 "Camp=10;10;0;NumeroSolicitud\r\nCamp=40;10;0;Nombre\r\nCamp=100;10;0;NumeroCopias\r\n"
                                 "[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=20;0;0;LineaRegistro\r\n"
                                 "Camp=30;0;80;Descripcion\r\n"));
        Plantilla(QStringLiteral("PED"), QStringLiteral("Pedido Proveedor"),
                  QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                                 "Camp=10;10;0;NumeroPedido\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
                                 "Camp=30;0;80;Descripcion\r\n"));
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it is removed before later tests run. This
        // also happens after a skipped SetUp, where removing an unset variable does nothing.
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        ListadosComprasTest::TearDown();
    }
    void Solicitud(int Numero, int Operario, const QDate& Fecha, const QStringList& Estados)
    {
        Sql("INSERT INTO SOLIMAT (NumeroSolicitud, Fecha, CodigoOperario, Nombre, EstadoGlobal) VALUES (?, ?, ?, ?, "
            "'Aceptada')",
            {Numero, QDateTime(Fecha, QTime(0, 0)), Operario, QStringLiteral("Operario %1").arg(Operario)});
        for (int i = 0; i < Estados.size(); ++i)
            Sql("INSERT INTO LSOLIMAT (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, DescripcionAmpliada, "
                "Cantidad, Estado, NumeroPedido, LineaPedido) VALUES (?, ?, 'A', ?, ?, 1, ?, 9, 9)",
                {Numero, (i + 1) * 10, QStringLiteral("Material %1").arg(i + 1),
                 i == 1 ? QStringLiteral("Ampliada") : QString(), Estados.at(i)});
    }
    // What the run left in its private temporary folder (files and folders).
    static QStringList Temporales()
    {
        // Without NoDotAndDotDot the list would hold "." and ".." and could not be empty. A folder
        // that does not exist also gives an empty list.
        return QDir(ConfiguracionPrograma().DirectorioTemporal()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QString ConfiguracionSmtp(int Puerto) const
    {
        return QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=") + QString::number(Puerto)
               + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=compras@empresa.test");
    }
    QString temporal;
};

TEST_F(SolicitudesCorreoTest, TheRequestPrintoutSelectsByOperatorAndDateAndComposesDescriptions)
{
    auto* form = Abrir<TfCCOMLDSO>("TfCCOMLDSO", "fCCOMLDSO");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Documento de Solicitud de Material");
    // An empty request table: nothing to list.
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"I:No existen datos para listar"});

    Solicitud(1, 5, QDate(2026, 12, 31), {"Aceptada", "Aceptada"});
    // 12000 % 10000 is 2000, above the operator limit of 1000, while the date is in range. Request
    // 3 is the reverse, a valid operator but one day too early, so each filter is proved on its
    // own.
    Solicitud(2, 12000 % 10000, QDate(2026, 3, 1), {"Aceptada"});
    Solicitud(3, 5, QDate(2025, 12, 31), {"Aceptada"});
    form->DesdeFechaSolicitud->setText("01/01/2026");
    form->HastaFechaSolicitud->setText("31/12/2026");
    form->DesdeOperario->setText("0");
    form->HastaOperario->setText("1000");
    // Request 1 dated on the to-date is in; 2 (operator 2000) and 3 (last
    // year) are not. One copy each; the second line's extended text follows
    // its description.
    const QStringList lineas = Lineas(Listar(form));
    EXPECT_EQ(lineas, (QStringList{"1 Operario 5 1", "1 10 Material 1", "2 20 Material 2", "Ampliada"}))
        << Lista(lineas);
    // The other three limits keep their valid values, so the one message can only come from this
    // field.
    form->DesdeOperario->setText("x");
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Desde Operario es incorrecto! Repita por favor."});
}

TEST_F(SolicitudesCorreoTest, ARequestTakesItsStateFromItsLines)
{
    // One "Cursada" line decides the request, "Denegada" needs every line denied, and other mixes
    // or no lines at all give "Aceptada".
    const struct {
        int Numero;
        QStringList Lineas;
        const char* Global;
    } casos[] = {
        {1, {"Cursada", "Denegada"}, "Cursada"},
        {2, {"Denegada", "Denegada"}, "Denegada"},
        {3, {"Aceptada", "Pendiente"}, "Aceptada"},
        {4, {}, "Aceptada"},
    };
    for (const auto& c : casos) {
        Solicitud(c.Numero, 1, QDate(2026, 6, 1), c.Lineas);
        // Solicitud already wrote "Aceptada", so without blanking it cases 3 and 4 would pass even
        // if nothing were written.
        Sql("UPDATE SOLIMAT SET EstadoGlobal = '' WHERE NumeroSolicitud = ?", {c.Numero});
        EXPECT_TRUE(mdc->AsignaEstadoSolicitudMaterial(c.Numero)) << c.Numero;
        EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM SOLIMAT WHERE NumeroSolicitud = ?", {c.Numero}), c.Global)
            << c.Numero;
    }
    // A request that does not exist is a failure, but number 0 counts as nothing to do and
    // succeeds.
    EXPECT_FALSE(mdc->AsignaEstadoSolicitudMaterial(99));
    EXPECT_TRUE(mdc->AsignaEstadoSolicitudMaterial(0));

    // The order line made from line 10 of request 3 is deleted: the line is
    // "Cursada" again without its order, and so is the request.
    EXPECT_TRUE(mdc->AsignaEstadoCursadaLSolicitud(3, 10));
    EXPECT_EQ(Consulta("SELECT Estado, NumeroPedido, LineaPedido FROM LSOLIMAT WHERE NumeroSolicitud = 3 AND "
                       "Linea = 10"),
              "Cursada|0|0");
    // The lines are now "Cursada" and "Pendiente", so the header moves from "Aceptada" to
    // "Cursada".
    EXPECT_TRUE(mdc->AsignaEstadoSolicitudMaterial(3));
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM SOLIMAT WHERE NumeroSolicitud = 3"), "Cursada");
    // Unlike a missing request above, a missing line is not a failure.
    EXPECT_TRUE(mdc->AsignaEstadoCursadaLSolicitud(3, 77));

    ProveedorCompras(7);
    Sql("UPDATE PROVEEDR SET Instrucciones = ? WHERE Codigo = 7", {QStringLiteral("FormatoGNEPedido=EDI1\r\nOtra=2")});
    // Only the value of the named key comes back, not the line after it; supplier 8, not created
    // here, gives an empty text.
    EXPECT_EQ(mdc->GetValorInstruccionProveedor(7, "FormatoGNEPedido"), "EDI1");
    EXPECT_EQ(mdc->GetValorInstruccionProveedor(8, "FormatoGNEPedido"), "");
}

TEST_F(SolicitudesCorreoTest, AnOrderGoesToItsSupplierAsAPdfAndLeavesNothingBehind)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"), {ConfiguracionSmtp(sumidero.Puerto())});
    ProveedorCompras(7);
    Sql("UPDATE PROVEEDR SET DirecCorreoElectronico = 'ventas@proveedor.test' WHERE Codigo = 7");
    Pedido(4, 7);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES (4, 1, 'A', "
        "'Arandela', 5, 'Pendiente')");
    Limpiar();
    mdc->EnviarPedidoPorEMail(4);
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    // Fatal on purpose, as first() on an empty list is undefined; the recorded dialogs are printed
    // to explain a missing mail.
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "ventas@proveedor.test");
    const QJsonArray adjuntos = mensajes.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(adjuntos.first().toObject().value("nombre").toString(), "Pedido_4.pdf");
    const QString pdf = carpeta.filePath("recibido.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromBase64(adjuntos.first().toObject().value("datos").toString().toLatin1()));
    // Closing flushes the decoded bytes to disk before TextoPdf opens the same file.
    f.close();
    bool correcto = false;
    EXPECT_EQ(Lineas(TextoPdf(pdf, &correcto)), (QStringList{"4", "1 Arandela"}));
    EXPECT_TRUE(correcto);
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // A supplier without an address: the failure is told and the PDF gone.
    ProveedorCompras(8);
    Pedido(5, 8);
    Limpiar();
    mdc->EnviarPedidoPorEMail(5);
    // The sink keeps its earlier messages, so a count still at 1 means that nothing new arrived.
    EXPECT_EQ(sumidero.Mensajes().size(), 1);
    EXPECT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // A user who may not open the order printout: no word, no mail.
    Usuario(QStringLiteral("SINDERECHO"), QStringLiteral("Listado de Documento de Pedido a Proveedor"));
    Limpiar();
    // Order 4 was mailed successfully above, so only the user's rights can explain the silence.
    mdc->EnviarPedidoPorEMail(4);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(sumidero.Mensajes().size(), 1);
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

TEST_F(SolicitudesCorreoTest, ARequestGoesToTheTypedAddressAndAnEmptyOneSendsNothing)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"), {ConfiguracionSmtp(sumidero.Puerto())});
    Solicitud(6, 1, QDate(2026, 6, 1), {"Aceptada"});
    // An empty answer to the address prompt acts as a cancellation: the prompt is the only dialog,
    // with no error after it.
    Responder({""});
    Limpiar();
    mdc->EnviarSolicitudMaterialPorEMail(6);
    EXPECT_EQ(Mostrados(), QStringList{"P:Introduzca la dirección de Correo Electrónico:"});
    EXPECT_TRUE(sumidero.Mensajes().isEmpty());
    EXPECT_TRUE(Temporales().isEmpty());

    Responder({"almacen@empresa.test"});
    mdc->EnviarSolicitudMaterialPorEMail(6);
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    // The count covers both calls, so 1 also confirms that the empty answer sent nothing.
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "almacen@empresa.test");
    // The space after the 6 keeps a number such as 60 from matching; the rest of the subject is
    // left unchecked.
    EXPECT_TRUE(mensajes.first().value("subject").toString().startsWith("Solicitud Material N.6 "));
    const QJsonArray adjuntos = mensajes.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(adjuntos.first().toObject().value("nombre").toString(), "Solicitud_Material_6.pdf");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

} // namespace
