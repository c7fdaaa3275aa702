// The transport documents' window opened as the user opens it, against the
// fake VRQ service: a new document's defaults, the prior validation and its
// report, the sending after the user's "SI", shipments taken from delivery
// notes, consignment notes and purchase orders, a shipment typed into the
// grid column after column with the driver's keys, the deletion (at the service
// first when the document was sent) and the printing of the service's PDF.
#include "app/RegistroPrograma.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "tax/vrq/TfFACTFDCA.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/tax/VRQFixture.h"
#include "tools/ServiciosHerramientas.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>
#include <utility>

namespace tfFACTFDCATest {

// The search dialog answering the table asked for and the key given.
class TBusquedaDocumentoAux : public IServiciosBusqueda {
public:
    // The key is fixed when the dialog is made and returned by each search, as if the user had
    // picked that row.
    explicit TBusquedaDocumentoAux(QStringList Clave) : fClave(std::move(Clave)) { }
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString&, const QString&) override
    {
        // Noted so that a test can check which table was searched, and how often.
        Tablas << Tabla;
        return fClave;
    }
    QStringList Tablas;

private:
    QStringList fClave;
};

// Each test starts with the window open on document 12, which is complete and not yet sent, beside
// a loopback server, the company's data and carrier 3. The tests call the window's handlers or
// type into it, then check the stored rows, the messages shown and the requests the server
// received.
class TfFACTFDCATest : public ProgramasEnAreaTest<VRQTest> {
protected:
    // The order matters: the base makes the database and the server, then come configuration,
    // modules and tables, then the rows, and the window last, so that it opens on data already
    // there.
    void SetUp() override
    {
        VRQTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so this one must stop by
        // itself before using what was not made.
        if (IsSkipped())
            return;
        // The address in the configuration ends in /vura, which is why the requests checked below
        // have paths that begin with it.
        ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(QStringLiteral("CfgTransporte"),
                                                         QStringLiteral("[VuRA]\r\nURL=") + servidor->Base()
                                                             + QStringLiteral("/vura\r\nCompanyId=vura-77\r\n")));
        // These are the values a new document takes for its shipper, and a consignment note for
        // its place of origin.
        Paragene(QStringLiteral("Direccion = 'Calle Mayor 1', CodigoPostal = '48001', Poblacion = 'Bilbao', "
                                "Provincia = 'Bizkaia'"));
        RegistrarModulosPrograma();
        // Creates the global MDPedidos, which TearDown deletes.
        TMDPedidos::CrearMDPedidos(inic.get());
        // A table the base fixture has already made is left as it is; the rest are created here,
        // and the name in the message tells which one failed.
        for (const char* t : {"AVISO", "PARAGSAT", "CONTINS", "RELACION", "PARTEF", "PARTMATF", "ORDENF", "OPERARIO",
                              "UDADEXT", "LENTRADA", "PARAFABR", "CLIEARTR"})
            if (!modulo->ExisteTabla(QLatin1String(t))) {
                ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0)) << t;
            }
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // The program's registration put its own door: the reports shown are
        // caught again.
        PuertaPantallasPrueba().OnMostrarDetalle = [this](const QString& Titulo, const QString& Texto, const QString&) {
            // Title and text are added together, so the same position in both lists is the same
            // report.
            detalles << Titulo;
            informes << Texto;
        };
        // An ASSERT that fails inside a called function leaves just that function; the macro
        // around it stops SetUp as well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1100, 760));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // A sendable document with two shipments.
        Sql("INSERT INTO VURA (NumeroDocumento, Id, NombreCargador, DireccionCargador, CIFCargador, "
            "NombreTransportista, CIFTransportista, MatriculaVehiculo, MatriculaRemolque, MatriculaSemiRemolque, "
            "FechaTransporte, CanalNotificacion, DireccionNotificacion, NombreNotificacion, Logo) VALUES "
            "(12, '', 'Fábrica S.A.', 'Calle Mayor 1', 'B00000034', 'Transportes Norte', 'A11111119', '1234ABC', "
            "'', '', ?, '0', 'aviso@example.com', 'Recepción', 'NO')",
            {QDateTime(QDate(2026, 12, 18), QTime(0, 0))});
        // One shipment gives its weight and the other, with weight 0, an alternative magnitude:
        // either is enough to be valid. The auxiliary numbers 7 and 9 are what the validation
        // report later names.
        Sql("INSERT INTO LDECA (NumeroDocumento, TipoDocumentoAux, NumeroDocumentoAux, LugarOrigenEnvio, "
            "LugarDestinoEnvio, Peso, MagnitudAlternativa, NumeroBultos, NaturalezaMercancia) VALUES "
            "(12, 'Albaran', 7, 'Bilbao', 'León', 1250.5, '', 3, 'Piezas'), "
            "(12, 'Compras', 9, 'Irún', 'Vigo', 0, '2 m3', 0, 'Palés')");
        // The carrier's channel is left empty on purpose, to see a document made from it receive
        // 0.
        Sql("INSERT INTO TRANSPRT (Codigo, Nombre, CIF, MatriculaVehiculo, PermisoCirculacionEspecial, "
            "CanalNotificacion, DireccionNotificacion, NombreNotificacion) VALUES "
            "(3, 'Transportes Sur', 'A11111119', '9999ZZZ', 'PE-1', '', 'sur@example.com', 'Tráfico')");
        form = Abrir<TfFACTFDCA>("TfFACTFDCA", "fFACTFDCA");
        ASSERT_TRUE(form);
        // The tests rely on 12 being the current row; those that need another document move there
        // themselves.
        ASSERT_TRUE(form->Table1->FindKey({12}));
        // What the opening asked or showed is dropped, so that the tests count their own requests
        // and messages.
        servidor->OlvidarPeticiones();
        detalles.clear();
        informes.clear();
        Limpiar();
    }
    void TearDown() override
    {
        // After a skip nothing of this was made, and MDPedidos must not be touched.
        if (!IsSkipped()) {
            // The test door is shared, and these functions may hold references to a test's local
            // variables, so they are removed before another test could call them.
            PuertaPantallasPrueba().OnDialogoImpresion = nullptr;
            PuertaPantallasPrueba().OnSeleccionOpciones = nullptr;
            PuertaPantallasPrueba().Busqueda.reset();
            // The windows are closed before the orders module is deleted, and both before the base
            // takes down what they stand on. TfFACTALBA is named for the one test that opens it.
            CerrarArea({"TfFACTFDCA", "TfFACTALBA"});
            delete MDPedidos;
        }
        VRQTest::TearDown();
    }
    // Reads the window's current row, including values not yet stored; the tests use Consulta when
    // they want what the database holds.
    QString Campo(const char* Nombre) { return form->Table1->FieldByName(QLatin1String(Nombre))->AsString(); }
    void Responde(int Codigo, const QByteArray& Cuerpo, const QByteArray& Tipo = "application/json")
    {
        // The code and texts are captured by copy because the function is called later, when this
        // one has returned. The same answer serves all requests until another is set.
        ResponderServicio([=](const fwtest::TPeticionHTTPPrueba&) {
            fwtest::TRespuestaHTTPPrueba r{Codigo, Cuerpo};
            r.Tipo = Tipo;
            return r;
        });
    }
    // How many times a text stands in the last report shown.
    int VecesEnInforme(const QString& Texto) const
    {
        // Without a report the count is 0, the same as for a report that lacks the text, so the
        // tests check that a report exists before they count.
        return informes.isEmpty() ? 0 : static_cast<int>(informes.last().count(Texto));
    }

    // Set by SetUp and closed by name in CerrarArea, so no test deletes it.
    TfFACTFDCA* form = nullptr;
};

