// The FTP mailbox as the user works it, against a loopback pyftpdlib server
// started by the test, whose log of received commands the test reads: the
// download folder by folder, the deletion only of what came whole, names
// that could leave the folder, a listing read by columns, the uploads with
// their archive copies, a refused upload, the customer's settings (an
// unknown customer leaves nothing to connect to), the import of a received
// file through the import form, and the password, kept encrypted and shown
// nowhere.
#include "data/ContextoDatos.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/TZRBTable.h"
#include "edi/import/TfODETIMPE.h"
#include "edi/orders/TfODETCFTP.h"
#include "edi/orders/TfODETDELI.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "sales/PreseleccionesEDI.h"
#include "tests/edi/FormulariosEDIFixture.h"
#include "tests/fixtures/ServidorFTP.h"

#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The same text is given to the server as its password, saved in the settings and searched for in
// what the user sees. It must stay unlike any file name or expected message, or SinClave would
// fail for the wrong reason.
const QString kClaveFTP = QStringLiteral("Cl4ve-del-Buzon");

// A test starts its server first, then calls Buzon with the server's port, then AbrirBuzon, since
// the form is opened on settings already saved and gets its port from the one Buzon kept.
class TfODETCFTPTest : public FormulariosEDITest {
protected:
    void SetUp() override
    {
        // The key goes into the environment before the base SetUp runs, so whatever that starts
        // already finds it. TearDown takes it out in the opposite order.
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas");
        FormulariosEDITest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before the folders and the database are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* sub : {"ordrsp/Enviados", "aviexp/Enviados"})
            ASSERT_TRUE(QDir(carpeta.path()).mkpath(QLatin1String(sub)));
        // The uploads are archived in the folder this row names. The upload tests look for their
        // copies in that same ordrsp/Enviados, made just above.
        Sql(QStringLiteral("UPDATE PARAODET SET UbicacionORDRSPEnviados = ? WHERE IdRegistro = 1"),
            {Ruta("ordrsp/Enviados")});
        ClienteEDI(7, QStringLiteral("PROV1"));
        ClienteEDI(8, QStringLiteral("PROV8"));
        mensaje = Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/delfor_dos_mensajes.edi")));
        // The code DELFOR7 must match the one Buzon writes into the customer's settings. The
        // import test expects the import form to arrive with it.
        Configuracion(QStringLiteral("DELFOR7"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                      QString::fromUtf8(Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/delfor_dos_mensajes.cfg")))));
    }
    void TearDown() override
    {
        FormulariosEDITest::TearDown();
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
    }
    // The customer's mailbox settings, saved as the program saves them.
    void Buzon(int Cliente, int Puerto, const QString& Bajada, const QString& Extra = QString())
    {
        // The settings are Name=Value entries, each ended by CR LF. Extra is added as it stands,
        // so it has to bring its own line ends. The port is not among them.
        const QString cadena = QStringLiteral("CodigoConfigEDIPedidosAbiertos=DELFOR7\r\nDireccionFTP=127.0.0.1\r\n"
                                              "CodigoUsuarioFTP=buzon\r\nClaveAccesoFTP=")
                               + kClaveFTP + QStringLiteral("\r\nCarpetaBajadaFTP=") + Bajada + QStringLiteral("\r\n")
                               + Extra;
        // On failure ASSERT_TRUE leaves Buzon alone and not the test, which is why the callers
        // wrap it in ASSERT_NO_FATAL_FAILURE. The port is kept only once the settings are saved.
        ASSERT_TRUE(TMDOdette::GuardarCadenaConexionEDI(Cliente, cadena));
        puerto = Puerto;
    }
    TfODETCFTP* AbrirBuzon(int Cliente)
    {
        // The form takes this preselection once and sets it back to 0, so it has to be given again
        // before each opening.
        PreseleccionBuzonFTP().CodigoCliente = Cliente;
        auto* form = Abrir<TfODETCFTP>("TfODETCFTP", "fODETCFTP");
        // The port is typed in after opening because the test server's port is known only when it
        // runs. A form that did not open goes back as null for the caller to assert on.
        if (form)
            form->EditPuerto->setText(QString::number(puerto));
        return form;
    }
    // The rows of the message list: Procesado, numbers (first), file name.
    static QStringList FilasBuzon(TfODETCFTP* Form)
    {
        // Reading the rows moves the form's own cursor and leaves it past the last one, so a test
        // that then needs a certain row has to go to it again.
        QStringList r;
        auto* t = Form->Temporal;
        // Before the list has been filled the dataset may be closed. That counts as no rows and is
        // not read.
        if (!t->Active())
            return r;
        t->First();
        while (!t->Eof()) {
            // A row becomes one text, such as NO|M100,M101|DELFOR_7.edi: the lines of message
            // numbers are joined by commas and the path is cut down to the file name, as the test
            // folder changes its place.
            r << t->FieldByName(QStringLiteral("Procesado"))->AsString() + u'|'
                     + TMDOdette::LineasTexto(t->FieldByName(QStringLiteral("NumerosMensaje"))->AsString()).join(u',')
                     + u'|' + QFileInfo(t->FieldByName(QStringLiteral("NombreArchivo"))->AsString()).fileName();
            t->Next();
        }
        return r;
    }
    // Nothing the user sees holds the password.
    void SinClave(TfODETCFTP* Form)
    {
        // The password field itself is left out, since it does hold the password and hides it by
        // its echo mode. These are EXPECTs, so one leak does not hide another.
        EXPECT_FALSE(Todos().contains(kClaveFTP)) << Todos().toStdString();
        EXPECT_FALSE(Form->Memo1->toPlainText().contains(kClaveFTP));
        EXPECT_FALSE(Form->StatusBar1->text().contains(kClaveFTP));
    }
    QString Ordenes(const fwtest::TServidorFTP& Servidor) { return Servidor.Ordenes().join(u'|'); }

    QByteArray mensaje;
    int puerto = 0;
};

TEST_F(TfODETCFTPTest, TheCustomersMessagesComeFolderByFolderAndOnlyWholeFilesLeaveTheServer)
{
    // The second list names the files the server cuts short while sending. The first, empty here,
    // would replace the folder listing, and the last flag refuses uploads.
    fwtest::TServidorFTP servidor(QStringLiteral("buzon"), kClaveFTP, {{}, {QStringLiteral("cortado.edi")}, false});
    ASSERT_GT(servidor.Puerto(), 0) << "the loopback FTP server did not start";
    // Both files hold the same bytes, so the cut transfer is the one thing that can make the
    // client treat them differently.
    servidor.Escribir(QStringLiteral("IN/DELINS/DELFOR_7.edi"), mensaje);
    servidor.Escribir(QStringLiteral("IN/DELINS/cortado.edi"), mensaje);
    // With its leading slash the path is entered from the root part by part: /IN/DELINS gives CWD
    // IN and then CWD DELINS.
    ASSERT_NO_FATAL_FAILURE(Buzon(7, servidor.Puerto(), QStringLiteral("/IN/DELINS")));
    // The password is kept encrypted and shown masked.
    EXPECT_FALSE(Filas("SELECT CadenaConexionEDI FROM CLIENTE WHERE Codigo = 7").contains(kClaveFTP));
    EXPECT_TRUE(TMDOdette::MostrarCadenaConexionEDI(7).contains(QStringLiteral("ClaveAccesoFTP=********")));

    auto* form = AbrirBuzon(7);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Consulta del Buzón FTP");
    EXPECT_EQ(form->EditNombreCliente->text(), "Cliente 7");
    EXPECT_EQ(form->EditHost->text(), "127.0.0.1");
    EXPECT_EQ(form->EditUsuario->text(), "buzon");
    // The field holds the real password because the connection is made from the form's fields.
    // Password echo is what keeps it off the screen.
    EXPECT_EQ(form->EditClave->text(), kClaveFTP);
    EXPECT_EQ(form->EditClave->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->PageControl1->currentWidget()->objectName(), "PagORDRSP");
    EXPECT_EQ(PreseleccionBuzonFTP().CodigoCliente, 0); // taken once

    form->pbConectar->click();
    Procesar();
    // The log is compared by whole entries, so "CWD IN" would not be satisfied by a folder whose
    // name merely begins with IN.
    const QStringList ordenes = servidor.Ordenes();
    EXPECT_TRUE(ordenes.contains("CWD IN")) << Ordenes(servidor).toStdString();
    EXPECT_TRUE(ordenes.contains("CWD DELINS"));
    EXPECT_TRUE(ordenes.contains("RETR DELFOR_7.edi"));
    EXPECT_TRUE(ordenes.contains("DELE DELFOR_7.edi"));
    EXPECT_TRUE(ordenes.contains("RETR cortado.edi"));
    // The cut file is asked for but not deleted, so the customer's message is still on the server
    // for another try. No part of it stays among the received files either.
    EXPECT_FALSE(ordenes.contains("DELE cortado.edi"));
    EXPECT_TRUE(QFile::exists(servidor.Ruta(QStringLiteral("IN/DELINS/cortado.edi"))));
    EXPECT_FALSE(QFile::exists(servidor.Ruta(QStringLiteral("IN/DELINS/DELFOR_7.edi"))));
    EXPECT_EQ(Leer(Ruta(QStringLiteral("recibidos/DELFOR_7.edi"))), mensaje);
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("recibidos/cortado.edi"))));
    EXPECT_TRUE(Mostrados().contains("A:No se han podido descargar: cortado.edi")) << Todos().toStdString();
    EXPECT_TRUE(form->Memo1->toPlainText().contains("DELFOR_7.edi"));
    // One click does the whole round: it connects, downloads, fills the list without "Visualizar"
    // being pressed, and disconnects.
    EXPECT_EQ(form->StatusBar1->text(), "Desconectado");
    // The list shows the received file with its two messages.
    EXPECT_EQ(FilasBuzon(form), QStringList{"NO|M100,M101|DELFOR_7.edi"});
    // Checked last, when the memo, the status bar and the messages have had the whole session
    // written to them.
    SinClave(form);
}

