#pragma once
// A company that reports its invoices to a tax authority played by a
// loopback server: invoices 500001… of series 5 for customer 31, the
// company's name and tax id, the program's schemas (the build's "XSD"
// folder) and a private temporary folder of the test's own; helpers that
// pack a BATUZ answer, store an invoice's TicketBAI file and read the log.
#include "tests/fixtures/ServidorHTTPPrueba.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/sales/FacturacionAutomaticaFixture.h"

#include "data/CompletarEstructura.h"
#include "data/ConfiguracionPrograma.h"
#include "platform/services/TbcGZIP.h"
#include "platform/services/TbcUtilidades.h"
#include "tax/lroe/TMDEnvioBatuz.h"
#include "tax/ticketbai/TMDTicketBAI.h"

#include <QDir>
#include <QFileInfo>

class EnvioTributosTest : public FacturacionAutomaticaTest {
protected:
    void SetUp() override
    {
        FacturacionAutomaticaTest::SetUp();
        if (IsSkipped())
            return;
        // The exchange log and links, as the module's registration gives a company.
        static const char* const tablas[] = {"LOGSII", "RELACION", "FACTURA", "EMITIDA"};
        CompletarTablasEmpresa(tablas);
        TMDTicketBAI::SetCarpetaEsquemasXSD(fwtest::RutaConstruccion(QStringLiteral("XSD")));
        ConfiguracionPrograma().SetDirectorioTemporalBase(carpeta.filePath(QStringLiteral("tmp")));
        QDir().mkpath(carpeta.filePath(QStringLiteral("tmp")));
        Paragene(QStringLiteral("RazonSocial = 'Fábrica S.A.', CIF = 'A01234567', CodigoEpigrafe = '1234567'"));
    }
    void TearDown() override
    {
        TMDTicketBAI::SetCarpetaEsquemasXSD(QString());
        // The test's folder goes with it: the temporary files of the tests
        // after it go back to the system's temporary folder.
        ConfiguracionPrograma().SetDirectorioTemporalBase(QString());
        FacturacionAutomaticaTest::TearDown();
    }

