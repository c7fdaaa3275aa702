/*
 * Prepares a company that can send documents to a local HTTP server and offers helpers to send
 * them and check the outcome. SetUp starts the server before writing the settings, because the
 * upload address stored in PARAODET comes from it. A test calls Enviar, the upload reaches the
 * server's handler, and the handler answers from codigo and ultimoId, which the test can change or
 * read at any time. The files involved are looked up under the gaianet folder, and Md5 and Xmllint
 * help to check their contents.
 */
#pragma once
// A company for the e-document platform's exchange: the tables the
// documents read, the firm's general parameters, the platform folder and
// settings (the access key kept encrypted), a supplier, a customer and a
// purchase order that can be sent, and a loopback HTTP server standing for
// the platform, which answers each upload with the next identifier unless
// the test says otherwise.
#include "data/CompletarEstructura.h"
#include "edi/gaianet/IntercambioGaiaNet.h"
#include "purchasing/TMDCompras.h"
#include "sales/TMDPedidos.h"
#include "tests/edi/EdiFixture.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QCryptographicHash>
#include <QProcess>

#include <atomic>
#include <memory>

class PlataformaGaiaNetTest : public EdiTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp and removed as the last step of TearDown, so it covers the
        // whole life of the fixture, including the storing of the access key.
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de la plataforma");
        EdiTest::SetUp();
        if (IsSkipped())
            return;
        static const char* const kTablas[] = {
            "PEDIDOC", "LPEDIDOC", "PROVEEDR", "DIRRECEP", "TRANSPRT", "FPAGO",   "PARAGENE", "PEDIDO",   "LPEDIDO",
            "ALBARAN", "LALBARAN", "FACTURA",  "COBRO",    "DIRCCION", "MONEDA",  "GAIADOC",  "OFERTA",   "LOFERTA",
            "SOLICTD", "LSOLICTD", "PROVARTI", "CLIEARTI", "BLOBTAB",  "ENTRADA", "LENTRADA", "PARAPEDI", "NALMACEN"};
        CompletarTablasEmpresa(kTablas);
        compras = TMDCompras::CrearMDCompras(inic.get());
        // A failed assertion here ends SetUp and keeps the test body from running; the same folder
        // is stored in the settings below and used by Carpeta.
        ASSERT_TRUE(QDir(carpeta.path()).mkpath(QStringLiteral("gaianet")));
        // The handler ignores the request and captures this, so it must not outlive the fixture's
        // members.
        servidor = std::make_unique<fwtest::TServidorHTTPPrueba>([this](const fwtest::TPeticionHTTPPrueba&) {
            fwtest::TRespuestaHTTPPrueba r;
            // A refused upload returns before the counter moves, so identifiers stay consecutive
            // across failures.
            if (codigo != 200) {
                r.Codigo = codigo;
                r.Cuerpo = "fallo interno";
                r.Tipo = "text/plain";
                return r;
            }
            // Incremented before use: from 40, the first accepted upload gets {"id": 41} and the
            // second 42.
            r.Cuerpo = "{\"id\": " + QByteArray::number(++ultimoId) + "}";
            return r;
        });
        // An UPDATE, so it relies on PARAODET already having its row 1; otherwise the settings
        // would not be stored.
        Sql(QStringLiteral("UPDATE PARAODET SET CarpetaDocumentosGAIANET = ?, UrlGAIANET = ?, CodigoUsuarioGAIANET = "
                           "'usuario', HuellaDigitalGAIANET = NULL, DiasReenvioGAIANET = 0 WHERE IdRegistro = 1"),
            {Ruta(QStringLiteral("gaianet")), servidor->Base() + QStringLiteral("/gne/documentos")});
        ASSERT_TRUE(TMDOdette::GuardarClaveAccesoGaiaNet(QStringLiteral("s3cr&to")));
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral(
            "INSERT INTO PARAGENE (IdRegistro, CIF, RazonSocial, Direccion, CodigoPostal, Provincia, "
            "Poblacion, PersonaContacto, DtosCascadaVenta) VALUES (1, 'A11111111', 'Fornwix & Cía S.A.', "
            "'Polígono 3', '20001', 'Gipuzkoa', 'Donostia', 'Ane', 'SI')"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, AbreviaturaInternacional, Decimales) "
                           "VALUES (1, 'Euro', 'EUR', 'EUR', 2)"));
        // Two payment methods, so the order (1) and its supplier (2) differ and a test can tell
        // which one was used.
        Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, Descripcion, SituacionEfecto, SituacionEfectoPago) "
                           "VALUES (1, 'Recibo', 'Remesable', 'Iniciativa Propia'), (2, 'Contado', 'Otra', 'Otra')"));
        Sql(QStringLiteral("INSERT INTO TRANSPRT (Codigo, Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Pais) "
                           "VALUES (3, 'Trans Norte', 'Muelle 1', '48001', 'Bilbao', 'Bizkaia', 'España')"));
        // A1 and B2 share one EAN code and C3 has none, which covers articles with and without it.
        for (const char* a : {"A1", "B2", "C3"})
            Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoEAN) VALUES (?, ?, ?)"),
                {QLatin1String(a), QStringLiteral("Artículo ") + QLatin1String(a),
                 QLatin1String(a) == QLatin1String("C3") ? QString() : QStringLiteral("8412345678905")});
        Proveedor(40, QStringLiteral("B40404040"));
        PedidoCompra(1234, 40);
    }
    void TearDown() override
    {
        // The server goes first because its handler reads ultimoId and codigo; both are declared
        // after servidor and would otherwise be destroyed before it.
        servidor.reset();
        // After a skipped SetUp the pointer is still null and the delete does nothing.
        delete compras;
        compras = nullptr;
        EdiTest::TearDown();
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
    }

    void Proveedor(int Codigo, const QString& CIF, const QString& Instrucciones = QString())
    {
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, CIF, CodigoFPago, CodigoMoneda, TipoPortes, "
                           "Instrucciones) VALUES (?, 'Proveedor', ?, 2, 1, 'Debidos', ?)"),
            {Codigo, CIF, Instrucciones});
    }
    // The amounts are written, not calculated: 4 units at 2.5 without discounts make the Importe
    // of 10, and a change to one must be carried to the others.
    void PedidoCompra(int Numero, int ProveedorCodigo)
    {
        Sql(QStringLiteral(
                "INSERT INTO PEDIDOC (NumeroPedido, Fecha, CodigoProveedor, CodigoMoneda, Cambio, CodigoFPago, "
                "Nombre) VALUES (?, ?, ?, 1, 1, 1, 'Proveedor')"),
            {Numero, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), ProveedorCodigo});
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, "
                           "Dto1, Dto2, Dto3, Importe, PorcentajeIVA, PorcentajeRgo, Estado, CodigoProveedor) "
                           "VALUES (?, 1, 'A1', 'Desc A1', 4, 2.5, 0, 0, 0, 10, 21, 0, 'Pendiente', ?)"),
            {Numero, ProveedorCodigo});
    }
    QString Carpeta(const QString& Nombre) const { return Ruta(QStringLiteral("gaianet/") + Nombre); }
    static QString Md5(const QByteArray& Bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex());
    }
    // Returns the text the call leaves in r, which stays empty if nothing is written to it.
    QString Enviar(const QString& Tipo, int Numero)
    {
        QString r;
        TMDOdette::ComprobarEnvioGaiaNet(Tipo, Numero, r);
        return r;
    }
    // An empty result means xmllint ended with code 0; its output is returned only on another
    // code, so a failed comparison shows the reason.
    static QString Xmllint(const QStringList& Argumentos)
    {
        QProcess p;
        // Merged because xmllint reports its errors on the error channel, which readAll would not
        // return otherwise.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("xmllint"), Argumentos);
        // Also false when the program cannot be started, so a machine without xmllint gives a text
        // and not the empty result of success.
        if (!p.waitForFinished(60000))
            return QStringLiteral("xmllint did not run");
        return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAll());
    }

    TMDCompras* compras = nullptr;
    std::unique_ptr<fwtest::TServidorHTTPPrueba> servidor;
    // Atomic, as is codigo, so the handler and the test can use them from different threads.
    std::atomic<int> ultimoId{40};
    std::atomic<int> codigo{200};
};
