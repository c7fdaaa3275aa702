// A delivery note invoiced from its window and the invoice delivered: the
// checks before the run (editing, the question, the corrective series, the
// VAT modes, the date), the invoice mailed to a customer who asks for it
// (a loopback SMTP sink takes it; signed or not as the company signs
// invoices; "DUPLICADO" once it was sent; nothing left in the temporary
// folder, also when the send fails) or shown in the invoice listing, asked
// for by its class name; the platform and Facturae channels; and the
// window's print, packing-list and mail buttons, each only with its right.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tests/sales/FacturacionAutomaticaFixture.h"
#include "tests/sales/PlantillasDemoFacturas.h"

#include "app/RegistroPrograma.h"
#include "common/services/PlataformaDocumentos.h"
#include "data/ValoresInicialesProgramas.h"
#include "edi/facturae/Facturae.h"
#include "edi/facturae/TfFACTFACE.h"
#include "platform/services/AlmacenCertificados.h"
#include "platform/services/FirmaPDF.h"
#include "printing/TfListadoDocumentos.h"
#include "printing/TfVAZEROVE.h"
#include "sales/FacturaElectronica.h"
#include "sales/ImpresionFacturas.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfFACTLALB.h"
#include "sales/TfFACTLFAC.h"
#include "tools/ServiciosHerramientas.h"

#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace facturarAlbaranTest {

class TBusquedaSeries : public IServiciosBusqueda {
public:
    TBusquedaSeries(QList<QStringList>& Respuestas, QStringList& Buscadas) : respuestas_(Respuestas), buscadas_(Buscadas)
    { }
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString& Filtro,
                                             const QString& Opciones) override
    {
        // Logged before the queue is looked at, so a cancelled search leaves its trace too. The
        // entry reads table|filter|options, for example "SERIE|(Funcion = 'Facturas
        // Rectificativas')|Simplificada,Titulo=...", and the integer argument is left out.
        buscadas_ << Tabla + u'|' + Filtro + u'|' + Opciones;
        if (respuestas_.isEmpty())
            return std::nullopt;
        return respuestas_.takeFirst();
    }

private:
    // References, not copies: both lists must outlive this object, which is why they are members
    // of the fixture and not locals of SetUp.
    QList<QStringList>& respuestas_;
    QStringList& buscadas_;
};

// The platform's e-mail channel as the EDI module will give it: each file
// taken is kept, answered with the next identifier.
class TPlataformaCorreo : public IPlataformaDocumentos {
public:
    // This answer, the empty text of ComprobarEnvioGaiaNet and the channel's availability let a
    // sending go on as far as EnviarArchivoEMail, where the test looks at what was handed over.
    bool ServicioConfigurado(fw::db::TDbConnection&) override { return true; }
    QString ComprobarEnvioGaiaNet(const QString&, int, const QString&, int) override { return QString(); }
    bool CanalEMailDisponible() const override { return true; }
    int EnviarArchivoEMail(const TEnvioArchivoPlataforma& Envio, QString&) override
    {
        Envios.append(Envio);
        // Whether the file exists has to be asked during the call: the sender clears the temporary
        // folder afterwards, so the same question put by the test would answer false even for a
        // good sending.
        Existia.append(QFile::exists(Envio.Archivo));
        // The size is read after the append, so the first file gets 701 and the second 702. The
        // 701 is what the test later finds in GAIADOC.
        return 700 + static_cast<int>(Envios.size());
    }
    QList<TEnvioArchivoPlataforma> Envios;
    // Runs parallel to Envios: entry n tells whether the file of sending n was on disk when it was
    // handed over.
    QList<bool> Existia;
};

// The Facturae writer as the EDI module gives it: the dialog answers as
// told, the file is written in a folder whose name holds a dot with its
// signed copy beside it, and the signed copy is the file to attach.
class TFacturaePrueba : public IFacturaElectronica {
public:
    // The folder given must lie outside the program's temporary folder. The files written here are
    // not removed by this class, and inside it they would make the Temporales() checks fail.
    explicit TFacturaePrueba(const QString& Carpeta) : carpeta_(Carpeta) { }
    bool Disponible() const override { return true; }
    bool PedirDatosAdministrativos(int Cliente, int Factura, TDatosFacturae& Datos) override
    {
        // Noted before the answer is given, so a dialog that is left without sending counts as
        // well: the bulk test ends with two entries here but one message.
        Dialogos << QStringLiteral("%1/%2").arg(Cliente).arg(Factura);
        // Both values differ from what the writer receives when no dialog is shown. "3.2.1|L01" in
        // Versiones therefore proves that the dialog's data reached the writer, where "3.2.2|"
        // shows a run without it.
        Datos.OficinaContable = QStringLiteral("L01");
        Datos.Version = QStringLiteral("3.2.1");
        return Enviar;
    }
    QString GenerarFacturae(int Factura, const TDatosFacturae& Datos, QString&, QStringList&) override
    {
        Versiones << Datos.Version + u'|' + Datos.OficinaContable;
        QDir().mkpath(carpeta_);
        const QString xml = QDir(carpeta_).filePath(QStringLiteral("FACT_%1.xml").arg(Factura));
        const QString firmado = QDir(carpeta_).filePath(QStringLiteral("FACT_%1_signed.xml").arg(Factura));
        // Both files are really written, so attaching the wrong one would not fail for want of a
        // file; it would show in the attachment's name, FACT_500001.xml in place of
        // FACT_500001_signed.xml.
        for (const QString& ruta : {xml, firmado}) {
            QFile f(ruta);
            f.open(QIODevice::WriteOnly);
            f.write("<Facturae/>");
        }
        return firmado;
    }
    // The dialog's answer: true sends, false is the user leaving it. The test changes it between
    // sendings through the raw pointer it keeps.
    bool Enviar = true;
    QStringList Dialogos, Versiones;

private:
    QString carpeta_;
};

