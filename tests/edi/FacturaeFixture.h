/*
 * Fills a company with fixed rows before each test, runs the invoice routine on it with scripted
 * answers and gives the means to read and check the file that comes out. A test adds its invoice
 * with Factura, Linea, Cobro and Centro, calls Generar, then looks at the result through Texto,
 * Xmllint or Xmlsec1. The rows fit together by fixed codes: customer 7, currency 1, article A1 and
 * payment forms 1 to 4. The save dialog reads Destino and Cancelar when it opens and records its
 * proposals in Propuestos, so both must be set before Generar.
 */
#pragma once
// A company for the Facturae tests: the firm, currencies, payment forms,
// countries, a public-administration customer with its centres, and the
// helpers that write invoices with their delivery-note lines and bills;
// the save dialog answered by the test; the published schemas checked with
// xmllint offline through their catalog, and signatures with xmlsec1.
#include "data/CompletarEstructura.h"
#include "tests/fixtures/RutasFuente.h"
#include "edi/facturae/Facturae.h"
#include "platform/services/AlmacenCertificados.h"
#include "tests/edi/EdiFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QProcess>
#include <QProcessEnvironment>

class FacturaeTest : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        // A skip in the base's SetUp only returns from that function, so without this test the
        // statements below would still run for a skipped test.
        if (IsSkipped())
            return;
        static const char* const kTablas[] = {"FACTURA", "FPAGO",  "PARAGENE", "MONEDA",   "CLIENTE",
                                              "PAIS",    "CENTRO", "ALBARAN",  "LALBARAN", "ARTICULO",
                                              "COBRO",   "BANCO",  "PARACONT", "FACTROB",  "LFACTROB"};
        CompletarTablasEmpresa(kTablas);
        // Emptied first, so that the row inserted next is the only firm and the tests can update
        // PARAGENE without a WHERE.
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        // The ampersand and the angle brackets are there on purpose: written unescaped, they would
        // leave a file that no XML parser accepts.
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CIF, RazonSocial, Direccion, CodigoPostal, Poblacion, "
                           "Provincia, DirecCorreoElectronico) VALUES (1, 'A11111111', 'Fornwix & Hijos S.A.', "
                           "'Polígono <3>', '20001', 'Donostia', 'Gipuzkoa', 'facturas@fornwix.test')"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, AbreviaturaInternacional, "
                           "Decimales) VALUES (1, 'Euro', 'eur', 'EUR', 2)"));
        // Forms 1 and 2 start with a usable two-digit code ('04xx' is read as 04). Forms 3 and 4
        // are the bad ones: '4' is too short and '20' is not accepted.
        Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, Descripcion, CodigoPagoFacturae, DomiciliacionFactura) VALUES "
                           "(1, 'Transferencia', '04xx', 'N'), (2, 'Domiciliado', '02', 'I'), (3, 'Mala', '4', ''), "
                           "(4, 'Mala dos', '20', '')"));
        Sql(QStringLiteral("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO, Nombre) VALUES "
                           "('ES', 'España', 'ESP', 'España'), ('FR', 'Francia', 'FRA', 'Francia')"));
        Sql(QStringLiteral("INSERT INTO BANCO (Codigo, Nombre, CodigoIBAN) VALUES (1, 'Banco', "
                           "'ES9121000418450200051332')"));
        // N/Pedido is not written as it stands: the schema test expects the reference to come out
        // as 5123, the NumeroRegistro that Linea stores.
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, CIF, Origen, Instrucciones) VALUES "
                           "(7, 'Ayuntamiento', 'P2000000J', '', ?)"),
            {QStringLiteral("FacturaEReceiverContractReference=N/Pedido")});
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('A1', 'Tornillo')"));
        // The lambda reads the fields through this at the moment the dialog opens, so a test may
        // change them between two runs. The proposal is recorded before it is replaced, even when
        // the answer is to cancel.
        dialogo = [this](QWidget*, const QString&, const QString&, QString& Archivo, int&) {
            Propuestos << Archivo;
            if (!Destino.isEmpty())
                Archivo = Destino;
            return !Cancelar;
        };
        PuertaPantallasPrueba().OnDialogoGuardarArchivo = dialogo;
        Destino = Ruta(QStringLiteral("FacE.xml"));
    }
    void TearDown() override
    {
        // The handler points into this fixture, so the door is taken away before the base tears
        // down and the object dies.
        InstalarPuertaPantallas(nullptr);
        EdiTest::TearDown();
    }

    // An invoice of customer 7 dated 15 May 2024 with a base of 1000 at 21 %
    // (total 1210); Campos, "Name = value" assignments applied afterwards.
    void Factura(int Numero, const QString& Campos = QString(), const QVariantList& Valores = {})
    {
        // Nothing recalculates these amounts: a Campos that changes a base or a tax has to set
        // TotalFactura and whatever else depends on it.
        Sql(QStringLiteral("INSERT INTO FACTURA (NumeroFactura, Fecha, CodigoCliente, CodigoFPago, CodigoMoneda, CIF, "
                           "Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Pais, ImporteBruto, BaseImponible1, "
                           "PorcentajeIVA1, ImporteIVA1, TotalFactura) VALUES (?, ?, 7, 1, 1, 'P2000000J', "
                           "'Ayuntamiento de <Ejemplo> & Co', 'Plaza Mayor 1', '20001', 'Donostia', 'Gipuzkoa', "
                           "'España', 1000, 1000, 21, 210, 1210)"),
            {Numero, QDateTime(QDate(2024, 5, 15), QTime(0, 0))});
        if (!Campos.isEmpty()) {
            // Numero goes last because the placeholders inside Campos come before the one in the
            // WHERE.
            QVariantList v = Valores;
            v << Numero;
            Sql(QStringLiteral("UPDATE FACTURA SET ") + Campos + QStringLiteral(" WHERE NumeroFactura = ?"), v);
        }
    }
    // A delivery note of the invoice with one line.
    void Linea(int Factura, int Albaran, int Linea, double Cantidad, double Precio, double Importe, double IVA = 21,
               double Dto1 = 0, double Dto2 = 0, const QString& Descripcion = "Tornillo <M6>")
    {
        // The note is created only once, so a second call with the same Albaran adds a line to it.
        if (!Valor(QStringLiteral("SELECT COUNT(*) FROM ALBARAN WHERE NumeroAlbaran = ?"), {Albaran}).toInt())
            Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, SuPedido) "
                               "VALUES (?, ?, 7, 1, 'EXP-2024/77')"),
                {Albaran, QDateTime(QDate(2024, 5, 10), QTime(0, 0))});
        // Importe is stored as given, so the caller passes the net figure: 10 × 12.345 less 10 %
        // and 5 % is 105.55. The line, not the note, carries the invoice number.
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Descripcion, "
                           "DescripcionAmpliada, Cantidad, Precio, Dto1, Dto2, Dto3, Importe, PorcentajeIVA, "
                           "PorcentajeRgo, NumeroRegistro, NumeroFactura) VALUES (?, ?, 7, 'A1', ?, 'Ampliada', ?, ?, "
                           "?, ?, 0, ?, ?, 0, 5123, ?)"),
            {Albaran, Linea, Descripcion, Cantidad, Precio, Dto1, Dto2, Importe, IVA, Factura});
    }
    void Cobro(int Factura, int Orden, double Importe, const QString& IBAN, int Banco = 0)
    {
        // The due date is day 14 + Orden of June 2024, so order 1 falls on the 15th. An Orden
        // above 16 would give an invalid date.
        Sql(QStringLiteral("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, FechaVencimiento, Importe, "
                           "CodigoIBAN, CodigoBanco) VALUES (2024, ?, ?, ?, ?, ?, ?)"),
            {Factura, Orden, QDateTime(QDate(2024, 6, 14 + Orden), QTime(0, 0)), Importe, IBAN, Banco});
    }
    void Centro(const QString& Codigo, const QString& Rol, const QString& Pais = "España", int Cliente = 7)
    {
        Sql(QStringLiteral("INSERT INTO CENTRO (CodigoCliente, CodigoCentro, Nombre, TipoRol, Direccion, "
                           "CodigoPostal, Poblacion, Provincia, Pais) VALUES (?, ?, ?, ?, 'Calle Centro 2', '20002', "
                           "'Donostia', 'Gipuzkoa', ?)"),
            {Cliente, Codigo, QStringLiteral("Centro ") + Codigo, Rol, Pais});
    }

    // The routine with its questions answered in order (the warnings take
    // their place in the list as "").
    QString Generar(int Numero, const QStringList& Respuestas = {}, const std::array<QString, 4>& Centros = {},
                    bool V32 = false, bool V321 = false, bool V322 = true)
    {
        // The answers are loaded before the call because the routine asks its questions while it
        // runs.
        Responder(Respuestas);
        return TMDOdette::GenerarFacturae(Numero, Centros[0], Centros[1], Centros[2], Centros[3], V32, V321, V322);
    }
    // The saved text with the blanks between tags taken out.
    QString Texto(const QString& Archivo)
    {
        // Only blanks that fill the whole space between two tags go; blanks at the edge of an
        // element's text stay.
        static const QRegularExpression blancos(QStringLiteral(">\\s+<"));
        return QString::fromUtf8(Leer(Archivo)).replace(blancos, QStringLiteral("><"));
    }

    // The published schemas of the three versions and their catalog; a file
    // missing there fails the test by name.
    static QString Esquemas() { return fwtest::RutaEntorno("FW_ESQUEMAS_FACTURAE"); }
    static QString ArchivoEsquema(const QString& Version)
    {
        QString v = Version;
        return QDir(Esquemas()).filePath(QStringLiteral("Facturaev") + v.replace(u'.', u'_') + QStringLiteral(".xsd"));
    }
    // An ASSERT only leaves this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    static void ComprobarEsquemas()
    {
        for (const QString& f :
             {ArchivoEsquema("3.2"), ArchivoEsquema("3.2.1"), ArchivoEsquema("3.2.2"),
              QDir(Esquemas()).filePath("catalog.xml"), QDir(Esquemas()).filePath("xmldsig-core-schema.xsd")})
            ASSERT_TRUE(QFileInfo::exists(f)) << "missing published schema file " << f.toStdString();
    }
    // Empty when xmllint finds the file valid against the version's schema,
    // offline; otherwise what it says.
    static QString Xmllint(const QString& Archivo, const QString& Version)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XML_CATALOG_FILES"), QDir(Esquemas()).filePath(QStringLiteral("catalog.xml")));
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                                            QStringLiteral("--schema"), ArchivoEsquema(Version), Archivo});
        // A tool that cannot start or overruns the minute yields a text, because an empty answer
        // would mean a valid file.
        if (!p.waitForFinished(60000))
            return QStringLiteral("xmllint did not run");
        return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAll());
    }

    // A signing certificate made here by OpenSSL, in the user's store, named
    // by the firm's thumbprint; CertificadoPem keeps it for xmlsec1.
    void CertificadoEmpresa()
    {
        const QString d = carpeta.path();
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Fornwix Firma", "-days", "2", "-keyout",
                 d + "/clave.pem", "-out", d + "/cert.pem"});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0);
        QFile a(d + "/clave.pem"), b(d + "/cert.pem"), c(d + "/todo.pem");
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::WriteOnly));
        c.write(a.readAll() + b.readAll());
        // Closed before the import, so that the key and the certificate are fully on disk when the
        // file is read by name.
        c.close();
        QString motivo;
        ASSERT_TRUE(fw::services::TAlmacenCertificados().ImportarPem(d + "/todo.pem", Huella, motivo))
            << motivo.toStdString();
        CertificadoPem = d + "/cert.pem";
        // Runs after the import because ImportarPem is what fills Huella.
        Sql(QStringLiteral("UPDATE PARAGENE SET HuellaDigitalCertificado = ?"), {Huella});
    }
    int Xmlsec1(const QString& Archivo) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The certificate is self-signed, so it is handed over as its own trusted root. Zero means
        // that the signature verified.
        p.start(QStringLiteral("xmlsec1"),
                {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), CertificadoPem, Archivo});
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitCode();
    }

    std::function<bool(QWidget*, const QString&, const QString&, QString&, int&)> dialogo;
    QStringList Propuestos;
    QString Destino;
    bool Cancelar = false;
    QString Huella, CertificadoPem;
};
