// The e-document platform's order, delivery-note and invoice documents on a
// company of the run's engine, each compared byte for byte with its golden
// file of tests/fixtures/edi/gaianet; the UBL delivery note validated
// against the published UBL 2.1 schemas, offline.
#include "data/CompletarEstructura.h"
#include "tests/fixtures/RutasFuente.h"
#include "edi/gaianet/DocumentoGaiaNet.h"
#include "edi/gaianet/DocumentosGaiaNet.h"
#include "purchasing/TMDCompras.h"
#include "tests/edi/EdiFixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// Fills the company tables with a few known rows, asks the TMDOdette generators for a document by
// its number, and checks what they leave on disk or return in memory. Each generator hands back
// the path it wrote through its second argument, and an empty path means that nothing was saved.
// The fixture seeds the data shared by all tests, and its helpers insert orders, notes and
// invoices whose codes point to those rows. Fragments of the text are checked first, then xmllint
// parses the file, and last the bytes are compared with the golden file, so a failure on a
// fragment tells more than the final difference.
const QString kDorados = fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/gaianet/"));

// The helpers share fixed codes that have to agree: supplier 40, customer 7, currency 1, carrier 3
// and shipping address '1'. Changing one of them in a single insert cuts the link between a
// document and its master row, and the golden files then differ.
class DocumentosGaiaNetTest : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        // A skip raised inside the base SetUp only leaves that function, so without this check the
        // rest would run on a company that was not prepared.
        if (IsSkipped())
            return;
        // Most tables that the fixture writes are named here, before the first insert into them.
        // CLIENTE, ARTICULO and PARAODET are written too but are not in this list.
        static const char* const kTablas[] = {"PEDIDOC",  "LPEDIDOC", "PROVEEDR", "DIRRECEP", "TRANSPRT",
                                              "FPAGO",    "PARAGENE", "PEDIDO",   "LPEDIDO",  "ALBARAN",
                                              "LALBARAN", "FACTURA",  "COBRO",    "DIRCCION", "MONEDA"};
        CompletarTablasEmpresa(kTablas);
        compras = TMDCompras::CrearMDCompras(inic.get());
        ASSERT_TRUE(QDir(carpeta.path()).mkpath(QStringLiteral("gaianet")));
        // The generators save into this folder, which is why the tests can compare the returned
        // path with Carpeta(). It is an UPDATE, so the row with IdRegistro 1 has to exist already.
        Sql(QStringLiteral("UPDATE PARAODET SET CarpetaDocumentosGAIANET = ? WHERE IdRegistro = 1"),
            {Ruta(QStringLiteral("gaianet"))});
        // Emptied first so that the row inserted next is the only one, with the tax id A11111111
        // that one test later blanks.
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CIF, RazonSocial, Direccion, CodigoPostal, Provincia, "
                           "CodigoProvincia, Poblacion, Telefono, FAX, PersonaContacto, DatosRegistroMercantil) "
                           "VALUES (1, 'A11111111', 'Fornwix S.A.', 'Polígono 3', '20001', 'Gipuzkoa', '20', "
                           "'Donostia', '943000000', '943000001', 'Ane', 'Registro Mercantil, tomo 1')"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, AbreviaturaInternacional, "
                           "Decimales) VALUES (1, 'Euro', 'EUR', 'EUR', 2)"));
        // The three forms cover the payment cases: on an order, 1 gives PAYMENT_TO_BANK_ACCOUNT, 2
        // gives CHEQUE, and 3 has a situation that gives no payment block, neither on an order nor
        // on an invoice.
        Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, Descripcion, SituacionEfecto, SituacionEfectoPago) "
                           "VALUES (1, 'Recibo', 'Remesable', 'Iniciativa Propia'), "
                           "(2, 'Talón', 'No Remesable', 'Iniciativa Proveedor'), (3, 'Contado', 'Otra', 'Otra')"));
        // The angle brackets in the name are there to be escaped; written raw they would break the
        // XML. Code 3 is the carrier that the order helper uses by default and that every delivery
        // note carries.
        Sql(QStringLiteral("INSERT INTO TRANSPRT (Codigo, Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Pais) "
                           "VALUES (3, 'Trans <Norte>', 'Muelle 1', '48001', 'Bilbao', 'Bizkaia', 'España')"));
        // Only A1 has an EAN code and only S9 is controlled by serial number. That flag decides
        // how the lot of a line comes out: SER-1 on S9 is marked as a serial number, L1 on C3 as a
        // plain lot.
        for (const char* a : {"A1", "B2", "C3", "S9"})
            Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoEAN, CodigoAlternativo, "
                               "ControlNumerosSerie) VALUES (?, ?, ?, ?, ?)"),
                {QLatin1String(a), QStringLiteral("Artículo ") + QLatin1String(a),
                 QLatin1String(a) == QLatin1String("A1") ? QStringLiteral("8412345678905") : QString(),
                 QStringLiteral("ALT-") + QLatin1String(a),
                 QLatin1String(a) == QLatin1String("S9") ? QStringLiteral("SI") : QStringLiteral("NO")});
    }
    void TearDown() override
    {
        // Deleted before the base TearDown because it was created from the raw pointer held by
        // inic. After a skipped SetUp the pointer is still null and the delete does nothing.
        delete compras;
        compras = nullptr;
        EdiTest::TearDown();
    }
    // With an empty name it gives the folder itself, which the tests use to list its files or to
    // create something inside it.
    QString Carpeta(const QString& Nombre) const { return Ruta(QStringLiteral("gaianet/") + Nombre); }

    // The bytes against the golden file; on a difference the bytes written
    // are kept beside the run's files to be looked at.
    void Dorado(const QByteArray& Bytes, const QString& Nombre)
    {
        // The comparison covers the byte order mark, the indentation and the line ends, so the
        // golden file must be kept as binary: an editor or a checkout that changes line ends makes
        // the test fail.
        const QByteArray esperado = Leer(kDorados + Nombre);
        if (Bytes != esperado) {
            QDir().mkpath(QDir::temp().filePath(QStringLiteral("fw-gaianet-obtenido")));
            QFile f(QDir::temp().filePath(QStringLiteral("fw-gaianet-obtenido/") + Nombre));
            if (f.open(QIODevice::WriteOnly))
                f.write(Bytes);
            // A failure that does not stop the test, so checks after this call still run. The kept
            // file has a fixed name and is overwritten by the next run that differs.
            ADD_FAILURE() << "differs from " << Nombre.toStdString() << "; written to " << f.fileName().toStdString();
        }
    }
    // Gives an empty string when xmllint accepts the file and its messages otherwise. Comparing
    // the result with QString() therefore prints the parser's own explanation when a test fails.
    static QString Xmllint(const QStringList& Argumentos)
    {
        QProcess p;
        // xmllint reports errors on the error channel, and readAll() reads only the standard one
        // unless both are merged.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("xmllint"), Argumentos);
        // False both when the program cannot be started and when it has not finished after 60
        // seconds, so a missing xmllint fails the test instead of passing unnoticed.
        if (!p.waitForFinished(60000))
            return QStringLiteral("xmllint did not run");
        return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAll());
    }

    // ---- purchase order ----
    void Proveedor(int Codigo, const QString& CIF)
    {
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, CIF) VALUES (?, 'Proveedor', ?)"), {Codigo, CIF});
    }
    void PedidoCompra(int Numero, const QString& Tipo, int Transporte = 3, const QString& Direccion = "1")
    {
        // The payment form is always 1; a test that needs another one updates the row afterwards.
        // Transport 0 and address "0" match no seeded row, which is how a test gets an order
        // without carrier or delivery address. The ampersand and the angle brackets in the name
        // and address exercise the escaping.
        Sql(QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, Fecha, CodigoProveedor, CodigoMoneda, Cambio, "
                           "CodigoFPago, CodigoTransporte, CodigoDireccionRecepcion, Nombre, Direccion, CodigoPostal, "
                           "Poblacion, Provincia, Pais, DtoEspecial, TipoPedido) "
                           "VALUES (?, ?, 40, 1, 1, 1, ?, ?, 'A&B Suministros', 'Calle <Mayor> 5', '31001', "
                           "'Pamplona', 'Navarra', 'España', 2, ?)"),
            {Numero, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), Transporte, Direccion, Tipo});
    }
    void LineaCompra(int Numero, int Linea, const QString& Articulo, double Cantidad, double Precio, double Dto1,
                     double IVA, const QDateTime& Entrega = QDateTime())
    {
        // Only the first discount takes part, as the other two are stored as 0: 10 units at 12.5
        // with a discount of 5 give 125 × 0.95 = 118.75. An invalid delivery date is stored as
        // null.
        const double importe = Cantidad * Precio * (1 - Dto1 / 100);
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, "
                           "Dto1, Dto2, Dto3, Importe, PorcentajeIVA, PorcentajeRgo, Estado, FechaEntrega, "
                           "CodigoProveedor) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 'Pendiente', ?, 40)"),
            {Numero, Linea, Articulo, QStringLiteral("Desc ") + Articulo, Cantidad, Precio, Dto1, importe, IVA,
             Entrega.isValid() ? QVariant(Entrega) : QVariant()});
    }

    // ---- delivery notes ----
    void Albaran(int Numero, const QString& SuPedido, int Factura = 0)
    {
        // Hora holds a time on 30/12/1899, the zero day of such date values, so only 09:30:15
        // counts. Observaciones contains "]]>", which would close a CDATA section early and may
        // not stand raw in XML text. Customer 7 and address '1' are only found if ClienteConCIF()
        // has inserted them.
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, Hora, CodigoCliente, CodigoSerie, SuPedido, "
                           "CIF, CodigoDireccionEnvio, Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, "
                           "Provincia, Pais, CodigoFPago, CodigoMoneda, Cambio, CodigoTransporte, NumeroBultos, "
                           "ImportePortes, ImporteAnticipo, Observaciones) VALUES (?, ?, ?, 7, 0, ?, 'B77777777', '1', "
                           "'Cliente & Cía', 'Cliente y Compañía S.L.', 'Avenida 9', '01001', 'Gasteiz', 'Araba', "
                           "'España', 2, 1, 1, 3, 2, 0, 1.5, 'Frágil ]]> <arriba>')"),
            {Numero, QDateTime(QDate(2026, 3, 6), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(9, 30, 15)),
             SuPedido});
        Q_UNUSED(Factura);
    }
    void LineaAlbaran(int Numero, int Linea, const QString& Articulo, double Cantidad, double Precio, double Dto1,
                      double IVA, double Rgo, int Pedido = 0, int LineaPedido = 0, const QString& Lote = QString(),
                      int Factura = 0)
    {
        // The amount is net of the first discount: 4 × 2.5 with 10 off gives 9. An order number of
        // 0 means the line comes from no order, an invoice number of 0 that it is not invoiced
        // yet, and the lot column also carries serial numbers.
        const double importe = Cantidad * Precio * (1 - Dto1 / 100);
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Version, "
                           "NumeroLote, Descripcion, DescripcionAmpliada, Cantidad, Precio, Dto1, Dto2, Dto3, "
                           "Importe, PorcentajeIVA, PorcentajeRgo, NumeroBultos, NumeroRegistro, LineaRegistro, "
                           "NumeroFactura) VALUES (?, ?, 7, ?, 'V1', ?, ?, 'Ampliada & <b>', ?, ?, ?, 0, 0, ?, ?, ?, "
                           "1, ?, ?, ?)"),
            {Numero, Linea, Articulo, Lote, QStringLiteral("Desc ") + Articulo, Cantidad, Precio, Dto1, importe, IVA,
             Rgo, Pedido, LineaPedido, Factura});
    }
    void PedidoCliente(int Numero, const QString& SuPedido)
    {
        // SuPedido is the customer's own number for the order, kept apart from ours: order 5123
        // with "77" appears in the delivery note as "5123;77". The single line is for A1, the
        // article that the linked note lines deliver.
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, SuPedido) VALUES (?, ?, 7, ?)"),
            {Numero, QDateTime(QDate(2026, 2, 20), QTime(0, 0)), SuPedido});
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoCliente, CodigoArticulo, Cantidad, "
                           "SuLineaPedido) VALUES (?, 1, 7, 'A1', 4, '10')"),
            {Numero});
    }
    void ClienteConCIF()
    {
        // The customer and the shipping address have different tax ids, B77777777 and B70000000,
        // so that it can be seen which of the two a document took.
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, CIF, CodigoProveedor, Telefono, FAX, Direccion) "
                           "VALUES (7, 'Cliente 7', 'B77777777', 'PROV-9', '945000000', '945000001', 'Avenida 9')"));
        Sql(QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, RazonSocial, "
                           "Direccion, CodigoPostal, Poblacion, Provincia, Pais, CIF) VALUES (7, 'Envio', '1', "
                           "'Almacén Sur', 'Almacén Sur S.L.', 'Camino 2', '01010', 'Gasteiz', 'Araba', 'España', "
                           "'B70000000')"));
    }
    // A note of four lines: 4 × 2.5 with a discount of 10, VAT 21 and
    // surcharge 5.2 from order 5123; a line of quantity 0; a lot line; a
    // serial-number line.
    void AlbaranCompleto(int Numero, const QString& SuPedido = QString())
    {
        // The customer and order 5123 are inserted here as well, so a test that calls this must
        // not insert them itself. With an empty SuPedido the note names no order of the customer
        // in its header, and the link comes only from its first line.
        ClienteConCIF();
        PedidoCliente(5123, QStringLiteral("77"));
        Albaran(Numero, SuPedido);
        LineaAlbaran(Numero, 1, QStringLiteral("A1"), 4, 2.5, 10, 21, 5.2, 5123, 1);
        LineaAlbaran(Numero, 2, QStringLiteral("B2"), 0, 3, 0, 21, 0);
        LineaAlbaran(Numero, 3, QStringLiteral("C3"), 1, 7, 0, 10, 0, 0, 0, QStringLiteral("L1"));
        LineaAlbaran(Numero, 4, QStringLiteral("S9"), 1, 1, 0, 0, 0, 0, 0, QStringLiteral("SER-1"));
    }

    // ---- invoices ----
    void Factura(int Numero, double Total, int FPago = 1)
    {
        // The bases and taxes are the same for every invoice, whatever its lines or total; only
        // the number, the total and the payment form change. The taxes are 21 + 5.2 + 10 + 0 =
        // 36.2.
        Sql(QStringLiteral("INSERT INTO FACTURA (NumeroFactura, Fecha, CodigoCliente, CodigoFPago, CodigoMoneda, CIF, "
                           "Nombre, Direccion, CodigoPostal, Pais, Poblacion, Provincia, ImporteBruto, "
                           "BaseImponible1, PorcentajeIVA1, ImporteIVA1, PorcentajeRgo1, ImporteRgo1, BaseImponible2, "
                           "PorcentajeIVA2, ImporteIVA2, BaseImponible3, PorcentajeIVA3, ImporteIVA3, DtoComercial, "
                           "ImporteDtoComercial, ImportePortes, TotalFactura) VALUES (?, ?, 7, ?, 1, 'B77777777', "
                           "'Destino & Hijos', 'Avenida 9', '01001', 'España', 'Gasteiz', 'Araba', 210, 100, 21, 21, "
                           "5.2, 5.2, 100, 10, 10, 50, 4, 0, 5, 10.5, 6, ?)"),
            {Numero, QDateTime(QDate(2026, 3, 31), QTime(0, 0)), FPago, Total});
    }

    // Owned by the fixture: created in SetUp, deleted in TearDown, and null if SetUp was skipped.
    TMDCompras* compras = nullptr;
};