// Gives each test a desktop area, a user with rights, a private configuration and temporary
// folder, and note 7001 of customer 31, not yet invoiced. The first invoice made from it is
// 500001. Printing, mail channels and lookups are reached through process-wide hooks, so whatever
// SetUp or a test installs in them has to be taken out again in TearDown.
class FacturarAlbaranTest : public ProgramasEnAreaTest<FacturacionAutomaticaTest> {
protected:
    void SetUp() override
    {
        FacturacionAutomaticaTest::SetUp();
        // A skip in the base SetUp returns from that function but not from this one. Without the
        // check the lines below would work on a fixture that was not prepared; TearDown asks the
        // same question for the same reason.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        ServiciosDePrueba();
        TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // Replaces the lookup so that no search window waits for a user. The queue starts empty,
        // so a search made by a test that queued nothing behaves as cancelled.
        PuertaPantallasPrueba().Busqueda.reset(new TBusquedaSeries(respuestas, buscadas));
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        // The name alone gives a user with the rights the window needs. Tests that call Usuario
        // again with a second text name there the rights to be missing, several of them separated
        // by line breaks.
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de facturas");
        // Read before the next line overwrites it, so that TearDown can put the caller's value
        // back after the test's configuration folder is no longer wanted.
        configPrevio = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", carpeta.filePath(QStringLiteral("config")).toUtf8());
        // A subfolder of its own, apart from the files the tests save directly in carpeta. That
        // separation lets Temporales() be compared with an empty list although received PDFs and
        // certificates lie beside it.
        temporal = carpeta.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        ConfiguracionPrograma().SetDirectorioTemporalBase(temporal);
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        // Differs on purpose from the facturas@ address given in the customer's instructions: the
        // recipient of a message shows which of the two was used. The note's own mail goes to this
        // one.
        Sql("UPDATE CLIENTE SET DirecCorreoElectronico = 'general@cliente.test' WHERE Codigo = 31");
        // The worked case: 100.00 at 21 % and 50.00 at 10 %.
        Nota(7001);
        // With the next line it makes 100 + 21 = 121 and 50 + 5 = 55, so the invoice comes to 176,
        // the TotalFactura the tests read back.
        Linea(7001, 1, 100, 21);
        Linea(7001, 2, 50, 10);
        // Stands in for the invoice listing's drawing. It keeps the selection and the path for the
        // test, then writes a real PDF there, because the mailing, the signing and the text
        // extraction that follow need a readable file. It captures this, so it must not stay
        // installed once the fixture is gone.
        ListadoFacturasEnlace().DibujarPDF = [this](const TPreseleccionFacturas& P, const QString& Ruta) {
            dibujos.append(P);
            rutas << Ruta;
            QPdfWriter w(Ruta);
            QPainter p(&w);
            p.drawText(QPointF(300, 300), QStringLiteral("Factura %1").arg(P.DesdeFactura));
            // The watermark is taken from the options and drawn lower on the page than the number.
            // The extracted text then reads "Factura 500001 DUPLICADO" in that order, which is the
            // text compared after the second press.
            if (P.OpcionesListado.contains(QLatin1String("MarcaAgua=DUPLICADO")))
                p.drawText(QPointF(300, 600), QStringLiteral("DUPLICADO"));
            // Ending the painter here finishes the page before the caller goes on to use the file,
            // and its result is the drawing's answer.
            return p.end();
        };
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The windows go first, while the hooks and the order module they were opened with
            // still exist.
            CerrarArea({"TfFACTALBA", "TfFACTLFAC", "TfFACTEMPA"});
            // The hooks may hold lambdas that refer to locals of the test body, such as the list
            // of preselections, and those are gone by now. Left in place, the next user of the
            // link would call into dead objects.
            ListadoFacturasEnlace() = {};
            ImpresionDirecta() = false;
            PreseleccionAlbaranes() = TPreseleccionAlbaranes();
            // The same applies to the printer and preview hooks, which write to a path and a
            // counter local to the print test.
            TfVAZEROVE::DestinoSinDialogo() = nullptr;
            TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
            // Drops the test doubles, and with them the objects that tests watched through raw
            // pointers. The next SetUp registers the program's modules anew, which puts the real
            // Facturae writer back.
            InstalarPlataformaDocumentos(nullptr);
            InstalarFacturaElectronica(nullptr);
            qunsetenv("FORNWIX_CLAVE_SECRETOS");
            qputenv("XDG_CONFIG_HOME", configPrevio);
            delete MDPedidos;
        }
        FacturacionAutomaticaTest::TearDown();
    }
    void Instrucciones(const QString& Texto)
    {
        // Replaces the whole field, so a call also removes the keys of an earlier one: setting
        // TipoEmisionFactura drops an EMailEnvioFactura given before. Several keys go in one text,
        // a Key=Value per line, and an empty text clears them.
        Sql("UPDATE CLIENTE SET Instrucciones = ? WHERE Codigo = 31", {Texto});
    }
    void Smtp(int Puerto)
    {
        // Security is off because the sink talks plain SMTP on the loopback address. These keys
        // have no suffix and serve a single sending; a bulk one reads keys ending in "(Masivo)",
        // which the Facturae tests write themselves.
        Paragene(QStringLiteral("CfgCorreoElectronico = ?"),
                 {QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=") + QString::number(Puerto)
                  + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=ventas@empresa.test")});
    }
    TfFACTALBA* AbrirAlbaranes()
    {
        auto* form = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
        if (form) {
            // The rows were written with SQL and not through the form, so the table is read again
            // before the cursor is moved. Last then stands on 7001, the note that SetUp made. A
            // form that did not open is returned as null, and callers assert on it.
            form->Table1->Refresh();
            form->Table1->Last();
        }
        return form;
    }
    void Pulsar(QToolButton* Boton, const QStringList& Respuestas)
    {
        // Old messages are cleared and the answers queued before the click, because the click runs
        // the whole process, questions included, before it returns. Mostrados() then holds what
        // this press showed and nothing earlier.
        Limpiar();
        Responder(Respuestas);
        Boton->click();
        // Lets the work a press leaves in the event queue, such as opening or closing a window,
        // finish before the test looks at the result.
        QCoreApplication::processEvents();
    }
    QStringList Temporales()
    {
        // Files and folders both count as left behind. The folder is asked of the configuration at
        // each call, as the program works in one derived from the base set in SetUp.
        return QDir(ConfiguracionPrograma().DirectorioTemporal()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QWidget* Ventana(const QString& Nombre)
    {
        // The object name is on the widget inside the MDI frame, not on the frame, and it is the
        // instance name: "fFACTLFAC" for class TfFACTLFAC. Null means not open. To close the
        // window a test has to close the parent widget, which is the frame.
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->widget() && s->widget()->objectName() == Nombre)
                return s->widget();
        return nullptr;
    }
    QByteArray Adjunto(const QJsonObject& Mensaje, QString* Nombre = nullptr)
    {
        const QJsonArray adjuntos = Mensaje.value("adjuntos").toArray();
        // Meant for messages with exactly one attachment; a Facturae message carries two and is
        // read from "adjuntos" directly. With none, the empty bytes returned let the test fail on
        // its checks where first() on an empty array would be undefined.
        EXPECT_EQ(adjuntos.size(), 1);
        if (adjuntos.isEmpty())
            return {};
        if (Nombre)
            *Nombre = adjuntos.first().toObject().value("nombre").toString();
        return QByteArray::fromBase64(adjuntos.first().toObject().value("datos").toString().toLatin1());
    }
    QString Guardar(const QByteArray& Datos, const QString& Nombre)
    {
        // Saved in carpeta and not in the temporary folder, so that looking at a received PDF does
        // not upset the check that nothing was left there.
        const QString ruta = carpeta.filePath(Nombre);
        QFile f(ruta);
        // Truncating lets a loop reuse one name, as the signature test does with firmada.pdf. The
        // file closes when f leaves scope, so the returned path can be read at once.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Datos);
        return ruta;
    }
    // The printed text of a PDF, after qpdf found it sound.
    static QString TextoPdf(const QString& Ruta)
    {
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Ruta});
        // Needs qpdf and pdftotext on the path. The generous limit is for slow machines; a program
        // that has finished returns at once.
        q.waitForFinished(60000);
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Ruta, QStringLiteral("-")});
        p.waitForFinished(60000);
        // The layout mode pads columns with blanks, and simplified() reduces each run of white
        // space to one. A VAT row therefore compares as "100 21% 21", whatever the widths on the
        // template.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
    // A signing certificate made here, in the user's store, named by the
    // company's thumbprint.
    void CertificadoEmpresa()
    {
        const QString d = carpeta.path();
        QProcess p;
        // Makes a self-signed certificate that is valid for two days, with its key left without a
        // passphrase so that the import has nothing to ask. The asserts below leave this helper
        // alone, not the test, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        p.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Empresa de Prueba", "-days", "2",
                 "-keyout", d + "/clave.pem", "-out", d + "/cert.pem"});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0);
        // ImportarPem is given a single file, so the key and the certificate are joined in one,
        // key first.
        QFile a(d + "/clave.pem"), b(d + "/cert.pem"), c(d + "/todo.pem");
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::WriteOnly));
        c.write(a.readAll() + b.readAll());
        // Closed before the import: until then part of the text may still be in the buffer, and
        // the store would read an incomplete file.
        c.close();
        QString huella, motivo;
        ASSERT_TRUE(fw::services::TAlmacenCertificados().ImportarPem(d + "/todo.pem", huella, motivo))
            << motivo.toStdString();
        // The thumbprint the import answers ties the company to this certificate; without it the
        // certificate would be in the store but not be the company's choice.
        Paragene(QStringLiteral("HuellaDigitalCertificado = ?"), {huella});
    }
    // For tests that call the sending directly. Pulsar does this itself, but a direct call would
    // otherwise be judged together with the messages of the step before it.
    static void Limpiar() { fw::ui::TMessageService::Instance().ClearShown(); }

    QString temporal;
    QByteArray configPrevio;
    QList<QStringList> respuestas;
    QStringList buscadas;
    QList<TPreseleccionFacturas> dibujos;
    QStringList rutas;
};