TEST_F(TfODETCFTPTest, AFolderWithoutLeadingSlashEntersItsLastPartAndUnsafeNamesAreLeftAlone)
{
    // A listing no client would read: its names by columns, lines 4 and 5.
    const QByteArray relleno(68, '.');
    QByteArray listado = "Buzon EDI del cliente\r\n== ficheros ==\r\n\r\n";
    listado += relleno + "A1.edi\r\n" + relleno + "A 2.edi\r\n";
    fwtest::TServidorFTP porColumnas(QStringLiteral("buzon"), kClaveFTP, {listado, {}, false});
    ASSERT_GT(porColumnas.Puerto(), 0);
    porColumnas.Escribir(QStringLiteral("DELINS/A1.edi"), mensaje);
    // The listing says "A 2.edi" but the file on the server is A2.edi, so the download succeeds
    // only if the blank is removed before the file is asked for.
    porColumnas.Escribir(QStringLiteral("DELINS/A2.edi"), mensaje);
    // Without the leading slash only the last part is entered: IN/DELINS gives CWD DELINS alone.
    // The files were therefore written under DELINS at the server's root.
    ASSERT_NO_FATAL_FAILURE(Buzon(7, porColumnas.Puerto(), QStringLiteral("IN/DELINS")));
    auto* form = AbrirBuzon(7);
    ASSERT_TRUE(form);
    form->pbConectar->click();
    Procesar();
    QStringList ordenes = porColumnas.Ordenes();
    EXPECT_FALSE(ordenes.contains("CWD IN")) << Ordenes(porColumnas).toStdString();
    EXPECT_TRUE(ordenes.contains("CWD DELINS"));
    EXPECT_TRUE(ordenes.contains("RETR A1.edi"));
    EXPECT_TRUE(ordenes.contains("RETR A2.edi")); // blanks removed from the name
    EXPECT_TRUE(QFile::exists(Ruta(QStringLiteral("recibidos/A2.edi"))));
    // The first mailbox is closed, and its closing processed, before another is opened on the
    // second server's settings.
    form->Cerrar();
    Procesar();

    // Names that lead elsewhere are neither fetched nor deleted.
    const QByteArray peligrosos = "-rw-r--r--   1 o g 10 Dec 17 06:58 ../x.edi\r\n"
                                  "-rw-r--r--   1 o g 10 Dec 17 06:58 a/b.edi\r\n";
    fwtest::TServidorFTP servidor(QStringLiteral("buzon"), kClaveFTP, {peligrosos, {}, false});
    ASSERT_GT(servidor.Puerto(), 0);
    // Seen from /IN, the name ../x.edi leads to this file. It really exists, so a client that
    // followed the name would fetch and delete it, and the checks below would show it.
    servidor.Escribir(QStringLiteral("x.edi"), "fuera");
    ASSERT_NO_FATAL_FAILURE(Buzon(7, servidor.Puerto(), QStringLiteral("/IN")));
    // This file exists too, one folder below /IN, so the missing RETR comes from the name being
    // refused and not from a file that could not be found.
    servidor.Escribir(QStringLiteral("IN/a/b.edi"), "dentro");
    Limpiar();
    form = AbrirBuzon(7);
    ASSERT_TRUE(form);
    form->pbConectar->click();
    Procesar();
    ordenes = servidor.Ordenes();
    for (const QString& o : ordenes)
        EXPECT_FALSE(o.startsWith("RETR") || o.startsWith("DELE")) << o.toStdString();
    // Saved under recibidos as it is listed, ../x.edi would land here, one folder up. The next
    // check covers the name with its path cut off.
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("x.edi"))));
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("recibidos/x.edi"))));
    EXPECT_TRUE(QFile::exists(servidor.Ruta(QStringLiteral("x.edi"))));
    // The refused names are told in one message, in the order of the listing and written as the
    // server gave them.
    EXPECT_TRUE(Mostrados().contains("A:No se han podido descargar: ../x.edi, a/b.edi")) << Todos().toStdString();
}