TEST_F(TfFACTFDCATest, ANewDocumentHasTheCompanyAsShipperTodayChannelZeroAndNoLogo)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Introducción de documentos VuRA"));
    // Adding leaves the row in insert state with its defaults filled in; nothing is in VURA until
    // the ✓ handler is called below.
    form->AgregarClick();
    ASSERT_EQ(form->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    // The next number after the highest stored one, 12.
    EXPECT_EQ(Campo("NumeroDocumento"), "13");
    EXPECT_EQ(Campo("NombreCargador"), "Fábrica S.A.");
    // Street on the first line, then postcode, town and province on the second, built from the
    // company's data set in SetUp.
    EXPECT_EQ(Campo("DireccionCargador"), "Calle Mayor 1\r\n48001 - Bilbao (Bizkaia)");
    EXPECT_EQ(Campo("CIFCargador"), "B00000034");
    // Compared by date alone, so a time of day in either value does not matter.
    EXPECT_EQ(form->Table1->FieldByName(QStringLiteral("FechaTransporte"))->AsDateTime().date(),
              TModuloDatosModulo::Hoy().date());
    EXPECT_EQ(Campo("CanalNotificacion"), "0");
    EXPECT_EQ(Campo("Logo"), "NO");
    EXPECT_EQ(TfFACTFDCA::TextoCanal(QStringLiteral("0")), "Email");
    EXPECT_EQ(TfFACTFDCA::TextoCanal(QStringLiteral("2")), "WhatsApp");
    // A code outside the known ones gives an empty text, not an error.
    EXPECT_EQ(TfFACTFDCA::TextoCanal(QStringLiteral("7")), "");
    form->pbConformeClick();
    // Read through SQL, so the check is on the stored row and not on what the window still holds.
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, NombreCargador, CanalNotificacion, Logo FROM VURA WHERE "
                       "NumeroDocumento = 13"),
              "13|Fábrica S.A.|0|NO");
    // A header being edited is not validated.
    form->Table1->Edit();
    Limpiar();
    form->pbValidarClick();
    // The whole list is compared: an unsaved header gets this one notice and no finding about its
    // content.
    EXPECT_EQ(Mostrados(), QStringList{"A:Debe guardar los datos antes de validarlos"});
    // Leaves the edit, so that the window is not closed with a change pending.
    form->pbCancelarClick();
}