// In the list of shown messages a question starts with "C:" and a notice with "A:", so the prefix
// belongs to the comparison and tells a question from a refusal.
const QString kPreguntaFacturar = QStringLiteral("C:¿Está seguro de actualizar el Albarán como una Factura ahora?");
const QString kPreguntaFacturado =
    QStringLiteral("C:Este albarán ya ha sido facturado. ¿Desea imprimir la factura asociada a la primera línea?");

// Follows one note through two sendings, and the second depends on the first: it is a duplicate
// because the first was marked as sent. The window stays open between them, so it must also notice
// by itself that the note has been invoiced.
TEST_F(FacturarAlbaranTest, TheNoteIsInvoicedAndTheInvoiceMailedToItsCustomerOnceAndThenAsADuplicate)
{
    // Started before the settings are written because its port is known only once it listens. It
    // must live until the last sending of the test.
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    Instrucciones(QStringLiteral("EMailEnvioFactura=facturas@cliente.test"));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->pbImprimir3_Facturar->isEnabled());
    EXPECT_EQ(form->pbImprimir3_Facturar->toolTip(), "Actualizar e Imprimir el albarán actual como Factura");
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaFacturar});
    EXPECT_EQ(Consulta("SELECT NumeroFactura, TotalFactura, EnviadaEMail FROM FACTURA"), "500001|176|SI");
    // The window shows the lines with their invoice.
    form->Table2->First();
    EXPECT_EQ(form->Table2->FieldByName("NumeroFactura")->AsInteger(), 500001);

    // The listing drew the invoice, whatever its customer's emission type,
    // into a file of the run's private folder named by a GUID and the number.
    ASSERT_EQ(dibujos.size(), 1);
    // A reference into dibujos. It is read before the button is pressed again, since the next
    // drawing appends to the list and may move its elements.
    const TPreseleccionFacturas& p = dibujos.first();
    EXPECT_EQ(p.DesdeFactura, 500001);
    EXPECT_EQ(p.HastaFactura, 500001);
    EXPECT_EQ(p.DesdeCliente, 31);
    EXPECT_EQ(p.HastaCliente, 31);
    EXPECT_EQ(p.OpcionesListado, "");
    EXPECT_TRUE(p.EmisionNormal && p.EmisionEMail && p.EmisionEMailGNE && p.EmisionXMLGNE);
    const QFileInfo ruta(rutas.first());
    EXPECT_EQ(ruta.absolutePath(), QDir(ConfiguracionPrograma().DirectorioTemporal()).absolutePath());
    // The file name is a GUID in upper case without braces, an underscore and the invoice number.
    // The GUID keeps two sendings of one invoice apart, which the comparison of the first and last
    // path confirms further down.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}_500001\\.pdf$")
                    .match(ruta.fileName())
                    .hasMatch())
        << ruta.fileName().toStdString();

    // One message to the address the customer keeps for invoices, the PDF
    // under the document's name; nothing left behind; no listing opened.
    QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "facturas@cliente.test");
    QString nombre;
    const QString pdf = Guardar(Adjunto(mensajes.first(), &nombre), "recibida.pdf");
    // The customer sees the document's name, not the GUID name of the file on disk, so the sender
    // has to pass the two separately.
    EXPECT_EQ(nombre, "Factura_500001.pdf");
    EXPECT_EQ(TextoPdf(pdf), "Factura 500001");
    QString datos, motivo;
    // No certificate was set up in this test, so the PDF is expected to arrive without a
    // signature.
    EXPECT_FALSE(fw::services::VerificarFirmasPDF(pdf, datos, motivo));
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
    EXPECT_FALSE(Ventana("fFACTLFAC"));

    // Pressed again: the note is invoiced; its first line's invoice goes
    // again, marked as a duplicate.
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaFacturado});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA"), "1");
    ASSERT_EQ(dibujos.size(), 2);
    EXPECT_EQ(dibujos.last().OpcionesListado, "MarcaAgua=DUPLICADO");
    // The sink keeps what it received, so this second reading holds both messages: the size must
    // be 2 and the new one is the last.
    mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_EQ(TextoPdf(Guardar(Adjunto(mensajes.last()), "duplicado.pdf")), "Factura 500001 DUPLICADO");
    EXPECT_NE(rutas.first(), rutas.last());
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // Any answer but "SI" to the question of an invoiced note does nothing.
    Pulsar(form->pbImprimir3_Facturar, {"NO"});
    EXPECT_EQ(dibujos.size(), 2);
}

// The invoice mailed is the one the invoice listing prints: drawn on the
// company's templates into the run's PDF, whose text shows the invoice.
TEST_F(FacturarAlbaranTest, TheMailedInvoiceIsDrawnByTheInvoiceListingOnItsTemplate)
{
    ListadoFacturasEnlace() = TfFACTLFAC::Enlace();
    const QHash<QString, QString> demo = fw::test::PlantillasDemo();
    ASSERT_EQ(demo.size(), 2);
    Sql("DELETE FROM IMPRESO");
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES ('FACTURA', "
        "'Factura', 'Factura', 'Grafico', 'A4', ?)",
        {demo.value(QStringLiteral("FACTURA"))});
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES ('FACMAIL', "
        "'Factura por correo', 'Factura E-Mail', 'Grafico', 'A4', ?)",
        {demo.value(QStringLiteral("FACMAIL"))});
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    Instrucciones(QStringLiteral("EMailEnvioFactura=facturas@cliente.test"));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaFacturar});
    EXPECT_EQ(Consulta("SELECT NumeroFactura, TotalFactura, EnviadaEMail FROM FACTURA"), "500001|176|SI");
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    const QString texto = TextoPdf(Guardar(Adjunto(mensajes.first()), "recibida.pdf"));
    // Number, the two VAT rows as base, rate and tax, and the total: 100 at 21 % gives 21, 50 at
    // 10 % gives 5, and 150 + 26 = 176.
    for (const char* t : {"500001", "100 21% 21", "50 10% 5", "176"})
        EXPECT_TRUE(texto.contains(QLatin1String(t))) << t << "\n" << texto.toStdString();
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
    EXPECT_FALSE(Ventana("fFACTLFAC"));
}

