#pragma once
// A company for the EDI tests: the warehouse company of the engine of the
// run with the EDI tables and the parameter row, the received, processed and
// generated folders in a private temporary folder, and the helpers that
// write customers, delivery addresses, configurations and message files.
// The fixtures of tests/fixtures/edi hold a message (.edi) and the
// configuration text that reads it (.cfg).
#include "edi/import/GrabadorProgramas.h"
#include "tests/fixtures/RutasFuente.h"
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "platform/format/Regional.h"
#include "tests/warehouse/AlmacenFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

class EdiTest : public AlmacenTest {
protected:
    void SetUp() override
    {
        AlmacenTest::SetUp();
        if (IsSkipped())
            return;
        fw::RestablecerAjustesRegionales();
        TMDOdette::PrepararTablasEDI();
        ASSERT_TRUE(carpeta.isValid());
        for (const char* sub : {"recibidos", "procesados", "ordrsp", "aviexp", "invoic"})
            ASSERT_TRUE(QDir(carpeta.path()).mkpath(QLatin1String(sub)));
        Sql(QStringLiteral("UPDATE PARAODET SET UbicacionDELINS = ?, UbicacionDELINSProcesado = ?, "
                           "UbicacionORDRSP = ?, UbicacionAVIEXP = ?, UbicacionINVOIC = ? WHERE IdRegistro = 1"),
            {Ruta("recibidos"), Ruta("procesados"), Ruta("ordrsp"), Ruta("aviexp"), Ruta("invoic")});
    }
    void TearDown() override
    {
        TMDOdetteExt::Registro().clear();
        AlmacenTest::TearDown();
    }

    QString Ruta(const QString& Nombre) const { return carpeta.filePath(Nombre); }

    void ClienteEDI(int Codigo, const QString& Proveedor = QString(), const QString& CIF = QString(),
                    const QString& Cadena = QString())
    {
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, CodigoProveedor, CIF, CadenaConexionEDI) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Codigo, QStringLiteral("Cliente %1").arg(Codigo), Proveedor, CIF, Cadena});
    }
    void Direccion(int Cliente, const QString& Codigo, const QString& Punto = QString(),
                   const QString& Tipo = QStringLiteral("Envio"))
    {
        Sql(QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, PuntoOperacional) "
                           "VALUES (?, ?, ?, ?)"),
            {Cliente, Tipo, Codigo, Punto});
    }
    void Configuracion(const QString& Codigo, const QString& Tipo, const QString& Formato, const QString& Instrucciones)
    {
        Sql(QStringLiteral("DELETE FROM CFGEDI WHERE Codigo = ?"), {Codigo});
        Sql(QStringLiteral("INSERT INTO CFGEDI (Codigo, Descripcion, TipoMensaje, FormatoMensaje, Instrucciones) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Codigo, Codigo, Tipo, Formato, Instrucciones});
    }
    // A message file written into the received folder (bytes as given).
    QString Archivo(const QString& Nombre, const QByteArray& Contenido)
    {
        const QString ruta = QDir(Ruta(QStringLiteral("recibidos"))).filePath(Nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenido);
        return ruta;
    }
    static QByteArray Leer(const QString& Ruta)
    {
        QFile f(Ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A fixture of tests/fixtures/edi: its message copied into the received
    // folder and its configuration stored under the fixture's name.
    QString Fixture(const QString& Nombre, const QString& Tipo, const QString& Formato = QStringLiteral("EDIFACT"))
    {
        const QString base = fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/")) + Nombre;
        Configuracion(Nombre, Tipo, Formato, QString::fromUtf8(Leer(base + QStringLiteral(".cfg"))));
        return Archivo(Nombre + QStringLiteral(".edi"), Leer(base + QStringLiteral(".edi")));
    }
    QString Importar(const QString& Configuracion, const QString& Archivo, const QString& Cliente = "7")
    {
        QString r;
        TMDOdette::ImportarMensajeEDI(Configuracion, Archivo, r, Cliente);
        return r.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    }
    // The rows of a query, columns joined by "|", rows by ";", dates as
    // yyyy-MM-dd and numbers without trailing zeros.
    QString Filas(const QString& Sentencia, const QVariantList& Valores = {})
    {
        QStringList filas;
        // The columns are those between SELECT and FROM (no function with
        // several arguments in the tests' statements).
        const qsizetype desde = Sentencia.indexOf(QLatin1String("SELECT ")) + 7;
        const int n = int(Sentencia.mid(desde, Sentencia.indexOf(QLatin1String(" FROM ")) - desde).count(u',')) + 1;
        C().ReadRows(Sentencia, Valores, n, [&](const QVariant* v) {
            QStringList columnas;
            for (int i = 0; i < n; ++i) {
                const QVariant& x = v[i];
                columnas << Texto(x);
            }
            filas << columnas.join(u'|');
        });
        return filas.join(u';');
    }
    static QString Texto(const QVariant& x)
    {
        static const QRegularExpression fecha(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}"));
        static const QRegularExpression numero(QStringLiteral("^-?\\d+\\.\\d+$"));
        if (x.isNull())
            return QString();
        if (x.typeId() == QMetaType::QDateTime || x.typeId() == QMetaType::QDate)
            return x.toDate().toString(Qt::ISODate);
        if (x.typeId() == QMetaType::Double || x.typeId() == QMetaType::Float)
            return QString::number(x.toDouble(), 'g', 12);
        const QString t = x.toString();
        if (fecha.match(t).hasMatch())
            return t.left(10);
        if (numero.match(t).hasMatch())
            return QString::number(t.toDouble(), 'g', 12);
        return t;
    }
    QString Lineas(const QString& Campos = QStringLiteral("NumeroMensaje, Linea, CodigoAlternativo, Cantidad"))
    {
        return Filas(QStringLiteral("SELECT ") + Campos
                     + QStringLiteral(" FROM LDELINS ORDER BY NumeroMensaje, Linea"));
    }
    // Whether a message holding Texto was shown, or collected in silent mode.
    static bool Mostrado(const QString& Texto)
    {
        for (const QString& m : Mostrados())
            if (m.contains(Texto))
                return true;
        return Mensajes().contains(Texto);
    }

    QTemporaryDir carpeta;
};