TEST_F(TfFACTFDCATest, ThePriorValidationReportsEachFindingAndAValidDocumentIsSaidSo)
{
    form->pbValidarClick();
    // A valid document is told by a message; the report window is kept for findings.
    EXPECT_TRUE(Mostrados().contains("I:El documento es válido")) << Lista(Mostrados());
    EXPECT_TRUE(informes.isEmpty());

    // Two shipments without weight nor magnitude: each named once.
    Sql("UPDATE LDECA SET Peso = 0, MagnitudAlternativa = ''");
    Sql("UPDATE VURA SET NombreCargador = '', MatriculaRemolque = 'R-1' WHERE NumeroDocumento = 12");
    // The rows were changed behind the window's back, so it must read them again before
    // validating.
    form->pbRefrescarClick();
    Limpiar();
    form->pbValidarClick();
    EXPECT_FALSE(Mostrados().contains("I:El documento es válido"));
    // Checked with ASSERT because last() below must not be called on an empty list.
    ASSERT_EQ(detalles.size(), 1);
    EXPECT_EQ(detalles.last(), "Informe de validación previa del documento VuRA");
    // Counting, instead of just searching, also catches a finding written twice, for instance once
    // per shipment for a fault of the header.
    EXPECT_EQ(VecesEnInforme("Los datos del Cargador son obligatorios."), 1) << informes.last().toStdString();
    EXPECT_EQ(VecesEnInforme("Las matrículas de Remolque y SemiRemolque deben ser informadas ambas o ninguna."), 1);
    EXPECT_EQ(VecesEnInforme("Debe indicar el Peso o la Magnitud Alternativa (Documento Aux. N.7)."), 1);
    EXPECT_EQ(VecesEnInforme("Debe indicar el Peso o la Magnitud Alternativa (Documento Aux. N.9)."), 1);
    // A weight of 0 is missing, not negative, so it must not bring this second finding.
    EXPECT_EQ(VecesEnInforme("El valor del Peso no puede ser negativo"), 0);

    // Not sendable while it fails: nothing asked, nothing sent.
    Responder({"SI"});
    form->pbEnviar_VRQClick();
    EXPECT_FALSE(Mostrados().contains("C:¿Enviar el documento VuRA al servicio de VRQ?"));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
}

TEST_F(TfFACTFDCATest, AMissingLogoIsAWarningThatStopsTheSending)
{
    Sql("UPDATE VURA SET Logo = 'SI' WHERE NumeroDocumento = 12");
    form->pbRefrescarClick();
    // Removed in case the working folder holds one, as the finding depends on the file being
    // absent while the document asks for a logo.
    QFile::remove(QDir(ConfiguracionPrograma().DirectorioTrabajo()).filePath("LOGO.BMP"));
    Responder({"SI"});
    form->pbEnviar_VRQClick();
    ASSERT_EQ(detalles.size(), 1);
    EXPECT_EQ(VecesEnInforme("El Logotipo de la empresa no existe (LOGO.BMP)."), 1) << informes.last().toStdString();
    EXPECT_FALSE(Mostrados().contains("C:¿Enviar el documento VuRA al servicio de VRQ?"));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // Still empty: a sending that was stopped must not mark the document as sent.
    EXPECT_EQ(Consulta("SELECT Id FROM VURA WHERE NumeroDocumento = 12"), "");
}