// Sends one invoice again and again while the company's setting changes, so that the presence of a
// signature depends on that setting alone. The invoice is made directly and not through the
// window, which plays no part here.
TEST_F(FacturarAlbaranTest, TheInvoiceIsSignedWhenTheCompanySignsInvoices)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    ASSERT_NO_FATAL_FAILURE(CertificadoEmpresa());
    // The company's own signature of the program.
    TMDFacturacion::ServiciosFiscales().FirmarPDF = nullptr;
    QString msg;
    ASSERT_EQ(Facturar(7001, msg), 500001) << msg.toStdString();
    Sql("UPDATE PARAFACT SET GuardarFraPDFEmailBD = 'SI'");
    // The setting lists the kinds of document to sign. Empty means that invoices are signed too, a
    // list without Factura leaves them unsigned, and a list that names it among others signs them.
    const struct {
        const char* Modo;
        bool Firmada;
    } casos[] = {{"", true}, {"Albaran,Pedido", false}, {"Albaran,Factura", true}};
    // Messages add up in the sink over the passes, so the expected number grows with them. After
    // the loop it is 3, which the refused signature below must leave unchanged.
    int enviados = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Modo);
        Paragene(QStringLiteral("ModoAplicHuellaDigital = ?"), {QString::fromLatin1(c.Modo)});
        Limpiar();
        EXPECT_TRUE(TMDFacturacion::EnviarFacturaPorEMail(500001, QString())) << Lista(Mostrados());
        const QList<QJsonObject> mensajes = sumidero.Mensajes();
        ASSERT_EQ(mensajes.size(), ++enviados);
        const QString pdf = Guardar(Adjunto(mensajes.last()), "firmada.pdf");
        QString datos, motivo;
        EXPECT_EQ(fw::services::VerificarFirmasPDF(pdf, datos, motivo), c.Firmada) << motivo.toStdString();
        EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
        // The file sent is the one kept with the invoice.
        EXPECT_EQ(Consulta("SELECT TipoObjeto, Nombre FROM BLOBTAB WHERE NombreTabla = 'FACTURA' AND ClaveTabla = "
                           "'500001' AND IdObjeto = 'PDFEMail'"),
                  "PDF|PDFEMail");
    }

    // A signature that cannot be made sends nothing.
    Paragene(QStringLiteral("ModoAplicHuellaDigital = ''"));
    // With the setting empty an invoice has to be signed, so a signer that answers false must stop
    // the sending; mailing the unsigned PDF in its place would be wrong.
    TMDFacturacion::ServiciosFiscales().FirmarPDF = [](const QString&, const QString&) { return false; };
    EXPECT_FALSE(TMDFacturacion::EnviarFacturaPorEMail(500001, QString()));
    EXPECT_EQ(sumidero.Mensajes().size(), enviados);
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

// Runs through the ways a sending can fail, from the mail server to a listing that is not there,
// on an invoice that exists from the first press. The steps go in order: the later ones take away
// rights, the drawing link and the form class that the earlier ones use.
TEST_F(FacturarAlbaranTest, AFailedSendAnswersFalseLeavesTheInvoiceUnsentAndNothingBehind)
{
    int puerto = 0;
    {
        // The sink lives only in this block. Its port was free a moment ago and nobody listens
        // there afterwards, so the connection is refused at once and the test need not wait for a
        // timeout.
        fwtest::TSumideroSMTP cerrado(QStringLiteral("plain"));
        puerto = cerrado.Puerto();
    }
    ASSERT_GT(puerto, 0);
    Smtp(puerto);
    Instrucciones(QStringLiteral("EMailEnvioFactura=facturas@cliente.test"));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    // Invoiced, not sent: not marked, no listing in its place, no file.
    EXPECT_EQ(Consulta("SELECT NumeroFactura, COALESCE(EnviadaEMail, '') FROM FACTURA"), "500001|NO");
    EXPECT_TRUE(Mostrados().join('\n').contains("A:¡No se ha podido enviar el correo electrónico!"))
        << Lista(Mostrados());
    EXPECT_FALSE(Ventana("fFACTLFAC"));
    // The invoice was drawn once before the send failed. The empty folder on the next line
    // therefore means that the file was removed, not that there was none.
    EXPECT_EQ(rutas.size(), 1);
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // The platform's channel (the EDI module's) without the platform's
    // address says so, and the Facturae channel without the EDI module's
    // writer says so; neither sends anything.
    InstalarFacturaElectronica(std::make_unique<TFacturaElectronicaSinEDI>());
    // Each row gives the customer another emission type, the options of the call and the start of
    // the one notice expected. The second row is a bulk sending, as the Facturae channel is tested
    // that way throughout.
    const struct {
        const char* Tipo;
        const char* Opciones;
        const char* Aviso;
    } canales[] = {{"E-Mail GNE", "", "A:Error: No se ha definido la dirección de la plataforma Gaia Net."},
                   {"E-Mail Factura-e", "Masivo", "A:Error: El canal Facturae no está disponible."}};
    for (const auto& c : canales) {
        SCOPED_TRACE(c.Tipo);
        Instrucciones(QStringLiteral("TipoEmisionFactura=") + QLatin1String(c.Tipo));
        Limpiar();
        EXPECT_FALSE(TMDFacturacion::EnviarFacturaPorEMail(500001, QLatin1String(c.Opciones)));
        ASSERT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
        EXPECT_TRUE(Mostrados().first().startsWith(QString::fromUtf8(c.Aviso))) << Lista(Mostrados());
        EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
    }

    // No right to the invoice listing: nothing drawn, nothing said.
    Instrucciones(QString());
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("SINLISTADO"), QStringLiteral("Listado de Facturas")));
    // Counted here, so that whatever the sendings above drew does not matter; the check is that
    // this one adds nothing.
    const qsizetype dibujados = dibujos.size();
    Limpiar();
    EXPECT_FALSE(TMDFacturacion::EnviarFacturaPorEMail(500001, QString()));
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(dibujos.size(), dibujados);

    // Without the listing in the program, the launcher names the class
    // asked for.
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("OTRO")));
    // Both ways to the listing are closed, its drawing link and its form class. With the link left
    // in, the invoice would still be drawn and mailed and no notice would appear.
    ListadoFacturasEnlace().DibujarPDF = nullptr;
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTLFAC"), nullptr);
    Limpiar();
    EXPECT_FALSE(TMDFacturacion::EnviarFacturaPorEMail(500001, QString()));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El programa TfFACTLFAC no está disponible!"});
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