TEST_F(TfODETCFTPTest, AnUploadGoesToItsFolderAndIsArchivedUnderItsReferenceWithoutOverwriting)
{
    fwtest::TServidorFTP servidor(QStringLiteral("buzon"), kClaveFTP);
    ASSERT_GT(servidor.Puerto(), 0);
    QDir(servidor.Raiz()).mkpath(QStringLiteral("RESP"));
    // Two upload folders are set and the one for order responses must win over the general one.
    // Only RESP was made on the server, not OTRA.
    ASSERT_NO_FATAL_FAILURE(Buzon(7, servidor.Puerto(), QString(),
                                  QStringLiteral("CarpetaSubidaFTP=OTRA\r\nCarpetaSubidaFTPRespuestaPedidos=RESP\r\n")));
    auto* form = AbrirBuzon(7);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->EditArchivoORDRSP->text(), Ruta("ordrsp"));
    // REF7, the first element after UNH, is the reference the archive copy is named after. The UNB
    // header carries another number, 9, which must not be taken for it.
    const QByteArray respuesta = "UNB+UNOA:3+YO+CLIENTE+240301:1200+9'\r\nUNH+REF7+ORDRSP:D:96A:UN'\r\nBGM+231+1'\r\n";
    // The same file goes up twice under the same name. On the server it replaces itself, but the
    // archive must hold one copy after the first round and two after the second.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const QString local = Ruta(QStringLiteral("ordrsp/ORDRSP_1.edi"));
        {
            // The inner block closes the file before the upload, so the bytes are on disk when the
            // form reads it.
            QFile f(local);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(respuesta);
        }
        form->EditArchivoORDRSP->setText(local);
        form->pbSubir_RespuestaPedido->click();
        Procesar();
        EXPECT_TRUE(servidor.Ordenes().contains("CWD RESP")) << Ordenes(servidor).toStdString();
        EXPECT_TRUE(servidor.Ordenes().contains("STOR ORDRSP_1.edi"));
        EXPECT_EQ(Leer(servidor.Ruta(QStringLiteral("RESP/ORDRSP_1.edi"))), respuesta);
        EXPECT_FALSE(QFile::exists(local)); // archived, then gone
        const QStringList copias =
            QDir(Ruta("ordrsp/Enviados")).entryList({QStringLiteral("REF7_*")}, QDir::Files, QDir::Name);
        ASSERT_EQ(copias.size(), vez) << copias.join(u',').toStdString();
        for (const QString& c : copias) {
            // A copy's name is 22 characters long: the five of REF7_ and 17 more, which keep the
            // second copy from taking the first one's name.
            EXPECT_EQ(c.size(), 5 + 17) << c.toStdString();
            EXPECT_EQ(Leer(QDir(Ruta("ordrsp/Enviados")).filePath(c)), respuesta);
        }
    }
    EXPECT_TRUE(form->Memo1->toPlainText().contains("ORDRSP_1.edi"));
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    // A setting with its final separator names the same folder.
    EXPECT_EQ(TfODETCFTP::CarpetaArchivo(QStringLiteral("/x/Enviados/")), "/x/Enviados");
    EXPECT_EQ(TfODETCFTP::CarpetaArchivo(QStringLiteral("/x/Enviados")), "/x/Enviados");
    SinClave(form);
}