TEST_F(TfFACTFDCATest, SendingAsksFirstAndOnceSentTheSameButtonOffersTheUpdate)
{
    // The service's reply to a creation: the id is what the window must keep, since later calls
    // are addressed with it.
    Responde(201, R"({"id":"doc-5001","pdfUrl":"https://vrq.example/pdf/5001.pdf"})");
    // The validation's information takes the first answer, the question the
    // second.
    Responder({"", "NO"});
    form->pbEnviar_VRQClick();
    EXPECT_TRUE(Mostrados().contains("C:¿Enviar el documento VuRA al servicio de VRQ?")) << Lista(Mostrados());
    EXPECT_TRUE(servidor->Peticiones().isEmpty());

    // The validation is run again at each press, so its message takes the empty answer here too.
    Responder({"", "SI"});
    form->pbEnviar_VRQClick();
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(servidor->Peticiones().at(0).Metodo, "POST");
    EXPECT_EQ(servidor->Peticiones().at(0).Ruta, "/vura");
    // The weight goes as a JSON number with a decimal point, not in the comma form the grid shows.
    EXPECT_TRUE(servidor->Peticiones().at(0).Cuerpo.contains(R"("weightKg":1250.5)"))
        << servidor->Peticiones().at(0).Cuerpo.toStdString();
    // The window's own row already has the id, without a refresh by the test.
    EXPECT_EQ(Campo("Id"), "doc-5001");

    Limpiar();
    servidor->OlvidarPeticiones();
    // With an id stored, the button asks about an update instead of a first sending; answered NO,
    // it must send nothing.
    Responder({"", "NO"});
    form->pbEnviar_VRQClick();
    EXPECT_TRUE(Mostrados().contains("C:El documento VuRA ya ha sido enviado al servicio de VRQ, ¿Desea actualizarlo?"))
        << Lista(Mostrados());
    EXPECT_TRUE(servidor->Peticiones().isEmpty());

    // The notification sent again, and the service's refusal shown.
    Responde(400, R"({"title":"Bad Request","status":400,"errors":[{"field":"recipient","message":"unknown"}]})");
    form->pbEnviar2_NotificacionClick();
    // The resending is addressed with the id from the first answer, which joins the two calls.
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(servidor->Peticiones().at(0).Ruta, "/vura/doc-5001/resend-notification");
    ASSERT_FALSE(informes.isEmpty());
    // The detail inside the errors list reaches the user, not just the general title of the
    // refusal.
    EXPECT_TRUE(informes.last().contains("unknown")) << informes.last().toStdString();
}

TEST_F(TfFACTFDCATest, AuxiliaryDocumentsBecomeShipmentsWithTheirValues)
{
    // The note names carrier 3, but it is added to a document that already has its own header;
    // what is checked here is the shipment.
    Sql("INSERT INTO ALBACOP (NumeroAlbaran, Fecha, CodigoTransporte, Nombre, Direccion, CodigoPostal, Poblacion, "
        "Provincia) VALUES (5, ?, 3, 'Cliente Uno', 'Calle 2', '28001', 'Madrid', 'Madrid')",
        {QDateTime(QDate(2026, 12, 1), QTime(0, 0))});
    // The first line has no description, so the goods must come from the second: Tornillos.
    Sql("INSERT INTO LALBACOP (NumeroAlbaran, Linea, Descripcion) VALUES (5, 1, ''), (5, 2, 'Tornillos')");
    // A consignment note: no weight nor packages.
    form->AgregarDocumentoAux(QStringLiteral("5"), QStringLiteral("AgregarDocumentoAux,Consignacion"));
    // The company is the origin and the note's customer the destination, each put together as
    // name, street, postcode, town and province.
    EXPECT_EQ(Consulta("SELECT LugarOrigenEnvio, LugarDestinoEnvio, NaturalezaMercancia, Peso, NumeroBultos FROM LDECA "
                       "WHERE NumeroDocumento = 12 AND TipoDocumentoAux = 'Consignacion' AND NumeroDocumentoAux = 5"),
              "Fábrica S.A., Calle Mayor 1, 48001 - Bilbao (Bizkaia)|Cliente Uno, Calle 2, 28001 - Madrid "
              "(Madrid)|Tornillos|0|0");
    // The new line has been stored and not left open in the grid's table.
    EXPECT_EQ(form->Table2->State(), fw::dataset::TDataSetState::dsBrowse);

    // The import button: the kind chosen, "NO" to a new document, the
    // number from the kind's search; already there, the line is refused.
    PuertaPantallasPrueba().OnSeleccionOpciones = [](const QString& Parametros, const QString&) {
        return Parametros == QLatin1String("Titulo=Tipo de Documento Auxiliar") ? QStringLiteral("Consignacion")
                                                                                : QString();
    };
    auto busqueda = std::make_unique<TBusquedaDocumentoAux>(QStringList{QStringLiteral("5")});
    // The door takes ownership in the move below, so a plain pointer is kept to read what was
    // searched. It is valid until the door's Busqueda is reset.
    TBusquedaDocumentoAux* buscada = busqueda.get();
    PuertaPantallasPrueba().Busqueda = std::move(busqueda);
    Limpiar();
    Responder({"NO"});
    form->pbImportar_DocumentoAuxClick();
    EXPECT_TRUE(Mostrados().contains("C:¿Desea crear un nuevo documento VuRA? (Si responde NO, el documento auxiliar "
                                     "se agregará al documento VuRA actual)"))
        << Lista(Mostrados());
    // One search, in the table that belongs to consignment notes.
    EXPECT_EQ(buscada->Tablas, QStringList{"ALBACOP"});
    // Two stored shipments and the note added above make 3; the second import of the same note
    // adds none, and with "NO" no header was created either.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LDECA WHERE NumeroDocumento = 12"), "3");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM VURA"), "1");
    PuertaPantallasPrueba().Busqueda.reset();

    // A purchase order without document: a new one with the order's
    // carrier (an empty channel is 0) and the order its one shipment.
    Sql("INSERT INTO PEDIDOC (NumeroPedido, Fecha, CodigoTransporte, Nombre, Direccion, CodigoPostal, Poblacion, "
        "Provincia) VALUES (7, ?, 3, 'Proveedor Siete', 'Polígono 3', '01001', 'Vitoria', 'Araba')",
        {QDateTime(QDate(2026, 12, 2), QTime(0, 0))});
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion) VALUES (7, 1, 'A', 'Chapa')");
    form->AgregarDocumentoAux(QStringLiteral("7"), QStringLiteral("NuevoVuRA,Compras"));
    // The carrier's data are copied from TRANSPRT into the header, while shipper and logo come
    // from the defaults of a new document.
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, NombreTransportista, CIFTransportista, MatriculaVehiculo, "
                       "PermisoCirculacionEspecial, CanalNotificacion, DireccionNotificacion, NombreNotificacion, "
                       "NombreCargador, Logo FROM VURA WHERE NumeroDocumento = 13"),
              "13|Transportes Sur|A11111119|9999ZZZ|PE-1|0|sur@example.com|Tráfico|Fábrica S.A.|NO");
    EXPECT_EQ(Consulta("SELECT TipoDocumentoAux, NumeroDocumentoAux, NaturalezaMercancia FROM LDECA WHERE "
                       "NumeroDocumento = 13"),
              "Compras|7|Chapa");
    // The window moves on to the document just made.
    EXPECT_EQ(Campo("NumeroDocumento"), "13");

    // A line naming nothing is refused by its checks.
    form->Table2->Append();
    Limpiar();
    EXPECT_FALSE(form->ValidarLineaVuRA(QStringLiteral("NumeroDocumentoAux")));
    EXPECT_TRUE(Mostrados().contains("A:¡El Número de Documento Auxiliar es un dato obligatorio!"))
        << Lista(Mostrados());
    // With a number given, the first check passes and the next one, that the document exists, is
    // reached.
    form->Table2->FieldByName(QStringLiteral("NumeroDocumentoAux"))->SetAsInteger(99);
    Limpiar();
    EXPECT_FALSE(form->ValidarLineaVuRA(QStringLiteral("NumeroDocumentoAux")));
    EXPECT_TRUE(Mostrados().contains("A:¡El documento auxiliar N. 99 no existe!")) << Lista(Mostrados());
    // Drops the half-made line, so that closing the window does not meet it.
    form->pbCancelarClick();
}