TEST_F(FacturarAlbaranTest, ThePlatformChannelTakesTheInvoiceWithTheCustomersIdentifierAndLanguage)
{
    // The raw pointer is kept to read what was sent, while ownership goes to the program on the
    // next line. It stays good until another platform is installed, which happens in TearDown.
    auto* plataforma = new TPlataformaCorreo();
    InstalarPlataformaDocumentos(std::unique_ptr<IPlataformaDocumentos>(plataforma));
    QString msg;
    ASSERT_EQ(Facturar(7001, msg), 500001) << msg.toStdString();
    Instrucciones(QStringLiteral("TipoEmisionFactura=E-Mail GNE"));
    // The invoice's identifier written with a hyphen: the customer's goes.
    Sql("UPDATE FACTURA SET CIF = 'B-1234567' WHERE NumeroFactura = 500001");
    // The invoice's identifier is refused for its hyphen, so the customer's has to be used. The
    // language goes out as a code, Ingles as "EN".
    Sql("UPDATE CLIENTE SET CIF = 'ESB12345678', Idioma = 'Ingles' WHERE Codigo = 31");
    Limpiar();
    EXPECT_TRUE(TMDFacturacion::EnviarFacturaPorEMail(500001, QString())) << Lista(Mostrados());
    ASSERT_EQ(plataforma->Envios.size(), 1);
    const TEnvioArchivoPlataforma& e = plataforma->Envios.first();
    EXPECT_TRUE(plataforma->Existia.first());
    EXPECT_EQ(e.Receptor, "ESB12345678");
    EXPECT_EQ(e.Cultura, "EN");
    EXPECT_EQ(e.NumeroDocumento, "500001");
    EXPECT_EQ(e.TipoDocumento, "Factura");
    // Day first: this is 2 June 2026, the date of the note, although the test's today is the 15th.
    EXPECT_EQ(e.FechaDocumento, "02/06/2026");
    EXPECT_EQ(Consulta("SELECT TipoDocumento, NumeroDocumento, SuperEstadoGNET, EstadoGNET, IdDocumentoGNET FROM "
                       "GAIADOC"),
              "FacturaPDF|500001|OPEN|NEW|701");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // Neither identifier fits: told, nothing sent.
    Sql("UPDATE CLIENTE SET CIF = 'B 123' WHERE Codigo = 31");
    Limpiar();
    // The customer's "B 123" has a blank in it and the invoice still holds its hyphen, so there is
    // nothing left to fall back on. The notice names the customer's identifier, and the count
    // below stays at one.
    EXPECT_FALSE(TMDFacturacion::EnviarFacturaPorEMail(500001, QString()));
    EXPECT_EQ(Mostrados(), QStringList{"A:Error: El CIF B 123 del cliente 31 no es correcto"});
    EXPECT_EQ(plataforma->Envios.size(), 1);
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

TEST_F(FacturarAlbaranTest, PlatformIdentifiersAndLanguageCodes)
{
    // Two rules in one table. "12345678" has eight characters and is refused while "123456789" has
    // nine and passes; a blank, hyphen, dot or slash refuses a code that is long enough, such as
    // "ESB-2345678" with eleven.
    const struct {
        const char* Codigo;
        bool Acepta;
    } codigos[] = {{"12345678", false}, {"ESB 12345678", false}, {"ESB12345678", true}, {"ESB-2345678", false},
                   {"ESB.2345678", false}, {"ESB/2345678", false}, {"123456789", true}, {"", false}};
    for (const auto& c : codigos)
        EXPECT_EQ(TMDFacturacion::EsCodigoSinSeparadores(QLatin1String(c.Codigo)), c.Acepta) << c.Codigo;
    // A language without a code gives the word "none", not an empty text, and so does a customer
    // without a language.
    const struct {
        const char* Idioma;
        const char* Codigo;
    } idiomas[] = {{"Ingles", "EN"}, {"Frances", "FR"}, {"Castellano", "ES"}, {"Aleman", "none"}, {"", "none"}};
    for (const auto& i : idiomas)
        EXPECT_EQ(TMDFacturacion::CodigoIdiomaPlataforma(QLatin1String(i.Idioma)), i.Codigo) << i.Idioma;
    Instrucciones(QStringLiteral("Otra=1\r\nTipoEmisionFactura=E-Mail\r\n"));
    // The value ends at the line break, which is not part of it, and the key is found although
    // another stands before it. A key that is not there gives an empty text, the same as one
    // without a value.
    EXPECT_EQ(TMDFacturacion::GetValorInstruccionCliente(31, QStringLiteral("TipoEmisionFactura")), "E-Mail");
    EXPECT_EQ(TMDFacturacion::GetValorInstruccionCliente(31, QStringLiteral("EMailEnvioFactura")), "");

    // Redefined, the sendings are the installation's own and nothing else
    // runs.
    QStringList llamadas;
    // Each routine's name stands between colons of its own, hence the double colon in the middle.
    // A name left out of this text is not redefined here.
    TMDFacturacion::RutinasRedefinidas = QStringLiteral(":EnviarFacturaPorEMail::EnviarAlbaranPorEMail:");
    TMDFacturacion::MDFacturacionExt().EnviarFacturaPorEMail = [&](int Numero, const QString& Opciones) {
        llamadas << QStringLiteral("F%1 %2").arg(Numero).arg(Opciones);
        return true;
    };
    TMDFacturacion::MDFacturacionExt().EnviarAlbaranPorEMail = [&](int Numero, const QString& Opciones) {
        llamadas << QStringLiteral("A%1 %2").arg(Numero).arg(Opciones);
    };
    // Number 500009 belongs to no invoice in this test, so true can come only from the
    // installation's routine. The empty dibujos at the end confirms that the program's own sending
    // did not run.
    EXPECT_TRUE(TMDFacturacion::EnviarFacturaPorEMail(500009, QStringLiteral("Masivo")));
    EXPECT_TRUE(TMDFacturacion::EnviarAlbaranPorEMail(7001, QString()));
    // The blank after A7001 is the separator before its empty options.
    EXPECT_EQ(llamadas, (QStringList{"F500009 Masivo", "A7001 "}));
    EXPECT_TRUE(dibujos.isEmpty());
}

// The customer has no mail instructions here, so the result is shown in the listing. The presses
// share one invoice, and the growing number of preselections tells how far each press got before
// something stopped it.
TEST_F(FacturarAlbaranTest, WithoutAMailTheInvoiceListingIsAskedForByItsClassPresetOnTheInvoice)
{
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    QList<TPreseleccionFacturas> preseleccion;
    // Takes the selection without opening anything, so the test sees what the listing would start
    // with even when no such form exists.
    ListadoFacturasEnlace().Preseleccionar = [&](const TPreseleccionFacturas& P) { preseleccion.append(P); };
    // A build without the listing: the launcher names the class asked for.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTLFAC"), nullptr);
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), (QStringList{kPreguntaFacturar, "A:¡El programa TfFACTLFAC no está disponible!"}));
    ASSERT_EQ(preseleccion.size(), 1);
    EXPECT_EQ(preseleccion.first().DesdeFactura, 500001);
    EXPECT_EQ(preseleccion.first().HastaFactura, 500001);
    // The client and date limits are left wide open and the invoice number alone narrows the
    // selection. This differs from the mailing, which also fixes the customer as 31 to 31.
    EXPECT_EQ(preseleccion.first().DesdeCliente, 0);
    EXPECT_EQ(preseleccion.first().HastaCliente, 999999999);
    EXPECT_EQ(preseleccion.first().DesdeFecha, QDate(1990, 1, 1));
    EXPECT_EQ(preseleccion.first().HastaFecha, QDate(9940, 12, 31));
    EXPECT_TRUE(dibujos.isEmpty());

    // Once the listing is in the program, it opens under its name.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTLFAC"), [] { return new QWidget(); });
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaFacturado});
    EXPECT_TRUE(Ventana("fFACTLFAC"));
    EXPECT_EQ(preseleccion.size(), 2);
    EXPECT_EQ(preseleccion.last().DesdeFactura, 500001);
    if (QWidget* w = Ventana("fFACTLFAC"))
        w->parentWidget()->close();
    QCoreApplication::processEvents();

    // Without its right the preset waits and nothing opens.
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("SINLISTADO"), QStringLiteral("Listado de Facturas")));
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaFacturado});
    // The selection is handed over before the right to the listing is checked, so it counts
    // although no window opens. Without the right to invoice, below, the press ends earlier and
    // the count stays at 3.
    EXPECT_EQ(preseleccion.size(), 3);
    EXPECT_FALSE(Ventana("fFACTLFAC"));

    // Without the right to invoice, nothing happens and nothing is said.
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("SINFACT"), QStringLiteral("Facturación de Albaranes")));
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(preseleccion.size(), 3);
}

