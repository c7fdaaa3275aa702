// The expedition dialog opened from the note window's button in the running
// program: the carrier's template expanded and the transport date and time
// stored on opening, the checks before sending, a shipment booked, refused
// and cancelled, a note without web service recorded and its own labels
// printed, the carrier's service types picked and one kept for the customer.
#include "tests/shipping/ProgramaEnviosFixture.h"

#include "printing/TfVAZEROVE.h"
#include "sales/ExpedicionTransporte.h"
#include "sales/TfFACTALBA.h"
#include "shipping/packing/ExpedicionTransporteEnvios.h"
#include "shipping/packing/TfFACTEXPT.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tfFACTEXPTTest {

// Drives the expedition dialog through the note window's button while lambdas registered for UPS
// play the carrier. SetUp saves the registered routines and puts in others that record the
// parameters or ids they get and write to the note as an accepted request would; TearDown
// registers the saved ones again. Expedicion opens the dialog on note 1234 and runs a test's
// checks inside it, and the tests then read the same note back from the database. The routines,
// the responder and the print hooks are static state shared between tests, so each test's settings
// have to be taken back.
class TfFACTEXPTTest : public ProgramaEnviosTest {
protected:
    void SetUp() override
    {
        ProgramaEnviosTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the carrier's setup.
        if (IsSkipped())
            return;
        guardadas = TMDServiciosWeb::RutinasDe(QStringLiteral("UPS"));
        TRutinasTransportista r;
        // Captures this, so a test can change respuestaCrear between two sends. A non-empty answer
        // is a refusal: it is added to R and the note gets no shipment id. An empty one stores id
        // 1Z99, which the dialog must show afterwards.
        r.Crear = [this](const QString& P, const QString&, QString& R, double, int N) {
            creados << P;
            if (!respuestaCrear.isEmpty()) {
                R += respuestaCrear;
                return;
            }
            TMDServiciosWeb::GrabarExpedicion(N, QStringLiteral("1Z99"), QStringLiteral("TRK1"));
        };
        // Resetting the note is left to the carrier's routine, so the emptied situation a test
        // sees after a cancellation comes from this call.
        r.Eliminar = [this](const QString& Id, const QString&, QString&, int N) {
            eliminados << Id;
            TMDServiciosWeb::ReiniciarExpedicion(N, Id);
        };
        // One service type per line, code and name joined by a dash; the selection screen must
        // receive this text unchanged.
        r.Consultar = [](const QString&, const QString&, QString& R, double, int) {
            R += QStringLiteral("10-Express\r\n20-Economy");
        };
        TMDServiciosWeb::RegistrarTransportista(QStringLiteral("UPS"), r);
        Configuracion(QStringLiteral("TipoServicio=10(Express),20(Economy)"));
    }
    void TearDown() override
    {
        TMDServiciosWeb::RegistrarTransportista(QStringLiteral("UPS"), guardadas);
        TfFACTEXPT::SetResponder({});
        PuertaPantallasPrueba().OnSeleccionOpciones = {};
        TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
        // The hook a test puts here captures that test's local variables by reference; left in
        // place it would refer to variables that no longer exist.
        TfVAZEROVE::DestinoSinDialogo() = nullptr;
        ProgramaEnviosTest::TearDown();
    }
    void Configuracion(const QString& Plantilla, const QString& Extra = QString())
    {
        // Extra stands before the [Plantilla] heading, so its keys belong to [Configuracion]. It
        // needs its own line end, as in "HoraTransporte=08:15\r\n", or the heading would run into
        // its last line.
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=UPS\r\n") + Extra +
                             QStringLiteral("[Plantilla]\r\n") + Plantilla + QStringLiteral("\r\n"));
    }
    // The note window's button pressed on note 1234; Jugar plays the user
    // on the dialog shown.
    void Expedicion(const std::function<void(TfFACTEXPT&)>& Jugar)
    {
        int veces = 0;
        // The responder stands in for the user: it runs Jugar on the dialog and gives mrCancel as
        // the dialog's result. It refers to locals of this call, so it is valid only until
        // Expedicion returns; the next call replaces it and TearDown clears it.
        TfFACTEXPT::SetResponder([&](TfFACTEXPT& D) {
            ++veces;
            Jugar(D);
            return int(TDialogoComun::mrCancel);
        });
        auto* nota = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
        // A fatal assertion here leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(nota);
        ASSERT_TRUE(nota->Table1->Locate(QStringLiteral("NumeroAlbaran"), 1234));
        ASSERT_TRUE(nota->pbTransportar_GenerarExpedicionTransporte);
        nota->pbTransportar_GenerarExpedicionTransporte->click();
        QCoreApplication::processEvents();
        // The checks in Jugar run only if the dialog opens, so without this count a button that
        // did nothing would let them pass unnoticed.
        EXPECT_EQ(veces, 1);
    }
    QString Situacion() { return Valor("SELECT SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").toString(); }
    static bool MensajesVisible(TfFACTEXPT& D)
    {
        return D.PageControl1->isTabVisible(D.PageControl1->indexOf(D.TabSheetMensajes));
    }

    // guardadas holds the UPS routines found by SetUp. creados and eliminados collect what the
    // carrier was asked, in order of the calls.
    TRutinasTransportista guardadas;
    QStringList creados, eliminados;
    QString respuestaCrear;
};

