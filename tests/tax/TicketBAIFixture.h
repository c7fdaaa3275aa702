#pragma once
// A company of Gipuzkoa that issues TicketBAI invoices: its tax authority in
// the company's settings, the TicketBAI configuration of its invoicing
// parameters (a signature policy, version 1.2), a signing certificate made
// here by openssl in the user's store, and the schemas the build copies.
#include "tests/tax/TributosFixture.h"
#include "tests/fixtures/RutasFuente.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "platform/services/AlmacenCertificados.h"
#include "platform/services/TbcUtilidades.h"
#include "tax/ticketbai/TMDTicketBAI.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tools/ServiciosHerramientas.h"

#include <QDir>
#include <QFile>
#include <QProcess>

class TicketBAITest : public TributosTest {
protected:
    void SetUp() override
    {
        TributosTest::SetUp();
        if (IsSkipped())
            return;
        // The company's settings hold the authority scrambled, as the
        // program keeps it, and the program's own door reads it.
        PuertaPantallasPrueba().OnEncriptarTexto = [this](const QString& T) { return programa.EncriptarTexto(T); };
        PuertaPantallasPrueba().OnDesencriptarTexto = [this](const QString& T) {
            return programa.DesencriptarTexto(T);
        };
        Organismo(QStringLiteral("Gipuzkoa"));
        ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneTicketBAI"), "SI");
        Configuracion(QStringLiteral("Modo=Real"));
        TMDTicketBAI::SetCarpetaEsquemasXSD(fwtest::RutaConstruccion(QStringLiteral("XSD")));
        ASSERT_NO_FATAL_FAILURE(Certificado());
    }
    void TearDown() override
    {
        TMDTicketBAI::SetCarpetaEsquemasXSD(QString());
        if (!IsSkipped()) {
            PuertaPantallasPrueba().OnEncriptarTexto = nullptr;
            PuertaPantallasPrueba().OnDesencriptarTexto = nullptr;
        }
        TributosTest::TearDown();
    }