// Takes the checks in the order the program makes them: each step clears the obstacle of the one
// before, so that the next refusal is reached. A check moved in the program would show here as
// another message than the one expected.
TEST_F(FacturarAlbaranTest, TheChecksBeforeInvoicingStopTheRunInTheProgramsWords)
{
    // Note 7001 falls in series 7, with four digits in all, and its invoice in series 5. The
    // note's series needs a row of its own because its VAT mode is set separately below.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (7, 4, 'Albaranes')");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    const auto facturas = [this] { return Consulta("SELECT COUNT(*) FROM FACTURA"); };

    // A header being edited.
    form->Table1->Edit();
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe grabar o cancelar la edición antes de realizar este proceso!"});
    // Leaves the edit mode again; otherwise the presses that follow would stop at the same notice.
    form->Table1->Cancel();
    // "NO" to the question.
    Pulsar(form->pbImprimir3_Facturar, {"NO"});
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaFacturar});
    // A note in a provisional invoice only counts as invoiced: its line
    // carries no invoice, so "SI" goes on to the invoicing question.
    Sql("UPDATE LALBARAN SET NumeroFacturaProvisional = 77 WHERE NumeroAlbaran = 7001");
    // The line was changed with SQL behind the open window, so its table has to be read again
    // before the press can see the provisional number.
    form->Table2->Refresh();
    Pulsar(form->pbImprimir3_Facturar, {"SI", "NO"});
    EXPECT_EQ(Mostrados(), (QStringList{kPreguntaFacturado, kPreguntaFacturar}));
    Sql("UPDATE LALBARAN SET NumeroFacturaProvisional = 0 WHERE NumeroAlbaran = 7001");
    form->Table2->Refresh();

    // The VAT modes of the note's series and of the invoice's, both ways.
    const struct {
        const char* Albaran;
        const char* Factura;
        const char* Aviso;
    } modos[] = {
        {"IVA Incluido", "", "A:¡No puede facturar un albarán \"IVA Incluido\" en una serie que no lo es!"},
        {"", "IVA Incluido", "A:¡No puede facturar un albarán \"IVA NO Incluido\" en una serie que sí lo es!"},
    };
    for (const auto& m : modos) {
        SCOPED_TRACE(m.Albaran);
        Sql("UPDATE SERIE SET ModalidadIVA = ? WHERE Codigo = 7", {QString::fromUtf8(m.Albaran)});
        Sql("UPDATE SERIE SET ModalidadIVA = ? WHERE Codigo = 5", {QString::fromUtf8(m.Factura)});
        Pulsar(form->pbImprimir3_Facturar, {"SI"});
        EXPECT_EQ(Mostrados(), (QStringList{kPreguntaFacturar, QString::fromUtf8(m.Aviso)}));
    }
    // Both series get the same mode again, or the date check that comes next would not be reached.
    Sql("UPDATE SERIE SET ModalidadIVA = ''");

    // Tomorrow's note, unless its series is of the special regime.
    Sql("UPDATE ALBARAN SET Fecha = ? WHERE NumeroAlbaran = 7001", {F(2026, 6, 16)});
    form->Table1->Refresh();
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(),
              (QStringList{kPreguntaFacturar, "A:¡No puede facturar un albarán con fecha posterior a la actual!"}));
    Sql("UPDATE SERIE SET Funcion = 'Facturas Clave R.Especial 15' WHERE Codigo = 5");
    // Past the date check the run may ask further questions; the spare "NO" answers are for those.
    // Only the absence of the date notice is judged.
    Pulsar(form->pbImprimir3_Facturar, {"SI", "NO", "NO", "NO"});
    EXPECT_FALSE(Mostrados().contains("A:¡No puede facturar un albarán con fecha posterior a la actual!"))
        << Lista(Mostrados());
    Sql("UPDATE SERIE SET Funcion = 'Facturas' WHERE Codigo = 5");
    // The run above was not stopped and may have made an invoice. Invoice, line number and date
    // are put back so that the corrective case starts from a note not yet invoiced.
    Sql("DELETE FROM FACTURA");
    Sql("UPDATE LALBARAN SET NumeroFactura = 0");
    Sql("UPDATE ALBARAN SET Fecha = ? WHERE NumeroAlbaran = 7001", {F(2026, 6, 2)});
    form->Table1->Refresh();
    EXPECT_EQ(facturas(), "0");

    // A corrective note needs a corrective series, which the user picks.
    Sql("UPDATE ALBARAN SET NumeroFacturaRectificada = '400001' WHERE NumeroAlbaran = 7001");
    form->Table1->Refresh();
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), (QStringList{kPreguntaFacturar,
                                        "A:¡Debe existir al menos una serie con la Función de Facturas Rectificativas!"}));
    // Without a corrective series the run ends at the notice, before any search is made, since
    // there would be nothing to pick.
    EXPECT_TRUE(buscadas.isEmpty());
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (9, 6, 'Facturas Rectificativas')");
    // The pick cancelled: nothing.
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaFacturar});
    EXPECT_EQ(buscadas, QStringList{"SERIE|(Funcion = 'Facturas Rectificativas')|Simplificada,Titulo=Seleccione la "
                                    "serie de facturas rectificativas"});
    EXPECT_EQ(facturas(), "0");
    // Series 9 picked: the invoice is made in it.
    respuestas = {{"9"}};
    Pulsar(form->pbImprimir3_Facturar, {"SI"});
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM FACTURA"), "900001") << Lista(Mostrados());
    // These static members still hold the series of the last run after it has ended, so they can
    // be read here without a window.
    EXPECT_EQ(TfFACTFAC3::SerieFacturacion, 9);
    EXPECT_EQ(TfFACTFAC3::FuncionSerieFacturacion, "Facturas Rectificativas");
}

// The button's state is decided when the window is built. Installing the service while it is open
// would not show, so the window is closed and opened again between the two checks.
TEST_F(FacturarAlbaranTest, ATicketBAICompanyInvoicesOnlyWithTheTicketBAIService)
{
    TicketBAI(QStringLiteral("Gipuzkoa"));
    ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneTicketBAI"), "SI");
    TMDFacturacion::ServiciosFiscales().GenerarYFirmarTicketBAI = nullptr;
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->pbImprimir3_Facturar->isEnabled());
    form->parentWidget()->close();
    // Closing only schedules the deletion, and processEvents does not deliver such events when
    // called from outside an event loop. They are sent by hand, or the old window would still be
    // there to be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_FALSE(Ventana("fFACTALBA"));
    // Puts back the test services, the TicketBAI one among them, before the window is built for
    // the second time.
    ServiciosDePrueba();
    form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->pbImprimir3_Facturar->isEnabled());
}