TEST_F(TfODETCFTPTest, ARefusedUploadKeepsTheFileAndAFailedConnectionIsToldWithItsReason)
{
    // The last flag makes the server refuse uploads. Connecting still works, so STOR reaches the
    // log and the failure is that of the transfer alone.
    fwtest::TServidorFTP servidor(QStringLiteral("buzon"), kClaveFTP, {{}, {}, true});
    ASSERT_GT(servidor.Puerto(), 0);
    ASSERT_NO_FATAL_FAILURE(Buzon(7, servidor.Puerto(), QString()));
    auto* form = AbrirBuzon(7);
    ASSERT_TRUE(form);
    const QString local = Ruta(QStringLiteral("ordrsp/R.edi"));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("UNH+REF8+ORDRSP:D:96A:UN'");
    }
    form->EditArchivoORDRSP->setText(local);
    form->pbSubir_RespuestaPedido->click();
    Procesar();
    EXPECT_TRUE(servidor.Ordenes().contains("STOR R.edi"));
    // The whole list is compared, so a second message, such as a connection error beside the
    // refusal, would fail here.
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ La carga del mensaje no se ha podido realizar!"}) << Todos().toStdString();
    EXPECT_TRUE(QFile::exists(local));
    // Nothing is archived until the server has taken the file. Otherwise a copy in Enviados would
    // pass for a response the customer received.
    EXPECT_TRUE(QDir(Ruta("ordrsp/Enviados")).isEmpty());

    // A wrong password: the reason, never the password.
    Limpiar();
    // The wrong password is typed on the form alone and the saved settings keep the right one, so
    // this also shows that the connection uses what the field holds.
    form->EditClave->setText(QStringLiteral("equivocada"));
    form->pbConectar->click();
    Procesar();
    // This has to be an ASSERT, because first() may not be called on an empty list.
    ASSERT_EQ(Mostrados().size(), 1) << Todos().toStdString();
    // Only the beginning is compared, as the reason after the colon comes from the failed
    // connection and its wording is not the form's own.
    EXPECT_TRUE(Mostrados().first().startsWith("A:No ha sido posible conectar con el servidor FTP: "));
    // SinClave looks for the right password, so the wrong one just typed needs its own check.
    EXPECT_FALSE(Todos().contains("equivocada"));
    SinClave(form);
}