TEST_F(TfFACTEXPTTest, OpeningTheDialogStoresTheTemplatesFirstOptionsAndTheTransportDateAndTime)
{
    // In the second case the names joined by "+" pair up with the values joined by "+": the first
    // option, 10+N(Express), gives TipoServicio=10 and TipoEnvio=N. The text in brackets is not
    // stored, and neither is the second option, 20+E.
    const struct {
        const char* Plantilla;
        const char* Extra;
        const char* Parametros;
        const char* Hora; // the time stored; empty: the current one
    } casos[] = {
        {"TipoServicio=10(Express),20(Economy)", "", "TipoServicio=10\r\n", ""},
        {"TipoServicio+TipoEnvio=10+N(Express),20+E", "HoraTransporte=08:15\r\n", "TipoServicio=10\r\nTipoEnvio=N\r\n",
         "08:15:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Plantilla);
        Configuracion(QLatin1String(c.Plantilla), QLatin1String(c.Extra));
        // Both cases use the same note, so what the first one stored is removed; otherwise the
        // second would open on values already filled in.
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = '', FechaTransporte = NULL, HoraTransporte = NULL "
            "WHERE NumeroAlbaran = 1234");
        Expedicion([&](TfFACTEXPT& D) {
            EXPECT_EQ(D.windowTitle(), QStringLiteral("Generación de Etiquetas de Expedición"));
            EXPECT_EQ(D.NumeroAlbaran, 1234);
            EXPECT_EQ(D.EditTipoServicio->text(), QStringLiteral("10"));
            EXPECT_FALSE(MensajesVisible(D));
            EXPECT_TRUE(D.pbEnviar->isEnabled());
            EXPECT_FALSE(D.pbImprimir->isEnabled());
            EXPECT_FALSE(D.pbEliminar->isEnabled());
        });
        // The dialog ended with mrCancel and nothing was sent, so these values can only have been
        // stored on opening.
        EXPECT_EQ(Valor("SELECT CfgEtiquetaServicioWeb FROM ALBARAN WHERE NumeroAlbaran = 1234").toString(),
                  QLatin1String(c.Parametros));
        EXPECT_EQ(Valor("SELECT FechaTransporte FROM ALBARAN WHERE NumeroAlbaran = 1234").toDate(),
                  QDate::currentDate());
        const QString hora = Filas("SELECT HoraTransporte FROM ALBARAN WHERE NumeroAlbaran = 1234", 1);
        EXPECT_FALSE(hora.isEmpty());
        // Without a configured time the current one is stored, which a test can't know beforehand,
        // so the first case only requires that there is one.
        if (*c.Hora)
            EXPECT_TRUE(hora.contains(QLatin1String(c.Hora))) << hora.toStdString();
    }
}