// Goes through the buttons with a user who has the rights, then with one who lacks them, and ends
// with the mail. Windows are closed after each step because the later checks count the windows in
// the area.
TEST_F(FacturarAlbaranTest, ThePrintPackingListAndMailButtonsOpenTheirTargetsOnlyWithTheirRights)
{
    Sql("DELETE FROM IMPRESO");
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
        "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES ('ALB1', 'ALB1', 'Albaran', 'Grafico', 'A4', "
        "'', 'Ninguno', '', ?)",
        {QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                        "Text=10;5;0;NOTA\r\nCamp=10;10;0;NumeroAlbaran\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
                        "Camp=30;0;0;Importe\r\n")});
    const QString directo = carpeta.filePath(QStringLiteral("directo.pdf"));
    int previas = 0;
    // Sends the print job to a PDF file and not to a device, so the printed text can be read back
    // and no printer is needed.
    TfVAZEROVE::DestinoSinDialogo() = [&](QPrinter& Impresora) {
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(directo);
    };
    // Counts previews; zero after the direct button means that printing did not stop to show one.
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE&) { ++previas; };
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->pbImprimir2->toolTip(), "Imprimir el albarán actual directamente");
    EXPECT_EQ(form->pbImprimir_ConDialogo->toolTip(), "Imprimir el albarán actual solicitando diálogo");
    EXPECT_EQ(form->pbAccederA_ListaEmpaque->toolTip(), "Lista de Empaque");
    EXPECT_EQ(form->pbMailing_EnviarEMail->toolTip(), "Enviar el documento en formato PDF por Correo Electrónico");

    // Direct: printed at once, without preview, and the listing gone.
    Pulsar(form->pbImprimir2, {});
    EXPECT_EQ(previas, 0);
    // The flag is shared by the whole process. It has to be off again after the run, or the next
    // opening of the listing would print at once and not wait for the user.
    EXPECT_FALSE(ImpresionDirecta());
    EXPECT_FALSE(Ventana("fFACTLALB"));
    ASSERT_TRUE(QFile::exists(directo)) << Lista(Mostrados());
    EXPECT_TRUE(TextoPdf(directo).startsWith("NOTA 7001")) << TextoPdf(directo).toStdString();
    // With the dialog: the listing waits on this note.
    Pulsar(form->pbImprimir_ConDialogo, {});
    auto* listado = qobject_cast<TfFACTLALB*>(Ventana("fFACTLALB"));
    ASSERT_TRUE(listado) << Lista(Mostrados());
    EXPECT_FALSE(ImpresionDirecta());
    EXPECT_EQ(listado->MemoAlbaranes->toPlainText().trimmed(), "7001");
    listado->parentWidget()->close();
    QCoreApplication::processEvents();
    // The labels window on the note.
    Pulsar(form->pbImprimir4_EtiquetasEnvio, {});
    ASSERT_TRUE(Ventana("fFACTEENV")) << Lista(Mostrados());
    Ventana("fFACTEENV")->parentWidget()->close();
    QCoreApplication::processEvents();
    // The packing-list form is asked for by its class, with the note.
    QStringList presetEmpaque;
    // The preset is read while the form is being created, the moment a real form would take it. By
    // the time the window is open it has been discarded, which the check after closing confirms,
    // so a later opening does not inherit this note.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTEMPA"), [&] {
        presetEmpaque = ValoresInicialesPrograma(QStringLiteral("TfFACTEMPA"));
        return new QWidget();
    });
    Pulsar(form->pbAccederA_ListaEmpaque, {});
    EXPECT_EQ(presetEmpaque, QStringList{"7001"});
    ASSERT_TRUE(Ventana("fFACTEMPA"));
    Ventana("fFACTEMPA")->parentWidget()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ValoresInicialesPrograma(QStringLiteral("TfFACTEMPA")).isEmpty());
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTEMPA"), nullptr);
    Pulsar(form->pbAccederA_ListaEmpaque, {});
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El programa TfFACTEMPA no está disponible!"});

    // Without the rights nothing opens and nothing is said.
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("SINDER"),
                                    QStringLiteral("Listado de Albaranes\r\nEtiquetas de Envío\r\n"
                                                   "Introducción de Lista de Empaque")));
    // The earlier print left this file. Removing it first makes its absence at the end a proof
    // that nothing was printed.
    QFile::remove(directo);
    for (QToolButton* boton : {form->pbImprimir2, form->pbImprimir_ConDialogo, form->pbImprimir4_EtiquetasEnvio,
                               form->pbAccederA_ListaEmpaque}) {
        SCOPED_TRACE(boton->objectName().toStdString());
        Pulsar(boton, {});
        EXPECT_EQ(Mostrados(), QStringList());
        // The one window left is the delivery notes' own; a target that opened would make it two.
        EXPECT_EQ(area->subWindowList().size(), 1);
        EXPECT_FALSE(ImpresionDirecta());
    }
    EXPECT_FALSE(QFile::exists(directo));

    // The mail: the note's PDF to its customer, nothing left behind.
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("CORREO")));
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    Pulsar(form->pbMailing_EnviarEMail, {});
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "general@cliente.test");
    QString nombre;
    const QString pdf = Guardar(Adjunto(mensajes.first(), &nombre), "albaran.pdf");
    EXPECT_EQ(nombre, "Albaran_7001.pdf");
    EXPECT_TRUE(TextoPdf(pdf).startsWith("NOTA 7001")) << TextoPdf(pdf).toStdString();
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
    // The mail narrows the notes listing to this note through a shared selection. Back at 0, it no
    // longer limits the next listing opened by hand.
    EXPECT_EQ(PreseleccionAlbaranes().DesdeAlbaran, 0);
}

TEST_F(FacturarAlbaranTest, ABulkFacturaeSendingMailsThePdfAndTheSignedFileOfACustomerWithCentres)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"),
             {QStringLiteral("ClienteSMTP(Masivo)=Indy\r\nServidorSMTP(Masivo)=127.0.0.1\r\nPuertoSSL(Masivo)=%1\r\n"
                             "NivelSeguridad(Masivo)=Ninguno\r\nCuentaFromSMTP(Masivo)=facturas@empresa.test")
                  .arg(sumidero.Puerto())});
    // Kept as a raw pointer to read the calls and change the answer; the program owns the object
    // from the next line on. Its folder is outside the temporary one.
    auto* facturae = new TFacturaePrueba(carpeta.filePath(QStringLiteral("edi.v1")));
    InstalarFacturaElectronica(std::unique_ptr<IFacturaElectronica>(facturae));
    QString msg;
    ASSERT_EQ(Facturar(7001, msg), 500001) << msg.toStdString();
    Instrucciones(QStringLiteral("TipoEmisionFactura=E-Mail Factura-e"));

    // Without administrative centres: the file, no dialog and no mail.
    Limpiar();
    EXPECT_FALSE(TMDFacturacion::EnviarFacturaPorEMail(500001, QStringLiteral("Masivo")));
    // The file is written even when there is no centre and so no dialog: the version is then 3.2.2
    // and the office empty. Its existence is not enough to send it, so the result is false.
    EXPECT_EQ(facturae->Versiones, QStringList{"3.2.2|"});
    EXPECT_TRUE(facturae->Dialogos.isEmpty());
    EXPECT_TRUE(sumidero.Mensajes().isEmpty());
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // With centres: the dialog's data; the PDF and the file the writer
    // answers, in a folder whose name holds a dot.
    Sql("INSERT INTO CENTRO (CodigoCliente, CodigoCentro, Nombre, TipoRol) VALUES (31, 'L01', 'Oficina', "
        "'01-Oficina Contable')");
    Limpiar();
    EXPECT_TRUE(TMDFacturacion::EnviarFacturaPorEMail(500001, QStringLiteral("Masivo"))) << Lista(Mostrados());
    EXPECT_EQ(facturae->Dialogos, QStringList{"31/500001"});
    EXPECT_EQ(facturae->Versiones.last(), "3.2.1|L01");
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    const QJsonArray adjuntos = mensajes.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 2);
    // The order counts: the PDF first, then the signed file under the name it has on disk.
    EXPECT_EQ(adjuntos.at(0).toObject().value("nombre").toString(), "Factura_500001.pdf");
    EXPECT_EQ(adjuntos.at(1).toObject().value("nombre").toString(), "FACT_500001_signed.xml");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // Left with "&Salir": nothing goes.
    facturae->Enviar = false;
    EXPECT_FALSE(TMDFacturacion::EnviarFacturaPorEMail(500001, QStringLiteral("Masivo")));
    EXPECT_EQ(sumidero.Mensajes().size(), 1);
    // The second dialog shows that the sending got as far as asking. The message count, still 1,
    // shows that it then stopped.
    EXPECT_EQ(facturae->Dialogos.size(), 2);
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

