/*
 * Prepares a delivery note ready to ship and keeps what the carrier code does within the test.
 * SetUp builds on the sales company, points the web service's process-wide settings at a temporary
 * folder and short times, and installs a recorder that puts print jobs into impresos. Then it
 * writes customer 70, carrier 5 and note 1234, which tests change with SQL and read back with
 * Valor or Filas. TearDown restores the settings, because they outlive the fixture.
 */
#pragma once
// A company for the carrier tests: the sales company with the carrier
// columns, a customer, a carrier and a delivery note, the labels' printer
// jobs recorded, logs in a private folder and no wait after each label.
#include "tests/sales/VentasFixture.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include "printing/TrabajosImpresion.h"
#include "sales/TMDFacturacion.h"
#include "shipping/RegistroEnvios.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "platform/db/DbConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct TTrabajoEtiqueta {
    QString Impresora, Archivo;
    QByteArray Contenido; // the file's bytes when it was printed
};

// Writes into a list it does not own, so it must be uninstalled before the fixture that holds the
// list is destroyed.
class TTrabajosEtiquetas : public ITrabajosImpresion {
public:
    explicit TTrabajosEtiquetas(QList<TTrabajoEtiqueta>& L) : l_(L) { }
    bool ImprimirArchivo(const QString& I, const QString& A, const QString&, QString&) override
    {
        QFile f(A);
        // The bytes are copied now, so a test can still check them if the file is later deleted or
        // rewritten. A file that cannot be opened is recorded with empty contents, and the job
        // still counts as printed.
        l_.append({I, A, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()});
        return true;
    }
    bool ImprimirTexto(const QString& I, const QByteArray& T, const QString&, QString&) override
    {
        // The empty file name tells a text job from a file job.
        l_.append({I, QString(), T});
        return true;
    }

private:
    QList<TTrabajoEtiqueta>& l_;
};

class EnviosTest : public VentasTest {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        mdf = TMDFacturacion::CrearMDFacturacion(inic.get());
        PrepararTablasEnvios();
        ASSERT_TRUE(carpeta.isValid());
        TMDServiciosWeb::CarpetaLogsFijada() = carpeta.filePath(QStringLiteral("logs"));
        TMDServiciosWeb::EsperaEtiquetaMs() = 0;
        TMDServiciosWeb::TiempoMaximoSegundos() = 1;
        InstalarTrabajosImpresion(std::make_unique<TTrabajosEtiquetas>(impresos));
        Cliente(70, QStringLiteral("Normal"));
        // Cliente has to run first, as this only updates the row.
        Sql("UPDATE CLIENTE SET RazonSocial = 'Cliente Setenta SA', Direccion = 'C/ Cliente 1', "
            "CodigoPostal = '28001', Poblacion = 'Madrid', Provincia = 'Madrid', Telefono = '910000000', "
            "PersonaContacto = 'Ana', DirecCorreoElectronico = 'ana@cliente.es', CIF = 'B70' WHERE Codigo = 70");
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=UPS\r\n"));
        Albaran(1234, 5);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too, so these steps must also work when
        // nothing was installed. Removing the recorder here ends its use of impresos while the
        // list still exists.
        InstalarTrabajosImpresion(nullptr);
        TMDServiciosWeb::CarpetaLogsFijada().clear();
        TMDServiciosWeb::EsperaEtiquetaMs() = 1000;
        TMDServiciosWeb::TiempoMaximoSegundos() = 60;
        TMDServiciosWeb::RutinasRedefinidas.clear();
        TMDServiciosWeb::Instancia().ReiniciarLog();
        // Goes before the base tear-down, because the module was created from the base's inic.
        delete MDFacturacion;
        VentasTest::TearDown();
    }
    void Transportista(int Codigo, const QString& Cfg)
    {
        // Deleting first lets a test call this again for carrier 5 with another configuration.
        Sql("DELETE FROM TRANSPRT WHERE Codigo = ?", {Codigo});
        Sql("INSERT INTO TRANSPRT (Codigo, Nombre, CfgServicioWeb) VALUES (?, ?, ?)",
            {Codigo, QStringLiteral("Transportista %1").arg(Codigo), Cfg});
    }
    void Albaran(int Numero, int Transporte, int Cliente = 70)
    {
        // The note is dated one day before its transport, so a test can notice the two dates being
        // mixed up.
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, CodigoTransporte, "
            "FechaTransporte, HoraTransporte, NumeroBultos, PesoBruto) VALUES (?, ?, ?, 1, 1, ?, ?, ?, 2, 7.5)",
            {Numero, F(2026, 6, 1), Cliente, Transporte, F(2026, 6, 2), QTime(9, 30)});
    }
    fw::db::TDbConnection& C() { return *TMDServiciosWeb::Conexion(); }
    QVariant Valor(const QString& Sentencia, const QVariantList& Valores = {})
    {
        return C().Scalar(Sentencia, Valores);
    }
    // The rows of a query: columns joined by "|", rows by LF, NULL as "".
    QString Filas(const QString& Sentencia, int Columnas, const QVariantList& Valores = {})
    {
        QStringList filas;
        C().ReadRows(Sentencia, Valores, Columnas, [&](const QVariant* v) {
            QStringList c;
            // NULL and empty text look alike here: a row of 1 and NULL gives "1|".
            for (int i = 0; i < Columnas; ++i)
                c << (v[i].isNull() ? QString() : v[i].toString());
            filas << c.join(u'|');
        });
        return filas.join(u'\n');
    }
    QStringList ArchivosLog() const
    {
        return QDir(TMDServiciosWeb::CarpetaLogsFijada()).entryList(QDir::Files, QDir::Name);
    }
    static QByteArray Leer(const QString& Ruta)
    {
        QFile f(Ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TMDFacturacion* mdf = nullptr;
    QTemporaryDir carpeta;
    QList<TTrabajoEtiqueta> impresos;
};

// The text of the first element of a name in a request sent to a fake
// carrier; "<ausente>" when the request has none.
inline QString ElementoPeticion(const QByteArray& Xml, const QString& Nombre)
{
    // Plain text search, not XML parsing: a tag with attributes or a prefix is not matched, and
    // entities stay encoded. In "<a><Peso>7.5</Peso>" the tag is at 3 and its end at 12, so 12 - 3
    // - 6 = 3 characters are taken from position 9.
    const QString xml = QString::fromUtf8(Xml);
    const QString marca = u'<' + Nombre + u'>';
    const qsizetype i = xml.indexOf(marca);
    if (i < 0)
        return QStringLiteral("<ausente>");
    const qsizetype f = xml.indexOf(QStringLiteral("</") + Nombre + u'>', i);
    return xml.mid(i + marca.size(), f - i - marca.size());
}

// The operation a SOAP request calls, by its SOAPAction.
inline QByteArray OperacionSOAP(const fwtest::TPeticionHTTPPrueba& P)
{
    // Quotes go first, or the closing one would stay on the name. "urn/Envio/Crear" gives Crear;
    // without a slash lastIndexOf is -1, and the whole text is returned.
    QByteArray a = P.Cabecera("SOAPAction");
    a.replace('"', "");
    return a.mid(a.lastIndexOf('/') + 1);
}