TEST_F(TfODETCFTPTest, AnUnknownCustomerLeavesNothingToConnectTo)
{
    // No server is started here, and 21 merely fills the port field.
    ASSERT_NO_FATAL_FAILURE(Buzon(7, 21, QStringLiteral("/IN"), QStringLiteral("CarpetaSubidaFTP=SUBIDA\r\n")));
    auto* form = AbrirBuzon(7);
    ASSERT_TRUE(form);
    // The folders are first seen filled from customer 7, so finding them empty later proves that
    // they were cleared and not just unset.
    EXPECT_EQ(form->CarpetaBajadaFTP, "/IN");
    EXPECT_EQ(form->CarpetaSubidaFTP, "SUBIDA");
    // Setting the text is enough for the form to look the customer up. The checks follow at once,
    // with no key pressed or event processed between.
    form->EditCodigoCliente->setText(QStringLiteral("99"));
    EXPECT_TRUE(form->EditNombreCliente->text().isEmpty());
    EXPECT_TRUE(form->EditHost->text().isEmpty());
    EXPECT_TRUE(form->EditUsuario->text().isEmpty());
    EXPECT_TRUE(form->EditClave->text().isEmpty());
    // The two folders have no field on the form to show them. Left behind, they would send the
    // next transfer to customer 7's folders.
    EXPECT_TRUE(form->CarpetaBajadaFTP.isEmpty());
    EXPECT_TRUE(form->CarpetaSubidaFTP.isEmpty());
    form->pbConectar->click();
    Procesar();
    ASSERT_EQ(Mostrados().size(), 1) << Todos().toStdString();
    EXPECT_TRUE(Mostrados().first().startsWith("A:No ha sido posible conectar con el servidor FTP: "));
}