// Three sendings with the real writer: one accepted, one refused by the schema, one mended and
// saved under the proposed name. They build on each other, since the second must remove what the
// first left and the third must not send it again.
TEST_F(FacturarAlbaranTest, TheProgramsFacturaeChannelMailsTheSignedFileItWrote)
{
    // The program's own writer, installed by its registration.
    ASSERT_NE(dynamic_cast<TFacturaElectronicaEDI*>(FacturaElectronica()), nullptr);
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"),
             {QStringLiteral("ClienteSMTP(Masivo)=Indy\r\nServidorSMTP(Masivo)=127.0.0.1\r\nPuertoSSL(Masivo)=%1\r\n"
                             "NivelSeguridad(Masivo)=Ninguno\r\nCuentaFromSMTP(Masivo)=facturas@empresa.test")
                  .arg(sumidero.Puerto())});
    Paragene(QStringLiteral("CIF = 'A11111111', RazonSocial = 'Fábrica S.A.', Direccion = 'Polígono 1', "
                            "CodigoPostal = '20001', Poblacion = 'Donostia', Provincia = 'Gipuzkoa'"));
    // The mail sends only a document its schema takes: the currency and the
    // country by their ISO codes.
    if (C().Scalar("SELECT COUNT(*) FROM MONEDA WHERE Codigo = 1").toInt() == 0)
        Sql("INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, Decimales) VALUES (1, 'Euro', 'EUR', 2)");
    else
        Sql("UPDATE MONEDA SET Abreviatura = 'EUR' WHERE Codigo = 1");
    Sql("UPDATE PAIS SET CodigoPaisISO = 'ESP', Nombre = 'España' WHERE Codigo = 'ES'");
    ASSERT_NO_FATAL_FAILURE(CertificadoEmpresa());
    Sql("UPDATE FPAGO SET CodigoPagoFacturae = '01'");
    Sql("INSERT INTO CENTRO (CodigoCliente, CodigoCentro, Nombre, TipoRol, Direccion, CodigoPostal, Poblacion, "
        "Provincia) VALUES (31, 'L01', 'Oficina', '01-Oficina Contable', 'Calle 2', '20002', 'Donostia', 'Gipuzkoa')");
    // Chosen outside the temporary folder, so the signed copy outlives the sending and can be
    // compared with the attachment.
    const QString destino = carpeta.filePath(QStringLiteral("FacE00500001.xml"));
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& Archivo,
                                                          int&) {
        Archivo = destino;
        return true;
    };
    QString centros;
    // Plays the user in the dialog: reads two of the centre fields, then presses send. The
    // customer has a single centre, for the accounting office, and "L01|L01" shows that it fills
    // the proposing body's field as well.
    TfFACTFACE::SetResponder([&](TfFACTFACE& D) {
        centros = D.EditOficinaContable->text() + u'|' + D.EditOrganoProponente->text();
        D.pbEnviar_GeneraYEnviaFacturae->click();
        return int(TfFACTFACE::mrNone);
    });
    QString msg;
    ASSERT_EQ(Facturar(7001, msg), 500001) << msg.toStdString();
    Instrucciones(QStringLiteral("TipoEmisionFactura=E-Mail Factura-e"));
    Limpiar();
    // The published schemas where the build puts them beside the program.
    const QString programa = ConfiguracionPrograma().DirectorioEjecutable();
    ConfiguracionPrograma().SetDirectorioEjecutable(fwtest::RutaConstruccion(QString()));
    // Clears the hooks and restores the folder in its destructor, so this also happens when an
    // ASSERT leaves the test early. The hooks refer to locals declared before this object, which
    // are destroyed after it and so still exist while it works.
    struct TRestablecer {
        QString Programa;
        ~TRestablecer()
        {
            TfFACTFACE::SetResponder(nullptr);
            PuertaPantallasPrueba().OnDialogoGuardarArchivo = nullptr;
            ConfiguracionPrograma().SetDirectorioEjecutable(Programa);
        }
    } restablecer{programa};
    Responder({"NO", "NO", ""});
    const bool enviado = TMDFacturacion::EnviarFacturaPorEMail(500001, QStringLiteral("Masivo"));
    ASSERT_TRUE(enviado) << Lista(Mostrados());
    EXPECT_EQ(centros, "L01|L01");
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    const QJsonArray adjuntos = mensajes.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 2);
    EXPECT_EQ(adjuntos.at(1).toObject().value("nombre").toString(), "FacE00500001_signed.xml");
    const QByteArray firmado =
        QByteArray::fromBase64(adjuntos.at(1).toObject().value("datos").toString().toLatin1());
    QFile escrito(carpeta.filePath(QStringLiteral("FacE00500001_signed.xml")));
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    // Compared byte for byte with the file on disk, since a signed document changed on its way to
    // the mail would no longer match its signature.
    EXPECT_EQ(firmado, escrito.readAll());
    EXPECT_TRUE(firmado.contains("<CentreCode>L01</CentreCode>"));
    EXPECT_TRUE(firmado.contains("ds:Signature"));
    escrito.close();

    // A centre without its post code makes a document its schema refuses:
    // nothing goes, neither it nor the earlier run's signed copy beside the
    // chosen name, which is gone; the invoice is not marked as sent.
    Sql("UPDATE CENTRO SET CodigoPostal = '' WHERE CodigoCliente = 31");
    Limpiar();
    Responder({"NO", "NO", "", "", ""});
    EXPECT_FALSE(TMDFacturacion::EnviarFacturaPorEMail(500001, QStringLiteral("Masivo")));
    // Still the message of the first sending; the refused document added none.
    EXPECT_EQ(sumidero.Mensajes().size(), 1);
    const QStringList avisos = Mostrados();
    EXPECT_TRUE(avisos.contains(QStringLiteral("A:Error: La Factura-e de la factura 500001 no se ha enviado: no cumple "
                                               "el esquema Facturaev3_2_2.xsd.")))
        << Lista(avisos);
    EXPECT_FALSE(QFile::exists(carpeta.filePath(QStringLiteral("FacE00500001_signed.xml"))));
    EXPECT_EQ(C().Scalar("SELECT COALESCE(EnviadaEMail, 'NO') FROM FACTURA WHERE NumeroFactura = 500001").toString(),
              "NO");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // Mended and saved under the name proposed: a name of this sending's own
    // in the private temporary folder, its signed copy mailed and both gone
    // when the sending ends.
    Sql("UPDATE CENTRO SET CodigoPostal = '20002' WHERE CodigoCliente = 31");
    QString propuesto;
    // Accepts the proposed name untouched, where the first hook replaced it with a path of the
    // test's.
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& Archivo,
                                                          int&) {
        propuesto = Archivo;
        return true;
    };
    Limpiar();
    Responder({"NO", "NO", ""});
    ASSERT_TRUE(TMDFacturacion::EnviarFacturaPorEMail(500001, QStringLiteral("Masivo"))) << Lista(Mostrados());
    EXPECT_EQ(QDir(QFileInfo(propuesto).absolutePath()), QDir(ConfiguracionPrograma().DirectorioTemporal()));
    EXPECT_TRUE(QFileInfo(propuesto).fileName().startsWith("FacE00500001_")) << propuesto.toStdString();
    ASSERT_EQ(sumidero.Mensajes().size(), 2);
    const QJsonObject segundo = sumidero.Mensajes().last().value("adjuntos").toArray().at(1).toObject();
    // completeBaseName() drops only the last extension, so a proposed FacE00500001_x.xml is
    // expected to arrive as FacE00500001_x_signed.xml.
    EXPECT_EQ(segundo.value("nombre").toString(), QFileInfo(propuesto).completeBaseName() + "_signed.xml");
    const QByteArray nuevo = QByteArray::fromBase64(segundo.value("datos").toString().toLatin1());
    // The post code was empty in the refused document and is filled in now, so finding it shows
    // that the document was written again with the mended centre before it was signed and mailed.
    EXPECT_TRUE(nuevo.contains("<PostCode>20002</PostCode>") && nuevo.contains("ds:Signature"));
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

} // namespace facturarAlbaranTest