// A shipment typed as the user types it into the document's grid: a new line
// started by the down arrow below the stored ones, each column in the order
// Tab takes, ✓ clicked, the line read back from LDECA. The kind is typed
// into its list, and the places and the goods the consignment note proposes
// once its number is left are typed over: what was typed is what is stored.
// Then a stored line's weight typed anew and kept.
TEST_F(TfFACTFDCATest, AShipmentTypedColumnAfterColumnIsStoredAsTyped)
{
    using C = fwtest::TConductorVentana;
    Sql("INSERT INTO ALBACOP (NumeroAlbaran, Fecha, CodigoTransporte, Nombre, Direccion, CodigoPostal, Poblacion, "
        "Provincia) VALUES (5, ?, 3, 'Cliente Uno', 'Calle 2', '28001', 'Madrid', 'Madrid')",
        {QDateTime(QDate(2026, 12, 1), QTime(0, 0))});
    Sql("INSERT INTO LALBACOP (NumeroAlbaran, Linea, Descripcion) VALUES (5, 1, 'Tornillos')");
    // The keys go to the active window, so this one must have the focus before anything is typed.
    C::Activar(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    // With two rows, row 1 is the last one, and the down arrow from there starts a new line
    // instead of moving to a stored one.
    ASSERT_EQ(rejilla->model()->rowCount(), 2);
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("NaturalezaMercancia"), 1));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
    // Checked before typing: in browse state the texts would overwrite a stored shipment.
    ASSERT_EQ(form->Table2->State(), fw::dataset::TDataSetState::dsInsert) << Lista(Mostrados());
    C::Procesar();
    // The order is the one Tab follows, so it cannot be changed here alone. The number comes
    // before the places and goods because leaving it fills in the proposals, which must then be
    // typed over. Decimals are typed with a comma.
    const QList<QPair<QString, QString>> columnas{
        {QStringLiteral("TipoDocumentoAux"), QStringLiteral("Consignacion")},
        {QStringLiteral("NumeroDocumentoAux"), QStringLiteral("5")},
        {QStringLiteral("LugarOrigenEnvio"), QStringLiteral("Muelle 2, Bilbao")},
        {QStringLiteral("LugarDestinoEnvio"), QStringLiteral("Obra Norte, León")},
        {QStringLiteral("NaturalezaMercancia"), QStringLiteral("Tornillería")},
        {QStringLiteral("NumeroBultos"), QStringLiteral("4")},
        {QStringLiteral("Peso"), QStringLiteral("310,5")},
        {QStringLiteral("MagnitudAlternativa"), QStringLiteral("1,5 m3")},
    };
    for (const auto& [campo, valor] : columnas) {
        // Adds the column's name to the message of a failure inside the loop.
        SCOPED_TRACE(campo.toStdString());
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, campo, valor));
        // After the last column there is no Tab: ✓ is clicked right after the typing and must take
        // that text as well.
        if (campo != QLatin1String("MagnitudAlternativa"))
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    }
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // Kept in a variable because the same line is read twice, after the first storing and after
    // the change of weight.
    const char* const linea = "SELECT LugarOrigenEnvio, LugarDestinoEnvio, NaturalezaMercancia, NumeroBultos, Peso, "
                              "MagnitudAlternativa FROM LDECA WHERE NumeroDocumento = 12 AND TipoDocumentoAux = "
                              "'Consignacion' AND NumeroDocumentoAux = 5";
    // Had the note's proposals won, this would give the company's address and Tornillos instead of
    // the typed texts.
    EXPECT_EQ(Consulta(linea), "Muelle 2, Bilbao|Obra Norte, León|Tornillería|4|310,5|1,5 m3");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LDECA WHERE NumeroDocumento = 12"), "3");

    // ✓ went on to a new line: Esc drops it. The stored line's weight typed
    // anew, ✓ with its editor still open.
    if (form->Table2->State() == fw::dataset::TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    // The search below needs the table out of insert state, whichever way ✓ left it.
    ASSERT_EQ(form->Table2->State(), fw::dataset::TDataSetState::dsBrowse);
    ASSERT_TRUE(form->Table2->Locate(QStringLiteral("TipoDocumentoAux;NumeroDocumentoAux"),
                                     QVariantList{QStringLiteral("Consignacion"), 5}));
    // The row is taken from the grid after the search, as the sort order decides where the new
    // shipment stands.
    const int fila = rejilla->FilaActual();
    // A different weight with two decimals, so neither the old 310,5 nor a rounded value could
    // pass.
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Peso"), QStringLiteral("295,25"), fila));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // The weight alone has changed; a single-column edit must leave the rest of the line as typed.
    EXPECT_EQ(Consulta(linea), "Muelle 2, Bilbao|Obra Norte, León|Tornillería|4|295,25|1,5 m3");
}