TEST_F(TfFACTEXPTTest, ASentShipmentIsStoredCannotBeSentTwiceAndIsCancelledAtTheCarrier)
{
    Expedicion([&](TfFACTEXPT& D) {
        D.EditFechaTransporte->clear();
        Limpiar();
        D.pbEnviar->click();
        EXPECT_TRUE(Mostrados().join(u'\n').contains(QLatin1String("Es necesario rellenar la Fecha/Hora de transporte.")))
            << Lista(Mostrados());
        // The empty date stops the sending before the carrier's routine is reached.
        EXPECT_TRUE(creados.isEmpty());
        // Loads the data again so that the cleared date does not stop the next attempt, which has
        // to get as far as the check of the service type.
        D.InizializaDatos();
        D.EditTipoServicio->setText(QString());
        Limpiar();
        D.pbEnviar->click();
        EXPECT_TRUE(Mostrados().join(u'\n').contains(QLatin1String("Es necesario rellenar el Tipo de Servicio.")))
            << Lista(Mostrados());
        D.EditTipoServicio->setText(QStringLiteral("20"));
        // Setting the text from code moves no focus, so the handler for leaving the field is
        // called by hand; the request must then carry 20 and not the template's 10.
        D.EditTipoServicioExit();
        D.pbEnviar->click();
        ASSERT_EQ(creados.size(), 1);
        EXPECT_EQ(creados[0], QStringLiteral("TipoServicio=20\r\n"));
        EXPECT_EQ(D.EditSituacionEnvio->text(), QStringLiteral("Correcta"));
        EXPECT_EQ(D.EditIdEnvio->text(), QStringLiteral("1Z99"));
        EXPECT_FALSE(D.pbEnviar->isEnabled());
        EXPECT_TRUE(D.pbEliminar->isEnabled());
        Limpiar();
        // The button is disabled now and click() does nothing on a disabled button. Calling the
        // handler directly reaches its own check for an existing shipment.
        D.pbEnviarClick();
        EXPECT_TRUE(Mostrados().join(u'\n').contains(
            QStringLiteral("Ya hay una expedición para este registro. Elimínela para crear una nueva.")))
            << Lista(Mostrados());
        EXPECT_EQ(creados.size(), 1);
        // Cancelled: the carrier asked with the id, the note emptied.
        Limpiar();
        // Queues the answer to the question asked before a cancellation; it has to be there before
        // the click.
        Responder({QStringLiteral("SI")});
        D.pbEliminar->click();
        EXPECT_EQ(eliminados, QStringList{QStringLiteral("1Z99")});
        EXPECT_TRUE(Mostrados().join(u'\n').contains(QStringLiteral("Expedición eliminada correctamente.")))
            << Lista(Mostrados());
        EXPECT_EQ(D.EditSituacionEnvio->text(), QString());
        EXPECT_TRUE(D.pbEnviar->isEnabled());
    });
    EXPECT_EQ(Situacion(), QString());
    // A refusal: "Incorrecta" with the request date, the answer shown; it
    // can be sent again.
    respuestaCrear = QStringLiteral("Error: 401 Acceso denegado");
    // The same note is used again, which works because the cancellation above left it without a
    // situation.
    Expedicion([&](TfFACTEXPT& D) {
        D.pbEnviar->click();
        EXPECT_TRUE(MensajesVisible(D));
        EXPECT_EQ(D.MemoMensajes->toPlainText(), respuestaCrear);
        EXPECT_EQ(D.EditSituacionEnvio->text(), QStringLiteral("Incorrecta"));
        EXPECT_TRUE(D.pbEnviar->isEnabled());
    });
    EXPECT_EQ(Situacion(), QStringLiteral("Incorrecta"));
    EXPECT_EQ(Valor("SELECT FechaSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").toDate(),
              QDate::currentDate());
    // A refused request leaves its situation and date on the note but no id.
    EXPECT_EQ(Valor("SELECT IdEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").toString(), QString());
}