TEST_F(DocumentosGaiaNetTest, NumbersKeepFifteenDigitsAndTheirOwnPoint)
{
    // The cases pin the borders of the notation. 0.00001 is still written out while 0.000001
    // becomes 1E-6, and fourteen nines are written out while 1e15 becomes 1E15. Rounding to
    // fifteen significant digits also hides binary residue: 0.1 + 0.2 is stored as
    // 0.30000000000000004 and comes out as 0.3.
    const struct {
        double Numero;
        const char* Texto;
    } casos[] = {{21, "21"},
                 {12.5, "12.5"},
                 {0.1 + 0.2, "0.3"},
                 {0.000001, "1E-6"},
                 {0.00001, "0.00001"},
                 {0.0000123, "0.0000123"},
                 {-120, "-120"},
                 {0, "0"},
                 {1.0 / 3, "0.333333333333333"},
                 {2.62, "2.62"},
                 {10 * 26.2 / 100, "2.62"},
                 {99999999999999, "99999999999999"},
                 {1e15, "1E15"},
                 {123456789012345678.0, "1.23456789012346E17"},
                 {-0.0000015, "-1.5E-6"}};
    // The workstation's decimal comma never reaches the text.
    ASSERT_EQ(fw::AjustesRegionales().SeparadorDecimal, u',');
    for (const auto& c : casos)
        EXPECT_EQ(TextoNumeroGaiaNet(c.Numero), QLatin1String(c.Texto)) << c.Texto;
}