TEST_F(TfFACTFDCATest, DeletingANeverSentDocumentCallsNoServiceAndARefusalKeepsTheRow)
{
    Responder({"SI"});
    form->Eliminar1Click();
    // With an empty Id the service has nothing to delete, so one "SI" is enough to remove the
    // header with its lines.
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM VURA WHERE NumeroDocumento = 12"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LDECA WHERE NumeroDocumento = 12"), "0");

    // A sent document the service refuses to delete stays, lines and all.
    Sql("INSERT INTO VURA (NumeroDocumento, Id, NombreCargador, DireccionCargador, CIFCargador, NombreTransportista, "
        "CIFTransportista, MatriculaVehiculo, FechaTransporte, CanalNotificacion, DireccionNotificacion) VALUES "
        "(20, 'doc-20', 'Fábrica S.A.', 'Calle Mayor 1', 'B00000034', 'T', 'A11111119', '1234ABC', ?, '0', "
        "'a@example.com')",
        {QDateTime(QDate(2026, 12, 18), QTime(0, 0))});
    Sql("INSERT INTO LDECA (NumeroDocumento, TipoDocumentoAux, NumeroDocumentoAux, LugarOrigenEnvio, "
        "LugarDestinoEnvio, Peso, NaturalezaMercancia) VALUES (20, 'Albaran', 7, 'A', 'B', 10, 'Piezas')");
    // The row was put in with SQL; without reading again, the search for 20 would not find it.
    form->pbRefrescarClick();
    ASSERT_TRUE(form->Table1->FindKey({20}));
    Responde(409, R"({"title":"Conflict","status":409})");
    Limpiar();
    Responder({"SI"});
    form->Eliminar1Click();
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(servidor->Peticiones().at(0).Metodo, "DELETE");
    EXPECT_EQ(servidor->Peticiones().at(0).Ruta, "/vura/doc-20");
    // The local rows depend on the service's answer: after a 409 the header and its shipment both
    // stay.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM VURA WHERE NumeroDocumento = 20"), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LDECA WHERE NumeroDocumento = 20"), "1");
    ASSERT_FALSE(informes.isEmpty());
    EXPECT_TRUE(informes.last().contains("Conflict")) << informes.last().toStdString();

    // Confirmed by the service (204): the row goes.
    servidor->OlvidarPeticiones();
    // The answer to a deletion has no body, and the empty text must not be taken for a failure.
    // The window still stands on 20, since the refusal kept the row.
    Responde(204, QByteArray());
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM VURA WHERE NumeroDocumento = 20"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LDECA WHERE NumeroDocumento = 20"), "0");
}