TEST_F(TfFACTEXPTTest, WithoutAWebServiceTheNoteIsUndefinedAndItsOwnLabelsArePrinted)
{
    // An empty configuration replaces the one from SetUp, so the note's carrier names no service
    // provider although the UPS routines are still registered.
    Transportista(5, QString());
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
        "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES ('ENV1', 'ENV1', 'Envio', 'Grafico', "
        "'100x60', '', 'Ninguno', '', ?)",
        {QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nText=5;5;0;ETIQUETA\r\nCamp=5;10;0;NumeroAlbaran\r\n")});
    int trabajos = 0;
    const QString pdf = carpeta.filePath(QStringLiteral("etiquetas.pdf"));
    // Takes the place of the print dialog: it counts the jobs and sends each to a PDF file, so no
    // printer is needed.
    TfVAZEROVE::DestinoSinDialogo() = [&](QPrinter& Impresora) {
        ++trabajos;
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(pdf);
    };
    Expedicion([&](TfFACTEXPT& D) {
        EXPECT_TRUE(D.EditTipoServicio->isReadOnly());
        D.pbEnviar->click();
        Procesar();
        EXPECT_EQ(D.EditSituacionEnvio->text(), QStringLiteral("Indefinida"));
        EXPECT_TRUE(D.pbImprimir->isEnabled());
        // Cancelled here: the situation and the request's date emptied.
        Responder({QStringLiteral("SI")});
        D.pbEliminar->click();
        EXPECT_EQ(D.EditSituacionEnvio->text(), QString());
    });
    // One job for the sending; the cancellation prints nothing.
    EXPECT_EQ(trabajos, 1);
    EXPECT_TRUE(creados.isEmpty());
    EXPECT_EQ(Situacion(), QString());
    EXPECT_TRUE(Valor("SELECT FechaSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").isNull());
}

TEST_F(TfFACTEXPTTest, TheCarriersServiceTypesArePickedAndOneIsKeptForTheCustomer)
{
    QString parametros, datos;
    // Plays the selection screen: it keeps the title and list it was given and returns the line
    // the user would pick. Only the part before the dash, 20, must reach the field.
    PuertaPantallasPrueba().OnSeleccionOpciones = [&](const QString& P, const QString& D) {
        parametros = P;
        datos = D;
        return QStringLiteral("20-Economy");
    };
    Expedicion([&](TfFACTEXPT& D) {
        D.pbBuscar_TiposServicio->click();
        EXPECT_EQ(D.EditTipoServicio->text(), QStringLiteral("20"));
        D.EditTipoServicioExit();
        Responder({QStringLiteral("SI")});
        D.pbIrA_GuardarTipoServicioEnCliente->click();
    });
    EXPECT_TRUE(parametros.startsWith(QLatin1String("Titulo=Seleccion de Tipo de Servicio"))) << parametros.toStdString();
    EXPECT_EQ(datos, QStringLiteral("10-Express\r\n20-Economy"));
    EXPECT_EQ(Valor("SELECT CfgEtiquetaServicioWeb FROM ALBARAN WHERE NumeroAlbaran = 1234").toString(),
              QStringLiteral("TipoServicio=20\r\n"));
    EXPECT_TRUE(Valor("SELECT Instrucciones FROM CLIENTE WHERE Codigo = 70")
                    .toString()
                    .contains(QLatin1String("TipoServicioTransporte=20")));
    // The customer's type is proposed on the next opening.
    Sql("UPDATE CLIENTE SET Instrucciones = 'TipoServicioTransporte=31,N' WHERE Codigo = 70");
    // The stored text 31,N splits at the comma into service type 31 and shipment type N. The note
    // still holds TipoServicio=20 from the first half, so this also shows that the customer's type
    // goes before the note's.
    Expedicion([&](TfFACTEXPT& D) {
        EXPECT_EQ(D.EditTipoServicio->text(), QStringLiteral("31"));
        EXPECT_EQ(D.EditTipoEnvio->text(), QStringLiteral("N"));
    });
}

TEST_F(TfFACTEXPTTest, WithoutTheShippingModuleTheButtonSaysTheOptionIsNotAvailable)
{
    // The installed object is shared by the whole program, so the normal one is put back at the
    // end for the tests that follow.
    InstalarExpedicionTransporte(std::make_unique<TExpedicionTransporteSinEnvios>());
    auto* nota = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(nota);
    ASSERT_TRUE(nota->Table1->Locate(QStringLiteral("NumeroAlbaran"), 1234));
    Limpiar();
    nota->pbTransportar_GenerarExpedicionTransporte->click();
    EXPECT_TRUE(Mostrados().join(u'\n').contains(QStringLiteral("Esta opción no está disponible actualmente")))
        << Lista(Mostrados());
    InstalarExpedicionTransporte(std::make_unique<TExpedicionTransporteEnvios>());
}

} // namespace tfFACTEXPTTest