TEST_F(DocumentosGaiaNetTest, ThePurchaseOrderIsOneIndentedLineWithItsGoldenBytes)
{
    Proveedor(40, QStringLiteral("B40404040"));
    Sql(QStringLiteral("INSERT INTO DIRRECEP (Codigo, Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Pais) "
                       "VALUES (1, 'Nave 4', 'Calle Puerto 4', '20110', 'Pasaia', 'Gipuzkoa', 'España')"));
    PedidoCompra(1234, QStringLiteral("Urgente"));
    LineaCompra(1234, 1, QStringLiteral("A1"), 10, 12.5, 5, 21, QDateTime(QDate(2026, 3, 20), QTime(0, 0)));
    // No such article was seeded, so this line has to be left out of the document, between two
    // lines that stay.
    LineaCompra(1234, 2, QStringLiteral("NOEXISTE"), 1, 1, 0, 21);
    LineaCompra(1234, 3, QStringLiteral("B2"), 2, 3, 0, 10, QDateTime(QDate(2026, 3, 21), QTime(8, 30)));
    QString ruta;
    TMDOdette::GenerarPedidoGaiaNet(1234, ruta);
    // The number is padded with zeros to eight digits. A longer one is kept whole, as the nine
    // digits of 123456789 show in the next test.
    ASSERT_EQ(ruta, Carpeta(QStringLiteral("Ppr00001234.xml")));
    const QByteArray bytes = Leer(ruta);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Pedido>    <InfoGeneral "));
    EXPECT_TRUE(bytes.endsWith("</ListLineas></Pedido>\r\n"));
    // Together with the next check this proves that the only line break is the final one: a lone
    // line feed anywhere would raise the second count but not the first. The indentation is made
    // of spaces alone.
    EXPECT_EQ(bytes.count("\r\n"), 1);
    EXPECT_EQ(bytes.count('\n'), 1);
    EXPECT_TRUE(bytes.contains("urgente=\"true\""));
    EXPECT_TRUE(bytes.contains("A&amp;B Suministros"));
    EXPECT_FALSE(bytes.contains("NOEXISTE"));
    // Well-formed with the ampersand and the angle brackets of the values.
    EXPECT_EQ(Xmllint({QStringLiteral("--noout"), QStringLiteral("--nonet"), ruta}), QString());
    Dorado(bytes, QStringLiteral("Ppr00001234.xml"));
}