TEST_F(TfFACTFDCATest, PrintingTakesTheServicesPdfOnlyFromAnHttpLink)
{
    // Not sent: no PDF yet.
    form->pbImprimirClick();
    // Without an Id the button stops at this notice and does not look for a link.
    EXPECT_EQ(Mostrados(),
              QStringList{"A:El documento VuRA no se ha enviado al servicio de VRQ. Aún no se dispone de PDF."});

    // Marked as sent through SQL, so no request is made for it. The link is kept apart in
    // VARUZUZO, under the table's name, the document number as text and the name pdfURL.
    Sql("UPDATE VURA SET Id = 'doc-12' WHERE NumeroDocumento = 12");
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('VURA', '12', 'pdfURL', "
        "'ftp://vrq.example/12.pdf')");
    form->pbRefrescarClick();
    Limpiar();
    form->pbImprimirClick();
    // An ftp address is treated as if there were no link, and nothing is downloaded.
    EXPECT_EQ(Mostrados(), QStringList{"A:No se ha encontrado el enlace al PDF del documento VuRA."});
    EXPECT_TRUE(servidor->Peticiones().isEmpty());

    // The service's PDF, downloaded and printed on the printer chosen.
    QTemporaryDir carpeta;
    const QString origen = carpeta.filePath("origen.pdf");
    {
        // The inner block ends the painter and then the writer, which completes the PDF before it
        // is read back below.
        QPdfWriter pdf(origen);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&pdf);
        p.drawText(QPointF(300, 300), "Documento de control VuRA 12");
    }
    QFile f(origen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The content is copied into the answer, so the file itself is not needed by the server.
    Responde(200, f.readAll(), "application/pdf");
    // The window is not refreshed after this change: the link is looked up at the time of
    // printing.
    Sql("UPDATE VARUZUZO SET Ubicacion = ? WHERE NombreTabla = 'VURA'", {servidor->Base() + "/pdf/12.pdf"});
    const QString salida = carpeta.filePath("impreso.pdf");
    // Plays the user's choice in the print dialog: the output goes to a PDF file that can be
    // examined, and true accepts the dialog.
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& Impresora, int) {
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(salida);
        return true;
    };
    Limpiar();
    form->pbImprimirClick();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(servidor->Peticiones().at(0).Metodo, "GET");
    EXPECT_EQ(servidor->Peticiones().at(0).Ruta, "/pdf/12.pdf");
    ASSERT_TRUE(QFile::exists(salida));
    QProcess texto;
    // Needs the pdftotext program on the machine; if it cannot start, the wait below returns false
    // and the test fails. The dash sends the text to standard output.
    texto.start(QStringLiteral("pdftotext"), {salida, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    // The words can be found just if the printed page still holds text and is not a mere picture
    // of it.
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains("Documento de control VuRA 12"));
    // The downloaded copy does not stay behind.
    EXPECT_TRUE(QDir(ConfiguracionPrograma().DirectorioTemporal())
                    .entryList({QStringLiteral("*_VuRA12.pdf")}, QDir::Files)
                    .isEmpty());

    // A link the service no longer serves.
    Responde(404, "no");
    Limpiar();
    form->pbImprimirClick();
    // The notice gives the HTTP code with its reason, and no page is printed from the answer's
    // body.
    EXPECT_EQ(Mostrados(), QStringList{"A:No se ha podido descargar el PDF del documento VuRA (404 Not Found)."});
}