TEST_F(TfODETCFTPTest, ImportingAReceivedFileRunsTheImportFormAndMovesTheFileToTheProcessedFolder)
{
    ASSERT_NO_FATAL_FAILURE(Buzon(7, 21, QString()));
    // The sub-folder has to exist before the message is written into it. The list is then filled
    // from the local folder, with no server at all.
    ASSERT_TRUE(QDir(Ruta("recibidos")).mkpath(QStringLiteral("sub")));
    const QString recibido = Archivo(QStringLiteral("sub/DELFOR_7.edi"), mensaje);
    Archivo(QStringLiteral("desconocido.txt"), "esto no es EDI");
    auto* form = AbrirBuzon(7);
    ASSERT_TRUE(form);
    form->pbVisualizar->click();
    Procesar();
    // A file in a sub-folder is listed; one of no known format is told.
    EXPECT_EQ(FilasBuzon(form), QStringList{"NO|M100,M101|DELFOR_7.edi"});
    EXPECT_TRUE(Mostrados().contains("A:El fichero del mensaje EDI no tiene un formato conocido de pedido"))
        << Todos().toStdString();
    // "Acceder" on a received row does nothing.
    form->Temporal->First();
    form->pbAcceder->click();
    Procesar();
    // One window means the mailbox alone: no schedule was opened, as the row's messages are not
    // yet imported.
    EXPECT_EQ(area->subWindowList().size(), 1);

    Limpiar();
    form->pbImportar->click();
    Procesar();
    auto* importacion = qobject_cast<TfODETIMPE*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fODETIMPE")));
    ASSERT_TRUE(importacion);
    EXPECT_EQ(importacion->EditNombreArchivo->text(), recibido);
    // The code comes from the CodigoConfigEDIPedidosAbiertos entry of the customer's settings, so
    // the user need not choose it.
    EXPECT_EQ(importacion->CodigoConfiguracion(), "DELFOR7");
    EXPECT_FALSE(importacion->pbExaminar_CarpetaMensajesRecibidos->isEnabled());
    EXPECT_EQ(importacion->MensajeImportado, "M100\r\nM101");
    EXPECT_TRUE(importacion->pbGenerar_Pedidos->isEnabled());
    // Filas puts | between columns and ; between rows: two schedules, M100 and M101, both of
    // customer 7.
    EXPECT_EQ(Filas("SELECT NumeroMensaje, CodigoCliente FROM DELINS ORDER BY NumeroMensaje"), "M100|7;M101|7");
    EXPECT_FALSE(QFile::exists(recibido));
    // The file goes straight into procesados. The sub-folder it was received in is not repeated
    // there.
    EXPECT_TRUE(QFile::exists(Ruta(QStringLiteral("procesados/DELFOR_7.edi"))));
    // The list now shows it processed; "Importar" on it does nothing.
    EXPECT_EQ(FilasBuzon(form), QStringList{"SI|M100,M101|DELFOR_7.edi"});
    // The import window is still open, so the count is taken before the click and compared after
    // it, not set against a fixed number.
    const int ventanas = area->subWindowList().size();
    form->pbImportar->click();
    Procesar();
    EXPECT_EQ(area->subWindowList().size(), ventanas);

    // "Acceder" on a processed row opens the schedule master on the row's
    // first message (not the master's first); a message no longer there
    // closes it again.
    Sql(QStringLiteral("INSERT INTO DELINS (NumeroMensaje, CodigoCliente) VALUES ('A000', 7)"));
    form->Temporal->First();
    form->pbAcceder->click();
    Procesar();
    // The QPointer becomes null by itself if the form is destroyed, so it cannot be left pointing
    // at a closed window.
    QPointer<TfODETDELI> maestro = qobject_cast<TfODETDELI*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fODETDELI")));
    ASSERT_TRUE(maestro);
    // A000 sorts before M100, so a master that simply opened on its first record would show A000
    // here.
    EXPECT_EQ(maestro->Table1->FieldByName(QStringLiteral("NumeroMensaje"))->AsString(), "M100");
    maestro->Cerrar();
    Procesar();
    // The lines go before their headers, so no line is left without its schedule. The mailbox row
    // still names M100, which now leads nowhere.
    Sql(QStringLiteral("DELETE FROM LDELINS"));
    Sql(QStringLiteral("DELETE FROM DELINS"));
    form->pbAcceder->click();
    Procesar();
    EXPECT_FALSE(fw::ui::BuscarHijo(area.get(), QStringLiteral("fODETDELI")));
}