TEST_F(DocumentosGaiaNetTest, OrderTypePaymentAndNumberingCases)
{
    Proveedor(40, QStringLiteral("B40404040"));
    // Only the exact text "Urgente" marks an order as urgent; "urgente" in lower case gives false.
    // The file names show the padding for one digit and for nine.
    const struct {
        int Numero;
        const char* Tipo;
        int FPago;
        const char* Urgente;
        const char* Pago;
        const char* Archivo;
    } casos[] = {{7, "Urgente", 1, "true", "<Forma>PAYMENT_TO_BANK_ACCOUNT</Forma>", "Ppr00000007.xml"},
                 {8, "urgente", 2, "false", "<Forma>CHEQUE</Forma>", "Ppr00000008.xml"},
                 {123456789, "Normal", 3, "false", "", "Ppr123456789.xml"}};
    for (const auto& c : casos) {
        PedidoCompra(c.Numero, QLatin1String(c.Tipo), 0, QStringLiteral("0"));
        Sql(QStringLiteral("UPDATE PEDIDOC SET CodigoFPago = ? WHERE NumeroPedido = ?"), {c.FPago, c.Numero});
        QString ruta;
        TMDOdette::GenerarPedidoGaiaNet(c.Numero, ruta);
        ASSERT_EQ(ruta, Carpeta(QLatin1String(c.Archivo)));
        const QByteArray bytes = Leer(ruta);
        EXPECT_TRUE(bytes.contains(QByteArray("urgente=\"") + c.Urgente + "\"")) << c.Numero;
        // A case that names no payment form must lack the whole block, not just hold an empty one.
        EXPECT_EQ(bytes.contains("<Pago>"), *c.Pago != 0) << c.Numero;
        EXPECT_TRUE(bytes.contains(c.Pago)) << c.Numero;
        // No delivery address nor carrier: the movement holds nothing.
        EXPECT_TRUE(bytes.contains("<Movimiento tipo=\"ENTREGA\">        </Movimiento>")) << c.Numero;
        // These orders have no lines, and the list element is still written, with only its
        // indentation inside.
        EXPECT_TRUE(bytes.contains("<ListLineas>    </ListLineas>")) << c.Numero;
    }
}