    // One column of a company's row of the general table EMPRESA, the row
    // made when missing.
    void EmpresaGeneral(int Codigo, const QString& Columna, const QString& Valor)
    {
        const QString n = modulo->EjecutarSentenciaSQLParametros(
            QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE Codigo = ?"), QStringLiteral("DatabaseGeneral"),
            QString(), {Codigo});
        if (n.trimmed() == QLatin1String("0"))
            SqlGeneral(QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (?, ?)"),
                       {Codigo, QStringLiteral("Empresa ") + QString::number(Codigo)});
        SqlGeneral(QStringLiteral("UPDATE EMPRESA SET ") + Columna + QStringLiteral(" = ? WHERE Codigo = ?"),
                   {Valor, Codigo});
    }
    // The company's tax authority, read as the program reads it: from the
    // central data module's row of EMPRESA, positioned on the company.
    void Organismo(const QString& Nombre)
    {
        // Name and value scrambled by the program's scrambler, as a firm
        // sets it (README, "The company's tax authority").
        EmpresaGeneral(2, QStringLiteral("Configuracion"),
                       QStringLiteral("Otro=1\r\n") + EncriptarTextoZRB(QStringLiteral("OrganismoTributario")) + u'='
                           + EncriptarTextoZRB(Nombre));
        TZRBTable* e = modulo->Empresa;
        e->Close();
        e->SetConnection(inic->DatabaseGeneral());
        e->SetTableName(QStringLiteral("EMPRESA"));
        ASSERT_TRUE(modulo->AbrirEIniciarTablaOK(e));
        ASSERT_TRUE(e->FindKey({2}));
        modulo->ParamGenerales->Refresh();
    }
    // The TicketBAI section of the invoicing parameters, with Modo.
    static void Configuracion(const QString& Modo)
    {
        const QString hash = QString::fromLatin1(QByteArray(32, '\x5a').toBase64());
        ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(
            QStringLiteral("CfgOrganismoTributario"),
            QStringLiteral("[TBAI]\r\n") + Modo
                + QStringLiteral("\r\nURLPoliticaFirma=https://politica.example/tbai.pdf\r\nHashPoliticaFirma=") + hash
                + QStringLiteral("\r\nVersion=1.2\r\n")));
    }
    // A signing certificate made here, in the user's store, named by the
    // company's thumbprint.
    void Certificado()
    {
        const QString d = carpetaCertificado.path();
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Fabrica de Prueba", "-days", "2",
                 "-keyout", d + "/clave.pem", "-out", d + "/cert.pem"});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0);
        QFile a(d + "/clave.pem"), b(d + "/cert.pem"), c(d + "/todo.pem");
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::WriteOnly));
        c.write(a.readAll() + b.readAll());
        c.close();
        QString motivo;
        ASSERT_TRUE(fw::services::TAlmacenCertificados().ImportarPem(d + "/todo.pem", huella, motivo))
            << motivo.toStdString();
        Paragene(QStringLiteral("HuellaDigitalCertificado = ?"), {huella});
    }
    QString CertificadoPem() const { return carpetaCertificado.filePath(QStringLiteral("cert.pem")); }

    // The invoice's stored document ("" when none).
    QString Almacenado(qlonglong Numero, const QString& Id = QStringLiteral("TBAI"))
    {
        QByteArray datos;
        C().ReadRows(QStringLiteral("SELECT Objeto FROM BLOBTAB WHERE NombreTabla = 'FACTURA' AND ClaveTabla = ? AND "
                                    "IdObjeto = ?"),
                     {QString::number(Numero), Id}, 1, [&](const QVariant* v) { datos = v[0].toByteArray(); });
        return QString::fromUtf8(datos);
    }
    QString Campo(qlonglong Numero, const char* Nombre)
    {
        return C().Scalar(QStringLiteral("SELECT ") + QLatin1String(Nombre)
                              + QStringLiteral(" FROM FACTURA WHERE NumeroFactura = ?"),
                          {Numero})
            .toString();
    }
    static QString Generar(qlonglong Numero)
    {
        QString r;
        TMDTicketBAI::GenerarYFirmarTicketBAI(Numero, r);
        return r;
    }
    // A file of the test's folder holding Texto.
    QString Archivo(const QString& Nombre, const QString& Texto)
    {
        const QString ruta = carpetaCertificado.filePath(Nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Texto.toUtf8());
        return ruta;
    }
    // xmlsec1's verdict on a signed document (0: the signature holds).
    int Verificar(const QString& Ruta)
    {
        QProcess p;
        p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"),
                                           CertificadoPem(), Ruta});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    static QString Validar(const QString& Ruta, const QString& Esquema = QStringLiteral("ticketBaiV1-2.xsd"))
    {
        const QString xsd = QDir(fwtest::RutaConstruccion(QStringLiteral("XSD"))).filePath(Esquema);
        if (!QFileInfo::exists(xsd))
            return QStringLiteral("Falta el esquema ") + xsd;
        return fw::services::TbcUtilidades().ValidarXMLConEsquema(Ruta, Esquema, fwtest::RutaConstruccion(QStringLiteral("XSD")));
    }
    // A note of one line of 100 at 21 % invoiced in Numero, dated Fecha,
    // after Anterior in the chain (0: the first).
    void FacturaTicketBAI(qlonglong Numero, const QDateTime& Fecha, qlonglong Anterior = 0)
    {
        NotaFacturada(static_cast<int>(Numero), Fecha, Numero, 100);
        QVariantMap campos{{"BaseImponible1", 100}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", 21},
                           {"TotalFactura", 121}};
        if (Anterior)
            campos["NumeroFacturaAnterior"] = Anterior;
        Factura(Numero, Fecha, campos);
    }

    QTemporaryDir carpetaCertificado;
    QString huella;
    // The door the program installs (app/PuertaPantallas.cpp).
    TPuertaPantallasHerramientas programa;
};