TEST_F(TfODETCFTPTest, TheMessageListIsFilteredByTheSelectedCellsValue)
{
    ASSERT_NO_FATAL_FAILURE(Buzon(7, 21, QString()));
    // The two files hold the same message, so their rows differ in the file name alone, and the
    // initials A and B settle their order.
    Archivo(QStringLiteral("A_DELFOR_7.edi"), mensaje);
    Archivo(QStringLiteral("B_DELFOR_7.edi"), mensaje);
    auto* form = AbrirBuzon(7);
    ASSERT_TRUE(form);
    form->pbVisualizar->click();
    Procesar();
    ASSERT_EQ(FilasBuzon(form).size(), 2);
    QAction* igual = form->PopupMenu1->findChild<QAction*>(QStringLiteral("FiltrarRegistrosporValorIgualA"));
    QAction* hasta = form->PopupMenu1->findChild<QAction*>(QStringLiteral("FiltrarRegistrosporValorHasta"));
    ASSERT_TRUE(igual && hasta);
    EXPECT_EQ(igual->text(), "Filtrar Registros por Valor &Igual a...");

    // "Igual a" on the file name of the second row: that row alone.
    form->Temporal->Last();
    const QString segundo = form->Temporal->FieldByName(QStringLiteral("NombreArchivo"))->AsString();
    // The menu filters by the column and value of the current cell, so the grid has to stand on
    // the file name, its column 5, in the dataset's current row.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(form->DBGrid1->FilaActual(), 5));
    Procesar();
    // The answer is queued before the action is triggered, because the action asks for the value
    // while it runs.
    fw::ui::TMessageService::Instance().PresetAnswers({segundo});
    igual->trigger();
    Procesar();
    EXPECT_EQ(FilasBuzon(form), QStringList{"NO|M100,M101|B_DELFOR_7.edi"})
        << form->Temporal->Filter().toStdString() << " / " << Todos().toStdString();

    // With the filter cleared both are back; "Hasta" the first name keeps
    // the first.
    form->Temporal->SetFiltroUsuario(QString());
    // The user's filter and the dataset's own are held apart, and both are emptied to get the two
    // rows back.
    form->Temporal->SetFilter(QString());
    EXPECT_EQ(FilasBuzon(form).size(), 2);
    form->Temporal->First();
    const QString primero = form->Temporal->FieldByName(QStringLiteral("NombreArchivo"))->AsString();
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(form->DBGrid1->FilaActual(), 5));
    Procesar();
    fw::ui::TMessageService::Instance().PresetAnswers({primero});
    hasta->trigger();
    Procesar();
    // "Hasta" includes its limit: the row equal to the value given stays, and the B file, which
    // sorts after it, goes.
    EXPECT_EQ(FilasBuzon(form), QStringList{"NO|M100,M101|A_DELFOR_7.edi"});
}

TEST_F(TfODETCFTPTest, TheGridsLayoutIsKeptForTheNextOpeningUntilTheOriginalIsRestored)
{
    // The layout is stored under the form's name and the grid's, joined by a dot. An empty result
    // means that none is kept.
    const auto guardada = [this] {
        return Filas(QStringLiteral("SELECT Filtro FROM FILTRO WHERE NombreTabla = 'fODETCFTP.DBGrid1'"));
    };
    auto* form = AbrirBuzon(0);
    ASSERT_TRUE(form);
    // The user moves the file name to the front and keeps the layout.
    form->DBGrid1->horizontalHeader()->moveSection(5, 0);
    // Moving the column only notes the grid as changed. The layout is written when the form closes
    // and the question is answered with SI, so that answer is queued before Cerrar.
    EXPECT_EQ(modulo->ListaRejillasCambiadas, QStringList{"fODETCFTP.DBGrid1"});
    Responder({"SI"});
    form->Cerrar();
    Procesar();
    ASSERT_FALSE(guardada().isEmpty()) << Todos().toStdString();
    form = AbrirBuzon(0);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->PopupMenu1);
    QStringList items;
    for (QAction* a : form->PopupMenu1->actions())
        items << a->objectName();
    // The order counts as well as the names, since this is the menu as the user sees it on the
    // reopened form.
    EXPECT_EQ(items.join(u','), "FiltrarRegistros1,FiltrarRegistrosporValorIgualA,FiltrarRegistrosporValorDesde,"
                                "FiltrarRegistrosporValorHasta,RestaurarConfiguracinOriginalRejilla1");
    form->RestaurarConfiguracinOriginalRejilla1Click(nullptr);
    // Restoring deletes the stored row, so the next opening finds no layout to apply.
    EXPECT_TRUE(guardada().isEmpty());
}

} // namespace