TEST_F(DocumentosGaiaNetTest, MissingTaxIdsWarnAndSaveNothing)
{
    PedidoCompra(9, QStringLiteral("Normal"));
    // Starts with a text so that an empty path afterwards proves that the generator cleared it.
    QString ruta = QStringLiteral("x");
    Proveedor(40, QString());
    TMDOdette::GenerarPedidoGaiaNet(9, ruta);
    EXPECT_EQ(ruta, QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("El proveedor no tiene el CIF definido")));
    ruta = QStringLiteral("x");
    TMDOdette::GenerarPedidoGaiaNet(404, ruta); // no such order
    EXPECT_EQ(ruta, QString());
    // Blanked only after the order cases, so that the supplier's warning above appears while the
    // company's own tax id is still in place.
    Sql(QStringLiteral("UPDATE PARAGENE SET CIF = ''"));
    Albaran(55, QString());
    TMDOdette::GenerarAlbaranGaiaNet(55, ruta);
    EXPECT_EQ(ruta, QString());
    Factura(1, 10);
    TMDOdette::GenerarFacturaGaiaNet(1, ruta);
    EXPECT_EQ(ruta, QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("Debe definir el CIF de su empresa en Parámetros Globales")));
    // One look at the folder covers the four calls above: neither a complete nor a partial file
    // may remain.
    EXPECT_TRUE(QDir(Carpeta(QString())).entryList(QDir::Files).isEmpty());
}