    void Factura(qlonglong Numero, const QDateTime& Fecha = F(2026, 6, 2), double Total = 121)
    {
        Sql("INSERT INTO FACTURA (NumeroFactura, Fecha, CodigoCliente, TotalFactura, SituacionTBAI) "
            "VALUES (?, ?, 31, ?, 'Pendiente')",
            {Numero, Fecha, Total});
    }
    // The invoice's stored document (IdObjeto "TBAI" or "TBAIAnulada").
    void Almacenar(qlonglong Numero, const QString& IdObjeto, const QByteArray& Texto)
    {
        const QString ruta = carpeta.filePath(QStringLiteral("doc_%1.xml").arg(Numero));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Texto);
        f.close();
        ASSERT_TRUE(modulo->SetArchivoEnBLOBTAB(QStringLiteral("FACTURA"), QString::number(Numero), IdObjeto,
                                                QStringLiteral("XML"), ruta, IdObjeto, QString::fromUtf8(Texto)));
    }
    // The gzip of a text, as BATUZ sends its answers.
    QByteArray Gzip(const QByteArray& Texto)
    {
        const QString origen = carpeta.filePath(QStringLiteral("gz.txt")), destino = origen + QStringLiteral(".gz");
        QFile f(origen);
        f.open(QIODevice::WriteOnly);
        f.write(Texto);
        f.close();
        EXPECT_EQ(fw::services::TbcGZIP().ComprimirArchivo(origen, destino), QString());
        QFile g(destino);
        g.open(QIODevice::ReadOnly);
        return g.readAll();
    }
    QByteArray Gunzip(const QByteArray& Bytes)
    {
        const QString origen = carpeta.filePath(QStringLiteral("in.gz")), destino = origen + QStringLiteral(".txt");
        QFile f(origen);
        f.open(QIODevice::WriteOnly);
        f.write(Bytes);
        f.close();
        EXPECT_EQ(fw::services::TbcGZIP().DescomprimirArchivo(origen, destino), QString());
        QFile g(destino);
        g.open(QIODevice::ReadOnly);
        return g.readAll();
    }
    // A BATUZ answer of one kind with its records (series, number, state,
    // code, text), its root in a prefixed namespace as the service writes it.
    static QByteArray RespuestaBatuz(const QString& Raiz, const QString& Esquema, const QString& Identificador,
                                     const QList<QStringList>& Registros)
    {
        QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r:%1 xmlns:r=\"https://www.batuz.eus/"
                                   "fitxategiak/batuz/LROE/esquemas/%2.xsd\">\r\n<Registros>")
                        .arg(Raiz, Esquema);
        for (const QStringList& r : Registros)
        {
            // "Identificador" wraps an IDFactura (chapter 1.1); otherwise
            // the name is the identifier's own (IDFactura, IDIngreso).
            const QString id = QStringLiteral("<SerieFactura>%1</SerieFactura><NumFactura>%2</NumFactura>")
                                   .arg(r.value(0), r.value(1));
            x += QStringLiteral("<Registro>")
                 + (Identificador == QLatin1String("Identificador")
                        ? QStringLiteral("<Identificador><IDFactura>") + id + QStringLiteral("</IDFactura></Identificador>")
                        : u'<' + Identificador + u'>' + id + QStringLiteral("</") + Identificador + u'>')
                 + QStringLiteral("<SituacionRegistro><EstadoRegistro>%1</EstadoRegistro>"
                                  "<CodigoErrorRegistro>%2</CodigoErrorRegistro><DescripcionErrorRegistroES>%3"
                                  "</DescripcionErrorRegistroES></SituacionRegistro></Registro>")
                       .arg(r.value(2), r.value(3), r.value(4));
        }
        x += QStringLiteral("</Registros></r:%1>").arg(Raiz);
        return x.toUtf8();
    }
    // The answer BATUZ gives a received request: its headers and the gzip body.
    fwtest::TRespuestaHTTPPrueba RespuestaRecibida(const QByteArray& Xml, const QByteArray& Identificativo = "ID42")
    {
        fwtest::TRespuestaHTTPPrueba r;
        r.Tipo = "application/octet-stream";
        r.Cuerpo = Gzip(Xml);
        r.Cabeceras = {{"eus-bizkaia-n3-tipo-respuesta", "Correcto"},
                       {"eus-bizkaia-n3-codigo-respuesta", ""},
                       {"eus-bizkaia-n3-mensaje-respuesta", ""}};
        if (!Identificativo.isEmpty())
            r.Cabeceras.append({"eus-bizkaia-n3-identificativo", Identificativo});
        return r;
    }
    QString Situacion(qlonglong Numero)
    {
        return C().Scalar("SELECT SituacionTBAI FROM FACTURA WHERE NumeroFactura = ?", {Numero}).toString();
    }
    // The log rows as "Tipo|Procedencia|Libro|Documentos", in Id order.
    QStringList Log()
    {
        QStringList r;
        C().ReadRows(QStringLiteral("SELECT Tipo, Procedencia, Libro, Documentos FROM LOGSII ORDER BY Id"), {}, 4,
                     [&](const QVariant* v) {
                         r << v[0].toString() + u'|' + v[1].toString() + u'|' + v[2].toString() + u'|'
                                  + v[3].toString();
                     });
        return r;
    }
    QStringList Relaciones()
    {
        QStringList r;
        C().ReadRows(QStringLiteral("SELECT NombreTablaA, ClaveTablaA, NombreTablaB, ClaveTablaB FROM RELACION "
                                    "ORDER BY NombreTablaA, ClaveTablaA"),
                     {}, 4, [&](const QVariant* v) {
                         r << v[0].toString() + u'|' + v[1].toString() + u'|' + v[2].toString() + u'|'
                                  + v[3].toString();
                     });
        return r;
    }
    // The request validated against its schema after the prefix the sender gives it.
    QString Validar(const QString& Xml, const QString& Modelo, const QString& Tipo)
    {
        const QString ruta = carpeta.filePath(QStringLiteral("peticion.xml"));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(TMDEnvioBatuz::PrefijarNamespaceLROE(Xml).toUtf8());
        f.close();
        const QString xsd = fwtest::RutaConstruccion(QStringLiteral("XSD"));
        const QString esquema = QDir(xsd).filePath(TMDEnvioBatuz::EsquemaLROE(Modelo, Tipo));
        if (!QFileInfo::exists(esquema))
            return QStringLiteral("Falta el esquema ") + esquema;
        return fw::services::TbcUtilidades().ValidarXMLConEsquema(ruta, esquema, xsd);
    }
    QStringList ArchivosTemporales()
    {
        return QDir(ConfiguracionPrograma().DirectorioTemporal()).entryList(QDir::Files);
    }
};