// The delivery note's VuRA button: a note without document is offered one,
// made with the note's carrier and the note as its shipment; a note with one
// opens it.
TEST_F(TfFACTFDCATest, TheDeliveryNoteButtonMakesOrOpensTheNotesDocument)
{
    Nota(40);
    // The note gets what its document will need: the carrier for the header, and weight, packages
    // and place for the shipment.
    Sql("UPDATE ALBARAN SET CodigoTransporte = 3, PesoBruto = 820.25, NumeroBultos = 4, Poblacion = 'Irún', "
        "Provincia = 'Gipuzkoa' WHERE NumeroAlbaran = 40");
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
        "CodigoCliente) VALUES (40, 1, 'A', 'Bridas', 1, 1, 1, 31)");
    auto* albaranes = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(albaranes);
    // Reads the note again, as the delivery notes window must have the values written by SQL.
    albaranes->Table1->Refresh();
    ASSERT_TRUE(albaranes->Table1->FindKey({40}));
    Limpiar();
    Responder({"SI"});
    // The button itself is clicked, not its handler, so its connection is tested too; the events
    // are then let run so that the other window can finish its part.
    albaranes->pb_VuRA->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().contains("C:El documento VuRA aún no existe para este albarán. ¿Desea generarlo ahora?"))
        << Lista(Mostrados());
    // Reached from a note, the window does not offer the import. isVisibleTo tells whether the
    // button itself was hidden, whatever the state of the windows above it.
    EXPECT_FALSE(form->pbImportar_DocumentoAux->isVisibleTo(form));
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, NombreTransportista, MatriculaVehiculo, CanalNotificacion FROM VURA "
                       "WHERE NumeroDocumento = 13"),
              "13|Transportes Sur|9999ZZZ|0");
    EXPECT_EQ(Consulta("SELECT TipoDocumentoAux, NumeroDocumentoAux, NumeroBultos, NaturalezaMercancia FROM LDECA "
                       "WHERE NumeroDocumento = 13"),
              "Albaran|40|4|Bridas");
    // The weight is checked within a range, so the way 820.25 is stored or written out does not
    // matter.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LDECA WHERE NumeroDocumento = 13 AND Peso > 820 AND Peso < 821"), "1");

    // Now the note has its document: opened without a question.
    ASSERT_TRUE(form->Table1->FindKey({12}));
    Limpiar();
    albaranes->pb_VuRA->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Mostrados().contains("C:El documento VuRA aún no existe para este albarán. ¿Desea generarlo ahora?"));
    EXPECT_EQ(Campo("NumeroDocumento"), "13");
}

} // namespace tfFACTFDCATest