TEST_F(DocumentosGaiaNetTest, AFolderThatCannotBeWrittenSavesNothingAndSaysWhy)
{
    Factura(1234, 10);
    Sql(QStringLiteral("UPDATE PARAODET SET CarpetaDocumentosGAIANET = ? WHERE IdRegistro = 1"),
        {Ruta(QStringLiteral("no-existe/tampoco"))});
    QString ruta = QStringLiteral("x");
    // The reason comes from the system and its wording varies, so the messages are counted before
    // and after instead of being compared with a fixed text.
    const qsizetype antes = Mostrados().size() + Mensajes().size();
    TMDOdette::GenerarFacturaGaiaNet(1234, ruta);
    EXPECT_EQ(ruta, QString());
    // The system's reason is told.
    EXPECT_GT(Mostrados().size() + Mensajes().size(), antes);
    // The generator must not create the missing folders on its own.
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("no-existe"))));
}

TEST_F(DocumentosGaiaNetTest, TheDeliveryNoteLeavesOutEmptyLinesAndLinksItsOrder)
{
    AlbaranCompleto(55);
    QString ruta;
    TMDOdette::GenerarAlbaranGaiaNet(55, ruta);
    ASSERT_EQ(ruta, Carpeta(QStringLiteral("Alb00000055.xml")));
    const QByteArray bytes = Leer(ruta);
    EXPECT_TRUE(bytes.contains("<NumeroTramitador>Ninguno</NumeroTramitador>"));
    // The order's own date, 20 February, goes with its number, not the note's date of 6 March.
    EXPECT_TRUE(bytes.contains("<Identicador>5123;77</Identicador>                        <Fecha>2026-02-20</Fecha>"));
    EXPECT_FALSE(bytes.contains("numeroLinea=\"2\""));
    // Four units at 2.5 give 10, the amount before the discount of 10 per cent; the net amount
    // would be 9.
    EXPECT_TRUE(bytes.contains("<PrecioBrutoTotal codeMoneda=\"EUR\">10</PrecioBrutoTotal>"));
    // A carrier with a name carries its freight even when it is 0.
    EXPECT_TRUE(bytes.contains("</Agencia>                <Importe>0</Importe>"));
    EXPECT_EQ(Xmllint({QStringLiteral("--noout"), QStringLiteral("--nonet"), ruta}), QString());
    Dorado(bytes, QStringLiteral("Alb00000055.xml"));
}

TEST_F(DocumentosGaiaNetTest, TheUblSourceKeepsEveryLineWithItsAmounts)
{
    AlbaranCompleto(55, QStringLiteral("SU-1"));
    QByteArray bytes;
    // This call returns the document in memory, so the test later saves it itself for xmllint to
    // read.
    ASSERT_TRUE(TMDOdette::DocumentoAlbaranUBLGaiaNet(55, bytes));
    // The new identifier and the workstation's offset from UTC change with
    // every run and place.
    QString texto = QString::fromUtf8(bytes);
    static const QRegularExpression uuid(QStringLiteral("<UUID>[0-9A-F-]{36}</UUID>"));
    static const QRegularExpression hora(QStringLiteral("<Hora>09:30:15\\.000(Z|[+-]\\d\\d:\\d\\d)</Hora>"));
    // Both patterns have to match before they are replaced, since a replacement that finds nothing
    // goes by in silence. After it the text is the same on each run and can be compared with the
    // golden file.
    EXPECT_TRUE(uuid.match(texto).hasMatch());
    EXPECT_TRUE(hora.match(texto).hasMatch());
    texto.replace(uuid, QStringLiteral("<UUID>-</UUID>")).replace(hora, QStringLiteral("<Hora>09:30:15.000</Hora>"));
    EXPECT_TRUE(texto.contains(QStringLiteral("<Lineas Cantidad=\"4\">")));
    // The line of quantity 0 stays here, unlike in the plain delivery note, which is why the count
    // above is 4.
    EXPECT_TRUE(texto.contains(QStringLiteral("<ID>2</ID>     <Cantidad>0</Cantidad>")));
    // The discount of the first line: 10 per cent of 4 × 2.5 = 10 gives 1.
    EXPECT_TRUE(texto.contains(QStringLiteral("<Codigo>TD</Codigo>         <Porcentaje>10</Porcentaje>         "
                                              "<Importe>1</Importe>         <BaseImponible>10</BaseImponible>")));
    // The tax of the first line is taken on 10, the amount before the discount: 10 × (21 + 5.2) /
    // 100 = 2.62.
    EXPECT_TRUE(texto.contains(QStringLiteral("<Impuestos Total=\"2.62\">")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<NumeroLote EsSerie=\"True\">SER-1</NumeroLote>       "
                                              "<FechaCaducidad></FechaCaducidad>")));
    // No expiry date was seeded, so a plain lot shows the zero day 30/12/1899, while the serial
    // number above leaves the element empty.
    EXPECT_TRUE(texto.contains(QStringLiteral("<NumeroLote EsSerie=\"False\">L1</NumeroLote>       "
                                              "<FechaCaducidad>30/12/1899</FechaCaducidad>")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("    </Lineas></Albaran>\r\n")));
    QFile origen(Carpeta(QStringLiteral("origen.xml")));
    ASSERT_TRUE(origen.open(QIODevice::WriteOnly));
    origen.write(bytes);
    // Closed before xmllint runs, because the bytes may still be in the buffer of the QFile until
    // then.
    origen.close();
    EXPECT_EQ(Xmllint({QStringLiteral("--noout"), QStringLiteral("--nonet"), origen.fileName()}), QString());
    Dorado(texto.toUtf8(), QStringLiteral("AlbUBL-origen.xml"));
}

TEST_F(DocumentosGaiaNetTest, TheUblDespatchAdviceIsValidAndLeavesNoInternalFile)
{
    // The folder of the schemas comes from the environment. The missing files are gathered and
    // reported together, and the test fails rather than skips, so that a lack of schemas is not
    // taken for an invalid document.
    const QString esquemas = fwtest::RutaEntorno("FW_ESQUEMAS_UBL");
    QStringList faltan;
    for (const char* x :
         {"maindoc/UBL-DespatchAdvice-2.1.xsd", "common/UBL-CommonAggregateComponents-2.1.xsd",
          "common/UBL-CommonBasicComponents-2.1.xsd", "common/UBL-CommonExtensionComponents-2.1.xsd",
          "common/UBL-CommonSignatureComponents-2.1.xsd", "common/UBL-CoreComponentParameters-2.1.xsd",
          "common/UBL-ExtensionContentDataType-2.1.xsd", "common/UBL-QualifiedDataTypes-2.1.xsd",
          "common/UBL-SignatureAggregateComponents-2.1.xsd", "common/UBL-SignatureBasicComponents-2.1.xsd",
          "common/UBL-UnqualifiedDataTypes-2.1.xsd", "common/UBL-XAdESv132-2.1.xsd", "common/UBL-XAdESv141-2.1.xsd",
          "common/UBL-xmldsig-core-schema-2.1.xsd", "common/CCTS_CCT_SchemaModule-2.1.xsd"})
        if (esquemas.isEmpty() || !QFile::exists(esquemas + QStringLiteral("/xsd/") + QLatin1String(x)))
            faltan << QLatin1String(x);
    ASSERT_TRUE(faltan.isEmpty()) << "UBL 2.1 schema files missing from " << esquemas.toStdString() << ": "
                                  << faltan.join(QStringLiteral(", ")).toStdString();

    AlbaranCompleto(55, QStringLiteral("SU-1"));
    QString ruta;
    TMDOdette::GenerarAlbaranUBLGaiaNet(55, ruta);
    ASSERT_EQ(ruta, Carpeta(QStringLiteral("AlbUBL00000055.xml")));
    // The delivery note under its internal name is only a step towards the UBL file and must be
    // gone at the end.
    EXPECT_FALSE(QFile::exists(Carpeta(QStringLiteral("Alb00000055.xml"))));
    EXPECT_EQ(Xmllint({QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                       esquemas + QStringLiteral("/xsd/maindoc/UBL-DespatchAdvice-2.1.xsd"), ruta}),
              QString());
    const QString ubl = QString::fromUtf8(Leer(ruta));
    EXPECT_TRUE(ubl.contains(QStringLiteral("<cbc:LineCountNumeric>4</cbc:LineCountNumeric>")));
    EXPECT_TRUE(ubl.contains(QStringLiteral("<cbc:SerialID>SER-1</cbc:SerialID>")));
    EXPECT_TRUE(ubl.contains(QStringLiteral("<cbc:ID>77</cbc:ID>")));

    // A transform that cannot write its file: a warning, no UBL file and no
    // internal file left behind.
    QFile::remove(ruta);
    // A folder with the name of the output file makes it impossible to open that file for writing.
    // The file from the first run has to be removed before, or the folder could not be created.
    ASSERT_TRUE(QDir(Carpeta(QString())).mkdir(QStringLiteral("AlbUBL00000055.xml")));
    ruta = QStringLiteral("x");
    TMDOdette::GenerarAlbaranUBLGaiaNet(55, ruta);
    EXPECT_EQ(ruta, QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("Error: ")));
    EXPECT_FALSE(QFile::exists(Carpeta(QStringLiteral("Alb00000055.xml"))));
}

TEST_F(DocumentosGaiaNetTest, TheInvoiceNumbersTheLinesOfItsNotesAndAddsItsTaxes)
{
    ClienteConCIF();
    PedidoCliente(5123, QStringLiteral("77"));
    Albaran(70, QStringLiteral("SU-70"));
    Albaran(71, QString());
    Sql(QStringLiteral("UPDATE ALBARAN SET Fecha = ? WHERE NumeroAlbaran = 71"),
        {QDateTime(QDate(2026, 3, 9), QTime(0, 0))});
    LineaAlbaran(71, 1, QStringLiteral("C3"), 2, 50, 0, 10, 0, 0, 0, QString(), 1234);
    LineaAlbaran(70, 2, QStringLiteral("B2"), 0, 3, 0, 21, 0, 0, 0, QString(), 1234);
    LineaAlbaran(70, 1, QStringLiteral("A1"), 4, 25, 10, 21, 5.2, 5123, 1, QString(), 1234);
    LineaAlbaran(70, 3, QStringLiteral("S9"), 1, 1, 0, 0, 0); // not invoiced
    Factura(1234, 236.2);
    // The two receivables carry the invoice number in NumeroEfecto and add up to its total: 118.1
    // + 118.1 = 236.2.
    Sql(QStringLiteral("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, FechaVencimiento, Importe) "
                       "VALUES (2026, 1234, 1, ?, 118.1), (2026, 1234, 2, ?, 118.1)"),
        {QDateTime(QDate(2026, 4, 30), QTime(0, 0)), QDateTime(QDate(2026, 5, 31), QTime(0, 0))});
    QString ruta;
    TMDOdette::GenerarFacturaGaiaNet(1234, ruta);
    ASSERT_EQ(ruta, Carpeta(QStringLiteral("Fac00001234.xml")));
    const QByteArray bytes = Leer(ruta);
    EXPECT_TRUE(bytes.contains("<ImporteImpuestos codeMoneda=\"EUR\">36.2</ImporteImpuestos>"));
    EXPECT_TRUE(bytes.contains("tipo=\"COMMERCIAL\""));
    // Lines of both notes count in one run from 1 to 3. The one of quantity 0 is included, and the
    // one without an invoice number is not.
    EXPECT_EQ(bytes.count("<Linea numeroLinea="), 3);
    EXPECT_TRUE(bytes.contains("<Linea numeroLinea=\"3\" tipo=\"NORMAL\">"));
    EXPECT_EQ(Xmllint({QStringLiteral("--noout"), QStringLiteral("--nonet"), ruta}), QString());
    Dorado(bytes, QStringLiteral("Fac00001234.xml"));

    // The sign of the total gives the kind; a situation the platform does
    // not know gives no payment.
    const struct {
        int Numero;
        double Total;
        int FPago;
        const char* Tipo;
        bool Pago;
    } casos[] = {{1, -120, 2, "CREDIT_NOTE", true}, {2, 0, 3, "COMMERCIAL", false}};
    // These invoices have no note lines and no receivables, so they also show the documents with
    // both lists empty: the lines keep their element, the due dates do not.
    for (const auto& c : casos) {
        Factura(c.Numero, c.Total, c.FPago);
        TMDOdette::GenerarFacturaGaiaNet(c.Numero, ruta);
        const QByteArray b = Leer(ruta);
        EXPECT_TRUE(b.contains(QByteArray("<InfoGeneral tipo=\"") + c.Tipo + "\"")) << c.Numero;
        EXPECT_EQ(b.contains("<Pago>"), c.Pago) << c.Numero;
        // A payment kind without receivables: no list of due dates.
        EXPECT_FALSE(b.contains("ListVencimientos")) << c.Numero;
        EXPECT_TRUE(b.contains("<ListLineas>    </ListLineas>")) << c.Numero;
    }
}

} // namespace
